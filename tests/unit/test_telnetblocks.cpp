// What the telnet probe reads: the trailer check, the telnet filter and the
// block-coded unit data.
#include <gtest/gtest.h>

#include <vector>

#include "comm/telnetblocks.h"
#include "tests/sim/simpackets.h"

using comm::CTelnetBlockReader;
using comm::CTelnetFilter;

namespace {

zvsim::Bytes Concat(std::initializer_list<zvsim::Bytes> parts)
{
    zvsim::Bytes all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// The last three bytes of a unit's hardware address; the info text puts the same three bytes
// before them for both units.
const uint8_t kTail1[3] = {0x10, 0x30, 0x01};
const uint8_t kTail2[3] = {0x10, 0x20, 0x02};
const int kSix[6] = {1, 2, 3, 4, 5, 6};
// Each number has its own value, so a swapped field shows. The third and fourth have five digits
// because their fields are five wide.
const int kTen[10] = {1920, 1080, 12345, 54321, 7, 8, 9, 10, 11, 12};

// A whole answer in the order the reader expects: a header announcing one input and one output,
// those two units, then the decoder's settings.
zvsim::Bytes DecoderAnswer(int v = 1)
{
    return Concat({zvsim::ConsoleHeaderBlock(1234, 1, 1),
                   zvsim::ConsoleUnitBlock(false, 1, 100, 0xC0A80165, kTail1, "TV1"),
                   zvsim::ConsoleUnitBlock(true, 2, 200, 0x0A000002, kTail2, "A very long display name"),
                   zvsim::ConsoleDecoderBlock(v, kSix, kTen, 99)});
}

// What the reader must make of DecoderAnswer(): numbers padded with zeros, address parts to three
// digits, and names padded or cut to 16 characters.
const char16_t* const kDecoderInfo =
    u";1234;0001;0001;"
    u"0001;0100;192.168.001.101;3a:c4:17:10:30:01;TV1             ;"
    u"0002;0200;010.000.000.002;3a:c4:17:10:20:02;A very long disp;"
    u"0001;0001;0002;0003;0004;0005;0006;1920;1080;12345;54321;0007;0008;0009;0010;0011;0012;0099;";

}  // namespace

TEST(TelnetBlocks, TrailerOfTheRequest)
{
    const BYTE request[10] = {0x53, 0x52, 0x50, 0x00, 0x00, 0x0C, 0x00, 0xF4, 0xFF, 0x0D};
    // The six bytes include the trailer. 00 00 0C 00 add up to 0x000C, whose 16-bit negative is
    // 0xFFF4, stored low byte first as F4 FF.
    EXPECT_TRUE(VerifySum16Trailer(request + 3, 6));
    EXPECT_EQ(comm::MakeSrpRequest(), std::vector<BYTE>(request, request + 10));
    BYTE bad[10];
    std::copy(request, request + 10, bad);
    bad[8] = 0xFE;
    EXPECT_FALSE(VerifySum16Trailer(bad + 3, 6));
    // A zero sum negates to 0x10000, whose 16 bits are zero.
    const BYTE zeros[4] = {0, 0, 0, 0};
    EXPECT_TRUE(VerifySum16Trailer(zeros, 4));
    // One byte cannot hold a two-byte trailer.
    EXPECT_FALSE(VerifySum16Trailer(zeros, 1));
}

// Each field must start where the one before it ended, and the last must end at the block's
// length. This catches a wrong offset or width before it shifts everything decoded after it.
TEST(TelnetBlocks, LayoutsHaveNoOverlapAndEndAtTheirLength)
{
    for (const comm::BlockLayout* l : {&comm::SrpRequestLayout, &comm::HeaderBlockLayout, &comm::InputBlockLayout,
                                       &comm::OutputBlockLayout, &comm::DecoderBlockLayout}) {
        int at = 0;
        bool trailerSeen = false;
        for (int i = 0; i < l->fieldCount; ++i) {
            const comm::BlockField& f = l->fields[i];
            EXPECT_EQ(f.offset, at) << l->tag << " " << f.meaning;
            at = f.offset + f.width;
            // The trailer must be a field in its own right, two bytes wide, and not merely a
            // position inside another one.
            if (f.offset == l->trailerAt) {
                EXPECT_EQ(f.width, 2) << l->tag;
                trailerSeen = true;
            }
        }
        EXPECT_EQ(at, l->length) << l->tag;
        EXPECT_TRUE(trailerSeen) << l->tag;
    }
}

TEST(TelnetBlocks, FilterDropsTelnetCommandsAcrossChunks)
{
    CTelnetFilter f;
    // 255 takes the two bytes after it along and 254 takes one, here the 'x' of the next chunk.
    // Neither the 0 nor the 'z' behind it reaches the text.
    const BYTE first[] = {'O', 255, 251, 1, 'K', 254};
    const BYTE second[] = {'x', '!', 0, 'z'};
    CString out = f.Filter(first, sizeof first);
    out += f.Filter(second, sizeof second);
    EXPECT_EQ(out, u"OK!");
    // The count to drop carries over: 255 at a chunk's end takes two bytes of the next.
    CTelnetFilter g;
    const BYTE a[] = {'a', 255};
    const BYTE b[] = {251, 3, 'b'};
    CString both = g.Filter(a, 2);
    both += g.Filter(b, 3);
    EXPECT_EQ(both, u"ab");
}

TEST(TelnetBlocks, DecoderAnswerBecomesTheInfoText)
{
    auto answer = DecoderAnswer();
    CTelnetBlockReader r(true);
    CString info;
    EXPECT_TRUE(r.Feed(answer.data(), static_cast<int>(answer.size()), info));
    EXPECT_EQ(info, kDecoderInfo);
}

// Network chunks can break anywhere, even inside a number or a trailer, so the reader has to keep
// partial blocks between calls. The first and last cut also feed it an empty chunk.
TEST(TelnetBlocks, AnswerSplitAtEveryPositionGivesTheSameText)
{
    auto answer = DecoderAnswer();
    for (size_t cut = 0; cut <= answer.size(); ++cut) {
        CTelnetBlockReader r(true);
        CString info;
        r.Feed(answer.data(), static_cast<int>(cut), info);
        r.Feed(answer.data() + cut, static_cast<int>(answer.size() - cut), info);
        // Done() is asked after both calls, since at the last cut the first call already had the
        // whole answer.
        ASSERT_TRUE(r.Done()) << cut;
        ASSERT_EQ(info, kDecoderInfo) << cut;
    }
}

TEST(TelnetBlocks, DecoderWithVZeroGetsTheFixedZeros)
{
    auto answer = DecoderAnswer(0);
    CTelnetBlockReader r(true);
    CString info;
    r.Feed(answer.data(), static_cast<int>(answer.size()), info);
    // The 18 settings fields take 92 characters: 16 of four digits and 2 of five, each with its
    // semicolon.
    CString tail = info.Right(92);
    // With the first value 0, the other numbers in the block are not shown, though it carries the
    // same ones as before.
    EXPECT_EQ(tail, u"0000;0000;0000;0000;0000;0000;0000;0000;0000;00000;00000;0000;0000;0000;0000;0000;0000;0000;");
}

// Without a valid header the counts of units are not known, so the good blocks behind it are not
// decoded and the text stays as it was.
TEST(TelnetBlocks, WrongHeaderTrailerIsConsumedAndBlocksTheRest)
{
    auto header = zvsim::ConsoleHeaderBlock(1, 1, 0);
    zvsim::SpoilTrailer(header);
    auto answer = Concat({header, zvsim::ConsoleUnitBlock(false, 1, 2, 1, kTail1, "TV1"),
                          zvsim::ConsoleDecoderBlock(1, kSix, kTen, 0)});
    CTelnetBlockReader r(true);
    CString info = u"before";
    r.Feed(answer.data(), static_cast<int>(answer.size()), info);
    EXPECT_EQ(info, u"before");
    EXPECT_EQ(r.Stage(), 0);
    EXPECT_FALSE(r.Done());
}

// A unit block that fails its check is passed over without using up the input the header
// announced; the next good block takes that place.
TEST(TelnetBlocks, WrongUnitTrailerIsSkippedWithoutWriting)
{
    auto bad = zvsim::ConsoleUnitBlock(false, 9, 9, 9, kTail1, "BAD");
    zvsim::SpoilTrailer(bad);
    auto answer = Concat({zvsim::ConsoleHeaderBlock(5, 1, 0), bad,
                          zvsim::ConsoleUnitBlock(false, 1, 2, 0x01020304, kTail1, "TV1")});
    CTelnetBlockReader r(false);
    CString info;
    r.Feed(answer.data(), static_cast<int>(answer.size()), info);
    EXPECT_EQ(info, u";0005;0001;0000;0001;0002;001.002.003.004;3a:c4:17:10:30:01;TV1             ;");
    EXPECT_EQ(r.Stage(), 2);
    // An encoder ends once 35 more bytes wait after its last block.
    EXPECT_FALSE(r.Done());
    // The filler only meets the count needed to finish; none of it enters the text.
    std::vector<BYTE> more(35, 'z');
    EXPECT_TRUE(r.Feed(more.data(), 35, info));
    EXPECT_EQ(info.Right(4), u"   ;");
}

TEST(TelnetBlocks, ChunkThatWouldOverflowTheBufferIsDropped)
{
    CTelnetBlockReader r(true);
    CString info;
    // With no inputs and no outputs announced, the settings block comes right after the header.
    auto header = zvsim::ConsoleHeaderBlock(7, 0, 0);
    r.Feed(header.data(), static_cast<int>(header.size()), info);
    EXPECT_EQ(info, u";0007;0000;0000;");
    // Together with the header this is one byte more than the buffer holds; the header's bytes
    // still count although they have been decoded.
    std::vector<BYTE> tooMuch(CTelnetBlockReader::BUFFER_SIZE - header.size() + 1, 'n');
    EXPECT_FALSE(r.Feed(tooMuch.data(), static_cast<int>(tooMuch.size()), info));
    auto settings = zvsim::ConsoleDecoderBlock(0, kSix, kTen, 0);
    // The settings are read as if the big chunk had never come: it was dropped whole, not cut to
    // fit.
    EXPECT_TRUE(r.Feed(settings.data(), static_cast<int>(settings.size()), info));
    EXPECT_EQ(info.Left(21), u";0007;0000;0000;0000;");
}
