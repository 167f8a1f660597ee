// The status log under load.
//
// BM_StatusLogAppend: 100,000 lines appended to the shown frame's log (the
// log text, the Status pane, the burst check), with the event processing that
// follows. The figure to read is the absolute one, frame_ns_per_line (budget:
// under 2,000 ns a line, so that a burst of 10,000 lines holds the window
// less than 20 ms). plain_ns_per_line is the same lines given, alternately in
// the same run, to a shown QPlainTextEdit kept to the Status pane's lines
// (setMaximumBlockCount) that gathers them and appends them in one
// appendPlainText on the next turn of the event loop: Qt's trimming of the
// blocks over the count is its slow path, so the ratio is for a look only.
//
// BM_StatusLogFlood: a network scan of a few simulated units while a host
// sends 3000 bad datagrams a second for 20 s; the longest gap between the UI
// thread's 5 ms timer ticks and the growth of peak memory, set beside the
// same scan without the flood. It sends datagrams, so it runs only inside
// the private namespaces of tests/netns/zvnet.sh:
//   tests/netns/zvnet.sh --hosts 5 -- build/bench/bench/zv_bench --benchmark_filter=StatusLogFlood
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/mainfrm.h"
#include "bench/benchsupport.h"
#include "dialogs/dialognetscan.h"
#include "dialogs/dialognetselect.h"
#include "dialogs/scanprogressdlg.h"
#include "platform/folders.h"
#include "platform/modal.h"
#include "platform/qt/qtplatform.h"
#include "platform/resources.h"
#include "tests/support/framescan.h"
#include "tests/support/netguard.h"
#include "tests/support/simprocess.h"
#include "tests/support/unitsim.h"
#include "ui/statusview.h"

namespace {


void Drain()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// A frame in a scratch program folder with the shipped resources.
struct ScratchFrame {
    QTemporaryDir dir;
    std::unique_ptr<CMainFrame> frame;

    bool Create()
    {
        zvbench::UseScratchFolders(dir);
        frame = std::make_unique<CMainFrame>();
        if (frame->OnCreate() != 0)
            return false;
        frame->show();
        Drain();
        return true;
    }
};

constexpr int kLines = 100000;

CString LogLine(int i)
{
    return CString::Formatted(u"12:%02d:%02d    10.77.%d.%d - \"Unit%d\" Device found\r\n", i / 60 % 60, i % 60,
                              i / 250 % 250, i % 250 + 1, i);
}

double MedianOf(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void BM_StatusLogAppend(benchmark::State& state)
{
    zvbench::App();
    std::vector<CString> lines;
    std::vector<QString> qlines;
    for (int i = 0; i < kLines; ++i) {
        lines.push_back(LogLine(i));
        qlines.push_back(QString::fromUtf16(lines.back().GetString(), lines.back().GetLength() - 2));
    }
    std::vector<double> frameNs, plainNs;
    for (auto _ : state) {
        ScratchFrame scratch;
        if (!scratch.Create()) {
            state.SkipWithError("the main frame could not be created");
            return;
        }
        CMainFrame& f = *scratch.frame;
        f.Session().m_log.m_strLog.Empty();
        auto start = std::chrono::steady_clock::now();
        for (const CString& line : lines)
            f.Session().m_log.AppendLog(line);
        Drain();
        const double frameSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (f.Session().m_log.m_strLog.GetLength() < kLines * 30) {
            state.SkipWithError("lines went missing from the log");
            return;
        }
        scratch.frame.reset();

        QPlainTextEdit plain;
        plain.setReadOnly(true);
        plain.setMaximumBlockCount(CStatusView::MAX_LINES + 1);
        plain.resize(1400, 160);
        plain.show();
        Drain();
        start = std::chrono::steady_clock::now();
        QString pending;
        bool flushAsked = false;
        for (const QString& line : qlines) {
            if (!pending.isEmpty())
                pending += QChar(u'\n');
            pending += line;
            if (!flushAsked) {
                flushAsked = true;
                QTimer::singleShot(0, &plain, [&] {
                    plain.appendPlainText(pending);
                    pending.clear();
                    flushAsked = false;
                });
            }
        }
        Drain();
        const double plainSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

        state.SetIterationTime(frameSeconds);
        frameNs.push_back(frameSeconds * 1e9 / kLines);
        plainNs.push_back(plainSeconds * 1e9 / kLines);
    }
    const double frame = MedianOf(frameNs), plain = MedianOf(plainNs);
    state.counters["lines"] = kLines;
    state.counters["frame_ns_per_line"] = frame;
    state.counters["plain_ns_per_line"] = plain;
    state.counters["ratio"] = plain > 0 ? frame / plain : 0;
}
BENCHMARK(BM_StatusLogAppend)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// ---------------------------------------------------------------------------

long StatusKb(const char* key)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(key) + ":";
    while (std::getline(in, line))
        if (line.rfind(prefix, 0) == 0)
            return std::atol(line.c_str() + prefix.size());
    return -1;
}

// Starts the peak resident size over from the present size.
bool ResetPeakMemory()
{
    std::ofstream out("/proc/self/clear_refs");
    out << "5";
    return static_cast<bool>(out.flush());
}

// The longest wait between ticks of a 5 ms timer on the UI thread.
class GapWatch {
public:
    GapWatch()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_max = std::max(m_max, m_clock.restart());
        });
        m_clock.start();
        m_timer.start(5);
    }
    qint64 MaxMs() const { return m_max; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_max = 0;
};

void Pump(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
}

// Answers the network choice and runs the scan dialog until the scan ends.
class ScanPrompts : public platform::ModalHook {
public:
    ScanPrompts() : m_previous(platform::SetModalHook(this)) {}
    ~ScanPrompts() override { platform::SetModalHook(m_previous); }
    int ShowMessageBox(const CString& text, const CString&, UINT) override
    {
        m_error = "unexpected message box: " + text.ToUtf8();
        return IDCANCEL;
    }
    INT_PTR RunDialog(platform::ModalDialog& d) override
    {
        if (d.GetDialogId() == IDD_NET_SELECT)
            return d.RunModalLoop([&] { d.ClickItem(IDOK); });
        if (d.GetDialogId() == IDD_NET_SCAN) {
            return d.RunModalLoop([&] {
                QElapsedTimer t;
                t.start();
                while (!d.IsItemEnabled(IDC_PROGRESS_OK) && t.elapsed() < 120000) {
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                    QThread::msleep(1);
                }
                m_ended = d.IsItemEnabled(IDC_PROGRESS_OK);
                d.ClickItem(IDC_PROGRESS_OK);
            });
        }
        m_error = "unexpected dialog";
        return IDCANCEL;
    }
    std::string m_error;
    bool m_ended = false;

private:
    platform::ModalHook* m_previous;
};

struct ScanRun {
    double maxGapMs = 0;
    double peakGrowthMb = 0;
    double peakMb = 0;
    int logLines = 0;
    int summaries = 0;
    int found = 0;
    std::string error;
};

constexpr int kFloodSeconds = 20;
constexpr int kFloodRate = 3000;

ScanRun RunScan(const zvtest::NetnsHost* flooder)
{
    ScanRun run;
    ScratchFrame scratch;
    if (!scratch.Create()) {
        run.error = "the main frame could not be created";
        return run;
    }
    CMainFrame& f = *scratch.frame;
    f.Session().m_log.m_strLog.Empty();
    Pump(200);
    const long before = StatusKb("VmRSS");
    if (!ResetPeakMemory()) {
        run.error = "the peak memory could not be reset";
        return run;
    }
    GapWatch gaps;
    QElapsedTimer elapsed;
    elapsed.start();
    std::unique_ptr<zvtest::SimProcess> flood;
    if (flooder) {
        flood = std::make_unique<zvtest::SimProcess>(
            flooder->ns, ZV_BINARY_DIR "/bench/zv_bench_child_flood",
            std::vector<std::string>{"--self", flooder->addr, "--to", zvtest::NetnsSelfAddr(), "--rate",
                                     std::to_string(kFloodRate), "--seconds", std::to_string(kFloodSeconds)});
    }
    {
        platform::qt::QtPlatform platform;  // the program's own waits, as it runs them
        ScanPrompts prompts;
        zvtest::RunScanCommand(f, 120000);
        if (!prompts.m_error.empty() || !prompts.m_ended) {
            run.error = prompts.m_error.empty() ? "the scan did not end" : prompts.m_error;
            return run;
        }
    }
    // The flood outlasts the scan; then its bursts go quiet and are summarised.
    const int rest = kFloodSeconds * 1000 - static_cast<int>(elapsed.elapsed());
    Pump(std::max(rest, 0) + static_cast<int>(CLogBursts::QUIET_MS) + 1000);
    flood.reset();
    run.found = f.Session().m_scan.m_nTxCount + f.Session().m_scan.m_nRxCount;
    run.maxGapMs = static_cast<double>(gaps.MaxMs());
    const long peak = StatusKb("VmHWM");
    run.peakGrowthMb = (peak - before) / 1024.0;
    run.peakMb = peak / 1024.0;
    for (int at = f.Session().m_log.m_strLog.Find(u'\n'); at >= 0; at = f.Session().m_log.m_strLog.Find(u'\n', at + 1))
        ++run.logLines;
    for (int at = f.Session().m_log.m_strLog.Find(u"... and "); at >= 0; at = f.Session().m_log.m_strLog.Find(u"... and ", at + 1))
        ++run.summaries;
    return run;
}

std::vector<std::unique_ptr<zvtest::SimUnit>> StartUnits(const std::vector<zvtest::NetnsHost>& hosts, int count,
                                                         std::string& error)
{
    std::vector<std::unique_ptr<zvtest::SimUnit>> units;
    for (int i = 0; i < count; ++i) {
        char mac[32];
        std::snprintf(mac, sizeof mac, "3A:C4:17:20:00:%02X", i);
        const std::string name = "Unit" + std::to_string(i + 1);
        auto unit = std::make_unique<zvtest::SimUnit>(
            hosts[static_cast<size_t>(i)],
            std::vector<std::string>{"--avoip", i % 2 ? "dec" : "enc", "--name", name, "--group",
                                     std::to_string(i + 1), "--mac", mac, "--console", "off"},
            20000);
        if (!unit->Ready()) {
            error = "simulated unit " + name + " did not start";
            break;
        }
        units.push_back(std::move(unit));
    }
    return units;
}

void BM_StatusLogFlood(benchmark::State& state)
{
    std::string why;
    if (!zvtest::InPrivateNetns(&why)) {
        state.SkipWithError(("refusing to run outside a private network namespace (" + why +
                             "); run it through tests/netns/zvnet.sh --hosts 5")
                                .c_str());
        return;
    }
    const auto hosts = zvtest::NetnsHosts();
    constexpr int kUnits = 4;
    if (hosts.size() < kUnits + 1) {
        state.SkipWithError("needs 5 hosts: tests/netns/zvnet.sh --hosts 5");
        return;
    }
    zvbench::App();
    std::string error;
    auto units = StartUnits(hosts, kUnits, error);
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    // The first scan of the process also pays for what is made once (fonts, dialogs).
    if (const ScanRun warm = RunScan(nullptr); !warm.error.empty()) {
        state.SkipWithError(warm.error.c_str());
        return;
    }
    for (auto _ : state) {
        const ScanRun quiet = RunScan(nullptr);
        const ScanRun flood = RunScan(&hosts[kUnits]);
        for (const ScanRun* r : {&quiet, &flood})
            if (!r->error.empty()) {
                state.SkipWithError(r->error.c_str());
                return;
            }
        state.SetIterationTime(flood.maxGapMs / 1000.0);
        state.counters["flood_max_gap_ms"] = flood.maxGapMs;
        state.counters["quiet_max_gap_ms"] = quiet.maxGapMs;
        state.counters["gap_ratio"] = quiet.maxGapMs > 0 ? flood.maxGapMs / quiet.maxGapMs : 0;
        state.counters["flood_peak_growth_MB"] = flood.peakGrowthMb;
        state.counters["quiet_peak_growth_MB"] = quiet.peakGrowthMb;
        state.counters["peak_ratio"] = quiet.peakMb > 0 ? flood.peakMb / quiet.peakMb : 0;
        state.counters["flood_log_lines"] = flood.logLines;
        state.counters["quiet_log_lines"] = quiet.logLines;
        state.counters["flood_summaries"] = flood.summaries;
        state.counters["flood_units_found"] = flood.found;
        state.counters["quiet_units_found"] = quiet.found;
    }
}
BENCHMARK(BM_StatusLogFlood)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace
