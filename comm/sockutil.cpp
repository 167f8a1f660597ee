/*
 * Converts IPv4 addresses between text, host-order numbers and socket addresses, and opens TCP
 * connections. ConnectTcp waits for the result itself, while BeginConnectTcp leaves the wait to
 * the caller, who then asks FinishConnectTcp. Both return a non-blocking socket that the caller
 * owns, so SetBlocking has to come before SendAll. The functions share no state, and the connect
 * errors are errno values.
 */
#include "comm/sockutil.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

#include "common/addresshelpers.h"
#include "platform/format.h"

namespace comm {

bool ParseIpv4(const CString& text, uint32_t& address)
{
    CString t(text);
    t.Trim();
    if (t.IsEmpty())
        return false;
    // Signs, letters and inner blanks are refused before the numbers are read. `address` is
    // written only on success.
    for (int i = 0; i < t.GetLength(); ++i) {
        char16_t c = t[i];
        if (c != u'.' && (c < u'0' || c > u'9'))
            return false;
    }
    int parts[4] = {-1, -1, -1, -1};
    if (ParseIpParts(t, parts) != 4)
        return false;
    // ParseIpParts stops after four numbers; trailing text makes the address invalid.
    if (t.Remove(u'.') != 3)
        return false;
    uint32_t a = 0;
    for (int p : parts) {
        if (p < 0 || p > 255)
            return false;
        a = (a << 8) | static_cast<uint32_t>(p);
    }
    address = a;
    return true;
}

std::string FormatIpv4(uint32_t a)
{
    return platform::FormatA("%d.%d.%d.%d", static_cast<int>((a >> 24) & 0xFF), static_cast<int>((a >> 16) & 0xFF),
                             static_cast<int>((a >> 8) & 0xFF), static_cast<int>(a & 0xFF));
}

sockaddr_in MakeSockAddr(uint32_t address, uint16_t port)
{
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    sa.sin_addr.s_addr = htonl(address);
    return sa;
}

// The descriptor becomes readable once its counter is above 0 and stays so until Reset, so a
// signal sent before the poll is not lost.
WakeEvent::WakeEvent() : m_fd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

WakeEvent::~WakeEvent()
{
    if (m_fd >= 0)
        close(m_fd);
}

void WakeEvent::Signal()
{
    uint64_t one = 1;
    if (m_fd >= 0) {
        // The result can be ignored: a write fails with EAGAIN only when the counter is full, and
        // then the descriptor is readable anyway.
        ssize_t r = write(m_fd, &one, sizeof one);
        (void)r;
    }
}

void WakeEvent::Reset()
{
    uint64_t value = 0;
    if (m_fd >= 0) {
        // One read sets the counter to 0, however many signals came. With none pending it returns
        // at once, since the descriptor is non-blocking.
        ssize_t r = read(m_fd, &value, sizeof value);
        (void)r;
    }
}

bool SetBlocking(int fd, bool blocking)
{
    int flags = fcntl(fd, F_GETFL, 0);
    if (flags < 0)
        return false;
    flags = blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK);
    return fcntl(fd, F_SETFL, flags) == 0;
}

int ConnectTcp(uint32_t address, uint16_t port, int timeoutMs, int* error, const std::atomic<bool>* abort,
               bool* socketFailed)
{
    if (socketFailed)
        *socketFailed = false;
    // The error arrives by value, so close() cannot change it through errno.
    auto fail = [&](int fd, int err) {
        if (fd >= 0)
            close(fd);
        if (error)
            *error = err;
        return -1;
    };
    // Linux connects 0.0.0.0 to the local host; Windows refuses it.
    if (address == 0 || address == 0xFFFFFFFFu)
        return fail(-1, EADDRNOTAVAIL);
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
    if (fd < 0) {
        if (socketFailed)
            *socketFailed = true;
        return fail(-1, errno);
    }
    sockaddr_in sa = MakeSockAddr(address, port);
    if (connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0) {
        if (error)
            *error = 0;
        return fd;
    }
    if (errno != EINPROGRESS)
        return fail(fd, errno);
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // Recomputed on each pass, so interrupted or sliced waits do not stretch the total time.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            return fail(fd, ETIMEDOUT);
        if (abort && abort->load())
            return fail(fd, ECANCELED);
        // With `abort` given, the wait is cut into slices of at most 50 ms so that the flag is
        // noticed: 120 ms becomes about 50, 50 and 20. Without it, one poll covers the whole time
        // left.
        int slice = abort ? static_cast<int>(left < 50 ? left : 50) : static_cast<int>(left);
        pollfd p{fd, POLLOUT, 0};
        int r = poll(&p, 1, slice);
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0)
            return fail(fd, errno);
        if (r == 0)
            continue;
        int soError = 0;
        socklen_t len = sizeof soError;
        if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &len) != 0)
            return fail(fd, errno);
        // A peer that accepted and reset at once was reached: the connection
        // was made, and the next receive tells that it ended.
        if (soError != 0 && soError != ECONNRESET)
            return fail(fd, soError);
        if (error)
            *error = 0;
        return fd;
    }
}

// Unlike in ConnectTcp, `error` must not be null: it is written on each path.
int BeginConnectTcp(uint32_t address, uint16_t port, int* error, bool* socketFailed)
{
    if (socketFailed)
        *socketFailed = false;
    // Linux connects 0.0.0.0 to the local host; Windows refuses it.
    if (address == 0 || address == 0xFFFFFFFFu) {
        *error = EADDRNOTAVAIL;
        return -1;
    }
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
    if (fd < 0) {
        if (socketFailed)
            *socketFailed = true;
        *error = errno;
        return -1;
    }
    sockaddr_in sa = MakeSockAddr(address, port);
    if (connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0) {
        *error = 0;
        return fd;
    }
    *error = errno;
    // The socket stays open while the connect goes on; any other error closes it below.
    if (*error == EINPROGRESS)
        return fd;
    close(fd);
    return -1;
}

int FinishConnectTcp(int fd)
{
    int soError = 0;
    socklen_t len = sizeof soError;
    // Reading SO_ERROR also clears it, so only the first call gets the connect's error.
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &len) != 0)
        return errno;
    // A peer that accepted and reset at once was reached.
    return soError == ECONNRESET ? 0 : soError;
}

unsigned InterfaceIndexOfAddress(uint32_t address)
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return 0;
    unsigned index = 0;
    for (ifaddrs* it = list; it && index == 0; it = it->ifa_next) {
        // An interface can have no address at all, so the pointer is tested before its family.
        if (!it->ifa_addr || it->ifa_addr->sa_family != AF_INET || !(it->ifa_flags & IFF_UP))
            continue;
        if (ntohl(reinterpret_cast<const sockaddr_in*>(it->ifa_addr)->sin_addr.s_addr) == address)
            index = if_nametoindex(it->ifa_name);
    }
    freeifaddrs(list);
    return index;
}

bool SendAll(int fd, const void* data, size_t length)
{
    const char* p = static_cast<const char*>(data);
    while (length > 0) {
        // A send may take only part: of 1000 bytes it may accept 600, and the next pass sends the
        // other 400. On a non-blocking socket a full buffer ends in false, with some bytes
        // possibly sent already.
        ssize_t n = send(fd, p, length, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}

void CloseSocket(int& fd)
{
    if (fd >= 0) {
        close(fd);
        // A second call then does nothing, rather than closing a descriptor that has since been
        // given the same number.
        fd = -1;
    }
}

}  // namespace comm
