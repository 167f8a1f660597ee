// Video-wall processors, multiviewers and wall plates: the press sections of
// types 4, 3, 30, 29, the keypads (28, 31) and the wall-plate transmitter (46).
#include <utility>

#include "common/strutil.h"
#include "device/csdevice.h"
#include "device/neighbours/deviceui.h"
#include "gui/deviceproject.h"
#include "gui/generated/guidispatch_internal.h"

namespace {

constexpr const char16_t* DOWN = u"down";
constexpr const char16_t* UP = u"up";
const char16_t* State(bool down) { return down ? DOWN : UP; }
CString Num(int n) { return CString::Formatted(u"%d", n); }
bool IsSource(int s) { return s >= 1 && s <= 4; }

// The exact name "<head>n<tail>" for n = 1..count; 0 when none matches.
int NumberedKey(const GuiPress& p, const char16_t* format, int count)
{
    for (int n = 1; n <= count; ++n)
        if (p.Is(CString::Formatted(CString(format), n)))
            return n;
    return 0;
}

}  // namespace

// ---- type 4: the video-wall processor's switcher page ----

namespace {

void WriteSwitcher(CDeviceProject* project, const CString& element, const char16_t* property, const CString& value)
{
    if (project)
        project->SetElementProperty(0, u"Main_Page", u"Switcher_Page", u"", element, property, value);
}

// The layout keys: the stored code (which the list and the state refresh
// show) and the number the unit's layout command takes are two numberings.
struct WallLayout {
    const char16_t* name;
    int code;        // SelectedMode
    int listValue;   // "VW_Display_List"
    int command;     // "\r\nSPOOM<command>\r\n"
};
constexpr WallLayout kWallLayouts[] = {
    {u"VW_2x2_Button", 1, 1, 1},    {u"VW_4x1Rot_Button", 8, 8, 2}, {u"VW_4x1_Button", 6, 6, 4},
    {u"VW_3x1_Button", 4, 4, 5},    {u"VW_1x4_Button", 7, 7, 3},    {u"VW_1x3_Button", 5, 5, 6},
    {u"VW_1x2Mir_Button", 2, 2, 7}, {u"VW_2x1Mir_Button", 3, 3, 8}, {u"VW_Switch_Button", 0, 9, 0},
};

CString WallLayoutCommand(const WallLayout& l) { return CString::Formatted(u"\r\nSPOOM%d\r\n", l.command); }

CString SourceCaption(int n) { return CString::Formatted(u"Source %d", n); }

// Key states of the switcher page: the layout keys with one down and the
// layout list's value; the format and flip keys of source 1..4; the source
// keys (the one numbered `value` down); the display keys (0 all down, 1..4
// one down, other values all up).
void ShowVideoWallLayoutKeys(CDeviceProject* project, const CString& key, const CString& listValue)
{
    for (const WallLayout& l : kWallLayouts)
        WriteSwitcher(project, l.name, u"value", State(CompareExact(key, l.name)));
    WriteSwitcher(project, u"VW_Display_List", u"value", listValue);
}

void ShowVideoWallFormatKeys(CSDevice& d, CDeviceProject* project, int source)
{
    if (!IsSource(source))
        return;
    const bool vga = GuiFields(d).Out_A_InType[source - 1] != 0;
    WriteSwitcher(project, u"Muti_HDMI_Button", u"value", State(!vga));
    WriteSwitcher(project, u"Muti_VGA_Button", u"value", State(vga));
}

void ShowVideoWallFlipKeys(CSDevice& d, CDeviceProject* project, int source)
{
    if (!IsSource(source))
        return;
    const bool on = GuiFields(d).OutFlip[source - 1] != 0;
    WriteSwitcher(project, u"FlipUpDownOff", u"value", State(!on));
    WriteSwitcher(project, u"FlipUpDownOn", u"value", State(on));
}

void ShowVideoWallSourceKeys(CDeviceProject* project, int value)
{
    for (int k = 1; k <= 4; ++k)
        WriteSwitcher(project, CString::Formatted(u"Muti_Source%d_Button", k), u"value", State(k == value));
}

void ShowVideoWallDisplayKeys(CDeviceProject* project, int display)
{
    for (int k = 1; k <= 4; ++k)
        WriteSwitcher(project, CString::Formatted(u"VW_Display%d_Button", k), u"value",
                      State(display == 0 || display == k));
}

struct VideoWallPage {
    GuiPress& p;

    void Value(const char16_t* element, bool down) const { WriteSwitcher(p.project, element, u"value", State(down)); }

    void Tab(bool switcher) const
    {
        p.Write(u"Switcher_Button", u"value", State(switcher));
        p.Write(u"Settings_Button", u"value", State(!switcher));
        p.GoTo(u"Main_Page", switcher ? u"Switcher_Page" : u"Settings_Page");
    }

    void Layout(const WallLayout& l) const
    {
        CSDevice& d = p.dev;
        GuiFields& f = p.f;
        ShowVideoWallLayoutKeys(p.project, l.name, Num(l.listValue));
        f.SelectedMode = l.code;
        if (l.code != 0) {
            f.SelectedInput = f.Out_A_Input[0];
            if (IsSource(f.SelectedInput)) {
                ShowVideoWallFormatKeys(d, p.project, f.SelectedInput);
                ShowVideoWallFlipKeys(d, p.project, f.SelectedInput);
            }
            ShowVideoWallSourceKeys(p.project, f.Out_A_Input[0]);
        } else {
            const int display = f.SelectedOutput;
            ShowVideoWallDisplayKeys(p.project, display);
            f.SelectedInput = display >= 1 && display <= 4 ? f.Out_Input[display - 1] : 0;
            if (IsSource(f.SelectedInput)) {
                ShowVideoWallFormatKeys(d, p.project, f.SelectedInput);
                ShowVideoWallFlipKeys(d, p.project, f.SelectedInput);
            }
            ShowVideoWallSourceKeys(p.project, f.SelectedInput);
        }
        p.Send(WallLayoutCommand(l));
    }

    void Display(int n) const
    {
        GuiFields& f = p.f;
        ShowVideoWallDisplayKeys(p.project, n);
        f.SelectedOutput = n;
        f.SelectedInput = f.Out_Input[n - 1];
        if (IsSource(f.SelectedInput))
            ShowVideoWallFormatKeys(p.dev, p.project, f.SelectedInput);
        ShowVideoWallSourceKeys(p.project, f.Out_Input[n - 1]);
    }

    void AllOutputs() const
    {
        GuiFields& f = p.f;
        if (f.SelectedMode != 0)
            return;
        ShowVideoWallDisplayKeys(p.project, 0);
        f.SelectedOutput = 0;
        const int* in = f.Out_Input;
        // The state refresh shows all displays' source from entry 0 of the
        // output table: it follows the choice made here.
        if (in[0] == in[1] && in[0] == in[2] && in[0] == in[3]) {
            f.SelectedInput = in[0];
            f.OutputInputs.Set(0, in[0]);
            if (IsSource(f.SelectedInput))
                ShowVideoWallFormatKeys(p.dev, p.project, f.SelectedInput);
            ShowVideoWallSourceKeys(p.project, in[0]);
            return;
        }
        f.SelectedInput = 0;
        f.OutputInputs.Set(0, 0);
        Value(u"Muti_HDMI_Button", false);
        Value(u"Muti_VGA_Button", false);
        ShowVideoWallSourceKeys(p.project, 0);
    }

    void Source(int n) const
    {
        GuiFields& f = p.f;
        ShowVideoWallSourceKeys(p.project, n);
        f.SelectedInput = n;
        ShowVideoWallFormatKeys(p.dev, p.project, n);
        if (f.SelectedMode != 0) {
            for (int k = 0; k < 4; ++k)
                f.Out_A_Input[k] = n;
            p.Send(CString::Formatted(u"\r\nSPOVWSI%02d\r\n", n));
            return;
        }
        const int display = f.SelectedOutput;
        if (display >= 1 && display <= 4) {
            f.Out_Input[display - 1] = n;
            WriteSwitcher(p.project, CString::Formatted(u"VW_Display%d_Button", display), u"text", SourceCaption(n));
            p.Send(CString::Formatted(u"\r\nSPO%02dSI%02d\r\n", display, n));
        } else if (display == 0) {
            for (int k = 0; k < 4; ++k)
                f.Out_Input[k] = n;
            f.OutputInputs.Set(0, n);
            for (int k = 1; k <= 4; ++k)
                WriteSwitcher(p.project, CString::Formatted(u"VW_Display%d_Button", k), u"text", SourceCaption(n));
            p.Send(CString::Formatted(u"\r\nSPOASI%02d\r\n", n));
        }
    }

    // The format and flip keys act on the selected source; with none picked
    // they change nothing, their states included.
    void Format(bool vga) const
    {
        const int s = p.f.SelectedInput;
        if (!IsSource(s))
            return;
        Value(u"Muti_HDMI_Button", !vga);
        Value(u"Muti_VGA_Button", vga);
        p.f.Out_A_InType[s - 1] = vga ? 1 : 0;
        p.Send(CString::Formatted(vga ? u"\r\nSPI%02dVS2\r\n" : u"\r\nSPI%02dVS1\r\n", s));
    }

    void Flip(bool on) const
    {
        const int s = p.f.SelectedInput;
        if (!IsSource(s))
            return;
        Value(on ? u"FlipUpDownOff" : u"FlipUpDownOn", false);
        Value(on ? u"FlipUpDownOn" : u"FlipUpDownOff", true);
        p.f.OutFlip[s - 1] = on ? 1 : 0;
        p.Send(CString::Formatted(on ? u"\r\nSPO%02dDUE\r\n" : u"\r\nSPO%02dDUD\r\n", s));
    }

    void Run() const
    {
        if (p.Is(u"Switcher_Button"))
            return Tab(true);
        if (p.Is(u"Settings_Button"))
            return Tab(false);
        for (const WallLayout& l : kWallLayouts)
            if (p.Is(l.name))
                return Layout(l);
        if (const int n = NumberedKey(p, u"VW_Display%d_Button", 4))
            return Display(n);
        if (p.Is(u"Muti_AllOutputs_Button"))
            return AllOutputs();
        if (const int n = NumberedKey(p, u"Muti_Source%d_Button", 4))
            return Source(n);
        if (p.Is(u"Muti_HDMI_Button"))
            return Format(false);
        if (p.Is(u"Muti_VGA_Button"))
            return Format(true);
        if (p.Is(u"FlipUpDownOn"))
            return Flip(true);
        if (p.Is(u"FlipUpDownOff"))
            return Flip(false);
    }
};

}  // namespace

void PressVideoWallProcessor(GuiPress& p) { VideoWallPage{p}.Run(); }

// ---- type 3: the 4x2 multiviewer ----

namespace {

constexpr int QUAD_4K = 9;
constexpr int QUAD_2K = 10;
constexpr int FULL_2K = 11;

// The multiview layouts: SelectedMode 1..8, commands "\r\nSPMVSM2..9\r\n".
constexpr const char16_t* kMultiviewLayouts[] = {
    u"Muti_1x3Down_Button", u"Muti_1x3Up_Button",   u"Muti_1x3Right_Button", u"Muti_1x3Left_Button",
    u"Muti_Custom1_Button", u"Muti_Custom2_Button", u"Muti_Custom3_Button",  u"Muti_Custom4_Button",
};

struct Multiviewer4x2 {
    GuiPress& p;

    void Value(const CString& element, const CString& value) const { p.Write(element, u"value", value); }
    void Key(const CString& element, bool down) const { Value(element, State(down)); }
    // The selected display, 1..2; 0 when the selection is outside the table.
    int Display() const
    {
        const int d = p.f.SelectedOutput;
        return d == 1 || d == 2 ? d : 0;
    }

    // Step 1. False when the press ends here.
    bool Keys() const
    {
        GuiFields& f = p.f;
        static const struct {
            const char16_t* name;
            int mode;
        } kPictureModes[] = {{u"Muti_Quad_4K_Button", QUAD_4K},
                             {u"Muti_Quad_2K_Button", QUAD_2K},
                             {u"Muti_Fullscreen_2K_Button", FULL_2K}};
        for (const auto& m : kPictureModes) {
            if (!p.Is(m.name))
                continue;
            const int d = Display();
            if (!d)
                return false;
            f.SelectedMode = 0;
            f.Out_D_InType[d - 1] = m.mode;
            const int source = m.mode == QUAD_4K ? 5 : m.mode == QUAD_2K ? 6 : f.Out_Input[d - 1];
            p.Send(CString::Formatted(u"\r\nSPO%02dSI%02d\r\n", d, source));
            return true;
        }
        for (int k = 0; k < 8; ++k)
            if (p.Is(kMultiviewLayouts[k])) {
                f.SelectedMode = k + 1;
                p.Send(CString::Formatted(u"\r\nSPMVSM%d\r\n", k + 2));
                return true;
            }
        for (int d = 1; d <= 2; ++d)
            if (p.Is(CString::Formatted(u"Muti_Display%d_Button", d)) ||
                p.Is(CString::Formatted(u"Muti_Display%dS_Button", d))) {
                f.SelectedOutput = d;
                return true;
            }
        if (const int n = NumberedKey(p, u"Muti_Source%d_Button", 4)) {
            const int d = Display();
            if (!d)
                return false;
            f.Out_Input[d - 1] = n;
            p.Send(CString::Formatted(u"\r\nSPO%02dSI%02d\r\n", d, n));
            return true;
        }
        if (const int n = NumberedKey(p, u"Muti_ASource%d_Button", 4)) {
            const int d = Display();
            if (!d)
                return false;
            f.Out_A_Input[0] = f.Out_A_Input[1] = n;
            p.Send(CString::Formatted(u"\r\nSPO%02dSA%02d\r\n", d, n));
            return true;
        }
        if (p.Is(u"Muti_Swap_Button")) {
            if (f.SelectedMode == 0)
                for (int k = 0; k < 2; ++k)
                    if (f.Out_D_InType[k] == FULL_2K)
                        f.Out_Input[k] = ((f.Out_Input[k] % 4) + 4) % 4 + 1;
            p.Send(u"\r\nSPM VIS\r\n");
        }
        return true;
    }

    // Step 2, the feedback pass.
    void Feedback() const
    {
        GuiFields& f = p.f;
        const int d = Display();
        if (!d)
            return;
        const int mode = f.SelectedMode;
        const int m = mode == 0 ? f.Out_D_InType[d - 1] : 0;
        Key(u"Muti_Quad_4K_Button", m == QUAD_4K);
        Key(u"Muti_Quad_2K_Button", m == QUAD_2K);
        Key(u"Muti_Fullscreen_2K_Button", m == FULL_2K);
        for (int k = 0; k < 8; ++k)
            Key(kMultiviewLayouts[k], mode == k + 1);

        const bool full = m == FULL_2K;
        f.SelectedInput = full ? f.Out_Input[d - 1] : f.Out_A_Input[d - 1];
        Value(u"Multi_Source_List", full ? u"1" : u"2");
        for (int k = 1; k <= 4; ++k)
            Key(CString::Formatted(full ? u"Muti_Source%d_Button" : u"Muti_ASource%d_Button", k), f.SelectedInput == k);

        if (mode == 0) {
            Value(u"Muti_Display1_List", Num(2 * f.Out_D_InType[0] - d + 1));
            Value(u"Muti_Display2_List", Num(2 * f.Out_D_InType[1] + d - 2));
            for (int k = 1; k <= 2; ++k) {
                if (f.Out_D_InType[k - 1] == FULL_2K) {
                    const CString source = Num(f.Out_Input[k - 1]);
                    Value(CString::Formatted(u"SourceDisplay%d_Text", k), source);
                    Value(CString::Formatted(u"SourceDisplay%dS_Text", k), source);
                    Value(CString::Formatted(u"AudioDisplay%d_Text", k), source);
                } else {
                    Value(CString::Formatted(u"AudioDisplay%d_Text", k), Num(f.Out_A_Input[k - 1]));
                }
            }
        } else {
            Value(u"Muti_Display1_List", Num(2 * mode - d + 1));
            Value(u"Muti_Display2_List", Num(2 * mode + d - 2));
            Value(u"AudioDisplay1_Text", Num(f.SelectedInput));
            Value(u"AudioDisplay2_Text", Num(f.SelectedInput));
        }

        // The input-type keys act on the source the list shows; one outside
        // the four sources ends the press.
        const int s = f.SelectedInput;
        if (!IsSource(s))
            return;
        if (p.Is(u"Muti_HDMI_Button")) {
            f.Out_A_InType[s - 1] = 0;
            p.Send(CString::Formatted(u"\r\nSPI%02dVS1\r\n", s));
        } else if (p.Is(u"Muti_VGA_Button")) {
            f.Out_A_InType[s - 1] = 1;
            p.Send(CString::Formatted(u"\r\nSPI%02dVS2\r\n", s));
        }
        Key(u"Muti_HDMI_Button", f.Out_A_InType[s - 1] == 0);
        Key(u"Muti_VGA_Button", f.Out_A_InType[s - 1] == 1);
    }
};

}  // namespace

void PressMultiviewer4x2(GuiPress& p)
{
    const Multiviewer4x2 section{p};
    if (section.Keys())
        section.Feedback();
}

// ---- types 30 and 29: one collected command, then refresh ----

namespace {

// The per-press frame of types 30 and 29: the output is brought into 1..4,
// the keys collect one command, and the ending sends it, refreshes when a
// key changed something and shows the property panel when it sent.
struct CollectedPress {
    GuiPress& p;
    CString command;

    int Output() const { return p.f.SelectedOutput; }
    void Add(const CString& text) { command += text; }
    void Add(const char16_t* format, int a) { command += CString::Formatted(CString(format), a); }
    void Add(const char16_t* format, int a, int b) { command += CString::Formatted(CString(format), a, b); }

    void Begin()
    {
        if (p.f.SelectedOutput < 1 || p.f.SelectedOutput > 4) {
            p.f.SelectedOutput = 1;
            p.changed = true;
        }
    }
    void End()
    {
        if (!command.IsEmpty())
            p.Send(command);
        if (p.changed) {
            p.Refresh();
            p.Repaint();
        }
        if (!command.IsEmpty())
            p.dev.ShowPropertyPanel();
    }

    // The three audio paths of output d (HA, AA, DA), or of every output.
    void SetAudioPaths(int d, bool on, bool ha, bool aa, bool da)
    {
        GuiFields& f = p.f;
        const int first = d == 0 ? 1 : d;
        const int last = d == 0 ? 4 : d;
        for (int o = first; o <= last; ++o) {
            if (ha)
                f.Out_MuteAV[o - 1] = on ? 0 : 1;
            if (aa)
                f.In_Balanced[o - 1] = on ? 1 : 0;
            if (da)
                f.Out_PCM.Set(o, on ? 1 : 0);
        }
        const char16_t* e = on ? u"E" : u"D";
        for (const auto& [path, used] : {std::pair{u"HA", ha}, std::pair{u"AA", aa}, std::pair{u"DA", da}}) {
            if (!used)
                continue;
            if (d == 0)
                Add(CString(u"SPO A ") + path + u" " + e + u"\r\n");
            else
                Add(CString::Formatted(u"SPO %02d ", d) + path + u" " + e + u"\r\n");
        }
    }
};

// Type 30's wall layouts: VW_Mode 0..5, "SPO OM <mode>\r\n".
constexpr const char16_t* kProKLayouts[] = {u"VW_Switch_Button", u"VW_2x2_Button", u"VW_1x4_Button",
                                            u"VW_4x1_Button",    u"VW_3x1_Button", u"VW_1x2Mir_Button"};

struct VideoWallProK : CollectedPress {
    void Source(int n)
    {
        GuiFields& f = p.f;
        const int d = Output();
        const bool wall = f.VW_Enable == 1;
        if (f.PageTab == 2) {
            f.Out_A_Input[d - 1] = n;
            Add(u"SPO %02d SA %02d\r\n", d, n);
        } else if (f.PageTab == 1) {
            f.Out_Input[d - 1] = n;
            if (wall) {
                f.Out_Input[0] = n;
                Add(u"SPO 01 SB %02d\r\n", n);
            } else {
                Add(u"SPO %02d SB %02d\r\n", d, n);
            }
        } else {
            f.Out_Input[d - 1] = f.Out_A_Input[d - 1] = n;
            if (wall) {
                f.Out_Input[0] = f.Out_A_Input[0] = n;
                Add(u"SPO 01 SI %02d\r\n", n);
            } else {
                Add(u"SPO %02d SI %02d\r\n", d, n);
            }
        }
    }
    void Mute(bool unmute)
    {
        const bool wall = p.f.VW_Enable == 1;
        const int target = wall ? 0 : Output();
        if (p.f.PageTab == 2)
            SetAudioPaths(Output(), unmute, false, true, true);
        else if (p.f.PageTab == 1)
            SetAudioPaths(target, unmute, true, false, false);
        else
            SetAudioPaths(target, unmute, true, true, true);
    }
    // True when a key matched.
    bool Keys()
    {
        GuiFields& f = p.f;
        for (int mode = 0; mode <= 5; ++mode)
            if (p.Is(kProKLayouts[mode])) {
                if (mode != 0)
                    f.SelectedOutput = 1;
                f.VW_Mode = mode;
                f.VW_Enable = mode != 0 ? 1 : 0;
                Add(u"SPO OM %d\r\n", mode);
                return true;
            }
        if (const int n = NumberedKey(p, u"Display%d_Button", 4)) {
            f.SelectedOutput = n;
            return true;
        }
        for (int n = 1; n <= 4; ++n)
            if (p.Is(CString::Formatted(u"Source%d_Button", n)) ||
                p.Is(CString::Formatted(u"Source%d_VW_Button", n))) {
                Source(n);
                return true;
            }
        if (p.Is(u"AudioMuteOff_Button") || p.Is(u"AudioMuteOff_VW_Button")) {
            Mute(true);
            return true;
        }
        if (p.Is(u"AudioMuteOn_Button") || p.Is(u"AudioMuteOn_VW_Button")) {
            Mute(false);
            return true;
        }
        static const char16_t* const kTabs[] = {u"Video_Tab_Button", u"MVAudio_Tab_Button",
                                                u"ExternalAudio_Tab_Button"};
        for (int tab = 0; tab < 3; ++tab)
            if (p.Is(kTabs[tab])) {
                f.PageTab = tab;
                return true;
            }
        return false;
    }
};

void WriteOwn(GuiPress& p, const CString& element, const char16_t* property, const CString& value)
{
    p.WriteOn(GuiProjectOf(p.dev), u"Main_Page", u"", element, property, value);
}

struct Multiviewer4x4Pro : CollectedPress {
    bool ShowsMultiview() const { return p.f.Out_Mono.Get(Output()) >= 1; }

    void MultiviewAudio(bool on)
    {
        p.f.MVAudioOutput = on ? 1 : 0;
        Add(on ? u"SPMAE\r\n" : u"SPMAD\r\n");
    }

    // The layouts: SelectedMode 1..9 and its command; firmware 1.18.00 to
    // 1.19.99 stores the down/up and right/left pairs swapped.
    bool Layout()
    {
        static const struct {
            const char16_t* name;
            int mode;
            int swapped;
        } kLayouts[] = {
            {u"Muti_Quad_Button", 1, 1},     {u"Muti_1x3Down_Button", 2, 3}, {u"Muti_1x3Up_Button", 3, 2},
            {u"Muti_1x3Right_Button", 4, 5}, {u"Muti_1x3Left_Button", 5, 4}, {u"Muti_Custom1_Button", 6, 6},
            {u"Muti_Custom2_Button", 7, 7},  {u"Muti_Custom3_Button", 8, 8}, {u"Muti_Custom4_Button", 9, 9},
        };
        const int version = p.f.MainVersionNumber;
        const bool swap = version >= 11800 && version <= 11999;
        for (const auto& l : kLayouts)
            if (p.Is(l.name)) {
                p.f.SelectedMode = swap ? l.swapped : l.mode;
                Add(u"SPMVSM%d\r\n", l.mode);
                p.changed = true;
                return true;
            }
        return false;
    }

    // True when a row matched (the tests end).
    bool Keys()
    {
        GuiFields& f = p.f;
        const int d = Output();
        if (p.Is(u"Muti_Full_Button"))
            return true;
        if (Layout())
            return true;
        for (int n = 1; n <= 4; ++n)
            for (const char16_t* format : {u"Display%d_Button", u"VDisplay%d_Button", u"ExtZone%d_Button"})
                if (p.Is(CString::Formatted(CString(format), n))) {
                    f.SelectedOutput = n;
                    p.changed = true;
                    return true;
                }
        if (const int n = NumberedKey(p, u"Source%d_Button", 4)) {
            f.Out_Mono.Set(d, 0);
            f.Out_Input[d - 1] = f.Out_A_Input[d - 1] = n;
            Add(u"SPO %02d SI %02d\r\n", d, n);
        } else if (p.Is(u"SourceMV_Button")) {
            f.Out_Mono.Set(d, 1);
            Add(u"SPO %02d SI %02d\r\n", d, 5);
        } else if (const int v = NumberedKey(p, u"VSource%d_Button", 4)) {
            f.Out_Mono.Set(d, 0);
            f.Out_Input[d - 1] = v;
            Add(u"SPO %02d SB %02d\r\n", d, v);
        } else if (p.Is(u"VSourceMV_Button")) {
            f.Out_Mono.Set(d, 1);
            Add(u"SPO %02d SB %02d\r\n", d, 5);
        } else if (const int a = NumberedKey(p, u"ASource%d_Button", 4)) {
            f.Out_A_Input[d - 1] = a;
            Add(u"SPO %02d SA %02d\r\n", d, a);
        } else if (p.Is(u"AudioMuteOff_Button") || p.Is(u"AudioMuteOn_Button")) {
            const bool on = p.Is(u"AudioMuteOff_Button");
            if (ShowsMultiview())
                MultiviewAudio(on);
            else
                SetAudioPaths(d, on, true, true, true);
        } else if (p.Is(u"AudioMuteOff2_Button") || p.Is(u"AudioMuteOn2_Button")) {
            const bool on = p.Is(u"AudioMuteOff2_Button");
            if (ShowsMultiview())
                MultiviewAudio(on);
            else
                SetAudioPaths(d, on, true, false, false);
        } else if (p.Is(u"AudioMuteOff3_Button") || p.Is(u"AudioMuteOn3_Button")) {
            SetAudioPaths(d, p.Is(u"AudioMuteOff3_Button"), false, true, true);
        } else if (p.Is(u"Input_Swap_Button") || p.Is(u"Input_Swap2_Button")) {
            Add(u"SPM VIS\r\n");
            return true;
        } else if (p.Is(u"MV_Presets_Button") || p.Is(u"MV_Presets2_Button")) {
            return true;
        } else if (p.Is(u"MV_Audio_Button") || p.Is(u"MV_Audio2_Button")) {
            for (int k = 1; k <= 4; ++k)
                WriteOwn(p, CString::Formatted(u"MVASource%d_Button", k), u"value", State(f.MVAudioInput == k));
            WriteOwn(p, u"PopUpAudio_Group", u"visible", u"1");
        } else if (p.Is(u"Video_Tab_Button")) {
            f.PageTab = 0;
        } else if (p.Is(u"MVAudio_Tab_Button")) {
            f.PageTab = 1;
        } else if (p.Is(u"ExternalAudio_Tab_Button")) {
            f.PageTab = 2;
        } else if (const int m = NumberedKey(p, u"MVASource%d_Button", 4)) {
            f.MVAudioInput = m;
            WriteOwn(p, u"PopUpAudio_Group", u"visible", u"0");
            Add(u"SPMAS%02d\r\n", m);
        } else if (p.Is(u"PopUpBlock_Button") || p.Is(u"CancelPreset_Button")) {
            WriteOwn(p, u"PopUpAudio_Group", u"visible", u"0");
            return true;
        } else {
            return false;
        }
        p.changed = true;
        return true;
    }
};

}  // namespace

void PressVideoWallProK(GuiPress& p)
{
    VideoWallProK section{{p, CString()}};
    section.Begin();
    if (section.Keys())
        p.changed = true;
    section.End();
}

void PressMultiviewer4x4Pro(GuiPress& p)
{
    Multiviewer4x4Pro section{{p, CString()}};
    section.Begin();
    section.Keys();
    section.End();
}

// ---- wall plates ----

namespace {
constexpr int KEYPAD_PAUSE_MS = 10;
}

void PressWallPlateKeypad(GuiPress& p)
{
    for (int n = 1; n <= 8; ++n)
        if (p.Is(CString::Formatted(u"KeyButton_%d", n))) {
            p.Send(CString::Formatted(u"KWP%dP\r", n));
            DeviceUi().Wait(KEYPAD_PAUSE_MS);
        }
}

void PressWallPlateTransmitter(GuiPress& p)
{
    int input = 0;
    if (p.Is(u"Input_HDMI"))
        input = 1;
    else if (p.Is(u"Input_USB_C"))
        input = 2;
    else
        return;
    p.f.Out_Input[0] = input;
    WriteOwn(p, u"Input_HDMI", u"value", State(input == 1));
    WriteOwn(p, u"Input_USB_C", u"value", State(input != 1));
    p.Send(CString::Formatted(u"SPO01SI%02d\r", input));
    p.dev.ShowPropertyPanel();
}
