/*
 * Drives a network scan from the press of Scan or Add to Scan to its summary, with simulated time
 * and with fakes for the frame, the ports and the probe pool. A press starts two pauses on the
 * timers; when they end, the scan asks the host for its modal dialog, and the test's hook plays
 * that dialog by advancing the timers tick by tick. The pool, both ports and the TCP link note the
 * scan's tick count, so the tests can compare when things happened as well as what. The context
 * inside the session holds the devices and records that the scan fills or clears.
 */
#include "tests/support/scantestsupport.h"

#include <algorithm>
#include <string>

#include "common/devicemodels.h"
#include "device/csdevice.h"
#include "platform/uiwait.h"
#include "scan/foundunits.h"
#include "scan/networkscan.h"
#include "comm/scanprogress.h"
#include "scan/systemduplicates.h"
#include "tests/support/deviceownerstubs.h"
#include "tests/support/scriptedprompts.h"

namespace {

// What the frame and its dialogs do for the scan, recorded; the two modal
// dialogs are answered by the test.
class NetScanHost : public RecordingScanHost {
public:
    bool ConfirmSaveProject() override
    {
        ++saveQuestions;
        return saveAnswer;
    }
    // The adapters are appended whatever the result is, so a test can set the failure and the list
    // independently.
    bool ListLocalAdapters(std::vector<CString>& out) override
    {
        out.insert(out.end(), adapters.begin(), adapters.end());
        return adaptersOk;
    }
    bool CloseSockets() override
    {
        ++socketCloses;
        return true;
    }
    INT_PTR RunNetworkSelectDialog(CNetSelectChoice& choice) override
    {
        // The offer is copied before the answer is written into choice, so a test can tell what
        // the scan proposed from what the user picked. With any result but IDOK choice goes back
        // exactly as it came, as with a cancelled dialog.
        offered = choice;
        ++selectRuns;
        if (selectResult == IDOK) {
            choice.selectedNetwork = chosenNetwork;
            choice.additionalNetwork = chosenAdditional;
            choice.additional = chosenAdditionalFlag;
        }
        return selectResult;
    }
    INT_PTR RunNetworkScanDialog(const CString& networkText) override
    {
        // The hook runs inside this call, so the scan sees a modal dialog: nothing after the call
        // happens until the hook returns. Without a hook the dialog closes at once and no tick has
        // run.
        scanDialogTexts.push_back(networkText);
        if (onScanDialog)
            onScanDialog();
        return IDOK;
    }
    void SelectRibbonTab(UINT id) override { tabs.push_back(id); }
    void CheckCommand(UINT id, bool checked) override { ribbonChecks.push_back({id, checked}); }
    void LoadDeviceTemplate(CSDevice* device) override { templates.push_back(device); }
    void OnProjectLayout(int n) override { layouts.push_back(n); }
    // This and the next few overrides write to the one calls list, so a test can check their order
    // against each other and not just that each was called.
    void ResetIoLinkMode() override { calls.push_back("io link off"); }
    bool LoadSwitchFiles() override
    {
        calls.push_back("switch files");
        return true;
    }
    void ReopenSystem() override { calls.push_back("system list"); }
    void RefreshDevicesTree(int flag) override
    {
        // The base class keeps its own record of the refresh; the extra entry puts the refresh in
        // order among the other calls.
        RecordingScanHost::RefreshDevicesTree(flag);
        calls.push_back("devices tree " + std::to_string(flag));
    }
    void SyncSwitcherGlobals() override { ++switcherHooks; }
    // Asked once by every drain of the frame's TCP link.
    bool IsSystemConfigLoadingOpen() const override
    {
        // The hook puts the next byte into the link's ring, so the following drain finds data too.
        if (onTcpDrain)
            onTcpDrain();
        return false;
    }

    // The defaults let a start go through without any setup: the project question is answered with
    // yes, one adapter is present and the network dialog ends with IDOK. Tests change only the
    // answer they are about.
    bool saveAnswer = true;
    int saveQuestions = 0;
    std::vector<CString> adapters{u"192.168.1.10"};
    bool adaptersOk = true;
    int socketCloses = 0;
    INT_PTR selectResult = IDOK;
    CString chosenNetwork = u"192.168.001.010";
    // The additional network and its tick are separate answers, so a test can return a network
    // text that is filled in but not ticked.
    CString chosenAdditional;
    int chosenAdditionalFlag = 0;
    CNetSelectChoice offered;
    int selectRuns = 0;
    std::vector<CString> scanDialogTexts;
    std::function<void()> onScanDialog;
    std::vector<UINT> tabs;
    std::vector<std::pair<UINT, bool>> ribbonChecks;
    std::vector<CSDevice*> templates;
    std::vector<int> layouts;
    std::vector<std::string> calls;
    int switcherHooks = 0;
    std::function<void()> onTcpDrain;
};

// Stands in for the scan dialog and keeps every progress value and status text in order, so tests
// can look at the first, the last or a middle update. It sees something only between
// SetScanDialog(&view) and SetScanDialog(nullptr).
class FakeProgressView : public CScanProgressView {
public:
    void SetProgress(int percent) override { progress.push_back(percent); }
    void SetStatusText(const CString& text, int line) override { (line == 0 ? line0 : line1).push_back(text.ToUtf8()); }
    void SetFound(int f) override { found = f; }
    int GetFound() const override { return found; }
    LRESULT OnScanFinished(WPARAM, LPARAM) override
    {
        ++finished;
        return 0;
    }
    void SetCurrentPort(const CString&) override {}

    std::vector<int> progress;
    std::vector<std::string> line0, line1;
    // Starts at -1 so that a reported count of 0 differs from no report at all: a scan that finds
    // nothing sets 0, a stopped scan leaves -1.
    int found = -1;
    int finished = 0;
};

// The UDP port of the name probes. It starts open, so a test that wants to see the scan open it
// must first set open to false.
class FakeDiscoveryPort : public CScanDiscoveryPort {
public:
    bool IsOpen() const override { return open; }
    bool Open() override
    {
        ++opens;
        open = true;
        return true;
    }
    void SetLocalAddress(const CString& address) override { localAddress = address.ToUtf8(); }
    bool SendTo(const CString& address, uint16_t port, const BYTE* data, int length) override
    {
        // The hook runs even when result is false, so an attempt that fails is still noted with
        // its text, address and port.
        if (onSend)
            onSend(std::string(reinterpret_cast<const char*>(data), static_cast<size_t>(length)), address, port);
        return result;
    }
    bool open = true;
    bool result = true;
    std::string localAddress;
    int opens = 0;
    std::function<void(const std::string&, const CString&, uint16_t)> onSend;
};

// Adds a hook to the recording port: the base class keeps the bytes and addresses, the hook lets
// the fixture note at which tick and time the packet left.
class NoteCmdPort : public RecordingCmdPort {
public:
    bool SendTo(const CString& address, uint16_t port, const BYTE* data, int length) override
    {
        if (onSend)
            onSend();
        return RecordingCmdPort::SendTo(address, port, data, length);
    }
    std::function<void()> onSend;
};

// Walks its index like the real pool (a number of entries per step) and then
// lets a number of probes finish one per step; answers are written by the test.
class FakeProbePool : public CScanProbePool {
public:
    void Reset() override
    {
        // Only the walk starts over. The list is left for the scan to fill, and running keeps its
        // value, so a test with several scans has to set it again if it wants probes to linger in
        // each.
        ++resets;
        index = 1;
        // Read at the moment of the reset, this tells whether the scan had already written its
        // addresses into the list.
        entry1AtReset = list[1].Address;
    }
    int Step() override
    {
        // The tick is noted before onStep is called, so inside the hook the size of stepTicks is
        // the number of the current step, counted from 1. Without a tick source -1 is stored.
        stepTicks.push_back(tick ? tick() : -1);
        if (onStep)
            onStep(list);
        // Once the walk has reached 512, each step finishes one probe, and the return value 0
        // means that nothing is left. With running = 80 that takes 80 more steps and then one that
        // returns 0.
        if (index >= 512) {
            if (running == 0)
                return 0;
            --running;
            return (536 - running) * 99 / 536 + 1;
        }
        index = std::min(512, index + perStep);
        // Integer percentage of 536 units, plus 1 so that a step with work done never returns 0,
        // which would mean the end. The first step goes from 1 to 25: 25 * 99 / 536 = 4, so 5 is
        // returned. The eighth reaches 193 and returns 36, the ninth reaches 217 and returns 41,
        // and the last, at 512, returns 95.
        return index * 99 / 536 + 1;
    }
    void Stop() override
    {
        ++stops;
        // Jumps to the end of the walk, so a later step could only finish running probes and not
        // move on through the list.
        index = 512;
    }
    void WithList(const std::function<void(ScanProbeList&)>& f) override { f(list); }

    ScanProbeList list;
    int index = 1;
    int perStep = 24;
    int running = 0;
    int resets = 0;
    CString entry1AtReset;
    int stops = 0;
    std::vector<int> stepTicks;
    std::function<int()> tick;
    std::function<void(ScanProbeList&)> onStep;
};

// Makes an entry look as if its unit had replied: the model and the name go into the second and
// third pair of brackets, e.g. "(APPLUNSET)(LT650)(Box)" for the control box.
void Answer(ScanProbeEntry& e, const char* model, const char* name)
{
    e.Reachable = 1;
    e.ReplyText = CString(std::string("(APPLUNSET)(") + model + ")(" + name + ")");
}

// Wires a real session to the fakes and gives tests short names for its parts. Time moves only
// through timers.Advance, so tick numbers and milliseconds come out the same on each run. Unless a
// test replaces onScanDialog, a press runs the whole scan.
class NetScan : public ::testing::Test {
protected:
    NetScan()
        : timers(clock),
          waiter(clock, &timers),
          scopedWaiter(waiter),
          session(host, host.Roles(), parts.Links(cmdPort, discovery, pool, timers, nullptr, &host, &host), windowOwner),
          ctx(session.m_scan),
          queue(session.m_cmdQueue),
          parser(session.m_replyParser),
          processor(session.m_foundUnits),
          scan(session.m_netScan)
    {
        parts.UseScansFolder(session);
        // One callback serves the timers of both the scan and the command queue. The scan is asked
        // first and returns false for an id that isn't its own, which then goes to the queue.
        timers.SetCallback([this](UINT id) {
            if (!scan.DispatchTimer(id))
                queue.DispatchTimer(id);
        });
        // The padded form of the host's default adapter 192.168.1.10. Add to Scan needs a scanned
        // network that still matches an adapter, so tests can press it without a scan before.
        ctx.m_strScannedNetwork = u"192.168.001.010";
        ctx.RecreateSwitchers(nullptr, 0);
        // The frame's TCP link always has a byte waiting, so that every
        // drain reads it.
        TcpByteWaits();
        host.onTcpDrain = [this] {
            drainTicks.push_back(scan.GetTickCount());
            TcpByteWaits();
        };
        // The pool has no clock of its own; it reads the scan's tick count, so stepTicks can be
        // compared directly with the ticks of the broadcasts and drains.
        pool.tick = [this] { return scan.GetTickCount(); };
        discovery.onSend = [this](const std::string& text, const CString& address, uint16_t port) {
            // One line holds text, address, port, tick and time, e.g. "name=ZV-NX470 >:4579 @128
            // t4240". Nothing between ">" and ":" means an empty address.
            sends.push_back(text + " >" + address.ToUtf8() + ":" + std::to_string(port) + " @" +
                            std::to_string(scan.GetTickCount()) + " t" + std::to_string(clock.NowMs()));
        };
        cmdPort.onSend = [this] {
            sends.push_back("scan packet @" + std::to_string(scan.GetTickCount()) + " t" + std::to_string(clock.NowMs()));
        };
        host.onScanDialog = [this] { RunDialog(); };
    }

    // A press of Scan (or Add to Scan) and the start's two pauses on the timers.
    void Press(bool addToScan = false)
    {
        addToScan ? scan.OnAddToScan() : scan.OnNetworkScan();
        // Both pauses, 300 and 100 ms, pass in one go. The scan dialog opens from inside this
        // Advance, and its hook advances the same timers again, so with the default hook the call
        // returns only after the scan has ended.
        timers.Advance(SCAN_START_PAUSE_MS + SCAN_PROBE_PAUSE_MS);
    }
    void TcpByteWaits()
    {
        const BYTE b = 'x';
        parts.tcpClient.Ring().Append(&b, 1);
    }
    // The scan dialog's modal run: it opens, its ticks run until the scan ends.
    void RunDialog(int maxTicks = 3000)
    {
        // The dialog has to be attached before the timers start, otherwise the first updates would
        // have no view to go to.
        scan.SetScanDialog(&view);
        scan.StartNetworkScanTimers();
        // The limit keeps a scan that never ends from hanging the test. A normal scan needs a
        // little over 512 ticks, far below 3000.
        for (int i = 0; i < maxTicks && scan.IsScanRunning(); ++i)
            timers.Advance(NETWORK_SCAN_TICK_MS);
        scan.SetScanDialog(nullptr);
    }
    // Inside the dialog: the timers start, then the test looks and goes on.
    void OpenDialogThen(std::function<void()> look)
    {
        // Replaces the fixture's hook, so it has to be called before Press. look is captured by
        // value because the hook runs long after this function has returned. It runs after the
        // timers are started but before the first tick, when the probe list is filled and no probe
        // has answered.
        host.onScanDialog = [this, look] {
            scan.SetScanDialog(&view);
            scan.StartNetworkScanTimers();
            look();
            for (int i = 0; i < 3000 && scan.IsScanRunning(); ++i)
                timers.Advance(NETWORK_SCAN_TICK_MS);
            scan.SetScanDialog(nullptr);
        };
    }
    // The caller gets a raw pointer and is expected to put it into one of the context's arrays,
    // where the next Scan or DeleteDevices frees it.
    CSDevice* NewDevice(const char* ip, int type, const char* name = "Dev")
    {
        auto* d = new CSDevice();
        d->MainIPAddress = ip;
        d->DeviceType = type;
        d->DeviceName = name;
        return d;
    }
    ScannedTxRecord& AddTxRecord(const char* ip, const char* mac, int id)
    {
        // Takes the next slot of a fixed array and raises the count that says how many slots are
        // valid. Reset clears whatever an earlier scan left in the slot, since a new scan only
        // sets the count back.
        ScannedTxRecord& r = ctx.m_txRecords[static_cast<size_t>(ctx.m_nTxCount++)];
        r.Reset();
        r.IpAddr = ip;
        r.MacAddr = mac;
        r.Id = id;
        return r;
    }
    // At the pool's step-th step an NX470 encoder answers at .20 and a control
    // box at .50, and the record of an NX2800 encoder at .70 arrives.
    void FindAtStep(size_t step, std::function<void(ScanProbeList&)> more = nullptr)
    {
        pool.onStep = [this, step, more](ScanProbeList& list) {
            // Step adds its tick before calling this hook, so the size equals the number of the
            // running step. It passes the test once per growing stepTicks; a test that clears the
            // vector has to remove the hook too, or the units answer again in the next scan.
            if (pool.stepTicks.size() != step)
                return;
            Answer(list[20], "ZV-NX470ENC", "Enc1");
            Answer(list[50], "LT650", "Box");
            AddTxRecord("192.168.1.70", "3A:C4:17:00:00:01", 1);
            if (more)
                more(list);
        };
    }
    std::vector<std::string> SendsMatching(const std::string& part) const
    {
        std::vector<std::string> out;
        for (const auto& s : sends)
            if (s.find(part) != std::string::npos)
                out.push_back(s);
        return out;
    }
    int LogCount(const std::string& line) const
    {
        // The whole line has to match, including the time in front and the line end, so a failure
        // line is never counted as a sent line.
        return static_cast<int>(std::count_if(host.log.begin(), host.log.end(),
                                              [&](const CString& l) { return l.ToUtf8() == line; }));
    }

    // The order of these members matters, because they are built from top to bottom and destroyed
    // in reverse. The clock comes before the timers and the waiter, and the fakes before the
    // session that keeps links to them. The references below the session point into it and so have
    // to follow it.
    platform::TestClock clock;
    platform::TestTimerHost timers;
    platform::TestUiWaiter waiter;
    platform::ScopedUiWaiter scopedWaiter;
    zvtest::ScriptedPrompts prompts;  // any message box not scripted fails the test
    NetScanHost host;
    NoteCmdPort cmdPort;
    FakeDiscoveryPort discovery;
    FakeProbePool pool;
    FakeProgressView view;
    SessionRigParts parts;
    StubWindowOwner windowOwner;
    CScanSession session;
    CScanContext& ctx;
    CAvoipCommandQueue& queue;
    CAvoipReplyParser& parser;
    CFoundUnitProcessor& processor;
    CNetworkScan& scan;
    std::vector<std::string> sends;
    std::vector<int> drainTicks;
};

}  // namespace

TEST_F(NetScan, StartBroadcastsProbeThenScanPacketAndPreparesTheFrame)
{
    // Both ports start closed so that the opens counted below can only come from the scan itself.
    cmdPort.open = false;
    discovery.open = false;
    host.chosenNetwork = u"192.168.010.010";  // decimal, never octal
    // This hook starts no timers, so no tick runs and the two broadcasts of the start are the only
    // ones. It sees the state the scan has prepared by the time its dialog opens.
    host.onScanDialog = [this] {
        EXPECT_EQ(ctx.m_nScanType, SCAN_NETWORK);
        EXPECT_EQ(scan.GetNetworkMode(), 1);
        EXPECT_EQ(parser.m_bScanReplyFlag, 1);
        EXPECT_EQ(scan.GetTickCount(), 0);
        EXPECT_EQ(scan.GetProbeProgress(), 0);
    };
    Press();

    ASSERT_GE(sends.size(), 2u);
    // The probe after the 300 ms pause, the scan packet after the next 100 ms:
    // pauses on the timers, none a wait inside the command.
    EXPECT_EQ(sends[0], "name=ZV-NX470 >:4579 @0 t300");
    // 300 ms for the first pause plus 100 ms for the second. The tick count is still 0, because
    // these broadcasts come before the scan's own ticks.
    EXPECT_EQ(sends[1], "scan packet @0 t400");
    EXPECT_TRUE(waiter.Waits().empty());
    ASSERT_EQ(cmdPort.sent.size(), 1u);
    EXPECT_EQ(cmdPort.sent[0].address, "");
    EXPECT_EQ(cmdPort.sent[0].port, 9002);
    BYTE expected[64] = {};
    const BYTE sender[4] = {192, 168, 10, 10};
    iptv::WriteScanPacket(expected, sender);
    EXPECT_EQ(cmdPort.sent[0].bytes, std::vector<BYTE>(expected, expected + 31));
    EXPECT_EQ(LogCount("12:00:00    T >> \"Scan\"\r\n"), 1);

    EXPECT_EQ(host.socketCloses, 1);
    EXPECT_EQ(cmdPort.opens, 1);
    EXPECT_EQ(discovery.opens, 1);
    EXPECT_EQ(host.tabs, (std::vector<UINT>{201}));
    EXPECT_EQ(host.templates, (std::vector<CSDevice*>{nullptr}));
    EXPECT_EQ(host.shown, (std::vector<std::pair<int, void*>>{{PANEL_DEVICE, nullptr}, {PANEL_NONE, nullptr}}));
    EXPECT_EQ(host.layouts, (std::vector<int>{1}));
    EXPECT_EQ(host.ribbonChecks,
              (std::vector<std::pair<UINT, bool>>{{492, true}, {493, false}, {494, false}, {495, false}, {496, false}}));
    EXPECT_EQ(host.calls, (std::vector<std::string>{"io link off", "switch files", "system list", "devices tree 0"}));
    EXPECT_EQ(host.switcherHooks, 1);
    ASSERT_EQ(ctx.m_arrSwitchers.size(), 3u);
    EXPECT_EQ(ctx.m_arrSwitchers[0]->DeviceType, 45);
    EXPECT_EQ(ctx.m_arrSwitchers[1]->DeviceType, 43);
    EXPECT_EQ(ctx.m_arrSwitchers[2]->DeviceType, 44);
    EXPECT_EQ(ctx.m_arrSwitchers[1]->ScanLinked, 1);
    EXPECT_EQ(ctx.m_strScannedNetwork, u"192.168.010.010");
    EXPECT_EQ(scan.GetNetworkPrefix(), u"192.168.10.");
    // The dialog shows the padded form with the last group masked, while the prefix used to build
    // probe addresses has no leading zeros.
    EXPECT_EQ(host.scanDialogTexts, (std::vector<CString>{u"192.168.010.***"}));
    EXPECT_EQ(host.offered.networks, host.adapters);
    EXPECT_EQ(host.offered.selectedNetwork, u"192.168.001.010");
}

// The start's pauses are steps on the timers: the command returns at once,
// the window goes on taking input, and Scan or Add to Scan pressed in a pause
// starts nothing more.
TEST_F(NetScan, StartPausesAreTimerStepsThatAnotherPressLeavesAlone)
{
    scan.OnNetworkScan();
    EXPECT_TRUE(scan.IsScanStarting());
    EXPECT_TRUE(sends.empty());
    EXPECT_TRUE(host.layouts.empty());
    EXPECT_TRUE(waiter.Waits().empty());
    EXPECT_EQ(host.switcherHooks, 1);

    for (bool second : {false, true}) {
        SCOPED_TRACE(second ? "in the probe's pause" : "in the first pause");
        // Neither button may act during a pause: there is no second save question, network dialog
        // or socket close, and the pause isn't started afresh either, as the next two Advance
        // calls show.
        scan.OnNetworkScan();
        scan.OnAddToScan();
        EXPECT_EQ(host.saveQuestions, 1);
        EXPECT_EQ(host.selectRuns, 1);
        EXPECT_EQ(host.socketCloses, 1);
        EXPECT_EQ(host.switcherHooks, 1);
        EXPECT_EQ(host.scanDialogTexts.size(), 0u);
        // One millisecond short of the pause the next broadcast must still be missing; the single
        // millisecond after the check lets it go. In the second round that last millisecond also
        // opens the dialog and runs the whole scan.
        timers.Advance(second ? SCAN_PROBE_PAUSE_MS - 1 : SCAN_START_PAUSE_MS - 1);
        EXPECT_EQ(sends.size(), second ? 1u : 0u);
        timers.Advance(1);
    }
    // The scan dialog ran the scan's own broadcasts after these two.
    ASSERT_GE(sends.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(sends.begin(), sends.begin() + 2),
              (std::vector<std::string>{"name=ZV-NX470 >:4579 @0 t300", "scan packet @0 t400"}));
    EXPECT_EQ(host.layouts, (std::vector<int>{1}));
    EXPECT_EQ(host.scanDialogTexts, (std::vector<CString>{u"192.168.001.***"}));
    EXPECT_EQ(ctx.m_nScanType, SCAN_NETWORK);
    EXPECT_FALSE(scan.IsScanStarting());
    EXPECT_TRUE(waiter.Waits().empty());
}

// Cancelled in either pause, by the window's close or a connection command,
// the start sends nothing more, logs no scan and opens no scan dialog.
TEST_F(NetScan, StartCancelledInAPauseSendsAndShowsNothingMore)
{
    struct Case {
        const char* name;
        bool inProbePause;
        bool byConnection;
    };
    for (const Case& c : {Case{"close in the first pause", false, false}, Case{"close in the probe's pause", true, false},
                          Case{"connect by IP in the first pause", false, true},
                          Case{"connect by IP in the probe's pause", true, true}}) {
        SCOPED_TRACE(c.name);
        // The four cases share one fixture, so the records are cleared each time. That each case
        // can start again also shows that a cancelled start doesn't block the next one.
        sends.clear();
        host.log.clear();
        host.scanDialogTexts.clear();
        scan.OnNetworkScan();
        if (c.inProbePause)
            timers.Advance(SCAN_START_PAUSE_MS);
        if (c.byConnection)
            session.m_singleConn.OnConnectByIp();
        else
            scan.CancelScanStart();
        EXPECT_FALSE(scan.IsScanStarting());
        // Much longer than both pauses together, so a step left over from the cancelled start
        // would have run by now.
        timers.Advance(2000);
        // Only the probe of a start cancelled after it went out.
        EXPECT_EQ(SendsMatching("name=ZV-NX470").size(), c.inProbePause ? 1u : 0u);
        EXPECT_EQ(sends.size(), c.inProbePause ? 1u : 0u);
        EXPECT_EQ(LogCount("12:00:00    T >> \"Scan\"\r\n"), 0);
        EXPECT_TRUE(host.scanDialogTexts.empty());
        EXPECT_FALSE(scan.IsScanRunning());
    }
}

TEST_F(NetScan, BroadcastsRepeatOnceEachAtTheirTicks)
{
    // These probes keep the pool busy for 80 steps after the walk. The tick count stays at 513
    // meanwhile, so a long ending can't set off another broadcast.
    pool.running = 80;  // the scan goes on well past tick 513
    Press();

    // Ticks are 30 ms apart and the first starts at 400 ms, so tick 128 falls at 400 + 128 * 30 =
    // 4240 ms and tick 384 at 11920 ms.
    EXPECT_EQ(SendsMatching("name=ZV-NX470"),
              (std::vector<std::string>{"name=ZV-NX470 >:4579 @0 t300", "name=ZV-NX470 >:4579 @128 t4240",
                                        "name=ZV-NX470 >:4579 @384 t11920"}));
    EXPECT_EQ(SendsMatching("name=ZV-LT650"), (std::vector<std::string>{"name=ZV-LT650 >:4579 @256 t8080"}));
    EXPECT_EQ(SendsMatching("scan packet"), (std::vector<std::string>{"scan packet @0 t400", "scan packet @129 t4270",
                                                                      "scan packet @255 t8050"}));
    EXPECT_EQ(LogCount("12:00:00    T >> \"Scan\"\r\n"), 3);
    EXPECT_EQ(scan.GetTickCount(), 513);
    EXPECT_GE(std::count(pool.stepTicks.begin(), pool.stepTicks.end(), 513), 80);
    // The frame's TCP link is read every 20th tick from 40 to 500.
    std::vector<int> drains;
    for (int t = 40; t <= 500; t += 20)
        drains.push_back(t);
    EXPECT_EQ(drainTicks, drains);
    // Every rebuilt scan packet is the same 31 bytes.
    for (const auto& s : cmdPort.sent) {
        if (!s.tcp) {
            EXPECT_EQ(s.bytes, cmdPort.sent[0].bytes);
        }
    }
}

TEST_F(NetScan, BroadcastsLeaveFromTheChosenAdapter)
{
    host.adapters = {u"192.168.1.10", u"192.168.2.20"};
    host.chosenNetwork = u"192.168.002.020";
    std::vector<std::string> probesFrom;
    // Takes the place of the fixture's hook and reads the local address at the moment of sending,
    // so each probe proves that the address was set before it left.
    discovery.onSend = [&](const std::string&, const CString&, uint16_t) { probesFrom.push_back(discovery.localAddress); };
    Press();

    // Four probes: the NX470 one at ticks 0, 128 and 384, and the LT650 one at tick 256.
    EXPECT_EQ(probesFrom, std::vector<std::string>(4, "192.168.002.020"));
    ASSERT_EQ(cmdPort.sent.size(), 3u);
    for (const auto& s : cmdPort.sent)
        EXPECT_EQ(s.from, "192.168.002.020");
}

TEST_F(NetScan, FailedBroadcastsAreLoggedAsFailedNeverAsSent)
{
    const std::string sentLine = "12:00:00    T >> \"Scan\"\r\n";
    const std::string probeFailed = "12:00:00    Broadcast of \"name=ZV-NX470\" to UDP 4579 failed\r\n";
    const std::string boxProbeFailed = "12:00:00    Broadcast of \"name=ZV-LT650\" to UDP 4579 failed\r\n";
    const std::string packetFailed = "12:00:00    Broadcast of \"Scan\" to UDP 9002 failed\r\n";
    struct Row {
        bool probes, packets;
        int sentLines, probeFailures, boxProbeFailures, packetFailures;
    };
    // A full scan sends the NX470 probe three times, the LT650 probe once and the scan packet
    // three times, which gives the failure counts. The sent line depends on the probes as well as
    // the packets: none appears when the probes fail though packets go out, and two of the three
    // remain when only the packets fail.
    for (const Row& row : {Row{false, true, 0, 3, 1, 0}, Row{true, false, 2, 0, 0, 3}, Row{false, false, 0, 3, 1, 3},
                           Row{true, true, 3, 0, 0, 0}}) {
        host.log.clear();
        discovery.result = row.probes;
        cmdPort.udpResult = row.packets;
        Press();
        EXPECT_EQ(LogCount(sentLine), row.sentLines) << row.probes << row.packets;
        EXPECT_EQ(LogCount(probeFailed), row.probeFailures) << row.probes << row.packets;
        EXPECT_EQ(LogCount(boxProbeFailed), row.boxProbeFailures) << row.probes << row.packets;
        EXPECT_EQ(LogCount(packetFailed), row.packetFailures) << row.probes << row.packets;
    }
}

TEST_F(NetScan, PoolPausesAtFortyPercentUntilTheLastTick)
{
    Press();

    // Nine steps of 24 entries pass 40 % (index 217); then nothing until 512.
    ASSERT_GE(pool.stepTicks.size(), 11u);
    EXPECT_EQ(std::vector<int>(pool.stepTicks.begin(), pool.stepTicks.begin() + 11),
              (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 512, 513}));
    // The tick count stops at 513 while the pool still steps. Step 10 took the index to 241 at
    // tick 512; the rest of the walk and the closing step that returns 0 all happen at 513.
    EXPECT_TRUE(std::all_of(pool.stepTicks.begin() + 10, pool.stepTicks.end(), [](int t) { return t == 513; }));
    EXPECT_FALSE(scan.IsScanRunning());
    EXPECT_FALSE(timers.IsTimerRunning(TIMER_KEY_NETWORK_SCAN));
    // Only the scan's own timer ends with the scan; the command queue shares the timer host and
    // has to go on.
    EXPECT_TRUE(timers.IsTimerRunning(TIMER_KEY_CMD_QUEUE));
    EXPECT_EQ(pool.resets, 1);
}

TEST_F(NetScan, ScanNeverEndsBeforeTheLastTick)
{
    // The first step jumps to 512 and reports 95 %, which is past the 40 % pause. The scan then
    // waits until tick 512 for the step that returns 0, so units still have time to answer the
    // later broadcasts.
    pool.perStep = 600;  // the walk is over after one step
    int endTick = -1;
    host.onScanDialog = [&] {
        scan.SetScanDialog(&view);
        scan.StartNetworkScanTimers();
        while (scan.IsScanRunning())
            timers.Advance(NETWORK_SCAN_TICK_MS);
        endTick = scan.GetTickCount();
    };
    Press();
    EXPECT_EQ(endTick, 512);
    EXPECT_EQ(pool.stepTicks, (std::vector<int>{1, 512}));
}

TEST_F(NetScan, NothingFoundSummary)
{
    // A report left from an earlier scan must be gone after a scan without duplicates, or its
    // errors would show up beside the new result.
    scan.SetDuplicateErrorText(u"old report");
    Press();

    EXPECT_EQ(view.finished, 1);
    EXPECT_EQ(view.found, 0);
    EXPECT_EQ(view.progress.back(), 100);
    EXPECT_EQ(view.line0.back(), "Vantrel Devices NOT Found");
    EXPECT_EQ(view.line1.back(), "No Duplication errors.");
    EXPECT_TRUE(scan.GetDuplicateErrorText().IsEmpty());
}

TEST_F(NetScan, FoundUnitsSummaryProgressAndDuplicateReport)
{
    // A second NX2800 encoder answers the scan packet with the same address.
    FindAtStep(3, [this](ScanProbeList&) { AddTxRecord("192.168.1.70", "3A:C4:17:00:00:02", 2); });
    Press();

    // While the pool walks: the percentage and what answered so far.
    ASSERT_GE(view.line0.size(), 3u);
    // The first of the pool's steps returns 5, and the text and the progress bar show the same
    // number.
    EXPECT_EQ(view.line0[0], "Scanning ... ( 5 % )");
    EXPECT_EQ(view.line1[0], "Total 0 Devices.");
    // Two records and two answering entries, the last at .50.
    EXPECT_EQ(view.line1[2], "Total 4 Devices. Device 192.168.1.50 found.");
    EXPECT_EQ(view.progress[0], 5);

    ASSERT_EQ(ctx.m_arrEncoders.size(), 1u);
    ASSERT_EQ(ctx.m_arrProducts.size(), 1u);
    EXPECT_EQ(view.found, 1);
    // Three video units are the NX470 encoder from the probe list and the two NX2800 records; the
    // control box counts as other. Both records stay in the count although they share an address,
    // and the clash is reported as one error.
    EXPECT_EQ(view.line0.back(), "Found Vantrel Devices:  Video over IP - 3 ,  Other - 1");
    EXPECT_EQ(view.line1.back(), "Number of Errors: 1");
    EXPECT_EQ(scan.GetDuplicateErrorText(),
              u"1. IP Address 192.168.001.070 Duplication: NX2800ENC ID=1 and NX2800ENC ID=2\n");
    EXPECT_EQ(view.finished, 1);
}

TEST_F(NetScan, StopProcessesWhatWasFoundWithoutSummary)
{
    host.onScanDialog = [this] {
        scan.SetScanDialog(&view);
        scan.StartNetworkScanTimers();
        for (int i = 0; i < 100; ++i)
            timers.Advance(NETWORK_SCAN_TICK_MS);
        // The answer is written just before the stop, so it's the stop itself that has to turn the
        // entry into an encoder.
        Answer(pool.list[20], "ZV-NX470ENC", "Enc1");
        scan.StopNetworkScan();
        // After the stop, time goes on for another 100 ticks inside the dialog, and the pool must
        // not be stepped again.
        const size_t steps = pool.stepTicks.size();
        timers.Advance(3000);
        EXPECT_EQ(pool.stepTicks.size(), steps);
        scan.SetScanDialog(nullptr);
    };
    Press();

    EXPECT_EQ(scan.GetScanStopped(), 1);
    EXPECT_EQ(pool.stops, 1);
    EXPECT_FALSE(timers.IsTimerRunning(TIMER_KEY_NETWORK_SCAN));
    EXPECT_TRUE(timers.IsTimerRunning(TIMER_KEY_CMD_QUEUE));
    EXPECT_EQ(ctx.m_arrEncoders.size(), 1u);
    EXPECT_EQ(view.finished, 0);  // the dialog finishes itself
    EXPECT_EQ(view.found, -1);
    for (const auto& l : view.line0)
        EXPECT_EQ(l.find("Vantrel"), std::string::npos);
    // A second Stop does not take the units again.
    scan.StopNetworkScan();
    EXPECT_EQ(ctx.m_arrEncoders.size(), 1u);
}

TEST_F(NetScan, ClosedDialogLeavesTheScanRunningToItsEnd)
{
    size_t shownLines = 0;
    // Detaches the view after 50 ticks and returns while the scan is still running, so Press comes
    // back in the middle of the scan and the test has to drive the remaining ticks itself.
    host.onScanDialog = [&] {
        scan.SetScanDialog(&view);
        scan.StartNetworkScanTimers();
        for (int i = 0; i < 50; ++i)
            timers.Advance(NETWORK_SCAN_TICK_MS);
        shownLines = view.line0.size();
        scan.SetScanDialog(nullptr);  // Esc
    };
    Press();
    EXPECT_TRUE(scan.IsScanRunning());
    Answer(pool.list[20], "ZV-NX470ENC", "Enc1");
    for (int i = 0; i < 3000 && scan.IsScanRunning(); ++i)
        timers.Advance(NETWORK_SCAN_TICK_MS);

    EXPECT_FALSE(scan.IsScanRunning());
    EXPECT_FALSE(timers.IsTimerRunning(TIMER_KEY_NETWORK_SCAN));
    EXPECT_EQ(ctx.m_arrEncoders.size(), 1u);
    // No text may reach the view once it's detached. In the program the dialog no longer exists by
    // then, so the scan must check for one at each update.
    EXPECT_EQ(view.line0.size(), shownLines);
    EXPECT_EQ(view.finished, 0);
}

TEST_F(NetScan, ProbeListHoldsPlainAddressesAndLeavesEntry256Empty)
{
    // Old text in each entry reveals any entry the new scan doesn't rewrite, including those of
    // the second half, which has to be emptied when there is no additional network.
    for (auto& e : pool.list)
        e.Address = u"junk";
    host.chosenAdditional = u"010.000.000.000";  // not ticked: no additional network
    host.chosenAdditionalFlag = 0;
    scan.SetAdditionalNetwork(u"10.0.0.0");
    OpenDialogThen([this] {
        // Entry 0 holds the chosen local address and entries 1 to 255 the address with that last
        // number. An additional network would use 257 to 511 in the same way.
        EXPECT_EQ(pool.list[0].Address, u"192.168.1.10");
        EXPECT_EQ(pool.list[1].Address, u"192.168.1.1");
        EXPECT_EQ(pool.list[255].Address, u"192.168.1.255");
        for (int i = 256; i < 512; ++i)
            EXPECT_TRUE(pool.list[static_cast<size_t>(i)].Address.IsEmpty()) << i;
    });
    Press();
    EXPECT_TRUE(scan.GetAdditionalNetwork().IsEmpty());
    // The pool is reset (ending the probes of an earlier scan) before the list is filled.
    EXPECT_EQ(pool.entry1AtReset, u"junk");
}

TEST_F(NetScan, AdditionalNetworkComparesExactTextScannedNetworkComparesAddresses)
{
    AddTxRecord("192.168.002.005", "", 0);  // other form: probed again on the additional network
    AddTxRecord("192.168.2.6", "", 0);
    AddTxRecord("192.168.001.007", "", 0);  // same address on the scanned network: left out
    ctx.m_arrEncoders.push_back(NewDevice("192.168.2.8", DEVTYPE_NX470ENC));
    ctx.m_arrProducts.push_back(NewDevice("192.168.002.009", DEVTYPE_LT650));
    ctx.m_arrDecoders.push_back(NewDevice("192.168.001.030", DEVTYPE_NX470DEC));
    ctx.m_arrProducts.push_back(NewDevice("192.168.1.40", DEVTYPE_LT650));
    scan.SetAdditionalNetwork(u"192.168.002.000");
    OpenDialogThen([this] {
        const ScanProbeList& l = pool.list;
        EXPECT_TRUE(l[7].Address.IsEmpty());
        EXPECT_EQ(l[8].Address, u"192.168.1.8");
        // Known devices are still probed, but their kind is marked: 1 for encoders, 2 for
        // decoders, 3 for products, and 0 if nothing is known at that address.
        EXPECT_EQ(l[30].EntryKind, 2);
        EXPECT_EQ(l[40].EntryKind, 3);
        EXPECT_EQ(l[41].EntryKind, 0);
        EXPECT_TRUE(l[256].Address.IsEmpty());
        EXPECT_EQ(l[257].Address, u"192.168.2.1");
        EXPECT_EQ(l[261].Address, u"192.168.2.5");
        EXPECT_TRUE(l[262].Address.IsEmpty());
        EXPECT_EQ(l[264].EntryKind, 1);
        EXPECT_EQ(l[265].EntryKind, 0);
        EXPECT_EQ(l[511].Address, u"192.168.2.255");
    });
    // Add to Scan before any scan in this run: the prefix comes from the scanned network.
    Press(true);
    EXPECT_EQ(host.scanDialogTexts, (std::vector<CString>{u"192.168.001.***"}));
}

TEST_F(NetScan, AddToScanKeepsUnitsAndMarksKnownKinds)
{
    FindAtStep(1);
    Press();
    ASSERT_EQ(ctx.m_arrEncoders.size(), 1u);
    CSDevice* enc = ctx.m_arrEncoders[0];
    CSDevice* ref = enc;
    ctx.m_pSwitcherRef4k = ref;

    pool.onStep = nullptr;
    // The second scan then counts its steps from 1 again, and with the hook removed no unit
    // answers it, so what is in the arrays afterwards was kept from the first scan.
    pool.stepTicks.clear();
    host.ribbonChecks.clear();
    OpenDialogThen([this] {
        EXPECT_EQ(ctx.m_nScanType, SCAN_ADD);
        // The NX2800 at .70 is known from a record and left out, whereas the units at .20 and .50
        // are devices and get probed with their kind. Their old answers are cleared, so a unit
        // that is gone can't pass as found.
        EXPECT_TRUE(pool.list[70].Address.IsEmpty());
        EXPECT_EQ(pool.list[20].Address, u"192.168.1.20");
        EXPECT_EQ(pool.list[20].EntryKind, 1);
        EXPECT_EQ(pool.list[50].EntryKind, 3);
        EXPECT_EQ(pool.list[20].Reachable, 0);
    });
    Press(true);

    EXPECT_EQ(host.saveQuestions, 2);  // Scan and Add to Scan both ask
    // Add to Scan also clears the device panel and the canvas before the switchers go.
    EXPECT_EQ(host.templates, (std::vector<CSDevice*>{nullptr, nullptr}));
    EXPECT_EQ(std::count(host.shown.begin(), host.shown.end(), std::pair<int, void*>{PANEL_DEVICE, nullptr}), 2);
    EXPECT_EQ(host.selectRuns, 1);     // Add to Scan shows no network dialog
    EXPECT_EQ(host.tabs.size(), 1u);
    EXPECT_EQ(host.ribbonChecks,
              (std::vector<std::pair<UINT, bool>>{{492, false}, {493, true}, {494, false}, {495, false}, {496, false}}));
    EXPECT_EQ(ctx.m_nTxCount, 1);
    ASSERT_EQ(ctx.m_arrEncoders.size(), 1u);
    // The same object and not just an equal one: other parts keep pointers to it, such as
    // m_pSwitcherRef4k, which Add to Scan leaves set.
    EXPECT_EQ(ctx.m_arrEncoders[0], enc);
    EXPECT_EQ(ctx.m_pSwitcherRef4k, ref);
    EXPECT_EQ(ctx.m_arrProducts.size(), 1u);
    // The reply port of the scan packet is 9002 again.
    auto last = std::find_if(cmdPort.sent.rbegin(), cmdPort.sent.rend(), [](const auto& s) { return !s.tcp; });
    ASSERT_NE(last, cmdPort.sent.rend());
    // The port is stored high byte first: 0x23 * 256 + 0x2A = 9002.
    EXPECT_EQ(last->bytes[12], 0x23);
    EXPECT_EQ(last->bytes[13], 0x2A);
}

TEST_F(NetScan, AddToScanAsksToSaveAndStopsOnCancel)
{
    // The save question has to come before anything is touched: after a no, the sockets are still
    // open, the devices and switchers are the same objects and nothing was sent.
    host.saveAnswer = false;
    ctx.m_arrProducts.push_back(NewDevice("192.168.1.40", DEVTYPE_LT650));
    CSDevice* switcher = ctx.m_arrSwitchers[1];
    Press(true);
    EXPECT_EQ(host.saveQuestions, 1);
    EXPECT_EQ(host.socketCloses, 0);
    EXPECT_TRUE(sends.empty());
    EXPECT_EQ(ctx.m_arrProducts.size(), 1u);
    EXPECT_EQ(ctx.m_arrSwitchers[1], switcher);
    EXPECT_TRUE(host.scanDialogTexts.empty());
}

TEST_F(NetScan, RefusedStartsShowTheirBoxes)
{
    struct Case {
        const char* name;
        bool addToScan;
        bool adaptersOk;
        std::vector<CString> adapters;
        const char* text;
        const char* caption;
    } cases[] = {
        {"scan without adapters", false, false, {}, "Network was not detected: Please, connect to the Network.",
         "Scan Network Failed."},
        {"add without adapters", true, false, {}, "Network was changed: New Scan requered.",
         "Scan to Add Devices Failed."},
        {"add on another network", true, true, {u"192.168.5.5"}, "Network was changed: New Scan requered.",
         "Scan to Add Devices Failed."},
    };
    ctx.m_arrProducts.push_back(NewDevice("192.168.1.40", DEVTYPE_LT650));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new set of prompts for each case, so the count below covers this case alone. The one
        // answer closes the error box.
        zvtest::ScriptedPrompts boxes;
        boxes.Answer(IDOK);
        host.adaptersOk = c.adaptersOk;
        host.adapters = c.adapters;
        const int closes = host.socketCloses;
        Press(c.addToScan);
        ASSERT_EQ(boxes.Prompts().size(), 1u);
        EXPECT_EQ(boxes.Prompts()[0].text, CString(c.text));
        EXPECT_EQ(boxes.Prompts()[0].caption, CString(c.caption));
        EXPECT_EQ(boxes.Prompts()[0].type & MB_ICONMASK, MB_ICONERROR);
        // The sockets are closed before the adapters are checked, so even a refused start closes
        // them once. Devices are removed later and survive the refusal.
        EXPECT_EQ(host.socketCloses, closes + 1);
        EXPECT_EQ(host.selectRuns, 0);
        EXPECT_TRUE(sends.empty());
        EXPECT_EQ(ctx.m_arrProducts.size(), 1u);
    }
}

TEST_F(NetScan, CancelInTheNetworkDialogChangesNothing)
{
    host.selectResult = IDCANCEL;
    // The fake dialog hands its choices over only with IDOK, so this network must not turn up
    // anywhere afterwards.
    host.chosenNetwork = u"010.000.000.001";
    scan.SetAdditionalNetwork(u"192.168.2.0");
    ctx.m_nScanType = SCAN_SINGLE_IP;
    ctx.m_arrProducts.push_back(NewDevice("192.168.1.40", DEVTYPE_LT650));
    CSDevice* switcher = ctx.m_arrSwitchers[0];
    Press();
    EXPECT_EQ(host.selectRuns, 1);
    EXPECT_EQ(host.offered.additionalNetwork, u"192.168.2.0");
    EXPECT_EQ(ctx.m_strScannedNetwork, u"192.168.001.010");
    EXPECT_EQ(scan.GetAdditionalNetwork(), u"192.168.2.0");
    EXPECT_EQ(ctx.m_nScanType, SCAN_SINGLE_IP);
    EXPECT_EQ(ctx.m_arrProducts.size(), 1u);
    EXPECT_EQ(ctx.m_arrSwitchers[0], switcher);
    EXPECT_TRUE(sends.empty());
    EXPECT_TRUE(host.tabs.empty());
    EXPECT_TRUE(host.scanDialogTexts.empty());
}

TEST_F(NetScan, ScanClosesLinksAndForgetsTheSelection)
{
    for (bool addToScan : {false, true}) {
        SCOPED_TRACE(addToScan ? "add to scan" : "scan");
        CSDevice* product = NewDevice("192.168.1.40", DEVTYPE_LT650);
        ctx.m_arrProducts.push_back(product);
        CSDevice* encoder = NewDevice("192.168.1.20", DEVTYPE_NX470ENC);
        ctx.m_arrEncoders.push_back(encoder);
        // The connected device is also the GUI device: it is deleted once.
        ctx.m_pConnectedDevice = new CSDevice();
        ctx.m_pGuiDevice = ctx.m_pConnectedDevice;
        ctx.m_pSelectedDevice = product;
        ctx.m_pSelectedController = ctx.m_arrSwitchers[1];
        IODeviceInfo entry;
        // Points to a local variable: the scan may only forget the selected object, never delete
        // it.
        ctx.m_pSelectedObject = &entry;
        ctx.m_pSwitcherRef4k = encoder;
        ctx.m_nSelectedTxRecord = 3;
        ctx.m_nSelectedRxRecord = 4;
        ctx.AddSelectableDevice(product);
        ctx.m_nSelectablePos[1] = 2;
        // Looks at the state when the dialog opens and starts no timers, so the scan has found
        // nothing yet and what is missing was removed by the start.
        host.onScanDialog = [&] {
            EXPECT_EQ(ctx.m_pConnectedDevice, nullptr);
            EXPECT_EQ(ctx.m_pGuiDevice, nullptr);
            EXPECT_EQ(ctx.m_pSelectedDevice, nullptr);
            EXPECT_EQ(ctx.m_pSelectedController, nullptr);
            EXPECT_EQ(ctx.m_pSelectedObject, nullptr);
            EXPECT_EQ(ctx.m_nSelectedTxRecord, -1);
            EXPECT_EQ(ctx.m_nSelectedRxRecord, -1);
            EXPECT_EQ(ctx.m_nSelectableCount, 0);
            EXPECT_EQ(ctx.m_pSelectableDevices[0], nullptr);
            EXPECT_EQ(ctx.m_nSelectablePos[1], 0);
            EXPECT_EQ(ctx.m_pSwitcherRef4k, addToScan ? encoder : nullptr);
            // Scan deletes the devices of the last scan before it starts, Add to Scan keeps them.
            EXPECT_EQ(ctx.m_arrProducts.size(), addToScan ? 1u : 0u);
        };
        Press(addToScan);
        // The encoder is deleted two lines further down, so the reference is dropped first and
        // doesn't point to a freed device in the next round.
        ctx.m_pSwitcherRef4k = nullptr;
        CScanContext::DeleteDevices(ctx.m_arrProducts);
        CScanContext::DeleteDevices(ctx.m_arrEncoders);
    }
}

TEST_F(NetScan, TwoScansInARowDeleteTheFirstScansDevices)
{
    FindAtStep(1, [](ScanProbeList& list) { Answer(list[40], "ZV-NX5700DEC", "Dec1"); });
    Press();
    // The NX470 encoder, the decoder added here and the control box. The NX2800 unit is a record
    // and counts in m_nTxCount instead.
    ASSERT_EQ(ctx.m_arrEncoders.size() + ctx.m_arrDecoders.size() + ctx.m_arrProducts.size(), 3u);
    ctx.m_arrDiscovered.push_back(NewDevice("10.0.0.5", DEVTYPE_NX470ENC));

    pool.onStep = nullptr;
    OpenDialogThen([this] {
        EXPECT_TRUE(ctx.m_arrEncoders.empty());
        EXPECT_TRUE(ctx.m_arrDecoders.empty());
        EXPECT_TRUE(ctx.m_arrProducts.empty());
        EXPECT_TRUE(ctx.m_arrDiscovered.empty());
        EXPECT_EQ(ctx.m_nTxCount, 0);
        // The switchers belong to the session setup and are made anew by each start, so there are
        // three again and not six.
        EXPECT_EQ(ctx.m_arrSwitchers.size(), 3u);
        // The probe list forgot the first scan's answers.
        EXPECT_EQ(pool.list[20].Reachable, 0);
        EXPECT_TRUE(pool.list[20].ReplyText.IsEmpty());
    });
    Press();
    EXPECT_TRUE(ctx.m_arrEncoders.empty());
}

TEST_F(NetScan, SelectableListTakesSwitchersWithIoThenProductsUpTo24)
{
    // A switcher is offered only if it has both inputs and outputs and is one of the first three,
    // so of these four, positions 0 and 2 remain.
    ctx.m_arrSwitchers[0]->NumInputs = 2;
    ctx.m_arrSwitchers[0]->NumOutputs = 2;
    ctx.m_arrSwitchers[1]->NumInputs = 4;  // no outputs: not offered
    ctx.m_arrSwitchers[2]->NumInputs = 1;
    ctx.m_arrSwitchers[2]->NumOutputs = 1;
    auto* system = NewDevice("0.0.0.0", DEVTYPE_NX470_SWITCHER);  // position 3: not offered
    system->NumInputs = system->NumOutputs = 1;
    ctx.m_arrSwitchers.push_back(system);
    for (int i = 0; i < 30; ++i)
        ctx.m_arrProducts.push_back(NewDevice("192.168.1.50", DEVTYPE_LT650));
    ctx.m_nSelectablePos[0] = 5;

    scan.BuildSelectableDeviceList();
    EXPECT_EQ(ctx.m_nSelectableCount, SELECTABLE_DEVICE_COUNT);
    EXPECT_EQ(ctx.m_pSelectableDevices[0], ctx.m_arrSwitchers[0]);
    EXPECT_EQ(ctx.m_pSelectableDevices[1], ctx.m_arrSwitchers[2]);
    // The two switchers come first and the products fill the other 22 of 24 places in their own
    // order; the last 8 of the 30 are left out.
    for (int i = 2; i < SELECTABLE_DEVICE_COUNT; ++i)
        EXPECT_EQ(ctx.m_pSelectableDevices[i], ctx.m_arrProducts[static_cast<size_t>(i - 2)]);
    EXPECT_EQ(ctx.m_nSelectablePos[0], 0);
    EXPECT_EQ(ctx.m_nSelectablePos[1], 0);
    // The list is full, so adding returns false instead of writing past the array.
    EXPECT_FALSE(ctx.AddSelectableDevice(ctx.m_arrProducts[0]));

    CScanContext::DeleteDevices(ctx.m_arrProducts);
    scan.BuildSelectableDeviceList();
    EXPECT_EQ(ctx.m_nSelectableCount, 2);
    // Rebuilding has to clear the places behind the new count as well, because they still held
    // pointers to products that have just been deleted.
    EXPECT_EQ(ctx.m_pSelectableDevices[2], nullptr);
}
