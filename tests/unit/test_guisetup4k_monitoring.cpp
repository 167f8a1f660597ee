// The monitoring-system set-up of the 4K switchers: the monitoring data file
// (records into the input rows' location texts and the station slots, its
// bounds, its encodings, where it is read from), the opening view by input
// count, preview grid or multiviewer and type code, and the tile lists.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "common/programfolders.h"
#include "common/strutil.h"
#include "device/guifields.h"
#include "gui/generated/guisetup4k_steps.h"
#include "platform/files.h"
#include "tests/support/guisetup4ktestsupport.h"

using namespace zv4k;

namespace {

// Gives one address slot as dotted decimal so that expectations can be plain strings. The slot
// indexes GuiAddresses directly, with no bounds check, so pass only one that exists.
std::string Address(const CSDevice& d, int slot)
{
    const BYTE* a = d.GuiAddresses[slot];
    return std::to_string(a[0]) + "." + std::to_string(a[1]) + "." + std::to_string(a[2]) + "." + std::to_string(a[3]);
}

// Joins the four location texts of a row, so one comparison covers all of them and a text the
// parser left alone shows up as "old".
std::string Texts(const CSDevice& d, int row)
{
    const IODeviceInfo& r = *d.Inputs[row];
    return r.Texts[0].ToUtf8() + "|" + r.Texts[1].ToUtf8() + "|" + r.Texts[2].ToUtf8() + "|" + r.Texts[3].ToUtf8();
}

// A switcher whose input rows hold "old" location texts.
void FillInputs(CSDevice& d, int inputs, int rows)
{
    // The input count and the number of rows are set apart on purpose: the tests also need more
    // rows than inputs (3 for 2) and fewer (2 for 300).
    d.NumInputs = inputs;
    AddRows(d.Inputs, rows, "Bed ", 1);
    for (auto& row : d.Inputs)
        for (CString& t : row->Texts)
            t = u"old";
}

}  // namespace

TEST(MonitoringData, RecordsGoIntoTheLocationTextsAndStationSlotsWithinTheirBounds)
{
    // Each case is a whole data file and the state it must leave. In "300. 7.x9.-1" the numbers
    // become 300 - 256 = 44, then 7, then 0 for a part that doesn't start with a digit, then 255
    // for -1. In "..9" the two empty parts keep 127 and 0, the 9 becomes the third number and the
    // last keeps its 1.
    struct Case {
        const char* what;
        int inputs;
        // A std::string, not a character pointer, because one case holds a zero byte in the middle
        // and has to carry its length with it.
        std::string file;
        // The expected return value counts the records stored, not those in the file: "a;b;c;"
        // with two inputs gives 2.
        int stored;
        // The length of this list is also the number of rows created. A row beyond the input count
        // must still read "old" afterwards.
        std::vector<std::string> texts;  // rows 0..
        // Record n belongs to row n - 1 but to slot n, so this list starts at slot 1. An untouched
        // slot reads 127.0.0.1.
        std::vector<std::string> slots;  // slots 1..
    } cases[] = {
        {"the example line", 2, "2,North,214,B,192.168.1.31;\r\n", 1,
         {"2|North|214|B", "old|old|old|old"}, {"192.168.1.31", "127.0.0.1"}},
        {"two fields", 1, "a,b;", 1, {"a|b|old|old"}, {"127.0.0.1"}},
        {"a line break inside a field keeps what follows it", 1, "2,No\r\nrth,214,B,10.0.0.7;", 1,
         {"2|rth|214|B"}, {"10.0.0.7"}},
        {"line breaks between records", 2, "1,W,1,A,1.1.1.1;\n\n2,E,2,B,2.2.2.2;\n", 2,
         {"1|W|1|A", "2|E|2|B"}, {"1.1.1.1", "2.2.2.2"}},
        {"more records than inputs", 2, "a;b;c;", 2, {"a|old|old|old", "b|old|old|old", "old|old|old|old"},
         {"127.0.0.1", "127.0.0.1", "127.0.0.1"}},
        {"empty fields keep the earlier values", 1, "a,,c,,..9;", 1, {"a|old|c|old"}, {"127.0.9.1"}},
        {"a dot in a text field and a comma in the address", 1, "1.5,W,2,B,10,1.2.3;", 1, {"1.5|W|2|B"},
         {"10.2.3.1"}},
        {"more than four numbers stay in their slot", 2, "f,w,r,b,1.2.3.4.5.6;g,x,s,c,7.8.9.10;", 2,
         {"f|w|r|b", "g|x|s|c"}, {"1.2.3.4", "7.8.9.10"}},
        {"numbers: low eight bits, blanks, no digits", 1, "f,w,r,b,300. 7.x9.-1;", 1, {"f|w|r|b"},
         {"44.7.0.255"}},
        {"a zero byte ends the data", 2, std::string("a;\0b;", 5), 1, {"a|old|old|old", "old|old|old|old"},
         {"127.0.0.1"}},
        {"Latin-1 when a field is no UTF-8", 1, "Stra\xDF" "e,K\xC3\xB6ln;", 1, {"Stra\xC3\x9F" "e|K\xC3\xB6ln|old|old"},
         {"127.0.0.1"}},
        {"only line breaks", 2, "\r\n\r\n", 0, {"old|old|old|old", "old|old|old|old"}, {"127.0.0.1"}},
        {"no inputs", 0, "a,b,c,d,1.2.3.4;", 0, {}, {"127.0.0.1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CSDevice d;
        FillInputs(d, c.inputs, static_cast<int>(c.texts.size()));
        EXPECT_EQ(ParseMonitoringData(d, c.file), c.stored);
        for (size_t r = 0; r < c.texts.size(); ++r)
            EXPECT_EQ(Texts(d, static_cast<int>(r)), c.texts[r]) << "row " << r;
        for (size_t s = 0; s < c.slots.size(); ++s)
            EXPECT_EQ(Address(d, static_cast<int>(s) + 1), c.slots[s]) << "slot " << s + 1;
        // No record belongs to slot 0, so it keeps its starting address in every case.
        EXPECT_EQ(Address(d, 0), "127.0.0.1");
    }
}

TEST(MonitoringData, InputCountsAboveTheTableOrTheSlotsStoreNothingOutsideThem)
{
    // 300 inputs of which the table holds 2: the texts go to the two rows,
    // the addresses to slots 1..255 and no further.
    std::string file;
    for (int r = 1; r <= 300; ++r)
        file += "f" + std::to_string(r) + ",w,r,b,10.1." + std::to_string(r / 256) + "." + std::to_string(r % 256) + ";";
    CSDevice d;
    FillInputs(d, 300, 2);
    // The slots set the limit here, not the 300 inputs or the two rows. Records 3 to 255 count as
    // stored although they have no row for their texts.
    EXPECT_EQ(ParseMonitoringData(d, file), 255);
    EXPECT_EQ(Texts(d, 0), "f1|w|r|b");
    EXPECT_EQ(Texts(d, 1), "f2|w|r|b");
    // Record 3 is the first without a row; its address must be stored all the same.
    EXPECT_EQ(Address(d, 3), "10.1.0.3");
    EXPECT_EQ(Address(d, 255), "10.1.0.255");
    // A slot number cut to eight bits would turn 256 into 0 and overwrite this slot, which the
    // check would show.
    EXPECT_EQ(Address(d, 0), "127.0.0.1");
}

namespace {

// Gives each test a temporary folder and points the program's scans folder into it, so that the
// set-up code finds only the data file the test wrote. SetUp sets only the path; a test that wants
// a file creates the Scans directory itself.
struct MonitoringSetup : ::testing::Test {
    std::string folder;
    CString savedScans;
    // Handed to LoadTemplate and checked once the set-up has run. Clear it before each load, or an
    // entry from one case would fail the following ones too.
    std::vector<std::string> misses;

    void SetUp() override
    {
        // Must be a writable array: mkdtemp replaces the six X characters in place with the name
        // it created.
        char pattern[] = "/tmp/zv4kmmsXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        // The folder settings outlive the test, so the old value is kept here and put back in
        // TearDown.
        savedScans = ProgramFolders().ScansFolder;
        ProgramFolders().ScansFolder = CString::FromUtf8(folder + "/Scans/");
    }
    void TearDown() override
    {
        // The order matters, since rmdir removes only empty directories: first the file, then
        // Scans, then the folder around it. The results are ignored because not every test creates
        // the file or the Scans directory.
        std::remove((folder + "/Scans/MMS_Data.txt").c_str());
        rmdir((folder + "/Scans").c_str());
        rmdir(folder.c_str());
        ProgramFolders().ScansFolder = savedScans;
    }
    void WriteDataFile(const std::string& bytes)
    {
        // A failed ASSERT in a helper records the failure but returns only from the helper; the
        // calling test runs on.
        ASSERT_TRUE(platform::WriteWholeFile(CString::FromUtf8(folder + "/Scans/MMS_Data.txt"), bytes));
    }
};

}  // namespace

TEST_F(MonitoringSetup, TheDataFileIsReadFromTheScansFolderAndMarksTheControlRecordOnlyWhenARecordWasRead)
{
    // The directory exists for all cases, so "no file" means a missing file in a folder that is
    // there.
    mkdir((folder + "/Scans").c_str(), 0700);
    struct Case {
        const char* what;
        bool file;
        std::string bytes;
        // Expected in both ThirdStateValue and ControlFileFlag, which the set-up must change
        // together.
        int pending;
        const char* wing;
    } cases[] = {
        {"no file", false, "", 0, "old"},
        {"a record", true, "3,South,12,A,192.168.1.40;\r\n", 1, "South"},
        {"no record in it", true, "\r\n", 0, "old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes what the previous case wrote; otherwise a case without a file would read the
        // data of the one before it.
        std::remove((folder + "/Scans/MMS_Data.txt").c_str());
        if (c.file)
            WriteDataFile(c.bytes);
        CSDevice d;
        d.DeviceType = 43;
        d.SpecControl = 1;
        FillInputs(d, 2, 2);
        misses.clear();
        auto project = LoadTemplate("NX5700_Switcher_Nurse.zcp", misses);
        Setup4kSwitcherSystem(d, *project);
        EXPECT_EQ(d.ThirdStateValue, c.pending);
        EXPECT_EQ(d.ControlFileFlag, c.pending);
        // The second field of the first record. "South" shows that the data reached the rows,
        // while "old" shows that a file with nothing but a line break changes no more than a
        // missing one.
        EXPECT_EQ(d.Inputs[0]->Texts[1].ToUtf8(), c.wing);
        EXPECT_EQ(d.GuiSelectedInput, 1);
        EXPECT_TRUE(misses.empty()) << ::testing::PrintToString(misses);
    }
    EXPECT_EQ(MonitoringDataPath().ToUtf8(), folder + "/Scans/MMS_Data.txt");
}

TEST_F(MonitoringSetup, TheOpeningViewFollowsTheInputCountTheMultiviewerAndTheTypeCode)
{
    // Up to four inputs and above four differ, as 4 and 5 show. The list value is 1 or 2 with a
    // multiviewer and 5 or 6 without. With five inputs, type 43 takes the detailed flag from the
    // frame and type 44 uses 0; with four inputs both use 1.
    struct Case {
        int type;
        int inputs;
        bool multiviewer;
        int detailed;       // the detailed-view flag after the set-up
        const char* list;   // "Muti_Display1_List" value
        const char* nav;    // the tablet navigation buttons' visibility
        std::vector<std::string> detailedButton;
    } cases[] = {
        {43, 4, false, 1, "5", "1", {"value=down"}},
        {43, 4, true, 1, "1", "0", {"value=up"}},
        {43, 5, false, 7, "6", "1", {"value=up"}},  // the frame's "mms_detail" setting
        {43, 5, true, 7, "2", "0", {"value=up"}},
        {44, 4, false, 1, "5", "1", {"value=down"}},
        {44, 4, true, 1, "1", "0", {"value=up"}},
        {44, 5, false, 0, "6", "1", {"value=up"}},
        {44, 5, true, 0, "2", "0", {"value=up"}},
    };
    // Declared outside the loop so that it outlives every frame that points to it.
    CSDevice multiviewer;
    multiviewer.DeviceType = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << c.type << " N " << c.inputs << " mv " << c.multiviewer);
        SwitcherFrame frame;
        // No other branch expects 7, so finding it in DetailedView proves that the value came from
        // the frame.
        frame.mmsDetail = 7;
        frame.multiviewer = c.multiviewer ? &multiviewer : nullptr;
        CSDevice d;
        d.DeviceType = c.type;
        d.SpecControl = 1;
        d.Owner = &frame;
        // Becomes the second number of the title: four inputs and three outputs give "4x3".
        d.NumOutputs = 3;
        FillInputs(d, c.inputs, c.inputs);
        misses.clear();
        auto project = LoadTemplate("NX5700_Switcher_Nurse.zcp", misses);
        EXPECT_EQ(Setup4kSwitcherSystem(d, *project).ToUtf8(),
                  "ZVM Monitoring System " + std::to_string(c.inputs) + "x3   v.1.3.05");
        EXPECT_EQ(GuiFields(d).NoMultiviewer, c.multiviewer ? 0 : 1);
        EXPECT_EQ(d.DetailedView, c.detailed);
        // The complete list of writes is compared, so a second write to the same element fails
        // even if its value is right.
        EXPECT_EQ(project->WritesTo("Muti_Display1_List"), std::vector<std::string>{std::string("value=") + c.list});
        EXPECT_EQ(project->WritesTo("ipad_navbtn_detailed"), std::vector<std::string>{std::string("visible=") + c.nav});
        EXPECT_EQ(project->WritesTo("ipad_navbtn_livefeeds"),
                  std::vector<std::string>{std::string("visible=") + c.nav});
        EXPECT_EQ(project->WritesTo("Detailed_Button"), c.detailedButton);
        EXPECT_EQ(project->WritesTo("LiveFeeds_Button"), std::vector<std::string>{"value=up"});
        EXPECT_EQ(project->WritesTo("Alarm_DisplayA" + std::to_string(c.inputs)), std::vector<std::string>{"visible=0"});
        EXPECT_EQ(project->WritesTo("Alarm_Display" + std::to_string(c.inputs)), std::vector<std::string>{"visible=0"});
        // Only the alarm display of the actual count may be touched: with four inputs
        // Alarm_Display4 is hidden and Alarm_Display5 gets no write.
        EXPECT_TRUE(project->WritesTo("Alarm_Display" + std::to_string(c.inputs + 1)).empty());
        EXPECT_TRUE(misses.empty()) << ::testing::PrintToString(misses);
        // With a multiviewer no tile takes a name.
        EXPECT_EQ(Property(*project, "Switcher_Page", "ButtonInputC_1", "text"), c.multiviewer ? "<missing>" : "1");
        // Naming a tile replaces its template name. Without a multiviewer Muti_DisplayC1 can
        // therefore no longer be found, and with one it must still be there.
        EXPECT_EQ(Property(*project, "Switcher_Page", "Muti_DisplayC1", "text") == "<missing>", !c.multiviewer);
    }
}

TEST_F(MonitoringSetup, TheFourTileListsHoldEveryInputOnceNamedAfterIt)
{
    // Rows are the inputs divided by two or by four, rounded up, and never fewer than the one
    // template row: 9 inputs need 5 rows of two and 3 rows of four.
    struct Case {
        int inputs;
        int rowsB, rowsC;  // D and E as B and C
    } cases[] = {{0, 1, 1}, {1, 1, 1}, {3, 2, 1}, {8, 4, 2}, {9, 5, 3}, {64, 32, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "N " << c.inputs);
        CSDevice d;
        d.DeviceType = 44;
        d.SpecControl = 1;
        FillInputs(d, c.inputs, c.inputs);
        misses.clear();
        auto project = LoadTemplate("NX5700_Switcher_Nurse.zcp", misses);
        Setup4kSwitcherSystem(d, *project);
        EXPECT_TRUE(misses.empty()) << ::testing::PrintToString(misses);
        if (c.inputs == 0) {
            for (const char* row : {"Inputs_LineB", "Inputs_LineC", "Inputs_LineD", "Inputs_LineE"}) {
                EXPECT_EQ(project->WritesTo(row), std::vector<std::string>{"visible=0"});
                EXPECT_FALSE(Shown(*project, "Switcher_Page", row));
            }
            // With no inputs the template row is hidden but keeps its tile names, so there are no
            // ButtonInput tiles to check and the rest of the case is skipped.
            EXPECT_NE(Property(*project, "Switcher_Page", "Muti_DisplayB1", "text"), "<missing>");
            continue;
        }
        for (const char* letter : {"B", "C", "D", "E"}) {
            // Lists B and D hold two tiles in a row, C and E four.
            const bool two = std::string(letter) == "B" || std::string(letter) == "D";
            // Lists B and C show the preview in each tile; D and E hold the same inputs with it
            // hidden.
            const bool preview = std::string(letter) == "B" || std::string(letter) == "C";
            EXPECT_EQ(RowsOfListHolding(*project, "Switcher_Page", std::string("ButtonInput") + letter + "_1"),
                      two ? c.rowsB : c.rowsC)
                << letter;
            for (int n = 1; n <= c.inputs; ++n) {
                const std::string s = std::string(letter) + "_" + std::to_string(n);
                EXPECT_EQ(Property(*project, "Switcher_Page", "ButtonInput" + s, "text"), std::to_string(n));
                EXPECT_FALSE(Shown(*project, "Switcher_Page", "AlarmInput" + s));
                EXPECT_EQ(Shown(*project, "Switcher_Page", "PreviewInput" + s), preview) << s;
            }
        }
        // The slot groups past the last input are hidden, the ones before shown.
        if (c.inputs == 3) {
            // Climbs from a tile to the row around it, known by the 12 characters "LineOfInputs",
            // and looks for the slot group among that row's direct children. A group that isn't
            // found counts as shown, so only the checks for hidden groups prove that one exists.
            auto slotGroupShown = [&](const char* tile, const char* slotGroup) {
                CElement* e = project->FindElement(CString::FromUtf8(tile), u"Main_Page", u"Switcher_Page", CString());
                while (e && !CompareExact(e->m_strName.Left(12), u"LineOfInputs"))
                    e = e->m_pParent;
                CElement* g = e ? e->ChildByName(CString::FromUtf8(slotGroup)) : nullptr;
                return g ? g->m_fRunVisible > 0.5 : true;
            };
            // Three inputs leave input 3 alone in the second row of list B, so that row's even
            // slot is hidden. In list C all three share one row, where only the fourth slot is
            // empty.
            EXPECT_FALSE(slotGroupShown("ButtonInputB_3", "InputEven_GroupB"));
            EXPECT_TRUE(slotGroupShown("ButtonInputB_1", "InputEven_GroupB"));
            EXPECT_FALSE(slotGroupShown("ButtonInputC_3", "InputEven4_GroupC"));
            EXPECT_TRUE(slotGroupShown("ButtonInputC_3", "InputEven3_GroupC"));
        }
        // No template name is left on a grown row.
        EXPECT_EQ(Property(*project, "Switcher_Page", "Muti_DisplayB1", "text"), "<missing>");
        // The list rows all carry the row names.
        EXPECT_EQ(RowsOfListHolding(*project, "Switcher_Page", "LineOfInputsE"), c.rowsC);
    }
}
