// The configuration editor's procedure against scripted units (each answers
// its session at once as configured, failed or terminated), the prompts of
// the run answered by a recording frame, and the Remove and Swap commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/mainfrm.h"
#include "common/addresshelpers.h"
#include "common/programfolders.h"
#include "device/csdevice.h"
#include "device/switcherrecords.h"
#include "dialogs/dialogconfigeditor.h"
#include "dialogs/dialogisdevremove.h"
#include "platform/files.h"
#include "tests/support/scriptedconfiguration.h"
#include "tests/support/programfolders.h"
#include "tests/support/qtpump.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/tempfolder.h"
#include "tests/support/devicetestsupport.h"

namespace {

// The frame with its step prompts answered from a script and its TCP link recorded.
class PromptFrame : public CMainFrame {
public:
    // The step prompts the owner's window role hands on.
    int AnswerStepPrompt(const StepPromptRequest& request)
    {
        // The address of this local stands for the stack depth at which the prompt was raised. The
        // spread between lowest and highest then shows whether later prompts come from deeper
        // calls than earlier ones.
        char probe = 0;
        const auto here = reinterpret_cast<std::uintptr_t>(&probe);
        lowest = std::min(lowest, here);
        highest = std::max(highest, here);
        prompts.push_back(request);
        // A prompt the test did not foresee is a test failure, and it is answered with cancel so
        // that the run stops there instead of asking on for the later rows.
        if (answers.empty()) {
            ADD_FAILURE() << "unscripted prompt: " << request.lines[0].ToUtf8();
            return STEP_PROMPT_CANCEL;
        }
        // Answers are used up from the front, one for each prompt, so the list a test sets is in
        // the order of the prompts. What is left after a run shows that an expected prompt did not
        // come.
        const int a = answers.front();
        answers.erase(answers.begin());
        return a;
    }
    // Units are given this owner through SetOwner, so what they and the editor ask of the device
    // owner lands in the recording class below and not in the real frame's roles.
    CDeviceSessionRoles* DeviceOwner() override { return &owner; }

    // The TCP link recorded, the rest the real frame's.
    class Owner : public ForwardingDeviceOwner {
    public:
        // Only a reference to the frame is kept here, because this object is a member of the frame
        // and is built before the frame's recording lists, which are declared after it.
        Owner(PromptFrame& frame, CDeviceSessionRoles& inner) : ForwardingDeviceOwner(inner), f(frame) {}
        bool ConnectTcp(const CString& address, const CString& port) override
        {
            f.events.push_back("connect " + address.ToUtf8() + ":" + port.ToUtf8());
            f.connected = f.connectSucceeds;
            // The address is kept even when the connection is scripted to fail. That does no harm,
            // as IsTcpConnectedTo also asks for connected to be true.
            m_link = address;
            return f.connectSucceeds;
        }
        void DisconnectTcp() override
        {
            f.events.push_back("disconnect");
            f.connected = false;
        }
        bool IsTcpConnected() const override { return f.connected; }
        bool IsTcpConnectedTo(const CString& address, const CString&) const override
        {
            // The port is ignored and the address is compared as text with the one last given to
            // ConnectTcp. A zero-padded spelling of the same address therefore does not count as
            // the same link.
            return f.connected && m_link == address;
        }
        int SendToDevice(const CString& text) override
        {
            // The text is recorded whether or not a link is open, and the send always reports
            // success. A missing connect shows up only in the order of the events.
            f.events.push_back("send " + text.ToUtf8());
            return 1;
        }
        // The step prompts go to the test's frame.
        int RunStepPrompt(const StepPromptRequest& request) override { return f.AnswerStepPrompt(request); }

    private:
        PromptFrame& f;
        CString m_link;
    };
    Owner owner{*this, Session().m_deviceRoles};

    std::vector<int> answers;
    std::vector<StepPromptRequest> prompts;
    std::vector<std::string> events;
    // Set to false to play a unit that does not answer. It belongs to the frame, so it must be set
    // after Restart, which builds a new one.
    bool connectSucceeds = true;
    bool connected = false;
    // The two bounds start the wrong way round, so that the first prompt sets both of them.
    std::uintptr_t lowest = UINTPTR_MAX;
    std::uintptr_t highest = 0;

};

// How a scripted unit's session ends.
enum Ends { Configured, Fails, Terminated };

// A unit whose whole session takes place inside ConnectForConfigEdit: it notes the call, checks
// what the editor prepared, reports the scripted ending and hands control back before returning.
class ScriptedUnit : public CSDevice {
public:
    // Both lists belong to the fixture and are shared by its units, which gives one common record
    // of the run. They are held by reference, so the units must be gone before the fixture's lists
    // are.
    ScriptedUnit(Ends ends, std::vector<std::string>& order, std::vector<int>& progress) :
        m_ends(ends), m_order(order), m_progress(progress)
    {
        // The scripted configuration is given this very unit, so that ConnectForConfigEdit below
        // can take the place of a real session.
        SetConfiguration(std::make_unique<ScriptedConfiguration<ScriptedUnit>>(*this));
    }
    void ConnectForConfigEdit(CConfigEditorTarget* editor, int connection, int flag)
    {
        // The cast to a reference throws if the target is not the configuration editor, so the
        // checks below cannot run on something else.
        auto& dlg = dynamic_cast<CDialogConfigEditor&>(*editor);
        // A link kind above 0 means USB. A unit named E2 with kind 1 is noted as "E2 usb", with
        // kind 0 as "E2 ip".
        m_order.push_back(NewDeviceName.ToUtf8() + (connection > 0 ? " usb" : " ip"));
        // Taken at the start of the session, so the value counts the units finished before this
        // one and not this one itself.
        m_progress.push_back(dlg.m_nProgress);
        EXPECT_EQ(ConfigPlan, static_cast<const CConfigPlanSource*>(&dlg)) << "the unit's checks take the editor's plan";
        EXPECT_EQ(flag, 0);
        // AddRow gave the unit type 37 or 38. By the time its session opens the type must read 0,
        // so that the session has to find it out anew.
        EXPECT_EQ(DeviceType, 0);
        // The expected MAC and the planned name must be those of this row. Values left over from
        // the row before would show up here.
        EXPECT_EQ(dlg.m_strExpectedMac, MainMAC);
        EXPECT_EQ(dlg.m_planned.Name, NewDeviceName);
        // The result and its text are set before RunProcedureStep below, since the editor goes on
        // from there with whatever has been reported. A terminated session sets no result itself
        // and reports only its reason.
        if (m_ends == Configured) {
            editor->SetUnitResult(1);
            editor->SetStatusText(u"Device Configured Successfully.");
        } else if (m_ends == Fails) {
            editor->SetUnitResult(0);
            editor->SetStatusText(u"Error: Wrong device type.");
        } else {
            editor->OnProcedureTerminated(u"Can't connect to Device");
        }
        // Called for all three endings, since a failed or terminated unit must not hold up the
        // rows after it.
        editor->RunProcedureStep();
    }

private:
    Ends m_ends;
    std::vector<std::string>& m_order;
    std::vector<int>& m_progress;
};

class TestEditor : public CDialogConfigEditor {
public:
    // Lets a test see whether the message pump has run the queued steps.
    bool Idle() const { return m_nRunning == 0 && m_nProgress == 100; }
};

// The defaults describe the common row: {"E1"} is a selected network unit that ends configured.
// {"E1", Configured, 0, 0} is the same unit left unselected, and {"E1", Configured, 1} one set
// over USB.
struct UnitPlan {
    const char* name;
    Ends ends = Configured;
    int usb = 0;  // link kind: above 0 collected over USB
    int selected = 1;
};

// The runs over all 512 rows: a guard against a run that never ends, not a
// speed check (they are registered with a longer test time-out of their own).
constexpr int kFullTableDeadlineMs = 400000;

// Builds a real frame and editor on a temporary program folder. A test lays out rows with Plan,
// adjusts them, sets the answers to the prompts and then calls Run, or calls an editor command
// directly. The editor works with roles taken from the frame, which fixes the order in which the
// two are built and dropped.
struct ConfigEditorProcedure : ::testing::Test {
    zvtest::TempFolder dir;
    std::optional<zvtest::ScopedProgramFolders> folders;
    std::unique_ptr<PromptFrame> frame;
    std::unique_ptr<TestEditor> editor;
    ScriptedDeviceUi ui;
    std::vector<std::string> order;
    std::vector<int> progress;

    void SetUp() override
    {
        // The program folders are redirected before the frame is created, so that nothing the
        // frame or the editor does afterwards reaches the real ones.
        folders.emplace(dir.Path());
        frame = std::make_unique<PromptFrame>();
        ASSERT_EQ(frame->OnCreate(), 0);
        ASSERT_TRUE(platform::CreateFolders(ProgramFolders().SwitchersFolder));  // where the plan is saved
        editor = std::make_unique<TestEditor>();
        editor->m_roles = frame->ConfigTool().EditorRoles();
        // A run needs a file name: with both names empty, OnStart only asks for one and starts
        // nothing.
        editor->m_strFileName = u"Plan.asc";
    }
    void TearDown() override
    {
        // The editor goes first because its roles come from the frame, and the rows it owns point
        // to the frame's owner. The folders are given back last, when nothing is left that could
        // use them.
        editor.reset();
        frame.reset();
        folders.reset();
    }
    // A fresh frame and editor for the next case of a table.
    void Restart()
    {
        // The test framework has already run SetUp once, so even the first case of a table drops a
        // fixture here. The lists are emptied after the old units are gone and before new ones can
        // write to them.
        TearDown();
        order.clear();
        progress.clear();
        SetUp();
    }
    // Puts a unit into the given slot of the editor's table, counting from 0. The table owns the
    // unit; the returned pointer is only borrowed. The editor's row counts are not touched, that
    // is left to the caller.
    CSDevice* AddRow(bool output, int row, const UnitPlan& plan)
    {
        auto unit = std::make_unique<ScriptedUnit>(plan.ends, order, progress);
        unit->SetOwner(frame->DeviceOwner());
        unit->NewDeviceName = CString::FromUtf8(plan.name);
        unit->DeviceName = unit->NewDeviceName;
        unit->Configuration().EditorConnectionChoice = plan.usb;
        unit->DeviceType = output ? 38 : 37;
        // IDs follow the row and start at 1, so input row 0 and output row 0 both plan ID 1. A
        // test that needs them apart sets its own.
        unit->NewSystemID = row + 1;
        // 0 is the ID as read from the unit, meaning none yet. A run that configures the row turns
        // it into the planned ID.
        unit->SystemID = 0;
        // The fifth byte tells outputs from inputs and the last is the row in hexadecimal: input
        // row 1 gets 00:11:22:33:01:01, which the expected messages below quote.
        unit->MainMAC = CString::Formatted(u"00:11:22:33:%02X:%02X", output ? 2 : 1, row);
        unit->NewMainIPAddress = CString::Formatted(output ? u"192.168.1.%d" : u"192.168.1.%d", (output ? 151 : 51) + row);
        unit->MainIPAddress = unit->NewMainIPAddress;
        // Taken before the unit is moved into the table, as the unique pointer is empty
        // afterwards.
        CSDevice* p = unit.get();
        (output ? editor->m_arrOutputs : editor->m_arrInputs)[row] = std::move(unit);
        editor->m_nSelected[output ? EDITOR_OUTPUTS : EDITOR_INPUTS][row] = plan.selected;
        return p;
    }
    void Plan(const std::vector<UnitPlan>& inputs, const std::vector<UnitPlan>& outputs)
    {
        // The counts say how many slots are in use. Rows from an earlier plan are not removed
        // here, so a test calls Restart before it plans again.
        editor->m_nInputs = static_cast<int>(inputs.size());
        editor->m_nOutputs = static_cast<int>(outputs.size());
        for (size_t r = 0; r < inputs.size(); ++r)
            AddRow(false, static_cast<int>(r), inputs[r]);
        for (size_t r = 0; r < outputs.size(); ++r)
            AddRow(true, static_cast<int>(r), outputs[r]);
    }
    // Each network row's unit is among the frame's found units (at its
    // as-read address), unless the test put one there itself.
    void AddFoundUnits()
    {
        for (const bool output : {false, true}) {
            auto& found = output ? frame->Session().m_scan.m_arrDecoders : frame->Session().m_scan.m_arrEncoders;
            const auto& rows = output ? editor->m_arrOutputs : editor->m_arrInputs;
            const int count = output ? editor->m_nOutputs : editor->m_nInputs;
            // Tests set counts far above the table size on purpose, so the loop has to stop at the
            // table's end as well as at the count.
            for (int r = 0; r < count && r < EDITOR_TABLE_SIZE; ++r) {
                const CSDevice* row = rows[static_cast<size_t>(r)].get();
                // Slots without a unit are passed over, and so are USB rows, which stand for units
                // the network scan would not find.
                if (!row || row->Configuration().EditorConnectionChoice > 0)
                    continue;
                if (std::any_of(found.begin(), found.end(),
                                [&](const CSDevice* d) { return IsSameIp(d->MainIPAddress, row->MainIPAddress); }))
                    continue;
                auto* unit = new CSDevice();
                // Type, address and MAC are copied because the editor tells by them whether the
                // unit at an address is the one in the row. A record lacking them would look like
                // a stranger.
                unit->DeviceType = row->DeviceType;
                unit->MainIPAddress = row->MainIPAddress;
                unit->MainMAC = row->MainMAC;
                found.push_back(unit);
            }
        }
    }
    // The full-table runs take long under the sanitizers on a loaded machine;
    // the deadline only guards against a run that never ends.
    void Run(int deadlineMs = 20000)
    {
        // Done here and not in Plan, so that addresses a test changes in between are the ones
        // found. Tests that call the editor without Run get no records but their own.
        AddFoundUnits();
        editor->OnStart();
        // OnStart returns while steps of the procedure are still queued, so the event loop is
        // pumped until the editor is idle.
        ASSERT_TRUE(zvtest::PumpUntil([this] { return editor->Idle(); }, deadlineMs));
        // Lets anything posted by the last step run too, before the test looks at the results.
        ASSERT_TRUE(zvtest::PumpPosted());
    }
    CString Summary() const { return editor->m_strUnitResult; }
};

// In the expected states 2 is a configured row and 3 a row that failed, was terminated, skipped or
// cancelled. 0 is a row that was unselected or not reached.
TEST_F(ConfigEditorProcedure, RunsTheSelectedUnitsInOrderAndSummarises)
{
    struct Case {
        const char* what;
        std::vector<UnitPlan> inputs, outputs;
        std::vector<int> answers;
        std::vector<std::string> order;
        std::vector<int> inStates, outStates;
        const char16_t* summary;
    };
    // A skipped row fails without a session, so it is missing from the order but counted in the
    // summary. After a cancel the summary counts only the rows reached: E1 succeeded and E2
    // failed, while E3 and D1 appear in neither number.
    const Case cases[] = {
        {"all configured",
         {{"E1"}, {"E2"}},
         {{"D1"}},
         {},
         {"E1 ip", "E2 ip", "D1 ip"},
         {2, 2},
         {2},
         u"All 3 selected Devices successfully configured."},
        {"a unit fails, the rest go on",
         {{"E1"}, {"E2", Fails}},
         {{"D1", Terminated}, {"D2"}},
         {},
         {"E1 ip", "E2 ip", "D1 ip", "D2 ip"},
         {2, 3},
         {3, 2},
         u"Configuration finished: 2 Devices successfully, 2 failed."},
        {"skip at the USB prompt",
         {{"E1", Configured, 1}, {"E2", Configured, 1}},
         {},
         {STEP_PROMPT_SKIP, STEP_PROMPT_CONTINUE},
         {"E2 usb"},
         {3, 2},
         {},
         u"Configuration finished: 1 Devices successfully, 1 failed."},
        {"cancel drops every later row",
         {{"E1"}, {"E2", Configured, 1}, {"E3"}},
         {{"D1"}},
         {STEP_PROMPT_CANCEL},
         {"E1 ip"},
         {2, 3, 0},
         {0},
         u"Configuration finished: 1 Devices successfully, 1 failed."},
        {"unselected rows are passed over; outputs only",
         {{"E1", Configured, 0, 0}},
         {{"D1", Configured, 0, 0}, {"D2"}, {"D3", Configured, 0, 0}},
         {},
         {"D2 ip"},
         {0},
         {0, 2, 0},
         u"All 1 selected Devices successfully configured."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        Plan(c.inputs, c.outputs);
        // Set after Restart, since the answers live in the frame that Restart replaces.
        frame->answers = c.answers;
        Run();
        EXPECT_EQ(order, c.order);
        for (size_t r = 0; r < c.inStates.size(); ++r)
            EXPECT_EQ(editor->m_nRowState[EDITOR_INPUTS][r], c.inStates[r]) << "input " << r;
        for (size_t r = 0; r < c.outStates.size(); ++r)
            EXPECT_EQ(editor->m_nRowState[EDITOR_OUTPUTS][r], c.outStates[r]) << "output " << r;
        EXPECT_EQ(Summary(), c.summary);
        // The end's picture: success only when no row of the run failed.
        EXPECT_EQ(editor->m_nLastUnitResult, Summary().Left(3) == u"All" ? 1 : 0);
        // An answer left over means that a prompt the case counts on was not shown.
        EXPECT_TRUE(frame->answers.empty());
        EXPECT_EQ(editor->m_nRunning, 0);
    }
}

TEST_F(ConfigEditorProcedure, RowsKeepTheirResultsAndTheUsbPromptNamesTheUnit)
{
    Plan({{"E1", Fails}, {"E2", Configured, 1}}, {{"D1", Terminated}});
    // The family decides which model name the prompt uses for the unit. The test of clearing an ID
    // over USB leaves it unset and expects another name for the same type.
    editor->m_nFamily = 2;
    frame->answers = {STEP_PROMPT_CONTINUE};
    Run();
    EXPECT_EQ(editor->m_strRowResult[EDITOR_INPUTS][0], u"Error: Wrong device type.");
    EXPECT_EQ(editor->m_strRowResult[EDITOR_INPUTS][1], u"Device Configured Successfully.");
    EXPECT_EQ(editor->m_strRowResult[EDITOR_OUTPUTS][0], u"Can't connect to Device");
    ASSERT_EQ(frame->prompts.size(), 1u);
    EXPECT_EQ(frame->prompts[0].lines[0], u"Please connect the USB cable to");
    EXPECT_EQ(frame->prompts[0].lines[1], u"ZV-NX5700 Encoder 2");
    EXPECT_EQ(frame->prompts[0].lines[2], u"and make sure it is turned on.");
    EXPECT_EQ(frame->prompts[0].lines[3], u"Please allow 60 seconds for unit bootup.");
    // Configured rows hold the configured mark (a USB unit not found on the
    // network keeps its not-found mark too: "Ready for use") and their plan as read.
    CSDevice& e2 = *editor->m_arrInputs[1];
    EXPECT_NE(e2.ConfigChangeMarks & EDITOR_MARK_CONFIGURED, 0u);
    EXPECT_EQ(CDialogConfigEditor::StatusWord(e2.ConfigChangeMarks), CString(u"Ready for use"));
    // E2 has taken over its planned ID, row 1 plus 1. E1 failed, so its ID as read must stay 0.
    EXPECT_EQ(e2.SystemID, 2);
    EXPECT_EQ(editor->m_arrInputs[0]->SystemID, 0);
    // These are row indexes counting from 0. A row counts as started whatever its ending: output 0
    // was terminated.
    EXPECT_EQ(editor->m_nLastStartedInput, 1);
    EXPECT_EQ(editor->m_nLastStartedOutput, 0);
}

TEST_F(ConfigEditorProcedure, ProgressCountsInputsBeforeOutputs)
{
    Plan({{"E1"}, {"E2"}}, {{"D1"}, {"D2"}});
    Run();
    // Four units are selected, so each finished one adds 100 / 4 = 25. The first session starts at
    // 0 and the first output, after both inputs, at 50.
    EXPECT_EQ(progress, (std::vector<int>{0, 25, 50, 75}));
    EXPECT_EQ(editor->m_nProgress, 100);
}

TEST_F(ConfigEditorProcedure, AConfiguredUnitUpdatesTheFramesRecordOfIt)
{
    Plan({{"E1"}, {"E2"}}, {{"D1"}});
    editor->m_arrInputs[0]->NewMainIPAddress = u"192.168.1.71";
    editor->m_arrInputs[0]->NewSystemID = 9;
    // Only E1 is run. E2 and D1 stay in the plan, and the record of E1 must still list them at the
    // end.
    editor->m_nSelected[EDITOR_INPUTS][1] = 0;
    editor->m_nSelected[EDITOR_OUTPUTS][0] = 0;
    // The record is entered before Run, which finds it at E1's address and adds no second one. The
    // editor must find it by the old address too, although the spelling differs.
    auto* known = new CSDevice();
    known->SetOwner(frame->DeviceOwner());
    known->DeviceType = 37;
    known->MainIPAddress = u"192.168.001.051";  // the old address, zero-padded
    // Four entries are more than the two inputs planned, so the final size of 2 shows that the old
    // list was replaced and not just added to.
    for (int i = 0; i < 4; ++i)
        known->Inputs.push_back(std::make_unique<IODeviceInfo>());
    frame->Session().m_scan.m_arrEncoders.push_back(known);
    Run();
    EXPECT_EQ(known->SystemID, 9);
    EXPECT_EQ(known->NewSystemID, 9);
    EXPECT_EQ(known->MainIPAddress, u"192.168.1.71");
    ASSERT_EQ(known->Inputs.size(), 2u);
    EXPECT_EQ(known->Inputs[0]->IP, u"192.168.1.71");
    EXPECT_EQ(known->Inputs[1]->Name, u"E2");
    ASSERT_EQ(known->Outputs.size(), 1u);
    EXPECT_EQ(known->Outputs[0]->Name, u"D1");
    // The row's address as read follows the new one, so that later steps look for the unit where
    // it now is.
    EXPECT_EQ(editor->m_arrInputs[0]->MainIPAddress, u"192.168.1.71");
}

TEST_F(ConfigEditorProcedure, AnotherUnitHoldingTheNewIdIsClearedOverIpFirst)
{
    Plan({{"E1"}, {"E2", Configured, 0, 0}}, {});
    CSDevice& other = *editor->m_arrInputs[1];
    other.SystemID = 1;  // the ID row 1 is to receive
    // Changed before Run, so the found record gets this address together with E2's own MAC and
    // type. The editor can then recognise the unit and may write to it.
    other.MainIPAddress = u"10.0.0.7";
    Run();
    // The scripted session of E1 does not use the TCP link, so the list holds nothing but the
    // clearing of the other unit.
    EXPECT_EQ(frame->events,
              (std::vector<std::string>{"connect 10.0.0.7:23", "send SPC SID 0000\r", "disconnect"}));
    EXPECT_EQ(other.SystemID, 0);
    EXPECT_NE(frame->Session().m_log.m_strLog.Find(u"Set Device (10.0.0.7) SysID to 0\r\n"), -1);
    EXPECT_EQ(order, (std::vector<std::string>{"E1 ip"}));

    // The same conflict when the other unit does not answer: the unit ends failed.
    Restart();
    Plan({{"E1"}, {"E2", Configured, 0, 0}}, {});
    // Restart has destroyed the row that the reference above was bound to, so the new row is
    // reached through the table.
    editor->m_arrInputs[1]->SystemID = 1;
    editor->m_arrInputs[1]->MainIPAddress = u"10.0.0.7";
    frame->connectSucceeds = false;
    Run();
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(editor->m_nRowState[EDITOR_INPUTS][0], EDITOR_ROW_FAILED);
    EXPECT_NE(frame->Session().m_log.m_strLog.Find(u"Can't connect to Device (10.0.0.7) for resetting SysID.\r\n"), -1);
    EXPECT_EQ(Summary(), u"Configuration finished: 0 Devices successfully, 1 failed.");

    // Another unit at the other row's address: its ID is not
    // cleared, nothing is sent, and the unit ends failed.
    struct Stranger {
        const char* what;
        const char16_t* mac;
        int type;
        const char16_t* log;
    } strangers[] = {
        {"another MAC", u"00:11:22:33:09:09", 37,
         u"Error: The Device at 10.0.0.7 is Spare (ZV-NX470ENC, MAC 00:11:22:33:09:09), not E2 (ZV-NX470ENC, MAC "
         u"00:11:22:33:01:01). Nothing was sent to it. Its SysID was not reset.\r\n"},
        {"another model", u"00:11:22:33:01:01", 39,
         u"Error: The Device at 10.0.0.7 is Spare (ZV-NX5700ENC, MAC 00:11:22:33:01:01), not E2 (ZV-NX470ENC, MAC "
         u"00:11:22:33:01:01). Nothing was sent to it. Its SysID was not reset.\r\n"},
    };
    for (const Stranger& c : strangers) {
        SCOPED_TRACE(c.what);
        Restart();
        Plan({{"E1"}, {"E2", Configured, 0, 0}}, {});
        editor->m_arrInputs[1]->SystemID = 1;
        editor->m_arrInputs[1]->MainIPAddress = u"10.0.0.7";
        auto* stranger = new CSDevice();
        stranger->DeviceName = u"Spare";
        stranger->DeviceType = c.type;
        stranger->MainIPAddress = u"10.0.0.7";
        stranger->MainMAC = c.mac;
        // Entered before Run, so the address is already taken and the real E2 is not added beside
        // it.
        frame->Session().m_scan.m_arrEncoders.push_back(stranger);
        Run();
        // Not even a connection is opened: the editor decides from the scan's records alone.
        EXPECT_TRUE(frame->events.empty());
        EXPECT_TRUE(order.empty());
        EXPECT_EQ(editor->m_arrInputs[1]->SystemID, 1);
        EXPECT_EQ(editor->m_nRowState[EDITOR_INPUTS][0], EDITOR_ROW_FAILED);
        EXPECT_NE(frame->Session().m_log.m_strLog.Find(c.log), -1) << frame->Session().m_log.m_strLog;
    }
}

TEST_F(ConfigEditorProcedure, AnIdClearedOverUsbResumesTheUnitInWork)
{
    Plan({{"E1"}, {"E2", Configured, 1, 0}}, {});
    // E2 is unselected but holds the ID that E1 is to receive. As it is linked over USB, clearing
    // it needs a prompt for its cable first.
    editor->m_arrInputs[1]->SystemID = 1;
    // The clearing session's end, as the unit's session reports it.
    frame->answers = {STEP_PROMPT_SKIP};
    Run();
    ASSERT_EQ(frame->prompts.size(), 1u);
    EXPECT_EQ(frame->prompts[0].lines[1], u"ZV-NX470/370 Encoder 2");
    EXPECT_EQ(frame->prompts[0].lines[2], u"for clearing System ID.");
    // The prompt concerned E2, but skipping it fails E1, the unit in work, because its ID is still
    // held by another.
    EXPECT_EQ(editor->m_nRowState[EDITOR_INPUTS][0], EDITOR_ROW_FAILED);
    EXPECT_EQ(editor->m_strRowResult[EDITOR_INPUTS][0], u"Terminated by user");

    // PromptReconnectUnit continues with the unit in work.
    Restart();
    Plan({{"E1"}, {"E2", Configured, 1, 0}}, {});
    editor->m_arrInputs[1]->SystemID = 1;
    // The state in the middle of a run is set by hand: input row 0 is in work and row 1 is the
    // unit whose ID was being cleared. Type 37 marks the latter as an input.
    editor->m_nRunning = 1;
    editor->m_nCurrentInput = 0;
    editor->m_nPromptInputRow = 1;
    editor->PromptReconnectUnit(37);
    ASSERT_TRUE(zvtest::PumpUntil([this] { return editor->Idle(); }));
    EXPECT_EQ(editor->m_arrInputs[1]->SystemID, 0);
    EXPECT_EQ(order, (std::vector<std::string>{"E1 ip"}));
    EXPECT_EQ(editor->m_nRowState[EDITOR_INPUTS][0], EDITOR_ROW_DONE);
}

TEST_F(ConfigEditorProcedure, NothingToDoIsToldAndTheNamesAreCompleted)
{
    editor->m_strFileName.Empty();
    editor->m_strSwitchName.Empty();
    {
        // The inner scope ends this script before the next one is set up, so the second check
        // counts only its own prompt.
        zvtest::ScriptedPrompts prompts;
        prompts.Answer(IDOK);
        editor->OnStart();
        ASSERT_EQ(prompts.Prompts().size(), 1u);
        EXPECT_EQ(prompts.Prompts()[0].text,
                  u"Please enter the Switcher Configuration name or select the Configuration File.");
    }
    Plan({{"E1", Configured, 0, 0}}, {});
    // The trailing asterisk must be dropped from the file name, and the switch name is then made
    // from it without the extension: "Lobby.asc*" gives "Lobby.asc" and "Lobby".
    editor->m_strFileName = u"Lobby.asc*";
    zvtest::ScriptedPrompts prompts;
    prompts.Answer(IDOK);
    editor->OnStart();
    ASSERT_EQ(prompts.Prompts().size(), 1u);
    EXPECT_EQ(prompts.Prompts()[0].text, u"There are no selected Devices for Configuration.");
    EXPECT_EQ(editor->m_strFileName, u"Lobby.asc");
    EXPECT_EQ(editor->m_strSwitchName, u"Lobby");
    EXPECT_EQ(editor->m_nRunning, 0);
    EXPECT_TRUE(order.empty());
}

// 512 units each skipped at its prompt: each prompt comes from the event
// loop at the same depth, not one level deeper per skipped unit.
TEST_F(ConfigEditorProcedure, SkippingEveryOneOf512UnitsDoesNotNest)
{
    editor->m_nInputs = EDITOR_TABLE_SIZE;
    editor->m_nOutputs = EDITOR_TABLE_SIZE;
    for (int r = 0; r < EDITOR_TABLE_SIZE; ++r) {
        AddRow(false, r, {"E", Configured, 1});
        AddRow(true, r, {"D", Configured, 1});
        editor->m_arrInputs[r]->NewSystemID = 1000 + r;  // no ID conflicts
        editor->m_arrOutputs[r]->NewSystemID = 2000 + r;
    }
    // Exactly one answer for each row. One prompt more would be reported as unscripted.
    frame->answers.assign(2 * EDITOR_TABLE_SIZE, STEP_PROMPT_SKIP);
    Run(kFullTableDeadlineMs);
    EXPECT_EQ(frame->prompts.size(), 2u * EDITOR_TABLE_SIZE);
    // One level deeper for each unit would add up over 511 further prompts. Even 16 bytes a level
    // would come to 8176, well past this limit, while prompts from the same depth stay far below
    // it.
    EXPECT_LT(frame->highest - frame->lowest, 4096u);
    EXPECT_EQ(Summary(), u"Configuration finished: 0 Devices successfully, 512 failed.");
}

// Counts beyond the 256 slots are held to them.
TEST_F(ConfigEditorProcedure, CountsBeyondTheTablesStayInsideThem)
{
    Plan({{"E1"}}, {});
    // The counts are raised after Plan, so only slot 0 holds a unit and the rest of the table is
    // empty. The run has to pass over the empty slots and stop at the table's end.
    editor->m_nInputs = 1000;
    editor->m_nOutputs = 300;
    Run();
    EXPECT_EQ(order, (std::vector<std::string>{"E1 ip"}));
    EXPECT_EQ(Summary(), u"All 1 selected Devices successfully configured.");

    zvtest::ScriptedPrompts prompts;
    prompts.Answer(IDOK);
    // 300 is below the count of 1000 but outside the table, so the limit named in the message must
    // be the table's 256 and not the count.
    editor->m_nInputId = 300;
    editor->OnRemoveInput();
    ASSERT_EQ(prompts.Prompts().size(), 1u);
    EXPECT_EQ(prompts.Prompts()[0].text, u"Wrong Device ID! Please assign Device ID from 1 to 256.");
}

TEST_F(ConfigEditorProcedure, ExitAndRescanAsksFirstAndKeysNeverEndTheDialog)
{
    frame->answers = {STEP_PROMPT_CANCEL};
    editor->OnExitAndRescan();
    ASSERT_EQ(frame->prompts.size(), 1u);
    EXPECT_EQ(frame->prompts[0].lines[1], u"Connect all ZV-NX470/370");
    EXPECT_EQ(frame->prompts[0].buttons, StepPromptRequest::SHOW_CANCEL);
    // 27 is Escape and 13 is Enter. True means the editor has taken the key, so it does not go on
    // to close the dialog.
    EXPECT_TRUE(editor->PreTranslateKeyDown(27));
    EXPECT_TRUE(editor->PreTranslateKeyDown(13));
    EXPECT_FALSE(editor->IsProcedureRunning());
}

// ---------------------------------------------------------------------------
// Remove and Swap

TEST_F(ConfigEditorProcedure, RemoveMovesTheLaterRowsUpAndErasesANetworkUnit)
{
    // What the scan found at the row's address: the row's unit, nobody, or
    // another unit (another MAC or model), which is never erased.
    enum Found { Own, Nobody, OtherMac, OtherModel };
    // Three outcomes are told apart: the unit is erased and removed, it is removed without
    // anything being sent, or it is kept because another unit holds its address. A row marked as
    // not found is removed without a message, as there is no switch configuration on the network
    // to erase.
    struct Case {
        const char* what;
        unsigned marks;
        Found found;
        std::vector<std::string> events;
        const char16_t* message;  // shown, if any
        bool removed;
    } cases[] = {
        {"configured unit", 0, Own, {"disconnect", "connect 192.168.1.52:23", "send SPCSWERASE\r\nSPCSID0000\r\n", "disconnect"},
         nullptr, true},
        {"never configured", EDITOR_MARK_NOT_FOUND, Nobody, {}, nullptr, true},
        {"not found on the network", 0, Nobody, {},
         u"Device (192.168.1.52) not identified on the network. Its switch configuration was not erased.", true},
        {"another unit at the address", 0, OtherMac, {},
         u"The Device at 192.168.1.52 is Spare (ZV-NX470ENC, MAC 00:11:22:33:09:09), not E2 (ZV-NX470ENC, MAC "
         u"00:11:22:33:01:01). Nothing was sent to it. The Device was not removed.",
         false},
        {"another model at the address", 0, OtherModel, {},
         u"The Device at 192.168.1.52 is Spare (ZV-NX5700ENC, MAC 00:11:22:33:01:01), not E2 (ZV-NX470ENC, MAC "
         u"00:11:22:33:01:01). Nothing was sent to it. The Device was not removed.",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        Plan({{"E1"}, {"E2"}, {"E3"}, {"E4"}}, {});
        // The pointers are kept to show that the units themselves change slots and are not copied.
        CSDevice* e2 = editor->m_arrInputs[1].get();
        CSDevice* e3 = editor->m_arrInputs[2].get();
        e2->ConfigChangeMarks = c.marks;
        e3->SwitchMAC = u"3a:c4:17:FF:FF:03";
        if (c.found != Nobody) {
            auto* there = new CSDevice();
            there->DeviceName = c.found == Own ? u"E2" : u"Spare";
            there->DeviceType = c.found == OtherModel ? 39 : 37;
            there->MainIPAddress = u"192.168.001.052";
            there->MainMAC = c.found == OtherMac ? u"00:11:22:33:09:09" : u"00:11:22:33:01:01";
            frame->Session().m_scan.m_arrEncoders.push_back(there);
        }
        // E3 is unselected while its neighbours are selected. After the removal slot 1 must read
        // 0, which shows that the selection moves up with its row.
        editor->m_nSelected[EDITOR_INPUTS][2] = 0;
        editor->m_nInputId = 2;
        zvtest::ScriptedPrompts prompts;
        // The confirmation must name the unit before it is accepted. ID 2 counts from 1 and so
        // means row 1, E2.
        prompts.DriveDialog(IDD_IS_DEV_REMOVE, [](platform::ModalDialog& d) {
            EXPECT_EQ(d.GetItemText(1402), u"Remove Device: Input 2 (E2: 192.168.1.52).");
            EXPECT_TRUE(d.ClickItem(IDOK));
        });
        if (c.message)
            prompts.Answer(IDOK);
        editor->OnRemoveInput();
        EXPECT_EQ(frame->events, c.events);
        if (c.message) {
            // The confirmation dialog counts as the first prompt, so the message is the second.
            ASSERT_EQ(prompts.Prompts().size(), 2u);
            EXPECT_EQ(prompts.Prompts()[1].text, c.message);
        }
        if (!c.removed) {
            EXPECT_EQ(editor->m_nInputs, 4);
            EXPECT_EQ(editor->m_arrInputs[1].get(), e2);
            continue;
        }
        EXPECT_EQ(editor->m_nInputs, 3);
        EXPECT_EQ(editor->m_arrInputs[1].get(), e3);
        // E3 takes the ID of the row it moved into but keeps its switch MAC, unlike in a swap,
        // where both units get new ones.
        EXPECT_EQ(e3->NewSystemID, 2);
        EXPECT_EQ(e3->SwitchMAC, u"3a:c4:17:FF:FF:03");
        EXPECT_EQ(editor->m_nSelected[EDITOR_INPUTS][1], 0);
        EXPECT_EQ(editor->m_arrInputs[3].get(), e2);  // behind the rows
        EXPECT_EQ(editor->m_nChanged, 1);
    }
}

TEST_F(ConfigEditorProcedure, RemoveAndSwapRefuseWrongIds)
{
    Plan({{"E1"}, {"E2"}}, {{"D1"}});
    // The IDs tried are one past the count, 0, two equal ones and a pair with one out of range.
    // The second ID matters only to the swaps.
    struct Case {
        bool swap;
        bool output;
        int id, with;
        const char16_t* text;
    } cases[] = {
        {false, false, 3, 0, u"Wrong Device ID! Please assign Device ID from 1 to 2."},
        {false, true, 0, 0, u"Wrong Device ID! Please assign Device ID from 1 to 1."},
        {true, false, 2, 2, u"Wrong Device IDs! Please assign different Device IDs from 1 to 2."},
        {true, false, 1, 3, u"Wrong Device IDs! Please assign different Device IDs from 1 to 2."},
    };
    for (const Case& c : cases) {
        zvtest::ScriptedPrompts prompts;
        prompts.Answer(IDOK);
        (c.output ? editor->m_nOutputId : editor->m_nInputId) = c.id;
        (c.output ? editor->m_nSwapOutputId : editor->m_nSwapInputId) = c.with;
        if (c.swap)
            c.output ? editor->OnSwapOutputs() : editor->OnSwapInputs();
        else
            c.output ? editor->OnRemoveOutput() : editor->OnRemoveInput();
        ASSERT_EQ(prompts.Prompts().size(), 1u);
        EXPECT_EQ(prompts.Prompts()[0].text, c.text);
    }
    EXPECT_EQ(editor->m_nInputs, 2);
    EXPECT_EQ(editor->m_nOutputs, 1);
    // A cancelled confirmation changes nothing either.
    zvtest::ScriptedPrompts prompts;
    // With a valid ID the confirmation does appear. Cancelling it must leave the rows alone and
    // send nothing.
    prompts.AnswerDialog(IDD_IS_DEV_REMOVE, IDCANCEL);
    editor->m_nInputId = 1;
    editor->OnRemoveInput();
    EXPECT_EQ(editor->m_nInputs, 2);
    EXPECT_TRUE(frame->events.empty());
}

TEST_F(ConfigEditorProcedure, SwapExchangesTheUnitsAndGivesThemTheirRowsIds)
{
    Plan({{"E1"}, {"E2"}, {"E3"}}, {{"D1"}, {"D2"}});
    CSDevice* e1 = editor->m_arrInputs[0].get();
    CSDevice* e3 = editor->m_arrInputs[2].get();
    // Selection, row state and mark are set to values the swap has to overwrite, so that the
    // checks below cannot pass on what was there before.
    editor->m_nSelected[EDITOR_INPUTS][0] = 0;
    editor->m_nRowState[EDITOR_INPUTS][2] = EDITOR_ROW_FAILED;
    e1->ConfigChangeMarks = EDITOR_MARK_CONFIGURED;
    editor->m_nInputId = 1;
    editor->m_nSwapInputId = 3;
    editor->OnSwapInputs();
    EXPECT_EQ(editor->m_arrInputs[0].get(), e3);
    EXPECT_EQ(editor->m_arrInputs[2].get(), e1);
    // The switch MAC ends in the ID of the row: the unit now in input row 0 gets 01 and the one in
    // row 2 gets 03. Outputs differ in the byte before, FE in place of FF.
    EXPECT_EQ(e3->SwitchMAC, u"3a:c4:17:FF:FF:01");
    EXPECT_EQ(e1->SwitchMAC, u"3a:c4:17:FF:FF:03");
    EXPECT_EQ(e3->NewSystemID, 1);
    EXPECT_EQ(e1->NewSystemID, 3);
    for (int r : {0, 2}) {
        // Both units are selected and their old results cleared, as each now has a plan that has
        // not been written to it.
        EXPECT_EQ(editor->m_nSelected[EDITOR_INPUTS][r], 1);
        EXPECT_EQ(editor->m_nRowState[EDITOR_INPUTS][r], EDITOR_ROW_NONE);
    }
    EXPECT_EQ(editor->m_nChanged, 1);
    // A swap changes only the plan; the units learn of it in the next run.
    EXPECT_TRUE(frame->events.empty());

    // The higher ID is given first here, to show that the order of the two does not matter.
    editor->m_nOutputId = 2;
    editor->m_nSwapOutputId = 1;
    editor->OnSwapOutputs();
    EXPECT_EQ(editor->m_arrOutputs[0]->SwitchMAC, u"3a:c4:17:FF:FE:01");
    EXPECT_EQ(editor->m_arrOutputs[1]->NewDeviceName, u"D1");
}

TEST_F(ConfigEditorProcedure, UsbRemovalWaitsForItsSessionAndEndsThere)
{
    Plan({{"E1"}, {"E2", Configured, 1}}, {});
    editor->m_nInputId = 2;
    editor->m_nPendingOperation = 0;
    // The session ends as given up: nothing changes.
    editor->OnUnitRemoved(37, 0);
    EXPECT_EQ(editor->m_nInputs, 2);
    // It ends with the unit erased: the row goes.
    editor->m_nRunning = 1;
    // Type 37 stands for an input and 1 for an erased unit. The row removed is the one named by
    // m_nInputId, so E2 goes and E1 stays, and the run is marked as ended.
    editor->OnUnitRemoved(37, 1);
    EXPECT_EQ(editor->m_nRunning, 0);
    EXPECT_EQ(editor->m_nInputs, 1);
    EXPECT_EQ(editor->m_arrInputs[0]->NewDeviceName, u"E1");
}

}  // namespace
