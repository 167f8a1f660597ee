// The panes' part of a 256-unit AV-over-IP scan in the real main frame
// (offscreen, shown at 1366x768): every new unit's row put into the Devices,
// IP Receivers and IP Transmitters trees one at a time, beside the reference
// measured in the same run, the full rebuild of the three trees for every new
// unit. The scan's answers come 16 to an event-loop turn, and each turn runs
// the event loop too, so layout and painting count; the longest turn is the
// window's longest stall.
//
//   cmake --preset bench && cmake --build --preset bench
//   build/bench/bench/zv_bench --benchmark_filter=UnitTreeRefresh
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "app/mainfrm.h"
#include "bench/benchsupport.h"
#include "platform/folders.h"
#include "platform/resources.h"

namespace {

constexpr int kUnits = 256;
constexpr int kUnitsPerTurn = 16;


struct Frame {
    QTemporaryDir dir;
    std::unique_ptr<CMainFrame> frame;

    bool Create()
    {
        zvbench::App();
        zvbench::UseScratchFolders(dir);
        frame = std::make_unique<CMainFrame>();
        if (frame->OnCreate() != 0)
            return false;
        frame->resize(1366, 768);
        frame->show();
        QCoreApplication::processEvents();
        return true;
    }
};

struct Timing {
    double totalMs = 0;
    double longestMs = 0;
};

// Adds the scan's units, encoders and decoders in turn, each followed by
// `refresh`, and runs the event loop after every kUnitsPerTurn of them.
template <class Refresh>
Timing Scan(CMainFrame& f, Refresh&& refresh)
{
    CScanContext& s = f.m_session.m_scan;
    s.EmptyTables();
    f.m_scanHost.RefreshDevicesTree(0);
    QCoreApplication::processEvents();
    Timing t;
    for (int first = 0; first < kUnits; first += kUnitsPerTurn) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = first; i < first + kUnitsPerTurn; ++i) {
            const bool decoder = i % 2 != 0;
            int& count = decoder ? s.m_nRxCount : s.m_nTxCount;
            ScannedUnitCommon& r = decoder ? static_cast<ScannedUnitCommon&>(s.m_rxRecords[static_cast<size_t>(count)])
                                           : s.m_txRecords[static_cast<size_t>(count)];
            r.Name = CString::FromUtf8("Unit" + std::to_string(i + 1));
            r.IpAddr = CString::FromUtf8("10.77.0." + std::to_string(i + 1));
            const ScannedUnitRef unit = decoder ? ScannedUnitRef::Rx(count) : ScannedUnitRef::Tx(count);
            ++count;
            refresh(unit);
        }
        QCoreApplication::processEvents();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        t.totalMs += ms;
        t.longestMs = std::max(t.longestMs, ms);
    }
    return t;
}

void BM_UnitTreeRefresh_RowsOverRebuilds(benchmark::State& state)
{
    Frame f;
    if (!f.Create()) {
        state.SkipWithError("the main frame could not be created");
        return;
    }
    CMainFrame& frame = *f.frame;
    Timing rows, rebuilds;
    for (auto _ : state) {
        rows = Scan(frame, [&](const ScannedUnitRef& unit) { frame.m_scanHost.RefreshUnitRow(unit); });
        rebuilds = Scan(frame, [&](const ScannedUnitRef&) { frame.m_scanHost.RefreshDevicesTree(1); });
    }
    state.counters["rows_ms"] = rows.totalMs;
    state.counters["rebuilds_ms"] = rebuilds.totalMs;
    state.counters["ratio"] = rebuilds.totalMs > 0 ? rows.totalMs / rebuilds.totalMs : 0;
    state.counters["longest_turn_rows_ms"] = rows.longestMs;
    state.counters["longest_turn_rebuilds_ms"] = rebuilds.longestMs;
    state.counters["longest_turn_ratio"] = rebuilds.longestMs > 0 ? rows.longestMs / rebuilds.longestMs : 0;
    frame.m_session.m_scan.EmptyTables();
}
BENCHMARK(BM_UnitTreeRefresh_RowsOverRebuilds)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

}  // namespace
