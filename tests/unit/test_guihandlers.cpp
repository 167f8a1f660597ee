// The release, slider and touch-pad handlers of the generated GUI: what
// they send, by which route, and what they store.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "common/palettecolors.h"
#include "device/guifields.h"
#include "gui/generated/controllerguiinput.h"
#include "tests/support/guirefreshsupport.h"

using Lines = std::vector<std::string>;

namespace {

// A device on the frame's recording link (already open to it), with waits
// recorded among the frame's events.
struct HandlerFixture : RefreshFixture {
    ScriptedDeviceUi ui;

    explicit HandlerFixture(int type) : RefreshFixture(type)
    {
        frame.tcpConnected = true;
        // Waits and sends land in one list, so a single comparison checks their order as well.
        ui.log = &frame.events;
        device.MainIPAddress = u"10.0.0.2";
    }
    // Hands out the log and leaves it empty, so each call gives what happened since the one
    // before. Some tests call it just to drop earlier lines.
    Lines Events()
    {
        Lines out;
        out.swap(frame.events);
        return out;
    }
};

}  // namespace

// ---- releases ----

TEST(GuiRelease, CameraStopsInTheirTextForms)
{
    // A stop names the axis and not the direction: ZoomIn and ZoomOut both end in ZS. The digit
    // after ZV is the selected camera, 2 in all rows. Type 23 with SpecControl 1 wraps the command
    // in FWD(...), while the same type with 0 sends it in the plain form between underscores.
    struct Case {
        int type;
        int spec;
        const char16_t* name;
        Lines events;
    } cases[] = {
        {47, 0, u"Cam_ZoomIn", {"send _ZV2CAMZS_\r"}},
        {47, 0, u"Cam_FocusFar", {"send _ZV2CAMFS_\r"}},
        {47, 0, u"Cam_Up_Arrow", {"send _ZV2CAMTS_\r"}},
        {47, 0, u"cam_ZoomIn", {}},   // case matters
        {47, 0, u"Cam_ZoomIn ", {}},  // so does length
        {23, 1, u"Cam_ZoomIn", {"send FWD(ZV2CAMZS_\r\n)\r"}},
        {23, 0, u"Cam_ZoomIn", {"send _ZV2CAMZS_\r"}},
        {18, 1, u"Cam_ZoomOut", {"send _ZV2CAMZS_\r"}},
        {18, 0, u"Master_Mute", {}},
    };
    for (const Case& c : cases) {
        HandlerFixture f(c.type);
        f.device.SpecControl = c.spec;
        GuiFields(f.device).CamSelected = 2;
        // The handler is a temporary built for one call; what has to last between calls is kept in
        // the device and reached through GuiFields.
        CControllerGuiInput(f.device).OnGuiRelease(c.name, &f.project);
        EXPECT_EQ(f.Events(), c.events) << c.type << " " << CString(c.name).ToUtf8();
    }
}

TEST(GuiRelease, ControlBoxStopsAndTheGoldenViscaPacket)
{
    HandlerFixture f(32);
    GuiFields fields(f.device);
    fields.CamSelected = 2;
    fields.CamNumber = 1;
    // Control type 2 makes the stops go out as binary packets; with 0, further down, the same kind
    // of release is sent as text with an SC: prefix.
    fields.CX_Control_Type = 2;
    CControllerGuiInput(f.device).OnGuiRelease(u"Cam_ZoomIn", &f.project);
    const std::vector<BYTE> golden = {0x46, 0x57, 0x44, 0x28, 0x82, 0x01, 0x04, 0x07, 0x00, 0xFF, 0x29, 0x0D};
    ASSERT_EQ(f.frame.packets.size(), 1u);
    EXPECT_EQ(f.frame.packets[0], golden);
    CControllerGuiInput(f.device).OnGuiRelease(u"Cam_Left_Arrow", &f.project);
    const std::vector<BYTE> panTilt = {0x46, 0x57, 0x44, 0x28, 0x82, 0x01, 0x06, 0x01,
                                       0x01, 0x01, 0x03, 0x03, 0xFF, 0x29, 0x0D};
    ASSERT_EQ(f.frame.packets.size(), 2u);
    EXPECT_EQ(f.frame.packets[1], panTilt);

    f.Events();
    fields.CX_Control_Type = 0;
    CControllerGuiInput(f.device).OnGuiRelease(u"Cam_FocusNear", &f.project);
    EXPECT_EQ(f.Events(), Lines{"send SC:_ZV2CAMFS_\r"});

    // A box driving no presentation switcher, or without cameras: nothing.
    fields.CX_Dev_Type = 29;
    CControllerGuiInput(f.device).OnGuiRelease(u"Cam_FocusNear", &f.project);
    fields.CX_Dev_Type = 0;
    fields.CamNumber = 0;
    fields.CX_Cam_Control = 0;
    CControllerGuiInput(f.device).OnGuiRelease(u"Cam_FocusNear", &f.project);
    EXPECT_TRUE(f.Events().empty());
}

TEST(GuiRelease, ViscaThroughTheBoxGivesTheLinkBackToItsOwner)
{
    HandlerFixture f(18);
    CSDevice box, owner;
    box.DeviceType = 32;
    box.MainIPAddress = u"192.168.001.020";
    GuiFields(box).CX_Control_Type = 2;
    owner.Owner = &f.frame;
    owner.MainIPAddress = u"10.0.0.7";
    f.frame.box = &box;
    // linkOwner is the device whose connection the shared link held before. Sending to the box
    // takes the link over, so afterwards it has to be reconnected to the owner at the owner's
    // address.
    f.frame.linkOwner = &owner;
    GuiFields(f.device).CamSelected = 1;
    CControllerGuiInput(f.device).OnGuiRelease(u"Cam_Right_Arrow", &f.project);
    EXPECT_EQ(f.Events(), (Lines{"connect 192.168.1.20:23", "tcp 15 bytes", "wait 50", "disconnect",
                                 "connect 10.0.0.7:23"}));

    // No owner: the link is closed and left so.
    f.frame.linkOwner = nullptr;
    CControllerGuiInput(f.device).OnGuiRelease(u"Cam_Right_Arrow", &f.project);
    EXPECT_EQ(f.Events(), (Lines{"connect 192.168.1.20:23", "tcp 15 bytes", "wait 50", "disconnect"}));

    // An empty or 0.0.0.0 address is refused: nothing connects.
    for (const char16_t* address : {u"", u"0.0.0.0", u"garbage"}) {
        box.MainIPAddress = address;
        CControllerGuiInput(f.device).OnGuiRelease(u"Cam_Right_Arrow", &f.project);
        const Lines events = f.Events();
        // One event means the log line is all there is: no connect and also no disconnect, so an
        // open link is left as it was. rfind with position 0 checks the start of the text and
        // leaves the rest open.
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].rfind("log [ts] Unit link refused", 0), 0u) << events[0];
    }

    // A failed connect is logged; nothing is sent or waited for.
    box.MainIPAddress = u"10.0.0.30";
    f.frame.connectResult = false;
    CControllerGuiInput(f.device).OnGuiRelease(u"Cam_Right_Arrow", &f.project);
    const Lines failed = f.Events();
    ASSERT_EQ(failed.size(), 3u);
    EXPECT_EQ(failed[0], "connect 10.0.0.30:23");
    EXPECT_EQ(failed[1].rfind("log [ts] Unit link: connect to 10.0.0.30:23 failed", 0), 0u) << failed[1];
    // Even a connect that failed is followed by a disconnect, so the link ends up closed in both
    // cases.
    EXPECT_EQ(failed[2], "disconnect");
}

TEST(GuiRelease, KeypadKeys)
{
    HandlerFixture f(28);
    CControllerGuiInput(f.device).OnGuiRelease(u"KeyButton_3", &f.project);
    EXPECT_EQ(f.Events(), (Lines{"send KWP3R\r", "wait 10"}));
    // 9 and 0 lie outside the accepted buttons, one name has no digit and one has a character
    // after it; the single check after the loop covers all four.
    for (const char16_t* name : {u"KeyButton_9", u"KeyButton_0", u"KeyButton_", u"KeyButton_3x"})
        CControllerGuiInput(f.device).OnGuiRelease(name, &f.project);
    EXPECT_TRUE(f.Events().empty());
}

TEST(GuiRelease, CourtroomAndMonitoringStopsGoThroughTheUnitsSerialPort)
{
    // The row is chosen by SelectedOutput, 1 to 3 here, so 0, -1 and 4 send nothing. SpecControl 2
    // takes the address from the outputs and 1 from the inputs. Unit types 41 and 42 give N02 in
    // the envelope, type 37 gives N03.
    struct Case {
        int spec;
        int selected;
        int unitType;
        bool sent;
        const char* envelope;
    } cases[] = {
        {2, 2, 41, true, "/#RSS96N02*_ZV3CAMFS_\r#/"},
        {2, 2, 37, true, "/#RSS96N03*_ZV3CAMFS_\r#/"},
        {1, 2, 42, true, "/#RSS96N02*_ZV3CAMFS_\r#/"},
        {2, 0, 41, false, ""},
        {2, -1, 41, false, ""},
        {2, 4, 41, false, ""},
        {0, 2, 41, false, ""},
    };
    for (const Case& c : cases) {
        HandlerFixture f(44);
        f.device.SpecControl = c.spec;
        for (int i = 1; i <= 3; ++i) {
            f.AddOutput(u"O").IP = CString::Formatted(u"10.1.0.%03d", i);
            f.AddInput(u"I").IP = CString::Formatted(u"10.2.0.%03d", i);
        }
        CSDevice unit;
        unit.DeviceType = c.unitType;
        unit.MainIPAddress = c.spec == 2 ? u"10.1.0.2" : u"10.2.0.2";
        f.frame.ipUnits.push_back(&unit);
        GuiFields fields(f.device);
        // Camera 3 and row 2 are different numbers, so they can be told apart: the 3 ends up in
        // ZV3 and the 2 picks the unit.
        fields.CamSelected = 3;
        fields.SelectedOutput = c.selected;
        CControllerGuiInput(f.device).OnGuiRelease(u"Cam_FocusNear", &f.project);
        if (!c.sent) {
            EXPECT_TRUE(f.Events().empty()) << c.spec << "/" << c.selected;
            continue;
        }
        const std::string target = c.spec == 2 ? "10.1.0.2" : "10.2.0.2";
        // One connection carries three packets: a fixed 18-byte packet, the envelope and another
        // fixed one, with a wait of 50 after each. The envelope is 24 bytes for the rows that
        // send.
        EXPECT_EQ(f.Events(), (Lines{"connect " + target + ":23", "tcp 18 bytes", "wait 50",
                                     "tcp " + std::to_string(std::string(c.envelope).size()) + " bytes", "wait 50",
                                     "tcp 18 bytes", "wait 50", "disconnect"}));
        EXPECT_EQ(f.frame.PacketTexts(),
                  (Lines{"\rSEQNFFFFFFFFFFFF\r", c.envelope, "\rDVROUDSCUCMARDTA\r"}));
    }
}

TEST(GuiRelease, SendsToOtherUnits)
{
    HandlerFixture f(44);
    CSDevice unit, owner;
    unit.MainIPAddress = u"010.000.000.050";
    unit.MainIPPort = u"2323";
    owner.Owner = &f.frame;
    owner.MainIPAddress = u"10.0.0.9";
    f.frame.linkOwner = &owner;
    CControllerGuiInput(f.device).SendTextToUnit(unit, u"\r\nSPO02SI03\r\nSPO02SA03\r\n");
    EXPECT_EQ(f.Events(), (Lines{"connect 10.0.0.50:2323", "tcp 24 bytes", "wait 50", "disconnect",
                                 "connect 10.0.0.9:23"}));
    EXPECT_EQ(f.frame.PacketTexts(), Lines{"\r\nSPO02SI03\r\nSPO02SA03\r\n"});
}

// ---- sliders ----

TEST(GuiSlider, PresetsListScrolls)
{
    // The slider runs against the list: 100 is the first row and 0 the far end. With 44 presets
    // every two units are one row, so 50 gives (100 - 50) / 2 + 1 = 26, and 0 gives 51, cut to 44.
    // Values outside 0 to 100 are dropped, not clamped.
    struct Case {
        int presets;
        const char16_t* value;
        Lines writes;
    } cases[] = {
        {11, u"50", {"Presets_Page|Presets_List|value|1"}},
        {44, u"0", {"Presets_Page|Presets_List|value|44"}},  // step 2: row 51, at most 44
        {44, u"50", {"Presets_Page|Presets_List|value|26"}},
        {44, u"100", {"Presets_Page|Presets_List|value|1"}},
        {44, u"101", {}},
        {44, u"-1", {}},
        {200, u"0", {"Presets_Page|Presets_List|value|191"}},  // no step: in proportion
        {200, u"100", {"Presets_Page|Presets_List|value|1"}},
    };
    for (const Case& c : cases) {
        HandlerFixture f(28);  // every type scrolls its presets
        for (int i = 0; i < c.presets; ++i)
            f.device.Presets.push_back(std::make_unique<Switcher_Preset>());
        CControllerGuiInput(f.device).OnGuiSliderChanged(u"Presets_Slider", c.value, &f.project);
        // Take returns the property writes as page|element|property|value and empties the record,
        // like Events does for the link.
        EXPECT_EQ(f.project.Take(), c.writes) << c.presets << " " << CString(c.value).ToUtf8();
    }
}

TEST(GuiSlider, ScrollListsByFamily)
{
    // Page, list and step depend on type and SpecControl: 20 outputs at slider 1 give row 2 on
    // type 44, and row 4 once SpecControl is 4. On type 43 with SpecControl 1 one move writes four
    // lists, beginning with B and D for Inputs_Slider and with C and E for Inputs2_Slider. An
    // empty list of writes means the move leaves the lists alone.
    struct Case {
        int type;
        int spec;
        int outputs;
        int inputs;
        int wall;  // displays of one wall, 0 none
        const char16_t* name;
        const char16_t* value;
        Lines writes;
    } cases[] = {
        {34, 0, 15, 0, 0, u"Outputs_Slider", u"0", {"|Outputs_List|value|1"}},
        {34, 0, 15, 0, 0, u"Outputs_Slider", u"1", {}},
        {45, 0, 0, 20, 0, u"Inputs_Slider", u"2", {"|Inputs_List|value|1"}},
        {44, 0, 10, 0, 4, u"Outputs_Slider", u"0", {}},  // E = 7, R = 4 below 8 lines
        {44, 0, 20, 0, 0, u"Outputs_Slider", u"1", {"Switcher_Page|Outputs_List|value|2"}},
        {44, 4, 20, 0, 0, u"Outputs_Slider", u"1", {"Switcher_Page|Outputs_List|value|4"}},
        {43, 0, 0, 14, 0, u"Inputs_Slider", u"0", {"Switcher_Page|Inputs_List|value|2"}},
        {43, 0, 0, 9, 0, u"VW_Inputs_Slider", u"3", {"VideoWall_Page|VW_Inputs_List|value|1"}},
        {43, 1, 0, 10, 0, u"Inputs_Slider", u"1",
         {"Switcher_Page|Inputs_ListB|value|3", "Switcher_Page|Inputs_ListD|value|3",
          "Switcher_Page|Inputs_ListC|value|1", "Switcher_Page|Inputs_ListE|value|1"}},
        {43, 1, 0, 20, 0, u"Inputs2_Slider", u"1",
         {"Switcher_Page|Inputs_ListC|value|1", "Switcher_Page|Inputs_ListE|value|1",
          "Switcher_Page|Inputs_ListB|value|2", "Switcher_Page|Inputs_ListD|value|2"}},
    };
    for (const Case& c : cases) {
        HandlerFixture f(c.type);
        f.device.SpecControl = c.spec;
        f.device.NumOutputs = c.outputs;
        f.device.NumInputs = c.inputs;
        // The wall is two displays wide and wall / 2 high, 2 x 2 for the 4 in the table. Ten
        // outputs less those four plus one line for the wall give the 7 noted in that row, too few
        // to scroll.
        if (c.wall) {
            f.device.VideoWalls.push_back(std::make_unique<VideoWallInfo>());
            f.device.VideoWalls.back()->MainHor = 2;
            f.device.VideoWalls.back()->MainVer = c.wall / 2;
        }
        CControllerGuiInput(f.device).OnGuiSliderChanged(c.name, c.value, &f.project);
        EXPECT_EQ(f.project.Take(), c.writes) << c.type << " " << CString(c.name).ToUtf8();
    }
}

TEST(GuiSlider, CourtroomVolumesGoToTheUnitOfTheirOutput)
{
    HandlerFixture f(43);
    f.device.SpecControl = 2;
    // Outputs get addresses and inputs get none, because even a microphone's volume goes to the
    // unit at an output's address: input 1 uses output 1, input 4 uses output 3.
    for (int i = 1; i <= 3; ++i)
        f.AddOutput(u"O").IP = CString::Formatted(u"10.1.0.%d", i);
    for (int i = 1; i <= 4; ++i)
        f.AddInput(u"I");
    CSDevice owner;
    owner.Owner = &f.frame;
    owner.MainIPAddress = u"10.0.0.9";
    f.frame.linkOwner = &owner;
    CControllerGuiInput(f.device).OnGuiSliderChanged(u"Plaintiff_Mic_Slider", u"7", &f.project);
    EXPECT_EQ(f.device.Inputs[0]->Volume, 7);
    EXPECT_EQ(f.Events(), (Lines{"connect 10.1.0.1:23", "tcp 12 bytes", "wait 30", "disconnect",
                                 "connect 10.0.0.9:23"}));
    f.frame.linkOwner = nullptr;
    CControllerGuiInput(f.device).OnGuiSliderChanged(u"Operator_Mic_Slider", u"42", &f.project);
    EXPECT_EQ(f.device.Inputs[3]->Volume, 42);
    CControllerGuiInput(f.device).OnGuiSliderChanged(u"Judge_TV_Slider", u"5", &f.project);
    EXPECT_EQ(f.device.Outputs[2]->Volume, 5);
    // The packets of all three moves are still here, since Events empties the log but not the
    // packets. Values are padded to two digits, 7 as AV07.
    EXPECT_EQ(f.frame.PacketTexts(), (Lines{"SPE0001AV07\r", "SPE0004AV42\r", "SPD0003AV05\r"}));
    EXPECT_EQ(f.Events(), (Lines{"connect 10.1.0.3:23", "tcp 12 bytes", "wait 30", "disconnect",
                                 "connect 10.1.0.3:23", "tcp 12 bytes", "wait 30", "disconnect"}));

    // No number, a missing row: nothing stored or sent.
    CControllerGuiInput(f.device).OnGuiSliderChanged(u"Plaintiff_Mic_Slider", u"x", &f.project);
    f.device.Inputs.resize(3);
    CControllerGuiInput(f.device).OnGuiSliderChanged(u"Operator_Mic_Slider", u"9", &f.project);
    EXPECT_TRUE(f.Events().empty());
    EXPECT_EQ(f.device.Inputs[0]->Volume, 7);
}

TEST(GuiSlider, SettingsPageSlidersBySettingsTarget)
{
    // Target 0 means all outputs and is sent as AA, 2 is output 2, and 1026 stands for input 1026
    // - 1024 = 2. The ranges differ by slider: volume takes 99 and refuses 100, while balance
    // already refuses 41.
    struct Case {
        int target;
        const char16_t* name;
        const char16_t* value;
        Lines sent;
    } cases[] = {
        {1026, u"Bass_Slider", u"12", {"send SPD0002AL12\r\n"}},
        {2, u"Volume_Slider", u"99", {"send SPE0002AV99\r\n"}},
        {0, u"LipSync_Slider", u"5", {"send SPEAAD05\r\n"}},
        {2, u"Volume_Slider", u"100", {}},
        {2, u"Balance_Slider", u"41", {}},
        {-1, u"Volume_Slider", u"5", {}},
        {5, u"Volume_Slider", u"5", {}},     // no output 5
        {1030, u"Volume_Slider", u"5", {}},  // no input 6
    };
    for (const Case& c : cases) {
        HandlerFixture f(44);
        f.device.ConnectionWork = 1;  // online
        f.AddOutput(u"A");
        f.AddOutput(u"B");
        f.AddInput(u"C");
        f.AddInput(u"D");
        GuiFields(f.device).SettingsTarget = c.target;
        CControllerGuiInput(f.device).OnGuiSliderChanged(c.name, c.value, &f.project);
        EXPECT_EQ(f.Events(), c.sent) << c.target << " " << CString(c.name).ToUtf8();
    }
    // A second device stays alive over several moves, to look at what is stored: target 1026 sets
    // the bass of input 2, at index 1, and target 0 sets the treble of both outputs.
    HandlerFixture f(44);
    f.device.ConnectionWork = 1;
    f.AddOutput(u"A");
    f.AddOutput(u"B");
    f.AddInput(u"C");
    f.AddInput(u"D");
    GuiFields fields(f.device);
    fields.SettingsTarget = 1026;
    CControllerGuiInput(f.device).OnGuiSliderChanged(u"Bass_Slider", u"12", &f.project);
    EXPECT_EQ(f.device.Inputs[1]->Bass, 12);
    fields.SettingsTarget = 0;
    CControllerGuiInput(f.device).OnGuiSliderChanged(u"Treble_Slider", u"3", &f.project);
    EXPECT_EQ(f.device.Outputs[0]->Treble, 3);
    EXPECT_EQ(f.device.Outputs[1]->Treble, 3);

    // Monitoring: the selected output's volume.
    f.device.SpecControl = 1;
    fields.SelectedOutput = 2;
    f.Events();
    CControllerGuiInput(f.device).OnGuiSliderChanged(u"Volume_Slider", u"8", &f.project);
    EXPECT_EQ(f.Events(), Lines{"send SPD0002AV08\r\n"});
    fields.SelectedOutput = 3;
    CControllerGuiInput(f.device).OnGuiSliderChanged(u"Volume_Slider", u"8", &f.project);
    EXPECT_TRUE(f.Events().empty());
}

TEST(GuiSlider, DspMatrixTablesAndRefresh)
{
    HandlerFixture f(11);
    // Row numbers of the Out_ tables start at 1. A selection of 0 means all outputs and fills the
    // table up to NumOutputs: row 3 gets the balance and row 4 stays 0.
    f.device.NumOutputs = 3;
    GuiFields fields(f.device);
    fields.SelectedOutput = 2;
    CControllerGuiInput(f.device).OnGuiSliderChanged(u"Volume_Slider", u"30", &f.project);
    EXPECT_EQ(fields.Out_Volume.Get(2), 30);
    fields.SelectedOutput = 0;
    CControllerGuiInput(f.device).OnGuiSliderChanged(u"Balance_Slider", u"40", &f.project);
    EXPECT_EQ(fields.Out_Balance.Get(3), 40);
    EXPECT_EQ(fields.Out_Balance.Get(4), 0);
    EXPECT_EQ(f.Events(), (Lines{"send SPO02AV30\r\n", "send SPOAAB40\r\n"}));

    for (int selected : {9, 4, -1}) {
        fields.SelectedOutput = selected;
        CControllerGuiInput(f.device).OnGuiSliderChanged(u"Volume_Slider", u"1", &f.project);
    }
    // No output at all: nothing goes out.
    f.device.NumOutputs = 0;
    // With 0 for all and no output to apply it to, even the all-outputs command is held back.
    fields.SelectedOutput = 0;
    CControllerGuiInput(f.device).OnGuiSliderChanged(u"Volume_Slider", u"1", &f.project);
    EXPECT_TRUE(f.Events().empty());
}

TEST(GuiSlider, PresentationVolumesByRoute)
{
    HandlerFixture f(17);
    // The mode command SPC RSB 3 goes out once per connection, ahead of the first volume, so the
    // second slider adds just its own line.
    CControllerGuiInput(f.device).OnGuiSliderChanged(u"MasterVolume_Slider", u"30", &f.project);
    CControllerGuiInput(f.device).OnGuiSliderChanged(u"MicVolume_Slider", u"5", &f.project);
    EXPECT_EQ(f.Events(), (Lines{"send SPC RSB 3\r", "send _SPO01AV30\r", "send _SPI01AV05\r"}));
    GuiFields fields(f.device);
    EXPECT_EQ(fields.Out_Volume.Get(1), 30);
    EXPECT_EQ(fields.Out_Volume.Get(2), 5);
    CControllerGuiInput(f.device).OnGuiSliderChanged(u"MasterVolume_Slider", u"61", &f.project);
    EXPECT_TRUE(f.Events().empty());

    // The switcher's link reopens: the mode goes again.
    f.device.Link().ConnectTcp();
    f.Events();
    CControllerGuiInput(f.device).OnGuiSliderChanged(u"MasterVolume_Slider", u"31", &f.project);
    EXPECT_EQ(f.Events(), (Lines{"send SPC RSB 3\r", "send _SPO01AV31\r"}));

    HandlerFixture v(23);
    v.device.SpecControl = 1;
    CControllerGuiInput(v.device).OnGuiSliderChanged(u"MicVolume_Slider", u"9", &v.project);
    EXPECT_EQ(v.Events(), Lines{"send FWD(_SPI01AV09\r\n)\r"});

    // Amplifier commands forwarded through the box.
    CSDevice box;
    box.MainIPAddress = u"10.0.0.77";
    // With this flag set on the box the same wrapped command goes out on a connection to the box,
    // 18 bytes long, and with no owner to return to the link stays closed.
    GuiFields(box).CX_Amp_Control = 1;
    v.frame.box = &box;
    CControllerGuiInput(v.device).OnGuiSliderChanged(u"MasterVolume_Slider", u"12", &v.project);
    EXPECT_EQ(v.Events(), (Lines{"connect 10.0.0.77:23", "tcp 18 bytes", "wait 50", "disconnect"}));
    EXPECT_EQ(v.frame.PacketTexts(), Lines{"FWD(_SPO01AV12\r\n)\r"});
}

// ---- video-wall touch pad and switch command ----

namespace {

// A 2 x 2 wall from output 5 on a pad of 100 x 50 cells; input 2 chosen.
struct PadFixture : HandlerFixture {
    PadFixture() : HandlerFixture(44)
    {
        device.ConnectionWork = 1;
        // The system IDs run from 0x1231 to 0x1238, so each output can be told apart in the
        // packets and in the text commands.
        for (int i = 1; i <= 8; ++i)
            AddOutput(u"O").SysID = 0x1230 + i;
        AddInput(u"A").SysID = 0x0101;
        AddInput(u"B").SysID = 0x0102;
        device.VideoWalls.push_back(std::make_unique<VideoWallInfo>());
        // Display n of the wall is output 4 + n, so displays 1 to 4 are outputs 5 to 8.
        device.VideoWalls[0]->MainFirst = 5;
        GuiFields f(device);
        f.TouchPadColumns = 2;
        f.TouchPadRows = 2;
        f.TouchPadCellWidth = 100;
        f.TouchPadCellHeight = 50;
        f.TouchPadWidth = 200;
        f.TouchPadHeight = 100;
        f.VideoWallSource = 2;
        f.SelectedOutput = 5;
    }
};

// The writes of one page ("Switcher_Page|").
Lines WritesOn(const Lines& writes, const std::string& page)
{
    Lines out;
    for (const std::string& w : writes)
        if (w.rfind(page, 0) == 0)
            out.push_back(w);
    return out;
}

// The highlight's four writes on display n: border mask, frame, colour and
// value of the input shown.
Lines Paint(int n, int mask, int input)
{
    // Inputs count from 1 and the colour table from 0, so input must be at least 1. In the mask 1
    // is the top edge, 2 the right, 4 the bottom and 8 the left; 15 is a frame on all four.
    const std::string name = "VideoWall_Page|VW_Graphic_Display_" + std::to_string(n) + "|";
    return {name + "stroke_mask|" + std::to_string(mask), name + "stroke_color|C0C0C0FF",
            name + "fill_color|" + CString(PaletteColors[input - 1]).ToUtf8(), name + "value|" + std::to_string(input)};
}

Lines Paints(std::initializer_list<std::array<int, 2>> displays)
{
    Lines out;
    // Display numbers come from the position in the list, so it has to start at display 1 and
    // leave none out.
    int n = 0;
    for (const auto& [mask, input] : displays) {
        const Lines one = Paint(++n, mask, input);
        out.insert(out.end(), one.begin(), one.end());
    }
    return out;
}

}  // namespace

TEST(GuiTouchPad, EveryChangeOfTheDraggedBlockRepaintsTheDisplays)
{
    PadFixture f;
    // Press on display 2: the block is that display, in input 2's colour with
    // all four edges; the others show their windows (input 1, every edge).
    CControllerGuiInput(f.device).OnGuiImagePress(u"VideoWall_TouchPad", 150, 10, &f.project);
    EXPECT_EQ(f.project.Take(), Paints({{255, 1}, {15, 2}, {255, 1}, {255, 1}}));

    // Dragged to display 3: the block spans the wall, each display its edges.
    CControllerGuiInput(f.device).OnGuiImageDrag(u"VideoWall_TouchPad", 10, 80, &f.project);
    EXPECT_EQ(f.project.Take(), Paints({{1 | 8, 2}, {1 | 2, 2}, {4 | 8, 2}, {2 | 4, 2}}));

    // A move off the pad changes nothing and paints nothing.
    CControllerGuiInput(f.device).OnGuiImageDrag(u"VideoWall_TouchPad", 500, 80, &f.project);
    EXPECT_EQ(f.project.Take(), Lines{});

    // Released: the wall's first output shows the input on the switcher page,
    // then the windows hold the rectangle and are painted from it.
    CControllerGuiInput(f.device).OnGuiImageDragEnd(u"VideoWall_TouchPad", 10, 80, &f.project);
    Lines expected = {"Switcher_Page|SwitchOutput_5|value|2"};
    const Lines windows = Paints({{1 | 8, 2}, {1 | 2, 2}, {4 | 8, 2}, {2 | 4, 2}});
    expected.insert(expected.end(), windows.begin(), windows.end());
    EXPECT_EQ(f.project.Take(), expected);
    EXPECT_EQ(f.device.VideoWalls[0]->Windows[3].Enable, 2);

    // A new pick and a one-display drag: only that display changes.
    GuiFields(f.device).VideoWallSource = 1;
    CControllerGuiInput(f.device).OnGuiImagePress(u"VideoWall_TouchPad", 10, 10, &f.project);
    EXPECT_EQ(f.project.Take(), Paints({{15, 1}, {1 | 2, 2}, {4 | 8, 2}, {2 | 4, 2}}));
    CControllerGuiInput(f.device).OnGuiImageDragEnd(u"VideoWall_TouchPad", 10, 10, &f.project);
    // Filtered to the wall's page, because ending on display 1 also writes to the switcher page.
    EXPECT_EQ(WritesOn(f.project.Take(), "VideoWall_Page|"), Paints({{15, 1}, {1 | 2, 2}, {4 | 8, 2}, {2 | 4, 2}}));

    // A drag end on another image paints nothing and keeps no drag.
    CControllerGuiInput(f.device).OnGuiImageDragEnd(u"Elsewhere", 10, 10, &f.project);
    EXPECT_EQ(f.project.Take(), Lines{});
}

TEST(GuiTouchPad, HitTestAndDragState)
{
    PadFixture f;
    GuiFields fields(f.device);
    // The cell boundary lies at 105 and 55 and not at 100 and 50, and the pad takes points a
    // little past its 200 x 100: x 207 still is column 2, x 210 is refused.
    struct Case {
        int x, y;
        bool accepted;
        int column, row;
    } cases[] = {{3, 3, true, 1, 1}, {207, 60, true, 2, 2}, {210, 10, false, 0, 0}, {10, 110, false, 0, 0},
                 {-1, 10, false, 0, 0}, {104, 54, true, 1, 1}, {105, 55, true, 2, 2}};
    for (const Case& c : cases) {
        fields.DragStartColumn = fields.DragStartRow = 0;
        CControllerGuiInput(f.device).OnGuiImagePress(u"VideoWall_TouchPad", c.x, c.y, &f.project);
        EXPECT_EQ(fields.DragStartColumn, c.column) << c.x << "," << c.y;
        EXPECT_EQ(fields.DragStartRow, c.row) << c.x << "," << c.y;
    }
    // No source, another name, a pad 0 wide: no drag starts.
    fields.DragStartColumn = fields.DragStartRow = 0;
    fields.VideoWallSource = 0;
    CControllerGuiInput(f.device).OnGuiImagePress(u"VideoWall_TouchPad", 10, 10, &f.project);
    // Each setting is put back before the next one is broken, so every press has a single reason
    // to be refused.
    fields.VideoWallSource = 2;
    CControllerGuiInput(f.device).OnGuiImagePress(u"Other_Pad", 10, 10, &f.project);
    fields.TouchPadCellWidth = 0;
    CControllerGuiInput(f.device).OnGuiImagePress(u"VideoWall_TouchPad", 10, 10, &f.project);
    EXPECT_EQ(fields.DragStartColumn, 0);
    // Moves while idle do nothing.
    fields.TouchPadCellWidth = 100;
    // Cleared because DragEndColumn must stay 0: without a start column a move is ignored, even at
    // a valid point.
    fields.DragEndColumn = 0;
    CControllerGuiInput(f.device).OnGuiImageDrag(u"VideoWall_TouchPad", 150, 80, &f.project);
    EXPECT_EQ(fields.DragEndColumn, 0);
}

TEST(GuiTouchPad, DragOverTheLowerRowSendsTwoTilesWithGoldenPackets)
{
    PadFixture f;
    GuiFields fields(f.device);
    // Starts on display 4 and moves left to display 3, so the block is the lower row and its tiles
    // are still sent in order from left to right.
    CControllerGuiInput(f.device).OnGuiImagePress(u"VideoWall_TouchPad", 150, 80, &f.project);
    CControllerGuiInput(f.device).OnGuiImageDrag(u"VideoWall_TouchPad", 10, 80, &f.project);
    CControllerGuiInput(f.device).OnGuiImageDragEnd(u"VideoWall_TouchPad", 10, 80, &f.project);

    const std::vector<BYTE> tile7 = {0x53, 0x56, 0x57, 0x37, 0x12, 0x01, 0x02, 0x02, 0x03, 0x02, 0x01, 0x01,
                                     0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00,
                                     0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0xA5, 0xFF, 0x0D};
    ASSERT_EQ(f.frame.packets.size(), 2u);
    EXPECT_EQ(f.frame.packets[0], tile7);
    EXPECT_EQ(f.frame.packets[1][8], 4);   // cell 4
    EXPECT_EQ(f.frame.packets[1][11], 2);  // second tile
    // The text form uses the system IDs in decimal: output 7 is 0x1237 = 4663, output 8 is 4664,
    // and input 2 is 0x0102 = 258.
    EXPECT_EQ(f.frame.sentTexts, (std::vector<CString>{u"SPO4663SI0258\r\n", u"SPO4664SI0258\r\n"}));
    // The wall's first output is outside the rectangle: no switcher-page write.
    EXPECT_EQ(WritesOn(f.project.Take(), "Switcher_Page|"), Lines{});
    EXPECT_EQ(f.device.Outputs[6]->Input, 0x0102);
    EXPECT_EQ(f.device.VideoWalls[0]->Windows[2].Enable, 2);
    // Display 3 has no right edge and display 4 no left edge, because that side lies inside the
    // block.
    EXPECT_EQ(f.device.VideoWalls[0]->Windows[2].Alpha, 1 | 4 | 8);
    EXPECT_EQ(f.device.VideoWalls[0]->Windows[3].Alpha, 1 | 2 | 4);
    // A start column of 0 means that no drag is in progress.
    EXPECT_EQ(fields.DragStartColumn, 0);

    // A later release does nothing: no drag is in progress.
    CControllerGuiInput(f.device).OnGuiImageDragEnd(u"VideoWall_TouchPad", 10, 80, &f.project);
    EXPECT_EQ(f.frame.packets.size(), 2u);
}

TEST(GuiTouchPad, SingleCellAtTheWallsFirstOutput)
{
    PadFixture f;
    CControllerGuiInput(f.device).OnGuiImagePress(u"VideoWall_TouchPad", 10, 10, &f.project);
    // Ending without a move applies the one pressed cell. Display 1 is the wall's first output, 5,
    // which is why the switcher page is written here.
    CControllerGuiInput(f.device).OnGuiImageDragEnd(u"VideoWall_TouchPad", 10, 10, &f.project);
    EXPECT_EQ(WritesOn(f.project.Take(), "Switcher_Page|"), (Lines{"Switcher_Page|SwitchOutput_5|value|2"}));
    ASSERT_EQ(f.frame.packets.size(), 1u);
    EXPECT_EQ(f.frame.packets[0][9], 1);
    EXPECT_EQ(f.frame.packets[0][10], 1);
    EXPECT_EQ(f.frame.packets[0][11], 1);
    EXPECT_EQ(f.device.VideoWalls[0]->Windows[0].Alpha, 15);

    // A drag end at a refused point keeps the drag pending.
    CControllerGuiInput(f.device).OnGuiImagePress(u"VideoWall_TouchPad", 10, 10, &f.project);
    CControllerGuiInput(f.device).OnGuiImageDragEnd(u"VideoWall_TouchPad", 500, 10, &f.project);
    EXPECT_EQ(GuiFields(f.device).DragStartColumn, 1);
    // Another image's drag end leaves it pending too; the pad's own applies it.
    CControllerGuiInput(f.device).OnGuiImageDragEnd(u"Elsewhere", 0, 0, &f.project);
    EXPECT_EQ(GuiFields(f.device).DragStartColumn, 1);
    CControllerGuiInput(f.device).OnGuiImageDragEnd(u"VideoWall_TouchPad", 199, 99, &f.project);
    EXPECT_EQ(GuiFields(f.device).DragStartColumn, 0);
    EXPECT_EQ(f.frame.packets.size(), 2u);
}

// A switcher that a scan built is linked to the scanned units: its route
// presses reach the decoder without the I/O-link mode. A press that queues
// nothing by design takes the route and says in the log why nothing went out.
TEST(GuiSwitchCommand, Type45PressReachesTheScannedDecoderOrSaysWhyNot)
{
    // index is the decoder's place in rxRecords, which has one entry: 0 fits, -1 is unassigned and
    // 1 is past the end. Either scanLinked or ioLink is enough to count as linked. GUI_ROW_SILENT
    // blocks the command even when GUI_ROW_FOUND is set with it.
    struct Case {
        const char* what;
        int index;
        int link;
        int scanLinked;
        int ioLink;
        const char* logged;  // empty: the group ID is queued
    };
    const Case cases[] = {
        {"built from a scan", 0, GUI_ROW_FOUND, 1, 0, ""},
        {"in the I/O-link mode", 0, GUI_ROW_FOUND, 0, 1, ""},
        {"no decoder assigned", -1, GUI_ROW_FOUND, 1, 0,
         "[ts] GUI command not sent: Set Group ID 17 for output 1: no scanned decoder is assigned to it\r\n"},
        {"past the scanned decoders", 1, GUI_ROW_FOUND, 1, 0,
         "[ts] GUI command not sent: Set Group ID 17 for output 1: no scanned decoder is assigned to it\r\n"},
        {"switcher not linked", 0, GUI_ROW_FOUND, 0, 0,
         "[ts] GUI command not sent: Set Group ID 17 for output 1: the switcher is not linked to the scanned "
         "units\r\n"},
        {"decoder not found", 0, 0, 1, 0,
         "[ts] GUI command not sent: Set Group ID 17 for output 1: decoder 010.000.000.031 is not marked usable "
         "(not found by the scan)\r\n"},
        {"decoder silent", 0, GUI_ROW_FOUND | GUI_ROW_SILENT, 1, 0,
         "[ts] GUI command not sent: Set Group ID 17 for output 1: decoder 010.000.000.031 is not marked usable "
         "(it does not answer)\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HandlerFixture f(45);
        f.AddInput(u"Cam").Input = 17;
        IODeviceInfo& out = f.AddOutput(u"TV");
        f.frame.rxRecords.resize(1);
        f.frame.rxRecords[0].IpAddr = u"10.0.0.31";
        out.Index = c.index;
        out.Link = c.link;
        f.device.ScanLinked = c.scanLinked;
        f.device.IoLinkFlag = c.ioLink;
        // The press succeeds and the output takes the group in all rows, also in those where
        // nothing is queued; the log line is what tells the two outcomes apart.
        EXPECT_TRUE(CControllerGuiInput(f.device).SendSwitchCommand(1, 1));
        EXPECT_EQ(out.Input, 17);
        if (*c.logged) {
            EXPECT_TRUE(f.frame.queued.empty());
            EXPECT_EQ(f.frame.logLines, std::vector<CString>{CString::FromUtf8(c.logged)});
        } else {
            EXPECT_EQ(f.frame.queued, std::vector<CString>{u"5 10.0.0.31 [17||RX]"});
            EXPECT_TRUE(f.frame.logLines.empty());
        }
    }
}

TEST(GuiSwitchCommand, TextFormAndGroupIdOfType45)
{
    HandlerFixture m(11);
    // The input comes first in the call and second in the command: input 3 to output 12 is
    // SPO12SI03.
    EXPECT_TRUE(CControllerGuiInput(m.device).SendSwitchCommand(3, 12));
    EXPECT_EQ(m.frame.sentTexts, std::vector<CString>{u"SPO12SI03\r\n"});

    HandlerFixture f(45);
    f.AddInput(u"Cam").Input = 17;  // its group ID
    IODeviceInfo& out = f.AddOutput(u"TV");
    // There is one input, so 2 is past the end, and outputs count from 1, so 0 is refused too.
    EXPECT_FALSE(CControllerGuiInput(f.device).SendSwitchCommand(2, 1));
    EXPECT_FALSE(CControllerGuiInput(f.device).SendSwitchCommand(1, 0));
    // Unlinked output: it takes the group, nothing is queued.
    EXPECT_TRUE(CControllerGuiInput(f.device).SendSwitchCommand(1, 1));
    EXPECT_EQ(out.Input, 17);
    EXPECT_TRUE(f.frame.queued.empty());

    f.frame.rxRecords.resize(2);
    f.frame.rxRecords[1].IpAddr = u"010.000.000.031";
    out.Index = 1;
    out.Link = GUI_ROW_FOUND;
    GuiFields(f.device).Linked = 1;
    // The frame has this same record selected, so a new group also makes it select the record
    // again, forced.
    f.frame.selectedRx = 1;
    EXPECT_TRUE(CControllerGuiInput(f.device).SendSwitchCommand(1, 1));
    EXPECT_EQ(f.frame.queued, std::vector<CString>{u"5 10.0.0.31 [17||RX]"});
    // The record takes the new group at once, both as its own ID and as the reported one, without
    // waiting for an answer.
    EXPECT_EQ(f.frame.rxRecords[1].Id, 17);
    EXPECT_EQ(f.frame.rxRecords[1].Reported.RepId, 17);
    EXPECT_EQ(f.frame.selections, std::vector<std::string>{"rx 1 forced"});

    // A silent unit or no address: the record keeps its group.
    f.device.Inputs[0]->Input = 18;
    out.Link = GUI_ROW_FOUND | GUI_ROW_SILENT;
    EXPECT_TRUE(CControllerGuiInput(f.device).SendSwitchCommand(1, 1));
    out.Link = GUI_ROW_FOUND;
    f.frame.rxRecords[1].IpAddr = u"0.0.0.0";
    EXPECT_FALSE(CControllerGuiInput(f.device).SendSwitchCommand(1, 1));
    EXPECT_EQ(f.frame.rxRecords[1].Id, 17);
    EXPECT_EQ(f.frame.queued.size(), 1u);
}
