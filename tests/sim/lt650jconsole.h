// The console of a simulated control box from firmware 2.0.0 on, as far as
// its presentation-room settings go: fed the bytes a host sends, it keeps
// every line exactly as it arrived (terminator included), takes the room
// settings it knows into its state and answers each line with its prompt.
// No Qt, no transport: tests serve it on a pty (tests/support/ptypair.h).
//
// Written apart from the program's panel code, from the box's command words,
// so that a test of that code cannot pass by sharing a mistake.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace zvsim {

class Lt650jConsoleSim {
public:
    // Takes what the host sent (any split) and returns what the box answers.
    std::string Feed(std::string_view bytes);

    // Every line received, in order, with the bytes that ended it ("\r\n",
    // or "\r" followed by anything but "\n").
    const std::vector<std::string>& Lines() const { return m_lines; }
    // The room settings by command word ("SPDTIME", "SPDETIPA", "SPMINEV3,",
    // "SPC IRL ", ...): the text after the word of the last well-formed line.
    const std::map<std::string, std::string>& Settings() const { return m_settings; }
    // Lines whose word the box does not know, or whose value is malformed.
    int Rejected() const { return m_rejected; }

    static constexpr const char* kPrompt = "ZV-LT650>";

private:
    void Run(const std::string& line);

    std::string m_in;
    std::vector<std::string> m_lines;
    std::map<std::string, std::string> m_settings;
    int m_rejected = 0;
};

}  // namespace zvsim
