// The settings the switcher, matrix, presentation and video-wall panels send:
// per family one table of (operation, argument) -> the exact bytes on the
// device's route, or the text the controller link builds for the operation it
// queued, in the order they leave, with the GUI refreshes and the waits between.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "comm/mc_controller.h"
#include "device/switcherpanelcommands.h"
#include "tests/support/devicetestsupport.h"

using V = std::vector<std::string>;

namespace {

// Keeps what the panels' operations hand to the device's route.
class RecordingDevice : public CSDevice {
public:
    // Keeps a reference to the caller's log, so the log has to outlive the device. The GUI hook,
    // the link and the repaint override write into that one vector, which is what lets a row check
    // their order against each other.
    explicit RecordingDevice(V& log) : m_log(log)
    {
        SetLinkGui(std::make_unique<NotedGuiRefreshes>(log));
        SetLink(std::make_unique<RecordingLink>(*this));
    }
    struct RecordingLink : CDeviceLink {
        explicit RecordingLink(RecordingDevice& d) : CDeviceLink(d), device(d) {}
        // Logs the text before deciding whether the command is taken, so a refused command still
        // shows up as the last text of a broken-off pass. With takes at 2, three commands leave
        // three log entries, and the calls return 1, 1 and 0.
        int SendCommand(CString text) override
        {
            device.m_log.push_back(text.ToUtf8());
            // Zero is never counted down further, so once the link has dropped it refuses every
            // later command until a test sets takes again. A negative value passes both checks and
            // accepts without counting.
            if (device.takes == 0)
                return 0;
            if (device.takes > 0)
                --device.takes;
            return 1;
        }
        RecordingDevice& device;
    };
    // How many more commands a route takes before the link drops (-1: all).
    int takes = -1;
    // Logged as a word of its own, so the expected lists can show that the repaint comes after the
    // link GUI's refresh.
    void RepaintWindow() override { m_log.push_back("repaint"); }

    // Rows named "In n" / "Out n", counts as the tables.
    void Rows(int inputs, int outputs)
    {
        // Counts and tables agree on return. Rows that later call resize on a table leave the
        // counts at 4 on purpose, to reach entries that are counted but have no row behind them.
        NumInputs = inputs;
        NumOutputs = outputs;
        // Clearing first lets an action call Rows again. RunRows has already built four rows per
        // table when a case asks for eight.
        Inputs.clear();
        Outputs.clear();
        for (int i = 1; i <= inputs; ++i) {
            Inputs.push_back(std::make_unique<IODeviceInfo>());
            // The number in the name is one-based while the table is zero-based, so Inputs[0]
            // holds "In 1". These names are the stored baseline: passing "In 1" for entry 0 counts
            // as unchanged.
            Inputs.back()->Name = CString::Formatted(u"In %d", i);
        }
        for (int i = 1; i <= outputs; ++i) {
            Outputs.push_back(std::make_unique<IODeviceInfo>());
            Outputs.back()->Name = CString::Formatted(u"Out %d", i);
        }
    }

private:
    V& m_log;
};

// One table line. The setup runs after the rows and the controller are in place and before the
// action. It mostly stores a value that differs from the one chosen, because many setters send
// nothing for a value already stored. The expected list is compared as a whole, so an extra
// command fails the row just as a lost one does.
struct Row {
    const char* what;
    int type;
    std::function<void(RecordingDevice&)> act;
    V expected;  // direct texts, "refresh"/"repaint", "wait N", "link <text>" for a queued operation
    std::function<void(RecordingDevice&)> setup = nullptr;
};

// Runs each row on a fresh device of its type with four rows per table and an
// idle controller link; the link's queued entries are read as the texts the
// link will send.
void RunRows(const std::vector<Row>& rows)
{
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // Declared ahead of the scripted UI and the device, which both hold on to it. Locals are
        // destroyed in reverse order, so the log goes last.
        V log;
        ScriptedDeviceUi ui;
        ui.log = &log;
        RecordingDevice d(log);
        d.DeviceType = r.type;
        d.Rows(4, 4);
        // Attached once the type and the rows are set, so the device is already complete when its
        // controller link arrives. A row's setup can still change the device afterwards.
        AttachController(d);
        if (r.setup)
            r.setup(d);
        r.act(d);
        // Queued operations are turned into text only after the action has returned. The "link"
        // entries therefore stand at the end of the log, even if an operation was queued before a
        // direct command went out.
        for (int entry : PendingEntries(*d.Controller)) {
            CString text;
            // A fatal assertion leaves RunRows at once, so the rows after this one are not run.
            // The macro needs a function returning void.
            ASSERT_TRUE(d.Controller->BuildCommandText(entry, text));
            log.push_back("link " + text.ToUtf8());
        }
        EXPECT_EQ(log, r.expected);
    }
}

}  // namespace

// Covers both ways of renaming. The single rename takes a flat entry number that runs through the
// inputs and then the outputs: with four of each, entry 2 is input 3 (SPI03), entry 4 is output 1
// (SPO01) and entry 7 is output 4 (SPO04). The bulk calls take whole arrays and send the names
// that differ from the stored ones.
TEST(SwitcherPanelCommands, NamesAreRenamedOneByOneOrSentTogether)
{
    using namespace ionames;
    const std::vector<Row> rows = {
        {"a rename sends blanks as full stops, then refreshes", 12,
         [](RecordingDevice& d) { EXPECT_TRUE(ApplyIoName(&d, 2, u"Blu Ray")); },
         {"SPI03WNBlu.Ray\r\n", "refresh", "repaint"}},
        {"the entry after the inputs is output 1", 12, [](RecordingDevice& d) { ApplyIoName(&d, 4, u"TV"); },
         {"SPO01WNTV\r\n", "refresh", "repaint"}},
        {"an unchanged name only refreshes", 12, [](RecordingDevice& d) { ApplyIoName(&d, 0, u"In 1"); },
         {"refresh", "repaint"}},
        {"letter case alone is a change", 12, [](RecordingDevice& d) { ApplyIoName(&d, 0, u"IN 1"); },
         {"SPI01WNIN.1\r\n", "refresh", "repaint"}},
        {"a long name goes whole", 12, [](RecordingDevice& d) { ApplyIoName(&d, 7, u"ABCDEFGHIJKLMNOPQRST"); },
         {"SPO04WNABCDEFGHIJKLMNOPQRST\r\n", "refresh", "repaint"}},
        {"an entry the table lacks only refreshes", 12,
         [](RecordingDevice& d) {
             // NumInputs stays at 4, so entry 3 still counts as input 4 although the table now
             // ends at input 2. The rename has to check the table size as well as the count.
             d.Inputs.resize(2);
             ApplyIoName(&d, 3, u"Lost");
         },
         {"refresh", "repaint"}},
        {"a line break or control character is refused whole", 12,
         [](RecordingDevice& d) {
             // A line break ends a command on the wire, so text after one inside a name would go
             // out as a line of its own. The call returns false and the name is dropped entirely,
             // not shortened at the break.
             EXPECT_FALSE(ApplyIoName(&d, 0, u"Cam\r\nSPCDF"));
             EXPECT_FALSE(ApplyIoName(&d, 0, u"Cam\x01"));
             // The two bad names sit at opposite ends, the first input and the last output, and
             // the six between them equal the stored names. An empty command list therefore shows
             // that both ends are checked.
             SendIoNames4x4(&d, {u"A\rB", u"In 2", u"In 3", u"In 4"}, {u"Out 1", u"Out 2", u"Out 3", u"Out\n4"});
             EXPECT_EQ(d.Inputs[0]->Name, u"In 1");
             EXPECT_EQ(d.Outputs[3]->Name, u"Out 4");
         },
         {"refresh", "repaint"}},
        {"the audio matrix's analog, PCM and output names", 11,
         [](RecordingDevice& d) {
             // With four inputs the flat list has four blocks of four: 0 to 3 are input names, 4
             // to 7 analog names, 8 to 11 PCM names, and outputs start at 12. Entry 5 is thus the
             // second analog name and goes out as SPI02AWN.
             ApplyOrb8x8IoName(&d, 5, u"MIC 2");   // entry N+1: analog name of input 2
             ApplyOrb8x8IoName(&d, 8, u"PCM");     // entry 2N: PCM name of input 1
             ApplyOrb8x8IoName(&d, 12, u"ZONE");   // entry 3N: output 1
             ApplyOrb8x8IoName(&d, 0, u"BLU RAY");
             // This model keeps its extra names in row fields that other kinds use differently:
             // the analog name in IP and the PCM name in MAC.
             EXPECT_EQ(d.Inputs[1]->IP, u"MIC 2");
             EXPECT_EQ(d.Inputs[0]->MAC, u"PCM");
         },
         {"SPI02AWNMIC.2\r\n", "refresh", "repaint", "SPI01PWNPCM\r\n", "refresh", "repaint", "SPO01WNZONE\r\n",
          "refresh", "repaint", "SPI01WNBLU.RAY\r\n", "refresh", "repaint"}},
        {"four names: changed ones as given, blanks kept", 29,
         [](RecordingDevice& d) {
             // Six of the eight names equal the stored ones and produce no command. The blank in
             // "Blu Ray" goes out as it is, whereas the single rename sends it as a full stop.
             SendIoNames4x4(&d, {u"In 1", u"Blu Ray", u"In 3", u"In 4"}, {u"Out 1", u"Out 2", u"Out 3", u"Hall"});
             EXPECT_EQ(d.Inputs[1]->Name, u"Blu Ray");
         },
         {"SPI02WNBlu Ray\r\n", "SPO04WNHall\r\n", "refresh", "repaint"}},
        {"eight names of the four-port model: only 1..4", 12,
         [](RecordingDevice& d) {
             // Eight rows are present here, so the stop after port 4 comes from the device type
             // and not from the table size.
             d.Rows(8, 8);
             SendIoNames8x8(&d, {u"a", u"b", u"c", u"d", u"e", u"f", u"g", u"h"},
                            {u"i", u"j", u"k", u"l", u"m", u"n", u"o", u"p"});
         },
         {"SPI01WNa\r\n", "SPI02WNb\r\n", "SPI03WNc\r\n", "SPI04WNd\r\n", "SPO01WNi\r\n", "SPO02WNj\r\n",
          "SPO03WNk\r\n", "SPO04WNl\r\n", "refresh", "repaint"}},
        {"eight names of the eight-port model: output 4 before input 5", 13,
         [](RecordingDevice& d) {
             d.Rows(8, 8);
             // One change in each of three blocks fixes the order for this model: output 4 leaves
             // first, then input 5, then output 8. Sending the inputs first and the outputs
             // afterwards would fail here.
             SendIoNames8x8(&d, {u"In 1", u"In 2", u"In 3", u"In 4", u"e", u"In 6", u"In 7", u"In 8"},
                            {u"Out 1", u"Out 2", u"Out 3", u"l", u"Out 5", u"Out 6", u"Out 7", u"p"});
         },
         {"SPO04WNl\r\n", "SPI05WNe\r\n", "SPO08WNp\r\n", "refresh", "repaint"}},
    };
    RunRows(rows);
    // No device: nothing, and no crash.
    EXPECT_FALSE(ApplyIoName(nullptr, 0, u"x"));
    SendIoNames8x8(nullptr, {}, {});
    // Only the counts are set and no rows are built, so the labels have to come from the counts.
    // Two inputs and one output give three labels, and 2 + 2 + 2 + 1 = 7 for the audio matrix, in
    // the order of the entry numbers the rename functions take.
    CSDevice d;
    d.NumInputs = 2;
    d.NumOutputs = 1;
    EXPECT_EQ(IoNameEntries(d), (std::vector<CString>{u"Input 1", u"Input 2", u"Output 1"}));
    EXPECT_EQ(Orb8x8IoNameEntries(d), (std::vector<CString>{u"Input 1", u"Input 2", u"Analog Input 1",
                                                             u"Analog Input 2", u"PCM Input 1", u"PCM Input 2",
                                                             u"Output 1"}));
}

// These setters store the value and queue an operation on the controller link, so the expected
// texts are what the link builds for the queued entry. They end in a bare carriage return, unlike
// the name commands with their line feed. A SystemID of 3 puts "A03" in front of the command.
TEST(SwitcherPanelCommands, MatrixSettersStoreThenQueueTheLinkOperation)
{
    // The EDID choice is one flat index over several sources. On the DSP matrix 3 gives H04, 9
    // gives C02 and 30 gives D15; on the G switcher 7 gives H08 and 8 gives D01. Control ports are
    // zero-based and go out one-based: port 2 becomes H03 and port 7 becomes E08. A record value
    // can carry two numbers: 258 is 1 * 256 + 2 and goes out as S2 and S02, while 1 is 0 * 256 + 1
    // and goes out as 1 and S01.
    const std::vector<Row> rows = {
        {"audio type through the unit address", 11, [](RecordingDevice& d) { orb8x8::SetInputAudioType(&d, 8, 4); },
         {"link A03SPI08AS4\r"}, [](RecordingDevice& d) { d.SystemID = 3; }},
        {"audio type, no address", 11, [](RecordingDevice& d) { orb8x8::SetInputAudioType(&d, 3, 3); },
         {"link SPI03AS3\r"}},
        {"the stored audio type again: nothing", 11, [](RecordingDevice& d) { orb8x8::SetInputAudioType(&d, 1, 1); },
         {}},
        {"mono flag", 11, [](RecordingDevice& d) { orb8x8::SetInputStereoMono(&d, 2, 1); }, {"link SPO02MNE\r"}},
        {"G switcher: default EDID 01 on input 1", 12, [](RecordingDevice& d) { fz8x8g::SetInputEdid(&d, 1, 8); },
         {"link SPCEDID01D01\r"}},
        {"G switcher: copy of output 8 on input 3", 13, [](RecordingDevice& d) { fz8x8g::SetInputEdid(&d, 3, 7); },
         {"link SPCEDID03H08\r"}},
        {"G switcher: output 2 off", 13, [](RecordingDevice& d) { fz8x8g::SetOutputOn(&d, 2, 0); }, {"link SPO02OFF\r"},
         [](RecordingDevice& d) { d.Sw_Enable[1] = 1; }},
        {"G switcher: digital audio 5 on", 13, [](RecordingDevice& d) { fz8x8g::SetDigitalAudioOut(&d, 5, 1); },
         {"link SPO05DAE\r"}},
        {"G switcher: analog audio and debug", 13,
         [](RecordingDevice& d) {
             fz8x8g::SetAnalogAudioOut(&d, 1, 1);
             // The value is stored as soon as the operation is queued, before the text has been
             // built. That pending operation is also what makes the link busy for the next call.
             EXPECT_EQ(d.Sw_Balance[0], 1);
             // The link is busy: refused with a word, and not stored.
             fz8x8g::SetOutputDebugMode(&d, 4, 1);
             EXPECT_EQ(d.Sw_ControlType[3], 0);
         },
         {"link SPO01AAE\r"}},
        {"G switcher: output 9 is no output", 13, [](RecordingDevice& d) { fz8x8g::SetOutputOn(&d, 9, 1); }, {}},
        {"DSP matrix: input 3 on", 10, [](RecordingDevice& d) { vex8x8d::SetInputMode(&d, 3, 1); },
         {"link SPI03ON\r"}},
        {"DSP matrix: forced DVI on output 5", 10, [](RecordingDevice& d) { vex8x8d::SetOutputVideoFormat(&d, 5, 1); },
         {"link SPO05HFMD\r"}},
        {"DSP matrix: ARC 1 on", 10, [](RecordingDevice& d) { vex8x8d::SetOutputArc(&d, 1, 1); },
         {"link SPOARC01ON\r"}},
        {"DSP matrix: long range 2 on", 10, [](RecordingDevice& d) { vex8x8d::SetOutputLongRange(&d, 2, 1); },
         {"link SPO02LRMON\r"}},
        {"DSP matrix: HDMI copy 4", 10, [](RecordingDevice& d) { vex8x8d::SetInputEdid(&d, 2, 3); },
         {"link SPCEDID02H04\r"}},
        {"DSP matrix: CAT5 copy 2", 10, [](RecordingDevice& d) { vex8x8d::SetInputEdid(&d, 1, 9); },
         {"link SPCEDID01C02\r"}},
        {"DSP matrix: default 15", 10, [](RecordingDevice& d) { vex8x8d::SetInputEdid(&d, 8, 30); },
         {"link SPCEDID08D15\r"}},
        {"DSP matrix: relay 2 on", 10, [](RecordingDevice& d) { vex8x8d::OnRelayClicked(&d, 1, 1); },
         {"link SPC2RLY ON\r"}},
        {"DSP matrix: relay 1 off", 10, [](RecordingDevice& d) { vex8x8d::OnRelayClicked(&d, 0, 0); },
         {"link SPC1RLY OFF\r"}, [](RecordingDevice& d) { d.Sw_Relay[0] = 1; }},
        {"control port: Set New IR over a stored 257", 10,
         [](RecordingDevice& d) { vex8x8d::OnControlSetNew(&d, 2, 2, 0, 1); }, {"link SPOH03IRR1S01\r"},
         [](RecordingDevice& d) { d.Sw_Control2[2] = 257; }},
        {"control port: Add New IR over a stored 257", 10,
         [](RecordingDevice& d) { vex8x8d::OnControlAddNew(&d, 2, 2, 0, 1); }, {"link SPOH03IR1S01\r"},
         [](RecordingDevice& d) { d.Sw_Control2[2] = 257; }},
        {"control port: the third kind on CAT5 port 1", 10,
         [](RecordingDevice& d) { vex8x8d::OnControlAddNew(&d, 3, 0, 2, 5); }, {"link SPOC01TRO5\r"}},
        {"control port: RS-232 on external port 8", 10,
         [](RecordingDevice& d) { vex8x8d::OnControlSetNew(&d, 0, 7, 1, 258); }, {"link SPE08RSS2S02\r"}},
        {"control port: the stored record again", 10,
         [](RecordingDevice& d) { vex8x8d::OnControlSetNew(&d, 2, 2, 0, 0); }, {}},
        {"auto-sense", 17, [](RecordingDevice& d) { presentation::OnAutoSenseModeSelected(&d, 2); },
         {"link SPCAS2\r"}},
        {"wall plate's auto switch", 46, [](RecordingDevice& d) { qmbstx::OnAutoSwitchModeSelected(&d, 1); },
         {"link SPCAS1\r"}},
    };
    RunRows(rows);
}

TEST(SwitcherPanelCommands, ControlPortsShowAndKeepTheSelectedPort)
{
    V log;
    RecordingDevice d(log);
    d.DeviceType = 10;
    // For output kind 0 the type is read from Sw_SerialIR and the value from Sw_Control4, both by
    // port. Each kind has its own pair of arrays: the refused change below would land in Sw_PCM
    // and Sw_Control3 for kind 1.
    d.Sw_SerialIR[7] = 1;
    d.Sw_Control4[7] = 513;
    vex8x8d::ControlPortRecord shown;
    ASSERT_TRUE(vex8x8d::OnControlOutputSelected(&d, 0, 7, &shown));
    EXPECT_EQ(shown.type, 1);
    EXPECT_EQ(shown.value, 513);
    EXPECT_EQ(d.ControlOutputSelected, 0);
    EXPECT_EQ(d.ControlPortSelected, 7);
    // Kind 4 and port 8 are each one past the end, since kinds run from 0 to 3 and ports from 0 to
    // 7. A refused lookup leaves the remembered selection alone.
    EXPECT_FALSE(vex8x8d::OnControlCurrent(&d, 4, 0, &shown));
    EXPECT_FALSE(vex8x8d::OnControlCurrent(&d, 0, 8, &shown));
    EXPECT_EQ(d.ControlPortSelected, 7);
    // Without a link the user is told and the record is not stored: what is
    // shown stays what the unit has.
    ScriptedDeviceUi ui;
    // The values are read beforehand rather than taken to be zero, so the check holds whatever a
    // new device starts with.
    const int pcm = d.Sw_PCM[3];
    const int control = d.Sw_Control3[3];
    vex8x8d::OnControlSetNew(&d, 1, 3, 2, 9);
    EXPECT_EQ(d.Sw_PCM[3], pcm);
    EXPECT_EQ(d.Sw_Control3[3], control);
    // The selection does move to kind 1 although the change itself is refused. Only the port's
    // record is held back.
    EXPECT_EQ(d.ControlOutputSelected, 1);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].Find(u"it has no controller link yet"), -1) << ui.messages[0].ToUtf8();
    EXPECT_TRUE(log.empty());
}

// These panels write straight to the device's route and bypass the controller queue, so their
// texts appear in the log without the "link" prefix and in the exact order of the calls.
TEST(SwitcherPanelCommands, MultiviewAndVideoWallSendAtOnce)
{
    using namespace qdr4x4;
    const std::vector<Row> rows = {
        {"EDID: VIZoVO copy 3, then the same item", 29,
         [](RecordingDevice& d) {
             OnInputEdidSelected(&d, 2, 6);
             // The first call stored item 6, so the repeat is no change and sends nothing. Item 6
             // goes out as C 03; in the next row 15 becomes D 08 and 0 becomes H 01.
             OnInputEdidSelected(&d, 2, 6);
         },
         {"SPCEDID 02 C 03\r\n"}},
        {"EDID: default 08 and HDMI copy 1", 29,
         [](RecordingDevice& d) {
             OnInputEdidSelected(&d, 4, 15);
             // The setup stores 3 for input 1 so that choosing item 0 is a real change. Without a
             // different stored value the call would count as a repeat.
             OnInputEdidSelected(&d, 1, 0);
         },
         {"SPCEDID 04 D 08\r\n", "SPCEDID 01 H 01\r\n"}, [](RecordingDevice& d) { d.Sw_EDID[0] = 3; }},
        {"OSD of the multiviewer's inputs", 29,
         [](RecordingDevice& d) {
             OnOsdSelected(&d, 1, 1);
             OnOsdSizeSelected(&d, 3, 3);
             // The position command carries both coordinates, and the one not being changed comes
             // from the stored value. X = 120 goes out with the stored Y as 0120.0001, and Y = 40
             // then goes out as 0120.0040.
             OnOsdPositionXChanged(&d, 1, 120);
             OnOsdPositionYChanged(&d, 1, 40);
             // Input 5 is outside the four inputs and adds nothing to the log.
             OnOsdSelected(&d, 5, 1);
         },
         {"SPI 01 OSD ON\r\n", "SPI 03 OSS 3\r\n", "SPI 01 OSP 0120.0001\r\n", "SPI 01 OSP 0120.0040\r\n"}},
        {"outputs", 29,
         [](RecordingDevice& d) {
             OnPatternTypeSelected(&d, 4, 9);
             OnVideoFormatSelected(&d, 1, 3);
             OnSerialIrSelected(&d, 2, 2);
             OnNoSignalMessageSelected(&d, 3, 1);
             OnNoSignalMessageSelected(&d, 3, 0);
         },
         {"SPO 04 PG 9\r\n", "SPO 01 VF 03\r\n", "SPO 02 IRS 2\r\n", "SPO03NOSON\r\n", "SPO03NOSOFF\r\n"}},
        {"video wall: OSD of output 4 and its size and place", 30,
         [](RecordingDevice& d) {
             hv4x4prok::OnOsdSelected(&d, 4, 1);
             // The on-screen flag of a wall output is kept in the input row of the same number,
             // although the command addresses the output.
             EXPECT_EQ(d.Inputs[3]->isVW, 1);
             hv4x4prok::OnOsdSizeSelected(&d, 2, 1);
             hv4x4prok::OnOsdPositionYChanged(&d, 2, 2059);
         },
         {"SPO 04 OSD ON\r\n", "SPO 02 OSS 1\r\n", "SPO 02 OSP 0001.2059\r\n"}},
        {"video wall: panel flip, sent on every click", 30,
         [](RecordingDevice& d) {
             hv4x4prok::OnPanelFlipClicked(&d, 3, 1);
             // The flip is not compared with a stored state, so the same click sends the same
             // command again. Output 0 in the last call is out of range and sends nothing.
             hv4x4prok::OnPanelFlipClicked(&d, 3, 1);
             hv4x4prok::OnPanelFlipClicked(&d, 3, 0);
             hv4x4prok::OnPanelFlipClicked(&d, 0, 1);
         },
         {"SPO 03 DU E\r\n", "SPO 03 DU E\r\n", "SPO 03 DU D\r\n"}},
        {"video wall: bezels, four blocks of four lines", 30,
         [](RecordingDevice& d) {
             hv4x4prok::Bezels b;
             // Index 1 is output 2. The sides left untouched stay at zero and are sent as well:
             // the apply always writes 16 lines, grouped by side as left, top, right, bottom. Each
             // group of four lines is handed over as a single command, hence four log entries and
             // not sixteen.
             b.right[1] = 99;
             b.bottom = {1, 2, 3, 4};
             hv4x4prok::OnBezelApply(&d, b);
             EXPECT_EQ(d.Outputs[1]->VW_MoveRight, 99);
             EXPECT_EQ(d.Outputs[3]->VW_MoveDown, 4);
         },
         {"SPO 01 VCL 00\r\nSPO 02 VCL 00\r\nSPO 03 VCL 00\r\nSPO 04 VCL 00\r\n",
          "SPO 01 VCT 00\r\nSPO 02 VCT 00\r\nSPO 03 VCT 00\r\nSPO 04 VCT 00\r\n",
          "SPO 01 VCR 00\r\nSPO 02 VCR 99\r\nSPO 03 VCR 00\r\nSPO 04 VCR 00\r\n",
          "SPO 01 VCB 01\r\nSPO 02 VCB 02\r\nSPO 03 VCB 03\r\nSPO 04 VCB 04\r\n"},
         [](RecordingDevice& d) { d.Outputs[1]->VW_MoveRight = 5; }},
        {"video wall: one side of one output", 30, [](RecordingDevice& d) { hv4x4prok::SendBezelTop(&d, 2, 7); },
         {"SPO 02 VCT 07\r\n"}},
        {"layout: mode, audio and border", 29,
         [](RecordingDevice& d) {
             // The mode, audio input and audio output choices are each followed by a refresh and a
             // repaint. The border, delay, preset and colour calls further down send their command
             // alone.
             OnScreenModeSelected(&d, 7);
             OnMvAudioInputSelected(&d, 3);
             OnMvAudioOutputClicked(&d, 1);
             OnMvAudioOutputClicked(&d, 0);
             OnBorderLineSelected(&d, 0);
             OnBorderLineSelected(&d, 9);
             OnMvAudioDelayChanged(&d, 40);
             OnSavePreset(&d, 6);
             OnBorderColorChanged(&d, RGB(255, 0, 0));
             EXPECT_EQ(d.SelectedMode, 7);
             // RGB keeps red in the lowest byte, so pure red is stored as 255. The command spells
             // out the three parts in decimal instead, as 255.000.000.
             EXPECT_EQ(d.Sw_ScreenSettings[1], 255);
             EXPECT_EQ(d.Sw_ScreenSettings[7], 40);
         },
         {"SPMVSM7\r\n", "refresh", "repaint", "SPMAS03\r\n", "refresh", "repaint", "SPMAE\r\n", "refresh", "repaint",
          "SPMAD\r\n", "refresh", "repaint", "SPMBLW0\r\n", "SPMBLW9\r\n", "SPMAD040\r\n", "SPM VSS 6\r\n",
          "SPM BLC 255.000.000\r\n"}},
        {"layout: a source window, start X first", 29,
         [](RecordingDevice& d) {
             // The four fields are start X, start Y, end X and end Y, and each call sends the
             // whole window from the stored values. End Y = 1000 goes out alone in the last field,
             // and the end X call that follows carries it along.
             OnSourceEndYChanged(&d, 2, 1000);
             OnSourceEndXChanged(&d, 2, 1000);
             // Four digits are a minimum width and not a limit, so 12345 goes out with all five.
             // Source 3 has a window of its own and takes over nothing from source 2.
             OnSourceStartXChanged(&d, 3, 12345);
             OnSourceStartYChanged(&d, 5, 1);
         },
         {"SPM 02 XY 0000.0000.0000.1000\r\n", "SPM 02 XY 0000.0000.1000.1000\r\n",
          "SPM 03 XY 12345.0000.0000.0000\r\n"}},
        {"a table shorter than four rows sends nothing for the missing row", 29,
         [](RecordingDevice& d) {
             d.Inputs.resize(1);
             d.Outputs.resize(1);
             OnOsdSelected(&d, 2, 1);
             OnPatternTypeSelected(&d, 2, 1);
             SourcePriorities r;
             // Output 1 still has its row, yet the call fails, because moving one priority can
             // shift the other three and so needs all four rows.
             EXPECT_FALSE(OnSourcePrioritySelected(&d, 1, 2, &r));
         },
         {}},
    };
    RunRows(rows);
}

// Checks the reordering first as a plain calculation and then through the device. The chosen
// source takes the new priority and the sources it passes move by one place to fill the gap. The
// result stays distinct when the start was distinct.
TEST(SwitcherPanelCommands, PriorityReorderKeepsTheFourDistinct)
{
    struct Case {
        std::array<int, 4> before;
        int source, priority;
        std::array<int, 4> after;
        int code;
    };
    // First case: source 1 goes from 1 to 3, so the holders of 2 and 3 each drop by one, giving 3,
    // 1, 2, 4. Second case: source 4 goes from 4 to 1, so 3, 1 and 2 each rise by one, giving 4,
    // 2, 3, 1. The code is the four digits read as one number. From four equal values the others
    // are only raised by one, so 2, 1, 2, 2 keeps its duplicates.
    const Case cases[] = {
        {{1, 2, 3, 4}, 1, 3, {3, 1, 2, 4}, 3124},
        {{3, 1, 2, 4}, 4, 1, {4, 2, 3, 1}, 4231},
        {{1, 1, 1, 1}, 2, 1, {2, 1, 2, 2}, 2122},
        {{1, 2, 3, 4}, 2, 2, {1, 2, 3, 4}, 1234},
        {{4, 3, 2, 1}, 4, 4, {3, 2, 1, 4}, 3214},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const auto r = qdr4x4::ReorderPriorities(c.before, c.source, c.priority);
        EXPECT_EQ(r.priority, c.after);
        EXPECT_EQ(r.code, c.code);
    }

    // On the device: stored in the rows and as the screen priority, nothing
    // sent, and the log says so.
    V log;
    RecordingDevice d(log);
    RecordingFrame frame;
    d.SetOwner(&frame);
    d.DeviceType = 29;
    d.Rows(4, 4);
    // Source k's priority is held in output row k as VW_Rotate. The rows have to start as 1, 2, 3,
    // 4 for the results below to match the first two cases of the table.
    for (int k = 0; k < 4; ++k)
        d.Outputs[k]->VW_Rotate = k + 1;
    qdr4x4::SourcePriorities r;
    ASSERT_TRUE(qdr4x4::OnSourcePrioritySelected(&d, 1, 3, &r));
    EXPECT_EQ(r.code, 3124);
    EXPECT_EQ(d.Sw_ScreenSettings[4], 3124);
    EXPECT_EQ(d.Outputs[1]->VW_Rotate, 1);
    // Works on from the 3, 1, 2, 4 stored by the call before, so it also shows that the new order
    // was written back to the rows.
    ASSERT_TRUE(qdr4x4::OnSourcePrioritySelected(&d, 4, 1, &r));
    EXPECT_EQ(d.Sw_ScreenSettings[4], 4231);
    EXPECT_TRUE(log.empty()) << "the unit is not told";
    ASSERT_EQ(frame.logLines.size(), 2u);
    EXPECT_NE(frame.logLines[1].Find(u"4231 kept; not sent"), -1) << frame.logLines[1].ToUtf8();
    // Priorities run from 1 to 4. A value outside them, like a null device, is answered with
    // false.
    EXPECT_FALSE(qdr4x4::OnSourcePrioritySelected(&d, 1, 5, &r));
    EXPECT_FALSE(qdr4x4::OnSourcePrioritySelected(nullptr, 1, 1, &r));
}

TEST(SwitcherPanelCommands, PresentationSwitchersSendTheirChoices)
{
    using namespace presentation;
    const std::vector<Row> rows = {
        {"audio source, HDBT control, long range", 20,
         [](RecordingDevice& d) {
             OnAudioOutputSourceSelected(&d, 2);
             OnHdbtInputControlSelected(&d, 2);
             OnInputLongRangeClicked(&d, 1);
             OnInputLongRangeClicked(&d, 0);
             OnOutputLongRangeClicked(&d, 1);
             // The HDBT control choice for input 1 is kept in the first Sw_SerialIR slot, an array
             // the DSP matrix uses for control port types.
             EXPECT_EQ(d.Sw_SerialIR[0], 2);
         },
         {"SPOAS2\r", "SPI01HBC2\r", "SPI01LRM ON\r", "SPI01LRM OFF\r", "SPO02LRMON\r"}},
        {"the HDBT output is output 1 on type 26", 26,
         [](RecordingDevice& d) { OnOutputLongRangeClicked(&d, 1); }, {"SPO01LRMON\r"}},
        {"apply with the amplifier and cameras disabled", 18,
         [](RecordingDevice& d) {
             // The choice lists output 1, output 2, analog audio, digital audio, amplifier,
             // microphone and number of cameras. The commands leave in the same order with a wait
             // of 300 between steps, but none between the two outputs.
             OnApplyVideoAudio(&d, {1, 0, 1, 0, 1, 0, 0});
             EXPECT_EQ(d.RsbModeSet, 1);
             // CamAmpControl combines two flags: 1 for cameras and 2 for the amplifier. It starts
             // at 1 here; zero cameras clear the first flag and the amplifier sets the second,
             // giving 2. With both on it is 3.
             EXPECT_EQ(d.CamAmpControl, 2);
             EXPECT_EQ(d.CamNumber, 0);
         },
         {"SPO01ON\r", "SPO02OFF\r", "wait 300", "SPOAAE\r", "wait 300", "SPODAD\r", "wait 300", "SPOAMPON\r",
          "wait 300", "SPOMICOFF\r", "wait 300", "SPC CAM 0\r", "wait 300", "SPC RSB 3\r", "refresh", "repaint"},
         [](RecordingDevice& d) { d.CamAmpControl = 1; }},
        {"apply on a one-output model, three cameras", 22,
         [](RecordingDevice& d) { OnApplyVideoAudio(&d, {0, 1, 0, 1, 0, 1, 3}); },
         {"SPO OFF\r", "wait 300", "SPOAAD\r", "wait 300", "SPODAE\r", "wait 300", "SPOAMPOFF\r", "wait 300",
          "SPOMICON\r", "wait 300", "SPC CAM 3\r", "wait 300", "SPC RSB 3\r", "refresh", "repaint"}},
        {"types 26 and 27 send the words of their hidden boxes too", 27,
         [](RecordingDevice& d) {
             // A camera count of -1 means no choice was made. Both the camera command and the RSB
             // command after it are left out, so the pass ends with the wait that follows the
             // microphone.
             OnApplyVideoAudio(&d, {1, 1, 0, 0, 0, 0, -1});
             EXPECT_EQ(d.Sw_Enable[1], 1);
             EXPECT_EQ(d.CamNumber, 1) << "no camera chosen: kept";
         },
         {"SPO01ON\r", "SPO02ON\r", "wait 300", "SPOAAD\r", "wait 300", "SPODAD\r", "wait 300", "SPOAMPOFF\r",
          "wait 300", "SPOMICOFF\r", "wait 300", "refresh", "repaint"}},
        {"the -2 model of type 23: one camera at most", 23,
         [](RecordingDevice& d) {
             // Five cameras are cut to one. This model gets an on/off camera command instead of a
             // count and no RSB command, so RsbModeSet stays 0. The SpecControl value in the setup
             // is what selects the variant.
             OnApplyVideoAudio(&d, {1, 0, 0, 0, 0, 0, 5});
             EXPECT_EQ(d.CamNumber, 1);
             EXPECT_EQ(d.CamAmpControl, 1);
             EXPECT_EQ(d.RsbModeSet, 0);
         },
         {"SPO ON\r", "wait 300", "SPOAAD\r", "wait 300", "SPODAD\r", "wait 300", "SPOAMPOFF\r", "wait 300",
          "SPOMICOFF\r", "wait 300", "SPO CAM ON\r", "refresh", "repaint"},
         [](RecordingDevice& d) { d.SpecControl = 1; }},
        {"USB models: output, VGA EDID, resolution, aspect, picture", 25,
         [](RecordingDevice& d) {
             presentationusb::OnOutputOnClicked(&d, 0);
             presentationusb::OnVgaEdidSelected(&d, 3);
             presentationusb::OnOutputResolutionSelected(&d, 8);
             presentationusb::OnAspectRatioSelected(&d, 2);
             presentationusb::OnPictureModeSelected(&d, 1);
             // As the status reading stores the unit's "DEFAULT 3".
             EXPECT_EQ(d.Sw_EDID[1], 4);
             EXPECT_EQ(d.UsbValues[0], 8);
         },
         {"SPOOFF\r", "SPVEDID3\r", "SPVRES8\r", "SPVAR2\r", "SPVPM1\r"}},
        {"USB models: apply the video settings", 25,
         [](RecordingDevice& d) {
             presentationusb::VideoSettingsChoice c;
             c.tone = 3;
             // Field i is stored in UsbValues[4 + i], after the tone in slot 3: field 1 lands in
             // slot 5 and field 8 in slot 12. An empty text skips its field altogether, while
             // "abc" reads as 0 and is sent as 000. Three digits are the minimum width, so 5
             // becomes 005 and 1234 stays whole.
             c.texts = {u"5", u"1234", u"abc", u"", u"50", u"", u"", u"", u"7"};
             // Empties the queue so that the status request at the end of the pass is the one
             // entry left to read.
             DrainQueue(*d.Controller);
             presentationusb::OnApplyVideoSettings(&d, c);
             EXPECT_EQ(d.UsbValues[3], 3);
             EXPECT_EQ(d.UsbValues[5], 1234);
             EXPECT_EQ(d.UsbValues[6], 0);
             EXPECT_EQ(d.UsbValues[12], 7);
         },
         {"SPVCT3\r", "wait 100", "SPVCTR005\r", "wait 100", "SPVCTG1234\r", "wait 100", "SPVCTB000\r", "wait 100",
          "SPVPC050\r", "wait 100", "SPVAP007\r", "wait 100", "link STA\r"}},
        {"wall plate: EDIDs, input, output and debug", 46,
         [](RecordingDevice& d) {
             qmbstx::OnInput1EdidSelected(&d, 0);
             qmbstx::OnInput2EdidSelected(&d, 10);
             // The panel's index is zero-based, but both the command and the stored value are
             // one-based: 1 goes out as SI02 and is stored as 2.
             qmbstx::OnInputSelected(&d, 1);
             qmbstx::OnOutputOnClicked(&d, 1);
             qmbstx::OnDebugModeClicked(&d, 1);
             qmbstx::OnDebugModeClicked(&d, 0);
             EXPECT_EQ(d.Sw_EDID[1], 10);
             EXPECT_EQ(d.Sw_Input[0], 2);
         },
         {"SPCEDID01H01\r", "SPCEDID02D10\r", "SPO01SI02\r", "refresh", "repaint", "SPOON\r", "SPODBGON\r",
          "SPODBGOFF\r"}},
    };
    RunRows(rows);
}

// A link that drops during a pass: the values whose commands went out are
// stored, the rest keep what the unit was last sent or reported, and the pass
// ends at the first command no route took (no wait after it, no read-back).
TEST(SwitcherPanelCommands, PresentationPassesStoreOnlyWhatWentOut)
{
    // Output 1, analog, digital, CamAmpControl, microphone, cameras, RsbModeSet.
    using Stored = std::array<int, 7>;
    // One point at which the link gives up. The refused command is logged too, so the line count
    // includes it.
    struct Case {
        int takes;
        size_t lines;  // of the whole pass's log that went to the route
        Stored after;
    };
    // Ticked: output 1, analog, amplifier, microphone, two cameras; the unit
    // had digital on, one camera, nothing else.
    const Stored before{0, 0, 1, 1, 0, 1, 0};
    const V pass = {"SPO01ON\r", "SPO02OFF\r", "wait 300", "SPOAAE\r",  "wait 300", "SPODAD\r",
                    "wait 300",  "SPOAMPON\r", "wait 300", "SPOMICON\r", "wait 300", "SPC CAM 2\r",
                    "wait 300",  "SPC RSB 3\r"};
    // With takes at 3 the two outputs and the analog audio get through, and the digital command is
    // logged but refused. That is six lines with the two waits, and digital keeps its old 1. With
    // takes at 7 only the last command fails: everything else is stored and RsbModeSet stays 0.
    const Case cases[] = {
        {0, 1, before},
        {3, 6, {1, 1, 1, 1, 0, 1, 0}},
        {7, 14, {1, 1, 0, 3, 1, 2, 0}},
        {-1, 14, {1, 1, 0, 3, 1, 2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.takes);
        V log;
        ScriptedDeviceUi ui;
        ui.log = &log;
        RecordingDevice d(log);
        d.DeviceType = 18;
        // The starting state goes straight into the fields the pass writes: analog audio is
        // Sw_Balanced[0] and digital audio is Sw_Multiview[0]. The comparison below reads them
        // back in the same order.
        d.Sw_Enable[0] = before[0];
        d.Sw_Balanced[0] = before[1];
        d.Sw_Multiview[0] = before[2];
        d.CamAmpControl = before[3];
        d.MicControl = before[4];
        d.CamNumber = before[5];
        d.RsbModeSet = before[6];
        d.takes = c.takes;
        // The result is true only if the whole pass went out, which among these cases is the one
        // with no limit.
        EXPECT_EQ(presentation::OnApplyVideoAudio(&d, {1, 0, 1, 0, 1, 1, 2}), c.takes < 0);
        V expected(pass.begin(), pass.begin() + static_cast<long>(c.lines));
        // The GUI is refreshed after a broken-off pass as well, so the panel goes back to showing
        // what is stored.
        expected.insert(expected.end(), {"refresh", "repaint"});
        EXPECT_EQ(log, expected);
        // The extra parentheses keep the commas inside the braces from being taken as separate
        // macro arguments.
        EXPECT_EQ((Stored{d.Sw_Enable[0], d.Sw_Balanced[0], d.Sw_Multiview[0], d.CamAmpControl, d.MicControl,
                          d.CamNumber, d.RsbModeSet}),
                  c.after);
    }

    // The scaler's "Apply" and its choices sent at once.
    V log;
    ScriptedDeviceUi ui;
    ui.log = &log;
    RecordingDevice d(log);
    d.DeviceType = 25;
    // The broken-off pass needs a working controller link here. Otherwise an empty queue would not
    // show that the read-back was held back.
    AttachController(d);
    DrainQueue(*d.Controller);
    // A value unlike the 1234 about to be sent, so that a field stored in spite of the refusal
    // would show.
    d.UsbValues[5] = 40;
    // The tone and field 0 are taken and field 1 is refused after being logged. Slot 5 keeps its
    // 40, and field 8 is never reached, which leaves slot 12 at 0.
    d.takes = 2;
    presentationusb::VideoSettingsChoice c;
    c.tone = 3;
    c.texts = {u"5", u"1234", u"", u"", u"", u"", u"", u"", u"7"};
    EXPECT_FALSE(presentationusb::OnApplyVideoSettings(&d, c));
    EXPECT_EQ(log, (V{"SPVCT3\r", "wait 100", "SPVCTR005\r", "wait 100", "SPVCTG1234\r"}));
    EXPECT_EQ(d.UsbValues[3], 3);
    EXPECT_EQ(d.UsbValues[4], 5);
    EXPECT_EQ(d.UsbValues[5], 40);
    EXPECT_EQ(d.UsbValues[12], 0);
    EXPECT_TRUE(PendingEntries(*d.Controller).empty()) << "no read-back";
    d.Sw_EDID[1] = 2;
    // The count has already run down to zero, so these single choices are refused too. They return
    // false and leave their stored values as they were.
    EXPECT_FALSE(presentationusb::OnVgaEdidSelected(&d, 3));
    EXPECT_FALSE(presentationusb::OnOutputResolutionSelected(&d, 8));
    EXPECT_EQ(d.Sw_EDID[1], 2);
    EXPECT_EQ(d.UsbValues[0], 0);
    d.takes = -1;
    EXPECT_TRUE(presentationusb::OnVgaEdidSelected(&d, 3));
    EXPECT_EQ(d.Sw_EDID[1], 4);
}

TEST(SwitcherPanelCommands, ButtonsModeIsSentUnlessInTheBootloader)
{
    V log;
    RecordingDevice d(log);
    d.DeviceType = 13;
    // The mode is not compared with the stored one, so choosing 2 twice sends it twice.
    EXPECT_TRUE(fz8x8g::OnButtonsModeSelected(&d, 2));
    EXPECT_TRUE(fz8x8g::OnButtonsModeSelected(&d, 2));
    // Mode 3 returns true but is neither sent nor stored: the value stays 2 and the log holds just
    // the two earlier commands.
    EXPECT_TRUE(fz8x8g::OnButtonsModeSelected(&d, 3));
    EXPECT_EQ(d.MatrixControlValues[0], 2);
    // Puts the device in the bootloader state. From here the mode is refused before anything is
    // sent or stored.
    d.SetLinkState(1);
    EXPECT_FALSE(fz8x8g::OnButtonsModeSelected(&d, 1)) << "the panel shows the stored mode again";
    EXPECT_EQ(d.MatrixControlValues[0], 2);
    EXPECT_EQ(log, (V{"SPCFCM2\r", "SPCFCM2\r"}));
}

// Most of these calls have no result to check, so the test passes if they return without touching
// the pointer.
TEST(SwitcherPanelCommands, NothingWithoutADevice)
{
    // Every operation accepts a null device.
    fz8x8g::SetInputEdid(nullptr, 1, 1);
    vex8x8d::OnControlSetNew(nullptr, 0, 0, 1, 1);
    vex8x8d::OnControlTypeSelected(nullptr, 0, 0, 1);
    qdr4x4::OnMvAudioOutputClicked(nullptr, 1);
    hv4x4prok::OnBezelApply(nullptr, {});
    presentation::OnApplyVideoAudio(nullptr, {});
    presentationusb::OnApplyVideoSettings(nullptr, {});
    qmbstx::OnInputSelected(nullptr, 0);
    // With no device the answer is true, not the false of the bootloader case, which tells the
    // panel to go back to the stored mode.
    EXPECT_TRUE(fz8x8g::OnButtonsModeSelected(nullptr, 1));
}
