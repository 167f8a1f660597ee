// The presentation switchers and wall-plate transmitters (17..27).
#include "common/addresshelpers.h"
#include "gui/generated/guirefresh_internal.h"

namespace guirefresh {
namespace {

const char16_t* const kConnectors[] = {u"HDMI_1", u"HDMI_2", u"HDMI_3", u"HDMI_4", u"HDBT_1",
                                       u"HDBT_2", u"HDBT_3", u"Display", u"VGA",    u"USB_C"};

struct ModelInputs {
    const char16_t* inputs[5];  // connector of input 1..5, null past the model's inputs
    bool wallplate;
    bool additional;
    bool names;
};

const ModelInputs* ModelMap(int type)
{
    static const ModelInputs kModels[] = {
        {{u"HDMI_1", u"HDMI_2"}, false, false, true},                                 // 17
        {{u"HDBT_1", u"HDMI_1", u"HDMI_2", u"HDMI_3"}, true, false, true},            // 18
        {{u"HDMI_1", u"HDMI_2", u"Display", u"VGA"}, false, true, true},              // 19
        {{u"HDBT_1", u"HDMI_1", u"HDMI_2", u"Display", u"USB_C"}, true, true, true},  // 20
        {{u"HDBT_1", u"HDMI_1", u"HDMI_2", u"Display", u"USB_C"}, true, false, false},  // 21
        {{u"HDMI_1", u"HDMI_2"}, false, false, true},                                 // 22
        {{u"HDMI_1", u"HDMI_2", u"HDMI_3", u"HDMI_4"}, false, false, true},           // 23
        {{u"HDMI_1", u"Display"}, false, true, false},                                // 24
        {{u"HDMI_1", u"VGA"}, false, true, false},                                    // 25
        {{u"HDMI_1", u"VGA", u"Display"}, false, true, true},                         // 26
        {{u"HDMI_1", u"HDMI_2", u"USB_C", u"Display"}, false, true, true},            // 27
    };
    return (type >= 17 && type <= 27) ? &kModels[type - 17] : nullptr;
}

// The tab bar by the tabs the device has (CamAmpControl): a tab it lacks
// becomes the displays tab; the camera tabs carry the selected camera.
void RefreshTabBar(Writer& w, GuiFields& f, int tabs, bool smallVex)
{
    bool groups[5] = {};
    auto cameraCaptions = [&] {
        const CString caption = CString::Formatted(u"Camera %d", f.CamSelected);
        w.Text(SWITCHER, u"CameraTab_Button2", caption);
        w.Text(SWITCHER, u"CameraTab_Button3", caption);
    };
    if (tabs == 0) {
        if (f.SelectedTab == 2)
            f.SelectedTab = 1;
        if (f.SelectedTab == 0)
            f.SelectedTab = 1;
        groups[0] = !smallVex;
    } else if (tabs == 2) {
        if (f.SelectedTab == 2)
            f.SelectedTab = 1;
        groups[1] = !smallVex;
        groups[4] = smallVex;
    } else if (tabs == 1) {
        cameraCaptions();
        if (f.SelectedTab == 0)
            f.SelectedTab = 1;
        groups[2] = true;
    } else {
        cameraCaptions();
        groups[3] = true;
    }
    for (int g = 0; g < 5; ++g)
        w.Visible(SWITCHER, Named(u"TabButtons", g) + u"_Group", groups[g]);
}

// The tab list's value and the faces of the tab buttons for the selected tab.
void RefreshSelectedTab(Writer& w, int tabs, int tab)
{
    w.Value(SWITCHER, u"PresentationTab_List", tab == 1 ? u"2" : tab == 2 ? u"3" : tabs != 0 ? u"1" : u"4");
    if (tabs == 3) {
        w.Button(SWITCHER, u"AudioTab_Button3", tab != 1 && tab != 2);
        w.Button(SWITCHER, u"DisplaysTab_Button3", tab == 1);
        w.Button(SWITCHER, u"CameraTab_Button3", tab == 2);
    } else if (tabs == 1) {
        w.Button(SWITCHER, u"CameraTab_Button2", tab == 2);
        w.Button(SWITCHER, u"DisplaysTab_Button2", tab == 1);
    } else if (tabs == 2) {
        w.Button(SWITCHER, u"AudioTab_Button1", tab != 1 && tab != 2);
        w.Button(SWITCHER, u"DisplaysTab_Button1", tab == 1);
    }
}

// The camera's navigation keys and their popups (presets, camera selection,
// default position): shown with the camera tab, each popup open by its flag.
void RefreshCameraNavigation(Writer& w, const GuiFields& f, bool camera)
{
    w.Visible(MAIN, u"ipad_navbtn_presets", camera);
    w.Visible(MAIN, u"ipad_navBtn_DefaultPosition", camera);
    w.Visible(MAIN, u"ipad_navBtn_CamSelect", camera);
    const struct {
        int flag;
        const char16_t* group;
        const char16_t* button;
    } popups[] = {{f.PresetsPopupOpen, u"Preset_Popup_Group", u"Presets_Button"},
                  {f.CamSelectPopupOpen, u"CamSelect_Popup_Group", u"CamSelect_Button"},
                  {f.CamDefaultPopupOpen, u"CamDefault_Popup_Group", u"Default_Button"}};
    for (const auto& p : popups) {
        if (camera)
            w.Visible(SWITCHER, p.group, p.flag == 1);
        w.Button(MAIN, p.button, camera && p.flag == 1);
    }
}

// Power, volume mute and AV mute of displays 1 and 2.
void RefreshDisplayButtons(Writer& w, const GuiFields& f)
{
    for (int n = 1; n <= 2; ++n) {
        const bool on = f.DisplayPower.Get(n) == 1;
        w.Button(SWITCHER, NamedIn(u"Display%d_PowerOn", n), on);
        w.Button(SWITCHER, NamedIn(u"Display%d_PowerOff", n), !on);
        w.Button(SWITCHER, NamedIn(u"Display%d_VolumeMute", n), f.DisplayVolumeMute.Get(n) == 1);
        w.Button(SWITCHER, NamedIn(u"Display%d_AVMute", n), f.DisplayAvMute.Get(n) == 1);
    }
}

bool InMap(const ModelInputs& m, const char16_t* connector)
{
    for (const char16_t* c : m.inputs)
        if (c && CString(c) == CString(connector))
            return true;
    return false;
}

}  // namespace

void RefreshPresentationSwitcher(CSDevice& d, Writer& w)
{
    GuiFields f(d);
    const int type = d.DeviceType;
    const bool smallVex = type == 22 || type == 23;
    const bool vexVariant = type == 23 && d.SpecControl == 1;

    // 1. Camera privacy: the value follows the flag, the button stays hidden.
    w.Button(SWITCHER, u"Cam_Privacy", f.CamPrivacy != 0);
    w.Visible(SWITCHER, u"Cam_Privacy", false);

    // 2. Display groups.
    if (d.NumOutputs == 1) {
        w.Visible(SWITCHER, u"Display2_Group", false);
        w.Visible(SWITCHER, u"Display1_Group", !vexVariant);
    }

    // 3. Camera selection.
    for (int i = 1; i <= 7; ++i)
        w.Visible(SWITCHER, Named(u"CamSelect_", i), f.CamNumber >= i);

    // 4. Tab bar; a tab the device lacks becomes the displays tab.
    const int tabs = f.CamAmpControl;
    RefreshTabBar(w, f, tabs, smallVex);

    // 5. Selected tab.
    RefreshSelectedTab(w, tabs, f.SelectedTab);

    // 6. Camera navigation.
    RefreshCameraNavigation(w, f, tabs & 1);

    // 7, 8. Microphone and auto sense.
    w.Visible(SWITCHER, u"MicVolume_Group", f.MicControl != 0);
    w.Visible(SWITCHER, u"Input_Auto_Sense", f.AutoSense == 2);

    // 9. Input selection buttons by the model's connector map.
    if (const ModelInputs* model = ModelMap(type)) {
        const int shown = f.OutputInputs.Get(1);
        for (int k = 1; k <= 5; ++k)
            if (const char16_t* c = model->inputs[k - 1])
                w.Button(SWITCHER, CString(u"Input_") + c, shown == k);
        w.Visible(SWITCHER, u"Inputs_Wallplate", model->wallplate);
        w.Visible(SWITCHER, u"Inputs_Additional", model->additional);
        for (const char16_t* c : kConnectors)
            if (!InMap(*model, c)) {
                w.Visible(SWITCHER, CString(u"Input_") + c, false);
                w.Visible(SWITCHER, CString(u"Input_Name_") + c, false);
            }
        if (type == 21) {
            w.Visible(SWITCHER, u"Input_Display", false);
            w.Visible(SWITCHER, u"Input_USB_C", false);
        }

        // 10. Input names; a row the table lacks is not read.
        if (model->names && static_cast<int>(d.Inputs.size()) >= d.NumInputs)
            for (int k = 1; k <= 5; ++k)
                if (const char16_t* c = model->inputs[k - 1])
                    if (const IODeviceInfo* row = GuiRow(d.Inputs, k))
                        w.Value(SWITCHER, CString(u"Input_Name_") + c, row->Name);
    }

    // 11. Audio input mode.
    w.Button(SWITCHER, u"Balanced", !vexVariant && f.AudioMode == 1);
    w.Button(SWITCHER, u"Audio_LR", !vexVariant && f.AudioMode != 1);

    // 12. Master audio.
    w.Button(SWITCHER, u"Master_Mute", f.MasterMute == 1);
    w.Number(SWITCHER, u"MasterVolume_Slider", f.Out_Volume.Get(1));
    w.Number(SWITCHER, u"MicVolume_Slider", f.Out_Volume.Get(2));

    // 13. Display names.
    if (const IODeviceInfo* row = GuiRow(d.Outputs, 1)) {
        w.Value(SWITCHER, u"Display1_Text", row->Name);
        if (smallVex)
            w.Value(SWITCHER, u"DisplayEmpty_Text", row->Name);
    }
    if (d.NumOutputs >= 2)
        if (const IODeviceInfo* row = GuiRow(d.Outputs, 2))
            w.Value(SWITCHER, u"Display2_Text", row->Name);

    // 14. Display buttons of displays 1 and 2.
    RefreshDisplayButtons(w, f);
}

}  // namespace guirefresh

namespace guirefresh {
namespace {

CString ConnectorLabel(const char16_t* c)
{
    static const struct {
        const char16_t* connector;
        const char16_t* label;
    } kLabels[] = {{u"HDMI_1", u"HDMI 1"}, {u"HDMI_2", u"HDMI 2"}, {u"HDMI_3", u"HDMI 3"},
                   {u"HDMI_4", u"HDMI 4"}, {u"HDBT_1", u"HDBT 1"}, {u"Display", u"Display Port"},
                   {u"VGA", u"VGA"},       {u"USB_C", u"USB C"}};
    for (const auto& l : kLabels)
        if (CString(l.connector) == CString(c))
            return l.label;
    return CString();
}

}  // namespace

// The control box in its presentation-system mode: the room of the
// presentation switcher model in CX_Dev_Type.
void RefreshPresentationBox(CSDevice& d, Writer& w)
{
    GuiFields f(d);
    w.Button(SWITCHER, u"Cam_Privacy", f.CamPrivacy != 0);
    w.Visible(SWITCHER, u"Cam_Privacy", false);
    w.Value(MAIN, u"Title_Text",
            CString(u"Jack & Deliver \"") + TrimTrailingSpaces(d.DeviceName) + u"\" (" + FormatIp3Digit(d.MainIPAddress) +
                u")");

    const int model = f.CX_Dev_Type;
    if (model != 0 && (model < 17 || model > 27))
        return;
    if (model >= 22)
        d.NumOutputs = 1;
    else if (model >= 17)
        d.NumOutputs = 2;
    if (d.NumOutputs == 1) {
        w.Visible(SWITCHER, u"Display2_Group", false);
        w.Visible(SWITCHER, u"Display1_Group", true);
    } else if (d.NumOutputs == 2) {
        w.Visible(SWITCHER, u"Display1_Group", true);
        w.Visible(SWITCHER, u"Display2_Group", true);
    }

    int cameras = f.CamNumber;
    if (f.CX_Cam_Control > 0) {
        cameras = f.CX_Cam_Control;
        f.CamAmpControl |= 1;
    }
    if (f.CX_Amp_Control > 0)
        f.CamAmpControl |= 2;
    w.Visible(SWITCHER, u"CamSelect_1", cameras >= 1);
    if (cameras < 1)
        f.CamAmpControl &= 0xFE;
    for (int k = 2; k <= 7; ++k)
        w.Visible(SWITCHER, Named(u"CamSelect_", k), cameras >= k);

    if (model == 0)
        f.SelectedTab = 2;
    const int tabs = f.CamAmpControl;
    const bool smallVex = model == 22 || model == 23;
    RefreshTabBar(w, f, tabs, smallVex);
    RefreshSelectedTab(w, tabs, f.SelectedTab);
    RefreshCameraNavigation(w, f, tabs & 1);
    w.Visible(SWITCHER, u"MicVolume_Group", f.MicControl != 0);
    w.Visible(SWITCHER, u"Input_Auto_Sense", f.AutoSense == 2);

    // The controlled switcher's inputs.
    const ModelInputs* map = ModelMap(model);
    const int shown = f.OutputInputs.Get(1);
    if (map)
        for (int k = 1; k <= 5; ++k)
            if (const char16_t* c = map->inputs[k - 1])
                w.Button(SWITCHER, CString(u"Input_") + c, shown == k);
    const bool hideAdditional = model == 0 || model == 17 || model == 18 || model == 21;
    if (map && model != 21) {
        for (int k = 1; k <= 5; ++k)
            if (const char16_t* c = map->inputs[k - 1])
                w.Visible(SWITCHER, CString(u"Input_") + c, true);
        for (int k = 1; k <= 5; ++k)
            if (const char16_t* c = map->inputs[k - 1])
                w.Visible(SWITCHER, CString(u"Input_Name_") + c, true);
    }
    for (const char16_t* c : kConnectors)
        if (!map || !InMap(*map, c) || (model == 21 && (CString(c) == CString(u"Display") || CString(c) == CString(u"USB_C"))))
            w.Visible(SWITCHER, CString(u"Input_") + c, false);
    if (hideAdditional)
        w.Visible(SWITCHER, u"Inputs_Additional", false);
    for (const char16_t* c : kConnectors)
        if (!map || !InMap(*map, c))
            w.Visible(SWITCHER, CString(u"Input_Name_") + c, false);
    if (map && map->names && d.NumInputs <= static_cast<int>(d.Inputs.size()))
        for (int k = 1; k <= 5; ++k)
            if (const char16_t* c = map->inputs[k - 1])
                w.Value(SWITCHER, CString(u"Input_Name_") + c, ConnectorLabel(c));

    w.Button(SWITCHER, u"Balanced", f.AudioMode == 1);
    w.Button(SWITCHER, u"Audio_LR", f.AudioMode != 1);
    w.Button(SWITCHER, u"Master_Mute", f.MasterMute == 1);
    w.Number(SWITCHER, u"MasterVolume_Slider", f.Out_Volume.Get(1));
    w.Number(SWITCHER, u"MicVolume_Slider", f.Out_Volume.Get(2));

    w.Value(SWITCHER, u"Display1_Text", u"Display 1");
    if (smallVex)
        w.Value(SWITCHER, u"DisplayEmpty_Text", u"Display 1");
    if (d.NumOutputs >= 2 && d.Outputs.size() >= 2)
        w.Value(SWITCHER, u"Display2_Text", u"Display 2");
    RefreshDisplayButtons(w, f);
}

}  // namespace guirefresh
