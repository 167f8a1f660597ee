// The state refresh of the multiviewers (types 3 and 29) and the 4K
// video-wall processor (type 30): per device state the exact ordered writes,
// and the fields the refresh brings into range or clears.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "device/guifields.h"
#include "gui/generated/controllergui.h"
#include "tests/support/guicontract.h"
#include "tests/support/guirefreshsupport.h"

namespace {

using Writes = std::vector<std::string>;

// One write as project.Take() lists it: a leading bar, then the element, the property and the
// value. B("Muti_VGA_Button", true) gives "|Muti_VGA_Button|value|down". Buttons and texts share
// the property "value"; visibility is written as 1 or 0.
std::string B(const std::string& name, bool down) { return "|" + name + "|value|" + (down ? "down" : "up"); }
std::string V(const std::string& name, const std::string& value) { return "|" + name + "|value|" + value; }
std::string Vis(const std::string& name, bool shown) { return "|" + name + "|visible|" + (shown ? "1" : "0"); }
std::string T(const std::string& name, const std::string& caption) { return "|" + name + "|text|" + caption; }
std::string N(const char* format, int n)
{
    // The format must take exactly one int, as in "Output%dNum_Switch" with 3 for
    // "Output3Num_Switch". A name of 64 characters or more would be cut short, not overrun the
    // buffer.
    char buf[64];
    std::snprintf(buf, sizeof buf, format, n);
    return buf;
}

// Appends at the end, so the order of the calls in a test is the order of the writes it expects.
void Add(Writes& all, std::initializer_list<std::string> more) { all.insert(all.end(), more.begin(), more.end()); }

// "Muti_1x3Down_Button" .. "Muti_Custom4_Button", the one of layout `down` (1..8) down.
void Layouts4x2(Writes& all, int down)
{
    // The order is the layout number less one: layout 2 is names[1], "Muti_1x3Up_Button".
    const char* names[] = {"Muti_1x3Down_Button", "Muti_1x3Up_Button",   "Muti_1x3Right_Button",
                           "Muti_1x3Left_Button", "Muti_Custom1_Button", "Muti_Custom2_Button",
                           "Muti_Custom3_Button", "Muti_Custom4_Button"};
    // All eight buttons are expected in each case, up ones too; with `down` 0 none of them is
    // down.
    for (int k = 1; k <= 8; ++k)
        all.push_back(B(names[k - 1], k == down));
}

void Keys(Writes& all, const char* format, int down)
{
    // A number outside 1 to 4 leaves all four keys up. The tests use this with 0 for no source,
    // and with audio source 12, which has no key.
    for (int k = 1; k <= 4; ++k)
        all.push_back(B(N(format, k), k == down));
}

}  // namespace

// ---- 4x2 multiviewer ----

TEST(GuiRefreshMultiviewer, DisplaysOwnModesLayoutsAndSourceKinds)
{
    // Filled by position, so the order of the fields matters. The two "After" values are read back
    // from the device once the refresh has run; `expected` starts empty and is built up with the
    // helpers.
    struct Case {
        const char* what;
        int selected, layout, mode1, mode2, in1, in2, audio1, audio2, kind;
        int selectedAfter, currentAfter;
        Writes expected;
    };
    std::vector<Case> cases;
    {
        // Display 1 (raised from 0) full screen on source 3, display 2 quad 4K.
        Case c{"own modes", 0, 0, 11, 9, 3, 2, 4, 1, 1, 1, 3, {}};
        // The mode of the selected display alone decides these three: display 1 has 11, so full
        // screen is down, and display 2's mode 9 leaves no mark here.
        Add(c.expected, {B("Muti_Quad_4K_Button", false), B("Muti_Quad_2K_Button", false),
                         B("Muti_Fullscreen_2K_Button", true)});
        Layouts4x2(c.expected, 0);
        c.expected.push_back(V("Multi_Source_List", "1"));
        // A full-screen display lists the video source keys, and key 3 is display 1's input. The
        // other two cases list the "Muti_ASource" keys instead.
        Keys(c.expected, "Muti_Source%d_Button", 3);
        // Display 1's audio text is 3, its video source, although its stored audio is 4: full
        // screen makes the audio follow the picture. Display 2 keeps its stored audio 1. Kind 1
        // puts the VGA button down.
        Add(c.expected, {V("Muti_Display1_List", "22"), V("Muti_Display2_List", "17"),
                         V("SourceDisplay1_Text", "3"), V("SourceDisplay1S_Text", "3"), V("AudioDisplay1_Text", "3"),
                         V("AudioDisplay2_Text", "1"), B("Muti_HDMI_Button", false), B("Muti_VGA_Button", true)});
        cases.push_back(c);
    }
    {
        // Layout 2 with display 2 selected: the audio sources listed; kind 2 is neither.
        Case c{"layout", 2, 2, 11, 9, 3, 2, 4, 1, 2, 2, 1, {}};
        // The displays still hold modes 11 and 9, but a layout other than 0 takes their place, so
        // none of the three mode buttons is down.
        Add(c.expected, {B("Muti_Quad_4K_Button", false), B("Muti_Quad_2K_Button", false),
                         B("Muti_Fullscreen_2K_Button", false)});
        Layouts4x2(c.expected, 2);
        c.expected.push_back(V("Multi_Source_List", "2"));
        Keys(c.expected, "Muti_ASource%d_Button", 1);
        // Both audio texts show 1, the audio of the selected display 2, although display 1 has 4
        // stored. The source texts of the first case are not written here.
        Add(c.expected, {V("Muti_Display1_List", "3"), V("Muti_Display2_List", "4"), V("AudioDisplay1_Text", "1"),
                         V("AudioDisplay2_Text", "1"), B("Muti_HDMI_Button", false), B("Muti_VGA_Button", false)});
        cases.push_back(c);
    }
    {
        // Display 2 quad 2K whose audio source lies past the kind table: both kinds up.
        Case c{"quad 2K", 2, 0, 9, 10, 1, 2, 4, 12, 0, 2, 12, {}};
        // Mode 10 of the selected display 2 puts quad 2K down; display 1's mode 9 does not count.
        Add(c.expected, {B("Muti_Quad_4K_Button", false), B("Muti_Quad_2K_Button", true),
                         B("Muti_Fullscreen_2K_Button", false)});
        Layouts4x2(c.expected, 0);
        c.expected.push_back(V("Multi_Source_List", "2"));
        Keys(c.expected, "Muti_ASource%d_Button", 12);
        // With no shared layout each display shows its own stored audio, 4 and 12. Kind 0 is set
        // for sources 1 to 8 only, so source 12 gets nothing from it.
        Add(c.expected, {V("Muti_Display1_List", "17"), V("Muti_Display2_List", "20"), V("AudioDisplay1_Text", "4"),
                         V("AudioDisplay2_Text", "12"), B("Muti_HDMI_Button", false), B("Muti_VGA_Button", false)});
        cases.push_back(c);
    }
    for (const Case& c : cases) {
        // A new fixture for each case, so neither fields nor recorded writes carry over to the
        // next one.
        RefreshFixture f(3);
        // The fields are a view of the device's own state, which is why the same object can set
        // them before the refresh and read the corrected values after it: the first case sets
        // output 0 and reads back 1.
        GuiFields g(f.device);
        g.SelectedOutput = c.selected;
        g.SelectedMode = c.layout;
        g.ModeDisplay1 = c.mode1;
        g.ModeDisplay2 = c.mode2;
        g.OutputInputs.Set(1, c.in1);
        g.OutputInputs.Set(2, c.in2);
        g.OutputAudio.Set(1, c.audio1);
        g.OutputAudio.Set(2, c.audio2);
        // The same kind for all eight sources, so the result does not hang on which of them is
        // current, unless it lies beyond 8.
        for (int k = 1; k <= 8; ++k)
            g.TypeSource.Set(k, c.kind);
        CControllerGui(f.device).RefreshGui();
        // Compares the whole list, so a write that is missing, extra or out of order fails the
        // case.
        EXPECT_EQ(f.project.Take(), c.expected) << c.what;
        EXPECT_EQ(g.SelectedOutput, c.selectedAfter) << c.what;
        EXPECT_EQ(g.CurrentSource, c.currentAfter) << c.what;
    }
}

// ---- 4K video wall ----

namespace {

struct WallFixture : RefreshFixture {
    WallFixture() : RefreshFixture(30)
    {
        // Names for two outputs and three inputs only. Outputs 3 and 4 and input 4 stay without a
        // name, and WallOutputs expects no caption for them.
        AddOutput(u"Lobby");
        AddOutput(u"Bar");
        AddInput(u"Cam");
        AddInput(u"PC");
        AddInput(u"Disc");
        GuiFields g(device);
        // Video source n and audio source 5 - n differ for each output, so a number on screen
        // tells which table it came from: output 1 shows 1 for video and 4 for audio.
        for (int n = 1; n <= 4; ++n) {
            g.OutputInputs.Set(n, n);
            g.OutputAudio.Set(n, 5 - n);
        }
    }
};

// The per-output rows of the 4K video wall with output `s` selected, the
// mute buttons given for it.
Writes WallOutputs(int s, const Writes& mute, const std::vector<int>& shown)
{
    // `shown` must hold four numbers, one per output, in output order. It is {1, 2, 3, 4} when the
    // tab shows video sources and {4, 3, 2, 1} when it shows audio sources.
    Writes all;
    for (int n = 1; n <= 4; ++n) {
        all.push_back(V(N("Output%dNum_Switch", n), std::to_string(shown[static_cast<size_t>(n - 1)])));
        all.push_back(B(N("Display%d_Button", n), s == n));
        // The mute buttons come only once, right after the selected output's button and before its
        // caption.
        if (s == n)
            all.insert(all.end(), mute.begin(), mute.end());
        if (n <= 2)
            all.push_back(T(N("Display%d_Button", n), n == 1 ? "Lobby" : "Bar"));
        // The captions of source n are written in the same pass as output n, so they stand between
        // the output rows and not after them.
        if (n <= 3) {
            const char* name = n == 1 ? "Cam" : n == 2 ? "PC" : "Disc";
            Add(all, {T(N("Source%d_Button", n), name), T(N("Source%d_VW_Button", n), name)});
        }
    }
    return all;
}

// The buttons that go down come first in both lists, so the order of the names differs between
// mute on and mute off.
const Writes kMuteOn = {B("AudioMuteOn_Button", true), B("AudioMuteOn_VW_Button", true),
                        B("AudioMuteOff_Button", false), B("AudioMuteOff_VW_Button", false)};
const Writes kMuteOff = {B("AudioMuteOff_Button", true), B("AudioMuteOff_VW_Button", true),
                         B("AudioMuteOn_Button", false), B("AudioMuteOn_VW_Button", false)};

}  // namespace

TEST(GuiRefreshVideoWall4k, TabsWallModesAndTheMuteLogic)
{
    // `mute` and `balanced` belong to output `selectedAfter`, not to `selected`, which may be out
    // of range.
    struct Case {
        const char* what;
        int selected, tab, enable, mode, mute, balanced;
        int selectedAfter, pcmAfter;
        Writes expected;
    };
    std::vector<Case> cases;
    {
        // Tab 2 with a wall layout: the wall view stays hidden; no balanced
        // audio, so the mute-on buttons and the PCM path off. Output 7 is output 1.
        Case c{"tab 2 wall", 7, 2, 1, 3, 0, 0, 1, 0, {}};
        // The wall is on with mode 3, so the 4x1 button is down and the switch button up even
        // though the wall view itself is hidden. This is the only one of the four cases in which
        // the modes block is shown.
        Add(c.expected, {Vis("VideoAudio_Group", true), Vis("VideoAudio_VW_Group", false),
                         B("Video_Tab_Button", false), B("MVAudio_Tab_Button", false),
                         B("ExternalAudio_Tab_Button", true), Vis("ModesBlock_Group", true),
                         V("Audio_OnOff_Text", "External Audio"), V("Audio_OnOff_VW_Text", "External Audio"),
                         V("Displays_Text", "Audio Zones"), B("VW_Switch_Button", false), B("VW_2x2_Button", false),
                         B("VW_1x4_Button", false), B("VW_4x1_Button", true), B("VW_3x1_Button", false),
                         B("VW_1x2Mir_Button", false)});
        // Tab 2 is the audio tab, so the outputs show their audio sources.
        const Writes rows = WallOutputs(1, kMuteOn, {4, 3, 2, 1});
        c.expected.insert(c.expected.end(), rows.begin(), rows.end());
        // Key 4 is output 1's audio source, 5 - 1, not its video source 1.
        Keys(c.expected, "Source%d_Button", 4);
        Keys(c.expected, "Source%d_VW_Button", 4);
        cases.push_back(c);
    }
    {
        // Wall off (mode 3 kept), tab 1: the stored mute shows, nothing cleared.
        Case c{"tab 1 no wall", 2, 1, 0, 3, 1, 0, 2, 1, {}};
        // The stored mode 3 has no effect while the wall is off: the 4x1 button stays up and the
        // switch button is down instead.
        Add(c.expected, {Vis("VideoAudio_Group", true), Vis("VideoAudio_VW_Group", false),
                         B("Video_Tab_Button", false), B("MVAudio_Tab_Button", true),
                         B("ExternalAudio_Tab_Button", false), Vis("ModesBlock_Group", false),
                         V("Audio_OnOff_Text", "HDMI Audio"), V("Audio_OnOff_VW_Text", "HDMI Audio"),
                         V("Displays_Text", "Displays"), B("VW_Switch_Button", true), B("VW_2x2_Button", false),
                         B("VW_1x4_Button", false), B("VW_4x1_Button", false), B("VW_3x1_Button", false),
                         B("VW_1x2Mir_Button", false)});
        const Writes rows = WallOutputs(2, kMuteOn, {1, 2, 3, 4});
        c.expected.insert(c.expected.end(), rows.begin(), rows.end());
        Keys(c.expected, "Source%d_Button", 2);
        Keys(c.expected, "Source%d_VW_Button", 2);
        cases.push_back(c);
    }
    {
        // Tab 0 in the 2x2 wall view: balanced audio on takes the mute off.
        Case c{"tab 0 wall", 4, 0, 1, 1, 1, 1, 4, 1, {}};
        // Wall mode 1 is the 2x2 button. Only on this tab does the wall view replace the normal
        // one.
        Add(c.expected, {Vis("VideoAudio_Group", false), Vis("VideoAudio_VW_Group", true),
                         B("Video_Tab_Button", true), B("MVAudio_Tab_Button", false),
                         B("ExternalAudio_Tab_Button", false), Vis("ModesBlock_Group", false),
                         V("Audio_OnOff_Text", "HDMI & External Audio"),
                         V("Audio_OnOff_VW_Text", "HDMI & External Audio"), V("Displays_Text", "Displays"),
                         B("VW_Switch_Button", false), B("VW_2x2_Button", true), B("VW_1x4_Button", false),
                         B("VW_4x1_Button", false), B("VW_3x1_Button", false), B("VW_1x2Mir_Button", false)});
        const Writes rows = WallOutputs(4, kMuteOff, {1, 2, 3, 4});
        c.expected.insert(c.expected.end(), rows.begin(), rows.end());
        // Back on video sources: output 4 has source 4, where its audio source would be 1.
        Keys(c.expected, "Source%d_Button", 4);
        Keys(c.expected, "Source%d_VW_Button", 4);
        cases.push_back(c);
    }
    {
        // A mute word other than 0 or 1 on tab 1 writes no mute buttons.
        Case c{"odd mute", 3, 1, 0, 0, 2, 0, 3, 1, {}};
        Add(c.expected, {Vis("VideoAudio_Group", true), Vis("VideoAudio_VW_Group", false),
                         B("Video_Tab_Button", false), B("MVAudio_Tab_Button", true),
                         B("ExternalAudio_Tab_Button", false), Vis("ModesBlock_Group", false),
                         V("Audio_OnOff_Text", "HDMI Audio"), V("Audio_OnOff_VW_Text", "HDMI Audio"),
                         V("Displays_Text", "Displays"), B("VW_Switch_Button", true), B("VW_2x2_Button", false),
                         B("VW_1x4_Button", false), B("VW_4x1_Button", false), B("VW_3x1_Button", false),
                         B("VW_1x2Mir_Button", false)});
        // An empty mute list: the selected output's caption, if it had one, would follow its
        // button directly.
        const Writes rows = WallOutputs(3, {}, {1, 2, 3, 4});
        c.expected.insert(c.expected.end(), rows.begin(), rows.end());
        Keys(c.expected, "Source%d_Button", 3);
        Keys(c.expected, "Source%d_VW_Button", 3);
        cases.push_back(c);
    }
    for (const Case& c : cases) {
        WallFixture f;
        GuiFields g(f.device);
        g.SelectedOutput = c.selected;
        g.SelectedTab = c.tab;
        g.VW_Enable = c.enable;
        g.VW_Mode = c.mode;
        // The refresh first brings the selection into range and then reads that output's state.
        // For selected 7 the mute and balanced words must therefore be set on output 1, or the
        // case would not reach them.
        const int s = c.selectedAfter;
        g.OutputAudioMute.Set(s, c.mute);
        g.Out_Balanced.Set(s, c.balanced);
        // Each output starts with its PCM path on, so a path that goes off shows up, and the loop
        // below can prove that only the selected output's may.
        for (int n = 1; n <= 4; ++n)
            g.Out_PCM.Set(n, 1);
        CControllerGui(f.device).RefreshGui();
        EXPECT_EQ(f.project.Take(), c.expected) << c.what;
        EXPECT_EQ(g.SelectedOutput, c.selectedAfter) << c.what;
        EXPECT_EQ(g.Out_PCM.Get(s), c.pcmAfter) << c.what;
        for (int n = 1; n <= 4; ++n) {
            if (n != s) {
                EXPECT_EQ(g.Out_PCM.Get(n), 1) << c.what << " output " << n;
            }
        }
        // The refresh changes what the buttons show, never the stored mute: the first case shows
        // mute on over a stored 0, the third shows it off over a stored 1.
        EXPECT_EQ(g.OutputAudioMute.Get(s), c.mute) << c.what;
    }
}

// ---- 4x4 multiviewer ----

namespace {

// The first two are shown with the multiview, the other six without it. Groups relies on this
// split and on the order, which is the order of the writes.
const char* kGroups[] = {"Multi_View_Group", "Multi_View2_Group", "ModesBlock_Group", "ModesBlock2_Group",
                         "white_overlay",    "white_overlay2",    "Block_Button",     "Block_Button2"};

void Groups(Writes& all, bool multiview)
{
    for (int k = 0; k < 8; ++k)
        all.push_back(Vis(kGroups[k], k < 2 ? multiview : !multiview));
}

// Writes the refresh must hold: either the whole ordered stream, or a run
// found by its first write and compared from there.
struct Span {
    bool whole;
    // Must not be empty for a run, since its first write is what the search looks for.
    Writes writes;
};

// One output shown with a single source: output 1 on input 3, audio 2,
// layout 4 not shown, the given mute, balanced audio and PCM path.
std::function<void(RefreshFixture&)> SingleSource(int selected, int tab, int mute, int balanced, int pcm)
{
    // Captures by value, because the function is called by the test loop long after SingleSource
    // has returned.
    return [=](RefreshFixture& f) {
        GuiFields g(f.device);
        // The cases pass 0, 5 and 1, and the refresh ends on output 1 each time, so the rest of
        // the state is set there.
        g.SelectedOutput = selected;
        g.SelectedTab = tab;
        g.SelectedMode = 4;  // not shown: output 1 shows one source
        g.DeviceId = 12000;
        g.OutputInputs.Set(1, 3);
        g.OutputAudio.Set(1, 2);
        g.OutputAudioMute.Set(1, mute);
        g.Out_Balanced.Set(1, balanced);
        g.Out_PCM.Set(1, pcm);
    };
}

// The layout buttons, output 1's rows up to output 2's, and the source keys
// of output 1 shown with one source, the mute rows given.
std::vector<Span> SingleSourceSpans(const Writes& mute12, const Writes& mute3)
{
    // The value 3 in the first write makes it the anchor the run is found by. For a single source
    // the multiview switch is hidden before the number is shown.
    Writes rows = {V("Output1Num_Switch", "3"), V("VOutput1Num_Switch", "3"), B("Display1_Button", true),
                   B("VDisplay1_Button", true), Vis("Output1MV_Switch", false), Vis("Output1Num_Switch", true),
                   Vis("VOutput1MV_Switch", false), Vis("VOutput1Num_Switch", true)};
    Groups(rows, false);
    // The first four mute buttons are all put up, and then `mute12` puts one pair down, so the
    // same name can occur twice in the run.
    Add(rows, {B("AudioMuteOn_Button", false), B("AudioMuteOn2_Button", false), B("AudioMuteOff_Button", false),
               B("AudioMuteOff2_Button", false)});
    rows.insert(rows.end(), mute12.begin(), mute12.end());
    Add(rows, {V("AOutput1Num_Switch", "2"), B("ExtZone1_Button", true)});
    rows.insert(rows.end(), mute3.begin(), mute3.end());
    // Output 2's first row closes the run, which proves that nothing else is written after output
    // 1's third mute pair. The state sets no source for output 2, and 1 is expected.
    rows.push_back(V("Output2Num_Switch", "1"));
    // Three separate runs, as the writes between them are not checked here. The full button is
    // down in spite of mode 4, because output 1 does not show the multiview.
    return {{false, {B("Muti_Full_Button", true)}},
            {false, rows},
            {false,
             {B("SourceMV_Button", false), B("Source1_Button", false), B("Source2_Button", false),
              B("Source3_Button", true), B("Source4_Button", false)}}};
}

// Output 2 shows the multiview: screen mode 3, no video source selected;
// the whole stream, in order.
Writes MultiviewStream()
{
    Writes expected = {Vis("VideoAudio_Group", false), Vis("Video_Group", true), Vis("ExtAudio_Group", false),
                       B("Video_Tab_Button", false),   B("MVAudio_Tab_Button", true),
                       B("ExternalAudio_Tab_Button", false)};
    // Key 2 comes from MVAudioInput, the multiview's own audio source, not from an output's table.
    Keys(expected, "MVASource%d_Button", 2);
    Add(expected, {B("Muti_Full_Button", false), B("Muti_Quad_Button", false), B("Muti_1x3Down_Button", true),
                   B("Muti_1x3Up_Button", false), B("Muti_1x3Right_Button", false), B("Muti_1x3Left_Button", false),
                   B("Muti_Custom1_Button", false), B("Muti_Custom2_Button", false), B("Muti_Custom3_Button", false),
                   B("Muti_Custom4_Button", false)});
    for (int n = 1; n <= 4; ++n) {
        const std::string num = std::to_string(n);
        Add(expected, {V(N("Output%dNum_Switch", n), num), V(N("VOutput%dNum_Switch", n), num),
                       B(N("Display%d_Button", n), n == 2), B(N("VDisplay%d_Button", n), n == 2)});
        // The two outputs for which the case sets Out_Multiview. Output 4 shows that the switches
        // follow each output's own flag and not the selection.
        const bool mv = n == 2 || n == 4;
        if (mv)
            Add(expected, {Vis(N("Output%dNum_Switch", n), false), Vis(N("Output%dMV_Switch", n), true),
                           Vis(N("VOutput%dNum_Switch", n), false), Vis(N("VOutput%dMV_Switch", n), true)});
        else
            Add(expected, {Vis(N("Output%dMV_Switch", n), false), Vis(N("Output%dNum_Switch", n), true),
                           Vis(N("VOutput%dMV_Switch", n), false), Vis(N("VOutput%dNum_Switch", n), true)});
        // The groups and mute buttons follow the selected output only, so output 4 writes none
        // although it shows the multiview too.
        if (n == 2) {
            Groups(expected, true);
            Add(expected, {B("AudioMuteOn_Button", true), B("AudioMuteOff_Button", false),
                           B("AudioMuteOn2_Button", true), B("AudioMuteOff2_Button", false)});
        }
        // No output rows: the display and zone captions stay as they are.
        if (n == 1)
            Add(expected, {T("Source1_Button", "Cam"), T("VSource1_Button", "Cam"), T("MVASource1_Button", "Cam")});
        // The audio source set by the case: outputs 1 to 4 show 4, 3, 2 and 1.
        expected.push_back(V(N("AOutput%dNum_Switch", n), std::to_string(5 - n)));
        // The third mute pair shows off while the first two show on, so it cannot be derived from
        // them.
        if (n == 2)
            Add(expected, {B("ExtZone2_Button", true), B("AudioMuteOn3_Button", false),
                           B("AudioMuteOff3_Button", true)});
        else
            expected.push_back(B(N("ExtZone%d_Button", n), false));
        // The audio key's caption comes after the zone rows, apart from the other three captions
        // of source 1.
        if (n == 1)
            expected.push_back(T("ASource1_Button", "Cam"));
    }
    expected.push_back(B("SourceMV_Button", true));
    // No video key is down although output 2 has input 2 stored: the multiview button stands for
    // it.
    Keys(expected, "Source%d_Button", 0);
    expected.push_back(B("VSourceMV_Button", true));
    Keys(expected, "VSource%d_Button", 0);
    // Output 2's audio source, 5 - 2 = 3.
    Keys(expected, "ASource%d_Button", 3);
    return expected;
}

}  // namespace

TEST(GuiRefreshMultiviewerAudio, MultiviewAndSingleSourceOutputsAndTheirMute)
{
    struct Case {
        const char* what;
        std::function<void(RefreshFixture&)> state;
        std::vector<Span> spans;
        int selectedAfter;
        int pcmOutput, pcmAfter;  // the output whose PCM path is checked, and its value after
    };
    const Case cases[] = {
        {"multiview on output 2",
         [](RefreshFixture& f) {
             f.AddInput(u"Cam");
             GuiFields g(f.device);
             g.SelectedOutput = 2;
             g.SelectedTab = 1;
             g.SelectedMode = 3;
             g.DeviceId = 11850;  // swapped down/up and right/left codes
             g.MVAudioInput = 2;
             g.MVAudioOutput = 0;
             g.Out_Multiview.Set(2, 1);
             g.Out_Multiview.Set(4, 1);
             for (int n = 1; n <= 4; ++n) {
                 g.OutputInputs.Set(n, n);
                 g.OutputAudio.Set(n, 5 - n);
                 g.Out_PCM.Set(n, 0);
             }
             g.Out_Balanced.Set(2, 1);
         },
         {{true, MultiviewStream()}}, 2, 2, 0},
        // Tab 0, no balanced audio: the PCM path goes off, the stored mute shows.
        {"tab 0", SingleSource(0, 0, 1, 0, 1),
         SingleSourceSpans({B("AudioMuteOn_Button", true), B("AudioMuteOn2_Button", true)},
                           {B("AudioMuteOff3_Button", false), B("AudioMuteOn3_Button", true)}),
         1, 1, 0},
        // Tab 0, balanced audio on: unmuted.
        {"tab 0 balanced", SingleSource(5, 0, 1, 1, 0),
         SingleSourceSpans({B("AudioMuteOff_Button", true), B("AudioMuteOff2_Button", true)},
                           {B("AudioMuteOn3_Button", false), B("AudioMuteOff3_Button", true)}),
         1, 1, 0},
        // Tab 2 keeps the stored mute and the PCM path.
        {"tab 2", SingleSource(1, 2, 0, 0, 1),
         SingleSourceSpans({B("AudioMuteOff_Button", true), B("AudioMuteOff2_Button", true)},
                           {B("AudioMuteOn3_Button", false), B("AudioMuteOff3_Button", true)}),
         1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RefreshFixture f(29);
        // The state must be set before the refresh, which reads it from the device.
        c.state(f);
        GuiFields g(f.device);
        CControllerGui(f.device).RefreshGui();
        const Writes got = f.project.Take();
        for (const Span& span : c.spans) {
            if (span.whole) {
                EXPECT_EQ(got, span.writes);
                continue;
            }
            // Takes the first match, so the first write of a run must not occur earlier in the
            // stream.
            auto at = std::find(got.begin(), got.end(), span.writes.front());
            // Ends the test here when the anchor is absent, since the comparison below needs a
            // valid position.
            ASSERT_NE(at, got.end()) << span.writes.front();
            // Limits the copy to what is left. If fewer than the 27 writes of the longest run
            // follow, the shorter list fails the comparison instead of reading past the end.
            const auto left = static_cast<size_t>(got.end() - at);
            EXPECT_EQ(Writes(at, at + static_cast<long>(std::min(left, span.writes.size()))), span.writes);
        }
        EXPECT_EQ(g.SelectedOutput, c.selectedAfter);
        EXPECT_EQ(g.Out_PCM.Get(c.pcmOutput), c.pcmAfter);
    }
}

TEST(GuiRefreshMultiviewerAudio, FirmwareRangeSwapsTheOnePlusThreeButtons)
{
    // The cases stand on both sides of the range 11800 to 11999. Outside it a mode is the place in
    // `all` counted from 0, so 3 at 12000 is "Muti_1x3Up_Button". Inside it 2 and 3 change places,
    // and so do 4 and 5: 3 at 11850 is the down button and 5 at 11800 the right one.
    struct Case {
        int id, mode;
        const char* down;
    } cases[] = {
        {11850, 3, "Muti_1x3Down_Button"}, {12000, 3, "Muti_1x3Up_Button"},  {11799, 2, "Muti_1x3Down_Button"},
        {11999, 4, "Muti_1x3Left_Button"}, {11800, 5, "Muti_1x3Right_Button"}, {0, 9, "Muti_Custom4_Button"},
        {0, 1, "Muti_Quad_Button"},
    };
    const char* all[] = {"Muti_Full_Button",     "Muti_Quad_Button",    "Muti_1x3Down_Button",
                         "Muti_1x3Up_Button",    "Muti_1x3Right_Button", "Muti_1x3Left_Button",
                         "Muti_Custom1_Button",  "Muti_Custom2_Button", "Muti_Custom3_Button",
                         "Muti_Custom4_Button"};
    for (const Case& c : cases) {
        RefreshFixture f(29);
        GuiFields g(f.device);
        g.SelectedOutput = 1;
        g.SelectedMode = c.mode;
        g.DeviceId = c.id;
        g.Out_Multiview.Set(1, 1);
        CControllerGui(f.device).RefreshGui();
        const Writes got = f.project.Take();
        // Output 1 shows the multiview in each case, so the full button is up, and its write opens
        // the run of ten layout buttons.
        auto it = std::find(got.begin(), got.end(), B("Muti_Full_Button", false));
        ASSERT_NE(it, got.end());
        Writes expected;
        // Built in the order of `all`, so both the order of the ten writes and the single button
        // that is down are checked.
        for (const char* name : all)
            expected.push_back(B(name, std::string(name) == c.down));
        EXPECT_EQ(Writes(it, it + 10), expected) << c.id << " mode " << c.mode;
    }
}

// ---- the templates hold every element the three sections write ----

namespace {

std::vector<GuiContractRow> MultiviewerContractRows()
{
    // Turns a type and a setter into a function that prepares a device. Both are captured by
    // value, because the rows are used after this function has returned.
    auto state = [](int type, auto set) {
        return [type, set](CSDevice& d) {
            d.DeviceType = type;
            // The tables are filled before the setter runs, so that the values of the row stand.
            // Type 3 gets two outputs for its two displays, the others four.
            FillSwitcherTables(d, 4, type == 3 ? 2 : 4);
            set(GuiFields(d));
        };
    };
    return {
        {"type 3, display 1 full screen",
         state(3, [](GuiFields f) { f.SelectedOutput = 1; f.ModeDisplay1 = 11; f.ModeDisplay2 = 11; })},
        {"type 3, layout 4", state(3, [](GuiFields f) { f.SelectedOutput = 2; f.SelectedMode = 4; })},
        {"type 30, tab 0", state(30, [](GuiFields f) { f.SelectedTab = 0; })},
        {"type 30, wall on tab 1", state(30, [](GuiFields f) { f.SelectedTab = 1; f.VW_Enable = 1; f.VW_Mode = 2; })},
        {"type 29, one source", state(29, [](GuiFields f) { f.SelectedOutput = 1; })},
        {"type 29, multiview on tab 2",
         state(29, [](GuiFields f) { f.SelectedOutput = 3; f.SelectedTab = 2; f.Out_Multiview.Set(3, 1); })},
    };
}

// Built at namespace scope, so no test has to call it. The rows are handed over as a function, not
// as a finished list, and the refresh needs only the device, so the project argument has no name.
GuiContractRegistration multiviewerRefresh{
    {"refresh multiviewer", MultiviewerContractRows, [](CSDevice& d, CDeviceProject&) { CControllerGui(d).RefreshGui(); }}};

}  // namespace
