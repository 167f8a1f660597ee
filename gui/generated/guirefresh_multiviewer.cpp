// State refresh of the multiviewers and the 4K video-wall processor. Every
// element lies on the main page itself; the per-port tables are read
// through their 1-based views, so a number past them reads as 0.
#include "gui/generated/guirefresh_internal.h"

namespace guirefresh {

namespace {

// The second set of elements repeats the names of the first behind a V: "Output%dNum_Switch" with
// n = 2 gives "VOutput2Num_Switch".
CString VNamed(const char16_t* format, int n) { return u"V" + NamedIn(format, n); }

// The shown mute state of the selected output n: its HDMI mute flag, taken
// off on the tabs that include the external audio while that is on; the
// PCM path goes off with a balanced path that is off.
int ShownMute(GuiFields& f, int n, bool wallProcessor)
{
    // The flag is passed on unchanged where external audio does not count, so the result may be
    // something other than 0 or 1 and callers must allow for that.
    int u = f.OutputAudioMute.Get(n);
    // Tab 2 counts only for the wall processor. For the other caller, tab 2 returns the plain HDMI
    // flag.
    const bool external = f.SelectedTab == 0 || (wallProcessor && f.SelectedTab == 2);
    if (!external)
        return u;
    // On tab 2 the HDMI flag has no say: the state starts as muted and the balanced path alone can
    // lift it.
    if (f.SelectedTab == 2)
        u = 1;
    // On tab 0, flag 1 with balanced 1 gives 0, and flag 1 with balanced 0 stays 1. On tab 2, flag
    // 0 with balanced 0 gives 1. Calling this for an output also clears its PCM entry when
    // balanced is off, so it is more than a read.
    if (f.Out_Balanced.Get(n) != 0)
        u = 0;
    else
        f.Out_PCM.Set(n, 0);
    return u;
}

void TabButtons(Writer& w, int tab)
{
    // Any tab value other than 1 or 2 counts as the video tab, so exactly one button is down.
    w.Button(MAIN, u"Video_Tab_Button", tab != 1 && tab != 2);
    w.Button(MAIN, u"MVAudio_Tab_Button", tab == 1);
    w.Button(MAIN, u"ExternalAudio_Tab_Button", tab == 2);
}

// Brings the selected output into 1..4 (stored) and returns it.
int SelectedOutputOf4(GuiFields& f)
{
    // Callers rely on this range: their loops over outputs 1 to 4 then meet the selected one
    // exactly once and pick up its source there.
    if (f.SelectedOutput < 1 || f.SelectedOutput > 4)
        f.SelectedOutput = 1;
    return f.SelectedOutput;
}

}  // namespace

void RefreshMultiviewer(CSDevice& d, Writer& w)
{
    GuiFields f(d);
    // Only the lower bound is corrected and stored; a larger number stays and reads as 0 from the
    // tables.
    if (f.SelectedOutput < 1)
        f.SelectedOutput = 1;
    const int s = f.SelectedOutput;
    const int layout = f.SelectedMode;
    // The selected display's own mode (display n's mode is entry n of the
    // mode table: ModeDisplay1, ModeDisplay2); none while a layout is on.
    const int m = layout != 0 ? 0 : f.OutputModes.Get(s);

    w.Button(MAIN, u"Muti_Quad_4K_Button", m == 9);
    w.Button(MAIN, u"Muti_Quad_2K_Button", m == 10);
    w.Button(MAIN, u"Muti_Fullscreen_2K_Button", m == 11);
    const char16_t* layouts[] = {u"Muti_1x3Down_Button", u"Muti_1x3Up_Button", u"Muti_1x3Right_Button",
                                 u"Muti_1x3Left_Button", u"Muti_Custom1_Button", u"Muti_Custom2_Button",
                                 u"Muti_Custom3_Button", u"Muti_Custom4_Button"};
    // The array is in code order, layout k at index k - 1, so layout 5 presses
    // Muti_Custom1_Button. With layout 0 all eight are up.
    for (int k = 1; k <= 8; ++k)
        w.Button(MAIN, layouts[k - 1], layout == k);

    // Full screen lists the video sources, the other modes the audio sources.
    const bool full = m == 11;
    f.CurrentSource = full ? f.OutputInputs.Get(s) : f.OutputAudio.Get(s);
    const int current = f.CurrentSource;
    w.Value(MAIN, u"Multi_Source_List", full ? u"1" : u"2");
    // Only the button family of the current list is written; the other keeps its last state.
    for (int k = 1; k <= 4; ++k)
        w.Button(MAIN, NamedIn(full ? u"Muti_Source%d_Button" : u"Muti_ASource%d_Button", k), current == k);

    if (layout != 0) {
        // Each layout owns two list entries, 2 * layout - 1 and 2 * layout, and the selected
        // display gets the higher one. Layout 3 with display 1 selected gives 6 and 5; with
        // display 2 selected it gives 5 and 6.
        w.Number(MAIN, u"Muti_Display1_List", 2 * layout - s + 1);
        w.Number(MAIN, u"Muti_Display2_List", s + 2 * layout - 2);
        w.Number(MAIN, u"AudioDisplay1_Text", current);
        w.Number(MAIN, u"AudioDisplay2_Text", current);
    } else {
        // The same pairing, but with each display's own mode. With display 1 selected, modes 11
        // and 9 give 22 and 17.
        w.Number(MAIN, u"Muti_Display1_List", 2 * f.ModeDisplay1 - s + 1);
        w.Number(MAIN, u"Muti_Display2_List", s + 2 * f.ModeDisplay2 - 2);
        for (int n = 1; n <= 2; ++n) {
            // In full screen the display's sound follows its video source, so the audio text takes
            // the video route. The source texts are written only in that mode and otherwise keep
            // their last value.
            const bool fullScreen = (n == 1 ? f.ModeDisplay1 : f.ModeDisplay2) == 11;
            if (fullScreen) {
                w.Number(MAIN, NamedIn(u"SourceDisplay%d_Text", n), f.OutputInputs.Get(n));
                w.Number(MAIN, NamedIn(u"SourceDisplay%dS_Text", n), f.OutputInputs.Get(n));
            }
            w.Number(MAIN, NamedIn(u"AudioDisplay%d_Text", n),
                     fullScreen ? f.OutputInputs.Get(n) : f.OutputAudio.Get(n));
        }
    }

    // A source number past the kind table has no kind: both buttons up.
    const int kind = f.TypeSource.Get(current, -1);
    // Both buttons are compared separately, so a kind other than 0 or 1 leaves both up.
    w.Button(MAIN, u"Muti_HDMI_Button", kind == 0);
    w.Button(MAIN, u"Muti_VGA_Button", kind == 1);
}

void RefreshVideoWall4k(CSDevice& d, Writer& w)
{
    GuiFields f(d);
    const int s = SelectedOutputOf4(f);
    const int tab = f.SelectedTab;
    // A stored wall mode counts only while the wall is enabled; when disabled it reads as 0 and
    // VW_Switch_Button goes down.
    const int wall = f.VW_Enable == 0 ? 0 : f.VW_Mode;
    // The external audio tab works per output, so it shows the ordinary group even while a wall
    // mode is on.
    const bool wallView = wall != 0 && tab != 2;

    w.Visible(MAIN, u"VideoAudio_Group", !wallView);
    w.Visible(MAIN, u"VideoAudio_VW_Group", wallView);

    TabButtons(w, tab);
    w.Visible(MAIN, u"ModesBlock_Group", tab == 2);
    const char16_t* audio = tab == 2 ? u"External Audio" : tab == 1 ? u"HDMI Audio" : u"HDMI & External Audio";
    // Captions, mute buttons and source buttons are written for both groups, also the hidden one,
    // so a change of view finds them up to date.
    w.Value(MAIN, u"Audio_OnOff_Text", audio);
    w.Value(MAIN, u"Audio_OnOff_VW_Text", audio);
    w.Value(MAIN, u"Displays_Text", tab == 2 ? u"Audio Zones" : u"Displays");

    w.Button(MAIN, u"VW_Switch_Button", wall == 0);
    // Wall mode k is entry k - 1, so the order of this array must follow the mode codes.
    const char16_t* walls[] = {u"VW_2x2_Button", u"VW_1x4_Button", u"VW_4x1_Button", u"VW_3x1_Button",
                               u"VW_1x2Mir_Button"};
    for (int k = 1; k <= 5; ++k)
        w.Button(MAIN, walls[k - 1], wall == k);

    int source = 0;
    for (int n = 1; n <= 4; ++n) {
        // On tab 2 the numbers show the audio routing, on the others the video routing. The source
        // buttons after the loop follow the same choice through source.
        const int shown = tab == 2 ? f.OutputAudio.Get(n) : f.OutputInputs.Get(n);
        w.Number(MAIN, NamedIn(u"Output%dNum_Switch", n), shown);
        w.Button(MAIN, NamedIn(u"Display%d_Button", n), s == n);
        if (s == n) {
            source = shown;
            // Asked for the selected output only, since the call may clear that output's PCM
            // entry.
            const int u = ShownMute(f, n, true);
            // A state other than 0 or 1 matches neither branch and leaves the four mute buttons as
            // they were.
            if (u == 1) {
                w.Button(MAIN, u"AudioMuteOn_Button", true);
                w.Button(MAIN, u"AudioMuteOn_VW_Button", true);
                w.Button(MAIN, u"AudioMuteOff_Button", false);
                w.Button(MAIN, u"AudioMuteOff_VW_Button", false);
            } else if (u == 0) {
                w.Button(MAIN, u"AudioMuteOff_Button", true);
                w.Button(MAIN, u"AudioMuteOff_VW_Button", true);
                w.Button(MAIN, u"AudioMuteOn_Button", false);
                w.Button(MAIN, u"AudioMuteOn_VW_Button", false);
            }
        }
        if (const IODeviceInfo* row = GuiRow(d.Outputs, n))
            w.Text(MAIN, NamedIn(u"Display%d_Button", n), row->Name);
        if (const IODeviceInfo* row = GuiRow(d.Inputs, n)) {
            w.Text(MAIN, NamedIn(u"Source%d_Button", n), row->Name);
            w.Text(MAIN, NamedIn(u"Source%d_VW_Button", n), row->Name);
        }
    }
    // These wait until the loop has ended, because source is known only once the selected output
    // has been passed.
    for (int k = 1; k <= 4; ++k)
        w.Button(MAIN, NamedIn(u"Source%d_Button", k), source == k);
    for (int k = 1; k <= 4; ++k)
        w.Button(MAIN, NamedIn(u"Source%d_VW_Button", k), source == k);
}

void RefreshMultiviewerAudio(CSDevice& d, Writer& w)
{
    GuiFields f(d);
    const int s = SelectedOutputOf4(f);
    const int tab = f.SelectedTab;
    // The layout applies only if the selected output shows the multiview; otherwise v is 0 and
    // Muti_Full_Button is down.
    const int v = f.Out_Multiview.Get(s) == 0 ? 0 : f.SelectedMode;

    w.Visible(MAIN, u"VideoAudio_Group", tab != 1 && tab != 2);
    w.Visible(MAIN, u"Video_Group", tab == 1);
    w.Visible(MAIN, u"ExtAudio_Group", tab == 2);
    TabButtons(w, tab);

    for (int k = 1; k <= 4; ++k)
        w.Button(MAIN, NamedIn(u"MVASource%d_Button", k), f.MVAudioInput == k);

    // Firmware 1.18.00 to 1.19.99 stores the down/up and right/left codes swapped.
    const unsigned id = static_cast<unsigned>(f.DeviceId);
    const bool swapped = id >= 11800u && id <= 11999u;
    w.Button(MAIN, u"Muti_Full_Button", v == 0);
    w.Button(MAIN, u"Muti_Quad_Button", v == 1);
    // Code 2 presses Down on most firmware but Up on ids 11800 to 11999; codes 4 and 5 change
    // places in the same way for Right and Left.
    w.Button(MAIN, u"Muti_1x3Down_Button", v == (swapped ? 3 : 2));
    w.Button(MAIN, u"Muti_1x3Up_Button", v == (swapped ? 2 : 3));
    w.Button(MAIN, u"Muti_1x3Right_Button", v == (swapped ? 5 : 4));
    w.Button(MAIN, u"Muti_1x3Left_Button", v == (swapped ? 4 : 5));
    // The custom layouts follow the fixed ones: codes 6 to 9 press Custom1 to Custom4.
    for (int k = 1; k <= 4; ++k)
        w.Button(MAIN, NamedIn(u"Muti_Custom%d_Button", k), v == 5 + k);

    const char16_t* groups[] = {u"Multi_View_Group", u"Multi_View2_Group", u"ModesBlock_Group", u"ModesBlock2_Group",
                                u"white_overlay",    u"white_overlay2",    u"Block_Button",     u"Block_Button2"};
    // The position in groups matters: the first two entries are shown with the multiview, the
    // other six without it. A new group must go on the right side of index 2.
    auto multiviewGroups = [&](bool multiview) {
        for (int k = 0; k < 8; ++k)
            w.Visible(MAIN, groups[k], k < 2 ? multiview : !multiview);
    };

    // Both are filled in the loop when n reaches the selected output and drive the source buttons
    // at the end. A video value of 0 stands for the multiview.
    int video = 0;
    int audio = 0;
    for (int n = 1; n <= 4; ++n) {
        w.Number(MAIN, NamedIn(u"Output%dNum_Switch", n), f.OutputInputs.Get(n));
        w.Number(MAIN, VNamed(u"Output%dNum_Switch", n), f.OutputInputs.Get(n));
        w.Button(MAIN, NamedIn(u"Display%d_Button", n), s == n);
        w.Button(MAIN, VNamed(u"Display%d_Button", n), s == n);
        // An output shows either its input number or the multiview sign. Both are written in each
        // branch, in the plain and the V set, so that a change of state hides the other one.
        if (f.Out_Multiview.Get(n) > 0) {
            w.Visible(MAIN, NamedIn(u"Output%dNum_Switch", n), false);
            w.Visible(MAIN, NamedIn(u"Output%dMV_Switch", n), true);
            w.Visible(MAIN, VNamed(u"Output%dNum_Switch", n), false);
            w.Visible(MAIN, VNamed(u"Output%dMV_Switch", n), true);
            if (s == n) {
                video = 0;
                multiviewGroups(true);
                // The multiview has one audio switch of its own, so the per-output mute flag is
                // not consulted here and ShownMute is not called.
                const bool off = f.MVAudioOutput == 0;
                w.Button(MAIN, off ? u"AudioMuteOn_Button" : u"AudioMuteOff_Button", true);
                w.Button(MAIN, off ? u"AudioMuteOff_Button" : u"AudioMuteOn_Button", false);
                w.Button(MAIN, off ? u"AudioMuteOn2_Button" : u"AudioMuteOff2_Button", true);
                w.Button(MAIN, off ? u"AudioMuteOff2_Button" : u"AudioMuteOn2_Button", false);
            }
        } else {
            w.Visible(MAIN, NamedIn(u"Output%dMV_Switch", n), false);
            w.Visible(MAIN, NamedIn(u"Output%dNum_Switch", n), true);
            w.Visible(MAIN, VNamed(u"Output%dMV_Switch", n), false);
            w.Visible(MAIN, VNamed(u"Output%dNum_Switch", n), true);
            if (s == n) {
                video = f.OutputInputs.Get(n);
                multiviewGroups(false);
                const int u = ShownMute(f, n, false);
                // All four are released first, so a state other than 0 or 1 ends with none
                // pressed.
                w.Button(MAIN, u"AudioMuteOn_Button", false);
                w.Button(MAIN, u"AudioMuteOn2_Button", false);
                w.Button(MAIN, u"AudioMuteOff_Button", false);
                w.Button(MAIN, u"AudioMuteOff2_Button", false);
                if (u == 1) {
                    w.Button(MAIN, u"AudioMuteOn_Button", true);
                    w.Button(MAIN, u"AudioMuteOn2_Button", true);
                } else if (u == 0) {
                    w.Button(MAIN, u"AudioMuteOff_Button", true);
                    w.Button(MAIN, u"AudioMuteOff2_Button", true);
                }
            }
        }
        const IODeviceInfo* out = GuiRow(d.Outputs, n);
        const IODeviceInfo* in = GuiRow(d.Inputs, n);
        if (out) {
            w.Text(MAIN, NamedIn(u"Display%d_Button", n), out->Name);
            w.Text(MAIN, VNamed(u"Display%d_Button", n), out->Name);
        }
        if (in) {
            w.Text(MAIN, NamedIn(u"Source%d_Button", n), in->Name);
            w.Text(MAIN, VNamed(u"Source%d_Button", n), in->Name);
            w.Text(MAIN, NamedIn(u"MVASource%d_Button", n), in->Name);
        }
        w.Number(MAIN, NamedIn(u"AOutput%dNum_Switch", n), f.OutputAudio.Get(n));
        if (s == n) {
            audio = f.OutputAudio.Get(n);
            w.Button(MAIN, NamedIn(u"ExtZone%d_Button", n), true);
            // Either path is enough for the zone to count as on. This has to come after ShownMute
            // in the same pass, which may have just cleared the PCM entry; read earlier, the
            // button would show the old state.
            const bool on = f.Out_PCM.Get(n) > 0 || f.Out_Balanced.Get(n) > 0;
            // Zone on means not muted: MuteOn3 is released and MuteOff3 pressed, and the reverse
            // when both paths are off.
            w.Button(MAIN, on ? u"AudioMuteOn3_Button" : u"AudioMuteOff3_Button", false);
            w.Button(MAIN, on ? u"AudioMuteOff3_Button" : u"AudioMuteOn3_Button", true);
        } else {
            w.Button(MAIN, NamedIn(u"ExtZone%d_Button", n), false);
        }
        if (out)
            w.Text(MAIN, NamedIn(u"ExtZone%d_Button", n), out->Name);
        if (in)
            w.Text(MAIN, NamedIn(u"ASource%d_Button", n), in->Name);
    }

    // Pressed when the selected output shows the multiview, and also when its route is 0. The
    // numbered source buttons are then all up.
    w.Button(MAIN, u"SourceMV_Button", video == 0);
    for (int k = 1; k <= 4; ++k)
        w.Button(MAIN, NamedIn(u"Source%d_Button", k), video == k);
    w.Button(MAIN, u"VSourceMV_Button", video == 0);
    for (int k = 1; k <= 4; ++k)
        w.Button(MAIN, NamedIn(u"VSource%d_Button", k), video == k);
    // The zone's source comes from the audio routing, so it can differ from the video source
    // marked above.
    for (int k = 1; k <= 4; ++k)
        w.Button(MAIN, NamedIn(u"ASource%d_Button", k), audio == k);
}

}  // namespace guirefresh
