// The press dispatcher's camera keys (text and VISCA forms) and its audio
// sections: the audio settings keys, type 11, the amplifiers and 10/9.
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "device/guifields.h"
#include "gui/generated/controllerguiinput.h"
#include "gui/generated/guidispatch_internal.h"
#include "tests/support/guirefreshsupport.h"

using Lines = std::vector<std::string>;

namespace {

// Presses keys on one device and reads back what went out. The device is given pointers to the
// frame and the project, so it is declared after them and destroyed before them; keep that order
// when adding members.
struct AudioFixture {
    RefreshFrame frame;
    RecordingGuiProject project;
    CSDevice device;
    ScriptedDeviceUi ui;

    AudioFixture(int type, int inputs, int outputs)
    {
        device.DeviceType = type;
        device.Owner = &frame;
        device.Project = &project;
        device.MainIPAddress = u"10.0.0.2";
        device.NumInputs = inputs;
        device.NumOutputs = outputs;
        frame.tcpConnected = true;
        // The scripted UI writes into the frame's own event list, so its entries and the frame's
        // stand in one sequence, and a test can check a wait between two sends.
        ui.log = &frame.events;
    }
    // The project belongs to this fixture, so the device is detached from it before the device's
    // own destructor runs.
    ~AudioFixture() { device.Project = nullptr; }
    // A new input object serves each press, so whatever must last until the next press, such as
    // the selected camera or the preset mode, has to live in the device.
    void Press(const char16_t* name) { CControllerGuiInput(device).OnGuiPress(name, &project); }
    // Returns the texts sent since the last call and empties the event list. The five characters
    // of "send " are cut off, waits stay whole and other events are dropped: "send A", "wait 50",
    // "log B" gives "A", "wait 50". Without a call in between, two presses are seen as one.
    Lines Sends()
    {
        Lines out;
        for (const std::string& e : frame.events)
            if (e.rfind("send ", 0) == 0)
                out.push_back(e.substr(5));
            else if (e.rfind("wait ", 0) == 0)
                out.push_back(e);
        frame.events.clear();
        return out;
    }
};

}  // namespace

// ---- camera keys ----

TEST(GuiDispatchCamera, PtzTextFormsAndStoreRecall)
{
    struct Step {
        const char16_t* name;
        Lines sends;
    };
    // The steps share one device and depend on their order. CamSelect_3 turns the ZV1 of the first
    // texts into ZV3. Presets_Button arms storing for one key: the first Position_4 sends SP4, the
    // second RP4. Pressed twice it is off again, so Position_2 recalls. Privacy stores position 0
    // before it starts and recalls it when it ends. The last two rows are no keys: there is no
    // position 10, and names are case-sensitive.
    const std::vector<Step> steps = {
        {u"Cam_Up_Arrow", {"_ZV1CAMTU09_\r"}},
        {u"Cam_ZoomIn", {"_ZV1CAMZI3_\r"}},
        {u"CamSelect_3", {}},
        {u"Cam_PowerOn", {"_ZV3CAMON_\r"}},
        {u"Presets_Button", {}},
        {u"Position_4", {"_ZV3CAMSP4_\r"}},
        {u"Position_4", {"_ZV3CAMRP4_\r"}},
        {u"Presets_Button", {}},
        {u"Presets_Button", {}},
        {u"Position_2", {"_ZV3CAMRP2_\r"}},
        {u"Cam_Privacy", {"_ZV3CAMSP0_\r", "wait 50", "_ZV3CAMPV_\r"}},
        {u"Cam_Privacy", {"_ZV3CAMRP0_\r"}},
        {u"Presets_Button", {}},
        {u"Cam_Privacy", {"_ZV3CAMSPP_\r"}},
        {u"Presets_Button", {}},
        {u"Cam_Home", {"_ZV3CAMSPH_\r"}},
        {u"Cam_Home", {"_ZV3CAMHM_\r"}},
        {u"Default_Yes", {"_ZV3CAMRST_\r"}},
        {u"Cam_LRReverseOn", {"_ZV3CAMLF_\r"}},
        {u"Position_10", {}},
        {u"cam_PowerOn", {}},
    };
    AudioFixture f(47, 0, 0);
    // GuiFields refers to the device's own fields: what a test writes through it is seen by the
    // next press, and what a press changes can be read back from it.
    GuiFields fields(f.device);
    // Bit 0 lets the Presets key work. With it clear the store steps would turn into recalls.
    fields.CamAmpControl = 1;
    for (const Step& s : steps) {
        f.Press(s.name);
        EXPECT_EQ(f.Sends(), s.sends) << CString(s.name).ToUtf8();
    }
    EXPECT_EQ(fields.SelectedCamera, 3);
    // The second privacy press ended the privacy, and the third, made in preset mode, stored a
    // position without starting it again.
    EXPECT_EQ(fields.PrivacyOn, 0);
}

TEST(GuiDispatchCamera, PopupsAreExclusiveAndNeedCameras)
{
    AudioFixture f(47, 0, 0);
    GuiFields fields(f.device);
    f.Press(u"Presets_Button");  // bit 0 of CamAmpControl clear
    EXPECT_EQ(fields.CameraPresetMode, 0);
    EXPECT_EQ(f.device.GuiPressRefreshes, 0);
    fields.CamAmpControl = 1;
    f.Press(u"Presets_Button");
    EXPECT_EQ(fields.CameraPresetMode, 1);
    // Opening one popup closes the one that was open, so at most one of the three fields is 1
    // after a press.
    f.Press(u"CamSelect_Button");
    EXPECT_EQ(fields.CameraPresetMode, 0);
    EXPECT_EQ(fields.CamSelectPopupOpen, 1);
    f.Press(u"Default_Button");
    EXPECT_EQ(fields.CamSelectPopupOpen, 0);
    EXPECT_EQ(fields.DefaultPopupOpen, 1);
    f.Press(u"Default_Cancel");
    EXPECT_EQ(fields.DefaultPopupOpen, 0);
    // Presets, CamSelect, Default and Cancel asked for one refresh apiece; the refused press at
    // the start added none. The power key below sends a command and leaves the count as it is.
    EXPECT_EQ(f.device.GuiPressRefreshes, 4);
    f.Press(u"Cam_PowerOn");
    EXPECT_EQ(f.device.GuiPressRefreshes, 4);
}

TEST(GuiDispatchCamera, GoldenViscaPackets)
{
    using Bytes = std::vector<BYTE>;
    // Builds the expected packet around the VISCA bytes: four bytes in front and two behind, so
    // the six bytes of a power command make a packet of 12.
    auto framed = [](Bytes inner) {
        Bytes out = {'F', 'W', 'D', '('};
        out.insert(out.end(), inner.begin(), inner.end());
        out.push_back(')');
        out.push_back('\r');
        return out;
    };
    // The presetMode column is set before the press. Position_5 shows its effect in one byte: 0x02
    // recalls with mode 0, 0x01 stores with mode 1. Cam_Home in preset mode and Cam_Privacy have
    // no packet in this form.
    struct Case {
        const char16_t* name;
        int presetMode;
        Bytes packet;  // empty: nothing goes out as bytes
    } cases[] = {
        {u"Cam_PowerOn", 0, framed({0x82, 0x01, 0x04, 0x00, 0x02, 0xFF})},
        {u"Cam_PowerOff", 0, framed({0x82, 0x01, 0x04, 0x00, 0x03, 0xFF})},
        {u"Cam_FocusNear", 0, framed({0x82, 0x01, 0x04, 0x38, 0x03, 0xFF, 0x82, 0x01, 0x04, 0x08, 0x03, 0xFF})},
        {u"Cam_FocusFar", 0, framed({0x82, 0x01, 0x04, 0x38, 0x03, 0xFF, 0x82, 0x01, 0x04, 0x08, 0x02, 0xFF})},
        {u"Cam_FocusAuto", 0, framed({0x82, 0x01, 0x04, 0x38, 0x02, 0xFF})},
        {u"Cam_PicFlipOn", 0, framed({0x82, 0x01, 0x04, 0x66, 0x02, 0xFF})},
        {u"Cam_PicFlipOff", 0, framed({0x82, 0x01, 0x04, 0x66, 0x03, 0xFF})},
        {u"Cam_ZoomIn", 0, framed({0x82, 0x01, 0x04, 0x07, 0x22, 0xFF})},
        {u"Cam_ZoomOut", 0, framed({0x82, 0x01, 0x04, 0x07, 0x32, 0xFF})},
        {u"Cam_Up_Arrow", 0, framed({0x82, 0x01, 0x06, 0x01, 0x06, 0x06, 0x03, 0x01, 0xFF})},
        {u"Cam_Down_Arrow", 0, framed({0x82, 0x01, 0x06, 0x01, 0x06, 0x06, 0x03, 0x02, 0xFF})},
        {u"Cam_Left_Arrow", 0, framed({0x82, 0x01, 0x06, 0x01, 0x06, 0x06, 0x01, 0x03, 0xFF})},
        {u"Cam_Right_Arrow", 0, framed({0x82, 0x01, 0x06, 0x01, 0x06, 0x06, 0x02, 0x03, 0xFF})},
        {u"Cam_Home", 0, framed({0x82, 0x01, 0x06, 0x04, 0xFF})},
        {u"Cam_Home", 1, {}},
        {u"Position_5", 0, framed({0x82, 0x01, 0x04, 0x3F, 0x02, 0x05, 0xFF})},
        {u"Position_5", 1, framed({0x82, 0x01, 0x04, 0x3F, 0x01, 0x05, 0xFF})},
        {u"Default_Yes", 0, framed({0x82, 0x01, 0x06, 0x05, 0xFF})},
        {u"Cam_Privacy", 0, {}},
    };
    for (const Case& c : cases) {
        AudioFixture f(32, 0, 0);
        f.device.MainVersionNumber = 20000;
        GuiFields fields(f.device);
        // VISCA puts the camera's address into the first byte, 0x80 plus the number, which is why
        // the expected packets start with 0x82.
        fields.SelectedCamera = 2;
        fields.CameraPresetMode = c.presetMode;
        fields.PrivacyOn = 1;
        CControllerGuiInput input(f.device);
        // The press is built by hand and passed straight to the camera section, so the test picks
        // the VISCA form itself instead of getting the form that the dispatcher takes for a device
        // type.
        GuiPress press(input, f.device, c.name, &f.project);
        CameraForm form;
        form.visca = true;
        form.arrowSpeed = u"03";
        form.prefix = u"SC:";
        // A key without a packet, such as Cam_Privacy, still counts as handled.
        EXPECT_TRUE(PressCameraKeys(press, form));
        if (c.packet.empty())
            EXPECT_TRUE(f.frame.packets.empty()) << CString(c.name).ToUtf8();
        else {
            ASSERT_EQ(f.frame.packets.size(), 1u) << CString(c.name).ToUtf8();
            EXPECT_EQ(f.frame.packets[0], c.packet) << CString(c.name).ToUtf8();
            // The sizes are the six framing bytes plus 5, 6, 7, 9 or 12 VISCA bytes; the 12 are
            // two messages of six, sent as one packet by FocusNear and FocusFar.
            EXPECT_TRUE(c.packet.size() == 11 || c.packet.size() == 12 || c.packet.size() == 13 ||
                        c.packet.size() == 15 || c.packet.size() == 18);
        }
        // Privacy sends nothing in VISCA, so its state stays.
        EXPECT_EQ(fields.PrivacyOn, 1);
        // Preset mode is used up by the key that follows it, even by Cam_Home, which sends no
        // packet here.
        EXPECT_EQ(fields.CameraPresetMode, 0);
    }
    // The reverse keys keep their text form; a camera outside 1..7 gets no packet.
    AudioFixture f(32, 0, 0);
    GuiFields fields(f.device);
    CameraForm form;
    form.visca = true;
    form.prefix = u"SC:";
    CControllerGuiInput input(f.device);
    GuiPress reverse(input, f.device, u"Cam_LRReverseOn", &f.project);
    // The camera is chosen after the press object was built and the text still names camera 4, so
    // the selection is read when the key is handled.
    fields.SelectedCamera = 4;
    PressCameraKeys(reverse, form);
    EXPECT_EQ(f.Sends(), Lines{"SC:_ZV4CAMLF_\r"});
    fields.SelectedCamera = 8;
    GuiPress power(input, f.device, u"Cam_PowerOn", &f.project);
    PressCameraKeys(power, form);
    EXPECT_TRUE(f.frame.packets.empty());
}

// ---- audio settings keys ----

TEST(GuiDispatchAudio, SettingsKeysByType)
{
    // The before and after columns are the values of outputs 1 to 3. Selection 0 means all
    // outputs: the new value is worked out from output 1, sent once with A for the number and
    // stored in every output, so bass 5, 9, 12 becomes 6, 6, 6. At a limit the unchanged value is
    // sent again, as with volume 99 or balance 40.
    struct Case {
        int type;
        int selected;
        const char16_t* name;
        int before[3];
        Lines sends;
        int after[3];
    } cases[] = {
        {11, 3, u"VolumePlus_Button", {0, 0, 99}, {"SPO03AV99\r\n"}, {0, 0, 99}},
        {11, 3, u"VolumeMinus_Button", {0, 0, 0}, {"SPO03AV00\r\n"}, {0, 0, 0}},
        {10, 0, u"BalanceMinus_Button", {0, 7, 9}, {"SPOAAB00\r\n"}, {0, 0, 0}},
        {10, 2, u"BalancePlus_Button", {0, 40, 0}, {"SPO02AB40\r\n"}, {0, 40, 0}},
        {9, 0, u"BassPlus_Button", {5, 9, 12}, {"SPOAAL06\r\n"}, {6, 6, 6}},
        {11, 1, u"TreblePlus_Button", {24, 0, 0}, {"SPO01AH24\r\n"}, {24, 0, 0}},
        {11, 1, u"MiddleMinus_Button", {3, 0, 0}, {"SPO01AM02\r\n"}, {2, 0, 0}},
        {11, 1, u"LipSyncPlus_Button", {98, 0, 0}, {"SPO01AD99\r\n"}, {99, 0, 0}},
        {11, 4, u"VolumePlus_Button", {1, 1, 1}, {}, {1, 1, 1}},   // beyond the outputs
        {11, -1, u"VolumePlus_Button", {1, 1, 1}, {}, {1, 1, 1}},  // after construction
    };
    for (const Case& c : cases) {
        AudioFixture f(c.type, 3, 3);
        GuiFields fields(f.device);
        fields.SelectedOutput = c.selected;
        // The key's name decides which table the case fills and checks. LipSync is what remains
        // when no other word is found, so a new kind of key needs its own branch here.
        const GuiPortTable* table = CString(c.name).Find(u"Volume") >= 0    ? &fields.Out_Volume
                                    : CString(c.name).Find(u"Balance") >= 0 ? &fields.Out_Balance
                                    : CString(c.name).Find(u"Bass") >= 0    ? &fields.Out_Bass
                                    : CString(c.name).Find(u"Middle") >= 0  ? &fields.Out_Middle
                                    : CString(c.name).Find(u"Treble") >= 0  ? &fields.Out_Treble
                                                                            : &fields.Out_LipSync;
        // Set and Get count ports from 1, the case arrays from 0.
        for (int k = 0; k < 3; ++k)
            table->Set(k + 1, c.before[k]);
        f.Press(c.name);
        EXPECT_EQ(f.Sends(), c.sends) << c.type << " " << CString(c.name).ToUtf8();
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(table->Get(k + 1), c.after[k]) << CString(c.name).ToUtf8() << " " << k;
        // A key at its limit still sends and so still refreshes; a refused key does neither.
        EXPECT_EQ(f.device.GuiPressRefreshes, c.sends.empty() ? 0 : 1);
    }
}

TEST(GuiDispatchAudio, TogglesAndOutputKeys)
{
    // The same keys differ by type: 11 switches an output with DD and DE, 10 and 9 with ON and
    // OFF. Mono sends on 11 and not on 10, VMute on 10 and not on 11.
    struct Case {
        int type, selected;
        const char16_t* name;
        Lines sends;
    } cases[] = {
        {11, 2, u"OutputOn_Button", {"SPO02DD\r\n"}},
        {11, 0, u"OutputOff_Button", {"SPOADE\r\n"}},
        {10, 2, u"OutputOn_Button", {"SPO02ON\r\n"}},
        {9, 0, u"OutputOff_Button", {"SPOAOFF\r\n"}},
        {11, 1, u"Mono_Button", {"SPO01MNE\r\n"}},
        {10, 1, u"Mono_Button", {}},
        {10, 4, u"VMute_Button", {"SPO04VME\r\n"}},
        {11, 4, u"VMute_Button", {}},
        {9, 0, u"VolumeMute_Button", {"SPOAAE\r\n"}},
    };
    for (const Case& c : cases) {
        AudioFixture f(c.type, 4, 4);
        GuiFields(f.device).SelectedOutput = c.selected;
        f.Press(c.name);
        EXPECT_EQ(f.Sends(), c.sends) << c.type << " " << CString(c.name).ToUtf8();
    }
    AudioFixture f(10, 4, 4);
    GuiFields fields(f.device);
    fields.SelectedOutput = 0;
    // With all outputs selected, output 1 decides the direction of the toggle. It is muted, so the
    // key sends the unmute text and clears every output, whatever the others held.
    fields.Out_DspMute[0] = 1;
    fields.Out_DspMute[1] = 0;
    f.Press(u"VolumeMute_Button");
    EXPECT_EQ(f.Sends(), Lines{"SPOAAD\r\n"});
    EXPECT_EQ(fields.Out_DspMute[0], 0);
    EXPECT_EQ(fields.Out_DspMute[1], 0);
    fields.Out_MuteAV[0] = 1;
    f.Press(u"VMute_Button");
    EXPECT_EQ(f.Sends(), Lines{"SPOAVMD\r\n"});
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(fields.Out_MuteAV[k], 0);
}

// ---- distribution amplifiers ----

TEST(GuiDispatchAudio, DistributionAmplifier)
{
    AudioFixture f(16, 2, 8);
    GuiFields fields(f.device);
    fields.SelectedOutput = 3;
    f.Press(u"ButtonInput_2");
    // The amplifier feeds one input to all its outputs: although output 3 is selected, the text
    // names output 1, and the chosen input is stored for all eight.
    EXPECT_EQ(f.Sends(), Lines{"SPO01SI02\r\n"});
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(fields.Out_Input[k], 2);
    Lines visible;
    // Keeps the selection marks that were switched on, those whose write ends in 1, and drops
    // repeats.
    for (const std::string& w : f.project.writes)
        if (w.rfind("Switcher_Page|Select", 0) == 0 && w.substr(w.size() - 1) == "1" &&
            std::find(visible.begin(), visible.end(), w) == visible.end())  // the section's and the refresh's
            visible.push_back(w);
    EXPECT_EQ(visible, (Lines{"Switcher_Page|SelectInput_2|visible|1", "Switcher_Page|SelectOutput_3|visible|1"}));
    f.Press(u"PassThru_Button");
    // The pass-through and shift keys send the same text once per output, unlike the input key
    // above, which sends it once.
    EXPECT_EQ(f.Sends(), Lines(8, "SPO01SI01\r\n"));
    f.Press(u"RShift_Button");
    EXPECT_EQ(f.Sends(), Lines(8, "SPO01SI02\r\n"));
    fields.SelectedOutput = 0;
    f.Press(u"OutputOff_Button");
    EXPECT_EQ(f.Sends(), Lines{"SPOAOFF\r\n"});
    for (int k = 1; k <= 8; ++k)
        EXPECT_EQ(fields.Out_Enable.Get(k), 0);
    // With -1 no output is picked, so the key neither sends nor refreshes; 0 would have meant all
    // outputs.
    fields.SelectedOutput = -1;
    const int refreshes = f.device.GuiPressRefreshes;
    f.Press(u"OutputOn_Button");
    EXPECT_EQ(f.Sends(), Lines{});
    EXPECT_EQ(f.device.GuiPressRefreshes, refreshes);

    // One input: the right shift has no input 2 to route.
    AudioFixture one(15, 1, 4);
    one.Press(u"RShift_Button");
    EXPECT_EQ(one.Sends(), Lines{});
    one.Press(u"LShift_Button");
    EXPECT_EQ(one.Sends(), Lines(4, "SPO01SI01\r\n"));
}

// ---- DSP matrices 10 and 9 ----

TEST(GuiDispatchAudio, DspMatrixRouting)
{
    AudioFixture f(10, 8, 3);
    GuiFields fields(f.device);
    // The left shift moves each output to the next input and wraps at the end: 8 becomes 1 and 3
    // becomes 4. Output 3 has no input, so it is skipped and stays at 0.
    fields.Out_Input[0] = 8;
    fields.Out_Input[1] = 3;
    fields.Out_Input[2] = 0;
    f.Press(u"LShift_Button");
    EXPECT_EQ(f.Sends(), (Lines{"SPO01SI01\r\n", "SPO02SI04\r\n"}));
    EXPECT_EQ(fields.Out_Input[2], 0);

    AudioFixture six(9, 6, 8);
    GuiFields sixFields(six.device);
    // The right shift goes down and wraps at the device's own number of inputs: 1 becomes 6 here,
    // not 8.
    sixFields.Out_Input[0] = 1;
    for (int k = 1; k < 8; ++k)
        sixFields.Out_Input[k] = 0;
    six.Press(u"RShift_Button");
    EXPECT_EQ(six.Sends(), Lines{"SPO01SI06\r\n"});
    six.Press(u"PassThru_Button");
    // Pass-through gives output n input n and starts over after the last input, so with six inputs
    // outputs 7 and 8 get 1 and 2.
    EXPECT_EQ(six.Sends(), (Lines{"SPO01SI01\r\n", "SPO02SI02\r\n", "SPO03SI03\r\n", "SPO04SI04\r\n",
                                  "SPO05SI05\r\n", "SPO06SI06\r\n", "SPO07SI01\r\n", "SPO08SI02\r\n"}));
    six.Press(u"Settings_Button");  // nothing picked: no page
    sixFields.SelectedOutput = 0;
    six.project.writes.clear();
    six.Press(u"Settings_Button");
    EXPECT_EQ(six.project.writes, (Lines{"|Switcher_Button|value|up", "|Settings_Button|value|down",
                                         "|Presets_Button|value|up"}));
    six.Press(u"ButtonInput_5");
    EXPECT_EQ(six.Sends(), Lines{"SPOASI05\r\n"});
    // There are eight outputs, so this key is ignored and the selection stays.
    six.Press(u"ButtonOutput_9");
    EXPECT_EQ(sixFields.SelectedOutput, 0);
}

// ---- type 11 ----

TEST(GuiDispatchAudio, OrbLayersAndAssociation)
{
    AudioFixture f(11, 8, 8);
    GuiFields fields(f.device);
    fields.SelectedOutput = 3;
    // In switch mode 1 a shift runs through the inputs of type 0 and then on into those of type 1:
    // after SA08 comes SP01, and the right shift leads back. The texts go out by output, so index
    // 2 is output 3.
    fields.SwitchMode = 1;
    fields.Out_A_Input[2] = 8;
    fields.Out_A_InType[2] = 0;
    f.Press(u"LShift_Button");
    Lines sends = f.Sends();
    EXPECT_EQ(sends[2], "SPO03SP01\r\n");
    EXPECT_EQ(fields.Out_A_InType[2], 1);
    EXPECT_EQ(fields.Out_Input[2], 1);
    f.Press(u"RShift_Button");
    EXPECT_EQ(f.Sends()[2], "SPO03SA08\r\n");

    // Linked: both inputs move together.
    AudioFixture linked(11, 8, 1);
    GuiFields lf(linked.device);
    lf.Out_Link.Set(1, 1);
    lf.Out_A_Input[0] = 1;
    lf.SwitchMode = 1;
    linked.Press(u"LShift_Button");
    // One text is enough for a linked output, while both stored inputs move from 1 to 2. The next
    // shift, in mode 0, goes on from there to 3.
    EXPECT_EQ(linked.Sends(), Lines{"SPO01SA02\r\n"});
    EXPECT_EQ(lf.Out_Input[0], 2);
    lf.SwitchMode = 0;
    linked.Press(u"LShift_Button");
    EXPECT_EQ(linked.Sends(), Lines{"SPO01SI03\r\n"});

    AudioFixture all(11, 8, 8);
    GuiFields af(all.device);
    af.SelectedOutput = 0;
    // Input 4 is tied to type 2, so routing it also writes 2 as the audio input type of every
    // output.
    af.In_Association.Set(4, 2);
    all.Press(u"ButtonInput_4");
    EXPECT_EQ(all.Sends(), Lines{"SPOASI04\r\n"});
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(af.Out_Input[k], 4);
        EXPECT_EQ(af.Out_A_InType[k], 2);
    }
    const int refreshes = all.device.GuiPressRefreshes;
    all.project.writes.clear();
    all.Press(u"ButtonIT_PCM_2");
    EXPECT_EQ(all.Sends(), Lines{"SPI02AA2\r\n"});
    EXPECT_EQ(all.project.writes,
              (Lines{"Switcher8x8_Page|ButtonIT_LR_2|value|up", "Switcher8x8_Page|ButtonIT_PCM_2|value|down",
                     "Switcher8x8_Page|ButtonIT_BOTH_2|value|up"}));
    // The association key writes its three buttons itself and asks for no refresh.
    EXPECT_EQ(all.device.GuiPressRefreshes, refreshes);
    all.Press(u"ButtonOutput_9");
    EXPECT_EQ(af.SelectedOutput, 0);
    all.Press(u"ButtonPCMInput_3");
    EXPECT_EQ(all.Sends(), Lines{"SPOASP03\r\n"});
    // Picking a PCM input also changes the switch mode to 1.
    EXPECT_EQ(af.SwitchMode, 1);
}
