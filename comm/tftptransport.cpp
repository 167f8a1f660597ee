#include "comm/tftptransport.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "comm/sockutil.h"

bool MakeTftpAddress(const CString& host, uint16_t port, sockaddr_in* out)
{
    uint32_t address = 0;
    if (!comm::ParseIpv4(host, address))
        return false;
    *out = comm::MakeSockAddr(address, port);
    return true;
}

TftpUdpTransport::~TftpUdpTransport()
{
    Close();
}

int TftpUdpTransport::Open(const sockaddr_in& peer)
{
    Close();
    m_Peer = peer;
    m_PortFixed = false;
    m_UnknownTidErrors = 0;
    m_ReceiveTimeoutMs = -1;
    m_Socket = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (m_Socket < 0)
        return -4;
    if (peer.sin_addr.s_addr == htonl(INADDR_ANY)) {
        Close();
        return -5;
    }
    // A connect tells at once whether the peer can be routed to at all; the
    // socket is disconnected again so that the server's own port can answer.
    if (connect(m_Socket, reinterpret_cast<const sockaddr*>(&m_Peer), sizeof m_Peer) != 0) {
        Close();
        return -5;
    }
    pollfd pfd{m_Socket, POLLOUT, 0};
    if (poll(&pfd, 1, 3100) != 1 || !(pfd.revents & POLLOUT)) {
        Close();
        return -6;
    }
    sockaddr unspec{};
    unspec.sa_family = AF_UNSPEC;
    connect(m_Socket, &unspec, sizeof unspec);
    sockaddr_in any{};
    any.sin_family = AF_INET;
    bind(m_Socket, reinterpret_cast<const sockaddr*>(&any), sizeof any);
    return 0;
}

bool TftpUdpTransport::SetReceiveTimeout(int ms)
{
    if (ms == m_ReceiveTimeoutMs)
        return true;
    timeval tv{};
    tv.tv_sec = ms / 1000;
    tv.tv_usec = (ms % 1000) * 1000;
    if (setsockopt(m_Socket, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv) != 0)
        return false;
    m_ReceiveTimeoutMs = ms;
    return true;
}

void TftpUdpTransport::Close()
{
    if (m_Socket >= 0) {
        close(m_Socket);
        m_Socket = -1;
    }
}

uint16_t TftpUdpTransport::PeerPort() const
{
    return ntohs(m_Peer.sin_port);
}

bool TftpUdpTransport::EndsOnShortBlock() const
{
    return m_PortFixed && ntohs(m_Peer.sin_port) != 69;
}

bool TftpUdpTransport::Send(const BYTE* packet, int length)
{
    if (m_Socket < 0 || !packet || length <= 0)
        return false;
    ssize_t n = sendto(m_Socket, packet, static_cast<size_t>(length), MSG_NOSIGNAL,
                       reinterpret_cast<const sockaddr*>(&m_Peer), sizeof m_Peer);
    return n == length;
}

int TftpUdpTransport::Receive(BYTE* buffer, int capacity, int timeoutMs)
{
    if (m_Socket < 0)
        return -5;
    using Clock = std::chrono::steady_clock;
    auto end = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    // Datagrams that are not taken still end the wait on time, however many
    // come; past the deadline a few more are looked at in case the answer
    // waits behind them.
    int lateLooks = 0;
    for (bool first = true;; first = false) {
        // One blocking receive with the socket's time-out: an answer wakes it
        // at once, and a block's exchange costs no extra call to wait.
        int64_t left = first ? timeoutMs
                             : std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        if (left <= 0 && ++lateLooks > 64)
            return 0;
        int flags = MSG_DONTWAIT;
        if (left > 0) {
            if (!SetReceiveTimeout(static_cast<int>(left)))
                return -5;
            flags = 0;
        }
        sockaddr_in from{};
        socklen_t fromLen = sizeof from;
        ssize_t n = recvfrom(m_Socket, buffer, static_cast<size_t>(capacity), flags,
                             reinterpret_cast<sockaddr*>(&from), &fromLen);
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                return 0;  // nothing came in time
            if (errno == EINTR)
                continue;
            return -2;
        }
        if (fromLen < sizeof from || from.sin_family != AF_INET || from.sin_addr.s_addr != m_Peer.sin_addr.s_addr)
            continue;
        if (!m_PortFixed) {
            m_Peer.sin_port = from.sin_port;
            m_PortFixed = true;
        } else if (from.sin_port != m_Peer.sin_port) {
            // Another transfer's datagram: it is told so, but only a few
            // times, so that a flood is never answered datagram for datagram.
            if (m_UnknownTidErrors < MAX_UNKNOWN_TID_ERRORS) {
                ++m_UnknownTidErrors;
                static const BYTE unknownTid[] = {0,   5,   0,   5,   'U', 'n', 'k', 'n', 'o', 'w', 'n', ' ',
                                                  't', 'r', 'a', 'n', 's', 'f', 'e', 'r', ' ', 'I', 'D', 0};
                sendto(m_Socket, unknownTid, sizeof unknownTid, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&from),
                       sizeof from);
            }
            continue;
        }
        if (n == 0)
            return -3;
        return static_cast<int>(n);
    }
}

bool TftpLinkTransport::Send(const BYTE* packet, int length)
{
    return m_Device && m_Device->SendTftpPacket(packet, length);
}

int TftpLinkTransport::Receive(BYTE* buffer, int capacity, int timeoutMs)
{
    if (!m_Device)
        return -5;
    int room = capacity < 32 ? capacity : 32;
    using Clock = std::chrono::steady_clock;
    auto end = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    for (;;) {
        int n = m_Device->TakeTftpReply(buffer, room);
        if (n > 0)
            return n;
        if (Clock::now() >= end)
            return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}
