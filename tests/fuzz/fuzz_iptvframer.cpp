// Fuzz target: the TCP 9001 stream framer. Byte 0 chooses how the rest is cut
// into receives; the packets must be the same as from one receive of the
// whole, each a magic, a header and the payload its length names, and every
// byte is either in a packet, skipped or still buffered.
#include <cstring>
#include <vector>

#include "iptv/iptvframer.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using Packets = std::vector<std::vector<BYTE>>;

struct Run {
    Packets packets;
    uint64_t skipped = 0;
    int buffered = 0;
};

Run Frame(const uint8_t* data, const std::vector<size_t>& pieces)
{
    Run run;
    comm::CIptvStreamFramer framer;
    auto take = [&](const BYTE* packet, int length) {
        FUZZ_CHECK(length >= comm::IPTV_HEADER_SIZE);
        FUZZ_CHECK(std::memcmp(packet, "IPTV_CMD", 8) == 0);
        FUZZ_CHECK(length == comm::IPTV_HEADER_SIZE + ((packet[17] << 8) | packet[18]));
        run.packets.emplace_back(packet, packet + length);
    };
    size_t at = 0;
    for (size_t n : pieces) {
        framer.Feed(data + at, static_cast<int>(n), take);
        at += n;
    }
    framer.Feed(nullptr, 0, take);
    run.skipped = framer.SkippedBytes();
    run.buffered = framer.Buffered();
    return run;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 20))
        return 0;
    const uint8_t seed = data[0];
    ++data;
    --size;
    const Run whole = Frame(data, {size});
    const Run split = Frame(data, fuzzsupport::Pieces(size, seed));
    FUZZ_CHECK(whole.packets == split.packets);
    FUZZ_CHECK(whole.buffered == split.buffered);
    uint64_t inPackets = 0;
    for (const auto& p : whole.packets)
        inPackets += p.size();
    FUZZ_CHECK(inPackets + whole.skipped + static_cast<uint64_t>(whole.buffered) == size);
    FUZZ_CHECK(inPackets + split.skipped + static_cast<uint64_t>(split.buffered) == size);
    return 0;
}
