// The scan's end for a full AV-over-IP network: 1024 scanned encoders and
// 1024 scanned decoders (addresses in scrambled order), and 1024 4K encoder
// and 1024 4K decoder units whose master holds a 1024x1024 switch. Measured:
// building the three standing switchers from them, and the duplicate check
// of the 2048 records and of the 2048 units. The reference, in the same run,
// is the least any of them must do: one pass that reads every record's or
// unit's address and MAC. The figures to read are build_ms, records_check_ms
// and units_check_ms (goal for the checks: under 100 ms); the ratios are to
// the reference pass.
//
//   cmake --preset bench && cmake --build --preset bench
//   build/bench/bench/zv_bench --benchmark_filter=SwitcherBuild
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "common/addresshelpers.h"
#include "common/devicemodels.h"
#include "device/csdevice.h"
#include "scan/scancontext.h"
#include "scan/switcherbuild.h"
#include "scan/systemduplicates.h"

namespace {

constexpr int kPerSide = 1024;

CString Address(int net, int i)
{
    // Scrambled: consecutive records are far apart in address order.
    const int k = (i * 389) % kPerSide;
    return CString::FromUtf8("10." + std::to_string(net) + "." + std::to_string(k / 250) + "." +
                             std::to_string(k % 250 + 1));
}

CString Mac(int side, int i)
{
    return CString::Formatted(u"3A:C4:%02X:00:%02X:%02X", side, (i >> 8) & 0xFF, i & 0xFF);
}

void FillRecords(CScanContext& s)
{
    s.EmptyTables();
    for (int i = 0; i < kPerSide; ++i) {
        ScannedTxRecord& tx = s.m_txRecords[static_cast<size_t>(s.m_nTxCount++)];
        tx.Name = CString::FromUtf8("Enc" + std::to_string(i + 1));
        tx.IpAddr = Address(77, i);
        tx.MacAddr = Mac(1, i);
        tx.Id = i + 1;
        ScannedRxRecord& rx = s.m_rxRecords[static_cast<size_t>(s.m_nRxCount++)];
        rx.Name = CString::FromUtf8("Dec" + std::to_string(i + 1));
        rx.IpAddr = Address(78, i);
        rx.MacAddr = Mac(2, i);
        rx.Id = i % 64 + 1;
    }
}

void FillUnits(CScanContext& s)
{
    for (int i = 0; i < kPerSide; ++i) {
        for (int dec = 0; dec < 2; ++dec) {
            auto* d = new CSDevice();
            d->DeviceType = dec ? DEVTYPE_NX470DEC : DEVTYPE_NX470ENC;
            d->DeviceName = CString::FromUtf8((dec ? "Dec" : "Enc") + std::to_string(i + 1));
            d->MainIPAddress = Address(dec ? 80 : 79, i);
            d->MainMAC = Mac(dec ? 4 : 3, i);
            d->SystemID = i + 1;
            (dec ? s.m_arrDecoders : s.m_arrEncoders).push_back(d);
        }
    }
    CSDevice& master = *s.m_arrEncoders.front();
    for (int i = 0; i < kPerSide; ++i) {
        for (int dec = 0; dec < 2; ++dec) {
            auto e = std::make_unique<IODeviceInfo>();
            e->IP = Address(dec ? 80 : 79, i);
            e->Name = CString::FromUtf8((dec ? "Dec" : "Enc") + std::to_string(i + 1));
            (dec ? master.Outputs : master.Inputs).push_back(std::move(e));
        }
    }
}

// Reads every address and MAC once: the least work of a check or a build.
template <class Each>
unsigned ReferencePass(Each&& each)
{
    unsigned sum = 0;
    each([&](const CString& ip, const CString& mac) {
        int ipParts[4] = {0, 0, 0, 0};
        unsigned macParts[6] = {0, 0, 0, 0, 0, 0};
        ParseIpParts(ip, ipParts);
        ParseMacParts(mac, macParts);
        sum += static_cast<unsigned>(ipParts[3]) + macParts[5];
    });
    return sum;
}

double Ms(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void BM_SwitcherBuild_FullNetwork(benchmark::State& state)
{
    CScanContext s;
    s.RecreateSwitchers(nullptr, 1);
    FillUnits(s);
    double buildMs = 0, recordsMs = 0, unitsMs = 0, recordsRefMs = 0, unitsRefMs = 0;
    int lines = 0, n = 0;
    unsigned sink = 0;
    for (auto _ : state) {
        FillRecords(s);
        auto start = std::chrono::steady_clock::now();
        BuildSwitchersFromScan(s, nullptr);
        buildMs += Ms(start);

        // The records' check alone: the units are set aside.
        std::vector<CSDevice*> encoders, decoders;
        encoders.swap(s.m_arrEncoders);
        decoders.swap(s.m_arrDecoders);
        CString report;
        start = std::chrono::steady_clock::now();
        CheckSystemDuplicates(s, report, lines);
        recordsMs += Ms(start);
        start = std::chrono::steady_clock::now();
        sink += ReferencePass([&](auto&& visit) {
            for (int i = 0; i < s.m_nTxCount; ++i)
                visit(s.m_txRecords[static_cast<size_t>(i)].IpAddr, s.m_txRecords[static_cast<size_t>(i)].MacAddr);
            for (int i = 0; i < s.m_nRxCount; ++i)
                visit(s.m_rxRecords[static_cast<size_t>(i)].IpAddr, s.m_rxRecords[static_cast<size_t>(i)].MacAddr);
        });
        recordsRefMs += Ms(start);

        // The units' check alone: the records are set aside.
        encoders.swap(s.m_arrEncoders);
        decoders.swap(s.m_arrDecoders);
        const int tx = s.m_nTxCount, rx = s.m_nRxCount;
        s.m_nTxCount = s.m_nRxCount = 0;
        start = std::chrono::steady_clock::now();
        CheckSystemDuplicates(s, report, lines);
        unitsMs += Ms(start);
        start = std::chrono::steady_clock::now();
        sink += ReferencePass([&](auto&& visit) {
            for (const auto* list : {&s.m_arrEncoders, &s.m_arrDecoders})
                for (const CSDevice* d : *list)
                    visit(d->MainIPAddress, d->MainMAC);
        });
        unitsRefMs += Ms(start);
        s.m_nTxCount = tx;
        s.m_nRxCount = rx;
        ++n;
    }
    benchmark::DoNotOptimize(sink);
    state.counters["build_ms"] = n ? buildMs / n : 0;
    state.counters["records_check_ms"] = n ? recordsMs / n : 0;
    state.counters["units_check_ms"] = n ? unitsMs / n : 0;
    state.counters["records_ratio"] = recordsRefMs > 0 ? recordsMs / recordsRefMs : 0;
    state.counters["units_ratio"] = unitsRefMs > 0 ? unitsMs / unitsRefMs : 0;
    state.counters["build_ratio"] = recordsRefMs + unitsRefMs > 0 ? buildMs / (recordsRefMs + unitsRefMs) : 0;
    state.counters["duplicate_lines"] = lines;
}
BENCHMARK(BM_SwitcherBuild_FullNetwork)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);

}  // namespace
