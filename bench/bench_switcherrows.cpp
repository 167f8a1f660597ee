// The controller GUI set-up of a switcher (type 45, the template the loader
// chooses for it) with 1024 inputs and 1024 outputs beside the same set-up
// with 16 of each, in the same run: the template read and set up as the
// loader does. The set-up fills a list row per two inputs (outputs), so it
// should grow linearly: "per_row_ratio" is the time per row at 1024 over the
// time per row at 16 (goal: about 1, linear).
//
//   cmake --preset bench && cmake --build --preset bench
//   build/bench/bench/zv_bench --benchmark_filter=SwitcherRows
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include <json/json.h>

#include "device/csdevice.h"
#include "gui/deviceproject.h"
#include "gui/generated/controllergui.h"
#include "gui/templatechoice.h"
#include "gui/texturecache.h"
#include "platform/cstring.h"
#include "platform/files.h"
#include "tests/support/devicetestsupport.h"

namespace {

// The frame with the picture cache its projects share, as the canvas hands it over.
class Frame : public RecordingFrame {
public:
    CDeviceSelectList* GetDeviceSelectList() override { return &list; }
    ESTextureCache* GetTextureCache() { return &cache; }
    CDeviceSelectList list;
    ESTextureCache cache;
};

bool ReadTemplate(Json::Value& root)
{
    const CString file = ChooseTemplateFile(45, 0, 0, 0);
    std::string text;
    if (file.IsEmpty() || !platform::ReadWholeFile(CString::FromUtf8(ZV_SOURCE_DIR "/res/") + file, text))
        return false;
    Json::CharReaderBuilder builder;
    builder["allowComments"] = true;
    std::string errors;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    return reader->parse(text.data(), text.data() + text.size(), &root, &errors);
}

// Milliseconds of one set-up with `count` inputs and outputs; negative when it did not set up.
double SetUpMs(const Json::Value& root, int count)
{
    Frame frame;
    CSDevice device;
    device.DeviceType = 45;
    device.Owner = &frame;
    device.NumInputs = device.NumOutputs = count;
    for (int n = 1; n <= count; ++n) {
        auto in = std::make_unique<IODeviceInfo>();
        in->Name = CString::Formatted(u"Cam %d", n);
        in->IP = CString::Formatted(u"10.0.%d.%d", n / 250 + 1, n % 250 + 1);
        in->Input = 100 + n;
        device.Inputs.push_back(std::move(in));
        auto out = std::make_unique<IODeviceInfo>();
        out->Name = CString::Formatted(u"Screen %d", n);
        out->IP = CString::Formatted(u"10.1.%d.%d", n / 250 + 1, n % 250 + 1);
        out->Input = 100 + n % count + 1;
        device.Outputs.push_back(std::move(out));
    }
    auto* project = new CDeviceProject(&device, &frame, frame.GetTextureCache());
    if (!project->ReadJson(root, 0, false)) {
        delete project;
        return -1;
    }
    const auto start = std::chrono::steady_clock::now();
    CControllerGui(device).SetupGuiTemplate(project);  // the device owns the project from here
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const bool ok = device.Project == project;
    device.DeleteGuiProject();
    return ok ? ms : -1;
}

void BM_SwitcherRows_1024Over16(benchmark::State& state)
{
    Json::Value root;
    if (!ReadTemplate(root)) {
        state.SkipWithError("the switcher template did not load");
        return;
    }
    constexpr int kSmall = 16, kLarge = 1024;
    double small = 0, large = 0;
    for (auto _ : state) {
        const double s = SetUpMs(root, kSmall);
        const double l = SetUpMs(root, kLarge);
        if (s < 0 || l < 0) {
            state.SkipWithError("the set-up did not take the project");
            return;
        }
        small += s;
        large += l;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["rows16_ms"] = small / n;
    state.counters["rows1024_ms"] = large / n;
    state.counters["per_row_ratio"] = small > 0 ? (large / kLarge) / (small / kSmall) : 0;
}

}  // namespace

BENCHMARK(BM_SwitcherRows_1024Over16)->Unit(benchmark::kMillisecond)->Iterations(3);
