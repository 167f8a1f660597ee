// State refresh of the 4K switcher systems' courtroom and patient-room
// monitoring templates: the exact ordered writes for a device state, the
// route code the courtroom refresh stores, and the rows of both templates in
// the template contract test.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "device/guifields.h"
#include "gui/generated/controllergui.h"
#include "tests/support/guicontract.h"
#include "tests/support/guirefreshsupport.h"

using Writes = std::vector<std::string>;

namespace {

// Stands in for the owner frame that the device asks for its live-preview setting. A test sets
// mmsPreview before a refresh, and the expected LiveFeeds_Button is down for 1 and up for 0.
class CareFrame : public RefreshFrame {
public:
    int GetMmsPreviewSetting() const override { return mmsPreview; }
    int mmsPreview = 0;
};

// One device with its tables, frame and recording project, built afresh for each case. Member
// order matters: f is bound to device, so device is declared first. Frame and project come before
// device and therefore outlive it, because members are destroyed in reverse order.
struct CareFixture {
    CareFrame frame;
    RecordingGuiProject project;
    CSDevice device;
    GuiFields f{device};

    // The spec value picks the template the tests get: 2 gives the courtroom writes and 1 the
    // patient-room monitoring writes, both on device type 44.
    CareFixture(int spec, int inputs, int outputs)
    {
        device.DeviceType = 44;
        device.SpecControl = spec;
        device.Owner = &frame;
        device.Project = &project;
        for (int n = 1; n <= inputs; ++n) {
            device.Inputs.push_back(std::make_unique<IODeviceInfo>());
            device.Inputs.back()->SysID = n;
        }
        for (int n = 1; n <= outputs; ++n)
            device.Outputs.push_back(std::make_unique<IODeviceInfo>());
        // The counts are separate from the table sizes. Tests later change NumInputs alone to get
        // a count that differs from the rows present.
        device.NumInputs = inputs;
        device.NumOutputs = outputs;
    }
    // The destructor body runs before the members are destroyed, so the device goes away without a
    // pointer to the project, which is the fixture's own member and not something the device was
    // given to keep.
    ~CareFixture() { device.Project = nullptr; }

    // Inputs and outputs are numbered from 1 in the tests, so In(1) is Inputs[0]. There is no
    // range check: n must lie between 1 and the table size.
    IODeviceInfo& In(int n) { return *device.Inputs[static_cast<size_t>(n - 1)]; }
    IODeviceInfo& Out(int n) { return *device.Outputs[static_cast<size_t>(n - 1)]; }
    // Sets the video input of screens 1 to 3 and leaves AudInput alone. It needs three output
    // rows, so a test with fewer sets Input itself.
    void Route(int a, int b, int c)
    {
        Out(1).Input = a;
        Out(2).Input = b;
        Out(3).Input = c;
    }
    // Runs one refresh on the current state and hands over the writes recorded for it. Take has to
    // start a new record each time: the courtroom test refreshes twice and expects the same list,
    // not one twice as long.
    Writes Refresh()
    {
        CControllerGui(device).RefreshGui();
        return project.Take();
    }
};

// Matches the whole line, so page, element, property and value must all be equal.
bool Has(const Writes& w, const std::string& line) { return std::find(w.begin(), w.end(), line) != w.end(); }

// The writes whose element starts with the prefix, in order.
Writes Only(const Writes& w, const std::string& prefix)
{
    Writes out;
    for (const std::string& line : w) {
        // A write reads page|element|property|value, and the page may be empty, as in
        // "|Presets_Button|value|up". The element therefore starts just after the first bar.
        const size_t bar = line.find('|');
        // The prefix must stand at the start of the element name: "Judge_" finds Judge_TV_Slider
        // but not CT_Judge_All. In a line without a bar, npos + 1 wraps to 0 and the line is
        // tested from its start.
        if (line.compare(bar + 1, prefix.size(), prefix) == 0)
            out.push_back(line);
    }
    return out;
}

}  // namespace

// ---- courtroom ----

TEST(GuiRefreshCourtroom, EveryElementInOrderForOneState)
{
    CareFixture t(2, 4, 3);
    t.frame.mmsPreview = 1;
    t.f.PresetsPopupOpen = 1;
    t.f.CamDefaultPopupOpen = 2;  // only 1 opens it
    // Party 2 puts ButtonInput_2 down and also picks the title "Defendant's Camera Control".
    t.f.SelectedOutput = 2;
    // Layer 1 puts only VideoSw_Button down, and the route code is then read from the video
    // inputs.
    t.f.SwitchLayer = 1;
    // Input mutes drive the microphone buttons and output mutes the TV buttons, so this shows as
    // Plaintiff_MicMute and the mute of output 2 as Defendant_TVMute.
    t.In(1).Mute = 1;
    t.Out(2).Mute = 1;
    t.In(4).Mute = 2;  // only 1 is muted
    for (int n = 1; n <= 4; ++n)
        t.In(n).Volume = 10 + n;
    // Microphones get 11 to 14 and TVs 21 to 23, all different, so a slider fed from the wrong row
    // or the wrong table shows up in the comparison.
    for (int n = 1; n <= 3; ++n)
        t.Out(n).Volume = 20 + n;
    // Screen 2 shows input 3 and screen 3 shows input 2: defendant and judge see each other. That
    // is route code 6, the CT_Judge_Defendant button.
    t.Route(1, 3, 2);
    t.Out(1).AudInput = 4;  // another layer: not looked at
    // The same -1 is expected to put button 1 down but leave button 4 up, so the refresh does not
    // read these two fields by one common rule.
    t.f.CameraLaptop1 = -1;
    t.f.CameraLaptop4 = -1;
    t.f.AllMute = 1;
    t.f.CamPrivacy = 1;
    t.In(1).Trigger = 1;
    // A negative trigger is not an alarm: AlarmInput_3 stays hidden and its button up, while the 1
    // on input 1 shows both.
    t.In(3).Trigger = -1;
    t.In(4).Trigger = 1;  // the operator has no alarm

    // The comparison covers order as well as content, so moving a write in the refresh fails here
    // even if the end state on the panel is the same.
    const Writes expected = {
        "|LiveFeeds_Button|value|down",
        "Switcher_Page|Preset_Popup_Group|visible|1",
        "|Presets_Button|value|down",
        "Switcher_Page|CamDefault_Popup_Group|visible|0",
        "|Default_Button|value|up",
        "Switcher_Page|ButtonInput_1|value|up",
        "Switcher_Page|ButtonInput_2|value|down",
        "Switcher_Page|ButtonInput_3|value|up",
        "Switcher_Page|ButtonInput_4|value|up",
        "Switcher_Page|PatientName_Text|value|Defendant's Camera Control",
        "|AVSw_Button|value|up",
        "|VideoSw_Button|value|down",
        "|AudioSw_Button|value|up",
        "|Settings_Button|value|up",
        "Settings_Page|Plaintiff_MicMute_Button|value|down",
        "Settings_Page|Plaintiff_TVMute_Button|value|up",
        "Settings_Page|Defendant_MicMute_Button|value|up",
        "Settings_Page|Defendant_TVMute_Button|value|down",
        "Settings_Page|Judge_MicMute_Button|value|up",
        "Settings_Page|Judge_TVMute_Button|value|up",
        "Settings_Page|Operator_MicMute_Button|value|up",
        "Settings_Page|Plaintiff_Mic_Slider|value|11",
        "Settings_Page|Plaintiff_TV_Slider|value|21",
        "Settings_Page|Defendant_Mic_Slider|value|12",
        "Settings_Page|Defendant_TV_Slider|value|22",
        "Settings_Page|Judge_Mic_Slider|value|13",
        "Settings_Page|Judge_TV_Slider|value|23",
        "Settings_Page|Operator_Mic_Slider|value|14",
        "Switcher_Page|CT_Judge_Defendant|value|down",
        "Switcher_Page|CT_Judge_Lawyer|value|up",
        "Switcher_Page|CT_Lawyer_Defendant|value|up",
        "Switcher_Page|CT_Judge_Operator|value|up",
        "Switcher_Page|CT_Judge_All|value|up",
        "Switcher_Page|CT_Lawyer_All|value|up",
        "Switcher_Page|CT_Defendant_All|value|up",
        "Switcher_Page|CT_Operator_All|value|up",
        "Switcher_Page|CameraLaptop1_Button|value|down",
        "Switcher_Page|CameraLaptop2_Button|value|up",
        "Switcher_Page|CameraLaptop3_Button|value|up",
        "Switcher_Page|CameraLaptop4_Button|value|up",
        "Switcher_Page|AllMute_Button|value|down",
        "Switcher_Page|Cam_Privacy|value|down",
        "Switcher_Page|AlarmInput_1|visible|1",
        "Switcher_Page|AlarmButton_1|value|down",
        "Switcher_Page|AlarmInput_2|visible|0",
        "Switcher_Page|AlarmButton_2|value|up",
        "Switcher_Page|AlarmInput_3|visible|0",
        "Switcher_Page|AlarmButton_3|value|up",
    };
    EXPECT_EQ(t.Refresh(), expected);
    // The refresh also stores the route it worked out, and code 6 belongs to the routing 1, 3, 2
    // set above.
    EXPECT_EQ(t.f.CourtroomRoute, 6);
    EXPECT_EQ(expected.size(), 44u + 4u);  // 44 and one a camera button

    // Nothing changed: the same writes again.
    EXPECT_EQ(t.Refresh(), expected);
}

TEST(GuiRefreshCourtroom, RouteCodeFollowsTheScreensOnTheLayer)
{
    struct Case {
        // Layers 2 and 3 take the route from the audio inputs; 0, 1 and -1 take it from the video
        // inputs. The first three cases keep the same two routings and change only the layer, so
        // the code moves from 1 to 2 when audio is read.
        int layer;
        // Index 0 to 2 stands for screen 1 to 3, and each value is the input shown there. {3, 2,
        // 1} has screens 1 and 3 showing each other's input, which gives code 5.
        int video[3];
        int audio[3];
        int code;
        const char* down;  // the one route button down, or null
    } cases[] = {
        {0, {1, 1, 1}, {2, 2, 2}, 1, "CT_Lawyer_All"},
        {1, {1, 1, 1}, {2, 2, 2}, 1, "CT_Lawyer_All"},
        {2, {1, 1, 1}, {2, 2, 2}, 2, "CT_Defendant_All"},
        {3, {1, 1, 1}, {3, 3, 3}, 3, "CT_Judge_All"},
        {0, {4, 4, 4}, {0, 0, 0}, 4, "CT_Operator_All"},
        {0, {3, 2, 1}, {0, 0, 0}, 5, "CT_Judge_Lawyer"},
        {0, {1, 3, 2}, {0, 0, 0}, 6, "CT_Judge_Defendant"},
        {0, {2, 1, 3}, {0, 0, 0}, 7, "CT_Lawyer_Defendant"},
        {0, {1, 2, 4}, {0, 0, 0}, 8, "CT_Judge_Operator"},
        {0, {1, 2, 3}, {0, 0, 0}, 0, nullptr},  // each party sees itself
        {0, {4, 2, 1}, {0, 0, 0}, 0, nullptr},
        {-1, {2, 2, 2}, {1, 1, 1}, 2, "CT_Defendant_All"},
    };
    for (const Case& c : cases) {
        CareFixture t(2, 4, 3);
        t.f.SwitchLayer = c.layer;
        t.f.CourtroomRoute = 6;  // a pressed route is overwritten by the routing
        for (int s = 0; s < 3; ++s) {
            t.Out(s + 1).Input = c.video[s];
            t.Out(s + 1).AudInput = c.audio[s];
        }
        const Writes routes = Only(t.Refresh(), "CT_");
        SCOPED_TRACE(c.code);
        EXPECT_EQ(t.f.CourtroomRoute, c.code);
        // All eight route buttons are written in each case, also when no route matches, so a
        // button left down by an earlier route is released.
        ASSERT_EQ(routes.size(), 8u);
        for (const std::string& line : routes) {
            // c.down is tested first, so the null of the cases without a route never reaches the
            // string concatenation.
            const bool down = c.down && line == std::string("Switcher_Page|") + c.down + "|value|down";
            // The length test comes before size() - 3, which would wrap on a line shorter than
            // three characters.
            EXPECT_TRUE(down || (line.size() > 3 && line.compare(line.size() - 3, 3, "|up") == 0)) << line;
        }
        // The loop above would also accept all eight buttons up. The count makes sure the expected
        // button really is down, and that none is for code 0.
        EXPECT_EQ(std::count_if(routes.begin(), routes.end(),
                                [](const std::string& l) { return l.find("|down") != std::string::npos; }),
                  c.down ? 1 : 0);
    }
}

TEST(GuiRefreshCourtroom, CameraButtonsAndTitleByCountAndSelection)
{
    struct Case {
        int inputs;
        int selected;
        Writes cameras;  // the ButtonInput_ writes and the title
    } cases[] = {
        {4, 0,
         {"Switcher_Page|ButtonInput_1|value|up", "Switcher_Page|ButtonInput_2|value|up",
          "Switcher_Page|ButtonInput_3|value|up", "Switcher_Page|ButtonInput_4|value|up"}},
        {5, 4,
         {"Switcher_Page|ButtonInput_1|value|up", "Switcher_Page|ButtonInput_2|value|up",
          "Switcher_Page|ButtonInput_3|value|up", "Switcher_Page|ButtonInput_4|value|down",
          "Switcher_Page|ButtonInput_5|value|up"}},
        {0, 1, {}},
    };
    // Paired with the cases by index. Selections 0 and 4 both get the plain title, although 4
    // still puts its own camera button down; only selection 1 here names a party.
    const char* titles[] = {"Camera Control", "Camera Control", "Plaintiff's Camera Control"};
    for (size_t i = 0; i < std::size(cases); ++i) {
        CareFixture t(2, 4, 3);
        // The fixture built four input rows; this changes only the count. With 0 no camera button
        // is written, yet the title still is.
        t.device.NumInputs = cases[i].inputs;
        // A count of 5 needs a fifth row, so that the table is as long as NumInputs says.
        if (cases[i].inputs > 4)
            t.device.Inputs.push_back(std::make_unique<IODeviceInfo>());
        t.f.SelectedOutput = cases[i].selected;
        const Writes w = t.Refresh();
        EXPECT_EQ(Only(w, "ButtonInput_"), cases[i].cameras) << i;
        EXPECT_TRUE(Has(w, std::string("Switcher_Page|PatientName_Text|value|") + titles[i])) << i;
    }
}

TEST(GuiRefreshCourtroom, MissingRowsKeepTheirElements)
{
    // A configuration with the courtroom variant but two inputs and one output.
    CareFixture t(2, 2, 1);
    t.In(1).Mute = 1;
    t.In(2).Volume = 7;
    t.In(2).Trigger = 1;
    t.Out(1).Input = 1;
    // Starts from a stored route so that the 0 checked below must come from the refresh and not
    // from the field's initial value.
    t.f.CourtroomRoute = 3;
    const Writes w = t.Refresh();
    // Input 1 and output 1 both exist, so the plaintiff has all four elements. The mute of input 1
    // shows only on the microphone button.
    EXPECT_EQ(Only(w, "Plaintiff_"), Writes({"Settings_Page|Plaintiff_MicMute_Button|value|down",
                                             "Settings_Page|Plaintiff_TVMute_Button|value|up",
                                             "Settings_Page|Plaintiff_Mic_Slider|value|0",
                                             "Settings_Page|Plaintiff_TV_Slider|value|0"}));
    // Input 2 exists but output 2 does not: the microphone elements are written, and the TV
    // elements are left out rather than written with a default.
    EXPECT_EQ(Only(w, "Defendant_"), Writes({"Settings_Page|Defendant_MicMute_Button|value|up",
                                             "Settings_Page|Defendant_Mic_Slider|value|7"}));
    EXPECT_TRUE(Only(w, "Judge_").empty());
    EXPECT_TRUE(Only(w, "Operator_").empty());
    EXPECT_EQ(Only(w, "Alarm"), Writes({"Switcher_Page|AlarmInput_1|visible|0", "Switcher_Page|AlarmButton_1|value|up",
                                        "Switcher_Page|AlarmInput_2|visible|1",
                                        "Switcher_Page|AlarmButton_2|value|down"}));
    // No third screen: no route.
    EXPECT_EQ(t.f.CourtroomRoute, 0);
    // The route buttons do not depend on the rows. All eight are still written, and Lawyer_All
    // stays up although the one screen present shows input 1, because that route needs all three
    // screens.
    EXPECT_EQ(Only(w, "CT_").size(), 8u);
    EXPECT_FALSE(Has(w, "Switcher_Page|CT_Lawyer_All|value|down"));
}

// ---- patient-room monitoring ----

TEST(GuiRefreshMonitoring, DetailedTilesWithTheSelectedRoom)
{
    CareFixture t(1, 2, 2);
    // A non-zero NoMultiviewer selects the layout with tiles per input, the ButtonInputB_ to
    // ButtonInputE_ families, instead of the Muti_Display rows.
    t.f.NoMultiviewer = 1;
    t.device.DetailedView = 1;
    t.frame.mmsPreview = 0;
    t.f.SelectedOutput = 2;
    t.f.CamPrivacy = 1;
    t.Out(2).Volume = 35;
    t.Out(2).Mute = -1;  // any non-zero mutes
    // Any positive trigger seems enough here: 3 puts Alarm_Button down and shows the alarm tiles
    // of row 2, while the -2 on input 1 keeps its tiles hidden.
    t.In(2).Trigger = 3;
    t.In(1).Trigger = -2;
    t.f.SpeakerOn = 1;
    // -1 leaves Microphone_Button up, unlike the room's mute, where -1 counts as on.
    t.f.MicrophoneOn = -1;
    // Texts 0 to 3 of the selected room's input row go to PatFloor, PatWing, PatRoom and PatBed in
    // that order.
    t.In(2).Texts[0] = u"3";
    t.In(2).Texts[1] = u"East";
    t.In(2).Texts[2] = u"312";
    t.In(2).Texts[3] = u"B";
    t.f.CamDefaultPopupOpen = 1;
    // The list value is 5 because the view is detailed and live preview is off. Each input then
    // adds eight writes, four tile buttons followed by four alarms, and the two rows make up the
    // last sixteen lines.
    const Writes expected = {
        "Switcher_Page|Cam_Privacy|value|down",
        "|Detailed_Button|value|down",
        "Switcher_Page|Muti_Display1_List|value|5",
        "|LiveFeeds_Button|value|up",
        "Switcher_Page|Inputs_Slider|visible|0",
        "Switcher_Page|Inputs2_Slider|visible|0",
        "Switcher_Page|Volume_Slider|value|35",
        "Switcher_Page|VolumeMute_Button|value|down",
        "Switcher_Page|Alarm_Button|value|down",
        "Switcher_Page|Speaker_Button|value|down",
        "Switcher_Page|Microphone_Button|value|up",
        "Switcher_Page|PatFloor|value|3",
        "Switcher_Page|PatWing|value|East",
        "Switcher_Page|PatRoom|value|312",
        "Switcher_Page|PatBed|value|B",
        "Switcher_Page|Preset_Popup_Group|visible|0",
        "|Presets_Button|value|up",
        "Switcher_Page|CamDefault_Popup_Group|visible|1",
        "|Default_Button|value|down",
        "Switcher_Page|ButtonInputB_1|value|up",
        "Switcher_Page|ButtonInputC_1|value|up",
        "Switcher_Page|ButtonInputD_1|value|up",
        "Switcher_Page|ButtonInputE_1|value|up",
        "Switcher_Page|AlarmInputB_1|visible|0",
        "Switcher_Page|AlarmInputC_1|visible|0",
        "Switcher_Page|AlarmInputD_1|visible|0",
        "Switcher_Page|AlarmInputE_1|visible|0",
        "Switcher_Page|ButtonInputB_2|value|down",
        "Switcher_Page|ButtonInputC_2|value|down",
        "Switcher_Page|ButtonInputD_2|value|down",
        "Switcher_Page|ButtonInputE_2|value|down",
        "Switcher_Page|AlarmInputB_2|visible|1",
        "Switcher_Page|AlarmInputC_2|visible|1",
        "Switcher_Page|AlarmInputD_2|visible|1",
        "Switcher_Page|AlarmInputE_2|visible|1",
    };
    EXPECT_EQ(t.Refresh(), expected);
    // The section changes no field.
    EXPECT_EQ(t.f.SelectedOutput, 2);
    EXPECT_EQ(t.device.DetailedView, 1);
    EXPECT_EQ(t.f.NoMultiviewer, 1);
}

TEST(GuiRefreshMonitoring, ViewModeLayoutListAndSliders)
{
    // Without a multiviewer the list gets 3 (live) or 5 in detailed view, and 2 followed by 4
    // (live) or 6 in overview. With one it gets just 1 or 2, and neither the view buttons nor the
    // sliders are written. The input counts sit on both sides of the slider limits: Inputs_Slider
    // shows at 5 but not 4 in detailed view, Inputs2_Slider at 17 but not 16 in overview.
    struct Case {
        int noMultiviewer;
        int detailed;
        int inputs;
        int live;
        Writes view;  // the view-mode writes, between privacy and the rows
    } cases[] = {
        {1, 1, 4, 1,
         {"|Detailed_Button|value|down", "Switcher_Page|Muti_Display1_List|value|3", "|LiveFeeds_Button|value|down",
          "Switcher_Page|Inputs_Slider|visible|0", "Switcher_Page|Inputs2_Slider|visible|0"}},
        {1, 1, 5, 0,
         {"|Detailed_Button|value|down", "Switcher_Page|Muti_Display1_List|value|5", "|LiveFeeds_Button|value|up",
          "Switcher_Page|Inputs_Slider|visible|1", "Switcher_Page|Inputs2_Slider|visible|0"}},
        {2, 0, 16, 1,
         {"|Detailed_Button|value|up", "Switcher_Page|Muti_Display1_List|value|2",
          "Switcher_Page|Muti_Display1_List|value|4", "|LiveFeeds_Button|value|down",
          "Switcher_Page|Inputs2_Slider|visible|0", "Switcher_Page|Inputs_Slider|visible|0"}},
        {-1, 2, 17, 0,  // 2 counts as overview
         {"|Detailed_Button|value|up", "Switcher_Page|Muti_Display1_List|value|2",
          "Switcher_Page|Muti_Display1_List|value|6", "|LiveFeeds_Button|value|up",
          "Switcher_Page|Inputs2_Slider|visible|1", "Switcher_Page|Inputs_Slider|visible|0"}},
        {0, 1, 4, 1, {"Switcher_Page|Muti_Display1_List|value|1"}},
        {0, 0, 5, 1, {"Switcher_Page|Muti_Display1_List|value|2"}},
        {0, 1, 0, 0, {"Switcher_Page|Muti_Display1_List|value|1"}},
        {1, 0, 0, 0,
         {"|Detailed_Button|value|up", "Switcher_Page|Muti_Display1_List|value|2",
          "Switcher_Page|Muti_Display1_List|value|6", "|LiveFeeds_Button|value|up",
          "Switcher_Page|Inputs2_Slider|visible|0", "Switcher_Page|Inputs_Slider|visible|0"}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        CareFixture t(1, c.inputs, 1);
        t.f.NoMultiviewer = c.noMultiviewer;
        t.device.DetailedView = c.detailed;
        t.frame.mmsPreview = c.live;
        t.f.SelectedOutput = 0;  // no room: nothing of step 3
        Writes w = t.Refresh();
        // Guards the iterator and index arithmetic below. The 1 is the privacy write and the 4 are
        // the two writes for each of the two popups.
        ASSERT_GE(w.size(), 1u + c.view.size() + 4u) << i;
        EXPECT_EQ(w.front(), "Switcher_Page|Cam_Privacy|value|up") << i;
        EXPECT_EQ(Writes(w.begin() + 1, w.begin() + 1 + static_cast<long>(c.view.size())), c.view) << i;
        EXPECT_EQ(w[1 + c.view.size()], "Switcher_Page|Preset_Popup_Group|visible|0") << i;
        // Rows: none for no inputs, else every button up (no room selected).
        const size_t perRow = c.noMultiviewer != 0 ? 8 : 2;
        // For 16 inputs in overview this is 1 + 6 + 4 + 8 * 16 = 139 writes. With a multiviewer, a
        // row has one button and one alarm, so 4 inputs give 1 + 1 + 4 + 2 * 4 = 14.
        EXPECT_EQ(w.size(), 1 + c.view.size() + 4 + perRow * static_cast<size_t>(c.inputs)) << i;
        for (const std::string& line : w) {
            // These two buttons follow the view mode and the live setting, so they may be down.
            // Every other write must be free of "|down", as no room is selected and nothing is
            // muted or triggered.
            if (line.find("|Detailed_Button|") == std::string::npos && line.find("|LiveFeeds_Button|") == std::string::npos) {
                EXPECT_EQ(line.find("|down"), std::string::npos) << i << " " << line;
            }
        }
    }
}

TEST(GuiRefreshMonitoring, MultiviewerRowsByInputCount)
{
    // 4 and 5 lie on either side of the change of element names: up to four inputs use the
    // Muti_DisplayA and Alarm_DisplayA families, more use the names without the A.
    for (int inputs : {4, 5}) {
        CareFixture t(1, inputs, inputs);
        t.f.NoMultiviewer = 0;
        t.f.SelectedOutput = 3;
        t.In(3).Trigger = 1;
        const Writes w = t.Refresh();
        const std::string button = inputs <= 4 ? "Muti_DisplayA" : "Muti_Display";
        const std::string alarm = inputs <= 4 ? "Alarm_DisplayA" : "Alarm_Display";
        Writes rows;
        for (int n = 1; n <= inputs; ++n) {
            rows.push_back("Switcher_Page|" + button + std::to_string(n) + "|value|" + (n == 3 ? "down" : "up"));
            rows.push_back("Switcher_Page|" + alarm + std::to_string(n) + "|visible|" + (n == 3 ? "1" : "0"));
        }
        // Without this check, stepping back rows.size() from the end could go before the start of
        // a short list.
        ASSERT_GE(w.size(), rows.size()) << inputs;
        // The rows are the last writes of the refresh, button before alarm for each input, so four
        // inputs fill exactly the last eight lines.
        EXPECT_EQ(Writes(w.end() - static_cast<long>(rows.size()), w.end()), rows) << inputs;
        EXPECT_TRUE(Only(w, "ButtonInput").empty());
        EXPECT_FALSE(Has(w, "|Detailed_Button|value|up"));
        EXPECT_FALSE(Has(w, "|LiveFeeds_Button|value|up"));
    }
}

TEST(GuiRefreshMonitoring, SelectedRoomOutsideTheOutputsOrWithoutItsRows)
{
    // Outside 1..NumOutputs: none of the room's nine elements.
    for (int room : {0, -1, 3}) {
        CareFixture t(1, 4, 2);
        t.f.NoMultiviewer = 1;
        t.f.SelectedOutput = room;
        const Writes w = t.Refresh();
        for (const char* e : {"Volume_Slider", "VolumeMute_Button", "Alarm_Button", "Speaker_Button",
                              "Microphone_Button", "PatFloor", "PatWing", "PatRoom", "PatBed"})
            EXPECT_TRUE(Only(w, e).empty()) << room << " " << e;
    }
    // Room 3 of three outputs but two input rows (a short table): the
    // output's elements and the room-independent buttons only; the rows
    // past the table get their buttons and no alarm.
    CareFixture t(1, 2, 3);
    // Raises the count over a table of two rows. Room 3 is then valid by NumOutputs, but has no
    // input row to take a trigger or patient texts from.
    t.device.NumInputs = 3;
    t.f.NoMultiviewer = 1;
    t.f.SelectedOutput = 3;
    t.Out(3).Volume = 9;
    const Writes w = t.Refresh();
    EXPECT_TRUE(Has(w, "Switcher_Page|Volume_Slider|value|9"));
    EXPECT_TRUE(Has(w, "Switcher_Page|VolumeMute_Button|value|up"));
    EXPECT_TRUE(Has(w, "Switcher_Page|Speaker_Button|value|up"));
    EXPECT_TRUE(Only(w, "Alarm_Button").empty());
    // One prefix covers PatFloor, PatWing, PatRoom and PatBed.
    EXPECT_TRUE(Only(w, "Pat").empty());
    // The tile button needs only the row number and the selection, so it is written and down even
    // for the row past the table.
    EXPECT_EQ(Only(w, "ButtonInputB_3"), Writes({"Switcher_Page|ButtonInputB_3|value|down"}));
    EXPECT_TRUE(Only(w, "AlarmInputB_3").empty());
    EXPECT_EQ(Only(w, "AlarmInputB_2").size(), 1u);
}

// ---- the care templates in the contract test ----

namespace {

// Puts a device into a known state for a contract row. It must come first in each row, because the
// lines after it write into the tables filled here.
void CareState(CSDevice& d, int type, int spec, int inputs, int outputs)
{
    d.DeviceType = type;
    d.SpecControl = spec;
    d.ModelName = u"ZV-Model";
    d.DeviceName = d.NewDeviceName = u"Unit";
    FillSwitcherTables(d, inputs, outputs);
}

// Each row pairs a label with a function that prepares the device. The two rows cover both
// templates, spec 2 for the courtroom and spec 1 for monitoring.
std::vector<GuiContractRow> CareRows()
{
    return {
        {"courtroom 44 4x3, party 2, presets open, alarm 1", [](CSDevice& d) {
             CareState(d, 44, 2, 4, 3);
             GuiFields f(d);
             f.SelectedOutput = 2;
             f.PresetsPopupOpen = 1;
             d.Inputs[0]->Trigger = 1;
         }},
        {"monitoring 44 4x4, detailed, room 1", [](CSDevice& d) {
             CareState(d, 44, 1, 4, 4);
             // A temporary GuiFields is enough, since the value is set on the device it wraps and
             // is still there when the refresh reads it.
             GuiFields(d).SelectedOutput = 1;
             d.Inputs[0]->Trigger = 1;
         }},
    };
}

// Four and eight inputs take the two sets of multiviewer element names, with and without the A,
// and in each row the last or a middle room is selected.
std::vector<GuiContractRow> MultiviewerRows()
{
    return {
        {"monitoring 43 4x4 with a 4x2 multiviewer, room 2", [](CSDevice& d) {
             CareState(d, 43, 1, 4, 4);
             GuiFields(d).SelectedOutput = 2;
         }},
        {"monitoring 44 8x8 with a 4x2 multiviewer, room 8", [](CSDevice& d) {
             CareState(d, 44, 1, 8, 8);
             GuiFields(d).SelectedOutput = 8;
         }},
    };
}

// A namespace-scope object, so the section is registered during static initialisation without a
// call from any test here. The last function is the step run on a prepared device.
GuiContractRegistration careSection{{"refresh care", CareRows, [](CSDevice& d, CDeviceProject&) {
                                         CControllerGui(d).RefreshGui();
                                     }}};

// The set-up finds no multiviewer in the test's frame; the rows of the
// multiview layout are shown as if it had.
GuiContractRegistration careMultiviewerSection{{"refresh care multiviewer", MultiviewerRows,
                                                [](CSDevice& d, CDeviceProject&) {
                                                    // Has to come right before the refresh: the field
                                                    // decides between tiles and multiviewer rows at that
                                                    // moment, so setting it afterwards would leave the
                                                    // tile writes in place.
                                                    GuiFields(d).NoMultiviewer = 0;
                                                    CControllerGui(d).RefreshGui();
                                                }}};

}  // namespace
