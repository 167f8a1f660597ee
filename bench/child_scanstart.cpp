// Started by the scan-start benchmark (bench_scanstart.cpp) in the test
// network's own namespace: one job in a fresh process, as the installed
// program meets its first scan, then one line on stdout:
//   "<longest gap ms> <where it began, s> <replies read>"
//
//   zv_bench_child_scanstart program|bare PROGRAM_FOLDER RESOURCE_FOLDER
//
// program: command 492 "Scan" by the main frame (offscreen), the ticks
// counted from the press (through the start's pauses, which the event loop
// runs) until 3 s after the scan dialog opened, then Stop.
// bare: a bare event loop sends the same two broadcasts and only reads the
// replies, for as long.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "app/mainfrm.h"
#include "comm/udpscanport.h"
#include "dialogs/dialognetscan.h"
#include "dialogs/dialognetselect.h"
#include "dialogs/scanprogressdlg.h"
#include "iptv/iptvpacket.h"
#include "platform/folders.h"
#include "platform/modal.h"
#include "platform/qt/qtuiwaiter.h"
#include "platform/resources.h"
#include "scan/discoveryreplies.h"
#include "tests/support/framescan.h"

namespace {

constexpr int kPeriodMs = 10;
// How long after the scan dialog opened the gaps are still counted.
constexpr int kWindowMs = 3000;

int64_t NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The longest gap between two ticks of a 10 ms timer on the UI thread.
class Ticks {
public:
    Ticks()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(kPeriodMs);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Stamp(); });
        m_timer.start();
    }
    void Stop()
    {
        if (!m_timer.isActive())
            return;
        m_timer.stop();
        Stamp();  // a stall at the very end counts too
    }
    double MaxGapMs() const { return static_cast<double>(m_max) / 1e6; }
    // Where the longest gap began, in seconds from the start.
    double MaxGapAtS() const { return static_cast<double>(m_maxAt - m_start) / 1e9; }

private:
    void Stamp()
    {
        const int64_t now = NowNs();
        if (now - m_last > m_max) {
            m_max = now - m_last;
            m_maxAt = m_last;
        }
        m_last = now;
    }
    QTimer m_timer;
    int64_t m_start = NowNs();
    int64_t m_last = m_start;
    int64_t m_max = 0;
    int64_t m_maxAt = m_start;
};

// The network choice (with the additional network the upper hosts are on)
// and the scan dialog: `kWindowMs` after it opened the ticks stop and Stop
// ends the scan.
class Prompts : public platform::ModalHook {
public:
    explicit Prompts(Ticks& ticks) : m_ticks(ticks), m_previous(platform::SetModalHook(this)) {}
    ~Prompts() override { platform::SetModalHook(m_previous); }

    int ShowMessageBox(const CString& text, const CString&, UINT) override
    {
        m_error = "unexpected message box: " + text.ToUtf8();
        return IDOK;
    }
    INT_PTR RunDialog(platform::ModalDialog& d) override
    {
        if (d.GetDialogId() == IDD_NET_SELECT) {
            return d.RunModalLoop([&] {
                d.ClickItem(IDC_NETSEL_ADDITIONAL);
                d.TypeItemText(IDC_NETSEL_ADDITIONAL_IP, u"10.77.1.0");
                d.ClickItem(IDOK);
            });
        }
        if (d.GetDialogId() == IDD_NET_SCAN) {
            return d.RunModalLoop([&] {
                QElapsedTimer t;
                t.start();
                while (t.elapsed() < kWindowMs) {
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                    QThread::msleep(1);
                }
                m_ticks.Stop();
                m_opened = true;
                d.ClickItem(IDC_PROGRESS_STOP);
                t.restart();
                while (!d.IsItemEnabled(IDC_PROGRESS_OK) && t.elapsed() < 60000)
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                d.ClickItem(IDC_PROGRESS_OK);
            });
        }
        return IDOK;
    }

    bool m_opened = false;
    std::string m_error;

private:
    Ticks& m_ticks;
    platform::ModalHook* m_previous;
};

struct Frame {
    platform::qt::QtUiWaiter waiter;
    platform::ScopedUiWaiter useWaiter{waiter};
    std::unique_ptr<CMainFrame> frame;

    bool Create()
    {
        frame = std::make_unique<CMainFrame>();
        return frame->OnCreate() == 0;
    }
};

// The program's job: the longest gap from the press of "Scan" on.
bool ScanStartGap(double& gapMs, double& atS, int& replies, std::string& error)
{
    Frame f;
    if (!f.Create()) {
        error = "the main frame could not be created";
        return false;
    }
    Ticks ticks;
    Prompts prompts(ticks);
    // The command returns while the start pauses; the scan dialog runs at the last pause's end.
    zvtest::RunScanCommand(*f.frame, 60000);
    ticks.Stop();
    if (!prompts.m_error.empty() || !prompts.m_opened) {
        error = prompts.m_error.empty() ? "the scan dialog did not open" : prompts.m_error;
        return false;
    }
    gapMs = ticks.MaxGapMs();
    atS = ticks.MaxGapAtS();
    replies = f.frame->Session().m_scan.m_nTxCount + f.frame->Session().m_scan.m_nRxCount;
    return true;
}

// A UDP socket bound to `port` whose datagrams the event loop reads and drops.
class Drain {
public:
    explicit Drain(uint16_t port)
    {
        m_fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        const int on = 1;
        setsockopt(m_fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
        setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        m_ok = bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] {
            char buffer[2048];
            while (recv(m_fd, buffer, sizeof buffer, 0) >= 0)
                ++m_count;
        });
    }
    ~Drain()
    {
        m_notifier.reset();
        close(m_fd);
    }
    bool Ok() const { return m_ok; }
    int Fd() const { return m_fd; }
    int Count() const { return m_count; }

private:
    int m_fd = -1;
    bool m_ok = false;
    int m_count = 0;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

// The reference job: the same two broadcasts from a bare event loop, which
// then only reads the replies, for as long as the program's job is measured.
bool BareGap(double& gapMs, double& atS, int& replies, std::string& error)
{
    Drain scanReplies(iptv::REPLY_PORT);
    Drain discoveryReplies(4578);
    if (!scanReplies.Ok() || !discoveryReplies.Ok()) {
        error = "the reference could not bind its ports";
        return false;
    }
    in_addr self{};
    const char* selfAddr = std::getenv("ZV_NETNS_SELF_ADDR");
    inet_pton(AF_INET, selfAddr ? selfAddr : "", &self);
    BYTE packet[iptv::SCAN_PACKET_SIZE] = {};
    std::memcpy(packet, iptv::MAGIC, 8);
    const auto* s = reinterpret_cast<const BYTE*>(&self.s_addr);
    BYTE sender[4] = {s[0], s[1], s[2], s[3]};
    iptv::WriteScanPacket(packet, sender);
    packet[12] = static_cast<BYTE>(iptv::REPLY_PORT >> 8);
    packet[13] = static_cast<BYTE>(iptv::REPLY_PORT & 0xFF);
    auto broadcast = [](int fd, uint16_t port, const void* data, size_t size) {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(INADDR_BROADCAST);
        sendto(fd, data, size, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    };
    Ticks ticks;
    QElapsedTimer t;
    t.start();
    bool probed = false, scanned = false;
    while (t.elapsed() < 400 + kWindowMs) {
        if (!probed && t.elapsed() >= 300) {
            broadcast(discoveryReplies.Fd(), SCAN_PROBE_PORT, PROBE_NX470, PROBE_TEXT_LENGTH);
            probed = true;
        }
        if (!scanned && t.elapsed() >= 400) {
            broadcast(scanReplies.Fd(), iptv::REPLY_PORT, packet, sizeof packet);
            scanned = true;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    ticks.Stop();
    gapMs = ticks.MaxGapMs();
    atS = ticks.MaxGapAtS();
    replies = scanReplies.Count() + discoveryReplies.Count();
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4)
        return 2;
    const std::string mode = argv[1];
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const CString folder = CString::FromUtf8(std::string(argv[2]) + "/");
    platform::SetProgramFolderForTest(folder);
    platform::SetConfigFolderForTest(folder);
    platform::SetResourceFolderForTest(CString::FromUtf8(argv[3]));
    platform::ReloadResStrings();
    double gap = 0, at = 0;
    int replies = 0;
    std::string error;
    const bool ok = mode == "bare" ? BareGap(gap, at, replies, error) : ScanStartGap(gap, at, replies, error);
    if (!ok) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::printf("%.3f %.3f %d\n", gap, at, replies);
    std::fflush(stdout);
    return 0;
}
