// Selecting another device in the real main frame (offscreen, 1366x768): the
// properties pane hides the panel it showed, binds the panel of the new
// device's family and shows it, and the event loop runs until the turn ends
// (layout and paint count). Each step alternates between devices of different
// families, so every step changes the panel on show.
//
// The devices are blank (a type, a name and an address), as no peer draws
// these panels: the figures to read are the absolute ones, switch_worst_ms
// (budget: under 50 ms, the longest a click may leave the pane unanswered;
// the last round measured 24 ms) and switch_ms, the mean. same_ms, the same
// device selected again (its panel refilled and shown again without a change
// of panel), and ratio (switch_ms / same_ms) are for a look.
//
//   cmake --preset bench && cmake --build --preset bench
//   build/bench/bench/zv_bench --benchmark_filter=PropertiesPanel
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "app/mainfrm.h"
#include "bench/benchsupport.h"
#include "device/csdevice.h"
#include "scan/scanhost.h"

namespace {

double ShowMs(CMainFrame& frame, CSDevice* device)
{
    const auto start = std::chrono::steady_clock::now();
    frame.DeviceWindow().ShowObjectProperties(PANEL_DEVICE, device);
    QCoreApplication::processEvents();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void BM_PropertiesPanel_SwitchOverSameDevice(benchmark::State& state)
{
    QTemporaryDir dir;
    zvbench::App();
    zvbench::UseScratchFolders(dir);
    auto frame = std::make_unique<CMainFrame>();
    if (frame->OnCreate() != 0) {
        state.SkipWithError("the main frame could not be created");
        return;
    }
    frame->resize(1366, 768);
    frame->show();
    QCoreApplication::processEvents();
    frame->PaneManager().ShowPane(CMainFrame::ID_PANE_PROPERTIES);
    QCoreApplication::processEvents();

    // One device per family that has a panel of its own slot.
    const int types[] = {32, 34, 38, 37, 42, 41, 11, 28, 31, 47, 10, 12, 16, 17, 24, 46, 43, 29, 30};
    std::vector<std::unique_ptr<CSDevice>> devices;
    for (const int type : types) {
        auto d = std::make_unique<CSDevice>();
        d->DeviceType = type;
        d->Owner = frame->DeviceOwner();
        d->DeviceName = u"Bench";
        d->NewDeviceName = u"Bench";
        d->MainIPAddress = d->NewMainIPAddress = u"010.077.000.001";
        devices.push_back(std::move(d));
    }

    double switchMs = 0, sameMs = 0, worstSwitchMs = 0;
    int n = 0;
    size_t next = 0;
    for (auto _ : state) {
        CSDevice* device = devices[next++ % devices.size()].get();
        const double s = ShowMs(*frame, device);
        switchMs += s;
        worstSwitchMs = std::max(worstSwitchMs, s);
        sameMs += ShowMs(*frame, device);
        ++n;
    }
    frame->DeviceWindow().ShowObjectProperties(PANEL_DEVICE, nullptr);
    state.counters["switch_ms"] = n ? switchMs / n : 0;
    state.counters["switch_worst_ms"] = worstSwitchMs;
    state.counters["same_ms"] = n ? sameMs / n : 0;
    state.counters["ratio"] = sameMs > 0 ? switchMs / sameMs : 0;
}
BENCHMARK(BM_PropertiesPanel_SwitchOverSameDevice)->Unit(benchmark::kMillisecond)->Iterations(57)->Repetitions(3);

}  // namespace
