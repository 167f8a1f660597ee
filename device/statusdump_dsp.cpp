// Status dump of the DSP matrix switchers (9, 10): external control ports
// and relays, per-input EDID, state and control port, per-output routing,
// mute, control ports of the HDMI and CAT5 connectors, and the audio DSP.
#include <string_view>

#include "device/replyparser_internal.h"

namespace {

// Bounds the port loop in ReadExternalIo; ports count from 1 in the dump and from 0 in the arrays.
constexpr int kExternalPorts = 8;

// 0 is IR, 1 is RS232 and 2 is any other word. Used for external ports, inputs, HDMI outputs and
// the CAT5 connectors without long range.
int ControlType(const ReplyText& w)
{
    return w.MatchPrefix(u"IR") ? 0 : w.MatchPrefix(u"RS232") ? 1 : 2;
}

// The text after ", SRC = ". The unit numbers every kind of port within its
// count of inputs (the 6x6 model prints no port above 6, external ones
// included), so a number above NumInputs is no port of the unit.
void ControlSource(const CSDeviceRecord& d, const ReplyText& w, int& field)
{
    // Each kind of port has its own block of 256 codes, so one number tells both kind and port:
    // "HDMI Output[03" gives 512 + 3 = 515.
    static constexpr struct {
        std::u16string_view prefix;
        int base;
    } kKinds[] = {
        {u"External I/O[", 0},
        {u"HDMI Input[", 256},
        {u"HDMI Output[", 512},
        {u"CAT5 Output[", 768},
    };
    for (int k = 0; k < 4; ++k) {
        if (!w.MatchPrefix(kKinds[k].prefix))
            continue;
        // The prefix and two more characters are taken and the prefix cut off again, which leaves
        // the two digits of the port number.
        int n = static_cast<int>(TextToUInt(w.TakeFixed(static_cast<int>(kKinds[k].prefix.size()) + 2)
                                                .Mid(static_cast<int>(kKinds[k].prefix.size()))));
        if (n >= 1 && n <= d.NumInputs)
            field = kKinds[k].base + n;
        // A known kind with a number out of range keeps the old source; only a text of no known
        // kind reaches the end and clears it to 0.
        return;
    }
    field = 0;
}

// "DEFAULT" nn: built-in EDID nn; "HDMI:" nn: copy of HDMI output nn; another
// text with a colon in its first ten characters: copy of CAT5 output nn. The
// copies are numbered within the count of inputs, as the control sources are.
void EdidCode(const CSDeviceRecord& d, const CString& e, int& field)
{
    // Three code ranges share the field: n copies an HDMI output, 128 + n a CAT5 output, and 256 +
    // n is a built-in EDID. "DEFAULT12" gives 268. A number out of range leaves the field alone.
    if (e.Left(7) == u"DEFAULT") {
        int n = static_cast<int>(TextToUInt(e.Mid(7, 2)));
        if (n >= 1 && n <= 15)
            field = 256 + n;
        return;
    }
    // This test must come before the search for a colon, which would also match: "HDMI:03" has to
    // give 3, not 131.
    if (e.Left(5) == u"HDMI:") {
        int n = static_cast<int>(TextToUInt(e.Mid(5, 2)));
        if (n >= 1 && n <= d.NumInputs)
            field = n;
        return;
    }
    int p = e.Left(10).Find(u':');
    if (p >= 0) {
        int n = static_cast<int>(TextToUInt(e.Mid(p + 1, 2)));
        if (n >= 1 && n <= d.NumInputs)
            field = 128 + n;
    }
}

void ReadExternalIo(ReplyFields& f, ReplyText w)
{
    if (w.SkipPastLabel(u"-- RELAY1 = "))
        f.Relay_OnOff[0] = OnUnlessOff(w);
    if (w.SkipPastLabel(u",  RELAY2 = "))
        f.Relay_OnOff[1] = OnUnlessOff(w);
    for (int p = 1; p <= kExternalPorts; ++p) {
        // A port that is not printed is passed over and keeps its earlier values.
        if (!w.SkipPastLabel(CString::Formatted(u"-- %02d: I/O TYPE = ", p).view()))
            continue;
        f.In_HDBTControl[p - 1] = ControlType(w);
        if (w.SkipPastLabel(u", SRC = "))
            ControlSource(f.dev, w, f.ExtIO_ControlSource[p - 1]);
    }
}

void ReadInputs(ReplyFields& f, ReplyText w)
{
    const CSDeviceRecord& d = f.dev;
    for (int i = 1; i <= PortLoopCount(d.NumInputs); ++i) {
        if (!w.SkipPastLabel(CString::Formatted(u"%02d: EDID = ", i).view()))
            continue;
        CString e, ignored;
        if (w.TakeToLabel(u", Link = ", e)) {
            EdidCode(d, e, f.In_EDID[i - 1]);
            // The state flag stands in brackets after the video text, so the link, HDCP and video
            // labels are passed in turn. If one is missing, the flag keeps its old value.
            if (w.TakeToLabel(u", HDCP = ", ignored) && w.TakeToLabel(u", Video = ", ignored) &&
                w.TakeToLabel(u"(", ignored))
                f.In_OnOff[i - 1] = OnFlag(w);
        }
        if (w.SkipPastLabel(u"--     Control I/O TYPE = ")) {
            f.In_Control[i - 1] = ControlType(w);
            if (w.SkipPastLabel(u", SRC = "))
                ControlSource(d, w, f.In_ControlSource[i - 1]);
        }
    }
}

void ReadOutputs(ReplyFields& f, ReplyText w)
{
    const CSDeviceRecord& d = f.dev;
    static constexpr std::u16string_view kControlType = u"--     Control I/O TYPE = ";
    for (int o = 1; o <= PortLoopCount(d.NumOutputs); ++o) {
        const int k = o - 1;
        // Outputs 1 and 5 have a long range mode on their CAT5 connector in place of a control
        // port type, and are read differently below.
        const bool longRangePort = o == 1 || o == 5;
        CString input;
        if (!w.SkipPastLabel(CString::Formatted(u"%02d: Input = ", o).view()) || !w.TakeToLabel(u", Mode = ", input))
            continue;
        StoreInRange(f.Out_Input[k], static_cast<int>(TextToUInt(input.Left(2))), 1, d.NumInputs);
        if (w.SkipPastLabel(u", VM = "))
            f.OutputVideoMute[k] = w.MatchPrefix(u"UNMUTED") ? 0 : 1;
        if (w.SkipPastLabel(u", Output = "))
            f.Out_Enable[k] = OnFlag(w);
        if (w.SkipPastLabel(kControlType)) {
            f.Out_DBG[k] = ControlType(w);
            if (w.SkipPastLabel(u", SRC = "))
                ControlSource(d, w, f.Out_ControlSource[k]);
        }
        int cat5 = w.Find(u"--  CAT5=");
        if (cat5 < 0)
            continue;
        // An ARC label can appear in both the HDMI and the CAT5 part. Splitting at the CAT5 line
        // keeps the HDMI search from finding the other one.
        ReplyText hdmi = w.Before(cat5);
        w.SkipChars(cat5 + 9);
        if (hdmi.SkipPastLabel(u", ARC = "))
            f.Out_VFormat[k] = OnUnlessOff(hdmi);

        if (longRangePort) {
            // 3 lies outside the 0 to 2 that ControlType returns, so it marks a long range port.
            f.Out_CAT5ControlType[k] = 3;
            if (w.SkipPastLabel(u"--     LRM = "))
                f.Out_LRM[k] = OnUnlessOff(w);
        } else {
            if (!w.SkipPastLabel(kControlType))
                continue;
            f.Out_LRM[k] = 0;
            f.Out_CAT5ControlType[k] = ControlType(w);
        }
        // Reached by both branches. In_HDBTLongRange holds the control source of the CAT5
        // connector here, not a long range flag; that one is in Out_LRM.
        if (w.SkipPastLabel(u", SRC = "))
            ControlSource(d, w, f.In_HDBTLongRange[k]);
        // A long range port's own ARC state replaces the one taken from the HDMI part, since both
        // go to the same field.
        if (longRangePort && w.SkipPastLabel(u", ARC = "))
            f.Out_VFormat[k] = OnUnlessOff(w);
    }
}

void ReadDsp(ReplyFields& f, ReplyText w)
{
    for (int o = 1; o <= PortLoopCount(f.dev.NumOutputs); ++o) {
        const int k = o - 1;
        if (!w.SkipPastLabel(CString::Formatted(u"-- %02d: IN=", o).view()))
            continue;
        // Each entry joins a label to its accepted range and its table. The entries stand in
        // printed order because the text is read forwards, so a new value belongs at its printed
        // place.
        struct {
            std::u16string_view label;
            int lo, hi;
            int* table;
        } values[] = {
            {u", V=", 0, 99, f.Out_Volume}, {u", B=", 0, 40, f.Out_Balance}, {u", L=", 0, 24, f.Out_Bass},
            {u", M=", 0, 24, f.Out_Middle}, {u", T=", 0, 24, f.Out_Treble},  {u", LP=", 0, 99, f.Out_LipSync},
        };
        for (auto& v : values)
            if (w.SkipPastLabel(v.label))
                StoreInRange(v.table[k], w.TakeNumber(2), v.lo, v.hi);
        if (w.SkipPastLabel(u", MUTE="))
            f.Out_Mute[k] = w.MatchPrefix(u"DISABLE") ? 0 : 1;
    }
}

}  // namespace

// The external ports are searched from the start of the dump and the other three sections on a
// separate copy, so it does not matter where the external section stands.
void ReadDspMatrixSection(ReplyFields& f, const ReplyText& dump)
{
    static constexpr std::u16string_view kExternal = u"Extenal I/O Status";
    int p = dump.Find(kExternal);
    if (p >= 0)
        ReadExternalIo(f, dump.From(p + static_cast<int>(kExternal.size())));

    ReplyText w = dump;
    ReplyText input, output, dsp;
    if (w.SkipPastLabel(u"Video Input Status")) {
        static constexpr std::u16string_view kOutput = u"Video Output Status";
        static constexpr std::u16string_view kDsp = u"Audio Output DSP Status";
        int out = w.Find(kOutput);
        if (out >= 0) {
            input = w.Before(out);
            w.SkipChars(out + static_cast<int>(kOutput.size()));
            int audio = w.Find(kDsp);
            // Each section is bounded by the next heading. Without the DSP heading the outputs are
            // not read either, though the inputs still are; without the output heading none of the
            // three is.
            if (audio >= 0) {
                output = w.Before(audio);
                dsp = w.From(audio + static_cast<int>(kDsp.size()));
            }
        }
    }
    if (!input.IsEmpty())
        ReadInputs(f, input);
    if (!output.IsEmpty())
        ReadOutputs(f, output);
    if (!dsp.IsEmpty())
        ReadDsp(f, dsp);
}
