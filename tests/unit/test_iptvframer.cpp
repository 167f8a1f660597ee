// Reassembly of "IPTV_CMD" packets from a TCP stream: split or coalesced
// packets come out whole, noise is skipped.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "iptv/iptvframer.h"
#include "tests/sim/simpackets.h"

using comm::CIptvStreamFramer;

namespace {

// Feeds one stream to one framer in pieces. The cuts are positions from the start and must not
// decrease or exceed the stream size, or the unsigned subtraction wraps. Equal cuts are allowed
// and feed zero bytes.
std::vector<std::vector<BYTE>> FeedInPieces(const std::vector<BYTE>& stream, const std::vector<size_t>& cuts,
                                            CIptvStreamFramer& f)
{
    std::vector<std::vector<BYTE>> out;
    // Copies the bytes, so the packets can be compared later without relying on the pointer after
    // the callback.
    auto onPacket = [&](const BYTE* p, int n) { out.emplace_back(p, p + n); };
    size_t at = 0;
    for (size_t cut : cuts) {
        f.Feed(stream.data() + at, static_cast<int>(cut - at), onPacket);
        at = cut;
    }
    f.Feed(stream.data() + at, static_cast<int>(stream.size() - at), onPacket);
    return out;
}

}  // namespace

TEST(IptvFramer, PacketsSplitAtEveryPositionComeOutWhole)
{
    auto first = zvsim::BuildIptvPacket(0x0A4D000B, 9001, 28, {0, 1, 2, 3, 4, 5, 6});
    auto second = zvsim::BuildIptvPacket(0x0A4D000B, 9001, 32, {'L', 'o', 'b', 'b', 'y', 0});
    std::vector<BYTE> stream(first);
    stream.insert(stream.end(), second.begin(), second.end());
    // Both ends are included, so the first or last piece can be empty. The second cut starts at
    // the first, which makes the middle piece empty too, and moves in steps of 7 to limit the
    // number of runs.
    for (size_t cut = 0; cut <= stream.size(); ++cut) {
        for (size_t cut2 = cut; cut2 <= stream.size(); cut2 += 7) {
            CIptvStreamFramer f;
            auto got = FeedInPieces(stream, {cut, cut2}, f);
            ASSERT_EQ(got.size(), 2u) << "cuts " << cut << "," << cut2;
            EXPECT_EQ(got[0], first);
            EXPECT_EQ(got[1], second);
            // Nothing may stay behind, or it would be put before the next packet.
            EXPECT_EQ(f.Buffered(), 0);
        }
    }
}

TEST(IptvFramer, NoiseBeforeAndBetweenPacketsIsSkipped)
{
    auto p = zvsim::BuildIptvPacket(0x0A4D000C, 9001, 20, {0, 0, 7});
    // "IPT" begins like the magic and then breaks off at 'y', so the framer has to give up a
    // partial match and search on.
    std::vector<BYTE> stream = {'x', 'I', 'P', 'T', 'y'};
    stream.insert(stream.end(), p.begin(), p.end());
    stream.insert(stream.end(), {'\r', '\n'});
    stream.insert(stream.end(), p.begin(), p.end());
    CIptvStreamFramer f;
    auto got = FeedInPieces(stream, {}, f);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], p);
    EXPECT_EQ(got[1], p);
    // Five bytes before the first packet and two between them.
    EXPECT_EQ(f.SkippedBytes(), 7u);
}

TEST(IptvFramer, PartialMagicAtTheEndWaitsForTheRest)
{
    auto p = zvsim::BuildIptvPacket(1, 9001, 14, {0, 1});
    CIptvStreamFramer f;
    int count = 0;
    auto onPacket = [&](const BYTE*, int) { ++count; };
    // Three bytes could still become the magic, so they must be held and not counted as noise.
    f.Feed(p.data(), 3, onPacket);
    EXPECT_EQ(f.Buffered(), 3);
    f.Feed(p.data() + 3, static_cast<int>(p.size() - 3), onPacket);
    EXPECT_EQ(count, 1);
}

TEST(IptvFramer, LongPacketIsKeptWholeForTheReader)
{
    // A length above what a slot holds still frames correctly; the slot keeps
    // its first 128 bytes and the parser rejects it by its length.
    std::vector<BYTE> payload(300, 0x42);
    auto p = zvsim::BuildIptvPacket(1, 9001, 270, payload);
    CIptvStreamFramer f;
    std::vector<int> lengths;
    f.Feed(p.data(), static_cast<int>(p.size()), [&](const BYTE*, int n) { lengths.push_back(n); });
    // A single callback shows that the packet was not handed over in parts.
    ASSERT_EQ(lengths.size(), 1u);
    EXPECT_EQ(lengths[0], static_cast<int>(p.size()));
}
