// Upload of a 16 MiB firmware image to Debian's tftpd-hpa over the test
// network's veth links: this program's upload (zv_bench_tftpput, the firmware
// session on its worker thread) beside Debian's tftp client doing "put" of the
// same file, each timed as a whole process, in pairs that alternate which one
// goes first. Reported: the median seconds of each side, the median of the
// pairs' ratios (ours / tftp-hpa) and the ratio of the medians.
//
// It sends datagrams, so it runs only inside the private namespaces of
// tests/netns/zvnet.sh and refuses anywhere else:
//   cmake --preset bench && cmake --build --preset bench
//   tests/netns/zvnet.sh -- build/bench/bench/zv_bench --benchmark_filter=Tftp
// ZV_TFTP_BENCH_PAIRS sets the number of pairs (default 7, at least 5).
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tests/support/netguard.h"
#include "tests/support/peerready.h"
#include "tests/support/simprocess.h"

extern char** environ;

namespace {

constexpr int kImageSize = 16 * 1024 * 1024;

std::string ProgramFolder()
{
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    std::string path(buf, n > 0 ? static_cast<size_t>(n) : 0);
    return path.substr(0, path.rfind('/') + 1);
}

// One tftpd-hpa on the first simulated host and one image, for the whole run.
struct Bench {
    std::string error;
    std::string dir;
    std::string host;
    std::string image;
    std::vector<char> bytes;
    std::unique_ptr<zvtest::SimProcess> server;

    Bench()
    {
        std::string why;
        if (!zvtest::InPrivateNetns(&why)) {
            error = "refusing to run outside a private network namespace (" + why +
                    "); run it through tests/netns/zvnet.sh";
            return;
        }
        auto hosts = zvtest::NetnsHosts();
        if (hosts.empty()) {
            error = "the test network has no further host";
            return;
        }
        char tmpl[] = "/tmp/zvbenchXXXXXX";
        dir = mkdtemp(tmpl) ? tmpl : "";
        chmod(dir.c_str(), 0777);
        host = hosts[0].addr;
        bytes.resize(kImageSize);
        std::mt19937 gen(42);
        for (auto& b : bytes)
            b = static_cast<char>(gen());
        image = dir + "/image.bin";
        std::ofstream(image, std::ios::binary).write(bytes.data(), kImageSize);
        server = std::make_unique<zvtest::SimProcess>(
            hosts[0].ns, "/usr/sbin/in.tftpd",
            std::vector<std::string>{"-L", "-c", "-u", "root", "-s", dir, "-a", host + ":69"});
        if (!zvtest::WaitTftpReady(host, 5000))
            error = "tftpd-hpa did not start";
    }
    ~Bench()
    {
        server.reset();
        if (!dir.empty())
            std::system(("rm -rf '" + dir + "'").c_str());
    }

    bool Arrived(const std::string& name) const
    {
        std::ifstream in(dir + "/" + name, std::ios::binary);
        std::vector<char> got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return got == bytes;
    }
    void Remove(const std::string& name) const { unlink((dir + "/" + name).c_str()); }
};

Bench& TheBench()
{
    static Bench bench;
    return bench;
}

// Seconds from the start of the process to its end; negative when it could
// not start or did not exit with 0. Its output goes to /dev/null.
double RunTimed(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return -1;
    const auto end = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return std::chrono::duration<double>(end - start).count();
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void BM_TftpUpload16MiB_ProcessVsDebianTftp(benchmark::State& state)
{
    Bench& b = TheBench();
    if (!b.error.empty()) {
        state.SkipWithError(b.error.c_str());
        return;
    }
    const char* pairsSetting = std::getenv("ZV_TFTP_BENCH_PAIRS");
    const int pairs = std::max(5, pairsSetting ? std::atoi(pairsSetting) : 7);
    const std::string driver = ProgramFolder() + "zv_bench_tftpput";
    const std::vector<std::string> debian = {"tftp", "-m", "binary", b.host, "-c", "put", b.image, "debian.bin"};
    const std::vector<std::string> ours = {driver, b.host, b.image, "session.bin"};

    std::vector<double> oursSeconds, debianSeconds, ratios;
    for (auto _ : state) {
        for (int pair = 0; pair < pairs; ++pair) {
            double o = 0;
            double d = 0;
            for (int turn = 0; turn < 2; ++turn) {
                // Even pairs start with Debian's client, odd ones with ours.
                const bool debianTurn = (turn == 0) == (pair % 2 == 0);
                const std::string name = debianTurn ? "debian.bin" : "session.bin";
                b.Remove(name);
                const double seconds = RunTimed(debianTurn ? debian : ours);
                if (seconds < 0) {
                    state.SkipWithError(debianTurn ? "Debian's tftp client failed (is tftp-hpa installed?)"
                                                   : "zv_bench_tftpput failed");
                    return;
                }
                if (!b.Arrived(name)) {
                    state.SkipWithError("an image did not arrive intact");
                    return;
                }
                (debianTurn ? d : o) = seconds;
            }
            oursSeconds.push_back(o);
            debianSeconds.push_back(d);
            ratios.push_back(o / d);
        }
    }
    state.counters["pairs"] = static_cast<double>(ratios.size());
    state.counters["ours_median_s"] = Median(oursSeconds);
    state.counters["tftp_hpa_median_s"] = Median(debianSeconds);
    state.counters["ratio_median"] = Median(ratios);
    state.counters["ratio_of_medians"] = Median(oursSeconds) / Median(debianSeconds);
    state.SetBytesProcessed(static_cast<int64_t>(ratios.size()) * 2 * kImageSize);
}
BENCHMARK(BM_TftpUpload16MiB_ProcessVsDebianTftp)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

}  // namespace
