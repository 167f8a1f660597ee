// A scan session on test doubles: a host that records every window call the
// session makes (by name, in order), and a rig that builds the whole session
// over recording transports, test serial ports and a test timer host.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "comm/cmdportsockets.h"
#include "comm/tcpclient.h"
#include "comm/tftp.h"
#include "platform/timers.h"
#include "scan/scansession.h"
#include "tests/support/deviceownerstubs.h"

// Every operation of the session's host and of its roles, each recorded by
// name; the queries answer from the public fields.
class RecordingSessionHost : public CScanSessionHost,
                             public CScanFrameOwner,
                             public CObjectPropertiesOwner,
                             public CPropertyButtonsHost,
                             public CIpSystemTreeView,
                             public CSystemConfigCommands,
                             public CDeviceFilterCommands,
                             public CProjectLayouts,
                             public CSwitchFileLists,
                             public CCmdPortSockets,
                             public CDeviceLogSwitches,
                             public CGuiEventLogHost,
                             public CScanSessionUnits,
                             public CLogLines {
public:
    // The session's roles, all of them this recorder.
    CScanSessionRoles Roles()
    {
        // Each role is bound to this one object, so calls made through different roles end up in a
        // single list in the order they happened. Designated initializers must follow the order in
        // which CScanSessionRoles declares its fields.
        return {.frame = *this,
                .properties = *this,
                .propertyButtons = *this,
                .ipSystemTree = *this,
                .systemCommands = *this,
                .filterCommands = *this,
                .layouts = *this,
                .switchFiles = *this,
                .cmdPort = *this,
                .logSwitches = *this,
                .guiEventLog = *this};
    }

    // ---- log and modes ----
    CString MakeLogTimestamp() override { return u"12:00:00    "; }
    // Log lines go to `log` and not to `calls`, so they don't disturb checks on the sequence of
    // window calls.
    void AppendLog(const CString& text) override { log.push_back(text); }
    int GetGuiEventLog() const override { return guiEventLog; }
    // Shares guiEventLog with GetGuiEventLog, so a test can't give the two settings different
    // values.
    int GetTrafficLogLevel() const override { return guiEventLog; }
    bool IsServiceMode() const override { return serviceMode; }
    int MmsPreviewSetting() const override { return previewSetting; }
    std::time_t GetExportTime() const override { return exportTime; }
    CDeviceSessionRoles* DeviceOwner() override { return deviceRoles; }

    // ---- panes, panel, ribbon ----
    void ShowObjectProperties(int kind, void* object) override
    {
        // Only the pointer is stored, for comparing identity; it is not dereferenced here. The
        // recorded text carries the kind but not the object.
        shown.push_back({kind, object});
        Note("ShowObjectProperties " + std::to_string(kind));
    }
    void SetPropertyButtonState(int position, int state) override
    {
        // The recorded name is not the method's own name. Here, as in several methods below, a
        // test has to look for the text passed to Note: position 2 with state 1 gives
        // "SetPropertiesPaneButton 2 1".
        Note("SetPropertiesPaneButton " + std::to_string(position) + " " + std::to_string(state));
    }
    void RefreshDevicesTree(int flag) override
    {
        treeRefreshes.push_back(flag);
        Note("RefreshDevicesTree " + std::to_string(flag));
    }
    void RefreshUnitRow(const ScannedUnitRef& unit) override
    {
        unitRows.push_back(unit);
        // Indexed directly by unit.kind, so the order must match the values of that enumeration. A
        // kind of 1 with index 3 is recorded as "RefreshUnitRow rx 3", while a device row is
        // recorded without an index.
        const char* kinds[] = {"tx", "rx", "device"};
        Note(std::string("RefreshUnitRow ") + kinds[unit.kind] +
             (unit.kind == ScannedUnitRef::Device ? "" : " " + std::to_string(unit.index)));
    }
    void RefreshTree(int flag) override { Note("RefreshIpSystemTree " + std::to_string(flag)); }
    void ReopenSystem() override { Note("ReloadSystemList"); }
    void SetDeviceFilter(int filter) override { Note("SetDeviceFilter " + std::to_string(filter)); }
    void UpdateDeviceFilterButtons() override { Note("UpdateDeviceFilterButtons"); }
    void UpdateAllCommandUI() override { Note("OnUpdateScanCommands"); }
    void SelectRibbonTab(UINT tabId) override { Note("SelectRibbonTab " + std::to_string(tabId)); }
    bool HasRibbonButton(UINT commandId) const override
    {
        (void)commandId;
        // One answer serves for all command ids; a test can't offer one button and hide another.
        return hasRibbonButtons;
    }
    void CheckCommand(UINT commandId, bool checked) override
    {
        Note("CheckRibbonButton " + std::to_string(commandId) + (checked ? " on" : " off"));
    }
    void OnProjectLayout(int layout) override { Note("OnUserLayout " + std::to_string(layout)); }
    void BeginWaitCursor() override { Note("BeginWaitCursor"); }
    void EndWaitCursor() override { Note("EndWaitCursor"); }

    // ---- canvas and controller GUI ----
    void OpenDeviceGui(CSDevice* device, int flag) override
    {
        (void)device;
        Note("OpenDeviceGui " + std::to_string(flag));
    }
    // A null device gets a text of its own, so a test can tell clearing the template from loading
    // one.
    void LoadDeviceTemplate(CSDevice* device) override { Note(device ? "LoadDeviceTemplate" : "LoadDeviceTemplate null"); }
    void InvalidateCanvas() override { Note("InvalidateCanvas"); }
    void RefreshDeviceSelectPage(CSDevice*) override { Note("RefreshDeviceSelectPage"); }
    void RefreshGui(CSDevice*) override { Note("RefreshGui"); }
    void ColorIoLists(CSDevice*) override { Note("ColorIoLists"); }
    void RefreshSwitcherLinks(CSDevice*) override { Note("RefreshSwitcherLinks"); }
    // Records the same text as the pointer overload, so Count gives the sum of both.
    void RefreshSwitcherLinks(CSDevice&) override { Note("RefreshSwitcherLinks"); }
    void RefreshAudioSettingsPage(CSDevice*) override { Note("RefreshAudioSettingsPage"); }
    void ShowLoadProgress(int value, CSDevice*) override { Note("ShowLoadProgress " + std::to_string(value)); }
    void OnSpecializedUiMms() override { Note("OnSpecializedUiMms"); }
    void OnSpecializedUiCcs() override { Note("OnSpecializedUiCcs"); }
    int RequestPreviewImage(CSDevice&) override
    {
        Note("RequestPreviewImage");
        return 0;
    }
    void LoadPreviewTexture(const CString&, const BYTE*, int) override { Note("LoadPreviewTexture"); }
    void SetPreviewImage(CSDevice&, const CString&, const CString&) override { Note("SetPreviewImage"); }
    void SetVideoWallPreviewImage(CSDevice&, const CString&, const CString&) override
    {
        Note("SetVideoWallPreviewImage");
    }

    // ---- the frame's AV-over-IP system side ----
    void BuildSwitchersFromScan() override { Note("BuildSwitchersFromScan"); }
    void Build4kSwitcherFromScan(int flag) override { Note("Build4kSwitcherFromScan " + std::to_string(flag)); }
    void SyncInputsFromScan(CSDevice* switcher) override
    {
        // The switcher is kept in `synced` because the recorded text doesn't say which one it was.
        synced.push_back(switcher);
        Note("SyncInputsFromScan");
    }
    void DownloadSystemConfig() override { Note("DownloadSystemConfig"); }
    void SyncSwitcherGlobals() override { Note("OnSwitchersRecreated"); }
    bool LoadSwitchFiles() override
    {
        Note("LoadSwitchFiles");
        return true;
    }
    bool WriteSwitchFile(CSDevice&) override
    {
        Note("WriteSwitchFile");
        return writeSwitchFileResult;
    }
    void ResetIoLinkMode() override { Note("ResetIoLinkMode"); }

    // ---- ports, adapters, device links ----
    bool ListLocalAdapters(std::vector<CString>& out) override
    {
        Note("ListLocalAdapters");
        // Appends to what the caller already has in the list. The result comes from
        // adaptersListed, which starts false, so a test that fills `adapters` must set that field
        // too if the call is to report success.
        out.insert(out.end(), adapters.begin(), adapters.end());
        return adaptersListed;
    }
    bool CloseSockets() override
    {
        Note("CloseAvoipCmdSockets");
        return true;
    }
    void FirmwareUploadStep() override
    {
        Note("FirmwareUploadStep");
        // The hook is optional, and calling an empty std::function would throw. The call is noted
        // first, so whatever the hook triggers appears after it in `calls`.
        if (onFirmwareUploadStep)
            onFirmwareUploadStep();
    }
    void CloseDeviceLink(CSDevice&) override { Note("CloseDeviceLink"); }
    void ConnectDevice(CSDevice&, int statusRead) override { Note("ConnectDevice " + std::to_string(statusRead)); }
    // The device is ignored: all devices report the one state in the field.
    int GetSessionState(const CSDevice&) const override { return sessionState; }
    int GetControllerKind(const CSDevice&) const override { return controllerKind; }
    void ReadStatus(CSDevice&) override { Note("ReadStatus"); }
    bool HasOpenSerialLink(const CSDevice&) const override { return serialOpen; }
    TftpRouteDevice* GetTftpRoute(CSDevice&) override { return nullptr; }

    // ---- dialogs and prompts ----
    bool ConfirmSaveProject() override
    {
        Note("ConfirmSaveProject");
        return confirmSave;
    }
    INT_PTR RunNetworkSelectDialog(CNetSelectChoice&) override
    {
        Note("RunNetworkSelectDialog");
        // This dialog is answered as cancelled and the choice passed in is left untouched, so the
        // session follows its cancel path without blocking the test.
        return IDCANCEL;
    }
    INT_PTR RunNetworkScanDialog(const CString&) override
    {
        Note("RunNetworkScanDialog");
        return IDCANCEL;
    }
    INT_PTR RunEnterIpDialog(CString&, int&) override
    {
        Note("RunEnterIpDialog");
        return IDCANCEL;
    }
    INT_PTR RunUsbSelectDialog(CUsbSelectChoice&) override
    {
        Note("RunUsbSelectDialog");
        return IDCANCEL;
    }
    int RunUsbScanDialog(const CString&) override
    {
        Note("RunUsbScanDialog");
        return 0;
    }
    INT_PTR RunIsSaveDialog(int& noFlag) override
    {
        Note("RunIsSaveDialog");
        // Written even though the dialog is cancelled, so the caller reads a defined value.
        noFlag = 0;
        return IDCANCEL;
    }
    void RunWaitDialog(int kind, int seconds) override
    {
        // Packs both numbers into one: kind 2 with 30 seconds is stored as 2030. The two can be
        // told apart only while seconds stays below 1000.
        waits.push_back(kind * 1000 + seconds);
        Note("RunWaitDialog " + std::to_string(kind) + " " + std::to_string(seconds));
        // Runs inside the call, before the session gets control back. This is where a test can act
        // out what happens while the wait dialog is up, such as advancing the clock or delivering
        // a reply.
        if (onRunWaitDialog)
            onRunWaitDialog(kind, seconds);
    }
    void UpdateWaitDialog(int seconds) override { Note("UpdateWaitDialog " + std::to_string(seconds)); }
    void EndWaitDialog() override { Note("EndWaitDialog"); }
    void RunPopUpWaitDialog(int seconds) override { Note("RunPopUpWaitDialog " + std::to_string(seconds)); }
    void EndPopUpWaitDialog() override { Note("EndPopUpWaitDialog"); }
    bool IsSystemConfigLoadingOpen() const override { return false; }
    bool HasSystemConfigLoadingUnit() const override { return false; }
    CSDevice* GetLoadingUnit() const override { return nullptr; }
    bool RunSingleLoadingDialog(CSDevice&) override
    {
        Note("RunSingleLoadingDialog");
        return false;
    }
    void SetLoadingStatusText(CSDevice&, const CString&) override { Note("SetLoadingStatusText"); }
    void SetLoadingProgress(CSDevice&, int) override { Note("SetLoadingProgress"); }
    void SetLoadingResult(CSDevice&, int) override { Note("SetLoadingResult"); }
    void OnLoadingFinished(CSDevice&) override { Note("OnLoadingFinished"); }

    // ---- what the tests read ----
    void Note(const std::string& call)
    {
        // Turning recordCalls off silences only this list; `log`, `shown`, `waits` and the other
        // typed lists keep filling.
        if (recordCalls)
            calls.push_back(call);
    }
    // Compares the whole text, arguments included: after "SetDeviceFilter 2",
    // Count("SetDeviceFilter") is still 0.
    int Count(const std::string& call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }
    bool Called(const std::string& call) const { return Count(call) > 0; }
    std::string LogText() const
    {
        std::string all;
        // Lines are joined with no separator, so a search through LogHas can also match text that
        // runs from the end of one line into the next.
        for (const CString& line : log)
            all += line.ToUtf8();
        return all;
    }
    bool LogHas(const std::string& part) const { return LogText().find(part) != std::string::npos; }

    bool recordCalls = true;
    std::vector<std::string> calls;
    std::vector<CString> log;
    std::vector<std::pair<int, void*>> shown;
    std::vector<int> treeRefreshes;
    std::vector<ScannedUnitRef> unitRows;
    std::vector<int> waits;  // kind * 1000 + seconds of each wait dialog
    std::vector<CSDevice*> synced;
    std::function<void(int kind, int seconds)> onRunWaitDialog;
    std::function<void()> onFirmwareUploadStep;
    std::vector<CString> adapters;
    // Starts at 1, unlike the other numeric settings here, which start at 0.
    int guiEventLog = 1;
    bool serviceMode = false;
    int previewSetting = 0;
    std::time_t exportTime = 0;
    CDeviceSessionRoles* deviceRoles = nullptr;
    bool hasRibbonButtons = true;
    bool writeSwitchFileResult = false;
    bool adaptersListed = false;
    int sessionState = 0;
    int controllerKind = 0;
    bool serialOpen = false;
    bool confirmSave = true;
};

// The command port as a recording fake (scantestsupport.h has the full one).
class RigCmdPort : public CAvoipCmdTransport {
public:
    bool IsOpen() const override { return true; }
    bool Open() override { return true; }
    void SetLocalAddress(const CString&) override {}
    bool SendTcp(const CString& address, uint16_t, const BYTE*, int) override
    {
        // Only the target address is kept; port and bytes are dropped. Tests that check the packet
        // itself need RecordingCmdPort.
        tcpTargets.push_back(address.ToUtf8());
        return true;
    }
    bool SendTo(const CString&, uint16_t, const BYTE*, int) override { return true; }
    std::vector<std::string> tcpTargets;
};

// A port that reports itself open and accepts each send without keeping it, so discovery runs its
// course with no network and no replies.
class RigDiscoveryPort : public CScanDiscoveryPort {
public:
    bool IsOpen() const override { return true; }
    bool Open() override { return true; }
    void SetLocalAddress(const CString&) override {}
    bool SendTo(const CString&, uint16_t, const BYTE*, int) override { return true; }
};

// A pool that does no probing: Step reports 0 and nothing here adds to the list. A test that wants
// results puts them into `list` itself.
class RigProbePool : public CScanProbePool {
public:
    void Reset() override {}
    int Step() override { return 0; }
    void Stop() override {}
    // Calls back at once on the caller's thread and without a lock, which suits a rig that starts
    // no probe threads of its own.
    void WithList(const std::function<void(ScanProbeList&)>& f) override { f(list); }
    ScanProbeList list;
};

// Listing succeeds but finds zero ports, so the session sees a machine without serial ports, not a
// failed enumeration.
class RigSerialPorts : public CSerialPortList {
public:
    bool ListPorts() override { return true; }
    int GetPortCount() const override { return 0; }
    CString GetPortName(int) const override { return CString(); }
    CString GetThirdText(int) const override { return CString(); }
};

// The TCP clients, serial ports, TFTP sessions and firmware table a session
// works on; the ports, probes and timers are the test's.
struct SessionRigParts {
    // A folder of its own for the scan files and reports the session writes.
    SessionRigParts()
    {
        // Shared by all rigs in the process, while the process id separates test programs running
        // side by side. In process 4211 the first two rigs get "zv_session_4211_0" and
        // "zv_session_4211_1".
        static std::atomic<int> serial{0};
        scansFolder = std::filesystem::temp_directory_path() /
                      ("zv_session_" + std::to_string(::getpid()) + "_" + std::to_string(serial++));
        std::filesystem::create_directories(scansFolder);
    }
    ~SessionRigParts()
    {
        // The error_code overload reports failure without a filesystem exception; one escaping
        // from a destructor would end the test program.
        std::error_code ec;
        std::filesystem::remove_all(scansFolder, ec);
    }
    // A copy would name the same folder, and the first of the two to be destroyed would delete it
    // under the other.
    SessionRigParts(const SessionRigParts&) = delete;
    SessionRigParts& operator=(const SessionRigParts&) = delete;
    void UseScansFolder(CScanSession& session) const
    {
        // The path is built without a trailing separator, so one is added before it goes to the
        // scan file and the report.
        const CString folder = CString::FromUtf8(scansFolder.string() + "/");
        session.m_scanFile.SetScansFolder(folder);
        session.m_scanReport.SetScansFolder(folder);
    }
    // The scan files written since the last call (their names), then removed.
    std::vector<std::string> TakeScanFiles() const
    {
        // Names are collected first and files removed afterwards, so the folder doesn't change
        // while it is being iterated. The iteration order is unspecified, so tests that expect
        // several files should sort the names or search them.
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(scansFolder))
            names.push_back(e.path().filename().string());
        for (const std::string& n : names)
            std::filesystem::remove(scansFolder / n);
        return names;
    }

    CScanSessionLinks Links(CAvoipCmdTransport& cmdPort, CScanDiscoveryPort& discoveryPort, CScanProbePool& probes,
                            platform::TimerHost& timers, const platform::Clock* clock, CScanSessionUnits* units, CLogLines* log)
    {
        // Filled by position, so the order must match the fields of CScanSessionLinks. The
        // clients, tables and timers belong to this struct, which therefore has to outlive the
        // session using them.
        return {cmdPort,  discoveryPort,    probes, tcpClient, deviceTcpClient, serialPorts, tftpFirmware,
                tftpPreview, firmware, firmwareFromFile, timers, logTimers, clock, units, log};
    }
    std::filesystem::path scansFolder;
    CTcpClient tcpClient;
    CDeviceTcpClient deviceTcpClient;
    RigSerialPorts serialPorts;
    TftpClient tftpFirmware;
    TftpClient tftpPreview[PREVIEW_SLOT_COUNT];
    FirmwareRecord firmware[FIRMWARE_SLOT_COUNT];
    bool firmwareFromFile[FIRMWARE_KIND_COUNT] = {};
    // The status log's burst timer, on a clock of its own.
    platform::TestClock logClock;
    // Declared after logClock, which it is built on. With a separate clock, moving the session's
    // clock forward doesn't move the log's timer.
    platform::TestTimerHost logTimers{logClock};
};

// The same with quiet ports and probes and a test timer host.
struct SessionRigLinks : SessionRigParts {
    // Works because `clock` is declared before `timers`; members are built in declaration order,
    // whatever the initializer list says.
    SessionRigLinks() : timers(clock) {}
    CScanSessionLinks Links(CAvoipCmdTransport& cmdPort, RecordingSessionHost& host)
    {
        // The qualified name is needed because this two-argument Links hides the base one. The
        // host is passed twice, once as the session's units and once as its log lines, since the
        // recorder implements both interfaces.
        return SessionRigParts::Links(cmdPort, discoveryPort, probes, timers, &clock, &host, &host);
    }
    platform::TestClock clock;
    platform::TestTimerHost timers;
    RigDiscoveryPort discoveryPort;
    RigProbePool probes;
};

// A whole session on the given host and command port, its timer expiries
// going to the session.
struct SessionRig : SessionRigLinks {
    // The base struct is built first, so ports, probes and timers exist when the session receives
    // them. Destruction runs the other way: the session goes first and the scans folder last. The
    // host and command port belong to the caller and must be declared before the rig, as
    // ScanFixtureOf does.
    SessionRig(RecordingSessionHost& host, CAvoipCmdTransport& cmdPort)
        : session(host, host.Roles(), Links(cmdPort, host), windowOwner)
    {
        UseScansFolder(session);
        // The callback holds this rig's address, which stays valid because the deleted copy
        // operations in SessionRigParts keep the rig in place. ScanFixtureOf later sets its own
        // callback on the same timers, sending ids straight to the queue and the parser.
        timers.SetCallback([this](UINT key) { session.DispatchTimer(key); });
    }
    StubWindowOwner windowOwner;  // constructed before the session that keeps it
    CScanSession session;
};
