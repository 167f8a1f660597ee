// TCP sockets on 127.0.0.1 for the tests that need a peer or a refused port:
// bound to a port the system picks, never to any other address.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>

namespace zvtest {

// A TCP socket bound to 127.0.0.1 and a free port (written to `port`); -1 on failure.
inline int BindLoopbackTcp(uint16_t* port, int typeFlags = 0)
{
    const int fd = socket(AF_INET, SOCK_STREAM | typeFlags, 0);
    if (fd < 0)
        return -1;
    int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        close(fd);
        return -1;
    }
    *port = ntohs(a.sin_port);
    return fd;
}

// A loopback port on which nothing listens any more: a connection to it is refused.
inline uint16_t RefusedLoopbackPort()
{
    uint16_t port = 0;
    const int fd = BindLoopbackTcp(&port);
    if (fd >= 0)
        close(fd);
    return port;
}

}  // namespace zvtest
