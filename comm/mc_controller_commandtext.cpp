// DeviceController::BuildCommandText: the command text of one queued
// operation, from the operation table and the unit's values.
#include "comm/mc_controller.h"

#include <cmath>
#include <cstdlib>

#include "comm/mc_consolewords.h"
#include "comm/mc_linkunit.h"
#include "comm/mc_operations.h"
#include "comm/mc_texthelpers.h"
#include "common/addresshelpers.h"
#include "common/strutil.h"

namespace {

// Port-row and eight-entry tables read by a parameter that may lie past
// their end: such an entry reads 0.
template <class T, size_t N>
T At(const T (&table)[N], int index)
{
    // N comes from the array's own type, so the bound follows its declaration; a plain pointer
    // does not compile here.
    return index >= 0 && static_cast<size_t>(index) < N ? table[index] : T{};
}

// A real number truncated as a C cast does, without its undefined overflow.
int Truncated(float value)
{
    // NaN and both infinities become 0.
    if (!std::isfinite(value))
        return 0;
    // As a float this constant rounds up to 2147483648, so the test catches every finite value too
    // large for an int.
    if (value >= 2147483647.0f)
        return 2147483647;
    if (value <= -2147483648.0f)
        return -2147483647 - 1;
    // The fraction is cut toward zero: 3.7 gives 3 and -3.7 gives -3.
    return static_cast<int>(value);
}

int DecimalOf(const CString& text)
{
    // Reading stops at the first character that is no digit, so "80x" gives 80; text without a
    // leading number gives 0.
    return static_cast<int>(std::strtol(ToStdString(text).c_str(), nullptr, 10));
}

bool IsDecoder(int type)
{
    // Decides between the D0 and E0 forms of the audio format query.
    return type == 38 || type == 40 || type == 42;
}

}  // namespace

// Joins up to five pieces in a fixed order: prefix, word, first parameter, second parameter,
// ending. The operation's table row picks each piece and the device supplies the values. A refusal
// can come after some pieces are already in the text, so the text may be used only when the result
// is true. Param is set even when the result is false.
bool DeviceController::BuildCommandText(int entry, CString& text, bool wokeBefore)
{
    text.Empty();
    const int op = McOperationOf(entry);
    Param = McParamOf(entry);
    const OperationRow& row = OperationRowOf(op);
    if (!Device || row.ending == OpEnding::NoText)
        return false;
    CLinkUnit& d = *Device;
    // The values are fetched when the command is built, not when its entry was queued. w holds
    // what is to be written, r what the unit reported.
    const McUnitSettings w = d.WrittenSettings();
    const McUnitSettings r = d.ReportedSettings();
    const McCommandValues values = d.CommandValues();
    // A fixed copy of the whole parameter: the grouped endings change Param further down.
    const int P = Param;
    // Commands number ports from 1 while the tables start at 0: parameter 2 reads table entry 2
    // and is sent as 03 where two digits are used.
    const int P1 = P + 1;

    // Prefix and word.
    switch (row.prefix) {
    case OpPrefix::Open:
        // The opening word depends on how the unit is connected, so it replaces the row's own
        // word, which is left out below.
        text = OpenWordText(d.LinkFacts().ConnectionKind);
        if (TypeCode >= 37 && TypeCode <= 42 && ConsoleServiceFlag)
            text += u"(Service)";
        break;
    case OpPrefix::Paren: text = u"("; break;
    case OpPrefix::Cr: text = u"\r"; break;
    case OpPrefix::Ascii:
        // Uses the reported ID, because w may hold a new one that the unit has not taken yet. ID 7
        // gives "A07"; without a reported ID above 0 the command goes out with no address.
        if (d.LinkFacts().DeviceType == 11 && r.SystemID > 0)
            text.Format(u"A%02d", r.SystemID);
        break;
    }
    if (row.prefix != OpPrefix::Open)
        text += CString(row.word);

    // First parameter part.
    switch (row.first) {
    case OpFirst::None: break;
    case OpFirst::Three: text += u"<3>"; break;
    case OpFirst::GnFirst: text.AppendFormat(u"<%d,1>", P); break;
    case OpFirst::GnSecond: text.AppendFormat(u"<%d,0>", P); break;
    case OpFirst::Param: text.AppendFormat(u"<%d>", P); break;
    case OpFirst::RcValue: text.AppendFormat(u"<%d>", w.RcValue); break;
    case OpFirst::AvText:
    case OpFirst::RdText: {
        const CString& value = row.first == OpFirst::AvText ? values.MainVersion : values.ReleaseDate;
        // The value is placed inside a console command, so one that fails the check drops the
        // whole command instead of being altered.
        if (!IsConsoleSafeText(value))
            return false;
        text += u"<" + value + u">";
        break;
    }
    case OpFirst::Bracket: text.AppendFormat(u"[%d]", P); break;
    }

    // Second parameter part.
    switch (row.second) {
    case OpSecond::None: break;
    case OpSecond::SystemId: text.AppendFormat(u"%d", w.SystemID); break;
    case OpSecond::UnitName: {
        // Checks the full name, even the part that the cut below would remove.
        if (!IsConsoleSafeText(w.DeviceName))
            return false;
        const int width = (TypeCode == 10 || TypeCode == 2 || TypeCode == 1) ? 8 : 16;
        CString name = w.DeviceName.Left(width);
        // Pads with spaces to a fixed width: "Lobby" for a type 10 unit is sent as its five
        // letters and three spaces.
        while (name.GetLength() < width)
            name += u' ';
        text += u"<" + name + u">";
        break;
    }
    case OpSecond::SetTime: text += FormatSetTime(); break;
    // A level with a fraction loses it: 2.9 is sent as 2.
    case OpSecond::RsoOfPort: text.AppendFormat(u"<%d>", Truncated(At(w.Level, P))); break;
    case OpSecond::MacHex: text += u"<" + MacToHex12(w.MainMAC) + u">"; break;
    case OpSecond::MacColons: text += FormatMac(w.MainMAC); break;
    case OpSecond::SecondMacColons: text += FormatMac(w.VideoMAC); break;
    case OpSecond::Get: text += u"GET"; break;
    case OpSecond::IpHex: text += u"<" + IpTextToHex(w.MainIPAddress) + u">"; break;
    case OpSecond::MaskHex: text += u"<" + IpTextToHex(w.MainIPMask) + u">"; break;
    case OpSecond::GatewayHex: text += u"<" + IpTextToHex(w.MainIPGateway) + u">"; break;
    case OpSecond::PortHex: {
        // Four hex digits hold a port; anything else would write a longer
        // or negative field that the unit reads as another port. Low byte
        // first, the order ReadPT reports it in, so the port reads back as
        // written.
        const int port = DecimalOf(w.MainIPPort);
        // A port text without a number reads as 0 and is refused here as well.
        if (port < 1 || port > 65535)
            return false;
        // Port 5000 is 1388 in hex and goes out as "<8813>".
        text.AppendFormat(u"<%02X%02X>", static_cast<unsigned>(port % 256), static_cast<unsigned>(port / 256));
        break;
    }
    case OpSecond::NdValue: text.AppendFormat(u"<%d>", w.NdValue); break;
    case OpSecond::SaValue: text.AppendFormat(u"<%d>", w.SystemID); break;
    case OpSecond::NiValue: text.AppendFormat(u"<%d>", w.ExpInputsNum); break;
    case OpSecond::NoValue: text.AppendFormat(u"<%d>", w.ExpOutputsNum); break;
    case OpSecond::ExValue: text.AppendFormat(u"<%d>", w.ExpDevicesNum); break;
    case OpSecond::DcValue: text.AppendFormat(u"<%d>", w.Control_Mode); break;
    case OpSecond::PmOfPort: text.AppendFormat(u"<%d,%d>", P, At(w.PortMode, P)); break;
    case OpSecond::PcValue: text.AppendFormat(u"<3,%d>", w.PcValue); break;
    // Parameter 0 stands for the unit's main API port, which has a field of its own; the other
    // parameters read the port table.
    case OpSecond::ApOfPort: text.AppendFormat(u"<%d,%d>", P, P == 0 ? w.Main_APIPort : At(w.APIPort, P)); break;
    // The middle number tells the two groups apart: 1 goes with TxGID here, 0 with RxGID in the
    // next case.
    case OpSecond::GnFirstOfPort: text.AppendFormat(u"<%d,1,%d>", P, At(w.TxGID, P)); break;
    case OpSecond::GnSecondOfPort: text.AppendFormat(u"<%d,0,%d>", P, At(w.RxGID, P)); break;
    case OpSecond::SerialOfPort:
        // The order after the port is speed, length, parity, stop.
        text.AppendFormat(u"<%d,%d,%d,%d,%d>", P, At(w.RSBaudrate, P), At(w.RSLength, P), At(w.RSParity, P),
                          At(w.RSStop, P));
        break;
    case OpSecond::Ip3: text += FormatIp3Digit(w.MainIPAddress); break;
    case OpSecond::Mask3: text += FormatIp3Digit(w.MainIPMask); break;
    case OpSecond::Gateway3: text += FormatIp3Digit(w.MainIPGateway); break;
    case OpSecond::Port3: text += FormatIp3Digit(w.MainIPPort); break;
    case OpSecond::Two: text += u"2"; break;
    case OpSecond::VideoIp3: text += FormatIp3Digit(w.VideoIPAddress); break;
    case OpSecond::VideoMask3: text += FormatIp3Digit(w.VideoIPMask); break;
    case OpSecond::VideoGateway3: text += FormatIp3Digit(w.VideoIPGateway); break;
    case OpSecond::SpbControlMode:
        text.AppendFormat(u"%01dCM%01d", P, At(w.APIMode, P));
        // Parameter 1 also carries the MMS mode, as a second command line in the same text. With
        // APIMode 1 and MMS_Mode 1 the row's word is followed by "1CM1", a carriage return and
        // "SPCMMS1".
        if (P == 1)
            text += values.MMS_Mode == 1 ? u"\rSPCMMS1" : u"\rSPCMMS0";
        break;
    case OpSecond::SpbPortMode: text.AppendFormat(u"%01dPC%01d", P, At(w.PortMode, P)); break;
    case OpSecond::SpbRso: text.AppendFormat(u"%01dOSL%01d", P, Truncated(At(w.Level, P))); break;
    case OpSecond::SpbAp: text.AppendFormat(u"%01dTCP%04d", P, At(w.APIPort, P)); break;
    case OpSecond::SpbGnFirst: text.AppendFormat(u"%01dOGD%04d", P, At(w.TxGID, P)); break;
    case OpSecond::SpbGnSecond: text.AppendFormat(u"%01dIGD%04d", P, At(w.RxGID, P)); break;
    case OpSecond::SpbSpeed: {
        // This form sends the speed's position in MC_SERIAL_SPEEDS, not the speed itself. A speed
        // the table lacks goes out as position 0.
        int position = 0;
        for (int k = 0; k < 6; ++k)
            if (MC_SERIAL_SPEEDS[k] == At(w.RSBaudrate, P))
                position = k;
        text.AppendFormat(u"%01dRSB%01d", P, position);
        break;
    }
    case OpSecond::SpbLength: text.AppendFormat(u"%01dRSL%01d", P, At(w.RSLength, P)); break;
    case OpSecond::SpbParity: text.AppendFormat(u"%01dRSP%01d", P, At(w.RSParity, P)); break;
    case OpSecond::SpbStop: text.AppendFormat(u"%01dRSS%01d", P, At(w.RSStop, P)); break;
    case OpSecond::SpbIrs: text.AppendFormat(u"%01dIRS%01d", P, At(w.IRType, P)); break;
    case OpSecond::AudioFormatGet: text += IsDecoder(TypeCode) ? u"D0AFGET" : u"E0AFGET"; break;
    }

    // Ending.
    switch (row.ending) {
    case OpEnding::None:
    // NoText has already returned at the top; it is listed to cover every ending.
    case OpEnding::NoText: break;
    case OpEnding::CloseParen:
        text += u")";
        // A unit woken just for this operation, with its link state not 1, gets the sleep text in
        // the same send. WakeOpen is cleared with it, so that the session state no longer counts
        // the unit as woken.
        if (wokeBefore && d.GetLinkState() != 1) {
            text += ReadConsoleWords().SleepText;
            d.SessionState().WakeOpen = 0;
        }
        break;
    case OpEnding::Cr: text += u"\r"; break;
    case OpEnding::UnitName16:
        if (!IsConsoleSafeText(w.DeviceName))
            return false;
        // Cut to 16 characters but not padded, unlike the bracketed name above; the carriage
        // return marks its end.
        text += w.DeviceName.Left(16) + u"\r";
        break;
    case OpEnding::SystemId2: text.AppendFormat(u"%02d\r", w.SystemID); break;
    case OpEnding::NameRead: text.AppendFormat(u"%02dRN\r", P1); break;
    case OpEnding::ANameRead: text.AppendFormat(u"%02dARN\r", P1); break;
    case OpEnding::PNameRead: text.AppendFormat(u"%02dPRN\r", P1); break;
    case OpEnding::Preview: text.AppendFormat(u"%04dPRV\r", P); break;
    case OpEnding::InputAs: text.AppendFormat(u"%02dAS%d\r", P1, At(values.Sw_Balanced, P)); break;
    case OpEnding::InputEdid: {
        // 256 + n the built-in EDID n, 128 + n a copy of CAT5 output n (as the
        // DSP matrices' status report reads it), else a copy of HDMI output v.
        const int v = At(values.Sw_EDID, P);
        // For parameter 0, the value 261 gives "01D05", 130 gives "01C02" and 3 gives "01H03". The
        // largest range is tested first, since 261 is above 128 too.
        if (v >= 256)
            text.AppendFormat(u"%02dD%02d\r", P1, v - 256);
        else if (v > 128)
            text.AppendFormat(u"%02dC%02d\r", P1, v - 128);
        else
            text.AppendFormat(u"%02dH%02d\r", P1, v);
        break;
    }
    case OpEnding::InputAa: text.AppendFormat(u"%02dAA%d\r", P1, At(values.Sw_InLink, P)); break;
    case OpEnding::AutoSense: text.AppendFormat(u"%d\r", values.AutoSense); break;
    case OpEnding::OutputSwitch:
        text.AppendFormat(u"%02d", P1);
        // Any value but 0 counts as on here, and likewise in the AA, DA and DBG cases.
        text += At(values.Sw_Enable, P) != 0 ? u"ON\r" : u"OFF\r";
        break;
    case OpEnding::OutputAa:
        text.AppendFormat(u"%02dAA", P1);
        text += At(values.Sw_Balance, P) != 0 ? u"E\r" : u"D\r";
        break;
    case OpEnding::OutputDa:
        text.AppendFormat(u"%02dDA", P1);
        text += At(values.Sw_Mode, P) != 0 ? u"E\r" : u"D\r";
        break;
    case OpEnding::OutputDbg:
        text.AppendFormat(u"%02dDBG", P1);
        text += At(values.Sw_ControlType, P) != 0 ? u"ON\r" : u"OFF\r";
        break;
    case OpEnding::OutputMn:
        // Only a value above 0 counts as on here, so a negative one gives the off form. The input
        // switch, ARC, LRM and relay cases test the same way.
        text.AppendFormat(At(values.Sw_Multiview, P) > 0 ? u"%02dMNE\r" : u"%02dMND\r", P1);
        break;
    case OpEnding::InputSwitch:
        text.AppendFormat(At(values.Sw_OnOff, P) > 0 ? u"%02dON\r" : u"%02dOFF\r", P1);
        break;
    case OpEnding::OutputHfm: {
        const int v = At(values.Sw_OutVideoFormat, P);
        // 2 gives H and 1 gives D; every other value, also the 0 read past the table's end, gives
        // A.
        text.AppendFormat(v == 2 ? u"%02dHFMH\r" : v == 1 ? u"%02dHFMD\r" : u"%02dHFMA\r", P1);
        break;
    }
    case OpEnding::OutputArc:
        text.AppendFormat(At(values.Sw_OutVFormat, P) > 0 ? u"ARC%02dON\r" : u"ARC%02dOFF\r", P1);
        break;
    case OpEnding::OutputLrm:
        text.AppendFormat(At(values.Sw_ScreenSettings, P) > 0 ? u"%02dLRMON\r" : u"%02dLRMOFF\r", P1);
        break;
    case OpEnding::GroupedIrr:
    case OpEnding::GroupedIr:
    case OpEnding::GroupedRss:
    case OpEnding::GroupedRs:
    case OpEnding::GroupedTro: {
        // The parameter packs a group and one of eight ports: 19 is group 2, port index 3. Both
        // members keep the split values after the call, so Param then holds the port alone, while
        // P still holds 19.
        ParamGroup = Param / 8;
        Param = Param % 8;
        const int port = Param;
        // Group 0, or one above 3, keeps this table and the letter E; groups 1 to 3 replace both.
        const int* table = values.Sw_Control4;
        const char16_t* letters = u"E";
        if (ParamGroup == 3) {
            table = values.Sw_HDBTLongRange;
            letters = u"OC";
        } else if (ParamGroup == 2) {
            table = values.Sw_Control2;
            letters = u"OH";
        } else if (ParamGroup == 1) {
            table = values.Sw_Control3;
            letters = u"I";
        }
        // The port's source as the status report reads it: source kind x 256
        // + the source's own number from 1. The unit counts the kinds from 1.
        const int v = table[port];
        // The value 258 is 1 x 256 + 2, so it gives kind 2 and number 2; with port index 3 the IRR
        // form reads "04IRR2S02" after the letters.
        const int kind = v / 256 + 1;
        const int number = v % 256;
        text += letters;
        switch (row.ending) {
        case OpEnding::GroupedIrr: text.AppendFormat(u"%02dIRR%dS%02d\r", port + 1, kind, number); break;
        case OpEnding::GroupedIr: text.AppendFormat(u"%02dIR%dS%02d\r", port + 1, kind, number); break;
        case OpEnding::GroupedRss: text.AppendFormat(u"%02dRSS%dS%02d\r", port + 1, kind, number); break;
        case OpEnding::GroupedRs: text.AppendFormat(u"%02dRS%dS%02d\r", port + 1, kind, number); break;
        // Only the TRO form gets here; it sends the table value whole, without splitting it into
        // kind and number.
        default: text.AppendFormat(u"%02dTRO%d\r", port + 1, v); break;
        }
        break;
    }
    case OpEnding::Relay:
        // The relay number has no leading zero, and the space before ON or OFF is part of the
        // command.
        text.AppendFormat(At(values.Sw_Relay, P) > 0 ? u"%dRLY ON\r" : u"%dRLY OFF\r", P1);
        break;
    case OpEnding::NiValue: text.AppendFormat(u"%02d\r", w.ExpInputsNum); break;
    case OpEnding::NoValue: text.AppendFormat(u"%02d\r", w.ExpOutputsNum); break;
    case OpEnding::ExValue: text.AppendFormat(u"%02d\r", w.ExpDevicesNum); break;
    }
    // Every refusal has returned before this point, so the text is complete.
    return true;
}
