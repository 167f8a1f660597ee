// What a device asks of the session that holds it, split by role: each role
// is implemented by the session part (or the window) that does the work, and
// a device holds the roles as one small value of pointers. The device layer
// stays free of windows.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "shell/devicelogswitches.h"
#include "shell/loglines.h"
#include "comm/stepprompt.h"
#include "device/scannedunits.h"
#include "device/upgradecommandsink.h"
#include "platform/cstring.h"
#include "platform/types.h"

class CDeviceGuiPages;
class CSDevice;
class CUnit;
class CScanProgressView;
struct IODeviceInfo;
struct FirmwareRecord;
class CSingleLoadingTarget;
struct ScannedTxRecord;
struct ScannedRxRecord;

// ---- identity check during configuration ----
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

// The device-selection list of the generated GUIs: up to 24 devices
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

// The shared TCP link to the units' consoles (CSharedTcpLink).
class CDeviceLinkOwner {
public:
    virtual ~CDeviceLinkOwner() = default;
    // True when connected; false with the link closed when the connect failed
    // or was not made within the link's time-out.
    virtual bool ConnectTcp(const CString& address, const CString& port) = 0;
    // The same, given up after `timeoutMs` instead of the link's usual time-out.
    virtual bool ConnectTcpWithin(const CString& address, const CString& port, int timeoutMs) = 0;
    virtual void DisconnectTcp() = 0;
    virtual bool IsTcpConnected() const = 0;
    // True when the link is up and open to this address and port.
    virtual bool IsTcpConnectedTo(const CString& address, const CString& port) const = 0;
    // A logged text command, raw bytes; 1 sent, 0 not.
    virtual int SendToDevice(const CString& text) = 0;
    virtual int SendTcp(const BYTE* data, int count) = 0;
    // The device the link is open for (null when none).
    virtual CUnit* GetTcpLinkDevice() const = 0;
    // The receive ring: bytes waiting; 1 and the oldest byte, or 0.
    virtual int GetTcpRxCount() const = 0;
    virtual int ReadTcpRxByte(BYTE& out) = 0;
    // While held, the handler of received TCP data leaves the bytes in the
    // receive ring for the device that reads them with ReadTcpRxByte.
    virtual void HoldTcpRxRing(bool hold) = 0;
};

// The AV-over-IP command queue (CAvoipCommandQueue).
class CIpCommandOwner {
public:
    virtual ~CIpCommandOwner() = default;
    // Queues one AV-over-IP command; false when refused.
    virtual bool QueueIpCommand(const CString& ip, int opcode, const CString& text1, const CString& text2,
                                const CString& text3) = 0;
};

// The single connections (CSingleConnection): the USB serial ports they
// search, and the end of a connection that found no unit.
class CUsbPortsOwner {
public:
    virtual ~CUsbPortsOwner() = default;
    // The unit of the device "IP Address" made was not identified and the
    // device's link has ended: the connection is given up. The device may
    // be disposed of; it stays valid until the caller's tick has returned.
    virtual void OnConnectionFoundNoUnit(CSDevice* device) = 0;
    // The names of the USB serial ports ("COM5"), in the order a port search
    // walks them.
    virtual std::vector<CString> GetUsbPortList() const = 0;
    // Refreshes the USB port list a port search walks.
    virtual void ChooseUsbPort() = 0;
    // The open USB scan dialog (null when none).
    virtual CScanProgressView* GetUsbScanDialog() const = 0;
};

// The scanned encoder and decoder records and the scan's values (CScanContext).
class CScanRecordsOwner {
public:
    virtual ~CScanRecordsOwner() = default;
    // The scanned encoder and decoder records: the number of valid records and
    // the record at an index below it (null outside).
    virtual int GetScannedTxCount() const = 0;
    virtual int GetScannedRxCount() const = 0;
    virtual ScannedTxRecord* GetScannedTxRecord(int index) = 0;
    virtual ScannedRxRecord* GetScannedRxRecord(int index) = 0;
    // The scanned encoder and decoder tables with the number of valid records
    // of each; null (count 0) when none are kept. The switch file reader binds
    // its entries to them.
    virtual ScannedTxTable* GetScannedTxTable(int& count) = 0;
    virtual ScannedRxTable* GetScannedRxTable(int& count) = 0;
    // The index of the record selected in the main window, -1 for none.
    virtual int GetSelectedTxRecord() const = 0;
    virtual int GetSelectedRxRecord() const = 0;
    // The awaited- and received-reply masks of the selected encoder or
    // decoder record: the session asks again for every awaited reply.
    virtual void SetSelectedRecordReadMasks(bool encoder, int awaited, int received) = 0;
    // Nonzero while the preview captures of the decoders run.
    virtual int GetPreviewCapturesRunning() const = 0;
    // The local adapter address chosen for the network ("127.000.000.001"
    // when none was).
    virtual CString GetLocalAdapterAddress() const = 0;
};

// The session's devices: its unit lists and the devices chosen among them (CScanContext).
class CSessionDevicesOwner {
public:
    virtual ~CSessionDevicesOwner() = default;
    // The project's encoder and decoder units, in list order.
    virtual std::vector<CUnit*> GetEncoderUnits() const = 0;
    virtual std::vector<CUnit*> GetDecoderUnits() const = 0;
    // The project's IP-system switcher (its fourth switcher); null when none.
    virtual CSDevice* GetIpSystemSwitcher() const = 0;
    // The selected device (null when none).
    virtual CUnit* GetSelectedDevice() const = 0;
    // Makes the device the current device, touching no link.
    virtual void SetCurrentDevice(CSDevice* device) = 0;
    // The device whose controller GUI the canvas shows (null when none).
    virtual CSDevice* GetCurrentGuiDevice() const = 0;
    // The first unit whose switch data was adopted (null until one was).
    virtual CSDevice* GetSwitchFileSourceUnit() const = 0;
    virtual void SetSwitchFileSourceUnit(CSDevice* unit) = 0;
};

// The preview captures of the scanned units (CPreviewCaptures).
class CPreviewCapturesOwner {
public:
    virtual ~CPreviewCapturesOwner() = default;
    // Frees every session of the unit number (and the pending capture
    // request); starts the awaited one for the address (-2 when no capture
    // was asked for).
    virtual void ReleasePreviewSessions(int unitId) = 0;
    virtual int FindPreviewSession(const CString& address, int unitId, int typeCode) = 0;
    // The live feeds: the preview captures of the selected switcher stopped.
    virtual void StopPreviewCaptures() = 0;
};

// The scan file (CScanFile).
class CScanFileOwner {
public:
    virtual ~CScanFileOwner() = default;
    // Writes the scan file again (a decoder's PJLink address changed).
    virtual void SaveScanFileForDevice() = 0;
};

// Which device, controller, record or entry is selected (CDeviceSelection).
class CDeviceSelectionOwner {
public:
    virtual ~CDeviceSelectionOwner() = default;
    // The selection of a device (null: none), with its panel when asked.
    virtual void SelectDevice(CSDevice* device, int showPanel) = 0;
    // Selects a decoder / encoder record and shows its property panel.
    virtual void SelectScanRecord(ScannedRxRecord* record, int forcePanel, int forceRead) = 0;
    virtual void SelectScanRecordAlt(ScannedTxRecord* record, int forcePanel, int forceRead) = 0;
    // The input (16) / output (17) placeholder panel for a switcher entry.
    virtual void ShowObjectPanel16(IODeviceInfo* entry, int force) = 0;
    virtual void ShowObjectPanel17(IODeviceInfo* entry, int force) = 0;
    // The property panel of the device.
    virtual void ShowDevicePanel(CSDevice* device) = 0;
    // The Devices tree refreshed (for an AV-over-IP unit its IP-system data first).
    virtual void RefreshDeviceTree(CSDevice* device) = 0;
    // The IP-system switcher refreshed after a unit's name changed.
    virtual void RefreshIpSystemSwitcher() = 0;
    // Makes the switcher the current controller and loads its GUI.
    virtual void SelectController(CSDevice* device, int flag) = 0;
    // The live feeds: the preview captures of the selected switcher started
    // (moving the selection off an encoder to the unit of the switcher's
    // first output first).
    virtual void SyncSelectedController() = 0;
    // The selected device's GUI page follows the values a pass just sent.
    virtual void UpdateSelectedDeviceGui() = 0;
};

// Units looked up in the project's lists (CDeviceSelection).
class CUnitLookupOwner {
public:
    virtual ~CUnitLookupOwner() = default;
    // The project's n-th 4x2 multiviewer (type code 3; n below 1 counts as 1),
    // null when none.
    virtual CSDevice* FindNthMultiviewer(int n) const = 0;
    // The first project device of type code 32 in its presentation-system
    // mode (device id 20000 or more); null when none.
    virtual CSDevice* FindPresentationModeBox() const = 0;
    // The first encoder, else the first decoder, at that address; null when none.
    virtual CSDevice* FindIpUnitByIp(const CString& address) const = 0;
};

// The switch data units report (CUnitSwitchData).
class CUnitSwitchDataOwner {
public:
    virtual ~CUnitSwitchDataOwner() = default;
    // The family's switcher made from the switch data of the unit that
    // reported it; with the flag set it becomes the current controller.
    virtual void AdoptUnitSwitchFile(CSDevice* unit, int flag) = 0;
    // The unit's switch data compared with the project's.
    virtual void CheckSwitchFileCompatibility(CSDevice* unit) = 0;
    // Expected length of the unit's full status report, 0 when not known.
    virtual int GetUnitSwitcherSize(CSDevice* device) = 0;
    // Load progress of the controller GUI in percent; -1 hides it.
    virtual void ShowLoadProgress(int percent, CSDevice* device) = 0;
};

// The waits and the status reading (CWaitCountdown).
class CDeviceWaitsOwner {
public:
    virtual ~CDeviceWaitsOwner() = default;
    // The status-reading switch of command 502 "Read Status".
    virtual bool IsStatusReadOn() const = 0;
    virtual void OnReadStatus() = 0;
    // The modal wait countdown of the given kind; with rescanUsb the USB ports
    // are searched again at its end. Returns when it ends; one asked for while
    // another is shown lengthens that one and returns when it ends.
    virtual void RunWaitCountdown(int kind, int seconds, bool rescanUsb) = 0;
    // The countdown asked for where no modal may run (a reply, an operation's
    // completion, a posted message): it opens at the top of the event loop and
    // this returns at once. From now until it has ended the units' controllers
    // send nothing. `resume`, when given and still held by the session at the
    // end, goes on with its link's next step (CDeviceLink::OnCountdownEnded).
    virtual void PostWaitCountdown(int kind, int seconds, CUnit* resume) = 0;
    // True while a countdown is shown or asked for: the controllers' ticks are held.
    virtual bool HoldsUnitTicks() const = 0;
};

// The network scan command (CNetworkScan).
class CNetworkScanOwner {
public:
    virtual ~CNetworkScanOwner() = default;
    virtual void OnNetworkScan() = 0;
};

// The firmware table and the TFTP firmware upload.
class CFirmwareTableOwner {
public:
    virtual ~CFirmwareTableOwner() = default;
    // The session's firmware table (CFirmwareFiles): the record of a type code's
    // main or video firmware, loaded from a file, downloaded, or the one in
    // use. Null when the type code has no firmware or the file could not be
    // taken; a failed download still gives its (empty) record. The records
    // and their images belong to the session.
    virtual FirmwareRecord* LoadFirmwareFile(int typeCode, const CString& path, int variant) = 0;
    virtual FirmwareRecord* LoadVideoFile(int typeCode, const CString& path, int variant) = 0;
    virtual FirmwareRecord* DownloadFirmwareDescriptor(int typeCode, int fileVariant, int variant) = 0;
    virtual FirmwareRecord* DownloadFirmwareImage(int typeCode, int variant) = 0;
    virtual FirmwareRecord* FindFirmwareRecord(int typeCode, int* fromFile, int variant) = 0;
    virtual FirmwareRecord* FindVideoFirmwareRecord(int typeCode, int* fromFile, int variant) = 0;
    // Starts the TFTP upload of an image to the unit (over the link device's
    // serial/USB link when one is given); 0 when started, -1 when not.
    virtual int SendFirmwareByTftp(const CString& address, const CString& remoteName, const BYTE* data, int size,
                                   CSDevice* linkDevice) = 0;
};

// The panes: the properties pane, the trees, the title and the wait cursor.
class CDevicePanesOwner {
public:
    virtual ~CDevicePanesOwner() = default;
    // Shows the device's property panel again when it is the one on show.
    virtual void RefreshDevicePanelIfCurrent(CSDevice* device) = 0;
    // The properties pane shows the object again (kind 3: a device); the pane
    // resets its four toolbar buttons first.
    virtual void ShowObjectProperties(int kind, void* object) = 0;
    // The Devices pane's tree built again (CSProjectView::RefreshTree).
    virtual void RefreshProjectTree(int restore) = 0;
    // The panes that show the scanned units refreshed (a unit came back).
    virtual void RefreshScannedUnitViews() = 0;
    // The IP-system tree rebuilt with its first visible and selected items kept.
    virtual void RefreshIpSystemTree() = 0;
    // Sets the main window's title; the argument is not used.
    virtual void UpdateTitle(int flag) = 0;
    // Around work that holds the UI thread (a file read, a download).
    virtual void BeginWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;
};

// The options the panels and the generated GUIs read from the window: service
// options, [Project] settings, switch modes.
class CDevicePanelsOwner {
public:
    virtual ~CDevicePanelsOwner() = default;
    // The two service-mode flags the AV-over-IP panels read when they show a
    // unit: video firmware buttons enabled, MAC edits editable. Off without
    // a frame that keeps them.
    virtual bool IsServiceFirmware() const = 0;
    virtual bool IsServiceMacEdit() const = 0;
    // The [Project] "mms_preview" setting.
    virtual int GetMmsPreviewSetting() const = 0;
    // The [Project] "mms_detail" setting.
    virtual int GetMmsDetailSetting() const = 0;
    // Routing of all outputs output by output instead of through the controller.
    virtual bool IsDirectSwitchMode() const = 0;
    // The units' live preview feeds switch of the courtroom and monitoring GUIs.
    virtual int GetLiveFeedsOn() const = 0;
    virtual void SetLiveFeedsOn(int on) = 0;
    // The monitoring template's detailed view.
    virtual void SetDetailedViewOn(int on) = 0;
};

// The modal prompts and dialogs a device asks for.
class CDevicePromptsOwner {
public:
    virtual ~CDevicePromptsOwner() = default;
    // Runs the step prompt modally; a frame that shows none answers Cancel.
    virtual int RunStepPrompt(const StepPromptRequest& request) = 0;
    // The firmware prompt of a configuration procedure for `device` (whose
    // held firmware file it shows and lets the user replace): Continue for
    // "Update FW", Skip, or Cancel ("Cancel" / "Skip Update"); after
    // Continue `applyForAll` holds the "Apply for All" box. A frame that
    // shows none answers Cancel.
    virtual int RunFirmwarePrompt(const FirmwarePromptRequest& request, CSDevice* device, int& applyForAll) = 0;
    // "Update Firmware Starting." (CDialogIsWRFirmware) in the given mode (1
    // video firmware, 2 AV-over-IP unit, else 0), naming `unit`
    // (UnitPromptText): IDOK for "Continue", with the "Multi-Device" box's
    // state in `multiDevice`; IDCANCEL otherwise.
    virtual int ConfirmFirmwareUpdate(int mode, int* multiDevice, const CString& unit) = 0;
    // "Reboot Video Processor" (CDialogIsVReset) naming `unit`
    // (UnitPromptText): 1 for "Reboot", else 0.
    virtual int ConfirmVideoProcessorReboot(const CString& unit) = 0;
    // The preset-name dialog (CDialogPresetName) filled with `name`: true,
    // with the entered name in `name`, when it was closed with OK.
    virtual bool AskPresetName(CString& name) = 0;
    // A new single-device loading dialog (CDialogMCLoading) owned by the
    // frame until its caller keeps it; null when the frame makes none.
    virtual CSingleLoadingTarget* CreateSingleLoadingDialog() = 0;
    // Command 547: the multi-device firmware loading dialog.
    virtual void OnSystemFirmware() = 0;
};

// The canvas that shows and runs the controller GUIs, its timers and the designer's history.
class CDeviceCanvasOwner {
public:
    virtual ~CDeviceCanvasOwner() = default;
    // True while the canvas runs the device's controller GUI as an emulator.
    virtual bool IsEmulationMode() const = 0;
    // Repaints the frame's window (the canvas).
    virtual void RepaintWindow() = 0;
    // Repaints the canvas view.
    virtual void InvalidateCanvas() = 0;
    // The canvas loads the controller GUI template chosen for the device.
    virtual void LoadDeviceTemplate(CSDevice* device) = 0;
    // The controller GUI of a device on the canvas (null: none).
    virtual void OpenDeviceGui(CSDevice* device, int flag) = 0;
    // The switcher's input and output lists of its generated GUI recoloured.
    virtual void ColorIoLists(CSDevice* switcher) = 0;
    // The switcher's input and output lists of its generated GUI written
    // again from its tables; a frame without a generated GUI has none.
    virtual void FillIoLists(CSDevice* switcher) = 0;
    // The action-busy flag: set by a project's action worker while one of
    // its actions runs (from the worker thread), cleared afterwards.
    virtual void SetActionBusy(bool busy) = 0;
    // The device's template is to be loaded again once the current message
    // is handled (its variant changed during a refresh); a refresh must not
    // free the project it writes into.
    virtual void RequestTemplateReload(CSDevice* device) = 0;
    // Runs the action once the current press has been handled (it may free
    // the pressed device's GUI project); a frame without a message loop
    // runs it at once.
    virtual void PostGuiAction(std::function<void()> action) = 0;
    // A device is about to delete its controller GUI project: a canvas that
    // shows it lets go of it first. A frame without a canvas has nothing to do.
    virtual void OnGuiProjectDeleted(CDeviceGuiPages* project) = 0;
    // The device's poll timer: every expiry runs CDeviceLink::OnDetectTimer on
    // the UI thread. Starting a running timer restarts it with the new period.
    virtual bool StartDeviceTimer(CSDevice* device, double seconds) = 0;
    virtual void StopDeviceTimer(CSDevice* device) = 0;
    // The display-control command (533); it does nothing.
    virtual void OnDisplayControl() = 0;
    // The device-selection list of the generated GUIs, its page, selection and
    // settings-group flag (null: the frame keeps none; an empty list is shown).
    virtual CDeviceSelectList* GetDeviceSelectList() = 0;
};

// The roles a device uses, handed to it when it is made: pointers to the
// parts (and the window) that implement them, all set or all null. Not
// owned; the session (or a test's host) outlives the devices that hold it.
class CDeviceSessionRoles {
public:
    CDeviceLinkOwner* pLink = nullptr;
    CIpCommandOwner* pIpCommands = nullptr;
    CUsbPortsOwner* pUsbPorts = nullptr;
    CUpgradeCommandSink* pUpgradeSink = nullptr;
    CLogLines* pLog = nullptr;
    CDeviceLogSwitches* pLogSwitches = nullptr;
    CScanRecordsOwner* pRecords = nullptr;
    CSessionDevicesOwner* pDevices = nullptr;
    CPreviewCapturesOwner* pPreviews = nullptr;
    CScanFileOwner* pScanFile = nullptr;
    CDeviceSelectionOwner* pSelection = nullptr;
    CUnitLookupOwner* pLookup = nullptr;
    CUnitSwitchDataOwner* pSwitchData = nullptr;
    CDeviceWaitsOwner* pWaits = nullptr;
    CNetworkScanOwner* pNetScan = nullptr;
    CFirmwareTableOwner* pFirmware = nullptr;
    CDevicePanesOwner* pPanes = nullptr;
    CDevicePanelsOwner* pPanels = nullptr;
    CDevicePromptsOwner* pPrompts = nullptr;
    CDeviceCanvasOwner* pCanvas = nullptr;

    CDeviceLinkOwner& Link() const { return *pLink; }
    CIpCommandOwner& IpCommands() const { return *pIpCommands; }
    CUsbPortsOwner& UsbPorts() const { return *pUsbPorts; }
    // The command traffic the NX2800 firmware upload dialogs send through; null: none.
    CUpgradeCommandSink* GetUpgradeCommandSink() const { return pUpgradeSink; }
    CLogLines& Log() const { return *pLog; }
    CDeviceLogSwitches& LogSwitches() const { return *pLogSwitches; }
    CScanRecordsOwner& Records() const { return *pRecords; }
    CSessionDevicesOwner& Devices() const { return *pDevices; }
    CPreviewCapturesOwner& Previews() const { return *pPreviews; }
    CScanFileOwner& ScanFile() const { return *pScanFile; }
    CDeviceSelectionOwner& Selection() const { return *pSelection; }
    CUnitLookupOwner& Lookup() const { return *pLookup; }
    CUnitSwitchDataOwner& SwitchData() const { return *pSwitchData; }
    CDeviceWaitsOwner& Waits() const { return *pWaits; }
    CNetworkScanOwner& NetScan() const { return *pNetScan; }
    CFirmwareTableOwner& Firmware() const { return *pFirmware; }
    CDevicePanesOwner& Panes() const { return *pPanes; }
    CDevicePanelsOwner& Panels() const { return *pPanels; }
    CDevicePromptsOwner& Prompts() const { return *pPrompts; }
    CDeviceCanvasOwner& Canvas() const { return *pCanvas; }
};

// The window roles, as the main frame's device window (CFrameDeviceWindow)
// implements them.
class CDeviceWindowOwner : public CDevicePanesOwner,
                           public CDevicePanelsOwner,
                           public CDevicePromptsOwner,
                           public CDeviceCanvasOwner {
public:
    ~CDeviceWindowOwner() override = default;
};
