// The press dispatcher's presentation systems: the page set (tabs, inputs,
// audio, displays), the control box in presentation mode, the presentation
// switchers with their three command routes, and the PTZ camera's privacy.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "device/guifields.h"
#include "gui/generated/controllergui.h"
#include "gui/generated/controllerguiinput.h"
#include "device/switcherrecords.h"
#include "gui/generated/guidispatch_pageset.h"
#include "tests/support/guicontract.h"
#include "tests/support/guirefreshsupport.h"

using Lines = std::vector<std::string>;

namespace {

// Page changes recorded beside the writes.
class PagesProject : public RecordingGuiProject {
public:
    // Joins the three names with slashes, so an empty lastPage leaves a trailing slash, as in
    // "Main_Page/Switcher_Page/".
    void GoToPage(const CString& mainPage, const CString& controlPage, const CString& lastPage) override
    {
        pages.push_back(mainPage.ToUtf8() + "/" + controlPage.ToUtf8() + "/" + lastPage.ToUtf8());
    }
    // Grows for the life of the fixture and is not cleared by Writes() or Traffic(), so a later
    // check reads back() or expects the whole history.
    std::vector<std::string> pages;
};

// One device wired to a recording frame and project. A test sets fields through f, calls Press(),
// then compares Traffic() and Writes(), and both of those hand over what has gathered since their
// last call. The frame and project are declared before the device, so they outlive it on
// destruction.
struct PresentationFixture {
    RefreshFrame frame;
    PagesProject project;
    CSDevice device;
    CSDevice box;
    ScriptedDeviceUi ui;
    // A view onto the device's fields, so a value set here is what the dispatcher sees. It must
    // stay declared after device, because members are built in declaration order.
    GuiFields f{device};

    // The switcher tests leave version at 0; the tests of the control box, type 32, pass 20000.
    explicit PresentationFixture(int type, int version = 0)
    {
        device.DeviceType = type;
        device.MainVersionNumber = version;
        device.Owner = &frame;
        device.Project = &project;
        device.MainIPAddress = u"10.0.0.2";
        device.MainIPPort = u"23";
        device.NumInputs = 5;
        device.NumOutputs = 2;
        // The session starts open, so a first press sends its text with no "connect" line before
        // it.
        frame.tcpConnected = true;
        // Events of the ui land in the same list as the frame's, which is what lets one comparison
        // check the order of waits against sends.
        ui.log = &frame.events;
        box.DeviceType = 32;
        box.MainVersionNumber = 20000;
        // Written with padded octets on purpose of the check: the expected "connect" lines carry
        // the address without the leading zeros.
        box.MainIPAddress = u"010.000.000.009";
    }
    // The body runs before the members are destroyed, so the device's own destructor sees a null
    // Project.
    ~PresentationFixture() { device.Project = nullptr; }

    // A control box in the project: amplifier through it, cameras by VISCA.
    void UseBox(int ampControl, int controlType)
    {
        // The two settings go into the box's fields, not the switcher's. 1 as ampControl routes
        // audio through the box, and 2 as controlType routes the cameras by VISCA.
        GuiFields b(box);
        b.CX_Amp_Control = ampControl;
        b.CX_Control_Type = controlType;
        frame.box = &box;
        frame.linkOwner = &device;  // the switcher's session is on the frame's link
    }
    // Builds a new input object for each press, so whatever lasts from one press to the next, such
    // as the selected camera or the preface state, has to live outside that object.
    void Press(const char16_t* name) { CControllerGuiInput(device).OnGuiPress(name, &project); }
    // Texts, raw bytes on the frame's link, waits, links and log lines, in order.
    Lines Traffic()
    {
        Lines out;
        // The text of a "tcp " event is not used for the bytes. The nth such event is paired with
        // the nth entry of frame.packets, so the two lists must stay in step.
        size_t packet = 0;
        for (const std::string& e : frame.events) {
            if (e.rfind("send ", 0) == 0)
                out.push_back(e.substr(5));
            else if (e.rfind("tcp ", 0) == 0)
                out.push_back("bytes " + std::string(frame.packets[packet].begin(), frame.packets[packet].end())),
                    ++packet;
            else if (e.rfind("log ", 0) == 0)
                out.push_back("log");
            else
                out.push_back(e);
        }
        // Events and packets are cleared together. Clearing one alone would pair the next "tcp "
        // event with a stale packet.
        frame.events.clear();
        frame.packets.clear();
        return out;
    }
    // Also called with the result dropped, to discard the writes of setup presses before the ones
    // under test.
    Lines Writes() { return project.Take(); }
};

// The expected writes of the input radio group: eleven keys in this fixed order, with the named
// one "down" and the rest "up". The comparison is exact, so a change of order in the dispatcher
// fails it.
Lines RadioWrites(const char* down)
{
    Lines out;
    for (const char* k : {"Input_HDMI_1", "Input_HDMI_2", "Input_HDMI_3", "Input_HDMI_4", "Input_HDBT_1",
                          "Input_HDBT_2", "Input_HDBT_3", "Input_HDBT_4", "Input_Display", "Input_VGA",
                          "Input_USB_C"})
        out.push_back(std::string("Switcher_Page|") + k + "|value|" + (std::string(k) == down ? "down" : "up"));
    return out;
}

}  // namespace

// ---- page set ----

TEST(GuiDispatchPresentation, TabSetsByCamAmpControl)
{
    // An entry reads page|element|property|value. The empty part before the first bar means that
    // no page is named.
    const Lines navShown = {"|ipad_navbtn_presets|visible|1", "|ipad_navBtn_DefaultPosition|visible|1",
                            "|ipad_navBtn_CamSelect|visible|1"};
    const Lines navHidden = {"|ipad_navbtn_presets|visible|0", "|ipad_navBtn_DefaultPosition|visible|0",
                             "|ipad_navBtn_CamSelect|visible|0"};
    // The camera popups as they stand with CameraPresetMode at 1: the presets group is open with
    // its button down, the other two are closed. It holds only while the loop below sets that
    // mode.
    const Lines popups = {"Switcher_Page|Preset_Popup_Group|visible|1", "|Presets_Button|value|down",
                          "Switcher_Page|CamSelect_Popup_Group|visible|0", "|CamSelect_Button|value|up",
                          "Switcher_Page|CamDefault_Popup_Group|visible|0", "|Default_Button|value|up"};
    auto join = [](std::initializer_list<Lines> parts) {
        Lines out;
        for (const Lines& p : parts)
            out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    // The button set that is written follows camAmp and not the number in the pressed name:
    // AudioTab_Button3 with camAmp 1 writes the Button2 elements. The last case differs from a
    // real name by one lower-case letter and must do nothing, so names match by case.
    struct Case {
        int type;
        int camAmp;
        int boxModel;  // CX_Dev_Type of a box
        const char16_t* name;
        // 0 is audio, 1 displays and 2 camera. PresentationTab_List gets the tab plus one, except
        // that audio with camAmp 0 gives 4.
        int tab;
        Lines writes;
    } cases[] = {
        {18, 1, 0, u"CameraTab_Button2", 2,
         join({navShown, popups,
               {"Switcher_Page|PresentationTab_List|value|3", "Switcher_Page|DisplaysTab_Button2|value|up",
                "Switcher_Page|CameraTab_Button2|value|down"}})},
        {18, 1, 0, u"AudioTab_Button3", 0,
         join({navHidden,
               {"Switcher_Page|PresentationTab_List|value|1", "Switcher_Page|DisplaysTab_Button2|value|up",
                "Switcher_Page|CameraTab_Button2|value|up"}})},
        {18, 0, 0, u"AudioTab_Button1", 0, join({navHidden, {"Switcher_Page|PresentationTab_List|value|4"}})},
        {18, 3, 0, u"DisplaysTab_Button3", 1,
         join({navHidden,
               {"Switcher_Page|PresentationTab_List|value|2", "Switcher_Page|AudioTab_Button3|value|up",
                "Switcher_Page|DisplaysTab_Button3|value|down", "Switcher_Page|CameraTab_Button3|value|up"}})},
        {18, 2, 0, u"CameraTab_Button3", 2,
         join({navShown, popups,
               {"Switcher_Page|PresentationTab_List|value|3", "Switcher_Page|AudioTab_Button1|value|up",
                "Switcher_Page|DisplaysTab_Button1|value|up"}})},
        // A box with no switcher shows the camera tab whatever was pressed.
        {32, 3, 0, u"DisplaysTab_Button3", 2,
         join({navHidden,
               {"Switcher_Page|PresentationTab_List|value|3", "Switcher_Page|AudioTab_Button3|value|up",
                "Switcher_Page|DisplaysTab_Button3|value|up", "Switcher_Page|CameraTab_Button3|value|down"}})},
        {32, 3, 18, u"DisplaysTab_Button3", 1,
         join({navHidden,
               {"Switcher_Page|PresentationTab_List|value|2", "Switcher_Page|AudioTab_Button3|value|up",
                "Switcher_Page|DisplaysTab_Button3|value|down", "Switcher_Page|CameraTab_Button3|value|up"}})},
        {18, 3, 0, u"cameraTab_Button3", 0, {}},
    };
    for (const Case& c : cases) {
        // A fresh fixture for each case, so neither the tab nor the popup state leaks from one row
        // into the next.
        PresentationFixture t(c.type, c.type == 32 ? 20000 : 0);
        t.f.CamAmpControl = c.camAmp;
        t.f.CX_Dev_Type = c.boxModel;
        // Seeded so that a camera tab press has an open presets popup to show; the expected popups
        // list depends on it.
        t.f.CameraPresetMode = 1;
        t.Press(c.name);
        const std::string label = std::to_string(c.type) + " " + CString(c.name).ToUtf8();
        EXPECT_EQ(t.Writes(), c.writes) << label;
        EXPECT_EQ(t.f.PageTab, c.tab) << label;
        EXPECT_TRUE(t.Traffic().empty()) << label;
        // A tab press writes its elements itself and does not ask for a refresh.
        EXPECT_EQ(t.device.GuiPressRefreshes, 0) << label;
    }
}

TEST(GuiDispatchPresentation, InputRadioGroupByModel)
{
    // The same key means a different input on different models: Input_HDMI_1 on type 18 is input 2
    // and goes out as "SPO01SI02".
    struct Case {
        int type;
        int boxModel;
        const char16_t* name;
        Lines sends;  // empty: nothing goes out, nothing is shown
        // Two kinds of refusal are told apart here. -1 means the press stored "not available" in
        // SelectedInput; 7 is the seeded value, left as it was. Neither sends a command.
        int selected;
    } cases[] = {
        {23, 0, u"Input_HDMI_3", {"SPO01SI03\r"}, 3},
        {23, 0, u"Input_HDMI_4", {"SPO01SI04\r"}, 4},
        {18, 0, u"Input_HDMI_1", {"SPO01SI02\r"}, 2},
        {18, 0, u"Input_HDBT_1", {"SPO01SI01\r"}, 1},
        {20, 0, u"Input_USB_C", {"SPO01SI05\r"}, 5},
        {24, 0, u"Input_Display", {"SPO01SI02\r"}, 2},
        {25, 0, u"Input_VGA", {"SPO01SI02\r"}, 2},
        {27, 0, u"Input_USB_C", {"SPO01SI03\r"}, 3},
        {19, 0, u"Input_HDMI_3", {}, -1},  // the model lacks it
        {18, 0, u"Input_VGA", {}, -1},
        {21, 0, u"Input_HDMI_1", {}, 7},   // no value for the model: nothing changes
        {17, 0, u"Input_Display", {}, 7},
        {18, 0, u"Input_HDBT_4", {}, 7},
        {32, 0, u"Input_HDMI_3", {"SD:SPO01SI04\r"}, 4},  // the box without a switcher
        {32, 0, u"Input_HDMI_1", {}, 7},
        {32, 19, u"Input_VGA", {"SD:SPO01SI04\r"}, 4},
    };
    for (const Case& c : cases) {
        PresentationFixture t(c.type, c.type == 32 ? 20000 : 0);
        t.f.CX_Dev_Type = c.boxModel;
        t.f.CamAmpControl = 1;  // no forced camera tab on the box
        // 7 here and 9 below are values that no case selects, so an untouched field cannot be
        // mistaken for a written one.
        t.f.SelectedInput = 7;
        // 1 still lets a press through, and a command that goes out drops it to 0.
        t.f.AutoSense = 1;
        t.f.Out_Input[0] = t.f.Out_Input[1] = 9;
        t.Press(c.name);
        const std::string label = std::to_string(c.type) + " " + CString(c.name).ToUtf8();
        EXPECT_EQ(t.Traffic(), c.sends) << label;
        EXPECT_EQ(t.f.SelectedInput, c.selected) << label;
        // An empty sends list decides the other expectations too: no radio writes, outputs still
        // at 9, AutoSense still 1.
        const bool sent = !c.sends.empty();
        EXPECT_EQ(t.Writes(), sent ? RadioWrites(CString(c.name).ToUtf8().c_str()) : Lines{}) << label;
        // One command moves both outputs, so a press on type 18's Input_HDMI_1 leaves 2 in each of
        // them.
        EXPECT_EQ(t.f.Out_Input[0], sent ? c.selected : 9) << label;
        EXPECT_EQ(t.f.Out_Input[1], sent ? c.selected : 9) << label;
        EXPECT_EQ(t.f.AutoSense, sent ? 0 : 1) << label;
        // The switchers show their property panel again after a switch; no refresh.
        EXPECT_EQ(t.frame.refreshed.size(), sent && c.type != 32 ? 1u : 0u) << label;
        EXPECT_EQ(t.device.GuiPressRefreshes, 0) << label;
    }
    // AutoSense 2 locks the inputs; the audio keys still work.
    PresentationFixture t(23);
    t.f.AutoSense = 2;
    t.Press(u"Input_HDMI_1");
    t.Press(u"Balanced");
    // Just the audio key's traffic appears: the session preface, then its text. The input press
    // before it left nothing.
    EXPECT_EQ(t.Traffic(), (Lines{"SPC RSB 3\r", "_SPO01SA01\r"}));
    EXPECT_EQ(t.f.AutoSense, 2);
}

TEST(GuiDispatchPresentation, AudioKeysClampAndToggle)
{
    struct Step {
        const char16_t* name;
        Lines sends;
    };
    PresentationFixture t(18);
    // One step below the limit of 60, so the first plus reaches it and the second has to hold
    // there. Entry 1 is the master level.
    t.f.Out_Volume.Set(1, 59);
    // Entry 2 is the microphone: from 1 the two minus presses give 0 and 0 again, and the plus
    // gives 1.
    t.f.Out_Volume.Set(2, 1);
    t.f.GuiControlUsed = 0;
    // The steps share one fixture and build on each other, so their order matters. The preface
    // stands in the first step alone, because the session stays open.
    const std::vector<Step> steps = {
        {u"MasterVolumePlus_Button", {"SPC RSB 3\r", "_SPO01AV60\r"}},
        {u"MasterVolumePlus_Button", {"_SPO01AV60\r"}},  // at the limit: sent again
        {u"MasterVolumeMinus_Button", {"_SPO01AV59\r"}},
        {u"MicVolumeMinus_Button", {"_SPI01AV00\r"}},
        {u"MicVolumeMinus_Button", {"_SPI01AV00\r"}},
        {u"MicVolumePlus_Button", {"_SPI01AV01\r"}},
        {u"Master_Mute", {"_SPO01AE\r"}},
        {u"Master_Mute", {"_SPO01AD\r"}},
        {u"Audio_LR", {"_SPO01SA02\r"}},
        {u"Balanced", {"_SPO01SA01\r"}},
    };
    Lines modeWrites;  // the refresh after a volume key writes the rest
    for (const Step& s : steps) {
        t.Press(s.name);
        EXPECT_EQ(t.Traffic(), s.sends) << CString(s.name).ToUtf8();
        const Lines w = t.Writes();
        // Find gives a negative index when the text is absent, so this keeps the writes of the
        // mute and mode keys. The mute keys add none, which the comparison below also proves.
        if (CString(s.name).Find(u"Volume") < 0)
            modeWrites.insert(modeWrites.end(), w.begin(), w.end());
    }
    // 59 goes to 60, stays at 60, then returns to 59.
    EXPECT_EQ(t.f.Out_Volume.Get(1), 59);
    EXPECT_EQ(t.f.Out_Volume.Get(2), 1);
    EXPECT_EQ(t.f.MasterMute, 0);
    EXPECT_EQ(t.f.AudioOutputMode, 1);
    EXPECT_EQ(t.f.GuiControlUsed, 1);
    // Six volume presses, counting the two that were already at a limit: those still send and
    // still refresh.
    EXPECT_EQ(t.device.GuiPressRefreshes, 6);  // the volume keys only
    EXPECT_EQ(modeWrites, (Lines{"Switcher_Page|Balanced|value|up", "Switcher_Page|Audio_LR|value|down",
                                 "Switcher_Page|Audio_LR|value|up", "Switcher_Page|Balanced|value|down"}));
    // A stored level past the range is taken as 60.
    t.f.Out_Volume.Set(1, 75);
    // 75 is first brought down to 60 and then lowered by one, which gives 59 and not 74.
    t.Press(u"MasterVolumeMinus_Button");
    EXPECT_EQ(t.Traffic(), Lines{"_SPO01AV59\r"});
}

TEST(GuiDispatchPresentation, DisplayKeysSendDirectly)
{
    struct Case {
        const char16_t* name;
        const char* command;
        // Points into the fixture's device, and is null for the volume steps, which keep no state
        // to check.
        int* field;
        int after;
    };
    PresentationFixture t(18);
    t.UseBox(1, 2);  // the box takes the audio and cameras, not the displays
    t.f.GuiControlUsed = 1;
    CSDevice& d = t.device;
    const Case cases[] = {
        {u"Display1_VolumePlus", "SPO01AVU\r", nullptr, 0},
        {u"Display2_VolumeMinus", "SPO02AVD\r", nullptr, 0},
        {u"Display1_VolumeMute", "SPO01AME\r", &d.Out_CEC_Mute[0], 1},
        {u"Display1_VolumeMute", "SPO01AMD\r", &d.Out_CEC_Mute[0], 0},
        {u"Display2_AVMute", "SPO02VME\r", &d.Out_CEC_AVMute[1], 1},
        {u"Display2_PowerOn", "SPO02TVON\r", &d.Out_CEC_On[1], 1},
        {u"Display1_PowerOff", "SPO01TVOFF\r", &d.Out_CEC_On[0], 0},
    };
    // Starts on, so that the power-off case has a change to show.
    d.Out_CEC_On[0] = 1;
    for (const Case& c : cases) {
        t.Press(c.name);
        // One plain text for each press: no preface, and no connection to the box even though one
        // is set up.
        EXPECT_EQ(t.Traffic(), Lines{c.command}) << CString(c.name).ToUtf8();
        if (c.field) {
            EXPECT_EQ(*c.field, c.after) << CString(c.name).ToUtf8();
        }
    }
    // No writes of their own: the refresh shows them.
    EXPECT_EQ(d.GuiPressRefreshes, 5);
}

TEST(GuiDispatchPresentation, StatesFollowOnlyCommandsThatWentOut)
{
    PresentationFixture t(23);
    t.device.SpecControl = 1;  // no preface to count
    // With the session closed and reconnecting refused, each command of the loop below fails to go
    // out.
    t.frame.tcpConnected = false;
    t.frame.connectResult = false;
    t.f.Out_Volume.Set(1, 10);
    t.f.Out_Input[0] = t.f.Out_Input[1] = 0;
    Lines writes;  // other than the refresh's
    for (const char16_t* name : {u"MasterVolumePlus_Button", u"Master_Mute", u"Audio_LR", u"Display1_PowerOn",
                                 u"Display1_AVMute", u"Input_HDMI_1"}) {
        // The count is taken before the press. If it rises, the writes belong to a refresh and are
        // skipped; otherwise they would be the key's own, and a key whose command was lost must
        // have none.
        const int refreshes = t.device.GuiPressRefreshes;
        t.Press(name);
        const Lines w = t.Writes();
        if (t.device.GuiPressRefreshes == refreshes)
            writes.insert(writes.end(), w.begin(), w.end());
    }
    // From here on each field must still hold its value from before the presses, since a state is
    // stored after its command has gone out, not before.
    EXPECT_EQ(t.f.Out_Volume.Get(1), 10);
    EXPECT_EQ(t.f.MasterMute, 0);
    EXPECT_EQ(t.f.AudioOutputMode, 1);
    EXPECT_EQ(t.device.Out_CEC_On[0], 0);
    EXPECT_EQ(t.device.Out_CEC_AVMute[0], 0);
    EXPECT_EQ(t.f.Out_Input[0], 0);
    EXPECT_TRUE(writes.empty());
    EXPECT_TRUE(t.frame.refreshed.empty());
    // Each lost command is in the log.
    int logged = 0;
    // The comparison adds 1 or 0, so other log lines do not disturb the count. Six presses must
    // give six lost commands.
    for (const CString& line : t.frame.logLines)
        logged += line.Find(u"GUI command not sent") >= 0;
    EXPECT_EQ(logged, 6);

    // The PTZ camera: privacy is on only once "SP0" went out.
    PresentationFixture cam(47);
    cam.frame.tcpConnected = false;
    cam.frame.connectResult = false;
    cam.Press(u"Cam_Privacy");
    EXPECT_EQ(cam.f.PrivacyOn, 0);
    // Drops the events of the failed attempt, so the next comparison starts at the successful one.
    cam.Traffic();
    cam.frame.connectResult = true;
    cam.frame.tcpConnected = true;
    cam.Press(u"Cam_Privacy");
    // Privacy takes two commands with a wait of 50 between them, and the order is part of the
    // check.
    EXPECT_EQ(cam.Traffic(), (Lines{"_ZV1CAMSP0_\r", "wait 50", "_ZV1CAMPV_\r"}));
    EXPECT_EQ(cam.f.PrivacyOn, 1);
}

// ---- control box ----

TEST(GuiDispatchPresentation, ControlBoxEnvelopes)
{
    struct Step {
        const char16_t* name;
        Lines sends;
    };
    PresentationFixture t(32, 20000);
    // A switcher model behind the box: its input numbering applies, so Input_HDMI_2 becomes input
    // 3, and the camera tab is not forced.
    t.f.CX_Dev_Type = 18;
    t.f.CamAmpControl = 3;
    t.f.Out_Volume.Set(1, 20);
    // Switcher texts go out under "SD:" and camera texts under "SC:", with no session preface.
    // CamSelect_2 sends nothing itself but turns the later camera texts from 1 to 2, so it must
    // come before them.
    const std::vector<Step> text = {
        {u"Display1_PowerOn", {"SD:SPO01TVON\r"}},
        {u"Display2_PowerOff", {"SD:SPO02TVOFF\r"}},
        {u"Presets_Button", {}},  // the camera presets popup, no presets page on the box
        {u"Presets_Button", {}},
        {u"Balanced", {"SD:_SPO01SA01\r"}},
        {u"MasterVolumeMinus_Button", {"SD:_SPO01AV19\r"}},
        {u"Input_HDMI_2", {"SD:SPO01SI03\r"}},
        {u"CamSelect_2", {}},
        {u"Cam_Left_Arrow", {"SC:_ZV2CAMPL03_\r"}},
        {u"Cam_ZoomOut", {"SC:_ZV2CAMZO3_\r"}},
        {u"Cam_Privacy", {"SC:_ZV2CAMSP0_\r", "wait 50", "SC:_ZV2CAMPV_\r"}},
        {u"Switcher_Button", {}},
    };
    t.f.GuiControlUsed = 0;
    t.Press(u"Display1_VolumeMute");
    t.Press(u"Default_Button");
    EXPECT_EQ(t.f.GuiControlUsed, 0);  // displays and popups leave it
    t.Press(u"Default_Cancel");
    // Clears the display command sent above, which would otherwise show up in the first step of
    // the loop.
    t.Traffic();
    for (const Step& s : text) {
        t.Press(s.name);
        EXPECT_EQ(t.Traffic(), s.sends) << CString(s.name).ToUtf8();
    }
    EXPECT_EQ(t.f.GuiControlUsed, 1);
    EXPECT_EQ(t.f.SwitchMode, 0);
    // The single page change comes from Switcher_Button. The two Presets_Button presses on the box
    // must not add one.
    EXPECT_EQ(t.project.pages, Lines{"Main_Page/Switcher_Page/"});
    EXPECT_TRUE(t.frame.refreshed.empty());  // the box shows no panel after a switch

    // VISCA: bytes on the box's own route; the reverse keys keep their text.
    t.f.CX_Control_Type = 2;
    t.Press(u"Cam_PowerOn");
    // The length is given because the command holds a zero byte, where a plain string literal
    // would be cut off. The first byte is 0x80 plus the camera number, here 0x82 for the camera
    // picked by CamSelect_2.
    EXPECT_EQ(t.Traffic(), (Lines{std::string("bytes FWD(\x82\x01\x04\x00\x02\xFF)\r", 18)}));
    t.Press(u"Cam_LRReverseOff");
    EXPECT_EQ(t.Traffic(), Lines{"SC:_ZV2CAMRT_\r"});
    t.Press(u"Cam_Privacy");  // no VISCA form: nothing goes out
    EXPECT_TRUE(t.Traffic().empty());

    // Every name is tested on every press: the camera tab follows CX_Dev_Type 0
    // even on a key of another group.
    t.f.CX_Dev_Type = 0;
    // Set to the displays tab, so that the jump to 2 below can come only from the press.
    t.f.PageTab = 1;
    t.Press(u"Display1_VolumePlus");
    EXPECT_EQ(t.f.PageTab, 2);
}

// ---- presentation switchers ----

TEST(GuiDispatchPresentation, PlainRoutePrefaceOncePerSession)
{
    PresentationFixture t(18);
    t.Press(u"Input_HDMI_1");  // direct: no preface
    EXPECT_EQ(t.Traffic(), Lines{"SPO01SI02\r"});
    t.Press(u"Audio_LR");
    // The first audio or camera text of a session is led by "SPC RSB 3". The direct input command
    // before it did not use that up.
    EXPECT_EQ(t.Traffic(), (Lines{"SPC RSB 3\r", "_SPO01SA02\r"}));
    t.Press(u"Cam_Up_Arrow");
    // Audio and camera keys share the one preface, so none is sent here.
    EXPECT_EQ(t.Traffic(), Lines{"_ZV1CAMTU09_\r"});
    EXPECT_EQ(t.f.GuiControlUsed, 1);
    // A fresh session of the switcher takes the preface again.
    t.device.Link().DisconnectTcp();
    // The session is reopened straight on the link and not by a press, which shows that the
    // preface follows the session and not the key.
    EXPECT_TRUE(t.device.Link().ConnectTcp());
    t.Traffic();
    t.Press(u"Position_3");
    EXPECT_EQ(t.Traffic(), (Lines{"SPC RSB 3\r", "_ZV1CAMRP3_\r"}));
}

TEST(GuiDispatchPresentation, WrappedRouteForVex4x1WithSpecControl1)
{
    PresentationFixture t(23);
    // With this set, type 23 wraps audio and camera texts in "FWD(...)", with a line end inside
    // and a carriage return after. Camera texts also lose their leading underscore. Input and
    // display keys stay unwrapped.
    t.device.SpecControl = 1;
    t.f.CamAmpControl = 1;
    struct Step {
        const char16_t* name;
        Lines sends;
    } steps[] = {
        {u"Balanced", {"FWD(_SPO01SA01\r\n)\r"}},
        {u"MicVolumePlus_Button", {"FWD(_SPI01AV01\r\n)\r"}},
        {u"Master_Mute", {"FWD(_SPO01AE\r\n)\r"}},
        {u"CamSelect_4", {}},
        {u"Position_2", {"FWD(ZV4CAMRP2_\r\n)\r"}},
        {u"Cam_Right_Arrow", {"FWD(ZV4CAMPR09_\r\n)\r"}},
        {u"Cam_Privacy", {"FWD(ZV4CAMSP0_\r\n)\r", "wait 50", "FWD(ZV4CAMPV_\r\n)\r"}},
        {u"Input_HDMI_1", {"SPO01SI01\r"}},
        {u"Display1_VolumeMute", {"SPO01AME\r"}},
    };
    for (const Step& s : steps) {
        t.Press(s.name);
        EXPECT_EQ(t.Traffic(), s.sends) << CString(s.name).ToUtf8();
    }
    // Unlike the plain route, this one sends no preface and leaves both marks at 0.
    EXPECT_EQ(t.f.GuiControlUsed, 0);
    EXPECT_EQ(t.f.RsbModeSet, 0);
}

TEST(GuiDispatchPresentation, BoxRouteOverTheFrameLink)
{
    // Amplifier through the box, cameras by text: audio to the box, camera
    // keys by the switcher's own route.
    PresentationFixture t(18);
    t.UseBox(1, 0);
    t.Press(u"Balanced");
    // The box borrows the link that carries the switcher's session: connect to the box, send,
    // wait, disconnect, then connect to the switcher again. Leaving out the last step would strand
    // later commands without a session.
    EXPECT_EQ(t.Traffic(), (Lines{"connect 10.0.0.9:23", "bytes FWD(_SPO01SA01\r\n)\r", "wait 50", "disconnect",
                                  "connect 10.0.0.2:23"}));
    EXPECT_EQ(t.f.AudioOutputMode, 1);
    t.Press(u"MasterVolumePlus_Button");
    EXPECT_EQ(t.Traffic(), (Lines{"connect 10.0.0.9:23", "bytes FWD(_SPO01AV01\r\n)\r", "wait 50", "disconnect",
                                  "connect 10.0.0.2:23"}));
    t.Press(u"Cam_PowerOn");
    // Camera keys are not the box's in this setup, so this one goes out plainly, and it needs the
    // preface because the session was reopened.
    EXPECT_EQ(t.Traffic(), (Lines{"SPC RSB 3\r", "_ZV1CAMON_\r"}));

    // Cameras by VISCA through the box; the reverse keys as "SC:" texts.
    PresentationFixture v(18);
    v.UseBox(0, 2);
    // Set directly instead of by a CamSelect press. It shows up as 0x83 in the VISCA bytes and as
    // ZV3 in the text of the reverse key.
    v.f.SelectedCamera = 3;
    v.Press(u"Cam_PowerOn");
    EXPECT_EQ(v.Traffic(), (Lines{"connect 10.0.0.9:23", std::string("bytes FWD(\x83\x01\x04\x00\x02\xFF)\r", 18),
                                  "wait 50", "disconnect", "connect 10.0.0.2:23"}));
    v.Press(u"Cam_LRReverseOn");
    // The text form goes over the frame's link to the box as raw bytes, with no "FWD(...)" around
    // it.
    EXPECT_EQ(v.Traffic(), (Lines{"connect 10.0.0.9:23", "bytes SC:_ZV3CAMLF_\r", "wait 50", "disconnect",
                                  "connect 10.0.0.2:23"}));
    v.Press(u"Audio_LR");  // the amplifier is not the box's
    EXPECT_EQ(v.Traffic(), (Lines{"SPC RSB 3\r", "_SPO01SA02\r"}));
    // The reopened session takes the preface again.
    v.Press(u"Cam_Home");
    // This camera key goes through the box and so replaces the session; its own traffic is not
    // under test.
    v.Traffic();
    v.Press(u"Audio_LR");
    EXPECT_EQ(v.Traffic(), (Lines{"SPC RSB 3\r", "_SPO01SA02\r"}));

    // A box that does not answer: the command is lost and logged, the state
    // stays, the switcher's link is opened again.
    PresentationFixture u(18);
    u.UseBox(1, 0);
    // Refuses each connect from here on, the one back to the switcher as well, so the last
    // expected line shows the attempt and not its success.
    u.frame.connectResult = false;
    u.Press(u"Audio_LR");
    EXPECT_EQ(u.Traffic(), (Lines{"connect 10.0.0.9:23", "log", "disconnect", "connect 10.0.0.2:23"}));
    EXPECT_EQ(u.f.AudioOutputMode, 1);
    EXPECT_TRUE(u.Writes().empty());
}

TEST(GuiDispatchPresentation, SwitcherPresetsGroup)
{
    PresentationFixture t(18);
    // Lowered from the fixture's 5, so that input 5 below is out of range.
    t.device.NumInputs = 4;
    t.f.Out_Input[0] = 3;
    t.f.Out_Input[1] = 0;
    t.Press(u"ApplyPreset_Button");
    // One text for the first output. The second output holds 0, which names no input, and is
    // passed over without stopping the press.
    EXPECT_EQ(t.Traffic(), Lines{"SPO01SI03\r\n"});
    EXPECT_EQ(t.frame.refreshed.size(), 1u);
    EXPECT_TRUE(t.Writes().empty());
    t.f.Out_Input[1] = 5;  // above NumInputs
    t.Press(u"ApplyPreset_Button");
    EXPECT_EQ(t.Traffic(), Lines{"SPO01SI03\r\n"});

    // Three stored presets make 2 a valid pick and 9 one past the end, which clears the selection
    // to 0.
    for (int k = 0; k < 3; ++k)
        t.device.Presets.push_back(std::make_unique<Switcher_Preset>());
    t.Press(u"Button_SelectPreset2");
    EXPECT_EQ(t.f.SelectedPreset, 2);
    t.Press(u"Button_SelectPreset9");
    EXPECT_EQ(t.f.SelectedPreset, 0);
    t.Writes();

    // Presets_Button opens the presets page and, with cameras, toggles the
    // camera presets popup in the same press.
    t.f.CamAmpControl = 3;
    t.f.SwitchMode = 2;
    t.Press(u"Presets_Button");
    EXPECT_EQ(t.project.pages, Lines{"Main_Page/Presets_Page/"});
    EXPECT_EQ(t.f.CameraPresetMode, 1);
    // The total since the start of the test, so the apply and select presses above must not have
    // refreshed.
    EXPECT_EQ(t.device.GuiPressRefreshes, 1);
    const Lines writes = t.Writes();
    // Searched for instead of compared as a whole, because the refresh in the same press writes
    // many other elements.
    EXPECT_NE(std::find(writes.begin(), writes.end(), "|Presets_Button|value|down"), writes.end());
    t.Press(u"CancelPreset_Button");
    EXPECT_EQ(t.f.SwitchMode, 0);
    EXPECT_EQ(t.project.pages.back(), "Main_Page/Switcher_Page/");
    EXPECT_TRUE(t.Traffic().empty());
}

// ---- press, then refresh ----

TEST(GuiDispatchPresentation, TheRefreshShowsWhatThePressesChanged)
{
    auto has = [](const Lines& writes, const char* line) {
        return std::find(writes.begin(), writes.end(), line) != writes.end();
    };
    PresentationFixture t(18);
    t.f.MicControl = 1;
    for (const char16_t* name : {u"Input_HDMI_2", u"Display2_PowerOn", u"Display1_AVMute", u"Master_Mute",
                                 u"MicVolumePlus_Button"})
        t.Press(name);
    // Discards what the presses wrote themselves, so a line found below must come from RefreshGui.
    t.Writes();
    // A separate object reads the state back from the device, which ties the fields that presses
    // store to the ones the refresh shows.
    CControllerGui(t.device).RefreshGui();
    const Lines shown = t.Writes();
    EXPECT_TRUE(has(shown, "Switcher_Page|Input_HDMI_2|value|down"));  // input 3 of the model
    EXPECT_TRUE(has(shown, "Switcher_Page|Display2_PowerOn|value|down"));
    EXPECT_TRUE(has(shown, "Switcher_Page|Display1_AVMute|value|down"));
    EXPECT_TRUE(has(shown, "Switcher_Page|Master_Mute|value|down"));
    EXPECT_TRUE(has(shown, "Switcher_Page|MicVolume_Slider|value|1"));

    // The box: the camera tab without a switcher, the camera picked.
    PresentationFixture b(32, 20000);
    b.f.CamAmpControl = 3;
    b.f.CamNumber = 3;
    b.Press(u"CamSelect_3");
    b.Press(u"AudioTab_Button3");
    b.Writes();
    CControllerGui(b.device).RefreshGui();
    const Lines box = b.Writes();
    // The last press was the audio tab, yet with no switcher behind the box the camera tab is the
    // one shown down.
    EXPECT_TRUE(has(box, "Switcher_Page|CameraTab_Button3|value|down"));
    EXPECT_TRUE(has(box, "Switcher_Page|CameraTab_Button3|text|Camera 3"));
}

// ---- contract with the templates ----

namespace {

// The device setups on which the contract section presses its keys; each row names one and fills
// in a device it is given.
std::vector<GuiContractRow> PresentationRows()
{
    auto row = [](std::string label, int type, int version, int model, int specControl) {
        // Captures by value because the function is called after row and its arguments are gone;
        // captures by reference would dangle.
        return GuiContractRow{label, [=](CSDevice& d) {
                                  d.DeviceType = type;
                                  d.MainVersionNumber = version;
                                  d.SpecControl = specControl;
                                  d.MainIPAddress = u"192.168.1.20";
                                  GuiFields f(d);
                                  f.CX_Dev_Type = model;
                                  f.CamAmpControl = 3;
                                  f.CamNumber = 2;
                                  FillSwitcherTables(d, 4, 2);
                              }};
    };
    return {row("box, switcher 18", 32, 20000, 18, 0), row("box, no switcher", 32, 20000, 0, 0),
            row("type 18", 18, 0, 0, 0),              row("type 23 wrapped", 23, 0, 0, 1),
            row("type 24", 24, 0, 0, 0),              row("PTZ camera", 47, 0, 0, 0)};
}

// Presses that write elements or refresh; the page changes are left to the
// tests above, but for the presets tab and back with one stored preset
// picked, whose list rows the presets page grows.
void PressPresentationKeys(CSDevice& d, CDeviceProject& project)
{
    // Runs the same keys on each row, including rows whose model has no use for some of them.
    // CamSelect_2 needs the CamNumber of 2 set in the row.
    for (const char16_t* name : {u"CameraTab_Button3", u"DisplaysTab_Button2", u"AudioTab_Button1",
                                 u"Input_HDMI_1", u"Balanced", u"MasterVolumePlus_Button", u"Display1_PowerOn",
                                 u"CamSelect_Button", u"CamSelect_2", u"Cam_PowerOn"})
        CControllerGuiInput(d).OnGuiPress(name, &project);
    auto preset = std::make_unique<Switcher_Preset>();
    preset->Name = u"Lecture";
    preset->Number = d.NumOutputs;
    // Stored before the second loop, because Button_SelectPreset1 needs a first preset to pick.
    // The device takes ownership here, so preset is null afterwards.
    d.Presets.push_back(std::move(preset));
    for (const char16_t* name : {u"Presets_Button", u"Button_SelectPreset1", u"CancelPreset_Button"})
        CControllerGuiInput(d).OnGuiPress(name, &project);
}

// A namespace-scope object: its construction at program start hands over the section, with no test
// here calling it.
GuiContractRegistration presentationSection{{"dispatch_presentation", PresentationRows, PressPresentationKeys}};

}  // namespace
