// State refresh of the care templates of the 4K switcher systems: the
// courtroom and the patient-room monitoring templates.
//
// Both templates have fixed rows (the courtroom's four parties, the selected
// room). A row the device's tables do not hold leaves the elements that show
// it as they are; nothing is read past a table's end.
#include "device/neighbours/devicesessionroles.h"
#include "gui/generated/guirefresh_internal.h"

namespace guirefresh {
namespace {

// The patient-location texts of a monitoring input row.
enum { PATIENT_FLOOR, PATIENT_WING, PATIENT_ROOM, PATIENT_BED };

bool LiveFeedsOn(const CSDevice& d) { return d.Owner && d.Owner->Panels().GetMmsPreviewSetting() != 0; }

// The camera presets and default-position popups with their buttons.
void Popups(GuiFields& f, Writer& w)
{
    w.Visible(SWITCHER, u"Preset_Popup_Group", f.PresetsPopupOpen == 1);
    w.Button(MAIN, u"Presets_Button", f.PresetsPopupOpen == 1);
    w.Visible(SWITCHER, u"CamDefault_Popup_Group", f.CamDefaultPopupOpen == 1);
    w.Button(MAIN, u"Default_Button", f.CamDefaultPopupOpen == 1);
}

// ---- courtroom ----

// The party of a mute or volume element and the rows it shows: its
// microphone (input row) and, for the first three, its screen (output row).
struct Party {
    const char16_t* mic;
    const char16_t* tv;
    const char16_t* micSlider;
    const char16_t* tvSlider;
};

const Party kParties[] = {
    {u"Plaintiff_MicMute_Button", u"Plaintiff_TVMute_Button", u"Plaintiff_Mic_Slider", u"Plaintiff_TV_Slider"},
    {u"Defendant_MicMute_Button", u"Defendant_TVMute_Button", u"Defendant_Mic_Slider", u"Defendant_TV_Slider"},
    {u"Judge_MicMute_Button", u"Judge_TVMute_Button", u"Judge_Mic_Slider", u"Judge_TV_Slider"},
    {u"Operator_MicMute_Button", nullptr, u"Operator_Mic_Slider", nullptr},
};

// Route codes by the input IDs shown on screens 1, 2 and 3.
struct Route {
    int code;
    int screens[3];
};

const Route kRoutes[] = {
    {1, {1, 1, 1}}, {2, {2, 2, 2}}, {3, {3, 3, 3}}, {4, {4, 4, 4}},
    {5, {3, 2, 1}}, {6, {1, 3, 2}}, {7, {2, 1, 3}}, {8, {1, 2, 4}},
};

// The route buttons in the order they are written.
struct RouteButton {
    const char16_t* name;
    int code;
};

const RouteButton kRouteButtons[] = {
    {u"CT_Judge_Defendant", 6}, {u"CT_Judge_Lawyer", 5}, {u"CT_Lawyer_Defendant", 7}, {u"CT_Judge_Operator", 8},
    {u"CT_Judge_All", 3},       {u"CT_Lawyer_All", 1},   {u"CT_Defendant_All", 2},    {u"CT_Operator_All", 4},
};

// The route code of the screens' routing on the layer of this GUI; 0 when
// it matches no route or a screen's row is missing.
int CourtroomRouteOf(const CSDevice& d, int layer)
{
    int shown[3];
    for (int s = 0; s < 3; ++s) {
        const IODeviceInfo* row = GuiRow(d.Outputs, s + 1);
        if (!row)
            return 0;
        shown[s] = layer >= 2 ? row->AudInput : row->Input;
    }
    for (const Route& r : kRoutes)
        if (shown[0] == r.screens[0] && shown[1] == r.screens[1] && shown[2] == r.screens[2])
            return r.code;
    return 0;
}

CString CameraTitle(int selected)
{
    switch (selected) {
    case 1:
        return u"Plaintiff's Camera Control";
    case 2:
        return u"Defendant's Camera Control";
    case 3:
        return u"Judge's Camera Control";
    default:
        return u"Camera Control";
    }
}

}  // namespace

void RefreshCourtroom(CSDevice& d, Writer& w)
{
    GuiFields f(d);

    // Main page buttons and popups.
    w.Button(MAIN, u"LiveFeeds_Button", LiveFeedsOn(d));
    Popups(f, w);

    // Camera selection and its title.
    for (int n = 1; n <= d.NumInputs; ++n)
        w.Button(SWITCHER, Named(u"ButtonInput_", n), f.SelectedOutput == n);
    w.Value(SWITCHER, u"PatientName_Text", CameraTitle(f.SelectedOutput));

    // Layer and settings buttons.
    w.Button(MAIN, u"AVSw_Button", f.SwitchLayer == 0);
    w.Button(MAIN, u"VideoSw_Button", f.SwitchLayer == 1);
    w.Button(MAIN, u"AudioSw_Button", f.SwitchLayer == 2);
    w.Button(MAIN, u"Settings_Button", f.SettingsOpen == 1);

    // Microphone and screen mutes, then the volumes, party by party.
    for (int p = 0; p < 4; ++p) {
        if (const IODeviceInfo* mic = GuiRow(d.Inputs, p + 1))
            w.Button(SETTINGS, kParties[p].mic, mic->Mute == 1);
        if (kParties[p].tv)
            if (const IODeviceInfo* tv = GuiRow(d.Outputs, p + 1))
                w.Button(SETTINGS, kParties[p].tv, tv->Mute == 1);
    }
    for (int p = 0; p < 4; ++p) {
        if (const IODeviceInfo* mic = GuiRow(d.Inputs, p + 1))
            w.Number(SETTINGS, kParties[p].micSlider, mic->Volume);
        if (kParties[p].tvSlider)
            if (const IODeviceInfo* tv = GuiRow(d.Outputs, p + 1))
                w.Number(SETTINGS, kParties[p].tvSlider, tv->Volume);
    }

    // The route follows the screens' routing, whoever changed it last.
    f.CourtroomRoute = CourtroomRouteOf(d, f.SwitchLayer);
    for (const RouteButton& b : kRouteButtons)
        w.Button(SWITCHER, b.name, f.CourtroomRoute == b.code);

    // Laptop, all-mute and privacy buttons.
    w.Button(SWITCHER, u"CameraLaptop1_Button", f.CameraLaptop1 != 0);
    w.Button(SWITCHER, u"CameraLaptop2_Button", f.CameraLaptop2 != 0);
    w.Button(SWITCHER, u"CameraLaptop3_Button", f.CameraLaptop3 != 0);
    w.Button(SWITCHER, u"CameraLaptop4_Button", f.CameraLaptop4 > 0);
    w.Button(SWITCHER, u"AllMute_Button", f.AllMute > 0);
    w.Button(SWITCHER, u"Cam_Privacy", f.CamPrivacy != 0);

    // Alarms of the first three parties.
    for (int n = 1; n <= 3; ++n) {
        const IODeviceInfo* row = GuiRow(d.Inputs, n);
        if (!row)
            continue;
        w.Visible(SWITCHER, Named(u"AlarmInput_", n), row->Trigger > 0);
        w.Button(SWITCHER, Named(u"AlarmButton_", n), row->Trigger > 0);
    }
}

// ---- patient-room monitoring ----

void RefreshMonitoring(CSDevice& d, Writer& w)
{
    GuiFields f(d);
    const bool live = LiveFeedsOn(d);

    w.Button(SWITCHER, u"Cam_Privacy", f.CamPrivacy != 0);

    // View mode and the layout list.
    if (f.NoMultiviewer != 0 && f.DetailedView == 1) {
        w.Button(MAIN, u"Detailed_Button", true);
        w.Value(SWITCHER, u"Muti_Display1_List", live ? u"3" : u"5");
        w.Button(MAIN, u"LiveFeeds_Button", live);
        w.Visible(SWITCHER, u"Inputs_Slider", d.NumInputs > 4);
        w.Visible(SWITCHER, u"Inputs2_Slider", false);
    } else if (f.NoMultiviewer != 0) {
        w.Button(MAIN, u"Detailed_Button", false);
        w.Value(SWITCHER, u"Muti_Display1_List", u"2");
        w.Value(SWITCHER, u"Muti_Display1_List", live ? u"4" : u"6");
        w.Button(MAIN, u"LiveFeeds_Button", live);
        w.Visible(SWITCHER, u"Inputs2_Slider", d.NumInputs > 16);
        w.Visible(SWITCHER, u"Inputs_Slider", false);
    } else {
        w.Value(SWITCHER, u"Muti_Display1_List", d.NumInputs <= 4 ? u"1" : u"2");
    }

    // The selected room: its output row carries volume and mute, its input
    // row the alarm and the patient's location.
    const int room = f.SelectedOutput;
    if (room >= 1 && room <= d.NumOutputs) {
        const IODeviceInfo* out = GuiRow(d.Outputs, room);
        const IODeviceInfo* in = GuiRow(d.Inputs, room);
        if (out) {
            w.Number(SWITCHER, u"Volume_Slider", out->Volume);
            w.Button(SWITCHER, u"VolumeMute_Button", out->Mute != 0);
        }
        if (in)
            w.Button(SWITCHER, u"Alarm_Button", in->Trigger > 0);
        w.Button(SWITCHER, u"Speaker_Button", f.SpeakerOn > 0);
        w.Button(SWITCHER, u"Microphone_Button", f.MicrophoneOn > 0);
        if (in) {
            w.Value(SWITCHER, u"PatFloor", in->Texts[PATIENT_FLOOR]);
            w.Value(SWITCHER, u"PatWing", in->Texts[PATIENT_WING]);
            w.Value(SWITCHER, u"PatRoom", in->Texts[PATIENT_ROOM]);
            w.Value(SWITCHER, u"PatBed", in->Texts[PATIENT_BED]);
        }
    }

    Popups(f, w);

    // Room rows: the four tile sets alike, or the multiviewer's rows.
    static const char16_t* const kTileButtons[] = {u"ButtonInputB_", u"ButtonInputC_", u"ButtonInputD_",
                                                   u"ButtonInputE_"};
    static const char16_t* const kTileAlarms[] = {u"AlarmInputB_", u"AlarmInputC_", u"AlarmInputD_",
                                                  u"AlarmInputE_"};
    for (int n = 1; n <= d.NumInputs; ++n) {
        const IODeviceInfo* in = GuiRow(d.Inputs, n);
        const bool selected = n == room;
        if (f.NoMultiviewer != 0) {
            for (const char16_t* prefix : kTileButtons)
                w.Button(SWITCHER, Named(prefix, n), selected);
            if (in)
                for (const char16_t* prefix : kTileAlarms)
                    w.Visible(SWITCHER, Named(prefix, n), in->Trigger > 0);
        } else {
            const bool quad = d.NumInputs <= 4;
            w.Button(SWITCHER, Named(quad ? u"Muti_DisplayA" : u"Muti_Display", n), selected);
            if (in)
                w.Visible(SWITCHER, Named(quad ? u"Alarm_DisplayA" : u"Alarm_Display", n), in->Trigger > 0);
        }
    }
}

}  // namespace guirefresh
