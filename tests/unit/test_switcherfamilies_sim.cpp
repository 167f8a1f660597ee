// The switcher families against their simulated units: each unit prints its
// family's own status report and name replies, one value of it is changed,
// the program reads the unit over its controller link (a pty pair, the
// link's real session), and the change must reach both the device record
// that the family's panel reads and the family's controller GUI, through the
// refresh that the link's status read runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "comm/commthread.h"
#include "comm/mc_controller.h"
#include "device/replyfields.h"
#include "gui/generated/controllergui.h"
#include "tests/support/devicetestsupport.h"
#include "platform/messages.h"
#include "tests/sim/mcconsole.h"
#include "tests/support/linkticks.h"
#include "tests/support/ptypair.h"
#include "tests/support/guirefreshsupport.h"

namespace {

// Each case runs the same path: Read starts a simulated unit, applies the case's change to its
// state, opens the link and runs it until the status has been read. Then check compares the values
// that arrived in the device, and the strings in gui are looked up among the writes that the
// recording project collected. The change is made before the link opens, so the first read already
// finds it. A new family needs only another entry in kFamilies.
struct FamilyCase {
    const char* name;
    int type;
    const char* model;  // the unit's model word ("-2": the second generation)
    int spec;           // the device's SpecControl
    int inputs, outputs;
    std::function<void(zvsim::McUnitState&)> change;
    std::function<void(CSDevice&, ReplyFields&)> check;
    std::vector<std::string> gui;  // writes the GUI refresh must have made
};

// GoogleTest finds this function through the namespace of FamilyCase and prints the case's name in
// its messages; without it, a struct like this is shown as raw bytes.
void PrintTo(const FamilyCase& c, std::ostream* os)
{
    *os << c.name;
}

// A device whose serial link is the slave end of a pty pair served by the
// simulated console, with a frame whose status read is on and a recording
// controller GUI.
class FamilyRead : public ::testing::TestWithParam<FamilyCase> {
protected:
    void TearDown() override
    {
        // The serving callback uses sim, and sim is destroyed before pty because it is declared
        // after it. Serving therefore has to stop here, while both still exist.
        pty.StopServing();
        // The notify window is shared by all links and points at a member of this fixture, so it
        // is cleared before that member goes away and the next test sets its own.
        CCommThread::SetNotifyWindow(nullptr);
        d.Project = nullptr;
    }

    // Opens the unit's link and reads it as "Read Device Settings" does:
    // the session's opening and its configuration read, then the status read
    // of a frame whose status read is on.
    void Read(const FamilyCase& c)
    {
        ASSERT_TRUE(pty.Ok());
        sim = std::make_unique<zvsim::McConsoleSim>(c.type, c.model);
        // Resize comes before the change, because the changes index route, outputOn and the names
        // by port.
        sim->State().Resize(c.inputs, c.outputs);
        c.change(sim->State());
        pty.Serve([this](std::string_view bytes) { return sim->Feed(bytes); });
        CCommThread::SetNotifyWindow(&window);
        frame.statusReadOn = true;
        // No identification runs in this test, so the type, variant and port counts it would
        // supply are set by hand, matching the simulated unit.
        d.DeviceType = c.type;
        d.SpecControl = c.spec;
        d.NumInputs = c.inputs;
        d.NumOutputs = c.outputs;
        // The rows the unit's identification left.
        for (int i = 1; i <= c.inputs; ++i) {
            d.Inputs.push_back(std::make_unique<IODeviceInfo>());
            d.Inputs.back()->Name.Format(u"Input %d", i);
        }
        for (int o = 1; o <= c.outputs; ++o) {
            d.Outputs.push_back(std::make_unique<IODeviceInfo>());
            d.Outputs.back()->Name.Format(u"Output %d", o);
        }
        d.SetOwner(&frame);
        d.Project = &project;
        d.SetLinkGui(std::make_unique<CControllerGui>(d));
        d.SerialThread = new CCommThread;
        ASSERT_TRUE(d.SerialThread->OpenPort(CString::FromUtf8(pty.SlavePath()), 115200, 1));
        // A reopen of the link (after a restart) finds the same unit, never a host port.
        d.ComPortPath = CString::FromUtf8(pty.SlavePath());
        d.Link().PortOpenFlag = true;
        d.ConnectionKind = 0;
        // Settled reads through d.Controller, so the controller has to be attached before the
        // ticks below start asking.
        AttachController(d);
        d.Link().OpenLinkSession();
        // Both conditions are needed: the status command appears in the log as soon as the unit
        // gets it, when its replies may still be on their way. If the wait fails, the commands the
        // unit received are printed.
        ASSERT_TRUE(zvtest::RunLinkTicks(d, window, pty, [this] { return StatusRead() && Settled(); }))
            << Commands();
    }
    std::string Commands()
    {
        // The log grows while the pty serves the unit, so it is read under the pty's lock. Neither
        // Commands nor StatusRead calls the other, so the lock is not taken twice.
        std::lock_guard<std::mutex> lock(pty.Lock());
        std::string all = "the unit got:";
        for (const std::string& l : sim->Log())
            all += " [" + l + "]";
        return all;
    }
    // The whole command is compared, so a longer one that merely contains STA does not count. With
    // an address it must have six characters: in "A01STA" the command starts at index 3.
    bool StatusRead()
    {
        std::lock_guard<std::mutex> lock(pty.Lock());
        // A multi-drop unit (11) gets the command behind its address ("A01STA").
        for (const std::string& l : sim->Log())
            if (l == "STA" || (l.size() == 6 && l[0] == 'A' && l.compare(3, 3, "STA") == 0))
                return true;
        return false;
    }
    bool Settled() const
    {
        // An empty queue alone is not enough, since the last command may have left it without
        // being finished; OpDone must be 1 as well.
        const DeviceController& c = *d.Controller;
        return c.IsQueueEmpty() && c.OpDone == 1;
    }

    zvtest::PtyPair pty;
    std::unique_ptr<zvsim::McConsoleSim> sim;
    platform::CollectingTarget window;
    ScriptedDeviceUi ui;
    RefreshFrame frame;
    RecordingGuiProject project;
    CSDevice d;
};

TEST_P(FamilyRead, AChangedStatusReachesTheDeviceAndTheControllerGui)
{
    const FamilyCase& c = GetParam();
    // An ASSERT inside Read returns only from Read. This wrapper ends the test too, so that no
    // values are checked after a link that never opened.
    ASSERT_NO_FATAL_FAILURE(Read(c));
    ReplyFields f(d);
    c.check(d, f);
    const std::vector<std::string>& writes = project.writes;
    // Each expected write has to occur somewhere in the record, spelled exactly; its position and
    // any further writes do not matter.
    for (const std::string& w : c.gui)
        EXPECT_NE(std::find(writes.begin(), writes.end(), w), writes.end()) << "no GUI write " << w;
    // The recorded writes are listed only on a failure, to show what the refresh wrote in place of
    // the missing string.
    if (::testing::Test::HasFailure())
        for (const std::string& w : writes)
            std::printf("  write %s\n", w.c_str());
}

// In the simulated unit's value names and in the GUI's control names ports count from 1, while the
// device's arrays count from 0: "AV2" is checked in Out_Volume[1]. A GUI string is page, control,
// property and value, and the page is empty for some families.
const FamilyCase kFamilies[] = {
    {"matrix_with_audio", 11, "ZV-ORB8x8", 0, 8, 8,
     [](zvsim::McUnitState& s) {
         s.values["AS3"] = 2;   // input 3 wired unbalanced L-/R-
         s.values["AA3"] = 2;   // associated with both
         s.values["AV2"] = 77;  // output 2's volume
         // The type and the number of output 4's audio source are separate values, and land in
         // Out_A_InType[3] and Out_A_Input[3].
         s.values["OAT4"] = 1, s.values["OA4"] = 6;
         s.values["NI"] = 16, s.values["NO"] = 8, s.values["EX"] = 2;
         s.inputNames[0] = "Lectern";
     },
     [](CSDevice& d, ReplyFields& f) {
         EXPECT_EQ(f.AAnalogEnable[2], 2);
         EXPECT_EQ(f.In_Link[2], 2);
         EXPECT_EQ(f.Out_Volume[1], 77);
         EXPECT_EQ(f.Out_A_InType[3], 1);
         EXPECT_EQ(f.Out_A_Input[3], 6);
         EXPECT_EQ(f.Out_Bass[4], 7);  // an unchanged port keeps its own value
         EXPECT_EQ(d.ExpInputsNum, 16);
         EXPECT_EQ(d.ExpOutputsNum, 8);
         EXPECT_EQ(d.ExpDevicesNum, 2);
         ASSERT_GE(d.Inputs.size(), 1u);
         EXPECT_EQ(d.Inputs[0]->Name, u"Lectern");
     },
     {"Switcher8x8_Page|NameInput_1|value|Lectern", "Switcher8x8_Page|ButtonIT_BOTH_3|value|down"}},
    {"g_matrix", 13, "ZV-FZ8x8G", 0, 8, 8,
     [](zvsim::McUnitState& s) {
         // 263 does not fit in one byte; a reader that kept only eight bits would give 7.
         s.values["EDID2"] = 256 + 7;
         s.values["AVM"] = 2;
         s.values["OAA5"] = 1;
         // The index is the output from 0 and the value the input from 1: output 3 takes input 5,
         // hence "SwitchOutput_3" with value 5.
         s.route[2] = 5;
         s.inputNames[1] = "Podium";
     },
     [](CSDevice& d, ReplyFields& f) {
         EXPECT_EQ(f.In_EDID[1], 263);
         EXPECT_EQ(f.AVSwitchingMode, 2);
         EXPECT_EQ(f.Out_Balance[4], 1);
         EXPECT_EQ(f.Out_Input[2], 5);
         ASSERT_GE(d.Inputs.size(), 2u);
         EXPECT_EQ(d.Inputs[1]->Name, u"Podium");
     },
     {"|NameInput_2|value|Podium", "|SwitchOutput_3|value|5"}},
    {"g_matrix_second_generation", 13, "ZV-FZ8x8G-2", 1, 8, 8,
     [](zvsim::McUnitState& s) {
         s.values["EDID1"] = 4;  // a copy of output 4's EDID
         s.values["DA2"] = 1;
         s.outputOn[3] = 0;
         s.inputNames[2] = "Camera 3";
         s.outputNames[6] = "Confidence";
         s.route[5] = 2;
     },
     [](CSDevice& d, ReplyFields& f) {
         EXPECT_EQ(f.In_EDID[0], 4);
         EXPECT_EQ(f.Out_D_InType[1], 1);
         EXPECT_EQ(f.Out_Enable[3], 0);
         // Output 3 was left on, which shows that switching off output 4 did not reach its
         // neighbour.
         EXPECT_EQ(f.Out_Enable[2], 1);
         ASSERT_GE(d.Outputs.size(), 7u);
         EXPECT_EQ(d.Inputs[2]->Name, u"Camera 3");
         EXPECT_EQ(d.Outputs[6]->Name, u"Confidence");
         EXPECT_EQ(f.Out_Input[5], 2);
     },
     {"|NameInput_3|value|Camera 3", "|NameOutput_7|value|Confidence", "|SwitchOutput_6|value|2"}},
    // The controller GUI's mute state of output 1 reads the audio paths the
    // report filled: HDMI audio and analog audio off read as muted.
    {"g_matrix_second_generation_mute", 13, "ZV-FZ8x8G-2", 1, 8, 8,
     [](zvsim::McUnitState& s) {
         s.outputOn[0] = 0;
         s.values["OAA1"] = 0;
     },
     [](CSDevice&, ReplyFields& f) {
         EXPECT_EQ(f.Out_Enable[0], 0);
         EXPECT_EQ(f.Out_Balance[0], 0);
     },
     {"|AudioMuteOn_Button|value|down", "|AudioMuteOff_Button|value|up"}},
    {"dsp_matrix", 10, "ZV-Vex8x8D", 0, 8, 8,
     [](zvsim::McUnitState& s) {
         // The sum is stored whole, so the device is expected to hold 130, not the output number
         // 2.
         s.values["EDID4"] = 128 + 2;  // a copy of CAT5 output 2
         s.values["RLY2"] = 1;
         s.values["AV3"] = 66;
         s.values["XS2"] = 512 + 3;
         s.values["LRM5"] = 0;
         s.outputNames[0] = "Projector";
         s.route[2] = 7;
     },
     [](CSDevice& d, ReplyFields& f) {
         EXPECT_EQ(f.In_EDID[3], 130);
         EXPECT_EQ(f.Relay_OnOff[1], 1);
         EXPECT_EQ(f.Out_Volume[2], 66);
         EXPECT_EQ(f.ExtIO_ControlSource[1], 515);
         EXPECT_EQ(f.Out_LRM[4], 0);
         // Output 1 was not changed; its 1 shows that the 0 for output 5 went to that row alone.
         EXPECT_EQ(f.Out_LRM[0], 1);
         ASSERT_GE(d.Outputs.size(), 1u);
         EXPECT_EQ(d.Outputs[0]->Name, u"Projector");
         EXPECT_EQ(f.Out_Input[2], 7);
     },
     {"Switcher_Page|NameOutput_1|value|Projector", "Switcher_Page|SwitchOutput_3|value|7"}},
    {"multiview_matrix", 29, "ZV-QDR4x4Pro", 0, 4, 4,
     [](zvsim::McUnitState& s) {
         s.values["EDID3"] = 10;  // default EDID 3
         s.values["MODE"] = 7;
         s.values["MVAI"] = 4;
         s.inputNames[1] = "Lectern Cam";
         s.outputNames[3] = "Side Screen";
     },
     [](CSDevice& d, ReplyFields& f) {
         EXPECT_EQ(f.In_EDID[2], 10);
         // This family's MODE goes to SelectedMode, while the video wall processor's MODE goes to
         // VW_Mode.
         EXPECT_EQ(d.SelectedMode, 7);
         EXPECT_EQ(f.MVAudioInput, 4);
         ASSERT_GE(d.Outputs.size(), 4u);
         EXPECT_EQ(d.Inputs[1]->Name, u"Lectern Cam");
         EXPECT_EQ(d.Outputs[3]->Name, u"Side Screen");
     },
     {"|Source2_Button|text|Lectern Cam", "|Display4_Button|text|Side Screen", "|MVASource4_Button|value|down"}},
    {"video_wall_processor", 30, "ZV-HV4x4ProK", 0, 4, 4,
     [](zvsim::McUnitState& s) {
         s.values["FLIP2"] = 1;
         s.values["BZT3"] = 42;
         s.values["MODE"] = 5;
         s.outputNames[3] = "Wall BR";
     },
     [](CSDevice& d, ReplyFields& f) {
         ASSERT_GE(d.Outputs.size(), 4u);
         // FLIP2 and BZT3 arrive in the output rows of the device itself, not in the reply fields,
         // so the rows have to exist before they are read.
         EXPECT_EQ(d.Outputs[1]->VW_Rotate, 1);
         EXPECT_EQ(d.Outputs[2]->VW_MoveUp, 42);
         EXPECT_EQ(f.VW_Mode, 5);
         EXPECT_EQ(d.Outputs[3]->Name, u"Wall BR");
     },
     {"|Display4_Button|text|Wall BR", "|VW_1x2Mir_Button|value|down"}},
    {"presentation_switcher", 18, "ZV-GM42", 0, 4, 2,
     [](zvsim::McUnitState& s) {
         // Input 3 is HDMI 2 on this unit's panel, so the GUI must press "Input_HDMI_2". In the
         // same way the name of input 4 goes to "Input_Name_HDMI_3".
         s.route[0] = 3;
         s.values["LINK3"] = 1;
         s.values["AS"] = 0;
         s.values["MIC"] = 0;
         s.values["BALO"] = 0, s.values["PCMO"] = 1, s.values["AMP"] = 1;
         s.values["CAM"] = 3;
         s.name = "Boardroom";
         s.inputNames[3] = "Laptop";
     },
     [](CSDevice& d, ReplyFields& f) {
         EXPECT_EQ(f.Out_Input[0], 3);
         EXPECT_EQ(f.In_Link[2], 1);
         EXPECT_EQ(d.AutoSense, 0);
         EXPECT_EQ(d.MicControl, 0);
         EXPECT_EQ(f.AAnalogEnable[0], 0);
         EXPECT_EQ(f.ADigitalEnable[0], 1);
         EXPECT_EQ(d.CamNumber, 3);
         // Two bits in one value: 1 for camera control and 2 for the amplifier, together 3. The
         // next case tests the camera bit alone with & 1.
         EXPECT_EQ(d.CamAmpControl, 3);  // camera control and amplifier mode on
         EXPECT_EQ(d.DeviceName, u"Boardroom");
         ASSERT_GE(d.Inputs.size(), 4u);
         EXPECT_EQ(d.Inputs[3]->Name, u"Laptop");
     },
     {"Switcher_Page|Input_HDMI_2|value|down", "Switcher_Page|Input_Name_HDMI_3|value|Laptop",
      "Switcher_Page|Input_Auto_Sense|visible|0"}},
    {"presentation_switcher_hdbt_input", 21, "ZV-UGM72U", 0, 4, 2,
     [](zvsim::McUnitState& s) {
         s.values["LINK1"] = 0;
         s.values["LINK3"] = 1;
         s.values["CAM"] = 0;
         s.route[0] = 3;
         s.route[1] = 4;
     },
     [](CSDevice& d, ReplyFields& f) {
         EXPECT_EQ(f.In_Link[0], 0);
         EXPECT_EQ(f.In_Link[2], 1);
         // In_OnOff is kept apart from the link state: input 1 has lost its link, LINK1 being 0,
         // and still reads as on.
         EXPECT_EQ(f.In_OnOff[0], 1);
         EXPECT_EQ(d.CamAmpControl & 1, 0);  // no camera control
         EXPECT_EQ(f.Out_Input[0], 3);
         EXPECT_EQ(f.Out_Input[1], 4);
     },
     {"Switcher_Page|Input_HDMI_2|value|down", "Switcher_Page|Input_HDBT_1|value|up"}},
    {"presentation_switcher_vexx", 23, "ZV-Vex4x1X", 0, 4, 1,
     [](zvsim::McUnitState& s) {
         // Here the panel's HDMI numbers equal the input numbers, so input 4 presses
         // "Input_HDMI_4".
         s.route[0] = 4;
         s.values["AS"] = 2;
         s.values["LINK2"] = 1;
     },
     [](CSDevice& d, ReplyFields& f) {
         EXPECT_EQ(f.Out_Input[0], 4);
         // The device keeps the 2 as reported, while the GUI only shows or hides its mark: 2 gives
         // visible 1, and 0 in other cases gives visible 0.
         EXPECT_EQ(d.AutoSense, 2);
         EXPECT_EQ(f.In_Link[1], 1);
     },
     {"Switcher_Page|Input_HDMI_4|value|down", "Switcher_Page|Input_Auto_Sense|visible|1"}},
    {"usb_presentation_switcher_vga", 25, "ZV-J2x1HMTx", 0, 2, 1,
     [](zvsim::McUnitState& s) {
         s.values["EDID2"] = 3;  // "DEFAULT 2"
         s.values["RES"] = 7;
         s.values["AS"] = 2;
         // Input 2 is the VGA input on this unit; on the DP model in the next case the same number
         // presses "Input_Display".
         s.route[0] = 2;
     },
     [](CSDevice& d, ReplyFields& f) {
         EXPECT_EQ(f.In_EDID[1], 3);
         EXPECT_EQ(f.VideoSettings[0], 7);
         EXPECT_EQ(f.VideoSettings[4], 128);
         EXPECT_EQ(d.AutoSense, 2);
         EXPECT_EQ(f.Out_Input[0], 2);
     },
     {"Switcher_Page|Input_VGA|value|down", "Switcher_Page|Input_Auto_Sense|visible|1"}},
    {"usb_presentation_switcher_dp", 24, "ZV-J2x1HLTx", 0, 2, 1,
     [](zvsim::McUnitState& s) {
         s.values["LINK2"] = 1;
         s.values["AS"] = 0;
         s.route[0] = 2;
     },
     [](CSDevice& d, ReplyFields& f) {
         EXPECT_EQ(f.In_Link[1], 1);
         EXPECT_EQ(d.AutoSense, 0);
         EXPECT_EQ(f.Out_Input[0], 2);
     },
     {"Switcher_Page|Input_Display|value|down", "Switcher_Page|Input_Auto_Sense|visible|0"}},
    {"wall_plate_transmitter", 46, "ZV-QMBPSTx", 0, 2, 1,
     [](zvsim::McUnitState& s) {
         s.values["EDID2"] = 12;
         s.values["DBG1"] = 1;
         s.values["AS"] = 0;
         // Both buttons are checked for this route: the one for input 2 must go down and the one
         // for input 1 must come up.
         s.route[0] = 2;
     },
     [](CSDevice& d, ReplyFields& f) {
         EXPECT_EQ(f.In_EDID[1], 12);
         // EDID1 was not changed, so input 1 keeps its 3 beside the new 12 of input 2.
         EXPECT_EQ(f.In_EDID[0], 3);
         EXPECT_EQ(f.Out_DBG[0], 1);
         EXPECT_EQ(d.AutoSense, 0);
         EXPECT_EQ(f.Out_Input[0], 2);
     },
     {"|Input_HDMI|value|up", "|Input_USB_C|value|down"}},
};

// The case's name becomes part of the test's name, so each one must be unique and made of letters,
// digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Families, FamilyRead, ::testing::ValuesIn(kFamilies),
                         [](const ::testing::TestParamInfo<FamilyCase>& p) { return std::string(p.param.name); });

}  // namespace
