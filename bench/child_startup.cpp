// Started by the start-up benchmark: shows the program's main frame as the
// program does, writes its first-paint report (childpeak.h) to the given pipe and ends
// at once.
//
//   zv_bench_child_startup FD PROGRAM_FOLDER RESOURCE_FOLDER [--close [N] | --close-timed | --until-ready]
//
// With --until-ready the frame runs on after its first paint until the work
// left for after it is done (the held pane views made, the controller GUI set
// up in turns and shown), with a 1 ms timer ticking meanwhile, and then writes
// "r", the milliseconds from the first paint to then, a blank, the longest gap
// between the timer's ticks (ms), a blank, its CPU time (ms) at the first
// paint and a line end to the pipe, and ends.
// With --close the frame closes as the user would after its first paint, so
// that the program folder holds what a start after a session finds.
// --close-timed closes it the same way and then writes "c", the milliseconds
// from the close to the end of the event loop, a blank, its own peak (KiB)
// and a line end to the pipe. With a
// count N the session first takes a network scan of N encoder and N decoder
// records (as a scan of a full AV-over-IP network leaves them), builds the IP
// switcher from them and makes it the controller, so that the scan file it
// leaves on closing is the one a start after such a scan reads.
#include <QApplication>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

#include "childpeak.h"

#include "app/mainfrm.h"
#include "app/zvtool.h"
#include "scan/scancontext.h"
#include "platform/folders.h"
#include "platform/qt/qtplatform.h"

namespace {

// The session's scan as a scan of `count` encoders and `count` decoders leaves it.
void TakeScan(CMainFrame& frame, int count)
{
    CScanContext& s = frame.Session().m_scan;
    s.EmptyTables();
    count = std::min({count, MAX_SCANNED_TX, MAX_SCANNED_RX});
    for (int i = 0; i < count; ++i) {
        // Scrambled addresses: the tables are sorted when the switcher is built.
        const int k = (i * 389) % count;
        auto address = [&](int net) {
            return CString::Formatted(u"10.%d.%d.%d", net, k / 250, k % 250 + 1);
        };
        ScannedTxRecord& tx = s.m_txRecords[static_cast<size_t>(s.m_nTxCount++)];
        tx.Name = CString::Formatted(u"Enc%d", i + 1);
        tx.IpAddr = address(77);
        tx.MacAddr = CString::Formatted(u"3A:C4:01:00:%02X:%02X", (i >> 8) & 0xFF, i & 0xFF);
        tx.Id = i + 1;
        ScannedRxRecord& rx = s.m_rxRecords[static_cast<size_t>(s.m_nRxCount++)];
        rx.Name = CString::Formatted(u"Dec%d", i + 1);
        rx.IpAddr = address(78);
        rx.MacAddr = CString::Formatted(u"3A:C4:02:00:%02X:%02X", (i >> 8) & 0xFF, i & 0xFF);
        rx.Id = i % 64 + 1;
    }
    s.m_nScanType = 1;
    frame.Session().m_units.BuildSwitchersFromScan();  // the IP switcher becomes the controller
}

// The process's user and system time so far, in ms.
double OwnCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// From the first paint until the frame has done what it left for after it:
// a 1 ms timer's ticks, the longest gap between them, and the time taken.
class UntilReady : public QObject {
public:
    UntilReady(int fd, CMainFrame& frame) : m_fd(fd), m_frame(frame) {}
    void Start()
    {
        m_cpuAtPaint = OwnCpuMs();
        m_painted = m_last = std::chrono::steady_clock::now();
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { Tick(); });
        m_timer.start(1);
    }

private:
    void Tick()
    {
        const auto now = std::chrono::steady_clock::now();
        m_longest = std::max(m_longest, std::chrono::duration<double, std::milli>(now - m_last).count());
        m_last = now;
        if (m_frame.PaneViewsHeld() || m_frame.Canvas().IsTemplateBuildPending())
            return;
        m_timer.stop();
        const double ready = std::chrono::duration<double, std::milli>(now - m_painted).count();
        char text[96];
        const int n = std::snprintf(text, sizeof text, "r%.1f %.1f %.1f\n", ready, m_longest, m_cpuAtPaint);
        (void)!write(m_fd, text, static_cast<size_t>(n));
        _exit(0);
    }

    int m_fd;
    CMainFrame& m_frame;
    QTimer m_timer;
    std::chrono::steady_clock::time_point m_painted, m_last;
    double m_longest = 0;
    double m_cpuAtPaint = 0;
};

class FirstPaint : public QObject {
public:
    FirstPaint(int fd, std::function<void()> then) : m_fd(fd), m_then(std::move(then)) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_done) {
            m_done = true;
            QTimer::singleShot(0, [this] {
                benchchild::ReportFirstPaint(m_fd);
                m_then();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    int m_fd;
    std::function<void()> m_then;
    bool m_done = false;
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4)
        return 2;
    const int fd = std::atoi(argv[1]);
    const bool timedClose = argc > 4 && std::strcmp(argv[4], "--close-timed") == 0;
    const bool closeAfter = timedClose || (argc > 4 && std::strcmp(argv[4], "--close") == 0);
    const int scanned = closeAfter && argc > 5 ? std::atoi(argv[5]) : 0;
    const bool untilReady = argc > 4 && std::strcmp(argv[4], "--until-ready") == 0;
    QApplication app(argc, argv);
    platform::qt::QtPlatform platform;
    platform::SetProgramFolderForTest(CString::FromUtf8(argv[2]));
    platform::SetConfigFolderForTest(CString::FromUtf8(argv[2]));
    platform::SetResourceFolderForTest(CString::FromUtf8(argv[3]));
    CMainFrame* shown = nullptr;
    std::chrono::steady_clock::time_point closing;
    std::unique_ptr<UntilReady> ready;
    FirstPaint watcher(fd, [&] {
        if (closeAfter && shown) {
            if (scanned > 0)
                TakeScan(*shown, scanned);
            closing = std::chrono::steady_clock::now();
            shown->close();  // saves layout, settings and scan file
        }
        else if (untilReady && shown) {
            ready = std::make_unique<UntilReady>(fd, *shown);
            ready->Start();
        }
        else
            _exit(0);  // nothing of the run is saved
    });
    CZVToolApp theApp;
    const char* args[] = {argv[0]};
    theApp.m_beforeCreate = [&](CMainFrame& f) {
        f.installEventFilter(&watcher);
        shown = &f;
    };
    if (!theApp.InitInstance(1, args))
        return 1;
    const int code = app.exec();
    if (timedClose) {
        const long ms = static_cast<long>(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - closing).count());
        const std::string text = "c" + std::to_string(ms) + " " + std::to_string(benchchild::OwnPeakKib()) + "\n";
        (void)!write(fd, text.data(), text.size());
    }
    return code;
}
