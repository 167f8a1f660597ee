/*
 * Checks the packet format from two sides: the layout tables as data, and the functions that write
 * and read packets by them. The layout tests walk the header, opcode and reply tables and require
 * that fields do not overlap and stay within their limits. The packet tests mostly encode a body
 * with Build, alter or shorten the bytes, and compare the status from Decode. One rule runs
 * through all of it: the length L counts the payload and its check byte, so a packet is 20 + L
 * bytes long.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "iptv/ipopcodes.h"
#include "iptv/iptvpacket.h"

using iptv::DecodeStatus;

namespace {

// The body is passed without its check byte, which is why the length is one more than its size. An
// EXPECT is used on the encoder's result because ASSERT needs a function that returns void.
std::vector<BYTE> Build(uint16_t code, const std::vector<BYTE>& body, const BYTE sender[4] = nullptr)
{
    iptv::Packet p;
    static const BYTE kUnit[4] = {192, 168, 1, 20};
    std::copy(sender ? sender : kUnit, (sender ? sender : kUnit) + 4, p.sender);
    p.port = 9001;
    p.code = code;
    p.length = static_cast<int>(body.size()) + 1;
    // Only borrowed: the packet points into the caller's vector, which outlives the Encode call
    // below.
    p.payload = body.data();
    std::vector<BYTE> out(static_cast<size_t>(20 + p.length));
    EXPECT_EQ(iptv::Encode(out.data(), static_cast<int>(out.size()), p), static_cast<int>(out.size()));
    return out;
}

// Byte ranges [offset, offset + width) of the header layout for a payload of L.
std::vector<std::pair<int, int>> HeaderRanges(int length)
{
    std::vector<std::pair<int, int>> r;
    for (int i = 0; i < iptv::IptvHeaderLayoutCount; ++i) {
        const iptv::FieldSpec& f = iptv::IptvHeaderLayout[i];
        // Trailing fields are placed from the last byte, not from the start. With L = 3 a trailing
        // field at offset 0 lands on byte 20 + 3 - 1 = 22.
        const int offset = f.trailing ? 20 + length - 1 + f.offset : f.offset;
        // The payload's width follows from L. For L = 1 it is 0, since the check byte takes the
        // one place.
        const int width = f.kind == iptv::FieldKind::Payload ? length - 1 : f.width;
        r.push_back({offset, offset + width});
    }
    return r;
}

}  // namespace

// After sorting, each range must begin where the one before ended, which rules out gaps and
// overlaps in one comparison. An empty payload range at L = 1 is allowed and sorts before the
// check byte that starts at the same place.
TEST(IptvPacketLayout, FieldsTileThePacketWithoutOverlapForEveryLength)
{
    for (int length = 1; length <= iptv::MAX_COMMAND_LENGTH; ++length) {
        auto ranges = HeaderRanges(length);
        std::sort(ranges.begin(), ranges.end());
        int next = 0;
        for (const auto& [from, to] : ranges) {
            ASSERT_EQ(from, next) << "gap or overlap at L=" << length;
            ASSERT_GE(to, from);
            next = to;
        }
        ASSERT_EQ(next, 20 + length);
        ASSERT_LE(next, iptv::PACKET_BUFFER_SIZE);
        // Only replies are kept in slots; a longer command just has to fit the packet buffer.
        if (length <= iptv::MAX_REPLY_LENGTH) {
            ASSERT_LE(next, iptv::SLOT_SIZE) << "a reply must fit its slot";
        }
    }
    EXPECT_EQ(iptv::MAX_REPLY_LENGTH, 106);
}

TEST(IptvPacketLayout, HeaderChecksSumTheOpcodeAndLengthBytes)
{
    for (int i = 0; i < iptv::IptvHeaderLayoutCount; ++i) {
        const iptv::FieldSpec& f = iptv::IptvHeaderLayout[i];
        if (f.kind == iptv::FieldKind::HeaderSum) {
            // Both ends are inclusive, so the sum covers the two opcode bytes and the two length
            // bytes. It has to be stored after them, or it would be part of its own sum.
            EXPECT_EQ(f.sumFrom, 15);
            EXPECT_EQ(f.sumTo, 18);
            EXPECT_LT(f.sumTo, f.offset);
        }
    }
}

TEST(IptvPacketLayout, OpcodePayloadFieldsStayBeforeTheCheckByte)
{
    for (int i = 0; i < iptv::OpcodeTableCount; ++i) {
        const iptv::OpcodeRow& row = iptv::OpcodeTable[i];
        // These rows have no fixed extent to check: one kind sends no packet, and a chunk gets its
        // size from an argument. fieldCount is tested first, so fields[0] is read only when there
        // is one.
        if (row.sendsNothing || (row.fieldCount && row.fields[0].kind == iptv::ValueKind::Chunk))
            continue;
        // One flag per payload byte, to find two fields that claim the same one. The lower limit
        // of 1 keeps a zero length from giving an empty vector.
        std::vector<bool> used(static_cast<size_t>(std::max(row.length, 1)), false);
        for (int k = 0; k < row.fieldCount; ++k) {
            const iptv::PayloadField& f = row.fields[k];
            ASSERT_GT(f.width, 0) << row.opcode;
            // The row length includes the check byte, so a two-byte field at offset 0 needs a
            // length of at least 3. This must come before the loop below, which uses the same
            // bounds as an index.
            ASSERT_LE(f.offset + f.width, row.length - 1) << "opcode " << row.opcode << " runs into its check byte";
            for (int b = f.offset; b < f.offset + f.width; ++b) {
                ASSERT_FALSE(used[static_cast<size_t>(b)]) << "opcode " << row.opcode << " overlaps at " << b;
                used[static_cast<size_t>(b)] = true;
            }
        }
    }
}

TEST(IptvPacketLayout, ReplyPayloadFieldsDoNotOverlapAndFitASlot)
{
    for (int i = 0; i < iptv::ReplyTableCount; ++i) {
        const iptv::ReplyRow& row = iptv::ReplyTable[i];
        std::vector<std::pair<int, int>> ranges;
        for (int k = 0; k < row.fieldCount; ++k) {
            const iptv::PayloadField& f = row.fields[k];
            // A field with width 0 is counted as one byte here, so it still occupies a place in
            // the overlap check.
            ranges.push_back({f.offset, f.offset + (f.width ? f.width : 1)});
        }
        std::sort(ranges.begin(), ranges.end());
        // Gaps are allowed between reply fields, unlike in the header; only an overlap fails.
        for (size_t k = 1; k < ranges.size(); ++k)
            ASSERT_LE(ranges[k - 1].second, ranges[k].first) << "reply " << row.code;
        // The check byte takes one of the 106, which leaves 105 for the fields.
        ASSERT_LE(iptv::ReplyMinimumBytes(row), iptv::MAX_REPLY_LENGTH - 1) << "reply " << row.code;
    }
}

TEST(IptvPacket, ScanPacketIsThe31FixedBytes)
{
    BYTE buffer[64] = {};
    const BYTE sender[4] = {192, 168, 1, 10};
    iptv::WriteScanPacket(buffer, sender);
    // The length bytes 0x00 0x0B say 11, which gives 20 + 11 = 31 bytes. The header sum is 0xFE +
    // 0x0B = 0x109, cut to 0x09.
    const std::vector<BYTE> expected = {'I', 'P', 'T', 'V', '_', 'C', 'M', 'D', 0xC0, 0xA8, 0x01, 0x0A, 0x23,
                                        0x2A, 0x74, 0x00, 0xFE, 0x00, 0x0B, 0x09, 0,    0,    0,    0,    0,
                                        0,    0,    0,    0,    0,    0};
    EXPECT_EQ(std::vector<BYTE>(buffer, buffer + 31), expected);
    // The buffer started as zeros, so this shows that nothing was written just behind the packet.
    EXPECT_EQ(buffer[31], 0);
}

TEST(IptvPacket, EncodesAndDecodesEveryHeaderField)
{
    const BYTE sender[4] = {10, 0, 0, 7};
    // Opcode bytes that differ from each other expose a swapped byte order. The payload sum is
    // chosen to overflow: 0xAA + 0xBB = 0x165, stored as 0x65.
    const auto bytes = Build(0x0102, {0xAA, 0xBB}, sender);
    ASSERT_EQ(bytes.size(), 23u);
    EXPECT_EQ(bytes[14], 0x74);
    EXPECT_EQ(bytes[15], 0x01);
    EXPECT_EQ(bytes[16], 0x02);
    EXPECT_EQ(bytes[17], 0x00);
    EXPECT_EQ(bytes[18], 0x03);
    EXPECT_EQ(bytes[19], (0x01 + 0x02 + 0x00 + 0x03) & 0xFF);
    EXPECT_EQ(bytes[22], (0xAA + 0xBB) & 0xFF);

    iptv::Packet p;
    ASSERT_EQ(iptv::Decode(bytes.data(), static_cast<int>(bytes.size()), p), DecodeStatus::Ok);
    EXPECT_EQ(iptv::SenderText(p), u"10.0.0.7");
    EXPECT_EQ(iptv::SenderAddress(p), 0x0A000007u);
    EXPECT_EQ(p.port, 9001);
    EXPECT_EQ(p.code, 0x0102);
    EXPECT_EQ(p.length, 3);
    EXPECT_EQ(p.payload[0], 0xAA);
    EXPECT_EQ(p.payload[1], 0xBB);
}

TEST(IptvPacket, PayloadSumOfTwoEqualBytesPasses)
{
    // L = 2 with payload 0x05 0x05: the check byte is the sum of the one byte before it.
    auto bytes = Build(14, {0x05});
    ASSERT_EQ(bytes[20], 0x05);
    ASSERT_EQ(bytes[21], 0x05);
    iptv::Packet p;
    // A sum that wrongly took in the check byte would be 0x0A and reject this packet.
    EXPECT_EQ(iptv::Decode(bytes.data(), static_cast<int>(bytes.size()), p), DecodeStatus::Ok);
}

TEST(IptvPacket, LongestReplyFitsItsSlotAndOneMoreIsRejected)
{
    // 105 letters and the check byte make L = 106, so the packet has 20 + 106 = 126 bytes.
    auto fits = Build(32, std::vector<BYTE>(105, 'a'));
    ASSERT_EQ(fits.size(), 126u);
    iptv::Packet p;
    EXPECT_EQ(iptv::Decode(fits.data(), static_cast<int>(fits.size()), p), DecodeStatus::Ok);
    auto tooLong = Build(32, std::vector<BYTE>(106, 'a'));
    EXPECT_EQ(iptv::Decode(tooLong.data(), static_cast<int>(tooLong.size()), p), DecodeStatus::TooLong);
    // The same Packet held a good payload a moment ago, so a rejected decode has to clear the old
    // pointer.
    EXPECT_EQ(p.payload, nullptr);
}

TEST(IptvPacket, MalformedPacketsAreRejected)
{
    // 24 bytes with header sum 0x14 + 0x04 = 0x18 and payload sum 0x01 + 0x2C = 0x2D. Each case
    // below changes one byte or shortens the input, so its status has a single cause.
    const auto good = Build(20, {0x00, 0x01, 0x2C});
    struct Case {
        const char* fault;
        int index;  // byte to change, -1 for none
        BYTE value;
        int size;   // bytes given to the decoder
        DecodeStatus expected;
    };
    const int n = static_cast<int>(good.size());
    const Case cases[] = {
        {"wrong magic", 0, 'J', n, DecodeStatus::NotIptv},
        {"last magic letter", 7, 'X', n, DecodeStatus::NotIptv},
        {"no 0x74 mark", 14, 0x75, n, DecodeStatus::NotIptv},
        {"bad header sum", 19, static_cast<BYTE>(good[19] + 1), n, DecodeStatus::BadHeaderSum},
        {"opcode changed after the sum", 16, 0x15, n, DecodeStatus::BadHeaderSum},
        {"bad payload sum", n - 1, static_cast<BYTE>(good[static_cast<size_t>(n - 1)] ^ 0x40), n,
         DecodeStatus::BadPayloadSum},
        {"payload byte changed", 21, 0x02, n, DecodeStatus::BadPayloadSum},
        {"lying length byte", -1, 0, n - 1, DecodeStatus::Truncated},
        {"header only", -1, 0, 20, DecodeStatus::Truncated},
        {"cut in the header", -1, 0, 16, DecodeStatus::Truncated},
        {"magic only", -1, 0, 8, DecodeStatus::Truncated},
        {"not even the magic", -1, 0, 7, DecodeStatus::NotIptv},
        {"empty", -1, 0, 0, DecodeStatus::NotIptv},
    };
    for (const Case& c : cases) {
        auto bytes = good;
        if (c.index >= 0)
            bytes[static_cast<size_t>(c.index)] = c.value;
        iptv::Packet p;
        // The vector keeps its full length even in the shortened cases, so the decoder must go by
        // the size it is given.
        EXPECT_EQ(iptv::Decode(bytes.data(), c.size, p), c.expected) << c.fault;
        EXPECT_EQ(p.payload, nullptr) << c.fault;
    }
}

TEST(IptvPacket, LengthFieldOfZeroOrAboveTheLimitIsRejected)
{
    // 128 bytes hold a packet with L = 107, which needs 127. That length is therefore refused for
    // the limit itself and not for missing bytes.
    std::vector<BYTE> bytes(128, 0);
    std::copy(iptv::MAGIC, iptv::MAGIC + 8, bytes.begin());
    bytes[14] = 0x74;
    bytes[16] = 0x0E;
    for (int length : {0, 107, 0xFFFF}) {
        bytes[17] = static_cast<BYTE>(length >> 8);
        bytes[18] = static_cast<BYTE>(length & 0xFF);
        // Recomputed for each length, so the header sum is right and the length alone causes the
        // rejection. For 107 it is 0x0E + 0x6B = 0x79.
        bytes[19] = static_cast<BYTE>((bytes[15] + bytes[16] + bytes[17] + bytes[18]) & 0xFF);
        iptv::Packet p;
        // 0xFFFF also goes far beyond the buffer, yet TooLong is expected, so the limit must be
        // checked before the available size.
        EXPECT_EQ(iptv::Decode(bytes.data(), 128, p), length == 0 ? DecodeStatus::ZeroLength : DecodeStatus::TooLong)
            << length;
    }
}

TEST(IptvPacket, APacketCutAtAnyByteIsNeverAccepted)
{
    const auto good = Build(26, {0, 192, 168, 1, 20, 255, 255, 255, 0, 192, 168, 1, 1});
    for (int size = 0; size < static_cast<int>(good.size()); ++size) {
        iptv::Packet p;
        const DecodeStatus s = iptv::Decode(good.data(), size, p);
        // Short cuts lack the complete magic and longer ones lack part of the packet; either
        // status is accepted here.
        EXPECT_TRUE(s == DecodeStatus::Truncated || s == DecodeStatus::NotIptv) << size;
    }
    iptv::Packet p;
    // Confirms that the cut alone caused the failures above.
    EXPECT_EQ(iptv::Decode(good.data(), static_cast<int>(good.size()), p), DecodeStatus::Ok);
}

TEST(IptvPacket, EncodeRefusesWhatDoesNotFit)
{
    BYTE small[24] = {};
    iptv::Packet p;
    p.length = 5;
    // 20 + 5 = 25 bytes do not fit in 24, while 20 + 4 fill the buffer exactly. Length 0 is
    // refused because it leaves no place for the check byte.
    EXPECT_EQ(iptv::Encode(small, sizeof(small), p), -1);
    p.length = 4;
    EXPECT_EQ(iptv::Encode(small, sizeof(small), p), 24);
    p.length = 0;
    EXPECT_EQ(iptv::Encode(small, sizeof(small), p), -1);
}

TEST(IptvPacket, DescribeNamesEveryFieldFromTheLayout)
{
    const BYTE sender[4] = {192, 168, 1, 20};
    const auto bytes = Build(0x000E, {0x00, 0x01}, sender);
    // The port and length are printed in decimal, the mark, code, sums and payload in hex: hsum=11
    // is 0x0E + 0x03.
    EXPECT_EQ(iptv::Describe(bytes.data(), static_cast<int>(bytes.size())),
              "magic=IPTV_CMD sender=192.168.1.20 port=9001 mark=74 code=000E length=3 hsum=11 "
              "payload=[00 01] psum=01");
    // Thirteen bytes end in the middle of the two-byte port, so its name appears without a value
    // and the text stops there.
    EXPECT_EQ(iptv::Describe(bytes.data(), 13), "magic=IPTV_CMD sender=192.168.1.20 port= (cut)");
}
