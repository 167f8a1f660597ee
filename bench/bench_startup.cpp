// Time from process start to the first paint of the main window: the program's
// frame beside a bare Qt main window, each started as its own process.
#include <benchmark/benchmark.h>

#include <chrono>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

std::string ChildPath()
{
    char buf[4096] = {};
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    std::string path(buf, n > 0 ? static_cast<size_t>(n) : 0);
    return path.substr(0, path.rfind('/') + 1) + "zv_bench_child_startup";
}

// Seconds until the child reports its first paint; negative on failure.
double StartAndWaitForPaint(const char* mode)
{
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    const std::string child = ChildPath();
    const std::string fd = std::to_string(fds[1]);
    char* argv[] = {const_cast<char*>(child.c_str()), const_cast<char*>(mode), const_cast<char*>(fd.c_str()), nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, child.c_str(), nullptr, nullptr, argv, environ) != 0) {
        close(fds[0]);
        close(fds[1]);
        return -1;
    }
    close(fds[1]);
    pollfd p{fds[0], POLLIN, 0};
    char byte = 0;
    double seconds = -1;
    if (poll(&p, 1, 30000) == 1 && read(fds[0], &byte, 1) == 1)
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    close(fds[0]);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return seconds;
}

void RunStartup(benchmark::State& state, const char* mode)
{
    for (auto _ : state) {
        const double s = StartAndWaitForPaint(mode);
        if (s < 0) {
            state.SkipWithError("child did not paint");
            break;
        }
        state.SetIterationTime(s);
    }
}

void BM_StartupToFirstPaint_BareQtWindow(benchmark::State& state) { RunStartup(state, "bare"); }
void BM_StartupToFirstPaint_MainFrame(benchmark::State& state) { RunStartup(state, "frame"); }

}  // namespace

BENCHMARK(BM_StartupToFirstPaint_BareQtWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StartupToFirstPaint_MainFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
