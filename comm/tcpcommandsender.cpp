/*
 * Sends command text to a unit over one TCP connection, all from the UI thread. Connect drives a
 * CTcpConnectAttempt and takes over its socket, which Send then writes to and Close releases. Slow
 * steps go through platform::WaitOnUiThread, during which timers may call back in, so Connect
 * refuses a nested call and Close ends a running connect through m_abortConnect.
 */
#include "comm/tcpcommandsender.h"

#include <errno.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <string>

#include "comm/sockutil.h"
#include "comm/tcpconnect.h"
#include "common/strutil.h"
#include "platform/modal.h"
#include "platform/uiwait.h"

CTcpCommandSender::~CTcpCommandSender()
{
    m_abortConnect.store(true);
    if (m_socket >= 0)
        close(m_socket);
}

bool CTcpCommandSender::Connect(const CString& address, int port)
{
    // A timer running during the wait for the connection may ask again.
    if (m_bConnecting)
        return false;
    if (m_socket >= 0) {
        close(m_socket);
        Forget();
    }
    uint32_t ip = 0;
    // The range is checked while the port is still an int: 65537 would narrow to 1 in the cast
    // below.
    if (!comm::ParseIpv4(address, ip) || port < 1 || port > 65535)
        return false;

    comm::CTcpConnectAttempt attempt;
    // Close leaves this flag set even when no connect is running, so an old request must be
    // cleared or it would fail the new attempt.
    m_abortConnect.store(false);
    auto state = attempt.Start(ip, static_cast<uint16_t>(port));
    if (attempt.SocketFailed()) {
        AfxMessageBox(u"socket failed!");
        return false;
    }
    if (state == comm::CTcpConnectAttempt::State::Pending)
        state = attempt.Poll(std::min(comm::CTcpOneShotSend::START_WAIT_MS, m_nConnectTimeoutMs));
    // Only a peer that missed the short look gets here. The wait's result is not needed: the
    // attempt keeps its own state, and one still Pending after the time-out counts as a failure
    // below.
    if (state == comm::CTcpConnectAttempt::State::Pending && m_nConnectTimeoutMs > 0) {
        m_bConnecting = true;
        platform::WaitRequest wait;
        wait.ms = static_cast<UINT>(m_nConnectTimeoutMs);
        wait.cancelFlag = &m_abortConnect;
        wait.until = [&attempt] { return attempt.Poll(0) != comm::CTcpConnectAttempt::State::Pending; };
        platform::WaitOnUiThread(wait);
        m_bConnecting = false;
        state = attempt.GetState();
    }
    // An abort wins even when the connection was made in the same moment.
    if (state != comm::CTcpConnectAttempt::State::Connected || m_abortConnect.load())
        return false;  // the attempt closes its socket
    m_socket = attempt.TakeSocket();
    m_bConnected = m_socket >= 0;
    return m_bConnected;
}

bool CTcpCommandSender::SendBytes(const char* data, size_t length)
{
    while (length > 0) {
        // Without MSG_NOSIGNAL, writing to a connection the peer has closed would raise SIGPIPE,
        // which by default ends the process.
        const ssize_t n = send(m_socket, data, length, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            data += n;
            length -= static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // The peer is slow to take the bytes: wait for room, the windows running.
            const int fd = m_socket;
            platform::WaitRequest wait;
            wait.ms = SEND_TIMEOUT_MS;
            wait.until = [fd] {
                pollfd p{fd, POLLOUT, 0};
                // An error or hang-up also makes poll return 1, and the next send then reports it.
                return poll(&p, 1, 0) == 1;
            };
            if (platform::WaitOnUiThread(wait) != platform::WaitResult::Satisfied)
                return false;
            continue;
        }
        return false;
    }
    return true;
}

bool CTcpCommandSender::Send(const CString& text, int delaySeconds)
{
    std::string bytes;
    if (!ToCommandBytes(text, bytes)) {
        // Nothing of it goes out, and the connection stays as it is.
        m_nLastResult = -1;
        AfxMessageBox(u"send failed");
        return false;
    }
    const bool ok = m_socket >= 0 && SendBytes(bytes.data(), bytes.size());
    if (!ok) {
        m_nLastResult = -1;
        AfxMessageBox(u"send failed");
        if (m_socket >= 0)
            close(m_socket);
        Forget();
        return false;
    }
    m_nLastResult = static_cast<int>(std::min<size_t>(bytes.size(), INT_MAX));
    // The cap keeps the product in range: INT_MAX / 1000 is 2147483, so the longest pause is
    // 2147483000 ms.
    if (delaySeconds > 0)
        platform::WaitOnUiThread(static_cast<UINT>(std::min(delaySeconds, INT_MAX / 1000)) * 1000u);
    return true;
}

bool CTcpCommandSender::Close()
{
    m_abortConnect.store(true);
    if (m_bConnected && m_socket >= 0) {
        // Linux releases the descriptor even when close reports an error, so
        // it is forgotten either way: closing that number again could close
        // another file that has taken it since.
        const int result = close(m_socket);
        // Forgotten before the box opens, so code that runs while it is up finds no connection.
        Forget();
        if (result != 0) {
            AfxMessageBox(u"Close socket error");
            return false;
        }
    }
    Forget();
    return true;
}

void CTcpCommandSender::Forget()
{
    m_socket = -1;
    m_bConnected = false;
}
