// The page protocol download of a firmware image by a device over its serial
// port (a pty opened at 115200 baud) into the simulated bootloader, against
// the line's own time: what the protocol must send divided by 11520 bytes a
// second (10 bit times a byte). "line_ratio" is the time taken over that time.
//
// BM_PageDownloadOverPacedPty: the simulated unit takes the bytes no faster
// than the line carries them (it reads at 11520 bytes a second and never
// makes up for a pause), so the line time binds; a 32 KiB image, about six
// seconds of line. Goal: line_ratio at most 1.10 (the program adds at most 10%
// to the line's own time: its waits for the unit's answers included).
//
// BM_PageDownloadOverPty: a 1 MiB image over a pty that is not paced, which
// leaves the program's own cost: taken_seconds, with the budget that it stay
// under 5% of the line time (line_ratio at most 0.05), so that the program
// never is what holds a real line back.
//
//   cmake --preset bench && cmake --build --preset bench
//   build/bench/bench/zv_bench --benchmark_filter=PageDownload
#include <benchmark/benchmark.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "comm/commthread.h"
#include "device/bootloaderdownload.h"
#include "device/devicefirmwareload.h"
#include "tests/sim/bootunit.h"
#include "tests/support/ptypair.h"
#include "tests/support/devicetestsupport.h"

namespace {

constexpr double LINE_BYTES_PER_SECOND = 115200.0 / 10.0;

class Served {
public:
    // `paced`: the unit takes the bytes at the line's rate.
    explicit Served(zvsim::BootUnitOptions o, bool paced = false) : unit(o)
    {
        unit.Receive("(DownFW)");
        m_thread = std::thread([this, paced] {
            using Clock = std::chrono::steady_clock;
            // When the line has carried what was read so far; a pause does not add to it.
            Clock::time_point carried = Clock::now();
            while (!m_stop) {
                pollfd p{pty.Master(), POLLIN, 0};
                if (poll(&p, 1, 20) != 1)
                    continue;
                char buf[4096];
                // Paced, a few bytes at a time, so that the unit's answers come when the line would bring them.
                const ssize_t n = read(pty.Master(), buf, paced ? 16 : sizeof buf);
                if (n <= 0)
                    continue;
                if (paced) {
                    carried = std::max(carried, Clock::now()) +
                              std::chrono::duration_cast<Clock::duration>(
                                  std::chrono::duration<double>(double(n) / LINE_BYTES_PER_SECOND));
                    std::this_thread::sleep_until(carried);
                }
                zvtest::PtyPair::WriteAll(pty.Master(), unit.Receive(std::string_view(buf, size_t(n))));
            }
        });
    }
    ~Served()
    {
        m_stop = true;
        m_thread.join();
    }
    zvtest::PtyPair pty;
    zvsim::BootUnit unit;

private:
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

struct Download {
    double lineBytes = 0;
    double seconds = 0;
    bool accepted = true;
};

// One download of an image of `bytes` into the simulated bootloader.
Download RunDownload(size_t bytes, bool paced)
{
    std::vector<BYTE> image(bytes);
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<BYTE>(i * 31 + 7);
    const int pages = BootPageCount(image.size());
    Download result;
    result.lineBytes =
        double(pages) * BOOT_PAGE_MESSAGE_LENGTH + sizeof BOOT_START_COMMAND - 1 + sizeof BOOT_END_COMMAND - 1;
    zvsim::BootUnitOptions o;
    o.startInBootloader = true;
    Served sim(o, paced);
    ScriptedDeviceUi ui;
    RecordingFrame frame;
    CSDevice d;
    d.DeviceType = 40;
    d.BootVersionNumber = 10008;
    d.Owner = &frame;
    d.SerialThread = new CCommThread;
    d.SerialThread->OpenPort(CString::FromUtf8(sim.pty.SlavePath()), 115200, 1);
    d.FirmwareImage = image.data();
    d.FirmwareImageLength = static_cast<int>(image.size());
    d.FirmwareLoadingActive = 1;
    const auto start = std::chrono::steady_clock::now();
    d.FirmwareLoad().StartBootloaderDownload();
    const auto deadline = start + std::chrono::seconds(600);
    while (d.FirmwareLoadingActive && std::chrono::steady_clock::now() < deadline) {
        BYTE c = 0;
        if (d.SerialThread->m_QueueRead.GetByte(&c))
            d.FirmwareLoad().OnBootloaderChar(c, false);
        else
            std::this_thread::yield();
    }
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    {
        std::lock_guard<std::mutex> lock(sim.pty.Lock());
        result.accepted = sim.unit.Accepted() && sim.unit.Pages() == pages;
    }
    d.SerialThread->ClosePort();
    return result;
}

void Report(benchmark::State& state, const Download& r)
{
    const double lineSeconds = r.lineBytes / LINE_BYTES_PER_SECOND;
    state.counters["line_bytes"] = r.lineBytes;
    state.counters["line_seconds"] = lineSeconds;
    state.counters["taken_seconds"] = r.seconds;
    state.counters["line_ratio"] = r.seconds / lineSeconds;
    state.counters["accepted"] = r.accepted ? 1 : 0;
}

}  // namespace

static void BM_PageDownloadOverPty(benchmark::State& state)
{
    Download r;
    for (auto _ : state)
        r = RunDownload(1024 * 1024, false);
    Report(state, r);
}
BENCHMARK(BM_PageDownloadOverPty)->Iterations(1)->Unit(benchmark::kMillisecond);

static void BM_PageDownloadOverPacedPty(benchmark::State& state)
{
    Download r;
    for (auto _ : state)
        r = RunDownload(static_cast<size_t>(state.range(0)) * 1024, true);
    Report(state, r);
}
BENCHMARK(BM_PageDownloadOverPacedPty)->Arg(32)->Iterations(1)->Unit(benchmark::kMillisecond);
