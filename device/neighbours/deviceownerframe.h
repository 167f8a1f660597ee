// What a device asks of the main frame that owns it. The frame (a window)
// implements this; the device layer stays free of windows.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "device/scannedunits.h"
#include "platform/cstring.h"
#include "platform/types.h"

class CGuiCanvas;
class CDeviceProject;
class CSDevice;
class CScanProgressView;
struct IODeviceInfo;
struct FirmwareRecord;
class CSingleLoadingTarget;
struct ScannedTxRecord;
struct ScannedRxRecord;
class CUpgradeCommandSink;
class ESTextureCache;
class EditHistoryEntry;

// A "Request" step prompt (CDialogGUIStep): caption, four lines, the Continue
// button's caption (empty: its own) and which of Skip and Cancel show.
struct StepPromptRequest {
    static constexpr int SHOW_CANCEL = 1;
    static constexpr int SHOW_SKIP = 2;
    CString caption;
    CString lines[4] = {u" ", u" ", u" ", u" "};
    CString continueCaption;
    int buttons = SHOW_CANCEL | SHOW_SKIP;
    // ---- step prompt Skip caption (dialogs/configwizard_procedure.cpp) ----
    CString skipCaption;  // the Skip button's text when not empty
};

enum StepPromptAnswer : int {
    STEP_PROMPT_CONTINUE = 0,
    STEP_PROMPT_SKIP = 1,
    STEP_PROMPT_CANCEL = 2,
};

// ---- identity check during configuration (device/csdevice_configidentity.cpp) ----
// A firmware "Request" prompt of a configuration procedure: the unsupported-
// firmware prompt (CDialogFWGUIStep: "Update FW", "Skip", "Cancel") or the
// update request (CDialogFWGUIStep2: "Update FW", "Skip Update"), its
// caption and three lines.
struct FirmwarePromptRequest {
    static constexpr int UNSUPPORTED = 1;
    static constexpr int UPDATE_REQUEST = 2;
    int kind = UNSUPPORTED;
    CString caption;
    CString lines[3] = {u" ", u" ", u" "};
};

// The frame's device-selection list of the generated GUIs: up to 24 devices
// (four pages of six), the number of entries, the entry shown as selected,
// the page of six on show and whether the settings group is open.
struct CDeviceSelectList {
    static constexpr int SLOT_COUNT = 24;
    static constexpr int PER_PAGE = 6;
    CSDevice* Devices[SLOT_COUNT] = {};
    int DeviceSelectCount = 0;
    int DeviceSelectIndex = 0;
    int DeviceSelectPage = 0;
    int SettingsPageOpen = 0;
};

class CDeviceOwnerFrame {
public:
    virtual ~CDeviceOwnerFrame() = default;
    // ---- added by B for the controller GUI's preview mode ----
    // True while the canvas runs the device's controller GUI as an emulator.
    virtual bool IsEmulationMode() const { return true; }

    // Shows the device's property panel again when it is the one on show.
    virtual void RefreshDevicePanelIfCurrent(CSDevice* device) = 0;
    // The frame's shared TCP link.
    virtual bool ConnectTcp(const CString& address, const CString& port, int flag) = 0;
    virtual void DisconnectTcp(int flag) = 0;

    // ---- status log and window, used by the controller link ------------------
    // The time stamp that begins a log line.
    virtual CString MakeLogTimestamp() = 0;
    // Appends the text to the status log as it is.
    virtual void AppendLog(const CString& text) = 0;
    // Appends the time stamp and the text.
    virtual void LogTimed(const CString& text) = 0;
    // The frame's service mode (its service mode command).
    virtual bool IsServiceMode() const = 0;
    // Repaints the frame's window (the canvas).
    virtual void RepaintWindow() = 0;

    // ---- read by the reply parsers -------------------------------------------
    // The device selected in the frame (null when none).
    virtual CSDevice* GetSelectedDevice() const { return nullptr; }
    // The device-selection list of the generated GUIs, its page, selection and
    // settings-group flag (null: the frame keeps none; an empty list is shown).
    virtual CDeviceSelectList* GetDeviceSelectList() { return nullptr; }
    // The properties pane shows the object again (kind 3: a device); the pane
    // resets its four toolbar buttons first.
    virtual void ShowObjectProperties(int kind, void* object)
    {
        (void)kind;
        (void)object;
    }
    // The canvas loads the controller GUI template chosen for the device.
    virtual void LoadDeviceTemplate(CSDevice* device) { (void)device; }
    // The project's encoder and decoder units, in list order.
    virtual std::vector<CSDevice*> GetEncoderUnits() const { return {}; }
    virtual std::vector<CSDevice*> GetDecoderUnits() const { return {}; }

    // ---- read and called by the controller link's reply parser ---------------
    // The open USB scan dialog (null when none).
    virtual CScanProgressView* GetUsbScanDialog() const { return nullptr; }
    // The device whose controller GUI the canvas shows (null when none).
    virtual CSDevice* GetCurrentGuiDevice() const { return nullptr; }
    // The first unit whose switch data was adopted (null until one was).
    virtual CSDevice* GetSwitchFileSourceUnit() const { return nullptr; }
    virtual void SetSwitchFileSourceUnit(CSDevice* unit) { (void)unit; }
    // The family's switcher made from the switch data of the unit that
    // reported it; with the flag set it becomes the current controller.
    virtual void AdoptUnitSwitchFile(CSDevice* unit, int flag) { (void)unit, (void)flag; }
    // The unit's switch data compared with the project's.
    virtual void CheckSwitchFileCompatibility(CSDevice* unit) { (void)unit; }
    // Expected length of the unit's full status report, 0 when not known.
    virtual int GetUnitSwitcherSize(CSDevice* device)
    {
        (void)device;
        return 0;
    }
    // Load progress of the controller GUI in percent; -1 hides it.
    virtual void ShowLoadProgress(int percent, CSDevice* device)
    {
        (void)percent;
        (void)device;
    }
    // The Devices tree refreshed (for an AV-over-IP unit its IP-system data first).
    virtual void RefreshDeviceTree(CSDevice* device) { (void)device; }
    // The IP-system switcher refreshed after a unit's name changed.
    virtual void RefreshIpSystemSwitcher() {}

    // ---- AV-over-IP switchers ------------------------------------------------
    // The scanned encoder and decoder records: the number of valid records and
    // the record at an index below it (null outside).
    virtual int GetScannedTxCount() const = 0;
    virtual int GetScannedRxCount() const = 0;
    virtual ScannedTxRecord* GetScannedTxRecord(int index) = 0;
    virtual ScannedRxRecord* GetScannedRxRecord(int index) = 0;
    // The index of the record selected in the main window, -1 for none.
    virtual int GetSelectedTxRecord() const = 0;
    virtual int GetSelectedRxRecord() const = 0;
    // Selects a decoder / encoder record and shows its property panel.
    virtual void SelectScanRecord(ScannedRxRecord* record, int forcePanel, int forceRead) = 0;
    virtual void SelectScanRecordAlt(ScannedTxRecord* record, int forcePanel, int forceRead) = 0;
    // The input (16) / output (17) placeholder panel for a switcher entry.
    virtual void ShowObjectPanel16(IODeviceInfo* entry, int force) = 0;
    virtual void ShowObjectPanel17(IODeviceInfo* entry, int force) = 0;
    // Queues one AV-over-IP command; false when refused.
    virtual bool QueueIpCommand(const CString& ip, int opcode, const CString& text1, const CString& text2,
                                const CString& text3) = 0;
    // The Devices pane's tree built again (CSProjectView::RefreshTree).
    virtual void RefreshProjectTree(int restore) = 0;
    // The switcher's input and output lists of its generated GUI recoloured.
    virtual void ColorIoLists(CSDevice* switcher) = 0;
    // The frame's shared TCP link: a logged text command, raw bytes; 1 sent, 0 not.
    virtual bool IsTcpConnected() const = 0;
    virtual int SendToDevice(const CString& text) = 0;
    virtual int SendTcp(const BYTE* data, int count) = 0;

    // ---- console session's tick ------------------------------------------------
    // The status-reading switch of command 502 "Read Status".
    virtual bool IsStatusReadOn() const { return false; }
    // The selection of a device (null: none), with its panel when asked.
    virtual void SelectDevice(CSDevice* device, int showPanel)
    {
        (void)device;
        (void)showPanel;
    }
    // The controller GUI of a device on the canvas (null: none).
    virtual void OpenDeviceGui(CSDevice* device, int flag)
    {
        (void)device;
        (void)flag;
    }
    // The property panel of the device.
    virtual void ShowDevicePanel(CSDevice* device) { (void)device; }
    // Runs the step prompt modally; a frame that shows none answers Cancel.
    virtual int RunStepPrompt(const StepPromptRequest& request)
    {
        (void)request;
        return STEP_PROMPT_CANCEL;
    }

    // The frame's scanned encoder and decoder tables with the number of valid
    // records of each; null (count 0) when the frame keeps none. The switch
    // file reader binds its entries to them.
    virtual ScannedTxTable* GetScannedTxTable(int& count)
    {
        count = 0;
        return nullptr;
    }
    virtual ScannedRxTable* GetScannedRxTable(int& count)
    {
        count = 0;
        return nullptr;
    }

    // ---- firmware files and updates ------------------------------------------
    // Around work that holds the UI thread (a file read, a download).
    virtual void BeginWaitCursor() {}
    virtual void EndWaitCursor() {}
    // The frame's firmware table (CFirmwareFiles): the record of a type code's
    // main or video firmware, loaded from a file, downloaded, or the one in
    // use. Null when the type code has no firmware or the file could not be
    // taken; a failed download still gives its (empty) record. The records
    // and their images belong to the frame.
    virtual FirmwareRecord* LoadFirmwareFile(int typeCode, const CString& path, int variant)
    {
        (void)typeCode, (void)path, (void)variant;
        return nullptr;
    }
    virtual FirmwareRecord* LoadVideoFile(int typeCode, const CString& path, int variant)
    {
        (void)typeCode, (void)path, (void)variant;
        return nullptr;
    }
    virtual FirmwareRecord* DownloadFirmwareDescriptor(int typeCode, int fileVariant, int variant)
    {
        (void)typeCode, (void)fileVariant, (void)variant;
        return nullptr;
    }
    virtual FirmwareRecord* DownloadFirmwareImage(int typeCode, int variant)
    {
        (void)typeCode, (void)variant;
        return nullptr;
    }
    virtual FirmwareRecord* FindFirmwareRecord(int typeCode, int* fromFile, int variant)
    {
        (void)typeCode, (void)fromFile, (void)variant;
        return nullptr;
    }
    virtual FirmwareRecord* FindVideoFirmwareRecord(int typeCode, int* fromFile, int variant)
    {
        (void)typeCode, (void)fromFile, (void)variant;
        return nullptr;
    }
    // Starts the TFTP upload of an image to the unit (over the link device's
    // serial/USB link when one is given); 0 when started, -1 when not.
    virtual int SendFirmwareByTftp(const CString& address, const CString& remoteName, const BYTE* data, int size,
                                   CSDevice* linkDevice)
    {
        (void)address, (void)remoteName, (void)data, (void)size, (void)linkDevice;
        return -1;
    }
    // Command 547: the multi-device firmware loading dialog.
    virtual void OnSystemFirmware() {}
    // "Update Firmware Starting." (CDialogIsWRFirmware) in the given mode (1
    // video firmware, 2 AV-over-IP unit, else 0): IDOK for "Continue", with
    // the "Multi-Device" box's state in `multiDevice`; IDCANCEL otherwise.
    virtual int ConfirmFirmwareUpdate(int mode, int* multiDevice)
    {
        (void)mode;
        if (multiDevice)
            *multiDevice = 0;
        return IDCANCEL;
    }
    // A new single-device loading dialog (CDialogMCLoading) owned by the
    // frame until its caller keeps it; null when the frame makes none.
    virtual CSingleLoadingTarget* CreateSingleLoadingDialog() { return nullptr; }

    // ---- link retry, bootloader start, preview capture and panel links (device/csdevice_linkretry.cpp) ----
    // The modal wait countdown of the given kind; with rescanUsb the USB ports
    // are searched again at its end. Returns when it ends, at once when one is
    // already shown.
    virtual void RunWaitCountdown(int kind, int seconds, bool rescanUsb) { (void)kind, (void)seconds, (void)rescanUsb; }
    // "Reboot Video Processor" (CDialogIsVReset): 1 for "Reboot", else 0.
    virtual int ConfirmVideoProcessorReboot() { return 0; }
    // The frame's preview captures: frees every session of the unit number
    // (and the pending capture request); starts the awaited one for the
    // address (-2 when no capture was asked for).
    virtual void ReleasePreviewSessions(int unitId) { (void)unitId; }
    virtual int FindPreviewSession(const CString& address, int unitId, int typeCode)
    {
        (void)address, (void)unitId, (void)typeCode;
        return -2;
    }

    // ---- status and control data (device/csdevice_statusdata.cpp) ----
    // The local adapter address chosen for the network ("127.000.000.001"
    // when none was).
    virtual CString GetLocalAdapterAddress() const { return u"127.000.000.001"; }
    // The [Project] "mms_preview" setting.
    virtual int GetMmsPreviewSetting() const { return 0; }
    // ---- 4K switcher GUI set-up (gui/generated/guisetup4k*.cpp) ----
    // The project's n-th 4x2 multiviewer (type code 3; n below 1 counts as 1),
    // null when none.
    virtual CSDevice* FindNthMultiviewer(int n) const
    {
        (void)n;
        return nullptr;
    }
    // The [Project] "mms_detail" setting.
    virtual int GetMmsDetailSetting() const { return 0; }
    // The device the frame's TCP link is open for (null when none).
    virtual CSDevice* GetTcpLinkDevice() const { return nullptr; }
    // The frame's TCP receive ring: bytes waiting; 1 and the oldest byte, or 0.
    virtual int GetTcpRxCount() const { return 0; }
    virtual int ReadTcpRxByte(BYTE& out)
    {
        (void)out;
        return 0;
    }

    // ---- received data intake and operation completion (device/csdeviceintake.cpp, device/csdevice_opdone.cpp) ----
    // The traffic log level (Ctrl+Alt+P): traffic lines are written while it is above 0.
    virtual int GetTrafficLogLevel() const { return 0; }
    // Repaints the canvas view.
    virtual void InvalidateCanvas() {}
    // ---- device link and detection (device/csdevice_linklifecycle.cpp, device/csdevice_detect.cpp) ----
    // True when the shared TCP link is up and open to this address and port;
    // a frame that cannot tell answers whether it is up.
    virtual bool IsTcpConnectedTo(const CString& address, const CString& port) const
    {
        (void)address, (void)port;
        return IsTcpConnected();
    }
    // The names of the USB serial ports ("COM5"), in the order a port search
    // walks them.
    virtual std::vector<CString> GetUsbPortList() const { return {}; }
    // The device's poll timer: every expiry runs CSDevice::OnDetectTimer on
    // the UI thread. Starting a running timer restarts it with the new period.
    virtual bool StartDeviceTimer(CSDevice* device, double seconds)
    {
        (void)device, (void)seconds;
        return false;
    }
    virtual void StopDeviceTimer(CSDevice* device) { (void)device; }
    // ---- device link lifecycle: USB sessions (device/csdevice_linklifecycle.cpp) ----
    // Makes the device the frame's current device, touching no link.
    virtual void SetCurrentDevice(CSDevice* device) { (void)device; }
    // Refreshes the USB port list a port search walks.
    virtual void ChooseUsbPort() {}
    // ---- control-system project record (gui/controlsystemproject.cpp) ----
    // Sets the main window's title; the argument is not used.
    virtual void UpdateTitle(int flag) { (void)flag; }
    // ---- AV-over-IP panel frame (ui/panels/avoipframe.cpp) ----
    // The two service-mode flags the AV-over-IP panels read when they show a
    // unit: video firmware buttons enabled, MAC edits editable. Off without
    // a frame that keeps them.
    virtual bool IsServiceFirmware() const { return false; }
    virtual bool IsServiceMacEdit() const { return false; }

    // ---- NX2800 unit panels (ui/panels/nx2800panel.cpp) ----
    // The awaited- and received-reply masks of the selected encoder or
    // decoder record: the frame asks again for every awaited reply.
    virtual void SetSelectedRecordReadMasks(bool encoder, int awaited, int received)
    {
        (void)encoder, (void)awaited, (void)received;
    }
    // The panes that show the scanned units refreshed (a unit came back).
    virtual void RefreshScannedUnitViews() {}
    // The project's IP-system switcher (its fourth switcher); null when none.
    virtual CSDevice* GetIpSystemSwitcher() const { return nullptr; }
    // The IP-system tree rebuilt with its first visible and selected items kept.
    virtual void RefreshIpSystemTree() {}
    // The command traffic the NX2800 firmware upload dialogs send through; null: none.
    virtual CUpgradeCommandSink* GetUpgradeCommandSink() { return nullptr; }
    // ---- field edits of the AV-over-IP panels (ui/panels/avoipedits.cpp) ----
    // Writes the scan file again (a decoder's PJLink address changed); a
    // frame that keeps none does nothing.
    virtual void SaveScanFileForDevice() {}
    // ---- video, audio and wall passes (ui/panels/avoipvideo.cpp) ----
    // The selected device's GUI page follows the values a pass just sent.
    virtual void UpdateSelectedDeviceGui() {}
    // ---- switcher titles and link refresh (device/csdevice_switcherlinks.cpp) ----
    // The switcher's input and output lists of its generated GUI written
    // again from its tables; a frame without a generated GUI has none.
    virtual void FillIoLists(CSDevice* switcher) { (void)switcher; }

    // ---- presets (device/switcherpresets.cpp) ----
    // The preset-name dialog (CDialogPresetName) filled with `name`: true,
    // with the entered name in `name`, when it was closed with OK.
    virtual bool AskPresetName(CString& name)
    {
        (void)name;
        return false;
    }

    // ---- encoder preview request (device/csdevice_preview.cpp) ----
    // While held, the frame's handler of received TCP data leaves the bytes
    // in the receive ring for the device that reads them with ReadTcpRxByte.
    virtual void HoldTcpRxRing(bool hold) { (void)hold; }

    // ---- identity check during configuration (device/csdevice_configidentity.cpp) ----
    // The firmware prompt of a configuration procedure for `device` (whose
    // held firmware file it shows and lets the user replace): Continue for
    // "Update FW", Skip, or Cancel ("Cancel" / "Skip Update"); after
    // Continue `applyForAll` holds the "Apply for All" box. A frame that
    // shows none answers Cancel.
    virtual int RunFirmwarePrompt(const FirmwarePromptRequest& request, CSDevice* device, int& applyForAll)
    {
        (void)request, (void)device;
        applyForAll = 0;
        return STEP_PROMPT_CANCEL;
    }
    // ---- added by A for the controller GUI project (gui/deviceproject.cpp, gui/deviceproject_reports.cpp) ----
    // The picture cache that every controller GUI project made with this
    // frame shares with its render scene; null: the projects cannot make
    // image objects.
    virtual ESTextureCache* GetTextureCache() { return nullptr; }
    // The action-busy flag: set by a project's action worker while one of
    // its actions runs (from the worker thread), cleared afterwards.
    virtual void SetActionBusy(bool busy) { (void)busy; }

    // ---- added by G for the list refresh ----
    // The canvas view that shows and runs the controller GUI (null: none).
    virtual CGuiCanvas* GetGuiCanvas() { return nullptr; }

    // Takes a designer edit record into the edit history; a frame without
    // one drops it.
    virtual void PushHistory(std::unique_ptr<EditHistoryEntry> entry);

    // ---- the generated GUI's state refresh (gui/generated/guirefresh*.cpp) ----
    // Nonzero while the preview captures of the decoders run.
    virtual int GetPreviewCapturesRunning() const { return 0; }
    // The display-control command (533); it does nothing.
    virtual void OnDisplayControl() {}
    // The device's template is to be loaded again once the current message
    // is handled (its variant changed during a refresh); a refresh must not
    // free the project it writes into.
    virtual void RequestTemplateReload(CSDevice* device) { (void)device; }
    // The first project device of type code 32 in its presentation-system
    // mode (device id 20000 or more); null when none.
    virtual CSDevice* FindPresentationModeBox() const { return nullptr; }
    // The first encoder, else the first decoder, at that address; null when none.
    virtual CSDevice* FindIpUnitByIp(const CString& address) const
    {
        (void)address;
        return nullptr;
    }

    // ---- the generated GUI's press dispatcher (gui/generated/guidispatch*.cpp) ----
    // Routing of all outputs output by output instead of through the controller.
    virtual bool IsDirectSwitchMode() const { return false; }
    // The frame's network scan and "Read Status" commands.
    virtual void OnNetworkScan() {}
    virtual void OnReadStatus() {}
    // Makes the switcher the current controller and loads its GUI.
    virtual void SelectController(CSDevice* device, int flag) { (void)device, (void)flag; }
    // Runs the action once the current press has been handled (it may free
    // the pressed device's GUI project); a frame without a message loop
    // runs it at once.
    virtual void PostGuiAction(std::function<void()> action) { action(); }
    // ---- the 4K switcher systems' switch area (gui/generated/guidispatch_switcharea.cpp) ----
    // The live feeds: the preview captures of the selected switcher stopped,
    // or started (moving the selection off an encoder to the unit of the
    // switcher's first output first).
    virtual void StopPreviewCaptures() {}
    virtual void SyncSelectedController() {}

    // ---- care templates of the 4K switcher systems (gui/generated/guidispatch_care*.cpp) ----
    // The units' live preview feeds switch of the courtroom and monitoring GUIs.
    virtual int GetLiveFeedsOn() const { return 0; }
    virtual void SetLiveFeedsOn(int on) { (void)on; }
    // The monitoring template's detailed view.
    virtual void SetDetailedViewOn(int on) { (void)on; }

    // A device is about to delete its controller GUI project: a canvas that
    // shows it lets go of it first. A frame without a canvas has nothing to do.
    virtual void OnGuiProjectDeleted(CDeviceProject* project) { (void)project; }
};
