/*
 * Simulates a line-based console: bytes gather in a buffer until a line ends, then the line is
 * recorded, matched against a table of command words and either stored as a setting or counted as
 * rejected. A prompt follows each completed line, accepted or not, so the answer alone does not
 * show whether a setting was taken. The unfinished line survives between calls, so input may be
 * split anywhere.
 */
#include "tests/sim/lt650jconsole.h"

#include <cctype>

namespace zvsim {

namespace {

// What follows a command word.
enum class Value {
    Digits1,   // one digit
    Digits3,   // exactly three digits
    Address,   // "%03d.%03d.%03d.%03d"
    Button,    // one digit 1..8
    IrState,   // "1" or "OFF"
};

struct Word {
    const char* word;
    Value value;
};

// Longer words first where one begins another.
const Word kWords[] = {
    {"SPD1DELAYOFF", Value::Digits3}, {"SPD2DELAYOFF", Value::Digits3}, {"SPDETIPA", Value::Address},
    {"SPJETIPA", Value::Address},     {"SPMETIPA", Value::Address},     {"SPDTIME", Value::Digits3},
    {"SPDSWTYPE", Value::Digits1},    {"SPDAUTOSW", Value::Digits1},    {"SPDAUTOPR", Value::Digits1},
    {"SPDAUTOSC", Value::Digits1},    {"SPD1TYPE", Value::Digits3},     {"SPD2TYPE", Value::Digits3},
    {"SPDHBEXE", Value::Digits1},     {"SPDHBTYPE", Value::Digits1},    {"SPDHBPORT", Value::Digits1},
    {"SPDCAMDIR", Value::Digits1},    {"SPDCTRLTP", Value::Digits1},    {"SPDAMPDIR", Value::Digits1},
    {"SPMINPUT", Value::Digits1},     {"SPMINEV0,", Value::Button},     {"SPMINEV1,", Value::Button},
    {"SPMINEV2,", Value::Button},     {"SPMINEV3,", Value::Button},     {"SPMINEV4,", Value::Button},
    {"SPMINEV5,", Value::Button},     {"SPDSENSOR", Value::Digits1},    {"SPC IRL ", Value::IrState},
};

bool AllDigits(std::string_view s)
{
    // The cast matters: isdigit is undefined for a negative char, which a byte above 0x7F can be.
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    return !s.empty();
}

bool WellFormed(Value kind, std::string_view v)
{
    switch (kind) {
    case Value::Digits1: return v.size() == 1 && AllDigits(v);
    case Value::Digits3: return v.size() == 3 && AllDigits(v);
    case Value::Button: return v.size() == 1 && v[0] >= '1' && v[0] <= '8';
    case Value::IrState: return v == "1" || v == "OFF";
    case Value::Address:
        if (v.size() != 15)
            return false;
        for (size_t part = 0; part < 4; ++part) {
            std::string_view digits = v.substr(part * 4, 3);
            // The digit check runs first, so stoi gets exactly three digits and cannot throw.
            if (!AllDigits(digits) || std::stoi(std::string(digits)) > 255 || (part < 3 && v[part * 4 + 3] != '.'))
                return false;
        }
        return true;
    }
    return false;
}

}  // namespace

std::string Lt650jConsoleSim::Feed(std::string_view bytes)
{
    std::string out;
    // A "\r" that ends the input stays buffered, and its prompt waits for the next byte.
    for (char c : bytes) {
        // A line ended by a lone "\r" is complete once the next byte is not "\n".
        if (!m_in.empty() && m_in.back() == '\r' && c != '\n') {
            Run(m_in);
            m_in.clear();
            out += std::string("\r\n") + kPrompt;
        }
        m_in += c;
        if (c == '\n') {
            Run(m_in);
            m_in.clear();
            out += std::string("\r\n") + kPrompt;
        }
    }
    return out;
}

void Lt650jConsoleSim::Run(const std::string& line)
{
    m_lines.push_back(line);
    // Lines ended by a lone "\r" or "\n" are recorded but rejected.
    if (line.size() < 2 || line.compare(line.size() - 2, 2, "\r\n") != 0) {
        ++m_rejected;
        return;
    }
    const std::string_view body(line.data(), line.size() - 2);
    for (const Word& w : kWords) {
        const std::string_view word(w.word);
        // substr clamps its length, so a body shorter than the word simply fails to match.
        if (body.substr(0, word.size()) != word)
            continue;
        const std::string_view value = body.substr(word.size());
        // The first matching word decides; a malformed value counts as rejected and leaves the
        // earlier setting in place.
        if (!WellFormed(w.value, value))
            break;
        m_settings[std::string(word)] = std::string(value);
        return;
    }
    ++m_rejected;
}

}  // namespace zvsim
