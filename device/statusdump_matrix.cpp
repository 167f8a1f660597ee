// Status dump of the distribution amplifiers (15, 16), the RWB matrices (7,
// 8), the FZ matrices in both hardware generations (12, 13) and the CC
// matrices (1, 2, 33).
#include <string_view>

#include "device/replyparser_internal.h"

namespace {

// Port count of the distribution amplifiers and the 4x4 / 8x8 matrices.
int PortCount(int type)
{
    // Types 15, 7 and 12 have four ports, their larger counterparts eight. The count stays below
    // ten, which the "0%d" labels of the callers rely on.
    return (type == 15 || type == 7 || type == 12) ? 4 : 8;
}

void AppendRow(std::vector<std::unique_ptr<IODeviceInfo>>& rows, int number, const char16_t* format)
{
    // Adds at most one row per call, so callers must count up from 1 for row `number` to land at
    // index number - 1. Existing rows keep their names.
    if (static_cast<int>(rows.size()) >= number)
        return;
    auto row = std::make_unique<IODeviceInfo>();
    row->Name.Format(format, number);
    rows.push_back(std::move(row));
}

void CutAtComma(CString& text)
{
    // Text without a comma stays as it is; "A,B" becomes "A".
    int comma = text.Find(u',');
    if (comma >= 0)
        text = text.Left(comma);
}

}  // namespace

void ReadDistributionSection(ReplyFields& f, const ReplyText& w)
{
    const CSDeviceRecord& d = f.dev;
    const int outputs = PortCount(d.DeviceType);
    constexpr int kInputs = 2;  // a distribution amplifier has two inputs
    for (int i = 1; i <= kInputs; ++i) {
        // Each input searches its own copy from the start, so a line that is missing or cannot be
        // read does not affect the search for the other input.
        ReplyText input = w;
        if (!input.SkipPastLabel(CString::Formatted(u"Video Input 0%d: EDID = ", i).view()))
            continue;
        CString e;
        if (!input.TakeToLabel(u", Link = ", e))
            continue;
        // EDID sources share one number space: outputs are stored as 1 and up, inputs from 129 and
        // defaults from 257. "DEFAULT 03" has its number at offset 8 and is stored as 259.
        if (e.Left(7) == u"DEFAULT") {
            int n = static_cast<int>(TextToUInt(e.Mid(8, 2)));
            if (n >= 1 && n <= 15)
                f.In_EDID[i - 1] = 256 + n;
        } else if (e.Left(6) == u"OUTPUT") {
            // The EDID is copied from one of the outputs.
            int n = static_cast<int>(TextToUInt(e.Mid(8, 2)));
            if (n >= 1 && n <= outputs)
                f.In_EDID[i - 1] = n;
        } else {
            // Any other text names an input by the two digits after a colon within the first ten
            // characters. 02 after the colon is stored as 130; without a colon, or with a number
            // above NumInputs, In_EDID is left alone.
            int p = e.Left(10).Find(u':');
            if (p >= 0) {
                int n = static_cast<int>(TextToUInt(e.Mid(p + 1, 2)));
                if (n >= 1 && n <= d.NumInputs)
                    f.In_EDID[i - 1] = 128 + n;
            }
        }
        // TakeToLabel has moved the text behind ", Link = ", so the flag is read from there,
        // whichever EDID form was found.
        f.In_Link[i - 1] = OnFlag(input);
    }
    // Unlike the inputs, the outputs share one moving text, so they must be read in ascending
    // order. An output without a line leaves the position as it was.
    ReplyText out = w;
    for (int o = 1; o <= outputs; ++o) {
        if (!out.SkipPastLabel(CString::Formatted(u"Video Output 0%d: Input = ", o).view()))
            continue;
        // The routed number names one of the two inputs.
        StoreInRange(f.Out_Input[o - 1], out.TakeNumber(2), 1, kInputs);
        // The labels are searched in the order in which the line prints them, since each hit moves
        // the text past everything before it.
        if (out.SkipPastLabel(u"Output = "))
            f.Out_Enable[o - 1] = OnFlag(out);
        if (out.SkipPastLabel(u", Link = "))
            f.Out_Link[o - 1] = OnFlag(out);
        if (out.SkipPastLabel(u", DBG = "))
            f.Out_DBG[o - 1] = OnFlag(out);
    }
}

void ReadRwbSection(ReplyFields& f, const ReplyText& dump)
{
    const int c = PortCount(f.dev.DeviceType);
    ReplyText w = dump;
    // These matrices are square, so `c` bounds both the outputs that are looked up and the input
    // numbers that are accepted.
    for (int o = 1; o <= c; ++o)
        if (w.SkipPastLabel(CString::Formatted(u"Video Output 0%d : IN = ", o).view()))
            StoreInRange(f.Out_Input[o - 1], w.TakeNumber(2), 1, c);
}

void ReadFzSection(ReplyFields& f, const ReplyText& dump)
{
    CSDeviceRecord& d = f.dev;
    const int c = PortCount(d.DeviceType);
    // SpecControl 1 selects the second generation's layout. It has other labels and also prints
    // port names, which the first layout does not give.
    const bool second = d.SpecControl == 1;

    // The address fields are trimmed for both generations and before the dump is looked at, so
    // this happens even if no port line is found.
    CutAtComma(d.MainMAC);
    CutAtComma(f.ReportedMAC);
    CutAtComma(d.MainIPAddress);
    CutAtComma(f.ReportedIPAddress);
    CutAtComma(d.MainIPMask);
    CutAtComma(f.ReportedIPMask);
    CutAtComma(d.MainIPGateway);
    CutAtComma(f.ReportedIPGateway);

    // One text runs through the input, output and audio loops. Their order must stay that of the
    // dump, because a label that has been passed cannot be found again.
    ReplyText w = dump;
    for (int i = 1; i <= c; ++i) {
        const int k = i - 1;
        if (!second) {
            if (w.SkipPastLabel(CString::Formatted(u"HDMI Input 0%d  : EDID = ", i).view())) {
                // The prefix includes its blank here, so eight characters are skipped before the
                // number. DEFAULT 05 is stored as 261, while OUTPUT 05 is stored as plain 5.
                if (w.MatchPrefix(u"DEFAULT ")) {
                    w.SkipChars(8);
                    int n = w.TakeNumber(2);
                    if (n >= 1 && n <= 15)
                        f.In_EDID[k] = 256 + n;
                } else if (w.MatchPrefix(u"OUTPUT ")) {
                    w.SkipChars(7);
                    StoreInRange(f.In_EDID[k], w.TakeNumber(2), 1, c);
                }
            }
            AppendRow(d.Inputs, i, u"Input %d");
            continue;
        }
        // The tables of a unit identified by its first answer are not made
        // yet: without a row the name the dump prints would be lost.
        AppendRow(d.Inputs, i, u"Input %d");
        if (!w.SkipPastLabel(CString::Formatted(u"0%d: IN =", i).view()))
            continue;
        if (w.SkipPastLabel(u"EDID = ")) {
            // This layout is matched without the blank, and the number is taken directly after the
            // seven letters.
            if (w.MatchPrefix(u"DEFAULT")) {
                w.SkipChars(7);
                int n = w.TakeNumber(2);
                if (n >= 1 && n <= 15)
                    f.In_EDID[k] = 256 + n;
            } else if (w.MatchPrefix(u"OUTPUT")) {
                w.SkipChars(6);
                StoreInRange(f.In_EDID[k], w.TakeNumber(2), 1, c);
            }
        }
        // The label ends at the equals sign, so the value still has its leading blank and is
        // compared with " ON".
        if (w.SkipPastLabel(u"Link ="))
            f.In_Link[k] = w.MatchPrefix(u" ON") ? 1 : 0;
        if (w.SkipPastLabel(u"Name = ")) {
            // The name is a fixed field of 16 characters padded with blanks; only the padding at
            // its end is removed.
            CString name = TrimTrailingSpaces(w.TakeFixed(16));
            if (IODeviceInfo* row = RowAt(d.Inputs, k))
                row->Name = name;
        }
    }

    for (int o = 1; o <= c; ++o) {
        const int k = o - 1;
        if (!second) {
            if (w.SkipPastLabel(CString::Formatted(u"HDMI Output 0%d : IN = ", o).view())) {
                StoreInRange(f.Out_Input[k], w.TakeNumber(2), 1, c);
                // TakeNumber has not moved the text, so these ten characters are the two digits
                // plus the eight of ", OUT = ". Comparing in place, instead of searching, keeps an
                // output without this field from picking up a later line's value.
                if (w.TakeFixed(10).Mid(2) == u", OUT = ") {
                    w.SkipChars(10);
                    f.Out_Enable[k] = OnUnlessOff(w);
                }
                if (w.SkipPastLabel(u", DBG = "))
                    f.Out_DBG[k] = OnFlag(w);
            }
            AppendRow(d.Outputs, o, u"Output %d");
            continue;
        }
        AppendRow(d.Outputs, o, u"Output %d");
        // Within the second layout the labels tell the tables apart: inputs use "01: IN =",
        // outputs "01: Input = " and audio outputs "01 : Input = " with a blank before the colon.
        if (!w.SkipPastLabel(CString::Formatted(u"0%d: Input = ", o).view()))
            continue;
        StoreInRange(f.Out_Input[k], w.TakeNumber(2), 1, c);
        if (w.SkipPastLabel(u"Link ="))
            f.Out_Link[k] = w.MatchPrefix(u" ON") ? 1 : 0;
        if (w.SkipPastLabel(u"DBG ="))
            f.Out_DBG[k] = w.MatchPrefix(u" ON") ? 1 : 0;
        // In this generation the HA value fills Out_Enable, the field the first one fills from
        // OUT.
        if (w.SkipPastLabel(u"HA ="))
            f.Out_Enable[k] = w.MatchPrefix(u" Enable") ? 1 : 0;
        if (w.SkipPastLabel(u"Name = ")) {
            CString name = TrimTrailingSpaces(w.TakeFixed(16));
            if (IODeviceInfo* row = RowAt(d.Outputs, k))
                row->Name = name;
        }
    }

    for (int o = 1; o <= c; ++o) {
        const int k = o - 1;
        if (!second) {
            if (!w.SkipPastLabel(CString::Formatted(u"Audio Output 0%d : IN = ", o).view()))
                continue;
            StoreInRange(f.Out_A_Input[k], w.TakeNumber(2), 1, c);
            // Same check in place as for OUT: two digits and the thirteen characters of ",
            // Balanced = " make fifteen. PCM is looked for only when this field is present.
            if (w.TakeFixed(15).Mid(2) == u", Balanced = ") {
                w.SkipChars(15);
                f.Out_Balance[k] = w.MatchPrefix(u"Enabled") ? 1 : 0;
                if (w.SkipPastLabel(u"PCM = "))
                    f.Out_D_InType[k] = w.MatchPrefix(u"Enabled") ? 1 : 0;
            }
            continue;
        }
        if (!w.SkipPastLabel(CString::Formatted(u"0%d : Input = ", o).view()))
            continue;
        StoreInRange(f.Out_A_Input[k], w.TakeNumber(2), 1, c);
        if (w.SkipPastLabel(u"Analog Balanced ="))
            f.Out_Balance[k] = w.MatchPrefix(u" Enable") ? 1 : 0;
        // The optical switch goes into the field that holds the PCM switch of the first
        // generation.
        if (w.SkipPastLabel(u"Optical ="))
            f.Out_D_InType[k] = w.MatchPrefix(u" Enable") ? 1 : 0;
    }
}

void ReadVexCcSection(ReplyFields& f, const ReplyText& dump)
{
    const CSDeviceRecord& d = f.dev;
    ReplyText w = dump;
    // Both headers must be found in this order; the output lines are then searched only behind the
    // second one.
    if (!w.SkipPastLabel(u"Video Input Status") || !w.SkipPastLabel(u"Video Output Status"))
        return;
    for (int o = 1; o <= PortLoopCount(d.NumOutputs); ++o) {
        CString input;
        // The input number is the first two characters of what stands before ", Mode = ". If
        // either label is missing, the stored route stays.
        if (w.SkipPastLabel(CString::Formatted(u"%02d: Input = ", o).view()) && w.TakeToLabel(u", Mode = ", input))
            StoreInRange(f.Out_Input[o - 1], static_cast<int>(TextToUInt(input.Left(2))), 1, d.NumInputs);
    }
}
