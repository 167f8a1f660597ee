// Status dump of the presentation switchers and multi-input wall plates
// (17..21, 26, 27) and of the two-input wall plates (24, 25).
#include <span>
#include <string_view>

#include "device/replyparser_internal.h"

namespace {

// 0 is off, 1 automatic and 2 any other word. Both section readers below store it in AutoSense.
int AutoSenseWord(const ReplyText& w)
{
    return w.MatchPrefix(u"OFF") ? 0 : w.MatchPrefix(u"AUTO") ? 1 : 2;
}

// Takes the text by reference, so ReadLinks goes on from where this group ended. If either opening
// label is missing, nothing is stored, the auto sense mode included.
void ReadEdidGroup(ReplyFields& f, ReplyText& w)
{
    CSDeviceRecord& d = f.dev;
    CString e;
    if (!w.SkipPastLabel(u"EDID = ") || !w.TakeToLabel(u",  FORCED HPD = ", e))
        return;
    // The number starts at character 8, so "DEFAULT 07" gives 256 + 7 = 263. An output copy is
    // stored as n and an input copy as 128 + n, which keeps the three kinds apart. A number out of
    // range keeps the old code.
    if (e.Left(7) == u"DEFAULT") {
        int n = static_cast<int>(TextToUInt(e.Mid(8, 2)));
        if (n >= 1 && n <= 15)
            f.In_EDID[0] = 256 + n;
    } else if (e.Left(6) == u"OUTPUT") {
        // The number names an output whose EDID is copied.
        int n = static_cast<int>(TextToUInt(e.Mid(8, 2)));
        if (n >= 1 && n <= d.NumOutputs)
            f.In_EDID[0] = n;
    } else {
        int p = e.Left(10).Find(u':');
        if (p >= 0) {
            int n = static_cast<int>(TextToUInt(e.Mid(p + 1, 2)));
            if (n >= 1 && n <= d.NumInputs)
                f.In_EDID[0] = 128 + n;
        }
    }
    // For these models the second EDID slot holds the forced HPD flag, not an EDID code.
    // ReadJ2x1Section uses the same slot for the second input's EDID.
    f.In_EDID[1] = OnFlag(w);
    if (w.SkipPastLabel(u"AUTO SENSE = "))
        d.AutoSense = AutoSenseWord(w);
}

// Only slot 0 is written, as the HDBT input is the first input wherever this is called. In_Control
// holds the live flag here, unlike the DSP switchers, where it is a control port type.
void ReadHdbtInputGroup(ReplyFields& f, ReplyText& w)
{
    if (w.SkipPastLabel(u"VIDEO= "))
        f.In_OnOff[0] = OnFlag(w);
    if (w.SkipPastLabel(u"LIVE= "))
        f.In_Control[0] = OnFlag(w);
    // 1 is IR and 2 anything else, so 0 is not produced here; the DSP parser's ControlType numbers
    // these words differently.
    if (w.SkipPastLabel(u"CTRL= "))
        f.In_HDBTControl[0] = w.MatchPrefix(u"IR") ? 1 : 2;
    if (w.SkipPastLabel(u"LRM= "))
        f.In_HDBTLongRange[0] = OnUnlessOff(w);
}

// Pairs the exact text before a link flag with its slot in In_Link. The padding spaces belong to
// the label and must match the dump.
struct LinkLabel {
    std::u16string_view label;
    int entry;
};

void ReadLinks(ReplyFields& f, ReplyText& w)
{
    // This layout is recognised by its text, not by the device type. The HDBT input takes slot 0,
    // so HDMI inputs 1 to 3 go to slots 1 to 3.
    if (w.SkipPastLabel(u"HDBT Input 01  : LINK = ")) {
        f.In_Link[0] = OnFlag(w);
        if (w.SkipPastLabel(u"VIDEO = "))
            f.In_OnOff[0] = OnFlag(w);
        if (w.SkipPastLabel(u"LIVE = "))
            f.In_Control[0] = OnFlag(w);
        if (w.SkipPastLabel(u"CTRL = "))
            f.In_HDBTControl[0] = w.MatchPrefix(u"IR") ? 1 : 2;
        static constexpr std::u16string_view kHdmi[] = {u"HDMI Input 01  : LINK = ", u"HDMI Input 02  : LINK = ",
                                                        u"HDMI Input 03  : LINK = "};
        for (int k = 0; k < 3; ++k)
            if (w.SkipPastLabel(kHdmi[k]))
                f.In_Link[k + 1] = OnFlag(w);
        return;
    }
    // In these tables the slot is the printed number minus 1, while the connector behind a number
    // depends on the type: input 02 is HDMI2 on type 17 but HDMI1 on type 18.
    static constexpr LinkLabel k17[] = {{u"01 : HDMI1, LINK = ", 0}, {u"02 : HDMI2, LINK = ", 1}};
    static constexpr LinkLabel k18[] = {{u"01 : HDBT , LINK = ", 0}, {u"02 : HDMI1, LINK = ", 1},
                                        {u"03 : HDMI2, LINK = ", 2}, {u"04 : HDMI3, LINK = ", 3}};
    static constexpr LinkLabel k19[] = {{u"01 : HDMI1, LINK = ", 0}, {u"02 : HDMI2, LINK = ", 1},
                                        {u"03 : DP   , LINK = ", 2}, {u"04 : VGA  , LINK = ", 3}};
    static constexpr LinkLabel k20[] = {{u"01 : HDBT , LINK = ", 0}, {u"02 : HDMI1, LINK = ", 1},
                                        {u"03 : HDMI2, LINK = ", 2}, {u"04 : DP   , LINK = ", 3},
                                        {u"05 : USB C, LINK = ", 4}};
    static constexpr LinkLabel k26[] = {{u"01 : HDMI1, LINK = ", 0}, {u"02 : VGA  , LINK = ", 1},
                                        {u"03 : DP   , LINK = ", 2}};
    static constexpr LinkLabel k27[] = {{u"01 : HDMI1, LINK = ", 0}, {u"02 : HDMI2, LINK = ", 1},
                                        {u"03 : USB C, LINK = ", 2}, {u"04 : DP   , LINK = ", 3}};
    // The span only refers to the tables, which are static and so stay valid after the switch.
    std::span<const LinkLabel> labels;
    switch (f.dev.DeviceType) {
    case 17: labels = k17; break;
    case 18: labels = k18; break;
    case 19: labels = k19; break;
    case 20: labels = k20; break;
    case 26: labels = k26; break;
    case 27: labels = k27; break;
    default: return;
    }
    for (const LinkLabel& l : labels) {
        if (!w.SkipPastLabel(l.label))
            continue;
        f.In_Link[l.entry] = OnFlag(w);
        // The details of the HDBT input follow its link flag, so they are read before the search
        // for the next input moves past them.
        if (l.label == u"01 : HDBT , LINK = ")
            ReadHdbtInputGroup(f, w);
    }
}

void ReadOutputPart(ReplyFields& f, ReplyText w)
{
    CSDeviceRecord& d = f.dev;
    // Types 26 and 27 print their output as the HDBT one, which is parsed into slot 1. Each value
    // is copied to slot 0 as well, so code that reads the first output finds it.
    const bool oneHdbtOutput = d.DeviceType == 26 || d.DeviceType == 27;

    if (w.SkipPastLabel(u"HDMI Output : IN = ")) {
        StoreInRange(f.Out_Input[0], w.TakeNumber(2), 1, d.NumInputs);
        if (w.SkipPastLabel(u", OUT = "))
            f.Out_Enable[0] = OnFlag(w);
        // A word that starts with D, such as "Disable", means not muted and gives 0; any other
        // word gives 1.
        if (w.SkipPastLabel(u", V/MUTE = "))
            f.OutputVideoMute[0] = w.MatchPrefix(u"D") ? 0 : 1;
        if (w.SkipPastLabel(u", LINK = "))
            f.Out_Link[0] = OnFlag(w);
    }
    if (w.SkipPastLabel(u"HDBT Output : IN = ")) {
        // The copy is made only when the number was accepted. On type 26, "02" sets both slots to
        // 2, while a refused number leaves slot 0 as it was.
        if (StoreInRange(f.Out_Input[1], w.TakeNumber(2), 1, d.NumInputs) && oneHdbtOutput)
            f.Out_Input[0] = f.Out_Input[1];
        if (w.SkipPastLabel(u", OUT = ")) {
            f.Out_Enable[1] = OnFlag(w);
            if (oneHdbtOutput)
                f.Out_Enable[0] = f.Out_Enable[1];
        }
        if (w.SkipPastLabel(u", V/MUTE = ")) {
            f.OutputVideoMute[1] = w.MatchPrefix(u"D") ? 0 : 1;
            if (oneHdbtOutput)
                f.OutputVideoMute[0] = f.OutputVideoMute[1];
        }
        if (w.SkipPastLabel(u", LINK = ")) {
            f.Out_Link[1] = OnFlag(w);
            if (oneHdbtOutput)
                f.Out_Link[0] = f.Out_Link[1];
        }
        // Slot 1 is the long range flag of the HDBT output; slot 0 belongs to the HDBT input and
        // is set in ReadHdbtInputGroup.
        if (w.SkipPastLabel(u"LRM = "))
            f.In_HDBTLongRange[1] = OnUnlessOff(w);
    }
    // The results are ignored because a repeat of these headings before the TV lines is optional.
    w.SkipPastLabel(u"HDMI Output : IN = ");
    w.SkipPastLabel(u"HDBT Output : IN = ");
    if (w.SkipPastLabel(u"HDMI Output : TV = ")) {
        // The CEC states go straight into the device record, while the routing, mute and link
        // values above go through the reply fields.
        d.Out_CEC_On[0] = OnFlag(w);
        if (w.SkipPastLabel(u"A/V MUTE = "))
            d.Out_CEC_AVMute[0] = w.MatchPrefix(u"Disable") ? 0 : 1;
        if (w.SkipPastLabel(u"A/MUTE = "))
            d.Out_CEC_Mute[0] = w.MatchPrefix(u"Disable") ? 0 : 1;
    }
    if (w.SkipPastLabel(u"HDBT Output : TV = ")) {
        d.Out_CEC_On[1] = OnFlag(w);
        if (oneHdbtOutput)
            d.Out_CEC_On[0] = d.Out_CEC_On[1];
        if (w.SkipPastLabel(u"A/V MUTE = ")) {
            d.Out_CEC_AVMute[1] = w.MatchPrefix(u"Disable") ? 0 : 1;
            if (oneHdbtOutput)
                d.Out_CEC_AVMute[0] = d.Out_CEC_AVMute[1];
        }
        if (w.SkipPastLabel(u"A/MUTE = ")) {
            d.Out_CEC_Mute[1] = w.MatchPrefix(u"Disable") ? 0 : 1;
            if (oneHdbtOutput)
                d.Out_CEC_Mute[0] = d.Out_CEC_Mute[1];
        }
    }
    // 2 follows the HDMI output, 1 the HDBT output, and 0 stands for any other word.
    if (w.SkipPastLabel(u"Audio Output : IN = "))
        f.Out_A_Input[0] = w.MatchPrefix(u"HDMI") ? 2 : w.MatchPrefix(u"HDBT") ? 1 : 0;
    if (w.SkipPastLabel(u"Balanced = "))
        f.AAnalogEnable[0] = w.MatchPrefix(u"Enabled") ? 1 : 0;
    if (w.SkipPastLabel(u"PCM = "))
        f.ADigitalEnable[0] = w.MatchPrefix(u"Enabled") ? 1 : 0;
    ReadAmpAndMicModes(d, w);
}

// "DEFAULT " and a digit 0..3 give the digit + 1; another text gives 0.
void DefaultEdidDigit(const ReplyText& w, int& field)
{
    if (w.MatchPrefix(u"DEFAULT ")) {
        // The digit is the ninth character: "DEFAULT 2" stores 3. A digit from 4 to 9 leaves the
        // field unchanged, unlike a text without "DEFAULT ", which clears it.
        int digit = static_cast<int>(TextToUInt(w.TakeFixed(9).Mid(8, 1)));
        if (digit >= 0 && digit <= 3)
            field = digit + 1;
    } else {
        field = 0;
    }
}

// One numeric setting: its label, how many digits to take, and the lowest and highest value
// accepted.
struct VideoSetting {
    std::u16string_view label;
    int width;
    int lo;
    int hi;
};

// The position here is also the index in VideoSettings, and the labels are searched in this order.
// Moving an entry would both change where its value is stored and upset the forward search.
constexpr VideoSetting kVideoSettings[13] = {
    {u"RES=", 1, 0, 8},    {u", AR=", 1, 0, 2},    {u", PM=", 1, 0, 3},    {u", CT=", 1, 0, 3},
    {u", CTR=", 3, 1, 255}, {u", CTG=", 3, 1, 255}, {u", CTB=", 3, 1, 255}, {u", PB=", 3, 0, 100},
    {u", PC=", 3, 0, 100},  {u" MIH=", 3, 0, 100},  {u", MIV=", 3, 0, 100}, {u", AHS=", 3, 0, 100},
    {u", AP=", 3, 0, 100},
};

}  // namespace

void ReadGmSection(ReplyFields& f, const ReplyText& dump)
{
    ReplyText w = dump;
    if (!w.SkipPastLabel(u"Video Input Status"))
        return;
    // The output heading ends the input part, so without it neither part is read and the earlier
    // values stay.
    int p = w.Find(u"Video Output Status");
    if (p < 0)
        return;
    ReplyText input = w.Before(p);
    ReplyText output = w.From(p + static_cast<int>(std::u16string_view(u"Video Output Status").size()));
    if (!input.IsEmpty()) {
        ReadEdidGroup(f, input);
        ReadLinks(f, input);
    }
    if (!output.IsEmpty())
        ReadOutputPart(f, output);
}

void ReadJ2x1Section(ReplyFields& f, const ReplyText& dump)
{
    CSDeviceRecord& d = f.dev;
    const bool vga = d.DeviceType == 25;
    ReplyText w = dump;
    if (w.SkipPastLabel(u"Auto Sensing Mode  : "))
        d.AutoSense = AutoSenseWord(w);
    if (w.SkipPastLabel(u"HDMI Input 01  : EDID = ")) {
        // Only type 25 has the EDID of its first input stored; for type 24 the search for the link
        // label passes over that text.
        if (vga)
            DefaultEdidDigit(w, f.In_EDID[0]);
        if (w.SkipPastLabel(u" LINK = "))
            f.In_Link[0] = OnFlag(w);
    }
    // The second input is DP on type 24 and VGA on type 25. Only the VGA line is followed by the
    // picture settings.
    if (!vga) {
        if (w.SkipPastLabel(u"DP   Input 02  : EDID = ") && w.SkipPastLabel(u" LINK = "))
            f.In_Link[1] = OnFlag(w);
    } else if (w.SkipPastLabel(u"VGA  Input 02  : EDID = ")) {
        DefaultEdidDigit(w, f.In_EDID[1]);
        if (w.SkipPastLabel(u" LINK = "))
            f.In_Link[1] = OnFlag(w);
        for (int k = 0; k < 13; ++k) {
            const VideoSetting& s = kVideoSettings[k];
            // A label that is not found skips just its own setting, and the loop goes on with the
            // next one.
            if (w.SkipPastLabel(s.label))
                StoreInRange(f.VideoSettings[k], w.TakeNumber(s.width), s.lo, s.hi);
        }
    }
    if (w.SkipPastLabel(u"HDBaseT Output : Input = ")) {
        // Any text other than "02" counts as input 1, so the stored input is 1 or 2 whenever this
        // line is found.
        f.Out_Input[0] = w.MatchPrefix(u"02") ? 2 : 1;
        if (w.SkipPastLabel(u"Output = "))
            f.Out_Enable[0] = OnFlag(w);
        if (w.SkipPastLabel(u"LINK = "))
            f.Out_Link[0] = OnFlag(w);
    }
}
