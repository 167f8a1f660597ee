// Distribution amplifiers (16, 15), small switchers (5, 6) and the video
// matrices with sound processing (10, 9). The per-output tables hold eight
// outputs: an output past them leaves its elements as they are.
#include "device/modeltitle.h"
#include "gui/generated/guirefresh_internal.h"

namespace guirefresh {
namespace {

void InputRows(CSDevice& d, Writer& w, const char16_t* page, int marked)
{
    for (int n = 1; n <= d.NumInputs; ++n) {
        w.Visible(page, Named(u"SelectInput_", n), n == marked);
        if (const IODeviceInfo* row = GuiRow(d.Inputs, n))
            w.Value(page, Named(u"NameInput_", n), row->Name);
    }
}

}  // namespace

void RefreshDistributionAmp(CSDevice& d, Writer& w)
{
    GuiFields f(d);
    const int sel = f.SelectedOutput;
    const int marked = sel == 0 ? f.OutputInputs.Get(1) : (sel >= 1 && sel <= d.NumOutputs) ? f.OutputInputs.Get(sel) : 0;
    InputRows(d, w, SWITCHER, marked);
    for (int n = 1; n <= d.NumOutputs; ++n) {
        w.Visible(SWITCHER, Named(u"SelectOutput_", n), n == sel);
        if (!f.OutputInputs.Has(n))
            continue;
        w.Number(SWITCHER, Named(u"SwitchOutput_", n), f.OutputInputs.Get(n));
        if (const IODeviceInfo* row = GuiRow(d.Outputs, n))
            w.Value(SWITCHER, Named(u"NameOutput_", n), row->Name);
        w.Value(SWITCHER, Named(u"TypeOutput_", n), f.Out_Enable.Get(n) > 0 ? u"On" : u"Off");
    }
}

void RefreshSmallSwitcher(CSDevice& d, Writer& w)
{
    GuiFields f(d);
    InputRows(d, w, MAIN, f.OutputInputs.Get(1));
    for (int n = 1; n <= d.NumOutputs && f.OutputInputs.Has(n); ++n) {
        w.Number(MAIN, Named(u"SwitchOutput_", n), f.OutputInputs.Get(n));
        if (const IODeviceInfo* row = GuiRow(d.Outputs, n))
            w.Value(MAIN, Named(u"NameOutput_", n), row->Name);
    }
    // For these models the title does not refresh again.
    d.ModelTitle().SetModelTitle();
}

void RefreshDspMatrix(CSDevice& d, Writer& w)
{
    GuiFields f(d);
    const int sel = f.SelectedOutput;
    const int k = ShowSettingsOutput(d, w, sel);
    // An output past the tables loads as nothing shown.
    auto load = [&](const GuiPortTable& t) { return k >= 1 ? t.Get(k, 0) : 0; };
    InputRows(d, w, SWITCHER, load(f.OutputInputs));
    for (int n = 1; n <= d.NumOutputs && f.OutputInputs.Has(n); ++n) {
        w.Number(SWITCHER, Named(u"SwitchOutput_", n), f.OutputInputs.Get(n));
        if (const IODeviceInfo* row = GuiRow(d.Outputs, n))
            w.Value(SWITCHER, Named(u"NameOutput_", n), row->Name);
    }
    if (sel < 0 || sel > d.NumOutputs || d.NumOutputs <= 0 || !f.Out_Volume.Has(k))
        return;
    w.Number(SETTINGS, u"Volume_Slider", load(f.Out_Volume));
    w.Number(SWITCHER, u"Volume_Slider", load(f.Out_Volume));
    w.Number(SETTINGS, u"Balance_Slider", load(f.Out_Balance));
    w.Number(SETTINGS, u"Bass_Slider", load(f.Out_Bass));
    w.Number(SETTINGS, u"Middle_Slider", load(f.Out_Middle));
    w.Number(SETTINGS, u"Treble_Slider", load(f.Out_Treble));
    w.Number(SETTINGS, u"LipSync_Slider", load(f.Out_LipSync));
    w.Button(SETTINGS, u"VMute_Button", load(f.OutputVideoMute) > 0);
    w.Button(SETTINGS, u"VolumeMute_Button", load(f.Out_Mute) > 0);
    w.Button(SWITCHER, u"VolumeMute_Button", load(f.Out_Mute) > 0);
    const bool on = load(f.Out_Enable) > 0;
    w.Button(SETTINGS, u"OutputOn_Button", on);
    w.Button(SETTINGS, u"OutputOff_Button", !on);
    w.Value(SETTINGS, u"Power_Title", on ? u"Output Enable" : u"Output Disable");
}

}  // namespace guirefresh
