// The configuration tool's procedure against recording units: each answers
// the tool's USB connect at once as its script says (configured, failed,
// silent, cancelled at a prompt of its own), and the tool's step prompts are
// answered by the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/mainfrm.h"
#include "common/programfolders.h"
#include "device/csdevice.h"
#include "device/switcherrecords.h"
#include "dialogs/dialogconfigwizard.h"
#include "platform/files.h"
#include "tests/support/scriptedconfiguration.h"
#include "tests/support/programfolders.h"
#include "tests/support/qtpump.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/tempfolder.h"
#include "tests/support/devicetestsupport.h"

namespace {

// The address of a local stands in for the current stack depth, so a value means something only
// when compared with another one taken on the same stack.
std::uintptr_t StackHere()
{
    char probe = 0;
    return reinterpret_cast<std::uintptr_t>(&probe);
}

// The depth of the stack at the calls that matter.
struct StackSpan {
    // The two bounds start crossed over, lowest at the top and highest at zero, so the first Note
    // sets both to the same address.
    std::uintptr_t lowest = UINTPTR_MAX;
    std::uintptr_t highest = 0;
    void Note()
    {
        const auto here = StackHere();
        lowest = std::min(lowest, here);
        highest = std::max(highest, here);
    }
};

// Replaces the tool's two boxes with recordings, so a run needs nobody at the screen. The prompts
// are kept in the order they were asked, which is how the tests check the path a run took.
class TestWizard : public CDialogConfigWizard {
public:
    // Notes the stack depth, keeps a copy of the request and hands out the next scripted answer.
    // Once the script is used up the answer is Continue, so a test scripts the prompts up to the
    // last one it wants to influence.
    int AskStep(const StepPromptRequest& request) override
    {
        span.Note();
        prompts.push_back(request);
        if (answers.empty())
            return STEP_PROMPT_CONTINUE;
        const int a = answers.front();
        answers.pop_front();
        return a;
    }
    void ShowAddressErrorBox() override { ++errorBoxes; }
    // The prompts' second lines, the unit or the pair they name.
    std::vector<std::string> PromptLines() const
    {
        std::vector<std::string> lines;
        for (const StepPromptRequest& r : prompts)
            lines.push_back(r.lines[1].ToUtf8());
        return lines;
    }

    std::deque<int> answers;  // empty: "Continue"
    std::vector<StepPromptRequest> prompts;
    StackSpan span;
    int errorBoxes = 0;
};

// How one session of a unit ends.
enum Ends { Configured, Fails, Silent, Cancels, Skips, EndsTwice };

// A unit whose whole configuration session takes place inside ConnectUsbForConfig, without
// hardware. It holds references to the fixture's order list and to the tool, and the tool's tables
// own the unit, so both must live as long as the unit does.
class RecordingUnit : public CSDevice {
public:
    RecordingUnit(std::vector<Ends> ends, std::vector<std::string>& order, TestWizard& tool) :
        m_ends(std::move(ends)), m_order(order), m_tool(tool)
    {
        SetConfiguration(std::make_unique<ScriptedConfiguration<RecordingUnit>>(*this));
    }
    // Records the state of the tool at the moment of the connect, checks what the tool must have
    // prepared, runs the test's hook, then plays the scripted end and hands control back through
    // RunProcedureStep. All of it happens within the tool's own call, which is why the stack depth
    // is noted here.
    void ConnectUsbForConfig(CConfigToolTarget* tool, int flag)
    {
        m_tool.span.Note();
        m_order.push_back(NewDeviceName.ToUtf8());
        progress.push_back(m_tool.m_nProgress);
        rowStates.push_back(RowState());
        EXPECT_EQ(tool, &m_tool);
        // ConfigPlan is compared as a pointer to the base class, so the tool's address is
        // converted to that base first.
        EXPECT_EQ(ConfigPlan, static_cast<const CConfigPlanSource*>(&m_tool)) << "the unit's checks take the tool's plan";
        EXPECT_EQ(flag, 0);
        // AddRow gave the unit type 37 or 38. The tool has to clear it for the time of the session
        // and put it back at the unit's end.
        EXPECT_EQ(DeviceType, 0);
        EXPECT_EQ(SwitcherLink, m_tool.m_pSwitcher.get());
        // The Silent end depends on this: it sets no result, so a 1 left over from the unit before
        // would make it count as configured.
        EXPECT_EQ(m_tool.m_nUnitResult, 0) << "a unit starts without a result";
        // The hook runs after the checks and before the scripted end, so a test can change the
        // unit as a real session would while the unit is still in work.
        if (onConnect)
            onConnect(*this);
        // One entry serves all connects; with several, each connect takes the next. The list must
        // not be empty, because front() is read without a check.
        const Ends ends = m_ends.size() > 1 ? m_ends[m_calls] : m_ends.front();
        // The index stops at the last entry, which then repeats. With {Configured, Fails} the
        // first connect reads entry 0 and moves the index to 1, and the second and later ones read
        // entry 1.
        m_calls = std::min(m_calls + 1, static_cast<int>(m_ends.size()) - 1);
        switch (ends) {
        case Configured:
        // Ends like Configured here; the difference is the extra RunProcedureStep after the
        // switch.
        case EndsTwice:
            tool->SetUnitResult(1);
            tool->SetStatusText(u"Set Device Configuration Successfully.");
            break;
        case Fails:
            tool->SetUnitResult(0);
            tool->SetStatusText(u"Error: Wrong device type.");
            break;
        case Silent:  // ends without a word on its result
            tool->SetStatusText(u"Timeout Error in Device Configuration.");
            break;
        case Cancels:
            // The unit passes an empty text, yet the tests expect its row to read "Terminated by
            // user".
            tool->OnProcedureTerminated(CString());
            // This is what sets Cancels apart from Skips: the rows still waiting lose their ticks,
            // so the run does not reach them.
            tool->ClearPendingUnits();
            break;
        case Skips:
            tool->OnProcedureTerminated(CString());
            break;
        }
        // Called for each kind of end, since the tool waits for this call before it moves on to
        // the next unit.
        tool->RunProcedureStep();
        // The second call arrives before the tool has acted on the first. It must not count as the
        // end of the following unit.
        if (ends == EndsTwice)
            tool->RunProcedureStep();
    }
    // Finds the unit's own row by comparing pointers in both tables, as the unit does not know
    // where it was put. Gives -1 when it is in neither.
    int RowState() const
    {
        for (const bool output : {false, true})
            for (int r = 0; r < WIZARD_TABLE_SIZE; ++r)
                if ((output ? m_tool.m_arrOutputs : m_tool.m_arrInputs)[r].get() == this)
                    return m_tool.m_nRowState[output ? WIZARD_OUTPUTS : WIZARD_INPUTS][r];
        return -1;
    }

    std::function<void(RecordingUnit&)> onConnect;
    // One entry per connect, here and in rowStates, so a unit that is configured again has two.
    std::vector<int> progress;
    std::vector<int> rowStates;

private:
    std::vector<Ends> m_ends;
    std::vector<std::string>& m_order;
    TestWizard& m_tool;
    // Index of the script entry for the next connect, held at the last one; it is not a count of
    // the calls.
    int m_calls = 0;
};

// One planned table row. It is filled by position, so an unticked row has to spell out its ends as
// well: {"E2", {Configured}, 0}.
struct Row {
    const char* name;
    std::vector<Ends> ends = {Configured};
    int checked = 1;
};

// Builds a complete main window, with the tool on top of it, in a temporary folder. A test
// describes the rows with Plan, starts them with Run, then reads the order list, the recorded
// prompts and the tool's own fields.
struct ConfigWizardProcedure : ::testing::Test {
    zvtest::TempFolder dir;
    std::optional<zvtest::ScopedProgramFolders> folders;
    std::unique_ptr<CMainFrame> frame;
    std::unique_ptr<TestWizard> tool;
    ScriptedDeviceUi ui;
    std::vector<std::string> order;

    void SetUp() override
    {
        // The folders are set before the frame is created, and the tool comes last because it
        // takes its roles from the frame.
        folders.emplace(dir.Path());
        frame = std::make_unique<CMainFrame>();
        ASSERT_EQ(frame->OnCreate(), 0);
        ASSERT_TRUE(platform::CreateFolders(ProgramFolders().SwitchersFolder));
        tool = std::make_unique<TestWizard>();
        tool->m_roles = frame->ConfigTool().WizardRoles();
        // The switcher's name also gives the file name, so a run with this name writes Lobby.asc.
        tool->m_strSwitchName = u"Lobby";
    }
    void TearDown() override
    {
        // Taken down in the reverse of the set-up order: the tool uses roles from the frame, and
        // its units have the frame's device owner, so the tool has to go first.
        tool.reset();
        frame.reset();
        folders.reset();
    }
    // Gives the next case of a table a fresh frame and tool. The temporary folder itself stays, so
    // files written by an earlier case are still there.
    void Restart()
    {
        TearDown();
        order.clear();
        SetUp();
    }
    RecordingUnit& Unit(bool output, int row) const
    {
        // The row must hold a unit, as the pointer is dereferenced before the cast. A unit of
        // another class makes the cast throw.
        return dynamic_cast<RecordingUnit&>(*(output ? tool->m_arrOutputs : tool->m_arrInputs)[row]);
    }
    // Fills one row of either table with a unit whose planned values all follow from the row
    // number, so a test can work out what to expect. The new and the current values start equal.
    // It leaves the row counts alone; the caller sets those.
    void AddRow(bool output, int row, const Row& plan)
    {
        auto unit = std::make_unique<RecordingUnit>(plan.ends, order, *tool);
        unit->SetOwner(frame->DeviceOwner());
        unit->DeviceType = output ? 38 : 37;
        unit->SystemID = unit->NewSystemID = row + 1;
        // 50 units to a subnet, never 192.168.1.x, whose prohibited
        // addresses the tool refuses.
        const int last = (output ? 151 : 51) + 2 * (row % 50);
        // Doubling keeps the subnet even, so it can never be 1. Row 50 starts subnet 2, and row
        // 255 lands in subnet 10 with last number 61 for an input.
        const int subnet = 2 * (row / 50);
        unit->MainIPAddress = unit->NewMainIPAddress =
            CString::Formatted(u"192.%03d.%03d.%03d", output ? 169 : 168, subnet, last);
        unit->VideoIPAddress = unit->NewVideoIPAddress =
            CString::Formatted(u"192.%03d.%03d.%03d", output ? 169 : 168, subnet, last + 1);
        unit->DeviceName = unit->NewDeviceName = CString::FromUtf8(plan.name);
        // A placeholder switch MAC, told apart by FF:FF for inputs and FF:FE for outputs. The last
        // byte is the row plus one and wraps, so row 255 gets 00.
        unit->SwitchMAC = CString::Formatted(output ? u"3a:c4:17:FF:FE:%02X" : u"3a:c4:17:FF:FF:%02X", (row + 1) % 256);
        (output ? tool->m_arrOutputs : tool->m_arrInputs)[row] = std::move(unit);
        tool->m_nChecked[output ? WIZARD_OUTPUTS : WIZARD_INPUTS][row] = plan.checked;
    }
    // Sets the mode, 0 for sequential and 1 for one to one, and the row counts from the lists.
    // Unticked rows are included in the counts.
    void Plan(const std::vector<Row>& inputs, const std::vector<Row>& outputs, int mode = 0)
    {
        tool->m_nProcedureMode = mode;
        tool->m_nInputs = static_cast<int>(inputs.size());
        tool->m_nOutputs = static_cast<int>(outputs.size());
        for (size_t r = 0; r < inputs.size(); ++r)
            AddRow(false, static_cast<int>(r), inputs[r]);
        for (size_t r = 0; r < outputs.size(); ++r)
            AddRow(true, static_cast<int>(r), outputs[r]);
    }
    // The deadline only guards against a run that never ends.
    void Run(int deadlineMs = 30000)
    {
        // OnStart sets the run going; the units follow from the event loop, so the loop has to be
        // pumped until the tool says it has ended.
        tool->OnStart();
        ASSERT_TRUE(zvtest::PumpUntil([this] { return !tool->IsProcedureRunning(); }, deadlineMs));
        // Lets calls that are still posted after the end run too, such as a surplus step, so that
        // their effects show in the checks.
        ASSERT_TRUE(zvtest::PumpPosted());
    }
    int State(bool output, int row) const { return tool->m_nRowState[output ? WIZARD_OUTPUTS : WIZARD_INPUTS][row]; }
    CString Result(bool output, int row) const
    {
        return tool->m_strRowResult[output ? WIZARD_OUTPUTS : WIZARD_INPUTS][row];
    }
};

const char* const PassCheck = "Please check the Video/Audio pass through";

// Compares the order, prompts and progress of whole runs. In one to one mode encoders and decoders
// take turns, and a pass-through check follows a configured unit once there is a partner from the
// other table.
TEST_F(ConfigWizardProcedure, RunsTheTickedUnitsInTheOrderOfTheMode)
{
    struct Case {
        const char* what;
        int mode;
        std::vector<Row> inputs, outputs;
        std::vector<std::string> order;
        std::vector<std::string> prompts;  // second lines of every prompt, in order
        // Percent of all rows, unticked ones included. In the sequential case E1, E3 and D2 are
        // rows 0, 2 and 4 of 5, which gives 0, 40 and 80. In the decoders-only case the unticked
        // encoder still makes it three rows, so the second decoder starts at 33.
        std::vector<int> progress;         // at each unit's connect
        const char16_t* summary;
    };
    // The pairs show which partner is named: with three encoders and one decoder, encoders 2 and 3
    // are both checked against decoder 1. With two pairs, encoder 2 is checked against decoder 1
    // first, and then decoder 2 against encoder 2. A failed decoder gets no check of its own but
    // still serves as partner for the next encoder.
    const Case cases[] = {
        {"sequential: encoders 1 and 3, decoder 2",
         0,
         {{"E1"}, {"E2", {Configured}, 0}, {"E3"}},
         {{"D1", {Configured}, 0}, {"D2"}},
         {"E1", "E3", "D2"},
         {"ZV-NX470/370 Encoder 1", "ZV-NX470/370 Encoder 3", "ZV-NX470/370 Decoder 2"},
         {0, 40, 80},
         u"All 3 selected Devices successfully configured."},
        {"one to one: three encoders, one decoder",
         1,
         {{"E1"}, {"E2"}, {"E3"}},
         {{"D1"}},
         {"E1", "D1", "E2", "E3"},
         {"ZV-NX470/370 Encoder 1", "ZV-NX470/370 Decoder 1", "Encoder 1 and Decoder 1", "ZV-NX470/370 Encoder 2",
          "Encoder 2 and Decoder 1", "ZV-NX470/370 Encoder 3", "Encoder 3 and Decoder 1"},
         {0, 25, 50, 75},
         u"All 4 selected Devices successfully configured."},
        {"one to one: two pairs",
         1,
         {{"E1"}, {"E2"}},
         {{"D1"}, {"D2"}},
         {"E1", "D1", "E2", "D2"},
         {"ZV-NX470/370 Encoder 1", "ZV-NX470/370 Decoder 1", "Encoder 1 and Decoder 1", "ZV-NX470/370 Encoder 2",
          "Encoder 2 and Decoder 1", "ZV-NX470/370 Decoder 2", "Encoder 2 and Decoder 2"},
         {0, 25, 50, 75},
         u"All 4 selected Devices successfully configured."},
        {"one to one: decoders only, no pass-through check",
         1,
         {{"E1", {Configured}, 0}},
         {{"D1"}, {"D2"}},
         {"D1", "D2"},
         {"ZV-NX470/370 Decoder 1", "ZV-NX470/370 Decoder 2"},
         {0, 33},
         u"All 2 selected Devices successfully configured."},
        {"one to one: a failed unit gets no pass-through check",
         1,
         {{"E1"}, {"E2"}},
         {{"D1", {Fails}}},
         {"E1", "D1", "E2"},
         {"ZV-NX470/370 Encoder 1", "ZV-NX470/370 Decoder 1", "ZV-NX470/370 Encoder 2", "Encoder 2 and Decoder 1"},
         {0, 33, 66},
         u"Configuration finished: 2 Devices successfully, 1 failed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        Plan(c.inputs, c.outputs, c.mode);
        Run();
        EXPECT_EQ(order, c.order);
        EXPECT_EQ(tool->PromptLines(), c.prompts);
        std::vector<int> progress;
        for (const std::string& name : c.order) {
            const bool output = name[0] == 'D';
            // The names carry the table and the 1-based row, so "D2" is output row 1. This works
            // for single digits only.
            RecordingUnit& u = Unit(output, name[1] - '1');
            progress.push_back(u.progress.front());
            EXPECT_EQ(u.rowStates.front(), WIZARD_ROW_IN_WORK) << name;
        }
        EXPECT_EQ(progress, c.progress);
        EXPECT_EQ(tool->m_strStatus, c.summary);
        EXPECT_EQ(tool->m_nProgress, 100);
        // The first line tells the two kinds of prompt apart. On the pass-through check the skip
        // button is captioned "Repeat Config", so the same answer has another meaning there.
        for (const StepPromptRequest& p : tool->prompts)
            if (p.lines[0] == PassCheck) {
                EXPECT_EQ(p.lines[2], u"after rebooting and establishing the Device.");
                EXPECT_EQ(p.skipCaption, u"Repeat Config");
            } else {
                EXPECT_EQ(p.lines[0], u"Please connect the USB cable to");
                EXPECT_EQ(p.lines[3], u"Please allow 60 seconds for unit bootup.");
            }
    }
}

// Each row keeps the text its unit ended with; a unit that never says it was
// configured fails, even right after one that was; the summary counts only
// the rows of this run.
TEST_F(ConfigWizardProcedure, RowsGetTheirResultsAndTheSummaryCountsThisRun)
{
    // The silent E2 comes right after the configured E1, and the double end of D1 comes right
    // before D2, so a result or a step carried over to the next unit would show in that unit's
    // row.
    Plan({{"E1"}, {"E2", {Silent}}, {"E3", {Fails}}, {"E4", {Configured}, 0}}, {{"D1", {EndsTwice}}, {"D2"}});
    tool->m_nRowState[WIZARD_INPUTS][3] = WIZARD_ROW_DONE;  // from an earlier run
    Run();
    EXPECT_EQ(order, (std::vector<std::string>{"E1", "E2", "E3", "D1", "D2"}));
    const int states[] = {State(false, 0), State(false, 1), State(false, 2), State(false, 3), State(true, 0),
                          State(true, 1)};
    // E4 is not ticked, and its old Done state must be gone after the start; otherwise the summary
    // would count four successes.
    EXPECT_EQ(std::vector<int>(std::begin(states), std::end(states)),
              (std::vector<int>{WIZARD_ROW_DONE, WIZARD_ROW_FAILED, WIZARD_ROW_FAILED, WIZARD_ROW_NONE,
                                WIZARD_ROW_DONE, WIZARD_ROW_DONE}));
    EXPECT_EQ(Result(false, 0), u"Set Device Configuration Successfully.");
    EXPECT_EQ(Result(false, 1), u"Timeout Error in Device Configuration.");
    EXPECT_EQ(Result(false, 2), u"Error: Wrong device type.");
    // Three are E1, D1 and D2, two are E2 and E3. D1's second end adds nothing.
    EXPECT_EQ(tool->m_strStatus, u"Configuration finished: 3 Devices successfully, 2 failed.");
    EXPECT_NE(frame->Session().m_log.m_strLog.Find(u"AutoConfig: Next Device\r\n"), -1);
    // The file named after the switcher was written.
    EXPECT_EQ(tool->m_strExistingFile, u"Lobby.asc");
}

// What the unit reported during its steps gives way to the plan at its end,
// and the file is written again with it.
TEST_F(ConfigWizardProcedure, TheUnitsEndPutsThePlanBackAndWritesTheFileAgain)
{
    // One table is enough here: two encoders, the first reporting a real switch MAC and the second
    // a placeholder.
    Plan({{"Hall-E1"}, {"Hall-E2"}}, {});
    const CString file = ProgramFolders().SwitchersFolder + u"Lobby.asc";
    // The hook takes r by value because it runs during Run, after this loop has ended.
    for (int r = 0; r < 2; ++r)
        Unit(false, r).onConnect = [&, r](RecordingUnit& u) {
            if (r == 0) {
                EXPECT_TRUE(platform::FileExists(file)) << "saved before the first unit";
            }
            // Deleting the file at each connect proves the later write: what is read after the run
            // can only have been saved after the second unit connected.
            platform::DeleteFile(file);
            // As the unit reports itself: its own name, address and switch MAC.
            u.DeviceName = u.NewDeviceName = u"Reported";
            u.MainIPAddress = u.NewMainIPAddress = u"10.0.0.9";
            u.MainMAC = u"00:11:22:33:44:55";
            // The second unit reports its placeholder in lower case and with another last byte,
            // 07. It must still be recognised and replaced by row 1's planned 02.
            u.SwitchMAC = r == 0 ? u"00:11:22:33:44:66" : u"3a:c4:17:ff:ff:07";
            tool->ApplyPlannedSettings(&u);
            // A real switch MAC stays, a placeholder takes the planned one.
            EXPECT_EQ(u.SwitchMAC, r == 0 ? u"00:11:22:33:44:66" : u"3a:c4:17:FF:FF:02");
            EXPECT_EQ(u.NewSystemID, r + 1);
        };
    Run();
    for (int r = 0; r < 2; ++r) {
        const CSDevice& u = Unit(false, r);
        // At the unit's end the plan wins even over the real MAC that ApplyPlannedSettings left in
        // place: row 0 goes from ...:66 back to its planned ...:01.
        EXPECT_EQ(u.SwitchMAC, CString::Formatted(u"3a:c4:17:FF:FF:%02X", r + 1));
        EXPECT_EQ(u.DeviceName, CString::Formatted(u"Hall-E%d", r + 1));
        EXPECT_EQ(u.NewDeviceName, u.DeviceName);
        // Row 0 is back at 051 and row 1 at 053, as AddRow planned them, instead of the reported
        // 10.0.0.9.
        EXPECT_EQ(u.MainIPAddress, CString::Formatted(u"192.168.000.%03d", 51 + 2 * r));
        EXPECT_EQ(u.NewMainIPAddress, u.MainIPAddress);
        EXPECT_EQ(u.SystemID, r + 1);
        // The type was 0 during the session, and the link to the switcher was set then; both are
        // put back at the end.
        EXPECT_EQ(u.DeviceType, 37);
        EXPECT_EQ(u.SwitcherLink, nullptr);
    }
    std::string text;
    ASSERT_TRUE(platform::ReadWholeFile(file, text));
    EXPECT_NE(text.find("Hall-E2"), std::string::npos);
    EXPECT_EQ(text.find("Reported"), std::string::npos);
}

// Follows a skip or cancel from three places: the connection prompt, the unit's own session and
// the pass-through check. In each the unit in work ends as failed, and the cases differ in which
// waiting rows are dropped.
TEST_F(ConfigWizardProcedure, SkipAndCancelEndTheUnitAsTerminated)
{
    struct Case {
        const char* what;
        int mode;
        std::vector<Row> inputs, outputs;
        // In the order of the prompts, pass-through checks included. An empty list means Continue
        // throughout.
        std::vector<int> answers;
        std::vector<std::string> order;
        // The numbers are row states: 0 for a row that was not run, 2 for configured and 3 for
        // failed, matching the counts in the summaries.
        std::vector<int> inStates, outStates;
        // The ticks after the run. Dropped rows have lost theirs, while the unit that was
        // cancelled or skipped keeps its own.
        std::vector<int> inChecks, outChecks;
        const char16_t* summary;
    };
    const int C = STEP_PROMPT_CONTINUE, S = STEP_PROMPT_SKIP, X = STEP_PROMPT_CANCEL;
    // With answers C, C, C, C, X the prompts are E1, D1, their check, E2, and the check of E2 with
    // D1, where the cancel falls. E2 fails, E3 is dropped, and both decoders lose their ticks,
    // even D1, which is already configured and stays so in the summary.
    const Case cases[] = {
        {"cancel at the first unit's prompt",
         0,
         {{"E1"}, {"E2"}},
         {{"D1"}},
         {X},
         {},
         {3, 0},
         {0},
         {1, 0},
         {0},
         u"Configuration finished: 0 Devices successfully, 1 failed."},
        {"skip at a unit's prompt: the run goes on",
         0,
         {{"E1"}, {"E2"}},
         {{"D1"}},
         {S, C, C},
         {"E2", "D1"},
         {3, 2},
         {2},
         {1, 1},
         {1},
         u"Configuration finished: 2 Devices successfully, 1 failed."},
        {"a unit's own Cancel drops the rest",
         0,
         {{"E1"}, {"E2", {Cancels}}, {"E3"}},
         {{"D1"}},
         {},
         {"E1", "E2"},
         {2, 3, 0},
         {0},
         {1, 1, 0},
         {0},
         u"Configuration finished: 1 Devices successfully, 1 failed."},
        {"a unit's own Skip: the run goes on",
         0,
         {{"E1", {Skips}}, {"E2"}},
         {},
         {},
         {"E1", "E2"},
         {3, 2},
         {},
         {1, 1},
         {},
         u"Configuration finished: 1 Devices successfully, 1 failed."},
        {"one to one: a decoder's Cancel drops only the later decoders",
         1,
         {{"E1"}, {"E2"}, {"E3"}},
         {{"D1", {Cancels}}, {"D2"}},
         {},
         {"E1", "D1", "E2", "E3"},
         {2, 2, 2},
         {3, 0},
         {1, 1, 1},
         {1, 0},
         u"Configuration finished: 3 Devices successfully, 1 failed."},
        {"cancel at the pass-through check after an encoder: the run ends",
         1,
         {{"E1"}, {"E2"}, {"E3"}},
         {{"D1"}, {"D2"}},
         {C, C, C, C, X},
         {"E1", "D1", "E2"},
         {2, 3, 0},
         {2, 0},
         {1, 1, 0},
         {0, 0},
         u"Configuration finished: 2 Devices successfully, 1 failed."},
        {"cancel at the pass-through check after a decoder: the encoders go on",
         1,
         {{"E1"}, {"E2"}},
         {{"D1"}, {"D2"}},
         {C, C, X},
         {"E1", "D1", "E2"},
         {2, 2},
         {3, 0},
         {1, 1},
         {1, 0},
         u"Configuration finished: 2 Devices successfully, 1 failed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        Plan(c.inputs, c.outputs, c.mode);
        tool->answers.assign(c.answers.begin(), c.answers.end());
        Run();
        EXPECT_EQ(order, c.order);
        for (size_t r = 0; r < c.inStates.size(); ++r) {
            EXPECT_EQ(State(false, static_cast<int>(r)), c.inStates[r]) << "input " << r;
            EXPECT_EQ(tool->m_nChecked[WIZARD_INPUTS][r], c.inChecks[r]) << "input " << r;
        }
        for (size_t r = 0; r < c.outStates.size(); ++r) {
            EXPECT_EQ(State(true, static_cast<int>(r)), c.outStates[r]) << "output " << r;
            EXPECT_EQ(tool->m_nChecked[WIZARD_OUTPUTS][r], c.outChecks[r]) << "output " << r;
        }
        EXPECT_EQ(tool->m_strStatus, c.summary);
        // An answer left over would mean that a prompt the case counts on was never shown.
        EXPECT_TRUE(tool->answers.empty());
        for (const bool output : {false, true})
            for (int r = 0; r < (output ? tool->m_nOutputs : tool->m_nInputs); ++r)
                if (State(output, r) == WIZARD_ROW_FAILED) {
                    EXPECT_EQ(Result(output, r), u"Terminated by user");
                }
        EXPECT_NE(frame->Session().m_log.m_strLog.Find(u"AutoConfig: Terminated by user\r\n"), -1);
    }
}

// "Repeat Config" configures the same unit again, without its connection
// prompt and without recording it in between; its second end is recorded.
TEST_F(ConfigWizardProcedure, RepeatConfigRunsTheSameUnitAgain)
{
    // The decoder succeeds at first and fails when repeated, so the two sessions can be told apart
    // in the final result.
    Plan({{"E1"}}, {{"D1", {Configured, Fails}}}, 1);
    // The third answer goes to the pass-through check, where Skip means to repeat. The second
    // session fails and so gets no check, which is why there are three prompts and not four.
    tool->answers = {STEP_PROMPT_CONTINUE, STEP_PROMPT_CONTINUE, STEP_PROMPT_SKIP};
    Run();
    EXPECT_EQ(order, (std::vector<std::string>{"E1", "D1", "D1"}));
    EXPECT_EQ(tool->PromptLines(), (std::vector<std::string>{"ZV-NX470/370 Encoder 1", "ZV-NX470/370 Decoder 1",
                                                             "Encoder 1 and Decoder 1"}));
    // In work both times: had the first end been recorded, the second connect would have seen a
    // finished row.
    EXPECT_EQ(Unit(true, 0).rowStates, (std::vector<int>{WIZARD_ROW_IN_WORK, WIZARD_ROW_IN_WORK}));
    EXPECT_EQ(State(true, 0), WIZARD_ROW_FAILED);
    EXPECT_EQ(Result(true, 0), u"Error: Wrong device type.");
    // The decoder counts once, with its last result; its first success is not in the sum.
    EXPECT_EQ(tool->m_strStatus, u"Configuration finished: 1 Devices successfully, 1 failed.");
}

// 512 units each ended at once by its session, and 512 skipped at their
// prompts: each unit starts from the event loop at the same depth.
TEST_F(ConfigWizardProcedure, FiveHundredTwelveUnitsDoNotNest)
{
    for (const bool skip : {false, true}) {
        SCOPED_TRACE(skip ? "skipped" : "configured");
        Restart();
        // The tables are filled to their full size, 256 rows each, without Plan, as the names do
        // not matter here.
        tool->m_nInputs = tool->m_nOutputs = WIZARD_TABLE_SIZE;
        for (int r = 0; r < WIZARD_TABLE_SIZE; ++r) {
            AddRow(false, r, {"E"});
            AddRow(true, r, {"D"});
        }
        if (skip)
            tool->answers.assign(2 * WIZARD_TABLE_SIZE, STEP_PROMPT_SKIP);
        // All 512 rows take long under the sanitizers on a loaded machine; the
        // test has a longer time-out of its own.
        Run(400000);
        // One connection prompt per unit in both passes. Skipped units are asked as well but never
        // connect, so the order list stays empty for them.
        EXPECT_EQ(tool->prompts.size(), 2u * WIZARD_TABLE_SIZE);
        EXPECT_EQ(order.size(), skip ? 0u : 2u * WIZARD_TABLE_SIZE);
        // The span covers all prompts and connects of the run. Spread over 512 units, 8192 bytes
        // is 16 bytes each, less than a nested start of a unit would take, so the limit fails as
        // soon as units run inside one another.
        EXPECT_LT(tool->span.highest - tool->span.lowest, 8192u);
        EXPECT_EQ(tool->m_strStatus, skip ? u"Configuration finished: 0 Devices successfully, 512 failed."
                                          : u"All 512 selected Devices successfully configured.");
    }
}

TEST_F(ConfigWizardProcedure, StartRefusesWhatItCannotRun)
{
    // A duplicated address: the error box, nothing saved or started.
    Plan({{"E1"}, {"E2"}}, {});
    // One equal main address among the new values is enough to refuse the start.
    tool->m_arrInputs[1]->NewMainIPAddress = tool->m_arrInputs[0]->NewMainIPAddress;
    tool->OnStart();
    EXPECT_EQ(tool->errorBoxes, 1);
    EXPECT_TRUE(tool->prompts.empty());
    EXPECT_FALSE(tool->IsProcedureRunning());
    EXPECT_FALSE(platform::FileExists(ProgramFolders().SwitchersFolder + u"Lobby.asc"));

    // Neither a name nor a file.
    Restart();
    Plan({{"E1"}}, {});
    // With the name cleared and no file chosen, the tool has nothing to name its file after and
    // asks for one of the two.
    tool->m_strSwitchName.Empty();
    {
        // Kept in a block of its own so that the next start gets a new recorder with its own count
        // of prompts.
        zvtest::ScriptedPrompts prompts;
        prompts.Answer(IDOK);
        tool->OnStart();
        ASSERT_EQ(prompts.Prompts().size(), 1u);
        EXPECT_EQ(prompts.Prompts()[0].text,
                  u"Please enter the Switcher Configuration name or select the Configuration File.");
    }
    // No ticked row: told after the file was saved; the name follows the file.
    tool->m_strExistingFile = u"Atrium.asc";
    // The same tool is used again, still without a name, so "Atrium" below can only come from the
    // file's name without its extension.
    tool->m_nChecked[WIZARD_INPUTS][0] = 0;
    zvtest::ScriptedPrompts prompts;
    prompts.Answer(IDOK);
    tool->OnStart();
    ASSERT_EQ(prompts.Prompts().size(), 1u);
    EXPECT_EQ(prompts.Prompts()[0].text, u"There are no selected Devices for Configuration.");
    EXPECT_EQ(tool->m_strSwitchName, u"Atrium");
    EXPECT_TRUE(platform::FileExists(ProgramFolders().SwitchersFolder + u"Atrium.asc"));
    EXPECT_FALSE(tool->IsProcedureRunning());
    EXPECT_TRUE(order.empty());
}

// Calls of the callbacks that do not end the unit in work are not counted:
// RunProcedureStep outside a run, and a second one before the first ran.
TEST_F(ConfigWizardProcedure, StrayProcedureStepsAreIgnored)
{
    // E2 fails, so if E1's second end were taken for E2's, the order or the states would differ
    // from what is expected.
    Plan({{"E1", {EndsTwice}}, {"E2", {Fails}}}, {});
    tool->RunProcedureStep();  // no run
    // The pump gives a step that was wrongly posted the chance to run before the row is checked.
    ASSERT_TRUE(zvtest::PumpPosted());
    EXPECT_EQ(State(false, 0), WIZARD_ROW_NONE);
    Run();
    EXPECT_EQ(order, (std::vector<std::string>{"E1", "E2"}));
    EXPECT_EQ(State(false, 0), WIZARD_ROW_DONE);
    EXPECT_EQ(State(false, 1), WIZARD_ROW_FAILED);
    EXPECT_EQ(tool->m_strStatus, u"Configuration finished: 1 Devices successfully, 1 failed.");
}

TEST_F(ConfigWizardProcedure, DecodersTakeTheirPlaceInTheVideoWalls)
{
    // The decoder's place comes from the tool's current row and the wall plan, not from the unit
    // handed in, so bare units serve for the checks.
    Plan({{"E1", {Configured}, 0}}, {{"D1"}, {"D2"}, {"D3"}, {"D4"}, {"D5"}, {"D6"}, {"D7"}});
    auto wall = std::make_unique<VideoWallInfo>();
    wall->ID = 4;
    // The wall begins at decoder 3 and has 2 by 2 places, so it takes decoders 3 to 6.
    wall->MainFirst = 3;
    wall->MainHor = 2;
    wall->MainVer = 2;
    // The count of 2 includes the empty first row, which the search has to pass over.
    tool->m_arrVideoWalls[1] = std::move(wall);  // row 0 is empty
    tool->m_nVideoWalls = 2;
    // A current input equal to the number of inputs means that the encoders are through and a
    // decoder is in work.
    tool->m_nCurrentInput = tool->m_nInputs;
    struct Case {
        int decoder;  // 1-based
        // The position counts from 1 within the wall: decoder 5 is 5 - 3 + 1 = 3. Decoders 2 and 7
        // lie just outside and get wall 0 and position 1.
        int isVW, id, pos;
    } cases[] = {{5, 1, 4, 3}, {3, 1, 4, 1}, {7, 0, 0, 1}, {2, 0, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.decoder);
        tool->m_nCurrentOutput = c.decoder - 1;
        CSDevice unit;
        unit.OwnIo.VW_SubHor = 2;  // fits the wall
        unit.OwnIo.VW_SubVer = 5;  // does not
        tool->ApplyPlannedSettings(&unit);
        EXPECT_EQ(unit.OwnIo.isVW, c.isVW);
        EXPECT_EQ(unit.OwnIo.VW_ID, c.id);
        EXPECT_EQ(unit.OwnIo.VW_MainPos, c.pos);
        // A split of 2 is kept inside the wall and reset to 1 outside it; the split of 5 falls
        // back to 1 in both cases.
        EXPECT_EQ(unit.OwnIo.VW_SubHor, c.isVW ? 2 : 1);
        EXPECT_EQ(unit.OwnIo.VW_SubVer, 1);
    }
    // The gateways and control ports that go with the planned addresses.
    tool->m_planned.MainIp = u"192.168.1.11";
    tool->m_planned.VideoIp = u"10.1.2.3";
    CSDevice unit;
    tool->ApplyPlannedSettings(&unit);
    EXPECT_EQ(unit.MainIPGateway, u"192.168.001.001");
    EXPECT_EQ(unit.NewVideoIPGateway, u"010.001.002.001");
    EXPECT_EQ(unit.PortMode[2], 3);
    EXPECT_EQ(unit.NewAPIMode[3], 2);
}

TEST_F(ConfigWizardProcedure, FindUnitWithMacLooksAtTheUnitsBeforeTheOneInWork)
{
    // The result is a 1-based number across both tables, inputs first: with three inputs, decoder
    // 1 is 4. Zero means not found.
    Plan({{"E1"}, {"E2"}, {"E3"}}, {{"D1"}, {"D2"}});
    tool->m_arrInputs[0]->MainMAC = u"00:11:22:33:AB:01";
    tool->m_arrInputs[1]->MainMAC = u"00:11:22:FF:44:02";  // a placeholder never matches
    tool->m_arrOutputs[0]->MainMAC = u"00:11:22:33:44:03";
    struct Case {
        const char* what;
        // The rows in work and the last rows reached, with -1 for none. A curIn of 3 equals the
        // number of inputs and so marks a decoder in work, in both modes. The last rows limit the
        // search, which is why encoder 1 does not find its own MAC.
        int mode, curIn, curOut, lastIn, lastOut;
        const char16_t* mac;
        int found;
    } cases[] = {
        {"sequential, encoder 3: encoder 1", 0, 2, -1, 2, -1, u"00:11:22:33:AB:01", 1},
        {"sequential, same MAC in lower case", 0, 2, -1, 2, -1, u"00:11:22:33:ab:01", 1},
        {"sequential, encoder 1: nothing before it", 0, 0, -1, 0, -1, u"00:11:22:33:AB:01", 0},
        {"sequential, placeholder", 0, 2, -1, 2, -1, u"00:11:22:FF:44:02", 0},
        {"sequential, decoder 2: decoder 1 after the inputs", 0, 3, 1, 2, 1, u"00:11:22:33:44:03", 4},
        {"one to one, encoder 2 after decoder 1", 1, 1, 1, 1, 0, u"00:11:22:33:44:03", 4},
        {"one to one, decoder 2 after encoder 2", 1, 3, 1, 1, 1, u"00:11:22:33:AB:01", 1},
        {"one to one, the first encoder", 1, 0, -1, 0, -1, u"00:11:22:33:AB:01", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tool->m_nProcedureMode = c.mode;
        tool->m_nCurrentInput = c.curIn;
        tool->m_nCurrentOutput = c.curOut;
        tool->m_nLastInput = c.lastIn;
        tool->m_nLastOutput = c.lastOut;
        EXPECT_EQ(tool->FindUnitWithMac(c.mac), c.found);
    }
}

TEST_F(ConfigWizardProcedure, ExitAsksInSequentialModeOnlyAndTheToolTakesEscapeAndEnter)
{
    tool->m_nFamily = 2;
    tool->answers = {STEP_PROMPT_CANCEL};
    tool->OnExitAndRescan();
    ASSERT_EQ(tool->prompts.size(), 1u);
    EXPECT_EQ(tool->prompts[0].lines[0], u"Verify Configuration.");
    EXPECT_EQ(tool->prompts[0].lines[1], u"Connect all ZV-NX5700");
    EXPECT_EQ(tool->prompts[0].buttons, StepPromptRequest::SHOW_CANCEL);
    tool->m_nProcedureMode = 1;
    // The answers are used up, so a second prompt would get Continue and be recorded; the
    // unchanged count shows that none was asked.
    tool->OnExitAndRescan();
    EXPECT_EQ(tool->prompts.size(), 1u);
    // 27 is Escape and 13 is Enter; true means the tool has taken the key itself.
    EXPECT_TRUE(tool->PreTranslateKeyDown(27));
    EXPECT_TRUE(tool->PreTranslateKeyDown(13));
    // What the unit's steps read of the tool.
    tool->m_nAlwaysAskFirmware = 1;
    // Both values lie beyond the tables: the count is cut to the table size, and the input row is
    // reported as -1 because 256 is one past the last row. GetCurrentEncoder still gives the plain
    // 256.
    tool->m_nInputs = 300;
    tool->m_nCurrentInput = 256;
    tool->m_nCurrentOutput = 1;
    tool->m_nLastInput = 7;
    // Read through the interface that the units are given at their connect.
    CConfigToolTarget& target = *tool;
    EXPECT_EQ(target.GetAlwaysAskFirmware(), 1);
    EXPECT_EQ(target.GetProcedureMode(), 1);
    EXPECT_EQ(target.GetInputCount(), WIZARD_TABLE_SIZE);
    EXPECT_EQ(target.GetProcedureInputRow(), -1);
    EXPECT_EQ(target.GetProcedureOutputRow(), 1);
    EXPECT_EQ(target.GetLastInputRow(), 7);
    EXPECT_EQ(target.GetCurrentEncoder(), 256);
    target.SetUpdateAllFirmware(true, 2);
    EXPECT_EQ(target.GetUpdateAllFirmware(true), 2);
    // The two kinds are kept apart: setting one leaves the other at 0.
    EXPECT_EQ(target.GetUpdateAllFirmware(false), 0);
    tool->m_nOutputs = 2;
    // Row 1 gets 151 + 2 = 153 as its last number. Row 0 stays empty and row 2 is past the count,
    // and both give an empty address.
    AddRow(true, 1, {"D2"});
    EXPECT_EQ(target.GetDecoderRowAddress(1), u"192.169.000.153");
    EXPECT_EQ(target.GetDecoderRowAddress(0), CString());  // no unit there
    EXPECT_EQ(target.GetDecoderRowAddress(2), CString());
}

}  // namespace
