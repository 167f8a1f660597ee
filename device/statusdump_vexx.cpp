// Status dump of the Vex-X presentation switchers (22, 23), the QMBPSTx wall
// plate (46) and the PTZ camera application with its lower thirds (47).
#include <string_view>

#include "device/replyparser_internal.h"

namespace {

// The first n characters hold a value closed by a double quote.
void TakeQuoted(const ReplyText& w, int n, CString& field)
{
    // The closing quote must lie within the n characters, so the longest value has n - 1. Without
    // a quote the field keeps its old text; a quote at the start empties it.
    CString head = w.TakeFixed(n);
    int quote = head.Find(u'"');
    if (quote >= 0)
        field = head.Left(quote);
}

// "DEFAULT" with a number 1..15 at offset 8 gives that number; another
// number leaves the field; any other text gives 0.
void QmbEdid(const CString& e, int& field)
{
    // The plain number is stored, without the 256 the matrices add: "DEFAULT 07" gives 7.
    if (e.Left(7) == u"DEFAULT")
        StoreInRange(field, static_cast<int>(TextToUInt(e.Mid(8, 2))), 1, 15);
    else
        field = 0;
}

int SizeType(const ReplyText& w, int current)
{
    if (w.MatchPrefix(u"Proportional"))
        return 0;
    if (w.MatchPrefix(u"Fixed to image"))
        return 1;
    if (w.MatchPrefix(u"Aspect ratio"))
        return 2;
    // Unknown text returns the value passed in, so a caller that assigns the result to the same
    // field leaves it unchanged.
    return current;
}

}  // namespace

void ReadVexXSection(ReplyFields& f, const ReplyText& dump)
{
    CSDeviceRecord& d = f.dev;
    // The inputs are searched in a copy of their own, so the output part below starts again from
    // the top of the dump, however far this loop has moved.
    ReplyText input = dump;
    if (!input.IsEmpty()) {
        for (int i = 1; i <= PortLoopCount(d.NumInputs); ++i) {
            if (!input.SkipPastLabel(CString::Formatted(u"Video Input %02d : EDID = ", i).view()))
                continue;
            // Looked for only behind the input's own label; an input without a line keeps its link
            // state.
            if (input.SkipPastLabel(u", LINK = "))
                f.In_Link[i - 1] = OnFlag(input);
        }
    }
    ReplyText w = dump;
    if (w.IsEmpty())
        return;
    if (w.SkipPastLabel(u"Video Output   : Input = ")) {
        // The accepted inputs end at the device's NumInputs. Output and link state are read only
        // when this line exists.
        StoreInRange(f.Out_Input[0], w.TakeNumber(2), 1, d.NumInputs);
        if (w.SkipPastLabel(u", Output = "))
            f.Out_Enable[0] = OnFlag(w);
        if (w.SkipPastLabel(u", LINK = "))
            f.Out_Link[0] = OnFlag(w);
    }
    // The audio switches sit outside the video block, so they are read even when the video output
    // line is missing.
    if (w.SkipPastLabel(u"Audio Output   : Analog = "))
        f.AAnalogEnable[0] = w.MatchPrefix(u"Enabled") ? 1 : 0;
    if (w.SkipPastLabel(u"Optical = "))
        f.ADigitalEnable[0] = w.MatchPrefix(u"Enabled") ? 1 : 0;
    // Receives the text where the reads above have left it, so it has to stay the last step.
    ReadAmpAndMicModes(d, w);
}

void ReadQmbSection(ReplyFields& f, const ReplyText& dump)
{
    CSDeviceRecord& d = f.dev;
    ReplyText w = dump;
    if (!w.IsEmpty()) {
        CString e;
        // Both labels must be found before something is stored. `e` then holds the text between
        // them, and `w` stands at the link value.
        if (w.SkipPastLabel(u"HDMI  Input 01 : EDID = ") && w.TakeToLabel(u", LINK = ", e)) {
            QmbEdid(e, f.In_EDID[0]);
            f.In_Link[0] = OnFlag(w);
        }
        // The same text is searched on behind the HDMI line, so the two inputs must be read in
        // this order. This one fills index 1.
        if (w.SkipPastLabel(u"USB C Input 02 : EDID = ") && w.TakeToLabel(u", LINK = ", e)) {
            QmbEdid(e, f.In_EDID[1]);
            f.In_Link[1] = OnFlag(w);
        }
    }
    if (w.IsEmpty())
        return;
    if (w.SkipPastLabel(u"CAT5e/6 Output : Input = ")) {
        StoreInRange(f.Out_Input[0], w.TakeNumber(2), 1, d.NumInputs);
        if (w.SkipPastLabel(u", Output = "))
            f.Out_Enable[0] = OnFlag(w);
        if (w.SkipPastLabel(u", LINK = "))
            f.Out_Link[0] = OnFlag(w);
        if (w.SkipPastLabel(u", DBG = "))
            f.Out_DBG[0] = OnFlag(w);
    }
}

void ReadCameraSection(ReplyFields& f, const ReplyText& dump)
{
    ReplyText w = dump;
    if (!w.SkipPastLabel(u"Application Setting Status"))
        return;
    static constexpr std::u16string_view kLowerThirds = u"Lower Thirds Setting Status";
    // The second heading splits the text: `app` is what lies between the headings, `lt` what
    // follows. Without it nothing is stored, not even the window settings.
    int p = w.Find(kLowerThirds);
    if (p < 0)
        return;
    ReplyText app = w.Before(p);
    ReplyText lt = w.From(p + static_cast<int>(kLowerThirds.size()));

    if (!app.IsEmpty()) {
        ReplyText a = app;
        if (a.SkipPastLabel(u"-- Window = ")) {
            // An unknown window word leaves the mode as it was, unlike the flags below, which are
            // set whenever their label is found.
            if (a.MatchPrefix(u"Normal"))
                f.CamWindowMode = 0;
            else if (a.MatchPrefix(u"Fullscreen"))
                f.CamWindowMode = 1;
            else if (a.MatchPrefix(u"Small PTZ"))
                f.CamWindowMode = 2;
        }
        if (a.SkipPastLabel(u"-- PTZ Control = "))
            f.CamPtzControl = OnFlag(a);
        if (a.SkipPastLabel(u", Presets = "))
            f.CamPresets = OnFlag(a);
        // The stored flag has the sense of hidden: 1 for "Hidden", 0 for other text.
        if (a.SkipPastLabel(u", Settings Button = "))
            f.CamSettingsButtonHidden = a.MatchPrefix(u"Hidden") ? 1 : 0;
    }
    if (lt.IsEmpty())
        return;
    if (lt.SkipPastLabel(u"-- Lower Thirds = "))
        f.CamLowerThirds = OnFlag(lt);
    if (lt.SkipPastLabel(u", LT Type = ")) {
        // Only the texts of the printed type are read, so the names or lines of the other type
        // keep their earlier values.
        if (lt.MatchPrefix(u"Image")) {
            f.CamLowerThirdsType = 1;
            for (int k = 1; k <= 8; ++k) {
                // The label includes the opening quote, so the name starts right behind it. A
                // window of 49 leaves room for 48 characters and the closing quote.
                if (lt.SkipPastLabel(CString::Formatted(u"-- Image %d Name = \"", k).view()))
                    TakeQuoted(lt, 49, f.CamLtImageName[k - 1]);
            }
        } else if (lt.MatchPrefix(u"Text")) {
            f.CamLowerThirdsType = 0;
            if (lt.SkipPastLabel(u"-- Line 1 = \""))
                TakeQuoted(lt, 58, f.CamLtTextLine1);
            if (lt.SkipPastLabel(u"-- Line 2 = \""))
                TakeQuoted(lt, 58, f.CamLtTextLine2);
        }
    }
    if (lt.SkipPastLabel(u"-- Lower Thirds Position = ")) {
        // Another position text leaves the field alone; the three known ones give 0, 1 and 2.
        if (lt.MatchPrefix(u"Bottom-Left"))
            f.CamLowerThirdsPosition = 0;
        else if (lt.MatchPrefix(u"Bottom-Center"))
            f.CamLowerThirdsPosition = 1;
        else if (lt.MatchPrefix(u"Top-Center"))
            f.CamLowerThirdsPosition = 2;
    }
    if (lt.SkipPastLabel(u"-- Height Type = "))
        f.CamLtHeightType = SizeType(lt, f.CamLtHeightType);
    if (lt.SkipPastLabel(u", Height Proportion = "))
        StoreInRange(f.CamLtHeightProportion, lt.TakeNumber(3), 5, 100);
    if (lt.SkipPastLabel(u"-- Width Type = "))
        f.CamLtWidthType = SizeType(lt, f.CamLtWidthType);
    if (lt.SkipPastLabel(u", Width Proportion = "))
        StoreInRange(f.CamLtWidthProportion, lt.TakeNumber(3), 5, 100);
    if (lt.SkipPastLabel(u"-- Camera Select = \""))
        TakeQuoted(lt, 51, f.CamSelect);
    if (lt.SkipPastLabel(u"-- Video Quality = \""))
        TakeQuoted(lt, 51, f.CamVideoQuality);
    if (lt.SkipPastLabel(u"-- Pan/Tilt Speed = "))
        StoreInRange(f.CamPanTiltSpeed, lt.TakeNumber(1), 1, 9);
}
