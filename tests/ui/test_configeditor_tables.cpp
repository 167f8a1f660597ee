// The configuration editor's tables: default plan, change marks, status
// words and colours, cell edits and their refusals, walls, ID edits, and its
// .asc file read and write.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/mainfrm.h"
#include "common/addresshelpers.h"
#include "common/devicemodels.h"
#include "common/programfolders.h"
#include "device/csdevice.h"
#include "device/deviceconfigfile.h"
#include "device/switcherrecords.h"
#include "dialogs/checkeditlistctrl.h"
#include "dialogs/dialogconfigeditor.h"
#include "platform/files.h"
#include "platform/qt/cfiledialog.h"
#include "tests/support/programfolders.h"
#include "tests/support/qtpump.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/tempfolder.h"

namespace {

// Runs the configuration editor against a main frame in a temporary folder, with no device
// attached and with prompts answered by script. Tests call Open to build an editor, change its
// fields or type into its controls, then read back list cells, colours, marks and prompts.
// FoundUnit adds a device to the frame's scan lists that agrees with a planned row, so a test
// alters just the value it is about. FileUnit and WriteFile produce the .asc files that the
// reading tests load. The frame holds the session, scan lists and log, and it has to outlive the
// editors that use them.
constexpr COLORREF BLUE = 0xFF5C5C;
constexpr COLORREF GREEN = 0x5CFF5C;
// COLORREF keeps red in the lowest byte, so this is red FF, green A0, blue 5C.
constexpr COLORREF ORANGE = 0x5CA0FF;
constexpr COLORREF RED = 0x5C5CFF;
constexpr COLORREF WHITE = 0xFFFFFF;

// The members are optional or held by pointer so that SetUp can build them in a fixed order and
// TearDown can release them in the opposite one. The temporary folder comes first and therefore
// goes last.
struct ConfigEditorTables : ::testing::Test {
    zvtest::TempFolder dir;
    std::optional<zvtest::ScopedProgramFolders> folders;
    std::unique_ptr<CMainFrame> frame;
    std::unique_ptr<CDialogConfigEditor> editor;

    void SetUp() override
    {
        // The program folders are redirected before the frame starts, so the frame and the
        // switchers folder created below use the temporary folder.
        folders.emplace(dir.Path());
        frame = std::make_unique<CMainFrame>();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on a
        // half-built frame. TearDown still runs.
        ASSERT_EQ(frame->OnCreate(), 0);
        ASSERT_TRUE(platform::CreateFolders(ProgramFolders().SwitchersFolder));
    }
    void TearDown() override
    {
        // The editor goes first because it works with roles taken from the frame. The redirected
        // folders go last, after their users.
        editor.reset();
        frame.reset();
        folders.reset();
    }
    // An editor on the default plan (or `file` in the switchers folder).
    CDialogConfigEditor& Open(int inputs = 2, int outputs = 2, const CString& file = CString())
    {
        // The assignment destroys the previous editor, so a reference from an earlier Open is dead
        // after this line.
        editor = std::make_unique<CDialogConfigEditor>();
        // Roles, counts and file name must be in place before Create, which builds the plan from
        // them. With a file name, the counts read from the file replace the ones given here.
        editor->m_roles = frame->ConfigTool().EditorRoles();
        editor->m_nInputs = inputs;
        editor->m_nOutputs = outputs;
        editor->m_strFileName = file;
        // EXPECT is used because ASSERT returns without a value, which a function returning a
        // reference can't do.
        EXPECT_TRUE(editor->Create());
        return *editor;
    }
    // A found unit that holds exactly what row `row` plans, with the plan's switch table.
    CSDevice* FoundUnit(bool output, int row)
    {
        // The row is read at the moment of the call, so Open must come first. Later edits to the
        // row don't reach the unit, and that is how tests create differences.
        const CSDevice& r = output ? *editor->m_arrOutputs[row] : *editor->m_arrInputs[row];
        auto* d = new CSDevice();
        d->SetOwner(frame->DeviceOwner());
        d->DeviceType = output ? 38 : 37;
        d->DeviceName = r.NewDeviceName;
        d->SystemID = r.NewSystemID;
        // Main address comes from the row's as-read field, the other values from its New fields.
        // In a fresh default plan the two addresses are equal.
        d->MainIPAddress = r.MainIPAddress;
        d->VideoIPAddress = r.NewVideoIPAddress;
        // Pass 0 fills the unit's input table and pass 1 its output table, with one entry per
        // planned row. An Open(2, 4) plan gives 2 and 4 entries. A missing or differing entry
        // would count as a switch table difference.
        for (int t = 0; t < 2; ++t)
            for (int k = 0; k < (t == 0 ? editor->m_nInputs : editor->m_nOutputs); ++k) {
                auto e = std::make_unique<IODeviceInfo>();
                const CSDevice& p = t == 0 ? *editor->m_arrInputs[k] : *editor->m_arrOutputs[k];
                e->IP = p.NewMainIPAddress;
                e->Name = p.NewDeviceName;
                (t == 0 ? d->Inputs : d->Outputs).push_back(std::move(e));
            }
        (output ? frame->Session().m_scan.m_arrDecoders : frame->Session().m_scan.m_arrEncoders).push_back(d);
        // The scan list keeps this same pointer. A caller that deletes the unit has to take it out
        // of the list first.
        return d;
    }
    CString Switchers() const { return ProgramFolders().SwitchersFolder; }
};

// A unit of an .asc file.
std::unique_ptr<CSDevice> FileUnit(int type, const char16_t* name, int id, const char16_t* main, const char16_t* video)
{
    auto d = std::make_unique<CSDevice>();
    d->DeviceType = type;
    // As-read and New fields get the same value, so the written file doesn't depend on which of
    // the two the writer takes.
    d->DeviceName = d->NewDeviceName = name;
    d->SystemID = d->NewSystemID = id;
    d->MainIPAddress = d->NewMainIPAddress = main;
    d->VideoIPAddress = d->NewVideoIPAddress = video;
    return d;
}

// The vector keeps ownership and the writer gets plain pointers in the same order, which matters
// because the reader numbers units by their position. A failed ASSERT in here ends this helper
// only, not the calling test.
void WriteFile(const CString& path, const std::vector<std::unique_ptr<CSDevice>>& devices)
{
    std::vector<const CSDevice*> list;
    for (const auto& d : devices)
        list.push_back(d.get());
    ASSERT_TRUE(WriteDeviceConfigFile(path, list, true));
}

// Slots far beyond the two visible rows are checked too, since the plan fills up to 256 slots
// whatever the counts are.
TEST_F(ConfigEditorTables, DefaultPlanNumbersAddressesIdsNamesAndPlaceholderMacs)
{
    CDialogConfigEditor& e = Open();
    struct Case {
        bool output;
        int slot;
        const char16_t *main, *video, *name, *mac;
        int id;
    };
    // Slot n of the inputs gets last octet 51 + 2n and the video address follows it. Slot 102
    // gives 51 + 204 = 255, so its video address carries over to 2.000. Output slot 255 gives 151
    // + 510 = 661, which is 2 * 256 + 149, hence 3.149. The last MAC byte is the low byte of the
    // ID: 103 is 67 in hex, and 256 wraps to 00.
    const Case cases[] = {
        {false, 0, u"192.168.001.051", u"192.168.001.052", u"Input 1", u"3a:c4:17:FF:FF:01", 1},
        {false, 1, u"192.168.001.053", u"192.168.001.054", u"Input 2", u"3a:c4:17:FF:FF:02", 2},
        {false, 102, u"192.168.001.255", u"192.168.002.000", u"Input 103", u"3a:c4:17:FF:FF:67", 103},
        {true, 0, u"192.168.001.151", u"192.168.001.152", u"Output 1", u"3a:c4:17:FF:FE:01", 1},
        {true, 255, u"192.168.003.149", u"192.168.003.150", u"Output 256", u"3a:c4:17:FF:FE:00", 256},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        const CSDevice& u = c.output ? *e.m_arrOutputs[c.slot] : *e.m_arrInputs[c.slot];
        EXPECT_EQ(u.NewMainIPAddress, c.main);
        EXPECT_EQ(u.MainIPAddress, c.main);
        EXPECT_EQ(u.NewVideoIPAddress, c.video);
        EXPECT_EQ(u.NewDeviceName, c.name);
        EXPECT_EQ(u.SwitchMAC, c.mac);
        EXPECT_EQ(u.NewSystemID, c.id);
        EXPECT_EQ(e.m_nSelected[c.output ? EDITOR_OUTPUTS : EDITOR_INPUTS][c.slot], 1);
    }
    // No unit is on the network: every row must be set over USB.
    ASSERT_EQ(e.m_pInputList->GetItemCount(), 2);
    // List columns are 1 link mark, 2 ID, 3 main address, 4 video address, 5 name and 6 status.
    // The cell edit handlers use the same numbers.
    EXPECT_EQ(e.m_pInputList->GetItemText(0, 1), u"USB !");
    EXPECT_EQ(e.m_pInputList->GetItemText(1, 3), u"192.168.001.053");
    EXPECT_EQ(e.m_pInputList->GetItemText(0, 6), u"Needs set via USB");
    EXPECT_EQ(e.GetInputCellColor(0, 6), BLUE);
    EXPECT_TRUE(e.m_pOutputList->GetItemChecked(1));
}

// Starts from a unit that equals its row, applies one change to either side and compares again.
// The plain case "same" shows that the starting point has no difference.
TEST_F(ConfigEditorTables, ChangeMarksStatusWordsAndColoursFollowTheFoundUnit)
{
    struct Case {
        const char* what;
        std::function<void(CSDevice& unit, CSDevice& row)> change;
        // The bits add up. 0x4 comes with a settings difference and 0x2 with a switch table
        // difference, while 0x10, 0x20, 0x40 and 0x80 tell main address, video address, ID and
        // name apart. Name and table together give 0x84 | 0x2 = 0x86.
        unsigned marks;
        const char16_t* status;
        COLORREF statusColor;
        int orangeColumn;  // 0: none
    };
    // A new main address also sets the file bit: the switch table lists main addresses, so the
    // unit's table no longer fits the plan. Letter case counts in the unit's own name but not in
    // table names. Status is red as soon as settings differ, and orange when only the table does.
    const Case cases[] = {
        {"same", [](CSDevice&, CSDevice&) {}, 0, u"Ready for use", GREEN, 0},
        {"name", [](CSDevice& u, CSDevice&) { u.DeviceName = u"input 1"; }, 0x84, u"Needs settings", RED, 5},
        {"system id", [](CSDevice& u, CSDevice&) { u.SystemID = 9; }, 0x44, u"Needs settings", RED, 2},
        {"main ip", [](CSDevice&, CSDevice& r) { r.NewMainIPAddress = u"192.168.1.60"; }, 0x16, u"Needs settings & file",
         RED, 3},
        {"video ip", [](CSDevice& u, CSDevice&) { u.VideoIPAddress = u"192.168.1.99"; }, 0x24, u"Needs settings", RED, 4},
        {"switch table", [](CSDevice& u, CSDevice&) { u.Inputs.pop_back(); }, 0x2, u"Needs file load", ORANGE, 0},
        {"table name case only", [](CSDevice& u, CSDevice&) { u.Inputs[1]->Name = u"INPUT 2"; }, 0, u"Ready for use",
         GREEN, 0},
        {"name and table", [](CSDevice& u, CSDevice&) { u.DeviceName = u"X"; u.Outputs[0]->Name = u"Y"; }, 0x86,
         u"Needs settings & file", RED, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh editor per case keeps the marks and edits of one case out of the next.
        CDialogConfigEditor& e = Open();
        // The unit is added after Create, so the editor has already been through one rebuild
        // without it. The two lines below undo what that left behind and set the mark to be kept.
        CSDevice* unit = FoundUnit(false, 0);
        e.m_arrInputs[0]->ConfigChangeMarks = EDITOR_MARK_CONFIGURED;  // kept through the comparison
        e.m_arrInputs[0]->Configuration().EditorConnectionChoice = 0;  // not found at the first rebuild, which made it a USB unit
        c.change(*unit, *e.m_arrInputs[0]);
        e.RefreshLists();
        // The configured mark must survive next to the freshly computed ones. "video ip", for
        // example, gives 0x24 plus that mark.
        EXPECT_EQ(e.m_arrInputs[0]->ConfigChangeMarks, c.marks | EDITOR_MARK_CONFIGURED);
        EXPECT_EQ(e.m_pInputList->GetItemText(0, 6), c.status);
        EXPECT_EQ(e.m_pInputList->GetItemText(0, 1), kConnectionMarkIp);
        EXPECT_EQ(e.GetInputCellColor(0, 6), c.statusColor);
        // Only the column of the changed value turns orange. A pure table difference has no column
        // of its own, so columns 2 to 5 stay white.
        for (int column = 2; column <= 5; ++column)
            EXPECT_EQ(e.GetInputCellColor(0, column), column == c.orangeColumn ? ORANGE : WHITE) << column;
        EXPECT_EQ(e.GetInputTextColor(0, 6), 0u);
        // The list is emptied before the unit is deleted. Otherwise the next Open would compare
        // its rows with freed memory.
        frame->Session().m_scan.m_arrEncoders.clear();
        delete unit;
    }
}

// Both rows lack a unit on the network, so the configured mark alone decides between "Needs set
// via USB" and "Ready for use". The link mark stays "USB !" either way.
TEST_F(ConfigEditorTables, NotFoundUnitsAreReadyOnceConfiguredAndRowStatesColourTheirCells)
{
    CDialogConfigEditor& e = Open();
    e.m_arrInputs[1]->ConfigChangeMarks = EDITOR_MARK_CONFIGURED;
    e.RefreshLists();
    EXPECT_EQ(e.m_pInputList->GetItemText(0, 6), u"Needs set via USB");
    EXPECT_EQ(e.m_pInputList->GetItemText(1, 6), u"Ready for use");
    EXPECT_EQ(e.m_pInputList->GetItemText(1, 1), u"USB !");
    EXPECT_EQ(e.GetInputCellColor(1, 6), GREEN);
    struct Case {
        int state;
        COLORREF status, other;
    };
    // A failed row is red throughout, the status cell included. A finished row turns green except
    // for its status cell, which still shows the blue of a unit to be set over USB. With no state,
    // only that blue status remains.
    for (const Case& c : {Case{EDITOR_ROW_IN_WORK, BLUE, BLUE}, Case{EDITOR_ROW_DONE, BLUE, GREEN},
                          Case{EDITOR_ROW_FAILED, RED, RED}, Case{EDITOR_ROW_NONE, BLUE, WHITE}}) {
        e.m_nRowState[EDITOR_INPUTS][0] = c.state;
        EXPECT_EQ(e.GetInputCellColor(0, 6), c.status) << c.state;
        EXPECT_EQ(e.GetInputCellColor(0, 3), c.other) << c.state;
    }
    // Slots run from 0 to 255, so 256 is just past the end and gets the neutral colour.
    EXPECT_EQ(e.GetInputCellColor(256, 6), WHITE);
    // A cell edit that rewrites a value clears the configured marks.
    zvtest::ScriptedPrompts prompts;
    ASSERT_TRUE(e.OnInputCellEdited(0, 3, u"192.168.1.5"));
    // The edit was in row 0, yet row 1 loses its mark. One changed address affects the switch
    // table that the units share.
    EXPECT_EQ(e.m_arrInputs[1]->ConfigChangeMarks & EDITOR_MARK_CONFIGURED, 0u);
    EXPECT_EQ(e.m_pInputList->GetItemText(1, 6), u"Needs set via USB");
}

// Wall membership has no column or mark bit of its own, so a mismatch shows as the bare settings
// mark.
TEST_F(ConfigEditorTables, DecoderWallMembershipIsASettingsDifference)
{
    CDialogConfigEditor& e = Open(2, 4);
    // Row 2 is output 3, which the wall planned below starts with.
    CSDevice* unit = FoundUnit(true, 2);
    unit->OwnIo.isVW = 1;  // the plan has no wall
    e.RefreshLists();
    EXPECT_EQ(e.m_arrOutputs[2]->ConfigChangeMarks, EDITOR_MARK_SETTINGS);
    EXPECT_EQ(e.m_pOutputList->GetItemText(2, 6), u"Needs settings");
    // In a planned wall that the unit reports alike: no difference.
    e.m_nVideoWalls = 1;
    e.m_arrVideoWalls[0] = std::make_unique<VideoWallInfo>();
    VideoWallInfo& wall = *e.m_arrVideoWalls[0];
    wall.ID = 4;
    // Starting at output 3, two wide and one high, the wall covers outputs 3 and 4. Output 3 is
    // therefore position 1, as the unit reports below.
    wall.MainFirst = 3;
    wall.MainHor = 2;
    wall.MainVer = 1;
    unit->OwnIo.VW_ID = 4;
    unit->OwnIo.VW_MainHor = 2;
    unit->OwnIo.VW_MainVer = 1;
    unit->OwnIo.VW_MainPos = 1;
    unit->OwnIo.SysID = 3;
    e.RefreshLists();
    EXPECT_EQ(e.m_arrOutputs[2]->ConfigChangeMarks, 0u);
    // Only the wall ID differs now, and that alone brings the settings mark back.
    unit->OwnIo.VW_ID = 5;
    e.RefreshLists();
    EXPECT_EQ(e.m_arrOutputs[2]->ConfigChangeMarks, EDITOR_MARK_SETTINGS);
}

// One edit per case, with its prompt, change count, file name mark and stored value. A refused
// edit must leave the count and the name as they were.
TEST_F(ConfigEditorTables, AddressAndNameCellEditsAreCheckedAndStored)
{
    const CString prohibited =
        u"IP Addresses 192.168.1.50, 192.168.1.100, 192.168.1.150, 192.168.1.200 are prohibited. Please Enter other IP "
        u"Address.";
    struct Case {
        bool output;
        int row, column;
        const char16_t* text;
        // Refusals come in two kinds: bad addresses raise a prompt, while unchanged names, rows
        // past the count and columns not edited here just return false.
        const char16_t* message;  // nullptr: no message
        bool accepted;
        // The value after normalising: addresses are padded to three digits per octet, and a name
        // is cut to 16 characters, so "A very long name of twenty" becomes "A very long name".
        const char16_t* stored;
    };
    const Case cases[] = {
        {false, 0, 3, u"192.168.1.5", nullptr, true, u"192.168.001.005"},
        {false, 0, 3, u"192.168.1.100", prohibited.GetString(), false, nullptr},
        {true, 1, 4, u"192.168.001.100", prohibited.GetString(), false, nullptr},
        {false, 0, 3, u"192.168.1.52",
         u"IP Address 192.168.001.052 Duplication. It used by Input 1. Please Enter other IP Address.", false, nullptr},
        {false, 0, 4, u"192.168.1.53",
         u"IP Address 192.168.001.053 Duplication. It used by Input 2. Please Enter other IP Address.", false, nullptr},
        {false, 1, 4, u"192.168.1.151",
         u"IP Address 192.168.001.151 Duplication. It used by Output 1. Please Enter other IP Address.", false, nullptr},
        {true, 0, 3, u"192.168.1.152", nullptr, true, u"192.168.001.152"},  // an output may take its own video IP
        {true, 0, 4, u"192.168.1.151",
         u"IP Address 192.168.001.151 Duplication. It used by Output 1. Please Enter other IP Address.", false, nullptr},
        {true, 1, 3, u"192.168.1.52",
         u"IP Address 192.168.001.052 Duplication. It used by Input 1. Please Enter other IP Address.", false, nullptr},
        {false, 1, 5, u"A very long name of twenty", nullptr, true, u"A very long name"},
        {false, 1, 5, u"Input 2", nullptr, false, nullptr},  // the as-read name: refused quietly
        {false, 2, 3, u"192.168.1.9", nullptr, false, nullptr},  // past the inputs
        {false, 0, 2, u"7", nullptr, false, nullptr},            // the ID is not edited here
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CString(c.text).ToUtf8());
        // Accepted edits stay in the plan, so a shared editor would let one case cause a duplicate
        // in the next.
        CDialogConfigEditor& e = Open();
        e.m_strFileName = u"plan.asc";
        zvtest::ScriptedPrompts prompts;
        // An answer is queued only where a prompt is expected. The prompt count below then shows
        // that quiet refusals really are quiet.
        if (c.message)
            prompts.Answer(IDOK);
        const bool ok = c.output ? e.OnOutputCellEdited(c.row, c.column, c.text) : e.OnInputCellEdited(c.row, c.column, c.text);
        EXPECT_EQ(ok, c.accepted);
        // This has to be fatal because the next check reads the first prompt.
        ASSERT_EQ(prompts.Prompts().size(), c.message ? 1u : 0u);
        if (c.message) {
            EXPECT_EQ(prompts.Prompts()[0].text, c.message);
        }
        EXPECT_EQ(e.m_nChanged, c.accepted ? 1 : 0);
        // An accepted edit puts a star behind the file name to show unsaved changes.
        EXPECT_EQ(e.m_strFileName, c.accepted ? u"plan.asc*" : u"plan.asc");
        if (!c.accepted)
            continue;
        const CSDevice& u = c.output ? *e.m_arrOutputs[c.row] : *e.m_arrInputs[c.row];
        const CString& value = c.column == 3 ? u.NewMainIPAddress : c.column == 4 ? u.NewVideoIPAddress : u.NewDeviceName;
        EXPECT_EQ(value, c.stored);
        if (c.column == 3) {
            EXPECT_NE(u.MainIPAddress, c.stored);  // the as-read address stays
        }
    }
}

// The duplicate search goes beyond the plan to the devices of the open project. Such a device is
// reported as "Other device" instead of by a row name.
TEST_F(ConfigEditorTables, AProjectDeviceHoldingTheAddressRefusesIt)
{
    CDialogConfigEditor& e = Open();
    if (!frame->Project())
        GTEST_SKIP() << "the frame has no project";
    auto* other = new CSDevice();
    // Stored here without padding, the address still matches its padded form, so the comparison
    // doesn't depend on how the text is written.
    other->MainIPAddress = u"192.168.1.77";
    frame->Project()->m_arrDevices.push_back(other);
    zvtest::ScriptedPrompts prompts;
    prompts.Answer(IDOK);
    EXPECT_FALSE(e.OnInputCellEdited(0, 4, u"192.168.1.77"));
    ASSERT_EQ(prompts.Prompts().size(), 1u);
    EXPECT_EQ(prompts.Prompts()[0].text,
              u"IP Address 192.168.001.077 Duplication. It used by Other device. Please Enter other IP Address.");
}

// Goes through the list control, not the edit handler, to cover the path from a clicked cell to
// the stored value and back to the cell.
TEST_F(ConfigEditorTables, TheListShowsTheStoredAddressAfterAnInPlaceEdit)
{
    CDialogConfigEditor& e = Open();
    e.m_pInputList->OnClick(0, 3);
    ASSERT_TRUE(e.m_pInputList->CommitCellText(u"192.168.1.5"));
    // The padded text may reach the cell only after the commit has returned, so the event loop
    // runs until it appears.
    ASSERT_TRUE(zvtest::PumpUntil([&] { return e.m_pInputList->GetItemText(0, 3) == u"192.168.001.005"; }));
}

// Walls are validated against each other and against the number of outputs, and a bad layout is
// accepted but coloured as failed. Refusal is kept for values that can't be used at all.
TEST_F(ConfigEditorTables, WallCountAndWallCellEditsPlanAndCheckTheWalls)
{
    CDialogConfigEditor& e = Open(2, 4);
    ASSERT_TRUE(e.TypeItemText(2967, u"2"));
    ASSERT_EQ(e.m_nVideoWalls, 2);
    EXPECT_EQ(e.m_nChanged, 1);
    struct Wall {
        int first;
        const char16_t* name;
        int state;
    };
    // New walls are placed two outputs apart: wall 1 starts at output 1, wall 2 at 3, and a third
    // would start at 5.
    const Wall two[] = {{1, u"Video Wall 1", 0}, {3, u"Video Wall 2", 0}};
    for (int w = 0; w < 2; ++w) {
        EXPECT_EQ(e.m_arrVideoWalls[w]->MainFirst, two[w].first);
        EXPECT_EQ(e.m_arrVideoWalls[w]->Name, two[w].name);
        EXPECT_EQ(e.m_nRowState[EDITOR_WALLS][w], two[w].state);
        EXPECT_EQ(e.m_pVideoWallList->GetItemText(w, 2), CString::Formatted(u"%d", two[w].first));
    }
    ASSERT_TRUE(e.TypeItemText(2967, u"3"));
    // The plan has four outputs, so a third wall starting at 5 lies outside and its row is marked
    // failed.
    EXPECT_EQ(e.m_arrVideoWalls[2]->MainFirst, 5);
    EXPECT_EQ(e.m_nRowState[EDITOR_WALLS][2], EDITOR_ROW_FAILED);
    EXPECT_EQ(e.GetVideoWallCellColor(2, 1), RED);
    // Back to two walls, which also makes row 2 a row past the walls for the refusal check further
    // down.
    ASSERT_TRUE(e.TypeItemText(2967, u"2"));

    // Wall 1 two rows high overlaps wall 2.
    ASSERT_TRUE(e.OnVideoWallCellEdited(0, 4, u"2"));
    // An overlap marks both walls involved, not just the edited one.
    EXPECT_EQ(e.m_nRowState[EDITOR_WALLS][0], EDITOR_ROW_FAILED);
    EXPECT_EQ(e.m_nRowState[EDITOR_WALLS][1], EDITOR_ROW_FAILED);
    EXPECT_EQ(e.GetVideoWallCellColor(1, 5), RED);
    // Refused quietly: 0, the same value, another column, a row past the walls.
    EXPECT_FALSE(e.OnVideoWallCellEdited(0, 4, u"0"));
    EXPECT_FALSE(e.OnVideoWallCellEdited(0, 4, u"2"));
    EXPECT_FALSE(e.OnVideoWallCellEdited(0, 5, u"Name"));
    EXPECT_FALSE(e.OnVideoWallCellEdited(2, 3, u"1"));
    // One row high again, wall 1 no longer reaches wall 2. The check runs over both walls, so both
    // marks go.
    ASSERT_TRUE(e.OnVideoWallCellEdited(0, 4, u"1"));
    EXPECT_EQ(e.m_nRowState[EDITOR_WALLS][0], EDITOR_ROW_NONE);
    EXPECT_EQ(e.m_nRowState[EDITOR_WALLS][1], EDITOR_ROW_NONE);

    // While a procedure runs the count is put back.
    e.m_nRunning = 1;
    // TypeItemText reports that the text was typed, not that it was accepted. The refusal shows in
    // the unchanged count and in the control, which returns to "2".
    ASSERT_TRUE(e.TypeItemText(2967, u"4"));
    EXPECT_EQ(e.m_nVideoWalls, 2);
    EXPECT_EQ(e.GetDlgItemText(2967), u"2");
}

// The two IDs of a pair must stay different. Typing the partner's value hands the partner the old
// one, and this works from either control.
TEST_F(ConfigEditorTables, IdEditsSwapWithTheirPartnerAndArePutBackWhenRefused)
{
    CDialogConfigEditor& e = Open(3, 2);
    // The pair starts as 1 and 2. Typing 2 for the input ID leaves 1 for its partner.
    ASSERT_TRUE(e.TypeItemText(2970, u"2"));  // the with-input ID's value: the two swap
    EXPECT_EQ(e.m_nInputId, 2);
    EXPECT_EQ(e.m_nSwapInputId, 1);
    EXPECT_EQ(e.GetDlgItemText(2971), u"1");
    ASSERT_TRUE(e.TypeItemText(2971, u"4"));  // above N_in
    EXPECT_EQ(e.m_nSwapInputId, 1);
    EXPECT_EQ(e.GetDlgItemText(2971), u"1");
    // The pair is now 2 and 1, so typing 2 for the partner sends 1 back to the input ID.
    ASSERT_TRUE(e.TypeItemText(2971, u"2"));  // the input ID's value
    EXPECT_EQ(e.m_nSwapInputId, 2);
    EXPECT_EQ(e.m_nInputId, 1);
    // The output pair also starts as 1 and 2 and follows the same rule, this time changed from the
    // partner's side.
    ASSERT_TRUE(e.TypeItemText(2973, u"1"));
    EXPECT_EQ(e.m_nSwapOutputId, 1);
    EXPECT_EQ(e.m_nOutputId, 2);
    // With a procedure running, the ID keeps its value and the control is set back to it.
    e.m_nRunning = 1;
    ASSERT_TRUE(e.TypeItemText(2972, u"7"));
    EXPECT_EQ(e.m_nOutputId, 2);
    EXPECT_EQ(e.GetDlgItemText(2972), u"2");
}

// Follows a stopped procedure through its three steps: the reason is stored on the current unit,
// the waiting units are dropped, and the final step updates the controls.
TEST_F(ConfigEditorTables, TerminationMarksTheUnitInWorkAndClearingDropsTheRowsAfterIt)
{
    CDialogConfigEditor& e = Open(3, 2);
    // Current indexes count from 0, so input row 1 is the unit in work when the stop comes.
    e.m_nCurrentInput = 1;
    e.m_nRunning = 1;
    // An empty reason turns into "Terminated by user". A given text, such as "No answer" below, is
    // kept as it is.
    e.OnProcedureTerminated(CString());
    EXPECT_EQ(e.m_strUnitResult, u"Terminated by user");
    EXPECT_EQ(e.m_nRowState[EDITOR_INPUTS][1], EDITOR_ROW_FAILED);
    EXPECT_EQ(e.m_strRowResult[EDITOR_INPUTS][1], u"Terminated by user");
    EXPECT_NE(frame->Session().m_log.m_strLog.Find(u"AutoConfig: Terminated by user\r\n"), -1);
    e.ClearPendingUnits();
    EXPECT_EQ(e.m_nRunning, 0);
    // Rows up to and including the stopped one stay selected. Input row 2 hasn't started and is
    // dropped, and so are both outputs, because they follow the inputs.
    const int expectInputs[] = {1, 1, 0};
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(e.m_nSelected[EDITOR_INPUTS][r], expectInputs[r]) << r;
    EXPECT_EQ(e.m_nSelected[EDITOR_OUTPUTS][0], 0);
    EXPECT_EQ(e.m_nSelected[EDITOR_OUTPUTS][1], 0);

    // An input index of -1 means that no input is in work, so the failure goes to the output row.
    e.m_nCurrentInput = -1;
    e.m_nCurrentOutput = 0;
    e.OnProcedureTerminated(u"No answer");
    EXPECT_EQ(e.m_nRowState[EDITOR_OUTPUTS][0], EDITOR_ROW_FAILED);
    EXPECT_EQ(e.m_strRowResult[EDITOR_OUTPUTS][0], u"No answer");

    // The end of the procedure shows the failure and offers "Exit and Re-Scan".
    e.OnStepFinished(0, 0);
    EXPECT_TRUE(e.IsItemVisible(1333));
    EXPECT_FALSE(e.IsItemVisible(1332));
    EXPECT_TRUE(e.IsItemEnabled(1613));
    EXPECT_FALSE(e.IsItemEnabled(1622));
}

// Progress is a whole-number percentage in which finished units and the steps of the current unit
// are added up.
TEST_F(ConfigEditorTables, ProgressSharesTheBarBetweenTheUnits)
{
    CDialogConfigEditor& e = Open(2, 2);
    struct Case {
        int input, output, step, position;
    };
    // Four units get 25 percent each, spread over 8 steps. Input 1 at step 4 is 25 + 12.5, cut to
    // 37. Output 1 comes after two inputs and one output, so its step 8 gives 75 + 25 = 100.
    for (const Case& c : {Case{0, -1, 0, 0}, Case{0, -1, 8, 25}, Case{1, -1, 4, 37}, Case{-1, 1, 8, 100}}) {
        e.m_nCurrentInput = c.input;
        e.m_nCurrentOutput = c.output;
        e.UpdateProgress(c.step);
        EXPECT_EQ(e.m_nProgress, c.position) << c.input << " " << c.output << " " << c.step;
    }
    // One to one: the pairs started so far (input 1 with output 1 is the
    // second pair: 1 + 1 + 1 of 4 units).
    e.m_nOneToOne = 1;
    e.m_nCurrentInput = 1;
    e.m_nLastStartedInput = 1;
    e.m_nLastStartedOutput = 1;
    e.UpdateProgress(0);
    EXPECT_EQ(e.m_nProgress, 75);
    // The last started pair counts here, not the current input, which is still 1. The sum is 0 + 0
    // + 1 = 1 unit, or 25, and half a unit adds 12.
    e.m_nLastStartedInput = 0;
    e.m_nLastStartedOutput = 0;
    e.UpdateProgress(4);
    EXPECT_EQ(e.m_nProgress, 25 + 12);
}

// ---------------------------------------------------------------------------
// The .asc file

TEST_F(ConfigEditorTables, AFileTakesItsSwitchUnitsAndIdsNumberedOnFromTheFirst)
{
    std::vector<std::unique_ptr<CSDevice>> devices;
    auto sw = std::make_unique<CSDevice>();
    sw->DeviceType = DEVTYPE_NX5700_SWITCHER;
    sw->DeviceName = sw->NewDeviceName = u"Hall";
    // One wall in the switch record is enough to show that walls come from the switch, while
    // inputs and outputs come from the units after it.
    sw->VideoWalls.push_back(std::make_unique<VideoWallInfo>());
    sw->VideoWalls[0]->MainFirst = 2;
    devices.push_back(std::move(sw));
    // IDs 5, 9 and 2 are out of sequence on purpose. Just the first counts: the inputs become 5,
    // 6, 7, and the two outputs with ID 3 become 3 and 4.
    devices.push_back(FileUnit(39, u"Cam", 5, u"192.168.1.21", u"192.168.1.22"));
    devices.push_back(FileUnit(39, u"PC", 9, u"192.168.1.23", u"192.168.1.24"));
    devices.push_back(FileUnit(39, u"Media", 2, u"192.168.1.25", u"192.168.1.26"));
    devices.push_back(FileUnit(40, u"Left", 3, u"192.168.1.121", u"192.168.1.122"));
    devices.push_back(FileUnit(40, u"Right", 3, u"192.168.1.123", u"192.168.1.124"));
    WriteFile(Switchers() + u"hall.asc", devices);

    // The counts passed here are the starting plan. The file has three inputs, so 3 replaces 2.
    CDialogConfigEditor& e = Open(2, 2, u"hall.asc");
    EXPECT_EQ(e.m_nFamily, 2);
    EXPECT_EQ(e.m_strSwitchType, u"ZV-NX5700");
    EXPECT_EQ(e.GetDlgItemText(2980), u"ZV-NX5700");
    EXPECT_EQ(e.m_nInputs, 3);
    EXPECT_EQ(e.m_nOutputs, 2);
    EXPECT_EQ(e.m_nVideoWalls, 1);
    EXPECT_EQ(e.m_arrVideoWalls[0]->MainFirst, 2);
    EXPECT_EQ(e.m_nInputId, 5);
    EXPECT_EQ(e.m_nOutputId, 3);
    // IsSameIp is used because the padding of the stored text may differ from the text written to
    // the file.
    EXPECT_TRUE(IsSameIp(e.m_strInputIpBase, u"192.168.1.21"));
    // Taking over a file, renumbered IDs included, leaves no unsaved change.
    EXPECT_EQ(e.m_nChanged, 0);
    const int ids[] = {5, 6, 7};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(e.m_arrInputs[i]->SystemID, ids[i]);
        EXPECT_EQ(e.m_arrInputs[i]->NewSystemID, ids[i]);
        EXPECT_EQ(e.m_pInputList->GetItemText(i, 2), CString::Formatted(u"%d", ids[i]));
    }
    EXPECT_EQ(e.m_arrOutputs[1]->SystemID, 4);
    EXPECT_EQ(e.m_pOutputList->GetItemText(1, 5), u"Right");
}

// A read must be all or nothing: the file is checked before the plan is touched. Eight bad files
// are read into the same editor, so damage done by one would also show in the cases after it.
TEST_F(ConfigEditorTables, ARefusedFileLeavesThePlanAsItWas)
{
    const CString dup = Switchers() + u"dup.asc";
    {
        std::vector<std::unique_ptr<CSDevice>> devices;
        devices.push_back(FileUnit(37, u"A", 1, u"192.168.1.21", u"192.168.1.22"));
        // The main address of B equals the video address of A, which is a duplicate across two
        // different columns.
        devices.push_back(FileUnit(37, u"B", 2, u"192.168.1.22", u"192.168.1.24"));
        WriteFile(dup, devices);
    }
    const CString prohibited = Switchers() + u"prohibited.asc";
    {
        std::vector<std::unique_ptr<CSDevice>> devices;
        devices.push_back(FileUnit(38, u"A", 1, u"192.168.1.150", u"192.168.1.22"));
        WriteFile(prohibited, devices);
    }
    const CString many = Switchers() + u"many.asc";
    {
        std::vector<std::unique_ptr<CSDevice>> devices;
        // 257 units are one more than the 256 slots of the plan.
        for (int i = 0; i < 257; ++i)
            devices.push_back(FileUnit(37, u"U", 1, CString::Formatted(u"10.0.%d.1", i).GetString(),
                                       CString::Formatted(u"10.0.%d.2", i).GetString()));
        WriteFile(many, devices);
    }
    const CString highId = Switchers() + u"highid.asc";
    {
        std::vector<std::unique_ptr<CSDevice>> devices;
        // A single unit can break the limit as well, here through an ID of 300.
        devices.push_back(FileUnit(38, u"A", 300, u"192.168.1.21", u"192.168.1.22"));
        WriteFile(highId, devices);
    }
    const CString broken = Switchers() + u"broken.asc";
    // The JSON text breaks off in the middle, so it can't be parsed. The next two files do parse
    // but give no devices, one with an empty list and one without the key, and they share a
    // message.
    ASSERT_TRUE(platform::WriteWholeFile(broken, "{\"Devices\": [{\"DeviceType\": \"ZV-NX470ENC\""));
    const CString empty = Switchers() + u"empty.asc";
    ASSERT_TRUE(platform::WriteWholeFile(empty, "{\"Devices\": []}"));
    const CString none = Switchers() + u"none.asc";
    ASSERT_TRUE(platform::WriteWholeFile(none, "{\"Units\": [{}]}"));

    struct Case {
        CString path;
        CString message;
        // Address problems are only shown, while problems with the file itself are also written to
        // the log.
        bool logged;
    };
    const Case cases[] = {
        {dup,
         u"IP Address 192.168.001.022 Duplication. It used by Input 1. Configuration file \"" + dup + u"\" can't be used.",
         false},
        {prohibited,
         u"IP Addresses 192.168.1.50, 192.168.1.100, 192.168.1.150, 192.168.1.200 are prohibited. Please Enter other IP "
         u"Address.",
         false},
        {many, u"Configuration file \"" + many + u"\" holds more than 256 units, video walls or IDs.", true},
        {highId, u"Configuration file \"" + highId + u"\" holds more than 256 units, video walls or IDs.", true},
        {broken, u"Unknown format of Configuration file \"" + broken + u"\".", true},
        {empty, u"Configuration file \"" + empty + u"\" does not have Devices.", true},
        {none, u"Configuration file \"" + none + u"\" does not have Devices.", true},
        {Switchers() + u"missing.asc", u"Can not Open Configuration File \"" + Switchers() + u"missing.asc\".", true},
    };
    CDialogConfigEditor& e = Open(3, 2);
    // The plan gets an unsaved change, a starred name and an edited row, so a reset to defaults
    // would be noticed.
    e.m_nChanged = 1;
    e.m_strFileName = u"plan.asc*";
    e.m_arrInputs[0]->NewDeviceName = u"Kept";
    // Comparing this pointer later shows that the row object itself was kept, not rebuilt with
    // equal values.
    CSDevice* firstInput = e.m_arrInputs[0].get();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.ToUtf8());
        zvtest::ScriptedPrompts prompts;
        prompts.Answer(IDOK);
        EXPECT_FALSE(e.ReadConfigFile(c.path, false));
        ASSERT_EQ(prompts.Prompts().size(), 1u);
        EXPECT_EQ(prompts.Prompts()[0].text, c.message);
        // The log grows over the cases, but the path in a file message tells one case from
        // another.
        EXPECT_EQ(frame->Session().m_log.m_strLog.Find(c.message) != -1, c.logged);
        EXPECT_EQ(e.m_nInputs, 3);
        EXPECT_EQ(e.m_nOutputs, 2);
        EXPECT_EQ(e.m_nFamily, 1);
        EXPECT_EQ(e.m_arrInputs[0].get(), firstInput);
        EXPECT_EQ(e.m_arrInputs[0]->NewDeviceName, u"Kept");
        EXPECT_EQ(e.m_nChanged, 1);
        EXPECT_EQ(e.m_strFileName, u"plan.asc*");
        EXPECT_EQ(e.m_pInputList->GetItemCount(), 3);
    }
}

// Writes a plan that differs from the defaults in several places, then reads it into a new editor.
// Values left at their defaults are checked too.
TEST_F(ConfigEditorTables, ThePlanRoundTripsThroughItsFile)
{
    CDialogConfigEditor& e = Open(2, 3);
    e.m_nFamily = 2;
    e.m_strSwitchName = u"Studio";
    e.m_nVideoWalls = 1;
    e.m_arrVideoWalls[0] = std::make_unique<VideoWallInfo>();
    e.m_arrVideoWalls[0]->MainFirst = 2;
    e.m_arrVideoWalls[0]->MainHor = 2;
    e.m_arrVideoWalls[0]->MainVer = 1;
    e.m_arrVideoWalls[0]->Name = u"Front";
    zvtest::ScriptedPrompts prompts;
    // Edits go through the handlers, so they update the New fields and the change count as they
    // would for a user.
    ASSERT_TRUE(e.OnInputCellEdited(1, 5, u"Camera"));
    ASSERT_TRUE(e.OnOutputCellEdited(2, 4, u"192.168.1.99"));
    e.m_arrInputs[0]->SwitchMAC = u"00:11:22:33:44:55";
    // No file name was set, so the star for unsaved changes stands alone.
    ASSERT_EQ(e.m_strFileName, u"*");
    e.m_strFileName = u"studio.asc*";
    // The star belongs to the display and is stripped before the file is written, so the disk gets
    // "studio.asc".
    ASSERT_TRUE(e.WriteConfigFile(e.m_strFileName));
    EXPECT_EQ(e.m_nChanged, 0);
    EXPECT_EQ(e.m_strFileName, u"studio.asc*");  // on the screen until the next rebuild
    EXPECT_FALSE(platform::FileExists(Switchers() + u"studio.asc*"));
    // Writing also builds the switch record from the rows, which is why it can be inspected here.
    ASSERT_NE(e.m_pSwitcher, nullptr);
    EXPECT_EQ(e.m_pSwitcher->DeviceType, DEVTYPE_NX5700_SWITCHER);
    ASSERT_EQ(e.m_pSwitcher->Inputs.size(), 2u);
    EXPECT_EQ(e.m_pSwitcher->Inputs[0]->MAC, u"00:11:22:33:44:55");
    EXPECT_EQ(e.m_pSwitcher->Outputs[2]->Input, 3);
    EXPECT_EQ(e.m_arrInputs[0]->DeviceType, 39);  // a row of no known type is written by the family
    EXPECT_EQ(e.m_arrOutputs[0]->DeviceType, 40);

    // This replaces the first editor, so "e" must not be used from here on.
    CDialogConfigEditor& back = Open(2, 2, u"studio.asc");
    EXPECT_EQ(back.m_nFamily, 2);
    EXPECT_EQ(back.m_strSwitchName, u"Studio");
    EXPECT_EQ(back.m_nInputs, 2);
    EXPECT_EQ(back.m_nOutputs, 3);
    EXPECT_EQ(back.m_nVideoWalls, 1);
    EXPECT_EQ(back.m_arrVideoWalls[0]->Name, u"Front");
    EXPECT_EQ(back.m_arrVideoWalls[0]->MainFirst, 2);
    EXPECT_EQ(back.m_arrInputs[1]->NewDeviceName, u"Camera");
    // After a read, the as-read fields match the New ones. The edited name is no longer a pending
    // change.
    EXPECT_EQ(back.m_arrInputs[1]->DeviceName, u"Camera");
    EXPECT_TRUE(IsSameIp(back.m_arrOutputs[2]->NewVideoIPAddress, u"192.168.1.99"));
    EXPECT_TRUE(IsSameIp(back.m_arrOutputs[2]->VideoIPAddress, u"192.168.1.99"));
    EXPECT_TRUE(IsSameIp(back.m_arrInputs[1]->MainIPAddress, u"192.168.1.53"));
    EXPECT_EQ(back.m_arrOutputs[2]->NewSystemID, 3);
    EXPECT_EQ(back.m_strFileName, u"studio.asc");
    EXPECT_EQ(back.m_nChanged, 0);
}

// The file name must be a plain name inside the switchers folder. An empty name, a step up to the
// parent and a subfolder are refused.
TEST_F(ConfigEditorTables, AWriteOutsideTheSwitchersFolderIsRefused)
{
    CDialogConfigEditor& e = Open();
    for (const char16_t* name : {u"", u"../escape.asc", u"sub/plan.asc"}) {
        SCOPED_TRACE(CString(name).ToUtf8());
        // Set for each name, so the check at the end shows that a failed write doesn't count as a
        // save.
        e.m_nChanged = 1;
        zvtest::ScriptedPrompts prompts;
        prompts.Answer(IDOK);
        EXPECT_FALSE(e.WriteConfigFile(name));
        ASSERT_EQ(prompts.Prompts().size(), 1u);
        EXPECT_EQ(prompts.Prompts()[0].text, u"Can not write Configuration File \"" + Switchers() + name + u"\".");
        EXPECT_EQ(e.m_nChanged, 1);
    }
    // The parent of the switchers folder is the temporary folder, where "../escape.asc" would have
    // landed.
    EXPECT_FALSE(platform::FileExists(dir.Path() + u"escape.asc"));
}

// Choice 0 stands for IP and 1 for USB. The setter records the wish, but a planned row without a
// found unit is held on USB.
TEST_F(ConfigEditorTables, LinkMarksFollowTheListButANotFoundUnitStaysOnUsb)
{
    CDialogConfigEditor& e = Open();
    FoundUnit(false, 0);
    e.m_arrInputs[0]->Configuration().EditorConnectionChoice = 0;
    e.RefreshLists();
    // Row -1 addresses the whole list, while a real index addresses one row.
    e.SetInputConnectionMark(-1, 1);
    EXPECT_EQ(e.m_pInputList->GetItemText(0, 1), kConnectionMarkUsb);
    EXPECT_EQ(e.m_pInputList->GetItemText(1, 1), u"USB !");
    e.SetInputConnectionMark(-1, 0);
    EXPECT_EQ(e.m_pInputList->GetItemText(0, 1), kConnectionMarkIp);
    EXPECT_EQ(e.m_arrInputs[0]->Configuration().EditorConnectionChoice, 0);
    // Input 2 has no found unit, so the request for IP doesn't change its choice.
    EXPECT_EQ(e.m_arrInputs[1]->Configuration().EditorConnectionChoice, 1);
    EXPECT_EQ(e.m_arrInputs[200]->Configuration().EditorConnectionChoice, 0);  // the spare slots take the choice too
    e.SetInputConnectionMark(1, 0);
    EXPECT_EQ(e.m_arrInputs[1]->Configuration().EditorConnectionChoice, 1);
    EXPECT_EQ(e.m_pInputList->GetItemText(1, 1), u"USB !");
}

TEST_F(ConfigEditorTables, RowInformationShowsAFinishedUnitOnly)
{
    CDialogConfigEditor& e = Open();
    CSDevice* unit = FoundUnit(false, 0);
    // The name now differs from the planned "Input 1", which shows that the information line is
    // taken from the found unit.
    unit->DeviceName = u"Cam";
    e.m_strRowResult[EDITOR_INPUTS][0] = u"Configured";
    e.ShowInputRowInfo(0);  // not finished: nothing
    EXPECT_TRUE(e.m_strDeviceLine.IsEmpty());
    e.m_nRowState[EDITOR_INPUTS][0] = EDITOR_ROW_DONE;
    e.ShowInputRowInfo(0);
    EXPECT_EQ(e.GetDlgItemText(1620), u"Device: ID: 1, IP Address: " + unit->MainIPAddress + u",  Name: Cam");
    EXPECT_EQ(e.GetDlgItemText(1614), u"Result: Configured");
    e.m_nRowState[EDITOR_OUTPUTS][0] = EDITOR_ROW_FAILED;
    e.ShowOutputRowInfo(0);  // no decoder found: nothing
    // A failed row counts as finished too, but without a found decoder the call returns early and
    // the earlier text stays.
    EXPECT_EQ(e.GetDlgItemText(1614), u"Result: Configured");
}

// Covers both file commands through the file dialog: what a load accepts, where a save ends up,
// and what happens to the MACs when the name changes.
TEST_F(ConfigEditorTables, LoadTakesOnlyAnAscNameAndSaveAsWritesIntoTheSwitchersFolder)
{
    std::vector<std::unique_ptr<CSDevice>> devices;
    devices.push_back(FileUnit(37, u"A", 4, u"192.168.1.21", u"192.168.1.22"));
    for (const char16_t* name : {u"plan.Asc", u"plan.ASC"})
        WriteFile(dir.File(name), devices);
    CDialogConfigEditor& e = Open(3, 2);
    // Scripts the file dialog to type a path and confirm. It must be called before the command
    // that opens the dialog. The path is captured by value because the inner function runs after
    // this one has returned.
    const auto pick = [](zvtest::ScriptedPrompts& prompts, const CString& path) {
        prompts.DriveDialog(IDD_FILEDIALOG, [path](platform::ModalDialog& d) {
            EXPECT_TRUE(d.TypeItemText(IDC_FILEDIALOG_NAME, path));
            EXPECT_TRUE(d.ClickItem(IDOK));
        });
    };
    {
        zvtest::ScriptedPrompts prompts;
        pick(prompts, dir.File(u"plan.Asc"));
        prompts.Answer(IDOK);
        e.OnLoadFile();
        // The file dialog counts as the first prompt, so the refusal is the second one, at index
        // 1.
        ASSERT_EQ(prompts.Prompts().size(), 2u);
        EXPECT_EQ(prompts.Prompts()[1].text, u"Wrong file selected! Please select Advanced Switcher Configuration file.");
        EXPECT_EQ(e.m_nInputs, 3);
        EXPECT_TRUE(e.m_strFileName.IsEmpty());
    }
    {
        zvtest::ScriptedPrompts prompts;
        pick(prompts, dir.File(u"plan.ASC"));
        e.OnLoadFile();
        // The loaded file holds one unit with ID 4, so the plan shrinks from three inputs to one.
        // The upper-case extension is accepted where the mixed "Asc" was not.
        EXPECT_EQ(e.m_nInputs, 1);
        EXPECT_EQ(e.m_nInputId, 4);
        EXPECT_EQ(e.m_strFileName, u"plan.ASC");
        EXPECT_EQ(e.GetDlgItemText(2936), u"plan.ASC");
    }
    // Save As under a new name, into another folder: the file lands in the
    // switchers folder with the rows' MACs, then the rows take placeholders.
    e.m_arrInputs[0]->SwitchMAC = u"00:11:22:33:44:55";
    {
        zvtest::ScriptedPrompts prompts;
        pick(prompts, dir.File(u"copy.asc"));
        e.OnSaveFileAs();
    }
    // Just the name part of the chosen path is used. The folder picked in the dialog has no effect
    // on where the file goes.
    EXPECT_EQ(e.m_strFileName, u"copy.asc");
    ASSERT_TRUE(platform::FileExists(Switchers() + u"copy.asc"));
    EXPECT_FALSE(platform::FileExists(dir.File(u"copy.asc")));
    std::string text;
    ASSERT_TRUE(platform::ReadWholeFile(Switchers() + u"copy.asc", text));
    EXPECT_NE(text.find("00:11:22:33:44:55"), std::string::npos);
    // A copy under a new name describes another switch, so the rows drop the real MACs once the
    // file is written. Input slot 0 returns to its placeholder ending in 01.
    EXPECT_EQ(e.m_arrInputs[0]->SwitchMAC, u"3a:c4:17:FF:FF:01");
    // Under the same name the MACs stay.
    e.m_arrInputs[0]->SwitchMAC = u"00:11:22:33:44:66";
    {
        zvtest::ScriptedPrompts prompts;
        pick(prompts, Switchers() + u"copy.asc");
        prompts.Answer(IDYES);  // replace the file
        e.OnSaveFileAs();
    }
    // Saving over the file's own name is no new copy, so the row keeps its MAC and the file
    // receives it.
    EXPECT_EQ(e.m_arrInputs[0]->SwitchMAC, u"00:11:22:33:44:66");
    ASSERT_TRUE(platform::ReadWholeFile(Switchers() + u"copy.asc", text));
    EXPECT_NE(text.find("00:11:22:33:44:66"), std::string::npos);
}

}  // namespace
