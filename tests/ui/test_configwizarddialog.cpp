// The configuration tool's dialog: the prefilled plan, the three lists with
// their check marks, colours and cell edits, the address marks, progress and
// status, the end of a run, and the 256-row bounds of the tables.
#include <gtest/gtest.h>

#include <QScrollBar>

#include <algorithm>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

#include "app/mainfrm.h"
#include "device/csdevice.h"
#include "device/switcherrecords.h"
#include "dialogs/checkeditlistctrl.h"
#include "dialogs/dialogconfigwizard.h"
#include "dialogs/scanprogressdlg.h"
#include "platform/messages.h"
#include "tests/support/programfolders.h"
#include "tests/support/qtpump.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/tempfolder.h"

namespace {

// Drives the configuration dialog through its public members and checks what its lists, cell
// colours, units and controls hold afterwards. The fixture builds a main frame over temporary
// program folders, and Open() then makes a modeless dialog on that frame's roles with the counts a
// test asks for. Tests type into cells, set row states or call the progress and end-of-run methods
// directly, so no run against devices takes place. Table-driven tests open a fresh dialog per
// case, so an edit in one case cannot leak into the next.
constexpr COLORREF BLUE = 0xFF5C5C;
constexpr COLORREF GREEN = 0x5CFF5C;
// COLORREF keeps red in the lowest byte and blue in the third, so 0x5C5CFF is red and 0xFF5C5C is
// blue, the reverse of the usual RRGGBB reading.
constexpr COLORREF RED = 0x5C5CFF;
constexpr COLORREF WHITE = 0xFFFFFF;

// Compared in full with the text of the message box, so a change to the dialog's wording, even its
// odd capitals, has to be repeated here.
const char16_t kProhibited[] =
    u"IP Addresses 192.168.1.50, 192.168.1.100, 192.168.1.150, 192.168.1.200 are prohibited. Please Enter other IP "
    u"Address.";

// Members are declared in order of dependence: the folders use the temporary path and the dialog
// takes its roles from the frame. TearDown() releases them in reverse, leaving the temporary
// folder itself until the fixture is destroyed.
struct ConfigWizardDialog : ::testing::Test {
    zvtest::TempFolder dir;
    std::optional<zvtest::ScopedProgramFolders> folders;
    std::unique_ptr<CMainFrame> frame;
    std::unique_ptr<CDialogConfigWizard> tool;

    void SetUp() override
    {
        // The program folders have to be in place before the frame is created, so that the frame
        // starts up on the temporary ones.
        folders.emplace(dir.Path());
        frame = std::make_unique<CMainFrame>();
        ASSERT_EQ(frame->OnCreate(), 0);
    }
    void TearDown() override
    {
        // The dialog goes first because its roles came from the frame. Resetting an empty pointer
        // does nothing, so this also works when SetUp() stopped early or a test opened no dialog.
        tool.reset();
        frame.reset();
        folders.reset();
    }
    // A tool shown modeless on the default plan, with the counts given.
    CDialogConfigWizard& Open(int inputs = 2, int outputs = 2, int walls = 0, int mode = 0, bool withFrame = true)
    {
        // The new dialog is built before the assignment destroys the earlier one. References from
        // an earlier Open(), List() or Unit() dangle after this line, so fetch them again after
        // reopening.
        tool = std::make_unique<CDialogConfigWizard>();
        // Empty roles stand for a dialog without a frame, in which no plan is made and the unit
        // arrays stay empty.
        tool->m_roles = withFrame ? frame->ConfigTool().WizardRoles() : CConfigWizardRoles{};
        // Roles, counts and mode are set before Create(), because the lists and controls are
        // filled from them when the dialog is created.
        tool->m_nInputs = inputs;
        tool->m_nOutputs = outputs;
        tool->m_nVideoWalls = walls;
        tool->m_nProcedureMode = mode;
        EXPECT_TRUE(tool->Create(nullptr));
        return *tool;
    }
    CCheckEditListCtrl& List(WizardTable t) { return *tool->m_pLists[t]; }
    // Any table other than the inputs yields an output unit, so do not pass WIZARD_WALLS. The
    // pointer is dereferenced unchecked, which needs a dialog opened with a frame.
    CSDevice& Unit(WizardTable t, int row) { return t == WIZARD_INPUTS ? *tool->m_arrInputs[row] : *tool->m_arrOutputs[row]; }
    // Asks the dialog for the colour rather than reading the painted list, so row state and
    // address marks show up without a repaint.
    COLORREF Cell(WizardTable t, int row, int column)
    {
        return t == WIZARD_INPUTS    ? tool->GetInputCellColor(row, column)
               : t == WIZARD_OUTPUTS ? tool->GetOutputCellColor(row, column)
                                     : tool->GetVideoWallCellColor(row, column);
    }
};

TEST_F(ConfigWizardDialog, ANewToolShowsThePrefilledPlanTickedAndWhite)
{
    CDialogConfigWizard& t = Open();
    EXPECT_EQ(t.GetWindowText(), u"NX5700/NX470/NX370 Switcher Configuration Tool");
    struct Row {
        WizardTable table;
        int row;
        const char16_t *id, *main, *video, *name, *mac;
    };
    // Each unit takes two consecutive addresses, main then video, so main addresses step by two:
    // inputs from .51, outputs from .151. The lists pad every part of an address to three digits.
    const Row rows[] = {
        {WIZARD_INPUTS, 0, u"1", u"192.168.001.051", u"192.168.001.052", u"Input 1", u":FF:FF:01"},
        {WIZARD_INPUTS, 1, u"2", u"192.168.001.053", u"192.168.001.054", u"Input 2", u":FF:FF:02"},
        {WIZARD_OUTPUTS, 0, u"1", u"192.168.001.151", u"192.168.001.152", u"Output 1", u":FF:FE:01"},
        {WIZARD_OUTPUTS, 1, u"2", u"192.168.001.153", u"192.168.001.154", u"Output 2", u":FF:FE:02"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.table << " " << r.row);
        CCheckEditListCtrl& list = List(r.table);
        ASSERT_EQ(list.GetItemCount(), 2);
        EXPECT_EQ(list.GetItemText(r.row, 1), CString::Formatted(u"%d", r.row + 1));
        EXPECT_EQ(list.GetItemText(r.row, 2), r.id);
        EXPECT_EQ(list.GetItemText(r.row, 3), r.main);
        EXPECT_EQ(list.GetItemText(r.row, 4), r.video);
        EXPECT_EQ(list.GetItemText(r.row, 5), r.name);
        EXPECT_EQ(list.GetItemText(r.row, 6), r.mac);
        EXPECT_TRUE(list.GetItemChecked(r.row));
        // Both copies hold the plan.
        EXPECT_EQ(Unit(r.table, r.row).NewMainIPAddress, r.main);
        EXPECT_EQ(Unit(r.table, r.row).NewDeviceName, r.name);
        // Covers all seven columns, 0 to 6, since a row's state colours more than the address
        // cells.
        for (int c = 0; c < 7; ++c)
            EXPECT_EQ(Cell(r.table, r.row, c), WHITE) << c;
    }
    EXPECT_EQ(List(WIZARD_WALLS).GetItemCount(), 0);
    // Rows past the count are planned too, and their addresses stay valid past .255.
    EXPECT_EQ(Unit(WIZARD_INPUTS, 255).NewMainIPAddress, u"192.168.003.049");
    // Row 255 starts 510 addresses after .51. 51 + 510 = 561 = 2 * 256 + 49, so the carry gives
    // 192.168.3.49. IDs are one more than the row, hence 256.
    EXPECT_EQ(Unit(WIZARD_INPUTS, 255).SystemID, 256);
    EXPECT_EQ(t.m_nChecked[WIZARD_INPUTS][255], 1);

    // Idle: Start and Cancel only, no picture, the family box with its two entries.
    EXPECT_TRUE(t.IsDlgItemEnabled(1617));
    EXPECT_TRUE(t.IsDlgItemEnabled(1618));
    EXPECT_FALSE(t.IsDlgItemEnabled(1613));
    EXPECT_FALSE(t.IsDlgItemEnabled(1622));
    EXPECT_EQ(VisibleResultPicture(t), 0);
    EXPECT_EQ(t.GetDlgItemText(1613), u"Exit and Re-Scan");
    EXPECT_EQ(t.IsDlgButtonChecked(1080), static_cast<UINT>(BST_UNCHECKED));
    ASSERT_EQ(t.ItemGetCount(2979), 2);
    EXPECT_EQ(t.ItemGetText(2979, 1), u"ZV-NX5700");
    EXPECT_EQ(t.ItemGetCurSel(2979), 0);
    EXPECT_EQ(t.GetDlgItemText(2965), u"2");
    // This control shows the first input address unpadded, unlike the list cell, which reads
    // 192.168.001.051.
    EXPECT_EQ(t.GetDlgItemText(2969), u"192.168.1.51");
    EXPECT_TRUE(t.ChooseItem(2979, 1));
    // The member does not hold the box's index: choosing index 1 stores 2.
    EXPECT_EQ(t.m_nFamily, 2);
    // The lists sit under their titles, as wide as they are.
    EXPECT_EQ(List(WIZARD_INPUTS).width(), t.GetDlgItem(2912)->width());
    EXPECT_GT(List(WIZARD_INPUTS).y(), t.GetDlgItem(2912)->y());
}

TEST_F(ConfigWizardDialog, OneToOneModeShowsExitAndTheTickedDisabledBox)
{
    CDialogConfigWizard& t = Open(2, 2, 0, 1);
    EXPECT_EQ(t.GetDlgItemText(1613), u"Exit");
    EXPECT_EQ(t.IsDlgButtonChecked(1080), static_cast<UINT>(BST_CHECKED));
    EXPECT_FALSE(t.IsDlgItemEnabled(1080));
}

TEST_F(ConfigWizardDialog, WithoutAFrameTheToolIsInert)
{
    CDialogConfigWizard& t = Open(2, 2, 1, 0, false);
    EXPECT_EQ(List(WIZARD_INPUTS).GetItemCount(), 0);
    EXPECT_FALSE(t.m_arrInputs[0]);
    t.SetInputChecked(0, 0);
    EXPECT_EQ(t.m_nChecked[WIZARD_INPUTS][0], 0);  // never set: nothing was planned
    // With a planned unit this state would paint the row red; without one the colour stays white.
    t.m_nRowState[WIZARD_INPUTS][0] = WIZARD_ROW_FAILED;
    EXPECT_EQ(t.GetInputCellColor(0, 3), WHITE);
    EXPECT_FALSE(t.OnInputCellEdited(0, 5, u"Name"));
}

TEST_F(ConfigWizardDialog, UnitCellEditsAreCheckedAndWriteBothCopies)
{
    struct Case {
        const char* what;
        int row, column;
        const char16_t* typed;
        bool taken;
        const char16_t* message;  // the box shown, if any
        const char16_t* asRead;   // the column's value afterwards
    };
    const Case cases[] = {
        {"prohibited", 0, 3, u"192.168.1.100", false, kProhibited, u"192.168.001.051"},
        {"same address in another form", 0, 3, u"192.168.1.051", false, nullptr, u"192.168.001.051"},
        {"new address", 0, 3, u"10.0.0.5", true, nullptr, u"010.000.000.005"},
        {"number past 255", 0, 4, u"192.168.1.300", false, nullptr, u"192.168.001.052"},
        {"video address", 1, 4, u"192.168.1.99", true, nullptr, u"192.168.001.099"},
        {"long name cut", 1, 5, u"ABCDEFGHIJKLMNOPQRST", true, nullptr, u"ABCDEFGHIJKLMNOP"},
        {"same name", 1, 5, u"Input 2", false, nullptr, u"Input 2"},
        {"ID zero", 0, 2, u"0", false, nullptr, u"1"},
        {"ID not a number", 0, 2, u"x", false, nullptr, u"1"},
        {"new ID", 0, 2, u"7", true, nullptr, u"7"},
        {"row past the count", 2, 5, u"Name", false, nullptr, u"Input 3"},
        {"column not offered", 0, 6, u"zz", false, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDialogConfigWizard& t = Open();
        // Both names are filled in first so that the checks at the end of the case can tell a
        // cleared name from one that was empty all along.
        t.m_strExistingFile = u"Plan.asc";
        t.m_strQuestionnaireFile = u"Q.txt";
        zvtest::ScriptedPrompts prompts;
        // An answer is queued just for the case that expects a box. The count below also catches a
        // box that appears where a refusal should be silent.
        if (c.message)
            prompts.Answer(IDOK);
        EXPECT_EQ(t.OnInputCellEdited(c.row, c.column, c.typed), c.taken);
        ASSERT_EQ(prompts.Prompts().size(), c.message ? 1u : 0u);
        if (c.message) {
            EXPECT_EQ(prompts.Prompts()[0].text, c.message);
        }
        CSDevice& u = Unit(WIZARD_INPUTS, c.row);
        // The ID is a number and is formatted for the comparison; the other columns compare as
        // strings. A null asRead skips the check, as column 6 has no field here.
        if (c.asRead && c.column == 2) {
            EXPECT_EQ(CString::Formatted(u"%d", u.SystemID), c.asRead);
            EXPECT_EQ(u.NewSystemID, u.SystemID);
        } else if (c.asRead) {
            // The plain fields and their New counterparts must agree after an edit, whether it was
            // taken or refused.
            const CString& asRead = c.column == 3 ? u.MainIPAddress : c.column == 4 ? u.VideoIPAddress : u.DeviceName;
            const CString& working = c.column == 3   ? u.NewMainIPAddress
                                     : c.column == 4 ? u.NewVideoIPAddress
                                                     : u.NewDeviceName;
            EXPECT_EQ(asRead, c.asRead);
            EXPECT_EQ(working, c.asRead);
        }
        // A taken edit drops the file the plan came from.
        EXPECT_EQ(t.m_strExistingFile.IsEmpty(), c.taken);
        EXPECT_EQ(t.m_strQuestionnaireFile.IsEmpty(), c.taken);
    }
}

TEST_F(ConfigWizardDialog, ATypedAddressStaysInItsCellUntilTheNextRebuildAndMarksTheVideoAddress)
{
    CDialogConfigWizard& t = Open();
    CCheckEditListCtrl& list = List(WIZARD_INPUTS);
    // The click opens the cell for editing; the commit then goes through the list, so this covers
    // the path from the list to the dialog that direct OnInputCellEdited() calls skip.
    list.OnClick(0, 3);
    ASSERT_TRUE(list.CommitCellText(u"10.0.0.5"));
    EXPECT_EQ(list.GetItemText(0, 3), u"10.0.0.5");
    // The video address is no longer in the main address's subnet.
    EXPECT_EQ(t.GetInputCellColor(0, 4), RED);
    EXPECT_EQ(t.GetInputCellColor(0, 3), WHITE);
    // The rebuild writes the cell again from the unit, which holds the padded form.
    t.RefreshLists();
    EXPECT_EQ(list.GetItemText(0, 3), u"010.000.000.005");
}

TEST_F(ConfigWizardDialog, AddressClashesMarkBothUnitsInTheirOwnColumn)
{
    struct Case {
        const char* what;
        WizardTable table;
        int row, column;
        const char16_t* typed;
        // The cells that turn red: (table, row, column).
        std::vector<std::tuple<WizardTable, int, int>> red;
    };
    // The clashes are with the prefilled plan: inputs at .51/.52 and .53/.54, outputs at .151/.152
    // and .153/.154. Main and video addresses share one pool, so a clash may cross columns, tables
    // or the two addresses of one unit.
    const Case cases[] = {
        {"two inputs", WIZARD_INPUTS, 1, 3, u"192.168.1.51", {{WIZARD_INPUTS, 0, 3}, {WIZARD_INPUTS, 1, 3}}},
        {"an input and an output", WIZARD_INPUTS, 0, 3, u"192.168.1.151", {{WIZARD_INPUTS, 0, 3}, {WIZARD_OUTPUTS, 0, 3}}},
        {"a video address on another's main", WIZARD_OUTPUTS, 1, 4, u"192.168.1.151",
         {{WIZARD_OUTPUTS, 1, 4}, {WIZARD_OUTPUTS, 0, 3}}},
        {"a unit's own two addresses", WIZARD_INPUTS, 0, 4, u"192.168.1.51", {{WIZARD_INPUTS, 0, 3}, {WIZARD_INPUTS, 0, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDialogConfigWizard& t = Open();
        t.m_nRowState[WIZARD_OUTPUTS][0] = WIZARD_ROW_DONE;  // a mark wins over the row's state
        ASSERT_TRUE(c.table == WIZARD_INPUTS ? t.OnInputCellEdited(c.row, c.column, c.typed)
                                             : t.OnOutputCellEdited(c.row, c.column, c.typed));
        // Checks all eight address cells, not just the expected red ones, so a mark that spreads
        // to an uninvolved cell fails the case.
        for (WizardTable table : {WIZARD_INPUTS, WIZARD_OUTPUTS})
            for (int row = 0; row < 2; ++row)
                for (int column : {3, 4}) {
                    const bool red = std::find(c.red.begin(), c.red.end(), std::tuple{table, row, column}) != c.red.end();
                    // Output row 0 was set to done, so its unmarked address cells must still be
                    // green; the other rows are idle and white.
                    const COLORREF rest = table == WIZARD_OUTPUTS && row == 0 ? GREEN : WHITE;
                    EXPECT_EQ(Cell(table, row, column), red ? RED : rest) << table << " " << row << " " << column;
                }
    }
}

TEST_F(ConfigWizardDialog, MarksComeFromEveryRebuildAndKeepTheOtherBits)
{
    CDialogConfigWizard& t = Open();
    CSDevice& u = Unit(WIZARD_OUTPUTS, 1);
    // Starts with stale address marks as well as unrelated bits. The rebuild has to drop 0x40 and
    // 0x10, leave 0x108 alone and set 0x20 for the prohibited video address.
    u.ConfigChangeMarks = 0x108 | 0x40 | 0x10;
    u.NewVideoIPAddress = u"192.168.1.150";  // prohibited, as a file could bring it
    t.RefreshLists();
    EXPECT_EQ(u.ConfigChangeMarks, 0x108u | 0x20u);
    EXPECT_EQ(t.GetOutputCellColor(1, 4), RED);
}

TEST_F(ConfigWizardDialog, CellColoursFollowTheRowStateWithinTheTables)
{
    CDialogConfigWizard& t = Open(2, 2, 1);
    // State 7 is not one of the known states and falls back to white.
    const std::pair<int, COLORREF> states[] = {{0, WHITE}, {1, BLUE}, {2, GREEN}, {3, RED}, {7, WHITE}};
    for (const auto& [state, colour] : states) {
        SCOPED_TRACE(state);
        t.m_nRowState[WIZARD_INPUTS][1] = state;
        t.m_nRowState[WIZARD_WALLS][0] = state;
        EXPECT_EQ(t.GetInputCellColor(1, 5), colour);
        EXPECT_EQ(t.GetVideoWallCellColor(0, 2), colour);
    }
    // Row 255 is not listed with two outputs, yet it lies inside the table and gets its colour.
    // Rows 256 and -1 lie outside and must give white instead of reading past the array.
    t.m_nRowState[WIZARD_OUTPUTS][255] = WIZARD_ROW_FAILED;
    EXPECT_EQ(t.GetOutputCellColor(255, 1), RED);
    EXPECT_EQ(t.GetOutputCellColor(256, 1), WHITE);
    EXPECT_EQ(t.GetOutputCellColor(-1, 1), WHITE);
    EXPECT_EQ(t.GetInputTextColor(1, 5), 0u);
}

TEST_F(ConfigWizardDialog, WallEditsRecheckEveryWall)
{
    struct Case {
        const char* what;
        int walls;
        int row, column;
        const char16_t* typed;
        bool taken;
        std::vector<int> states;
    };
    // A prefilled wall is 2 wide and 1 high, so a height of 2 needs four decoders and a width of 3
    // needs three. With two walls on decoders 1-2 and 3-4, moving the second to 2 makes it cover
    // 2-3; both then share decoder 2 and both turn to state 3. That edit is still taken: a bad
    // layout is marked, not refused.
    const Case cases[] = {
        {"2 x 2 fits in four outputs", 1, 0, 4, u"2", true, {0}},
        {"3 x 1 fits too", 1, 0, 3, u"3", true, {0}},
        {"the second starts inside the first", 2, 1, 2, u"2", true, {3, 3}},
        {"zero is refused", 1, 0, 3, u"0", false, {0}},
        {"the wall ID is refused", 1, 0, 1, u"5", false, {0}},
        {"an unchanged value is refused", 1, 0, 2, u"1", false, {0}},
        {"past the tables is refused", 1, 0, 3, u"100000", false, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDialogConfigWizard& t = Open(2, 4, c.walls);
        EXPECT_EQ(t.OnVideoWallCellEdited(c.row, c.column, c.typed), c.taken);
        for (int w = 0; w < c.walls; ++w)
            EXPECT_EQ(t.m_nRowState[WIZARD_WALLS][w], c.states[w]) << w;
    }
    // Width 3 and height 2 from decoder 1: six decoders of four.
    CDialogConfigWizard& t = Open(2, 4, 1);
    // After this edit the wall needs three of the four decoders and still fits. The height of 2
    // that follows raises the need to six, which is what turns it red.
    ASSERT_TRUE(t.OnVideoWallCellEdited(0, 3, u"3"));
    ASSERT_TRUE(t.OnVideoWallCellEdited(0, 4, u"2"));
    EXPECT_EQ(t.GetVideoWallCellColor(0, 3), RED);
    EXPECT_EQ(List(WIZARD_WALLS).GetItemText(0, 4), u"2");
    // The name column is cut to 16 characters.
    ASSERT_TRUE(t.OnVideoWallCellEdited(0, 5, u"A wall of the big hall"));
    EXPECT_EQ(t.m_arrVideoWalls[0]->Name, u"A wall of the bi");
}

TEST_F(ConfigWizardDialog, PrefilledWallsFollowOneAnotherAndAreMarkedPastTheOutputs)
{
    CDialogConfigWizard& t = Open(2, 2, 2);
    ASSERT_EQ(List(WIZARD_WALLS).GetItemCount(), 2);
    EXPECT_EQ(List(WIZARD_WALLS).GetItemText(1, 1), u"2");
    // The first wall covers decoders 1 and 2, so the second starts at 3. With two outputs it lies
    // wholly past the end and gets state 3, while the first stays at 0.
    EXPECT_EQ(List(WIZARD_WALLS).GetItemText(1, 2), u"3");
    EXPECT_EQ(List(WIZARD_WALLS).GetItemText(1, 5), u"Video Wall 2");
    EXPECT_EQ(t.m_nRowState[WIZARD_WALLS][0], 0);
    EXPECT_EQ(t.m_nRowState[WIZARD_WALLS][1], 3);
}

TEST_F(ConfigWizardDialog, CheckMarksFollowTheBoxesRowByRow)
{
    CDialogConfigWizard& t = Open(3, 2);
    CCheckEditListCtrl& list = List(WIZARD_INPUTS);
    list.SetItemChecked(1, false);
    EXPECT_EQ(t.m_nChecked[WIZARD_INPUTS][0], 1);
    EXPECT_EQ(t.m_nChecked[WIZARD_INPUTS][1], 0);
    EXPECT_EQ(t.m_nChecked[WIZARD_INPUTS][2], 1);
    // The header box: every listed row, each reported on its own.
    list.ToggleAllItems();
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(t.m_nChecked[WIZARD_INPUTS][r], 1) << r;
    list.ToggleAllItems();
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(t.m_nChecked[WIZARD_INPUTS][r], 0) << r;
    EXPECT_EQ(t.m_nChecked[WIZARD_INPUTS][3], 1);  // not listed
    // A rebuild shows the marks and does not change them.
    t.RefreshLists();
    EXPECT_FALSE(list.GetItemChecked(0));
    EXPECT_EQ(t.m_nChecked[WIZARD_INPUTS][0], 0);
    // Row -1 addresses the whole table, so rows past the two listed outputs are cleared too,
    // unlike the header box, which left unlisted input row 3 ticked.
    t.SetOutputChecked(-1, 0);
    for (int r = 0; r < WIZARD_TABLE_SIZE; ++r)
        ASSERT_EQ(t.m_nChecked[WIZARD_OUTPUTS][r], 0) << r;
    t.SetOutputChecked(WIZARD_TABLE_SIZE, 1);  // past the table: ignored
}

TEST_F(ConfigWizardDialog, ProgressSharesTheBarBetweenTheUnits)
{
    struct Case {
        const char* what;
        int mode, inputs, outputs, currentIn, currentOut, lastIn, lastOut, step;
        int bar;
    };
    // The bar is split evenly between encoders and decoders, and step 8 fills a unit's share. For
    // the first case one of four units is finished and the second is half way: 25 + 12.5 = 37.5,
    // shown as 37. With three units, two full shares give 66. A current input equal to the input
    // count means the encoders are finished.
    const Case cases[] = {
        {"sequential, second encoder, step 4", 0, 2, 2, 1, 0, -1, -1, 4, 37},
        {"sequential, first decoder after the encoders", 0, 2, 2, 2, 0, -1, -1, 8, 75},
        {"one to one, first encoder done", 1, 2, 2, 0, 0, 0, -1, 8, 25},
        {"one to one, nothing started", 1, 2, 2, 0, 0, -1, -1, 4, 12},
        {"three units", 0, 2, 1, 1, 0, -1, -1, 8, 66},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDialogConfigWizard& t = Open(c.inputs, c.outputs, 0, c.mode);
        t.m_nCurrentInput = c.currentIn;
        t.m_nCurrentOutput = c.currentOut;
        t.m_nLastInput = c.lastIn;
        t.m_nLastOutput = c.lastOut;
        t.UpdateProgress(c.step);
        EXPECT_EQ(t.m_nProgress, c.bar);
        EXPECT_EQ(t.ItemGetPos(1612), c.bar);
    }
    // No current unit at all: the bar stays.
    CDialogConfigWizard& t = Open();
    t.SetProgress(40);
    // Input 5 is past the two inputs and output -1 is before the first, so neither index names a
    // unit. The bar must keep its 40 rather than jump back.
    t.m_nCurrentInput = 5;
    t.m_nCurrentOutput = -1;
    t.UpdateProgress(3);
    EXPECT_EQ(t.m_nProgress, 40);
    t.SetStatusText(u"Writing configuration");
    EXPECT_EQ(t.GetDlgItemText(1614), u"Writing configuration");
    t.ShowDeviceIpLine(u"192.168.1.51");
    EXPECT_EQ(t.GetDlgItemText(1620), u"Device IP Address : 192.168.1.51");
}

TEST_F(ConfigWizardDialog, TheEndOfARunShowsTheResultAndReturnsToRest)
{
    for (int result : {1, 0}) {
        SCOPED_TRACE(result);
        CDialogConfigWizard& t = Open();
        // The busy picture is put up first, so the check below also shows that the result replaces
        // it.
        t.ShowResultPictures(IDC_PICTURE_BUSY);
        t.m_nUnitResult = result;
        // Calls the handler directly instead of posting, so the result can be checked at once
        // without running the event loop.
        t.OnPostedMessage(platform::WM_STEP_DONE, 0, 0);
        EXPECT_EQ(VisibleResultPicture(t), result ? IDC_PICTURE_SUCCESS : IDC_PICTURE_FAILURE);
        EXPECT_TRUE(t.IsDlgItemEnabled(1617));
        // Rest after a run differs from the idle state of a new dialog: 1613 is now enabled and
        // 1618 disabled, the other way round from before the start.
        EXPECT_TRUE(t.IsDlgItemEnabled(1613));
        EXPECT_FALSE(t.IsDlgItemEnabled(1618));
        EXPECT_FALSE(t.IsDlgItemEnabled(1622));
    }
}

TEST_F(ConfigWizardDialog, AListKeepsASmallScrollAcrossARebuildAndLeavesAFarOne)
{
    CDialogConfigWizard& t = Open(256, 2);
    CCheckEditListCtrl& list = List(WIZARD_INPUTS);
    ASSERT_EQ(list.GetItemCount(), WIZARD_TABLE_SIZE);
    QScrollBar* bar = list.verticalScrollBar();
    // The scroll range is set only once Qt has laid the list out. Until then the maximum is 0 and
    // setValue() would be clamped to it.
    ASSERT_TRUE(zvtest::PumpUntil([bar] { return bar->maximum() > 0; }));
    // The bar counts pixels or rows depending on the scroll mode, so a small scroll is 100 pixels
    // in one and 3 rows in the other.
    const int near = list.verticalScrollMode() == QAbstractItemView::ScrollPerPixel ? 100 : 3;
    bar->setValue(near);
    t.RefreshLists();
    EXPECT_EQ(bar->value(), near);
    bar->setValue(bar->maximum());
    t.RefreshLists();
    // A position at the far end is not restored: the rebuilt list starts again at the top.
    EXPECT_EQ(bar->value(), 0);
}

TEST_F(ConfigWizardDialog, CountsPastTheTablesShowOnlyTheirRows)
{
    // 300 and 400 are cut to the 256 rows of a table, and the negative count lists nothing.
    CDialogConfigWizard& t = Open(300, -4, 400);
    EXPECT_EQ(List(WIZARD_INPUTS).GetItemCount(), WIZARD_TABLE_SIZE);
    EXPECT_EQ(List(WIZARD_OUTPUTS).GetItemCount(), 0);
    EXPECT_EQ(List(WIZARD_WALLS).GetItemCount(), WIZARD_TABLE_SIZE);
    EXPECT_FALSE(t.OnInputCellEdited(256, 5, u"Name"));
    // With no outputs listed even row 0 refuses an edit, whereas input row 255, the last one in
    // the table, takes it.
    EXPECT_FALSE(t.OnOutputCellEdited(0, 5, u"Name"));
    EXPECT_TRUE(t.OnInputCellEdited(255, 5, u"Last"));
}

}  // namespace
