// The 8x8 DSP matrix (11): routing on the 8x8 and 16x8 pages, the settings
// of the shown output. Ports past the eight-entry tables are left alone.
#include "gui/generated/guirefresh_internal.h"

namespace guirefresh {

void RefreshDspMatrix8x8(CSDevice& d, Writer& w)
{
    static constexpr const char16_t* P8 = u"Switcher8x8_Page";
    static constexpr const char16_t* P16 = u"Switcher16x8_Page";
    GuiFields f(d);
    const int sel = f.SelectedOutput;
    // Selection 0 shows output 1, so k can differ from sel. The settings below are read for k, and
    // k is 0 when no output is shown.
    const int k = ShowSettingsOutput(d, w, sel);
    // With k at 0 this yields 0 without asking the table, so the marks and settings need no check
    // of their own.
    auto load = [&](const GuiPortTable& t) { return k >= 1 ? t.Get(k, 0) : 0; };
    const int a = load(f.OutputAudio), t = load(f.TypeSource), p = load(f.OutputModes);

    for (int n = 1; n <= d.NumInputs; ++n) {
        // With a at 0 no input is marked, since n starts at 1.
        const bool marked = n == a;
        w.Visible(P8, Named(u"SelectInput_", n), marked);
        // The 16x8 page has separate analog and PCM marks. With a = 3, type 1 marks only the PCM
        // side of input 3; another type marks the analog side, and the PCM side as well when the
        // output's mode p is 1.
        w.Visible(P16, Named(u"SelectInput_", n), marked && t != 1);
        w.Visible(P16, Named(u"SelectPCMInput_", n), marked && (t == 1 || p == 1));
        // NumInputs can exceed the table, hence the test. A kind other than 1 or 2 counts as LR,
        // so exactly one of the three buttons is down.
        if (f.In_Association.Has(n)) {
            const int kind = f.In_Association.Get(n);
            w.Button(P8, Named(u"ButtonIT_LR_", n), kind != 1 && kind != 2);
            w.Button(P8, Named(u"ButtonIT_PCM_", n), kind == 1);
            w.Button(P8, Named(u"ButtonIT_BOTH_", n), kind == 2);
        }
        if (const IODeviceInfo* row = GuiRow(d.Inputs, n)) {
            w.Value(P8, Named(u"NameInput_", n), row->Name);
            w.Value(P16, Named(u"NameInput_", n), row->IP);     // the analog name
            w.Value(P16, Named(u"NamePCMInput_", n), row->MAC);  // the PCM name
        }
    }
    // The loop ends at the first output the type table lacks, so neither the routes nor the names
    // of later outputs are written.
    for (int n = 1; n <= d.NumOutputs && f.TypeSource.Has(n); ++n) {
        const int kind = f.TypeSource.Get(n);
        const CString type = kind == 2 ? u"Separate Analog and PCM" : u"Analog & PCM";
        w.Value(P8, Named(u"TypeOutput_", n), type);
        w.Value(P16, Named(u"TypeOutput_", n), type);
        // Type 1 shows the PCM route, any other type the analog one. The 16x8 page adds a letter:
        // type 1 with PCM input 5 gives "5" and "5 P", type 0 with analog input 3 gives "3" and "3
        // A".
        const int pcm = f.OutputInputs.Get(n), analog = f.OutputAudio.Get(n);
        w.Number(P8, Named(u"SwitchOutput_", n), kind == 1 ? pcm : analog);
        w.Value(P16, Named(u"SwitchOutput_", n),
                kind == 1 ? CString::Formatted(u"%d P", pcm) : CString::Formatted(u"%d A", analog));
        if (const IODeviceInfo* row = GuiRow(d.Outputs, n)) {
            w.Value(P8, Named(u"NameOutput_", n), row->Name);
            w.Value(P16, Named(u"NameOutput_", n), row->Name);
        }
    }
    // Without a valid selection, or with k past the tables, the sliders and buttons below keep
    // their last values instead of dropping to 0.
    if (sel < 0 || sel > d.NumOutputs || d.NumOutputs <= 0 || !f.Out_Volume.Has(k))
        return;
    const int volume = load(f.Out_Volume);
    // Volume, and mute further down, appear on three pages and are written to each so that they
    // agree whichever page is open.
    w.Number(SETTINGS, u"Volume_Slider", volume);
    w.Number(P8, u"Volume_Slider", volume);
    w.Number(P16, u"Volume_Slider", volume);
    w.Number(SETTINGS, u"Balance_Slider", load(f.Out_Balance));
    w.Number(SETTINGS, u"Bass_Slider", load(f.Out_Bass));
    w.Number(SETTINGS, u"Middle_Slider", load(f.Out_Middle));
    w.Number(SETTINGS, u"Treble_Slider", load(f.Out_Treble));
    w.Number(SETTINGS, u"LipSync_Slider", load(f.Out_LipSync));
    w.Button(SETTINGS, u"Mono_Button", load(f.Out_Mono) > 0);
    const bool muted = load(f.Out_Mute) > 0;
    w.Button(SETTINGS, u"VolumeMute_Button", muted);
    w.Button(P8, u"VolumeMute_Button", muted);
    w.Button(P16, u"VolumeMute_Button", muted);
    // One flag drives both buttons and the title, so exactly one button is down.
    const bool on = load(f.Out_Enable) > 0;
    w.Button(SETTINGS, u"OutputOn_Button", on);
    w.Button(SETTINGS, u"OutputOff_Button", !on);
    w.Value(SETTINGS, u"Power_Title", on ? u"Output Enable" : u"Output Disable");
}

}  // namespace guirefresh
