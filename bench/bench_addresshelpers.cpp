/*
 * Times the address helpers, one benchmark for each, on fixed strings built before the loop, so
 * that their construction is not measured.
 */
#include <benchmark/benchmark.h>

#include "common/addresshelpers.h"

static void BM_FormatIp3Digit(benchmark::State& state)
{
    CString ip(u"192.168.1.5");
    for (auto _ : state)
        benchmark::DoNotOptimize(FormatIp3Digit(ip));
}
BENCHMARK(BM_FormatIp3Digit);

static void BM_IsSameIp(benchmark::State& state)
{
    // The two texts differ only in leading zeros.
    CString a(u"192.168.001.005"), b(u"192.168.1.5");
    for (auto _ : state)
        benchmark::DoNotOptimize(IsSameIp(a, b));
}
BENCHMARK(BM_IsSameIp);

static void BM_FormatMac(benchmark::State& state)
{
    CString mac(u"a:b:c:d:e:f");
    for (auto _ : state)
        benchmark::DoNotOptimize(FormatMac(mac));
}
BENCHMARK(BM_FormatMac);
