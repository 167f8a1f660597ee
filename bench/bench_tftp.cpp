// Upload throughput of a 16 MiB firmware image to Debian's tftpd-hpa: this
// program's TFTP session beside Debian's own tftp client, in the same run.
//
// It sends datagrams, so it runs only inside the private namespaces of
// tests/netns/zvnet.sh and refuses anywhere else:
//   cmake --preset bench && cmake --build --preset bench
//   tests/netns/zvnet.sh -- build/bench/bench/zv_bench --benchmark_filter=Tftp
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "comm/tftp.h"
#include "tests/support/netguard.h"
#include "tests/support/peerready.h"
#include "tests/support/simprocess.h"

namespace {

constexpr int kImageSize = 16 * 1024 * 1024;

struct QuietOwner : TftpOwner {
    int last = 0;
    void StartFirmwareUploadTimer() override {}
    void ShowFirmwareLoadResult(int code) override { last = code; }
    void OnFirmwareUploadFinished() override {}
    void RunWaitCountdown(int, int, bool) override {}
};

// One tftpd-hpa on the first simulated host and one image, for the whole run.
struct Bench {
    std::string error;
    std::string dir;
    std::string host;
    std::string image;
    std::vector<BYTE> bytes;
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
            b = static_cast<BYTE>(gen());
        image = dir + "/image.bin";
        std::ofstream(image, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), kImageSize);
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
        std::vector<BYTE> got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return got == bytes;
    }
};

Bench& TheBench()
{
    static Bench bench;
    return bench;
}

void BM_TftpUpload16MiB_Session(benchmark::State& state)
{
    Bench& b = TheBench();
    if (!b.error.empty()) {
        state.SkipWithError(b.error.c_str());
        return;
    }
    for (auto _ : state) {
        QuietOwner owner;
        TftpClient client;
        client.SetTarget(&owner, CString(b.host));
        if (client.StartUpload(u"session.bin", b.bytes.data(), kImageSize) != 0) {
            state.SkipWithError("the upload did not start");
            return;
        }
        while (client.State != 0)
            client.UploadStep(2500);
        if (owner.last != TFTP_DONE) {
            state.SkipWithError("the upload failed");
            return;
        }
    }
    if (!b.Arrived("session.bin"))
        state.SkipWithError("the image did not arrive intact");
    state.SetBytesProcessed(state.iterations() * kImageSize);
}
BENCHMARK(BM_TftpUpload16MiB_Session)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// As the frame runs it: a 10 ms window timer whose tick gives the session up
// to 8 ms of the UI thread.
void BM_TftpUpload16MiB_SessionOnTimerTicks(benchmark::State& state)
{
    Bench& b = TheBench();
    if (!b.error.empty()) {
        state.SkipWithError(b.error.c_str());
        return;
    }
    for (auto _ : state) {
        QuietOwner owner;
        TftpClient client;
        client.SetTarget(&owner, CString(b.host));
        if (client.StartUpload(u"ticks.bin", b.bytes.data(), kImageSize) != 0) {
            state.SkipWithError("the upload did not start");
            return;
        }
        auto next = std::chrono::steady_clock::now();
        while (client.State != 0) {
            next += std::chrono::milliseconds(10);
            client.UploadSteps(8);
            std::this_thread::sleep_until(next);
        }
        if (owner.last != TFTP_DONE) {
            state.SkipWithError("the upload failed");
            return;
        }
    }
    if (!b.Arrived("ticks.bin"))
        state.SkipWithError("the image did not arrive intact");
    state.SetBytesProcessed(state.iterations() * kImageSize);
}
BENCHMARK(BM_TftpUpload16MiB_SessionOnTimerTicks)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_TftpUpload16MiB_DebianTftp(benchmark::State& state)
{
    Bench& b = TheBench();
    if (!b.error.empty()) {
        state.SkipWithError(b.error.c_str());
        return;
    }
    for (auto _ : state) {
        pid_t pid = fork();
        if (pid == 0) {
            execlp("tftp", "tftp", "-m", "binary", b.host.c_str(), "-c", "put", b.image.c_str(), "debian.bin",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("Debian's tftp client failed (is tftp-hpa installed?)");
            return;
        }
    }
    if (!b.Arrived("debian.bin"))
        state.SkipWithError("the image did not arrive intact");
    state.SetBytesProcessed(state.iterations() * kImageSize);
}
BENCHMARK(BM_TftpUpload16MiB_DebianTftp)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
