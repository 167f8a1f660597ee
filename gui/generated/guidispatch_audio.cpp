// The audio sections of the press dispatcher: the DSP matrix of type 11,
// the distribution amplifiers (16, 15), the DSP matrices (10, 9) and the
// audio settings keys they share.
#include <algorithm>
#include <functional>

#include "common/strutil.h"
#include "device/csdevice.h"
#include "device/switcherpresets.h"
#include "gui/deviceproject.h"
#include "gui/generated/guidispatch_internal.h"

namespace {

// Turns presses on the audio devices' pages into changed port fields and "SPO..." text commands.
// Each page's entry point walks one if/else chain, so the first key that matches wins, and a
// branch either sets p.changed to ask for a redraw or p.ended to stop without one. The chains
// share the selection in p.f.SelectedOutput, where 0 stands for all outputs, and SwitchMode, which
// tells video routing (0) from audio routing (1). Redraw comes last: Refresh first, then the
// highlights that depend on the new fields. Port arrays are indexed from 0, while the Get and Set
// calls of the port tables take the output number itself.
constexpr int PORTS = GuiPortTable::COUNT;

// The outputs a settings key acts on: 0 all, 1..8 one, -1 none.
int AudioTarget(const CSDevice& d, int selected)
{
    // Passes even with no outputs: SetPorts then stores nothing, but the all-outputs command is
    // still sent.
    if (selected == 0)
        return 0;
    // Both limits count. With 4 outputs a selection of 5 gives -1, and with 12 outputs a selection
    // of 9 gives -1 too, because the port tables end at eight.
    if (selected >= 1 && selected <= d.NumOutputs && selected <= PORTS)
        return selected;
    return -1;
}
// Upper bound for loops that index the port words: 16 outputs give 8, and a negative count gives
// 0, so such a loop does not run.
int AllCount(const CSDevice& d) { return std::clamp(d.NumOutputs, 0, PORTS); }

// One plus/minus pair of keys. The table is a pointer to a member, so the static rows belong to no
// device and are resolved against p.f at each press.
struct Level {
    const char16_t* plus;
    const char16_t* minus;
    GuiPortTable GuiFields::*table;
    int max;
    const char16_t* letters;
};

// Sets one output or all of them (1..NumOutputs, at most eight).
void SetPorts(const CSDevice& d, int target, int value, const std::function<void(int, int)>& set)
{
    // A target below 0 would fall through to the loop and count as all outputs, so RunAudioKeys
    // returns before the call when there is no target.
    if (target >= 1) {
        set(target, value);
        return;
    }
    for (int o = 1; o <= AllCount(d); ++o)
        set(o, value);
}

// Target 3 with letters "AV" and tail "57\r\n" gives "SPO03AV57\r\n"; target 0 gives
// "SPOAAV57\r\n", one command for all outputs.
CString PortForm(int target, const char16_t* letters, const CString& tail)
{
    return (target >= 1 ? CString::Formatted(u"SPO%02d", target) : CString(u"SPOA")) + letters + tail;
}

// Tries the level pairs, then the toggles, then output on/off; the first two groups exist just for
// types 11, 10 and 9. True means the key belongs here, even if the target is -1 and nothing was
// stored or sent.
bool RunAudioKeys(GuiPress& p, int target)
{
    CSDevice& d = p.dev;
    const int type = d.DeviceType;
    const bool dsp = type == 11 || type == 10 || type == 9;
    if (dsp) {
        static const Level kLevels[] = {
            {u"VolumePlus_Button", u"VolumeMinus_Button", &GuiFields::Out_Volume, 99, u"AV"},
            {u"BalancePlus_Button", u"BalanceMinus_Button", &GuiFields::Out_Balance, 40, u"AB"},
            {u"BassPlus_Button", u"BassMinus_Button", &GuiFields::Out_Bass, 24, u"AL"},
            {u"MiddlePlus_Button", u"MiddleMinus_Button", &GuiFields::Out_Middle, 24, u"AM"},
            {u"TreblePlus_Button", u"TrebleMinus_Button", &GuiFields::Out_Treble, 24, u"AH"},
            {u"LipSyncPlus_Button", u"LipSyncMinus_Button", &GuiFields::Out_LipSync, 99, u"AD"},
        };
        for (const Level& level : kLevels) {
            const bool plus = p.Is(level.plus);
            if (!plus && !p.Is(level.minus))
                continue;
            if (target < 0)
                return true;
            const GuiPortTable& table = p.f.*level.table;
            // With all outputs selected, output 1 supplies the starting level and the others are
            // brought to it: levels 30, 50 and 70 all become 31 after one plus.
            const int from = target >= 1 ? target : 1;
            int v = table.Get(from);
            // At a bound the value stays, but the command still goes out: balance 40 and another
            // plus sends "AB40" again.
            if (plus && v < level.max)
                ++v;
            else if (!plus && v > 0)
                --v;
            SetPorts(d, target, v, [&table](int o, int value) { table.Set(o, value); });
            p.Send(PortForm(target, level.letters, CString::Formatted(u"%02d\r\n", v)));
            p.changed = true;
            return true;
        }
        // Built anew at each press, not static like kLevels, because the rows hold pointers into
        // this device's fields and depend on its type.
        struct Toggle {
            const char16_t* name;
            bool applies;
            int* words;  // 0-based port words
            const char16_t* on;
            const char16_t* off;
        } toggles[] = {
            {u"VolumeMute_Button", true, p.f.Out_DspMute, u"AE", u"AD"},
            {u"Mono_Button", type == 11, p.f.Out_Mono.At(1), u"MNE", u"MND"},
            {u"VMute_Button", type == 10 || type == 9, p.f.Out_MuteAV, u"VME", u"VMD"},
        };
        // A toggle that does not apply to the type is passed over, so VMute_Button on type 11 ends
        // up as an unknown key.
        for (const Toggle& t : toggles) {
            if (!t.applies || !p.Is(t.name))
                continue;
            if (target < 0)
                return true;
            int* words = t.words;
            // Output 1 decides for all: with mute words 1, 0, 0 the new value is 0, so all three
            // are cleared and the "off" letters are sent once. A nonzero word counts as on.
            const int v = words[(target >= 1 ? target : 1) - 1] == 0 ? 1 : 0;
            SetPorts(d, target, v, [words](int o, int value) { words[o - 1] = value; });
            p.Send(PortForm(target, v ? t.on : t.off, u"\r\n"));
            p.changed = true;
            return true;
        }
    }
    // Outside the dsp block, since the distribution amplifiers use these two keys as well.
    const bool on = p.Is(u"OutputOn_Button");
    if (on || p.Is(u"OutputOff_Button")) {
        // The key is claimed without touching p.changed, so this press causes no redraw.
        if (target < 0)
            return true;
        const GuiPortTable& table = p.f.Out_Enable;
        SetPorts(d, target, on ? 1 : 0, [&table](int o, int value) { table.Set(o, value); });
        // Type 11 turns an output on with "DD" and off with "DE".
        const char16_t* letters = type == 11 ? (on ? u"DD" : u"DE") : (on ? u"ON" : u"OFF");
        p.Send(PortForm(target, letters, u"\r\n"));
        p.changed = true;
        return true;
    }
    return false;
}

void WriteSub(GuiPress& p, const char16_t* subPage, const CString& element, const char16_t* property,
              const CString& value)
{
    p.WriteOn(p.project, u"Main_Page", subPage, element, property, value);
}

// "down" for the shown tab, "up" for the others; then the page.
void ShowTab(GuiPress& p, std::initializer_list<const char16_t*> tabs, const char16_t* shown, const char16_t* page,
             bool readPresets = false)
{
    // Each tab is written, not just the new one, so the tab that was down before is released.
    for (const char16_t* tab : tabs)
        p.Write(tab, u"value", CompareExact(tab, shown) ? u"down" : u"up");
    // Read, refresh, then GoTo: the page opens after its preset data was renewed.
    if (readPresets) {
        p.dev.SwitcherPresets().ReadPresetsFile();
        p.dev.SwitcherPresets().RefreshPresetsPage(true);
    }
    p.GoTo(u"Main_Page", page);
}

// Selection 0 (all outputs) is enough to open the settings page, but a selection of -1 or a device
// without outputs is not.
bool SettingsShown(const GuiPress& p)
{
    return p.f.SelectedOutput >= 0 && p.f.SelectedOutput <= p.dev.NumOutputs && p.dev.NumOutputs >= 1;
}

// The routing of every output with a stored input sent again.
void SendStoredRoutes(GuiPress& p, bool withAudio)
{
    for (int i = 1; i <= AllCount(p.dev); ++i) {
        // A stored 0 or an input beyond the device's count is skipped, so no command names an
        // input the device lacks.
        const int v = p.f.Out_Input[i - 1];
        if (v >= 1 && v <= p.dev.NumInputs)
            p.Send(CString::Formatted(u"SPO%02dSI%02d\r\n", i, v));
        // Audio follows video output by output: output 2 with video 3 and audio 5 sends
        // "SPO02SI03", then "SPO02SA05".
        const int a = p.f.Out_A_Input[i - 1];
        if (withAudio && a >= 1 && a <= p.dev.NumInputs)
            p.Send(CString::Formatted(u"SPO%02dSA%02d\r\n", i, a));
    }
}

// True means rejected. It also sets p.ended, and callers return at once, before any field is
// changed; a count of 0 rejects every number.
bool OutOfRange(GuiPress& p, int n, int count)
{
    if (n >= 1 && n <= count)
        return false;
    p.ended = true;
    return true;
}

// Output and input highlights of the amplifiers and the 10/9 matrices.
void SwitcherHighlights(GuiPress& p)
{
    const CSDevice& d = p.dev;
    const int s = p.f.SelectedOutput;
    // Stays 0 when no output is selected or the output lies past the port words; then no input
    // marker is lit.
    int c = 0;
    if (s == 0)
        c = p.f.Out_Input[0];
    else if (s >= 1 && s <= d.NumOutputs && s <= PORTS)
        c = p.f.Out_Input[s - 1];
    // Writes "0" to the inputs that do not match as well, which clears the marker of the previous
    // route. With all outputs selected, the input of output 1 is the one lit.
    for (int k = 1; k <= d.NumInputs; ++k)
        WriteSub(p, u"Switcher_Page", CString::Formatted(u"SelectInput_%d", k), u"visible",
                 k == c && c >= 1 ? u"1" : u"0");
    // Runs to NumOutputs rather than the eight-port limit, since markers are page elements and
    // need no port word.
    for (int k = 1; k <= d.NumOutputs; ++k)
        WriteSub(p, u"Switcher_Page", CString::Formatted(u"SelectOutput_%d", k), u"visible",
                 s == 0 || s == k ? u"1" : u"0");
}

// Selects all outputs and lights their markers on the given pages. Nothing is sent to the device.
void AllOutputsOn(GuiPress& p, std::initializer_list<const char16_t*> pages)
{
    p.f.SelectedOutput = 0;
    for (const char16_t* page : pages)
        for (int k = 1; k <= p.dev.NumOutputs; ++k)
            WriteSub(p, page, CString::Formatted(u"SelectOutput_%d", k), u"visible", u"1");
    // For the amplifiers and the 10/9 matrices SwitcherHighlights runs later and lights output 1's
    // stored input again. PressOrbMatrix renews just the output markers, so there the inputs stay
    // dark.
    for (const char16_t* page : pages)
        for (int k = 1; k <= p.dev.NumInputs; ++k)
            WriteSub(p, page, CString::Formatted(u"SelectInput_%d", k), u"visible", u"0");
    p.changed = true;
}

// For each output 1..NumOutputs within the eight port words.
template <class F>
void EachOutput(const GuiPress& p, F f)
{
    for (int i = 1; i <= AllCount(p.dev); ++i)
        f(i);
}

// The output a routing key acts on (0 all, -1 none).
int RouteTarget(const GuiPress& p)
{
    const int s = p.f.SelectedOutput;
    if (s == 0)
        return 0;
    // Unlike AudioTarget this has no limit of eight: a higher output can still be routed by
    // command, and callers check PORTS before they store the route.
    return s >= 1 && s <= p.dev.NumOutputs ? s : -1;
}

// The switcher and presets tabs and the presets-page keys the distribution
// amplifiers and the DSP matrices share; true when one matched.
bool PressSwitcherAndPresetKeys(GuiPress& p, std::initializer_list<const char16_t*> tabs)
{
    if (p.Is(u"Switcher_Button")) {
        p.f.SwitchMode = 0;
        ShowTab(p, tabs, u"Switcher_Button", u"Switcher_Page");
    } else if (p.Is(u"Presets_Button")) {
        // Opening the page drops an earlier preset choice and returns to video routing;
        // CancelPreset_Button does the same but leads back to the switcher page.
        p.f.SelectedPreset = 0;
        p.f.SwitchMode = 0;
        ShowTab(p, tabs, u"Presets_Button", u"Presets_Page", true);
    } else if (p.Is(u"CancelPreset_Button")) {
        p.f.SelectedPreset = 0;
        p.f.SwitchMode = 0;
        ShowTab(p, tabs, u"Switcher_Button", u"Switcher_Page");
    } else if (p.Is(u"ApplyPreset_Button")) {
        // Must precede SendStoredRoutes, which sends whatever Out_Input holds by then. The false
        // keeps audio routes out, as these devices are driven by their "SI" routes here.
        p.dev.SwitcherPresets().ApplyPreset();
        SendStoredRoutes(p, false);
        p.changed = true;
    } else {
        // The preset list keys are tried last, and their result tells the caller whether to go on
        // down its own chain.
        return PressPresetListKeys(p);
    }
    return true;
}

}  // namespace

// For callers elsewhere: acts on the selected output and leaves the redraw to them, so they should
// look at p.changed afterwards.
bool PressAudioSettingsKeys(GuiPress& p)
{
    return RunAudioKeys(p, AudioTarget(p.dev, p.f.SelectedOutput));
}

// ---- distribution amplifiers (16, 15) ----

void PressDistributionAmp(GuiPress& p)
{
    // Static, so the array behind the initializer list lives as long as the list that refers to
    // it.
    static const std::initializer_list<const char16_t*> kTabs = {u"Switcher_Button", u"Presets_Button"};
    int n = 0;
    const int outputs = AllCount(p.dev);
    // Stores one input for all outputs, since an amplifier feeds them from a single source. The
    // command names output 1 whichever output is being stored, and sendEach repeats it once per
    // output.
    auto allTo = [&p, outputs](int input, bool sendEach) {
        for (int i = 1; i <= outputs; ++i) {
            p.f.Out_Input[i - 1] = input;
            if (sendEach)
                p.Send(CString::Formatted(u"SPO01SI%02d\r\n", input));
        }
        p.changed = true;
    };
    if (PressSwitcherAndPresetKeys(p, kTabs)) {
    } else if (p.Is(u"AllOutputs_Button")) {
        AllOutputsOn(p, {u"Switcher_Page"});
    } else if (p.Family(u"ButtonOutput_", n)) {
        if (OutOfRange(p, n, p.dev.NumOutputs))
            return;
        // Choosing an output sends nothing; it moves the highlight and sets the target of the
        // on/off keys.
        p.f.SelectedOutput = n;
        p.changed = true;
    } else if (p.Family(u"ButtonInput_", n)) {
        if (OutOfRange(p, n, p.dev.NumInputs))
            return;
        p.f.SwitchMode = 0;
        // The false suppresses the sending inside the loop, so the input key sends a single
        // command on the next line.
        allTo(n, false);
        p.Send(CString::Formatted(u"SPO01SI%02d\r\n", n));
    } else if (p.Is(u"PassThru_Button") || p.Is(u"LShift_Button")) {
        // Pass-through and left shift both mean input 1 here, which needs at least one input.
        if (p.dev.NumInputs < 1) {
            p.ended = true;
            return;
        }
        allTo(1, true);
    } else if (p.Is(u"RShift_Button")) {
        // Input 2 of a one-input amplifier does not exist: nothing to send.
        if (p.dev.NumInputs < 2) {
            p.ended = true;
            return;
        }
        allTo(2, true);
    } else if (p.Is(u"OutputOn_Button") || p.Is(u"OutputOff_Button")) {
        const int s = p.f.SelectedOutput;
        // The same target rule as AudioTarget. An amplifier reaches RunAudioKeys with the on/off
        // keys alone, never with level keys.
        RunAudioKeys(p, s == 0 ? 0 : (s >= 1 && s <= p.dev.NumOutputs && s <= PORTS) ? s : -1);
    }
    if (p.ended || !p.changed)
        return;
    // Highlights come after Refresh so that they have the last word on the page.
    p.Refresh();
    SwitcherHighlights(p);
}

// ---- DSP matrices (10, 9) ----

void PressDspMatrix(GuiPress& p)
{
    static const std::initializer_list<const char16_t*> kTabs = {u"Switcher_Button", u"Settings_Button",
                                                                 u"Presets_Button"};
    const int target = AudioTarget(p.dev, p.f.SelectedOutput);
    const int m = p.dev.NumInputs;
    int n = 0;
    if (p.Is(u"Settings_Button")) {
        // Without a valid selection the key is used up and no tab changes.
        if (SettingsShown(p))
            ShowTab(p, kTabs, u"Settings_Button", u"Settings_Page");
    } else if (PressSwitcherAndPresetKeys(p, kTabs)) {
    } else if (p.Is(u"AllOutputs_Button")) {
        AllOutputsOn(p, {u"Switcher_Page"});
    } else if (p.Family(u"ButtonOutput_", n)) {
        if (OutOfRange(p, n, p.dev.NumOutputs))
            return;
        p.f.SelectedOutput = n;
        p.changed = true;
    } else if (p.Family(u"ButtonInput_", n)) {
        if (OutOfRange(p, n, m))
            return;
        p.f.SwitchMode = 0;
        const int s = RouteTarget(p);
        if (s >= 1) {
            // Guards the array, not the command: output 9 of a larger matrix is routed but not
            // stored.
            if (s <= PORTS)
                p.f.Out_Input[s - 1] = n;
            p.Send(CString::Formatted(u"SPO%02dSI%02d\r\n", s, n));
        } else if (s == 0) {
            // Stored output by output, but sent as one "SPOA" command after the loop.
            EachOutput(p, [&p, n](int i) { p.f.Out_Input[i - 1] = n; });
            p.Send(CString::Formatted(u"SPOASI%02d\r\n", n));
        }
        p.changed = true;
    } else if (p.Is(u"PassThru_Button")) {
        if (m < 1) {
            p.ended = true;
            return;
        }
        EachOutput(p, [&p, m](int i) {
            // Outputs wrap round the inputs: with 4 inputs, output 6 gets (5 % 4) + 1 = 2. The
            // check for m < 1 above keeps the modulus from dividing by zero.
            const int k = ((i - 1) % m) + 1;
            p.f.Out_Input[i - 1] = k;
            p.Send(CString::Formatted(p.f.SwitchMode == 1 ? u"SPO%02dSA%02d\r\n" : u"SPO%02dSI%02d\r\n", i, k));
        });
        p.changed = true;
    } else if (p.Is(u"LShift_Button") || p.Is(u"RShift_Button")) {
        if (m < 1) {
            p.ended = true;
            return;
        }
        const bool left = p.Is(u"LShift_Button");
        EachOutput(p, [&p, m, left](int i) {
            const int c = p.f.Out_Input[i - 1];
            // An output without a stored route has nothing to shift from and is left out.
            if (c < 1)
                return;
            // Left goes to the next input, right to the previous one. With 4 inputs, left turns 4
            // into 1 and right turns 1 into (3 % 4) + 1 = 4; adding m keeps the sum from going
            // negative.
            const int k = left ? (c % m) + 1 : ((c + m - 2) % m) + 1;
            p.f.Out_Input[i - 1] = k;
            p.Send(CString::Formatted(u"SPO%02dSI%02d\r\n", i, k));
        });
        p.changed = true;
    } else {
        RunAudioKeys(p, target);
    }
    if (p.ended || !p.changed)
        return;
    p.Refresh();
    SwitcherHighlights(p);
}

// ---- DSP matrix of type 11 ----

namespace {

constexpr const char16_t* kVideoPage = u"Switcher8x8_Page";
constexpr const char16_t* kAudioPage = u"Switcher16x8_Page";
const std::initializer_list<const char16_t*> kOrbTabs = {u"Switcher8x8_Button", u"Switcher16x8_Button",
                                                         u"Settings_Button", u"Presets_Button"};

// The source code that OrbAssociation stored for an input: 0, 1 or 2, in the order LR, PCM, BOTH.
int Association(const GuiPress& p, int input)
{
    return p.f.In_Association.Get(input);
}

// Routes video and lets audio follow: both input fields take n, and the audio type comes from that
// input's association. Out_Link is not touched.
void OrbVideoInput(GuiPress& p, int n)
{
    p.f.SwitchMode = 0;
    const int s = RouteTarget(p);
    auto set = [&p, n](int i) {
        p.f.Out_A_InType[i - 1] = Association(p, n);
        p.f.Out_A_Input[i - 1] = n;
        p.f.Out_Input[i - 1] = n;
    };
    if (s >= 1) {
        if (s <= PORTS)
            set(s);
        p.Send(CString::Formatted(u"SPO%02dSI%02d\r\n", s, n));
    } else if (s == 0) {
        EachOutput(p, set);
        p.Send(CString::Formatted(u"SPOASI%02d\r\n", n));
    }
    p.changed = true;
}

// Routes an analog or PCM audio input: PCM input 3 to output 2 sends "SPO02SP03", to all outputs
// "SPOASP03"; analog uses "SA".
void OrbAudioInput(GuiPress& p, int n, bool pcm)
{
    p.f.SwitchMode = 1;
    const int s = RouteTarget(p);
    auto set = [&p, n, pcm](int i) {
        // An audio choice of its own ends the link, so a later shift in audio mode steps through
        // the analog and PCM sources.
        p.f.Out_Link.Set(i, 0);
        p.f.Out_A_InType[i - 1] = pcm ? 1 : 0;
        p.f.Out_D_InType[i - 1] = pcm ? 1 : 0;
        p.f.Out_A_Input[i - 1] = n;
        p.f.Out_Input[i - 1] = n;
    };
    const char16_t* letters = pcm ? u"SP" : u"SA";
    if (s >= 1) {
        if (s <= PORTS)
            set(s);
        p.Send(CString::Formatted(u"SPO%02d", s) + letters + CString::Formatted(u"%02d\r\n", n));
    } else if (s == 0) {
        EachOutput(p, set);
        p.Send(u"SPOA" + CString(letters) + CString::Formatted(u"%02d\r\n", n));
    }
    p.changed = true;
}

// Stores the input's source code and sends it counted from 1: PCM (code 1) on input 4 sends
// "SPI04AA2". p.changed is left alone, so the three key states are written here and do not wait
// for a redraw.
void OrbAssociation(GuiPress& p, int n, int code)
{
    static const char16_t* const kKeys[] = {u"ButtonIT_LR_%d", u"ButtonIT_PCM_%d", u"ButtonIT_BOTH_%d"};
    p.f.In_Association.Set(n, code);
    for (int k = 0; k < 3; ++k)
        WriteSub(p, kVideoPage, CString::Formatted(kKeys[k], n), u"value", k == code ? u"down" : u"up");
    p.Send(CString::Formatted(u"SPI%02dAA%01d\r\n", n, code + 1));
}

// Shifts each output's source by one. The caller must rule out zero inputs, as N is used as a
// divisor.
void OrbShift(GuiPress& p, bool left)
{
    const int N = p.dev.NumInputs;
    // With 8 inputs next(8) is 1 and prev(1) is (7 % 8) + 1 = 8.
    auto next = [N](int k) { return (k % N) + 1; };
    auto prev = [N](int k) { return ((k + N - 2) % N) + 1; };
    const bool audio = p.f.SwitchMode == 1;
    EachOutput(p, [&](int i) {
        // References, so the assignments below write straight into the port fields.
        int& aIn = p.f.Out_A_Input[i - 1];
        int& dIn = p.f.Out_Input[i - 1];
        int& aType = p.f.Out_A_InType[i - 1];
        // Video mode and linked outputs take the simple path: audio and video move together,
        // counted from the audio input.
        if (p.f.Out_Link.Get(i) || !audio) {
            if (aIn < 1)
                return;
            const int a = left ? next(aIn) : prev(aIn);
            // A linked output keeps its audio type; an unlinked one takes the association of the
            // input it moves to.
            if (!p.f.Out_Link.Get(i))
                aType = Association(p, a);
            aIn = a;
            dIn = a;
            p.Send(CString::Formatted(audio ? u"SPO%02dSA%02d\r\n" : u"SPO%02dSI%02d\r\n", i, a));
            return;
        }
        // The audio source cycle: analog 1..N, then PCM 1..N.
        const bool pcm = aType == 1;
        // Each type remembers its input in a different field, so the step starts from the one now
        // in use.
        const int base = pcm ? dIn : aIn;
        if (base < 1)
            return;
        // Places both types on one ring. With N = 8, analog 8 is position 7 and left moves to 8,
        // which is PCM 1; right from analog 1 goes from 0 to 15, which is PCM 8. The min keeps a
        // stored input above N on the ring.
        int pos = (pcm ? N : 0) + std::min(base, N) - 1;  // 0..2N-1
        pos = left ? (pos + 1) % (2 * N) : (pos + 2 * N - 1) % (2 * N);
        const int m = pos % N + 1;
        // Just the field of the new type is written, so the other type's input is kept.
        if (pos < N) {
            aType = 0;
            aIn = m;
            p.Send(CString::Formatted(u"SPO%02dSA%02d\r\n", i, m));
        } else {
            aType = 1;
            dIn = m;
            p.Send(CString::Formatted(u"SPO%02dSP%02d\r\n", i, m));
        }
    });
    p.changed = true;
}

}  // namespace

void PressOrbMatrix(GuiPress& p)
{
    const int target = AudioTarget(p.dev, p.f.SelectedOutput);
    const int N = p.dev.NumInputs;
    int n = 0;
    if (p.Is(u"Switcher8x8_Button")) {
        p.f.SwitchMode = 0;
        ShowTab(p, kOrbTabs, u"Switcher8x8_Button", kVideoPage);
    } else if (p.Is(u"Switcher16x8_Button")) {
        p.f.SwitchMode = 1;
        ShowTab(p, kOrbTabs, u"Switcher16x8_Button", kAudioPage);
    } else if (p.Is(u"Settings_Button")) {
        if (SettingsShown(p))
            ShowTab(p, kOrbTabs, u"Settings_Button", u"Settings_Page");
    } else if (p.Is(u"Presets_Button")) {
        // SwitchMode is kept here, so opening the presets page does not leave audio mode;
        // cancelling does, and returns to the video page.
        p.f.SelectedPreset = 0;
        ShowTab(p, kOrbTabs, u"Presets_Button", u"Presets_Page", true);
    } else if (p.Is(u"CancelPreset_Button")) {
        p.f.SelectedPreset = 0;
        p.f.SwitchMode = 0;
        ShowTab(p, kOrbTabs, u"Switcher8x8_Button", kVideoPage);
    } else if (p.Is(u"ApplyPreset_Button")) {
        p.dev.SwitcherPresets().ApplyPreset();
        // True sends the audio routes too, as on this matrix they can differ from the video
        // routes.
        SendStoredRoutes(p, true);
        p.changed = true;
    } else if (PressPresetListKeys(p)) {
    } else if (p.Is(u"AllOutputs_Button")) {
        AllOutputsOn(p, {kVideoPage, kAudioPage});
    } else if (p.Family(u"ButtonOutput_", n)) {
        if (OutOfRange(p, n, p.dev.NumOutputs))
            return;
        p.f.SelectedOutput = n;
        p.changed = true;
    } else if (p.Family(u"ButtonInput_", n)) {
        if (OutOfRange(p, n, N))
            return;
        OrbVideoInput(p, n);
    } else if (p.Family(u"ButtonAnalogInput_", n)) {
        if (OutOfRange(p, n, N))
            return;
        OrbAudioInput(p, n, false);
    } else if (p.Family(u"ButtonPCMInput_", n)) {
        if (OutOfRange(p, n, N))
            return;
        OrbAudioInput(p, n, true);
    } else if (p.Family(u"ButtonIT_LR_", n) || p.Family(u"ButtonIT_PCM_", n) || p.Family(u"ButtonIT_BOTH_", n)) {
        // Input association is per input port of eight.
        if (OutOfRange(p, n, std::min(N, PORTS)))
            return;
        // Asks Family again to tell the three keys apart; the codes 0, 1 and 2 must match the
        // order of kKeys in OrbAssociation.
        const int code = p.Family(u"ButtonIT_LR_", n) ? 0 : p.Family(u"ButtonIT_PCM_", n) ? 1 : 2;
        OrbAssociation(p, n, code);
    } else if (p.Is(u"PassThru_Button")) {
        if (N < 1) {
            p.ended = true;
            return;
        }
        const bool audio = p.f.SwitchMode == 1;
        EachOutput(p, [&p, N, audio](int i) {
            const int k = ((i - 1) % N) + 1;
            p.f.Out_Input[i - 1] = k;
            p.f.Out_A_Input[i - 1] = k;
            // In audio mode pass-through selects analog (0); in video mode the type follows the
            // input's association.
            p.f.Out_A_InType[i - 1] = audio ? 0 : Association(p, k);
            p.Send(CString::Formatted(audio ? u"SPO%02dSA%02d\r\n" : u"SPO%02dSI%02d\r\n", i, k));
        });
        p.changed = true;
    } else if (p.Is(u"LShift_Button") || p.Is(u"RShift_Button")) {
        if (N < 1) {
            p.ended = true;
            return;
        }
        OrbShift(p, p.Is(u"LShift_Button"));
    } else {
        RunAudioKeys(p, target);
    }
    if (p.ended || !p.changed)
        return;
    p.Refresh();
    // Both pages are written, so the output markers agree when the user changes tab. Selection 0
    // lights all of them.
    for (const char16_t* page : {kVideoPage, kAudioPage})
        for (int k = 1; k <= p.dev.NumOutputs; ++k)
            WriteSub(p, page, CString::Formatted(u"SelectOutput_%d", k), u"visible",
                     p.f.SelectedOutput == 0 || p.f.SelectedOutput == k ? u"1" : u"0");
}
