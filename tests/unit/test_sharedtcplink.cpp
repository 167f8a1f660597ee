// The frame's TCP link: draining the receive ring into one device or into the
// received text, the telnet filter, cutting the received text, logged sends,
// reconnecting (against a loopback peer) and the worker-message handlers.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "device/csdevice.h"
#include "device/csdeviceneighbours.h"
#include "platform/messages.h"
#include "platform/nestedloops.h"
#include "platform/uiwait.h"
#include "scan/sharedtcplink.h"
#include "tests/support/devicetestsupport.h"
#include "tests/support/loopbacksocket.h"
#include "tests/support/scantestsupport.h"

namespace {

// Stands in for the frame: it records what the link asks of it and lets a test run code in the
// middle of a log line or a loading dialog, which is how re-entrant calls are staged.
class FakeLinkHost : public RecordingScanHost {
public:
    int GetGuiEventLog() const override { return guiEventLog; }
    // A fixed stamp lets the tests compare whole log lines.
    CString MakeLogTimestamp() override { return u"12:00:00    "; }
    void AppendLog(const CString& text) override
    {
        // Stored before the callback runs, so lines logged by a nested call land after this one.
        log.push_back(text);
        if (onLog)
            onLog();
    }
    bool IsSystemConfigLoadingOpen() const override { return loadingOpen; }
    bool HasSystemConfigLoadingUnit() const override { return loadingUnit; }
    // The USB connection's first step is the save question: answered with
    // Cancel, the connection ends there.
    bool ConfirmSaveProject() override
    {
        ++usbDeviceRuns;
        return false;
    }
    bool RunSingleLoadingDialog(CSDevice& device) override
    {
        // A device without a dialog is turned away before anything is recorded, so dialogRuns
        // holds only dialogs that really ran.
        if (!device.SingleLoadingDialog)
            return false;
        dialogRuns.push_back(&device);
        // Copied while the dialog runs, because the link resets the flag afterwards and a later
        // look would not show it. The initial -1 means no dialog has run.
        modalFlagDuringRun = device.SingleLoadingModal;
        if (onDialog)
            onDialog();
        return true;
    }
    std::function<void()> onLog;
    std::function<void()> onDialog;

    int guiEventLog = 0;
    bool loadingOpen = false;
    bool loadingUnit = false;
    std::vector<CString> log;
    int usbDeviceRuns = 0;
    std::vector<CSDevice*> dialogRuns;
    int modalFlagDuringRun = -1;
};

// A device whose controller link collects the bytes it is given.
struct Unit {
    // Kind 3 is the connection by address in these tests, the one kind for which a
    // single-connection device receives the TCP bytes. The default of 1 therefore makes a unit
    // that is passed over for them.
    explicit Unit(int type, int kind = 1, const char16_t* ip = u"10.0.0.5")
    {
        device.DeviceType = type;
        device.ConnectionKind = kind;
        device.MainIPAddress = ip;
        device.Controller = new DeviceController(&device, type);
        // A status read in flight: until the unit's prompt the reply parser
        // keeps every byte it is given.
        device.Controller->CurrentOp = MC_OP_STA;
    }
    // Turns the prompt text back into bytes, one per character, so U+00FF gives 255. The text
    // keeps growing over a test, so a comparison covers everything received so far and not just
    // the last drain.
    std::vector<BYTE> Received() const
    {
        std::vector<BYTE> bytes;
        for (char16_t c : device.Controller->PromptText.view())
            bytes.push_back(static_cast<BYTE>(c));
        return bytes;
    }
    CSDevice device;
};

std::vector<BYTE> Bytes(std::initializer_list<int> values)
{
    // Taking int values lets the tests write 255 or 0 next to character literals without casts. A
    // plain string literal picks the other overload.
    std::vector<BYTE> out;
    for (int v : values)
        out.push_back(static_cast<BYTE>(v));
    return out;
}

std::vector<BYTE> Bytes(const std::string& text)
{
    return std::vector<BYTE>(text.begin(), text.end());
}

// The link of a scan session whose device pointers the tests set to units of
// their own.
class SharedTcpLinkTest : public testing::Test {
protected:
    // A test's units are locals of its body and are gone before the fixture is destroyed. Clearing
    // the pointer here keeps the session's teardown from meeting a dead device.
    ~SharedTcpLinkTest() override { ctx.m_pConnectedDevice = nullptr; }
    // Fills the ring directly and posts no message, so a test decides when, and with what count,
    // the data handler runs.
    void Arrive(const std::vector<BYTE>& bytes) { client.Ring().Append(bytes.data(), static_cast<int>(bytes.size())); }
    void Arrive(const std::string& text) { Arrive(Bytes(text)); }

    // Members are built in this order and destroyed in reverse. The waiter needs the clock, the
    // rig needs the host and port, and the references at the end bind into the finished rig, so
    // moving one up would bind it too early.
    platform::TestClock clock;
    platform::TestUiWaiter waiter{clock};
    platform::ScopedUiWaiter useWaiter{waiter};
    ScriptedDeviceUi deviceUi;
    FakeLinkHost host;
    RecordingCmdPort port;
    SessionRig rig{host, port};
    CScanContext& ctx = rig.session.m_scan;
    CTcpClient& client = rig.tcpClient;
    CDeviceTcpClient& deviceClient = rig.deviceTcpClient;
    CSharedTcpLink& link = rig.session.m_tcpLink;
};

}  // namespace

TEST_F(SharedTcpLinkTest, ALaterDataMessageFindsTheRingDrainedAndDoesNothing)
{
    Unit selected(10);
    ctx.m_pSelectedDevice = &selected.device;
    host.guiEventLog = 1;
    Arrive("OK\r");
    Arrive("+");  // a second receive whose message comes later
    // One call empties the ring, both receives included, and logs them as a single line of 4
    // bytes. The message for the second receive then finds nothing: no bytes are handed on and no
    // line is logged.
    EXPECT_EQ(link.OnTcpClientData(4, 0), 1);
    EXPECT_EQ(selected.Received(), Bytes("OK\r+"));
    ASSERT_EQ(host.log.size(), 1u);
    EXPECT_EQ(host.log[0], u"12:00:00    R(10.0.0.5)[4]>> OK\r+\r\n");
    EXPECT_EQ(link.OnTcpClientData(1, 0), 1);
    EXPECT_EQ(selected.Received().size(), 4u);
    EXPECT_EQ(host.log.size(), 1u);
    EXPECT_EQ(link.m_nReceiveBusy, 0);
}

TEST_F(SharedTcpLinkTest, TelnetNegotiationIsStrippedOnlyForTheAmplifierConsoles)
{
    // A negotiation of three bytes, then A, B, a zero and C. The filter removes the first three
    // and the zero, leaving ABC and a logged count of 3. Unfiltered, the count is 7 but the logged
    // text stops at the zero, after AB.
    const std::vector<BYTE> sent = Bytes({255, 251, 1, 65, 66, 0, 67});
    struct Row {
        const char* what;
        int connectedType, connectedKind;  // -1: no single-connection device
        int guiType;                       // -1: no GUI device
        std::vector<BYTE> reaches;
        const char16_t* logged;
    } rows[] = {
        {"type 16 by address", 16, 3, -1, Bytes("ABC"), u"12:00:00    R(10.0.0.5)[3]>> ABC\r\n"},
        {"type 37 by address", 37, 3, -1, sent, u"12:00:00    R(10.0.0.5)[7]>> \u00FF\u00FB\u0001AB\r\n"},
        {"GUI device of type 15", -1, 0, 15, Bytes("ABC"), u"12:00:00    R(10.0.0.5)[3]>> ABC\r\n"},
        // The single-connection device decides even when the bytes go to the GUI device.
        {"type 16 not by address", 16, 1, 15, sent, u"12:00:00    R(10.0.0.5)[7]>> \u00FF\u00FB\u0001AB\r\n"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // Both units are built for every row, even with type -1; the pointers set below decide
        // whether the link sees them.
        Unit connected(r.connectedType, r.connectedKind);
        Unit gui(r.guiType);
        ctx.m_pConnectedDevice = r.connectedType >= 0 ? &connected.device : nullptr;
        ctx.m_pGuiDevice = r.guiType >= 0 ? &gui.device : nullptr;
        host.guiEventLog = 1;
        host.log.clear();
        Arrive(sent);
        link.OnTcpClientData(7, 0);
        // Mirrors the link's choice for these rows: a single-connection device takes the bytes
        // when its kind is 3, otherwise they go to the GUI device.
        const Unit& target = r.connectedKind == 3 ? connected : gui;
        EXPECT_EQ(target.Received(), r.reaches);
        ASSERT_EQ(host.log.size(), 1u);
        EXPECT_EQ(host.log[0], CString(r.logged));
        EXPECT_EQ(client.Ring().GetCount(), 0);
    }
}

TEST_F(SharedTcpLinkTest, ANegotiationSplitBetweenTwoReceivesIsStillDroppedWhole)
{
    Unit amp(16, 3);
    ctx.m_pConnectedDevice = &amp.device;
    // The filter has to remember its position between drains. The 255 ending this receive belongs
    // with the 253 and 3 that open the next, and the 254 ending that one takes the following 1
    // with it. A filter that started afresh each time would let the leftover bytes through as
    // text.
    Arrive(Bytes({65, 255}));
    link.OnTcpClientData(2, 0);
    Arrive(Bytes({253, 3, 66, 254}));
    link.OnTcpClientData(4, 0);
    Arrive(Bytes({1, 67}));
    link.OnTcpClientData(2, 0);
    EXPECT_EQ(amp.Received(), Bytes("ABC"));
}

TEST_F(SharedTcpLinkTest, BytesGoToExactlyOneDeviceOrAreDropped)
{
    // All four are of type 10, which has no telnet filter, so the two bytes sent per row arrive as
    // two and the sizes can be compared directly.
    Unit connected(10, 3), connectedByUsb(10, 1), gui(10), selected(10);
    struct Row {
        const char* what;
        CSDevice* connected;
        CSDevice* gui;
        CSDevice* selected;
        const Unit* target;
    } rows[] = {
        {"by address wins", &connected.device, &gui.device, &selected.device, &connected},
        {"then the GUI device", &connectedByUsb.device, &gui.device, &selected.device, &gui},
        {"then the selected device", &connectedByUsb.device, nullptr, &selected.device, &selected},
        {"none applies", &connectedByUsb.device, nullptr, nullptr, nullptr},
    };
    const std::vector<const Unit*> all = {&connected, &connectedByUsb, &gui, &selected};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // The units are shared by all rows and keep what they received, so each row measures
        // growth: two bytes for the target and none for the others.
        std::vector<size_t> before;
        for (const Unit* u : all)
            before.push_back(u->Received().size());
        ctx.m_pConnectedDevice = r.connected;
        ctx.m_pGuiDevice = r.gui;
        ctx.m_pSelectedDevice = r.selected;
        Arrive("xy");
        link.OnTcpClientData(2, 0);
        EXPECT_EQ(client.Ring().GetCount(), 0);  // taken even when dropped
        for (size_t i = 0; i < all.size(); ++i)
            EXPECT_EQ(all[i]->Received().size(), before[i] + (all[i] == r.target ? 2 : 0)) << i;
    }
}

TEST_F(SharedTcpLinkTest, ReceivedLineNeedsTheLogSwitchAndNoModalLoading)
{
    Unit selected(10);
    ctx.m_pSelectedDevice = &selected.device;
    // The log switch is off for the first byte; for the second it is on, but a modal loading runs.
    // Either condition alone silences the log, and neither holds back the bytes.
    Arrive("a");
    link.OnTcpClientData(1, 0);
    host.guiEventLog = 1;
    selected.device.SingleLoadingModal = 1;
    Arrive("b");
    link.OnTcpClientData(1, 0);
    EXPECT_TRUE(host.log.empty());
    EXPECT_EQ(selected.Received(), Bytes("ab"));
}

TEST_F(SharedTcpLinkTest, CollectModeTrimsAtTheRescansBoundAndTighterOutsideIt)
{
    Unit selected(10);
    ctx.m_pSelectedDevice = &selected.device;
    const std::string chunk(1000, 'x');

    // Collecting through this call uses the rescan's wide bound. The 3000 characters that follow
    // stay whole, although they exceed the 2048 allowed outside a rescan, and none of them reach
    // the selected device.
    link.SetCollectReplies(1);
    for (int i = 0; i < 3; ++i) {
        Arrive(chunk);
        link.OnTcpClientData(1000, 0);
    }
    EXPECT_EQ(link.m_strReceivedText.GetLength(), 3000);
    EXPECT_TRUE(selected.Received().empty());
    // A unit that talks on without a prompt: the rescan's text stays bounded
    // and the log says once that it was cut.
    const std::string flood(8000, 'f');
    // 800000 characters in all, so the text is cut many times over while the log still gets a
    // single line. The count passed is 1 although 8000 bytes wait: the drain goes by the ring, not
    // by the message.
    for (int i = 0; i < 100; ++i) {
        Arrive(flood);
        link.OnTcpClientData(1, 0);
        ASSERT_LE(link.m_strReceivedText.GetLength(), CSharedTcpLink::RESCAN_COLLECT_LIMIT);
    }
    // A cut must not go too far either: at least the amount to keep remains.
    EXPECT_GE(link.m_strReceivedText.GetLength(), CSharedTcpLink::RESCAN_COLLECT_KEEP);
    ASSERT_EQ(host.log.size(), 1u);
    EXPECT_EQ(host.log[0], u"12:00:00    Reply cut: more than 65536 characters came without a prompt.\r\n");
    host.log.clear();
    link.SetCollectReplies(0);

    link.m_bCollectReplies = 0;
    link.m_strReceivedText.Empty();
    // An open configuration loading dialog without a unit also collects the text, but under the
    // tighter bound.
    host.loadingOpen = true;
    Arrive(chunk + "A");
    link.OnTcpClientData(1001, 0);
    Arrive(chunk + "B");
    link.OnTcpClientData(1001, 0);
    EXPECT_EQ(link.m_strReceivedText.GetLength(), 2002);  // not above 2048 yet
    // 2002 plus 47 makes 2049, one above 2048, which triggers the cut to 1536. The trailing Z
    // proves that the newest characters are kept and the oldest go.
    Arrive(std::string(46, 'y') + "Z");
    link.OnTcpClientData(47, 0);
    ASSERT_EQ(link.m_strReceivedText.GetLength(), 1536);
    EXPECT_EQ(link.m_strReceivedText.Right(1), u"Z");

    // With a loading unit set the bytes go to a device again.
    host.loadingUnit = true;
    Arrive("q");
    link.OnTcpClientData(1, 0);
    EXPECT_EQ(selected.Received(), Bytes("q"));
    EXPECT_EQ(link.m_strReceivedText.GetLength(), 1536);
}

TEST_F(SharedTcpLinkTest, CollectedTextEndsAtTheFirstZeroByte)
{
    link.m_bCollectReplies = 1;
    // The x after the zero is lost, not kept for later: text from one drain is taken as a
    // zero-terminated string.
    Arrive(Bytes({'O', 'K', 0, 'x'}));
    link.OnTcpClientData(4, 0);
    EXPECT_EQ(link.m_strReceivedText, u"OK");
}

TEST_F(SharedTcpLinkTest, TakeReceivedTextUntilCutsAtTheFirstDelimiter)
{
    // The delimiter goes out with the result. If it is missing, incomplete or in another case, the
    // result is empty and the text stays for a later try. An empty delimiter takes everything.
    struct Row {
        const char16_t* text;
        const char16_t* delimiter;
        const char16_t* result;
        const char16_t* left;
    } rows[] = {
        {u"12OK34", u"OK", u"12OK", u"34"},
        {u"123", u"OK", u"", u"123"},
        {u"12OK34", u"", u"12OK34", u""},
        {u"O", u"OK", u"", u"O"},
        {u"aOKbOK", u"OK", u"aOK", u"bOK"},
        {u"12ok34", u"OK", u"", u"12ok34"},
    };
    for (const Row& r : rows) {
        link.m_strReceivedText = r.text;
        EXPECT_EQ(link.TakeReceivedTextUntil(r.delimiter), CString(r.result)) << CString(r.text);
        EXPECT_EQ(link.m_strReceivedText, CString(r.left)) << CString(r.text);
        // Must be back at 0 on the path that finds nothing too, or later drains would think the
        // ring was in use.
        EXPECT_EQ(link.m_nReceiveBusy, 0);
    }
}

TEST_F(SharedTcpLinkTest, TakeReceivedTextUntilDrainsTheRingFirst)
{
    link.m_bCollectReplies = 1;
    // The delimiter is still in the ring. Without the drain the call would see only 12 and return
    // nothing; with it the text is 12OK34 and is cut after OK.
    link.m_strReceivedText = u"12";
    Arrive("OK34");
    EXPECT_EQ(link.TakeReceivedTextUntil(u"OK"), u"12OK");
    EXPECT_EQ(link.m_strReceivedText, u"34");
}

TEST_F(SharedTcpLinkTest, SendWithTheLinkDownLogsTheNotSentLine)
{
    Unit gui(10, 1, u"10.0.0.7"), selected(10, 1, u"10.0.0.8");
    EXPECT_EQ(link.SendToDevice(u"STA\r"), 0);
    EXPECT_TRUE(host.log.empty());

    // From here the target named in the log changes with the devices set: unknown with none, then
    // the selected device, then the GUI device, which takes precedence.
    host.guiEventLog = 1;
    EXPECT_EQ(link.SendToDevice(u"STA\r"), 0);
    ctx.m_pSelectedDevice = &selected.device;
    EXPECT_EQ(link.SendToDevice(u"STA\r"), 0);
    ctx.m_pGuiDevice = &gui.device;
    EXPECT_EQ(link.SendToDevice(u"STA\r"), 0);
    // A modal loading on the target silences this line as well, so four sends leave three lines.
    gui.device.SingleLoadingModal = 1;
    EXPECT_EQ(link.SendToDevice(u"STA\r"), 0);
    const std::vector<CString> expected = {
        u"12:00:00    Error no Connected: T(unknown)<< STA\r\r\n",
        u"12:00:00    Error no Connected: T(10.0.0.8)<< STA\r\r\n",
        u"12:00:00    Error no Connected: T(10.0.0.7)<< STA\r\r\n",
    };
    EXPECT_EQ(host.log, expected);
    BYTE raw = 'x';
    EXPECT_EQ(link.SendTcp(&raw, 1), 0);
}

TEST_F(SharedTcpLinkTest, ConnectRefusesUnusableTargetsWithoutTouchingTheNetwork)
{
    platform::CollectingTarget window;
    client.SetNotifyWindow(&window);
    // Port 0, a port above 65535 and a service name are refused like the unusable addresses; zero
    // padding does not hide 0.0.0.0.
    struct Row {
        const char16_t* host;
        const char16_t* port;
    } rows[] = {
        {u"0.0.0.0", u"23"},
        {u"000.000.000.000", u"23"},
        {u"255.255.255.255", u"23"},
        {u"127.0.0.1", u"0"},
        {u"127.0.0.1", u"70000"},
        {u"127.0.0.1", u"telnet"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(link.ConnectTcp(r.host, r.port), 0) << CString(r.host) << ":" << CString(r.port);
        EXPECT_FALSE(link.IsTcpConnected());
    }
    EXPECT_TRUE(waiter.Waits().empty());  // nothing was open, so no pauses
}

namespace {

// A console on 127.0.0.1 that takes connections one after the other.
class LoopbackConsole {
public:
    LoopbackConsole()
    {
        uint16_t port = 0;
        // The helper reports the port it bound, and PortText hands it to the link. The backlog
        // lets the system complete a connection before Accept is called, so a test can connect and
        // then accept on a single thread.
        m_listen = zvtest::BindLoopbackTcp(&port);
        listen(m_listen, 4);
        m_port = port;
    }
    ~LoopbackConsole()
    {
        CloseConnection();
        close(m_listen);
    }
    CString PortText() const { return CString::Formatted(u"%d", m_port); }
    bool Accept()
    {
        // Holds one connection at a time: accepting the next closes the previous. A test that
        // wants to see the link end the old one has to read that first.
        CloseConnection();
        pollfd p{m_listen, POLLIN, 0};
        // The time limit turns a connection that does not come into a failed test instead of a
        // hang.
        if (poll(&p, 1, 3000) != 1)
            return false;
        m_conn = accept(m_listen, nullptr, nullptr);
        return m_conn >= 0;
    }
    // Returns void because gtest's fatal assertions need that; a failure leaves this function
    // only, not the calling test.
    void Send(const std::string& text) { ASSERT_EQ(send(m_conn, text.data(), text.size(), 0), ssize_t(text.size())); }
    // What arrives within the time, up to `count` bytes; "<closed>" when the link ended.
    std::string Receive(size_t count)
    {
        std::string got;
        // TCP may deliver a command in pieces, so reading goes on until enough has come or nothing
        // arrives for three seconds. A read takes whatever is waiting, up to 256 bytes, so the
        // result can be longer than count, and stray extra bytes then show up in the comparison.
        while (got.size() < count) {
            pollfd p{m_conn, POLLIN, 0};
            if (poll(&p, 1, 3000) != 1)
                break;
            char buf[256];
            ssize_t n = recv(m_conn, buf, sizeof buf, 0);
            // Zero is an orderly end and a negative value an error such as a reset; both count as
            // closed.
            if (n <= 0)
                return got + "<closed>";
            got.append(buf, static_cast<size_t>(n));
        }
        return got;
    }
    void CloseConnection()
    {
        // Setting -1 afterwards makes a second call harmless, which Accept and the destructor rely
        // on.
        if (m_conn >= 0)
            close(m_conn);
        m_conn = -1;
    }

private:
    int m_listen = -1;
    int m_conn = -1;
    uint16_t m_port = 0;
};

std::vector<UINT> WaitLengths(const platform::TestUiWaiter& waiter)
{
    std::vector<UINT> out;
    for (const auto& w : waiter.Waits())
        out.push_back(w.ms);
    return out;
}

}  // namespace

TEST_F(SharedTcpLinkTest, ReconnectClosesPausesAndStartsWithAnEmptyRing)
{
    platform::CollectingTarget window;
    client.SetNotifyWindow(&window);
    LoopbackConsole console;
    Unit gui(10, 1, u"127.0.0.1");
    ctx.m_pGuiDevice = &gui.device;
    host.guiEventLog = 1;

    ASSERT_EQ(link.ConnectTcp(u"127.000.000.001", console.PortText()), 1);  // zero-padded parts are decimal
    ASSERT_TRUE(console.Accept());
    EXPECT_TRUE(link.IsTcpConnected());
    EXPECT_EQ(link.SendToDevice(u"STA\r"), 1);
    const BYTE raw[2] = {'A', 'B'};
    EXPECT_EQ(link.SendTcp(raw, 2), 1);
    EXPECT_EQ(console.Receive(6), "STA\rAB");
    // Only SendToDevice writes a log line; the two raw bytes went out without one.
    ASSERT_EQ(host.log.size(), 1u);
    EXPECT_EQ(host.log[0], u"12:00:00    T(127.0.0.1)[4]<< STA\r\r\n");

    console.Send("old");
    ASSERT_TRUE(window.WaitFor(1, 3000));
    EXPECT_EQ(window.Take().front().message, platform::WM_TCPCLIENT_DATA);
    // The window only collects messages and nobody drains, so the three old bytes are still in the
    // ring when the reconnect begins.
    EXPECT_EQ(link.GetTcpRxCount(), 3);

    ASSERT_EQ(link.ConnectTcp(u"127.0.0.1", console.PortText()), 1);
    // Closing the open link pauses 300 and then 100 ms, and 1000 ms more pass before the new
    // connection. The first connect adds nothing, as no link was open. The pauses run on the test
    // clock, hence 1400 below.
    EXPECT_EQ(WaitLengths(waiter), (std::vector<UINT>{300, 100, 1000}));
    EXPECT_EQ(clock.NowMs(), 1400);
    EXPECT_EQ(link.GetTcpRxCount(), 0);
    // Read before the next Accept, which would close this end itself and hide whether the link had
    // done so.
    EXPECT_EQ(console.Receive(1), "<closed>");  // the first connection ended
    ASSERT_TRUE(console.Accept());

    console.Send("Z");
    ASSERT_TRUE(window.WaitFor(1, 3000));
    BYTE b = 0;
    EXPECT_EQ(link.ReadTcpRxByte(b), 1);
    EXPECT_EQ(b, 'Z');
    EXPECT_EQ(link.ReadTcpRxByte(b), 0);
    // Drops the data message, so that the wait below is met by the closed message and not by this
    // one.
    window.Take();

    // The peer drops the link: the closed message closes it on the frame's side.
    console.CloseConnection();
    ASSERT_TRUE(window.WaitFor(1, 3000));
    auto msgs = window.Take();
    EXPECT_EQ(msgs.back().message, platform::WM_TCPCLIENT_CLOSED);
    EXPECT_TRUE(link.IsTcpConnected());  // close-on-drop is off: the handler closes it
    LRESULT result = 0;
    EXPECT_TRUE(link.HandleMessage(msgs.back().message, msgs.back().wParam, msgs.back().lParam, result));
    EXPECT_EQ(result, 1);
    EXPECT_FALSE(link.IsTcpConnected());
    EXPECT_EQ(link.SendToDevice(u"STA\r"), 0);
}

// A text that no bytes carry whole leaves not at all, never cut short: the
// log says it was not sent, and the link takes the next command.
TEST_F(SharedTcpLinkTest, ATextNoByteCarriesIsNotSentAndTheLogSaysSo)
{
    platform::CollectingTarget window;
    client.SetNotifyWindow(&window);
    LoopbackConsole console;
    host.guiEventLog = 1;
    ASSERT_EQ(link.ConnectTcp(u"127.0.0.1", console.PortText()), 1);
    ASSERT_TRUE(console.Accept());
    // The dash U+2013 has no single-byte form, so the whole command is refused, not just that
    // character.
    EXPECT_EQ(link.SendToDevice(u"(SaveUN<A\u2013B             >)"), 0);
    // The explicit length keeps the zero inside the text; taken as an ordinary string it would end
    // there and look sendable.
    EXPECT_EQ(link.SendToDevice(CString(u"SPI01WNA\0B\r\n", 13)), 0);
    EXPECT_EQ(link.SendToDevice(u"STA\r"), 1);
    // The first bytes to arrive are those of the third command, so nothing of the two refused ones
    // went out ahead of it.
    EXPECT_EQ(console.Receive(4), "STA\r");
    ASSERT_EQ(host.log.size(), 3u);
    EXPECT_EQ(host.log[0], u"12:00:00    Error not sent, a character no command byte carries: T(unknown)<< "
                           u"(SaveUN<A\u2013B             >)\r\n");
    EXPECT_EQ(host.log[2], u"12:00:00    T(unknown)[4]<< STA\r\r\n");
    link.DisconnectTcp();  // its receive thread ends before the window it posts to
}

TEST_F(SharedTcpLinkTest, AConnectWithItsOwnTimeOutGivesUpThenAndLeavesTheUsualOne)
{
    platform::CollectingTarget window;
    client.SetNotifyWindow(&window);
    // A listener with backlog 0 that one connection fills: further requests go unanswered.
    uint16_t holePort = 0;
    const int hole = zvtest::BindLoopbackTcp(&holePort, SOCK_CLOEXEC);
    ASSERT_GE(hole, 0);
    listen(hole, 0);
    const int filler = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(holePort);
    ASSERT_EQ(connect(filler, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    const CString portText = CString::Formatted(u"%d", holePort);

    // The unanswered request ends after the given 1000 ms. The ordinary connect that follows waits
    // for the default again, so the special limit is not kept. No closing pauses appear, since
    // neither try had an open link.
    EXPECT_EQ(link.ConnectTcpWithin(u"127.0.0.1", portText, 1000), 0);
    EXPECT_FALSE(link.IsTcpConnected());
    EXPECT_EQ(link.ConnectTcp(u"127.0.0.1", portText), 0);
    EXPECT_EQ(WaitLengths(waiter), (std::vector<UINT>{1000, CTcpClient::DEFAULT_CONNECT_TIMEOUT_MS}));
    close(filler);
    close(hole);
}

TEST_F(SharedTcpLinkTest, DisconnectPausesEvenWhenTheLinkIsDown)
{
    // Called directly, the pauses happen regardless of the link's state, unlike in ConnectTcp,
    // which skips them when nothing is open.
    link.DisconnectTcp();
    EXPECT_EQ(WaitLengths(waiter), (std::vector<UINT>{300, 100}));
}

TEST_F(SharedTcpLinkTest, CommDataGoesToTheFirstDeviceThatExists)
{
    link.OnCommData(7, 0);  // nobody to take it: nothing happens

    Unit connected(10, 1), selected(10);
    connected.device.SerialThread = new CCommThread();
    selected.device.SerialThread = new CCommThread();
    for (BYTE c : Bytes("hi"))
        selected.device.SerialThread->m_QueueRead.PutByte(c);
    ctx.m_pSelectedDevice = &selected.device;
    link.OnCommData(7, 0);
    EXPECT_EQ(selected.Received(), Bytes("hi"));
    EXPECT_EQ(selected.device.SerialThread->m_QueueRead.GetCount(), 0);

    // Both queues hold a byte, but only the connected device's is read; the selected device's byte
    // stays queued. Unlike the TCP data, the kind of connection does not matter here.
    connected.device.SerialThread->m_QueueRead.PutByte('c');
    selected.device.SerialThread->m_QueueRead.PutByte('s');
    ctx.m_pConnectedDevice = &connected.device;  // any link kind
    LRESULT result = 0;
    EXPECT_TRUE(link.HandleMessage(platform::WM_COMM_DATA, 7, 0, result));
    EXPECT_EQ(connected.Received(), Bytes("c"));
    EXPECT_EQ(selected.device.SerialThread->m_QueueRead.GetCount(), 1);
}

TEST_F(SharedTcpLinkTest, DeviceClientBytesGoOnlyToANamedLiveDevice)
{
    Unit selected(16, 3);
    Unit stranger(10);
    ctx.m_pSelectedDevice = &selected.device;
    // On the shared client a unit of type 16 connected by address would lose the 255 and the zero
    // to the telnet filter, so these bytes reveal whether it is applied here.
    const std::vector<BYTE> bytes = Bytes({255, 0, 'A'});
    deviceClient.Ring().Append(bytes.data(), 3);

    // No device named, then one the session does not hold. Both leave the three bytes in the ring,
    // so the pointer in the message is checked against the session's devices before anything is
    // read.
    link.OnDeviceTcpData(3, 0);
    link.OnDeviceTcpData(3, reinterpret_cast<LPARAM>(&stranger.device));
    EXPECT_EQ(deviceClient.Ring().GetCount(), 3);
    EXPECT_TRUE(stranger.Received().empty());

    LRESULT result = 0;
    EXPECT_TRUE(link.HandleMessage(platform::WM_DEVICETCP_DATA, 3, reinterpret_cast<LPARAM>(&selected.device), result));
    EXPECT_EQ(selected.Received(), bytes);  // no telnet filter on this client
    EXPECT_EQ(deviceClient.Ring().GetCount(), 0);
    EXPECT_TRUE(link.HandleMessage(platform::WM_DEVICETCP_CLOSED, 0, 0, result));
    // False tells the caller that the message belongs to someone else.
    EXPECT_FALSE(link.HandleMessage(platform::WM_AVOIPCMD_DATA, 1, 0, result));
}

TEST_F(SharedTcpLinkTest, BootloaderStartedRunsTheLoadingDialogAndRedetects)
{
    // Never dereferenced: the host runs the dialog.
    CSingleLoadingTarget* const dialog = reinterpret_cast<CSingleLoadingTarget*>(uintptr_t{0x1000});
    // After the dialog, a unit of kind 0 in mode 0 runs the USB connection. A decoder by address
    // in mode 0 is selected again and its configuration read queued, unless status reading is
    // already on, which drops only the read. Mode 6 or another type stops both.
    struct Row {
        const char* what;
        int type, kind, mode, statusRead;
        bool hasDialog;
        int usbRuns;
        bool selected;
        bool queuedRead;
    } rows[] = {
        {"no dialog", 38, 0, 0, 0, false, 0, false, false},
        {"on USB, no session", 10, 0, 0, 0, true, 1, false, false},
        {"decoder by address", 38, 3, 0, 0, true, 0, true, true},
        {"decoder, status read on", 38, 3, 0, 1, true, 0, true, false},
        {"decoder in a configuration session", 38, 3, 6, 0, true, 0, false, false},
        {"other type by address", 10, 3, 0, 0, true, 0, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // Own host, port and session per row, so panels and dialog runs recorded for one row
        // cannot count for the next.
        FakeLinkHost h;
        RecordingCmdPort p;
        SessionRig other(h, p);
        CSharedTcpLink& l = other.session.m_tcpLink;
        Unit unit(r.type, r.kind);
        unit.device.SessionMode = r.mode;
        unit.device.SingleLoadingDialog = r.hasDialog ? dialog : nullptr;
        other.session.m_scan.m_pSelectedDevice = &unit.device;
        other.session.m_waits.m_nStatusReadFlag = r.statusRead;
        EXPECT_EQ(l.OnBootloaderStarted(0, 0), 1);
        EXPECT_EQ(h.dialogRuns.size(), r.hasDialog ? 1u : 0u);
        if (r.hasDialog) {
            EXPECT_EQ(h.modalFlagDuringRun, 1);
        }
        // Both fields are reset after the run, so the modal flag no longer silences the log and a
        // second start message finds no dialog to open.
        EXPECT_EQ(unit.device.SingleLoadingModal, 0);
        EXPECT_EQ(unit.device.SingleLoadingDialog, nullptr);
        EXPECT_EQ(h.usbDeviceRuns, r.usbRuns);
        // Selected again with force: its panel is shown anew.
        using Panels = std::vector<std::pair<int, void*>>;
        const Panels panel{{PANEL_DEVICE, &unit.device}};
        EXPECT_EQ(h.shown, r.selected ? panel : Panels());
        // A decoder's configuration read, ending with its video-mute query and SRP.
        const std::vector<int> read = {2, 3, 4, 6, 13, 14, 15, 16, 155, 95, 147, 154};
        std::vector<int> queued;
        // The queue is a ring of 256 slots read from tail to head; after slot 255 the index
        // returns to 0. Equal ends mean an empty queue.
        for (int i = unit.device.Controller->QueueTail; i != unit.device.Controller->QueueHead; i = (i + 1) % 256)
            queued.push_back(unit.device.Controller->Queue[i]);
        EXPECT_EQ(queued, r.queuedRead ? read : std::vector<int>{});
    }
}

TEST_F(SharedTcpLinkTest, BootloaderStartedTakesTheGuiDeviceFirst)
{
    CSingleLoadingTarget* const dialog = reinterpret_cast<CSingleLoadingTarget*>(uintptr_t{0x1000});
    Unit gui(10, 1), selected(10, 1), connected(10, 1);
    for (Unit* u : {&gui, &selected, &connected})
        u->device.SingleLoadingDialog = dialog;
    // The order is GUI device, selected device, connected device, whereas TCP data tries the
    // connected one first. Removing the pointers one by one exposes the next in line, and with
    // none left the call still returns 1 but runs nothing.
    ctx.m_pGuiDevice = &gui.device;
    ctx.m_pSelectedDevice = &selected.device;
    ctx.m_pConnectedDevice = &connected.device;
    link.OnBootloaderStarted(0, 0);
    ctx.m_pGuiDevice = nullptr;
    link.OnBootloaderStarted(0, 0);
    ctx.m_pSelectedDevice = nullptr;
    link.OnBootloaderStarted(0, 0);
    EXPECT_EQ(host.dialogRuns, (std::vector<CSDevice*>{&gui.device, &selected.device, &connected.device}));
    ctx.m_pConnectedDevice = nullptr;
    EXPECT_EQ(link.OnBootloaderStarted(0, 0), 1);
    EXPECT_EQ(host.dialogRuns.size(), 3u);
}

// Bytes that come while a drain hands its bytes on (the reply's handling
// runs a wait, and the data message is taken inside it) are taken by that
// drain once it is done, in order: nothing is left in the ring for a later
// reply to be mistaken for.
TEST_F(SharedTcpLinkTest, DataThatArrivesWhileADrainHandsItsBytesOnIsTakenByThatDrain)
{
    Unit selected(10);
    ctx.m_pSelectedDevice = &selected.device;
    host.guiEventLog = 1;
    int nested = 0;
    host.onLog = [&] {
        // Only the first log line triggers the nested arrival. The outer drain logs the second
        // batch too, and without the counter that line would feed the ring again, without end.
        if (nested++ == 0) {
            Arrive("ZV-Unit-38");
            EXPECT_EQ(link.OnTcpClientData(1, 0), 1);  // inside the outer drain: left to it
            // The first batch has reached the device before its line is logged, and the nested
            // call has added nothing to it.
            EXPECT_EQ(selected.Received(), Bytes("OK\r"));
        }
    };
    Arrive("OK\r");
    EXPECT_EQ(link.OnTcpClientData(1, 0), 1);
    EXPECT_EQ(selected.Received(), Bytes("OK\rZV-Unit-38"));
    EXPECT_EQ(client.Ring().GetCount(), 0);
    ASSERT_EQ(host.log.size(), 2u);
    EXPECT_EQ(host.log[1], u"12:00:00    R(10.0.0.5)[10]>> ZV-Unit-38\r\n");
    EXPECT_EQ(link.m_nReceiveBusy, 0);
}

// A reader that held the ring leaves what came meanwhile to a drain that
// the link asks for itself when it lets the ring go.
TEST_F(SharedTcpLinkTest, ReleasingTheReadersHoldAsksForADrainOfWhatCameMeanwhile)
{
    auto window = std::make_shared<platform::CollectingTarget>();
    platform::SetMainWindowTarget(window);
    Unit selected(10);
    ctx.m_pSelectedDevice = &selected.device;
    // While held, the data handler returns without touching the ring and posts no message, so the
    // bytes wait until the release asks for one drain.
    link.HoldTcpRxRing(true);
    Arrive("OK\r");
    link.OnTcpClientData(1, 0);
    EXPECT_TRUE(selected.Received().empty());
    EXPECT_EQ(window->Pending(), 0u);
    link.HoldTcpRxRing(false);
    LRESULT result = 0;
    EXPECT_EQ(window->Pump([&](const platform::Message& m) { link.HandleMessage(m.message, m.wParam, m.lParam, result); }), 1);
    EXPECT_EQ(selected.Received(), Bytes("OK\r"));
    // The main window target is global; left set, it would receive messages posted by later tests.
    platform::SetMainWindowTarget(nullptr);
}

// The loading dialog opens at the top of the loop only: asked for inside a
// wait, it runs once the wait has ended. A unit the session let go while the
// dialog ran is not touched afterwards.
TEST_F(SharedTcpLinkTest, BootloaderStartedInsideAWaitRunsTheDialogOnlyOnceTheWaitHasEnded)
{
    auto window = std::make_shared<platform::CollectingTarget>();
    platform::SetMainWindowTarget(window);
    CSingleLoadingTarget* const dialog = reinterpret_cast<CSingleLoadingTarget*>(uintptr_t{0x1000});
    Unit unit(10, 0);
    unit.device.SingleLoadingDialog = dialog;
    ctx.m_pSelectedDevice = &unit.device;
    LRESULT result = 0;
    {
        // Marks a wait as running for this block. The request is only remembered inside it, with
        // nothing posted yet; leaving the block posts the message that opens the dialog.
        platform::NestedLoopScope waiting;
        EXPECT_TRUE(link.HandleMessage(platform::WM_BOOTLOADER_STARTED, 0, 0, result));
        EXPECT_TRUE(host.dialogRuns.empty());
        EXPECT_EQ(window->Pending(), 0u);
    }
    ASSERT_EQ(window->Pending(), 1u);
    // The session lets the unit go while its dialog runs.
    host.onDialog = [&] { ctx.m_pSelectedDevice = nullptr; };
    window->Pump([&](const platform::Message& m) { link.HandleMessage(m.message, m.wParam, m.lParam, result); });
    EXPECT_EQ(host.dialogRuns, std::vector<CSDevice*>{&unit.device});
    EXPECT_EQ(host.usbDeviceRuns, 0);  // no USB connection run for a unit that is gone
    EXPECT_EQ(unit.device.SingleLoadingModal, 1);  // left as it was: the unit is not the session's now
    // The link did not clear this made-up pointer, so the test does it before the unit is
    // destroyed.
    unit.device.SingleLoadingDialog = nullptr;
    platform::SetMainWindowTarget(nullptr);
}
