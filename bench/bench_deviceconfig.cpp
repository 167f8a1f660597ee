// Writing and reading a document of 1024 AV-over-IP unit configurations, beside
// a raw jsoncpp parse and print of the same document; writing a plan file of
// 1024 units beside jsoncpp building and printing the same objects.
#include <benchmark/benchmark.h>
#include <json/json.h>

#include <chrono>
#include <memory>
#include <vector>

#include "device/csdevice.h"
#include "device/deviceconfigfile.h"

namespace {

// Five benchmarks share one set of 1024 generated units and the text written from them. Data()
// builds both at its first call, and the benchmarks then use them through a const reference. The
// writers start from the list of units, the reader and the raw jsoncpp pass from the text. The two
// ratio benchmarks time both sides inside each iteration, so a slow spell of the machine tends to
// touch both, and report averages as counters.
constexpr int UNIT_COUNT = 1024;

std::unique_ptr<CSDevice> MakeUnit(int n)
{
    auto d = std::make_unique<CSDevice>();
    static const int types[] = {37, 38, 39, 40, 41, 42};
    // The types repeat every six units: n = 1000 leaves 4 and gives 41.
    d->DeviceType = types[n % 6];
    // The accented letter puts a non-ASCII character into every unit's name, so text conversion is
    // part of the cost.
    d->DeviceName = CString::Formatted(u"Unit %04d \u00E9", n);
    d->MainIPAddress = CString::Formatted(u"10.%d.%d.%d", n / 65536, (n / 256) % 256, n % 256);
    d->VideoIPAddress = CString::Formatted(u"169.254.%d.%d", (n / 256) % 256, n % 256);
    d->MainMAC = CString::Formatted(u"00:1A:2B:%02X:%02X:%02X", n / 65536, (n / 256) % 256, n % 256);
    d->VideoMAC = d->SwitchMAC = d->MainMAC;
    d->MainVersion = u"2.1.3";
    d->VideoVersion = u"V1.4";
    d->BootVersion = u"1.02";
    d->ReleaseDate = u"2024-05-01";
    d->SystemID = n % 16;
    d->OwnIo.Name = d->DeviceName;
    d->OwnIo.IP = d->MainIPAddress;
    d->OwnIo.MAC = d->MainMAC;
    // Set by hand, so it has to agree with the number of entries the loop below adds.
    d->NumOutputs = 2;
    for (int i = 0; i < 2; ++i) {
        d->Outputs.push_back(std::make_unique<IODeviceInfo>());
        d->Outputs.back()->Name = CString::Formatted(u"Out %d", i);
        d->Outputs.back()->IP = d->MainIPAddress;
    }
    // Types 38, 40 and 42 belong to odd n, so half of the units carry one default video wall.
    if (d->DeviceType % 2 == 0)
        d->VideoWalls.push_back(std::make_unique<VideoWallInfo>());
    return d;
}

// The units own the devices and the list only borrows them. Growing the vector moves the
// unique_ptrs but not the devices, so the listed addresses stay valid.
struct Fixture {
    std::vector<std::unique_ptr<CSDevice>> units;
    std::vector<const CSDevice*> list;
    std::string document;

    Fixture()
    {
        for (int n = 0; n < UNIT_COUNT; ++n) {
            units.push_back(MakeUnit(n));
            list.push_back(units.back().get());
        }
        document = WriteDeviceConfigDocument(list);
    }
};

Fixture& Data()
{
    // Built once, at the first call. The benchmarks call Data() ahead of their loops, which keeps
    // this cost out of the timing.
    static Fixture fixture;
    return fixture;
}

std::string RawParseAndPrint(const std::string& text)
{
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    reader->parse(text.data(), text.data() + text.size(), &root, &errors);
    return root.toStyledString();
}

// Reads back the text it has just written. The devices are freed on return, so the caller's time
// includes their destruction, as the raw side's includes that of its tree.
void ProgramWriteAndRead(const Fixture& f)
{
    std::string text = WriteDeviceConfigDocument(f.list);
    std::vector<std::unique_ptr<CSDevice>> devices;
    ReadDeviceConfigDocument(text, devices);
    benchmark::DoNotOptimize(devices.data());
}

}  // namespace

static void BM_WriteConfigDocument(benchmark::State& state)
{
    const Fixture& f = Data();
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteDeviceConfigDocument(f.list));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(f.document.size()));
}
BENCHMARK(BM_WriteConfigDocument)->Unit(benchmark::kMillisecond);

static void BM_ReadConfigDocument(benchmark::State& state)
{
    const Fixture& f = Data();
    for (auto _ : state) {
        // A fresh vector each time: reading starts from empty, and freeing the devices counts too.
        std::vector<std::unique_ptr<CSDevice>> devices;
        ReadDeviceConfigDocument(f.document, devices);
        benchmark::DoNotOptimize(devices.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(f.document.size()));
}
BENCHMARK(BM_ReadConfigDocument)->Unit(benchmark::kMillisecond);

static void BM_RawJsoncppParseAndPrint(benchmark::State& state)
{
    const Fixture& f = Data();
    for (auto _ : state)
        benchmark::DoNotOptimize(RawParseAndPrint(f.document));
    // The text is counted once per iteration although it is both parsed and printed.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(f.document.size()));
}
BENCHMARK(BM_RawJsoncppParseAndPrint)->Unit(benchmark::kMillisecond);

// Both in one run, so the overhead of the program's writer and reader over
// jsoncpp alone shows as one number.
static void BM_WriteReadOverRawRatio(benchmark::State& state)
{
    const Fixture& f = Data();
    using Clock = std::chrono::steady_clock;
    double program = 0, raw = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        ProgramWriteAndRead(f);
        auto t1 = Clock::now();
        benchmark::DoNotOptimize(RawParseAndPrint(f.document));
        auto t2 = Clock::now();
        program += std::chrono::duration<double, std::milli>(t1 - t0).count();
        raw += std::chrono::duration<double, std::milli>(t2 - t1).count();
    }
    double n = static_cast<double>(state.iterations());
    state.counters["program_ms"] = program / n;
    state.counters["raw_ms"] = raw / n;
    // Above 1 the program is slower: 30 ms against 20 ms gives 1.5. Without raw time it stays 0
    // instead of dividing by zero.
    state.counters["ratio"] = raw > 0 ? program / raw : 0;
    state.counters["doc_kB"] = static_cast<double>(f.document.size()) / 1024.0;
}
BENCHMARK(BM_WriteReadOverRawRatio)->Unit(benchmark::kMillisecond);

// The plan file's writer (the AV-over-IP form the editor and the wizard save)
// beside jsoncpp's own tree and styled writer given the same members: the
// same bytes, so the ratio is what the program's writer costs over jsoncpp's.
static void BM_WritePlanOverJsoncppRatio(benchmark::State& state)
{
    const Fixture& f = Data();
    using Clock = std::chrono::steady_clock;
    double program = 0, raw = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        // The flag selects the plan form; the fixture's document is written without it.
        std::string written = WriteDeviceConfigDocument(f.list, true);
        auto t1 = Clock::now();
        Json::Value devices(Json::arrayValue);
        for (size_t i = 0; i < f.list.size(); ++i)
            f.list[i]->WriteConfigJsonAvoip(devices, static_cast<int>(i));
        Json::Value root(Json::objectValue);
        // Moving the array spares the jsoncpp side a deep copy of all the units, which would
        // flatter the ratio.
        root["Devices"] = std::move(devices);
        std::string reference = root.toStyledString();
        auto t2 = Clock::now();
        // Compared after t2, so neither sum includes it. The strings and the tree are also freed
        // outside the measured spans.
        if (written != reference)
            state.SkipWithError("the plan file differs from jsoncpp's text");
        program += std::chrono::duration<double, std::milli>(t1 - t0).count();
        raw += std::chrono::duration<double, std::milli>(t2 - t1).count();
    }
    double n = static_cast<double>(state.iterations());
    state.counters["program_ms"] = program / n;
    state.counters["jsoncpp_ms"] = raw / n;
    state.counters["ratio"] = raw > 0 ? program / raw : 0;
}
BENCHMARK(BM_WritePlanOverJsoncppRatio)->Unit(benchmark::kMillisecond);
