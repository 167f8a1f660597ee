/*
 * Opens a serial device in raw mode and runs a poll loop for it that moves received bytes into the
 * port's queue, while writes go out on the caller's thread. OpenPort sets up descriptor, rate and
 * flags before it starts ThreadWatchComm; ClosePort clears m_Connected, signals m_Wake and joins
 * the thread before it closes the descriptor. A lost device only sets m_PortLost: the thread then
 * waits for ClosePort, and m_Connected stays true until that call.
 */
#include "comm/commthread.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <system_error>

#include "comm/commreport.h"
#include "comm/comportmap.h"
#include "comm/serialbaud.h"
#include "comm/workerthread.h"

namespace {

std::atomic<platform::MessageTarget*> g_notifyWnd{nullptr};

bool BaudConstant(DWORD baud, speed_t& out)
{
    struct Rate {
        DWORD baud;
        speed_t constant;
    };
    static const Rate kRates[] = {{1200, B1200},       {2400, B2400},     {4800, B4800},     {9600, B9600},
                                  {19200, B19200},     {38400, B38400},   {57600, B57600},   {115200, B115200},
                                  {230400, B230400},   {460800, B460800}, {921600, B921600}, {300, B300},
                                  {600, B600},         {1800, B1800}};
    for (const auto& r : kRates)
        if (r.baud == baud) {
            out = r.constant;
            return true;
        }
    return false;
}

bool IsDeviceGone(int err)
{
    return err == EIO || err == ENXIO || err == ENODEV || err == EPIPE;
}

}  // namespace

CCommThread::CCommThread() = default;

CCommThread::~CCommThread()
{
    ClosePort();
}

void CCommThread::SetNotifyWindow(platform::MessageTarget* window)
{
    g_notifyWnd.store(window);
}

bool CCommThread::OpenPort(const CString& portPath, DWORD baudRate, WORD portId)
{
    ClosePort();
    m_Connected.store(false);
    m_PortId = portId;
    m_PortName = portPath;
    if (!m_Wake.IsValid())
        return false;
    std::string path = comm::ComPortDevicePath(portPath);
    speed_t speed = B38400;
    const bool standardRate = BaudConstant(baudRate, speed);
    // Refusing 0 here also protects the division for m_WriteMultiplier below.
    if (path.empty() || baudRate == 0 || baudRate > 4000000)
        return false;
    int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    // No sharing: a port that another program (or object) holds does not open.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return false;
    }
    // flock holds off only programs that also ask for the lock; TIOCEXCL makes later opens of the
    // terminal fail for unprivileged processes. A driver that refuses it is accepted.
    ioctl(fd, TIOCEXCL);
    termios tio{};
    if (tcgetattr(fd, &tio) != 0) {
        close(fd);
        return false;
    }
    cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD;
    tio.c_cflag &= ~(CSIZE | PARENB | CSTOPB);
    tio.c_cflag |= CS8;
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    tio.c_cc[VSTART] = 0x11;
    tio.c_cc[VSTOP] = 0x13;
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    cfsetispeed(&tio, speed);
    cfsetospeed(&tio, speed);
    tcflush(fd, TCIOFLUSH);
    // The custom rate must come after tcsetattr, which would put B38400 back: 250000 baud is first
    // set up as 38400 and then changed.
    if (tcsetattr(fd, TCSANOW, &tio) != 0 || (!standardRate && !comm::SetCustomBaudRate(fd, baudRate))) {
        close(fd);
        return false;
    }
    m_PortHandle = fd;
    m_BaudRate = baudRate;
    // Whole milliseconds: 9600 baud gives 2, 19200 gives 1, anything faster 0.
    m_WriteMultiplier = 19200 / baudRate;
    // Set before the thread starts, because its loop ends as soon as it finds m_Connected false.
    m_Connected.store(true);
    m_PortLost.store(false);
    // The ClosePort call above signalled m_Wake; with that signal left standing, the new thread's
    // poll would not block.
    m_Wake.Reset();
    try {
        m_WatchThread = comm::StartWorker(ThreadWatchComm, this);
    } catch (const std::system_error&) {
        ClosePort();
        return false;
    }
    return true;
}

// Must not run on the watch thread, since it joins it. A second call finds nothing to join and no
// descriptor.
void CCommThread::ClosePort()
{
    m_Connected.store(false);
    m_Wake.Signal();
    if (m_WatchThread.joinable())
        m_WatchThread.join();
    if (m_PortHandle >= 0) {
        // Drops output the driver has not sent yet, so bytes WritePort counted may never leave.
        tcflush(m_PortHandle, TCIOFLUSH);
        close(m_PortHandle);
        m_PortHandle = -1;
    }
}

// The count can be short of `length` after a time-out or an error, so callers have to compare it.
DWORD CCommThread::WritePort(const BYTE* data, DWORD length)
{
    if (m_PortHandle < 0 || !data || length == 0)
        return 0;
    // Without a per-byte time-out a write waits for its bytes to go out; the
    // bound keeps a peer that never reads from holding the caller forever.
    long long budgetMs = m_WriteMultiplier > 0
                             ? static_cast<long long>(m_WriteMultiplier) * length
                             : static_cast<long long>(length) * 10 * 1000 * 2 / (m_BaudRate ? m_BaudRate : 9600) + 2000;
    // One deadline covers the whole call: 100 bytes get 2 * 100 = 200 ms at 9600 baud, and 100 *
    // 20000 / 115200 + 2000 = 2017 ms at 115200.
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(budgetMs);
    DWORD done = 0;
    while (done < length) {
        ssize_t n = write(m_PortHandle, data + done, length - done);
        if (n > 0) {
            done += static_cast<DWORD>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
            if (left <= 0)
                break;
            pollfd p{m_PortHandle, POLLOUT, 0};
            int r = poll(&p, 1, static_cast<int>(left));
            if (r <= 0 && !(r < 0 && errno == EINTR))
                break;
            if (p.revents & (POLLHUP | POLLERR)) {
                m_PortLost.store(true);
                break;
            }
            continue;
        }
        if (n < 0 && IsDeviceGone(errno))
            m_PortLost.store(true);
        break;
    }
    return done;
}

DWORD CCommThread::ReadPort(BYTE* buffer, DWORD maxLength)
{
    if (m_PortHandle < 0 || !buffer || maxLength == 0)
        return 0;
    int waiting = 0;
    if (ioctl(m_PortHandle, FIONREAD, &waiting) != 0 || waiting <= 0)
        return 0;
    DWORD want = static_cast<DWORD>(waiting) < maxLength ? static_cast<DWORD>(waiting) : maxLength;
    ssize_t n = read(m_PortHandle, buffer, want);
    return n > 0 ? static_cast<DWORD>(n) : 0;
}

void ThreadWatchComm(CCommThread* port)
{
    BYTE chunk[1024];
    while (port->m_Connected.load()) {
        pollfd fds[2] = {{port->m_PortHandle, POLLIN, 0}, {port->m_Wake.Fd(), POLLIN, 0}};
        int r = poll(fds, 2, -1);
        if (!port->m_Connected.load())
            break;
        if (r < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        bool moved = false;
        if (fds[0].revents & POLLIN) {
            port->m_Moving.store(true);
            for (;;) {
                DWORD n = port->ReadPort(chunk, sizeof chunk);
                if (n == 0)
                    break;
                moved = true;
                // A chunk goes in whole or not at all, and one place stays free: 100 bytes need at
                // least 101 free places.
                if (CQueue::SIZE - port->m_QueueRead.GetCount() > static_cast<int>(n)) {
                    for (DWORD i = 0; i < n; ++i)
                        port->m_QueueRead.PutByte(chunk[i]);
                } else {
                    // A worker shows no box: the drop goes to the log.
                    comm::GetCommReport().Log(u"m_QueueRead FULL!");
                    port->m_DroppedChunks.fetch_add(1);
                }
            }
            port->m_Moving.store(false);
            // A dropped chunk counts as moved too, so the message can arrive with nothing new in
            // the queue.
            if (moved)
                if (platform::MessageTarget* t = g_notifyWnd.load())
                    t->PostMessage(platform::WM_COMM_DATA, port->m_PortId, 0);
        }
        // Handled only after a pass that moved nothing, so bytes received before the hang-up are
        // read first.
        if (!moved && (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL))) {
            // The device went away (unplugged, or the other end of a pty closed):
            // the device's link check reopens it; wait here for the close.
            port->m_PortLost.store(true);
            // Only m_Wake is polled here: the dead descriptor would report its hang-up at once
            // each time and keep the loop spinning.
            while (port->m_Connected.load()) {
                pollfd w{port->m_Wake.Fd(), POLLIN, 0};
                poll(&w, 1, -1);
            }
            break;
        }
    }
}
