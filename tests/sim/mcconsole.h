// The console of a simulated unit as the controller session talks to it:
// fed the bytes a host sends, it returns the bytes the unit answers. No Qt,
// no transport: zvsim_mcconsole serves it on TCP and on a pty, in-process
// tests feed it directly or through tests/support/ptypair.h.
//
// Written apart from the program's own session code, so that a test of that
// code cannot pass by sharing a mistake.
//
// Two command families:
//   parenthesised  "(ReadUN)", "(SaveUN<Lobby   >)", "(SaveRSO[3]<5>)": the
//                  unit echoes "(ReadUN)" and answers one parenthesised word
//                  ("(Lobby   )", "(DONE)", "(OKAY)", an identity word ...);
//   ASCII          "STA\r", "SPI01RN\r", "SPCETIPA192.168.001.050\r": answered
//                  with a report ending in the prompt "<model>>", a
//                  "<user>...</user>" block, "[SUCCESS]", or the clock text.
// One table row per command word (with its sub-form) says the reply form and
// the handler; see kApiRows and kAsciiRows in mcconsole.cpp.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zvsim {

// Texts the program reads from its settings (ZVMS_Pro.ini, section [Console]:
// identity_word_1, identity_word_2, wake_text, sleep_text). The identity words
// here are placeholders, not any unit's real words, and the wake and sleep
// texts are the program's defaults: a test passes the same values the program
// under test was given.
struct McConsoleSettings {
    std::string identityWord1 = "BLDUNSET";
    std::string identityWord2 = "APPLUNSET";
    std::string wakeText = "\rZMNIHSEJASHVGGLG\rGFMQNRIPGEPXKPLV\r";
    std::string sleepText = "PNOJPSNIHYZDDTIZ\r";
};

struct McSerialPort {
    int baud = 115200;
    int length = 8;
    int parity = 0;
    int stop = 1;
};

// What the unit knows about itself; write commands change it, reads report it.
struct McUnitState {
    std::string name = "SimUnit";
    std::string deviceName;   // the ReadDN answer; empty: from the model word
    std::string reportModel;  // the model in the status report's header; empty:
                              // the model word (AV-over-IP: "ZV-NX470ENC" ...,
                              // types 1 and 2 "ZV-Vex6x6CC", "ZV-Vex8x8CC")
    std::string bootVersion = "1.0.3";
    std::string appVersion = "1.4.7";
    std::string videoVersion = "2.1.4";
    std::string releaseDate = "2024-01-31";
    uint8_t mac[6] = {0x3A, 0xC4, 0x17, 0x00, 0x00, 0x01};
    uint8_t videoMac[6] = {0x3A, 0xC4, 0x17, 0x00, 0x00, 0x02};
    uint8_t ip[4] = {192, 168, 1, 50};
    uint8_t mask[4] = {255, 255, 255, 0};
    uint8_t gateway[4] = {192, 168, 1, 1};
    uint8_t videoIp[4] = {169, 254, 10, 50};
    uint8_t videoMask[4] = {255, 255, 0, 0};
    uint8_t videoGateway[4] = {169, 254, 0, 1};
    int port = 23;
    // Single values and per-port values by key: "SA" (unit address, system
    // ID), "RC", "ND", "DC", "NI", "NO", "EX", "R1".."R5", "IC", "FP", "AS"
    // (auto sensing), "VM" (video mute), "AF" (analog audio format), "VMOD"
    // (the video port's address: 0 DHCP, else static); per port
    // or input: "PM1", "AP0" (the main API port), "AP2", "GN1.1" (port 1,
    // transmit group), "GN1.0" (receive group), "PC3", "RSO3", "IRO1", "CM1",
    // "IRS1", "EDID2" ... A key never written reads 0.
    std::map<std::string, int> values = {{"SA", 1}};
    McSerialPort serial[33];
    int inputs = 2;
    int outputs = 2;
    std::vector<std::string> inputNames;  // per input: name, A-name, P-name
    std::vector<std::string> inputANames;
    std::vector<std::string> inputPNames;
    std::vector<std::string> outputNames;
    std::vector<int> inputOn;   // SPI..ON / SPI..OFF
    std::vector<int> outputOn;  // SPO..ON / SPO..OFF
    std::vector<int> route;     // per output: the 1-based input it shows
    // The camera (type 47): its two caption lines in text mode ("CLTT" 0),
    // its image names in image mode ("CLTT" 1). Its other settings are
    // values: "CW" window, "CPTZ", "CPR", "CSB" (settings button hidden),
    // "CLT" (lower thirds on), "CPOS", "CHT", "CHP", "CWT", "CWP", "CSP".
    std::vector<std::string> cameraTexts = {"Text1", "Text2"};
    // The clock as SETDATE / SETTIME last set it: day number 1 (Monday) .. 7,
    // month, day, two-digit year; hour, minute, second.
    int clock[7] = {1, 12, 14, 26, 12, 0, 0};

    int Value(const std::string& key) const;
    // The value of `key`, or `fallback` when it was never written.
    int ValueOr(const std::string& key, int fallback) const;
    // Sizes the per-input and per-output tables to `in` and `out`, naming new
    // entries "Input N" / "Output N".
    void Resize(int in, int out);
};

// Sees every byte ahead of the console (a unit's binary configuration
// session): what it puts into `passOn` reaches the console, what it appends
// to `answer` is sent back.
class McByteHook {
public:
    virtual ~McByteHook() = default;
    virtual void Take(char c, std::string& passOn, std::string& answer) = 0;
};

// How the unit echoes a parenthesised command word before its answer.
enum class McEcho { None, Exact, Lower };

class McConsoleSim {
public:
    // `typeCode`: the program's device type code of the unit; `modelWord`: the
    // word of its prompt ("ZV-ORB8x8" prompts "ZV-ORB8x8>"). Input and output
    // counts default to the model word's "NxM", else 2 and 2. `state` may be
    // shared by several consoles (one per connection of a served unit).
    McConsoleSim(int typeCode, std::string modelWord, McConsoleSettings settings = {},
                 std::shared_ptr<McUnitState> state = nullptr);

    // Takes what the host sent (any split) and returns what the unit answers.
    std::string Feed(std::string_view bytes);

    // Every command received, in order: a parenthesised one with its
    // parentheses ("(SaveUN<Lobby   >)"), an ASCII one without its carriage
    // return ("SPI01RN"; an empty line is ""); the wake and sleep texts count
    // as the lines they are made of.
    const std::vector<std::string>& Log() const { return m_log; }

    McUnitState& State() { return *m_state; }
    const McUnitState& State() const { return *m_state; }
    std::shared_ptr<McUnitState> SharedState() const { return m_state; }
    int TypeCode() const { return m_type; }
    const std::string& ModelWord() const { return m_model; }
    std::string Prompt() const { return m_model + ">"; }

    // Which identity word answers the opening (1 or 2; 0: none, the opening
    // is echoed but never answered).
    void SetIdentity(int variant) { m_identity = variant; }
    void SetEcho(McEcho echo) { m_echo = echo; }
    // Mute: logs every command, carries none out, answers nothing.
    void SetMute(bool mute) { m_mute = mute; }
    // A unit that must be woken ignores parenthesised commands until the wake
    // text came, and again after the sleep text (type 34 by default).
    void SetNeedsWake(bool needs) { m_needsWake = needs; }
    bool Woken() const { return m_woken; }
    // True once an opening was answered with an identity word.
    bool Opened() const { return m_opened; }
    // Not owned; null for none.
    void SetByteHook(McByteHook* hook) { m_hook = hook; }

    // The answers, one per reply form, for the tests and the log.
    std::string StatusReport(bool full) const;
    // The part of the status report that is the family's own, as its units
    // print it (see mcconsole_dumps.cpp); empty for the families that print
    // the plain video input and output lists.
    std::string FamilyStatus() const;
    // Lines of the family that stand between the report's header and its
    // network block (the switching mode, the auto-sensing mode).
    std::string FamilyHeaderLines() const;
    // True for the second generation of a family (the "-2" model words).
    bool SecondGeneration() const;
    std::string ReportModel() const;
    std::string ClockText() const;

    struct Command;
    using Handler = std::string (McConsoleSim::*)(const Command&);

private:
    friend struct McConsoleTables;

    void Take(char c);
    void RunApi(const std::string& text);
    void RunAscii(const std::string& line);

    std::string ReadDN(const Command&);
    std::string ReadUN(const Command&);
    std::string ReadVersion(const Command&);
    std::string ReadHex(const Command&);
    std::string ReadPort(const Command&);
    std::string ReadNumber(const Command&);
    std::string ReadSerial(const Command&);
    std::string ReadText(const Command&);
    std::string Open(const Command&);
    std::string Nothing(const Command&);
    std::string SaveUN(const Command&);
    std::string SaveHex(const Command&);
    std::string SavePort(const Command&);
    std::string SaveNumber(const Command&);
    std::string SaveSerial(const Command&);
    std::string SaveVersion(const Command&);
    std::string Status(const Command&);
    std::string StatusAll(const Command&);
    std::string InputName(const Command&);
    std::string OutputName(const Command&);
    std::string DeviceNameBlock(const Command&);
    std::string WriteName(const Command&);
    std::string WriteAddress(const Command&);
    std::string WriteMac(const Command&);
    std::string WriteNumber(const Command&);
    std::string WritePortSetting(const Command&);
    std::string SwitchInput(const Command&);
    std::string SwitchOutput(const Command&);
    std::string SetOption(const Command&);
    std::string ControlPort(const Command&);
    std::string Reset(const Command&);
    std::string Preview(const Command&);
    std::string VideoMute(const Command&);
    std::string AutoSense(const Command&);
    std::string AudioFormat(const Command&);
    std::string SetDate(const Command&);
    std::string SetTime(const Command&);
    std::string GetClock(const Command&);
    std::string Applied(const Command&);

    int m_type;
    std::string m_model;
    McConsoleSettings m_settings;
    std::shared_ptr<McUnitState> m_state;
    std::string m_in;    // bytes of the command being received
    std::string m_tail;  // the last bytes received, for the wake and sleep texts
    std::string m_out;
    std::vector<std::string> m_log;
    int m_identity = 1;
    McEcho m_echo = McEcho::Exact;
    bool m_mute = false;
    bool m_needsWake = false;
    bool m_woken = false;
    bool m_opened = false;
    McByteHook* m_hook = nullptr;
};

// Unit name as the unit keeps it: cut or padded with blanks to the width of
// the type (8 for types 10, 2 and 1, 16 for the others).
std::string McPaddedName(int typeCode, const std::string& name);

}  // namespace zvsim
