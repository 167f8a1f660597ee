// Status dump of the older models: the 4x2 multiviewer (3), the 4x4
// video-wall processor (4) and the presentation switchers (5, 6).
#include <string_view>

#include "device/replyparser_internal.h"

namespace {

// Cuts the next header off the working text: the part is what stood before
// it, and the text continues after it.
bool CutPart(ReplyText& w, std::u16string_view header, ReplyText& part)
{
    // Both results change only on success. When the header is missing, `part` keeps what the
    // caller gave it, so a text that starts empty stays empty and can be tested with IsEmpty
    // later.
    int p = w.Find(header);
    if (p < 0)
        return false;
    part = w.Before(p);
    w.SkipChars(p + static_cast<int>(header.size()));
    return true;
}

// Input n of four is a VGA source when its text holds `vga`; the inputs'
// texts are separated by "02: EDID", "03: EDID" and "04: EDID".
void ReadVgaSources(ReplyFields& f, ReplyText w, std::u16string_view vga)
{
    // Each cut yields the text of the input before the separator, so the cut at "04: EDID" gives
    // input 3 and leaves input 4 in `w`. That is why the last pass fills two entries.
    static constexpr std::u16string_view kSeparators[] = {u"02: EDID", u"03: EDID", u"04: EDID"};
    for (int n = 0; n < 3; ++n) {
        ReplyText text;
        // A missing separator ends the scan: the inputs not yet cut off keep their earlier values
        // instead of being set to 0.
        if (!CutPart(w, kSeparators[n], text))
            return;
        f.Out_A_InType[n] = text.Contains(vga) ? 1 : 0;
        if (n == 2)
            f.Out_A_InType[3] = w.Contains(vga) ? 1 : 0;
    }
}

void DisplayMode(const ReplyText& text, int& field)
{
    // The phrases map to 10, 11 and 9. A text with none of them leaves the field alone, so a value
    // set earlier survives.
    if (text.Contains(u"2K Quad Preview"))
        field = 10;
    else if (text.Contains(u"2K Full Screen"))
        field = 11;
    else if (text.Contains(u"4K Quad Preview"))
        field = 9;
}

void ReadQuadOutputs(ReplyFields& f, ReplyText w)
{
    CSDeviceRecord& d = f.dev;
    // In multiview mode the outputs have no routing to read here, and the SelectedMode taken from
    // the mode section must not be reset below.
    if (w.Contains(u"2K Multiview Mode"))
        return;
    d.SelectedMode = 0;
    if (!w.SkipPastLabel(u"01: Input = "))
        return;
    StoreInRange(f.Out_Input[0], w.TakeNumber(2), 1, 4);
    ReplyText first;
    // Cutting at output 2 limits `first` to output 1's own text; otherwise a display phrase
    // printed for output 2 could be taken for output 1.
    if (!CutPart(w, u"02: Input = ", first))
        return;
    DisplayMode(first, f.Out_D_InType[0]);
    StoreInRange(f.Out_Input[1], w.TakeNumber(2), 1, 4);
    DisplayMode(w, f.Out_D_InType[1]);
}

}  // namespace

void ReadQuadMultiviewSection(ReplyFields& f, const ReplyText& dump)
{
    CSDeviceRecord& d = f.dev;
    ReplyText w = dump;
    w.SkipPastLabel(u"Video Input Status");
    ReplyText input, output, audio;
    // The cuts run in the order of the dump and stop at the first missing header. Sections cut
    // before that point are still read below; the mode needs all three headers.
    bool all = CutPart(w, u"Video Output Status", input) && CutPart(w, u"Audio Output Status", output) &&
               CutPart(w, u"Multiview Mode Status", audio);
    if (all && w.SkipPastLabel(u"Predefined Screen Mode = ")) {
        static constexpr std::u16string_view kModes[] = {u"DOWN   ", u"UP     ", u"RIGHT  ", u"LEFT   ",
                                                         u"MANUAL1", u"MANUAL2", u"MANUAL3", u"MANUAL4"};
        CString word = w.TakeFixed(7);
        // QUAD gives mode 0 and presets both display fields to 1. ReadQuadOutputs runs later and
        // may replace these with 9, 10 or 11, so the mode section has to be handled first.
        if (word == u"QUAD   ") {
            f.Out_D_InType[0] = f.Out_D_InType[1] = 1;
            d.SelectedMode = 0;
        }
        // The words are padded to seven characters to match TakeFixed(7). DOWN is 1, UP 2, RIGHT
        // 3, LEFT 4 and MANUAL1 to MANUAL4 are 5 to 8, an order that differs from the newer
        // multiviewer's.
        for (int m = 0; m < 8; ++m)
            if (word == CString(kModes[m]))
                d.SelectedMode = m + 1;
    }
    if (!input.IsEmpty())
        ReadVgaSources(f, input, u"Video = VGA");
    if (!output.IsEmpty())
        ReadQuadOutputs(f, output);
    if (!audio.IsEmpty()) {
        // The audio inputs are numbers of the four video inputs.
        if (audio.SkipPastLabel(u"01: Input = ")) {
            StoreInRange(f.Out_A_Input[0], audio.TakeNumber(2), 1, 4);
            if (audio.SkipPastLabel(u"02: Input = "))
                StoreInRange(f.Out_A_Input[1], audio.TakeNumber(2), 1, 4);
        }
    }
}

void ReadHv4x4Section(ReplyFields& f, const ReplyText& dump)
{
    CSDeviceRecord& d = f.dev;
    // Set before the headers are looked for, so it takes effect even when the dump has no output
    // section.
    if (d.GuiOption <= 0)
        d.GuiOption = 1;
    ReplyText w = dump;
    w.SkipPastLabel(u"Video Input Status");
    ReplyText input;
    if (!CutPart(w, u"Video Output Status", input))
        return;
    ReplyText output = w;
    if (!input.IsEmpty())
        ReadVgaSources(f, input, u"A/V Source = VGA");
    if (output.IsEmpty() || !output.SkipPastLabel(u"Output Mode = "))
        return;
    ReplyText modeText;
    // The cut keeps the mode phrase in `modeText` and leaves `output` right behind output 1's
    // label, which is why the loop below skips the label search for o = 0.
    if (!CutPart(output, u"01: Input = MS(", modeText))
        return;
    static constexpr std::u16string_view kOutputs[] = {u"01: Input = MS(", u"02: Input = MS(", u"03: Input = MS(",
                                                       u"04: Input = MS("};
    for (int o = 0; o < 4; ++o) {
        if (o > 0 && !output.SkipPastLabel(kOutputs[o]))
            break;
        // The two route numbers stand at offsets 0 and 7, so reading them takes nine characters.
        // With 02 at offset 0 and 03 at offset 7, Out_Input becomes 2 and Out_A_Input 3.
        if (output.Length() <= 9)
            continue;
        StoreInRange(f.Out_Input[o], output.TakeNumber(2), 1, 4);
        output.SkipChars(7);
        StoreInRange(f.Out_A_Input[o], output.TakeNumber(2), 1, 4);
        if (output.SkipPastLabel(u"Downside Up Display = "))
            f.Out_DownsideUp[o] = output.MatchPrefix(u"Enable") ? 1 : 0;
    }
    if (!modeText.IsEmpty()) {
        static constexpr struct {
            std::u16string_view phrase;
            int mode;
        } kPhrases[] = {
            {u"4x4 Matrix Switch", 0},           {u"2Vx2H Video Wall", 1},
            {u"1Vx2H Horizontal Video Wall", 2}, {u"2Vx1H Horizontal Video Wall", 3},
            {u"3Vx1H Horizontal Video Wall", 5}, {u"1Vx3H Horizontal Video Wall", 4},
            {u"4Vx1H Horizontal Video Wall", 7}, {u"1Vx4H Horizontal Video Wall", 6},
            {u"1Vx4HR Vertical Video Wall", 8},
        };
        // The codes do not follow the table's order: 3Vx1H is 5 and 1Vx3H is 4. Without a known
        // phrase SelectedMode keeps its value.
        for (const auto& p : kPhrases)
            if (modeText.Contains(p.phrase))
                d.SelectedMode = p.mode;
    }
}

void ReadVexSwitcherSection(ReplyFields& f, const ReplyText& dump)
{
    ReplyText w = dump;
    if (!w.SkipPastLabel(u"Video Output : Input = ") || w.Length() < 2)
        return;
    // Type 6 accepts inputs 1 to 4, the other model only 1 and 2; a number outside the range
    // leaves the stored route.
    StoreInRange(f.Out_Input[0], w.TakeNumber(2), 1, f.dev.DeviceType == 6 ? 4 : 2);
}
