// Fuzz target: the discovery replies (one-line JSON product records on UDP
// 4578). The input is a run of datagrams, one per line; they come from
// 10.0.0.20 or, for a line that starts with '!', from 192.168.1.60 (a unit of
// the scanned network).
#include <string_view>

#include "common/addresshelpers.h"
#include "device/csdevice.h"
#include "scan/discoveryreplies.h"
#include "scan/scanaddress.h"
#include "tests/fuzz/fuzz_scan.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

struct World {
    World() : host(ctx), replies(ctx, host) { ctx.m_strScannedNetwork = u"192.168.001.010"; }
    CScanContext ctx;
    fuzzscan::Host host;
    ScanProbeList probes;
    CDiscoveryReplies replies;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static World world;
    world.host.log.clear();
    CScanContext::DeleteDevices(world.ctx.m_arrDiscovered);
    world.probes = ScanProbeList();
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    while (start < size) {
        size_t end = all.find('\n', start);
        if (end == std::string_view::npos)
            end = size;
        const bool local = end > start && data[start] == '!';
        const size_t from = start + (local ? 1 : 0);
        world.replies.AddReplySlot(data + from, static_cast<int>(end - from), local ? 0xC0A8013C : 0x0A000014);
        start = end + 1;
    }
    world.replies.BuildProductRecords(world.probes);
    FUZZ_CHECK(world.replies.GetSlotCount() == 0);
    // Every unit is known once, by an address it announced from.
    for (size_t i = 0; i < world.ctx.m_arrDiscovered.size(); ++i) {
        const CSDevice* d = world.ctx.m_arrDiscovered[i];
        uint32_t address = 0;
        FUZZ_CHECK(ToAddressNumber(d->MainIPAddress, address));
        FUZZ_CHECK(address == 0xC0A8013C || address == 0x0A000014);
        for (size_t k = 0; k < i; ++k)
            FUZZ_CHECK(!IsSameIp(world.ctx.m_arrDiscovered[k]->MainIPAddress, d->MainIPAddress));
    }
    return 0;
}
