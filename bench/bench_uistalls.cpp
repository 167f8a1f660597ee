// How long the UI thread goes without running its timers while the real main
// frame (offscreen) works: a 10 ms Qt timer stamps every tick, and the longest
// gap between two ticks is set beside the window's 100 ms answer budget and the
// 10 ms period itself (the gap of a UI thread that is never held).
//
//   NetworkScan/256  command 492 "Scan" over 256 simulated units, 8 of them
//                    with a command port that takes no connection
//   TftpUpload       a 4 MiB firmware image to Debian's tftpd-hpa
//   SlowDownload     a 48 KiB firmware package from a server that sends
//                    2 KiB every 100 ms
//
// It broadcasts, probes and sends datagrams, so it runs only inside the
// private namespaces of tests/netns/zvnet.sh and refuses anywhere else:
//   cmake --preset bench && cmake --build --preset bench
//   tests/netns/zvnet.sh --hosts 256 -- build/bench/bench/zv_bench --benchmark_filter=UiStalls
#include <sys/stat.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/mainfrm.h"
#include "bench/benchsupport.h"
#include "device/firmwarerecord.h"
#include "dialogs/dialognetscan.h"
#include "dialogs/dialognetselect.h"
#include "dialogs/scanprogressdlg.h"
#include "platform/folders.h"
#include "platform/modal.h"
#include "platform/qt/qtuiwaiter.h"
#include "platform/resources.h"
#include "tests/support/framescan.h"
#include "tests/support/netguard.h"
#include "tests/support/peerready.h"
#include "tests/support/simprocess.h"
#include "tests/support/unitsim.h"
#include "tests/support/tinyhttp.h"

namespace {

constexpr double kPeriodMs = 10;
constexpr double kBudgetMs = 100;


// Stamps every tick of a 10 ms timer on the UI thread while it lives.
class TickGaps {
public:
    TickGaps()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(static_cast<int>(kPeriodMs));
        QObject::connect(&m_timer, &QTimer::timeout, [this] { m_stamps.push_back(Now()); });
        m_stamps.push_back(Now());
        m_timer.start();
    }
    void Stop()
    {
        m_timer.stop();
        m_stamps.push_back(Now());  // a stall at the very end counts too
    }
    // Gaps in milliseconds, sorted.
    std::vector<double> Gaps() const
    {
        std::vector<double> g;
        for (size_t i = 1; i < m_stamps.size(); ++i)
            g.push_back(static_cast<double>(m_stamps[i] - m_stamps[i - 1]) / 1e6);
        std::sort(g.begin(), g.end());
        return g;
    }
    void Report(benchmark::State& state) const
    {
        const std::vector<double> g = Gaps();
        if (g.empty())
            return;
        const double max = g.back();
        const double median = g[g.size() / 2];
        state.counters["max_gap_ms"] = max;
        // Where the longest gap began, in seconds from the start of the job.
        size_t at = 1;
        for (size_t i = 1; i < m_stamps.size(); ++i)
            if (m_stamps[i] - m_stamps[i - 1] > m_stamps[at] - m_stamps[at - 1])
                at = i;
        if (m_stamps.size() > 1)
            state.counters["max_gap_at_s"] = static_cast<double>(m_stamps[at - 1] - m_stamps.front()) / 1e9;
        state.counters["median_gap_ms"] = median;
        state.counters["period_ms"] = kPeriodMs;
        state.counters["max_over_budget"] = max / kBudgetMs;
        state.counters["median_over_period"] = median / kPeriodMs;
        state.counters["ticks"] = static_cast<double>(g.size());
        const auto over = std::upper_bound(g.begin(), g.end(), kBudgetMs);
        state.counters["gaps_over_budget"] = static_cast<double>(g.end() - over);
        // The time the window went unanswered: every gap longer than the budget, whole.
        state.counters["stalled_s"] = std::accumulate(over, g.end(), 0.0) / 1000;
    }

private:
    static int64_t Now()
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    QTimer m_timer;
    std::vector<int64_t> m_stamps;
};

// Answers every dialog of the three jobs: the network choice and the scan
// dialog (run until the scan ends), the restart countdown after an upload and
// any message box (counted, closed with OK).
class Prompts : public platform::ModalHook {
public:
    Prompts() : m_previous(platform::SetModalHook(this)) {}
    ~Prompts() override { platform::SetModalHook(m_previous); }

    int ShowMessageBox(const CString& text, const CString&, UINT) override
    {
        m_boxes.push_back(text.ToUtf8());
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
                while (!d.IsItemEnabled(IDC_PROGRESS_OK) && t.elapsed() < 600000) {
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                    QThread::msleep(1);
                }
                m_scanEnded = d.IsItemEnabled(IDC_PROGRESS_OK);
                d.ClickItem(IDC_PROGRESS_OK);
            });
        }
        ++m_otherDialogs;  // the restart countdown: not waited for
        return IDOK;
    }

    std::vector<std::string> m_boxes;
    bool m_scanEnded = false;
    int m_otherDialogs = 0;

private:
    platform::ModalHook* m_previous;
};

// A main frame in a fresh program folder, with the Qt UI-thread waits the
// program installs at its start.
struct Frame {
    QTemporaryDir dir;
    platform::qt::QtUiWaiter waiter;
    platform::ScopedUiWaiter useWaiter{waiter};
    std::unique_ptr<CMainFrame> frame;

    bool Create()
    {
        zvbench::App();
        zvbench::UseScratchFolders(dir);
        frame = std::make_unique<CMainFrame>();
        return frame->OnCreate() == 0;
    }
};

// ---------------------------------------------------------------- scan

void BM_UiStalls_NetworkScan(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    if (!zvbench::InTestNetwork(state, static_cast<size_t>(count)))
        return;
    const auto hosts = zvtest::NetnsHosts();
    zvbench::App();
    // NX2800 encoders and decoders, every fourth an NX470 decoder with a console.
    std::vector<std::unique_ptr<zvtest::SimUnit>> units;
    for (int i = 0; i < count; ++i) {
        std::vector<std::string> args = zvbench::ScanUnitArgs(i, "3A:C4:17:20");
        // Every 32nd takes no command connection (its command port hangs):
        // the commands owed to it find no peer.
        if (i % 32 == 5) {
            args.push_back("--tcp-reply");
            args.push_back("stuck");
        }
        units.push_back(std::make_unique<zvtest::SimUnit>(hosts[static_cast<size_t>(i)], args, 20000));
        if (!units.back()->Ready()) {
            state.SkipWithError(("simulated unit Unit" + std::to_string(i + 1) + " did not start").c_str());
            return;
        }
    }
    for (auto _ : state) {
        Frame f;
        if (!f.Create()) {
            state.SkipWithError("the main frame could not be created");
            return;
        }
        Prompts prompts;
        TickGaps gaps;
        const auto start = std::chrono::steady_clock::now();
        zvtest::RunScanCommand(*f.frame, 120000);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        gaps.Stop();
        state.SetIterationTime(seconds);
        if (!prompts.m_scanEnded) {
            state.SkipWithError("the scan did not end");
            return;
        }
        const int found = f.frame->Session().m_scan.m_nTxCount + f.frame->Session().m_scan.m_nRxCount +
                          static_cast<int>(f.frame->Session().m_scan.m_arrEncoders.size() + f.frame->Session().m_scan.m_arrDecoders.size());
        gaps.Report(state);
        state.counters["scan_s"] = seconds;
        state.counters["found"] = found;
        const CString duplicates = f.frame->Session().m_netScan.GetDuplicateErrorText();
        int lines = 0;
        for (int at = duplicates.Find(u'\n'); at >= 0; at = duplicates.Find(u'\n', at + 1))
            ++lines;
        state.counters["duplicate_lines"] = lines;
        state.counters["log_chars"] = f.frame->Session().m_log.m_strLog.GetLength();
    }
}
BENCHMARK(BM_UiStalls_NetworkScan)->Arg(256)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);

// ---------------------------------------------------------------- TFTP upload

void BM_UiStalls_TftpUpload(benchmark::State& state)
{
    if (!zvbench::InTestNetwork(state, 1))
        return;
    const auto hosts = zvtest::NetnsHosts();
    char tmpl[] = "/tmp/zvstallsXXXXXX";
    const std::string dir = mkdtemp(tmpl) ? tmpl : "";
    chmod(dir.c_str(), 0777);
    const std::string host = hosts[0].addr;
    auto server = std::make_unique<zvtest::SimProcess>(
        hosts[0].ns, "/usr/sbin/in.tftpd", std::vector<std::string>{"-L", "-c", "-u", "root", "-s", dir, "-a", host + ":69"});
    if (!zvtest::WaitTftpReady(host, 5000)) {
        state.SkipWithError("tftpd-hpa did not start");
        std::system(("rm -rf '" + dir + "'").c_str());
        return;
    }
    std::vector<BYTE> image(4 * 1024 * 1024);
    std::mt19937 gen(7);
    for (auto& b : image)
        b = static_cast<BYTE>(gen());
    for (auto _ : state) {
        Frame f;
        if (!f.Create()) {
            state.SkipWithError("the main frame could not be created");
            break;
        }
        Prompts prompts;
        TickGaps gaps;
        const auto start = std::chrono::steady_clock::now();
        if (f.frame->Session().m_firmwareFiles.SendFirmwareByTftp(CString(host), u"stalls.bin", image.data(),
                                                         static_cast<int>(image.size()), nullptr) != 0) {
            state.SkipWithError("the upload did not start");
            break;
        }
        QElapsedTimer t;
        t.start();
        while (f.frame->FirmwareTftp().UploadData && t.elapsed() < 300000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        gaps.Stop();
        state.SetIterationTime(seconds);
        if (f.frame->FirmwareTftp().UploadData || !f.frame->FirmwareTftp().Succeeded) {
            state.SkipWithError("the upload did not end well");
            break;
        }
        gaps.Report(state);
        state.counters["upload_s"] = seconds;
    }
    server.reset();
    std::system(("rm -rf '" + dir + "'").c_str());
}
BENCHMARK(BM_UiStalls_TftpUpload)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);

// ---------------------------------------------------------------- slow download

std::string Package(const std::string& model, size_t imageBytes)
{
    std::string p(static_cast<size_t>(FIRMWARE_HEADER_SIZE), '\0');
    p.replace(0, model.size(), model);
    p.replace(17, 4, "1.23");
    const auto raw = static_cast<uint32_t>(imageBytes);
    for (int i = 0; i < 4; ++i)
        p[static_cast<size_t>(FIRMWARE_IMAGE_SIZE_OFFSET + i)] = static_cast<char>((raw >> (8 * i)) & 0xFF);
    for (size_t i = 0; i < imageBytes; ++i)
        p += static_cast<char>((i * 7 + 3) & 0xFF);
    return p;
}

void BM_UiStalls_SlowDownload(benchmark::State& state)
{
    if (!zvbench::InTestNetwork(state, 0))
        return;
    tinyhttp::ClearProxyEnvironment();
    const std::string package = Package("ZV-LT650", 48 * 1024 - FIRMWARE_HEADER_SIZE);
    tinyhttp::TinyHttp server([&](int fd, const std::string&, const std::atomic<bool>& stop) {
        tinyhttp::SendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(package.size()) +
                                  "\r\nConnection: close\r\n\r\n");
        for (size_t i = 0; i < package.size() && !stop; i += 2048) {
            tinyhttp::SendAll(fd, package.substr(i, 2048));
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    for (auto _ : state) {
        Frame f;
        if (!f.Create()) {
            state.SkipWithError("the main frame could not be created");
            return;
        }
        f.frame->Session().m_firmwareFiles.SetDownloadServer(CString(server.Url("")));
        Prompts prompts;
        const FirmwareRecord* record = nullptr;
        TickGaps gaps;
        const auto start = std::chrono::steady_clock::now();
        // From the event loop, as a button of a loading dialog calls it.
        bool done = false;
        QTimer::singleShot(0, [&] {
            record = f.frame->Session().m_firmwareFiles.DownloadFirmwareDescriptor(32, 1, 0);
            done = true;
        });
        QElapsedTimer t;
        t.start();
        while (!done && t.elapsed() < 120000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        gaps.Stop();
        state.SetIterationTime(seconds);
        if (!record || !record->ImageData) {
            state.SkipWithError("the download failed");
            return;
        }
        gaps.Report(state);
        state.counters["download_s"] = seconds;
    }
}
BENCHMARK(BM_UiStalls_SlowDownload)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);

}  // namespace
