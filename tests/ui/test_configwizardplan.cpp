// The configuration tool's planning rules on the dialog object (not shown):
// the address sequence with its skips, counts growing and shrinking, the
// refusals, the starting addresses, placeholder MACs and video walls.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "app/mainfrm.h"
#include "common/addresshelpers.h"
#include "device/csdevice.h"
#include "device/switcherrecords.h"
#include "dialogs/dialogconfigwizard.h"
#include "tests/support/programfolders.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/tempfolder.h"

namespace {

// The tests change a plan through the dialog's Apply methods and then read the rows, the paths and
// the message texts straight from its members. Plan() gives the usual starting point by growing
// both tables from zero, outputs first. An accepted edit returns true and updates the rows it
// concerns; a refused one shows a box, returns false and must leave the plan alone, so an answer
// has to be queued before it. The starting addresses live in the tool and are not reset by Plan(),
// so an edit to them carries on through the rest of a test.
struct ConfigWizardPlan : ::testing::Test {
    zvtest::TempFolder dir;
    std::optional<zvtest::ScopedProgramFolders> folders;
    std::unique_ptr<CMainFrame> frame;
    std::unique_ptr<CDialogConfigWizard> tool;

    // The roles are taken from the frame's own configuration tool, so the frame must have been
    // created before the tool under test is set up.
    void SetUp() override
    {
        folders.emplace(dir.Path());
        frame = std::make_unique<CMainFrame>();
        ASSERT_EQ(frame->OnCreate(), 0);
        tool = std::make_unique<CDialogConfigWizard>();
        tool->m_roles = frame->ConfigTool().WizardRoles();
    }
    // The tool goes before the frame because its rows hold an Owner that belongs to the frame.
    void TearDown() override
    {
        tool.reset();
        frame.reset();
        folders.reset();
    }
    // The counts planned from empty tables with the default starts.
    CDialogConfigWizard& Plan(int inputs, int outputs)
    {
        CDialogConfigWizard& t = *tool;
        // Only the counts are cleared; row objects from an earlier plan may remain. Growing from
        // zero plans them afresh, which is what lets a test call this again in a loop.
        t.m_nInputs = t.m_nOutputs = 0;
        EXPECT_TRUE(t.ApplyUnitCount(WIZARD_OUTPUTS, outputs));
        EXPECT_TRUE(t.ApplyUnitCount(WIZARD_INPUTS, inputs));
        return t;
    }
    // Rows count from 0 and must have been planned: the pointer is dereferenced without a check.
    const CSDevice& In(int row) const { return *tool->m_arrInputs[static_cast<size_t>(row)]; }
    const CSDevice& Out(int row) const { return *tool->m_arrOutputs[static_cast<size_t>(row)]; }
};

// Both copies of a unit's addresses, in the three-digit form.
void ExpectAddresses(const CSDevice& unit, const CString& main, const CString& video)
{
    EXPECT_EQ(unit.MainIPAddress, main);
    EXPECT_EQ(unit.NewMainIPAddress, main);
    EXPECT_EQ(unit.VideoIPAddress, video);
    EXPECT_EQ(unit.NewVideoIPAddress, video);
}

// Row i, counted from 0, takes start + 2i as main and start + 2i + 1 as video address: input 2
// gets 51 + 2 = 53 and then 54.
TEST_F(ConfigWizardPlan, TheDefaultPlanNumbersNamesAndAddressesBothTables)
{
    CDialogConfigWizard& t = Plan(2, 2);
    ExpectAddresses(In(0), u"192.168.001.051", u"192.168.001.052");
    ExpectAddresses(In(1), u"192.168.001.053", u"192.168.001.054");
    ExpectAddresses(Out(0), u"192.168.001.151", u"192.168.001.152");
    ExpectAddresses(Out(1), u"192.168.001.153", u"192.168.001.154");
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(In(i).SystemID, i + 1);
        EXPECT_EQ(In(i).NewSystemID, i + 1);
        EXPECT_EQ(Out(i).SystemID, i + 1);
        EXPECT_EQ(In(i).DeviceName, CString::Formatted(u"Input %d", i + 1));
        EXPECT_EQ(Out(i).NewDeviceName, CString::Formatted(u"Output %d", i + 1));
        // The last byte is the row number in hex and the byte before it tells the tables apart, FF
        // for inputs and FE for outputs, so equal rows of both tables never share a placeholder.
        EXPECT_EQ(In(i).SwitchMAC, CString::Formatted(u"3a:c4:17:FF:FF:%02X", i + 1));
        EXPECT_EQ(Out(i).SwitchMAC, CString::Formatted(u"3a:c4:17:FF:FE:%02X", i + 1));
        EXPECT_EQ(In(i).Owner, frame->DeviceOwner());
        // A newly planned row starts out selected and without a result.
        EXPECT_EQ(t.m_nChecked[WIZARD_INPUTS][i], 1);
        EXPECT_EQ(t.m_nRowState[WIZARD_OUTPUTS][i], WIZARD_ROW_NONE);
    }
}

// An address that is prohibited is passed over and everything after it moves up by one. Input 25
// starts at 51 + 48 = 99, its video address would be 100 and becomes 101, and input 26 goes on
// with 102.
TEST_F(ConfigWizardPlan, EachRowTakesTwoAddressesAndSkipsTheProhibitedOnes)
{
    // The rows sit on both sides of each skip. Input 49 has one skip behind it, 51 + 96 + 1 = 148;
    // input 50 has two, 51 + 98 + 2 = 151. Output 52 ends at 255, the last value that fits.
    const struct {
        WizardTable table;
        int row;  // from 1
        const char16_t* main;
        const char16_t* video;
    } cases[] = {
        {WIZARD_INPUTS, 1, u"192.168.001.051", u"192.168.001.052"},
        {WIZARD_INPUTS, 24, u"192.168.001.097", u"192.168.001.098"},
        {WIZARD_INPUTS, 25, u"192.168.001.099", u"192.168.001.101"},
        {WIZARD_INPUTS, 26, u"192.168.001.102", u"192.168.001.103"},
        {WIZARD_INPUTS, 49, u"192.168.001.148", u"192.168.001.149"},
        {WIZARD_INPUTS, 50, u"192.168.001.151", u"192.168.001.152"},
        {WIZARD_OUTPUTS, 1, u"192.168.001.151", u"192.168.001.152"},
        {WIZARD_OUTPUTS, 25, u"192.168.001.199", u"192.168.001.201"},
        {WIZARD_OUTPUTS, 26, u"192.168.001.202", u"192.168.001.203"},
        {WIZARD_OUTPUTS, 52, u"192.168.001.254", u"192.168.001.255"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        // The other table is empty, so nothing clashes; the rows before are
        // planned one edit earlier, so the skip count is carried over.
        CDialogConfigWizard& t = Plan(0, 0);
        // For row 1 this is a count of 0, which is accepted as well and leaves the table empty.
        ASSERT_TRUE(t.ApplyUnitCount(c.table, c.row - 1));
        ASSERT_TRUE(t.ApplyUnitCount(c.table, c.row));
        const auto& rows = c.table == WIZARD_INPUTS ? t.m_arrInputs : t.m_arrOutputs;
        ExpectAddresses(*rows[static_cast<size_t>(c.row - 1)], c.main, c.video);
    }
}

// A shrink is just a lower count, so the rows above it keep their data; it is the next growth that
// overwrites them.
TEST_F(ConfigWizardPlan, AShrinkKeepsTheRowsAboveAndAGrowthPlansThemAfresh)
{
    CDialogConfigWizard& t = Plan(4, 2);
    // The reference stays valid through the shrink and the growth because the row's object is
    // reused and not replaced, which the address comparison further down confirms.
    CSDevice& third = *t.m_arrInputs[2];
    third.DeviceName = third.NewDeviceName = u"Camera";
    third.SystemID = third.NewSystemID = 9;
    t.m_nChecked[WIZARD_INPUTS][2] = 0;
    t.m_nRowState[WIZARD_INPUTS][2] = WIZARD_ROW_FAILED;
    t.m_arrInputs[0]->DeviceName = u"Kept";
    t.m_strExistingFile = u"plan.asc";
    t.m_strQuestionnaireFile = u"q.txt";

    // An accepted change of count makes the plan differ from its files, so both paths are cleared.
    ASSERT_TRUE(t.ApplyUnitCount(WIZARD_INPUTS, 1));
    EXPECT_EQ(t.m_nInputs, 1);
    EXPECT_EQ(third.DeviceName, u"Camera");  // above the count: kept as it was
    EXPECT_EQ(t.m_nRowState[WIZARD_INPUTS][2], WIZARD_ROW_FAILED);
    EXPECT_TRUE(t.m_strExistingFile.IsEmpty());
    EXPECT_TRUE(t.m_strQuestionnaireFile.IsEmpty());

    // The growth plans rows 2 to 4 from the starting IP of now; row 1 keeps all but its MAC.
    t.m_strStartInputIp = u"192.168.1.11";
    // A change of count gives placeholders to the rows that stay as well, so this MAC must be gone
    // afterwards.
    t.m_arrInputs[0]->SwitchMAC = u"00:11:22:33:44:55";
    ASSERT_TRUE(t.ApplyUnitCount(WIZARD_INPUTS, 4));
    EXPECT_EQ(t.m_arrInputs[0]->DeviceName, u"Kept");
    EXPECT_EQ(t.m_arrInputs[0]->SwitchMAC, u"3a:c4:17:FF:FF:01");
    ExpectAddresses(In(0), u"192.168.001.051", u"192.168.001.052");
    // Row 3 is counted from the new start, 11 + 4 = 15, although row 1 still has its old .51: a
    // growth does not readdress the rows it keeps.
    ExpectAddresses(In(2), u"192.168.001.015", u"192.168.001.016");
    EXPECT_EQ(&In(2), &third);
    EXPECT_EQ(third.DeviceName, u"Input 3");
    EXPECT_EQ(third.NewSystemID, 3);
    EXPECT_EQ(t.m_nChecked[WIZARD_INPUTS][2], 1);
    EXPECT_EQ(t.m_nRowState[WIZARD_INPUTS][2], WIZARD_ROW_NONE);
    EXPECT_EQ(third.SwitchMAC, u"3a:c4:17:FF:FF:03");
}

// Either the whole count fits or nothing changes: with 50 inputs asked for, the first 49 would
// fit, yet the count stays at 2.
TEST_F(ConfigWizardPlan, RefusedCountsKeepThePlanAndThePaths)
{
    const struct {
        WizardTable table;
        int count;
        const char16_t* message;
    } cases[] = {
        // Input 50 would take output 1's main address.
        {WIZARD_INPUTS, 50,
         u"IP Address 192.168.001.151 Duplication. It used by Output 1. Please Enter other IP Address."},
        // Output 53 would end in 256.
        {WIZARD_OUTPUTS, 53, u"IP Address 192.168.001.256 is not a valid IP Address. Please Enter other IP Address."},
        {WIZARD_INPUTS, 257, u"Number of Inputs must be from 0 to 256."},
        {WIZARD_OUTPUTS, -1, u"Number of Outputs must be from 0 to 256."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        CDialogConfigWizard& t = Plan(2, 2);
        // Set after Plan(), whose own accepted counts would clear it again.
        t.m_strExistingFile = u"plan.asc";
        zvtest::ScriptedPrompts prompts;
        prompts.Answer(IDOK);
        EXPECT_FALSE(t.ApplyUnitCount(c.table, c.count));
        ASSERT_EQ(prompts.Prompts().size(), 1u);
        EXPECT_EQ(prompts.Prompts()[0].text, c.message);
        EXPECT_EQ(t.m_nInputs, 2);
        EXPECT_EQ(t.m_nOutputs, 2);
        EXPECT_EQ(t.m_strExistingFile, u"plan.asc");
        // The rows below the old count keep their addresses too.
        ExpectAddresses(In(1), u"192.168.001.053", u"192.168.001.054");
    }
    // A clash with an earlier row of the own table: output 1 onto input 1.
    CDialogConfigWizard& t = Plan(2, 0);
    // Written to the member directly, so nothing checks it until the count is applied. Input 1 has
    // .51 and .52, and output 1 would start on that video address: main and video addresses are
    // checked against each other.
    t.m_strStartOutputIp = u"192.168.1.52";
    zvtest::ScriptedPrompts prompts;
    prompts.Answer(IDOK);
    EXPECT_FALSE(t.ApplyUnitCount(WIZARD_OUTPUTS, 1));
    ASSERT_EQ(prompts.Prompts().size(), 1u);
    EXPECT_EQ(prompts.Prompts()[0].text,
              u"IP Address 192.168.001.052 Duplication. It used by Input 1. Please Enter other IP Address.");
    EXPECT_EQ(t.m_nOutputs, 0);
}

// A new start is worked out for the whole table first and taken over only if every row fits.
TEST_F(ConfigWizardPlan, AStartingIpReaddressesItsTableOrIsRefusedBeforeAnyChange)
{
    CDialogConfigWizard& t = Plan(5, 2);
    t.m_arrInputs[4]->DeviceName = u"Camera";
    t.m_strExistingFile = u"plan.asc";
    ASSERT_TRUE(t.ApplyStartIp(WIZARD_INPUTS, u"192.168.1.41"));
    EXPECT_EQ(t.m_strStartInputIp, u"192.168.1.41");
    ExpectAddresses(In(0), u"192.168.001.041", u"192.168.001.042");
    // Row 5 gets 41 + 8 = 49 and then .51, which was input 1's main address until this edit. It is
    // no clash, because the table's old addresses are all being replaced.
    ExpectAddresses(In(4), u"192.168.001.049", u"192.168.001.051");  // .50 skipped
    EXPECT_EQ(In(4).DeviceName, u"Camera");
    EXPECT_EQ(In(4).SystemID, 5);
    EXPECT_EQ(In(4).SwitchMAC, u"3a:c4:17:FF:FF:05");
    // Names, IDs and placeholders survive the new start, but the plan no longer matches its file,
    // so the path is cleared.
    EXPECT_TRUE(t.m_strExistingFile.IsEmpty());

    // A prohibited start is refused and not skipped, unlike a prohibited address met on the way.
    // From .253, output 1 takes 253 and 254, and output 2 fails at 256 after 255.
    const struct {
        WizardTable table;
        const char16_t* start;
        const char16_t* message;
    } refused[] = {
        {WIZARD_OUTPUTS, u"192.168.1.100",
         u"IP Addresses 192.168.1.50, 192.168.1.100, 192.168.1.150, 192.168.1.200 are prohibited. Please Enter other "
         u"IP Address."},
        // Input 2 would take output 1's main address once .150 is skipped.
        {WIZARD_INPUTS, u"192.168.1.148",
         u"IP Address 192.168.001.151 Duplication. It used by Output 1. Please Enter other IP Address."},
        {WIZARD_OUTPUTS, u"192.168.1.253",
         u"IP Address 192.168.001.256 is not a valid IP Address. Please Enter other IP Address."},
        {WIZARD_INPUTS, u"192.300.1.1", u"IP Address 192.300.001.001 is not a valid IP Address. Please Enter other IP "
                                        u"Address."},
    };
    // The cases run on one tool without planning anew, so a refusal that left a trace would also
    // upset the cases after it.
    for (const auto& c : refused) {
        SCOPED_TRACE(CString(c.start).ToUtf8());
        t.m_strExistingFile = u"plan.asc";
        zvtest::ScriptedPrompts prompts;
        prompts.Answer(IDOK);
        EXPECT_FALSE(t.ApplyStartIp(c.table, c.start));
        ASSERT_EQ(prompts.Prompts().size(), 1u);
        EXPECT_EQ(prompts.Prompts()[0].text, c.message);
        // The refused start must not stay in the member, or the next growth would plan from it.
        EXPECT_EQ(t.m_strStartInputIp, u"192.168.1.41");
        EXPECT_EQ(t.m_strStartOutputIp, u"192.168.1.151");
        ExpectAddresses(In(2), u"192.168.001.045", u"192.168.001.046");
        ExpectAddresses(Out(1), u"192.168.001.153", u"192.168.001.154");
        EXPECT_EQ(t.m_strExistingFile, u"plan.asc");
    }
}

TEST_F(ConfigWizardPlan, TheStartingIdsAndVideoAddressesRenumberTheRowsBelowTheCount)
{
    CDialogConfigWizard& t = Plan(3, 2);
    // Three inputs get 10, 11 and 12, in both the current and the new ID; the outputs are numbered
    // on their own and stay at 1.
    t.ApplyStartId(WIZARD_INPUTS, 10);
    EXPECT_EQ(In(0).SystemID, 10);
    EXPECT_EQ(In(2).NewSystemID, 12);
    EXPECT_EQ(Out(0).SystemID, 1);

    // With a start of their own the video addresses go up by one a row, .7 and .8, and no longer
    // follow the main addresses, which stay as planned.
    ASSERT_TRUE(t.ApplyStartVideoIp(WIZARD_OUTPUTS, u"10.0.0.7"));
    ExpectAddresses(Out(0), u"192.168.001.151", u"010.000.000.007");
    ExpectAddresses(Out(1), u"192.168.001.153", u"010.000.000.008");

    zvtest::ScriptedPrompts prompts;
    prompts.Answer(IDOK);
    // Three rows from .254 need 254, 255 and 256, so the third one fails and none of them is
    // changed.
    EXPECT_FALSE(t.ApplyStartVideoIp(WIZARD_INPUTS, u"10.0.0.254"));
    EXPECT_EQ(prompts.Prompts().at(0).text,
              u"IP Address 010.000.000.256 is not a valid IP Address. Please Enter other IP Address.");
    // Still the planned address of row 3: 51 + 5 = 56.
    EXPECT_EQ(In(2).VideoIPAddress, u"192.168.001.056");
}

// A new name resets the MACs in both tables, as a change of count does, but unlike that it leaves
// the file path and the unit names alone.
TEST_F(ConfigWizardPlan, TheNameGivesPlaceholderMacsAndKeepsTheFile)
{
    CDialogConfigWizard& t = Plan(2, 3);
    t.m_arrInputs[1]->SwitchMAC = u"00:11:22:33:44:55";
    t.m_arrOutputs[2]->SwitchMAC = u"00:11:22:33:44:66";
    t.m_strExistingFile = u"plan.asc";
    t.ApplySwitcherName(u"Lobby");
    EXPECT_EQ(t.m_strSwitchName, u"Lobby");
    EXPECT_EQ(In(1).SwitchMAC, u"3a:c4:17:FF:FF:02");
    EXPECT_EQ(Out(2).SwitchMAC, u"3a:c4:17:FF:FE:03");
    EXPECT_EQ(t.m_strExistingFile, u"plan.asc");
    EXPECT_EQ(In(1).DeviceName, u"Input 2");

    EXPECT_EQ(CDialogConfigWizard::PlaceholderSwitchMac(WIZARD_OUTPUTS, 0), u"3a:c4:17:FF:FE:01");
    // The row counts from 0 and the last byte is row + 1, cut to eight bits: 254 gives FF and 255
    // wraps to 00. With 256 rows the placeholders still differ, as 00 is used once.
    EXPECT_EQ(CDialogConfigWizard::PlaceholderSwitchMac(WIZARD_INPUTS, 254), u"3a:c4:17:FF:FF:FF");
    EXPECT_EQ(CDialogConfigWizard::PlaceholderSwitchMac(WIZARD_INPUTS, 255), u"3a:c4:17:FF:FF:00");
}

// A wall covers MainHor times MainVer decoders from MainFirst on. A new one starts where the wall
// before it ends, and a wall that reaches past the planned outputs is marked in its row state.
TEST_F(ConfigWizardPlan, WallsFollowOneAnotherAndAreMarkedWhenTheyNeedMoreDecoders)
{
    CDialogConfigWizard& t = Plan(2, 2);
    ASSERT_TRUE(t.ApplyVideoWallCount(2));
    ASSERT_NE(t.m_arrVideoWalls[1], nullptr);
    const VideoWallInfo& first = *t.m_arrVideoWalls[0];
    const VideoWallInfo& second = *t.m_arrVideoWalls[1];
    EXPECT_EQ(first.Name, u"Video Wall 1");
    EXPECT_EQ(first.ID, 1);
    EXPECT_EQ(first.MainHor, 2);
    EXPECT_EQ(first.MainVer, 1);
    EXPECT_EQ(first.MainFirst, 1);
    // The first wall is 2 by 1 and takes decoders 1 and 2, so the second begins at 3.
    EXPECT_EQ(second.MainFirst, 3);
    EXPECT_EQ(t.m_nChecked[WIZARD_WALLS][1], 1);

    // State 3 marks a wall that needs more outputs than are planned. The first wall ends at
    // decoder 2 and the second at 4, so 3 outputs are enough for the first alone. The steps go up
    // and down to show that a mark is also taken away again.
    const struct {
        int outputs;
        int firstState, secondState;
    } steps[] = {{2, 0, 3}, {4, 0, 0}, {1, 3, 3}, {3, 0, 3}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.outputs);
        ASSERT_TRUE(t.ApplyUnitCount(WIZARD_OUTPUTS, s.outputs));
        EXPECT_EQ(t.m_nRowState[WIZARD_WALLS][0], s.firstState);
        EXPECT_EQ(t.m_nRowState[WIZARD_WALLS][1], s.secondState);
    }

    // A third wall follows the last one, wherever that ends now.
    t.m_arrVideoWalls[1]->MainFirst = 4;
    t.m_arrVideoWalls[1]->MainVer = 2;
    // The outputs grow first, so that the third wall, which will end at decoder 9, has enough of
    // them and stays unmarked.
    ASSERT_TRUE(t.ApplyUnitCount(WIZARD_OUTPUTS, 10));
    ASSERT_TRUE(t.ApplyVideoWallCount(3));
    // The second wall is now 2 by 2 from decoder 4 and covers 4 to 7, so the third starts at 4 + 4
    // = 8.
    EXPECT_EQ(t.m_arrVideoWalls[2]->MainFirst, 8);
    EXPECT_EQ(t.m_nRowState[WIZARD_WALLS][2], WIZARD_ROW_NONE);

    // A shrink changes no wall; a count past the table is refused.
    ASSERT_TRUE(t.ApplyVideoWallCount(1));
    // As with the units, the wall above the count keeps its data.
    EXPECT_EQ(t.m_arrVideoWalls[2]->MainFirst, 8);
    zvtest::ScriptedPrompts prompts;
    prompts.Answer(IDOK);
    EXPECT_FALSE(t.ApplyVideoWallCount(257));
    EXPECT_EQ(prompts.Prompts().at(0).text, u"Number of Video Walls must be from 0 to 256.");
    // The refused count leaves the last accepted one in place.
    EXPECT_EQ(t.m_nVideoWalls, 1);
}

}  // namespace
