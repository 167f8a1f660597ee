// Fuzz target: the AV-over-IP reply parser. The input is a run of datagrams,
// a new one starting at every "IPTV_CMD" after the first byte; each comes from
// the address it names, so the replies reach the tables: a scan reply can add
// a unit that a later reply of the same input then updates.
#include <cstring>
#include <string_view>

#include "platform/timers.h"
#include "scan/avoipcommandqueue.h"
#include "scan/avoipreplyparser.h"
#include "iptv/iptvpacket.h"
#include "tests/fuzz/fuzz_scan.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// Made once: building 2 x 1024 records per input would cost more than the parsing.
struct World {
    World() : host(ctx), timers(clock), queue(ctx, host, port, timers), parser(ctx, host, queue)
    {
        queue.SetPacketSender(u"192.168.1.10", u"9002");
    }
    void Reset()
    {
        host.log.clear();
        queue.ResetRing();
        for (int i = 0; i < ctx.m_nRxCount; ++i)
            ctx.m_rxRecords[static_cast<size_t>(i)].Reset();
        for (int i = 0; i < ctx.m_nTxCount; ++i)
            ctx.m_txRecords[static_cast<size_t>(i)].Reset();
        ctx.m_rxRecords[0].IpAddr = u"192.168.1.40";
        ctx.m_txRecords[0].IpAddr = u"192.168.1.20";
        ctx.m_txRecords[1].IpAddr = u"192.168.001.040";  // one unit in both tables
        ctx.m_nRxCount = 1;
        ctx.m_nTxCount = 2;
        ctx.m_nSelectedRxRecord = 0;
        ctx.m_nSelectedTxRecord = 1;
        parser.m_bScanReplyFlag = 0;
    }
    CScanContext ctx;
    fuzzscan::Host host;
    fuzzscan::NullCmdPort port;
    platform::TestClock clock;
    platform::TestTimerHost timers;
    CAvoipCommandQueue queue;
    CAvoipReplyParser parser;
};

uint32_t ClaimedSender(const uint8_t* d, size_t n)
{
    return n >= 12 ? (uint32_t(d[8]) << 24 | uint32_t(d[9]) << 16 | uint32_t(d[10]) << 8 | d[11]) : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static World world;
    world.Reset();
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    while (start < size) {
        size_t next = all.find("IPTV_CMD", start + 1);
        if (next == std::string_view::npos)
            next = size;
        world.parser.AddReplySlot(data + start, static_cast<int>(next - start), ClaimedSender(data + start, next - start));
        iptv::Describe(data + start, static_cast<int>(next - start));
        start = next;
    }
    world.parser.ParseAvoipReplies();
    FUZZ_CHECK(world.parser.GetReplyCount() == 0);
    FUZZ_CHECK(world.ctx.m_nRxCount <= static_cast<int>(world.ctx.m_rxRecords.size()));
    FUZZ_CHECK(world.ctx.m_nTxCount <= static_cast<int>(world.ctx.m_txRecords.size()));
    return 0;
}
