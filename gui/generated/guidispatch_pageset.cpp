// The presentation page set: tabs, source inputs, audio and displays.
#include "gui/generated/guidispatch_pageset.h"

#include <algorithm>

#include "common/strutil.h"
#include "device/csdevice.h"
#include "gui/deviceproject.h"

namespace {

constexpr const char16_t* SWITCHER_PAGE = u"Switcher_Page";
constexpr int VOLUME_MAX = 60;

// Targets elements of the switcher subpage in the GUI project belonging to the pressed device;
// WriteMain reaches the same project but passes an empty subpage, for elements placed on the main
// page itself.
void WriteSwitcher(GuiPress& p, const CString& element, const char16_t* property, const CString& value)
{
    p.WriteOn(GuiProjectOf(p.dev), u"Main_Page", SWITCHER_PAGE, element, property, value);
}
void WriteMain(GuiPress& p, const CString& element, const char16_t* property, const CString& value)
{
    p.WriteOn(GuiProjectOf(p.dev), u"Main_Page", u"", element, property, value);
}
const char16_t* Down(bool down) { return down ? u"down" : u"up"; }
const char16_t* Shown(bool shown) { return shown ? u"1" : u"0"; }

// ---- tabs ----

struct TabKey {
    const char16_t* name;
    int tab;  // 0 audio, 1 displays, 2 camera
};
constexpr TabKey kTabKeys[] = {
    {u"AudioTab_Button1", 0},    {u"AudioTab_Button3", 0},  {u"DisplaysTab_Button1", 1}, {u"DisplaysTab_Button2", 1},
    {u"DisplaysTab_Button3", 1}, {u"CameraTab_Button3", 2}, {u"CameraTab_Button2", 2},
};

// ---- inputs ----

constexpr int NV = 0;  // no value for the model: the key does nothing
// Width of every byModel row. A further type code needs a new column in each row and a wider range
// test in PageSetInputNumber, which indexes by model - 17.
constexpr int MODEL_COUNT = 11;  // 17..27

struct InputKey {
    const char16_t* name;
    // A positive entry is the input number to send. Neither -1 nor NV sends anything, but -1 also
    // resets SelectedInput in PressPageSetInputs.
    int byModel[MODEL_COUNT];  // type codes 17..27
    int otherModels;           // any other model code (the box with no switcher)
};
// Input_HDBT_4 is one of the radio buttons but stands for no input.
constexpr InputKey kInputKeys[] = {
    {u"Input_HDMI_1", {1, 2, 1, 2, NV, 1, 1, 1, 1, 1, 1}, NV},
    {u"Input_HDMI_2", {2, 3, 2, 3, NV, 2, 2, NV, NV, NV, 2}, NV},
    {u"Input_HDMI_3", {4, 4, -1, -1, 4, 4, 3, 4, 4, 4, 4}, 4},
    {u"Input_HDMI_4", {5, 5, 5, 5, 5, 5, 4, 5, 5, 5, 5}, 5},
    {u"Input_HDBT_1", {NV, 1, -1, 1, NV, NV, NV, NV, NV, NV, NV}, NV},
    {u"Input_HDBT_2", {NV, -1, -1, -1, NV, NV, NV, NV, NV, NV, NV}, NV},
    {u"Input_HDBT_3", {NV, -1, -1, -1, NV, NV, NV, NV, NV, NV, NV}, NV},
    {u"Input_HDBT_4", {NV, NV, NV, NV, NV, NV, NV, NV, NV, NV, NV}, NV},
    {u"Input_Display", {NV, -1, 3, 4, NV, NV, NV, 2, NV, 3, 4}, NV},
    {u"Input_VGA", {NV, -1, 4, -1, NV, NV, NV, NV, 2, 2, NV}, NV},
    {u"Input_USB_C", {NV, -1, -1, 5, NV, NV, NV, NV, NV, NV, 3}, NV},
};

// Keeps a level within 0..60, the range both volume commands are built from.
int Clamp(int v) { return std::clamp(v, 0, VOLUME_MAX); }

}  // namespace

// Picks the row by exact element name, then the column by model. Input_HDMI_3 with model 23 reads
// byModel[6] and gives 3; with model 0 it falls to otherModels and gives 4. An unknown element
// gives 0.
int PageSetInputNumber(const CString& element, int model)
{
    for (const InputKey& k : kInputKeys)
        if (CompareExact(element, k.name))
            return model >= 17 && model <= 27 ? k.byModel[model - 17] : k.otherModels;
    return NV;
}

bool PressPageSetTabs(GuiPress& p)
{
    const TabKey* pressed = nullptr;
    for (const TabKey& k : kTabKeys)
        if (p.Is(k.name))
            pressed = &k;
    if (!pressed)
        return false;
    // Stored before any display work because WritePageSetTabDisplay reads it back. PressControlBox
    // may still force it to 2 between the two calls.
    p.f.PageTab = pressed->tab;
    const bool camera = pressed->tab == 2;
    for (const char16_t* nav : {u"ipad_navbtn_presets", u"ipad_navBtn_DefaultPosition", u"ipad_navBtn_CamSelect"})
        WriteMain(p, nav, u"visible", Shown(camera));
    if (camera) {
        // Pairs each popup's open flag with its group on the switcher page and its button on the
        // main page, so returning to the camera tab restores the popups as the flags last had
        // them.
        const struct {
            int flag;
            const char16_t* group;
            const char16_t* button;
        } popups[] = {{p.f.CameraPresetMode, u"Preset_Popup_Group", u"Presets_Button"},
                      {p.f.CamSelectPopupOpen, u"CamSelect_Popup_Group", u"CamSelect_Button"},
                      {p.f.DefaultPopupOpen, u"CamDefault_Popup_Group", u"Default_Button"}};
        for (const auto& popup : popups) {
            WriteSwitcher(p, popup.group, u"visible", Shown(popup.flag == 1));
            WriteMain(p, popup.button, u"value", Down(popup.flag == 1));
        }
    }
    return true;
}

// Redraws the tabs purely from PageTab and CamAmpControl, so both must be final before the call.
void WritePageSetTabDisplay(GuiPress& p)
{
    const int tab = p.f.PageTab;
    const int tabs = p.f.CamAmpControl;
    const bool displays = tab == 1;
    const bool camera = tab == 2;
    // Any PageTab other than 1 or 2 is treated as audio, including a value that was never set.
    const bool audio = !displays && !camera;
    // List values are one above the tab numbers: displays 1 gives "2", camera 2 gives "3". Audio
    // gives "1", or "4" when CamAmpControl is 0.
    WriteSwitcher(p, u"PresentationTab_List", u"value", displays ? u"2" : camera ? u"3" : tabs != 0 ? u"1" : u"4");
    // CamAmpControl matches the digit ending the button names: 3 has all three tabs, 1 displays
    // and camera, 2 audio and displays. Other values write no buttons.
    if (tabs == 3) {
        WriteSwitcher(p, u"AudioTab_Button3", u"value", Down(audio));
        WriteSwitcher(p, u"DisplaysTab_Button3", u"value", Down(displays));
        WriteSwitcher(p, u"CameraTab_Button3", u"value", Down(camera));
    } else if (tabs == 1) {
        WriteSwitcher(p, u"DisplaysTab_Button2", u"value", Down(displays));
        WriteSwitcher(p, u"CameraTab_Button2", u"value", Down(camera));
    } else if (tabs == 2) {
        WriteSwitcher(p, u"AudioTab_Button1", u"value", Down(audio));
        WriteSwitcher(p, u"DisplaysTab_Button1", u"value", Down(displays));
    }
}

bool PressPageSetInputs(GuiPress& p, int model, CPageSetSender& send)
{
    const InputKey* pressed = nullptr;
    for (const InputKey& k : kInputKeys)
        if (p.Is(k.name))
            pressed = &k;
    if (!pressed)
        return false;
    const int input = PageSetInputNumber(p.name, model);
    // The selection is dropped even though the function then returns false; an input number of 0
    // leaves it alone.
    if (input == -1)
        p.f.SelectedInput = -1;
    if (input < 1)
        return false;  // nothing to switch to: the shown choice stays
    // Sent before any state is touched, so a failed send leaves the radio group and fields as they
    // were. Input 4 goes out as "SPO01SI04\r".
    if (!send.Direct(CString::Formatted(u"SPO01SI%02d\r", input)))
        return false;
    p.f.SelectedInput = input;
    // The pressed pointer refers into this same table, so comparing addresses puts exactly one
    // button down and all others up, Input_HDBT_4 included.
    for (const InputKey& k : kInputKeys)
        WriteSwitcher(p, k.name, u"value", Down(&k == pressed));
    p.f.Out_Input[1] = input;
    p.f.Out_Input[0] = input;
    p.f.AutoSense = 0;
    return true;
}

// Handles at most one key per press: output mode first, then volume steps, then master mute.
void PressPageSetAudio(GuiPress& p, CPageSetSender& send)
{
    for (const int mode : {1, 2}) {
        const char16_t* key = mode == 1 ? u"Balanced" : u"Audio_LR";
        if (!p.Is(key))
            continue;
        if (send.Audio(CString::Formatted(u"_SPO01SA%02d\r", mode))) {
            p.f.AudioOutputMode = mode;
            WriteSwitcher(p, mode == 1 ? u"Audio_LR" : u"Balanced", u"value", u"up");
            WriteSwitcher(p, key, u"value", u"down");
        }
        // Ends the press even when the send failed, leaving mode and buttons unchanged.
        return;
    }
    const struct {
        const char16_t* name;
        int entry;  // of Out_Volume: 1 master, 2 microphone
        int step;
        const char16_t* command;
    } volumes[] = {
        {u"MasterVolumePlus_Button", 1, 1, u"_SPO01AV%02d\r"},
        {u"MasterVolumeMinus_Button", 1, -1, u"_SPO01AV%02d\r"},
        {u"MicVolumePlus_Button", 2, 1, u"_SPI01AV%02d\r"},
        {u"MicVolumeMinus_Button", 2, -1, u"_SPI01AV%02d\r"},
    };
    for (const auto& v : volumes) {
        if (!p.Is(v.name))
            continue;
        // At a limit the value is sent again.
        const int level = Clamp(Clamp(p.f.Out_Volume.Get(v.entry)) + v.step);
        // The stored level is clamped before and after the step, so a stored 75 with plus sends 60
        // and with minus sends 59. It is saved only if the command went out.
        if (send.Audio(CString::Formatted(v.command, level)))
            p.f.Out_Volume.Set(v.entry, level);
        // Set even after a failed send, so that the caller refreshes the page from the level
        // actually stored.
        p.changed = true;
        return;
    }
    if (p.Is(u"Master_Mute")) {
        // Any value below 1, negatives included, counts as not muted, so the first press mutes
        // with "AE"; the next one sends "AD".
        const int muted = p.f.MasterMute < 1 ? 1 : 0;
        if (send.Audio(muted ? u"_SPO01AE\r" : u"_SPO01AD\r"))
            p.f.MasterMute = muted;
    }
}

void PressPageSetDisplays(GuiPress& p, CPageSetSender& send)
{
    for (int n = 1; n <= 2; ++n) {
        auto key = [&](const char16_t* format) { return p.Is(CString::Formatted(format, n)); };
        // Builds the command for display n: code "AVU" with n = 2 gives "SPO02AVU\r".
        auto command = [&](const char16_t* code) { return CString::Formatted(u"SPO%02d", n) + code + u"\r"; };
        // A toggle or set whose state follows only a command that went out.
        auto set = [&](int* state, int value, const char16_t* code) {
            if (send.Direct(command(code)))
                *state = value;
            // Requests the caller's refresh whether or not the command went out, so the toggle
            // shows the stored state.
            p.changed = true;
        };
        // Displays are numbered from 1, the Out_CEC arrays from 0.
        const int i = n - 1;
        if (key(u"Display%d_VolumePlus")) {
            send.Direct(command(u"AVU"));
        } else if (key(u"Display%d_VolumeMinus")) {
            send.Direct(command(u"AVD"));
        } else if (key(u"Display%d_VolumeMute")) {
            const int to = p.dev.Out_CEC_Mute[i] ? 0 : 1;
            set(&p.dev.Out_CEC_Mute[i], to, to ? u"AME" : u"AMD");
        } else if (key(u"Display%d_AVMute")) {
            const int to = p.dev.Out_CEC_AVMute[i] ? 0 : 1;
            set(&p.dev.Out_CEC_AVMute[i], to, to ? u"VME" : u"VMD");
        } else if (key(u"Display%d_PowerOn")) {
            set(&p.dev.Out_CEC_On[i], 1, u"TVON");
        } else if (key(u"Display%d_PowerOff")) {
            set(&p.dev.Out_CEC_On[i], 0, u"TVOFF");
        } else {
            // No key of this display matched, so the next display's names are tried.
            continue;
        }
        return;
    }
}

// PressSwitcherPresetKeys stops on a true result, whereas PressControlBox ignores it and goes on
// to its other key groups.
bool PressSwitcherPageKey(GuiPress& p)
{
    if (!p.Is(u"Switcher_Button"))
        return false;
    p.f.SwitchMode = 0;
    p.Write(u"Switcher_Button", u"value", u"down");
    p.Write(u"Presets_Button", u"value", u"up");
    p.GoTo(u"Main_Page", u"Switcher_Page");
    return true;
}
