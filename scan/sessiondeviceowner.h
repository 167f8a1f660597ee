// The device context the scan session owns: what devices ask of the
// program that owns them. The window-free roles (link, log, scan records,
// selection, system lists, firmware table) are the session's own parts; the
// window roles go to the window that shows the session (the main frame).
#pragma once

#include "shell/loglines.h"

#include "device/neighbours/deviceowner.h"

// Forward declarations are enough because the parts are held by reference; code that calls into a
// part has to include its header.
class CScanContext;
class CScanHost;
class CSharedTcpLink;
class CAvoipCommandQueue;
class CSingleConnection;
class CAvoipUpgradeSink;
class CScanFile;
class CPreviewCaptures;
class CDeviceSelection;
class CUnitSwitchData;
class CWaitCountdown;
class CNetworkScan;
class CFirmwareFiles;

// The session's parts the window-free roles work on; the session owns them
// and outlives the owner, which only refers to them.
struct CSessionDeviceParts {
    // All members are references, so the struct must be filled completely when created, in this
    // order, and cannot be assigned afterwards. Selection pointers, record tables, masks and unit
    // lists live in this context and are accessed without going through another part.
    CScanContext& scan;
    // HoldTcpRxRing also writes this link's m_nReceiveBusy directly, a field the link shares with
    // it.
    CSharedTcpLink& tcpLink;
    CAvoipCommandQueue& cmdQueue;
    CSingleConnection& singleConn;
    CAvoipUpgradeSink& upgradeSink;
    CScanFile& scanFile;
    CPreviewCaptures& previewCaptures;
    // Besides selecting and showing devices, it answers the searches for a multiviewer, a
    // presentation box or a unit by IP.
    CDeviceSelection& selection;
    CUnitSwitchData& unitSwitchData;
    CWaitCountdown& waits;
    CNetworkScan& netScan;
    CFirmwareFiles& firmwareFiles;
    CLogLines& log;
};

// Gives a device one object to ask for everything: session roles are defined in the source file,
// window roles are forwarded inline below. It adds no state beyond its references, so destroying
// it ends no connection and frees no part.
class CSessionDeviceOwner final : public CDeviceOwner {
public:
    // `host` takes the log lines; `window` the window roles.
    CSessionDeviceOwner(const CSessionDeviceParts& parts, CScanHost& host, CDeviceWindowOwner& window);
    // Deleting the copy operations also leaves the class without moves, so the object keeps one
    // address for life and a pointer to it stays valid until it is destroyed.
    CSessionDeviceOwner(const CSessionDeviceOwner&) = delete;
    CSessionDeviceOwner& operator=(const CSessionDeviceOwner&) = delete;

    // ---- the TCP link, the command queue and the USB ports ----
    bool ConnectTcp(const CString& address, const CString& port, int flag) override;
    bool ConnectTcpWithin(const CString& address, const CString& port, int timeoutMs) override;
    void DisconnectTcp(int flag) override;
    bool IsTcpConnected() const override;
    bool IsTcpConnectedTo(const CString& address, const CString& port) const override;
    int SendToDevice(const CString& text) override;
    int SendTcp(const BYTE* data, int count) override;
    // Can be a different device from GetSelectedDevice, as the two read separate pointers in the
    // scan context.
    CSDevice* GetTcpLinkDevice() const override;
    int GetTcpRxCount() const override;
    int ReadTcpRxByte(BYTE& out) override;
    // Pair each true with a false; a hold asked for while the flag is already in use has no effect
    // and is not reported.
    void HoldTcpRxRing(bool hold) override;
    // The three texts share one type, so a swapped order compiles unnoticed; they end up in Arg1,
    // Arg2 and Arg3 in the order given.
    bool QueueIpCommand(const CString& ip, int opcode, const CString& text1, const CString& text2,
                        const CString& text3) override;
    std::vector<CString> GetUsbPortList() const override;
    void ChooseUsbPort() override;
    void SetCurrentDevice(CSDevice* device) override;
    CScanProgressView* GetUsbScanDialog() const override;
    CString GetLocalAdapterAddress() const override;
    // The sink stays the session's; callers must not delete it.
    CUpgradeCommandSink* GetUpgradeCommandSink() override;

    // ---- the status log ----
    CString MakeLogTimestamp() override;
    void AppendLog(const CString& text) override;
    void LogTimed(const CString& text) override;
    int GetTrafficLogLevel() const override;
    bool IsServiceMode() const override;

    // ---- scanned records, the scan file and the preview captures ----
    int GetScannedTxCount() const override;
    int GetScannedRxCount() const override;
    // Null for an index below 0, at or past the stored count, or past the table's end, so test the
    // result before use.
    ScannedTxRecord* GetScannedTxRecord(int index) override;
    ScannedRxRecord* GetScannedRxRecord(int index) override;
    // count is output only: whatever the caller put in it is overwritten.
    ScannedTxTable* GetScannedTxTable(int& count) override;
    ScannedRxTable* GetScannedRxTable(int& count) override;
    int GetSelectedTxRecord() const override;
    int GetSelectedRxRecord() const override;
    void SetSelectedRecordReadMasks(bool encoder, int awaited, int received) override;
    void SaveScanFileForDevice() override;
    void ReleasePreviewSessions(int unitId) override;
    int FindPreviewSession(const CString& address, int unitId, int typeCode) override;
    int GetPreviewCapturesRunning() const override;
    void StopPreviewCaptures() override;

    // ---- the selection and the switch data units report ----
    CSDevice* GetSelectedDevice() const override;
    CSDevice* GetCurrentGuiDevice() const override;
    void SelectDevice(CSDevice* device, int showPanel) override;
    void SelectScanRecord(ScannedRxRecord* record, int forcePanel, int forceRead) override;
    void SelectScanRecordAlt(ScannedTxRecord* record, int forcePanel, int forceRead) override;
    void ShowObjectPanel16(IODeviceInfo* entry, int force) override;
    void ShowObjectPanel17(IODeviceInfo* entry, int force) override;
    void ShowDevicePanel(CSDevice* device) override;
    void RefreshDeviceTree(CSDevice* device) override;
    void RefreshIpSystemSwitcher() override;
    void SelectController(CSDevice* device, int flag) override;
    void SyncSelectedController() override;
    void UpdateSelectedDeviceGui() override;
    CSDevice* GetSwitchFileSourceUnit() const override;
    // Stores just the pointer; taking over the unit's switch file is the separate
    // AdoptUnitSwitchFile call.
    void SetSwitchFileSourceUnit(CSDevice* unit) override;
    void AdoptUnitSwitchFile(CSDevice* unit, int flag) override;
    void CheckSwitchFileCompatibility(CSDevice* unit) override;
    int GetUnitSwitcherSize(CSDevice* device) override;
    void ShowLoadProgress(int percent, CSDevice* device) override;
    bool IsStatusReadOn() const override;
    void OnReadStatus() override;
    void OnNetworkScan() override;
    void RunWaitCountdown(int kind, int seconds, bool rescanUsb) override;

    // ---- the project's unit lists ----
    std::vector<CSDevice*> GetEncoderUnits() const override;
    std::vector<CSDevice*> GetDecoderUnits() const override;
    CSDevice* FindNthMultiviewer(int n) const override;
    CSDevice* FindPresentationModeBox() const override;
    CSDevice* FindIpUnitByIp(const CString& address) const override;
    CSDevice* GetIpSystemSwitcher() const override;

    // ---- the firmware table ----
    FirmwareRecord* LoadFirmwareFile(int typeCode, const CString& path, int variant) override;
    FirmwareRecord* LoadVideoFile(int typeCode, const CString& path, int variant) override;
    FirmwareRecord* DownloadFirmwareDescriptor(int typeCode, int fileVariant, int variant) override;
    FirmwareRecord* DownloadFirmwareImage(int typeCode, int variant) override;
    FirmwareRecord* FindFirmwareRecord(int typeCode, int* fromFile, int variant) override;
    FirmwareRecord* FindVideoFirmwareRecord(int typeCode, int* fromFile, int variant) override;
    int SendFirmwareByTftp(const CString& address, const CString& remoteName, const BYTE* data, int size,
                           CSDevice* linkDevice) override;

    // ---- the window roles: the window's own ----
    void RefreshDevicePanelIfCurrent(CSDevice* device) override { m_window.RefreshDevicePanelIfCurrent(device); }
    // object arrives without its type, so kind has to match what it really points to; the compiler
    // cannot check the pair.
    void ShowObjectProperties(int kind, void* object) override { m_window.ShowObjectProperties(kind, object); }
    void RefreshProjectTree(int restore) override { m_window.RefreshProjectTree(restore); }
    void RefreshScannedUnitViews() override { m_window.RefreshScannedUnitViews(); }
    void RefreshIpSystemTree() override { m_window.RefreshIpSystemTree(); }
    void UpdateTitle(int flag) override { m_window.UpdateTitle(flag); }
    // Begin and end are passed on one for one with no counting here, so a caller needs an end on
    // every exit path.
    void BeginWaitCursor() override { m_window.BeginWaitCursor(); }
    void EndWaitCursor() override { m_window.EndWaitCursor(); }
    bool IsServiceFirmware() const override { return m_window.IsServiceFirmware(); }
    bool IsServiceMacEdit() const override { return m_window.IsServiceMacEdit(); }
    int GetMmsPreviewSetting() const override { return m_window.GetMmsPreviewSetting(); }
    int GetMmsDetailSetting() const override { return m_window.GetMmsDetailSetting(); }
    bool IsDirectSwitchMode() const override { return m_window.IsDirectSwitchMode(); }
    int GetLiveFeedsOn() const override { return m_window.GetLiveFeedsOn(); }
    void SetLiveFeedsOn(int on) override { m_window.SetLiveFeedsOn(on); }
    void SetDetailedViewOn(int on) override { m_window.SetDetailedViewOn(on); }
    int RunStepPrompt(const StepPromptRequest& request) override { return m_window.RunStepPrompt(request); }
    // applyForAll is passed by reference, so the window can write an answer back to the caller in
    // addition to the result.
    int RunFirmwarePrompt(const FirmwarePromptRequest& request, CSDevice* device, int& applyForAll) override
    {
        return m_window.RunFirmwarePrompt(request, device, applyForAll);
    }
    int ConfirmFirmwareUpdate(int mode, int* multiDevice, const CString& unit) override
    {
        return m_window.ConfirmFirmwareUpdate(mode, multiDevice, unit);
    }
    int ConfirmVideoProcessorReboot(const CString& unit) override { return m_window.ConfirmVideoProcessorReboot(unit); }
    bool AskPresetName(CString& name) override { return m_window.AskPresetName(name); }
    CSingleLoadingTarget* CreateSingleLoadingDialog() override { return m_window.CreateSingleLoadingDialog(); }
    void OnSystemFirmware() override { m_window.OnSystemFirmware(); }
    bool IsEmulationMode() const override { return m_window.IsEmulationMode(); }
    void RepaintWindow() override { m_window.RepaintWindow(); }
    void InvalidateCanvas() override { m_window.InvalidateCanvas(); }
    void LoadDeviceTemplate(CSDevice* device) override { m_window.LoadDeviceTemplate(device); }
    void OpenDeviceGui(CSDevice* device, int flag) override { m_window.OpenDeviceGui(device, flag); }
    void ColorIoLists(CSDevice* switcher) override { m_window.ColorIoLists(switcher); }
    void FillIoLists(CSDevice* switcher) override { m_window.FillIoLists(switcher); }
    ESTextureCache* GetTextureCache() override { return m_window.GetTextureCache(); }
    void SetActionBusy(bool busy) override { m_window.SetActionBusy(busy); }
    CGuiCanvas* GetGuiCanvas() override { return m_window.GetGuiCanvas(); }
    // entry has a name and is therefore an lvalue here, so std::move is needed for the window to
    // take the pointer. Ownership leaves the caller's unique_ptr when the window takes it.
    void PushHistory(std::unique_ptr<EditHistoryEntry>&& entry) override { m_window.PushHistory(std::move(entry)); }
    void RequestTemplateReload(CSDevice* device) override { m_window.RequestTemplateReload(device); }
    // The action is moved on to avoid a second copy of its captures. If the window runs it later,
    // whatever it captured by reference must still exist then.
    void PostGuiAction(std::function<void()> action) override { m_window.PostGuiAction(std::move(action)); }
    void OnGuiProjectDeleted(CDeviceProject* project) override { m_window.OnGuiProjectDeleted(project); }
    // The device itself identifies the timer: no handle is returned, and StopDeviceTimer gets the
    // same pointer.
    bool StartDeviceTimer(CSDevice* device, double seconds) override
    {
        return m_window.StartDeviceTimer(device, seconds);
    }
    void StopDeviceTimer(CSDevice* device) override { m_window.StopDeviceTimer(device); }
    void OnDisplayControl() override { m_window.OnDisplayControl(); }
    CDeviceSelectList* GetDeviceSelectList() override { return m_window.GetDeviceSelectList(); }

private:
    CSessionDeviceParts m_parts;
    // Asked for the traffic log level and the service mode; the log text itself goes through
    // m_parts.log.
    CScanHost& m_host;
    // Receives the inline window roles and must outlive this object.
    CDeviceWindowOwner& m_window;
};
