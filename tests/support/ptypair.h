// A pty pair in raw mode for in-process tests of the serial path: the program
// opens SlavePath() as its port while the test (or a console model served on
// the master by Serve) plays the unit. Header only, no Qt.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace zvtest {

class PtyPair {
public:
    PtyPair()
    {
        m_master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        char name[128];
        if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0 ||
            ptsname_r(m_master, name, sizeof name) != 0) {
            Close();
            return;
        }
        m_slavePath = name;
        m_slave = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
        termios t{};
        if (m_slave < 0 || tcgetattr(m_slave, &t) != 0) {
            Close();
            return;
        }
        cfmakeraw(&t);
        if (tcsetattr(m_slave, TCSANOW, &t) != 0)
            Close();
    }
    ~PtyPair()
    {
        StopServing();
        Close();
    }
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    bool Ok() const { return m_master >= 0 && m_slave >= 0; }
    int Master() const { return m_master; }
    // The test's own slave end; it stays open so that the master never reads
    // end-of-file while the program closes and reopens the port.
    int Slave() const { return m_slave; }
    const std::string& SlavePath() const { return m_slavePath; }

    static bool WriteAll(int fd, std::string_view data)
    {
        while (!data.empty()) {
            ssize_t n = write(fd, data.data(), data.size());
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            data.remove_prefix(size_t(n));
        }
        return true;
    }

    // Reads from `fd` until `done` holds for what was read, or `timeoutMs` passes.
    static std::string ReadUntil(int fd, const std::function<bool(const std::string&)>& done, int timeoutMs = 5000)
    {
        std::string got;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!done(got)) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                break;
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, int(left.count())) == 1 && (p.revents & POLLIN)) {
                char buf[512];
                ssize_t n = read(fd, buf, sizeof buf);
                if (n > 0)
                    got.append(buf, size_t(n));
                else if (n < 0 && errno != EINTR && errno != EAGAIN)
                    break;
            }
        }
        return got;
    }

    // Answers on the master from a thread: every chunk read goes to `answer`,
    // and what it returns is written back. `answer` runs under Lock(), which a
    // test takes to look at the model in between.
    void Serve(std::function<std::string(std::string_view)> answer)
    {
        StopServing();
        if (pipe2(m_wake, O_CLOEXEC) != 0)
            return;
        m_serving = std::thread([this, answer = std::move(answer)] {
            for (;;) {
                pollfd p[2] = {{m_master, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
                if (poll(p, 2, -1) < 0) {
                    if (errno == EINTR)
                        continue;
                    return;
                }
                if (p[1].revents)
                    return;
                if (!(p[0].revents & POLLIN))
                    continue;
                // Busy from before the read until the answer is written, so that
                // bytes in the server's hands are never out of sight.
                m_busy = true;
                char buf[512];
                ssize_t n = read(m_master, buf, sizeof buf);
                if (n > 0) {
                    std::string out;
                    {
                        std::lock_guard<std::mutex> lock(m_lock);
                        out = answer(std::string_view(buf, size_t(n)));
                    }
                    WriteAll(m_master, out);
                }
                m_busy = false;
            }
        });
    }
    void StopServing()
    {
        if (m_serving.joinable()) {
            (void)!write(m_wake[1], "x", 1);
            m_serving.join();
        }
        for (int& fd : m_wake)
            if (fd >= 0)
                close(fd), fd = -1;
    }
    std::mutex& Lock() { return m_lock; }
    // While served: the server holds bytes it read and has not answered yet.
    bool Busy() const { return m_busy.load(); }
    // Bytes waiting to be read at `fd`, counting those the kernel still holds
    // between the two ends: a write to one end reaches the other end's read
    // buffer only when a kernel worker moves it, which on a loaded machine
    // may be many milliseconds later, and until then FIONREAD does not count
    // it. A poll that finds nothing readable waits for that move first.
    static int Pending(int fd)
    {
        pollfd p{fd, POLLIN, 0};
        while (poll(&p, 1, 0) < 0 && errno == EINTR) {
        }
        int n = 0;
        return ioctl(fd, FIONREAD, &n) == 0 ? n : 0;
    }
    // Nothing the program wrote waits for the server, the server holds
    // nothing, and nothing it answered waits for the program to read it (only
    // asked when `programReads`: with the program's port closed the answers
    // wait for the purge of its next open). Looked at in the order the bytes
    // move, so that a byte moving on meanwhile is seen at a later place.
    bool Quiet(bool programReads = true) const
    {
        if (Pending(m_master) != 0 || Busy())
            return false;
        return !programReads || Pending(m_slave) == 0;
    }

private:
    void Close()
    {
        if (m_slave >= 0)
            close(m_slave);
        if (m_master >= 0)
            close(m_master);
        m_slave = m_master = -1;
    }

    int m_master = -1;
    int m_slave = -1;
    std::string m_slavePath;
    std::thread m_serving;
    int m_wake[2] = {-1, -1};
    std::mutex m_lock;
    std::atomic<bool> m_busy{false};
};

}  // namespace zvtest
