/*
 * Probes IPv4 servers until they answer and counts this process's TCP connections to a given peer.
 * Both waits repeat their attempt until one succeeds or a steady-clock deadline passes, so a
 * timeout of zero gives false before anything is sent. All three public functions build their
 * target with one shared helper and keep no state between calls.
 */
#include "tests/support/peerready.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace zvtest {

static sockaddr_in Address(const std::string& addr, int port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, addr.c_str(), &a.sin_addr);
    return a;
}

bool WaitTftpReady(const std::string& addr, int timeoutMs)
{
    int s = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (s < 0)
        return false;
    sockaddr_in to = Address(addr, 69);
    // Opcode 1 (read request), then file name and mode; sizeof counts the literal's own
    // terminator, which ends the mode: 2 + 15 + 6 = 23 bytes.
    static const char probe[] = "\0\1zv-ready-probe\0octet";
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    bool ready = false;
    while (!ready && std::chrono::steady_clock::now() < end) {
        // A datagram sent before the server listens is lost, so every round sends again.
        sendto(s, probe, sizeof probe, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
        pollfd p{s, POLLIN, 0};
        if (poll(&p, 1, 50) == 1) {
            char buf[600];
            sockaddr_in from{};
            socklen_t len = sizeof from;
            ssize_t n = recvfrom(s, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
            // The port is not compared, because a TFTP server answers from a new one, not 69.
            ready = n >= 4 && from.sin_addr.s_addr == to.sin_addr.s_addr;
        }
    }
    close(s);
    return ready;
}

bool WaitTcpReady(const std::string& addr, int port, int timeoutMs)
{
    sockaddr_in to = Address(addr, port);
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        // A socket whose connect failed cannot portably be reused, so each attempt opens its own.
        int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        bool ok = s >= 0 && connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
        if (s >= 0)
            close(s);
        if (ok)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

int OpenConnectionsTo(const std::string& addr, int port)
{
    const sockaddr_in want = Address(addr, port);
    int n = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
        int fd = -1;
        try {
            fd = std::stoi(entry.path().filename().string());
        } catch (...) {
            continue;
        }
        struct stat st {};
        int type = 0;
        socklen_t typeLen = sizeof type;
        sockaddr_in peer{};
        socklen_t peerLen = sizeof peer;
        // getpeername fails on listening and unconnected sockets, which keeps them out of the
        // count.
        if (fstat(fd, &st) != 0 || !S_ISSOCK(st.st_mode) ||
            getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &typeLen) != 0 || type != SOCK_STREAM ||
            getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLen) != 0 || peer.sin_family != AF_INET)
            continue;
        n += peer.sin_addr.s_addr == want.sin_addr.s_addr && peer.sin_port == want.sin_port;
    }
    return n;
}

}  // namespace zvtest
