#include "comm/tcpclient.h"

#include <arpa/inet.h>
#include <errno.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <system_error>
#include <vector>

#include "comm/tcpconnect.h"
#include "comm/workerthread.h"
#include "common/addresshelpers.h"
#include "common/strutil.h"
#include "platform/format.h"
#include "platform/uiwait.h"

namespace comm {

CTcpLink::CTcpLink(UINT dataMessage, UINT closedMessage) : m_DataMessage(dataMessage), m_ClosedMessage(closedMessage)
{
}

CTcpLink::~CTcpLink()
{
    Close();
}

void CTcpLink::SetHostAddress(const CString& address)
{
    int p[4] = {0, 0, 0, 0};
    ParseIpParts(address, p);
    for (int i = 0; i < 4; ++i)
        m_HostParts[i] = p[i];
    m_HostAddress = platform::FormatA("0x%02x.0x%02x.0x%02x.0x%02x", p[0], p[1], p[2], p[3]);
}

void CTcpLink::SetPortText(const CString& port)
{
    m_Port = static_cast<uint16_t>(TextToUInt(port));
}

void CTcpLink::SetHostName(const CString& name, int mode)
{
    m_HostName = name;
    m_CloseOnPeerClose.store(mode);
}

namespace {

// 0.0.0.0 would reach this machine on Linux; the broadcast is no unit.
bool IsUnitAddress(uint32_t address)
{
    return address != 0 && address != 0xFFFFFFFFu;
}

}  // namespace

bool CTcpLink::ResolveDestination(uint32_t& address) const
{
    if (m_UseHostName && !m_HostName.IsEmpty()) {
        // Dotted addresses are read by our own parser ("010" is ten, not eight).
        if (ParseIpv4(m_HostName, address))
            return IsUnitAddress(address);
        std::string name = ToStdString(m_HostName);
        addrinfo hints{};
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* res = nullptr;
        if (getaddrinfo(name.c_str(), nullptr, &hints, &res) != 0 || !res)
            return false;
        address = ntohl(reinterpret_cast<const sockaddr_in*>(res->ai_addr)->sin_addr.s_addr);
        freeaddrinfo(res);
        return IsUnitAddress(address);
    }
    uint32_t a = 0;
    for (int p : m_HostParts) {
        if (p < 0 || p > 255)
            return false;
        a = (a << 8) | static_cast<uint32_t>(p);
    }
    address = a;
    return IsUnitAddress(a);
}

// The connection is made without blocking: a peer on this host or the local
// network answers within the short first look; a slower or dead one is waited
// for through the UI-thread wait, so the window keeps running its timers and
// painting, and a Close from there ends the wait at once.
int CTcpLink::ConnectWaiting(uint32_t address)
{
    CTcpConnectAttempt attempt;
    m_AbortConnect.store(false);
    auto state = attempt.Start(address, m_Port);
    if (state == CTcpConnectAttempt::State::Pending)
        state = attempt.Poll(std::min(CONNECT_FIRST_LOOK_MS, m_ConnectTimeoutMs));
    if (state == CTcpConnectAttempt::State::Pending && m_ConnectTimeoutMs > 0) {
        platform::WaitRequest wait;
        wait.ms = static_cast<UINT>(m_ConnectTimeoutMs);
        wait.cancelFlag = &m_AbortConnect;
        wait.until = [&attempt] { return attempt.Poll(0) != CTcpConnectAttempt::State::Pending; };
        platform::WaitOnUiThread(wait);
        state = attempt.GetState();
    }
    if (state != CTcpConnectAttempt::State::Connected || m_AbortConnect.load())
        return -1;
    return attempt.TakeSocket();
}

bool CTcpLink::Connect()
{
    if (!m_NotifyWnd.load())
        return false;
    // Timers run during the wait for a connection: one of them may ask again.
    if (m_Connecting.load())
        return false;
    bool noHost = m_HostAddress.empty() && m_HostName.IsEmpty();
    if (noHost && m_CloseOnPeerClose.load() != 2)
        return false;
    // A link that is up is closed first; this also cleans up after one that
    // ended by itself.
    Close();
    if (!m_Wake.IsValid())
        return false;
    uint32_t address = 0;
    if (!ResolveDestination(address))
        return false;
    m_Busy.store(true);
    m_Connecting.store(true);
    int fd = ConnectWaiting(address);
    m_Connecting.store(false);
    m_LastResult = fd >= 0 ? 0 : -1;
    m_Busy.store(false);
    if (fd < 0)
        return false;
    if (!SetBlocking(fd, true)) {
        close(fd);
        return false;
    }
    timeval tv{5, 0};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    m_Socket = fd;
    m_Ring.Reset();
    m_Wake.Reset();
    m_Connected.store(true);
    try {
        m_RecvThread = StartWorker(&CTcpLink::ReceiveThread, this, fd);
    } catch (const std::system_error&) {
        Close();
        return false;
    }
    return true;
}

bool CTcpLink::Send(const BYTE* data, int length)
{
    if (!m_Connected.load() || m_Socket < 0 || length < 0 || (!data && length > 0))
        return false;
    m_Busy.store(true);
    bool ok = SendAll(m_Socket, data, static_cast<size_t>(length));
    m_LastResult = ok ? length : -1;
    m_Busy.store(false);
    if (!ok) {
        Close();
        return false;
    }
    return true;
}

bool CTcpLink::Disconnect()
{
    Close();
    return true;
}

int CTcpLink::Close()
{
    m_AbortConnect.store(true);
    bool wasUp = m_Connected.exchange(false);
    m_Wake.Signal();
    if (m_RecvThread.joinable() && m_RecvThread.get_id() != std::this_thread::get_id())
        m_RecvThread.join();
    int result = 0;
    if (m_Socket >= 0) {
        shutdown(m_Socket, SHUT_RDWR);
        result = close(m_Socket);
        m_Socket = -1;
    }
    return wasUp ? result : -1;
}

void CTcpLink::Post(UINT message, WPARAM wParam)
{
    if (platform::MessageTarget* t = m_NotifyWnd.load())
        t->PostMessage(message, wParam, m_MessageParam.load());
}

void CTcpLink::ReceiveThread(int fd)
{
    std::vector<BYTE> buffer(1024);
    while (m_Connected.load()) {
        pollfd fds[2] = {{fd, POLLIN, 0}, {m_Wake.Fd(), POLLIN, 0}};
        int r = poll(fds, 2, -1);
        if (!m_Connected.load())
            break;
        if (r < 0 && errno == EINTR)
            continue;
        ssize_t n = -1;
        if (r > 0 && fds[0].revents) {
            m_Moving.store(true);
            n = recv(fd, buffer.data(), buffer.size(), MSG_DONTWAIT);
            if (n <= 0)
                m_Moving.store(false);
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
                continue;
        } else if (r > 0) {
            continue;
        }
        if (n > 0) {
            m_Ring.Append(buffer.data(), static_cast<int>(n));
            m_Moving.store(false);
            Post(m_DataMessage, static_cast<WPARAM>(n));
            continue;
        }
        // The peer ended the stream or the link broke.
        if (!m_Connected.load())
            break;
        if (m_CloseOnPeerClose.load() != 0)
            m_Connected.store(false);
        Post(m_ClosedMessage, 0);
        // One closed message is enough: wait for the frame to disconnect.
        while (m_Connected.load()) {
            pollfd w{m_Wake.Fd(), POLLIN, 0};
            poll(&w, 1, -1);
        }
        break;
    }
}

}  // namespace comm
