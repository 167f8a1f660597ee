/*
 * Imitates the command console of a family of video switching units: bytes go in through Feed and
 * the unit's answer comes back as text. Take gathers the bytes into parenthesised commands, run by
 * RunApi, or lines ended by a carriage return, run by RunAscii. Both look up a row in a table,
 * call its handler with a Command and let Wrap frame the handler's text by the row's Form.
 * Handlers of both kinds work on the same shared McUnitState, so a value written in one grammar
 * can be read in the other and shows in StatusReport. Woken and opened flags decide whether some
 * input is answered at all.
 */
#include "tests/sim/mcconsole.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace zvsim {

// How a command is answered; the handler's text is the payload.
enum class Form {
    Word,       // "(" payload ")"
    Identity,   // "(" identity word ")", nothing when the payload is empty
    Done,       // "(DONE)"
    Okay,       // "(OKAY)"
    DoneClock,  // "(Done)", the clock setting's acknowledgement
    Report,     // payload, then the prompt
    Prompt,     // CR LF, payload, CR LF, the prompt
    Block,      // "<user>" payload "</user>"
    Ack,        // "<user>" payload "</user>" (a write acknowledged)
    AckPrompt,  // "<user>" payload "</user>", CR LF, the prompt (resets)
    NetAck,     // payload "[SUCCESS]"
    Clock,      // payload as it stands
    Silent,     // nothing
};

// One command a unit knows. The tables are static, so a Command can keep a pointer to its row
// while the handler runs. What key means is up to the handler: a value's name, a name ending in
// its value, or a switch position. It must not be null, because handlers build strings from it;
// rows without a key use "".
struct Row {
    const char* pattern;  // API: the word; ASCII: literal, '#' a digit, '*' the rest
    Form form;
    McConsoleSim::Handler handler;
    const char* key;  // the state value the row reads or writes
};

using S = McConsoleSim;

// The command tables; a friend, so that the rows can name the handlers.
struct McConsoleTables {
    // Words are compared whole here, so the order of the rows is free: "ReadRS" cannot catch
    // "ReadRSO".
    static const Row kApiRows[];
    // Order matters where a pattern ends in '*', since other patterns must match the whole line.
    // Were "SPCA*" above "SPCAS*", "SPCAS1" would match it with the rest "S1" and store 0 under
    // "SPCA". "SP*" takes whatever no other row took, so it has to stay last.
    static const Row kAsciiRows[];
};

// Parenthesised commands: "(Word)", "(Word<a,b>)", "(Word[n])", "(Word[n]<v>)".
const Row McConsoleTables::kApiRows[] = {
    {"OpenUB", Form::Identity, &S::Open, ""},
    {"OpenIP", Form::Identity, &S::Open, ""},
    {"OpenRS", Form::Identity, &S::Open, ""},
    {"Service", Form::Silent, &S::Nothing, ""},
    {"ReadDN", Form::Word, &S::ReadDN, ""},
    {"ReadUN", Form::Word, &S::ReadUN, ""},
    {"ReadBV", Form::Word, &S::ReadVersion, "BV"},
    {"ReadAV", Form::Word, &S::ReadVersion, "AV"},
    {"ReadMV", Form::Word, &S::ReadVersion, "MV"},
    {"ReadRD", Form::Word, &S::ReadVersion, "RD"},
    {"ReadMC", Form::Word, &S::ReadHex, "MC"},
    {"ReadIP", Form::Word, &S::ReadHex, "IP"},
    {"ReadSM", Form::Word, &S::ReadHex, "SM"},
    {"ReadDG", Form::Word, &S::ReadHex, "DG"},
    {"ReadPT", Form::Word, &S::ReadPort, ""},
    {"ReadFP", Form::Word, &S::ReadNumber, "FP"},
    {"ReadRC", Form::Word, &S::ReadNumber, "RC"},
    {"ReadR1", Form::Word, &S::ReadNumber, "R1"},
    {"ReadR2", Form::Word, &S::ReadNumber, "R2"},
    {"ReadR3", Form::Word, &S::ReadNumber, "R3"},
    {"ReadR4", Form::Word, &S::ReadNumber, "R4"},
    {"ReadR5", Form::Word, &S::ReadNumber, "R5"},
    {"ReadIC", Form::Word, &S::ReadNumber, "IC"},
    {"ReadIRO", Form::Word, &S::ReadNumber, "IRO"},
    {"ReadTRO", Form::Word, &S::ReadNumber, "TRO"},
    {"ReadRSO", Form::Word, &S::ReadNumber, "RSO"},
    {"ReadASV", Form::Word, &S::ReadNumber, "ASV"},
    {"ReadASA", Form::Word, &S::ReadNumber, "ASA"},
    {"ReadTSM", Form::Word, &S::ReadNumber, "TSM"},
    {"ReadSSM", Form::Word, &S::ReadNumber, "SSM"},
    {"ReadSSS", Form::Word, &S::ReadText, "SSS"},
    {"ReadIOS", Form::Word, &S::ReadText, "IOS"},
    {"ReadL1", Form::Word, &S::ReadText, "L1"},
    {"ReadL2", Form::Word, &S::ReadText, "L2"},
    {"ReadIS", Form::Word, &S::ReadText, "IS"},
    {"ReadND", Form::Word, &S::ReadNumber, "ND"},
    {"ReadDC", Form::Word, &S::ReadNumber, "DC"},
    {"ReadPM", Form::Word, &S::ReadNumber, "PM"},
    {"ReadPC", Form::Word, &S::ReadNumber, "PC"},
    {"ReadAP", Form::Word, &S::ReadNumber, "AP"},
    {"ReadGN", Form::Word, &S::ReadNumber, "GN"},
    {"ReadRS", Form::Word, &S::ReadSerial, ""},
    {"ReadSA", Form::Word, &S::ReadNumber, "SA"},
    {"ReadNI", Form::Word, &S::ReadNumber, "NI"},
    {"ReadNO", Form::Word, &S::ReadNumber, "NO"},
    {"ReadEX", Form::Word, &S::ReadNumber, "EX"},
    {"SaveUN", Form::Done, &S::SaveUN, ""},
    {"SaveMC", Form::Done, &S::SaveHex, "MC"},
    {"SaveIP", Form::Done, &S::SaveHex, "IP"},
    {"SaveSM", Form::Done, &S::SaveHex, "SM"},
    {"SaveDG", Form::Done, &S::SaveHex, "DG"},
    {"SavePT", Form::Done, &S::SavePort, ""},
    {"SaveRC", Form::Done, &S::SaveNumber, "RC"},
    {"SaveR1", Form::Done, &S::SaveNumber, "R1"},
    {"SaveR2", Form::Done, &S::SaveNumber, "R2"},
    {"SaveR3", Form::Done, &S::SaveNumber, "R3"},
    {"SaveR4", Form::Done, &S::SaveNumber, "R4"},
    {"SaveR5", Form::Done, &S::SaveNumber, "R5"},
    {"SaveIC", Form::Done, &S::SaveNumber, "IC"},
    {"SaveIRO", Form::Done, &S::SaveNumber, "IRO"},
    {"SaveTRO", Form::Done, &S::SaveNumber, "TRO"},
    {"SaveRSO", Form::Done, &S::SaveNumber, "RSO"},
    {"SaveASV", Form::Done, &S::SaveNumber, "ASV"},
    {"SaveASA", Form::Done, &S::SaveNumber, "ASA"},
    {"SaveTSM", Form::Done, &S::SaveNumber, "TSM"},
    {"SaveSSM", Form::Done, &S::SaveNumber, "SSM"},
    {"SaveND", Form::Done, &S::SaveNumber, "ND"},
    {"SaveDC", Form::Done, &S::SaveNumber, "DC"},
    {"SavePM", Form::Done, &S::SaveNumber, "PM"},
    {"SavePC", Form::Done, &S::SaveNumber, "PC"},
    {"SaveAP", Form::Done, &S::SaveNumber, "AP"},
    {"SaveGN", Form::Done, &S::SaveNumber, "GN"},
    {"SaveRS", Form::Done, &S::SaveSerial, ""},
    {"SaveSA", Form::Done, &S::SaveNumber, "SA"},
    {"SaveNI", Form::Done, &S::SaveNumber, "NI"},
    {"SaveNO", Form::Done, &S::SaveNumber, "NO"},
    {"SaveEX", Form::Done, &S::SaveNumber, "EX"},
    {"SaveAV", Form::Okay, &S::SaveVersion, "AV"},
    {"SaveRD", Form::Okay, &S::SaveVersion, "RD"},
    {"DownFW", Form::Okay, &S::Nothing, ""},
    {"JumpAP", Form::Done, &S::Nothing, ""},
    {"JumpBP", Form::Done, &S::Nothing, ""},
    {"AppNET", Form::Done, &S::Applied, ""},
    {"AppMRP", Form::Done, &S::Applied, ""},
    {"GLRESET", Form::Done, &S::Applied, ""},
};

// ASCII lines, after a type-11 unit's "A##" address. First match wins, so a
// longer form stands before the shorter one it begins with.
const Row McConsoleTables::kAsciiRows[] = {
    {"STAA", Form::Report, &S::StatusAll, ""},
    {"STA", Form::Report, &S::Status, ""},
    {"GETRTC", Form::Clock, &S::GetClock, ""},
    {"SETDATE[*", Form::Silent, &S::SetDate, ""},
    {"SETTIME[*", Form::DoneClock, &S::SetTime, ""},
    {"SPCETIPA*", Form::Ack, &S::WriteAddress, "IP"},
    {"SPCETIPM*", Form::Ack, &S::WriteAddress, "SM"},
    {"SPCETIPR*", Form::Ack, &S::WriteAddress, "DG"},
    {"SPCETIPP*", Form::Ack, &S::WriteAddress, "PT"},
    {"SPCETIPB", Form::Ack, &S::Applied, ""},
    {"SPCETIPC*", Form::NetAck, &S::WriteMac, "MC"},
    {"SPCETMAC*", Form::Done, &S::WriteMac, "MC"},
    {"SPAETMOD*", Form::Ack, &S::WriteNumber, "VMOD"},
    {"SPAETIPA*", Form::Ack, &S::WriteAddress, "VIP"},
    {"SPAETIPM*", Form::Ack, &S::WriteAddress, "VSM"},
    {"SPAETIPR*", Form::Ack, &S::WriteAddress, "VDG"},
    {"SPAETIPB", Form::Ack, &S::Applied, ""},
    {"SPAETMACGET", Form::Word, &S::ReadHex, "VMC"},
    {"SPAETMAC*", Form::Done, &S::WriteMac, "VMC"},
    {"SPARST", Form::Ack, &S::Reset, ""},
    {"SPCRST", Form::AckPrompt, &S::Reset, ""},
    {"SPCDF", Form::AckPrompt, &S::Reset, ""},
    {"SPCSID*", Form::Ack, &S::WriteNumber, "SA"},
    {"SPCNI*", Form::Ack, &S::WriteNumber, "NI"},
    {"SPCNO*", Form::Ack, &S::WriteNumber, "NO"},
    {"SPCEX*", Form::Ack, &S::WriteNumber, "EX"},
    {"SPCWN*", Form::Ack, &S::WriteName, ""},
    {"SPCRN", Form::Block, &S::DeviceNameBlock, ""},
    {"SPCAS*", Form::Block, &S::AutoSense, "AS"},
    {"SPCA*", Form::Done, &S::WriteNumber, "SPCA"},
    {"SPCEDID##D##", Form::Prompt, &S::SetOption, "EDIDD"},
    {"SPCEDID##H##", Form::Prompt, &S::SetOption, "EDIDH"},
    {"SPCEDID##C##", Form::Prompt, &S::SetOption, "EDIDC"},
    {"SPCE####PRV", Form::Block, &S::Preview, ""},
    {"SPCD####PRV", Form::Block, &S::Preview, ""},
    {"SPB#CM#", Form::Ack, &S::WritePortSetting, "CM"},
    {"SPCMMS*", Form::Silent, &S::WriteNumber, "MMS"},  // the second line of "SPB1CM.."
    {"SPB#PC#", Form::Ack, &S::WritePortSetting, "PM"},
    {"SPB#OSL#", Form::Ack, &S::WritePortSetting, "RSO"},
    {"SPB#TCP####", Form::Ack, &S::WritePortSetting, "AP"},
    {"SPB#OGD####", Form::Ack, &S::WritePortSetting, "GN.1"},
    {"SPB#IGD####", Form::Ack, &S::WritePortSetting, "GN.0"},
    {"SPB#RSB#", Form::Ack, &S::WritePortSetting, "RSB"},
    {"SPB#RSL#", Form::Ack, &S::WritePortSetting, "RSL"},
    {"SPB#RSP#", Form::Ack, &S::WritePortSetting, "RSP"},
    {"SPB#RSS#", Form::Ack, &S::WritePortSetting, "RSS"},
    {"SPB#IRS#", Form::Ack, &S::WritePortSetting, "IRS"},
    {"SPI##RN", Form::Block, &S::InputName, ""},
    {"SPI##ARN", Form::Block, &S::InputName, "A"},
    {"SPI##PRN", Form::Block, &S::InputName, "P"},
    {"SPI##AS#", Form::Prompt, &S::SetOption, "AS"},
    {"SPI##AA#", Form::Prompt, &S::SetOption, "AA"},
    {"SPI##ON", Form::Prompt, &S::SwitchInput, "1"},
    {"SPI##OFF", Form::Prompt, &S::SwitchInput, "0"},
    {"SPO0VMST", Form::Block, &S::VideoMute, ""},
    {"SPO##RN", Form::Block, &S::OutputName, ""},
    {"SPO##MNE", Form::Prompt, &S::SetOption, "MN1"},
    {"SPO##MND", Form::Prompt, &S::SetOption, "MN0"},
    {"SPO##HFMH", Form::Prompt, &S::SetOption, "HFM2"},
    {"SPO##HFMD", Form::Prompt, &S::SetOption, "HFM1"},
    {"SPO##HFMA", Form::Prompt, &S::SetOption, "HFM0"},
    {"SPOARC##ON", Form::Prompt, &S::SetOption, "ARC1"},
    {"SPOARC##OFF", Form::Prompt, &S::SetOption, "ARC0"},
    {"SPO##LRMON", Form::Prompt, &S::SetOption, "LRM1"},
    {"SPO##LRMOFF", Form::Prompt, &S::SetOption, "LRM0"},
    {"SPO##AAE", Form::Prompt, &S::SetOption, "OAA1"},
    {"SPO##AAD", Form::Prompt, &S::SetOption, "OAA0"},
    {"SPO##DAE", Form::Prompt, &S::SetOption, "DA1"},
    {"SPO##DAD", Form::Prompt, &S::SetOption, "DA0"},
    {"SPO##DBGON", Form::Prompt, &S::SetOption, "DBG1"},
    {"SPO##DBGOFF", Form::Prompt, &S::SetOption, "DBG0"},
    {"SPO##AV##", Form::Prompt, &S::SetOption, "AV"},
    {"SPO##ON", Form::Prompt, &S::SwitchOutput, "1"},
    {"SPO##OFF", Form::Prompt, &S::SwitchOutput, "0"},
    {"SPE0AFGET", Form::Block, &S::AudioFormat, ""},
    {"SPD0AFGET", Form::Block, &S::AudioFormat, ""},
    {"SPC#RLY ON", Form::Prompt, &S::SetOption, "RLY1"},
    {"SPC#RLY OFF", Form::Prompt, &S::SetOption, "RLY0"},
    // The DSP matrix's control ports ("SPOC03IRR2S03": CAT5 output port 3, IR,
    // source kind 2 number 3; "SPE01TRO5"): key letter and control type.
    {"SPE##IRR#S##", Form::Prompt, &S::ControlPort, "X0"},
    {"SPE##IR#S##", Form::Prompt, &S::ControlPort, "X0"},
    {"SPE##RSS#S##", Form::Prompt, &S::ControlPort, "X1"},
    {"SPE##RS#S##", Form::Prompt, &S::ControlPort, "X1"},
    {"SPE##TRO*", Form::Prompt, &S::ControlPort, "X2"},
    {"SPI##IRR#S##", Form::Prompt, &S::ControlPort, "I0"},
    {"SPI##IR#S##", Form::Prompt, &S::ControlPort, "I0"},
    {"SPI##RSS#S##", Form::Prompt, &S::ControlPort, "I1"},
    {"SPI##RS#S##", Form::Prompt, &S::ControlPort, "I1"},
    {"SPI##TRO*", Form::Prompt, &S::ControlPort, "I2"},
    {"SPOH##IRR#S##", Form::Prompt, &S::ControlPort, "O0"},
    {"SPOH##IR#S##", Form::Prompt, &S::ControlPort, "O0"},
    {"SPOH##RSS#S##", Form::Prompt, &S::ControlPort, "O1"},
    {"SPOH##RS#S##", Form::Prompt, &S::ControlPort, "O1"},
    {"SPOH##TRO*", Form::Prompt, &S::ControlPort, "O2"},
    {"SPOC##IRR#S##", Form::Prompt, &S::ControlPort, "C0"},
    {"SPOC##IR#S##", Form::Prompt, &S::ControlPort, "C0"},
    {"SPOC##RSS#S##", Form::Prompt, &S::ControlPort, "C1"},
    {"SPOC##RS#S##", Form::Prompt, &S::ControlPort, "C1"},
    {"SPOC##TRO*", Form::Prompt, &S::ControlPort, "C2"},
    // Any other set command.
    {"SP*", Form::Prompt, &S::Nothing, ""},
};

namespace {

// Indexed by the last digit of "SPB#RSB#", so the order is part of the protocol: 0 is 115200 and 4
// is 9600.
const int kSerialSpeeds[] = {115200, 57600, 38400, 19200, 9600, 4800};

// The attribute makes the compiler check the arguments against the format. It stands on a
// declaration of its own because GCC does not accept it in this place on a definition.
std::string Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Printf(const char* format, ...)
{
    // Text beyond 511 characters is cut off without notice, so longer answers are joined from
    // several calls.
    char buf[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    return buf;
}

// Reads the leading number and stops at the first character that does not belong to it; without
// digits the result is 0. Callers rely on the stop: "2]<5000>" gives 2 and "5000.000.000.000"
// gives 5000.
int ToInt(const std::string& text)
{
    return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}

// Two upper-case digits per byte, without separators: 192, 168, 1, 50 becomes "C0A80132".
std::string Hex(const uint8_t* bytes, int count)
{
    std::string s;
    for (int i = 0; i < count; ++i)
        s += Printf("%02X", bytes[i]);
    return s;
}

// Pairs of hex digits, separators skipped ("3AC417000001", "3a:c4:17:00:00:01").
void ParseHex(const std::string& text, uint8_t* bytes, int count)
{
    // Keeping just the hex digits first lets one loop read the plain and the separated spelling
    // alike.
    std::string digits;
    for (char c : text)
        if (std::isxdigit(static_cast<unsigned char>(c)))
            digits += c;
    // Fills all count bytes whatever the length of the text. A byte needs both of its digits:
    // "3AC41" gives 3A, C4 and then zeros, the lone 1 being dropped. An empty text clears the
    // whole field.
    for (int i = 0; i < count; ++i)
        bytes[i] = i * 2 + 1 < int(digits.size())
                       ? static_cast<uint8_t>(std::strtol(digits.substr(i * 2, 2).c_str(), nullptr, 16))
                       : 0;
}

// Dotted decimal, each part read as decimal ("192.168.001.050").
void ParseDotted(const std::string& text, uint8_t* bytes)
{
    // Parts the text does not give stay 0, so "10.1" becomes 10.1.0.0.
    int part[4] = {0, 0, 0, 0};
    int n = 0;
    for (char c : text) {
        if (c == '.') {
            // The fourth dot ends the reading, which keeps n within the four parts.
            if (++n == 4)
                break;
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            // Built digit by digit in base ten, so the leading zeros of "050" do no harm and give
            // 50. Characters other than digits and dots are passed over.
            part[n] = part[n] * 10 + (c - '0');
        }
    }
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<uint8_t>(part[i]);
}

// Pads each part to three digits, giving 15 characters in all; ParseDotted reads the same form
// back.
std::string Dotted3(const uint8_t* b)
{
    return Printf("%03u.%03u.%03u.%03u", b[0], b[1], b[2], b[3]);
}

std::string ColonMac(const uint8_t* b)
{
    return Printf("%02X:%02X:%02X:%02X:%02X:%02X", b[0], b[1], b[2], b[3], b[4], b[5]);
}

// Takes off trailing blanks only, which undoes the padding of McPaddedName. Leading blanks stay,
// and a name of nothing but blanks becomes empty.
std::string Trimmed(std::string s)
{
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

// An empty end counts as no match, although every string ends with one. Without that test, a unit
// with no wake text set would be woken by each byte it gets.
bool EndsWith(const std::string& s, const std::string& end)
{
    return !end.empty() && s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

// One received command, split for the handlers.
struct McConsoleSim::Command {
    // Set by RunApi and RunAscii before the handler is called; Key and most handlers read it
    // without a check.
    const Row* row = nullptr;
    std::string text;               // as received, without parentheses or CR
    // -1 means no bracket was given, as 0 is a port number of its own: "[0]" leads to keys such as
    // "AP0".
    int index = -1;                 // "[n]" of a parenthesised command
    std::vector<std::string> args;  // "<a,b,c>" of a parenthesised command
    std::vector<int> numbers;       // the '#' groups of an ASCII row, in order
    std::string rest;               // what an ASCII row's '*' matched
    std::string Key(bool save) const;
    // The value of a write: the last argument of a parenthesised command, or else the text behind
    // an ASCII command word.
    int Value() const { return args.empty() ? ToInt(rest) : ToInt(args.back()); }
};

// The state key of a read or write: the row's key, then the port: "[n]", or
// the arguments other than a write's value ("ReadGN<2,1>" and
// "SaveGN<2,1,v>" both "GN2.1").
std::string McConsoleSim::Command::Key(bool save) const
{
    // A bracketed port settles the key by itself and the arguments are left out of it:
    // "SaveAP[2]<5000>" gives "AP2".
    std::string k = row->key;
    if (index >= 0)
        return k + std::to_string(index);
    // A write's last argument is its value and stays out of the key, so "SaveSA<7>" leaves no port
    // and the key is plain "SA".
    size_t n = args.size() - (save && !args.empty() ? 1 : 0);
    // Going through ToInt brings "02" and "2" to the same key. The dot goes between arguments, not
    // before the first: "GN2.1", the form WritePortSetting stores and StatusReport looks up.
    for (size_t i = 0; i < n; ++i)
        k += (i ? "." : "") + std::to_string(ToInt(args[i]));
    return k;
}

namespace {

// Compares a whole line with one pattern and collects its numbers and rest in cmd. On failure cmd
// may hold part of a match, so its contents count only when the result is true.
bool MatchAscii(const char* pattern, const std::string& line, McConsoleSim::Command& cmd)
{
    size_t at = 0;
    // RunAscii passes the same Command for row after row, and a row that failed halfway may have
    // left numbers behind.
    cmd.numbers.clear();
    cmd.rest.clear();
    for (const char* p = pattern; *p; ++p) {
        // Ends the match at once, so a '*' makes sense only as a pattern's last character. The
        // rest may be empty: "SPCWN" alone matches "SPCWN*".
        if (*p == '*') {
            cmd.rest = line.substr(at);
            return true;
        }
        // A run of '#' is one number with exactly that many digits. "SPI03AS1" against "SPI##AS#"
        // gives the numbers 3 and 1, while "SPI3AS1" does not match.
        if (*p == '#') {
            int v = 0;
            for (; *p == '#'; ++p, ++at) {
                if (at >= line.size() || !std::isdigit(static_cast<unsigned char>(line[at])))
                    return false;
                v = v * 10 + (line[at] - '0');
            }
            // The inner loop stopped on the character behind the run; stepping back lets the outer
            // loop's increment land on it instead of skipping it.
            --p;
            cmd.numbers.push_back(v);
            continue;
        }
        if (at >= line.size() || line[at] != *p)
            return false;
        ++at;
    }
    // Leftover characters mean no match, which is why "STA" does not take "STAA".
    return at == line.size();
}

}  // namespace

// Looks up with find, so that reading adds no entry to the map. A value not yet written reads as
// 0.
int McUnitState::Value(const std::string& key) const
{
    auto it = values.find(key);
    return it == values.end() ? 0 : it->second;
}

// Tells a value that was not written from one stored as 0, which Value cannot.
int McUnitState::ValueOr(const std::string& key, int fallback) const
{
    auto it = values.find(key);
    return it == values.end() ? fallback : it->second;
}

void McUnitState::Resize(int in, int out)
{
    // Both counts are held within 0 to 32. They are set before the lists grow, because the default
    // routes below use the new input count.
    inputs = std::max(0, std::min(in, 32));
    outputs = std::max(0, std::min(out, 32));
    // The lists only grow. After a smaller size the extra names and states stay and return when
    // the unit grows again. The length of inputNames stands for all four input lists, so they must
    // be kept equally long; the handlers' checks against inputs rely on that.
    for (int i = int(inputNames.size()); i < inputs; ++i) {
        inputNames.push_back("Input " + std::to_string(i + 1));
        inputANames.push_back("Input " + std::to_string(i + 1) + "A");
        inputPNames.push_back("Input " + std::to_string(i + 1) + "P");
        inputOn.push_back(1);
    }
    for (int o = int(outputNames.size()); o < outputs; ++o) {
        outputNames.push_back("Output " + std::to_string(o + 1));
        outputOn.push_back(1);
        // Spreads the new outputs over the inputs in turn, numbered from 1: with 2 inputs, four
        // outputs get 1, 2, 1, 2. 0 stands for no input. Routes already present are not touched.
        route.push_back(inputs > 0 ? o % inputs + 1 : 0);
    }
}

// Cuts or pads the name to the unit's fixed field, 8 characters for types 1, 2 and 10 and 16 for
// the others. For type 10, "Conference" becomes "Conferen" and "Hall" gets four blanks.
std::string McPaddedName(int typeCode, const std::string& name)
{
    size_t width = typeCode == 10 || typeCode == 2 || typeCode == 1 ? 8 : 16;
    std::string s = name.substr(0, width);
    s.resize(width, ' ');
    return s;
}

McConsoleSim::McConsoleSim(int typeCode, std::string modelWord, McConsoleSettings settings,
                           std::shared_ptr<McUnitState> state)
    : m_type(typeCode), m_model(std::move(modelWord)), m_settings(std::move(settings)), m_state(std::move(state))
{
    // A state handed in is used as it is, so several consoles can show one unit. Only a state made
    // here gets its size from the model word.
    if (!m_state) {
        m_state = std::make_shared<McUnitState>();
        int in = 2, out = 2;
        // Reads the single digits on both sides of the first 'x': a model word with "4x2" makes 4
        // inputs and 2 outputs. Without such digits the size stays 2 by 2.
        size_t x = m_model.find('x');
        if (x != std::string::npos && x > 0 && std::isdigit(static_cast<unsigned char>(m_model[x - 1])) &&
            x + 1 < m_model.size() && std::isdigit(static_cast<unsigned char>(m_model[x + 1]))) {
            in = m_model[x - 1] - '0';
            out = m_model[x + 1] - '0';
        }
        m_state->Resize(in, out);
    }
    // Type 34 ignores parenthesised commands until its wake text has come in; ASCII lines are not
    // held back by this.
    m_needsWake = typeCode == 34;
}

std::string McConsoleSim::Feed(std::string_view bytes)
{
    // The result covers the bytes of this call alone. An unfinished command stays in m_in, so a
    // command may arrive split over several calls and is answered by the call that brings its end.
    m_out.clear();
    for (char c : bytes) {
        if (!m_hook) {
            Take(c);
            continue;
        }
        // With a hook set, the console gets what the hook puts into passOn, not the byte itself.
        // The hook also gets m_out, so whatever it writes there stands in order with the console's
        // own answers.
        std::string passOn;
        m_hook->Take(c, passOn, m_out);
        for (char p : passOn)
            Take(p);
    }
    return m_out;
}

void McConsoleSim::Take(char c)
{
    // The tail needs to be no longer than the longer of the two texts it is compared with. It is
    // kept apart from m_in, which is emptied at each command's end and would lose a text that
    // holds a carriage return.
    const size_t keep = std::max(m_settings.wakeText.size(), m_settings.sleepText.size());
    m_tail += c;
    if (m_tail.size() > keep)
        m_tail.erase(0, m_tail.size() - keep);

    if (!m_in.empty() && m_in[0] == '(') {
        m_in += c;
        // Once a '<' has come, a ')' ends the command only right behind a '>'. A value may
        // therefore hold parentheses: in "(SaveUN<Hall (2)>)" the ')' after the 2 is part of the
        // name.
        const bool hasValue = m_in.find('<') != std::string::npos;
        if (c == ')' && (!hasValue || m_in[m_in.size() - 2] == '>')) {
            RunApi(m_in.substr(1, m_in.size() - 2));
            m_in.clear();
        } else if ((c == '(' && !hasValue) || m_in.size() > 512) {
            // "(Rea(ReadDN)" thus still runs ReadDN. Inside a value a '(' is plain text, unless
            // the length limit has been passed.
            m_in = c == '(' ? "(" : "";  // a new word begins; an endless one is dropped
        } else if (c == '\r' && !hasValue) {
            // A carriage return gives up a word that was not closed, so that the ASCII lines after
            // it are not swallowed.
            m_in.clear();
        }
    } else if (m_in.empty() && c == '(') {
        // A parenthesis opens a command only at the start of the input; within an ASCII line, as
        // in "SPCWNHall (2)", it is an ordinary character.
        m_in = "(";
    } else if (c == '\r') {
        // An empty line is run as well: RunAscii answers a bare carriage return while the console
        // is unopened.
        RunAscii(m_in);
        m_in.clear();
    } else if (!(c == '\n' && m_in.empty())) {
        // Skips the line feed of a CR LF pair, which would otherwise become the first character of
        // the next line and spoil its match.
        m_in += c;
        if (m_in.size() > 512)
            m_in.clear();
    }

    // After the command the byte ended, so that a sleep text right behind a
    // command's ")" puts the unit to sleep only after it answered.
    if (EndsWith(m_tail, m_settings.wakeText))
        m_woken = true;
    else if (EndsWith(m_tail, m_settings.sleepText))
        m_woken = false;
}

namespace {

// Puts the handler's text into the frame the row asks for. Done, Okay, DoneClock and Silent drop
// the payload, so a handler may return text that some of its rows do not send.
std::string Wrap(Form form, const std::string& payload, const std::string& prompt)
{
    switch (form) {
    case Form::Word:
        return "(" + payload + ")";
    case Form::Identity:
        // A unit without an identity word has to stay quiet here; "()" would count as an answer.
        return payload.empty() ? std::string() : "(" + payload + ")";
    case Form::Done:
        return "(DONE)";
    case Form::Okay:
        return "(OKAY)";
    case Form::DoneClock:
        return "(Done)";
    case Form::Report:
        return payload + prompt;
    case Form::Prompt:
        return "\r\n" + payload + "\r\n" + prompt;
    case Form::Block:
    case Form::Ack:
        return "<user>" + payload + "</user>";
    case Form::AckPrompt:
        return "<user>" + payload + "</user>\r\n" + prompt;
    case Form::NetAck:
        return payload + "[SUCCESS]";
    case Form::Clock:
        return payload;
    case Form::Silent:
        break;
    }
    // Reached by Silent. The switch has no default, so a compiler's switch warning can point out a
    // Form that was added but not handled.
    return {};
}

}  // namespace

// Runs one parenthesised command, given without its outer parentheses. A word found in no row is
// logged and gets no answer, not even an echo.
void McConsoleSim::RunApi(const std::string& text)
{
    // Logged before the mute and sleep checks, so the log also shows commands that got no answer.
    m_log.push_back("(" + text + ")");
    if (m_mute || (m_needsWake && !m_woken))
        return;  // a sleeping unit ignores its console
    Command cmd;
    cmd.text = text;
    // The word ends at the first bracket of either kind, or at the end of the text:
    // "SaveAP[2]<5000>" gives "SaveAP".
    size_t end = text.find_first_of("<[");
    std::string word = text.substr(0, end);
    size_t bracket = text.find('[');
    if (bracket != std::string::npos)
        cmd.index = ToInt(text.substr(bracket + 1));
    size_t lt = text.find('<');
    // A value without its closing '>' is ignored and leaves args empty. "<>" gives one empty
    // argument, which is not the same: "SaveUN<>" clears the name, "SaveUN" leaves it alone.
    if (lt != std::string::npos && text.back() == '>') {
        std::string inner = text.substr(lt + 1, text.size() - lt - 2);
        // Only numeric lists are split; a name may hold a comma.
        bool list = inner.find_first_not_of("0123456789,-") == std::string::npos;
        if (!list) {
            cmd.args.push_back(inner);
        } else {
            size_t from = 0;
            for (;;) {
                // At the last item comma is npos, and substr then takes everything up to the end.
                // "2,1,500" becomes three arguments.
                size_t comma = inner.find(',', from);
                cmd.args.push_back(inner.substr(from, comma - from));
                if (comma == std::string::npos)
                    break;
                from = comma + 1;
            }
        }
    }
    for (const Row& row : McConsoleTables::kApiRows) {
        if (word == row.pattern) {
            cmd.row = &row;
            // A mode word ("(Service)" behind the opening) is taken without an
            // echo: a stray word after the identity would read as a second answer.
            if (row.form != Form::Silent && m_echo != McEcho::None) {
                // The echo goes out before the handler's answer and holds the word alone, without
                // port or value.
                std::string echo = word;
                if (m_echo == McEcho::Lower)
                    for (char& ch : echo)
                        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
                m_out += "(" + echo + ")";
            }
            std::string payload = (this->*row.handler)(cmd);
            m_out += Wrap(row.form, payload, Prompt());
            return;
        }
    }
}

// Runs one ASCII line, given without its carriage return. Lines that match no row stay unanswered;
// any line beginning with "SP" finds at least the table's last row.
void McConsoleSim::RunAscii(const std::string& received)
{
    // The line is logged as it came, with the address a multi-drop command carries.
    m_log.push_back(received);
    if (m_mute)
        return;
    std::string line = received;
    // A multi-drop unit (type 11) takes "A##" before a command and answers
    // only to its own address.
    if (m_type == 11 && line.size() > 3 && line[0] == 'A' && std::isdigit(static_cast<unsigned char>(line[1])) &&
        std::isdigit(static_cast<unsigned char>(line[2])) && std::isupper(static_cast<unsigned char>(line[3]))) {
        // With SA at 5, "A05STA" runs as "STA" and "A06STA" is dropped in silence. SaveSA and
        // SPCSID both change this address. A line without an address is run whatever SA holds.
        if (ToInt(line.substr(1, 2)) != m_state->Value("SA"))
            return;
        line.erase(0, 3);
    }
    // Take recognises these texts by the raw bytes, but their carriage returns also bring their
    // parts here as lines. Empty lines are left out of the test, since a lone "\r" is found in any
    // text holding one and the prompt below would not be sent.
    if (!line.empty() && (m_settings.wakeText.find(line + "\r") != std::string::npos ||
                          m_settings.sleepText.find(line + "\r") != std::string::npos))
        return;  // a line of the wake or sleep text
    if (line.empty()) {
        // A console not yet opened answers a bare carriage return with its
        // prompt (the probe of a unit of unknown model); an opened one stays
        // quiet, so the carriage return that leads the clock commands adds
        // nothing to their answers.
        if (!m_opened)
            m_out += "\r\n" + Prompt();
        return;
    }
    Command cmd;
    cmd.text = line;
    for (const Row& row : McConsoleTables::kAsciiRows) {
        if (MatchAscii(row.pattern, line, cmd)) {
            cmd.row = &row;
            std::string payload = (this->*row.handler)(cmd);
            // A copy, because the exception below changes the form for this answer and the table
            // row is constant.
            Form form = row.form;
            // These models end the address write with the command's own word.
            if (row.handler == &S::Applied && line == "SPCETIPB" &&
                (m_type == 12 || m_type == 13 || (m_type >= 17 && m_type <= 27) || m_type == 46))
                payload = "SPCETIPB", form = Form::Clock;
            // A type-2 unit ends its report without a prompt (see StatusReport).
            m_out += Wrap(form, payload, form == Form::Report && m_type == 2 ? std::string() : Prompt());
            return;
        }
    }
}

// ---------------------------------------------------------------- handlers

std::string McConsoleSim::Open(const Command&)
{
    // An identity other than 1 or 2 gives an empty word. The choice yields a temporary string,
    // which the reference keeps alive until the method returns.
    const std::string& word = m_identity == 1 ? m_settings.identityWord1
                              : m_identity == 2 ? m_settings.identityWord2
                                                : std::string();
    // Only a unit that gave its identity counts as opened; from then on RunAscii no longer answers
    // a bare carriage return.
    if (!word.empty())
        m_opened = true;
    return word;
}

// For commands whose whole answer lies in the row's form, such as "(DONE)", "(OKAY)" or the
// prompt.
std::string McConsoleSim::Nothing(const Command&)
{
    return {};
}

// Changes nothing, as the write handlers put values into the state at once. The text is sent under
// Ack and dropped under Done. RunAscii compares a row's handler with this method to find the
// address write, so that row has to keep it.
std::string McConsoleSim::Applied(const Command&)
{
    return "Settings applied";
}

std::string McConsoleSim::ReadDN(const Command&)
{
    // A name set in the state wins over the one derived from the model word, and is sent without
    // padding.
    if (!m_state->deviceName.empty())
        return m_state->deviceName;
    if (m_type == 34)
        return McPaddedName(34, m_model);
    // Type 32 gives its model without the three characters "ZV-".
    if (m_type == 32 && m_model.rfind("ZV-", 0) == 0)
        return m_model.substr(3);
    return m_model;
}

std::string McConsoleSim::ReadUN(const Command&)
{
    return McPaddedName(m_type, m_state->name);
}

std::string McConsoleSim::ReadVersion(const Command& cmd)
{
    // Copied into a std::string so that == compares the text, not the pointers. Any key besides
    // the three tested here, in the table "RD", gives the release date.
    const std::string k = cmd.row->key;
    const McUnitState& s = *m_state;
    return k == "BV" ? s.bootVersion : k == "AV" ? s.appVersion : k == "MV" ? s.videoVersion : s.releaseDate;
}

std::string McConsoleSim::ReadHex(const Command& cmd)
{
    const std::string k = cmd.row->key;
    McUnitState& s = *m_state;
    if (k == "MC")
        return Hex(s.mac, 6);
    if (k == "VMC")
        return Hex(s.videoMac, 6);
    // The MAC keys have returned above with six bytes; these fields have four. A key that is
    // neither "IP" nor "SM" means the gateway.
    return Hex(k == "IP" ? s.ip : k == "SM" ? s.mask : s.gateway, 4);
}

// The port goes both ways low byte first ("1700" is 23): ReadPT answers the
// bytes SavePT stored.
std::string McConsoleSim::ReadPort(const Command&)
{
    // 5000 is 1388 in hex and goes out as "8813".
    return Printf("%02X%02X", m_state->port & 255, (m_state->port >> 8) & 255);
}

std::string McConsoleSim::ReadNumber(const Command& cmd)
{
    // For a read, all arguments belong to the key: "ReadGN<2,1>" looks up "GN2.1". A value not yet
    // written answers 0.
    return std::to_string(m_state->Value(cmd.Key(false)));
}

std::string McConsoleSim::ReadSerial(const Command& cmd)
{
    // The port comes from the first argument, not from "[n]", and is 0 if missing. The clamp keeps
    // it within serial, which therefore needs 33 entries.
    int port = cmd.args.empty() ? 0 : std::clamp(ToInt(cmd.args[0]), 0, 32);
    const McSerialPort& p = m_state->serial[port];
    return Printf("%d,%d,%d,%d", p.baud, p.length, p.parity, p.stop);
}

std::string McConsoleSim::ReadText(const Command& cmd)
{
    // Uses the row's key without Key, so a port in the command makes no difference. The answer
    // carries its label, as in "SSS:0".
    return std::string(cmd.row->key) + ":" + std::to_string(m_state->Value(cmd.row->key));
}

std::string McConsoleSim::SaveUN(const Command& cmd)
{
    // Trimmed here because ReadUN pads again; a padded name sent back by a client is then stored
    // without its blanks.
    if (!cmd.args.empty())
        m_state->name = Trimmed(cmd.args[0]);
    return {};
}

std::string McConsoleSim::SaveHex(const Command& cmd)
{
    const std::string k = cmd.row->key;
    McUnitState& s = *m_state;
    // Without an argument the empty text goes on to ParseHex, which sets the field to zeros.
    const std::string v = cmd.args.empty() ? std::string() : cmd.args[0];
    if (k == "MC")
        ParseHex(v, s.mac, 6);
    else
        ParseHex(v, k == "IP" ? s.ip : k == "SM" ? s.mask : s.gateway, 4);
    return {};
}

std::string McConsoleSim::SavePort(const Command& cmd)
{
    uint8_t b[2];
    ParseHex(cmd.args.empty() ? std::string() : cmd.args[0], b, 2);
    // Low byte first, as in ReadPort: "8813" gives 136 + 256 * 19 = 5000.
    m_state->port = b[0] + 256 * b[1];
    return {};
}

std::string McConsoleSim::SaveNumber(const Command& cmd)
{
    // "SaveGN<2,1,500>" stores 500 under "GN2.1". Without a value nothing is stored, though the
    // answer is still "(DONE)". Values are kept as sent, with no range check.
    if (!cmd.args.empty())
        m_state->values[cmd.Key(true)] = cmd.Value();
    return {};
}

std::string McConsoleSim::SaveSerial(const Command& cmd)
{
    // Takes exactly port, speed, length, parity and stop, as in "SaveRS<2,9600,8,0,1>". Any other
    // count changes nothing and is acknowledged all the same. The values are assigned in the order
    // of McSerialPort's fields.
    if (cmd.args.size() == 5) {
        McSerialPort& p = m_state->serial[std::clamp(ToInt(cmd.args[0]), 0, 32)];
        p = {ToInt(cmd.args[1]), ToInt(cmd.args[2]), ToInt(cmd.args[3]), ToInt(cmd.args[4])};
    }
    return {};
}

std::string McConsoleSim::SaveVersion(const Command& cmd)
{
    // The choice yields the field itself, so the assignment writes into the state. The table sends
    // just "AV" and "RD" here.
    if (!cmd.args.empty())
        (std::string(cmd.row->key) == "AV" ? m_state->appVersion : m_state->releaseDate) = cmd.args[0];
    return {};
}

std::string McConsoleSim::Status(const Command&)
{
    return StatusReport(false);
}

std::string McConsoleSim::StatusAll(const Command&)
{
    return StatusReport(true);
}

// Builds the report from top to bottom: family header, network, inputs and outputs, the family's
// own part and, for full, the control ports. Clients read several parts by fixed width, so blanks
// and padding in the texts are part of the format. The state is only read.
std::string McConsoleSim::StatusReport(bool full) const
{
    const McUnitState& s = *m_state;
    const std::string dashes = "------------------------------------------------------------\r\n";
    std::string r = full ? "STAA\r\n" : "STA\r\n";
    r += "Vantrel AV Systems\r\n" + dashes;
    // The header line by family, as the units print it.
    const std::string model = ReportModel();
    // Mind the labels: here "MV" is appVersion and "AV" is videoVersion, while ReadAV answers
    // appVersion and ReadMV answers videoVersion.
    if (m_type >= 37 && m_type <= 42) {
        // Boot, main ("MV") and video processor ("AV") versions, in that order.
        r += model + " F/W Version : BV" + s.bootVersion + ",MV" + s.appVersion + ",AV" + s.videoVersion + " --\r\n";
        // The name in its 16-character field, read as a fixed width.
        r += "Device Name = " + McPaddedName(m_type, s.name) + " --\r\n";
        r += Printf("System ID = %04d --\r\n", s.Value("SA"));
    } else if (m_type == 1 || m_type == 2 || m_type == 10) {
        r += model + " Status --\r\n";
        r += "Unit Name : " + McPaddedName(m_type, s.name) + " F/W Version : " + s.appVersion + " --\r\n";
    } else if (m_type == 12 || m_type == 13) {
        // Both generations of the "G" matrices: address, name and three versions.
        r += model + Printf(", System Address = %02d, Device Name: ", s.Value("SA")) + s.name + " --\r\n";
        r += "Main F/W Ver: " + s.appVersion + ", I/O F/W Ver: " + s.videoVersion + ", IPM F/W Ver: " +
             s.bootVersion + " --\r\n";
    } else if ((m_type >= 17 && m_type <= 23) || m_type == 26 || m_type == 27) {
        // The name runs into the line's "--": a blank before it would be read
        // as part of the name.
        r += model + Printf(", System Address = %02d, Device Name: ", s.Value("SA")) + s.name + "--\r\n";
        // Types 22 and 23 print their one version after "F/W Version : ", in
        // a field of eight (read as the field's first eight characters).
        if (m_type == 22 || m_type == 23)
            r += "F/W Version : " + Printf("%-8s", s.appVersion.c_str()) + " --\r\n";
        else
            r += "Main F/W Ver: " + s.appVersion + ", Splitter Ver: " + s.videoVersion + ", CEC Ver: " +
                 s.bootVersion + " --\r\n";
    } else if (m_type >= 24 && m_type <= 27) {
        // In effect this is for types 24 and 25, as the branch above has already taken 26 and 27.
        r += model + " F/W Version : " + s.appVersion + " --\r\n";
    } else if (m_type == 32) {
        r += "Model: " + model + " F/W Version : " + s.appVersion + " --\r\n";
        r += "Device Name = " + McPaddedName(m_type, s.name) + " --\r\n";
    } else {
        r += model + Printf(" System Address = %02d F/W Version : ", s.Value("SA")) + s.appVersion + " --\r\n";
        r += "Device Name = " + McPaddedName(m_type, s.name) + " --\r\n";
    }
    r += FamilyHeaderLines();
    r += "MAC Address = " + ColonMac(s.mac) + " --\r\n";
    r += "Host IP Address = " + Dotted3(s.ip) + " --\r\n";
    r += "Net Mask = " + Dotted3(s.mask) + " --\r\n";
    r += "Router IP Address = " + Dotted3(s.gateway) + " --\r\n";
    r += Printf("TCP Port = %-5d --\r\n", s.port);
    // The extra blank behind "Enable" makes both texts equally long, so the following columns do
    // not shift.
    r += s.Value("ND") ? "DHCP = Enable  --\r\n" : "DHCP = Disable --\r\n";
    if (m_type >= 37 && m_type <= 42) {
        // The video port's own network; its MAC is read as a 20-character field.
        r += dashes;
        r += "Video over IP Network Setting Status\r\n";
        r += "MAC Address = " + ColonMac(s.videoMac) + "   --\r\n";
        // 0 means DHCP, which is also what a unit reports before SPAETMOD has set the mode.
        r += s.Value("VMOD") ? "IP Mode = Static --\r\n" : "IP Mode = DHCP   --\r\n";
        r += "Host IP Address = " + Dotted3(s.videoIp) + " --\r\n";
        r += "Net Mask = " + Dotted3(s.videoMask) + " --\r\n";
        r += "Router IP Address = " + Dotted3(s.videoGateway) + " --\r\n";
    }
    r += dashes;
    // Most families print plain video input and output lists; the matrix
    // with audio (11) prints them before its audio part.
    const std::string family = FamilyStatus();
    // Also called for type 11, whose family part is not empty but comes after these lists. A
    // family that prints its own lists skips this block, or its ports would appear twice.
    if (family.empty() || m_type == 11) {
        r += "Video Input Status\r\n";
        for (int i = 0; i < s.inputs; ++i)
            r += Printf("%02d: Name = %-16s, Input = %s --\r\n", i + 1, s.inputNames[size_t(i)].c_str(),
                        s.inputOn[size_t(i)] ? "ON " : "OFF");
        r += "Video Output Status\r\n";
        for (int o = 0; o < s.outputs; ++o)
            r += Printf("%02d: Input = %02d, Name = %-16s, Output = %s --\r\n", o + 1, s.route[size_t(o)],
                        s.outputNames[size_t(o)].c_str(), s.outputOn[size_t(o)] ? "ON " : "OFF");
    }
    r += family;
    if (full) {
        r += "Control I/O Ports Status\r\n";
        // "AP0" is the key that "SaveAP[0]<5000>" writes; the ports 1 to 3 below use "AP1" to
        // "AP3".
        r += Printf("-- Main : TCP = %d --\r\n", s.Value("AP0"));
        for (int n = 1; n <= 3; ++n) {
            const McSerialPort& p = s.serial[n];
            const std::string k = std::to_string(n);
            // The keys are those WritePortSetting and SaveNumber store: "SPB2OGD0500" leaves 500
            // in "GN2.1", printed as OGD=0500 for I/O2. The part after the dot is 0 for IGD and 1
            // for OGD.
            r += Printf("-- I/O%d: CM=%d, PM=%d, OSL=%d, RS=%d-%d-%d-%d, IRS=%d --       TCP=%04d, IGD=%04d, OGD=%04d --\r\n",
                        n, s.Value("CM" + k), s.Value("PM" + k), s.Value("RSO" + k), p.baud, p.length, p.parity,
                        p.stop, s.Value("IRS" + k), s.Value("AP" + k), s.Value("GN" + k + ".0"),
                        s.Value("GN" + k + ".1"));
        }
    }
    if (m_type == 2) {
        // No prompt: the report ends with a section of 423 characters that
        // begins "-- 08: Input = ", which is how its end is told.
        const size_t kTail = 423;
        // A unit with fewer than eight outputs has no eighth route to show and prints 00.
        std::string tail = Printf("-- 08: Input = %02d, Mode = AV --\r\n", s.outputs >= 8 ? s.route[7] : 0);
        // Adds whole dashed lines while the final CR LF still fits behind them. This also keeps
        // the subtraction below from going under zero, where an unsigned size would wrap round to
        // a huge count.
        while (tail.size() + dashes.size() + 2 <= kTail)
            tail += dashes;
        // Blanks fill what the dashed lines left over, so that the section comes to exactly kTail
        // characters.
        tail += std::string(kTail - tail.size() - 2, ' ') + "\r\n";
        r += tail;
    }
    return r;
}

// The name in the report's header, which can differ from the model word. A name set in the state
// comes first, then the fixed names of some types, then the model word.
std::string McConsoleSim::ReportModel() const
{
    if (!m_state->reportModel.empty())
        return m_state->reportModel;
    // In the order of types 37 to 42: type 40 takes entry 3, "ZV-NX5700DEC". The list and the
    // range tested below have to change together.
    static const char* const kAvOverIp[] = {"ZV-NX470ENC", "ZV-NX470DEC", "ZV-NX5700ENC",
                                            "ZV-NX5700DEC", "ZV-NX370ENC", "ZV-NX370DEC"};
    if (m_type == 1 || m_type == 2)
        return m_type == 1 ? "ZV-Vex6x6CC" : "ZV-Vex8x8CC";  // spelt so in the report's header
    return m_type >= 37 && m_type <= 42 ? kAvOverIp[m_type - 37] : m_model;
}

std::string McConsoleSim::InputName(const Command& cmd)
{
    const int n = cmd.numbers[0];
    const McUnitState& s = *m_state;
    const std::string k = cmd.row->key;
    std::string name;
    // The row's key picks the list: "A", "P" or, when empty, the plain names. An input the unit
    // does not have is still answered, with a blank name.
    if (n >= 1 && n <= s.inputs)
        name = (k == "A" ? s.inputANames : k == "P" ? s.inputPNames : s.inputNames)[size_t(n - 1)];
    // Pads a short name and cuts a long one, so the field has 16 characters either way.
    name.resize(16, ' ');
    return Printf("Input %02d%s's Name : ", n, k.c_str()) + name;
}

std::string McConsoleSim::OutputName(const Command& cmd)
{
    const int n = cmd.numbers[0];
    const McUnitState& s = *m_state;
    // As with the inputs, a number outside the unit gives a blank field instead of no answer.
    std::string name = n >= 1 && n <= s.outputs ? s.outputNames[size_t(n - 1)] : std::string();
    name.resize(16, ' ');
    return Printf("Name of Output %02d : ", n) + name;
}

std::string McConsoleSim::DeviceNameBlock(const Command&)
{
    return "Device Name: " + m_state->name;
}

std::string McConsoleSim::WriteName(const Command& cmd)
{
    // Cut to 16 characters first and trimmed afterwards, so blanks left at the cut go too. This is
    // the same name that SaveUN writes and ReadUN reads; an empty rest clears it.
    m_state->name = Trimmed(cmd.rest.substr(0, 16));
    return "Device Name: " + m_state->name;
}

std::string McConsoleSim::WriteAddress(const Command& cmd)
{
    const std::string k = cmd.row->key;
    McUnitState& s = *m_state;
    if (k == "PT") {
        // The port comes in the three-digit address form, as its first part
        // ("5000.000.000.000").
        s.port = ToInt(cmd.rest);
        return Printf("TCP Port = %d", s.port);
    }
    // Points into the state itself, so ParseDotted stores the address directly. The last choice
    // stands for "VDG", the one key left.
    uint8_t* target = k == "IP"    ? s.ip
                      : k == "SM"  ? s.mask
                      : k == "DG"  ? s.gateway
                      : k == "VIP" ? s.videoIp
                      : k == "VSM" ? s.videoMask
                                   : s.videoGateway;
    ParseDotted(cmd.rest, target);
    return k + " = " + Dotted3(target);
}

std::string McConsoleSim::WriteMac(const Command& cmd)
{
    uint8_t* target = std::string(cmd.row->key) == "VMC" ? m_state->videoMac : m_state->mac;
    ParseHex(cmd.rest, target, 6);
    // The line end belongs to the text so that "[SUCCESS]" of SPCETIPC falls on a line of its own.
    // The rows with Form::Done do not send this text.
    return "MAC Address = " + ColonMac(target) + "\r\n";
}

std::string McConsoleSim::WriteNumber(const Command& cmd)
{
    // Stored under the bare key, one value for the whole unit: "SPCSID05" sets "SA" to 5, which
    // ReadSA and the address check in RunAscii then use.
    m_state->values[cmd.row->key] = ToInt(cmd.rest);
    return std::string(cmd.row->key) + " = " + std::to_string(ToInt(cmd.rest));
}

std::string McConsoleSim::WritePortSetting(const Command& cmd)
{
    const int port = cmd.numbers[0];
    const int v = cmd.numbers[1];
    const std::string k = cmd.row->key;
    McSerialPort& p = m_state->serial[port];
    // The speed comes as an index, so "SPB2RSB4" stores 9600, and an index past the list gives its
    // first speed. The other RS keys fill the same serial record. The "GN" keys carry their
    // direction behind a dot, and the port goes between: "GN.1" for port 2 becomes "GN2.1". All
    // others append the port, as in "CM2".
    if (k == "RSB")
        p.baud = v >= 0 && v < 6 ? kSerialSpeeds[v] : kSerialSpeeds[0];
    else if (k == "RSL")
        p.length = v;
    else if (k == "RSP")
        p.parity = v;
    else if (k == "RSS")
        p.stop = v;
    else if (k.rfind("GN", 0) == 0)
        m_state->values["GN" + std::to_string(port) + k.substr(2)] = v;
    else
        m_state->values[k + std::to_string(port)] = v;
    // Gives back the number as sent; for "RSB" that is the index, not the speed.
    return Printf("I/O%d %s = %d", port, k.c_str(), v);
}

std::string McConsoleSim::SwitchInput(const Command& cmd)
{
    const int n = cmd.numbers[0];
    // A number outside the unit changes nothing but is answered like any other.
    if (n >= 1 && n <= m_state->inputs)
        m_state->inputOn[size_t(n - 1)] = cmd.row->key[0] == '1';
    return Printf("Input %02d = %s", n, cmd.row->key[0] == '1' ? "ON" : "OFF");
}

std::string McConsoleSim::SwitchOutput(const Command& cmd)
{
    // Switches the output on or off and leaves its route alone, so the input it showed is kept.
    const int n = cmd.numbers[0];
    if (n >= 1 && n <= m_state->outputs)
        m_state->outputOn[size_t(n - 1)] = cmd.row->key[0] == '1';
    return Printf("Output %02d = %s", n, cmd.row->key[0] == '1' ? "ON" : "OFF");
}

// Per-input or per-output options: the row's key is the value's name, with
// the value itself as its last character where the command word carries it.
std::string McConsoleSim::SetOption(const Command& cmd)
{
    std::string k = cmd.row->key;
    // The first number is the port; a row without numbers would store under 0.
    const int n = cmd.numbers.empty() ? 0 : cmd.numbers[0];
    int v = cmd.numbers.size() > 1 ? cmd.numbers[1] : 0;
    if (k == "EDIDD" || k == "EDIDH" || k == "EDIDC") {
        // The three kinds share the value "EDID<n>", so the last one sent replaces the others, and
        // the offset tells them apart: "SPCEDID02D05" stores 256 + 5 = 261, the same with C stores
        // 133 and with H 5.
        v += k == "EDIDD" ? 256 : k == "EDIDC" ? 128 : 0;
        k = "EDID";
    } else if (cmd.numbers.size() < 2) {
        // With just a port in the command, the value is the key's last digit: "SPO03HFMH" has the
        // key "HFM2" and stores 2 under "HFM3". Keys of such rows must therefore end in one digit.
        v = k.back() - '0';
        k.pop_back();
    }
    // Input and output options share this map, so their names must differ: an input's "AA3" would
    // be overwritten if outputs did not use "OAA3".
    m_state->values[k + std::to_string(n)] = v;
    return Printf("%s %02d = %d", k.c_str(), n, v);
}

// A control port record: its type ("<letter>T<n>") and source ("<letter>S<n>",
// kind x 256 + number as the status report prints it; the third kind's value
// as sent). Kept for the next status report.
std::string McConsoleSim::ControlPort(const Command& cmd)
{
    const std::string letter(1, cmd.row->key[0]);
    const int type = cmd.row->key[1] - '0';
    const int port = cmd.numbers.empty() ? 0 : cmd.numbers[0];
    // For "SPOC03IRR2S03" the numbers are 3, 2 and 3, so the source is (2 - 1) * 256 + 3 = 259,
    // kept as "CS3" with type 0 in "CT3". "SPE01TRO5" has one number and takes 5 from the rest.
    const int source = type == 2 ? ToInt(cmd.rest)
                       : cmd.numbers.size() > 2 ? (cmd.numbers[1] - 1) * 256 + cmd.numbers[2]
                                                : 0;
    m_state->values[letter + "T" + std::to_string(port)] = type;
    m_state->values[letter + "S" + std::to_string(port)] = source;
    return {};  // the unit answers these with its prompt alone
}

// Touches the two session flags and nothing else: names, routes and values stay. Afterwards a bare
// carriage return brings the prompt again, and a type-34 unit needs its wake text.
std::string McConsoleSim::Reset(const Command& cmd)
{
    m_opened = false;  // the unit restarts: its console must be opened again
    m_woken = false;
    return cmd.text + " done, restarting";
}

std::string McConsoleSim::Preview(const Command& cmd)
{
    // The four '#' form one number, so "SPCE0012PRV" names unit 12.
    return "Preview of unit " + std::to_string(cmd.numbers[0]) + " is being generated";
}

std::string McConsoleSim::VideoMute(const Command&)
{
    return std::string("Output 0 Video Mute ") + (m_state->Value("VM") ? "Enable" : "Disable");
}

std::string McConsoleSim::AutoSense(const Command& cmd)
{
    int v = ToInt(cmd.rest);
    // Stored without a number, and so apart from the per-input "AS1", "AS2" and so on that
    // SetOption writes.
    m_state->values["AS"] = v;
    return v == 0 ? "Auto Sensing Mode is OFF" : v == 1 ? "Auto Sensing Mode is AUTO" : "Auto Sensing Mode is ON";
}

std::string McConsoleSim::AudioFormat(const Command&)
{
    return "Analog audio format " + std::to_string(m_state->Value("AF"));
}

std::string McConsoleSim::SetDate(const Command& cmd)
{
    int* c = m_state->clock;
    // Weekday, month, day, year: "3.07-17-24]" sets 3, 7, 17 and 24. Reading stops at the bracket,
    // and fields that cannot be read keep their old values.
    std::sscanf(cmd.rest.c_str(), "%d.%d-%d-%d", &c[0], &c[1], &c[2], &c[3]);
    return {};
}

std::string McConsoleSim::SetTime(const Command& cmd)
{
    int* c = m_state->clock;
    // Fills the hour, minute and second behind the four date fields, so date and time can be set
    // in either order.
    std::sscanf(cmd.rest.c_str(), "%d:%d:%d", &c[4], &c[5], &c[6]);
    return {};
}

// "hh:mm:ss, DAY, dd-mm-20yy": 25 characters, the year last.
std::string McConsoleSim::ClockText() const
{
    // The clock counts weekdays from 1 for Monday; the clamp below turns anything outside 1 to 7
    // into the nearest day, so the index stays within the list.
    static const char* const kDays[] = {"MON", "TUE", "WED", "THU", "FRI", "SAT", "SUN"};
    const int* c = m_state->clock;
    // The remainders keep numbers to two digits and so hold the text at its fixed length. Day and
    // month change places against the order of SETDATE: fields 3, 7, 17, 24 with 14:05:09 give
    // "14:05:09, WED, 17-07-2024".
    return Printf("%02d:%02d:%02d, %s, %02d-%02d-20%02d", c[4] % 100, c[5] % 100, c[6] % 100,
                  kDays[std::clamp(c[0], 1, 7) - 1], c[2] % 100, c[1] % 100, c[3] % 100);
}

std::string McConsoleSim::GetClock(const Command&)
{
    return ClockText();
}

}  // namespace zvsim
