// Runs a controller link's session against a simulated unit: before each
// tick what the unit sent is taken (`takeReceived`), then the tick runs and
// the test waits at most 10 ms for the link's next posted message. Ends as
// soon as `done` holds, or after `maxTicks` ticks. Header only, no Qt.
//
// The link counts its waits for a reply in ticks, so a tick that runs while
// the unit is still answering counts against the reply. For a unit behind a
// pty on the device's serial port, the overload taking the pty runs each tick
// only once the line is quiet: the unit took and answered all it was sent,
// and its answer is in the port's queue, however loaded the machine. The
// overload for a unit that a test runs as a program on TCP (a console in a
// namespace of the test network, on the device's own TCP client) does the
// same with the kernel's queues of both ends of the connection.
#pragma once

#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "comm/commthread.h"
#include "comm/mc_controller.h"
#include "comm/tcpclient.h"
#include "device/csdevice.h"
#include "platform/messages.h"
#include "tests/support/ptypair.h"
#include "tests/support/waitfor.h"

namespace zvtest {

inline bool RunLinkTicks(DeviceController& link, platform::CollectingTarget& window,
                         const std::function<void()>& takeReceived, const std::function<bool()>& done,
                         int maxTicks = 3000)
{
    for (int i = 0; i < maxTicks; ++i) {
        takeReceived();
        if (done())
            return true;
        link.OnTick();
        window.WaitFor(1, 10);
        window.Take();
    }
    takeReceived();
    return done();
}

// How long a tick waits at most for the line to fall quiet: only a hung unit
// or program takes that long.
constexpr int LINK_QUIET_TIMEOUT_MS = 10000;

// Nothing the program wrote waits for the unit, the unit holds nothing, and
// nothing it answered waits for the port's reader thread or is in its hands
// (looked at in the order the bytes move, so one look sees a byte on its
// way). Answers to a closed port are not waited for: its next open purges them.
inline bool WaitSerialLineQuiet(const PtyPair& pty, const CSDevice& d, int timeoutMs = LINK_QUIET_TIMEOUT_MS)
{
    return WaitFor(
        [&] {
            const CCommThread* reader = d.SerialThread;
            return pty.Quiet(reader && reader->IsConnected()) && !(reader && reader->IsMovingBytes());
        },
        timeoutMs);
}

// The device's link against the unit served on `pty`: before each tick the
// line falls quiet and what the unit answered goes to the device.
inline bool RunLinkTicks(CSDevice& d, platform::CollectingTarget& window, const PtyPair& pty,
                         const std::function<bool()>& done, int maxTicks = 3000)
{
    const auto take = [&] {
        WaitSerialLineQuiet(pty, d);
        d.Link().OnUsbDataMessage(0, 0);
    };
    return RunLinkTicks(*d.Controller, window, take, done, maxTicks);
}

// ---- a unit on TCP --------------------------------------------------------------

// The bytes of a connected TCP socket: sent and not yet acknowledged (or
// not yet sent), and received and not yet read.
struct TcpQueues {
    int unacked = 0;
    int unread = 0;
};
inline bool ReadTcpQueues(int fd, TcpQueues& out)
{
    return ioctl(fd, SIOCOUTQ, &out.unacked) == 0 && ioctl(fd, SIOCINQ, &out.unread) == 0;
}

// The port of a socket's own (`local`) or its peer's end; -1 when it is no IPv4 socket.
inline int SocketPort(int fd, bool local)
{
    sockaddr_in a{};
    socklen_t length = sizeof a;
    const int r = local ? getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length)
                        : getpeername(fd, reinterpret_cast<sockaddr*>(&a), &length);
    return r == 0 && a.sin_family == AF_INET ? ntohs(a.sin_port) : -1;
}

// Calls `each` with every socket descriptor of this process (`pidfd` < 0)
// or, through copies of its descriptors, of the process of `pidfd`; stops
// when it returns true.
inline void ForEachSocket(pid_t pid, int pidfd, const std::function<bool(int)>& each)
{
    const std::string folder = pidfd < 0 ? "/proc/self/fd" : "/proc/" + std::to_string(pid) + "/fd";
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        std::error_code linkError;
        if (std::filesystem::read_symlink(entry.path(), linkError).string().rfind("socket:", 0) != 0 || linkError)
            continue;
        const int fd = std::atoi(entry.path().filename().c_str());
        if (pidfd < 0) {
            if (each(fd))
                return;
            continue;
        }
        // A copy only for the look: closed at once, so the unit's own close
        // still ends the connection.
        const int copy = static_cast<int>(syscall(SYS_pidfd_getfd, pidfd, fd, 0));
        if (copy < 0)
            continue;
        const bool found = each(copy);
        close(copy);
        if (found)
            return;
    }
}

// The state letter of a process ('S' asleep, 'R' running, 'Z' ended); 0 when it is gone.
inline char ProcessState(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t name = stat.rfind(')');  // the state follows the program's name
    return name == std::string::npos || name + 2 >= stat.size() ? 0 : stat[name + 2];
}

// A unit program (`unitPid`, serving `port` in its own namespace) and this
// process's TCP client to it: everything the program wrote reached the
// unit's kernel, the unit read it all and sleeps waiting for more (it reads,
// answers and waits in one thread), everything it answered reached this
// end's kernel, and the client's receive thread took it all and holds none
// of it. Looked at in the order the bytes move, so that a byte moving on
// meanwhile is seen at a later place. Without a connection to the port, or
// with a unit that ended, the line is quiet.
inline bool TcpLineQuiet(const comm::CTcpLink& client, pid_t unitPid, int port)
{
    int mine = -1;
    int localPort = -1;
    ForEachSocket(0, -1, [&](int fd) {
        if (SocketPort(fd, false) != port)
            return false;
        mine = fd;
        localPort = SocketPort(fd, true);
        return true;
    });
    TcpQueues queues;
    if (mine < 0)
        return true;
    if (!ReadTcpQueues(mine, queues) || queues.unacked != 0)
        return false;
    const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, unitPid, 0));
    if (pidfd < 0)
        return true;  // the unit ended
    bool unitQuiet = true;
    bool unitAnswered = true;
    ForEachSocket(unitPid, pidfd, [&](int fd) {
        if (SocketPort(fd, true) != port || SocketPort(fd, false) != localPort)
            return false;
        TcpQueues unit;
        unitQuiet = ReadTcpQueues(fd, unit) && unit.unread == 0 && ProcessState(unitPid) == 'S' &&
                    ReadTcpQueues(fd, unit) && unit.unread == 0;
        unitAnswered = unit.unacked == 0;
        return true;
    });
    close(pidfd);
    if (!unitQuiet)
        return ProcessState(unitPid) == 'Z';
    const bool taken = ReadTcpQueues(mine, queues) && queues.unread == 0 && !client.IsMovingBytes();
    if (!unitAnswered) {
        // What arrived here was taken and waits only for the kernel's
        // delayed acknowledgement: acknowledged now.
        if (taken) {
            const int on = 1;
            setsockopt(mine, IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
        }
        return false;
    }
    return taken;
}

inline bool WaitTcpLineQuiet(const comm::CTcpLink& client, pid_t unitPid, int port = 23,
                             int timeoutMs = LINK_QUIET_TIMEOUT_MS)
{
    return WaitFor([&] { return TcpLineQuiet(client, unitPid, port); }, timeoutMs);
}

// The device's link against the unit program `unitPid` on the device's own
// TCP client: before each tick the line falls quiet and what the unit
// answered goes to the device.
inline bool RunLinkTicks(CSDevice& d, platform::CollectingTarget& window, comm::CTcpLink& client, pid_t unitPid,
                         const std::function<bool()>& done, int maxTicks = 3000)
{
    const auto take = [&] {
        WaitTcpLineQuiet(client, unitPid);
        std::string bytes;
        client.Ring().TakeAll(bytes);
        d.Link().OnSerialDataReceived(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<int>(bytes.size()));
    };
    return RunLinkTicks(*d.Controller, window, take, done, maxTicks);
}

}  // namespace zvtest
