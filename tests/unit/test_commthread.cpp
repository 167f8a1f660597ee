// The serial port thread against a real pty pair made by socat: raw bytes both
// ways, bursts, a full queue, a closed peer, exclusive opens, missing ports.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "comm/commreport.h"
#include "comm/commthread.h"
#include "comm/comportmap.h"
#include "comm/workerthread.h"
#include "platform/messages.h"
#include "tests/support/waitfor.h"

namespace fs = std::filesystem;

namespace {

bool HaveSocat()
{
    return access("/usr/bin/socat", X_OK) == 0 || access("/bin/socat", X_OK) == 0;
}

// socat linking two ptys: "a" is the program's port, "b" the device's end.
class PtyPair {
public:
    PtyPair()
    {
        // mkdtemp writes the final name into this array, so it can't be a string literal. If it
        // fails, no process is started and Ready() stays false.
        char tmpl[] = "/tmp/zvptyXXXXXX";
        if (!mkdtemp(tmpl))
            return;
        m_dir = tmpl;
        a = m_dir + "/a";
        b = m_dir + "/b";
        std::string left = "PTY,raw,echo=0,link=" + a;
        std::string right = "PTY,raw,echo=0,link=" + b;
        m_pid = fork();
        // The child sends socat's error output to /dev/null. If the exec fails it leaves with
        // _exit, so that the exit handlers and buffered output copied from the test program don't
        // run twice.
        if (m_pid == 0) {
            int null = open("/dev/null", O_WRONLY);
            dup2(null, 2);
            execlp("socat", "socat", left.c_str(), right.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        // socat makes the two links some time after it starts. A time-out is not reported here,
        // since Ready() checks for the links again.
        zvtest::WaitFor([&] { return fs::exists(a) && fs::exists(b); }, 5000, 10);
    }
    ~PtyPair()
    {
        CloseDevice();
        Kill();
        if (!m_dir.empty())
            fs::remove_all(m_dir);
    }
    bool Ready() const { return m_pid > 0 && fs::exists(a) && fs::exists(b); }
    // Waits for the process after the signal so that no zombie stays behind. Clearing the pid
    // makes a second call do nothing, which the destructor needs after a test that has already
    // killed socat.
    void Kill()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
    }
    bool OpenDevice()
    {
        // O_NOCTTY keeps the pty from becoming the test's controlling terminal. Raw mode then
        // stops the terminal layer from echoing, translating line ends or acting on control
        // characters.
        m_fd = open(b.c_str(), O_RDWR | O_NOCTTY);
        if (m_fd < 0)
            return false;
        termios t{};
        tcgetattr(m_fd, &t);
        cfmakeraw(&t);
        tcsetattr(m_fd, TCSANOW, &t);
        return true;
    }
    void CloseDevice()
    {
        if (m_fd >= 0)
            close(m_fd);
        m_fd = -1;
    }
    void DeviceWrite(const std::string& s)
    {
        size_t at = 0;
        while (at < s.size()) {
            // write may take only part of the data, so the loop goes on from where it stopped and
            // gives up on an error.
            ssize_t n = write(m_fd, s.data() + at, s.size() - at);
            if (n <= 0)
                return;
            at += static_cast<size_t>(n);
        }
    }
    std::string DeviceRead(size_t want, int timeoutMs)
    {
        std::string got;
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (got.size() < want && std::chrono::steady_clock::now() < end) {
            pollfd p{m_fd, POLLIN, 0};
            // The short poll lets the loop look at the deadline every 20 ms. The result is shorter
            // than asked for when time runs out, and can be longer when more bytes arrive
            // together.
            if (poll(&p, 1, 20) == 1) {
                char buf[4096];
                ssize_t n = read(m_fd, buf, sizeof buf);
                if (n > 0)
                    got.append(buf, static_cast<size_t>(n));
            }
        }
        return got;
    }

    std::string a, b;

private:
    std::string m_dir;
    pid_t m_pid = -1;
    int m_fd = -1;
};

// Collects bytes from the port's read queue until enough are there or time runs out. It takes no
// more than asked for; the rest stays queued.
std::string Drain(CCommThread& port, size_t want, int timeoutMs)
{
    std::string got;
    zvtest::WaitFor(
        [&] {
            BYTE c;
            while (got.size() < want && port.m_QueueRead.GetByte(c))
                got += static_cast<char>(c);
            return got.size() >= want;
        },
        timeoutMs);
    return got;
}

std::string RandomBytes(size_t n, unsigned seed)
{
    // A fixed seed gives the same bytes in each run, so a failure can be repeated.
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (auto& c : s)
        c = static_cast<char>(rng() & 0xFF);
    return s;
}

// Each test gets its own pty pair, with COM7 pointed at the program's end. The notify window is
// set for the class, not per port, so TearDown clears it before the window object goes away.
class SerialPort : public testing::Test {
protected:
    void SetUp() override
    {
        if (!HaveSocat())
            GTEST_SKIP() << "socat (Debian package socat) is not installed";
        ASSERT_TRUE(pty.Ready());
        ASSERT_TRUE(pty.OpenDevice());
        comm::ClearComPortOverrides();
        comm::SetComPortOverride(7, pty.a);
        CCommThread::SetNotifyWindow(&window);
    }
    void TearDown() override
    {
        CCommThread::SetNotifyWindow(nullptr);
        comm::ClearComPortOverrides();
    }
    PtyPair pty;
    platform::CollectingTarget window;
    comm::CollectingReport report;
    // Declared after the report it points to, so it is destroyed first.
    comm::ScopedCommReport scoped{&report};
};

}  // namespace

TEST_F(SerialPort, RawBytesBothWays)
{
    CCommThread port;
    ASSERT_TRUE(port.OpenPort(u"\\\\.\\COM7", 57600, 8));
    EXPECT_TRUE(port.IsConnected());
    EXPECT_FALSE(port.IsPortLost());
    // Line ends, flow-control and interrupt characters pass untouched.
    const std::string toDevice("STA\r\n\x11\x13\x03\x7f\x00\xff", 11);
    EXPECT_EQ(port.WritePort(reinterpret_cast<const BYTE*>(toDevice.data()), 11), 11u);
    EXPECT_EQ(pty.DeviceRead(11, 2000), toDevice);

    const std::string fromDevice("OK\r\n\x11\x13\x04\x00\xfe", 9);
    pty.DeviceWrite(fromDevice);
    EXPECT_EQ(Drain(port, 9, 2000), fromDevice);
    ASSERT_TRUE(window.WaitFor(1, 2000));
    auto msgs = window.Take();
    EXPECT_EQ(msgs.front().message, platform::WM_COMM_DATA);
    // wParam carries the number given to OpenPort as its last argument, 8 here, so one window can
    // tell ports apart.
    EXPECT_EQ(msgs.front().wParam, 8u);
    EXPECT_EQ(msgs.front().lParam, 0);
    port.ClosePort();
    EXPECT_FALSE(port.IsConnected());
}

TEST_F(SerialPort, BurstArrivesWholeWithFewMessages)
{
    CCommThread port;
    ASSERT_TRUE(port.OpenPort(u"COM7", 115200, 3));
    const std::string burst = RandomBytes(12000, 1);
    pty.DeviceWrite(burst);
    EXPECT_EQ(Drain(port, burst.size(), 5000), burst);
    size_t messages = window.Take().size();
    EXPECT_GE(messages, 1u);
    // For 12000 bytes that allows at most 187 messages.
    EXPECT_LE(messages, burst.size() / 64);  // per burst of chunks, never per byte
    EXPECT_EQ(port.GetDroppedChunks(), 0);
}

TEST_F(SerialPort, FullQueueDropsWholeChunksAndSaysSo)
{
    CCommThread port;
    ASSERT_TRUE(port.OpenPort(u"COM7", 115200, 8));
    const std::string data = RandomBytes(40000, 2);
    pty.DeviceWrite(data);
    // Nothing is read until a chunk has been dropped, so the 40000 bytes must overrun the queue.
    ASSERT_TRUE(zvtest::WaitFor([&] { return port.GetDroppedChunks() >= 1; }, 3000));
    EXPECT_LE(port.m_QueueRead.GetCount(), CQueue::SIZE - 1);
    EXPECT_GE(report.CountLines(u"m_QueueRead FULL!"), 1);
    std::string got = Drain(port, 1024, 1000);
    // A full queue refuses the new chunk and keeps the old ones, so the first bytes read still
    // match the start of the data.
    EXPECT_EQ(got, data.substr(0, got.size()));
}

TEST_F(SerialPort, ClosedPeerIsAPortLost)
{
    CCommThread port;
    ASSERT_TRUE(port.OpenPort(u"COM7", 57600, 8));
    pty.CloseDevice();
    pty.Kill();
    // The wait may end without a result; in that case the write below has to discover the loss.
    zvtest::WaitFor([&] { return port.IsPortLost(); }, 2000);  // a write finds out too
    const BYTE cmd[] = {'S', 'T', 'A', '\r'};
    EXPECT_EQ(port.WritePort(cmd, 4), 0u);
    EXPECT_TRUE(port.IsPortLost());
    auto start = std::chrono::steady_clock::now();
    port.ClosePort();
    // Closing must not hang on a port whose other end is gone.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

TEST_F(SerialPort, PortIsOpenedExclusively)
{
    CCommThread first, second;
    ASSERT_TRUE(first.OpenPort(u"COM7", 57600, 8));
    EXPECT_FALSE(second.OpenPort(u"COM7", 57600, 8));
    // The same device under its path is refused as well, so the lock belongs to the device and not
    // to the COM name.
    EXPECT_FALSE(second.OpenPort(CString::FromUtf8(pty.a), 57600, 8));
    first.ClosePort();
    EXPECT_TRUE(second.OpenPort(u"COM7", 57600, 8));
}

TEST_F(SerialPort, ReopenKeepsUnreadBytesAndCloseTwiceIsHarmless)
{
    CCommThread port;
    port.ClosePort();
    ASSERT_TRUE(port.OpenPort(u"COM7", 57600, 8));
    pty.DeviceWrite("left");
    // The bytes have to be in the queue before the port closes, as it is the queue that carries
    // them over to the next open.
    ASSERT_TRUE(zvtest::WaitFor([&] { return port.m_QueueRead.GetCount() >= 4; }, 2000));
    port.ClosePort();
    port.ClosePort();
    ASSERT_TRUE(port.OpenPort(u"COM7", 57600, 8));
    pty.DeviceWrite("over");
    EXPECT_EQ(Drain(port, 8, 2000), "leftover");
}

TEST_F(SerialPort, WriteTimeOutFollowsTheBaudRate)
{
    struct Row {
        DWORD baud;
        DWORD multiplier;
    } rows[] = {{9600, 2}, {14400, 1}, {19200, 1}, {28800, 0}, {57600, 0}, {115200, 0}};
    for (const auto& r : rows) {
        // A new port for each row, gone at the end of the pass; one still open would make the next
        // exclusive open fail.
        CCommThread port;
        ASSERT_TRUE(port.OpenPort(u"COM7", r.baud, 8)) << r.baud;
        EXPECT_EQ(port.GetWriteMultiplierMs(), r.multiplier) << r.baud;
    }
}

TEST_F(SerialPort, WatchThreadThatCannotStartIsAFailedOpen)
{
    CCommThread port;
    // Makes just the next thread start fail, so the second port below can start its thread
    // normally.
    comm::FailThreadStarts(1);
    EXPECT_FALSE(port.OpenPort(u"COM7", 57600, 8));
    EXPECT_FALSE(port.IsConnected());
    // The device was let go: it opens again, here or elsewhere.
    CCommThread other;
    EXPECT_TRUE(other.OpenPort(u"COM7", 57600, 8));
}

TEST(SerialPortOpen, MissingOrWrongPortsFail)
{
    comm::ClearComPortOverrides();
    CCommThread port;
    EXPECT_FALSE(port.OpenPort(u"/dev/zv-no-such-port", 57600, 8));
    EXPECT_FALSE(port.IsConnected());
    // COM29 stands for /dev/ttyACM8, so the check is left out on a machine that has that device.
    if (!fs::exists("/dev/ttyACM8")) {
        EXPECT_FALSE(port.OpenPort(u"\\\\.\\COM29", 57600, 8));
    }
    EXPECT_FALSE(port.OpenPort(u"COM99", 57600, 8));
    EXPECT_FALSE(port.OpenPort(u"", 57600, 8));
    // A file that is not a terminal.
    char tmpl[] = "/tmp/zvnottyXXXXXX";
    int fd = mkstemp(tmpl);
    ASSERT_GE(fd, 0);
    close(fd);
    // The file exists and can be opened, so the refusal must come from its not being a terminal.
    EXPECT_FALSE(port.OpenPort(CString::FromUtf8(tmpl), 57600, 8));
    unlink(tmpl);
    // None of the opens succeeded, and a write to a port that isn't open returns 0.
    EXPECT_EQ(port.WritePort(reinterpret_cast<const BYTE*>("x"), 1), 0u);
}
