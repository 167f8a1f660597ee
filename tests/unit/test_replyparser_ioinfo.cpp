// The input/output information text of an AV-over-IP unit.
#include <gtest/gtest.h>

#include "device/unitreplyreader.h"
#include "tests/support/replytest_support.h"

using namespace replytest;

namespace {

// Checks how CUnitReplyReader::ParseIoInfoReply fills the input and output tables, the unit's own
// video wall place and the release date. A reply is a header with system ID and counts, then one
// fixed-width row per input, then one per output. Row and Head build these parts by hand for tests
// that need exact lengths; others load a saved reply and alter it. A row has 4 + 4 + 15 + 17 + 16
// characters plus five semicolons, 61 in all, and the length and offset sums below rely on that.
CString Row(int id, int sysid, const char* ip, const char* mac, const char* name)
{
    return CString::Formatted(u"%04d;%04d;%-15s;%-17s;%-16s;", id, sysid, ip, mac, name);
}

// The header has four semicolons and three four-digit numbers, 16 characters, so the first row
// begins at index 16. The leading semicolon is required: a text that starts otherwise is refused.
CString Head(int sysid, int inputs, int outputs)
{
    return CString::Formatted(u";%04d;%04d;%04d;", sysid, inputs, outputs);
}

TEST(IoInfoReply, EncoderRowsAndReleaseDate)
{
    auto d = MakeDevice({37});
    CUnitReplyReader(*d).ParseIoInfoReply(LoadReply("ioinfo_encoder.txt"), CString());
    EXPECT_EQ(d->NewSystemID, 12);
    EXPECT_EQ(d->NumInputs, 2);
    EXPECT_EQ(d->NumOutputs, 1);
    ASSERT_EQ(d->Inputs.size(), 2u);
    ASSERT_EQ(d->Outputs.size(), 1u);
    EXPECT_EQ(d->Inputs[0]->Input, 1);
    EXPECT_EQ(d->Inputs[0]->SysID, 12);
    EXPECT_EQ(d->Inputs[0]->IP, u"192.168.001.011");
    EXPECT_EQ(d->Inputs[0]->MAC, u"00:1A:2B:3C:4D:70");
    // Without an owner there are no known units to compare with, so the spelling of the reply
    // stays.
    EXPECT_EQ(d->Inputs[0]->Name, u"lobby encoder");
    EXPECT_EQ(d->Inputs[1]->Name, u"Chapel Encoder");
    // The number comes from the row itself and not from its place in the table: the first output
    // carries 5.
    EXPECT_EQ(d->Outputs[0]->Input, 5);
    EXPECT_EQ(d->Outputs[0]->SysID, 21);
    EXPECT_EQ(d->Outputs[0]->Name, u"Lobby Screen");
    EXPECT_EQ(d->ReleaseDate, u"2024-05-17");
}

TEST(IoInfoReply, NamesTakeTheKnownUnitsSpelling)
{
    CSDevice lobby, chapel, screen;
    lobby.MainIPAddress = u"192.168.1.11";
    lobby.DeviceName = u"Lobby Encoder";
    chapel.MainIPAddress = u"192.168.1.13";
    chapel.DeviceName = u"Another Name";
    screen.MainIPAddress = u"192.168.001.021";
    screen.DeviceName = u"LOBBY SCREEN";
    TestFrame frame;
    // The empty entry has to be skipped, and the matching unit stands last, so the search must go
    // through the whole list.
    frame.encoders = {nullptr, &chapel, &lobby};
    frame.decoders = {&screen};
    auto d = MakeDevice({37});
    d->SetOwner(&frame);
    CUnitReplyReader(*d).ParseIoInfoReply(LoadReply("ioinfo_encoder.txt"), CString());
    EXPECT_EQ(d->Inputs[0]->Name, u"Lobby Encoder");
    EXPECT_EQ(d->Inputs[1]->Name, u"Chapel Encoder");  // another name at that address
    EXPECT_EQ(d->Outputs[0]->Name, u"LOBBY SCREEN");
    d->SetOwner(nullptr);
}

TEST(IoInfoReply, DecoderVideoWallPlace)
{
    // All rows read the same reply, which carries 103 as the wall number. Type 40 turns it into
    // 103 - 100 = 3 and marks the place with 2 instead of 1.
    struct {
        int type;
        int id, isVW, mosaic, mainHor;
    } rows[] = {
        {40, 3, 2, 3, 1},    // above 100 on this model: a mosaic
        {38, 103, 1, 0, 3},  // the same number elsewhere stays a wall ID
        {42, 103, 1, 0, 3},
    };
    for (const auto& r : rows) {
        // Version 20000 keeps the type 40 row clear of the name shift of old firmware, which would
        // spoil the output name checked at the end.
        auto d = MakeDevice({r.type, 0, 20000});
        CUnitReplyReader(*d).ParseIoInfoReply(LoadReply("ioinfo_decoder.txt"), CString());
        const IODeviceInfo& own = d->OwnIo;
        EXPECT_EQ(own.VW_ID, r.id) << r.type;
        EXPECT_EQ(own.isVW, r.isVW) << r.type;
        EXPECT_EQ(own.MosaicType, r.mosaic) << r.type;
        EXPECT_EQ(own.VW_MainHor, r.mainHor) << r.type;
        EXPECT_EQ(own.VW_MainVer, 2);
        EXPECT_EQ(own.VW_MainPos, 2);
        EXPECT_EQ(own.VW_BezelWidth, 10);
        EXPECT_EQ(own.VW_BezelHeight, 12);
        EXPECT_EQ(own.VW_ScreenWidth, 1920);
        EXPECT_EQ(own.VW_ScreenHeight, 1080);
        EXPECT_EQ(own.VW_MoveLeft, 1);
        EXPECT_EQ(own.VW_MoveDown, 4);
        EXPECT_EQ(own.VW_ScaleWidth, 5);
        EXPECT_EQ(own.VW_ScaleHeight, 6);
        EXPECT_EQ(own.VW_Rotate, 1);
        EXPECT_EQ(d->ReleaseDate, u"v1.5.9 2023-11-02");
        EXPECT_EQ(d->Outputs[1]->Name, u"Wall Decoder 2");
    }
}

// Wall number 0 clears the ID and the wall mark only. The other place values are not read, so the
// preset 7 stays although the reply holds 2.
TEST(IoInfoReply, DecoderOutsideAnyWall)
{
    CString text = LoadReply("ioinfo_decoder.txt");
    text.Replace(u"0103;0003;", u"0000;0003;");
    auto d = MakeDevice({38});
    d->OwnIo.isVW = 1;
    d->OwnIo.VW_MainVer = 7;
    CUnitReplyReader(*d).ParseIoInfoReply(text, CString());
    EXPECT_EQ(d->OwnIo.isVW, 0);
    EXPECT_EQ(d->OwnIo.VW_ID, 0);
    EXPECT_EQ(d->OwnIo.VW_MainVer, 7);
}

TEST(IoInfoReply, LengthCheckKeepsOnlyTheCounts)
{
    CString rows = Row(1, 1, "192.168.001.001", "00:00:00:00:00:01", "A") + Row(2, 2, "192.168.001.002", "00:00:00:00:00:02", "B");
    // The field widths are minimums, so a longer value would widen a row. This stops the test
    // before the 121 and 122 below lose their meaning.
    ASSERT_EQ(rows.GetLength(), 122);
    // Two rows need 2 * 61 = 122 characters. With one fewer no row is stored at all, not even the
    // complete first one, but the system ID and counts from the header remain.
    for (int length : {121, 122}) {
        auto d = MakeDevice({39, 0, 20000});
        CUnitReplyReader(*d).ParseIoInfoReply(Head(4, 2, 0) + rows.Left(length), CString());
        EXPECT_EQ(d->NewSystemID, 4);
        EXPECT_EQ(d->NumInputs, 2);
        EXPECT_EQ(d->Inputs.size(), length == 121 ? 0u : 2u) << length;
    }
}

TEST(IoInfoReply, TextNotStartingWithSemicolonChangesNothing)
{
    CString text = LoadReply("ioinfo_encoder.txt");
    text.SetAt(0, u' ');
    auto d = MakeDevice({37});
    std::string before = Snapshot(*d);
    CUnitReplyReader(*d).ParseIoInfoReply(text, CString());
    EXPECT_EQ(Snapshot(*d), before);
}

// The reply brings two inputs for a table of four. The first two rows are overwritten, and the
// others keep their place and their names.
TEST(IoInfoReply, TablesOnlyGrow)
{
    auto d = MakeDevice({37, 0, 20000, 0, 0, 4, 0});
    d->Inputs[3]->Name = u"Fourth";
    CUnitReplyReader(*d).ParseIoInfoReply(LoadReply("ioinfo_encoder.txt"), CString());
    ASSERT_EQ(d->Inputs.size(), 4u);
    EXPECT_EQ(d->Inputs[0]->Name, u"lobby encoder");
    EXPECT_EQ(d->Inputs[2]->Name, u"Input 3");
    EXPECT_EQ(d->Inputs[3]->Name, u"Fourth");
}

TEST(IoInfoReply, OldFirmwareNamesMoveUpOneRow)
{
    CString text = Head(1, 3, 1) + Row(1, 1, "192.168.001.001", "00:00:00:00:00:01", "A") +
                   Row(2, 2, "192.168.001.002", "00:00:00:00:00:02", "B") +
                   Row(3, 3, "192.168.001.003", "00:00:00:00:00:03", "C") +
                   Row(4, 4, "192.168.001.004", "00:00:00:00:00:04", "D");
    // 10599 and 10600 lie on either side of version 1.6.0. Below it each input takes the name of
    // the row after it, so the third input gets "D" from the output's row and the output keeps its
    // default name. The fourth entry of each list is the output's.
    struct {
        int version;
        const char16_t* names[4];
    } rows[] = {
        {10599, {u"B", u"C", u"D", u"Output 1"}},
        {10600, {u"A", u"B", u"C", u"D"}},
    };
    for (const auto& r : rows) {
        auto d = MakeDevice({39, 0, r.version});
        CUnitReplyReader(*d).ParseIoInfoReply(text, CString());
        ASSERT_EQ(d->Inputs.size(), 3u);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(d->Inputs[i]->Name, r.names[i]) << r.version << " " << i;
        EXPECT_EQ(d->Outputs[0]->Name, r.names[3]) << r.version;
    }
    // Without outputs the last input takes the known unit's name.
    CSDevice unit;
    unit.MainIPAddress = u"192.168.1.3";
    unit.DeviceName = u"Known";
    TestFrame frame;
    frame.encoders = {&unit};
    auto d = MakeDevice({40, 0, 100});
    d->SetOwner(&frame);
    // Mid skips the 16-character header and takes the three input rows, 183 characters. With no
    // output row to follow, the last input has no next name, and the unit known at its address
    // supplies one in place of "C".
    CString noOutputs = Head(1, 3, 0) + text.Mid(16, 3 * 61);
    while (noOutputs.GetLength() < 16 + 3 * 61 + 90)
        noOutputs += u" ";
    CUnitReplyReader(*d).ParseIoInfoReply(noOutputs, CString());
    ASSERT_EQ(d->Inputs.size(), 3u);
    EXPECT_EQ(d->Inputs[2]->Name, u"Known");
    d->SetOwner(nullptr);
}

// Empty parentheses count as no date, so the earlier value is kept and not cleared.
TEST(IoInfoReply, EmptyParenthesesLeaveTheDate)
{
    CString text = LoadReply("ioinfo_encoder.txt");
    text.Replace(u"(2024-05-17)", u"()");
    auto d = MakeDevice({37});
    d->ReleaseDate = u"old";
    CUnitReplyReader(*d).ParseIoInfoReply(text, CString());
    EXPECT_EQ(d->ReleaseDate, u"old");
}

}  // namespace
