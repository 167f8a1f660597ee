// The matrix sections of the press dispatcher: the controller I/O matrix
// (34, 32 before firmware 2.0.0, 45), the plain matrix switchers and the
// audio/video matrix switchers, with the routing and presets keys they share.
#include <algorithm>

#include "comm/mc_controller.h"
#include "common/strutil.h"
#include "device/csdevice.h"
#include "device/switcherpresets.h"
#include "gui/deviceproject.h"
#include "gui/generated/controllerguiinput.h"
#include "gui/generated/guidispatch_internal.h"

namespace {

CString Num(int n) { return CString::Formatted(u"%d", n); }

// "SelectInput_k" visible for k = n only, k = 1..NumInputs.
void HighlightInput(GuiPress& p, int n)
{
    for (int k = 1; k <= p.dev.NumInputs; ++k)
        p.Write(CString::Formatted(u"SelectInput_%d", k), u"visible", k == n ? u"1" : u"0");
}

// Selection 0 stands for all outputs, and the input handlers test for it. No single input need
// apply to all of them, so every input highlight goes off. changed stays clear, so the closing
// step does not light one again.
void PickAllOutputs(GuiPress& p)
{
    p.f.SelectedOutput = 0;
    for (int k = 1; k <= p.dev.NumOutputs; ++k)
        p.Write(CString::Formatted(u"SelectOutput_%d", k), u"visible", u"1");
    for (int k = 1; k <= p.dev.NumInputs; ++k)
        p.Write(CString::Formatted(u"SelectInput_%d", k), u"visible", u"0");
}

// Selects one output, counted from 1. A name without a usable number arrives as -1 and fails the
// range test, which ends the press with the old selection kept. On success changed makes the
// closing step bring the input highlight or the page into line with the new output.
void PickOutput(GuiPress& p, int n)
{
    if (n < 1 || n > p.dev.NumOutputs) {
        p.ended = true;
        return;
    }
    p.f.SelectedOutput = n;
    for (int k = 1; k <= p.dev.NumOutputs; ++k)
        p.Write(CString::Formatted(u"SelectOutput_%d", k), u"visible", k == n ? u"1" : u"0");
    p.changed = true;
}

// Updates the page only; the command to the device is sent separately. Both numbers count from 1.
void WriteRoute(GuiPress& p, int output, int input)
{
    p.Write(CString::Formatted(u"SwitchOutput_%d", output), u"value", Num(input));
}

// ---- controller I/O matrix ----

bool ControllerFamily(const CSDevice& d) { return d.DeviceType == 34 || d.DeviceType == 32; }
int TableSize(const std::vector<std::unique_ptr<IODeviceInfo>>& t) { return static_cast<int>(t.size()); }

// Does nothing for type 45 or when no controller is attached, so callers need not test for either.
void ClearTicks(GuiPress& p)
{
    if (ControllerFamily(p.dev) && p.dev.Controller)
        p.dev.Controller->ClearTickCount();
}

// Output entry i (0-based) takes the source number of input entry j.
void CopySource(GuiPress& p, int i, int j)
{
    // The indexes are not checked here, so callers must keep i and j inside their tables. An empty
    // entry on either side leaves the output as it was.
    IODeviceInfo* out = p.dev.Outputs[i].get();
    const IODeviceInfo* in = p.dev.Inputs[j].get();
    if (out && in)
        out->Input = in->Input;
}

// The first input entry (0-based) routed to output entry i; -1 for none.
int InputOfOutput(const CSDevice& d, int i)
{
    const IODeviceInfo* out = d.Outputs[i].get();
    if (!out)
        return -1;
    // An output holds a source number, not a position in the input table, so the position has to
    // be searched for. Empty input entries are passed over.
    for (int j = 0; j < TableSize(d.Inputs); ++j)
        if (d.Inputs[j] && d.Inputs[j]->Input == out->Input)
            return j;
    return -1;
}

// The smaller of the model's input count and the table size, so that any index below it is valid
// in Inputs. It can be 0, which callers must rule out before using it as a modulus.
int ControllerInputCount(const CSDevice& d) { return std::min(d.NumInputs, TableSize(d.Inputs)); }

// Routes input n to the selected output, or to all outputs when the selection is 0; a negative
// selection or one past the table sends nothing. It lights the input itself and leaves changed
// clear, so the section's closing step is skipped.
void ControllerInput(GuiPress& p, int n)
{
    CSDevice& d = p.dev;
    if (n < 1 || n > d.NumInputs || n > TableSize(d.Inputs)) {
        p.ended = true;
        return;
    }
    const int outputs = TableSize(d.Outputs);
    const int sel = p.f.SelectedOutput;
    // With types 34 and 32 in controller mode, one command covers all outputs. Otherwise each
    // output gets its own switch command inside the loop.
    const bool atOnce = ControllerFamily(d) && p.throughController;
    if (sel >= 1 && sel <= outputs) {
        p.input.SendSwitchCommand(n, sel);
        CopySource(p, sel - 1, n - 1);
        ClearTicks(p);
        WriteRoute(p, sel, n);
        HighlightInput(p, n);
    } else if (sel == 0) {
        for (int i = 0; i < outputs; ++i) {
            if (!atOnce)
                p.input.SendSwitchCommand(n, i + 1);
            // The stored source and the page are updated for each output even when a single
            // command does the switching, so both match the device afterwards.
            CopySource(p, i, n - 1);
            WriteRoute(p, i + 1, n);
        }
        if (atOnce) {
            // For input 3 the text is "SPOASI03\r\n". It goes out once, after the loop has updated
            // every output entry.
            p.Send(CString::Formatted(u"SPOASI%02d\r\n", n));
            if (d.Controller)
                d.Controller->ClearTickCount();
        }
        HighlightInput(p, n);
    }
}

// Output 1 takes input 1, output 2 takes input 2 and so on, starting over when the inputs run out:
// with 3 inputs, outputs 1 to 5 get 1, 2, 3, 1, 2.
void ControllerPassThru(GuiPress& p, int)
{
    CSDevice& d = p.dev;
    const int m = ControllerInputCount(d);
    if (m < 1) {
        p.ended = true;
        return;
    }
    const bool atOnce = ControllerFamily(d) && p.throughController;
    int j = 0;
    for (int i = 0; i < TableSize(d.Outputs); ++i) {
        if (!atOnce)
            p.input.SendSwitchCommand(j + 1, i + 1);
        CopySource(p, i, j);
        WriteRoute(p, i + 1, j + 1);
        j = (j + 1) % m;
    }
    if (atOnce) {
        p.Send(u"SPOAPT\r\n");
        if (d.Controller)
            d.Controller->ClearTickCount();
    }
    p.changed = true;
}

// Moves each output to the next input (left) or the previous one (right), wrapping at the ends.
// There is no all-at-once command here, so each output is switched separately, whatever the device
// type.
void ControllerShift(GuiPress& p, bool left)
{
    CSDevice& d = p.dev;
    const int m = ControllerInputCount(d);
    if (m < 1) {
        p.ended = true;
        return;
    }
    for (int i = 0; i < TableSize(d.Outputs); ++i) {
        const int j = InputOfOutput(d, i);
        // An output whose source matches no input entry has no position to step from, so it keeps
        // its route.
        if (j < 0)
            continue;
        // Positions count from 0. With m = 4, position 3 goes left to 0, and position 0 goes right
        // to (4 + 0 - 1) % 4 = 3. Adding m first keeps the right step from turning negative. The
        // result is below m even if j was not.
        const int next = left ? (j + 1) % m : (m + j - 1) % m;
        p.input.SendSwitchCommand(next + 1, i + 1);
        CopySource(p, i, next);
        WriteRoute(p, i + 1, next + 1);
    }
    ClearTicks(p);
    p.changed = true;
}

}  // namespace

void PressControllerMatrix(GuiPress& p)
{
    RunFirstKey(p, {
                       {u"AllOutputs_Button", false, [](GuiPress& q, int) { PickAllOutputs(q); }},
                       {u"ButtonOutput_", true, PickOutput},
                       {u"ButtonInput_", true, ControllerInput},
                       {u"PassThru_Button", false, ControllerPassThru},
                       {u"LShift_Button", false, [](GuiPress& q, int) { ControllerShift(q, true); }},
                       {u"RShift_Button", false, [](GuiPress& q, int) { ControllerShift(q, false); }},
                   });
    CSDevice& d = p.dev;
    const int outputs = TableSize(d.Outputs);
    const int sel = p.f.SelectedOutput;
    // The closing step indexes Outputs, so an empty table has to be ruled out even when the
    // selection is 0.
    if (p.ended || !p.changed || sel < 0 || sel > outputs || outputs == 0)
        return;
    // With all outputs selected, the first output stands for the rest and its input is the one
    // lit.
    const int k = InputOfOutput(d, sel == 0 ? 0 : sel - 1);
    if (k >= 0)
        HighlightInput(p, k + 1);
    if (d.SpecControl == 4)
        p.Refresh();
}

// ---- presets page ----

namespace {

bool g_avMatrix = false;  // the column of the section whose keys run (one press at a time)

// Shows the two page tabs as a pair, one down and the other up.
void Tabs(GuiPress& p, bool switcher)
{
    p.Write(u"Switcher_Button", u"value", switcher ? u"down" : u"up");
    p.Write(u"Presets_Button", u"value", switcher ? u"up" : u"down");
}

// Sends the routes held in the port tables to the device, output by output. The count is capped at
// the table size because the tables are indexed directly.
void SendAppliedPreset(GuiPress& p)
{
    CSDevice& d = p.dev;
    const int outputs = std::min(d.NumOutputs, GuiPortTable::COUNT);
    for (int i = 1; i <= outputs; ++i) {
        const int v = p.f.Out_Input[i - 1];
        if (!g_avMatrix) {
            // Only inputs the model has go out.
            if (v >= 1 && v <= d.NumInputs)
                p.input.SendSwitchCommand(v, i);
            // The page shows the stored number even when it was out of range and no command went
            // out.
            WriteRoute(p, i, v);
            continue;
        }
        // The two layers are checked and sent separately, so one can go out without the other. For
        // output 2 with 3 in Out_Input and 5 in Out_A_Input, the texts are "SPO02SB03\r\n" and
        // "SPO02SA05\r\n". The page shows the Out_Input number.
        if (v >= 1 && v <= d.NumInputs) {
            p.Send(CString::Formatted(u"SPO%02dSB%02d\r\n", i, v));
            WriteRoute(p, i, v);
        }
        const int a = p.f.Out_A_Input[i - 1];
        if (a >= 1 && a <= d.NumInputs)
            p.Send(CString::Formatted(u"SPO%02dSA%02d\r\n", i, a));
    }
}

}  // namespace

bool PressPresetKeys(GuiPress& p, bool avMatrix)
{
    // Must be set before the table runs: the handlers are plain function pointers, so their
    // lambdas cannot capture avMatrix and read this variable instead.
    g_avMatrix = avMatrix;
    return RunFirstKey(
        p, {
               {u"Presets_Button", false,
                [](GuiPress& q, int) {
                    q.f.SelectedPreset = 0;
                    if (g_avMatrix)
                        q.f.SwitchMode = 3;
                    else
                        Tabs(q, false);
                    // The file is read before the page is refreshed, so that the list is drawn
                    // from what was just read.
                    q.dev.SwitcherPresets().ReadPresetsFile();
                    q.dev.SwitcherPresets().RefreshPresetsPage(true);
                    q.GoTo(u"Main_Page", u"Presets_Page");
                    q.changed = true;
                }},
               {u"CancelPreset_Button", false,
                [](GuiPress& q, int) {
                    q.f.SelectedPreset = 0;
                    if (g_avMatrix)
                        q.f.SwitchMode = 0;
                    else
                        Tabs(q, true);
                    q.GoTo(u"Main_Page", u"Switcher_Page");
                    q.changed = true;
                }},
               {u"ApplyPreset_Button", false,
                [](GuiPress& q, int) {
                    // SendAppliedPreset reads the port tables as ApplyPreset leaves them, so this
                    // call has to come first.
                    q.dev.SwitcherPresets().ApplyPreset();
                    SendAppliedPreset(q);
                    q.changed = true;
                }},
           }) ||
           PressPresetListKeys(p);
}

bool PressPresetListKeys(GuiPress& p)
{
    return RunFirstKey(p, {
                              {u"NewNamePreset_Button", false, [](GuiPress& q, int) { q.dev.SwitcherPresets().EditNewPresetName(); }},
                              {u"SavePreset_Button", false, [](GuiPress& q, int) { q.dev.SwitcherPresets().NewPreset(); }},
                              {u"DeletePreset_Button", false, [](GuiPress& q, int) { q.dev.SwitcherPresets().DeletePreset(); }},
                              {u"RenamePreset_Button", false, [](GuiPress& q, int) { q.dev.SwitcherPresets().RenamePreset(); }},
                              {u"Button_SelectPreset", true,
                               [](GuiPress& q, int n) {
                                   // Presets count from 1 and 0 means none selected. A number
                                   // outside the list therefore clears the selection, and the page
                                   // is still refreshed to show that.
                                   q.f.SelectedPreset = 0;
                                   if (n >= 1 && n <= static_cast<int>(q.dev.Presets.size()))
                                       q.f.SelectedPreset = n;
                                   q.dev.SwitcherPresets().RefreshPresetsPage(false);
                               }},
                          });
}

// ---- plain matrix switchers ----

namespace {

int PlainOutputs(const CSDevice& d) { return std::min(d.NumOutputs, GuiPortTable::COUNT); }

// Sends, stores and shows one route. Out_Input is indexed without a check, so output must be from
// 1 to GuiPortTable::COUNT; the callers cap it.
void PlainRoute(GuiPress& p, int output, int input)
{
    p.input.SendSwitchCommand(input, output);
    p.f.Out_Input[output - 1] = input;
    WriteRoute(p, output, input);
}

void PlainInput(GuiPress& p, int n)
{
    if (n < 1 || n > p.dev.NumInputs) {
        p.ended = true;
        return;
    }
    const int sel = p.f.SelectedOutput;
    if (sel >= 1 && sel <= p.dev.NumOutputs) {
        if (sel <= GuiPortTable::COUNT)
            PlainRoute(p, sel, n);
        HighlightInput(p, n);
    } else if (sel == 0) {
        for (int i = 1; i <= PlainOutputs(p.dev); ++i)
            PlainRoute(p, i, n);
        HighlightInput(p, n);
    }
}

void PlainPassThru(GuiPress& p, int)
{
    const int m = p.dev.NumInputs;
    if (m < 1) {
        p.ended = true;
        return;
    }
    // With 4 inputs, output 4 gets (3 % 4) + 1 = 4 and output 5 gets (4 % 4) + 1 = 1.
    for (int i = 1; i <= PlainOutputs(p.dev); ++i)
        PlainRoute(p, i, ((i - 1) % m) + 1);
    p.changed = true;
}

void PlainShift(GuiPress& p, bool left)
{
    const int m = p.dev.NumInputs;
    if (m < 1) {
        p.ended = true;
        return;
    }
    for (int i = 1; i <= PlainOutputs(p.dev); ++i) {
        const int c = p.f.Out_Input[i - 1];
        // A value below 1 means no input is recorded for this output, so there is nothing to step
        // from.
        if (c < 1)
            continue;
        // Inputs count from 1 here, hence the shift by one around the modulus. With m = 4, left
        // takes 4 to (4 % 4) + 1 = 1, and right takes 1 to ((1 - 2 + 4) % 4) + 1 = 4.
        PlainRoute(p, i, left ? (c % m) + 1 : ((c - 2 + m) % m) + 1);
    }
    p.changed = true;
}

}  // namespace

void PressPlainMatrix(GuiPress& p)
{
    // The preset keys are tried first, and the switcher table is reached when none of them
    // matches. The result is not needed, because the closing step goes by ended and changed.
    const bool matched =
        PressPresetKeys(p, false) ||
        RunFirstKey(p, {
                           {u"Switcher_Button", false,
                            [](GuiPress& q, int) {
                                Tabs(q, true);
                                q.GoTo(u"Main_Page", u"Switcher_Page");
                                q.changed = true;
                            }},
                           {u"AllOutputs_Button", false, [](GuiPress& q, int) { PickAllOutputs(q); }},
                           {u"ButtonOutput_", true, PickOutput},
                           {u"ButtonInput_", true, PlainInput},
                           {u"PassThru_Button", false, PlainPassThru},
                           {u"LShift_Button", false, [](GuiPress& q, int) { PlainShift(q, true); }},
                           {u"RShift_Button", false, [](GuiPress& q, int) { PlainShift(q, false); }},
                       });
    (void)matched;
    const CSDevice& d = p.dev;
    const int sel = p.f.SelectedOutput;
    if (p.ended || !p.changed || sel < 0 || sel > d.NumOutputs || d.NumOutputs < 1)
        return;
    const int out = sel == 0 ? 1 : sel;
    // An output past the port table has no stored route, so it counts as 0 and the highlight is
    // left alone.
    const int v = out <= GuiPortTable::COUNT ? p.f.Out_Input[out - 1] : 0;
    if (v >= 1)
        HighlightInput(p, v);
    p.Repaint();
}

// ---- audio/video matrix switchers ----

namespace {

// Mode 1 gives the letters for the Out_Input layer and mode 2 those for Out_A_Input. Any other
// mode, including 3 from the presets page, gives the letters used for both together.
const char16_t* LayerLetters(int mode) { return mode == 1 ? u"SB" : mode == 2 ? u"SA" : u"SI"; }

// Records a route in the layers the mode covers: mode 1 leaves Out_A_Input alone, mode 2 leaves
// Out_Input alone, and other modes write both. Outputs beyond the tables are ignored, so callers
// may loop up to NumOutputs.
void AvStore(GuiPress& p, int output, int input)
{
    if (output < 1 || output > GuiPortTable::COUNT)
        return;
    const int mode = p.f.SwitchMode;
    if (mode != 2)
        p.f.Out_Input[output - 1] = input;
    if (mode != 1)
        p.f.Out_A_Input[output - 1] = input;
}

// In mode 1, output 2 and input 3 make "SPO02SB03\r\n". Storing uses the same mode as the letters,
// so the tables follow what was sent.
void AvRoute(GuiPress& p, int output, int input)
{
    p.Send(u"SPO" + CString::Formatted(u"%02d", output) + LayerLetters(p.f.SwitchMode) +
           CString::Formatted(u"%02d\r\n", input));
    AvStore(p, output, input);
    WriteRoute(p, output, input);
}

void AvInput(GuiPress& p, int n)
{
    CSDevice& d = p.dev;
    if (n < 1 || n > d.NumInputs) {
        p.ended = true;
        return;
    }
    const int sel = p.f.SelectedOutput;
    if (sel >= 1 && sel <= d.NumOutputs) {
        AvRoute(p, sel, n);
        HighlightInput(p, n);
    } else if (sel == 0) {
        // All outputs are switched by one text, for example "SPOASI04\r\n" for input 4 in mode 0.
        // The loop below then only updates the tables and the page.
        p.Send(u"SPOA" + CString(LayerLetters(p.f.SwitchMode)) + CString::Formatted(u"%02d\r\n", n));
        for (int k = 1; k <= d.NumOutputs; ++k) {
            AvStore(p, k, n);
            WriteRoute(p, k, n);
        }
        HighlightInput(p, n);
    }
}

void AvPassThru(GuiPress& p, int)
{
    const int m = p.dev.NumInputs;
    if (m < 1) {
        p.ended = true;
        return;
    }
    for (int i = 1; i <= p.dev.NumOutputs; ++i)
        AvRoute(p, i, ((i - 1) % m) + 1);
    p.changed = true;
}

void AvShift(GuiPress& p, bool left)
{
    const int m = p.dev.NumInputs;
    if (m < 1) {
        p.ended = true;
        return;
    }
    // The tables are read directly here, so the loop is capped at their size, unlike the
    // pass-through loop, which leaves that check to AvStore.
    for (int i = 1; i <= std::min(p.dev.NumOutputs, GuiPortTable::COUNT); ++i) {
        // Mode 2 steps from the audio route and every other mode from Out_Input. When both layers
        // are switched together, both end up on the input next to the Out_Input one, even if they
        // differed before.
        const int c = p.f.SwitchMode == 2 ? p.f.Out_A_Input[i - 1] : p.f.Out_Input[i - 1];
        if (c < 1)
            continue;
        AvRoute(p, i, left ? (c % m) + 1 : ((c - 2 + m) % m) + 1);
    }
    p.changed = true;
}

// The audio paths: off (mute on) or on (mute off).
void AvMute(GuiPress& p, bool muteOn)
{
    // Muting with nothing selected applies to all outputs and leaves them selected. Unmuting with
    // nothing selected sends nothing.
    if (muteOn && p.f.SelectedOutput < 0)
        p.f.SelectedOutput = 0;
    const int sel = p.f.SelectedOutput;
    p.changed = true;
    if (sel < 0)
        return;
    const int value = muteOn ? 0 : 1;
    const CString end = muteOn ? u" D\r\n" : u" E\r\n";
    const CString port = sel == 0 ? CString(u"A") : CString::Formatted(u"%02d", sel);
    const int mode = p.f.SwitchMode;
    // Mode 1 covers the HA path alone, mode 2 covers AA and DA, and the other modes cover all
    // three.
    const bool hdmi = mode != 2, analog = mode != 1;
    auto set = [&](int (&table)[DEVICE_SWITCH_PORTS]) {
        if (sel == 0) {
            for (int& v : table)
                v = value;
        } else if (sel <= GuiPortTable::COUNT) {
            // A selection past the port table changes no stored value, though the command text is
            // still built and sent for it.
            table[sel - 1] = value;
        }
    };
    auto setTable = [&](const GuiPortTable& table) {
        for (int k = 1; k <= GuiPortTable::COUNT; ++k)
            if (sel == 0 || k == sel)
                table.Set(k, value);
    };
    // The commands are gathered into one text and sent together. Muting output 2 in mode 0 gives
    // "SPO 02 HA D\r\n", "SPO 02 AA D\r\n" and "SPO 02 DA D\r\n" in a row; with all outputs
    // selected, the port reads "A".
    CString text;
    if (hdmi) {
        setTable(p.f.Out_Enable);
        text += u"SPO " + port + u" HA" + end;
    }
    if (analog) {
        set(p.f.In_Balanced);
        setTable(p.f.Out_PCM);
        text += u"SPO " + port + u" AA" + end;
        text += u"SPO " + port + u" DA" + end;
    }
    p.Send(text);
}

}  // namespace

void PressAvMatrix(GuiPress& p)
{
    // The switcher keys are tried when no preset key matched. The mode keys here set SwitchMode,
    // which later decides the command letters and which tables are written.
    if (!PressPresetKeys(p, true))
        RunFirstKey(p, {
                           {u"Switcher_Button", false, [](GuiPress& q, int) { q.f.SwitchMode = 0, q.changed = true; }},
                           {u"VideoSwitcher_Button", false,
                            [](GuiPress& q, int) { q.f.SwitchMode = 1, q.changed = true; }},
                           {u"AudioSwitcher_Button", false,
                            [](GuiPress& q, int) { q.f.SwitchMode = 2, q.changed = true; }},
                           {u"AudioMuteOn_Button", false, [](GuiPress& q, int) { AvMute(q, true); }},
                           {u"AudioMuteOff_Button", false, [](GuiPress& q, int) { AvMute(q, false); }},
                           {u"AllOutputs_Button", false, [](GuiPress& q, int) { PickAllOutputs(q); }},
                           {u"ButtonOutput_", true, PickOutput},
                           {u"ButtonInput_", true, AvInput},
                           {u"PassThru_Button", false, AvPassThru},
                           {u"LShift_Button", false, [](GuiPress& q, int) { AvShift(q, true); }},
                           {u"RShift_Button", false, [](GuiPress& q, int) { AvShift(q, false); }},
                       });
    const int sel = p.f.SelectedOutput;
    // The page is refreshed as a whole, with no single input lit here. AvInput leaves changed
    // clear, so an input press relies on its own page writes instead.
    if (!p.ended && p.changed && sel >= 0 && sel <= p.dev.NumOutputs && p.dev.NumOutputs >= 1)
        p.Refresh();
}
