// Replies cut short, read as the wrong family, or into tables with empty
// slots: the readers stay inside the text and the tables.
#include <gtest/gtest.h>

#include "device/replytext.h"
#include "device/unitreplyreader.h"
#include "tests/support/replytest_support.h"

using namespace replytest;

namespace {

std::unique_ptr<CSDevice> DeviceWithHoles(int type)
{
    auto d = MakeDevice({type, 1, 20000, 8, 8});
    for (int i = 0; i < 3; ++i) {
        d->Inputs.push_back(std::unique_ptr<IODeviceInfo>(i == 1 ? nullptr : new IODeviceInfo));
        d->Outputs.push_back(std::unique_ptr<IODeviceInfo>(i == 1 ? nullptr : new IODeviceInfo));
    }
    d->DumpWork = 1;  // the unit's own row is the empty slot
    return d;
}

// Every sample cut at many places, read from a new device.
TEST(ReplyRobustness, EveryCutOfEverySampleIsRead)
{
    for (const std::string& name : AllReplyNames()) {
        CString reply = LoadReply(name);
        for (int length = 0; length <= reply.GetLength(); length += 23) {
            CSDevice d;
            d.ParseIdentificationReply(reply.Left(length));
            auto io = MakeDevice({40, 0, 100});
            CUnitReplyReader(*io).ParseIoInfoReply(reply.Left(length), CString());
        }
    }
}

// Every sample as the dump of every type code, into tables with an empty slot.
TEST(ReplyRobustness, EverySampleAsEveryFamily)
{
    for (const std::string& name : AllReplyNames()) {
        CString reply = LoadReply(name);
        for (int type = 0; type < 49; ++type) {
            auto d = DeviceWithHoles(type);
            CUnitReplyReader(*d).ParseAvStatusReply(reply, 1, 1);
            CUnitReplyReader(*d).ParseIoInfoReply(reply, CString());
            auto e = DeviceWithHoles(type);
            e->ParseIdentificationReply(reply);
        }
    }
}

// No row of the dump is the unit's: its own status goes to the row at the
// index kept from before, or to the own record when that is past the table.
TEST(ReplyRobustness, OwnStatusFollowsTheKeptRowIndex)
{
    CString dump = LoadReply("ident_nx5700dec.txt");
    for (int kept : {1, 50}) {
        auto d = DeviceWithHoles(40);
        d->DumpWork = kept;
        d->MainIPAddress = u"10.9.9.9";
        CUnitReplyReader(*d).ParseStatusDump(dump, 0);
        ASSERT_EQ(d->Outputs.size(), 7u);
        EXPECT_EQ(d->DumpWork, kept);
        EXPECT_EQ(d->Outputs[1]->USBInput, kept == 1 ? 3 : 1) << kept;
        EXPECT_EQ(d->OwnIo.USBInput, 3) << kept;
    }
}

TEST(ReplyText, StepsStayInsideTheText)
{
    ReplyText w(CString(u"A = 12, B = xy--\r\nrest"));
    EXPECT_FALSE(w.SkipPastLabel(u"missing"));
    EXPECT_EQ(w.Length(), 22);
    EXPECT_TRUE(w.SkipPastLabel(u"A = "));
    EXPECT_EQ(w.TakeNumber(2), 12);
    EXPECT_EQ(w.TakeNumber(1000), 12);
    EXPECT_TRUE(w.MatchPrefix(u"12,"));
    EXPECT_FALSE(w.MatchPrefix(u"12, B = xy--\r\nrest and more"));
    CString value;
    EXPECT_TRUE(w.TakeToLabel(u"B = ", value));
    EXPECT_EQ(value, u"12, ");
    EXPECT_TRUE(w.TakeToTerminator(u"--\r", value));
    EXPECT_EQ(value, u"xy");
    EXPECT_TRUE(w.MatchPrefix(u"--\r"));  // the terminator stays
    EXPECT_EQ(w.TakeFixed(-3), u"");
    w.SkipChars(-5);
    EXPECT_EQ(w.TakeFixed(3), u"--\r");
    w.SkipChars(1000);
    EXPECT_TRUE(w.IsEmpty());
    EXPECT_EQ(w.TakeNumber(4), 0);
    EXPECT_FALSE(w.MatchPrefix(u"x"));
    EXPECT_TRUE(w.MatchPrefix(u""));
    EXPECT_EQ(w.Before(10).Length(), 0);
    EXPECT_EQ(w.From(10).Length(), 0);
}

TEST(ReplyText, PartsAndCuts)
{
    ReplyText w(CString(u"head|middle|tail"));
    w.SkipPastLabel(u"|");
    EXPECT_EQ(w.Before(w.Find(u"|")).Text(), u"middle");
    EXPECT_EQ(w.From(w.Find(u"|") + 1).Text(), u"tail");
    EXPECT_EQ(w.From(-4).Text(), u"middle|tail");
    ReplyText cut = w;
    cut.CutAt(3);
    EXPECT_EQ(cut.Text(), u"mid");
    cut.CutAt(-1);
    EXPECT_EQ(cut.Text(), u"mid");
    cut.CutAt(99);
    EXPECT_EQ(cut.Text(), u"mid");
}

TEST(ReplyText, NumbersAreReadAsUnsignedDecimal)
{
    struct {
        const char16_t* text;
        int width;
        int value;
    } rows[] = {
        {u"07", 2, 7},   {u" 7x", 3, 7}, {u"x7", 2, 0},        {u"1000", 3, 100},
        {u"", 2, 0},     {u"-5", 2, -5}, {u"99999999999", 11, -1},
    };
    for (const auto& r : rows)
        EXPECT_EQ(ReplyText(CString(r.text)).TakeNumber(r.width), r.value) << CString(r.text);
    int field = 3;
    EXPECT_FALSE(StoreInRange(field, 9, 0, 8));
    EXPECT_EQ(field, 3);
    EXPECT_TRUE(StoreInRange(field, 8, 0, 8));
    EXPECT_EQ(field, 8);
}

}  // namespace
