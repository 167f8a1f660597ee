// Saving the window's settings into a large settings file: the 25 keys the
// close writes, as one batch and as one write per key, beside the reference
// of reading and replacing the same file once with nothing parsed.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <chrono>
#include <string>

#include "platform/files.h"
#include "platform/profile.h"

namespace {

constexpr int kKeys = 25;

std::string LargeSettings(size_t bytes)
{
    std::string text = "[Project]\r\nversion= v.1.3.05\r\n[Window]\r\nleft=10\r\n[Docking]\r\nside=0\r\n[Other]\r\n";
    for (int i = 0; text.size() < bytes; ++i)
        text += "key" + std::to_string(i) + "=some value of a line\r\n";
    return text;
}

double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

static void BM_ProfileSaveLargeFile(benchmark::State& state)
{
    QTemporaryDir dir;
    const CString file = CString::FromUtf8(dir.path().toStdString() + "/ZVMS_Pro.ini");
    const std::string original = LargeSettings(static_cast<size_t>(state.range(0)) << 20);
    platform::SetProfileSettleSecondsForTest(0);
    double batch = 0, perKey = 0, copy = 0;
    int round = 0;
    for (auto _ : state) {
        ++round;
        auto value = [round](int k) { return CString::Formatted(u"%d", round * 100 + k); };

        platform::WriteWholeFile(file, original);
        auto start = std::chrono::steady_clock::now();
        platform::ProfileBatch b(file);
        for (int k = 0; k < kKeys; ++k)
            b.Write(k % 2 ? u"Window" : u"Project", CString::Formatted(u"k%d", k), value(k));
        benchmark::DoNotOptimize(b.Commit());
        batch += Seconds(start);

        platform::WriteWholeFile(file, original);
        start = std::chrono::steady_clock::now();
        for (int k = 0; k < kKeys; ++k)
            WritePrivateProfileString(k % 2 ? u"Window" : u"Project", CString::Formatted(u"k%d", k), value(k), file);
        perKey += Seconds(start);

        start = std::chrono::steady_clock::now();
        std::string bytes;
        platform::ReadWholeFile(file, bytes);
        platform::WriteWholeFile(file, bytes);
        copy += Seconds(start);
        state.SetIterationTime(batch / round);
    }
    platform::SetProfileSettleSecondsForTest(2);
    const double n = static_cast<double>(state.iterations());
    state.counters["file_MB"] = static_cast<double>(state.range(0));
    state.counters["batch_ms"] = batch / n * 1e3;
    state.counters["per_key_ms"] = perKey / n * 1e3;
    state.counters["copy_ms"] = copy / n * 1e3;
    state.counters["ratio"] = copy > 0 ? batch / copy : 0;
    state.counters["per_key_ratio"] = copy > 0 ? perKey / copy : 0;
}
BENCHMARK(BM_ProfileSaveLargeFile)->Arg(10)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);
