// Switch data reported by units: the report arrives as console text through
// the unit's session and its status dump reader, then is adopted as the
// family's switcher or checked against it; the report-length estimate and
// the load progress on the switcher's GUI.
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <memory>
#include <string>

#include "comm/mc_controller.h"
#include "comm/mc_operations.h"
#include "device/csdevice.h"
#include "device/switchertables.h"
#include "gui/deviceproject.h"
#include "scan/unitswitchdata.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/devicetestsupport.h"
#include "tests/support/sessiontestsupport.h"

namespace {

// Compared with the prompt word for word, so the wording here and in the program must change
// together.
constexpr const char16_t* NOT_COMPATIBLE =
    u"The device you have selected either does not have a switch file or has one that is incompatible with an "
    u"existing system. Please re-load the switch file to your system.";
constexpr const char16_t* WALLS_NOT_TAKEN =
    u"Warning! Video Wall Information will not updated. Selected device has not compatible VW configuration.";

// Keeps the last value of every "element.property" of page "Main_Page".
class RecordingProject : public CDeviceProject {
public:
    // The last value wins, because a later call for the same element and property overwrites the
    // entry. The other arguments are ignored, and true is returned for whatever was set.
    bool SetElementProperty(int, const CString& page, const CString&, const CString&, const CString& element,
                            const CString& property, const CString& value) override
    {
        EXPECT_EQ(page, CString(u"Main_Page"));
        props[(element + u"." + property).ToUtf8()] = value;
        return true;
    }
    // Keys look like "Title_Text.value". Reading with [] adds an empty entry when the key is
    // missing, so tests that check for absence use count() or empty().
    std::map<std::string, CString> props;
};

// The frame side of a unit's session, answered by the scan session as the
// main frame answers it.
class SwitchDataFrame : public RecordingFrame {
public:
    // These overrides close the loop: a session asks its device's owner, the frame, and the frame
    // passes the question to the scan session that holds the switchers. A report fed in as
    // characters can thus reach the adoption or the check without a real main frame.
    CSDevice* GetSwitchFileSourceUnit() const override { return session->m_scan.m_pSwitchFileSource; }
    void SetSwitchFileSourceUnit(CSDevice* unit) override { session->m_scan.m_pSwitchFileSource = unit; }
    void AdoptUnitSwitchFile(CSDevice* unit, int flag) override { session->m_unitSwitchData.AdoptUnitSwitchFile(unit, flag); }
    void CheckSwitchFileCompatibility(CSDevice* unit) override { session->m_unitSwitchData.CheckSwitchFileCompatibility(unit); }
    int GetUnitSwitcherSize(CSDevice* unit) override { return session->m_unitSwitchData.EstimateSwitchReportLength(unit); }
    void ShowLoadProgress(int percent, CSDevice* unit) override { session->m_unitSwitchData.ShowLoadProgress(percent, unit); }

    // Set by the fixture's constructor. The overrides use it without a null check, so nothing may
    // call them before that.
    CScanSession* session = nullptr;
};

// The row number shows up in several fields, so a test can tell from a value which row it came
// from: row 2 has the name E2, a MAC ending in 02, GID 0002 and the address 10.0.0.2. The prefix
// goes in front of the name and marks values as coming from this report.
CString EncoderRow(int r, const char* prefix)
{
    return CString::Formatted(u"%04d: DN=", r) + CString::FromUtf8(prefix) +
           CString::Formatted(u"E%d, MAC=00:00:00:00:01:%02X, GID=%04d, LINK=ON --       IP=10.0.0.%d , VA=HDMI, "
                              u"HPD=ON ,HCP=ON , AUD=2CH PCM --       AS=HDMI, AV=10, AB=10, AL=10, AM=10, AH=10, "
                              u"AD=10, MUTE=OFF --\r\n",
                              r, r, r, r);
}

// The input is r % 4 + 1, so row 3 shows input 4 and row 4 shows input 1; it differs from the row
// number and a mix-up of the two would be noticed. A wall of 0 prints VW=OFF with VID=000, another
// number prints ON with that number.
CString DecoderRow(int r, const char* prefix, int wall)
{
    return CString::Formatted(u"%04d: DN=", r) + CString::FromUtf8(prefix) +
           CString::Formatted(
               u"D%d, MAC=00:00:00:00:02:%02X, GID=0001, LINK=ON --       IP=10.0.1.%d, IN=%04d, OUT=ON , HPD=ON , "
               u"HCP=ON , DG=OFF --       AV=10, AB=10, AL=10, AM=10, AH=10, AD=10, MUTE=OFF --       VW=%s, VID=%03d "
               u"MWH=02, MWV=01, MWP=001, SWH=01, SWV=01 --       SWP=001, BWL=0001, BHL=0001, SWL=1, SHL=1, MSL=0 --"
               u"       MSR=0, MSU=0, MSD=0, SUH=0001, SUV=0001, SRR=0, VFC=0 --\r\n",
               r, r, r, r % 4 + 1, wall ? u"ON " : u"OFF", wall);
}

// The unit's full status report: its encoder and decoder tables, rows
// numbered as given (a missing number is a row the unit left out); output
// row r belongs to wall walls[r - 1] (0 none).
std::string SwitchReport(const std::vector<int>& inputRows, const std::vector<int>& outputRows,
                         const std::vector<int>& walls, const char* prefix = "")
{
    CString text = u"STAA\r\n------------------------------\r\nNX470ENC Video Input Status\r\n";
    for (int r : inputRows)
        text += EncoderRow(r, prefix);
    text += u"NX470DEC Video Output Status\r\n";
    // A wall list shorter than the rows is allowed: with eight rows and walls {1, 1, 2, 2}, rows 5
    // to 8 get wall 0.
    for (int r : outputRows)
        text += DecoderRow(r, prefix, r - 1 < static_cast<int>(walls.size()) ? walls[static_cast<size_t>(r - 1)] : 0);
    // The text ends with the console's prompt, and Report() expects the operation to be done once
    // its last character is in.
    return text.ToUtf8() + "ZV-NX470>";
}

std::vector<int> Rows(int n)
{
    std::vector<int> rows;
    for (int r = 1; r <= n; ++r)
        rows.push_back(r);
    return rows;
}

// The member order matters. The rig uses host and port, and ctx and data are references into the
// rig's session, so each must be declared after what it refers to; destruction then runs the other
// way round.
struct UnitSwitchData : ::testing::Test {
    // Before the session, whose devices keep it as their owner to the end.
    SwitchDataFrame frame;
    RecordingSessionHost host;
    RigCmdPort port;
    SessionRig rig{host, port};
    CScanContext& ctx = rig.session.m_scan;
    CUnitSwitchData& data = rig.session.m_unitSwitchData;
    // Plain pointers to the projects that the switchers hold, kept so that tests can read what was
    // recorded. The fixture does not delete them.
    RecordingProject* projects[3] = {};

    UnitSwitchData()
    {
        // Must come before the frame is handed to the switchers on the next line, since the frame
        // answers through this pointer.
        frame.session = &rig.session;
        ctx.RecreateSwitchers(&frame, 1);
        for (int i = 0; i < 3; ++i)
            ctx.GetSwitcher(i)->Project = projects[i] = new RecordingProject;
    }

    // An AV-over-IP unit of the project with a console session reading its
    // full status.
    CSDevice* Unit(int type, const char* ip, int connectionKind)
    {
        auto* d = new CSDevice();
        d->DeviceType = type;
        d->MainIPAddress = ip;
        d->ConnectionKind = connectionKind;
        // The owner is what leads from the unit's console session back to this frame and so to the
        // code under test.
        d->SetOwner(&frame);
        (IsEncoderType(type) ? ctx.m_arrEncoders : ctx.m_arrDecoders).push_back(d);
        return d;
    }
    // The report as the unit's console sends it, one character at a time.
    void Report(CSDevice& unit, const std::string& text)
    {
        // A second report from the same unit goes through the controller it already has.
        DeviceController* c = unit.Controller ? unit.Controller : AttachController(unit);
        c->CurrentOp = MC_OP_STAA;
        // Cleared first, so that the check after the loop proves this report ended the operation
        // and not an earlier one.
        c->OpDone = 0;
        for (char ch : text)
            c->OnReceivedChar(static_cast<BYTE>(ch));
        // A failed ASSERT here leaves this helper but not the test that called it.
        ASSERT_EQ(c->OpDone, 1);
    }
    // The 4K switcher as an 8x8 system built before, with `walls` walls.
    CSDevice& Built4k(int walls)
    {
        CSDevice& sw = *ctx.GetSwitcher(1);
        CSwitcherTables(sw).InitSwitcher(u"Hall", 8, 8, 1);
        sw.DeviceName = u"Hall";
        for (int k = 0; k < walls; ++k) {
            auto wall = std::make_unique<VideoWallInfo>();
            wall->Name = u"Old wall";
            // Walls of two outputs are laid side by side without overlap: the first starts at
            // output 1, the second at output 3.
            wall->MainFirst = 1 + 2 * k;
            wall->MainHor = 2;
            wall->MainVer = 1;
            sw.VideoWalls.push_back(std::move(wall));
        }
        return sw;
    }
};

// ---- adoption --------------------------------------------------------------------------------

TEST_F(UnitSwitchData, TheFirstUsbUnitsReportBecomesThe4kSwitcher)
{
    // The directly connected device is another unit: the data taken is the
    // reporting unit's, not its.
    auto* connected = new CSDevice();
    connected->DeviceType = 37;
    AddRow(connected->Inputs, u"Not this one");
    connected->NumInputs = 1;
    ctx.m_pConnectedDevice = connected;

    CSDevice* other = Unit(38, "10.0.1.9", 3);
    // Bits 0x10000 and 0x10 have to be gone after the adoption while bit 0x1 stays, which the
    // check for 0x0001 below relies on.
    other->Flags = 0x10011;
    CSDevice* unit = Unit(37, "10.0.0.1", 0);
    // Outputs 2 and 3 belong to wall 1 and output 1 to none, so one wall starting at output 2 is
    // expected.
    Report(*unit, SwitchReport(Rows(2), Rows(3), {0, 1, 1}));

    CSDevice& sw = *ctx.GetSwitcher(1);
    EXPECT_EQ(ctx.m_pSwitchFileSource, unit);
    EXPECT_EQ(sw.NewDeviceName, CString(u"4K Video Over IP Switcher 2x3"));
    ASSERT_EQ(sw.NumInputs, 2);
    ASSERT_EQ(sw.Inputs.size(), 2u);
    EXPECT_EQ(sw.Inputs[1]->Name, CString(u"E2"));
    EXPECT_EQ(sw.Inputs[1]->IP, CString(u"10.0.0.2"));
    EXPECT_EQ(sw.Inputs[1]->Index, -1);
    EXPECT_EQ(sw.Inputs[1]->Link, 0);
    ASSERT_EQ(sw.Outputs.size(), 3u);
    EXPECT_EQ(sw.Outputs[2]->Name, CString(u"D3"));
    // Row 3 of the report shows input 3 % 4 + 1 = 4.
    EXPECT_EQ(sw.Outputs[2]->Input, 4);
    EXPECT_EQ(sw.MainIPAddress, CString(u"10.0.0.1"));
    EXPECT_EQ(sw.MasterUnit, unit);
    EXPECT_EQ(sw.FamilyValue, 1);
    EXPECT_EQ(sw.ScanLinked, 1);
    EXPECT_EQ(sw.ConnectionWork, 1);  // built from the unit: online
    ASSERT_EQ(sw.VideoWalls.size(), 1u);
    EXPECT_EQ(sw.VideoWalls[0]->MainFirst, 2);
    EXPECT_EQ(other->Flags, 0x0001);
    EXPECT_EQ(ctx.m_pSelectedController, &sw);
    EXPECT_TRUE(port.tcpTargets.empty());  // nothing is sent to the units meanwhile
}

TEST_F(UnitSwitchData, AnNx5700UnitFillsTheNx5700SwitcherOnly)
{
    CSDevice* unit = Unit(39, "10.0.0.1", 0);
    // The tables are filled by hand and the adoption is called directly, so this test does not
    // depend on the report reader.
    for (int k = 0; k < 2; ++k) {
        AddRow(unit->Inputs, CString::Formatted(u"In%d", k + 1));
        AddRow(unit->Outputs, CString::Formatted(u"Out%d", k + 1));
    }
    // The counts are fields apart from the row vectors and have to be set to match them.
    unit->NumInputs = unit->NumOutputs = 2;
    data.AdoptUnitSwitchFile(unit, 0);
    EXPECT_EQ(ctx.GetSwitcher(2)->NewDeviceName, CString(u"NX5700 Video Over IP Switcher 2x2"));
    EXPECT_EQ(ctx.GetSwitcher(2)->Outputs[1]->Name, CString(u"Out2"));
    EXPECT_EQ(ctx.GetSwitcher(1)->NumInputs, 0);
    EXPECT_EQ(ctx.m_pSelectedController, nullptr);
    // Nothing is checked after this call; it passes when it returns without a crash.
    data.AdoptUnitSwitchFile(nullptr, 1);  // no unit: nothing
}

// ---- compatibility check ----------------------------------------------------------------------

TEST_F(UnitSwitchData, AMatchingReportIsTakenOverButOtherWallsAreNot)
{
    CSDevice& sw = Built4k(1);
    CSDevice* first = Unit(37, "10.0.0.9", 3);
    // With a source already set, a report is checked against the existing switcher instead of
    // being adopted as a new one.
    ctx.m_pSwitchFileSource = first;
    // The address equals the one in encoder row 3 of the report, which is how the unit's own name
    // below comes to be U-E3.
    CSDevice* unit = Unit(37, "10.0.0.3", 3);
    zvtest::ScriptedPrompts prompts;
    // The answer has to be queued before the report, because the prompt comes up while the
    // report's characters are being read.
    prompts.Answer(IDOK);
    // Eight inputs and outputs match the switcher, but the report has two walls where the switcher
    // has one. The names and addresses are therefore taken and the walls are refused.
    Report(*unit, SwitchReport(Rows(8), Rows(8), {1, 1, 2, 2}, "U-"));

    ASSERT_EQ(prompts.Prompts().size(), 1u);
    EXPECT_EQ(prompts.Prompts()[0].text, CString(WALLS_NOT_TAKEN));
    EXPECT_EQ(ctx.m_pSwitcherRef4k, unit);
    EXPECT_EQ(sw.MasterUnit, unit);
    EXPECT_EQ(sw.MainIPAddress, CString(u"10.0.0.3"));
    EXPECT_EQ(sw.Inputs[4]->Name, CString(u"U-E5"));
    EXPECT_EQ(sw.Outputs[7]->Name, CString(u"U-D8"));
    EXPECT_EQ(unit->OwnIo.Name, CString(u"U-E3"));  // its own row, found by its address
    ASSERT_EQ(sw.VideoWalls.size(), 1u);
    EXPECT_EQ(sw.VideoWalls[0]->Name, CString(u"Old wall"));
    // The title uses the switcher's own name, which the report did not change, and the unit's
    // address padded to three digits per part.
    EXPECT_EQ(projects[1]->props["Title_Text.value"], CString(u"Devezavuzi 4K AV 8x8 \"Hall\" (010.000.000.003)"));
    EXPECT_EQ(sw.ScanLinked, 1);
    EXPECT_EQ(sw.ConnectionWork, 1);  // linked to the unit that reported: online
    EXPECT_TRUE(host.Called("RefreshGui"));
}

TEST_F(UnitSwitchData, ReportsAreTakenOnlyAsFarAsTheirTablesReach)
{
    // Eight of each counted, but rows 5 and 8 left out of the report; walls
    // of the same number are copied by position.
    CSDevice& sw = Built4k(2);
    ctx.m_pSwitchFileSource = Unit(37, "10.0.0.9", 3);
    CSDevice* unit = Unit(37, "10.0.0.2", 3);
    zvtest::ScriptedPrompts prompts;
    prompts.Answer(IDOK);
    // The output table has six rows but its last row is numbered 7, and the count comes out as 7.
    // That differs from the switcher's 8, so this first check ends with the prompt.
    Report(*unit, SwitchReport({1, 2, 3, 4, 6, 7, 8}, {1, 2, 3, 4, 6, 7}, {0, 1, 1, 2, 0, 2, 2, 0}, "R-"));
    ASSERT_EQ(unit->NumOutputs, 7);
    EXPECT_TRUE(prompts.Prompts().size() == 1u && prompts.Prompts()[0].text == CString(NOT_COMPATIBLE));

    unit->NumOutputs = 8;  // counts agree, tables are short
    data.CheckSwitchFileCompatibility(unit);
    // Rows are copied by position, not by number: without row 5, the fifth row of the report is
    // encoder 6.
    EXPECT_EQ(sw.Inputs[4]->Name, CString(u"R-E6"));
    EXPECT_EQ(sw.Inputs[7]->Name, CString(u"Input 8"));  // no eighth row in the report
    EXPECT_EQ(sw.Outputs[5]->Name, CString(u"R-D7"));
    // The report has six output rows, so positions 0 to 5 are replaced and the seventh output
    // keeps its default name.
    EXPECT_EQ(sw.Outputs[6]->Name, CString(u"Output 7"));
    ASSERT_EQ(sw.VideoWalls.size(), 2u);
    EXPECT_EQ(sw.VideoWalls[1]->MainFirst, unit->VideoWalls[1]->MainFirst);
    // Still the one prompt from the report, so the second check passed without asking.
    EXPECT_EQ(prompts.Prompts().size(), 1u);
}

TEST_F(UnitSwitchData, ADifferentCountOnlyTellsTheUserAndMakesTheUnitMaster)
{
    CSDevice& sw = Built4k(1);
    ctx.m_pSwitchFileSource = Unit(37, "10.0.0.9", 3);
    // Four inputs in the report against eight in the switcher are enough to refuse it, although
    // the outputs agree.
    CSDevice* unit = Unit(38, "10.0.1.4", 3);
    zvtest::ScriptedPrompts prompts;
    prompts.Answer(IDOK);
    Report(*unit, SwitchReport(Rows(4), Rows(8), {}, "X-"));
    ASSERT_EQ(prompts.Prompts().size(), 1u);
    EXPECT_EQ(prompts.Prompts()[0].text, CString(NOT_COMPATIBLE));
    // The unit becomes the family's reference even when its data is refused, while the switcher's
    // own MasterUnit stays null.
    EXPECT_EQ(ctx.m_pSwitcherRef4k, unit);
    EXPECT_EQ(sw.Inputs[0]->Name, CString(u"Input 1"));
    EXPECT_EQ(sw.MasterUnit, nullptr);
    EXPECT_EQ(sw.ConnectionWork, 0);  // not linked: stays offline
    // Uses count() because [] would create the entry it is looking for.
    EXPECT_EQ(projects[1]->props.count("Title_Text.value"), 0u);

    // The master going away is forgotten with it.
    ctx.ForgetDevice(unit);
    EXPECT_EQ(ctx.m_pSwitcherRef4k, nullptr);
}

// ---- report length and progress ---------------------------------------------------------------

TEST_F(UnitSwitchData, ReportLengthComesFromTheFamilysMaster)
{
    CSDevice master4k, master5700, unit4k, unit5700;
    unit4k.DeviceType = 38;
    unit5700.DeviceType = 40;
    // The estimate is 520 for an output, 300 for an input and 2770 on top, so a 10x20 master gives
    // 10400 + 3000 + 2770 = 16170. A null unit, negative inputs or no outputs give 0, and a sum
    // too large for an int is held at INT_MAX.
    const struct {
        const char* what;
        int inputs, outputs;
        bool nx5700Master;
        const CSDevice* unit;
        int expected;
    } cases[] = {
        {"4K master 10x20", 10, 20, false, &unit4k, 20 * 520 + 10 * 300 + 2770},
        {"master without outputs", 10, 0, false, &unit4k, 0},
        {"NX5700 unit, no NX5700 master: the 4K one", 1, 1, false, &unit5700, 520 + 300 + 2770},
        {"NX5700 master", 2, 3, true, &unit5700, 3 * 520 + 2 * 300 + 2770},
        {"counts beyond any report", INT_MAX, INT_MAX, false, &unit4k, INT_MAX},
        {"negative counts", -5, 3, false, &unit4k, 0},
        {"no unit", 1, 1, false, nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CSDevice& master = c.nx5700Master ? master5700 : master4k;
        // The counts are set on the master and not on the asking unit, whose own tables play no
        // part in the expected values.
        master.NumInputs = c.inputs;
        master.NumOutputs = c.outputs;
        // Just one of the two references is set per case, so the third case shows an NX5700 unit
        // falling back to the 4K master.
        ctx.m_pSwitcherRef4k = c.nx5700Master ? nullptr : &master4k;
        ctx.m_pSwitcherRef5700 = c.nx5700Master ? &master5700 : nullptr;
        EXPECT_EQ(data.EstimateSwitchReportLength(c.unit), c.expected);
    }
    // Both references point to local devices, so they are cleared before these go out of scope;
    // the same step sets up the case without a master.
    ctx.m_pSwitcherRef4k = ctx.m_pSwitcherRef5700 = nullptr;
    EXPECT_EQ(data.EstimateSwitchReportLength(&unit4k), 0);  // no master
}

TEST_F(UnitSwitchData, LoadProgressMovesTheSliderOfTheFamilysSwitcher)
{
    CSDevice unit;
    unit.DeviceType = 39;
    data.ShowLoadProgress(42, &unit);
    EXPECT_EQ(projects[2]->props["Status_Load_Slider.visible"], CString(u"1"));
    EXPECT_EQ(projects[2]->props["Status_Load_Slider.value"], CString(u"42"));
    // A negative percentage hides the slider and puts it back to 0 instead of storing -1.
    data.ShowLoadProgress(-1, &unit);
    EXPECT_EQ(projects[2]->props["Status_Load_Slider.visible"], CString(u"0"));
    EXPECT_EQ(projects[2]->props["Status_Load_Slider.value"], CString(u"0"));
    EXPECT_TRUE(projects[1]->props.empty());
    // Two progress calls, two repaints: hiding the slider needs one as much as moving it does.
    EXPECT_EQ(host.Count("InvalidateCanvas"), 2);
}

}  // namespace
