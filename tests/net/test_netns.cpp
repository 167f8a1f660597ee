// The test network itself: the guard holds, and a broadcast reaches a
// simulated peer on another host of the namespace network and is answered.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/support/netguard.h"
#include "tests/support/simprocess.h"

// The first test compares what the guard helpers report with fixed expectations. The second starts
// an echo process in the first listed host's namespace, then sends it UDP broadcasts until a reply
// arrives or the attempts run out.
TEST(Netns, GuardAcceptsTheRunnersNamespace)
{
    std::string why;
    EXPECT_TRUE(zvtest::InPrivateNetns(&why)) << why;
    EXPECT_EQ(zvtest::NetnsSelfAddr(), "10.77.0.10");
    EXPECT_GE(zvtest::NetnsHosts().size(), 1u);
}

TEST(Netns, BroadcastRoundTripToSimulatedPeer)
{
    auto hosts = zvtest::NetnsHosts();
    ASSERT_FALSE(hosts.empty());
    zvtest::SimProcess peer(hosts[0].ns, "zvsim_echo", {"4599"});
    ASSERT_TRUE(peer.Running());

    int s = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(s, 0);
    int on = 1;
    // Without this option Linux refuses a send to the broadcast address with EACCES.
    setsockopt(s, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    // The port stays 0, so bind picks a free one; the peer's answer comes back to it.
    inet_pton(AF_INET, zvtest::NetnsSelfAddr().c_str(), &local.sin_addr);
    ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&local), sizeof local), 0);

    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(4599);
    to.sin_addr.s_addr = htonl(INADDR_BROADCAST);

    std::string reply;
    sockaddr_in from{};
    // The peer needs a moment to bind: send until it answers.
    for (int attempt = 0; attempt < 50 && reply.empty(); ++attempt) {
        sendto(s, "ping", 4, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
        pollfd p{s, POLLIN, 0};
        // Each attempt waits at most 100 ms, so 50 unanswered ones give up after about 5 seconds.
        if (poll(&p, 1, 100) == 1) {
            char buf[64];
            socklen_t len = sizeof from;
            ssize_t n = recvfrom(s, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
            if (n > 0)
                reply.assign(buf, static_cast<size_t>(n));
        }
    }
    close(s);
    EXPECT_EQ(reply, "echo:ping");
    char addr[32];
    inet_ntop(AF_INET, &from.sin_addr, addr, sizeof addr);
    // The answer carries the peer's own address, not the broadcast one; with no answer this would
    // read 0.0.0.0.
    EXPECT_EQ(std::string(addr), hosts[0].addr);
}
