// The TCP client links against a simulated unit's console on port 23.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "comm/tcpclient.h"
#include "comm/workerthread.h"
#include "tests/support/netguard.h"
#include "tests/support/unitsim.h"
#include "tests/support/waitfor.h"

using zvtest::SimUnit;

namespace {

// Each poll moves what the ring holds to the end of `all`, so a prompt split over two receives is
// still found once the pieces are joined. Bytes that came after `part` are taken out of the ring
// as well. A time-out is not reported: the text so far is returned and the caller has to check it.
std::string WaitText(comm::CByteRing& ring, const std::string& part, int timeoutMs, std::string& all)
{
    zvtest::WaitFor(
        [&] {
            std::string more;
            ring.TakeAll(more);
            all += more;
            return all.find(part) != std::string::npos;
        },
        timeoutMs, 5);
    return all;
}

int Count(const std::deque<platform::Message>& msgs, UINT message)
{
    int n = 0;
    for (const auto& m : msgs)
        n += m.message == message;
    return n;
}

class TcpLink : public testing::Test {
protected:
    void SetUp() override
    {
        hosts = zvtest::NetnsHosts();
        // The tests index up to hosts[3]. A failed assertion here keeps the test body from running
        // and reading past the end.
        ASSERT_GE(hosts.size(), 4u);
    }
    std::vector<zvtest::NetnsHost> hosts;
    // The links are given a pointer to this target. They are locals of the test bodies, so they
    // are gone before the fixture destroys it.
    platform::CollectingTarget window;
};

}  // namespace

TEST_F(TcpLink, TalksToTheConsoleAndClosesQuietly)
{
    SimUnit unit(hosts[0], {"--console", "normal", "--console-model", "ZV-NX470DEC", "--name", "Lobby"});
    ASSERT_TRUE(unit.Ready());
    ASSERT_EQ(unit.Addr(), "10.77.0.11");
    CTcpClient link;
    link.SetNotifyWindow(&window);
    link.SetHostAddress(u"010.077.000.011");  // zero-padded: decimal parts
    link.SetPort(23);
    link.SetHostName(u"010.077.000.011", 0);
    link.SetUseHostName(0);
    ASSERT_TRUE(link.Connect());
    EXPECT_TRUE(link.IsConnected());
    ASSERT_TRUE(link.Send(std::string("STA\r")));
    std::string text;
    WaitText(link.Ring(), "ZV-NX470DEC>", 3000, text);
    EXPECT_NE(text.find("Device Name: Lobby"), std::string::npos);
    ASSERT_TRUE(window.WaitFor(1, 2000));  // bytes are stored before the message is posted
    auto msgs = window.Take();
    ASSERT_GE(Count(msgs, platform::WM_TCPCLIENT_DATA), 1);
    EXPECT_GE(msgs.front().wParam, 1u);
    EXPECT_LE(msgs.front().wParam, 1024u);
    EXPECT_EQ(msgs.front().lParam, 0);

    // The first Close ends the link and returns 0; the second finds nothing open and returns -1. A
    // close from this side must not be announced as WM_TCPCLIENT_CLOSED.
    EXPECT_EQ(link.Close(), 0);
    EXPECT_FALSE(link.IsConnected());
    EXPECT_EQ(link.Close(), -1);
    // Close has joined the receive thread: whatever it was going to post is here.
    EXPECT_EQ(Count(window.Take(), platform::WM_TCPCLIENT_CLOSED), 0);
}

TEST_F(TcpLink, ByNameWithADottedAddressUsesOurParser)
{
    SimUnit unit(hosts[1], {"--console", "normal"});
    ASSERT_TRUE(unit.Ready());
    CTcpClient link;
    link.SetNotifyWindow(&window);
    // The C library's inet_aton takes a leading zero as octal and would read this as 8.63.0.10.
    // The connection reaches the unit only if the parts are read as decimal, giving 10.77.0.12.
    link.SetHostName(u"010.077.000.012", 0);
    link.SetUseHostName(1);
    ASSERT_TRUE(link.Connect());
    link.Close();
}

TEST_F(TcpLink, PeerThatResetsBringsOneClosedMessage)
{
    SimUnit unit(hosts[0], {"--console", "reset"});
    ASSERT_TRUE(unit.Ready());
    CTcpClient link;
    link.SetNotifyWindow(&window);
    link.SetHostAddress(CString(unit.Addr()));
    ASSERT_TRUE(link.Connect());
    ASSERT_TRUE(window.WaitFor(1, 3000));
    EXPECT_TRUE(link.IsConnected());  // until the frame's handler disconnects
    EXPECT_FALSE(link.Send(std::string("STA\r")));
    EXPECT_FALSE(link.IsConnected());  // a failed send closes the link
    // The close joined the receive thread, so every message it posted is here.
    EXPECT_EQ(Count(window.Take(), platform::WM_TCPCLIENT_CLOSED), 1);  // not one per failed receive
    // Disconnect succeeds on a link that the failed Send has already closed, where Close would
    // return -1.
    EXPECT_TRUE(link.Disconnect());
}

TEST_F(TcpLink, CloseOnPeerCloseModeEndsTheLinkItself)
{
    SimUnit unit(hosts[0], {"--console", "reset"});
    ASSERT_TRUE(unit.Ready());
    CTcpClient link;
    link.SetNotifyWindow(&window);
    link.SetHostAddress(CString(unit.Addr()));
    // The second argument is 1 here and 0 in the other tests: with it the link goes down by itself
    // when the peer closes.
    link.SetHostName(CString(unit.Addr()), 1);
    ASSERT_TRUE(link.Connect());
    ASSERT_TRUE(window.WaitFor(1, 3000));
    EXPECT_EQ(window.Take().front().message, platform::WM_TCPCLIENT_CLOSED);
    // Nothing waits between seeing the message and this check, so the link has to be down before
    // the message is posted.
    EXPECT_FALSE(link.IsConnected());
    EXPECT_EQ(link.Close(), -1);
}

TEST_F(TcpLink, ConnectWhileUpStartsAFreshLink)
{
    SimUnit unit(hosts[0], {"--console", "normal"});
    ASSERT_TRUE(unit.Ready());
    CTcpClient link;
    link.SetNotifyWindow(&window);
    link.SetHostAddress(CString(unit.Addr()));
    ASSERT_TRUE(link.Connect());
    link.Send(std::string("\r"));
    std::string text;
    WaitText(link.Ring(), ">", 3000, text);
    // The read position must have moved off 0 first, or the zeros after the second Connect would
    // prove nothing about a reset.
    ASSERT_NE(link.Ring().GetReadPos(), 0u);
    ASSERT_TRUE(link.Connect());
    EXPECT_EQ(link.Ring().GetWritePos(), 0u);
    EXPECT_EQ(link.Ring().GetReadPos(), 0u);
    EXPECT_TRUE(link.IsConnected());
    // Clears the messages of the data received so far, so that Pending counts what Close itself
    // adds.
    window.Take();
    link.Close();
    EXPECT_EQ(window.Pending(), 0u);
}

TEST_F(TcpLink, DeadOrClosedAddressesFailWithinTheTimeOut)
{
    CTcpClient link;
    link.SetNotifyWindow(&window);
    link.SetConnectTimeoutMs(2000);
    link.SetHostAddress(CString(hosts[3].addr));  // a host where nothing listens: refused
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(link.Connect());
    // The limit lies below the 2000 ms time-out, so a refusal that was merely waited out would
    // fail here.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));
    link.SetHostAddress(u"10.77.0.99");  // no host at all: the time-out ends it
    start = std::chrono::steady_clock::now();
    EXPECT_FALSE(link.Connect());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_FALSE(link.IsConnected());
}

TEST_F(TcpLink, DeviceLinkPostsItsOwnMessagesWithItsParameter)
{
    SimUnit unit(hosts[0], {"--console", "normal"});
    ASSERT_TRUE(unit.Ready());
    CDeviceTcpClient link;
    link.SetNotifyWindow(&window);
    link.SetMessageParam(0x1234);
    link.SetHostAddress(CString(unit.Addr()));
    ASSERT_TRUE(link.Connect());
    link.Send(std::string("STA\r"));
    ASSERT_TRUE(window.WaitFor(1, 3000));
    auto m = window.Take().front();
    EXPECT_EQ(m.message, platform::WM_DEVICETCP_DATA);
    // The value set by SetMessageParam comes back in lParam, where the plain client's data message
    // carries 0.
    EXPECT_EQ(m.lParam, 0x1234);
    link.Close();
}

TEST_F(TcpLink, ReceiveThreadThatCannotStartIsAFailedConnect)
{
    SimUnit unit(hosts[0], {"--console", "normal"});
    ASSERT_TRUE(unit.Ready());
    CTcpClient link;
    link.SetNotifyWindow(&window);
    link.SetHostAddress(CString(unit.Addr()));
    // Makes one thread start fail. The console still accepts the connection, so Connect has to
    // drop it again when the thread is missing. The second Connect finds the count used up and
    // shows that the failure left the object usable.
    comm::FailThreadStarts(1);
    EXPECT_FALSE(link.Connect());
    EXPECT_FALSE(link.IsConnected());
    EXPECT_FALSE(link.Send(std::string("STA\r")));
    EXPECT_TRUE(link.Connect());
    link.Close();
}
