// Status dump of the 8x8 matrix's audio (11), the wall-plate keypad's keys
// (31) and the control I/O ports of the AV-over-IP units (37..42).
#include <string_view>

#include "device/replyparser_internal.h"

void ReadAudioMatrixSection(ReplyFields& f, const ReplyText& dump)
{
    CSDeviceRecord& d = f.dev;
    ReplyText w = dump;
    for (int i = 1; i <= PortLoopCount(d.NumInputs); ++i) {
        if (w.SkipPastLabel(CString::Formatted(u"-- 0%d: Analog Input = ", i).view())) {
            static constexpr std::u16string_view kWiring[] = {u"Unbalanced L+/R+", u"Unbalanced L-/R-", u"Balanced",
                                                              u"Not Connected"};
            // The wiring is stored as 1 to 4 in table order; an unknown text leaves the field.
            for (int k = 0; k < 4; ++k) {
                if (w.MatchPrefix(kWiring[k])) {
                    f.AAnalogEnable[i - 1] = k + 1;
                    break;
                }
            }
            // Passes the wiring column, whose longest texts have exactly 16 characters.
            w.SkipChars(16);
            // In_Link holds the association on this model: 1 for PCM, 2 for Both and 0 for other
            // text.
            if (w.SkipPastLabel(u", Association = "))
                f.In_Link[i - 1] = w.MatchPrefix(u"PCM") ? 1 : w.MatchPrefix(u"Both") ? 2 : 0;
        }
        // Runs whether or not the line was found, so after pass i there are at least i rows. The
        // row's IP and MAC fields take the default names of the analog and the PCM input.
        if (static_cast<int>(d.Inputs.size()) < i) {
            auto row = std::make_unique<IODeviceInfo>();
            row->Name.Format(u"Input %d", i);
            row->IP.Format(u"Analog Input %d", i);
            row->MAC.Format(u"PCM Input %d", i);
            d.Inputs.push_back(std::move(row));
        }
    }

    for (int o = 1; o <= PortLoopCount(d.NumOutputs); ++o) {
        const int k = o - 1;
        if (!w.SkipPastLabel(CString::Formatted(u"-- 0%d : Analog Out = ", o).view()))
            continue;
        // 0 lies outside 1 to 8, so a source that is neither PCM nor Analog leaves the stored
        // route.
        int v = 0;
        if (w.MatchPrefix(u"PCM")) {
            f.Out_A_InType[k] = 1;
            // The number's offset depends on the word, but the skips add up to 24 in both branches
            // (7 + 17 and 10 + 14), so the second source starts at the same place.
            w.SkipChars(7);
            v = w.TakeNumber(2);
            w.SkipChars(17);
        } else if (w.MatchPrefix(u"Analog")) {
            f.Out_A_InType[k] = 0;
            w.SkipChars(10);
            v = w.TakeNumber(2);
            w.SkipChars(14);
        }
        StoreInRange(f.Out_A_Input[k], v, 1, 8);
        if (w.MatchPrefix(u"PCM")) {
            // Out_A_InType describes the pair of sources: Analog followed by PCM turns its 0 into
            // 2, while PCM as the first source keeps its 1. The first source must therefore be
            // stored before this test.
            if (f.Out_A_InType[k] == 0)
                f.Out_A_InType[k] = 2;
            f.Out_D_InType[k] = 1;
            w.SkipChars(7);
            v = w.TakeNumber(2);
        } else if (w.MatchPrefix(u"Analog")) {
            f.Out_D_InType[k] = 0;
            w.SkipChars(10);
            v = w.TakeNumber(2);
        }
        StoreInRange(f.Out_Input[k], v, 1, 8);
        if (w.SkipPastLabel(u"Mono = "))
            f.ADigitalEnable[k] = OnFlag(w);
        // Each entry joins a label with its accepted range and the table it fills. The entries are
        // in the order of the search, as each label found moves the text forward.
        struct {
            std::u16string_view label;
            int lo, hi;
            int* table;
        } values[] = {
            {u"V=", 0, 99, f.Out_Volume},  {u"B=", 0, 40, f.Out_Balance}, {u"L=", 0, 24, f.Out_Bass},
            {u"M=", 0, 24, f.Out_Middle},  {u"T=", 0, 24, f.Out_Treble},  {u"LP=", 0, 99, f.Out_LipSync},
        };
        for (auto& value : values)
            if (w.SkipPastLabel(value.label))
                StoreInRange(value.table[k], w.TakeNumber(2), value.lo, value.hi);
        if (w.SkipPastLabel(u"Mute="))
            f.Out_Mute[k] = OnUnlessOff(w);
        if (w.SkipPastLabel(u"Out="))
            f.Out_Enable[k] = w.MatchPrefix(u"Enabled") ? 1 : 0;
        if (static_cast<int>(d.Outputs.size()) < o) {
            auto row = std::make_unique<IODeviceInfo>();
            row->Name.Format(u"Output %d", o);
            d.Outputs.push_back(std::move(row));
        }
    }
}

void ReadKeypadSection(ReplyFields& f, const ReplyText& dump)
{
    CSDeviceRecord& d = f.dev;
    ReplyText w = dump;
    for (int k = 1; k <= 8; ++k) {
        if (!w.SkipPastLabel(CString::Formatted(u"-- 0%d: Name = ", k).view()))
            continue;
        CString name;
        // The name is everything up to ", Type = ". Without that label the key is passed over and
        // keeps both its name and its LED state.
        if (!w.TakeToLabel(u", Type = ", name))
            continue;
        d.Btn_Name[k - 1] = name;
        // These steps store nothing. They take the text past the key's other settings, so that the
        // LED label is searched behind them.
        w.SkipPastLabel(u", PL = ");
        w.SkipPastLabel(u", Hold = ");
        if (w.SkipPastLabel(u", Hold Time = ")) {
            CString holdTime;
            w.TakeToLabel(u"s", holdTime);
        }
        w.SkipPastLabel(u"--     Release = ");
        w.SkipPastLabel(u", FPL = ");
        w.SkipPastLabel(u", SPL = ");
        // RED is matched with its blank, as four characters like BLUE; other text gives 0.
        if (w.SkipPastLabel(u", Current LED = "))
            d.Btn_LED[k - 1] = w.MatchPrefix(u"RED ") ? 1 : w.MatchPrefix(u"BLUE") ? 2 : 0;
    }
}

namespace {

// The leading digits (at most `width`) after the label; the text continues
// after them. Absent label: false and the text unchanged.
bool ReadLeadingDigits(ReplyText& w, std::u16string_view label, int width, int& value)
{
    if (!w.SkipPastLabel(label))
        return false;
    // TakeFixed only looks ahead, so the text moves by the digits alone. With width 6, "9600-8"
    // gives 9600 and leaves "-8" for the next read.
    CString head = w.TakeFixed(width);
    int digits = 0;
    while (digits < head.GetLength() && head[digits] >= u'0' && head[digits] <= u'9')
        ++digits;
    value = static_cast<int>(TextToUInt(head.Left(digits)));
    w.SkipChars(digits);
    return true;
}

}  // namespace

void ReadControlPortsSection(ReplyFields& f, ReplyText& w, int flag)
{
    CSDeviceRecord& d = f.dev;
    // Done before the heading is looked for, so with a nonzero flag the list is emptied even if
    // the dump has no such section.
    if (flag != 0)
        d.VideoWalls.clear();
    // The port number itself is the index into the device's arrays, which therefore need ports + 1
    // entries; entry 0 is not touched here.
    const int ports = (d.DeviceType == 41 || d.DeviceType == 42) ? 2 : 3;
    if (!w.SkipPastLabel(u"Control I/O Ports Status"))
        return;
    ReadInt(w, u"-- Main : TCP = ", 4, d.NewMain_APIPort);
    // Throughout this section a value goes into both the current field and its New twin, so that
    // the two agree after a read. A field added here needs both.
    d.Main_APIPort = d.NewMain_APIPort;

    for (int n = 1; n <= ports; ++n) {
        if (!w.SkipPastLabel(CString::Formatted(u"-- I/O%d: CM=", n).view()))
            continue;
        // Text that matches none of the three words gives mode 1.
        int mode = w.MatchPrefix(u"Tessaro") ? 2 : w.MatchPrefix(u"Open API") ? 3 : w.MatchPrefix(u"Extension") ? 4 : 1;
        d.APIMode[n] = d.NewAPIMode[n] = mode;
        if (!w.SkipPastLabel(u", CFG="))
            continue;
        // 0 stands for an unknown function; the known ones are 1 for IR IN to 5 for TRG. OUT.
        int function = 0;
        static constexpr std::u16string_view kFunctions[] = {u"IR IN", u"IR OUT", u"RS232", u"TRG. IN", u"TRG. OUT"};
        for (int k = 0; k < 5; ++k) {
            if (w.MatchPrefix(kFunctions[k])) {
                function = k + 1;
                break;
            }
        }
        d.PortMode[n] = d.NewPortMode[n] = function;
        // Without this label the port keeps its level, serial, IR and TCP settings; mode and
        // function have already been stored.
        if (!w.SkipPastLabel(u",OSL="))
            continue;
        d.Level[n] = static_cast<float>(w.TakeNumber(1));
        d.NewLevel[n] = d.Level[n];

        // ", RS=" is followed by baud-bits-parity-stop: the baud rate is the
        // digits before the first dash, so a four- or five-digit rate leaves
        // the data bits for the next read.
        int v = 0;
        ReadLeadingDigits(w, u", RS=", 6, v);
        // A rate of 0 is not taken. A stored rate stays in force, and only a port that has none
        // gets 57600.
        if (v != 0)
            d.RSBaudrate[n] = d.NewRSBaudrate[n] = v;
        else if (d.RSBaudrate[n] == 0)
            d.RSBaudrate[n] = d.NewRSBaudrate[n] = 57600;
        ReadInt(w, u"-", 1, v);
        // Just 7 and 8 are valid lengths. With another value the stored length stays if it is one
        // of these, otherwise it becomes 8.
        if (v == 7 || v == 8)
            d.RSLength[n] = d.NewRSLength[n] = v;
        else if (d.RSLength[n] != 7 && d.RSLength[n] != 8)
            d.RSLength[n] = d.NewRSLength[n] = 8;

        // Length, parity and stop share the label "-" and are told apart by their order alone:
        // "-8-0-1" gives 8, 0 and 1. Moving one of these reads would shift the others.
        ReadInt(w, u"-", 1, d.RSParity[n]);
        d.NewRSParity[n] = d.RSParity[n];
        ReadInt(w, u"-", 1, d.RSStop[n]);
        d.NewRSStop[n] = d.RSStop[n];
        ReadInt(w, u", IRS=", 1, d.IRType[n]);
        d.NewIRType[n] = d.IRType[n];
        ReadInt(w, u"--       TCP=", 4, d.APIPort[n]);
        d.NewAPIPort[n] = d.APIPort[n];
        ReadInt(w, u", IGD=", 4, d.RxGID[n]);
        d.NewRxGID[n] = d.RxGID[n];
        ReadInt(w, u", OGD=", 4, d.TxGID[n]);
        d.NewTxGID[n] = d.TxGID[n];
    }
}
