// Matrix controller rows (34, 32 below device id 20000, 45) and the
// video-wall processor (4).
#include "gui/generated/guirefresh_internal.h"

namespace guirefresh {
namespace {

// The number of the first input (within NumInputs) whose route word is the
// output's; 0 when none.
int MatchedInput(const CSDevice& d, const IODeviceInfo& out)
{
    // The smaller of the two counts bounds the search, so a table shorter than NumInputs is not
    // read past its end and rows beyond NumInputs cannot match.
    const int count = std::min<int>(static_cast<int>(d.Inputs.size()), d.NumInputs);
    // Searching upwards makes the lowest number win: if inputs 2 and 5 both hold the output's
    // route word, the result is 2. An empty row is skipped.
    for (int i = 0; i < count; ++i)
        if (const IODeviceInfo* in = d.Inputs[static_cast<size_t>(i)].get(); in && in->Input == out.Input)
            return i + 1;
    return 0;
}

}  // namespace

void RefreshControllerRows(CSDevice& d, Writer& w)
{
    GuiFields f(d);
    for (int n = 1; n <= d.NumOutputs; ++n)
        if (const IODeviceInfo* out = GuiRow(d.Outputs, n)) {
            // No match writes an empty text, not 0, which clears the number of an earlier route.
            const int match = MatchedInput(d, *out);
            w.Value(MAIN, Named(u"SwitchOutput_", n), match ? Num(match) : CString());
        }
    // A selected output the table lacks is shown with no input.
    if (f.SelectedOutput >= 1 && f.SelectedOutput <= d.NumOutputs) {
        // Match 0 hides every mark, since n starts at 1. A selection outside 1..NumOutputs skips
        // this block, so the marks keep their last state.
        const IODeviceInfo* out = GuiRow(d.Outputs, f.SelectedOutput);
        const int match = out ? MatchedInput(d, *out) : 0;
        for (int n = 1; n <= d.NumInputs; ++n)
            w.Visible(COMMON, Named(u"SelectInput_", n), n == match);
    }
    for (int n = 1; n <= d.NumInputs; ++n)
        if (const IODeviceInfo* in = GuiRow(d.Inputs, n))
            w.Value(COMMON, Named(u"NameInput_", n), in->Name);
}

void RefreshVideoWall(CSDevice& d, Writer& w)
{
    // Each code from 1 to 8 belongs to one button, so mode 6 presses VW_4x1_Button and releases
    // the other seven.
    static const struct {
        const char16_t* name;
        int layout;
    } kLayouts[] = {{u"VW_2x2_Button", 1}, {u"VW_4x1Rot_Button", 8}, {u"VW_4x1_Button", 6},
                    {u"VW_3x1_Button", 4}, {u"VW_1x4_Button", 7},    {u"VW_1x3_Button", 5},
                    {u"VW_1x2Mir_Button", 2}, {u"VW_2x1Mir_Button", 3}};
    GuiFields f(d);
    const int mode = f.SelectedMode;
    for (const auto& l : kLayouts)
        w.Button(SWITCHER, l.name, mode != 0 && mode == l.layout);
    w.Button(SWITCHER, u"VW_Switch_Button", mode == 0);
    // 9 lies just past the layout codes and is the list value for no layout.
    w.Number(SWITCHER, u"VW_Display_List", mode != 0 ? mode : 9);
    int shown;
    // With a layout on, entry 1 of the audio table gives the source for the whole wall and the
    // display buttons are not written. Without one, the selected display's own route counts, and
    // selection 0 presses all four displays.
    if (mode != 0) {
        shown = f.OutputAudio.Get(1);
    } else {
        for (int k = 1; k <= 4; ++k)
            w.Button(SWITCHER, NamedIn(u"VW_Display%d_Button", k), f.SelectedOutput == 0 || f.SelectedOutput == k);
        // A display number past the table shows no source.
        shown = f.OutputInputs.Get(f.SelectedOutput, 0);
    }
    f.CurrentSource = shown;
    // Outside 1..4 the type and flip buttons keep their last state, while the source buttons below
    // all go up.
    if (shown >= 1 && shown <= 4) {
        const bool hdmi = f.TypeSource.Get(shown) == 0;
        const bool flipped = f.SourceFlip.Get(shown) != 0;
        w.Button(SWITCHER, u"Muti_HDMI_Button", hdmi);
        w.Button(SWITCHER, u"Muti_VGA_Button", !hdmi);
        w.Button(SWITCHER, u"FlipUpDownOff", !flipped);
        w.Button(SWITCHER, u"FlipUpDownOn", flipped);
    }
    for (int k = 1; k <= 4; ++k)
        w.Button(SWITCHER, NamedIn(u"Muti_Source%d_Button", k), shown == k);
}

}  // namespace guirefresh
