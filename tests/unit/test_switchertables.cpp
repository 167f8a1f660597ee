// The switcher's own tables: entries, bindings to units and scanned records,
// output numbering with video-wall membership, and the video-wall commands.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "common/addresshelpers.h"
#include "device/svwpacket.h"
#include "device/switchertables.h"
#include "tests/support/devicetestsupport.h"

namespace {

const char16_t* const Zero = u"00:00:00:00:00:00";

// A switcher of the given kind with its owner, `in` inputs and `out`
// outputs, start ID 1. Waits are recorded in the frame's event list.
class SwitcherTables : public ::testing::Test {
protected:
    // May be called several times in one test, for instance once per case. The frame is replaced
    // as a whole, so units, records and recorded traffic of the previous round drop out of it,
    // while the CSDevice objects stay alive in units until the test ends.
    void Make(int type, int in, int out, int firstId = 1)
    {
        frame = RecordingFrame();
        // Tx() and Rx() hand out references into these vectors, and tests keep them while adding
        // more records. The reserve prevents a reallocation that would leave those references
        // dangling; it holds for up to 16 records of each kind per Make().
        frame.txRecords.reserve(16);
        frame.rxRecords.reserve(16);
        // The switcher object is reused from one Make() to the next, so walls and sending flags
        // left by an earlier round are taken away here.
        sw.VideoWalls.clear();
        sw.ScanLinked = sw.ConnectionWork = 0;
        sw.BuildingFlag = 0;
        sw.DeviceType = type;
        sw.SetOwner(&frame);
        CSwitcherTables(sw).InitSwitcher(u"Sys", in, out, firstId);
        // InitSwitcher leaves Modified at 1. It is cleared so that a test sees the flag set by its
        // own call and not by the setup.
        sw.Modified = 0;
        // The log pointer is the address of a member, and assigning a new RecordingFrame replaces
        // the content without moving it. Waits therefore land between the frame's connects and
        // sends, in the order they happen.
        ui.log = &frame.events;
    }
    // Sorts the unit by the parity of its type: odd types (37, 41) go to the encoders, even ones
    // (38, 40, 42) to the decoders. Its place in that list, counted from 0, is the value expected
    // in an entry's Index once it is bound.
    CSDevice* Unit(int type, const char16_t* ip, const char16_t* mac, int systemId)
    {
        units.push_back(std::make_unique<CSDevice>());
        CSDevice* u = units.back().get();
        u->DeviceType = type;
        u->MainIPAddress = ip;
        u->MainMAC = mac;
        u->SystemID = systemId;
        u->DeviceName = CString(u"Unit ") + ip;
        (type % 2 ? frame.encoders : frame.decoders).push_back(u);
        return u;
    }
    // The record index that the binding calls take is the order of the Tx() calls since Make(),
    // counted from 0. The returned reference stays good within the reserve made there.
    ScannedTxRecord& Tx(const char16_t* mac, const char16_t* ip, const char16_t* name, int id)
    {
        frame.txRecords.emplace_back();
        ScannedTxRecord& r = frame.txRecords.back();
        r.MacAddr = mac;
        r.IpAddr = ip;
        r.Name = name;
        r.Id = id;
        return r;
    }
    ScannedRxRecord& Rx(const char16_t* mac, const char16_t* ip, const char16_t* name, int id)
    {
        frame.rxRecords.emplace_back();
        ScannedRxRecord& r = frame.rxRecords.back();
        r.MacAddr = mac;
        r.IpAddr = ip;
        r.Name = name;
        r.Id = id;
        return r;
    }
    // Turns a table into a list of names so that one comparison checks both order and content. A
    // null entry shows up as a text in the failure message instead of crashing the test.
    std::vector<CString> Names(const std::vector<std::unique_ptr<IODeviceInfo>>& table) const
    {
        std::vector<CString> names;
        for (const auto& e : table)
            names.push_back(e ? e->Name : CString(u"<none>"));
        return names;
    }
    // Puts the wall straight into the table, unlike InsertVideoWall: no outputs are created or
    // shifted, and the outputs learn of the wall at the next RenumberOutputs(). IDs count from 1,
    // and the wall covers w * h outputs from first on.
    VideoWallInfo* AddWall(int first, int w, int h)
    {
        sw.VideoWalls.push_back(std::make_unique<VideoWallInfo>());
        VideoWallInfo* wall = sw.VideoWalls.back().get();
        wall->ID = static_cast<int>(sw.VideoWalls.size());
        wall->MainFirst = first;
        wall->MainHor = w;
        wall->MainVer = h;
        return wall;
    }
    // A switcher that sends: link mode on, online, the frame's link up.
    void GoLive()
    {
        // Tests take back one of these settings to check that nothing goes out any more. Make()
        // resets all three.
        sw.ScanLinked = 1;
        sw.ConnectionWork = 1;
        frame.tcpConnected = true;
    }

    // Members are destroyed in reverse order, so sw and then units go before the frame they may
    // point to as their owner. Keep the frame declared ahead of both.
    ScriptedDeviceUi ui;
    RecordingFrame frame;
    std::vector<std::unique_ptr<CSDevice>> units;
    CSDevice sw;
};

std::vector<CString> Texts(std::initializer_list<const char16_t*> list)
{
    return std::vector<CString>(list.begin(), list.end());
}

}  // namespace

// ---- creating, inserting, moving, removing -------------------------------------------

TEST_F(SwitcherTables, InitSwitcherBuildsFreeEntriesOfTheKindsFamily)
{
    // Kinds 43 and 44 share the .zsw file ending but differ in the family given to their entries
    // (0 and 2); kind 45 has the .swt ending and family 3.
    struct Case {
        int type;
        const char16_t* file;
        int family;
    } cases[] = {{43, u"Lobby.zsw", 0}, {44, u"Lobby.zsw", 2}, {45, u"Lobby.swt", 3}};
    for (const Case& c : cases) {
        CSDevice d;
        d.DeviceType = c.type;
        // With start ID 5, input 2 gets 5 + 1 = 6 and output 3 gets system ID 5 + 2 = 7. The three
        // source fields of an output hold the start ID 5 instead, meaning the first input. The
        // device has no owner here, and building the tables works without one.
        EXPECT_TRUE(CSwitcherTables(d).InitSwitcher(u"Lobby", 2, 3, 5));
        EXPECT_EQ(d.SwitchFilePath, c.file);
        EXPECT_EQ(d.NewDeviceName, u"Lobby");
        EXPECT_EQ(d.Modified, 1);
        ASSERT_EQ(d.Inputs.size(), 2u);
        ASSERT_EQ(d.Outputs.size(), 3u);
        EXPECT_EQ(d.NumInputs, 2);
        EXPECT_EQ(d.NumOutputs, 3);
        const IODeviceInfo& in2 = *d.Inputs[1];
        EXPECT_EQ(in2.Name, u"Input 2");
        EXPECT_EQ(in2.MAC, Zero);
        EXPECT_EQ(in2.IP, u"0.0.0.0");
        EXPECT_EQ(in2.Input, 6);
        EXPECT_EQ(in2.SysID, 6);
        EXPECT_EQ(in2.Index, -1);
        EXPECT_EQ(in2.dtype, c.family);
        const IODeviceInfo& out3 = *d.Outputs[2];
        EXPECT_EQ(out3.Name, u"Output 3");
        EXPECT_EQ(out3.SysID, 7);
        EXPECT_EQ(out3.Input, 5);
        EXPECT_EQ(out3.AudInput, 5);
        EXPECT_EQ(out3.USBInput, 5);
        EXPECT_EQ(out3.dtype, c.family);
    }

    // A switcher of size zero is valid: the call succeeds, and the file path and the Modified flag
    // are set as for any other size.
    CSDevice empty;
    empty.DeviceType = 45;
    EXPECT_TRUE(CSwitcherTables(empty).InitSwitcher(u"Empty", 0, 0, 1));
    EXPECT_TRUE(empty.Inputs.empty());
    EXPECT_TRUE(empty.Outputs.empty());
    EXPECT_EQ(empty.SwitchFilePath, u"Empty.swt");
    EXPECT_EQ(empty.Modified, 1);
}

TEST_F(SwitcherTables, InsertRenamesUnboundDefaultNamesOnly)
{
    Make(45, 5, 3);
    sw.Inputs[3]->Name = u"Lobby";  // a name of the user's
    sw.Inputs[4]->Name = u"Input 9";
    sw.Inputs[4]->Index = 0;  // bound: keeps its name
    // Index 0 needs a record to point to. With an empty list the index would read as unbound, and
    // "Input 9" would be renamed after its new slot to "Input 6".
    frame.txRecords.emplace_back();

    ASSERT_TRUE(CSwitcherTables(sw).InsertInput(2));
    EXPECT_EQ(Names(sw.Inputs), Texts({u"Input 1", u"Input 2", u"Input 3", u"Input 4", u"Lobby", u"Input 9"}));
    EXPECT_EQ(sw.NumInputs, 6);
    // The new entry takes slot 2 and so ID 1 + 2 = 3; the former third input moves to slot 3 and
    // goes from 3 to 4.
    EXPECT_EQ(sw.Inputs[2]->Input, 3);
    EXPECT_EQ(sw.Inputs[3]->Input, 4);  // renumbered
    EXPECT_EQ(sw.Modified, 1);

    // A slot below or beyond the table appends instead of failing, so the six inputs become seven
    // and then eight.
    ASSERT_TRUE(CSwitcherTables(sw).InsertInput(-1));
    ASSERT_TRUE(CSwitcherTables(sw).InsertInput(99));
    EXPECT_EQ(sw.Inputs.back()->Name, u"Input 8");
    EXPECT_EQ(sw.Inputs.back()->Input, 8);
    EXPECT_EQ(sw.NumInputs, 8);

    // An unbound output that lost its number gets it back with any change.
    sw.Outputs[2]->Name = u"Output 7";
    ASSERT_TRUE(CSwitcherTables(sw).InsertOutput(0));
    EXPECT_EQ(Names(sw.Outputs), Texts({u"Output 1", u"Output 2", u"Output 3", u"Output 4"}));
    EXPECT_EQ(sw.Outputs[0]->Input, 1);
    EXPECT_EQ(sw.NumOutputs, 4);

    // No SetOwner() was called on this device. Inserting an input is then refused with the table
    // left as it was, while an output can still be inserted.
    CSDevice orphan;
    CSwitcherTables(orphan).InitSwitcher(u"x", 1, 1, 1);
    EXPECT_FALSE(CSwitcherTables(orphan).InsertInput(0));
    EXPECT_EQ(orphan.Inputs.size(), 1u);
    EXPECT_TRUE(CSwitcherTables(orphan).InsertOutput(0));  // outputs need no frame
}

TEST_F(SwitcherTables, MoveLandsBeforeTheEntryThatWasAtTheTarget)
{
    // The expected orders follow one rule: the entry lands in slot to - 1 if to is not below from,
    // otherwise in slot to. B moved 1 -> 4 ends in slot 3, E moved 4 -> 1 ends in slot 1, and C
    // moved 2 -> 2 ends in slot 1. For 0 -> 0 the rule would give slot -1, and the move is
    // refused.
    struct Case {
        int from, to;
        bool moved;
        std::vector<CString> order;
    } cases[] = {
        {1, 4, true, Texts({u"A", u"C", u"D", u"B", u"E"})},
        {4, 1, true, Texts({u"A", u"E", u"B", u"C", u"D"})},
        {2, 2, true, Texts({u"A", u"C", u"B", u"D", u"E"})},  // onto itself: one up
        {0, 0, false, Texts({u"A", u"B", u"C", u"D", u"E"})},
        {5, 1, false, Texts({u"A", u"B", u"C", u"D", u"E"})},
        {1, -1, false, Texts({u"A", u"B", u"C", u"D", u"E"})},
    };
    for (const Case& c : cases) {
        for (bool inputs : {true, false}) {
            // Built anew for each table and case, so that the names start in order and Modified
            // starts at 0; a refused move has to leave it there.
            Make(45, 5, 5);
            auto& table = inputs ? sw.Inputs : sw.Outputs;
            const char16_t* names[] = {u"A", u"B", u"C", u"D", u"E"};
            for (int i = 0; i < 5; ++i)
                table[static_cast<size_t>(i)]->Name = names[i];
            const bool moved = inputs ? CSwitcherTables(sw).MoveInput(c.from, c.to) : CSwitcherTables(sw).MoveOutput(c.from, c.to);
            EXPECT_EQ(moved, c.moved) << c.from << "->" << c.to;
            EXPECT_EQ(Names(table), c.order) << c.from << "->" << c.to;
            EXPECT_EQ(sw.Modified, c.moved ? 1 : 0);
            EXPECT_EQ(table.size(), 5u);
        }
    }

    // Moving renumbers: an unbound default name follows its new slot.
    Make(45, 3, 0);
    ASSERT_TRUE(CSwitcherTables(sw).MoveInput(0, 2));
    EXPECT_EQ(Names(sw.Inputs), Texts({u"Input 1", u"Input 2", u"Input 3"}));
    // The moved entry had ID 1. It lands in slot 2 - 1 = 1 and gets 1 + 1 = 2, while the former
    // second input takes over ID 1.
    EXPECT_EQ(sw.Inputs[1]->Input, 2);

    CSDevice orphan;
    CSwitcherTables(orphan).InitSwitcher(u"x", 3, 0, 1);
    // Both slots exist, so the refusal comes from the missing owner alone.
    EXPECT_FALSE(CSwitcherTables(orphan).MoveInput(2, 0));
}

TEST_F(SwitcherTables, RemoveClearsTheUnitsInSwitcherBit)
{
    Make(43, 3, 2);
    CSDevice* enc = Unit(37, u"192.168.1.10", u"aa:00:00:00:00:01", 7);
    CSDevice* dec = Unit(38, u"192.168.1.20", u"aa:00:00:00:00:02", 8);
    ASSERT_TRUE(CSwitcherTables(sw).LinkInputToDevice(1, enc));
    ASSERT_TRUE(CSwitcherTables(sw).LinkOutputToDevice(0, dec));
    // Adds one bit in the upper half and one in the lower half to the in-switcher bit, giving
    // 0x10011. Removing the input must leave 0x0010, so a plain reset of Flags to 0 would fail
    // here too.
    enc->Flags |= 0x10010;
    EXPECT_EQ(dec->Flags & 1, 1);

    EXPECT_FALSE(CSwitcherTables(sw).RemoveInput(3));
    EXPECT_FALSE(CSwitcherTables(sw).RemoveInput(-1));
    EXPECT_TRUE(CSwitcherTables(sw).RemoveInput(1));
    EXPECT_EQ(enc->Flags, 0x0010);  // bit 0 and the upper half cleared
    EXPECT_EQ(Names(sw.Inputs), Texts({u"Input 1", u"Input 2"}));
    EXPECT_EQ(sw.NumInputs, 2);
    // The third input has moved up to slot 1. It is unbound, so its system ID goes from 3 to 1 + 1
    // = 2.
    EXPECT_EQ(sw.Inputs[1]->SysID, 2);
    EXPECT_TRUE(CSwitcherTables(sw).RemoveOutput(0));
    EXPECT_EQ(dec->Flags, 0);
    EXPECT_EQ(sw.NumOutputs, 1);
    EXPECT_EQ(sw.Outputs[0]->Name, u"Output 1");

    Make(45, 1, 1);
    ScannedTxRecord& r = Tx(u"bb:00:00:00:00:01", u"10.0.0.1", u"Cam", 1);
    ASSERT_TRUE(CSwitcherTables(sw).LinkInputToScanRecord(0, 0));
    // Kind 45 binds to scan records, whose FileFlag plays the part that Flags has for units. Bit 1
    // does not belong to the binding, so the value goes from 3 to 2 and not to 0.
    r.FileFlag |= 2;
    EXPECT_TRUE(CSwitcherTables(sw).RemoveInput(0));
    EXPECT_EQ(r.FileFlag, 2);
    EXPECT_TRUE(sw.Inputs.empty());
}

// ---- binding ---------------------------------------------------------------------------

TEST_F(SwitcherTables, BindingAScanRecordFreesTheOtherHolderOfItsMac)
{
    Make(45, 3, 0);
    Tx(u"AA:BB:CC:00:00:01", u"10.0.0.1", u"Desk", 4);
    ScannedTxRecord& second = Tx(u"AA:BB:CC:00:00:02", u"10.0.0.2", u"Stage", 6);
    ASSERT_TRUE(CSwitcherTables(sw).LinkInputToScanRecord(0, 0));
    EXPECT_EQ(sw.Inputs[0]->Name, u"Desk");
    EXPECT_EQ(sw.Inputs[0]->Input, 4);  // the record's group ID
    EXPECT_EQ(sw.Inputs[0]->Link, 1);
    EXPECT_EQ(frame.txRecords[0].FileFlag & 1, 1);

    // The same unit typed in lower case at slot 2: slot 0 is freed.
    frame.txRecords[0].MacAddr = u"aa:bb:cc:00:00:01";
    // The hand-over compares MACs without regard to letter case: slot 0 still holds the upper-case
    // text and must be found all the same. It falls back to a placeholder with its slot's name and
    // ID, 1 + 0 = 1.
    ASSERT_TRUE(CSwitcherTables(sw).LinkInputToScanRecord(2, 0));
    const IODeviceInfo& freed = *sw.Inputs[0];
    EXPECT_EQ(freed.Name, u"Input 1");
    EXPECT_EQ(freed.MAC, Zero);
    EXPECT_EQ(freed.IP, u"0.0.0.0");
    EXPECT_EQ(freed.Index, -1);
    EXPECT_EQ(freed.Link, 0);
    EXPECT_EQ(freed.Input, 1);
    EXPECT_EQ(CSwitcherTables(sw).FindInputByIp(u"10.0.0.1"), 2);
    // The rule checked is that a MAC has a single holder in the table. IsSameMac is used for the
    // count because the record's letter case was changed above.
    int holders = 0;
    for (const auto& e : sw.Inputs)
        holders += IsSameMac(e->MAC, u"AA:BB:CC:00:00:01") ? 1 : 0;
    EXPECT_EQ(holders, 1);

    // Rebinding slot 2 to the other record frees the first record's bit.
    ASSERT_TRUE(CSwitcherTables(sw).LinkInputToScanRecord(2, 1));
    // The record itself stays in the scan list; it merely stops counting as bound, since no entry
    // points to it any longer.
    EXPECT_EQ(frame.txRecords[0].FileFlag & 1, 0);
    EXPECT_EQ(second.FileFlag & 1, 1);

    // A bad record index fails, but a slot past the end was appended first.
    EXPECT_FALSE(CSwitcherTables(sw).LinkInputToScanRecord(7, 5));
    // Slot 7 lies past the three entries and record 5 past the two records. The entry is appended
    // in slot 3 before the record is checked, so a return value of false does not mean that the
    // table is unchanged.
    ASSERT_EQ(sw.Inputs.size(), 4u);
    EXPECT_EQ(sw.Inputs[3]->Name, u"Input 4");
    EXPECT_EQ(sw.Inputs[3]->dtype, 3);
    // The appended entry has an empty MAC, not the zero MAC that a freed entry goes back to.
    EXPECT_TRUE(sw.Inputs[3]->MAC.IsEmpty());
    EXPECT_EQ(sw.NumInputs, 4);

    CSDevice orphan;
    CSwitcherTables(orphan).InitSwitcher(u"x", 1, 1, 1);
    EXPECT_FALSE(CSwitcherTables(orphan).LinkInputToScanRecord(0, 0));
}

TEST_F(SwitcherTables, AFreeMacBindsNothingAndKeepsThePlaceholdersNames)
{
    Make(45, 3, 2);
    sw.Inputs[1]->Name = u"Podium";
    sw.Outputs[1]->Name = u"Screen";
    Tx(u"", u"10.0.0.1", u"New unit", 1);  // its MAC has not arrived yet
    Rx(u"", u"10.0.0.2", u"New decoder", 1);
    // The record has no MAC, so there is no other holder to free. If free entries were taken for
    // holders, slot 1 would be reset and the user's name "Podium" would turn into "Input 2".
    ASSERT_TRUE(CSwitcherTables(sw).LinkInputToScanRecord(0, 0));
    ASSERT_TRUE(CSwitcherTables(sw).LinkOutputToScanRecord(0, 0));
    EXPECT_EQ(sw.Inputs[1]->Name, u"Podium");
    EXPECT_EQ(sw.Outputs[1]->Name, u"Screen");

    // Leaving a placeholder's MAC field without a MAC hands nothing over.
    sw.Inputs[2]->Name = u"Spare";
    CSwitcherTables(sw).AssignInputAddress(sw.Inputs[2].get());
    EXPECT_EQ(sw.Inputs[1]->Name, u"Podium");
    EXPECT_EQ(sw.Inputs[2]->Name, u"Spare");
    EXPECT_EQ(sw.Inputs[2]->Index, -1);
    ASSERT_EQ(frame.panels.size(), 1u);
    // Panel 16 is shown for an input that stays unbound; the matching value for an output is 17.
    EXPECT_EQ(frame.panels[0].first, 16);
}

TEST_F(SwitcherTables, BindingAUnitPastTheEndAppendsAnEntryOfItsFamily)
{
    // The entry's family comes from the unit and not from the switcher. Type 42 depends on
    // AvStatusSeen: family 0 once it is set, family 1 before that.
    struct Case {
        int type;
        int statusRead;
        int family;
    } cases[] = {{38, 0, 0}, {42, 1, 0}, {42, 0, 1}, {40, 0, 2}};
    for (const Case& c : cases) {
        Make(43, 1, 2);
        frame.decoders.clear();
        Unit(38, u"192.168.1.50", u"cc:00:00:00:00:09", 3);  // another unit first in the list
        CSDevice* dec = Unit(c.type, u"192.168.1.51", u"cc:00:00:00:00:01", 12);
        dec->AvStatusSeen = c.statusRead;
        // Slot 5 is past the two outputs, so the entry is appended in slot 2 and not in slot 5; no
        // gap is filled with extra entries.
        ASSERT_TRUE(CSwitcherTables(sw).LinkOutputToDevice(5, dec));
        ASSERT_EQ(sw.Outputs.size(), 3u);
        const IODeviceInfo& e = *sw.Outputs[2];
        EXPECT_EQ(e.Name, u"Unit 192.168.1.51");
        EXPECT_EQ(e.dtype, c.family) << c.type;
        // The position in the decoder list. The other unit added first makes it 1, so a value that
        // was simply left at 0 would be noticed.
        EXPECT_EQ(e.Index, 1);
        EXPECT_EQ(e.Link, 1);
        EXPECT_EQ(e.SysID, 12);  // the unit's system ID, also after renumbering
        EXPECT_EQ(e.IP, u"192.168.1.51");
        EXPECT_EQ(dec->Flags & 1, 1);
        EXPECT_EQ(sw.NumOutputs, 3);
    }

    // Unbound, the appended entry is named by its slot number.
    Make(43, 2, 0);
    frame.encoders.clear();
    CSDevice* enc = Unit(41, u"192.168.1.60", u"dd:00:00:00:00:01", 40);
    // A negative slot appends like one past the end. The new entry sits in slot 2, yet its system
    // ID is the unit's 40 and not 1 + 2 = 3.
    ASSERT_TRUE(CSwitcherTables(sw).LinkInputToDevice(-1, enc));
    EXPECT_EQ(sw.Inputs[2]->dtype, 1);
    EXPECT_EQ(sw.Inputs[2]->SysID, 40);
    EXPECT_FALSE(CSwitcherTables(sw).LinkInputToDevice(0, nullptr));
}

TEST_F(SwitcherTables, RenumberInputsFollowsTheUnitsOrTheRecords)
{
    // 4K: the bound input reports its unit's system ID; the unbound ones
    // start ID + slot.
    Make(43, 3, 0, 10);
    CSDevice* enc = Unit(37, u"192.168.1.10", u"aa:00:00:00:00:01", 77);
    ASSERT_TRUE(CSwitcherTables(sw).LinkInputToDevice(1, enc));
    // Both numbers of the unbound input are spoiled by hand, and renumbering must bring both back
    // to 10 + 2 = 12.
    sw.Inputs[2]->SysID = 99;
    sw.Inputs[2]->Input = 98;
    CSwitcherTables(sw).RenumberInputs();
    EXPECT_EQ(sw.Inputs[1]->SysID, 77);
    EXPECT_EQ(sw.Inputs[2]->SysID, 12);
    EXPECT_EQ(sw.Inputs[2]->Input, 12);
    EXPECT_EQ(sw.Inputs[0]->SysID, 10);
    // A link index past the list counts as unbound.
    sw.Inputs[1]->Index = 5;
    // The encoder list holds one unit, so index 5 points nowhere. The entry falls back from the
    // unit's 77 to start ID plus slot, 10 + 1 = 11.
    CSwitcherTables(sw).RenumberInputs();
    EXPECT_EQ(sw.Inputs[1]->SysID, 11);

    // RU-Rivaduro: the bound input takes its record's group ID.
    Make(45, 3, 0, 10);
    Tx(u"bb:00:00:00:00:01", u"10.0.0.1", u"Cam", 42);
    // Kind 45 keeps the number in Input, where kind 43 has the system ID. The bound input gets the
    // record's 42, and the unbound one in slot 2 goes back to 10 + 2 = 12.
    ASSERT_TRUE(CSwitcherTables(sw).LinkInputToScanRecord(0, 0));
    sw.Inputs[2]->Input = 3;
    CSwitcherTables(sw).RenumberInputs();
    EXPECT_EQ(sw.Inputs[0]->Input, 42);
    EXPECT_EQ(sw.Inputs[2]->Input, 12);
}

TEST_F(SwitcherTables, UnitRecordAndMacChangesMatchTheExactText)
{
    Make(45, 2, 2);
    ScannedTxRecord& tx = Tx(u"AA:00:00:00:00:01", u"10.0.0.1", u"Cam", 1);
    ScannedRxRecord& rx = Rx(u"AA:00:00:00:00:02", u"10.0.0.2", u"TV", 1);
    sw.Inputs[1]->MAC = u"AA:00:00:00:00:01";
    sw.Outputs[0]->MAC = u"aa:00:00:00:00:02";  // other letter case

    tx.Reported.RepName = u"Camera 2";
    tx.Reported.RepIpAddr = u"10.0.0.11";
    // The entry is found by its MAC, here in slot 1; the second argument is the record index that
    // is stored in it. Name and IP come from the reported values, not from the record's own "Cam"
    // and 10.0.0.1.
    ASSERT_TRUE(CSwitcherTables(sw).LinkInputToUnitRecord(&tx, 0));
    EXPECT_EQ(sw.Inputs[1]->Name, u"Camera 2");
    EXPECT_EQ(sw.Inputs[1]->IP, u"10.0.0.11");
    EXPECT_EQ(sw.Inputs[1]->Index, 0);
    EXPECT_EQ(sw.Inputs[1]->Link & 1, 1);
    EXPECT_EQ(tx.Reported.RepId, 2);  // the input's ID goes to the unit

    // The output's MAC differs from the record's in letter case alone, and that is enough for both
    // calls to find no entry. The hand-over when binding a scan record is more lenient.
    EXPECT_FALSE(CSwitcherTables(sw).LinkOutputToUnitRecord(&rx, 0));
    EXPECT_FALSE(CSwitcherTables(sw).ChangeOutputMac(&rx, u"AA:00:00:00:00:03"));
    sw.Outputs[0]->MAC = u"AA:00:00:00:00:02";
    rx.Reported.RepId = 2;
    // With the text now equal the output is found. The number travels the other way than for
    // inputs: the output goes from its start value 1 to the reported 2.
    ASSERT_TRUE(CSwitcherTables(sw).LinkOutputToUnitRecord(&rx, 0));
    EXPECT_EQ(sw.Outputs[0]->Input, 2);  // the unit's ID comes to the output

    // Looks for the entry that holds the record's present MAC and writes the new text into it.
    ASSERT_TRUE(CSwitcherTables(sw).ChangeInputMac(&tx, u"AA:00:00:00:00:09"));
    EXPECT_EQ(sw.Inputs[1]->MAC, u"AA:00:00:00:00:09");
    // The entry now holds the MAC ending in 09 while the record still has the one ending in 01, so
    // a second change through the same record finds no entry.
    EXPECT_FALSE(CSwitcherTables(sw).ChangeInputMac(&tx, u"AA:00:00:00:00:0A"));
}

TEST_F(SwitcherTables, APlaceholderMacBindsOnlyWithTheExactLetterCase)
{
    Make(45, 3, 1);
    ScannedTxRecord& r = Tx(u"AA:BB:CC:DD:EE:01", u"192.168.001.020", u"Desk", 9);
    IODeviceInfo* entry = sw.Inputs[2].get();

    entry->MAC = u"aa:bb:cc:dd:ee:01";
    // The lower-case MAC does not match the record's text, so the entry stays unbound, is shown in
    // the panel for unbound inputs, and the switcher is coloured again.
    CSwitcherTables(sw).AssignInputAddress(entry);
    EXPECT_EQ(entry->Index, -1);
    ASSERT_EQ(frame.panels.size(), 1u);
    EXPECT_EQ(frame.panels[0], std::make_pair(16, entry));
    EXPECT_EQ(frame.colored, std::vector<CSDevice*>{&sw});

    // Exact text: bound to the record; with the link mode on the unit takes
    // the entry's ID by a queued group-ID command.
    sw.ScanLinked = 1;
    entry->MAC = u"AA:BB:CC:DD:EE:01";
    // Here the entry's number wins: slot 2 has ID 1 + 2 = 3, and the record goes from 9 to 3.
    // LinkInputToScanRecord does the opposite and takes the record's ID into the entry.
    CSwitcherTables(sw).AssignInputAddress(entry);
    EXPECT_EQ(entry->Index, 0);
    EXPECT_EQ(entry->Name, u"Desk");
    EXPECT_EQ(entry->IP, u"192.168.001.020");
    EXPECT_EQ(r.FileFlag & 1, 1);
    EXPECT_EQ(r.Id, 3);
    EXPECT_EQ(r.Reported.RepId, 3);
    // The command carries the new ID 3 and the TX side. The address is sent without the leading
    // zeros that the record and the entry keep.
    EXPECT_EQ(frame.queued, Texts({u"5 192.168.1.20 [3||TX]"}));
    EXPECT_EQ(frame.treeRefreshes, 1);
    EXPECT_EQ(frame.selections, std::vector<std::string>{"tx 0 forced"});

    // Another placeholder given the same MAC takes the binding over.
    IODeviceInfo* other = sw.Inputs[0].get();
    other->MAC = u"AA:BB:CC:DD:EE:01";
    CSwitcherTables(sw).AssignInputAddress(other);
    EXPECT_EQ(other->Index, 0);
    EXPECT_EQ(other->Name, u"Desk");
    EXPECT_EQ(entry->Name, u"Input 3");
    EXPECT_EQ(entry->MAC, Zero);
    EXPECT_EQ(entry->Index, -1);
    EXPECT_EQ(frame.queued.size(), 2u);  // the record's ID is now 3, the input's 1

    // An entry of no table changes nothing beyond the hand-over.
    IODeviceInfo stray;
    stray.MAC = u"11:22:33:44:55:66";
    CSwitcherTables(sw).AssignInputAddress(&stray);
    // Still the single panel from the lower-case attempt. The bindings after it led to a forced
    // selection instead, and an entry outside the tables is not shown at all.
    EXPECT_EQ(frame.panels.size(), 1u);
}

TEST_F(SwitcherTables, AnOutputPlaceholderTakesTheRecordsValuesOnlyInLinkMode)
{
    Make(45, 2, 2);
    ScannedRxRecord& r = Rx(u"AA:00:00:00:00:05", u"10.0.0.5", u"TV", 2);
    IODeviceInfo* entry = sw.Outputs[1].get();
    entry->MAC = u"AA:00:00:00:00:05";
    CSwitcherTables(sw).AssignOutputAddress(entry);
    // Without link mode the binding itself is made, in the entry's Index and the record's bit, but
    // name and IP stay those of the placeholder.
    EXPECT_EQ(entry->Index, 0);
    EXPECT_EQ(entry->Name, u"Output 2");
    EXPECT_EQ(entry->IP, u"0.0.0.0");
    EXPECT_EQ(r.FileFlag & 1, 1);
    EXPECT_TRUE(frame.queued.empty());
    EXPECT_EQ(frame.selections, std::vector<std::string>{"rx 0 forced"});

    // Unbinds the entry by hand so that the second call goes through the binding again, this time
    // with link mode on.
    entry->Index = -1;
    sw.ScanLinked = 1;
    CSwitcherTables(sw).AssignOutputAddress(entry);
    EXPECT_EQ(entry->Name, u"TV");
    EXPECT_EQ(entry->IP, u"10.0.0.5");
    // The output takes the record's ID 2 in place of its start value 1. Record and output then
    // agree, which is why no command is queued; an input would push its own ID to the unit.
    EXPECT_EQ(entry->Input, 2);
    EXPECT_TRUE(frame.queued.empty());
}

TEST_F(SwitcherTables, LookUpsAndTreeItems)
{
    Make(45, 0, 0);
    // With no entries and no tree items set there is nothing to return, and the caller gets null.
    EXPECT_EQ(CSwitcherTables(sw).GetInputTreeItem(0), nullptr);
    sw.TreeItems[1] = RecordingTree::Handle(10);
    sw.TreeItems[2] = RecordingTree::Handle(20);
    // An empty table falls back to its parent item in the tree: TreeItems[1] for inputs and
    // TreeItems[2] for outputs.
    EXPECT_EQ(CSwitcherTables(sw).GetInputTreeItem(3), RecordingTree::Handle(10));
    EXPECT_EQ(CSwitcherTables(sw).GetOutputTreeItem(0), RecordingTree::Handle(20));

    Make(45, 3, 2);
    for (int i = 0; i < 3; ++i)
        sw.Inputs[static_cast<size_t>(i)]->TreeItem = RecordingTree::Handle(static_cast<size_t>(11 + i));
    sw.Outputs[1]->TreeItem = RecordingTree::Handle(22);
    EXPECT_EQ(CSwitcherTables(sw).GetInputTreeItem(1), RecordingTree::Handle(12));
    // A slot past the end gives the item of the last entry, so slot 9 of three inputs returns the
    // third one's handle.
    EXPECT_EQ(CSwitcherTables(sw).GetInputTreeItem(9), RecordingTree::Handle(13));
    EXPECT_EQ(CSwitcherTables(sw).GetOutputTreeItem(2), RecordingTree::Handle(22));

    sw.Inputs[1]->IP = u"192.168.1.7";
    sw.Outputs[1]->MAC = u"AA:BB:CC:00:00:01";
    EXPECT_EQ(CSwitcherTables(sw).FindInputById(3), 2);
    EXPECT_EQ(CSwitcherTables(sw).FindInputById(9), -1);
    // Addresses are compared by their numbers, so leading zeros make no difference.
    EXPECT_EQ(CSwitcherTables(sw).FindInputByIp(u"192.168.001.007"), 1);
    EXPECT_EQ(CSwitcherTables(sw).FindOutputByIp(u"192.168.1.7"), -1);
    // This lookup ignores letter case, unlike AssignInputAddress, which binds on the exact text.
    EXPECT_EQ(CSwitcherTables(sw).FindOutputByMac(u"aa:bb:cc:00:00:01"), 1);
    EXPECT_EQ(CSwitcherTables(sw).IndexOfOutput(sw.Outputs[1].get()), 1);
    IODeviceInfo stray;
    EXPECT_EQ(CSwitcherTables(sw).IndexOfInput(&stray), -1);
}

// ---- bounds ------------------------------------------------------------------------------

// Link indexes come from switch files, configuration files and the scan, and
// the lists they point into shrink with every new scan: an index outside its
// list reads as unbound and no unit or record is touched through it.
TEST_F(SwitcherTables, StaleLinkIndexesTouchNoUnitOrRecord)
{
    // Each list below has two elements, so 2 is the first index past the end. The value -1 is
    // missing because it is the ordinary mark for an unbound entry.
    const int stale[] = {-7, 2, 5000, INT_MAX, INT_MIN};
    for (int type : {43, 45}) {
        for (int index : stale) {
            SCOPED_TRACE(testing::Message() << "type " << type << " index " << index);
            Make(type, 2, 2, 10);
            CSDevice* enc = Unit(37, u"192.168.1.10", u"aa:00:00:00:00:01", 70);
            CSDevice* dec = Unit(38, u"192.168.1.20", u"aa:00:00:00:00:02", 80);
            Unit(37, u"192.168.1.11", u"aa:00:00:00:00:03", 71);
            Unit(38, u"192.168.1.21", u"aa:00:00:00:00:04", 81);
            ScannedTxRecord& tx = Tx(u"bb:00:00:00:00:01", u"10.0.0.1", u"Cam", 40);
            ScannedRxRecord& rx = Rx(u"bb:00:00:00:00:02", u"10.0.0.2", u"TV", 40);
            Tx(u"bb:00:00:00:00:03", u"10.0.0.3", u"Cam 2", 41);
            Rx(u"bb:00:00:00:00:04", u"10.0.0.4", u"TV 2", 41);
            // Bit 0 and bits of the upper half are set, which are the ones that releasing a unit
            // clears. One release through a stale index would turn 0x30005 into 0x0004 and show in
            // the checks at the end.
            enc->Flags = dec->Flags = tx.FileFlag = rx.FileFlag = 0x30005;
            for (auto* table : {&sw.Inputs, &sw.Outputs})
                for (auto& e : *table) {
                    // Makes the entries look bound, Link included, so that nothing but the range
                    // check on Index tells them from real bindings.
                    e->Index = index;
                    e->Link = 1;
                }

            // Renumbering gives the unbound values.
            sw.Inputs[1]->SysID = sw.Inputs[1]->Input = 99;
            CSwitcherTables(sw).RenumberInputs();
            // Kind 43 is checked by its system ID and kind 45 by Input; either way slot 1 gives 10
            // + 1 = 11.
            EXPECT_EQ(type == 43 ? sw.Inputs[1]->SysID : sw.Inputs[1]->Input, 11);

            // Binding slot 0 anew clears no old unit's bit.
            if (type == 43) {
                // The second unit of each list is bound, so that the bit set by the new binding
                // does not touch the first ones, whose flags are compared at the end. The old
                // index in slot 0 is still stale at this moment.
                ASSERT_TRUE(CSwitcherTables(sw).LinkInputToDevice(0, sw.Owner->Devices().GetEncoderUnits()[1]));
                ASSERT_TRUE(CSwitcherTables(sw).LinkOutputToDevice(0, sw.Owner->Devices().GetDecoderUnits()[1]));
            } else {
                ASSERT_TRUE(CSwitcherTables(sw).LinkInputToScanRecord(0, 1));
                ASSERT_TRUE(CSwitcherTables(sw).LinkOutputToScanRecord(0, 1));
            }

            // A placeholder with a stale index is shown as unbound.
            frame.panels.clear();
            // No record has this MAC, so the call finds nothing to bind and must not take the
            // stale Index for a binding.
            sw.Inputs[1]->MAC = u"cc:00:00:00:00:09";
            CSwitcherTables(sw).AssignInputAddress(sw.Inputs[1].get());
            CSwitcherTables(sw).AssignOutputAddress(sw.Outputs[1].get());
            ASSERT_EQ(frame.panels.size(), 2u);
            EXPECT_EQ(frame.panels[0].first, 16);
            EXPECT_EQ(frame.panels[1].first, 17);

            // Removing the entries leaves the units and records alone.
            EXPECT_TRUE(CSwitcherTables(sw).RemoveInput(1));
            EXPECT_TRUE(CSwitcherTables(sw).RemoveOutput(1));
            EXPECT_EQ(enc->Flags, 0x30005);
            EXPECT_EQ(dec->Flags, 0x30005);
            EXPECT_EQ(tx.FileFlag, 0x30005);
            EXPECT_EQ(rx.FileFlag, 0x30005);
            EXPECT_TRUE(frame.queued.empty());
        }
    }
}

// Slots and record indexes outside the tables: refused, or (inserting and
// binding) an entry is appended; never a write outside a table.
TEST_F(SwitcherTables, SlotsOutsideTheTablesAreRefusedOrAppend)
{
    // The two extremes would overflow in arithmetic done on the slot before its range is checked.
    const int outside[] = {-1, INT_MAX, INT_MIN};
    for (int slot : outside) {
        SCOPED_TRACE(testing::Message() << "slot " << slot);
        Make(45, 3, 3);
        sw.TreeItems[1] = RecordingTree::Handle(10);
        for (int i = 0; i < 3; ++i)
            sw.Inputs[static_cast<size_t>(i)]->TreeItem = RecordingTree::Handle(static_cast<size_t>(11 + i));
        EXPECT_FALSE(CSwitcherTables(sw).MoveInput(slot, 1));
        EXPECT_FALSE(CSwitcherTables(sw).MoveInput(1, slot));
        EXPECT_FALSE(CSwitcherTables(sw).MoveOutput(slot, 0));
        EXPECT_FALSE(CSwitcherTables(sw).RemoveInput(slot));
        EXPECT_FALSE(CSwitcherTables(sw).RemoveOutput(slot));
        EXPECT_EQ(sw.Modified, 0);
        // Slot 3 is the size of the table and so the first invalid slot, the case that an
        // off-by-one check would let through.
        EXPECT_FALSE(CSwitcherTables(sw).MoveInput(3, 0));
        EXPECT_FALSE(CSwitcherTables(sw).RemoveInput(3));
        EXPECT_EQ(sw.Modified, 0);
        // Tree lookups clamp instead of refusing: a negative slot gives the first input's item, a
        // slot that is too large gives the last one's.
        EXPECT_EQ(CSwitcherTables(sw).GetInputTreeItem(slot), RecordingTree::Handle(slot < 0 ? 11 : 13));

        ASSERT_TRUE(CSwitcherTables(sw).InsertInput(slot));
        ASSERT_TRUE(CSwitcherTables(sw).InsertOutput(slot));
        EXPECT_EQ(sw.Inputs.back()->Name, u"Input 4");
        EXPECT_EQ(sw.Outputs.back()->Name, u"Output 4");

        // A record index outside the scan binds nothing.
        Tx(u"bb:00:00:00:00:01", u"10.0.0.1", u"Cam", 1);
        Rx(u"bb:00:00:00:00:02", u"10.0.0.2", u"TV", 1);
        // One record exists, so index 1 is the first past the end. Slot 0 is valid here, so unlike
        // a call with a slot outside the table nothing is appended.
        for (int record : {-1, 1, INT_MAX, INT_MIN}) {
            EXPECT_FALSE(CSwitcherTables(sw).LinkInputToScanRecord(0, record));
            EXPECT_FALSE(CSwitcherTables(sw).LinkOutputToScanRecord(0, record));
        }
        EXPECT_EQ(sw.Inputs[0]->Index, -1);
        EXPECT_EQ(frame.txRecords[0].FileFlag, 0);

        ASSERT_TRUE(CSwitcherTables(sw).LinkInputToScanRecord(slot, 0));
        ASSERT_TRUE(CSwitcherTables(sw).LinkOutputToScanRecord(slot, 0));
        // Three entries from Make(), one from the insertion and one from the binding make five;
        // the refused bindings added none.
        ASSERT_EQ(sw.Inputs.size(), 5u);
        ASSERT_EQ(sw.Outputs.size(), 5u);
        EXPECT_EQ(sw.Inputs[4]->Name, u"Cam");
        EXPECT_EQ(sw.NumInputs, 5);
        EXPECT_EQ(sw.NumOutputs, 5);
    }
}

// ---- output numbering and wall membership -------------------------------------------

TEST(SvwPacket, FieldsFillBytes3To32WithoutOverlap)
{
    // Counts how many fields claim each byte of the packet.
    std::vector<int> owner(SVW_PACKET_SIZE, 0);
    for (const SvwPacketField& f : SvwPacketFields()) {
        ASSERT_TRUE(f.width == 1 || f.width == 2) << f.name;
        for (int b = f.offset; b < f.offset + f.width; ++b) {
            ASSERT_GE(b, SVW_FIELDS_BEGIN) << f.name;
            ASSERT_LT(b, SVW_CHECK_OFFSET) << f.name;
            // The count is read before it is raised, so the first field to claim a byte sees 0 and
            // a second one fails with its name and the byte.
            EXPECT_EQ(owner[static_cast<size_t>(b)]++, 0) << f.name << " overlaps at byte " << b;
        }
    }
    // The loop above finds overlaps; this one finds gaps, bytes between the header and the check
    // value that no field writes.
    for (int b = SVW_FIELDS_BEGIN; b < SVW_CHECK_OFFSET; ++b)
        EXPECT_EQ(owner[static_cast<size_t>(b)], 1) << "byte " << b;
}

TEST(SvwPacket, BytesAndCheckValue)
{
    // Bytes 3..32 sum to 0x1234, so the check value is 0xEDCC.
    IODeviceInfo e;
    // The values are chosen to fill 18 bytes with 0xFF, which sum to 0x11EE; the 0x46 in
    // VW_MoveRight brings this to 0x1234. The check value is what is missing to 0x10000, so
    // 0x10000 - 0x1234 = 0xEDCC.
    e.SysID = 0xFFFF;
    e.VW_ID = 0x1FF;  // single bytes: the low byte only
    e.VW_MainHor = e.VW_MainVer = e.VW_MainPos = 0xFF;
    e.VW_SubHor = e.VW_SubVer = e.VW_SubPos = 0xFF;
    e.VW_BezelWidth = e.VW_BezelHeight = e.VW_ScreenWidth = e.VW_ScreenHeight = 0xFFFF;
    e.VW_MoveLeft = 0x00FF;
    e.VW_MoveRight = 0x0046;
    e.VW_MoveUp = e.VW_MoveDown = 0;
    e.VW_ScaleWidth = e.VW_ScaleHeight = 0;
    // A single-byte field: the low byte of 0x100 is 0, so it adds nothing to the sum.
    e.VW_Rotate = 0x100;
    const SvwPacket p = BuildSvwPacket(e);
    // The letters SVW are not part of the sum. The check value follows the fields low byte first,
    // as CC ED, and 0x0D closes the 36 bytes.
    const std::vector<BYTE> expected = {'S',  'V',  'W',  0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x46, 0x00,
                                        0,    0,    0,    0,    0,    0,    0,    0,    0,    0xCC, 0xED, 0x0D};
    EXPECT_EQ(std::vector<BYTE>(p.begin(), p.end()), expected);

    IODeviceInfo small;
    // Different values in the two halves show the byte order, which a value such as 0xFFFF cannot.
    // The two fields checked are the first and one near the end.
    small.SysID = 0x0102;
    small.VW_ScaleHeight = 0x0304;
    const SvwPacket q = BuildSvwPacket(small);
    EXPECT_EQ(q[3], 0x02);  // low byte first
    EXPECT_EQ(q[4], 0x01);
    EXPECT_EQ(q[30], 0x04);
    EXPECT_EQ(q[31], 0x03);
}

TEST_F(SwitcherTables, OutputsTakeTheirWallAndPosition)
{
    Make(43, 1, 7);
    // Three by two from output 1 covers outputs 1 to 6, with positions counted 1 to 6; output 7 is
    // left without a wall.
    AddWall(1, 3, 2);
    CSwitcherTables(sw).RenumberOutputs();
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(sw.Outputs[static_cast<size_t>(i)]->VW_MainPos, i + 1);
        EXPECT_EQ(sw.Outputs[static_cast<size_t>(i)]->isVW, 1);
        EXPECT_EQ(sw.Outputs[static_cast<size_t>(i)]->VW_MainHor, 3);
        EXPECT_EQ(sw.Outputs[static_cast<size_t>(i)]->SysID, i + 1);
    }
    EXPECT_EQ(sw.Outputs[6]->VW_ID, 0);
    EXPECT_EQ(sw.Outputs[6]->isVW, 0);

    // Output 3 in two walls: the later one is written. An output that moves
    // to another wall starts its sub-window again; one that stays keeps it.
    sw.Outputs[2]->VW_SubPos = 4;
    sw.Outputs[0]->VW_SubPos = 4;
    // Covers outputs 3 and 4, which are also in the first wall. Output 3 goes from position 3 of
    // wall 1 to position 1 of wall 2, and its sub-window from 4 back to 1.
    AddWall(3, 1, 2);
    CSwitcherTables(sw).RenumberOutputs();
    EXPECT_EQ(sw.Outputs[2]->VW_ID, 2);
    EXPECT_EQ(sw.Outputs[2]->VW_MainPos, 1);
    EXPECT_EQ(sw.Outputs[2]->VW_SubPos, 1);
    EXPECT_EQ(sw.Outputs[0]->VW_SubPos, 4);
    EXPECT_TRUE(frame.events.empty());  // no bound decoder: nothing sent
}

TEST_F(SwitcherTables, ABoundDecoderJoiningAWallGetsTheSvwPacket)
{
    Make(43, 1, 2);
    GoLive();
    // The zero-padded address is deliberate: the connect has to go to 10.0.0.5.
    CSDevice* dec = Unit(38, u"010.000.000.005", u"aa:00:00:00:00:05", 21);
    dec->OwnIo.SysID = 21;
    dec->OwnIo.VW_BezelWidth = 7;
    dec->OwnIo.VW_ScaleHeight = 300;
    dec->OwnIo.VW_Resolution = 4;
    ASSERT_TRUE(CSwitcherTables(sw).LinkOutputToDevice(1, dec));
    // The unit the user has selected, whose connection the frame holds. It gives way while the
    // decoder is told and has to be restored afterwards.
    CSDevice* current = Unit(37, u"10.0.0.9", u"aa:00:00:00:00:09", 1);
    current->SetOwner(&frame);
    AttachController(*current);
    frame.selected = current;
    // Drops whatever binding and setup recorded, so that the exact comparison below starts with
    // the wall.
    frame.events.clear();

    AddWall(1, 2, 1);
    CSwitcherTables(sw).RenumberOutputs();
    const IODeviceInfo& e = *sw.Outputs[1];
    EXPECT_EQ(e.SysID, 21);
    EXPECT_EQ(e.VW_MainPos, 2);
    EXPECT_EQ(e.VW_BezelWidth, 7);  // the decoder's stored geometry
    EXPECT_EQ(e.VW_ScaleHeight, 300);
    EXPECT_EQ(e.VW_Resolution, 4);
    // The decoder's own copy remembers the wall it was told about. Later renumbering compares
    // against it, which keeps the same packet from being sent again.
    EXPECT_EQ(dec->OwnIo.VW_ID, 1);
    EXPECT_EQ(dec->OwnIo.isVW, 1);
    EXPECT_EQ(dec->OwnIo.VW_MainPos, 2);
    EXPECT_EQ(dec->OwnIo.VW_MainHor, 2);
    const std::vector<std::string> expected = {"disconnect",         "connect 10.0.0.5:23", "tcp 36 bytes", "wait 50",
                                               "disconnect",         "connect 10.0.0.9:23"};
    // The frame has one connection, so it is taken to the decoder for the 36-byte packet, held for
    // a wait of 50, and then given back to the selected unit.
    EXPECT_EQ(frame.events, expected);
    ASSERT_EQ(frame.packets.size(), 1u);
    const SvwPacket p = BuildSvwPacket(e);
    // The packet is the one built from the output's entry, so the entry must already hold the
    // decoder's geometry and its system ID 21 when it is sent.
    EXPECT_EQ(frame.packets[0], std::vector<BYTE>(p.begin(), p.end()));
    // The unit's session is opened to close at once (no wake on an AV-over-IP unit).
    EXPECT_EQ(PendingEntries(*current->Controller), std::vector<int>{MC_OP_OPEN});
    EXPECT_EQ(current->Controller->PendingAction, SESSION_CLOSE);

    // Told once: the decoder already holds the wall.
    frame.events.clear();
    CSwitcherTables(sw).RenumberOutputs();
    EXPECT_TRUE(frame.events.empty());

    // Leaving the wall: the decoder is told with its own system ID.
    sw.VideoWalls.clear();
    CSwitcherTables(sw).RenumberOutputs();
    EXPECT_EQ(dec->OwnIo.VW_ID, 0);
    EXPECT_EQ(dec->OwnIo.isVW, 0);
    // Leaving goes out as a text and not as an SVW packet, with the system ID 21 padded to four
    // digits.
    EXPECT_EQ(frame.sentTexts, Texts({u"SPO0021VWD\r\n"}));
    EXPECT_EQ(frame.events.front(), "disconnect");
    EXPECT_EQ(frame.events[1], "connect 10.0.0.5:23");
    EXPECT_EQ(frame.events[2], "send SPO0021VWD\r\n");
}

TEST_F(SwitcherTables, WithoutLinkModeOrWhileBuildingNothingIsSent)
{
    Make(43, 1, 2);
    CSDevice* dec = Unit(38, u"10.0.0.5", u"aa:00:00:00:00:05", 2);
    ASSERT_TRUE(CSwitcherTables(sw).LinkOutputToDevice(1, dec));
    frame.selected = dec;
    AddWall(1, 2, 1);

    // Link mode is on here, so it is BuildingFlag alone that keeps the change from reaching the
    // unit. The output's entry is updated all the same.
    sw.BuildingFlag = 1;
    sw.ScanLinked = 1;
    CSwitcherTables(sw).RenumberOutputs();
    EXPECT_EQ(dec->OwnIo.isVW, 0);  // the unit is not touched
    EXPECT_EQ(sw.Outputs[1]->isVW, 1);
    EXPECT_TRUE(frame.events.empty());

    sw.BuildingFlag = 0;
    sw.ScanLinked = 0;
    CSwitcherTables(sw).RenumberOutputs();
    // Link mode off stops the sending but not the bookkeeping, in contrast to BuildingFlag, which
    // leaves the unit's copy alone as well.
    EXPECT_EQ(dec->OwnIo.isVW, 1);  // remembered, but not told
    EXPECT_EQ(dec->OwnIo.VW_ID, 1);
    sw.VideoWalls.clear();
    CSwitcherTables(sw).RenumberOutputs();
    EXPECT_EQ(dec->OwnIo.isVW, 0);
    EXPECT_TRUE(frame.events.empty());
    EXPECT_TRUE(frame.connects.empty());
}

TEST_F(SwitcherTables, RivaduroOutputsStayInTheInputRangeAndRecordsTakeTheStartId)
{
    // Start ID 5 with three inputs makes 5 to 7 the valid sources for the outputs.
    Make(45, 3, 3, 5);
    Rx(u"aa:00:00:00:00:01", u"192.168.001.031", u"TV1", 9);
    Rx(u"aa:00:00:00:00:02", u"192.168.1.32", u"TV2", 5);
    ASSERT_TRUE(CSwitcherTables(sw).LinkOutputToScanRecord(0, 0));
    ASSERT_TRUE(CSwitcherTables(sw).LinkOutputToScanRecord(1, 1));
    EXPECT_EQ(sw.Outputs[0]->Input, 5);  // 9 lies outside 5..7
    EXPECT_EQ(sw.Outputs[1]->Input, 5);
    // The top of the range, on an unbound output: it has to survive the renumbering, where a value
    // outside would go to 5.
    sw.Outputs[2]->Input = 7;
    EXPECT_TRUE(frame.queued.empty());  // link mode off

    sw.ScanLinked = 1;
    frame.selectedRx = 0;
    // Record 0 still has 9 while its output says 5, so the record is changed and its unit told.
    // Record 1 already has 5 and is passed over.
    CSwitcherTables(sw).RenumberOutputs();
    EXPECT_EQ(sw.Outputs[2]->Input, 7);
    EXPECT_EQ(frame.rxRecords[0].Id, 5);
    EXPECT_EQ(frame.rxRecords[0].Reported.RepId, 5);
    EXPECT_EQ(frame.queued, Texts({u"5 192.168.1.31 [5||RX]"}));  // none for the record that has 5
    // The changed record is the selected one, so its display is refreshed by selecting it again.
    EXPECT_EQ(frame.selections, std::vector<std::string>{"rx 0 forced"});
    EXPECT_EQ(sw.Outputs[0]->VW_ID, 0);
    EXPECT_EQ(sw.Outputs[0]->SysID, 5);  // untouched: no system IDs for this kind
}

TEST_F(SwitcherTables, RemovingAWallTellsItsExistingOutputsAndRenumbersTheWalls)
{
    Make(43, 1, 6);
    GoLive();
    AddWall(1, 2, 1);
    // Covers outputs 5 to 8, of which the switcher has 5 and 6; only these two can be told when
    // the wall goes.
    AddWall(5, 2, 2);
    AddWall(3, 2, 1);
    EXPECT_FALSE(CSwitcherTables(sw).RemoveVideoWall(3));
    EXPECT_FALSE(CSwitcherTables(sw).RemoveVideoWall(-1));

    ASSERT_TRUE(CSwitcherTables(sw).RemoveVideoWall(1));
    // The number is the output's, in two digits, and the texts go over the switcher's own link.
    EXPECT_EQ(frame.sentTexts, Texts({u"SPO05VWD\r\n", u"SPO06VWD\r\n"}));
    ASSERT_TRUE(CSwitcherTables(sw).RemoveVideoWall(0));
    ASSERT_EQ(sw.VideoWalls.size(), 1u);
    // The last wall moves up twice and its ID goes from 3 to 1. Its first output stays 3: removing
    // a wall takes away no outputs and shifts none.
    EXPECT_EQ(sw.VideoWalls[0]->ID, 1);
    EXPECT_EQ(sw.VideoWalls[0]->MainFirst, 3);
    EXPECT_EQ(sw.Outputs[2]->VW_ID, 1);
    EXPECT_EQ(sw.Modified, 1);

    // Not online: the wall goes, the commands are dropped.
    frame.sentTexts.clear();
    sw.ConnectionWork = 0;
    // The return value says that the wall was removed, not that the outputs were told.
    ASSERT_TRUE(CSwitcherTables(sw).RemoveVideoWall(0));
    EXPECT_TRUE(frame.sentTexts.empty());
    EXPECT_EQ(sw.Outputs[2]->VW_ID, 0);
}

TEST_F(SwitcherTables, WallCopyAndPredicates)
{
    VideoWallInfo a;
    a.Name = u"Lobby";
    a.ID = 3;
    a.MainHor = 5;
    a.MainVer = 1;
    a.MainFirst = 4;
    a.Windows[7].Alpha = 12;
    a.EnableFlags[5] = 9;
    a.Values[2] = 33;
    a.MosaicType = 1;
    a.TreeItem = RecordingTree::Handle(4);
    a.Expanded = 0;
    // Gets a tree item and a collapsed state of its own, to show that neither its old values nor
    // those of the source survive the copy.
    VideoWallInfo b;
    b.TreeItem = RecordingTree::Handle(7);
    b.Expanded = 0;
    b.Assign(a);
    EXPECT_EQ(b.Name, u"Lobby");
    EXPECT_EQ(b.ID, 3);
    EXPECT_EQ(b.MainHor * b.MainVer, 5);
    EXPECT_EQ(b.MainFirst, 4);
    EXPECT_EQ(b.Windows[7].Alpha, 12);
    EXPECT_EQ(b.EnableFlags[5], 9);
    EXPECT_EQ(b.Values[2], 33);
    EXPECT_EQ(b.MosaicType, 1);
    // The copy starts without a tree item and expanded. Taking over the handle would leave two
    // walls pointing at one item in the tree.
    EXPECT_EQ(b.TreeItem, nullptr);
    EXPECT_EQ(b.Expanded, 1);

    Make(44, 1, 2);
    EXPECT_TRUE(CSwitcherTables(sw).HasUnitOfFamily2());
    EXPECT_FALSE(CSwitcherTables(sw).HasOutputOfFamily1());
    Make(43, 1, 2);
    EXPECT_FALSE(CSwitcherTables(sw).HasUnitOfFamily2());
    // Set by hand, since entries made by InitSwitcher for kind 43 have family 0.
    sw.Outputs[1]->dtype = 1;
    EXPECT_TRUE(CSwitcherTables(sw).HasOutputOfFamily1());
    AddWall(1, 2, 2);
    // Four outputs do not count as large; the wall of five in a row added next does, and one such
    // wall in the table is enough.
    EXPECT_FALSE(CSwitcherTables(sw).HasLargeVideoWall());
    AddWall(1, 5, 1);
    EXPECT_TRUE(CSwitcherTables(sw).HasLargeVideoWall());
    EXPECT_TRUE(CSwitcherTables(sw).IsVideoWallSizeAllowed(1, 64));
}

// ---- video-wall insertion and layout ----------------------------------------------------

TEST_F(SwitcherTables, AWallInsertedBeforeAnotherMakesRoomAndSendsItsLayout)
{
    Make(43, 1, 8);
    GoLive();
    // The wall in place covers outputs 5 to 8, and the new one is to cover 3 to 6, so they collide
    // on 5 and 6.
    AddWall(5, 2, 2);
    // A successful insertion hands the object to the table, so the test does not delete it and may
    // go on using the pointer.
    auto* wall = new VideoWallInfo();
    wall->MainFirst = 3;
    wall->MainHor = 2;
    wall->MainVer = 2;
    ASSERT_TRUE(CSwitcherTables(sw).InsertVideoWall(wall));
    ASSERT_EQ(sw.VideoWalls.size(), 2u);
    EXPECT_EQ(sw.VideoWalls[0].get(), wall);
    EXPECT_EQ(wall->ID, 1);
    EXPECT_EQ(sw.VideoWalls[1]->ID, 2);
    // The new wall ends at output 6, so the old one moves from 5 to 7. Two outputs are inserted
    // for this, not four, and the table grows from 8 to 10.
    EXPECT_EQ(sw.VideoWalls[1]->MainFirst, 7);
    EXPECT_EQ(sw.Outputs.size(), 10u);
    EXPECT_EQ(sw.NumOutputs, 10);
    EXPECT_EQ(sw.Outputs[4]->Name, u"Output 5");
    EXPECT_EQ(sw.Outputs[7]->VW_ID, 2);
    EXPECT_EQ(sw.Modified, 1);

    // The first ten texts belong to outputs 3 and 4, so texts 10 to 14 are those of output 5, the
    // third position of the wall.
    ASSERT_EQ(frame.sentTexts.size(), 20u);  // five commands for each of four decoders
    const std::vector<CString> third(frame.sentTexts.begin() + 10, frame.sentTexts.begin() + 15);
    EXPECT_EQ(third, Texts({u"SPO05SWH02\r\n", u"SPO05SWV02\r\n", u"SPO05SWP03\r\n", u"SPO05SI01\r\n", u"SPO05VWE\r\n"}));
    EXPECT_EQ(sw.Outputs[4]->isVW, 1);
    const VideoWallWindow& w2 = wall->Windows[2];
    EXPECT_EQ(w2.Width, 2);
    EXPECT_EQ(w2.Height, 2);
    EXPECT_EQ(w2.Enable, 1);
    EXPECT_EQ(w2.Alpha, 4 + 8);
    EXPECT_EQ(wall->Windows[1].Alpha, 1 + 2);
}

TEST_F(SwitcherTables, AnAppendedWallSendsOnlyWhenItIsAMosaic)
{
    Make(43, 1, 6);
    GoLive();
    auto* wall = new VideoWallInfo();
    wall->MainFirst = 5;
    ASSERT_TRUE(CSwitcherTables(sw).InsertVideoWall(wall));
    // The wall keeps its default size of four outputs and covers 5 to 8, so two outputs are added
    // to the six. The switcher is live, which leaves the missing mosaic type as the reason for the
    // silence.
    EXPECT_EQ(sw.Outputs.size(), 8u);
    EXPECT_EQ(sw.Outputs[7]->VW_MainPos, 4);
    EXPECT_TRUE(frame.sentTexts.empty());

    // The link mode off: the tables change, nothing is sent.
    Make(43, 1, 2);
    // Online but without link mode, so that setting alone has to hold the commands back. The
    // mosaic covers outputs 3 to 5, and the table grows from 2 to 5.
    sw.ConnectionWork = 1;
    auto* mosaic = new VideoWallInfo();
    mosaic->MainFirst = 3;
    mosaic->MainHor = 1;
    mosaic->MainVer = 3;
    mosaic->MosaicType = 1;
    ASSERT_TRUE(CSwitcherTables(sw).InsertVideoWall(mosaic));
    EXPECT_EQ(sw.Outputs.size(), 5u);
    EXPECT_EQ(sw.Modified, 1);
    EXPECT_TRUE(frame.sentTexts.empty());
    EXPECT_EQ(sw.Outputs[2]->isVW, 1);

    // Refusals take nothing.
    VideoWallInfo kept;
    // The wall used in the refused calls lives on the stack. If a refusal took ownership, the
    // table would later delete an object that was not made with new.
    EXPECT_FALSE(CSwitcherTables(sw).InsertVideoWall(nullptr));
    sw.DeviceType = 45;
    EXPECT_FALSE(CSwitcherTables(sw).InsertVideoWall(&kept));
    CSDevice orphan;
    orphan.DeviceType = 43;
    EXPECT_FALSE(CSwitcherTables(orphan).InsertVideoWall(&kept));
    EXPECT_EQ(sw.VideoWalls.size(), 1u);
}

TEST_F(SwitcherTables, AMosaicTellsItsNx5700UnitsDirectly)
{
    Make(44, 1, 1);
    GoLive();
    sw.MainIPAddress = u"10.0.0.1";
    // The decoders of outputs 2 and 3; output 4 has no unit at its address.
    CSDevice* first = Unit(40, u"10.0.0.12", u"aa:00:00:00:00:02", 12);
    CSDevice* second = Unit(40, u"10.0.0.13", u"aa:00:00:00:00:03", 13);
    Unit(38, u"10.0.0.14", u"aa:00:00:00:00:04", 14);  // not an NX5700 decoder
    first->OwnIo.SysID = 12;
    second->OwnIo.SysID = 13;
    // A wall ID that is already set stays: the text to this unit carries 05 where the first unit
    // gets 01.
    second->OwnIo.VW_ID = 5;
    for (int k = 0; k < 3; ++k)
        ASSERT_TRUE(CSwitcherTables(sw).InsertOutput(-1));
    // These outputs are not bound to units. A decoder is found through the IP of its output's
    // entry, again without regard to leading zeros.
    sw.Outputs[1]->IP = u"010.000.000.012";
    sw.Outputs[2]->IP = u"10.0.0.13";
    sw.Outputs[3]->IP = u"10.0.0.14";
    frame.events.clear();

    auto* mosaic = new VideoWallInfo();
    mosaic->Name = u"Lobby";
    mosaic->MainFirst = 2;
    mosaic->MainHor = 1;
    mosaic->MainVer = 3;
    mosaic->MosaicType = 1;
    ASSERT_TRUE(CSwitcherTables(sw).InsertVideoWall(mosaic));

    const IODeviceInfo& d0 = *sw.Outputs[1];
    // A mosaic marks its outputs with 2, where an ordinary wall uses 1.
    EXPECT_EQ(d0.isVW, 2);
    EXPECT_EQ(d0.Name, u"Lobby");
    EXPECT_EQ(d0.VW_MoveRight, 9999);
    EXPECT_EQ(d0.VW_ScreenWidth, 10000);
    EXPECT_EQ(d0.VW_MainVer, 3);
    EXPECT_EQ(d0.MosaicType, 1);
    EXPECT_EQ(sw.Outputs[3]->VW_MainPos, 3);  // set although no unit answers there
    EXPECT_EQ(first->DeviceName, u"Lobby");
    EXPECT_EQ(first->NewDeviceName, u"Lobby");
    EXPECT_EQ(first->OwnIo.Name, u"Lobby");
    EXPECT_EQ(first->OwnIo.isVW, 2);
    EXPECT_EQ(first->OwnIo.VW_ID, 1);  // was 0
    EXPECT_EQ(second->OwnIo.VW_ID, 5);
    EXPECT_EQ(second->OwnIo.VW_MainPos, 2);
    EXPECT_EQ(second->DeviceName, u"Unit 10.0.0.13");

    // Each unit: the switcher's link closed, the frame's link to the unit, the
    // two mosaic texts (and the name for the first), then back again.
    std::vector<std::string> direct;
    // The switcher's own texts are logged as "send ..." between the connections. They are left out
    // here, so that the direct traffic to the units can be compared as one sequence; rfind at
    // position 0 tests for the prefix.
    for (const std::string& ev : frame.events)
        if (ev.rfind("send ", 0) != 0)
            direct.push_back(ev);
    const std::vector<std::string> expected = {
        "disconnect",   "wait 30",      "connect 10.0.0.12:23", "tcp 31 bytes", "tcp 29 bytes",
        "tcp 26 bytes", "wait 50",      "disconnect",           "wait 30",      "connect 10.0.0.1:23",
        "disconnect",   "wait 30",      "connect 10.0.0.13:23", "tcp 31 bytes", "tcp 29 bytes",
        "wait 50",      "disconnect",   "wait 30",              "connect 10.0.0.1:23"};
    EXPECT_EQ(direct, expected);
    // Three packets for the first unit and two for the second. Their lengths match the events
    // above: 31 and 29 bytes for the two texts, and 8 + 16 + 2 = 26 for the name.
    ASSERT_EQ(frame.packets.size(), 5u);
    auto text = [&](size_t i) { return std::string(frame.packets[i].begin(), frame.packets[i].end()); };
    EXPECT_EQ(text(0), "SPO0012MVW101,0,0,9999,9999,0\r\n");
    // The numbers after MVT1 are one column, three rows and position 1; the second unit's text
    // differs in the position, 2.
    EXPECT_EQ(text(1), "SPO0012MVT1,3,1,10000,10000\r\n");
    EXPECT_EQ(text(2), "(SaveUN<Lobby           >)");
    EXPECT_EQ(text(3), "SPO0013MVW105,0,0,9999,9999,0\r\n");
    EXPECT_EQ(text(4), "SPO0013MVT1,3,2,10000,10000\r\n");
    // The switcher's own commands, output 2 first.
    ASSERT_GE(frame.sentTexts.size(), 5u);
    EXPECT_EQ(frame.sentTexts[0], u"SPO02SWH01\r\n");
    EXPECT_EQ(frame.sentTexts[1], u"SPO02SWV03\r\n");
    EXPECT_EQ(mosaic->Windows[2].Alpha, 2 + 4 + 8);
}

TEST_F(SwitcherTables, TheSavedUnitNameIsSixteenCharactersOfOneLine)
{
    // Brackets, angle brackets and control characters each become one space, so the length does
    // not change; the result is then cut or filled with spaces to 16 characters.
    // "A>)(SaveIP<0A0000" has 17, so its last 0 is lost, and "(GLRESET)" has 9 and gets seven
    // spaces.
    struct Case {
        const char16_t* name;
        const char* sent;
    } cases[] = {
        {u"A long wall name here", "(SaveUN<A long wall name>)"},
        {u"Hall\r\nSPCSWERASE", "(SaveUN<Hall  SPCSWERASE>)"},
        // A wall name typed or read from a switch file cannot close the
        // record and open one of its own.
        {u"A>)(SaveIP<0A0000", "(SaveUN<A   SaveIP 0A000>)"},
        {u"(GLRESET)", "(SaveUN< GLRESET        >)"},
        {u"<a>\x7F\t", "(SaveUN< a              >)"},
    };
    for (const Case& c : cases) {
        Make(44, 1, 1);
        GoLive();
        Unit(40, u"10.0.0.12", u"aa:00:00:00:00:02", 12);
        sw.Outputs[0]->IP = u"10.0.0.12";
        auto* mosaic = new VideoWallInfo();
        mosaic->Name = c.name;
        mosaic->MainHor = 1;
        mosaic->MainVer = 1;
        mosaic->MosaicType = 1;
        frame.packets.clear();
        ASSERT_TRUE(CSwitcherTables(sw).InsertVideoWall(mosaic));
        // The two mosaic texts come first and the saved name is the third packet.
        ASSERT_EQ(frame.packets.size(), 3u);
        EXPECT_EQ(std::string(frame.packets[2].begin(), frame.packets[2].end()), c.sent);
    }
}

TEST_F(SwitcherTables, ApplyingALayoutSendsTheExistingDecodersOnly)
{
    Make(43, 2, 5);
    GoLive();
    VideoWallInfo* wall = AddWall(4, 2, 2);  // outputs 4..7; only 4 and 5 exist
    CSwitcherTables(sw).RenumberOutputs();
    VideoWallInfo stray;
    // Has the type of a wall but is not in the switcher's table, so it is refused like null.
    EXPECT_FALSE(CSwitcherTables(sw).ApplyVideoWallLayout(&stray));
    EXPECT_FALSE(CSwitcherTables(sw).ApplyVideoWallLayout(nullptr));

    frame.events.clear();
    const int modified = sw.Modified;
    ASSERT_TRUE(CSwitcherTables(sw).ApplyVideoWallLayout(wall));
    // Eight commands for each of the two existing decoders. Positions 3 and 4 of the wall have no
    // output and are skipped without making the call fail.
    EXPECT_EQ(frame.sentTexts,
              Texts({u"SPO0004MWH02\r\n", u"SPO0004MWV02\r\n", u"SPO0004MWP001\r\n", u"SPO04SWH02\r\n",
                     u"SPO04SWV02\r\n", u"SPO04SWP01\r\n", u"SPO04SI01\r\n", u"SPO04VWE\r\n", u"SPO0005MWH02\r\n",
                     u"SPO0005MWV02\r\n", u"SPO0005MWP002\r\n", u"SPO05SWH02\r\n", u"SPO05SWV02\r\n",
                     u"SPO05SWP02\r\n", u"SPO05SI01\r\n", u"SPO05VWE\r\n"}));
    EXPECT_EQ(frame.events.back(), "wait 300");
    EXPECT_EQ(wall->Windows[1].Alpha, 1 + 2);
    // Sending a layout changes nothing that is saved with the switcher, so the flag keeps the
    // value it had before the call.
    EXPECT_EQ(sw.Modified, modified);

    // Without an input there is no source to route: the other commands go.
    sw.Inputs.clear();
    frame.sentTexts.clear();
    ASSERT_TRUE(CSwitcherTables(sw).ApplyVideoWallLayout(wall));
    // The SI command of each decoder is left out, so 16 - 2 = 14 remain.
    EXPECT_EQ(frame.sentTexts.size(), 14u);

    // Offline, nothing is sent.
    sw.ConnectionWork = 0;
    frame.sentTexts.clear();
    // True means that the wall was found in the table, not that a command went out.
    ASSERT_TRUE(CSwitcherTables(sw).ApplyVideoWallLayout(wall));
    EXPECT_TRUE(frame.sentTexts.empty());
}
