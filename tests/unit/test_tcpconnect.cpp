// Connections that must not hold the UI thread, against peers on 127.0.0.1:
// a listener that accepts, a port where nothing listens, and a "black hole"
// whose full backlog drops every further connection request unanswered (a
// unit that has hung or a dead host on the local network).
#include <gtest/gtest.h>

#include <poll.h>

#include <string>

#include "comm/avoipcmdport.h"
#include "comm/tcpclient.h"
#include "comm/tcpconnect.h"
#include "platform/messages.h"
#include "platform/uiwait.h"
#include "tests/support/loopbacksocket.h"

namespace {

constexpr uint32_t LOOPBACK = 0x7F000001;

// A peer that reads only when asked: connections wait in its backlog, complete as far as the
// client can tell, until ReceiveAll() takes one.
class Listener {
public:
    explicit Listener(int backlog = 8)
    {
        m_fd = zvtest::BindLoopbackTcp(&m_port, SOCK_CLOEXEC);
        listen(m_fd, backlog);
    }
    ~Listener()
    {
        if (m_filler >= 0)
            close(m_filler);
        close(m_fd);
    }
    uint16_t Port() const { return m_port; }
    // Fills the backlog of a listener made with backlog 0: from then on,
    // connection requests go unanswered.
    void Fill()
    {
        // This connection is never accepted and stays open with the listener, so the queue remains
        // full.
        m_filler = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(m_port);
        connect(m_filler, reinterpret_cast<sockaddr*>(&a), sizeof a);
    }
    // The bytes of the next connection, until its peer closes it.
    std::string ReceiveAll()
    {
        pollfd p{m_fd, POLLIN, 0};
        // The marker text tells a connection that never came from one that carried no bytes.
        if (poll(&p, 1, 5000) != 1)
            return "<no connection>";
        int c = accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
        std::string out;
        char buf[256];
        for (;;) {
            pollfd q{c, POLLIN, 0};
            if (poll(&q, 1, 5000) != 1)
                break;
            ssize_t n = recv(c, buf, sizeof buf, 0);
            if (n <= 0)
                break;
            out.append(buf, static_cast<size_t>(n));
        }
        close(c);
        return out;
    }

private:
    int m_fd = -1;
    int m_filler = -1;
    uint16_t m_port = 0;
};

// A black hole: a listener with backlog 0 that one connection has filled.
struct BlackHole : Listener {
    // The base has to be listening with backlog 0 before Fill() can take up its queue.
    BlackHole() : Listener(0) { Fill(); }
};

// A link that is ready to connect but for its port, with a 100 ms timer running on the test clock.
// The waiter fires that timer during a wait, so `ticks` shows whether the window stayed alive, and
// `onTick` lets a test step in from inside the wait.
class LinkConnect : public testing::Test {
protected:
    LinkConnect()
    {
        link.SetNotifyWindow(&window);
        link.SetHostAddress(u"127.0.0.1");
        timers.SetCallback([this](UINT id) {
            ++ticks;
            if (onTick)
                onTick(id);
        });
        timers.SetTimer(7, 100);  // a window timer of the frame
    }
    // The order of these members matters: the timers need the clock, the waiter needs both, and
    // the waiter must exist before it is put in force.
    platform::TestClock clock;
    platform::TestTimerHost timers{clock};
    platform::TestUiWaiter waiter{clock, &timers};
    platform::ScopedUiWaiter useWaiter{waiter};
    platform::CollectingTarget window;
    CTcpClient link;
    int ticks = 0;
    // May stay empty; the ticks are counted all the same.
    std::function<void(UINT)> onTick;
};

}  // namespace

TEST_F(LinkConnect, ASlowConnectionIsWaitedForWhileTheWindowsTimersRun)
{
    BlackHole hole;
    link.SetPort(hole.Port());
    EXPECT_FALSE(link.Connect());
    ASSERT_EQ(waiter.Waits().size(), 1u);
    // 3000 ms is the time-out of a link that was given none.
    EXPECT_EQ(waiter.Waits()[0].ms, 3000u);
    EXPECT_EQ(waiter.Waits()[0].result, platform::WaitResult::Elapsed);
    EXPECT_EQ(clock.NowMs(), 3000);
    // 3000 ms of waiting at one tick per 100 ms give 30 ticks.
    EXPECT_EQ(ticks, 30);
    EXPECT_FALSE(link.IsConnected());
    EXPECT_EQ(link.GetLastResult(), -1);

    link.SetConnectTimeoutMs(800);
    EXPECT_FALSE(link.Connect());
    // A time-out set later holds from the next Connect() on.
    EXPECT_EQ(waiter.Waits().back().ms, 800u);
}

TEST_F(LinkConnect, CloseDuringTheWaitEndsItAndASecondConnectIsRefused)
{
    BlackHole hole;
    link.SetPort(hole.Port());
    // Starts as true, so a callback that never ran cannot pass for a refusal.
    bool nested = true;
    onTick = [&](UINT) {
        if (ticks == 2)
            nested = link.Connect();  // a timer asking while the first one waits
        if (ticks == 5)
            link.Close();
    };
    EXPECT_FALSE(link.Connect());
    EXPECT_FALSE(nested);
    // The refused second call started no wait of its own.
    ASSERT_EQ(waiter.Waits().size(), 1u);
    EXPECT_EQ(waiter.Waits()[0].result, platform::WaitResult::Cancelled);
    // The fifth tick, at 500 ms, closed the link; the 3000 ms were not waited out.
    EXPECT_EQ(clock.NowMs(), 500);
    EXPECT_FALSE(link.IsConnected());
}

// The waiter comes in only when the outcome is still open. A handshake on the loopback, a refusal
// by the system and an unusable address are all settled within Connect() itself.
TEST_F(LinkConnect, ALocalPeerConnectsWithoutAnyWaitAndRefusalsComeAtOnce)
{
    Listener peer;
    link.SetPort(peer.Port());
    ASSERT_TRUE(link.Connect());
    EXPECT_TRUE(link.IsConnected());
    link.Close();

    link.SetPort(zvtest::RefusedLoopbackPort());
    EXPECT_FALSE(link.Connect());
    for (const char16_t* address : {u"0.0.0.0", u"255.255.255.255"}) {
        link.SetHostAddress(address);
        // The port is one that listens, so it is the address alone that fails.
        link.SetPort(peer.Port());
        EXPECT_FALSE(link.Connect()) << CString(address);
    }
    EXPECT_TRUE(waiter.Waits().empty());
    // The test clock moves with waits, so 0 confirms that there were none.
    EXPECT_EQ(clock.NowMs(), 0);
}

// ---------------------------------------------------------------- one-shot sends

class OneShotSend : public testing::Test {
protected:
    OneShotSend()
    {
        // The port measures its time-out on this clock, which lets a test step to the exact
        // millisecond.
        port.SetClock(clock);
        port.SetNotifyWindow(&window);
    }
    static CString Loopback() { return u"127.0.0.1"; }
    platform::TestClock clock;
    platform::CollectingTarget window;
    CAvoipCmdPort port;
    const BYTE bytes[5] = {'I', 'P', 'T', 'V', '!'};
};

// A send that cannot finish at once is left pending and moved on by PollTcpSend(). It fails when
// 1000 ms have passed since its start: still pending at 999, failed at 1000.
TEST_F(OneShotSend, AHungPeerStaysPendingUntilTheSecondOnThePortsClock)
{
    BlackHole hole;
    EXPECT_EQ(port.StartTcpSend(Loopback(), hole.Port(), bytes, 5), comm::TcpSendState::Pending);
    EXPECT_EQ(port.PollTcpSend(), comm::TcpSendState::Pending);
    clock.Advance(999);
    EXPECT_EQ(port.PollTcpSend(), comm::TcpSendState::Pending);
    clock.Advance(1);
    EXPECT_EQ(port.PollTcpSend(), comm::TcpSendState::Failed);
    EXPECT_EQ(port.PollTcpSend(), comm::TcpSendState::Idle) << "an end is reported once";

    // A new start drops the send that runs.
    EXPECT_EQ(port.StartTcpSend(Loopback(), hole.Port(), bytes, 5), comm::TcpSendState::Pending);
    Listener peer;
    // The connection completes at once and five bytes fit the socket's buffer, so the start itself
    // reports the end of the send.
    EXPECT_EQ(port.StartTcpSend(Loopback(), peer.Port(), bytes, 5), comm::TcpSendState::Sent);
    // Nothing is left to report, neither of this send nor of the one it replaced.
    EXPECT_EQ(port.PollTcpSend(), comm::TcpSendState::Idle);
}

TEST_F(OneShotSend, ALocalPeerGetsTheBytesOnceAndTheConnectionCloses)
{
    Listener peer;
    EXPECT_EQ(port.StartTcpSend(Loopback(), peer.Port(), bytes, 5), comm::TcpSendState::Sent);
    // The sender may be done and closed before the peer accepts; the system keeps the bytes with
    // the queued connection.
    EXPECT_EQ(peer.ReceiveAll(), "IPTV!");
}

// An address must have exactly four numeric parts, neither three nor five, and host names are not
// looked up. Null data and a port object without a window are refused too.
TEST_F(OneShotSend, UnusableTargetsFailAtOnceWithoutTouchingTheNetwork)
{
    Listener peer;
    for (const char16_t* target : {u"", u"0.0.0.0", u"255.255.255.255", u"127.0.0", u"127.0.0.1.5", u"localhost"})
        EXPECT_EQ(port.StartTcpSend(target, peer.Port(), bytes, 5), comm::TcpSendState::Failed) << CString(target);
    EXPECT_EQ(port.StartTcpSend(Loopback(), zvtest::RefusedLoopbackPort(), bytes, 5), comm::TcpSendState::Failed);
    EXPECT_EQ(port.StartTcpSend(Loopback(), peer.Port(), nullptr, 5), comm::TcpSendState::Failed);
    CAvoipCmdPort windowless;
    EXPECT_EQ(windowless.StartTcpSend(Loopback(), peer.Port(), bytes, 5), comm::TcpSendState::Failed);
    // A failure returned by the start is not reported again by the poll.
    EXPECT_EQ(port.PollTcpSend(), comm::TcpSendState::Idle);
}

// Each failed send says why: the reason a failed firmware upload tells.
TEST_F(OneShotSend, AFailedSendSaysWhyItFailed)
{
    // A working port for the bad addresses, so that only the address can be the cause.
    Listener peer;
    EXPECT_EQ(port.StartTcpSend(Loopback(), zvtest::RefusedLoopbackPort(), bytes, 5), comm::TcpSendState::Failed);
    EXPECT_EQ(port.GetTcpSendFault(), comm::TcpSendFault::Refused);
    for (const char16_t* target : {u"", u"0.0.0.0", u"localhost"}) {
        EXPECT_EQ(port.StartTcpSend(target, peer.Port(), bytes, 5), comm::TcpSendState::Failed) << CString(target);
        EXPECT_EQ(port.GetTcpSendFault(), comm::TcpSendFault::BadAddress) << CString(target);
    }
    BlackHole hole;
    EXPECT_EQ(port.StartTcpSend(Loopback(), hole.Port(), bytes, 5), comm::TcpSendState::Pending);
    // Starting a send clears the fault of the one before; while it is pending there is none to
    // tell.
    EXPECT_EQ(port.GetTcpSendFault(), comm::TcpSendFault::None);
    clock.Advance(1000);
    EXPECT_EQ(port.PollTcpSend(), comm::TcpSendState::Failed);
    // Silence until the time-out is told apart from Refused, where the peer's system did answer.
    EXPECT_EQ(port.GetTcpSendFault(), comm::TcpSendFault::NoConnection);
    // A send that went out leaves no fault behind.
    EXPECT_EQ(port.StartTcpSend(Loopback(), peer.Port(), bytes, 5), comm::TcpSendState::Sent);
    EXPECT_EQ(port.GetTcpSendFault(), comm::TcpSendFault::None);
}

TEST(TcpConnectAttempt, ZeroAndBroadcastAddressesAreRefusedBeforeAnySocket)
{
    for (uint32_t address : {0u, 0xFFFFFFFFu}) {
        comm::CTcpConnectAttempt attempt;
        EXPECT_EQ(attempt.Start(address, 23), comm::CTcpConnectAttempt::State::Failed);
        EXPECT_EQ(attempt.GetError(), EADDRNOTAVAIL);
        // The error says the address cannot be used; it does not count as a failure to make a
        // socket.
        EXPECT_FALSE(attempt.SocketFailed());
        EXPECT_EQ(attempt.TakeSocket(), -1);
    }
    Listener peer;
    comm::CTcpConnectAttempt attempt;
    auto s = attempt.Start(LOOPBACK, peer.Port());
    // Even a local connection may still be under way when Start() returns, so up to 5 s are
    // allowed for it.
    if (s == comm::CTcpConnectAttempt::State::Pending)
        s = attempt.Poll(5000);
    ASSERT_EQ(s, comm::CTcpConnectAttempt::State::Connected);
    // Taking the socket hands over its ownership: the attempt gives it out once, and whoever took
    // it must close it.
    const int fd = attempt.TakeSocket();
    EXPECT_GE(fd, 0);
    EXPECT_EQ(attempt.TakeSocket(), -1);
    close(fd);
}
