// A large settings file: saving the window's settings (the 25 keys the close
// writes, as one batch and as one write per key, beside the reference of
// reading and replacing the same file once with nothing parsed), and the
// reads of a start (beside the reference of reading the file once).
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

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
    platform::SetProfileGuardForTest(0);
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
    platform::SetProfileGuardForTest(platform::kProfileGuardByFileSystem);
    const double n = static_cast<double>(state.iterations());
    state.counters["file_MB"] = static_cast<double>(state.range(0));
    state.counters["batch_ms"] = batch / n * 1e3;
    state.counters["per_key_ms"] = perKey / n * 1e3;
    state.counters["copy_ms"] = copy / n * 1e3;
    state.counters["ratio"] = copy > 0 ? batch / copy : 0;
    state.counters["per_key_ratio"] = copy > 0 ? perKey / copy : 0;
}
BENCHMARK(BM_ProfileSaveLargeFile)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);

namespace {

// Resident bytes of this process now.
double ResidentMB()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1 << 20);
}

// What a start reads from the settings file: a few dozen keys of the small
// sections at its top, one from the end of the large section and one that is
// not there.
void StartReads(const CString& file)
{
    for (int k = 0; k < 40; ++k) {
        CString value;
        GetPrivateProfileString(k % 3 == 0 ? u"Project" : k % 3 == 1 ? u"Window" : u"Docking",
                                CString::Formatted(u"k%d", k), u"", value, 4096, file);
        benchmark::DoNotOptimize(value);
    }
    benchmark::DoNotOptimize(GetPrivateProfileInt(u"Other", u"key1000000", 0, file));
    benchmark::DoNotOptimize(GetPrivateProfileInt(u"Other", u"missing", 7, file));
}

}  // namespace

// A start's reads of a large settings file, beside the reference of reading
// the same file's bytes once. "settled" is a file last changed long ago,
// "fresh" one written just before the start, with the times the file system
// gives it, and "fresh_coarse" the same with times of whole seconds, as a
// coarse-time file system keeps them (read again at every call for 2 s, but
// parsed once while its bytes stay the same).
static void BM_ProfileStartReadsLargeFile(benchmark::State& state)
{
    QTemporaryDir dir;
    const CString file = CString::FromUtf8(dir.path().toStdString() + "/ZVMS_Pro.ini");
    const int mode = static_cast<int>(state.range(1));
    const std::string text = LargeSettings(static_cast<size_t>(state.range(0)) << 20);
    platform::WriteWholeFile(file, text);
    if (mode == 2)
        platform::SetProfileStatForTest([](struct stat& st) {
            st.st_mtim.tv_nsec = 0;
            st.st_ctim.tv_nsec = 0;
        });
    double reads = 0, plain = 0, grown = 0;
    for (auto _ : state) {
        if (mode != 0)
            platform::WriteWholeFile(file, text);
        // Also forgets the kept file.
        platform::SetProfileGuardForTest(mode == 0 ? 0 : platform::kProfileGuardByFileSystem);
        const double before = ResidentMB();
        auto start = std::chrono::steady_clock::now();
        StartReads(file);
        const double took = Seconds(start);
        reads += took;
        if (grown == 0)  // the first parse; later ones reuse what the one before freed
            grown = ResidentMB() - before;

        start = std::chrono::steady_clock::now();
        std::string bytes;
        platform::ReadWholeFile(file, bytes);
        benchmark::DoNotOptimize(bytes.data());
        plain += Seconds(start);
        state.SetIterationTime(took);
    }
    platform::SetProfileStatForTest(nullptr);
    platform::SetProfileGuardForTest(platform::kProfileGuardByFileSystem);
    const double n = static_cast<double>(state.iterations());
    state.SetLabel(mode == 0 ? "settled" : mode == 1 ? "fresh" : "fresh_coarse");
    state.counters["file_MB"] = static_cast<double>(state.range(0));
    state.counters["reads_ms"] = reads / n * 1e3;
    state.counters["plain_read_ms"] = plain / n * 1e3;
    state.counters["ratio"] = plain > 0 ? reads / plain : 0;
    state.counters["resident_growth_MB"] = grown;
}
BENCHMARK(BM_ProfileStartReadsLargeFile)
    ->Args({50, 0})
    ->Args({50, 1})
    ->Args({50, 2})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);
