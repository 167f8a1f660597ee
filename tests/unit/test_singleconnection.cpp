// The single-device connections: the IP, USB and RS-232 commands with their
// shared opening, the USB port list, the removal of the USB device, the
// one-unit rescan over a console, the reset before a scan file and the save
// question of the open IP system.
#include "tests/support/scantestsupport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "common/devicemodels.h"
#include "device/csdevice.h"
#include "platform/messages.h"
#include "platform/uiwait.h"
#include "scan/scanrelease.h"
#include "scan/sharedtcplink.h"
#include "scan/heldscan.h"
#include "scan/singleconnection.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/devicetestsupport.h"
#include "tests/support/loopbacksocket.h"

namespace {

// The frame's side, recorded in one ordered list of calls; the dialogs are
// answered by the test.
class ConnHost : public RecordingScanHost {
public:
    // The answer false plays the user's Cancel. The question is logged before the answer is given,
    // so a test can see that a command asked even when it then stopped.
    bool ConfirmSaveProject() override
    {
        calls.push_back("save question");
        return saveAnswer;
    }
    // Commands give their new devices this owner, which is why the tests compare `Owner` with
    // `&host.frame`.
    CDeviceSessionRoles* DeviceOwner() override { return &frame; }
    void ShowObjectProperties(int kind, void* object) override
    {
        // The base class still records the call its own way. The added text tells a cleared panel,
        // `panel 3`, from a filled one, `panel 3 object`.
        RecordingScanHost::ShowObjectProperties(kind, object);
        calls.push_back("panel " + std::to_string(kind) + (object ? " object" : ""));
    }
    void LoadDeviceTemplate(CSDevice* device) override { calls.push_back(device ? "canvas device" : "canvas cleared"); }
    void CheckCommand(UINT id, bool checked) override { ribbon.push_back({id, checked}); }
    void OnProjectLayout(int n) override { calls.push_back("layout " + std::to_string(n)); }
    void RefreshDevicesTree(int flag) override { calls.push_back("devices tree " + std::to_string(flag)); }
    void ResetIoLinkMode() override { calls.push_back("io link off"); }
    bool LoadSwitchFiles() override
    {
        calls.push_back("switch files");
        return true;
    }
    void ReopenSystem() override { calls.push_back("system list"); }
    void SyncSwitcherGlobals() override { calls.push_back("switchers recreated"); }
    void OpenDeviceGui(CSDevice* device, int flag) override
    {
        calls.push_back(std::string("open gui ") + (device ? "device " : "none ") + std::to_string(flag));
    }
    // The end of the IP systems' link refresh.
    void RefreshTree(int) override { calls.push_back("ip system links"); }

    // Both parameters go in as the preset and come out as the user's entry. The preset is
    // therefore copied first, and on any result other than `IDOK` the caller's values stay
    // untouched.
    INT_PTR RunEnterIpDialog(CString& address, int& port) override
    {
        calls.push_back("ip dialog");
        offeredIp = address;
        offeredPort = port;
        if (ipResult == IDOK) {
            address = enteredIp;
            port = enteredPort;
        }
        return ipResult;
    }
    INT_PTR RunUsbSelectDialog(CUsbSelectChoice& choice) override
    {
        calls.push_back("usb select dialog");
        // Copies the whole choice before the pick is written into it, so a test can check the
        // rows, the preselection and the master flag that the command offered.
        offeredUsb = choice;
        if (usbResult == IDOK) {
            choice.selectedPort = pickedPort;
            choice.masterController = pickedMaster;
        }
        return usbResult;
    }
    // The hook runs while the dialog counts as open, which lets a test look at the connected
    // device in the middle of the search or stop the search from inside. The result is read after
    // the hook.
    int RunUsbScanDialog(const CString& statusLine0) override
    {
        calls.push_back("usb scan dialog");
        scanStatusLines.push_back(statusLine0);
        if (duringUsbScan)
            duringUsbScan();
        return usbFound;
    }
    // The "no" answer arrives as `IDOK` together with a set flag, while Cancel is the dialog
    // result itself. The flag is therefore written on every result.
    INT_PTR RunIsSaveDialog(int& noFlag) override
    {
        calls.push_back("is save dialog");
        noFlag = saveNoFlag;
        return saveDialogResult;
    }
    bool WriteSwitchFile(CSDevice& switcher) override
    {
        // Noted before the result is returned, so a write that fails still counts as attempted.
        written.push_back(&switcher);
        return writeResult;
    }
    void BeginWaitCursor() override { calls.push_back("wait cursor"); }
    void EndWaitCursor() override { calls.push_back("arrow cursor"); }
    void Build4kSwitcherFromScan(int flag) override { calls.push_back("build 4k " + std::to_string(flag)); }

    bool Called(const std::string& call) const { return std::find(calls.begin(), calls.end(), call) != calls.end(); }

    RecordingFrame frame;
    std::vector<std::string> calls;
    std::vector<std::pair<UINT, bool>> ribbon;
    bool saveAnswer = true;
    INT_PTR ipResult = IDOK;
    // The parts are padded with zeros to three digits. The commands pass the text on in this form,
    // and the tests expect it unchanged in the link calls and in the device.
    CString enteredIp = u"010.000.000.005";
    int enteredPort = 23;
    CString offeredIp;
    int offeredPort = 0;
    INT_PTR usbResult = IDOK;
    CString pickedPort = u"Auto";
    int pickedMaster = 0;
    CUsbSelectChoice offeredUsb;
    int usbFound = 1;
    std::function<void()> duringUsbScan;
    std::vector<CString> scanStatusLines;
    INT_PTR saveDialogResult = IDOK;
    int saveNoFlag = 0;
    bool writeResult = true;
    std::vector<CSDevice*> written;
};

// A console link whose connection and replies the test decides.
class FakeConsoleLink : public CConsoleLink {
public:
    // The attempt is logged even when it is going to be refused. A log with a `connect` and no
    // `disconnect` therefore means that no connection came about.
    bool ConnectTcp(const CString& address, const CString& port) override
    {
        calls.push_back("connect " + address.ToUtf8() + ":" + port.ToUtf8());
        return connectResult;
    }
    void DisconnectTcp() override { calls.push_back("disconnect"); }
    bool SendToDevice(const CString& text) override
    {
        calls.push_back("send " + text.ToUtf8());
        return true;
    }
    // An empty delimiter asks for whatever has arrived so far. Takes with nothing to give are
    // counted as well, so `takes` is the number of passes the caller made.
    CString TakeReceivedTextUntil(const CString& delimiter) override
    {
        EXPECT_TRUE(delimiter.IsEmpty());
        ++takes;
        if (replies.empty())
            return CString();
        CString next = replies.front();
        replies.pop_front();
        return next;
    }
    void ClearReceivedText() override { calls.push_back("clear received"); }
    void SetCollectReplies(BYTE collect) override { collectFlags.push_back(collect); }

    bool connectResult = true;
    std::deque<CString> replies;  // one per take; an empty text is a pass with nothing new
    int takes = 0;
    std::vector<std::string> calls;
    // Kept apart from `calls`, so the switching on and off of collecting can be checked as a plain
    // sequence of 1 and 0.
    std::vector<int> collectFlags;
};

class FakePortList : public CSerialPortList {
public:
    struct Port {
        CString name;
        CString description;
    };
    bool ListPorts() override
    {
        // Counts the listings, which shows whether a command asked for the ports again or worked
        // from the list it already had.
        ++lists;
        return listResult;
    }
    int GetPortCount() const override { return static_cast<int>(ports.size()); }
    // `at` throws on an index outside the list, so a caller that runs past the port count fails
    // the test instead of reading stray memory.
    CString GetPortName(int i) const override { return ports.at(static_cast<size_t>(i)).name; }
    CString GetThirdText(int i) const override { return ports.at(static_cast<size_t>(i)).description; }

    std::vector<Port> ports;
    bool listResult = true;
    int lists = 0;
};

// A device that notes its deletion.
class TrackedDevice : public CSDevice {
public:
    // The log is held by reference and must outlive the device. The fixture declares `deleted`
    // before the session, so it is destroyed after it, and a device deleted while the session goes
    // can still write its line.
    TrackedDevice(std::vector<std::string>& log, std::string name) : m_log(log), m_name(std::move(name)) {}
    ~TrackedDevice() override { m_log.push_back("delete " + m_name); }

private:
    std::vector<std::string>& m_log;
    std::string m_name;
};

// The status answer of a unit's console: the "STA" report and the prompt.
CString StatusReply(const char* model, const char* name)
{
    // A `std::string` is needed so that `+` joins the pieces. The model appears twice, in the
    // version line and in the closing prompt such as `ZV-NX470DEC-II>`, and the prompt is what
    // ends the rescan's reading.
    const std::string m = model;
    return CString::FromUtf8("STA\r\nVantrel AV Systems\r\n"
                             "------------------------------------------------------------\r\n" +
                             m + " F/W Version : BV1.0.3,MV2.1.4,AV3.0.1 --\r\nDevice Name = " + name +
                             " --\r\nMAC Address = 3A:C4:17:00:00:11 --\r\n"
                             "------------------------------------------------------------\r\n" +
                             m + ">");
}

class SingleConnectionTest : public testing::Test {
protected:
    SingleConnectionTest()
    {
        timers.SetCallback([this](UINT id) { fired.push_back(id); });
        // Fills in the three fixed switchers before any test runs. `FillScan` relies on them when
        // it takes `m_arrSwitchers[1]`, and several tests expect exactly three.
        ctx.RecreateSwitchers(&host.frame, 0);
    }

    // Returns a bare pointer. The device belongs to whichever list or context pointer the test
    // puts it in, and its name turns up in `deleted` when it goes.
    TrackedDevice* Tracked(const std::string& name, int type = 0, const char16_t* ip = u"10.0.0.9")
    {
        auto* d = new TrackedDevice(deleted, name);
        d->DeviceType = type;
        d->MainIPAddress = ip;
        return d;
    }
    // A previous scan: table rows, one device in every list, timers running.
    void FillScan()
    {
        // The counts are set by hand and need not match the lists: two TX rows stand beside one
        // encoder. The tests use them to see whether the tables were kept, emptied or brought
        // back.
        ctx.m_nTxCount = 2;
        ctx.m_nRxCount = 1;
        ctx.m_nSelectedTxRecord = 1;
        ctx.m_arrEncoders.push_back(Tracked("encoder", 37));
        ctx.m_arrDecoders.push_back(Tracked("decoder", 38));
        ctx.m_arrProducts.push_back(Tracked("product", 34));
        ctx.m_arrDiscovered.push_back(Tracked("discovered", 32));
        // This pointer and the selectable list refer to devices owned elsewhere, so a command that
        // lets those devices go has to clear them too.
        ctx.m_pSwitcherRef4k = ctx.m_arrEncoders[0];
        ctx.AddSelectableDevice(ctx.m_arrSwitchers[1]);
        timers.SetTimer(TIMER_KEY_CMD_QUEUE, 300);
        // With a period of 30 ms this timer would fire about ten times during the 300 ms wait of
        // the opening, unless it is stopped before the wait begins.
        timers.SetTimer(TIMER_KEY_NETWORK_SCAN, 30);
    }
    // The previous single connection, also the selected and the GUI device.
    TrackedDevice* ConnectedAndSelected()
    {
        TrackedDevice* d = Tracked("connected");
        // Three pointers name one object. A command that cleaned up each of them separately would
        // delete it more than once.
        ctx.m_pConnectedDevice = d;
        ctx.m_pSelectedDevice = d;
        ctx.m_pGuiDevice = d;
        return d;
    }
    void ExpectScanEmptied()
    {
        // Holds for a scan that was set aside as well as for one that was deleted: the context
        // shows empty tables in both cases. Tests that care about the difference also look at
        // `deleted` and `m_pHeldScan`.
        EXPECT_EQ(ctx.m_nTxCount, 0);
        EXPECT_EQ(ctx.m_nRxCount, 0);
        EXPECT_EQ(ctx.m_nSelectedTxRecord, -1);
        EXPECT_TRUE(ctx.m_arrEncoders.empty() && ctx.m_arrDecoders.empty() && ctx.m_arrProducts.empty() &&
                    ctx.m_arrDiscovered.empty());
        EXPECT_EQ(ctx.m_arrSwitchers.size(), 3u);  // kept
        EXPECT_FALSE(timers.IsTimerRunning(TIMER_KEY_CMD_QUEUE));
        EXPECT_FALSE(timers.IsTimerRunning(TIMER_KEY_NETWORK_SCAN));
        // The scan tick of an unfinished scan never ran during the opening's wait.
        EXPECT_EQ(std::count(fired.begin(), fired.end(), TIMER_KEY_NETWORK_SCAN), 0);
    }
    // Gives the ribbon calls for commands 492 to 496 in rising order with one of them checked. The
    // comparison is of whole lists, so a call left out, repeated or made in another order fails as
    // well.
    std::vector<std::pair<UINT, bool>> RibbonFor(UINT own) const
    {
        std::vector<std::pair<UINT, bool>> out;
        for (UINT id = 492; id <= 496; ++id)
            out.push_back({id, id == own});
        return out;
    }
    std::vector<UINT> WaitLengths() const
    {
        // Only the lengths of the waits are kept, in the order they were asked for.
        std::vector<UINT> out;
        for (const auto& w : waiter.Waits())
            out.push_back(w.ms);
        return out;
    }

    // The order of these members matters. Timers and waiter refer to the clock, and the session
    // and `conn` refer to the host, the timers and the link, so each has to be declared after what
    // it uses and is destroyed before it.
    platform::TestClock clock;
    platform::TestTimerHost timers{clock};
    platform::TestUiWaiter waiter{clock, &timers};
    platform::ScopedUiWaiter useWaiter{waiter};
    zvtest::ScriptedPrompts prompts;
    std::vector<UINT> fired;
    std::vector<std::string> deleted;
    ConnHost host;
    RecordingCmdPort cmdPort;
    // The session's other parts; the connections under test use a console
    // link and port list of the test's.
    SessionRigParts parts;
    RigDiscoveryPort discovery;
    RigProbePool probes;
    StubWindowOwner windowOwner;
    CScanSession session{host, host.Roles(), parts.Links(cmdPort, discovery, probes, timers, nullptr, &host, &host), windowOwner};
    // `ctx` and `queue` are references into the session, so a test that changes them changes what
    // `conn` and the session work on.
    CScanContext& ctx = session.m_scan;
    CAvoipCommandQueue& queue = session.m_cmdQueue;
    FakeConsoleLink link;
    FakePortList ports;
    // Takes its queue, selection and network scan from the session, but the fake link and the fake
    // port list from the test.
    CSingleConnection conn{ctx, host, host.Roles(), host, host, host, queue, link, ports, timers, session.m_selection,
                           session.m_netScan};
};

}  // namespace

// The question comes before anything else in all three commands. Nothing is closed, no table is
// touched and the ports aren't listed until the user has agreed.
TEST_F(SingleConnectionTest, CancelInTheSaveQuestionChangesNothing)
{
    host.saveAnswer = false;
    FillScan();
    TrackedDevice* old = ConnectedAndSelected();
    conn.OnConnectByIp();
    conn.OnUsbDevice();
    conn.OnRs232Device();
    // Exactly one question per command and nothing after it.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"save question", "save question", "save question"}));
    EXPECT_EQ(ctx.m_pConnectedDevice, old);
    EXPECT_EQ(ctx.m_pSelectedDevice, old);
    EXPECT_EQ(ctx.m_nTxCount, 2);
    EXPECT_TRUE(deleted.empty());
    EXPECT_EQ(ports.lists, 0);
}

TEST_F(SingleConnectionTest, EveryCommandDeletesAConnectedDeviceThatIsAlsoSelectedOnce)
{
    // These are the five ways a single connection can end. The IP and USB dialogs are cancelled,
    // so those commands get past the removal of the old device but make no new one. The USB
    // command needs a USB port in the list to get as far as its dialog.
    const std::function<void()> commands[] = {
        [&] {
            host.ipResult = IDCANCEL;
            conn.OnConnectByIp();
        },
        [&] {
            host.usbResult = IDCANCEL;
            ports.ports = {{u"COM11", u"USB"}};
            conn.OnUsbDevice();
        },
        [&] { conn.OnRs232Device(); },
        [&] { conn.ResetForScanFile(); },
        [&] { conn.CloseUsbScanDevice(); },
    };
    for (const auto& command : commands) {
        deleted.clear();
        ConnectedAndSelected();
        command();
        // One entry although three pointers named the device, so it was deleted once and the other
        // two pointers were only cleared.
        EXPECT_EQ(deleted, std::vector<std::string>{"delete connected"});
        EXPECT_EQ(ctx.m_pSelectedDevice, nullptr);
        EXPECT_EQ(ctx.m_pGuiDevice, nullptr);
        delete ctx.m_pConnectedDevice;  // the RS-232 command's new device
        // The pointer would otherwise still name the deleted device when the next command looks
        // for an old connection to remove.
        ctx.m_pConnectedDevice = nullptr;
    }
}

TEST_F(SingleConnectionTest, CancelInTheIpDialogKeepsTheScanButTheOldLinksAreGone)
{
    FillScan();
    TrackedDevice* gui = Tracked("gui", 38);
    // This device is in a list and is also the GUI device, but it is not the connected one.
    // Closing it must clear the pointer and leave the object to its list.
    ctx.m_arrDecoders.push_back(gui);
    ctx.m_pGuiDevice = gui;
    host.ipResult = IDCANCEL;

    conn.OnConnectByIp();

    // With nothing entered before, the dialog offers the built-in preset.
    EXPECT_EQ(host.offeredIp, u"192.168.1.239");
    EXPECT_EQ(host.offeredPort, 23);
    // The old panel and canvas are cleared before the dialog opens, which is why Cancel can't
    // bring them back.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"save question", "panel 3", "canvas cleared", "ip dialog"}));
    EXPECT_EQ(ctx.m_pGuiDevice, nullptr);
    EXPECT_TRUE(deleted.empty());  // closed, not deleted: it belongs to its list
    EXPECT_EQ(ctx.m_nSelectableCount, 0);
    EXPECT_EQ(ctx.m_pSwitcherRef4k, nullptr);
    // The tables are emptied only after a connection has been made, so Cancel leaves the counts
    // and lists of the scan in place.
    EXPECT_EQ(ctx.m_nTxCount, 2);
    EXPECT_EQ(ctx.m_arrDecoders.size(), 2u);
    EXPECT_TRUE(host.ribbon.empty());
    EXPECT_EQ(ctx.m_nScanType, SCAN_NONE);
    EXPECT_EQ(ctx.m_pConnectedDevice, nullptr);
    EXPECT_TRUE(link.calls.empty());
    // No wait either: the 300 ms pause belongs to the opening that follows a successful
    // connection.
    EXPECT_TRUE(waiter.Waits().empty());
}

TEST_F(SingleConnectionTest, ARefusedConnectionNamesTheEnteredAddressAndPort)
{
    FillScan();
    host.enteredIp = u"192.168.001.051";
    link.connectResult = false;
    // The answer to the message box has to be queued before the command runs, because the command
    // asks for it on the way.
    prompts.Answer(IDOK);

    conn.OnConnectByIp();

    ASSERT_EQ(prompts.Prompts().size(), 1u);
    EXPECT_EQ(prompts.Prompts()[0].text, u"Can't connect to device with IP Address 192.168.001.051 Port 23");
    EXPECT_EQ(prompts.Prompts()[0].caption, u"Connection Failed.");
    EXPECT_EQ(prompts.Prompts()[0].type, UINT(MB_OK | MB_ICONERROR));
    // There is no `disconnect`, since no connection came about that would need closing.
    EXPECT_EQ(link.calls, std::vector<std::string>{"connect 192.168.001.051:23"});
    EXPECT_EQ(ctx.m_pConnectedDevice, nullptr);
    // A refused address leaves the scan and the ribbon as they were, just as Cancel does, apart
    // from the message.
    EXPECT_EQ(ctx.m_nTxCount, 2);
    EXPECT_TRUE(host.ribbon.empty());
    // What the user entered is the next preset.
    EXPECT_EQ(conn.m_strLastIp, u"192.168.001.051");
    // The second run is cancelled because only the address it offers matters here.
    host.ipResult = IDCANCEL;
    conn.OnConnectByIp();
    EXPECT_EQ(host.offeredIp, u"192.168.001.051");
}

TEST_F(SingleConnectionTest, AnAcceptedAddressReplacesTheScanWithOneConnectedDevice)
{
    FillScan();
    host.enteredPort = 2323;

    conn.OnConnectByIp();

    // The connection made here is just a test of the address and is closed again at once.
    EXPECT_EQ(link.calls, (std::vector<std::string>{"connect 010.000.000.005:2323", "disconnect"}));
    // One wait in all. Both timers of the old scan were running when the command began, and
    // `ExpectScanEmptied` checks that the scan timer did not fire during it.
    EXPECT_EQ(WaitLengths(), std::vector<UINT>{300});
    EXPECT_EQ(host.ribbon, RibbonFor(494));
    EXPECT_EQ(ctx.m_nScanType, SCAN_SINGLE_IP);
    ExpectScanEmptied();
    // Set aside, not deleted, until the connection has found its unit.
    EXPECT_TRUE(deleted.empty());
    // The old scan moves into `m_pHeldScan` with its lists and counts. The context looks empty,
    // yet no device has been deleted, so the scan can still be brought back.
    ASSERT_NE(ctx.m_pHeldScan, nullptr);
    EXPECT_EQ(ctx.m_pHeldScan->m_arrEncoders.size(), 1u);
    EXPECT_EQ(ctx.m_pHeldScan->m_nTxCount, 2);
    // Looks at the last six calls, since the earlier ones, the question and the closing of the old
    // links, are covered by the Cancel test. The layout and the empty tree come after the dialog,
    // once the address has been accepted.
    const std::vector<std::string> tail(host.calls.end() - 6, host.calls.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"ip dialog", "layout 1", "panel 0", "devices tree 0", "wait cursor",
                                              "arrow cursor"}));

    CSDevice* d = ctx.m_pConnectedDevice;
    ASSERT_NE(d, nullptr);
    // The connected device is in none of the scan's lists. It is held by `m_pConnectedDevice`
    // alone, so emptying the lists does not delete it.
    EXPECT_EQ(ctx.ListOf(d), nullptr);
    EXPECT_EQ(d->Owner, &host.frame);
    EXPECT_EQ(d->ConnectionKind, 3);
    EXPECT_EQ(d->MainIPAddress, u"010.000.000.005");
    // The port is kept as text in the device and as a number in `m_nLastPort`, which serves as the
    // next preset.
    EXPECT_EQ(d->MainIPPort, u"2323");
    EXPECT_EQ(conn.m_nLastPort, 2323);
}

namespace {

// A TCP socket on 127.0.0.1; listening, or closed again so that a connection
// to its port is refused.
struct LoopbackPort {
    // Binding first gives a port number that was free a moment ago. Closing the socket again
    // leaves a port with no listener, so a connection to it is refused at once instead of running
    // into a timeout.
    explicit LoopbackPort(bool listening)
    {
        uint16_t bound = 0;
        fd = zvtest::BindLoopbackTcp(&bound);
        port = bound;
        if (listening) {
            listen(fd, 4);
        } else {
            close(fd);
            fd = -1;
        }
    }
    ~LoopbackPort()
    {
        // The value -1 marks a socket already closed by the constructor, so it isn't closed a
        // second time.
        if (fd >= 0)
            close(fd);
    }
    int fd = -1;
    int port = 0;
};

}  // namespace

// Through the frame's real TCP link: the addresses the link must never
// connect to, a refused loopback port, and a listening one.
// A unit "IP Address" reached but did not identify: its device goes and the
// scan the connection set aside is shown again; a later emptying (a network
// scan, a scan-file load) deletes what is held, never the next save.
TEST_F(SingleConnectionTest, AnAddressThatIdentifiesNoUnitBringsTheScanBack)
{
    FillScan();
    // `FillScan` leaves the scan type alone, so it is set here to show that the type comes back
    // together with the tables.
    ctx.m_nScanType = SCAN_NETWORK;
    conn.OnConnectByIp();
    CSDevice* device = ctx.m_pConnectedDevice;
    ASSERT_NE(device, nullptr);
    // The calls of the connection itself are dropped, so what is found below comes from bringing
    // the scan back.
    host.calls.clear();
    host.ribbon.clear();

    conn.OnConnectionFoundNoUnit(nullptr);  // no device of the connection: nothing
    EXPECT_EQ(ctx.m_pConnectedDevice, device);
    // The device passed in is the current connection, so this time it is removed and the held scan
    // takes its place.
    conn.OnConnectionFoundNoUnit(device);
    EXPECT_EQ(ctx.m_pConnectedDevice, nullptr);
    EXPECT_EQ(ctx.m_nScanType, SCAN_NETWORK);
    EXPECT_EQ(ctx.m_nTxCount, 2);
    EXPECT_EQ(ctx.m_nRxCount, 1);
    ASSERT_EQ(ctx.m_arrEncoders.size(), 1u);
    EXPECT_EQ(ctx.m_arrProducts.size(), 1u);
    // The tree is filled again with flag 1, whereas the opening emptied it with flag 0.
    EXPECT_TRUE(host.Called("devices tree 1"));
    // The opening stopped this timer, and the restored scan needs its command queue running again.
    EXPECT_TRUE(timers.IsTimerRunning(TIMER_KEY_CMD_QUEUE));
    // Command 492 is checked again, because the restored scan type is the network scan.
    EXPECT_NE(std::find(host.ribbon.begin(), host.ribbon.end(), std::make_pair(UINT(492), true)), host.ribbon.end());
    // The removed connection was a plain device without a log, so an empty list says that the
    // devices of the scan all survived being set aside and brought back.
    EXPECT_TRUE(deleted.empty());

    // Set aside again by the next connection, and let go by the next emptying.
    conn.OnConnectByIp();
    EXPECT_TRUE(ctx.m_arrEncoders.empty());
    EXPECT_TRUE(deleted.empty());
    // Emptying the tables also gives up the held scan. This is the point at which its devices are
    // deleted, and there is no way back after it.
    EmptyScanTables(ctx);
    EXPECT_EQ(ctx.m_pHeldScan, nullptr);
    // The four are the encoder, decoder, product and discovered device of `FillScan`, one from
    // each list.
    EXPECT_EQ(deleted.size(), 4u);
}

TEST_F(SingleConnectionTest, TheFrameLinkRefusesUnusableAddressesAndReportsRefusedPorts)
{
    platform::CollectingTarget window;
    // The TCP client needs a window to notify, and this one collects the messages in place of the
    // frame.
    parts.tcpClient.SetNotifyWindow(&window);
    CSharedTcpLink& frameLink = session.m_tcpLink;
    CSharedConsoleLink consoleLink(frameLink);
    // A second connection object on the same context, host and timers as `conn`, but with the
    // session's own TCP link behind the console.
    CSingleConnection real(ctx, host, host.Roles(), host, host, host, queue, consoleLink, ports, timers, session.m_selection,
                           session.m_netScan);

    // This port must stay closed for the whole loop, since the last row expects its connection to
    // be refused.
    LoopbackPort refused(false);
    struct Row {
        CString address;
        int port;
        bool connects;
    } rows[] = {
        {u"000.000.000.000", 23, false},
        {u"255.255.255.255", 23, false},
        {u"127.000.000.001", refused.port, false},
    };
    for (const Row& r : rows) {
        host.enteredIp = r.address;
        host.enteredPort = r.port;
        // Each row brings up one message box and so needs one queued answer.
        prompts.Answer(IDOK);
        real.OnConnectByIp();
        EXPECT_EQ(prompts.Prompts().back().text, u"Can't connect to device with IP Address " + r.address +
                                                     CString::Formatted(u" Port %d", r.port));
        EXPECT_EQ(ctx.m_pConnectedDevice, nullptr);
    }

    LoopbackPort listening(true);
    host.enteredIp = u"127.000.000.001";  // zero-padded parts are decimal
    host.enteredPort = listening.port;
    real.OnConnectByIp();
    // Still the three messages of the rows above, so the successful connection showed none.
    EXPECT_EQ(prompts.Prompts().size(), 3u);
    ASSERT_NE(ctx.m_pConnectedDevice, nullptr);
    EXPECT_FALSE(frameLink.IsTcpConnected());  // the test connection was closed again
}

TEST_F(SingleConnectionTest, UsbRowsGiveThePortNameAndTheNextRunPreselectsIt)
{
    FillScan();
    // COM3 drops out because its description doesn't begin with `USB`. The other two have
    // different endings, which shows that only the beginning counts.
    ports.ports = {{u"COM3", u"PCI Serial"}, {u"COM12", u"USB Serial Port"}, {u"COM104", u"USB CDC"}};
    // The dialog works with padded rows, two blanks on either side, so the command has to trim the
    // pick before using it as a port name.
    host.pickedPort = u"  COM12  ";
    host.pickedMaster = 1;
    host.duringUsbScan = [&] {
        // Runs inside the search dialog, when the device already exists. It must be complete by
        // then, with its owner, the master answer and the number of ports to search.
        CSDevice* d = ctx.m_pConnectedDevice;
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->MasterControllerAnswer, 1);
        EXPECT_EQ(d->UsbScanProgress, 0);
        // One port was picked, so one is searched although two were offered.
        EXPECT_EQ(d->SearchPortCount, 1);
        EXPECT_EQ(d->Owner, &host.frame);
    };

    conn.OnUsbDevice();

    EXPECT_EQ(host.offeredUsb.rows, (std::vector<CString>{u"  COM12  ", u"  COM104  "}));
    // Nothing was chosen before, so no row is preselected.
    EXPECT_EQ(host.offeredUsb.preselected, u"");
    EXPECT_EQ(host.offeredUsb.masterController, 0);
    // The member list keeps the bare names, while the dialog got the padded ones.
    EXPECT_EQ(conn.m_arrUsbPorts, (std::vector<CString>{u"COM12", u"COM104"}));
    EXPECT_EQ(conn.m_strChosenUsbPort, u"COM12");
    EXPECT_EQ(conn.m_nMasterController, 1);
    EXPECT_EQ(host.scanStatusLines, std::vector<CString>{u"Checking COM12 [115200]"});
    EXPECT_EQ(host.ribbon, RibbonFor(495));
    EXPECT_EQ(ctx.m_nScanType, SCAN_SINGLE_SERIAL);
    ExpectScanEmptied();
    EXPECT_NE(ctx.m_pConnectedDevice, nullptr);  // found: it stays

    host.pickedPort = u"  COM104  ";
    conn.OnUsbDevice();
    // The preselected text is padded again from the stored name `COM12`, so that it matches a row
    // of the dialog.
    EXPECT_EQ(host.offeredUsb.preselected, u"  COM12  ");
    EXPECT_EQ(host.offeredUsb.masterController, 1);
    EXPECT_EQ(conn.m_strChosenUsbPort, u"COM104");

    // Automatic search: every USB port is searched and no status line is preset.
    host.pickedPort = u"Auto";
    // With `Auto` the count is 2, one for each USB port in the list.
    host.duringUsbScan = [&] { EXPECT_EQ(ctx.m_pConnectedDevice->SearchPortCount, 2); };
    conn.OnUsbDevice();
    EXPECT_EQ(conn.m_strChosenUsbPort, u"");
    EXPECT_EQ(host.scanStatusLines.back(), u"");
}

TEST_F(SingleConnectionTest, WithoutUsbPortsTheUsbCommandTellsWhyAndMakesNoDevice)
{
    // Two wordings are told apart. With no port at all, or a listing that failed, it is `was not
    // detected`; with ports but none of them USB, it is `not detected`. The last row also shows
    // that the description must begin with capital `USB`: `usb serial` and ` USB` with a leading
    // blank don't count.
    struct Row {
        bool listed;
        std::vector<FakePortList::Port> ports;
        const char16_t* logLine;
        const char16_t* message;
    } rows[] = {
        {true, {}, u"12:00:00    USB port was not detected.\r\n", u"USB port was not detected: Please, connect USB cable."},
        {false, {}, u"12:00:00    USB port was not detected.\r\n", u"USB port was not detected: Please, connect USB cable."},
        {true,
         {{u"COM1", u"Communications Port"}, {u"COM2", u"usb serial"}, {u"COM3", u" USB"}},
         u"12:00:00    USB port not detected.\r\n",
         u"USB port not detected: Please, connect USB cable."},
    };
    for (const Row& r : rows) {
        // The scan of the row before was restored, so each pass adds further devices to lists that
        // are not empty. That is why the check below asks for filled lists and not for exact
        // sizes.
        FillScan();
        host.log.clear();
        host.calls.clear();
        ports.listResult = r.listed;
        ports.ports = r.ports;
        prompts.Answer(IDOK);
        conn.OnUsbDevice();
        EXPECT_EQ(prompts.Prompts().back().text, r.message);
        EXPECT_EQ(prompts.Prompts().back().caption, u"Scan USB Failed.");
        EXPECT_EQ(prompts.Prompts().back().type, UINT(MB_OK | MB_ICONERROR));
        EXPECT_EQ(host.log, std::vector<CString>{r.logLine});
        EXPECT_FALSE(host.Called("usb select dialog"));
        EXPECT_EQ(ctx.m_pConnectedDevice, nullptr);
        // The common opening emptied the tree for the connection; with no
        // port to connect through, the scan it set aside comes back whole.
        const auto emptied = std::find(host.calls.begin(), host.calls.end(), "devices tree 0");
        // Has to stop the test when the entry isn't there, since the next search starts from this
        // position.
        ASSERT_NE(emptied, host.calls.end());
        EXPECT_NE(std::find(emptied, host.calls.end(), "devices tree 1"), host.calls.end());
        EXPECT_EQ(ctx.m_nScanType, SCAN_NONE);
        EXPECT_EQ(ctx.m_nTxCount, 2);
        EXPECT_EQ(ctx.m_nRxCount, 1);
        // The selected row is not part of what comes back; it stays at -1.
        EXPECT_EQ(ctx.m_nSelectedTxRecord, -1);
        EXPECT_FALSE(ctx.m_arrEncoders.empty() || ctx.m_arrDecoders.empty() || ctx.m_arrProducts.empty() ||
                     ctx.m_arrDiscovered.empty());
        // With the scan back in the context nothing may stay held, or a later emptying would find
        // the same devices in two places.
        EXPECT_EQ(ctx.m_pHeldScan, nullptr);
        EXPECT_TRUE(deleted.empty());
        EXPECT_TRUE(timers.IsTimerRunning(TIMER_KEY_CMD_QUEUE));
        // The command queue goes on, but the tick of the network scan does not: the tables come
        // back, the unfinished scan is not resumed.
        EXPECT_FALSE(timers.IsTimerRunning(TIMER_KEY_NETWORK_SCAN));
    }
}

TEST_F(SingleConnectionTest, TheUsbDeviceGoesWhenTheSearchFailsOrIsStopped)
{
    ports.ports = {{u"COM11", u"USB"}};
    // The rows are a search that finds a unit, one that finds none, one whose device was selected
    // before it failed, and one stopped while running. The last is dropped although the dialog
    // reports a unit.
    struct Row {
        int found;
        bool selectedDuringRun;
        bool stop;
        bool kept;
    } rows[] = {
        {1, false, false, true},
        {0, false, false, false},
        {0, true, false, false},
        {1, true, true, false},
    };
    for (const Row& r : rows) {
        // A row that keeps its device leaves it behind for the next one. Deleting a null pointer
        // does nothing, so this also suits the first row.
        delete ctx.m_pConnectedDevice;
        ctx.m_pConnectedDevice = nullptr;
        host.usbFound = r.found;
        // The hook captures the row by reference. That holds because it runs inside `OnUsbDevice`
        // below and is replaced at the start of the next pass.
        host.duringUsbScan = [&] {
            if (r.selectedDuringRun)
                ctx.m_pSelectedDevice = ctx.m_pGuiDevice = ctx.m_pConnectedDevice;
            // The device is deleted while `OnUsbDevice` is still waiting for the dialog. When
            // control returns there, the connected device is gone and must not be used or deleted
            // again.
            if (r.stop)
                conn.CloseUsbScanDevice();
        };
        conn.OnUsbDevice();
        EXPECT_EQ(ctx.m_pConnectedDevice != nullptr, r.kept) << r.found << r.selectedDuringRun << r.stop;
        if (!r.kept) {
            EXPECT_EQ(ctx.m_pSelectedDevice, nullptr);
            EXPECT_EQ(ctx.m_pGuiDevice, nullptr);
        }
    }
}

// This differs from the IP command, where Cancel keeps the tables. Here the opening has already
// run when the port dialog appears, so the tables are empty and command 495 is checked even though
// no device is made.
TEST_F(SingleConnectionTest, CancelInThePortDialogKeepsTheOpeningDone)
{
    FillScan();
    ports.ports = {{u"COM11", u"USB"}};
    host.usbResult = IDCANCEL;
    conn.OnUsbDevice();
    EXPECT_EQ(ctx.m_pConnectedDevice, nullptr);
    EXPECT_FALSE(host.Called("usb scan dialog"));
    ExpectScanEmptied();
    EXPECT_EQ(host.ribbon, RibbonFor(495));
    EXPECT_EQ(conn.m_strChosenUsbPort, u"");
}

TEST_F(SingleConnectionTest, Rs232SearchesTheLastUsbListAndForgetsWhatItDeletes)
{
    FillScan();
    // The port list is set by hand as an earlier USB command would have left it. This command uses
    // that list and does not ask for the ports itself.
    conn.m_arrUsbPorts = {u"COM11"};
    // The controller shown on the canvas is a project device that goes.
    ctx.m_pSelectedController = ctx.m_arrProducts[0];
    // The selectable list now holds a switcher from `FillScan` and a product that is about to go.
    // One such entry is enough for the whole list to be cleared.
    ctx.AddSelectableDevice(ctx.m_arrProducts[0]);

    conn.OnRs232Device();

    EXPECT_EQ(ports.lists, 0);
    EXPECT_EQ(conn.m_arrUsbPorts, std::vector<CString>{u"COM11"});
    // Unlike the IP command, this one doesn't clear panel 3 during its opening.
    EXPECT_FALSE(host.Called("panel 3"));
    EXPECT_EQ(host.ribbon, RibbonFor(496));
    EXPECT_EQ(ctx.m_nScanType, SCAN_SINGLE_SERIAL);
    ExpectScanEmptied();
    // The controller was one of the products leaving the tables, so the selection and the canvas
    // must let go of it.
    EXPECT_EQ(ctx.m_pSelectedController, nullptr);
    EXPECT_TRUE(host.Called("canvas cleared"));
    EXPECT_EQ(ctx.m_nSelectableCount, 0);
    // Clearing the count alone would not do: the slot itself has to be null so that it no longer
    // names a device that left the scan.
    EXPECT_EQ(ctx.m_pSelectableDevices[1], nullptr);
    ASSERT_NE(ctx.m_pConnectedDevice, nullptr);
    EXPECT_EQ(ctx.m_pConnectedDevice->Owner, &host.frame);

    // A selectable list of switchers only stays as it was.
    host.calls.clear();
    // The fixed switchers stay through the opening, so pointers to them remain valid. The list,
    // the selected controller and the canvas are therefore left alone.
    ctx.AddSelectableDevice(ctx.m_arrSwitchers[1]);
    ctx.m_pSelectedController = ctx.m_arrSwitchers[1];
    conn.OnRs232Device();
    EXPECT_EQ(ctx.m_nSelectableCount, 1);
    EXPECT_EQ(ctx.m_pSelectedController, ctx.m_arrSwitchers[1]);
    EXPECT_FALSE(host.Called("canvas cleared"));
}

TEST_F(SingleConnectionTest, ChooseUsbPortRefreshesTheListWithoutADialog)
{
    // A port left from an earlier choice. It is not in the new list, and refreshing clears the
    // choice.
    conn.m_strChosenUsbPort = u"COM12";
    ports.ports = {{u"COM1", u"Communications Port"}, {u"COM11", u"USB Serial"}};
    conn.ChooseUsbPort();
    EXPECT_EQ(conn.m_arrUsbPorts, std::vector<CString>{u"COM11"});
    EXPECT_EQ(conn.m_strChosenUsbPort, u"");
    // With a USB port found the master flag is switched on. The second half sets it to 0 first and
    // shows that without a USB port it isn't touched.
    EXPECT_EQ(conn.m_nMasterController, 1);
    EXPECT_TRUE(host.log.empty());

    conn.m_nMasterController = 0;
    ports.ports = {{u"COM1", u"Communications Port"}};
    conn.ChooseUsbPort();
    EXPECT_TRUE(conn.m_arrUsbPorts.empty());
    EXPECT_EQ(conn.m_nMasterController, 0);
    // The log gets the same line as in the USB command, but no message box follows.
    EXPECT_EQ(host.log, std::vector<CString>{u"12:00:00    USB port not detected.\r\n"});
    EXPECT_TRUE(prompts.Prompts().empty());
}

TEST_F(SingleConnectionTest, RescanOfADecoderInsertsItInFrontOfTheOlderOneAndSelectsIt)
{
    CSDevice* other = Tracked("other decoder", 38, u"192.168.1.70");
    // The stored address is padded with zeros and the rescan uses the short form. They have to
    // count as the same address for the new device to land in front of this one.
    CSDevice* older = Tracked("older", 38, u"192.168.001.060");
    ctx.m_arrDecoders = {other, older};
    ctx.m_arrSwitchers.push_back(new CSDevice());  // an IP system, whose links follow
    const CString reply = StatusReply("ZV-NX470DEC-II", "Hall");
    // The reply comes in two parts with empty takes before and between them, so the rescan has to
    // go on reading and join the parts until the prompt is complete.
    link.replies = {u"", reply.Left(40), u"", reply.Mid(40)};

    EXPECT_TRUE(conn.RescanOverSerial(u"192.168.1.60"));

    // Old text is cleared after connecting and before `STA` is sent, so a leftover prompt can't be
    // taken for the end of this answer.
    EXPECT_EQ(link.calls, (std::vector<std::string>{"connect 192.168.1.60:23", "clear received", "send STA\r",
                                                    "disconnect"}));
    // Collecting is switched on for the rescan and off again at its end.
    EXPECT_EQ(link.collectFlags, (std::vector<int>{1, 0}));
    EXPECT_EQ(link.takes, 4);
    // First 100 ms, then 10 ms between passes: four takes have three gaps.
    EXPECT_EQ(WaitLengths(), (std::vector<UINT>{100, 10, 10, 10}));
    ASSERT_EQ(ctx.m_arrDecoders.size(), 3u);
    CSDevice* d = ctx.m_arrDecoders[1];
    EXPECT_EQ(ctx.m_arrDecoders[0], other);
    // The new device takes index 1, the place of the older one, which moves to index 2. Nothing is
    // replaced or deleted.
    EXPECT_EQ(ctx.m_arrDecoders[2], older);
    EXPECT_EQ(d->DeviceType, 38);
    EXPECT_EQ(d->DeviceName, u"unknown");  // this report does not name the unit
    EXPECT_EQ(d->MainIPAddress, u"192.168.1.60");
    EXPECT_EQ(d->NewMainIPAddress, u"192.168.1.60");
    EXPECT_EQ(d->Owner, &host.frame);
    EXPECT_EQ(ctx.m_pSelectedDevice, d) << "the found unit is selected";
    // Selected with force: its panel, then its family's switcher on the canvas.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"wait cursor", "open gui none 1", "build 4k 0", "ip system links",
                                                    "panel 3 object", "wait cursor", "canvas device", "arrow cursor",
                                                    "arrow cursor"}));
    // Each part that arrives is logged as it is and empty takes leave no line. A line break then
    // closes the traffic before the line about the found unit.
    const std::vector<CString> expectedLog = {
        u"12:00:00    Rescan:\r", reply.Left(40), reply.Mid(40), u"\r\n",
        u"12:00:00    192.168.1.60 - \"unknown\" Device found\r\n"};
    EXPECT_EQ(host.log, expectedLog);

    // A second rescan of the same unit puts another device in front of it.
    link.replies = {reply};
    EXPECT_TRUE(conn.RescanOverSerial(u"192.168.1.60"));
    ASSERT_EQ(ctx.m_arrDecoders.size(), 4u);
    // The order is now other, newest, the first rescan's device, older. The search for the same
    // address stops at the first match, which by now is the device from the first rescan.
    EXPECT_EQ(ctx.m_arrDecoders[2], d);
    EXPECT_EQ(ctx.m_pSelectedDevice, ctx.m_arrDecoders[1]);
}

TEST_F(SingleConnectionTest, RescanOfAnEncoderGoesIntoTheEncoderList)
{
    link.replies = {StatusReply("ZV-NX5700ENC-II", "Stage")};
    // Switches off the logging of the traffic, so the single line expected below can only be the
    // one about the found unit.
    host.guiEventLog = 0;
    EXPECT_TRUE(conn.RescanOverSerial(u"10.0.0.8"));
    // No encoder with this address was known, so the device simply becomes the first entry of the
    // list. Which list it goes to depends on the model in the reply.
    ASSERT_EQ(ctx.m_arrEncoders.size(), 1u);
    EXPECT_EQ(ctx.m_arrEncoders[0]->DeviceType, 39);
    EXPECT_TRUE(ctx.m_arrDecoders.empty());
    // Traffic lines only with the log switch; the found line always.
    ASSERT_EQ(host.log.size(), 1u);
    EXPECT_TRUE(host.LogHas(" Device found\r\n"));
}

TEST_F(SingleConnectionTest, RescanThatFindsNoAvoipUnitLogsNotFoundAndStopsCollecting)
{
    // The rescan can fail at three points: no connection, so nothing is sent or read; a reply
    // without a prompt, which is read until 1000 passes are used up; and a prompt from a model
    // that is not an encoder or decoder, which ends after one pass.
    struct Row {
        const char* what;
        bool connects;
        std::deque<CString> replies;
        int takes;
        std::vector<std::string> linkCalls;
    } rows[] = {
        {"no connection", false, {}, 0, {"connect 10.0.0.9:23"}},
        {"no prompt", true, {u"STA\r\nbusy\r\n"}, 1000, {"connect 10.0.0.9:23", "clear received", "send STA\r",
                                                          "disconnect"}},
        {"another kind", true, {u"\r\nOK\r\nZV-NX470>"}, 1, {"connect 10.0.0.9:23", "clear received", "send STA\r",
                                                              "disconnect"}},
    };
    for (const Row& r : rows) {
        // The fresh link is assigned into the same object, because `conn` holds a reference to it.
        // This resets the counts and the call log between rows.
        link = FakeConsoleLink();
        link.connectResult = r.connects;
        link.replies = r.replies;
        host.log.clear();
        EXPECT_FALSE(conn.RescanOverSerial(u"10.0.0.9")) << r.what;
        EXPECT_EQ(link.takes, r.takes) << r.what;
        EXPECT_EQ(link.calls, r.linkCalls) << r.what;
        // Collecting starts before the connection is tried, so it has to be switched off again
        // even when the connection is refused.
        EXPECT_EQ(link.collectFlags, (std::vector<int>{1, 0})) << r.what;
        EXPECT_EQ(host.log.back(), u"12:00:00    Selected Device (10.0.0.9) not found.\r\n") << r.what;
        EXPECT_TRUE(ctx.m_arrEncoders.empty() && ctx.m_arrDecoders.empty()) << r.what;
        EXPECT_EQ(ctx.m_pSelectedDevice, nullptr) << r.what;
    }
    // The passes took their ten seconds on the test clock.
    EXPECT_GE(clock.NowMs(), 100 + 1000 * 10);
}

// A unit that answers with megabytes and never a prompt: the rescan keeps a
// bounded tail of it, says once in the log that it was cut, and ends with
// its message.
TEST_F(SingleConnectionTest, RescanOfAUnitThatTalksOnWithoutAPromptStaysBoundedAndEnds)
{
    // With the traffic lines off, the log holds only the note about the cut and the final message.
    host.guiEventLog = 0;
    link = FakeConsoleLink();
    // A single block of 100000 characters is already over the limit of 65536, so the cut happens
    // on the first take.
    const CString block = CString::FromUtf8(std::string(100000, 'x'));
    for (int i = 0; i < 100; ++i)  // 10 MB
        link.replies.push_back(block);
    host.log.clear();
    EXPECT_FALSE(conn.RescanOverSerial(u"10.0.0.9"));
    // All hundred blocks go past the limit, yet the note appears once, followed by the line that
    // ends the rescan.
    ASSERT_EQ(host.log.size(), 2u);
    EXPECT_EQ(host.log[0],
              u"12:00:00    Rescan: the answer of 10.0.0.9 was cut: more than 65536 characters without a prompt.\r\n");
    EXPECT_EQ(host.log[1], u"12:00:00    Selected Device (10.0.0.9) not found.\r\n");
    EXPECT_TRUE(ctx.m_arrEncoders.empty() && ctx.m_arrDecoders.empty());
}

TEST_F(SingleConnectionTest, ResetForScanFileLeavesOnlyTheThreeFixedSwitchers)
{
    FillScan();
    ConnectedAndSelected();
    // The fourth entry, index 3, stands behind the three fixed switchers. It has to go, and the
    // selected controller set below must not keep pointing at it.
    ctx.m_arrSwitchers.push_back(Tracked("ip system"));
    ctx.m_pSelectedController = ctx.m_arrSwitchers[3];
    IpCommandRequest request;
    request.Address = u"10.0.0.5";
    request.Opcode = 1;
    // Something has to be waiting in the queue, or the count of 0 at the end would prove nothing.
    ASSERT_TRUE(queue.QueueIpCommand(request));

    conn.ResetForScanFile();

    // The connected device is also the selected and the GUI device, so a count of one shows that
    // it wasn't deleted through each pointer.
    EXPECT_EQ(std::count(deleted.begin(), deleted.end(), "delete connected"), 1);
    EXPECT_EQ(std::count(deleted.begin(), deleted.end(), "delete ip system"), 1);
    ASSERT_EQ(ctx.m_arrSwitchers.size(), 3u);
    // The order is fixed: index 0 is type 45, then 43 and 44. Code that reaches a switcher by its
    // index depends on it.
    const int types[] = {45, 43, 44};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ctx.m_arrSwitchers[static_cast<size_t>(i)]->DeviceType, types[i]);
        EXPECT_EQ(ctx.m_arrSwitchers[static_cast<size_t>(i)]->ModelName, DeviceModelName(types[i]));
        EXPECT_EQ(ctx.m_arrSwitchers[static_cast<size_t>(i)]->Owner, &host.frame);
    }
    EXPECT_EQ(ctx.m_nTxCount, 0);
    EXPECT_TRUE(ctx.m_arrEncoders.empty() && ctx.m_arrProducts.empty());
    EXPECT_EQ(ctx.m_pSelectedController, nullptr);
    EXPECT_EQ(ctx.m_pSwitcherRef4k, nullptr);
    EXPECT_EQ(ctx.m_nSelectedTxRecord, -1);
    EXPECT_EQ(queue.GetQueuedCount(), 0);
    // The order counts: panel and canvas are cleared first, then the switchers are made anew, and
    // the switch files are loaded after that. There is no save question here, so the reset itself
    // doesn't ask.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"panel 3", "canvas cleared", "switchers recreated", "io link off",
                                                    "switch files", "system list", "devices tree 0"}));
}

TEST_F(SingleConnectionTest, TheOpenIpSystemIsOnlyAskedAboutWhenItHasChanges)
{
    // `goOn` is false for Cancel alone. A failed write still lets the caller go on, and `saved`
    // then means that the write was tried, not that it worked.
    struct Row {
        const char* what;
        bool withSystem;
        int modified;
        INT_PTR result;
        int noFlag;
        bool writes;
        bool goOn;
        bool saved;
    } rows[] = {
        {"three switchers", false, 0, IDOK, 0, true, true, false},
        {"unchanged system", true, 0, IDOK, 0, true, true, false},
        {"yes", true, 1, IDOK, 0, true, true, true},
        {"yes, write fails", true, 1, IDOK, 0, false, false, true},
        {"no", true, 1, IDOK, 1, true, true, false},
        {"cancel", true, 1, IDCANCEL, 0, true, false, false},
    };
    CSDevice* system = Tracked("ip system");
    for (const Row& r : rows) {
        // Shrinking the list drops the pointer and does not delete the device, so the same
        // `system` can be used in each row.
        ctx.m_arrSwitchers.resize(3);
        if (r.withSystem)
            ctx.m_arrSwitchers.push_back(system);
        system->Modified = r.modified;
        host.calls.clear();
        host.written.clear();
        host.saveDialogResult = r.result;
        host.saveNoFlag = r.noFlag;
        host.writeResult = r.writes;
        EXPECT_EQ(conn.ConfirmSaveIoLinkDevice(), r.goOn) << r.what;
        // The dialog depends on the modified mark alone: an open system without changes goes
        // through with no question.
        EXPECT_EQ(host.Called("is save dialog"), r.modified != 0) << r.what;
        EXPECT_EQ(host.written, r.saved ? std::vector<CSDevice*>{system} : std::vector<CSDevice*>{}) << r.what;
    }
    // A null open system asks nothing either.
    ctx.m_arrSwitchers.back() = nullptr;
    // The last row left the system in the list, so the entry set to null is the fourth one. The
    // object itself is still held by `system`.
    EXPECT_TRUE(conn.ConfirmSaveIoLinkDevice());
    ctx.m_arrSwitchers.resize(3);
    // After the null entry is removed no list owns the device, so the test deletes it itself.
    delete system;
}
