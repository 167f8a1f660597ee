// Matrix switchers (plain and with separate audio routing), wall-plate
// keypads and the wall-plate transmitter. The per-output tables hold eight
// outputs: an output past them leaves its elements as they are.
#include "gui/generated/guirefresh_internal.h"

namespace guirefresh {

void RefreshMatrix(CSDevice& d, Writer& w)
{
    GuiFields f(d);
    // Device types other than 1 and 2 share the routing part of this method, but their input and
    // output names are not written.
    const bool names = d.DeviceType == 2 || d.DeviceType == 1;
    for (int n = 1; n <= d.NumOutputs; ++n) {
        // Has is asked first because NumOutputs may exceed the eight table entries; a plain Get
        // would overwrite the shown number.
        if (f.OutputInputs.Has(n))
            w.Number(MAIN, Named(u"SwitchOutput_", n), f.OutputInputs.Get(n));
        if (names)
            if (const IODeviceInfo* row = GuiRow(d.Outputs, n))
                w.Value(MAIN, Named(u"NameOutput_", n), row->Name);
    }
    // A selection of 0 or one past the table leaves the marks alone. A valid output routed to 0
    // hides them all.
    if (f.SelectedOutput >= 1 && f.SelectedOutput <= d.NumOutputs && f.OutputInputs.Has(f.SelectedOutput)) {
        const int s = f.OutputInputs.Get(f.SelectedOutput);
        for (int n = 1; n <= d.NumInputs; ++n)
            w.Visible(MAIN, Named(u"SelectInput_", n), n == s);
    }
    if (names)
        for (int n = 1; n <= d.NumInputs; ++n)
            if (const IODeviceInfo* row = GuiRow(d.Inputs, n))
                w.Value(MAIN, Named(u"NameInput_", n), row->Name);
}

void RefreshMatrixAudio(CSDevice& d, Writer& w)
{
    GuiFields f(d);
    const int mode = f.SwitcherMode;
    // Mode 2 works on the audio routing, every other mode on the video routing. The choice feeds
    // both the output numbers and the input marks below, so the two cannot disagree.
    const GuiPortTable& routed = mode == 2 ? f.OutputAudio : f.OutputInputs;

    for (int n = 1; n <= d.NumOutputs; ++n) {
        if (routed.Has(n))
            w.Number(MAIN, Named(u"SwitchOutput_", n), routed.Get(n));
        if (const IODeviceInfo* row = GuiRow(d.Outputs, n))
            w.Value(MAIN, Named(u"NameOutput_", n), row->Name);
    }
    for (int n = 1; n <= d.NumOutputs; ++n)
        w.Visible(MAIN, Named(u"SelectOutput_", n), n == f.SelectedOutput || f.SelectedOutput == 0);

    // All four buttons are released before the active one is pressed. In the opposite order the
    // releases would undo the press. A mode other than 1, 2 or 3 presses Switcher_Button.
    w.Button(MAIN, u"Switcher_Button", false);
    w.Button(MAIN, u"VideoSwitcher_Button", false);
    w.Button(MAIN, u"AudioSwitcher_Button", false);
    w.Button(MAIN, u"Presets_Button", false);
    w.Button(MAIN,
             mode == 1   ? u"VideoSwitcher_Button"
             : mode == 2 ? u"AudioSwitcher_Button"
             : mode == 3 ? u"Presets_Button"
                         : u"Switcher_Button",
             true);

    for (int n = 1; n <= d.NumInputs; ++n)
        if (const IODeviceInfo* row = GuiRow(d.Inputs, n))
            w.Value(MAIN, Named(u"NameInput_", n), row->Name);

    if (f.SelectedOutput >= 0 && f.SelectedOutput <= d.NumOutputs) {
        // Selection 0 means all outputs, and output 1 stands in for them here. If its route is 0,
        // the input marks stay as they are.
        const int s = routed.Get(f.SelectedOutput == 0 ? 1 : f.SelectedOutput);
        if (s > 0)
            for (int n = 1; n <= d.NumInputs; ++n)
                w.Visible(MAIN, Named(u"SelectInput_", n), n == s);
    }

    // The audio group belongs to SpecControl 1 alone; the return keeps other devices away from the
    // mute logic below, which also changes state.
    if (d.SpecControl != 1) {
        w.Visible(MAIN, u"Audio_OnOff_Group", false);
        return;
    }
    w.Visible(MAIN, u"Audio_OnOff_Group", true);
    w.Value(MAIN, u"Audio_OnOff_Text",
            mode == 2 ? u"External Audio" : mode == 1 ? u"HDMI Audio" : u"HDMI & External Audio");
    const int k = f.SelectedOutput >= 1 ? f.SelectedOutput : 1;
    if (!f.Out_Enable.Has(k))
        return;  // an output past the tables shows no audio state
    bool muted = f.Out_Enable.Get(k) == 0;
    // In modes 1 and 3 the enable flag alone decides. In mode 0 a balanced path that is on lifts
    // the mute: enable 0 with balanced 1 shows unmuted. In mode 2 the enable flag is ignored, so
    // enable 1 with balanced 0 shows muted.
    if (mode == 0 || mode == 2) {
        if (mode == 2)
            muted = true;
        // This refresh also writes state: a balanced path that is off clears the output's PCM
        // entry.
        if (f.Out_Balanced.Get(k) != 0)
            muted = false;
        else
            f.Out_PCM.Set(k, 0);
    }
    if (muted) {
        w.Button(MAIN, u"AudioMuteOn_Button", true);
        w.Button(MAIN, u"AudioMuteOff_Button", false);
    } else {
        w.Button(MAIN, u"AudioMuteOff_Button", true);
        w.Button(MAIN, u"AudioMuteOn_Button", false);
    }
}

void RefreshKeypad(CSDevice& d, Writer& w)
{
    GuiFields f(d);
    // The key count is fixed at eight and does not depend on the device's port counts. An LED
    // value other than 1 hides the light.
    for (int n = 1; n <= 8; ++n) {
        w.Visible(MAIN, Named(u"LEDButton_", n), f.Btn_LED.Get(n) == 1);
        w.Text(MAIN, Named(u"KeyButton_", n), f.Btn_Name.Get(n));
    }
}

void RefreshWallPlateTx(CSDevice& d, Writer& w)
{
    // Any route other than 1, 0 included, shows as USB-C, so one of the two buttons is down.
    const bool hdmi = GuiFields(d).OutputInputs.Get(1) == 1;
    w.Button(MAIN, u"Input_HDMI", hdmi);
    w.Button(MAIN, u"Input_USB_C", !hdmi);
}

}  // namespace guirefresh
