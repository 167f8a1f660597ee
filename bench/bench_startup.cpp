// Start-up of the program's main frame beside a bare Qt main window with a
// dock, a tree and a status bar (a program of Qt Widgets alone): the time
// from process start to the first paint, and the peak resident memory until
// then (the child's own VmHWM, which it reports through the pipe), with the CPU
// time beside them as a figure less moved by other load on the machine.
// Each start is its own process; the two take turns in the same run. The
// frame starts in a program folder that a session before it has left
// (settings, layout, the pictures in the user's cache folder), with the
// resources as installed (the build's res/, rendered pictures included).
// A start with an empty cache folder (the first start after an install, which
// finds the pictures the build drew in res/iconseed/) takes its turn beside
// the same bare window: empty_cache_time_ratio is the median of those pairs'
// ratios (goal: at most 1.4), with its memory and CPU time ratios.
//
// A second benchmark starts the frame in a folder whose last session ended
// after a scan of 1024 encoders and 1024 decoders (the scan file it left
// holds them, with the IP switcher of 1024x1024 as the controller) beside the
// same start in a folder whose last session found nothing: the start reads
// the file, builds the switcher and sets up the controller's GUI before the
// first paint; the controller's GUI is set up after it, in turns. Goal:
// time_ratio <= 1.5, then 1.2. Both starts run on after their first paint
// until that work is done: ready_ms is the time from the first paint to then,
// longest_gap_ms the longest gap between a 1 ms timer's ticks meanwhile
// (goal: under 50 ms, so that the window answers at once).
//
// A third starts and closes the frame in a folder whose settings file has
// grown to 50 MB (a large section after the program's own) beside the same in
// a folder with the small file a session leaves: the time to the first paint,
// the close (from the close to the end of the process, the settings written),
// and the peak resident memory of the whole run. The start follows the close
// of the one before at once, so it finds a settings file changed moments ago.
//
//   cmake --preset bench && cmake --build --preset bench
//   build/bench/bench/zv_bench --benchmark_filter=Startup
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

extern char** environ;

namespace {

std::string ChildPath(const char* name)
{
    char buf[4096] = {};
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    std::string path(buf, n > 0 ? static_cast<size_t>(n) : 0);
    return path.substr(0, path.rfind('/') + 1) + name;
}

struct StartResult {
    double seconds = -1;  // to the first paint
    double peakMb = 0;    // the child's own peak resident size (its VmHWM) up to the first paint
    double cpuMs = 0;     // user and system time of the whole process (--until-ready: up to the first paint)
    double readyMs = -1;  // --until-ready: from the first paint to the work left for after it done
    double longestGapMs = -1;  // --until-ready: the longest gap between a 1 ms timer's ticks meanwhile
};

// How long a child may take to end after its first paint: a start that saves
// a large session on closing takes seconds on a loaded machine, and only a
// child that hangs is killed.
constexpr int kExitBoundSeconds = 120;

// Waits for the child to end, at most `seconds`, and reaps it; false when it
// is still running.
bool WaitForExit(pid_t pid, int seconds, int& status, rusage& usage)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    const int fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (fd >= 0) {
        // Readable once the child has ended.
        pollfd p{fd, POLLIN, 0};
        int ready = -1;
        while (ready < 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                                    std::chrono::steady_clock::now());
            ready = poll(&p, 1, static_cast<int>(std::max<long long>(0, left.count())));
            if (ready < 0 && errno != EINTR)
                break;
        }
        close(fd);
        if (ready != 1)
            return false;
        return wait4(pid, &status, 0, &usage) == pid;
    }
    // A kernel without process descriptors: asked again every millisecond.
    while (std::chrono::steady_clock::now() < deadline) {
        const pid_t ended = wait4(pid, &status, WNOHANG, &usage);
        if (ended == pid)
            return true;
        if (ended < 0)
            return false;
        usleep(1000);
    }
    return false;
}

// Starts `program` (a child of the benchmark) with the pipe's end first.
// A spawned child offscreen with the write end of a pipe as its first
// argument: its pid, the read end and when it was started (pid 0: none).
struct Spawned {
    pid_t pid = 0;
    int fd = -1;
    std::chrono::steady_clock::time_point start;
};

Spawned SpawnChild(const char* program, std::vector<std::string> args)
{
    Spawned spawned;
    int fds[2];
    if (pipe(fds) != 0)
        return spawned;
    const std::string child = ChildPath(program);
    args.insert(args.begin(), std::to_string(fds[1]));
    args.insert(args.begin(), child);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    spawned.start = std::chrono::steady_clock::now();
    if (posix_spawn(&spawned.pid, child.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        close(fds[0]);
        close(fds[1]);
        spawned.pid = 0;
        return spawned;
    }
    close(fds[1]);
    spawned.fd = fds[0];
    return spawned;
}

StartResult Start(const char* program, std::vector<std::string> args)
{
    StartResult result;
    const Spawned spawned = SpawnChild(program, std::move(args));
    if (spawned.pid == 0)
        return result;
    const pid_t pid = spawned.pid;
    const int fd = spawned.fd;
    const auto start = spawned.start;
    pollfd p{fd, POLLIN, 0};
    char byte = 0;
    if (poll(&p, 1, 120000) == 1 && read(fd, &byte, 1) == 1 && byte == 'p')
        result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // After the byte the child writes its own peak (KiB) and a line end.
    std::string peak;
    char c = 0;
    while (result.seconds >= 0 && poll(&p, 1, 5000) == 1 && read(fd, &c, 1) == 1 && c != '\n')
        peak += c;
    // A child run --until-ready then writes "r", its ready time, its longest
    // gap and its CPU time at the first paint; others end the pipe.
    std::string ready;
    while (result.seconds >= 0 && poll(&p, 1, 120000) == 1 && read(fd, &c, 1) == 1 && c != '\n')
        ready += c;
    close(fd);
    int status = 0;
    rusage usage{};
    if (!WaitForExit(pid, kExitBoundSeconds, status, usage)) {
        kill(pid, SIGKILL);
        wait4(pid, &status, 0, &usage);
        result.seconds = -1;  // it did not end as it should
    }
    // Not ru_maxrss: a spawned child's carries the bench process's own peak.
    result.peakMb = peak.empty() ? 0 : std::strtol(peak.c_str(), nullptr, 10) / 1024.0;
    result.cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                   (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    double readyMs = 0, gapMs = 0, cpuMs = 0;
    if (ready.size() > 1 && ready[0] == 'r' && std::sscanf(ready.c_str() + 1, "%lf %lf %lf", &readyMs, &gapMs, &cpuMs) == 3) {
        result.readyMs = readyMs;
        result.longestGapMs = gapMs;
        result.cpuMs = cpuMs;  // the same span as a child that ends at its first paint
    }
    return result;
}

// A start that closes again after its first paint (--close-timed).
struct StartCloseResult {
    double startMs = -1;  // to the first paint
    double closeMs = -1;  // from the first paint to the end of the process
    double peakMb = 0;    // the child's own peak of the whole run
};

StartCloseResult StartAndClose(const char* program, const std::string& folder, const std::string& res)
{
    StartCloseResult result;
    const Spawned spawned = SpawnChild(program, {folder, res, "--close-timed"});
    if (spawned.pid == 0)
        return result;
    const pid_t pid = spawned.pid;
    const int fd = spawned.fd;
    const auto start = spawned.start;
    pollfd p{fd, POLLIN, 0};
    std::string text;
    char c = 0;
    std::chrono::steady_clock::time_point painted;
    while (poll(&p, 1, 120000) == 1 && read(fd, &c, 1) == 1) {
        if (c == 'p')
            painted = std::chrono::steady_clock::now();
        text += c;
    }  // to the end of the pipe: the child has ended
    const auto ended = std::chrono::steady_clock::now();
    close(fd);
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return result;
    const size_t at = text.find('c');
    if (text.empty() || text[0] != 'p' || at == std::string::npos)
        return result;
    result.startMs = std::chrono::duration<double, std::milli>(painted - start).count();
    result.closeMs = std::chrono::duration<double, std::milli>(ended - painted).count();
    const size_t blank = text.find(' ', at);
    result.peakMb = blank == std::string::npos ? 0 : std::strtol(text.c_str() + blank + 1, nullptr, 10) / 1024.0;
    return result;
}

constexpr const char* kFrame = "zv_bench_child_startup";
constexpr const char* kBare = "zv_bench_child_barewindow";  // links Qt Widgets alone

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The starts of two kinds taken side by side: the medians of each kind's
// time, peak and CPU time, and the ratios of the first kind to the second.
class PairedStarts {
public:
    PairedStarts(std::string first, std::string second) : m_first(std::move(first)), m_second(std::move(second)) {}

    void Add(const StartResult& first, const StartResult& second)
    {
        m_a.Add(first);
        m_b.Add(second);
    }
    void Report(benchmark::State& state) const
    {
        Figure(state, "_ms", "time_ratio", m_a.ms, m_b.ms);
        Figure(state, "_peak_MB", "memory_ratio", m_a.mb, m_b.mb);
        Figure(state, "_cpu_ms", "cpu_ratio", m_a.cpu, m_b.cpu);
    }

private:
    struct Series {
        std::vector<double> ms, mb, cpu;
        void Add(const StartResult& r)
        {
            ms.push_back(r.seconds * 1000);
            mb.push_back(r.peakMb);
            cpu.push_back(r.cpuMs);
        }
    };
    void Figure(benchmark::State& state, const char* unit, const char* ratio, const std::vector<double>& a,
                const std::vector<double>& b) const
    {
        const double ma = Median(a), mb = Median(b);
        state.counters[m_first + unit] = ma;
        state.counters[m_second + unit] = mb;
        state.counters[ratio] = mb > 0 ? ma / mb : 0;
    }

    std::string m_first, m_second;
    Series m_a, m_b;
};

void BM_StartupToFirstPaint_FrameVsBareWindow(benchmark::State& state)
{
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString() + "/";
    // The resources as installed: the build's res/, which holds the rendered pictures too.
    const std::string res = ZV_BINARY_DIR "/res/";
    // The user's cache folder too is the one that session left.
    const std::string cache = folder + "cache";
    setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    // A first session that closes normally leaves the folder as a user's.
    if (Start(kFrame, {folder, res, "--close"}).seconds < 0) {
        state.SkipWithError("the frame did not start and close");
        return;
    }
    PairedStarts pairs("frame", "bare");
    std::vector<double> coldMs, coldTime, coldMemory, coldCpu;
    int run = 0;
    for (auto _ : state) {
        const StartResult bare = Start(kBare, {});
        const StartResult frame = Start(kFrame, {folder, res});
        const std::string empty = folder + "cold" + std::to_string(run++);
        setenv("XDG_CACHE_HOME", empty.c_str(), 1);
        const StartResult cold = Start(kFrame, {folder, res});
        setenv("XDG_CACHE_HOME", cache.c_str(), 1);
        if (bare.seconds < 0 || frame.seconds < 0 || cold.seconds < 0) {
            state.SkipWithError("a child did not paint");
            return;
        }
        state.SetIterationTime(frame.seconds);
        pairs.Add(frame, bare);
        coldMs.push_back(cold.seconds * 1000);
        coldTime.push_back(cold.seconds / bare.seconds);
        coldMemory.push_back(bare.peakMb > 0 ? cold.peakMb / bare.peakMb : 0);
        coldCpu.push_back(bare.cpuMs > 0 ? cold.cpuMs / bare.cpuMs : 0);
    }
    pairs.Report(state);
    state.counters["empty_cache_frame_ms"] = Median(coldMs);
    state.counters["empty_cache_time_ratio"] = Median(coldTime);
    state.counters["empty_cache_memory_ratio"] = Median(coldMemory);
    state.counters["empty_cache_cpu_ratio"] = Median(coldCpu);
}

// The size of the largest scan file the folder's Scans/ holds.
std::uintmax_t LargestScanFile(const std::string& folder)
{
    std::uintmax_t largest = 0;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder + "Scans", ec))
        if (e.is_regular_file(ec))
            largest = std::max(largest, e.file_size(ec));
    return largest;
}

void BM_StartupToFirstPaint_ScanFile1024VsEmpty(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    const std::string res = ZV_BINARY_DIR "/res/";
    const std::string cache = dir.path().toStdString() + "/cache";
    setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    const std::string empty = dir.path().toStdString() + "/empty/";
    const std::string scanned = dir.path().toStdString() + "/scanned/";
    if (Start(kFrame, {empty, res, "--close"}).seconds < 0 ||
        Start(kFrame, {scanned, res, "--close", std::to_string(count)}).seconds < 0) {
        state.SkipWithError("the frame did not start and close");
        return;
    }
    if (LargestScanFile(scanned) < static_cast<std::uintmax_t>(count) * 200) {
        state.SkipWithError("the session left no scan file of the units");
        return;
    }
    PairedStarts pairs("scanned", "empty");
    std::vector<double> readyMs, gapMs, emptyReadyMs, emptyGapMs;
    for (auto _ : state) {
        const StartResult e = Start(kFrame, {empty, res, "--until-ready"});
        const StartResult f = Start(kFrame, {scanned, res, "--until-ready"});
        if (e.seconds < 0 || f.seconds < 0 || e.readyMs < 0 || f.readyMs < 0) {
            state.SkipWithError("a start did not paint and get ready");
            return;
        }
        state.SetIterationTime(f.seconds);
        pairs.Add(f, e);
        readyMs.push_back(f.readyMs);
        gapMs.push_back(f.longestGapMs);
        emptyReadyMs.push_back(e.readyMs);
        emptyGapMs.push_back(e.longestGapMs);
    }
    pairs.Report(state);
    state.counters["ready_ms"] = Median(readyMs);
    state.counters["longest_gap_ms"] = Median(gapMs);
    state.counters["worst_gap_ms"] = *std::max_element(gapMs.begin(), gapMs.end());
    state.counters["empty_ready_ms"] = Median(emptyReadyMs);
    state.counters["empty_longest_gap_ms"] = Median(emptyGapMs);
}

// Appends a section of `bytes` to the settings file a session left.
bool GrowSettings(const std::string& file, size_t bytes)
{
    FILE* f = std::fopen(file.c_str(), "ab");
    if (!f)
        return false;
    std::string text = "\r\n[Other]\r\n";
    for (int i = 0; text.size() < bytes; ++i)
        text += "key" + std::to_string(i) + "=some value of a line\r\n";
    const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && ok;
}

void BM_StartupAndClose_LargeSettingsVsSmall(benchmark::State& state)
{
    QTemporaryDir dir;
    const std::string res = ZV_BINARY_DIR "/res/";
    const std::string cache = dir.path().toStdString() + "/cache";
    setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    const std::string small = dir.path().toStdString() + "/small/";
    const std::string large = dir.path().toStdString() + "/large/";
    if (Start(kFrame, {small, res, "--close"}).seconds < 0 || Start(kFrame, {large, res, "--close"}).seconds < 0 ||
        !GrowSettings(large + "ZVMS_Pro.ini", static_cast<size_t>(state.range(0)) << 20)) {
        state.SkipWithError("the frame did not start and close");
        return;
    }
    std::vector<double> startS, startL, closeS, closeL, peakS, peakL;
    for (auto _ : state) {
        const StartCloseResult s = StartAndClose(kFrame, small, res);
        const StartCloseResult l = StartAndClose(kFrame, large, res);
        if (s.startMs < 0 || l.startMs < 0) {
            state.SkipWithError("a start did not paint and close");
            return;
        }
        state.SetIterationTime((l.startMs + l.closeMs) / 1000);
        startS.push_back(s.startMs);
        startL.push_back(l.startMs);
        closeS.push_back(s.closeMs);
        closeL.push_back(l.closeMs);
        peakS.push_back(s.peakMb);
        peakL.push_back(l.peakMb);
    }
    std::error_code ec;
    state.counters["settings_MB"] = static_cast<double>(std::filesystem::file_size(large + "ZVMS_Pro.ini", ec)) / (1 << 20);
    auto figure = [&](const char* name, const std::vector<double>& l, const std::vector<double>& s) {
        state.counters[std::string("large_") + name] = Median(l);
        state.counters[std::string("small_") + name] = Median(s);
        state.counters[std::string(name) + "_ratio"] = Median(s) > 0 ? Median(l) / Median(s) : 0;
    };
    figure("start_ms", startL, startS);
    figure("close_ms", closeL, closeS);
    figure("peak_MB", peakL, peakS);
}

}  // namespace

BENCHMARK(BM_StartupAndClose_LargeSettingsVsSmall)
    ->Arg(50)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_StartupToFirstPaint_ScanFile1024VsEmpty)
    ->Arg(1024)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(7);
BENCHMARK(BM_StartupToFirstPaint_FrameVsBareWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
