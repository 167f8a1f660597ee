// The device's command route against peers that record what reached them: a
// pty for the serial/USB thread, a loopback listener for the device's own TCP
// client and a recording frame for the shared TCP link.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>

#include <functional>
#include <memory>
#include <string>

#include "../support/ptypair.h"
#include "comm/commthread.h"
#include "comm/tcpclient.h"
#include "tests/support/devicetestsupport.h"
#include "tests/support/loopbacksocket.h"
#include "platform/messages.h"

namespace {

// The shared TCP link knows the unit it is open to.
class PeerFrame : public RecordingFrame {
public:
    bool ConnectTcp(const CString& address, const CString& port) override
    {
        const bool ok = RecordingFrame::ConnectTcp(address, port);
        peer = ok ? address + u":" + port : CString();
        return ok;
    }
    bool IsTcpConnectedTo(const CString& address, const CString& port) const override
    {
        return tcpConnected && peer == address + u":" + port;
    }
    int GetTrafficLogLevel() const override { return trafficLog; }
    void SelectDevice(CSDevice* device, int showPanel) override
    {
        events.push_back(std::string("select ") + (device ? "host" : "none") + " " + std::to_string(showPanel));
    }

    CString peer;
    int trafficLog = 0;
};

// What arrives at a file descriptor within a short bound, once `expected` bytes did.
std::string ReadBytes(int fd, size_t expected)
{
    return zvtest::PtyPair::ReadUntil(fd, [&](const std::string& got) { return got.size() >= expected; }, 2000);
}

// Nothing waiting on the descriptor right now.
bool NothingWaiting(int fd)
{
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, 0) == 0;
}

class CommandRoute : public ::testing::Test {
public:  // the table's set-up steps reach into the fixture
    void SetUp() override
    {
        ASSERT_TRUE(pty.Ok());
        listener = zvtest::BindLoopbackTcp(&port);
        ASSERT_GE(listener, 0);
        ASSERT_EQ(listen(listener, 1), 0);
    }
    void TearDown() override
    {
        if (accepted >= 0)
            close(accepted);
        if (listener >= 0)
            close(listener);
    }
    void GiveSerial(CSDevice& d)
    {
        d.SerialThread = new CCommThread();
        ASSERT_TRUE(d.SerialThread->OpenPort(CString::FromUtf8(pty.SlavePath()), 115200, 1));
    }
    // The device's own client, connected to the loopback listener.
    void GiveConnectedClient(CSDevice& d)
    {
        auto* client = new CDeviceTcpClient();
        client->SetHostAddress(u"127.0.0.1");
        client->SetPort(port);
        client->SetNotifyWindow(&window);
        d.TcpClient = client;
        ASSERT_TRUE(client->Connect());
        accepted = accept(listener, nullptr, nullptr);
        ASSERT_GE(accepted, 0);
    }

    ScriptedDeviceUi ui;
    platform::CollectingTarget window;  // takes the client's receive messages
    PeerFrame frame;
    zvtest::PtyPair pty;
    int listener = -1;
    int accepted = -1;
    uint16_t port = 0;
};

TEST_F(CommandRoute, EachRouteReachesItsPeer)
{
    enum Peer { SERIAL, OWN_TCP, FRAME_TCP, NONE };
    struct Row {
        const char* name;
        std::function<void(CommandRoute&, CSDevice& d, CSDevice& host)> setup;
        Peer peer;
        int result;  // of a 5-character text
    };
    const Row rows[] = {
        {"host unit's serial link, even with an own TCP client",
         [](CommandRoute& t, CSDevice& d, CSDevice& host) {
             host.DeviceType = 38;
             t.GiveSerial(host);
             d.DeviceType = 43;
             d.HostDevice = &host;
             t.GiveConnectedClient(d);
         },
         SERIAL, 5},
        {"host outside 37..42 is ignored",
         [](CommandRoute& t, CSDevice& d, CSDevice& host) {
             host.DeviceType = 30;
             t.GiveSerial(host);
             d.HostDevice = &host;
             t.frame.tcpConnected = true;
             t.frame.peer = d.MainIPAddress + u":" + d.MainIPPort;
         },
         FRAME_TCP, 1},
        {"host without owner: own serial link",
         [](CommandRoute& t, CSDevice& d, CSDevice& host) {
             host.DeviceType = 38;
             d.HostDevice = &host;
             d.SetOwner(nullptr);
             t.GiveSerial(d);
         },
         SERIAL, 5},
        {"host without owner and no link",
         [](CommandRoute&, CSDevice& d, CSDevice& host) {
             host.DeviceType = 38;
             d.HostDevice = &host;
             d.SetOwner(nullptr);
         },
         NONE, 0},
        {"serial/USB thread", [](CommandRoute& t, CSDevice& d, CSDevice&) { t.GiveSerial(d); }, SERIAL, 5},
        {"frame TCP link open to the unit",
         [](CommandRoute& t, CSDevice& d, CSDevice&) {
             t.frame.tcpConnected = true;
             t.frame.peer = d.MainIPAddress + u":" + d.MainIPPort;
         },
         FRAME_TCP, 1},
        {"own TCP client", [](CommandRoute& t, CSDevice& d, CSDevice&) { t.GiveConnectedClient(d); }, OWN_TCP, 1},
        {"own TCP client down, frame link up",
         [](CommandRoute& t, CSDevice& d, CSDevice&) {
             d.TcpClient = new CDeviceTcpClient();
             t.frame.tcpConnected = true;
             t.frame.peer = d.MainIPAddress + u":" + d.MainIPPort;
         },
         NONE, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (bool bytes : {false, true}) {
            SCOPED_TRACE(bytes ? "SendBytes" : "SendCommand");
            frame.events.clear();
            frame.sentTexts.clear();
            frame.packets.clear();
            frame.tcpConnected = false;
            frame.peer.Empty();
            {
                CSDevice host;
                host.SetOwner(&frame);
                CSDevice d;
                d.SetOwner(&frame);
                d.MainIPAddress = u"10.0.0.7";
                row.setup(*this, d, host);
                const BYTE raw[] = {'S', 'T', 'A', '1', '\r'};
                const int got = bytes ? d.Link().SendBytes(raw, 5) : d.Link().SendCommand(u"STA1\r");
                EXPECT_EQ(got, row.result);
                switch (row.peer) {
                case SERIAL:
                    EXPECT_EQ(ReadBytes(pty.Master(), 5), "STA1\r");
                    break;
                case OWN_TCP:
                    EXPECT_EQ(ReadBytes(accepted, 5), "STA1\r");
                    break;
                case FRAME_TCP:
                    if (bytes) {
                        EXPECT_EQ(frame.packets.size(), 1u);
                    } else {
                        EXPECT_EQ(frame.sentTexts, std::vector<CString>{u"STA1\r"});
                    }
                    break;
                case NONE:
                    break;
                }
                if (row.peer != SERIAL) {
                    EXPECT_TRUE(NothingWaiting(pty.Master()));
                }
                if (row.peer != FRAME_TCP) {
                    EXPECT_TRUE(frame.sentTexts.empty());
                    EXPECT_TRUE(frame.packets.empty());
                }
                d.HostDevice = nullptr;
            }
            if (accepted >= 0) {
                close(accepted);
                accepted = -1;
            }
        }
    }
}

TEST_F(CommandRoute, SerialTrafficLineFollowsTheLogFlagAndTheDownload)
{
    struct Row {
        int trafficLog;
        BYTE downloading;
        bool logged;
    };
    for (const Row row : {Row{1, 0, true}, Row{0, 0, false}, Row{1, 1, false}}) {
        frame.trafficLog = row.trafficLog;
        frame.logLines.clear();
        CSDevice d;
        d.SetOwner(&frame);
        GiveSerial(d);
        d.FirmwareLoadingActive = row.downloading;
        EXPECT_EQ(d.Link().SendCommand(u"(ReadUN)"), 8);
        EXPECT_EQ(ReadBytes(pty.Master(), 8), "(ReadUN)");  // written in every case
        if (row.logged) {
            EXPECT_EQ(frame.logLines, std::vector<CString>{u"[ts] TX USB <<(ReadUN)\r\n"});
        } else {
            EXPECT_TRUE(frame.logLines.empty());
        }
    }
}

TEST_F(CommandRoute, EmptyTextOnTheSerialLinkWritesNothing)
{
    CSDevice d;
    d.SetOwner(&frame);
    GiveSerial(d);
    EXPECT_EQ(d.Link().SendCommand(CString()), 0);
    EXPECT_TRUE(NothingWaiting(pty.Master()));
}

TEST_F(CommandRoute, FrameLinkOpenToAnotherUnitIsMovedToThisOne)
{
    frame.tcpConnected = true;
    frame.peer = u"10.0.0.1:23";  // unit A
    CSDevice b;
    b.SetOwner(&frame);
    b.MainIPAddress = u"10.0.0.2";
    EXPECT_EQ(b.Link().SendCommand(u"STA\r"), 1);
    EXPECT_EQ(frame.events, (std::vector<std::string>{"connect 10.0.0.2:23", "send STA\r"}));
    // The text follows the connect with no wait: a wait runs the timers, and
    // a session tick in it may close the link before the text goes out.
    EXPECT_TRUE(ui.waits.empty());

    // Already on B: no new connection.
    frame.events.clear();
    EXPECT_EQ(b.Link().SendCommand(u"STA\r"), 1);
    EXPECT_EQ(frame.events, std::vector<std::string>{"send STA\r"});

    // The bytes route never connects: nothing goes down a link open to A.
    frame.peer = u"10.0.0.1:23";
    frame.events.clear();
    const BYTE raw[] = {1, 2, 3};
    EXPECT_EQ(b.Link().SendBytes(raw, 3), 0);
    EXPECT_TRUE(frame.packets.empty());
}

// The multiviewers (29, 30) are reached over the frame's link, which their
// session closes whenever a tick finds it open and idle. A press connects the
// link, and its text must go out before any tick can run: a wait (which runs
// the window's timers, and so the session's tick) would let it close first.
TEST_F(CommandRoute, OnDemandLinkTakesThePressBeforeTheSessionCanCloseIt)
{
    struct TickingUi : ScriptedDeviceUi {
        std::function<void()> onWait;
        void Wait(int ms) override
        {
            ScriptedDeviceUi::Wait(ms);
            if (onWait)
                onWait();
        }
    };
    for (int type : {29, 30}) {
        SCOPED_TRACE(type);
        frame.tcpConnected = false;
        frame.peer.Empty();
        frame.events.clear();
        CSDevice mv;
        mv.DeviceType = type;
        mv.SetOwner(&frame);
        mv.MainIPAddress = u"010.000.000.009";
        mv.MainIPPort = u"23";
        AttachController(mv);
        TickingUi ticking;
        ticking.onWait = [&] { mv.Controller->OnTick(); };
        EXPECT_EQ(mv.Link().SendCommand(u"SPO 02 SI 04\r\n"), 1);
        EXPECT_EQ(frame.events,
                  (std::vector<std::string>{"connect 010.000.000.009:23", "send SPO 02 SI 04\r\n"}));
        // The idle rule closes the link afterwards.
        mv.Controller->OnTick();
        EXPECT_FALSE(frame.tcpConnected);
    }
}

// A unit given its planned address while the link it opened is up (the
// editor writes a unit's configuration over IP that way) still sends on that
// link; once the link is open to another unit, nothing goes down it.
TEST_F(CommandRoute, TheLinkAUnitOpenedStaysItsOwnWhenItsAddressIsReplanned)
{
    CSDevice d;
    d.SetOwner(&frame);
    d.MainIPAddress = u"10.0.0.2";
    ASSERT_TRUE(d.Link().ConnectTcp());
    d.MainIPAddress = u"192.168.1.61";  // planned, not where the unit is yet
    const BYTE raw[] = {1, 2, 3};
    EXPECT_EQ(d.Link().SendBytes(raw, 3), 1);
    EXPECT_EQ(frame.packets.size(), 1u);
    frame.events.clear();
    EXPECT_EQ(d.Link().SendCommand(u"STA\r"), 1);
    EXPECT_EQ(frame.events, std::vector<std::string>{"send STA\r"});

    frame.peer = u"10.0.0.1:23";
    frame.packets.clear();
    EXPECT_EQ(d.Link().SendBytes(raw, 3), 0);
    EXPECT_TRUE(frame.packets.empty());
}

TEST_F(CommandRoute, FrameLinkThatCannotReachTheUnitSendsNothing)
{
    frame.connectResult = false;
    CSDevice d;
    d.SetOwner(&frame);
    d.MainIPAddress = u"10.0.0.2";
    EXPECT_EQ(d.Link().SendCommand(u"STA\r"), 0);
    EXPECT_EQ(frame.connects.size(), 1u);  // one attempt per call
    EXPECT_EQ(d.Link().SendCommand(u"STA\r"), 0);
    EXPECT_EQ(frame.connects.size(), 2u);
}

TEST_F(CommandRoute, BytesThroughTheHostSelectItFirst)
{
    CSDevice host;
    host.SetOwner(&frame);
    host.DeviceType = 40;
    GiveSerial(host);
    CSDevice sw;
    sw.SetOwner(&frame);
    sw.DeviceType = 44;
    sw.HostDevice = &host;
    const BYTE raw[] = {'A', 'B'};
    EXPECT_EQ(sw.Link().SendBytes(raw, 2), 2);
    EXPECT_EQ(frame.events, std::vector<std::string>{"select host 0"});
    EXPECT_EQ(ReadBytes(pty.Master(), 2), "AB");
    // The text route does not select.
    frame.events.clear();
    EXPECT_EQ(sw.Link().SendCommand(u"CD"), 2);
    EXPECT_TRUE(frame.events.empty());
    sw.HostDevice = nullptr;
}

TEST_F(CommandRoute, GuardedFormsSendForAvoipUnitsAndOnlineDevices)
{
    frame.tcpConnected = true;
    struct Row {
        int type;
        int online;
        int sent;
    };
    for (const Row row : {Row{37, 0, 1}, Row{42, 0, 1}, Row{43, 0, 0}, Row{43, 1, 1}, Row{10, 0, 0}}) {
        SCOPED_TRACE(row.type);
        frame.sentTexts.clear();
        frame.packets.clear();
        CSDevice d;
        d.SetOwner(&frame);
        frame.peer = d.MainIPAddress + u":" + d.MainIPPort;
        d.DeviceType = row.type;
        d.ConnectionWork = row.online;
        const BYTE raw[] = {9};
        EXPECT_EQ(d.Link().SendCommandIfOnline(u"X\r"), row.sent);
        EXPECT_EQ(d.Link().SendBytesIfOnline(raw, 1), row.sent);
        EXPECT_EQ(frame.sentTexts.size(), static_cast<size_t>(row.sent));
        EXPECT_EQ(frame.packets.size(), static_cast<size_t>(row.sent));
    }
}

}  // namespace
