// Stubs of every role a device uses: neutral answers, no effects. Test
// hosts derive from them and override what they record or answer; the
// program's own implementers (the session's parts) take no such base.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "device/devicelink.h"
#include "device/neighbours/devicesessionroles.h"
#include "device/unit.h"
#include "gui/edithistory.h"

// Every role of a device session as one interface: a test host that takes
// them all.
class CDeviceSessionRoleSet : public CDeviceLinkOwner,
                              public CIpCommandOwner,
                              public CUsbPortsOwner,
                              public CLogLines,
                              public CDeviceLogSwitches,
                              public CScanRecordsOwner,
                              public CSessionDevicesOwner,
                              public CPreviewCapturesOwner,
                              public CScanFileOwner,
                              public CDeviceSelectionOwner,
                              public CUnitLookupOwner,
                              public CUnitSwitchDataOwner,
                              public CDeviceWaitsOwner,
                              public CNetworkScanOwner,
                              public CFirmwareTableOwner,
                              public CDeviceWindowOwner {
public:
    // The roles value with every role on this host; `sink` the upgrade command sink.
    CDeviceSessionRoles RolesOnThis(CUpgradeCommandSink* sink = nullptr)
    {
        // Each pointer is this object converted to the role it names, so the value is good only
        // while this host lives and must be built anew for a copy. The designators have to follow
        // the member order of CDeviceSessionRoles, or the initializer does not compile. The
        // upgrade sink is the one pointer not on this host: it comes from the caller and is null
        // by default.
        return {.pLink = this,
                .pIpCommands = this,
                .pUsbPorts = this,
                .pUpgradeSink = sink,
                .pLog = this,
                .pLogSwitches = this,
                .pRecords = this,
                .pDevices = this,
                .pPreviews = this,
                .pScanFile = this,
                .pSelection = this,
                .pLookup = this,
                .pSwitchData = this,
                .pWaits = this,
                .pNetScan = this,
                .pFirmware = this,
                .pPanes = this,
                .pPanels = this,
                .pPrompts = this,
                .pCanvas = this};
    }
};

// Stubs of the window roles (panes, panels, prompts, canvas), over either
// every role or the window roles alone.
template <class Roles>
class WindowRoleStubs : public Roles {
public:
    // ---- panes ----
    void RefreshDevicePanelIfCurrent(CSDevice*) override {}
    // The `(void)` casts here and below keep the parameter names readable in the signature without
    // unused-parameter warnings.
    void ShowObjectProperties(int kind, void* object) override
    {
        (void)kind;
        (void)object;
    }
    void RefreshProjectTree(int) override {}
    void RefreshScannedUnitViews() override {}
    void RefreshIpSystemTree() override {}
    void UpdateTitle(int flag) override { (void)flag; }
    void BeginWaitCursor() override {}
    void EndWaitCursor() override {}
    // ---- panels' options ----
    bool IsServiceFirmware() const override { return false; }
    bool IsServiceMacEdit() const override { return false; }
    int GetMmsPreviewSetting() const override { return 0; }
    int GetMmsDetailSetting() const override { return 0; }
    bool IsDirectSwitchMode() const override { return false; }
    int GetLiveFeedsOn() const override { return 0; }
    void SetLiveFeedsOn(int on) override { (void)on; }
    void SetDetailedViewOn(int on) override { (void)on; }
    // ---- prompts ----
    int RunStepPrompt(const StepPromptRequest& request) override
    {
        (void)request;
        // A test that does not override the prompt takes the cancelled path, so no step goes on by
        // accident and nothing waits for a user.
        return STEP_PROMPT_CANCEL;
    }
    int RunFirmwarePrompt(const FirmwarePromptRequest& request, CSDevice* device, int& applyForAll) override
    {
        (void)request, (void)device;
        // Written although the prompt is cancelled, so the caller does not read a value left over
        // from before the call.
        applyForAll = 0;
        return STEP_PROMPT_CANCEL;
    }
    int ConfirmFirmwareUpdate(int mode, int* multiDevice, const CString& unit) override
    {
        (void)mode, (void)unit;
        // The pointer may be null; when it is given, it is cleared for the same reason as
        // `applyForAll` above.
        if (multiDevice)
            *multiDevice = 0;
        return IDCANCEL;
    }
    int ConfirmVideoProcessorReboot(const CString& unit) override
    {
        (void)unit;
        return 0;
    }
    bool AskPresetName(CString& name) override
    {
        (void)name;
        // Refuses and leaves `name` as the caller passed it, so the caller must look at the result
        // before using the name.
        return false;
    }
    // No dialog is made, so a test that follows a loading through its dialog must override this
    // and supply one.
    CSingleLoadingTarget* CreateSingleLoadingDialog() override { return nullptr; }
    void OnSystemFirmware() override {}
    // ---- canvas ----
    bool IsEmulationMode() const override { return true; }
    void RepaintWindow() override {}
    void InvalidateCanvas() override {}
    void LoadDeviceTemplate(CSDevice* device) override { (void)device; }
    void OpenDeviceGui(CSDevice* device, int flag) override
    {
        (void)device;
        (void)flag;
    }
    void ColorIoLists(CSDevice*) override {}
    void FillIoLists(CSDevice* switcher) override { (void)switcher; }
    void SetActionBusy(bool busy) override { (void)busy; }
    void RequestTemplateReload(CSDevice* device) override { (void)device; }
    // Runs the action at once, inside the caller's own call, so tests need no event loop. The
    // action has finished when PostGuiAction returns, and an action that posts another one runs it
    // nested, before its own remaining lines. An empty function throws std::bad_function_call
    // here.
    void PostGuiAction(std::function<void()> action) override { action(); }
    void OnGuiProjectDeleted(CDeviceGuiPages* project) override { (void)project; }
    bool StartDeviceTimer(CSDevice* device, double seconds) override
    {
        (void)device, (void)seconds;
        // No timer is started and no tick will come from this host. A test of timed behaviour
        // overrides this and drives the device itself.
        return false;
    }
    void StopDeviceTimer(CSDevice* device) override { (void)device; }
    void OnDisplayControl() override {}
    // Needed here for hosts of the window roles alone; StubDeviceOwner overrides it once more with
    // the same answer.
    CDeviceSelectList* GetDeviceSelectList() override { return nullptr; }
};

// A test host of every role; it is the roles value a device takes
// (`device.SetOwner(&host)`), every role on itself.
class StubDeviceOwner : public CDeviceSessionRoles, public WindowRoleStubs<CDeviceSessionRoleSet> {
public:
    // Done in the body, when both bases exist. The cast picks the assignment of the roles base
    // alone; StubDeviceOwner's own assignment would not take a plain roles value. The upgrade sink
    // stays null, so a test that needs one sets `pUpgradeSink` on the host afterwards.
    StubDeviceOwner() { static_cast<CDeviceSessionRoles&>(*this) = RolesOnThis(); }
    // A copy's roles are on the copy; an assignment keeps them where they are.
    StubDeviceOwner(const StubDeviceOwner& other) : CDeviceSessionRoles(), WindowRoleStubs<CDeviceSessionRoleSet>(other)
    {
        // Copying the roles base would leave the copy's pointers on `other`, and devices owned by
        // the copy would call the original, or a dead object once that is gone. `postedCountdowns`
        // and `holdUnitTicks` are not copied either: the copy starts with an empty list and false.
        static_cast<CDeviceSessionRoles&>(*this) = RolesOnThis();
    }
    // Copies nothing, neither the roles nor `postedCountdowns` and `holdUnitTicks`. A derived host
    // with a default assignment still copies its own members, so after assigning one host to
    // another only those have changed.
    StubDeviceOwner& operator=(const StubDeviceOwner&) { return *this; }
    // ---- link ----
    bool ConnectTcp(const CString&, const CString&) override { return false; }
    // The timeout is ignored and the refusal comes at once, so a test of a failed connection does
    // not wait.
    bool ConnectTcpWithin(const CString&, const CString&, int) override { return false; }
    void DisconnectTcp() override {}
    bool IsTcpConnected() const override { return false; }
    bool IsTcpConnectedTo(const CString& address, const CString& port) const override
    {
        (void)address, (void)port;
        // Asks the virtual IsTcpConnected, so a host that overrides only that one gives a matching
        // answer here. It then counts as connected to whatever address and port are asked; a test
        // that tells links apart overrides this method too.
        return IsTcpConnected();
    }
    // Text and raw bytes enter through two separate stubs that do not call each other. A host that
    // wants to see all traffic must override both this and SendTcp.
    int SendToDevice(const CString&) override { return 0; }
    int SendTcp(const BYTE*, int) override { return 0; }
    CUnit* GetTcpLinkDevice() const override { return nullptr; }
    int GetTcpRxCount() const override { return 0; }
    int ReadTcpRxByte(BYTE& out) override
    {
        (void)out;
        // Zero goes with the zero of GetTcpRxCount, and `out` is not written. A host that feeds
        // bytes overrides the two together, so that the count and the reads agree.
        return 0;
    }
    void HoldTcpRxRing(bool hold) override { (void)hold; }
    bool QueueIpCommand(const CString&, int, const CString&, const CString&, const CString&) override { return false; }
    std::vector<CString> GetUsbPortList() const override { return {}; }
    void ChooseUsbPort() override {}
    void OnConnectionFoundNoUnit(CSDevice* device) override { (void)device; }
    void SetCurrentDevice(CSDevice* device) override { (void)device; }
    CScanProgressView* GetUsbScanDialog() const override { return nullptr; }
    // A fixed loopback address in zero-padded three-digit groups, so results do not depend on the
    // adapters of the machine that runs the test.
    CString GetLocalAdapterAddress() const override { return u"127.000.000.001"; }
    // ---- log ----
    CString MakeLogTimestamp() override { return CString(); }
    void AppendLog(const CString&) override {}
    int GetTrafficLogLevel() const override { return 0; }
    bool IsServiceMode() const override { return false; }
    // ---- scan records ----
    int GetScannedTxCount() const override { return 0; }
    int GetScannedRxCount() const override { return 0; }
    // Null for whatever index, in line with the count of 0. A host that offers records must
    // override the count, the record getter and the table getter together, or the three views of
    // the list disagree.
    ScannedTxRecord* GetScannedTxRecord(int) override { return nullptr; }
    ScannedRxRecord* GetScannedRxRecord(int) override { return nullptr; }
    ScannedTxTable* GetScannedTxTable(int& count) override
    {
        // Sets the count as well as returning null, so a loop over the table runs zero times
        // instead of using the caller's old count.
        count = 0;
        return nullptr;
    }
    ScannedRxTable* GetScannedRxTable(int& count) override
    {
        count = 0;
        return nullptr;
    }
    // Index 0 although the list is empty: the record getter gives null for it, so code that goes
    // from the selected index to the record must check the pointer.
    int GetSelectedTxRecord() const override { return 0; }
    int GetSelectedRxRecord() const override { return 0; }
    void SetSelectedRecordReadMasks(bool encoder, int awaited, int received) override
    {
        (void)encoder, (void)awaited, (void)received;
    }
    void SaveScanFileForDevice() override {}
    void ReleasePreviewSessions(int unitId) override { (void)unitId; }
    int FindPreviewSession(const CString& address, int unitId, int typeCode) override
    {
        (void)address, (void)unitId, (void)typeCode;
        return -2;
    }
    int GetPreviewCapturesRunning() const override { return 0; }
    void StopPreviewCaptures() override {}
    // ---- selection ----
    CUnit* GetSelectedDevice() const override { return nullptr; }
    // The final answer for the session roles as well as the canvas role, since this class
    // overrides what WindowRoleStubs already answered.
    CDeviceSelectList* GetDeviceSelectList() override { return nullptr; }
    CSDevice* GetCurrentGuiDevice() const override { return nullptr; }
    void SelectDevice(CSDevice* device, int showPanel) override
    {
        (void)device;
        (void)showPanel;
    }
    void SelectScanRecord(ScannedRxRecord*, int, int) override {}
    void SelectScanRecordAlt(ScannedTxRecord*, int, int) override {}
    void ShowObjectPanel16(IODeviceInfo*, int) override {}
    void ShowObjectPanel17(IODeviceInfo*, int) override {}
    void ShowDevicePanel(CSDevice* device) override { (void)device; }
    void RefreshDeviceTree(CSDevice* device) override { (void)device; }
    void RefreshIpSystemSwitcher() override {}
    void SelectController(CSDevice* device, int flag) override { (void)device, (void)flag; }
    void SyncSelectedController() override {}
    void UpdateSelectedDeviceGui() override {}
    CSDevice* GetSwitchFileSourceUnit() const override { return nullptr; }
    void SetSwitchFileSourceUnit(CSDevice* unit) override { (void)unit; }
    void AdoptUnitSwitchFile(CSDevice* unit, int flag) override { (void)unit, (void)flag; }
    void CheckSwitchFileCompatibility(CSDevice* unit) override { (void)unit; }
    // The size is 0 for whatever device is given, null included, as the pointer is not looked at.
    int GetUnitSwitcherSize(CSDevice* device) override
    {
        (void)device;
        return 0;
    }
    void ShowLoadProgress(int percent, CSDevice* device) override
    {
        (void)percent;
        (void)device;
    }
    bool IsStatusReadOn() const override { return false; }
    void OnReadStatus() override {}
    void OnNetworkScan() override {}
    // Does nothing itself, but PostWaitCountdown comes through here. A host that overrides this
    // one method therefore sees both the countdowns run directly and those posted.
    void RunWaitCountdown(int kind, int seconds, bool rescanUsb) override
    {
        (void)kind, (void)seconds, (void)rescanUsb;
    }
    // Runs the countdown asked for at once, through RunWaitCountdown, and the
    // unit goes on: what the session does once the asking reply is handled.
    void PostWaitCountdown(int kind, int seconds, CUnit* resume) override
    {
        // Noted before the countdown runs, so an override of RunWaitCountdown already finds it at
        // the back of the list. If the resumed unit posts another countdown, the list still holds
        // them in the order asked: 5, then 3, gives {5, 3}. The kind is not kept.
        postedCountdowns.push_back(seconds);
        // A virtual call, so a derived host's override runs here. A posted countdown carries no
        // `rescanUsb`, hence the fixed false.
        RunWaitCountdown(kind, seconds, false);
        // `resume` may be null when no unit waits for the end. Otherwise the unit goes on inside
        // this call, before the code that posted the countdown gets control back, so that code
        // must have its state in order before it posts.
        if (resume)
            resume->Link().OnCountdownEnded();
    }
    // Read afresh at each call, so a test can hold and release the ticks in the middle of a run by
    // changing the field.
    bool HoldsUnitTicks() const override { return holdUnitTicks; }
    // The seconds of the posted countdowns, oldest first. Countdowns run directly through
    // RunWaitCountdown are not in it, and nothing here empties it.
    std::vector<int> postedCountdowns;
    bool holdUnitTicks = false;
    // ---- unit lists ----
    std::vector<CUnit*> GetEncoderUnits() const override { return {}; }
    std::vector<CUnit*> GetDecoderUnits() const override { return {}; }
    CSDevice* FindNthMultiviewer(int n) const override
    {
        (void)n;
        return nullptr;
    }
    CSDevice* FindPresentationModeBox() const override { return nullptr; }
    CSDevice* FindIpUnitByIp(const CString& address) const override
    {
        (void)address;
        return nullptr;
    }
    CSDevice* GetIpSystemSwitcher() const override { return nullptr; }
    // ---- firmware table ----
    FirmwareRecord* LoadFirmwareFile(int typeCode, const CString& path, int variant) override
    {
        (void)typeCode, (void)path, (void)variant;
        // No file is opened, whatever the path, so tests do not depend on firmware files on disk.
        // The download and find stubs below answer null in the same way.
        return nullptr;
    }
    FirmwareRecord* LoadVideoFile(int typeCode, const CString& path, int variant) override
    {
        (void)typeCode, (void)path, (void)variant;
        return nullptr;
    }
    FirmwareRecord* DownloadFirmwareDescriptor(int typeCode, int fileVariant, int variant) override
    {
        (void)typeCode, (void)fileVariant, (void)variant;
        return nullptr;
    }
    FirmwareRecord* DownloadFirmwareImage(int typeCode, int variant) override
    {
        (void)typeCode, (void)variant;
        return nullptr;
    }
    FirmwareRecord* FindFirmwareRecord(int typeCode, int* fromFile, int variant) override
    {
        (void)typeCode, (void)fromFile, (void)variant;
        // `fromFile` is not written, unlike the counts of the table getters above. A caller that
        // reads it after a null record sees its own starting value.
        return nullptr;
    }
    FirmwareRecord* FindVideoFirmwareRecord(int typeCode, int* fromFile, int variant) override
    {
        (void)typeCode, (void)fromFile, (void)variant;
        return nullptr;
    }
    int SendFirmwareByTftp(const CString& address, const CString& remoteName, const BYTE* data, int size,
                                   CSDevice* linkDevice) override
    {
        (void)address, (void)remoteName, (void)data, (void)size, (void)linkDevice;
        // Returns -1, where the link's send stubs return 0. Nothing is sent and `data` is not
        // read, so a null pointer or a zero size does no harm here.
        return -1;
    }
};

using StubWindowOwner = WindowRoleStubs<CDeviceWindowOwner>;


// Every role handed on to another owner (a real frame's device context); a
// test's owner derives from it and overrides what it fakes.
class ForwardingDeviceOwner : public CDeviceSessionRoles, public CDeviceSessionRoleSet {
public:
    // Keeps a reference, so `inner` must outlive this object. A role is fetched from `inner` again
    // at each forwarded call, but the upgrade sink is copied as a pointer now: a sink set on
    // `inner` later is not picked up here.
    explicit ForwardingDeviceOwner(CDeviceSessionRoles& inner) : m_inner(inner)
    {
        // Puts the roles on this object instead of on `inner`. Without that a device would reach
        // `inner` directly and go past what a derived test owner overrides. The sink is the
        // exception: calls to it go straight to the sink of `inner`.
        static_cast<CDeviceSessionRoles&>(*this) = RolesOnThis(inner.pUpgradeSink);
    }
    // A member-wise copy would carry role pointers that still lead to the original object, so
    // copying is ruled out. Assignment is ruled out as well, since the reference to the inner
    // owner cannot be moved to another one.
    ForwardingDeviceOwner(const ForwardingDeviceOwner&) = delete;
    ForwardingDeviceOwner& operator=(const ForwardingDeviceOwner&) = delete;
    // ---- link ----
    bool ConnectTcp(const CString& address, const CString& port) override
    {
        // The pattern of the methods below: the call goes to the matching role of `m_inner` with
        // unchanged arguments and its result comes back as it is. An override that wants to record
        // and still do the real work calls this class's method after recording.
        return m_inner.Link().ConnectTcp(address, port);
    }
    bool ConnectTcpWithin(const CString& address, const CString& port, int timeoutMs) override
    {
        return m_inner.Link().ConnectTcpWithin(address, port, timeoutMs);
    }
    void DisconnectTcp() override { m_inner.Link().DisconnectTcp(); }
    bool IsTcpConnected() const override { return m_inner.Link().IsTcpConnected(); }
    bool IsTcpConnectedTo(const CString& address, const CString& port) const override
    {
        // Asks the inner link, not IsTcpConnected of this object. A test that fakes the connection
        // state must therefore override both, while StubDeviceOwner needs only the one.
        return m_inner.Link().IsTcpConnectedTo(address, port);
    }
    // Goes straight to the inner link, so an override of SendTcp does not see text sent this way.
    // To catch the traffic a device asks for, override both.
    int SendToDevice(const CString& text) override { return m_inner.Link().SendToDevice(text); }
    int SendTcp(const BYTE* data, int count) override { return m_inner.Link().SendTcp(data, count); }
    CUnit* GetTcpLinkDevice() const override { return m_inner.Link().GetTcpLinkDevice(); }
    int GetTcpRxCount() const override { return m_inner.Link().GetTcpRxCount(); }
    // The inner link fills `out` and reports through the result. A fake that supplies its own
    // bytes has to replace GetTcpRxCount too, or the count still describes the inner link's ring.
    int ReadTcpRxByte(BYTE& out) override { return m_inner.Link().ReadTcpRxByte(out); }
    void HoldTcpRxRing(bool hold) override { m_inner.Link().HoldTcpRxRing(hold); }
    bool QueueIpCommand(const CString& ip, int opcode, const CString& text1, const CString& text2,
                        const CString& text3) override
    {
        return m_inner.IpCommands().QueueIpCommand(ip, opcode, text1, text2, text3);
    }
    std::vector<CString> GetUsbPortList() const override { return m_inner.UsbPorts().GetUsbPortList(); }
    void ChooseUsbPort() override { m_inner.UsbPorts().ChooseUsbPort(); }
    void OnConnectionFoundNoUnit(CSDevice* device) override { m_inner.UsbPorts().OnConnectionFoundNoUnit(device); }
    // Forwarded through Devices(), although it stands among the port methods.
    void SetCurrentDevice(CSDevice* device) override { m_inner.Devices().SetCurrentDevice(device); }
    CScanProgressView* GetUsbScanDialog() const override { return m_inner.UsbPorts().GetUsbScanDialog(); }
    // The adapter address is asked of the Records() role, not of the link.
    CString GetLocalAdapterAddress() const override { return m_inner.Records().GetLocalAdapterAddress(); }
    // ---- log ----
    CString MakeLogTimestamp() override { return m_inner.Log().MakeLogTimestamp(); }
    void AppendLog(const CString& text) override { m_inner.Log().AppendLog(text); }
    // The log level and service mode come from LogSwitches(), a role apart from Log(), which takes
    // the lines. Replacing AppendLog therefore does not change which lines are asked for.
    int GetTrafficLogLevel() const override { return m_inner.LogSwitches().GetTrafficLogLevel(); }
    bool IsServiceMode() const override { return m_inner.LogSwitches().IsServiceMode(); }
    // ---- scan records ----
    int GetScannedTxCount() const override { return m_inner.Records().GetScannedTxCount(); }
    int GetScannedRxCount() const override { return m_inner.Records().GetScannedRxCount(); }
    ScannedTxRecord* GetScannedTxRecord(int index) override { return m_inner.Records().GetScannedTxRecord(index); }
    ScannedRxRecord* GetScannedRxRecord(int index) override { return m_inner.Records().GetScannedRxRecord(index); }
    // `count` is passed on by reference, so the inner owner writes the caller's variable. The
    // table stays the inner owner's, and changes made through the pointer change its records.
    ScannedTxTable* GetScannedTxTable(int& count) override { return m_inner.Records().GetScannedTxTable(count); }
    ScannedRxTable* GetScannedRxTable(int& count) override { return m_inner.Records().GetScannedRxTable(count); }
    int GetSelectedTxRecord() const override { return m_inner.Records().GetSelectedTxRecord(); }
    int GetSelectedRxRecord() const override { return m_inner.Records().GetSelectedRxRecord(); }
    void SetSelectedRecordReadMasks(bool encoder, int awaited, int received) override
    {
        m_inner.Records().SetSelectedRecordReadMasks(encoder, awaited, received);
    }
    void SaveScanFileForDevice() override { m_inner.ScanFile().SaveScanFileForDevice(); }
    void ReleasePreviewSessions(int unitId) override { m_inner.Previews().ReleasePreviewSessions(unitId); }
    int FindPreviewSession(const CString& address, int unitId, int typeCode) override
    {
        return m_inner.Previews().FindPreviewSession(address, unitId, typeCode);
    }
    // Whether captures run is asked of Records(), while stopping them goes to Previews(). A fake
    // of running captures overrides both, or the stop reaches the inner owner's real captures.
    int GetPreviewCapturesRunning() const override { return m_inner.Records().GetPreviewCapturesRunning(); }
    void StopPreviewCaptures() override { m_inner.Previews().StopPreviewCaptures(); }
    // ---- selection ----
    CUnit* GetSelectedDevice() const override { return m_inner.Devices().GetSelectedDevice(); }
    // Goes through Canvas(); this single override answers whichever role the list is asked
    // through.
    CDeviceSelectList* GetDeviceSelectList() override { return m_inner.Canvas().GetDeviceSelectList(); }
    CSDevice* GetCurrentGuiDevice() const override { return m_inner.Devices().GetCurrentGuiDevice(); }
    void SelectDevice(CSDevice* device, int showPanel) override { m_inner.Selection().SelectDevice(device, showPanel); }
    void SelectScanRecord(ScannedRxRecord* record, int forcePanel, int forceRead) override
    {
        m_inner.Selection().SelectScanRecord(record, forcePanel, forceRead);
    }
    void SelectScanRecordAlt(ScannedTxRecord* record, int forcePanel, int forceRead) override
    {
        m_inner.Selection().SelectScanRecordAlt(record, forcePanel, forceRead);
    }
    void ShowObjectPanel16(IODeviceInfo* entry, int force) override { m_inner.Selection().ShowObjectPanel16(entry, force); }
    void ShowObjectPanel17(IODeviceInfo* entry, int force) override { m_inner.Selection().ShowObjectPanel17(entry, force); }
    void ShowDevicePanel(CSDevice* device) override { m_inner.Selection().ShowDevicePanel(device); }
    void RefreshDeviceTree(CSDevice* device) override { m_inner.Selection().RefreshDeviceTree(device); }
    void RefreshIpSystemSwitcher() override { m_inner.Selection().RefreshIpSystemSwitcher(); }
    void SelectController(CSDevice* device, int flag) override { m_inner.Selection().SelectController(device, flag); }
    void SyncSelectedController() override { m_inner.Selection().SyncSelectedController(); }
    void UpdateSelectedDeviceGui() override { m_inner.Selection().UpdateSelectedDeviceGui(); }
    CSDevice* GetSwitchFileSourceUnit() const override { return m_inner.Devices().GetSwitchFileSourceUnit(); }
    void SetSwitchFileSourceUnit(CSDevice* unit) override { m_inner.Devices().SetSwitchFileSourceUnit(unit); }
    // The file itself goes through SwitchData(), but the unit it came from is kept behind
    // Devices() in the two methods above. A test that fakes one side must keep the other in step.
    void AdoptUnitSwitchFile(CSDevice* unit, int flag) override { m_inner.SwitchData().AdoptUnitSwitchFile(unit, flag); }
    void CheckSwitchFileCompatibility(CSDevice* unit) override { m_inner.SwitchData().CheckSwitchFileCompatibility(unit); }
    int GetUnitSwitcherSize(CSDevice* device) override { return m_inner.SwitchData().GetUnitSwitcherSize(device); }
    void ShowLoadProgress(int percent, CSDevice* device) override { m_inner.SwitchData().ShowLoadProgress(percent, device); }
    bool IsStatusReadOn() const override { return m_inner.Waits().IsStatusReadOn(); }
    void OnReadStatus() override { m_inner.Waits().OnReadStatus(); }
    void OnNetworkScan() override { m_inner.NetScan().OnNetworkScan(); }
    void RunWaitCountdown(int kind, int seconds, bool rescanUsb) override
    {
        m_inner.Waits().RunWaitCountdown(kind, seconds, rescanUsb);
    }
    void PostWaitCountdown(int kind, int seconds, CUnit* resume) override
    {
        // When the countdown runs and when `resume` goes on is up to the inner owner. It is not
        // routed through RunWaitCountdown of this object as StubDeviceOwner does it, so a test
        // that must not wait overrides this method as well.
        m_inner.Waits().PostWaitCountdown(kind, seconds, resume);
    }
    bool HoldsUnitTicks() const override { return m_inner.Waits().HoldsUnitTicks(); }
    // ---- unit lists ----
    std::vector<CUnit*> GetEncoderUnits() const override { return m_inner.Devices().GetEncoderUnits(); }
    std::vector<CUnit*> GetDecoderUnits() const override { return m_inner.Devices().GetDecoderUnits(); }
    CSDevice* FindNthMultiviewer(int n) const override { return m_inner.Lookup().FindNthMultiviewer(n); }
    CSDevice* FindPresentationModeBox() const override { return m_inner.Lookup().FindPresentationModeBox(); }
    CSDevice* FindIpUnitByIp(const CString& address) const override { return m_inner.Lookup().FindIpUnitByIp(address); }
    CSDevice* GetIpSystemSwitcher() const override { return m_inner.Devices().GetIpSystemSwitcher(); }
    // ---- firmware table ----
    FirmwareRecord* LoadFirmwareFile(int typeCode, const CString& path, int variant) override
    {
        return m_inner.Firmware().LoadFirmwareFile(typeCode, path, variant);
    }
    FirmwareRecord* LoadVideoFile(int typeCode, const CString& path, int variant) override
    {
        return m_inner.Firmware().LoadVideoFile(typeCode, path, variant);
    }
    FirmwareRecord* DownloadFirmwareDescriptor(int typeCode, int fileVariant, int variant) override
    {
        return m_inner.Firmware().DownloadFirmwareDescriptor(typeCode, fileVariant, variant);
    }
    FirmwareRecord* DownloadFirmwareImage(int typeCode, int variant) override
    {
        return m_inner.Firmware().DownloadFirmwareImage(typeCode, variant);
    }
    FirmwareRecord* FindFirmwareRecord(int typeCode, int* fromFile, int variant) override
    {
        // `fromFile` is handed on as it is, so the inner owner writes the caller's variable
        // directly and decides what a null pointer means.
        return m_inner.Firmware().FindFirmwareRecord(typeCode, fromFile, variant);
    }
    FirmwareRecord* FindVideoFirmwareRecord(int typeCode, int* fromFile, int variant) override
    {
        return m_inner.Firmware().FindVideoFirmwareRecord(typeCode, fromFile, variant);
    }
    int SendFirmwareByTftp(const CString& address, const CString& remoteName, const BYTE* data, int size,
                           CSDevice* linkDevice) override
    {
        // The buffer is not copied here: `data` must hold `size` bytes for as long as the inner
        // owner uses it.
        return m_inner.Firmware().SendFirmwareByTftp(address, remoteName, data, size, linkDevice);
    }
    // ---- panes ----
    void RefreshDevicePanelIfCurrent(CSDevice* device) override { m_inner.Panes().RefreshDevicePanelIfCurrent(device); }
    // `object` has no type of its own, so `kind` and `object` must be passed on as a pair. An
    // override that changes one has to change the other to match.
    void ShowObjectProperties(int kind, void* object) override { m_inner.Panes().ShowObjectProperties(kind, object); }
    void RefreshProjectTree(int restore) override { m_inner.Panes().RefreshProjectTree(restore); }
    void RefreshScannedUnitViews() override { m_inner.Panes().RefreshScannedUnitViews(); }
    void RefreshIpSystemTree() override { m_inner.Panes().RefreshIpSystemTree(); }
    void UpdateTitle(int flag) override { m_inner.Panes().UpdateTitle(flag); }
    void BeginWaitCursor() override { m_inner.Panes().BeginWaitCursor(); }
    void EndWaitCursor() override { m_inner.Panes().EndWaitCursor(); }
    // ---- panels' options ----
    bool IsServiceFirmware() const override { return m_inner.Panels().IsServiceFirmware(); }
    bool IsServiceMacEdit() const override { return m_inner.Panels().IsServiceMacEdit(); }
    int GetMmsPreviewSetting() const override { return m_inner.Panels().GetMmsPreviewSetting(); }
    int GetMmsDetailSetting() const override { return m_inner.Panels().GetMmsDetailSetting(); }
    bool IsDirectSwitchMode() const override { return m_inner.Panels().IsDirectSwitchMode(); }
    int GetLiveFeedsOn() const override { return m_inner.Panels().GetLiveFeedsOn(); }
    void SetLiveFeedsOn(int on) override { m_inner.Panels().SetLiveFeedsOn(on); }
    void SetDetailedViewOn(int on) override { m_inner.Panels().SetDetailedViewOn(on); }
    // ---- prompts ----
    int RunStepPrompt(const StepPromptRequest& request) override { return m_inner.Prompts().RunStepPrompt(request); }
    int RunFirmwarePrompt(const FirmwarePromptRequest& request, CSDevice* device, int& applyForAll) override
    {
        // `applyForAll` is written by the inner prompt through the reference. An override that
        // answers by itself must set it too, as the stub above does, or the caller reads its old
        // value.
        return m_inner.Prompts().RunFirmwarePrompt(request, device, applyForAll);
    }
    int ConfirmFirmwareUpdate(int mode, int* multiDevice, const CString& unit) override
    {
        return m_inner.Prompts().ConfirmFirmwareUpdate(mode, multiDevice, unit);
    }
    int ConfirmVideoProcessorReboot(const CString& unit) override { return m_inner.Prompts().ConfirmVideoProcessorReboot(unit); }
    bool AskPresetName(CString& name) override { return m_inner.Prompts().AskPresetName(name); }
    // The inner owner's dialog is returned as it is; nothing is wrapped around it or kept here.
    CSingleLoadingTarget* CreateSingleLoadingDialog() override { return m_inner.Prompts().CreateSingleLoadingDialog(); }
    void OnSystemFirmware() override { m_inner.Prompts().OnSystemFirmware(); }
    // ---- canvas ----
    bool IsEmulationMode() const override { return m_inner.Canvas().IsEmulationMode(); }
    void RepaintWindow() override { m_inner.Canvas().RepaintWindow(); }
    void InvalidateCanvas() override { m_inner.Canvas().InvalidateCanvas(); }
    void LoadDeviceTemplate(CSDevice* device) override { m_inner.Canvas().LoadDeviceTemplate(device); }
    void OpenDeviceGui(CSDevice* device, int flag) override { m_inner.Canvas().OpenDeviceGui(device, flag); }
    void ColorIoLists(CSDevice* switcher) override { m_inner.Canvas().ColorIoLists(switcher); }
    void FillIoLists(CSDevice* switcher) override { m_inner.Canvas().FillIoLists(switcher); }
    void SetActionBusy(bool busy) override { m_inner.Canvas().SetActionBusy(busy); }
    void RequestTemplateReload(CSDevice* device) override { m_inner.Canvas().RequestTemplateReload(device); }
    // The action came by value, so it is moved on to spare a copy of what it captures and must not
    // be used after this line. Whether it runs now or later is the inner owner's choice, unlike in
    // WindowRoleStubs, where it has run on return.
    void PostGuiAction(std::function<void()> action) override { m_inner.Canvas().PostGuiAction(std::move(action)); }
    void OnGuiProjectDeleted(CDeviceGuiPages* project) override { m_inner.Canvas().OnGuiProjectDeleted(project); }
    bool StartDeviceTimer(CSDevice* device, double seconds) override
    {
        // Starting and stopping both go to the inner canvas. A test that fakes the start should
        // override StopDeviceTimer as well, or the inner canvas is asked to stop a timer it was
        // not asked to start.
        return m_inner.Canvas().StartDeviceTimer(device, seconds);
    }
    void StopDeviceTimer(CSDevice* device) override { m_inner.Canvas().StopDeviceTimer(device); }
    void OnDisplayControl() override { m_inner.Canvas().OnDisplayControl(); }

protected:
    // Protected, so that a derived test owner can reach the inner roles directly, for instance to
    // compare its faked answer with the inner one. It is a reference and not owned: the inner
    // owner is neither copied nor destroyed with this object.
    CDeviceSessionRoles& m_inner;
};
