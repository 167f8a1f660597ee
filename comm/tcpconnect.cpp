/*
 * Runs a TCP connection, and a one-shot send built on it, as state machines that the caller steps.
 * CTcpConnectAttempt goes from Pending to Connected or Failed and owns its descriptor until
 * TakeSocket or Close. CTcpOneShotSend polls such an attempt, takes its socket once connected and
 * writes its bytes over as many steps as the peer needs. Its time-outs are judged against the
 * clock value the caller passes in.
 */
#include "comm/tcpconnect.h"

#include <errno.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "comm/sockutil.h"

namespace comm {

// ---------------------------------------------------------------- connect attempt

CTcpConnectAttempt::State CTcpConnectAttempt::Fail(int error)
{
    // The caller's errno was copied into the parameter before this close, which may change errno
    // itself.
    if (m_fd >= 0) {
        close(m_fd);
        m_fd = -1;
    }
    m_error = error;
    m_state = State::Failed;
    return m_state;
}

CTcpConnectAttempt::State CTcpConnectAttempt::Start(uint32_t address, uint16_t port)
{
    Close();
    m_error = 0;
    m_socketFailed = false;
    // ConnectFault turns this errno into BadAddress. SocketFailed stays false, since no socket was
    // tried.
    if (address == 0 || address == 0xFFFFFFFFu)
        return Fail(EADDRNOTAVAIL);
    m_fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
    if (m_fd < 0) {
        m_socketFailed = true;
        return Fail(errno);
    }
    sockaddr_in sa = MakeSockAddr(address, port);
    if (connect(m_fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0) {
        m_state = State::Connected;
        return m_state;
    }
    if (errno != EINPROGRESS)
        return Fail(errno);
    m_state = State::Pending;
    // Picks up an answer that is already there, so Start itself may return Connected or Failed.
    return Poll(0);
}

CTcpConnectAttempt::State CTcpConnectAttempt::Poll(int waitMs)
{
    if (m_state != State::Pending)
        return m_state;
    pollfd p{m_fd, POLLOUT, 0};
    int r = poll(&p, 1, waitMs < 0 ? 0 : waitMs);
    // An interrupted poll says nothing about the connection, so it stays Pending for the next
    // look.
    if (r < 0 && errno == EINTR)
        return m_state;
    if (r < 0)
        return Fail(errno);
    if (r == 0)
        return m_state;
    // A failed connection reads as writable too: SO_ERROR tells.
    int soError = 0;
    socklen_t len = sizeof soError;
    if (getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &soError, &len) != 0)
        return Fail(errno);
    // A peer that accepted and reset at once was reached: the connection was
    // made, and the next receive tells that it ended.
    if (soError != 0 && soError != ECONNRESET)
        return Fail(soError);
    m_state = State::Connected;
    return m_state;
}

int CTcpConnectAttempt::TakeSocket()
{
    if (m_state != State::Connected)
        return -1;
    int fd = m_fd;
    // With the descriptor cleared, a later Close or the destructor cannot close the socket the
    // caller now owns.
    m_fd = -1;
    m_state = State::Idle;
    return fd;
}

void CTcpConnectAttempt::Close()
{
    if (m_fd >= 0) {
        close(m_fd);
        m_fd = -1;
    }
    m_state = State::Idle;
}

// ---------------------------------------------------------------- one-shot send

TcpSendState CTcpOneShotSend::Start(uint32_t address, uint16_t port, const BYTE* data, int length, int64_t nowMs,
                                    int connectTimeoutMs)
{
    Drop();
    m_socketFailed = false;
    // Drop leaves the fault and the socket flag alone so that they can be read after a send has
    // ended; a new send resets them here.
    m_fault = TcpSendFault::None;
    if (length < 0 || (!data && length > 0)) {
        m_fault = TcpSendFault::BadAddress;
        return TcpSendState::Failed;
    }
    m_bytes.assign(data, data + length);
    m_sent = 0;
    m_deadlineMs = nowMs + connectTimeoutMs;
    m_state = TcpSendState::Pending;
    if (m_connect.Start(address, port) == CTcpConnectAttempt::State::Failed) {
        m_socketFailed = m_connect.SocketFailed();
        Fail(ConnectFault());
        return Finish(TcpSendState::Failed);
    }
    const TcpSendState s = Step(nowMs, START_WAIT_MS);
    return s == TcpSendState::Pending ? s : Finish(s);
}

TcpSendState CTcpOneShotSend::Poll(int64_t nowMs)
{
    if (m_state != TcpSendState::Pending)
        return TcpSendState::Idle;
    const TcpSendState s = Step(nowMs, 0);
    return s == TcpSendState::Pending ? s : Finish(s);
}

TcpSendState CTcpOneShotSend::Step(int64_t nowMs, int waitMs)
{
    if (m_fd < 0) {
        // The attempt is polled before the deadline is checked, so a connection found made on a
        // late step still counts.
        const auto c = m_connect.Poll(waitMs);
        if (c == CTcpConnectAttempt::State::Failed)
            return Fail(ConnectFault());
        if (c == CTcpConnectAttempt::State::Pending)
            return nowMs >= m_deadlineMs ? Fail(TcpSendFault::NoConnection) : TcpSendState::Pending;
        m_fd = m_connect.TakeSocket();
        // Sending gets its own deadline, set once and not renewed as bytes go. Started at 1000
        // with a 3000 ms time-out, the connection has until 4000; if it is made at 1500, the
        // sending has until 3500.
        m_deadlineMs = nowMs + SEND_TIMEOUT_MS;
    }
    while (m_sent < m_bytes.size()) {
        ssize_t n = send(m_fd, m_bytes.data() + m_sent, m_bytes.size() - m_sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            m_sent += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // The buffer is full. m_sent keeps the place, so the next step goes on with the first byte
        // not yet taken.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return nowMs >= m_deadlineMs ? Fail(TcpSendFault::Broken) : TcpSendState::Pending;
        return Fail(TcpSendFault::Broken);
    }
    return TcpSendState::Sent;
}

// Only notes the fault; the socket and the bytes are released when Start or Poll passes the result
// to Finish.
TcpSendState CTcpOneShotSend::Fail(TcpSendFault fault)
{
    m_fault = fault;
    return TcpSendState::Failed;
}

TcpSendFault CTcpOneShotSend::ConnectFault() const
{
    // Tested before the errno, because a failed socket call can leave codes such as EMFILE, which
    // the switch would report as NoConnection.
    if (m_connect.SocketFailed())
        return TcpSendFault::BadAddress;
    switch (m_connect.GetError()) {
    case ECONNREFUSED:
        return TcpSendFault::Refused;
    case EADDRNOTAVAIL:
    case EAFNOSUPPORT:
    case EINVAL:
    case EACCES:
        return TcpSendFault::BadAddress;
    default:
        return TcpSendFault::NoConnection;
    }
}

TcpSendState CTcpOneShotSend::Finish(TcpSendState result)
{
    Drop();
    return result;
}

void CTcpOneShotSend::Drop()
{
    m_connect.Close();
    CloseSocket(m_fd);
    m_bytes.clear();
    m_sent = 0;
    m_state = TcpSendState::Idle;
}

}  // namespace comm
