// The chain of reply parsers: identification reply, then the A/V status
// reply, then the status dump, each handing on as the replies demand.
#include <gtest/gtest.h>

#include <algorithm>

#include "device/unitreplyreader.h"
#include "tests/support/replytest_support.h"

using namespace replytest;

namespace {

bool Changed(const std::vector<std::string>& names, const std::string& prefix)
{
    return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return n.rfind(prefix, 0) == 0; });
}

// One reply to a new device: the type comes from the identification, the
// network from the A/V status, the tables from the dump that the type picks.
TEST(ReplyChain, FirstReplyRunsAllThreeInOrder)
{
    CSDevice d;
    d.MainIPAddress = u"192.168.1.11";
    d.ParseIdentificationReply(LoadReply("ident_nx470enc.txt"));
    EXPECT_EQ(d.DeviceType, 37);                      // identification
    EXPECT_EQ(d.DeviceName, u"Lobby Encoder 01");     // A/V status
    EXPECT_EQ(d.VideoIPAddress, u"169.254.010.011");  // A/V status
    EXPECT_EQ(d.Inputs.size(), 2u);                   // status dump
    EXPECT_EQ(d.RSBaudrate[2], 9600);                 // status dump
    // The A/V status reply read the versions only because the identification
    // reply had not found them first: they are the identification's.
    EXPECT_EQ(d.VideoVersion, u"3.0.1");
}

TEST(ReplyChain, DumpSeesWhatTheStatusReplyStored)
{
    // The FZ dump cuts the address texts that the A/V status reply stored.
    CSDevice d;
    d.ParseIdentificationReply(LoadReply("ident_fz4x4g2.txt"));
    EXPECT_EQ(d.MainMAC, u"00:1A:2B:3C:4D:60");
    EXPECT_EQ(d.MainIPAddress, u"192.168.001.060");
    // The control box's dump section follows the version the identification
    // reply just read.
    for (const char* name : {"ident_lt650_v1.txt", "ident_lt650_v2.txt"}) {
        CSDevice box;
        box.ParseIdentificationReply(LoadReply(name));
        bool v2 = std::string(name).find("v2") != std::string::npos;
        EXPECT_EQ(box.LT_Dev_Type, v2 ? 23 : 0) << name;
        EXPECT_EQ(box.Inputs.size(), v2 ? 0u : 3u) << name;
    }
}

TEST(ReplyChain, IdentificationHandsOnOnlyWithATypeCode)
{
    // A header naming no known model leaves a new device at type 0: only the
    // model name changes, nothing is handed on.
    CString reply = LoadReply("ident_gm42.txt");
    reply.Replace(u"ZV-GM42,", u"ZV-XX42,");
    CSDevice d;
    std::string before = Snapshot(d);
    d.ParseIdentificationReply(reply);
    EXPECT_EQ(ChangedNames(before, Snapshot(d)), std::vector<std::string>{"ModelName"});

    // The controller's identity block never hands on, even with a dump after it.
    CString formA = LoadReply("ident_rq3000_forma.txt") + LoadReply("ident_lt650_v1.txt");
    CSDevice controller;
    controller.ParseIdentificationReply(formA);
    EXPECT_EQ(controller.DeviceType, 34);
    EXPECT_TRUE(controller.Inputs.empty());
    EXPECT_EQ(controller.MainIPAddress, u"0.0.0.0");

    // Without the dashed line nothing at all is read.
    CString noDashes = LoadReply("ident_gm42.txt");
    noDashes.Replace(u"------", u"======");
    CSDevice plain;
    before = Snapshot(plain);
    plain.ParseIdentificationReply(noDashes);
    EXPECT_EQ(Snapshot(plain), before);
}

TEST(ReplyChain, KnownDeviceStillHandsOnForAnUnknownHeader)
{
    CString reply = LoadReply("ident_gm42.txt");
    reply.Replace(u"ZV-GM42,", u"ZV-XX42,");
    auto d = MakeDevice({18, 0, 0, 4, 2});
    d->ParseIdentificationReply(reply);
    EXPECT_EQ(d->DeviceType, 18);
    EXPECT_EQ(d->MainIPAddress, u"192.168.001.062");
    EXPECT_EQ(d->Sw_EDID[0], 261);
}

TEST(StatusDumpEntry, ShortOrUnframedDumpsAreIgnored)
{
    CString dump = LoadReply("ident_vex2x1.txt");
    struct {
        const char* name;
        CString text;
    } rows[] = {
        {"99 characters", CString(u"x------\r\nVideo Output : Input = 02 --\r\n") + CString(u' ', 60)},
        {"dashes at the start", CString(u"------\r\n") + dump},
        {"no dashes", CString(u"Video Output : Input = 02 --\r\n") + CString(u' ', 100)},
    };
    ASSERT_EQ(rows[0].text.GetLength(), 99);
    for (const auto& r : rows) {
        auto d = MakeDevice({5, 0, 0, 2, 1});
        std::string before = Snapshot(*d);
        CUnitReplyReader(*d).ParseStatusDump(r.text, 1);
        EXPECT_EQ(Snapshot(*d), before) << r.name;
    }
    CString padded = rows[0].text + u" ";
    auto d = MakeDevice({5, 0, 0, 2, 1});
    CUnitReplyReader(*d).ParseStatusDump(padded, 0);
    EXPECT_EQ(d->Sw_Input[0], 2);
}

// A reply of one family read into a device of another type: every section
// is entered only by its own type codes.
TEST(StatusDumpEntry, TypesWithoutASectionReadNothing)
{
    for (const std::string& name : AllReplyNames()) {
        for (int type : {0, 14, 35, 36, 43, 44, 45, 48}) {
            auto d = MakeDevice({type, 0, 0, 8, 8, 2, 2});
            std::string before = Snapshot(*d);
            CUnitReplyReader(*d).ParseStatusDump(LoadReply(name), 1);
            EXPECT_EQ(Snapshot(*d), before) << name << " as type " << type;
        }
    }
}

TEST(StatusDumpEntry, OtherFamiliesRepliesAreIgnored)
{
    struct {
        const char* fixture;
        int type;
    } rows[] = {
        {"ident_camera.txt", 46},        {"ident_qmbpstx.txt", 47},     {"ident_nx5700dec.txt", 32},
        {"ident_lt650_v2.txt", 38},      {"ident_jb8_3.txt", 11},       {"ident_orb8x8.txt", 31},
        {"ident_vex8x8d.txt", 15},       {"ident_j2x1hmtx.txt", 29},    {"ident_gm42.txt", 30},
        {"ident_hv4x4prok.txt", 24},     {"ident_py2x4.txt", 9},        {"ident_4x4rwb.txt", 3},
    };
    for (const auto& r : rows) {
        auto d = MakeDevice({r.type, 0, 0, 4, 4, 4, 4});
        std::string before = Snapshot(*d);
        CUnitReplyReader(*d).ParseStatusDump(LoadReply(r.fixture), 0);
        std::vector<std::string> changed = ChangedNames(before, Snapshot(*d));
        EXPECT_TRUE(changed.empty()) << r.fixture << " as type " << r.type << ": " << changed.size()
                                     << " values changed, first " << (changed.empty() ? "" : changed[0]);
    }
}

TEST(ReplyChain, EveryReplyChangesItsOwnFamilysValuesOnly)
{
    // The control ports of the AV-over-IP units are untouched by any other family.
    for (const std::string& name : AllReplyNames()) {
        if (name.find("nx") != std::string::npos)
            continue;
        CSDevice d;
        std::string before = Snapshot(d);
        d.ParseIdentificationReply(LoadReply(name));
        std::vector<std::string> changed = ChangedNames(before, Snapshot(d));
        EXPECT_FALSE(Changed(changed, "P1.")) << name;
        EXPECT_FALSE(Changed(changed, "OwnIo.v")) << name;
    }
}

}  // namespace

#include "device/replydispatch.h"

namespace {

// The controller link's collected reply reaches the parser its command and
// the link's model code pick.
TEST(ReplyDispatch, StatusRepliesReachTheirParser)
{
    CString reply = LoadReply("ident_nx5700dec.txt");
    struct {
        int linkModel;
        StatusCommand command;
        bool identified;  // the identification reply ran (the type is found)
        size_t walls;     // the walls kept before the dump
    } rows[] = {
        {0, StatusCommand::Status, true, 1 + 3},
        {32, StatusCommand::Status, true, 1 + 3},
        {40, StatusCommand::Status, false, 1 + 3},
        {40, StatusCommand::StatusAll, false, 3},  // "STAA" lets the dump empty them
        {0, StatusCommand::StatusAll, false, 3},
    };
    for (const auto& r : rows) {
        auto d = MakeDevice({40, 1});
        d->ModelName = u"as known";
        d->VideoWalls.push_back(std::make_unique<VideoWallInfo>());
        EXPECT_TRUE(ReadStatusReply(*d, r.linkModel, r.command, reply));
        EXPECT_EQ(d->ModelName == u"ZV-NX5700DEC-II", r.identified) << r.linkModel;
        EXPECT_EQ(d->VideoWalls.size(), r.walls) << r.linkModel;
    }
    auto d = MakeDevice({40});
    std::string before = Snapshot(*d);
    EXPECT_FALSE(ReadStatusReply(*d, 0, StatusCommand::Status, reply.Left(200)));
    EXPECT_EQ(Snapshot(*d), before);
}

}  // namespace
