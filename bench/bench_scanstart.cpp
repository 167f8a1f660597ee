// The UI thread's longest gap at the start of a network scan, while 256
// simulated units answer on the program's own cores: command 492 "Scan" by
// the real main frame (offscreen), its two pauses, the broadcasts, the scan
// dialog's opening and the burst of replies and first reads that follows.
// Each job runs in a fresh process (bench/child_scanstart.cpp), as the
// installed program meets its first scan: a 10 ms Qt timer stamps every tick
// from the press until 3 s after the scan dialog opened; then Stop ends the
// scan (its end is not measured here).
//
// Reference, side by side in alternating pairs: a bare event loop on the
// same cores, with the same 10 ms timer, that sends the same two broadcasts
// and reads every reply the units send back. `ratio` is the median of the
// pairs' max-gap ratios; `max_gap_ms` (the median of the program's longest
// gaps) is set beside the window's 100 ms answer budget in `max_over_budget`.
//
// The units inherit the benchmark's CPU affinity, so pin the whole run:
//   cmake --preset bench && cmake --build --preset bench
//   taskset -c 2,3 tests/netns/zvnet.sh --hosts 256 -- build/bench/bench/zv_bench --benchmark_filter=ScanStart
// It broadcasts and probes, so it refuses to run outside those namespaces.
#include <sched.h>

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/benchsupport.h"
#include "tests/support/netguard.h"
#include "tests/support/unitsim.h"

namespace {

constexpr double kPeriodMs = 10;
constexpr double kBudgetMs = 100;
constexpr int kPairs = 7;

struct Job {
    double gapMs = 0;
    double atS = 0;
    int replies = 0;
};

// One job in a fresh child process ("program" or "bare").
bool RunChild(const char* mode, const std::string& folder, Job& job, std::string& error)
{
    const std::string command = std::string(ZV_BINARY_DIR "/bench/zv_bench_child_scanstart ") + mode + " '" + folder + "' '" ZV_SOURCE_DIR "/res/'";
    FILE* out = popen(command.c_str(), "r");
    if (!out) {
        error = "the child could not be started";
        return false;
    }
    const int read = std::fscanf(out, "%lf %lf %d", &job.gapMs, &job.atS, &job.replies);
    const int status = pclose(out);
    if (read != 3 || status != 0) {
        error = std::string("the ") + mode + " child failed";
        return false;
    }
    return true;
}

void BM_ScanStart_Stalls(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    if (!zvbench::InTestNetwork(state, static_cast<size_t>(count)))
        return;
    const auto hosts = zvtest::NetnsHosts();
    cpu_set_t cores;
    CPU_ZERO(&cores);
    sched_getaffinity(0, sizeof cores, &cores);
    // The units are started from here, so they run on the same cores.
    std::vector<std::unique_ptr<zvtest::SimUnit>> units;
    for (int i = 0; i < count; ++i) {
        units.push_back(std::make_unique<zvtest::SimUnit>(hosts[static_cast<size_t>(i)],
                                                          zvbench::ScanUnitArgs(i, "3A:C4:17:30"), 20000));
        if (!units.back()->Ready()) {
            state.SkipWithError(("simulated unit Unit" + std::to_string(i + 1) + " did not start").c_str());
            return;
        }
    }
    // One program folder for every job: the first scan warms what a
    // program that ran before finds there (settings, icon cache), and is not counted.
    QTemporaryDir folder;
    std::vector<double> program, bare, ratios, where;
    int replies = 0, found = 0;
    for (auto _ : state) {
        std::string error;
        Job warm;
        if (!RunChild("program", folder.path().toStdString(), warm, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        for (int pair = 0; pair < kPairs; ++pair) {
            Job p, b;
            // Alternate which job goes first.
            const std::string dir = folder.path().toStdString();
            const bool ok = pair % 2 ? (RunChild("bare", dir, b, error) && RunChild("program", dir, p, error))
                                     : (RunChild("program", dir, p, error) && RunChild("bare", dir, b, error));
            if (!ok) {
                state.SkipWithError(error.c_str());
                return;
            }
            program.push_back(p.gapMs);
            where.push_back(p.atS);
            bare.push_back(b.gapMs);
            replies = b.replies;
            found = p.replies;
            ratios.push_back(p.gapMs / std::max(b.gapMs, kPeriodMs));
            std::fprintf(stderr, "pair %d: program %.1f ms at %.2f s, bare %.1f ms\n", pair, p.gapMs, p.atS, b.gapMs);
        }
        state.SetIterationTime(program.back() / 1000);
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    state.counters["max_gap_ms"] = median(program);
    state.counters["worst_gap_at_s"] = where[static_cast<size_t>(std::max_element(program.begin(), program.end()) - program.begin())];
    state.counters["worst_gap_ms"] = *std::max_element(program.begin(), program.end());
    state.counters["ref_gap_ms"] = median(bare);
    state.counters["ratio"] = median(ratios);
    state.counters["max_over_budget"] = median(program) / kBudgetMs;
    state.counters["ref_replies"] = replies;
    state.counters["found"] = found;
    state.counters["cores"] = CPU_COUNT(&cores);
}
BENCHMARK(BM_ScanStart_Stalls)->Arg(256)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace
