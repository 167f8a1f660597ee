// The settings page of the 4K switcher systems: the audio and output
// settings of the row SettingsTarget addresses.
#include "gui/generated/controllergui.h"

#include "device/guifields.h"
#include "gui/generated/guirefresh_internal.h"

void CControllerGui::RefreshAudioSettingsPage()
{
    using namespace guirefresh;
    CSDevice& d = m_device;
    if (!d.Project || (d.DeviceType != 43 && d.DeviceType != 44) || d.SpecControl == 2)
        return;
    GuiFields f(d);
    Writer w(*GuiProjectOf(d));
    if (d.SpecControl == 1) {
        // Without a valid selected output the slider keeps its last value.
        if (f.SelectedOutput >= 1 && f.SelectedOutput <= d.NumOutputs)
            if (const IODeviceInfo* row = GuiRow(d.Outputs, f.SelectedOutput))
                w.Number(SWITCHER, u"Volume_Slider", row->Volume);
        return;
    }
    // Negative: no row is addressed, and the page stays as it is.
    const int target = f.SettingsTarget;
    if (target < 0)
        return;
    // Targets from 1024 on are inputs, so 1026 is input 2; 1 to 1023 are outputs. Target 0 means
    // all outputs, and output 1 is shown for them.
    const bool input = target >= 1024;
    // A row the tables do not hold is not shown.
    const IODeviceInfo* row = input ? GuiRow(d.Inputs, target - 1024) : GuiRow(d.Outputs, target == 0 ? 1 : target);
    if (!row)
        return;
    // Any value other than 1 counts as disabled.
    const bool enabled = row->Enable == 1;
    // The output switch and its title are hidden for an input. Their states are still written
    // below, which does not show.
    w.Visible(SETTINGS, u"OutputOn_Button", !input);
    w.Visible(SETTINGS, u"OutputOff_Button", !input);
    w.Visible(SETTINGS, u"Power_Title", !input);
    // The two buttons are a pair: exactly one of them is drawn as pressed.
    w.Button(SETTINGS, u"OutputOn_Button", enabled);
    w.Button(SETTINGS, u"OutputOff_Button", !enabled);
    w.Value(SETTINGS, u"Power_Title", enabled ? u"Output Enable" : u"Output Disable");
    w.Number(SETTINGS, u"LipSync_Slider", row->LipSync);
    w.Number(SETTINGS, u"Balance_Slider", row->Balance);
    w.Number(SETTINGS, u"Bass_Slider", row->Bass);
    w.Number(SETTINGS, u"Middle_Slider", row->Middle);
    w.Number(SETTINGS, u"Treble_Slider", row->Treble);
    w.Number(SETTINGS, u"Volume_Slider", row->Volume);
    w.Button(SETTINGS, u"VolumeMute_Button", row->Mute == 1);
}
