// The page protocol download of a 1 MiB image by a device over its serial
// port (a pty opened at 115200 baud) into the simulated bootloader, against
// the line rate: what the protocol must send divided by 11520 bytes a second
// (10 bit times a byte). "line_ratio" is the time taken over that time; a pty
// does not hold to the baud rate, so this measures the program's own cost
// per byte of the line (below 1: the program keeps ahead of the line).
#include <benchmark/benchmark.h>
#include <sys/ioctl.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "comm/commthread.h"
#include "device/bootloaderdownload.h"
#include "tests/sim/bootunit.h"
#include "tests/support/ptypair.h"
#include "tests/support/devicetestsupport.h"

namespace {

constexpr size_t IMAGE_BYTES = 1024 * 1024;
constexpr double LINE_BYTES_PER_SECOND = 115200.0 / 10.0;

class Served {
public:
    explicit Served(zvsim::BootUnitOptions o) : unit(o)
    {
        unit.Receive("(DownFW)");
        m_thread = std::thread([this] {
            while (!m_stop) {
                pollfd p{pty.Master(), POLLIN, 0};
                if (poll(&p, 1, 20) != 1)
                    continue;
                char buf[4096];
                const ssize_t n = read(pty.Master(), buf, sizeof buf);
                if (n > 0)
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

}  // namespace

static void BM_PageDownloadOverPty(benchmark::State& state)
{
    std::vector<BYTE> image(IMAGE_BYTES);
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<BYTE>(i * 31 + 7);
    const int pages = BootPageCount(image.size());
    const double lineBytes =
        double(pages) * BOOT_PAGE_MESSAGE_LENGTH + sizeof BOOT_START_COMMAND - 1 + sizeof BOOT_END_COMMAND - 1;
    double seconds = 0;
    bool accepted = true;
    for (auto _ : state) {
        zvsim::BootUnitOptions o;
        o.startInBootloader = true;
        Served sim(o);
        ScriptedDeviceUi ui;
        RecordingFrame frame;
        CSDevice d;
        d.DeviceType = 40;
        d.BootVersionNumber = 10008;
        d.OwnerFrame = &frame;
        d.SerialThread = new CCommThread;
        d.SerialThread->OpenPort(CString::FromUtf8(sim.pty.SlavePath()), 115200, 1);
        d.FirmwareImage = image.data();
        d.FirmwareImageLength = static_cast<int>(image.size());
        d.FirmwareLoadingActive = 1;
        const auto start = std::chrono::steady_clock::now();
        d.StartBootloaderDownload();
        const auto deadline = start + std::chrono::seconds(600);
        while (d.FirmwareLoadingActive && std::chrono::steady_clock::now() < deadline) {
            BYTE c = 0;
            if (d.SerialThread->m_QueueRead.GetByte(&c))
                d.OnBootloaderChar(c, false);
            else
                std::this_thread::yield();
        }
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        {
            std::lock_guard<std::mutex> lock(sim.pty.Lock());
            accepted = accepted && sim.unit.Accepted() && sim.unit.Pages() == pages;
        }
        d.SerialThread->ClosePort();
    }
    state.counters["line_bytes"] = lineBytes;
    state.counters["line_seconds"] = lineBytes / LINE_BYTES_PER_SECOND;
    state.counters["taken_seconds"] = seconds;
    state.counters["line_ratio"] = seconds / (lineBytes / LINE_BYTES_PER_SECOND);
    state.counters["accepted"] = accepted ? 1 : 0;
}
BENCHMARK(BM_PageDownloadOverPty)->Iterations(1)->Unit(benchmark::kMillisecond);
