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
#include <QTreeWidget>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/mainfrm.h"
#include "device/csdevice.h"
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

namespace {

// A full load of the Devices pane: 1024 scanned encoders and 1024 decoders,
// and a 4K system of 256 units (128 encoders, 128 decoders) with its switcher
// as the IP system. Each repetition rebuilds the Devices tree, keeping its
// place, and runs the event loop (layout and paint) until the turn ends.
// The reference, in the same run, is a bare QTreeWidget given the same rows
// (texts only) and shown at the same size. The figure to read is
// devices_ms (goal: under 50 ms); ratio is devices_ms / bare_ms.
void BM_DevicesTreeRefresh_FullLoad(benchmark::State& state)
{
    Frame f;
    if (!f.Create()) {
        state.SkipWithError("the main frame could not be created");
        return;
    }
    CMainFrame& frame = *f.frame;
    CScanContext& s = frame.m_session.m_scan;
    for (int i = 0; i < MAX_SCANNED_TX; ++i) {
        ScannedTxRecord& tx = s.m_txRecords[static_cast<size_t>(s.m_nTxCount++)];
        tx.Name = CString::FromUtf8("Enc" + std::to_string(i + 1));
        tx.IpAddr = CString::FromUtf8("10.77." + std::to_string(i / 250) + "." + std::to_string(i % 250 + 1));
    }
    for (int i = 0; i < MAX_SCANNED_RX; ++i) {
        ScannedRxRecord& rx = s.m_rxRecords[static_cast<size_t>(s.m_nRxCount++)];
        rx.Name = CString::FromUtf8("Dec" + std::to_string(i + 1));
        rx.IpAddr = CString::FromUtf8("10.78." + std::to_string(i / 250) + "." + std::to_string(i % 250 + 1));
    }
    std::vector<std::unique_ptr<CSDevice>> units;
    for (int i = 0; i < 256; ++i) {
        auto d = std::make_unique<CSDevice>();
        d->DeviceType = i % 2 ? 38 : 37;
        d->ModelName = i % 2 ? u"ZV-NX470DEC" : u"ZV-NX470ENC";
        d->DeviceName = CString::FromUtf8("Unit" + std::to_string(i + 1));
        d->MainIPAddress = CString::FromUtf8("10.79.0." + std::to_string(i + 1));
        (i % 2 ? s.m_arrDecoders : s.m_arrEncoders).push_back(d.get());
        units.push_back(std::move(d));
    }
    auto* system = new CSDevice();
    system->DeviceType = 43;
    system->OwnerFrame = frame.DeviceOwner();
    system->InitSwitcher(u"Bench", 128, 128, 1);
    s.m_arrSwitchers.push_back(system);  // the list owns it

    QTreeWidget bare;
    bare.setHeaderHidden(true);
    bare.resize(frame.m_wndDevicesView.Tree()->size());
    bare.show();
    const int rows = s.m_nTxCount + s.m_nRxCount + 256 + 3;

    double devicesMs = 0, systemMs = 0, bareMs = 0, worstDevicesMs = 0, fillMs = 0;
    int n = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        frame.m_wndDevicesView.RefreshTree(1);
        fillMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        QCoreApplication::processEvents();
        const double d = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        devicesMs += d;
        worstDevicesMs = std::max(worstDevicesMs, d);

        start = std::chrono::steady_clock::now();
        frame.m_wndIpSystemView.RefreshTree(1);
        QCoreApplication::processEvents();
        systemMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();

        start = std::chrono::steady_clock::now();
        bare.clear();
        for (int i = 0; i < rows; ++i)
            new QTreeWidgetItem(&bare, QStringList(QStringLiteral("Unit %1 (10.77.0.%2)").arg(i).arg(i % 250)));
        QCoreApplication::processEvents();
        bareMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        ++n;
    }
    state.counters["devices_ms"] = n ? devicesMs / n : 0;
    state.counters["devices_worst_ms"] = worstDevicesMs;
    state.counters["devices_fill_ms"] = n ? fillMs / n : 0;
    state.counters["ip_system_ms"] = n ? systemMs / n : 0;
    state.counters["bare_ms"] = n ? bareMs / n : 0;
    state.counters["ratio"] = bareMs > 0 ? devicesMs / bareMs : 0;
    s.m_arrEncoders.clear();
    s.m_arrDecoders.clear();
    s.EmptyTables();
}
BENCHMARK(BM_DevicesTreeRefresh_FullLoad)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3);

}  // namespace
