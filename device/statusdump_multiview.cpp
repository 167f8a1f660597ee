// Status dump of the 4x4 multiviewer (29) and the 4x4 video-wall processor
// (30): four inputs, four outputs, four external audio outputs, four IR ports
// and the multiview or video-wall mode.
#include "device/replyparser_internal.h"

namespace {

// Bounds the port loops only. The accepted input numbers are written as 1 to 4 in the range checks
// and would have to change along with it.
constexpr int kPorts = 4;

int VideoFormat(const ReplyText& w)
{
    // Anything not listed, an empty value included, counts as format 2, so callers ask only after
    // they have found the label.
    if (w.MatchPrefix(u"4K"))
        return 1;
    if (w.MatchPrefix(u"720p"))
        return 3;
    if (w.MatchPrefix(u"480p"))
        return 4;
    return 2;
}

CString Label(const char16_t* format, int port)
{
    // Returns the string by value. Callers take its view within the same expression, while the
    // temporary is still alive; a view kept longer would dangle.
    return CString::Formatted(format, port);
}

void ReadWallMode(ReplyFields& f, ReplyText w)
{
    if (w.SkipPastLabel(u"Video Wall = "))
        f.VW_Enable = OnFlag(w);
    if (w.SkipPastLabel(u"Mode = ")) {
        static constexpr std::u16string_view kModes[] = {u"2Hx2V", u"1Hx4V", u"4Hx1V", u"3Hx1V", u"2Hx1V"};
        // An unknown mode word gives 0, while a missing label leaves the old mode. 2Hx2V is 1 and
        // 2Hx1V is 5.
        f.VW_Mode = 0;
        for (int m = 0; m < 5; ++m)
            if (w.MatchPrefix(kModes[m]))
                f.VW_Mode = m + 1;
    }
    if (w.SkipPastLabel(u"Input = "))
        f.VW_Input = w.TakeNumber(2);
    for (int o = 1; o <= kPorts; ++o) {
        if (!w.SkipPastLabel(Label(u"%02d : Flip = ", o).view()))
            continue;
        IODeviceInfo* row = RowAt(f.dev.Outputs, o - 1);
        // The flag is read where the label search left the text, before the bezel labels move it
        // on.
        int flip = OnFlag(w);
        if (row)
            row->VW_Rotate = flip;
        // The pointers follow the printed order left, right, top, bottom, so one loop can fill
        // four separate fields. For a port without a row they stay null: the labels are still
        // passed, but the values are dropped.
        int* bezels[4] = {nullptr, nullptr, nullptr, nullptr};
        if (row) {
            bezels[0] = &row->VW_MoveLeft;
            bezels[1] = &row->VW_MoveRight;
            bezels[2] = &row->VW_MoveUp;
            bezels[3] = &row->VW_MoveDown;
        }
        static constexpr std::u16string_view kBezels[] = {u"Bezel Left = ", u"Right = ", u"Top = ", u"Bottom = "};
        for (int b = 0; b < 4; ++b) {
            if (w.SkipPastLabel(kBezels[b]) && bezels[b])
                *bezels[b] = w.TakeNumber(2);
        }
    }
}

void ReadMultiviewMode(ReplyFields& f, ReplyText w)
{
    if (w.SkipPastLabel(u"Predefined Screen Mode = ")) {
        static constexpr std::u16string_view kModes[] = {u"QUAD   ", u"UP     ", u"DOWN   ", u"LEFT   ", u"RIGHT  ",
                                                         u"MANUAL1", u"MANUAL2", u"MANUAL3", u"MANUAL4"};
        // 1 is also the code of QUAD, so an unknown word ends up as QUAD. The codes run from 1 to
        // 9 in table order, MANUAL1 being 6.
        f.dev.SelectedMode = 1;
        for (int m = 0; m < 9; ++m)
            if (w.MatchPrefix(kModes[m]))
                f.dev.SelectedMode = m + 1;
    }
    // The multiviewer has no wall settings and keeps its border in the same fields: VW_Enable
    // holds the line value, VW_Mode and VW_Input the first two colour parts. Readers of these
    // fields must check the device type first.
    if (w.SkipPastLabel(u"Border Line = "))
        StoreInRange(f.VW_Enable, w.TakeNumber(1), 0, 9);
    if (w.SkipPastLabel(u"Border Color = ")) {
        StoreInRange(f.VW_Mode, w.TakeNumber(3), 0, 255);
        // Reading a number does not move the text, so four characters are skipped: three digits
        // and the separator.
        w.SkipChars(4);
        StoreInRange(f.VW_Input, w.TakeNumber(3), 0, 255);
        w.SkipChars(4);
        StoreInRange(f.BorderColorBlue, w.TakeNumber(3), 0, 255);
    }
    // The ports' lines below use the label "Priority = " too. This one has to be read before the
    // text moves on to the manual setup table.
    if (w.SkipPastLabel(u"Priority = "))
        f.ScreenPriority = w.TakeNumber(4);
    if (w.SkipPastLabel(u"Multiview Audio Input = "))
        StoreInRange(f.MVAudioInput, w.TakeNumber(2), 1, 4);
    if (w.SkipPastLabel(u"Audio Output ="))
        f.MVAudioOutput = w.MatchPrefix(u" Enable") ? 1 : 0;
    if (w.SkipPastLabel(u"A/D = "))
        StoreInRange(f.MVAudioDelay, w.TakeNumber(2), 0, 255);
    // The port lines are searched only behind this heading; without it the rows keep their window
    // positions.
    if (!w.SkipPastLabel(u"Multiview Screen Manual Setup Command"))
        return;
    for (int o = 1; o <= kPorts; ++o) {
        if (!w.SkipPastLabel(Label(u"%02d: SX = ", o).view()))
            continue;
        IODeviceInfo* row = RowAt(f.dev.Outputs, o - 1);
        IODeviceInfo spare;  // takes the values of a port without a row
        IODeviceInfo& r = row ? *row : spare;
        // The rows' bezel fields hold the window here: start x in VW_MoveLeft, start y in
        // VW_MoveUp, end x in VW_MoveRight and end y in VW_MoveDown. Coordinates count from 0, so
        // 3839 is the last of 3840 columns and 2159 the last of 2160 lines.
        StoreInRange(r.VW_MoveLeft, w.TakeNumber(4), 0, 3839);
        if (w.SkipPastLabel(u"SY = "))
            StoreInRange(r.VW_MoveUp, w.TakeNumber(4), 0, 2159);
        if (w.SkipPastLabel(u"EX = "))
            StoreInRange(r.VW_MoveRight, w.TakeNumber(4), 0, 3839);
        if (w.SkipPastLabel(u"EY = "))
            StoreInRange(r.VW_MoveDown, w.TakeNumber(4), 0, 2159);
        // On this model VW_Rotate carries the window's priority, not the flip flag that
        // ReadWallMode stores there.
        if (w.SkipPastLabel(u"Priority = "))
            StoreInRange(r.VW_Rotate, w.TakeNumber(1), 1, 4);
    }
}

// On-screen display of input i, printed in the input part (29) or the
// output part (30).
void ReadOsd(ReplyFields& f, ReplyText& w, int i)
{
    // Stands in when the input has no row, so the labels are still consumed and the caller's text,
    // passed by reference, ends at the same place either way.
    IODeviceInfo spare;
    IODeviceInfo* row = RowAt(f.dev.Inputs, i);
    IODeviceInfo& r = row ? *row : spare;
    if (w.SkipPastLabel(u"OSD ="))
        r.isVW = w.MatchPrefix(u" ON") ? 1 : 0;
    if (w.SkipPastLabel(u"Size = "))
        StoreInRange(r.VW_ScaleHeight, w.TakeNumber(1), 1, 3);
    if (w.SkipPastLabel(u"XY = (")) {
        // The screen size fields hold the display's position. The second number starts five
        // characters after the first, behind four digits and a separator: 0100 and then 0200 give
        // 100 and 200.
        r.VW_ScreenWidth = w.TakeNumber(4);
        w.SkipChars(5);
        r.VW_ScreenHeight = w.TakeNumber(4);
    }
}

void ReadInputs(ReplyFields& f, ReplyText w, bool multiviewer)
{
    for (int port = 1; port <= kPorts; ++port) {
        const int i = port - 1;
        if (!w.SkipPastLabel(Label(u"%02d: EDID = ", port).view()))
            continue;
        // The three kinds of EDID source fill the codes 0 to 15 without a gap: HDMI 1 to 4 become
        // 0 to 3, the third prefix 4 to 7 and DEFAULT 1 to 8 become 8 to 15. HDMI 02 is thus
        // stored as 1.
        if (w.MatchPrefix(u"DEFAULT")) {
            w.SkipChars(7);
            int n = w.TakeNumber(2);
            if (n >= 1 && n <= 8)
                f.In_EDID[i] = n + 7;
        } else if (w.MatchPrefix(u"HDMI")) {
            w.SkipChars(4);
            int n = w.TakeNumber(2);
            if (n >= 1 && n <= 4)
                f.In_EDID[i] = n - 1;
        } else if (w.MatchPrefix(u"VIZoVO")) {
            w.SkipChars(6);
            int n = w.TakeNumber(2);
            if (n >= 1 && n <= 4)
                f.In_EDID[i] = n + 3;
        }
        if (w.SkipPastLabel(u"Link ="))
            f.In_Link[i] = w.MatchPrefix(u" ON") ? 1 : 0;
        if (w.SkipPastLabel(multiviewer ? u"Video Format = " : u"VF = "))
            f.In_VFormat[i] = VideoFormat(w);
        // The display settings stand between the video format and the name, so they have to be
        // read here; the video-wall processor prints them with its outputs instead.
        if (multiviewer)
            ReadOsd(f, w, i);
        if (w.SkipPastLabel(u"Name = ")) {
            CString name = TrimTrailingSpaces(w.TakeFixed(16));
            if (IODeviceInfo* row = RowAt(f.dev.Inputs, i))
                row->Name = name;
        }
    }
}

void ReadOutputs(ReplyFields& f, ReplyText w, bool multiviewer)
{
    for (int port = 1; port <= kPorts; ++port) {
        const int i = port - 1;
        if (!w.SkipPastLabel(Label(u"%02d: Input = ", port).view()))
            continue;
        IODeviceInfo* row = RowAt(f.dev.Outputs, i);
        StoreInRange(f.Out_Input[i], w.TakeNumber(2), 1, 4);
        if (w.SkipPastLabel(u"Link ="))
            f.Out_Link[i] = w.MatchPrefix(u" ON") ? 1 : 0;
        // The two models print the same fields in different orders. The fields are therefore
        // wrapped in small readers, and each branch below calls them in its own order on the
        // shared text.
        auto readPattern = [&] {
            if (w.SkipPastLabel(u"PG = ") && row)
                StoreInRange(row->VW_ScaleHeight, w.TakeNumber(1), 0, 9);
        };
        auto readHa = [&] {
            // Three states: 2 when the dump has no HA field, 0 for ON and 1 for another value.
            f.OutputVideoMute[i] = 2;
            if (w.SkipPastLabel(u"HA = "))
                f.OutputVideoMute[i] = w.MatchPrefix(u"ON") ? 0 : 1;
        };
        auto readFormat = [&] {
            if (w.SkipPastLabel(u"Video Format = "))
                f.Out_VFormat[i] = VideoFormat(w);
        };
        CString name;
        bool named = false;
        if (multiviewer) {
            // Only moves the text forward; the value behind this label is not stored.
            w.SkipPastLabel(u"Output = ");
            readFormat();
            if (w.SkipPastLabel(u"Multiview = "))
                f.ADigitalEnable[i] = OnUnlessOff(w);
            readPattern();
            readHa();
            if (w.SkipPastLabel(u"Name = ")) {
                named = true;
                // 2 marks an output whose line has no NOS field. With the field present the name
                // runs up to its label, otherwise it is the fixed field of 16 characters.
                f.Out_NOS[i] = 2;
                if (w.TakeToLabel(u", NOS = ", name)) {
                    name = TrimTrailingSpaces(name);
                    f.Out_NOS[i] = OnFlag(w);
                } else {
                    name = TrimTrailingSpaces(w.TakeFixed(16));
                }
            }
        } else {
            readPattern();
            readHa();
            readFormat();
            ReadOsd(f, w, i);
            if (w.SkipPastLabel(u"Name = ")) {
                named = true;
                name = TrimTrailingSpaces(w.TakeFixed(16));
            }
        }
        // `named` keeps a printed blank name apart from a missing one: the blank name is stored,
        // the missing one leaves the row's name as it was.
        if (named && row)
            row->Name = name;
    }
}

void ReadExternalAudio(ReplyFields& f, ReplyText w)
{
    for (int port = 1; port <= kPorts; ++port) {
        const int i = port - 1;
        if (!w.SkipPastLabel(Label(u"%02d : Input = ", port).view()))
            continue;
        StoreInRange(f.Out_A_Input[i], w.TakeNumber(2), 1, 4);
        // AAnalogEnable holds the balanced switch and In_Control the coaxial PCM switch, both
        // indexed by output here.
        if (w.SkipPastLabel(u"Balanced ="))
            f.AAnalogEnable[i] = w.MatchPrefix(u" Enable") ? 1 : 0;
        if (w.SkipPastLabel(u"PCM(Coax) ="))
            f.In_Control[i] = w.MatchPrefix(u" Enable") ? 1 : 0;
    }
}

void ReadExternalIr(ReplyFields& f, ReplyText w)
{
    for (int port = 1; port <= kPorts; ++port) {
        // IN is stored as 1 and other text as 2; a port without a line keeps its value.
        if (w.SkipPastLabel(Label(u"%02d : Serial IR ", port).view()))
            f.In_HDBTControl[port - 1] = w.MatchPrefix(u"IN") ? 1 : 2;
    }
}

}  // namespace

void ReadMultiviewSection(ReplyFields& f, const ReplyText& dump)
{
    const bool multiviewer = f.dev.DeviceType == 29;
    ReplyText w = dump;
    w.SkipPastLabel(u"Video Input Status");
    // Each header closes the section before it: parts 0 to 3 are inputs, outputs, audio and IR,
    // and what is left behind the last header is the mode section.
    const std::u16string_view headers[] = {u"Video Output Status", u"External Audio Output Status",
                                           u"External IR In/Out Status",
                                           multiviewer ? u"Multiview Mode Status" : u"Video Wall Mode Status"};
    ReplyText parts[4];
    ReplyText mode;
    bool allFound = true;
    for (int h = 0; h < 4; ++h) {
        int p = w.Find(headers[h]);
        // Sections cut before the gap are still used. If the IR header is missing, inputs and
        // outputs are read, but audio, IR and mode are not.
        if (p < 0) {
            allFound = false;
            break;
        }
        parts[h] = w.Before(p);
        w.SkipChars(p + static_cast<int>(headers[h].size()));
    }
    if (allFound) {
        mode = w;
        if (multiviewer)
            ReadMultiviewMode(f, mode);
        else
            ReadWallMode(f, mode);
    }
    if (!parts[0].IsEmpty())
        ReadInputs(f, parts[0], multiviewer);
    if (!parts[1].IsEmpty())
        ReadOutputs(f, parts[1], multiviewer);
    if (!parts[2].IsEmpty())
        ReadExternalAudio(f, parts[2]);
    if (!parts[3].IsEmpty())
        ReadExternalIr(f, parts[3]);
}
