// The configuration editor's unit add and replace commands on scripted units
// and a scripted unit-choice dialog, its address and identity checks, and the
// settings it gives a unit of its procedure.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "device/csdevice.h"
#include "device/switcherrecords.h"
#include "dialogs/dialogconfigeditor.h"
#include "tests/support/scriptedconfiguration.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/devicetestsupport.h"

namespace {

// Stands in for the application frame. Step prompts are answered from a queue and written down as
// text; what the tests read back is in public fields here and in the base class.
class EditorFrame : public RecordingFrame {
public:
    // An empty queue counts as Cancel, so a test that queues no answer exercises the cancelled
    // path. Each queued answer serves one prompt.
    int RunStepPrompt(const StepPromptRequest& r) override
    {
        // Caption and three lines become one string, so a test compares the whole prompt at once.
        // The request must carry at least three lines.
        stepPrompts.push_back((r.caption + u" / " + r.lines[0] + u" / " + r.lines[1] + u" / " + r.lines[2]).ToUtf8());
        if (stepAnswers.empty())
            return STEP_PROMPT_CANCEL;
        const int answer = stepAnswers.front();
        stepAnswers.pop_front();
        return answer;
    }
    void SelectDevice(CSDevice* device, int) override { events.push_back(device ? "select" : "select none"); }
    void SetCurrentDevice(CSDevice* device) override { current = device; }
    bool IsTcpConnectedTo(const CString&, const CString&) const override { return tcpConnected; }
    std::vector<std::string> stepPrompts;
    std::deque<int> stepAnswers;
    CSDevice* current = nullptr;
};

// A session unit that records how its USB session was started.
class SessionUnit : public CSDevice {
public:
    // `maker`: the editor that made the record, whose plan its checks write.
    SessionUnit(std::vector<std::string>& log, CDialogConfigEditor& maker)
        : m_log(log), m_editor(&maker), m_plan(&maker)
    {
        // The configuration is built on this unit itself and owned by it.
        SetConfiguration(std::make_unique<ScriptedConfiguration<SessionUnit>>(*this));
    }
    void ConnectUsbToAddUnit(CConfigEditorTarget* editor)
    {
        m_log.push_back("usb add");
        ExpectEditorsPlan(editor);
        // Keeps the editor that was handed over, so that a test can check that the session was
        // started on behalf of the right one.
        ConfigEditor = editor;
    }
    void ConnectUsbToRemoveUnit(CConfigEditorTarget* editor)
    {
        m_log.push_back("usb remove");
        ExpectEditorsPlan(editor);
        ConfigEditor = editor;
    }
    // The session's checks write the plan of the editor that started it.
    void ExpectEditorsPlan(CConfigEditorTarget* editor) const
    {
        // Both pointers were taken from one editor object in the constructor, each converted to a
        // different base class. ConfigPlan is compared here and not set, so it must already point
        // to the editor's plan when a session starts.
        EXPECT_EQ(editor, m_editor);
        EXPECT_EQ(ConfigPlan, m_plan);
    }

private:
    std::vector<std::string>& m_log;
    CConfigEditorTarget* m_editor;
    const CConfigPlanSource* m_plan;
};

// The real editor with its three outside contacts replaced: the frame, the unit-choice dialog and
// the making of session records. The add, replace and check logic under test stays that of the
// base class.
class TestEditor : public CDialogConfigEditor {
public:
    CDeviceSessionRoles* UnitFrame() const override { return frame; }
    bool AskUnitChoice(EditorUnitChoice& choice) override
    {
        // The copy is taken before the answer changes the choice, so `asked` holds what the editor
        // suggested, not what the user picked. Cancelled dialogs are recorded too.
        asked.push_back(choice);
        if (!answer)
            return false;
        answer(choice);
        return true;
    }
    std::unique_ptr<CSDevice> NewSessionRecord() override
    {
        // A refused creation leaves lastSession at its former value.
        if (failCreate)
            return nullptr;
        auto unit = std::make_unique<SessionUnit>(sessions, *this);
        // Ownership goes to the caller. This plain pointer lets a test fill in the record as a
        // session would, and later check that the very same object ended up in a row.
        lastSession = unit.get();
        return unit;
    }
    EditorFrame* frame = nullptr;
    std::function<void(EditorUnitChoice&)> answer;  // none: Cancel
    std::vector<EditorUnitChoice> asked;
    std::vector<std::string> sessions;
    CSDevice* lastSession = nullptr;
    bool failCreate = false;
};

// Pads the last two parts to three digits: Ip(1, 51) gives 192.168.001.051. The table rows hold
// this form, while many test inputs use the short one.
CString Ip(int third, int last) { return CString::Formatted(u"192.168.%03d.%03d", third, last); }

// As-read and planned values are set alike, so a unit starts with no pending change. A test that
// needs a difference alters one of the two afterwards.
void SetUnit(CSDevice& d, int type, const CString& name, const CString& ip, const CString& videoIp, const CString& mac)
{
    d.DeviceType = type;
    d.DeviceName = d.NewDeviceName = name;
    d.MainIPAddress = d.NewMainIPAddress = ip;
    d.VideoIPAddress = d.NewVideoIPAddress = videoIp;
    d.MainIPMask = d.NewMainIPMask = u"255.255.255.000";
    d.VideoIPMask = d.NewVideoIPMask = u"255.255.000.000";
    d.MainMAC = d.NewMainMAC = mac;
    d.Configuration().EditorConnectionChoice = 0;  // reached over the network
}

// Starts with three encoders and two decoders. Expected numbers in the tests, such as 3 + 2 for
// the second output, rest on these counts unless a test fills the rows anew.
class ConfigEditorUnits : public ::testing::Test {
protected:
    // Some tests call this again inside a loop to get fresh rows. It resets the rows and their
    // counts, but not the editor's other fields such as selection, row state or m_nChanged.
    void SetUp() override
    {
        editor.frame = &frame;
        // Slots behind the filled rows get a blank device too, so a test may raise a row count or
        // append without meeting a null slot.
        for (auto* rows : {&editor.m_arrInputs, &editor.m_arrOutputs})
            for (auto& slot : *rows)
                slot = std::make_unique<CSDevice>();
        Fill(false, 3);
        Fill(true, 2);
    }
    // Rows of one side: inputs at .051, .053, ..., outputs at .151, .153, ...
    void Fill(bool outputs, int n)
    {
        auto& rows = outputs ? editor.m_arrOutputs : editor.m_arrInputs;
        for (int r = 0; r < n; ++r) {
            // The step of two between rows matches the editor's own step for suggested addresses.
            // Input 2 gets 51 + 2 * 1 = 53, on 192.168.1 for the main address and on 192.168.2 for
            // video.
            const int last = (outputs ? 151 : 51) + 2 * r;
            SetUnit(*rows[r], outputs ? 38 : 37, CString::Formatted(outputs ? u"Output %d" : u"Input %d", r + 1),
                    Ip(1, last), Ip(2, last), CString::Formatted(u"3A:C4:17:00:%02X:%02X", outputs ? 2 : 1, r + 1));
            rows[r]->NewSystemID = rows[r]->SystemID = r + 1;
            // A placeholder switch MAC: FF:FF marks an input and FF:FE an output, and the last
            // part is the one-based row number. Adding or replacing a unit is expected to keep
            // that number in step with the row.
            rows[r]->SwitchMAC = CString::Formatted(outputs ? u"3a:c4:17:FF:FE:%02X" : u"3a:c4:17:FF:FF:%02X", r + 1);
        }
        (outputs ? editor.m_nOutputs : editor.m_nInputs) = n;
    }
    std::vector<CString> Texts() const
    {
        std::vector<CString> texts;
        for (const auto& p : prompts.Prompts())
            texts.push_back(p.text);
        return texts;
    }

    ScriptedDeviceUi ui;
    EditorFrame frame;
    TestEditor editor;
    zvtest::ScriptedPrompts prompts;
};

}  // namespace

// The last part grows by two and wraps at 256 without a carry: 254 + 2 gives 000 and 255 + 2 gives
// 001, with 10.0.5 unchanged. The gateway is the same address with 1 as its last part. An empty
// address counts as all zeros.
TEST(ConfigEditorAddresses, NextAddressAndGatewayAreWrittenWithThreeDigits)
{
    const struct {
        const char16_t* ip;
        const char16_t* next;
        const char16_t* gateway;
    } cases[] = {
        {u"192.168.1.51", u"192.168.001.053", u"192.168.001.001"},
        {u"192.168.1.60", u"192.168.001.062", u"192.168.001.001"},
        {u"10.0.5.254", u"010.000.005.000", u"010.000.005.001"},
        {u"10.0.5.255", u"010.000.005.001", u"010.000.005.001"},
        {u"", u"000.000.000.002", u"000.000.000.001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CString(c.ip).ToUtf8());
        EXPECT_EQ(NextIpByTwo(c.ip), c.next);
        EXPECT_EQ(GatewayOfIp(c.ip), c.gateway);
    }
}

TEST_F(ConfigEditorUnits, AddressCheckRefusesProhibitedAndUsedAddresses)
{
    // The as-read address stays 192.168.002.153. This is what makes the message say "will use"
    // instead of "used".
    editor.m_arrOutputs[1]->NewVideoIPAddress = u"10.1.1.9";  // planned only
    const struct {
        const char16_t* ip;
        int result;
        const char16_t* message;
    } cases[] = {
        {u"192.168.001.100", 1,
         u"IP Addresses 192.168.1.50, 192.168.1.100, 192.168.1.150, 192.168.1.200 are prohibited. Please Enter other "
         u"IP Address."},
        {u"192.168.1.53", 1, u"IP Address 192.168.1.53 Duplication. It used by Input 2. Please Enter other IP Address."},
        {u"192.168.2.151", 1,
         u"IP Address 192.168.2.151 Duplication. It used by Output 1. Please Enter other IP Address."},
        {u"10.1.1.9", 1, u"IP Address 10.1.1.9 Duplication. It will use by Output 2. Please Enter other IP Address."},
        {u"192.168.1.57", 0, nullptr},  // behind the three inputs
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CString(c.ip).ToUtf8());
        // A prompt script of its own for each case, so the count below covers just this case's
        // message.
        zvtest::ScriptedPrompts box;
        if (c.message)
            box.Answer(IDOK);
        EXPECT_EQ(editor.CheckIpAddress(c.ip), c.result);
        if (c.message) {
            ASSERT_EQ(box.Prompts().size(), 1u);
            EXPECT_EQ(box.Prompts()[0].text, c.message);
        }
    }
}

// A result of 0 accepts the unit. In an add, any other result is the one-based row that already
// has the MAC, with outputs counted behind the inputs: output 2 behind three inputs gives 5. In a
// removal, 1 means that the unit is not the expected one.
TEST_F(ConfigEditorUnits, IdentityCheckAcceptsOnlyTheExpectedUnit)
{
    const struct {
        const char* what;
        const char16_t* expected;
        int side, current;
        const char16_t* reported;
        int result;
    } cases[] = {
        {"removal: the expected unit", u"3A:C4:17:00:01:02", -1, 1, u"3a:c4:17:00:01:02", 0},
        {"removal: another unit", u"3A:C4:17:00:01:02", -1, 1, u"3A:C4:17:00:09:09", 1},
        {"removal of a placeholder row: any unit", u"3a:c4:17:FF:FF:02", -1, 1, u"3A:C4:17:00:09:09", 0},
        {"add: the unit of input 1", u"", EDITOR_INPUTS, 1, u"3A:C4:17:00:01:01", 1},
        {"add: the unit of output 2", u"", EDITOR_INPUTS, 1, u"3A:C4:17:00:02:02", 3 + 2},
        {"add: the row's own unit", u"", EDITOR_INPUTS, 1, u"3A:C4:17:00:01:02", 0},
        {"add: a placeholder row's MAC", u"", EDITOR_INPUTS, 1, u"3a:c4:17:ff:ff:03", 0},
        {"append: every row is searched", u"", EDITOR_INPUTS, 3, u"3A:C4:17:00:01:03", 3},
        {"append after the outputs' row", u"", EDITOR_INPUTS, 3, u"3A:C4:17:00:02:01", 3 + 1},
        {"a new unit", u"", EDITOR_OUTPUTS, 0, u"3A:C4:17:00:07:07", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A placeholder MAC never matches, even the same placeholder.
        const bool placeholder = std::string(c.what).find("placeholder row's") != std::string::npos;
        // Set anew in each pass, so the placeholder does not leak into the append cases, which
        // look for the real MAC in this row.
        editor.m_arrInputs[2]->MainMAC = placeholder ? u"3a:c4:17:ff:ff:03" : u"3A:C4:17:00:01:03";
        editor.m_strExpectedMac = c.expected;
        editor.m_nPendingSide = c.side;
        // The side not in use gets -1. An index of 3 with three inputs means a row about to be
        // appended, so no existing row is skipped as the unit's own.
        editor.m_nCurrentInput = c.side == EDITOR_OUTPUTS ? -1 : c.current;
        editor.m_nCurrentOutput = c.side == EDITOR_OUTPUTS ? c.current : -1;
        EXPECT_EQ(editor.FindUnitWithMac(c.reported), c.result);
    }
}

// Rows are ordered inputs first, then outputs, and the result is one-based in that order. With
// four inputs, output index 1 gives 4 + 1 + 1 = 6. A current output therefore has the whole input
// side before it.
TEST_F(ConfigEditorUnits, EarlierUnitsAreTheRowsBeforeTheCurrentOne)
{
    Fill(false, 4);
    Fill(true, 3);
    // Gives row 0 the very MAC that the last case looks for, so a plain text match would report
    // row 1 instead of 0.
    editor.m_arrInputs[0]->MainMAC = u"3a:c4:17:FF:FF:01";
    const struct {
        const char* what;
        int input, output;
        const char16_t* mac;
        int result;
    } cases[] = {
        {"input row 0 searches nothing", 0, -1, u"3A:C4:17:00:01:01", 0},
        {"input row 3 finds row 2, selected or not", 3, -1, u"3A:C4:17:00:01:03", 3},
        {"input row 3 does not search itself", 3, -1, u"3A:C4:17:00:01:04", 0},
        {"output row 2 finds output row 1", -1, 2, u"3a:c4:17:00:02:02", 4 + 1 + 1},
        {"output row 2 searches all inputs", -1, 2, u"3A:C4:17:00:01:04", 4},
        {"a placeholder row never matches", 2, -1, u"3a:c4:17:FF:FF:01", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        editor.m_nCurrentInput = c.input;
        editor.m_nCurrentOutput = c.output;
        EXPECT_EQ(editor.FindEarlierUnitWithMac(c.mac), c.result);
    }
}

TEST_F(ConfigEditorUnits, PlannedSettingsGoIntoTheConnectedUnit)
{
    // The system ID is 6 in all cases while the current row differs. The expected wall positions
    // follow the row, which shows that the wall is looked up by row and not by the planned ID.
    editor.m_planned.SystemId = 6;
    editor.m_planned.MainIp = u"10.0.5.20";
    editor.m_planned.VideoIp = u"";
    editor.m_planned.Name = u"Hall";
    editor.m_planned.SwitchMac = u"3a:c4:17:FF:FE:06";
    // The decoder cases reach up to output index 7, so the table must count eight outputs.
    editor.m_nOutputs = 8;
    // A wall covers w * h decoders from `first` on. The first wall here holds decoders 1 to 4 and
    // the second 5 to 7, so decoder 6 is at position 6 - 5 + 1 = 2 and decoder 8 is in neither.
    auto wall = [](int id, int first, int w, int h) {
        auto v = std::make_unique<VideoWallInfo>();
        v->ID = id;
        v->MainFirst = first;
        v->MainHor = w;
        v->MainVer = h;
        return v;
    };
    editor.m_arrVideoWalls[0] = wall(1, 1, 2, 2);
    editor.m_arrVideoWalls[2] = wall(101, 5, 3, 1);  // a missing wall before it is passed over
    editor.m_nVideoWalls = 3;

    struct Case {
        const char* what;
        int input, output;
        const char16_t* switchMac;
        int subHor, subPos;
        // expected
        const char16_t* newSwitchMac;
        int isVW, vwId, mainHor, mainVer, mainPos, subHorOut, subPosOut, mosaic;
    } cases[] = {
        {"decoder 6 in the mosaic", -1, 5, u"3a:c4:17:ff:fe:01", 1, 1, u"3a:c4:17:FF:FE:06", 2, 101, 3, 1, 2, 1, 1,
         1},
        {"decoder 2 in the wall, sub-wall too wide", -1, 1, u"3A:C4:17:00:02:02", 4, 3, u"3A:C4:17:00:02:02", 1, 1, 2,
         2, 2, 1, 1, 7},
        {"decoder 8 in no wall", -1, 7, u"3a:c4:17:FF:FE:08", 2, 2, u"3a:c4:17:FF:FE:06", 0, 0, 1, 1, 1, 1, 1, 7},
        {"an encoder keeps its wall fields", 0, -1, u"3a:c4:17:FF:FF:01", 4, 3, u"3a:c4:17:FF:FE:06", 9, 9, 9, 9, 9,
         4, 3, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CSDevice unit;
        // A placeholder is replaced by the planned switch MAC, whatever its letter case, while a
        // real one such as 3A:C4:17:00:02:02 is kept.
        unit.SwitchMAC = c.switchMac;
        IODeviceInfo& io = unit.OwnIo;
        // The value 9 occurs in no expected decoder result, so a field still at 9 was not written.
        // The encoder case relies on this.
        io.isVW = io.VW_ID = io.VW_MainHor = io.VW_MainVer = io.VW_MainPos = 9;
        // A sub-wall must fit its wall. Four columns in a wall two wide fall back to 1 at position
        // 1, as does any sub-wall of a decoder in no wall.
        io.VW_SubHor = c.subHor;
        io.VW_SubVer = 1;
        io.VW_SubPos = c.subPos;
        // Changes to 1 for the wall with ID 101 and stays 7 in the other cases.
        io.MosaicType = 7;
        editor.m_nCurrentInput = c.input;
        editor.m_nCurrentOutput = c.output;
        editor.ApplyPlannedSettings(&unit);
        EXPECT_EQ(unit.NewSystemID, 6);
        EXPECT_EQ(unit.SystemID, 0);  // the as-read ID stays
        EXPECT_EQ(unit.MainIPAddress, u"10.0.5.20");
        EXPECT_EQ(unit.NewDeviceName, u"Hall");
        EXPECT_EQ(unit.NewMainIPGateway, u"010.000.005.001");
        EXPECT_EQ(unit.VideoIPGateway, u"000.000.000.001");
        EXPECT_EQ(unit.PortMode[1], 2);
        EXPECT_EQ(unit.NewPortMode[2], 3);
        EXPECT_EQ(unit.APIMode[3], 2);
        EXPECT_EQ(unit.SwitchMAC, c.newSwitchMac);
        EXPECT_EQ(io.isVW, c.isVW);
        EXPECT_EQ(io.VW_ID, c.vwId);
        EXPECT_EQ(io.VW_MainHor, c.mainHor);
        EXPECT_EQ(io.VW_MainVer, c.mainVer);
        EXPECT_EQ(io.VW_MainPos, c.mainPos);
        EXPECT_EQ(io.VW_SubHor, c.subHorOut);
        EXPECT_EQ(io.VW_SubPos, c.subPosOut);
        EXPECT_EQ(io.MosaicType, c.mosaic);
    }
    editor.ApplyPlannedSettings(nullptr);  // nothing to do
}

// An add takes IDs from 1 to one past the last row, a replace just the existing rows. With three
// inputs, ID 4 is thus valid for an add and refused for a replace.
TEST_F(ConfigEditorUnits, AddRefusesIdsOutsideTheTableAndAFullTable)
{
    struct Case {
        bool outputs, replace;
        int id;
        const char16_t* message;
    } cases[] = {
        {false, false, 0, u"Wrong Device ID! Please assign Device ID from 1 to 4."},
        {false, false, 5, u"Wrong Device ID! Please assign Device ID from 1 to 4."},
        {true, false, 4, u"Wrong Device ID! Please assign Device ID from 1 to 3."},
        {false, true, 4, u"Wrong Device ID! Please assign Device ID from 1 to 3."},
    };
    for (const Case& c : cases) {
        (c.outputs ? editor.m_nOutputId : editor.m_nInputId) = c.id;
        prompts.Answer(IDOK);
        if (c.replace)
            editor.OnReplaceInput();
        else if (c.outputs)
            editor.OnAddOutput();
        else
            editor.OnAddInput();
        EXPECT_EQ(Texts().back(), c.message);
    }
    // The ID is checked before the dialog opens, so a refused one does not ask the user for a
    // unit.
    EXPECT_TRUE(editor.asked.empty());
    // 256 rows: there is no slot for another.
    Fill(false, EDITOR_TABLE_SIZE);
    // One past the last row, which the ID rule alone would let through. The refusal therefore
    // comes from the table's size.
    editor.m_nInputId = 257;
    prompts.Answer(IDOK);
    editor.OnAddInput();
    EXPECT_EQ(Texts().back(), u"The switcher already has 256 Inputs. No more Devices can be added.");
    EXPECT_EQ(editor.m_nInputs, EDITOR_TABLE_SIZE);
    // A running procedure or session: nothing at all.
    editor.m_nRunning = 1;
    for (auto command : {&CDialogConfigEditor::OnAddInput, &CDialogConfigEditor::OnAddOutput,
                         &CDialogConfigEditor::OnReplaceInput, &CDialogConfigEditor::OnReplaceOutput})
        (editor.*command)();
    // Four wrong IDs and one full table; the four commands given while running added no message.
    EXPECT_EQ(prompts.Prompts().size(), 5u);
    EXPECT_TRUE(editor.asked.empty());
}

TEST_F(ConfigEditorUnits, AppendSuggestsTheNextAddressesAndOffersOnlyNewUnitsOfTheFamily)
{
    // Suggestions start from the last row's planned addresses, not the as-read ones, which would
    // give .057. The main address wraps from 255 to 001 and so equals the gateway here; the video
    // address goes from 60 to 62.
    editor.m_arrInputs[2]->NewMainIPAddress = u"192.168.1.255";
    editor.m_arrInputs[2]->NewVideoIPAddress = u"192.168.2.60";
    CSDevice inTable, nx5700, fresh;
    SetUnit(inTable, 37, u"old", u"192.168.1.53", u"", u"3A:C4:17:00:01:02");
    SetUnit(nx5700, 39, u"5700", u"192.168.1.90", u"", u"3A:C4:17:00:05:00");
    SetUnit(fresh, 41, u"new", u"192.168.1.91", u"", u"3A:C4:17:00:06:00");
    // One unit for each outcome: the first has the MAC of Input 2 and is dropped, the second is a
    // model of the other family, and the third is offered.
    frame.encoders = {&inTable, &nx5700, &fresh};
    editor.m_nInputId = 4;
    editor.OnAddInput();  // the dialog is cancelled
    ASSERT_EQ(editor.asked.size(), 1u);
    const EditorUnitChoice& c = editor.asked[0];
    // Kind 0 is an add; the replace test expects 1.
    EXPECT_EQ(c.kind, 0);
    EXPECT_EQ(c.deviceId, 4);
    EXPECT_EQ(c.name, u"Input 4");
    EXPECT_EQ(c.mainIp, u"192.168.001.001");
    EXPECT_EQ(c.mainGateway, u"192.168.001.001");
    EXPECT_EQ(c.videoIp, u"192.168.002.062");
    EXPECT_EQ(c.mainMask, u"255.255.255.000");
    EXPECT_EQ(c.foundUnits, std::vector<CSDevice*>{&fresh});
    EXPECT_EQ(editor.m_nInputs, 3);
    EXPECT_EQ(editor.m_nChanged, 0);
}

TEST_F(ConfigEditorUnits, AddingAVirtualUnitAtTheTopMovesTheRowsDown)
{
    // Family and model choice together decide the type of a virtual encoder: family 2 gives 39,
    // and family 1 gives 41 or 37 by model.
    struct Case {
        int family, model, type;
    } cases[] = {{2, 0, 39}, {1, 0, 41}, {1, 1, 37}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        SetUp();
        editor.m_nFamily = c.family;
        editor.m_nSelected[EDITOR_INPUTS][1] = 0;
        editor.m_nRowState[EDITOR_INPUTS][1] = EDITOR_ROW_FAILED;
        editor.m_arrOutputs[0]->ConfigChangeMarks = EDITOR_MARK_CONFIGURED;
        // Compared by pointer after the insert, to prove that the row's object moved down and was
        // not rebuilt.
        CSDevice* second = editor.m_arrInputs[1].get();
        editor.m_nInputId = 1;
        editor.answer = [&](EditorUnitChoice& a) {
            // Choice 3 makes a unit that exists in the plan alone, hence the not-found mark
            // expected below.
            a.choice = 3;
            a.modelChoice = c.model;
            a.name = u"Stage";
            a.mainIp = u"192.168.1.71";
            a.videoIp = u"192.168.2.71";
        };
        editor.OnAddInput();
        ASSERT_EQ(editor.m_nInputs, 4);
        const CSDevice& top = *editor.m_arrInputs[0];
        EXPECT_EQ(top.DeviceType, c.type);
        EXPECT_EQ(top.NewDeviceName, u"Stage");
        EXPECT_EQ(top.MainIPAddress, u"192.168.1.71");
        EXPECT_EQ(top.NewSystemID, 1);
        EXPECT_EQ(top.ConfigChangeMarks & (EDITOR_MARK_NOT_FOUND | EDITOR_MARK_SYSTEM_ID),
                  EDITOR_MARK_NOT_FOUND | EDITOR_MARK_SYSTEM_ID);
        EXPECT_EQ(editor.m_arrInputs[2].get(), second);
        for (int r = 1; r < 4; ++r) {
            EXPECT_EQ(editor.m_arrInputs[r]->NewSystemID, r + 1);
            EXPECT_TRUE(editor.m_arrInputs[r]->ConfigChangeMarks & EDITOR_MARK_SYSTEM_ID);
        }
        // Switch MACs belong to the position, not the unit: the former first row had :01 and must
        // carry :02 after moving down.
        for (int r = 0; r < 4; ++r)
            EXPECT_EQ(editor.m_arrInputs[r]->SwitchMAC, CString::Formatted(u"3a:c4:17:FF:FF:%02X", r + 1));
        // The moved row keeps its selection and state; the new one is selected.
        EXPECT_EQ(editor.m_nSelected[EDITOR_INPUTS][2], 0);
        EXPECT_EQ(editor.m_nRowState[EDITOR_INPUTS][2], EDITOR_ROW_FAILED);
        EXPECT_EQ(editor.m_nSelected[EDITOR_INPUTS][0], 1);
        // Adding an input also takes the configured mark from an output, so units of the other
        // side count as not yet configured.
        EXPECT_EQ(editor.m_arrOutputs[0]->ConfigChangeMarks & EDITOR_MARK_CONFIGURED, 0u);
        // Still 1 in the second and third pass although SetUp does not clear it, so it works as a
        // flag and not as a count.
        EXPECT_EQ(editor.m_nChanged, 1);
    }
}

TEST_F(ConfigEditorUnits, AddingAUnitWithAUsedAddressLeavesTheTables)
{
    CSDevice found;
    // The main address is free but the video address is that of Output 1, so one clash is enough
    // to refuse the unit.
    SetUnit(found, 38, u"Dup", u"192.168.1.160", u"192.168.2.151", u"3A:C4:17:00:09:01");
    frame.decoders = {&found};
    editor.m_nOutputId = 3;
    editor.answer = [&](EditorUnitChoice& a) {
        a.choice = 2;
        a.foundUnit = a.foundUnits.at(0);
    };
    // Two messages appear for one refusal: the address check names the row in conflict, then the
    // command says which address of the unit was wrong.
    prompts.Answer(IDOK).Answer(IDOK);
    editor.OnAddOutput();
    EXPECT_EQ(Texts(), (std::vector<CString>{
                           u"IP Address 192.168.2.151 Duplication. It used by Output 1. Please Enter other IP Address.",
                           u"Wrong Device Video IP Address! IP Address 192.168.2.151 already used. Please assign "
                           u"unused Device IP Address.",
                       }));
    EXPECT_EQ(editor.m_nOutputs, 2);
    EXPECT_EQ(editor.m_nChanged, 0);

    // A free one goes in with the found unit's identity.
    found.VideoIPAddress = u"192.168.2.160";
    editor.OnAddOutput();
    ASSERT_EQ(editor.m_nOutputs, 3);
    EXPECT_EQ(editor.m_arrOutputs[2]->NewMainMAC, u"3A:C4:17:00:09:01");
    EXPECT_EQ(editor.m_arrOutputs[2]->SwitchMAC, u"3a:c4:17:FF:FE:03");
    EXPECT_EQ(editor.m_strNewOutputAddress, u"192.168.1.160");
}

TEST_F(ConfigEditorUnits, UsbAddSessionBringsTheUnitIntoTheRow)
{
    editor.m_nInputId = 4;
    editor.answer = [](EditorUnitChoice& a) { a.choice = 2; };  // no found unit: a new unit over USB
    // Cancel at the cable prompt: nothing changes.
    editor.OnAddInput();
    EXPECT_EQ(frame.stepPrompts, std::vector<std::string>{"Request / Please connect the USB cable to / "
                                                          "ZV-NX470/370 Encoder 4 / for adding it to the switcher."});
    EXPECT_TRUE(editor.sessions.empty());
    EXPECT_EQ(editor.m_nRunning, 0);

    // The record cannot be made: logged, and idle again.
    editor.failCreate = true;
    // Queued again before each attempt, because the prompt uses up its answer.
    frame.stepAnswers = {STEP_PROMPT_CONTINUE};
    editor.OnAddInput();
    EXPECT_EQ(frame.logLines.back(), u"[ts] Error: Can't create Device to add.\r\n");
    EXPECT_EQ(editor.m_nRunning, 0);
    editor.failCreate = false;

    frame.stepAnswers = {STEP_PROMPT_CONTINUE};
    editor.OnAddInput();
    EXPECT_EQ(editor.sessions, std::vector<std::string>{"usb add"});
    EXPECT_EQ(editor.m_nRunning, 1);
    // ID 4 as a zero-based row. The row does not exist yet and is created once the session has
    // read the unit.
    EXPECT_EQ(editor.m_nPromptInputRow, 3);
    EXPECT_EQ(editor.m_nPromptOutputRow, -1);
    EXPECT_EQ(editor.lastSession->ConfigEditor, &editor);
    // While it runs, the unit commands do nothing.
    editor.OnReplaceOutput();
    // The three add attempts opened the dialog; the replace given during the session did not.
    EXPECT_EQ(editor.asked.size(), 3u);

    // The session read the unit.
    SetUnit(*editor.lastSession, 41, u"USB Enc", u"192.168.1.81", u"192.168.2.81", u"3A:C4:17:00:08:01");
    editor.OnUnitConnectedForAdd(41, 1);
    EXPECT_EQ(editor.m_nRunning, 0);
    ASSERT_EQ(editor.m_nInputs, 4);
    // The session record itself becomes the row, so pointers to it stay valid. Its connection
    // choice turns from the 0 set by SetUnit to 1, which marks a unit reached over USB.
    EXPECT_EQ(editor.m_arrInputs[3].get(), editor.lastSession);
    EXPECT_EQ(editor.m_arrInputs[3]->Configuration().EditorConnectionChoice, 1);
    EXPECT_EQ(editor.m_arrInputs[3]->NewSystemID, 4);
    EXPECT_EQ(editor.m_arrInputs[3]->SwitchMAC, u"3a:c4:17:FF:FF:04");
    EXPECT_EQ(editor.m_nChanged, 1);

    // A completion without a session record.
    prompts.Answer(IDOK);
    // The first completion handed the record over to the row, so this one finds none and must not
    // add a second unit.
    editor.OnUnitConnectedForAdd(41, 1);
    EXPECT_EQ(Texts().back(), u"USB Device not found. Please try one more time.");
    // A session given up: idle, no change.
    editor.m_nRunning = 1;
    editor.OnUnitConnectedForAdd(0, 0);
    EXPECT_EQ(editor.m_nRunning, 0);
    EXPECT_EQ(editor.m_nInputs, 4);
}

TEST_F(ConfigEditorUnits, AUsbUnitOfTheOtherSideDoesNotTakeTheRow)
{
    editor.m_nOutputId = 1;
    editor.answer = [](EditorUnitChoice& a) { a.choice = 2; };
    frame.stepAnswers = {STEP_PROMPT_CONTINUE};
    editor.OnAddOutput();
    ASSERT_EQ(editor.sessions.size(), 1u);
    prompts.Answer(IDOK);
    // Type 37 is an encoder, while the pending command wants a decoder. The unit must land in
    // neither table, even though its session succeeded.
    editor.OnUnitConnectedForAdd(37, 1);
    EXPECT_EQ(Texts().back(), u"Wrong Device type! Please connect a Decoder and try one more time.");
    EXPECT_EQ(editor.m_nInputs, 3);
    EXPECT_EQ(editor.m_nOutputs, 2);
}

TEST_F(ConfigEditorUnits, ReplaceOverTheNetworkErasesOnlyTheIdentifiedUnit)
{
    CSDevice scanned, newcomer;
    // Type and MAC match Input 2, which lets the editor recognise it as the unit to erase before
    // the row is given away.
    SetUnit(scanned, 37, u"Input 2", u"192.168.1.53", u"", u"3A:C4:17:00:01:02");  // the row's unit, found by the scan
    SetUnit(newcomer, 37, u"Spare", u"192.168.1.99", u"192.168.2.99", u"3A:C4:17:00:0A:01");
    scanned.SetOwner(&frame);
    frame.encoders = {&scanned, &newcomer};
    frame.tcpConnected = true;
    editor.m_nInputId = 2;
    editor.answer = [&](EditorUnitChoice& a) {
        // Choice 2 takes over the found unit's own name and addresses. Choice 1, used further
        // down, keeps the row's name but takes the new unit's address and MAC.
        a.choice = 2;
        a.foundUnit = &newcomer;
    };
    editor.OnReplaceInput();
    ASSERT_EQ(editor.asked.size(), 1u);
    EXPECT_EQ(editor.asked[0].kind, 1);
    // The row's present unit is not offered as its own replacement, since its MAC is in the table.
    EXPECT_EQ(editor.asked[0].foundUnits, std::vector<CSDevice*>{&newcomer});
    EXPECT_EQ(frame.sentTexts, std::vector<CString>{u"SPCSWERASE\r\nSPCSID0000\r\n"});
    const CSDevice& row = *editor.m_arrInputs[1];
    EXPECT_EQ(row.NewDeviceName, u"Spare");
    EXPECT_EQ(row.MainMAC, u"3A:C4:17:00:0A:01");
    // The replacement takes on the row's number and placeholder switch MAC, so the other rows need
    // no renumbering.
    EXPECT_EQ(row.SwitchMAC, u"3a:c4:17:FF:FF:02");
    EXPECT_EQ(row.NewSystemID, 2);
    EXPECT_EQ(editor.m_nChanged, 1);

    // The row's unit was not seen by the scan: whatever answers at its
    // address is not erased, and the row is still replaced.
    frame.sentTexts.clear();
    frame.encoders = {&newcomer};
    editor.m_nInputId = 3;
    editor.answer = [&](EditorUnitChoice& a) {
        a.choice = 1;
        a.foundUnit = &newcomer;
    };
    editor.OnReplaceInput();
    EXPECT_TRUE(frame.sentTexts.empty());
    EXPECT_EQ(frame.logLines.back(),
              u"[ts] EditConfig: Device (192.168.001.055) not identified on the network: its switch configuration was "
              u"not erased.\r\n");
    EXPECT_EQ(editor.m_arrInputs[2]->NewDeviceName, u"Input 3");  // same properties
    EXPECT_EQ(editor.m_arrInputs[2]->MainIPAddress, u"192.168.1.99");
    EXPECT_EQ(editor.m_arrInputs[2]->NewMainMAC, u"3A:C4:17:00:0A:01");

    // Another unit, of another MAC or model, answers at the row's address:
    // it is not erased, and the log names both units.
    struct Case {
        const char* what;
        int type;
        const char16_t* mac;
        const char16_t* model;  // the stranger's, named in the log
    } strangers[] = {
        {"another MAC", 37, u"3A:C4:17:00:09:09", u"ZV-NX470ENC"},
        {"another model", 39, u"3A:C4:17:00:01:01", u"ZV-NX5700ENC"},
    };
    // MAC and model must both match before anything is erased. The first stranger has the right
    // type with another MAC, the second the right MAC with another type.
    for (const Case& c : strangers) {
        SCOPED_TRACE(c.what);
        SetUp();
        CSDevice stranger;
        SetUnit(stranger, c.type, u"Lobby", u"192.168.1.51", u"", c.mac);
        frame.sentTexts.clear();
        frame.encoders = {&stranger, &newcomer};
        editor.m_nInputId = 1;
        editor.answer = [&](EditorUnitChoice& a) {
            a.choice = 2;
            a.foundUnit = &newcomer;
        };
        editor.OnReplaceInput();
        EXPECT_TRUE(frame.sentTexts.empty());
        EXPECT_EQ(frame.logLines.back(), u"[ts] EditConfig: The Device at 192.168.001.051 is Lobby (" +
                                             CString(c.model) + u", MAC " + CString(c.mac) +
                                             u"), not Input 1 (ZV-NX470ENC, MAC 3A:C4:17:00:01:01). Nothing was "
                                             u"sent to it. Its switch configuration was not erased.\r\n");
    }
}

TEST_F(ConfigEditorUnits, ReplaceOfAUsbUnitStartsItsRemovalSession)
{
    // Marks the row as a USB unit, so its removal needs a cable prompt and a session where a
    // network unit would get the erase text.
    editor.m_arrOutputs[1]->Configuration().EditorConnectionChoice = 1;
    editor.m_nOutputId = 2;
    editor.m_nFamily = 2;
    editor.answer = [](EditorUnitChoice& a) {
        a.choice = 3;
        a.name = u"Future";
        a.mainIp = u"192.168.1.201";
    };
    frame.stepAnswers = {STEP_PROMPT_CONTINUE};
    editor.OnReplaceOutput();
    EXPECT_EQ(frame.stepPrompts, std::vector<std::string>{"Request / Please connect the USB cable to / "
                                                          "ZV-NX5700 Decoder 2 / for removing it from the switcher."});
    EXPECT_EQ(editor.sessions, std::vector<std::string>{"usb remove"});
    // The row's MAC is kept so that the identity check can refuse a different unit plugged in for
    // the removal.
    EXPECT_EQ(editor.m_strExpectedMac, u"3A:C4:17:00:02:02");
    EXPECT_EQ(editor.m_nPendingOperation, 2);
    EXPECT_EQ(editor.m_nRunning, 1);
    EXPECT_EQ(editor.lastSession->MainMAC, u"3A:C4:17:00:02:02");
    // The removal's end puts the virtual unit into the row.
    editor.m_nRunning = 0;
    editor.ConnectNewOutputUnit();
    const CSDevice& row = *editor.m_arrOutputs[1];
    EXPECT_EQ(row.NewDeviceName, u"Future");
    // Family 2 gives 40 on the output side, where the same family gives 39 for an input.
    EXPECT_EQ(row.DeviceType, 40);
    EXPECT_TRUE(row.ConfigChangeMarks & EDITOR_MARK_NOT_FOUND);
    EXPECT_EQ(row.SwitchMAC, u"3a:c4:17:FF:FE:02");
}
