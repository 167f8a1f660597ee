// The text command sender against peers on 127.0.0.1 that the tests open: a
// listener that accepts, a refused port, a "black hole" whose full backlog
// leaves connection requests unanswered and a peer that stops reading. Message
// boxes are answered by script; waits run on a test clock.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "comm/tcpcommandsender.h"
#include "platform/timers.h"
#include "platform/uiwait.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/loopbacksocket.h"

namespace {

// The far end of a connection, driven step by step by the test. It holds up to three descriptors:
// the listener, the one connection accepted and the one that fills the queue. The kernel completes
// handshakes by itself, so a sender can connect before Accept() is called.
class Peer {
public:
    explicit Peer(int backlog = 4, int receiveBuffer = 0)
    {
        m_fd = zvtest::BindLoopbackTcp(&m_port, SOCK_CLOEXEC);
        // Set before listen(), so that the small receive window holds from the handshake on.
        if (receiveBuffer > 0)  // taken over by the connections it accepts
            setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        listen(m_fd, backlog);
    }
    ~Peer()
    {
        // Descriptors never opened, or already closed by Reset(), are -1 and are skipped.
        for (int fd : {m_conn, m_filler, m_fd})
            if (fd >= 0)
                close(fd);
    }
    uint16_t Port() const { return m_port; }
    // Accepts the next connection (waiting at most 5 s); false when none came.
    bool Accept()
    {
        // The poll bounds the wait, so a connection that never comes fails the test instead of
        // hanging it.
        pollfd p{m_fd, POLLIN, 0};
        if (poll(&p, 1, 5000) != 1)
            return false;
        m_conn = accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
        return m_conn >= 0;
    }
    // What arrives on the accepted connection until `count` bytes are in or the peer closes.
    std::string Receive(size_t count)
    {
        std::string out;
        char buf[4096];
        while (out.size() < count) {
            pollfd q{m_conn, POLLIN, 0};
            if (poll(&q, 1, 5000) != 1)
                break;
            const ssize_t n = recv(m_conn, buf, sizeof buf, 0);
            // 0 is the orderly end of the stream, a negative value an error such as a reset; both
            // keep what came before.
            if (n <= 0)
                break;
            out.append(buf, static_cast<size_t>(n));
        }
        return out;
    }
    // Ends the accepted connection with a reset.
    void Reset()
    {
        // Lingering switched on with a time of 0 makes close() send a reset instead of the normal
        // end of stream.
        linger l{1, 0};
        setsockopt(m_conn, SOL_SOCKET, SO_LINGER, &l, sizeof l);
        close(m_conn);
        // Forgotten so that the destructor does not close the number again, which may by then
        // belong to another descriptor.
        m_conn = -1;
    }
    // With backlog 0, one connection fills the queue: later requests go unanswered.
    void Fill()
    {
        // Kept open until the destructor, and never accepted, so that it goes on occupying the
        // queue's only place.
        m_filler = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(m_port);
        connect(m_filler, reinterpret_cast<sockaddr*>(&a), sizeof a);
    }

private:
    int m_fd = -1;
    int m_conn = -1;
    int m_filler = -1;
    uint16_t m_port = 0;
};

// Gives each test a fresh sender, scripted answers for its message boxes and a clock that moves
// only when told. The tests put the waiter in force themselves, because two of them run without
// it.
class CommandSender : public testing::Test {
protected:
    // Declared before the waiter, which is built on it.
    platform::TestClock clock;
    platform::TestUiWaiter waiter{clock};
    zvtest::ScriptedPrompts prompts;
    CTcpCommandSender sender;

    CString MessageShown(size_t i) const { return i < prompts.Prompts().size() ? prompts.Prompts()[i].text : u"<none>"; }
};

}  // namespace

TEST_F(CommandSender, SendsTextsToALocalPeerAndPausesAfterEachAsAsked)
{
    // From here to the end of the test, waits go to the test waiter, which records them and moves
    // the test clock instead of sleeping.
    platform::ScopedUiWaiter useWaiter(waiter);
    Peer peer;
    ASSERT_TRUE(sender.Connect(u"127.000.000.001", peer.Port()));  // zero-padded parts are decimal
    EXPECT_TRUE(sender.IsConnected());
    ASSERT_TRUE(peer.Accept());

    EXPECT_TRUE(sender.Send(u"PWR ON\r", 2));
    // The result of a send is its count of bytes: "PWR ON\r" has 7.
    EXPECT_EQ(sender.GetLastResult(), 7);
    EXPECT_TRUE(sender.Send(u"MUTE\r", 0));
    // An empty text succeeds with 0 bytes, and a negative pause counts as none.
    EXPECT_TRUE(sender.Send(u"", -1));
    EXPECT_EQ(sender.GetLastResult(), 0);
    // 7 bytes and 5 bytes arrive as one stream with nothing between them.
    EXPECT_EQ(peer.Receive(12), "PWR ON\rMUTE\r");
    // Only the first send asked for a pause; the connection needed no wait.
    ASSERT_EQ(waiter.Waits().size(), 1u);
    // The pause is given in seconds: 2 becomes 2000 ms.
    EXPECT_EQ(waiter.Waits()[0].ms, 2000u);
    EXPECT_EQ(clock.NowMs(), 2000);

    EXPECT_TRUE(sender.Close());
    EXPECT_FALSE(sender.IsConnected());
    EXPECT_EQ(sender.GetSocket(), -1);
    EXPECT_EQ(peer.Receive(1), "") << "the peer sees the end of the stream";
    EXPECT_TRUE(sender.Close()) << "closing again is not an error";
    EXPECT_TRUE(prompts.Prompts().empty());
}

// A text that no bytes carry whole goes out not at all, never cut short:
// the user is told, and the connection stays for the next command.
TEST_F(CommandSender, ATextNoByteCarriesIsNotSentAndTheConnectionStays)
{
    platform::ScopedUiWaiter useWaiter(waiter);
    Peer peer;
    ASSERT_TRUE(sender.Connect(u"127.0.0.1", peer.Port()));
    ASSERT_TRUE(peer.Accept());
    // U+2013 does not fit into one byte. The second text holds a zero character, so its length of
    // 10 is given; without it the literal would end after "TITLE A".
    for (const CString& text : {CString(u"TITLE A\u2013B\r"), CString(u"TITLE A\0B\r", 10)}) {
        // One answer is queued for each box that is expected.
        prompts.Answer(IDOK);
        EXPECT_FALSE(sender.Send(text, 0));
        EXPECT_EQ(sender.GetLastResult(), -1);
        EXPECT_EQ(MessageShown(prompts.Prompts().size() - 1), u"send failed");
        EXPECT_TRUE(sender.IsConnected());
    }
    EXPECT_TRUE(sender.Send(u"MUTE\r", 0));
    // These are the first bytes the peer sees, so no part of the two refused texts went out.
    EXPECT_EQ(peer.Receive(5), "MUTE\r");
}

// Targets that can be judged at once, by their text or port number or by the system's refusal,
// fail quietly: no box, no wait and no socket left over.
TEST_F(CommandSender, UnusableTargetsFailWithoutABoxAndWithoutWaiting)
{
    platform::ScopedUiWaiter useWaiter(waiter);
    // A live listener stands behind the bad addresses, so an address that was tried after all
    // could connect and show up.
    Peer peer;
    const struct {
        const char16_t* address;
        int port;
    } targets[] = {
        {u"127.0.0.1", zvtest::RefusedLoopbackPort()},
        {u"0.0.0.0", peer.Port()},  // Linux would connect this to the local host
        {u"255.255.255.255", peer.Port()},
        {u"", peer.Port()},
        {u"127.0.0", peer.Port()},
        {u"localhost", peer.Port()},
        {u"127.0.0.1", 0},
        {u"127.0.0.1", 65536},
        {u"127.0.0.1", -23},
    };
    // All the targets use the same sender, so each failure must also leave it fit for the next
    // attempt.
    for (const auto& t : targets) {
        EXPECT_FALSE(sender.Connect(t.address, t.port)) << CString(t.address) << ":" << t.port;
        EXPECT_FALSE(sender.IsConnected());
        EXPECT_EQ(sender.GetSocket(), -1);
    }
    EXPECT_TRUE(prompts.Prompts().empty());
    EXPECT_TRUE(waiter.Waits().empty());
}

// The handshake never completes, so only the time-out ends the attempt. The wait elapses on the
// test clock, without the real time passing.
TEST_F(CommandSender, AnUnansweredConnectIsGivenUpAfterItsTimeOut)
{
    platform::ScopedUiWaiter useWaiter(waiter);
    Peer hole(0);
    hole.Fill();
    EXPECT_FALSE(sender.Connect(u"127.0.0.1", hole.Port()));
    ASSERT_EQ(waiter.Waits().size(), 1u);
    EXPECT_EQ(waiter.Waits()[0].ms, static_cast<UINT>(CTcpCommandSender::CONNECT_TIMEOUT_MS));
    // Elapsed, not cancelled: nothing ended the wait early.
    EXPECT_EQ(waiter.Waits()[0].result, platform::WaitResult::Elapsed);
    EXPECT_FALSE(sender.IsConnected());
    EXPECT_EQ(sender.GetSocket(), -1);
    EXPECT_TRUE(prompts.Prompts().empty());
}

// Connect() on an open sender drops the old connection first; the caller need not call Close() in
// between.
TEST_F(CommandSender, ReconnectingReplacesTheOpenConnection)
{
    platform::ScopedUiWaiter useWaiter(waiter);
    Peer first, second;
    ASSERT_TRUE(sender.Connect(u"127.0.0.1", first.Port()));
    ASSERT_TRUE(first.Accept());
    ASSERT_TRUE(sender.Connect(u"127.0.0.1", second.Port()));
    ASSERT_TRUE(second.Accept());
    EXPECT_EQ(first.Receive(1), "") << "the first connection was closed";
    EXPECT_TRUE(sender.Send(u"X", 0));
    EXPECT_EQ(second.Receive(1), "X");
}

TEST_F(CommandSender, AFailedSendShowsItsBoxAndClosesTheConnection)
{
    platform::ScopedUiWaiter useWaiter(waiter);
    prompts.Answer(IDOK);
    // Without a connection the send fails like any other, with its box and the result -1.
    EXPECT_FALSE(sender.Send(u"never connected", 1));
    EXPECT_EQ(MessageShown(0), u"send failed");
    EXPECT_EQ(sender.GetLastResult(), -1);

    Peer peer;
    ASSERT_TRUE(sender.Connect(u"127.0.0.1", peer.Port()));
    ASSERT_TRUE(peer.Accept());
    peer.Reset();
    // Waits until the reset has reached the sender's socket. A send made before that could still
    // succeed into the socket's buffer.
    pollfd p{sender.GetSocket(), POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 5000), 1) << "the reset arrived";
    prompts.Answer(IDOK);
    // The 3 seconds asked for are not waited, since the pause follows only a send that worked.
    EXPECT_FALSE(sender.Send(u"PWR OFF\r", 3));
    EXPECT_EQ(MessageShown(1), u"send failed");
    EXPECT_FALSE(sender.IsConnected());
    EXPECT_EQ(sender.GetSocket(), -1);
    EXPECT_TRUE(waiter.Waits().empty()) << "no pause after a failed send";
    // The failed send has already closed the socket, so this call finds nothing to do and shows no
    // third box.
    EXPECT_TRUE(sender.Close());
    EXPECT_EQ(prompts.Prompts().size(), 2u);
}

// Small buffers on both sides take only a little of the text. The rest must wait for room that
// never comes, because the peer does not read.
TEST_F(CommandSender, APeerThatStopsReadingFailsTheSendAfterTheSendTimeOut)
{
    platform::ScopedUiWaiter useWaiter(waiter);
    Peer peer(4, 4096);
    ASSERT_TRUE(sender.Connect(u"127.0.0.1", peer.Port()));
    ASSERT_TRUE(peer.Accept());
    const int small = 4096;
    setsockopt(sender.GetSocket(), SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
    prompts.Answer(IDOK);
    // 1 << 20 characters, one byte each on the wire, are far more than the two buffers of about 4
    // KB can hold.
    EXPECT_FALSE(sender.Send(CString(std::u16string(1 << 20, u'A')), 0));
    EXPECT_EQ(MessageShown(0), u"send failed");
    ASSERT_EQ(waiter.Waits().size(), 1u);
    EXPECT_EQ(waiter.Waits()[0].ms, static_cast<UINT>(CTcpCommandSender::SEND_TIMEOUT_MS));
    EXPECT_EQ(waiter.Waits()[0].result, platform::WaitResult::Elapsed);
    // The text went out only in part, so the connection is not kept for another command.
    EXPECT_FALSE(sender.IsConnected());
}

TEST_F(CommandSender, ALongTextReachesAPeerThatReadsSlowerThanItIsSent)
{
    // The program's own wait: real time, bounded by the send time-out per stall.
    Peer peer(4, 4096);
    ASSERT_TRUE(sender.Connect(u"127.0.0.1", peer.Port()));
    ASSERT_TRUE(peer.Accept());
    const int small = 4096;
    setsockopt(sender.GetSocket(), SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
    const size_t length = 256 * 1024;
    std::string received;
    // Send() holds this thread until the whole text is handed over, so the reading has to happen
    // on another one.
    std::thread reader([&] { received = peer.Receive(length); });
    const bool sent = sender.Send(CString(std::u16string(length, u'B')), 0);
    // Joined before `received` is read, since the reader thread writes it.
    reader.join();
    EXPECT_TRUE(sent);
    EXPECT_EQ(received, std::string(length, 'B'));
    EXPECT_TRUE(prompts.Prompts().empty());
}

TEST_F(CommandSender, ACloseThatTheSystemRefusesShowsItsBoxAndForgetsTheSocket)
{
    Peer peer;
    ASSERT_TRUE(sender.Connect(u"127.0.0.1", peer.Port()));
    // The sender still holds the number, but the system no longer knows it, so the sender's own
    // close() is refused.
    close(sender.GetSocket());  // gone behind the sender's back: its own close fails
    prompts.Answer(IDOK);
    EXPECT_FALSE(sender.Close());
    EXPECT_EQ(MessageShown(0), u"Close socket error");
    EXPECT_FALSE(sender.IsConnected());
    // The number is dropped even though closing failed; a later Close() must not hit a descriptor
    // that has since taken the same number.
    EXPECT_EQ(sender.GetSocket(), -1);
    EXPECT_TRUE(sender.Close());
    EXPECT_EQ(prompts.Prompts().size(), 1u);
}

// Timers go on firing during the connect wait, so their handlers can call back into the sender. A
// second Connect() is refused, and Close() cancels the wait.
TEST_F(CommandSender, CloseDuringTheConnectWaitEndsIt)
{
    platform::TestTimerHost timers{clock};
    // Unlike the fixture's waiter, this one is given the timers, so they fire while it waits.
    platform::TestUiWaiter timedWaiter{clock, &timers};
    platform::ScopedUiWaiter useWaiter(timedWaiter);
    Peer hole(0);
    hole.Fill();
    // Starts as true, so the check below also fails if the callback never ran.
    bool nested = true;
    int ticks = 0;
    timers.SetCallback([&](UINT) {
        ++ticks;
        if (ticks == 1)
            nested = sender.Connect(u"127.0.0.1", hole.Port());  // asked again during the wait
        if (ticks == 3)
            sender.Close();
    });
    timers.SetTimer(7, 100);
    EXPECT_FALSE(sender.Connect(u"127.0.0.1", hole.Port()));
    EXPECT_FALSE(nested);
    // Just the outer wait is recorded; the nested call was turned down without one of its own.
    ASSERT_EQ(timedWaiter.Waits().size(), 1u);
    EXPECT_EQ(timedWaiter.Waits()[0].result, platform::WaitResult::Cancelled);
    // The third tick of a 100 ms timer comes at 300 ms, and the wait ends there.
    EXPECT_EQ(clock.NowMs(), 300);
    EXPECT_FALSE(sender.IsConnected());
}
