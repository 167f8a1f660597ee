// The three standing switchers built from what a scan found: the IP switcher
// from the scanned records, the 4K and NX5700 switchers from a master
// encoder's switch data, bound to the units at its addresses, with the video
// walls and mosaics their decoders report.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/devicemodels.h"
#include "device/switchertables.h"
#include "tests/support/devicetestsupport.h"
#include "scan/scancontext.h"
#include "scan/switcherbuild.h"
#include "scan/switcherunits.h"

namespace {

// The fixture fills a scan context by hand, runs the build and checks the switchers at positions 0
// (IP), 1 (4K) and 2 (NX5700). Tx and Rx append scanned records, Unit adds found devices,
// OwnTables gives a device its switch data and InWall places a decoder in a wall. All of this has
// to be in place before Build, which reads it once. The callback given to the build appends to
// selected, so that list holds the switchers made the controller, in order.
class SwitcherBuild : public ::testing::Test {
protected:
    void SetUp() override { ctx.RecreateSwitchers(&frame, 1); }

    void Build()
    {
        BuildSwitchersFromScan(ctx, [this](CSDevice* s) { selected.push_back(s); });
    }
    CSDevice& Switcher(int position) { return *ctx.m_arrSwitchers[static_cast<size_t>(position)]; }

    ScannedTxRecord& Tx(const char16_t* ip, const char16_t* name, int id)
    {
        ScannedTxRecord& r = ctx.m_txRecords[static_cast<size_t>(ctx.m_nTxCount++)];
        r.IpAddr = ip;
        r.Name = name;
        // The count was already raised when the record was picked, so the first record ends in 01,
        // the second in 02. The different endings let a test follow a record through the sorting.
        r.MacAddr = CString(u"00:11:22:33:44:") + CString::Formatted(u"%02d", ctx.m_nTxCount);
        r.Id = id;
        return r;
    }
    ScannedRxRecord& Rx(const char16_t* ip, const char16_t* name, int id)
    {
        ScannedRxRecord& r = ctx.m_rxRecords[static_cast<size_t>(ctx.m_nRxCount++)];
        r.IpAddr = ip;
        r.Name = name;
        r.Id = id;
        return r;
    }
    // A found unit in the context's list and the owner's (which the
    // output numbering reads).
    CSDevice* Unit(int type, const CString& ip, int systemId)
    {
        // The same pointer goes into the context's list and the frame's. A test that starts over
        // deletes the units through the context's list and only clears the frame's, so that no
        // unit is deleted twice.
        auto* u = new CSDevice();
        u->DeviceType = type;
        u->MainIPAddress = ip;
        u->SystemID = systemId;
        u->OwnIo.SysID = systemId;
        u->DeviceName = CString(u"Unit ") + ip;
        const bool enc = IsEncoderType(type);
        (enc ? ctx.m_arrEncoders : ctx.m_arrDecoders).push_back(u);
        (enc ? frame.encoders : frame.decoders).push_back(u);
        return u;
    }
    // The unit's own switch data: inputs at `ins`, outputs at `outs`.
    static void OwnTables(CSDevice& u, const std::vector<const char16_t*>& ins, const std::vector<const char16_t*>& outs)
    {
        u.Inputs.clear();
        u.Outputs.clear();
        for (const char16_t* ip : ins) {
            u.Inputs.push_back(std::make_unique<IODeviceInfo>());
            u.Inputs.back()->IP = ip;
            // This is the same text that Unit gives as DeviceName to the device at this address,
            // so tables made for several units agree on names until a test renames an entry.
            u.Inputs.back()->Name = CString(u"Unit ") + ip;
        }
        for (const char16_t* ip : outs) {
            u.Outputs.push_back(std::make_unique<IODeviceInfo>());
            u.Outputs.back()->IP = ip;
            u.Outputs.back()->Name = CString(u"Unit ") + ip;
        }
    }
    // Decoder `d` shows window `pos` of wall `id` (w x h, one display each).
    static void InWall(CSDevice& d, int id, int w, int h, int pos, int kind = 1, int mosaic = 0)
    {
        IODeviceInfo& o = d.OwnIo;
        o.isVW = kind;
        o.VW_ID = id;
        o.VW_MainHor = w;
        o.VW_MainVer = h;
        o.VW_MainPos = pos;
        o.VW_SubHor = 1;
        o.VW_SubVer = 1;
        o.VW_SubPos = 0;
        o.MosaicType = mosaic;
        o.VW_BezelWidth = 7;
    }

    RecordingFrame frame;
    CScanContext ctx;
    std::vector<CSDevice*> selected;
};

TEST_F(SwitcherBuild, IpSwitcherTakesTheRecordsInAddressOrder)
{
    // Sorted as text, .20 and .30 would come before .4. The expected order First, Second, Third
    // therefore holds only if the addresses are compared by their numbers.
    Tx(u"192.168.1.30", u"Third", 3);
    Tx(u"192.168.1.4", u"First", 1);
    Tx(u"192.168.1.20", u"Second", 2);
    Rx(u"192.168.1.50", u"Rx", 7);
    Build();

    CSDevice& ip = Switcher(0);
    EXPECT_EQ(ip.NewDeviceName, CString(u"Video Over IP Switcher 3x1"));
    ASSERT_EQ(ip.Inputs.size(), 3u);
    ASSERT_EQ(ip.Outputs.size(), 1u);
    const char16_t* names[] = {u"First", u"Second", u"Third"};
    for (int i = 0; i < 3; ++i) {
        const IODeviceInfo& e = *ip.Inputs[static_cast<size_t>(i)];
        EXPECT_EQ(e.Name, CString(names[i]));
        EXPECT_EQ(e.Index, i);
        EXPECT_EQ(e.Input, i + 1);
        EXPECT_EQ(e.Link, 1);
        // The build sorts the context's records in place, so row i of the switcher and record i
        // still belong together. First was added second, and its address ending in 02 must now be
        // in row 0 of both.
        EXPECT_EQ(e.MAC, ctx.m_txRecords[static_cast<size_t>(i)].MacAddr);
    }
    // The output takes its Input from the Id of the decoder's record, 7 here, although the
    // switcher has only three inputs.
    EXPECT_EQ(ip.Outputs[0]->Input, 7);
    EXPECT_EQ(ip.MainIPAddress, CString(u"192.168.1.4"));
    EXPECT_EQ(ip.ScanLinked, 1);
    EXPECT_EQ(ip.ConnectionWork, 1);  // built from the scan: online
    EXPECT_EQ(ip.FamilyValue, 0);
    // No 4K or NX5700 units: only the IP switcher is made the controller.
    EXPECT_EQ(selected, std::vector<CSDevice*>{&ip});
}

TEST_F(SwitcherBuild, EmptyScanMakesAnEmptyIpSwitcherAndSelectsNothing)
{
    // Without records the IP switcher is still built and named, as 0x0; only the selection is left
    // out.
    Build();
    EXPECT_EQ(Switcher(0).NewDeviceName, CString(u"Video Over IP Switcher 0x0"));
    EXPECT_TRUE(Switcher(0).Inputs.empty());
    EXPECT_TRUE(Switcher(0).Outputs.empty());
    EXPECT_TRUE(selected.empty());
}

TEST_F(SwitcherBuild, DecodersOnlyGiveTheIpSwitcherTheFirstDecoderAddress)
{
    Rx(u"10.0.0.9", u"B", 0);
    Rx(u"10.0.0.3", u"A", 0);
    Build();
    EXPECT_EQ(Switcher(0).MainIPAddress, CString(u"10.0.0.3"));
    EXPECT_EQ(selected.size(), 1u);
}

TEST_F(SwitcherBuild, RecordsAtOneAddressKeepTheirOrder)
{
    Tx(u"10.0.0.2", u"Later", 0);
    Tx(u"10.0.0.1", u"Twin A", 0);
    Tx(u"10.0.0.1", u"Twin B", 0);
    // The twins compare as equal, so only a stable sort keeps A before B. Later was added first
    // and has to move behind both.
    SortScannedTables(ctx);
    EXPECT_EQ(ctx.m_txRecords[0].Name, CString(u"Twin A"));
    EXPECT_EQ(ctx.m_txRecords[1].Name, CString(u"Twin B"));
    EXPECT_EQ(ctx.m_txRecords[2].Name, CString(u"Later"));
}

TEST_F(SwitcherBuild, MasterIsTheCurrentOneElseTheLowestSystemIdWithSwitchData)
{
    struct Case {
        int current;   // index of the current master among the three, -1 none
        int expected;  // index of the master the switcher is built from
    } cases[] = {{-1, 1}, {2, 2}};
    for (const Case& c : cases) {
        // Each round starts with fresh units; those of the round before would otherwise still be
        // candidates for the master.
        CScanContext::DeleteDevices(ctx.m_arrEncoders);
        frame.encoders.clear();
        // The lowest ID, 3, is at index 1, neither first nor last, so picking by list position
        // would fail the first case. The second case names index 2 as current, which wins although
        // its ID 4 is higher.
        const int ids[] = {5, 3, 4};
        std::vector<CSDevice*> encs;
        for (int k = 0; k < 3; ++k) {
            CSDevice* e = Unit(DEVTYPE_NX470ENC, CString::Formatted(u"10.0.0.%d", k + 1), ids[k]);
            // The unit at index k gets k + 1 inputs, so the number of inputs in the built switcher
            // tells which unit's data was used: two for index 1, three for index 2.
            OwnTables(*e, std::vector<const char16_t*>(static_cast<size_t>(k + 1), u"10.0.0.1"), {});
            encs.push_back(e);
        }
        // From the second round on, the old reference names a deleted unit, so it has to be set
        // again before the build reads it.
        ctx.m_pSwitcherRef4k = c.current >= 0 ? encs[static_cast<size_t>(c.current)] : nullptr;
        Build4kSwitcherFromScan(ctx, true, nullptr);
        EXPECT_EQ(ctx.m_pSwitcherRef4k, encs[static_cast<size_t>(c.expected)]) << c.current;
        EXPECT_EQ(Switcher(1).MasterUnit, encs[static_cast<size_t>(c.expected)]);
        EXPECT_EQ(Switcher(1).Inputs.size(), static_cast<size_t>(c.expected + 1));
    }
}

TEST_F(SwitcherBuild, DefaultMasterWithoutIdBuildsNothingButIsStillSelected)
{
    // System ID 0 counts as having no ID, so this encoder does not become the master even though
    // it has switch data.
    CSDevice* e = Unit(DEVTYPE_NX470ENC, u"10.0.0.1", 0);
    OwnTables(*e, {u"10.0.0.1"}, {});
    // The switcher is filled with two inputs beforehand, while the encoder's own data has one.
    // Finding two afterwards shows that the build left the old tables alone instead of emptying or
    // replacing them.
    CSwitcherTables(Switcher(1)).InitSwitcher(u"Kept", 2, 0, 1);
    Build();
    EXPECT_EQ(Switcher(1).Inputs.size(), 2u);
    EXPECT_EQ(ctx.m_pSwitcherRef4k, nullptr);
    EXPECT_EQ(Switcher(1).ConnectionWork, 0);  // nothing built: stays offline
    EXPECT_EQ(selected, std::vector<CSDevice*>{&Switcher(1)});
}

TEST_F(SwitcherBuild, FourKSwitcherBindsInputsAndOutputsAndMarksTheUnits)
{
    CSDevice* master = Unit(DEVTYPE_NX470ENC, u"10.0.0.1", 1);
    CSDevice* enc2 = Unit(DEVTYPE_NX370ENC, u"10.0.0.2", 2);
    CSDevice* stray = Unit(DEVTYPE_NX5700ENC, u"10.0.0.3", 1);  // other family: never bound here
    CSDevice* dec1 = Unit(DEVTYPE_NX470DEC, u"10.0.0.11", 1);
    CSDevice* dec1Twin = Unit(DEVTYPE_NX370DEC, u"10.0.0.11", 2);
    // The master's data sets the size, 4x2. Of its inputs only .1 and .2 have a unit of the 4K
    // family: .3 belongs to the NX5700 encoder and .4 to no unit.
    OwnTables(*master, {u"10.0.0.1", u"10.0.0.2", u"10.0.0.3", u"10.0.0.4"}, {u"10.0.0.11", u"10.0.0.12"});
    // One input fewer than the master, with the same names in the rows it has, so only the count
    // can differ.
    OwnTables(*enc2, {u"10.0.0.1", u"10.0.0.2", u"10.0.0.3"}, {u"10.0.0.11", u"10.0.0.12"});
    OwnTables(*dec1, {u"10.0.0.1", u"10.0.0.2", u"10.0.0.3", u"10.0.0.4"}, {u"10.0.0.11", u"10.0.0.12"});
    // The counts of dec1 match the master's, so this one name is its only difference.
    dec1->Inputs[1]->Name = u"Renamed";
    enc2->OwnIo.CtrlDisp = 2;
    dec1->OwnIo.Input = 2;
    dec1->OwnIo.CtrlDisp = 1;
    dec1->OwnIo.LinkStatus = 1;
    dec1->OwnIo.AutoVSwitch = 1;
    dec1->SpecControl = 1;  // medical: automatic switching off
    dec1Twin->OwnIo.Input = 9;
    Build();

    CSDevice& sw = Switcher(1);
    EXPECT_EQ(sw.NewDeviceName, CString(u"4K Video Over IP Switcher 4x2"));
    EXPECT_EQ(sw.MainIPAddress, CString(u"10.0.0.1"));
    EXPECT_EQ(sw.FamilyValue, 1);
    EXPECT_EQ(sw.ScanLinked, 1);
    EXPECT_EQ(sw.ConnectionWork, 1);  // built from the found units: online
    ASSERT_EQ(sw.Inputs.size(), 4u);
    EXPECT_EQ(sw.Inputs[0]->Index, 0);
    EXPECT_EQ(sw.Inputs[1]->Index, 1);
    EXPECT_EQ(sw.Inputs[1]->Link, 1);
    EXPECT_EQ(sw.Inputs[1]->Reserved1, 1);
    EXPECT_EQ(sw.Inputs[1]->CtrlDisp, 2);
    EXPECT_EQ(sw.SrcControl, 1);
    for (int k : {2, 3}) {
        // Index is the unit's place in the context's list, from 0, so an input without a unit
        // needs -1 and not 0.
        EXPECT_EQ(sw.Inputs[static_cast<size_t>(k)]->Index, -1) << k;
        EXPECT_EQ(sw.Inputs[static_cast<size_t>(k)]->Link, 0) << k;
    }
    // The 4K switcher takes the first decoder at an address.
    EXPECT_EQ(sw.Outputs[0]->Index, 0);
    EXPECT_EQ(sw.Outputs[0]->Input, 2);
    // The decoder reports AutoVSwitch 1, but its SpecControl of 1 overrides that.
    EXPECT_EQ(sw.Outputs[0]->AutoVSwitch, 0);
    EXPECT_EQ(sw.Outputs[0]->Reserved1, 1);
    EXPECT_EQ(sw.SpecControl, 4);
    EXPECT_EQ(sw.Outputs[1]->Link, 0);

    // The mask keeps the marks together in one comparison, so an extra mark fails the test just as
    // a missing one does.
    EXPECT_EQ(master->Flags & 0xF10, UNIT_IN_SWITCHER);
    EXPECT_EQ(enc2->Flags & 0xF10, UNIT_IN_SWITCHER | UNIT_SWITCH_COUNT_DIFFERS);
    EXPECT_EQ(dec1->Flags & 0xF10, UNIT_IN_SWITCHER | UNIT_SWITCH_NAME_DIFFERS);
    EXPECT_EQ(stray->Flags & UNIT_IN_SWITCHER, 0);
    // The NX5700 encoder with a system ID is that family's master even
    // without switch data: its switcher is built empty and selected last.
    EXPECT_EQ(selected, (std::vector<CSDevice*>{&sw, &Switcher(2)}));
}

TEST_F(SwitcherBuild, Nx5700SwitcherTakesTheLastDecoderAtAnAddressAndItsRouting)
{
    CSDevice* master = Unit(DEVTYPE_NX5700ENC, u"10.0.1.1", 1);
    CSDevice* first = Unit(DEVTYPE_NX5700DEC, u"10.0.1.11", 1);
    CSDevice* second = Unit(DEVTYPE_NX5700DEC, u"10.0.1.11", 2);
    OwnTables(*master, {u"10.0.1.1"}, {u"10.0.1.11"});
    master->OwnIo.CtrlDisp = 1;
    first->OwnIo.Input = 1;
    // The two decoders share an address but differ in Input, 1 against 5, so the routing read back
    // tells them apart.
    second->OwnIo.Input = 5;
    second->OwnIo.AudInput = 3;
    second->OwnIo.USBInput = 4;
    Build();

    CSDevice& sw = Switcher(2);
    EXPECT_EQ(sw.NewDeviceName, CString(u"NX5700 Video Over IP Switcher 1x1"));
    EXPECT_EQ(sw.FamilyValue, 1);
    EXPECT_EQ(sw.SrcControl, 0);
    // Index 1 is the place of second in the decoder list; the 4K switcher would have bound index 0
    // here.
    EXPECT_EQ(sw.Outputs[0]->Index, 1);
    EXPECT_EQ(sw.Outputs[0]->Input, 5);
    EXPECT_EQ(sw.Outputs[0]->AudInput, 3);
    EXPECT_EQ(sw.Outputs[0]->USBInput, 4);
    EXPECT_EQ(ctx.m_pSwitcherRef5700, master);
}

TEST_F(SwitcherBuild, BothFamiliesWithoutRecordsEndWithTheNx5700SwitcherSelected)
{
    OwnTables(*Unit(DEVTYPE_NX470ENC, u"10.0.0.1", 1), {u"10.0.0.1"}, {});
    OwnTables(*Unit(DEVTYPE_NX5700ENC, u"10.0.1.1", 1), {u"10.0.1.1"}, {});
    Build();
    // Without scanned records the IP switcher is absent from the list. The order is checked too,
    // since the switcher selected last is the one that stays selected.
    EXPECT_EQ(selected, (std::vector<CSDevice*>{&Switcher(1), &Switcher(2)}));
}

TEST_F(SwitcherBuild, DecodersOfAWallRebuildItAndTheirWindows)
{
    CSDevice* master = Unit(DEVTYPE_NX470ENC, u"10.0.0.1", 1);
    OwnTables(*master, {u"10.0.0.1"}, {u"10.0.0.11", u"10.0.0.12", u"10.0.0.13", u"10.0.0.14"});
    for (int p = 1; p <= 4; ++p) {
        // Position p sits at address 10 + p, so positions 1 to 4 match the master's outputs .11 to
        // .14 in order.
        CSDevice* d = Unit(DEVTYPE_NX470DEC, CString::Formatted(u"10.0.0.%d", 10 + p), p);
        InWall(*d, 1, 2, 2, p);
        d->OwnIo.Input = 3;
    }
    Build();

    CSDevice& sw = Switcher(1);
    ASSERT_EQ(sw.VideoWalls.size(), 1u);
    const VideoWallInfo& wall = *sw.VideoWalls[0];
    EXPECT_EQ(wall.MainHor, 2);
    EXPECT_EQ(wall.MainVer, 2);
    EXPECT_EQ(wall.MainFirst, 1);
    // InWall gives each decoder a VW_BezelWidth of 7, and the wall is expected to hold that number
    // here.
    EXPECT_EQ(wall.EnableFlags[0], 7);
    for (int p = 0; p < 4; ++p) {
        // Windows counts from 0 and VW_MainPos from 1: the decoder at position 3 is checked in row
        // 2, with Number 3 and Source 4.
        EXPECT_EQ(wall.Windows[p].Number, p + 1) << p;
        // The window's origin: its position + 1 for one display at sub-position 0.
        EXPECT_EQ(wall.Windows[p].Source, p + 2) << p;
        EXPECT_EQ(wall.Windows[p].Enable, 3) << p;      // the decoder's input
        EXPECT_EQ(wall.Windows[p].Alpha, 0) << p;
        EXPECT_EQ(sw.Outputs[static_cast<size_t>(p)]->isVW, 1) << p;
        EXPECT_EQ(sw.Outputs[static_cast<size_t>(p)]->VW_ID, 1) << p;
    }
    EXPECT_EQ(sw.Outputs.size(), 4u);
    EXPECT_EQ(sw.BuildingFlag, 0);
    // Nothing went to the units while the walls were made.
    EXPECT_TRUE(frame.sentTexts.empty());
    EXPECT_TRUE(frame.connects.empty());
}

TEST_F(SwitcherBuild, ADecoderOfAHigherWallMakesTheWallsUpToIt)
{
    CSDevice* master = Unit(DEVTYPE_NX470ENC, u"10.0.0.1", 1);
    OwnTables(*master, {u"10.0.0.1"}, {u"10.0.0.11", u"10.0.0.12"});
    CSDevice* d1 = Unit(DEVTYPE_NX470DEC, u"10.0.0.11", 1);
    CSDevice* d2 = Unit(DEVTYPE_NX470DEC, u"10.0.0.12", 2);
    // Wall 3, one wide and two high, position 1, kind 2, mosaic type 4. Walls 1 and 2 are named by
    // no decoder.
    InWall(*d1, 3, 1, 2, 1, 2, 4);  // a mosaic
    InWall(*d2, 3, 1, 2, 2, 2, 4);
    d2->OwnIo.MosaicType = 9;  // only the first decoder of a wall sets it
    Build();

    CSDevice& sw = Switcher(1);
    // Wall IDs count from 1 and the list from 0, so wall 3 has to be at index 2. Walls 1 and 2 are
    // made to keep that relation.
    ASSERT_EQ(sw.VideoWalls.size(), 3u);
    const VideoWallInfo& wall = *sw.VideoWalls[2];
    EXPECT_EQ(wall.MosaicType, 4);
    EXPECT_EQ(wall.ID, 3);
    EXPECT_EQ(wall.Windows[0].Alpha, 0);
    EXPECT_EQ(wall.Windows[1].Alpha, 0);
    // A 1x2 wall has two windows, so row 2 is unused and keeps 255, while the rows that a decoder
    // set have 0.
    EXPECT_EQ(wall.Windows[2].Alpha, 255);
}

TEST_F(SwitcherBuild, WallIdsAndPositionsOutOfRangeAreSkipped)
{
    CSDevice* master = Unit(DEVTYPE_NX470ENC, u"10.0.0.1", 1);
    OwnTables(*master, {u"10.0.0.1"}, {u"10.0.0.11", u"10.0.0.12", u"10.0.0.13"});
    // Three ways to be out of range: a wall ID that is too high, then position 0, below the first,
    // then position 150 in a wall with a single display.
    InWall(*Unit(DEVTYPE_NX470DEC, u"10.0.0.11", 1), 200, 1, 1, 1);
    InWall(*Unit(DEVTYPE_NX470DEC, u"10.0.0.12", 2), 1, 1, 1, 0);
    InWall(*Unit(DEVTYPE_NX470DEC, u"10.0.0.13", 3), 2, 1, 1, 150);
    Build();
    CSDevice& sw = Switcher(1);
    // Wall 200 made no walls; walls 1 and 2 exist. No window row was set from a position outside the wall.
    ASSERT_EQ(sw.VideoWalls.size(), 2u);
    // A window set from a decoder gets Alpha 0, so 255 in every row means that none of the three
    // decoders reached a window.
    for (const auto& wall : sw.VideoWalls)
        for (const VideoWallWindow& w : wall->Windows)
            EXPECT_EQ(w.Alpha, 255);
}

}  // namespace
