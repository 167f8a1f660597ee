// The UDP road of a TFTP session on 127.0.0.1: a server socket that takes the
// request, a transfer socket of its own that answers, and a stray socket of
// another transfer that floods the client.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "comm/tftptransport.h"

namespace {

using Bytes = std::vector<BYTE>;

struct UdpSocket {
    int fd = -1;
    uint16_t port = 0;
    UdpSocket()
    {
        fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
            getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
            port = ntohs(a.sin_port);
    }
    ~UdpSocket()
    {
        if (fd >= 0)
            close(fd);
    }
    bool SendTo(const Bytes& b, const sockaddr_in& to) const
    {
        return sendto(fd, b.data(), b.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) ==
               static_cast<ssize_t>(b.size());
    }
    // One datagram within `ms`; empty when none came.
    Bytes Take(int ms, sockaddr_in* from = nullptr) const
    {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, ms) != 1)
            return {};
        BYTE buf[600];
        sockaddr_in f{};
        socklen_t len = sizeof f;
        ssize_t n = recvfrom(fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&f), &len);
        if (from)
            *from = f;
        return n > 0 ? Bytes(buf, buf + n) : Bytes{};
    }
};

sockaddr_in Loopback(uint16_t port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

const Bytes kAck1 = {0, 4, 0, 1};

class TftpUdpRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(server.port, 0);
        ASSERT_NE(transfer.port, 0);
        ASSERT_NE(stray.port, 0);
        ASSERT_EQ(road.Open(Loopback(server.port)), 0);
        // The request reaches the server's port; its transfer socket answers.
        const Bytes wrq = {0, 2, 'a', 0, 'o', 'c', 't', 'e', 't', 0};
        ASSERT_TRUE(road.Send(wrq.data(), static_cast<int>(wrq.size())));
        ASSERT_EQ(server.Take(2000, &client), wrq);
        ASSERT_TRUE(transfer.SendTo({0, 4, 0, 0}, client));
        BYTE buf[516];
        ASSERT_EQ(road.Receive(buf, sizeof buf, 2000), 4);
        ASSERT_EQ(road.PeerPort(), transfer.port);
    }

    // The "Unknown transfer ID" errors that reached the stray socket.
    int UnknownTidErrors() const
    {
        int count = 0;
        for (Bytes b = stray.Take(0); !b.empty(); b = stray.Take(0)) {
            EXPECT_EQ(b, (Bytes{0, 5, 0, 5, 'U', 'n', 'k', 'n', 'o', 'w', 'n', ' ', 't', 'r', 'a', 'n', 's', 'f',
                                'e', 'r', ' ', 'I', 'D', 0}));
            ++count;
        }
        return count;
    }

    UdpSocket server, transfer, stray;
    sockaddr_in client{};
    TftpUdpTransport road;
};

}  // namespace

TEST_F(TftpUdpRoad, FloodFromAnotherPortDrawsOnlyAFewErrorsAndTheAnswerStillComes)
{
    for (int i = 0; i < 200; ++i)
        ASSERT_TRUE(stray.SendTo(kAck1, client));
    ASSERT_TRUE(transfer.SendTo(kAck1, client));
    BYTE buf[516];
    EXPECT_EQ(road.Receive(buf, sizeof buf, 2000), 4);
    // More of the same later in the transfer: no more errors.
    for (int i = 0; i < 50; ++i)
        ASSERT_TRUE(stray.SendTo(kAck1, client));
    ASSERT_TRUE(transfer.SendTo({0, 4, 0, 2}, client));
    EXPECT_EQ(road.Receive(buf, sizeof buf, 2000), 4);
    EXPECT_EQ(buf[3], 2);

    const int errors = UnknownTidErrors();
    EXPECT_GE(errors, 1);
    EXPECT_LE(errors, 3);
}
