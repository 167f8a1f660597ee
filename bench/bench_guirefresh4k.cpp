// The state refresh of a 4K switcher system's generated GUI (type 43, the
// standard template "NX470_Switcher.zcp") with 64 inputs and 256 outputs:
// the template loaded and set up as the canvas does, then CControllerGui::RefreshGui
// against the same writes made on the elements found beforehand
// (CElement::SetProperty), timed side by side in the same run.
// "writes" is the number of element writes of one refresh ("found": those
// whose element the template holds); "ratio" is the refresh's time over the
// direct writes' time.
//
//   cmake --preset bench && cmake --build --preset bench
//   build/bench/bench/zv_bench --benchmark_filter=GuiRefresh4k
#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include <json/json.h>

#include "device/csdevice.h"
#include "device/guifields.h"
#include "gui/deviceproject.h"
#include "gui/generated/controllergui.h"
#include "gui/element.h"
#include "gui/page.h"
#include "platform/cstring.h"
#include "platform/files.h"
#include "tests/support/devicetestsupport.h"

namespace {

constexpr int kInputs = 64;
constexpr int kOutputs = 256;

struct Write {
    CString page, element, property, value;
    CElement* target = nullptr;
};

// The device's project that counts the refresh's writes and can keep them.
class CountingProject : public CDeviceProject {
public:
    using CDeviceProject::CDeviceProject;
    bool SetElementProperty(int mode, const CString& mainPage, const CString& controlPage, const CString& lastPage,
                            const CString& element, const CString& property, const CString& value) override
    {
        ++count;
        if (keep)
            kept.push_back({controlPage, element, property, value});
        return CDeviceProject::SetElementProperty(mode, mainPage, controlPage, lastPage, element, property, value);
    }
    long count = 0;
    bool keep = false;
    std::vector<Write> kept;
};

class Frame : public RecordingFrame {
public:
    CDeviceSelectList* GetDeviceSelectList() override { return &list; }
    CDeviceSelectList list;
};

struct System {
    Frame frame;
    CSDevice device;
    CountingProject* project = nullptr;
    bool loaded = false;

    System()
    {
        device.DeviceType = 43;
        device.SpecControl = 0;
        device.Owner = &frame;
        device.ModelName = u"ZV-NX470";
        device.DeviceName = device.NewDeviceName = u"Bench";
        for (int n = 1; n <= kInputs; ++n) {
            auto row = std::make_unique<IODeviceInfo>();
            row->Name = CString::Formatted(u"Source %d", n);
            row->SysID = 100 + n;
            row->LinkStatus = n % 3 ? 1 : 0;
            device.Inputs.push_back(std::move(row));
        }
        for (int n = 1; n <= kOutputs; ++n) {
            auto row = std::make_unique<IODeviceInfo>();
            row->Name = CString::Formatted(u"Screen %d", n);
            row->Input = 100 + (n % kInputs) + 1;
            row->LinkStatus = n % 5 ? 1 : 0;
            device.Outputs.push_back(std::move(row));
        }
        device.NumInputs = kInputs;
        device.NumOutputs = kOutputs;
        GuiFields(device).SelectedOutput = 7;

        std::string text;
        if (!platform::ReadWholeFile(CString::FromUtf8(ZV_SOURCE_DIR "/res/NX470_Switcher.zcp"), text))
            return;
        Json::CharReaderBuilder builder;
        builder["allowComments"] = true;
        Json::Value root;
        std::string errors;
        std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors))
            return;
        project = new CountingProject(&device, &frame);
        project->ReadJson(root, 0, false);
        CControllerGui(device).SetupGuiTemplate(project);  // the device owns the project from here
        project->ActivatePages(15);
        project->GoToPage(u"Main_Page", CString(), CString());
        loaded = device.Project == project;
    }
    ~System() { device.DeleteGuiProject(); }
};

double ThreadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

template <class F>
double Seconds(F&& f)
{
    const double start = ThreadSeconds();
    f();
    return ThreadSeconds() - start;
}

void BM_GuiRefresh4kSwitcher(benchmark::State& state)
{
    System system;
    if (!system.loaded) {
        state.SkipWithError("the 4K switcher template did not load");
        return;
    }
    CountingProject& project = *system.project;
    // One refresh with its writes kept; their elements found once.
    project.keep = true;
    CControllerGui(system.device).RefreshGui();
    project.keep = false;
    std::vector<Write> writes = std::move(project.kept);
    int found = 0;
    for (Write& w : writes) {
        w.target = project.FindElement(w.element, u"Main_Page", w.page, CString());
        found += w.target != nullptr;
    }
    const auto direct = [&] {
        for (const Write& w : writes)
            if (w.target)
                w.target->SetProperty(w.property, w.value, 0);
    };

    double refreshed = 0, directly = 0;
    long refreshes = 0;
    const long counted = project.count;
    for (auto _ : state) {
        const long before = project.count;
        refreshed += Seconds([&] { CControllerGui(system.device).RefreshGui(); });
        directly += Seconds(direct);
        benchmark::DoNotOptimize(project.count - before);
        ++refreshes;
    }
    const double perRefresh =
        refreshes ? static_cast<double>(project.count - counted) / static_cast<double>(refreshes) : 0;
    state.counters["writes"] = perRefresh;
    state.counters["kept"] = static_cast<double>(writes.size());
    state.counters["found"] = found;
    state.counters["refresh_us"] = refreshes ? refreshed / static_cast<double>(refreshes) * 1e6 : 0;
    state.counters["direct_us"] = refreshes ? directly / static_cast<double>(refreshes) * 1e6 : 0;
    state.counters["ratio"] = directly > 0 ? refreshed / directly : 0;
}
BENCHMARK(BM_GuiRefresh4kSwitcher)->Unit(benchmark::kMillisecond);

}  // namespace
