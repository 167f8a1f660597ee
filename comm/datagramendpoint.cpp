/*
 * Moves device traffic between sockets and the program. Each receiving class runs one worker
 * thread that polls its socket together with a wake event, checks what arrives, stores it in the
 * slot ring and then posts a message carrying the value Store returned. Open begins with Close, so
 * it can be called again on a running object, and Close ends the thread through m_Running and the
 * wake event. The two send functions share none of this state: they open a socket, send and close
 * it within the call.
 */
#include "comm/datagramendpoint.h"

#include <arpa/inet.h>
#include <errno.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <system_error>
#include <vector>

#include "comm/commreport.h"
#include "iptv/iptvframer.h"
#include "comm/workerthread.h"
#include "platform/format.h"

namespace comm {

namespace {

void LogLine(const std::string& text)
{
    GetCommReport().Log(CString(text));
}

std::string PortLabel(const char* kind, uint16_t port)
{
    // The cast matches %d; port 5000 with kind "UDP" gives "UDP 5000", the prefix of the log
    // lines.
    return platform::FormatA("%s %d", kind, static_cast<int>(port));
}

std::string ErrorText(int error)
{
    return std::system_category().message(error);
}

// Waits for the wake event alone (after a failure), at most `ms`.
bool WaitForWake(const WakeEvent& wake, int ms)
{
    // The event is polled but not read here, so it stays signalled for the caller's loop. A
    // time-out and a failed poll both give false.
    pollfd p{wake.Fd(), POLLIN, 0};
    return poll(&p, 1, ms) > 0;
}

}  // namespace

// ---------------------------------------------------------------------------

CUdpReceiver::CUdpReceiver(CSlotRing& ring, std::atomic<platform::MessageTarget*>& notify, uint16_t port,
                           UINT dataMessage, UINT errorMessage, ClaimChecker claims)
    : m_Ring(ring),
      m_Notify(notify),
      m_Port(port),
      m_DataMessage(dataMessage),
      m_ErrorMessage(errorMessage),
      m_Claims(claims)
{
}

CUdpReceiver::~CUdpReceiver()
{
    Close();
}

CUdpReceiver::OpenResult CUdpReceiver::Open()
{
    // Ends an earlier run first; assigning to m_Thread while it is still joinable would terminate
    // the program.
    Close();
    if (!m_Wake.IsValid())
        return OpenResult::ThreadFailed;
    m_Socket = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
    if (m_Socket < 0)
        return OpenResult::SocketFailed;
    // No SO_REUSEADDR: a second program on the same port must fail its bind.
    sockaddr_in sa = MakeSockAddr(INADDR_ANY, m_Port);
    int r = bind(m_Socket, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    // errno is saved before CloseSocket runs, since closing may overwrite it. A successful bind
    // clears the error of an earlier attempt.
    m_LastError.store(r == 0 ? 0 : errno);
    if (r != 0) {
        CloseSocket(m_Socket);
        return OpenResult::BindFailed;
    }
    // Close has just signalled the event. Left set, it would make every poll of the new thread
    // return at once.
    m_Wake.Reset();
    // Set before the thread starts, because ReceiveThread tests it first and would otherwise leave
    // immediately.
    m_Running.store(true);
    try {
        m_Thread = StartWorker(&CUdpReceiver::ReceiveThread, this);
    } catch (const std::system_error&) {
        m_Running.store(false);
        CloseSocket(m_Socket);
        return OpenResult::ThreadFailed;
    }
    return OpenResult::Ok;
}

void CUdpReceiver::Close()
{
    // Cleared before the signal, so the thread finds it false when the event wakes it. In the
    // other order it could wake, see true and go back to waiting.
    m_Running.store(false);
    m_Wake.Signal();
    if (m_Thread.joinable())
        m_Thread.join();
    if (m_Socket >= 0) {
        shutdown(m_Socket, SHUT_RDWR);
        CloseSocket(m_Socket);
    }
}

void CUdpReceiver::Post(UINT message, WPARAM wParam)
{
    // The target is loaded once, so the pointer tested is the pointer used even if another thread
    // changes m_Notify in between. With no target the message is dropped.
    if (platform::MessageTarget* t = m_Notify.load())
        t->PostMessage(message, wParam, 0);
}

void CUdpReceiver::ReceiveThread()
{
    // Room for the limit and one byte more, so MSG_TRUNC tells the true length.
    std::vector<BYTE> buffer(2048);
    const std::string label = PortLabel("UDP", m_Port);
    while (m_Running.load()) {
        pollfd fds[2] = {{m_Socket, POLLIN, 0}, {m_Wake.Fd(), POLLIN, 0}};
        // No time-out is needed: a datagram, a socket error or the wake event ends the wait.
        int r = poll(fds, 2, -1);
        if (!m_Running.load())
            break;
        if (r < 0) {
            if (errno == EINTR)
                continue;
            m_LastError.store(errno);
            Post(m_ErrorMessage, 0);
            // Limits a repeating poll failure to about ten messages a second, while Close can
            // still cut the pause short through the event.
            WaitForWake(m_Wake, 100);
            continue;
        }
        // POLLERR is let through as well, because the receive call fetches and clears the pending
        // socket error. Skipped, it would make poll return again at once.
        if (!(fds[0].revents & (POLLIN | POLLERR)))
            continue;
        sockaddr_in from{};
        socklen_t fromLen = sizeof from;
        // At most RECEIVE_LIMIT bytes are copied, but MSG_TRUNC makes n the datagram's real
        // length: 1500 bytes sent give n = 1500 with 1024 in the buffer. MSG_DONTWAIT matters
        // because a readable socket can still have nothing to deliver, for instance after a bad
        // checksum, and a blocked call would not notice the wake event.
        ssize_t n = recvfrom(m_Socket, buffer.data(), RECEIVE_LIMIT, MSG_TRUNC | MSG_DONTWAIT,
                             reinterpret_cast<sockaddr*>(&from), &fromLen);
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
                continue;
            m_LastError.store(errno);
            Post(m_ErrorMessage, 0);
            // A lasting error must not turn into a flood of messages.
            WaitForWake(m_Wake, 100);
            continue;
        }
        if (n == 0)
            continue;
        uint32_t source = ntohl(from.sin_addr.s_addr);
        // Exactly 1024 bytes still pass; 1025 are dropped whole rather than handed on cut short.
        if (n > RECEIVE_LIMIT) {
            LogLine(platform::FormatA("%s: dropped a datagram of %d bytes from %s (more than %d bytes)",
                                      label.c_str(), static_cast<int>(n), FormatIpv4(source).c_str(),
                                      RECEIVE_LIMIT));
            continue;
        }
        std::string claimed;
        // A null checker accepts every sender, and with a checker just the result Differs drops
        // the datagram.
        if (m_Claims && m_Claims(buffer.data(), static_cast<int>(n), source, &claimed) == ClaimCheck::Differs) {
            LogLine(platform::FormatA("%s: dropped a reply from %s that claims to come from %s", label.c_str(),
                                      FormatIpv4(source).c_str(), claimed.c_str()));
            continue;
        }
        bool lost = false;
        // Stored before the message is posted, so the record is in the ring when the message is
        // handled. An overrun costs an older record; the new one is still announced.
        int stored = m_Ring.Store(buffer.data(), static_cast<int>(n), source, ntohs(from.sin_port), &lost);
        if (lost)
            LogLine(platform::FormatA("%s: receive ring overrun, the oldest waiting record was lost", label.c_str()));
        Post(m_DataMessage, static_cast<WPARAM>(stored));
    }
}

// ---------------------------------------------------------------------------

CTcpReplyListener::CTcpReplyListener(CSlotRing& ring, std::atomic<platform::MessageTarget*>& notify, uint16_t port,
                                     UINT dataMessage, UINT errorMessage)
    : m_Ring(ring), m_Notify(notify), m_Port(port), m_DataMessage(dataMessage), m_ErrorMessage(errorMessage)
{
}

CTcpReplyListener::~CTcpReplyListener()
{
    Close();
}

CTcpReplyListener::OpenResult CTcpReplyListener::Open()
{
    Close();
    if (!m_Wake.IsValid())
        return OpenResult::ThreadFailed;
    // Non-blocking, because a client can vanish between poll and accept4, and a blocking accept
    // would then hold the thread beyond the reach of the wake event.
    m_ListenSocket = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
    if (m_ListenSocket < 0)
        return OpenResult::SocketFailed;
    int on = 1;
    // Connections of an earlier run may linger in TIME_WAIT and would otherwise make the bind fail
    // when the port is opened again. On Linux this still does not let two sockets listen on the
    // port at once.
    setsockopt(m_ListenSocket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in sa = MakeSockAddr(INADDR_ANY, m_Port);
    if (bind(m_ListenSocket, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || listen(m_ListenSocket, 5) != 0) {
        CloseSocket(m_ListenSocket);
        return OpenResult::BindFailed;
    }
    m_Wake.Reset();
    m_Running.store(true);
    try {
        m_Thread = StartWorker(&CTcpReplyListener::AcceptThread, this);
    } catch (const std::system_error&) {
        m_Running.store(false);
        CloseSocket(m_ListenSocket);
        return OpenResult::ThreadFailed;
    }
    return OpenResult::Ok;
}

void CTcpReplyListener::Close()
{
    m_Running.store(false);
    m_Wake.Signal();
    if (m_Thread.joinable())
        m_Thread.join();
    if (m_ListenSocket >= 0) {
        shutdown(m_ListenSocket, SHUT_RDWR);
        CloseSocket(m_ListenSocket);
    }
}

void CTcpReplyListener::Post(UINT message, WPARAM wParam)
{
    if (platform::MessageTarget* t = m_Notify.load())
        t->PostMessage(message, wParam, 0);
}

void CTcpReplyListener::AcceptThread()
{
    using Clock = std::chrono::steady_clock;
    // One accepted client. The framer belongs to the connection because a packet may be spread
    // over several receive calls, and the streams of different clients must not mix.
    struct Connection {
        int fd = -1;
        uint32_t peer = 0;
        uint16_t peerPort = 0;
        Clock::time_point lastData;
        CIptvStreamFramer framer;
    };
    const std::string label = PortLabel("TCP", m_Port);
    std::vector<Connection> conns;
    std::vector<BYTE> buffer(RECEIVE_LIMIT);
    bool failed = false;

    // Erasing shifts the later elements, so references into conns must not be used after this
    // call, and callers walk the list from the back. Unfinished packet bytes are reported in
    // preference to idleness; a connection that simply ends between packets is closed without a
    // log line.
    auto closeConnection = [&](size_t i, bool idle) {
        Connection& c = conns[i];
        if (c.framer.Buffered() > 0)
            LogLine(platform::FormatA("%s: connection from %s ended inside a packet; %d bytes dropped", label.c_str(),
                                      FormatIpv4(c.peer).c_str(), c.framer.Buffered()));
        else if (idle)
            LogLine(platform::FormatA("%s: closed an idle connection from %s", label.c_str(),
                                      FormatIpv4(c.peer).c_str()));
        close(c.fd);
        conns.erase(conns.begin() + static_cast<std::ptrdiff_t>(i));
    };

    while (m_Running.load()) {
        // Read again on each pass, so a changed time-out applies from the next pass on, also to
        // connections already open.
        const int idleMs = m_IdleTimeoutMs.load();
        std::vector<pollfd> fds;
        fds.push_back({m_Wake.Fd(), POLLIN, 0});
        bool listening = conns.size() < static_cast<size_t>(MAX_CONNECTIONS);
        // Entry 0 is the wake event, entry 1 the listener and entry k + 2 connection k. At the
        // connection limit the listener's descriptor becomes -1, which poll ignores, so the
        // positions hold while new clients wait in the backlog.
        fds.push_back({listening ? m_ListenSocket : -1, POLLIN, 0});
        int timeout = -1;
        auto now = Clock::now();
        for (auto& c : conns) {
            fds.push_back({c.fd, POLLIN, 0});
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                            c.lastData + std::chrono::milliseconds(idleMs) - now)
                            .count();
            // The wait ends when the first connection falls due. With a time-out of 2000 ms,
            // connections silent for 1500 and 300 ms leave 500 and 1700, so poll waits 500. An
            // overdue one counts as 0, since a negative value would mean waiting without end. With
            // no connections the time-out stays -1.
            int l = left < 0 ? 0 : static_cast<int>(left);
            if (timeout < 0 || l < timeout)
                timeout = l;
        }
        int r = poll(fds.data(), fds.size(), timeout);
        if (!m_Running.load())
            break;
        if (r < 0) {
            if (errno == EINTR)
                continue;
            failed = true;
            break;
        }
        // Connections first, by index from the back so erasing keeps the rest.
        for (size_t k = conns.size(); k-- > 0;) {
            short ev = fds[k + 2].revents;
            if (!ev)
                continue;
            Connection& c = conns[k];
            ssize_t n = recv(c.fd, buffer.data(), buffer.size(), MSG_DONTWAIT);
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
                continue;
            // Zero means the peer has closed its side, a negative value a real error; both end the
            // connection.
            if (n <= 0) {
                closeConnection(k, false);
                continue;
            }
            // Any received bytes restart the idle time, even when they do not complete a packet.
            c.lastData = Clock::now();
            // One receive may complete no packet or several, and each completed one is checked and
            // stored separately. The callback must not change conns, as c refers to an element of
            // it.
            c.framer.Feed(buffer.data(), static_cast<int>(n), [&](const BYTE* packet, int length) {
                std::string claimed;
                if (CheckIptvCmdClaim(packet, length, c.peer, &claimed) == ClaimCheck::Differs) {
                    LogLine(platform::FormatA("%s: dropped a reply from %s that claims to come from %s",
                                              label.c_str(), FormatIpv4(c.peer).c_str(), claimed.c_str()));
                    // Leaves the callback for this packet alone; the connection stays open and
                    // later packets are still examined.
                    return;
                }
                bool lost = false;
                int stored = m_Ring.Store(packet, length, c.peer, c.peerPort, &lost);
                if (lost)
                    LogLine(platform::FormatA("%s: receive ring overrun, the oldest waiting record was lost",
                                              label.c_str()));
                Post(m_DataMessage, static_cast<WPARAM>(stored));
            });
        }
        // The idle check follows the reads and takes a fresh time, so data that arrived during the
        // wait counts before a connection is judged idle.
        now = Clock::now();
        for (size_t k = conns.size(); k-- > 0;)
            if (now - conns[k].lastData >= std::chrono::milliseconds(idleMs))
                closeConnection(k, true);
        // Accepting comes last because a new connection has no entry in fds; added earlier, it
        // would break the match between conns and fds. One client is taken per pass, and poll
        // reports any others again at once.
        if (listening && (fds[1].revents & POLLIN)) {
            sockaddr_in from{};
            socklen_t len = sizeof from;
            int fd = accept4(m_ListenSocket, reinterpret_cast<sockaddr*>(&from), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd >= 0) {
                Connection c;
                c.fd = fd;
                c.peer = ntohl(from.sin_addr.s_addr);
                c.peerPort = ntohs(from.sin_port);
                c.lastData = Clock::now();
                // The listed errors concern a single attempt or an empty queue and are ignored.
                // Any other, such as running out of descriptors, ends the thread.
                conns.push_back(std::move(c));
            } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR && errno != ECONNABORTED &&
                       errno != EPROTO) {
                failed = true;
                break;
            }
        }
    }
    for (auto& c : conns)
        close(c.fd);
    if (failed) {
        // Cleared before the message is posted, so a handler that asks IsRunning already gets
        // false. The listening socket itself stays open until Close.
        m_Running.store(false);
        Post(m_ErrorMessage, 0);
    }
}

// ---------------------------------------------------------------------------

bool SendDatagram(uint32_t localAddress, const CString& target, uint16_t port, const BYTE* data, int length)
{
    // A null pointer is accepted together with length 0, which sends an empty datagram.
    if (length < 0 || (!data && length > 0))
        return false;
    uint32_t to = INADDR_BROADCAST;
    if (!target.IsEmpty()) {
        if (!ParseIpv4(target, to))
            return false;
        if (to == 0)
            to = INADDR_BROADCAST;
    }
    const std::string label = PortLabel("UDP", port);
    // Callers build the reason from errno before this runs, so the close here cannot disturb it.
    // Passing -1 for s skips the close.
    auto fail = [&](int s, const std::string& why) {
        if (s >= 0)
            close(s);
        LogLine(platform::FormatA("%s: %d bytes to %s not sent: %s", label.c_str(), length, FormatIpv4(to).c_str(),
                                  why.c_str()));
        return false;
    };
    int s = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
    if (s < 0) {
        GetCommReport().ShowMessage(u"socket failed!");
        return false;
    }
    int on = 1;
    setsockopt(s, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    // Stays 0 for a directed target or when no local address is given; the datagram then carries
    // no control data and routing picks the adapter.
    unsigned ifindex = 0;
    if (localAddress != 0) {
        // Port 0 lets the system choose the source port, so only the address is fixed.
        sockaddr_in local = MakeSockAddr(localAddress, 0);
        if (bind(s, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0)
            return fail(s, "no adapter has the address " + FormatIpv4(localAddress) + " (" + ErrorText(errno) + ")");
        // The datagram names its adapter itself, so no routing table entry
        // (a default route by another adapter, or none) decides where it goes.
        if (to == INADDR_BROADCAST) {
            ifindex = InterfaceIndexOfAddress(localAddress);
            if (ifindex == 0)
                return fail(s, "no adapter that is up has the address " + FormatIpv4(localAddress));
        }
    }
    sockaddr_in sa = MakeSockAddr(to, port);
    // The cast is needed because iovec has no const form; sendmsg only reads the bytes.
    iovec iov{const_cast<BYTE*>(data), static_cast<size_t>(length)};
    msghdr msg{};
    msg.msg_name = &sa;
    msg.msg_namelen = sizeof sa;
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    // Aligned because the buffer is accessed as a cmsghdr, and sized with CMSG_SPACE, which
    // includes the padding that CMSG_LEN leaves out.
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
    if (ifindex != 0) {
        msg.msg_control = control;
        msg.msg_controllen = sizeof control;
        cmsghdr* c = CMSG_FIRSTHDR(&msg);
        c->cmsg_level = IPPROTO_IP;
        c->cmsg_type = IP_PKTINFO;
        c->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
        in_pktinfo info{};
        info.ipi_ifindex = static_cast<int>(ifindex);
        // For sending, ipi_spec_dst is the local source address, in network byte order like the
        // other socket addresses.
        info.ipi_spec_dst.s_addr = htonl(localAddress);
        std::memcpy(CMSG_DATA(c), &info, sizeof info);
    }
    ssize_t n = sendmsg(s, &msg, MSG_NOSIGNAL);
    if (n < 0)
        return fail(s, ErrorText(errno));
    if (n != length)
        return fail(s, platform::FormatA("only %d bytes went out", static_cast<int>(n)));
    close(s);
    return true;
}

bool SendTcpOnce(const CString& target, uint16_t port, const BYTE* data, int length, int timeoutMs)
{
    if (length < 0 || (!data && length > 0))
        return false;
    uint32_t to = 0;
    if (target.IsEmpty() || !ParseIpv4(target, to) || to == 0 || to == INADDR_BROADCAST)
        return false;
    int error = 0;
    bool socketFailed = false;
    // The time-out covers the connection attempt alone. Failure to create a socket is shown to the
    // user, whereas an unreachable target just returns false.
    int fd = ConnectTcp(to, port, timeoutMs, &error, nullptr, &socketFailed);
    if (fd < 0) {
        if (socketFailed)
            GetCommReport().ShowMessage(u"socket failed!");
        return false;
    }
    // SO_SNDTIMEO acts on blocking sends, so blocking mode goes with it. It limits each single
    // send call to 2 seconds, not the whole transfer.
    SetBlocking(fd, true);
    timeval tv{2, 0};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    // True means the system took the bytes for sending, not that the device has received or
    // answered them.
    bool ok = SendAll(fd, data, static_cast<size_t>(length));
    close(fd);
    return ok;
}

}  // namespace comm
