// A simulated unit's switch-table console: fed the bytes a host sends, it
// keeps every command line it was sent and returns its answers. "SWCR" empties
// its tables and "SWCU" saves them, both answered "STATUS[0]\r"; "SWTA" and
// "SWRA" records store an input or an output and are answered
// "STATUS[<n>,0]\r". A test can have it refuse one record with a code, stay
// silent from some command on, or put a line feed in front of its answers.
// A decoder's 36-byte "SVW" video-wall packet is kept as it came.
//
// Written apart from the program's download code, so that a test of that
// code cannot pass by sharing a mistake.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace zvsim {

class SwTableUnit {
public:
    struct Row {
        std::string mac, ip, field, name;
    };

    std::vector<std::string> lines;  // every command line received, without its "\r"
    std::vector<std::string> wallPackets;  // every 36-byte "SVW" packet received (not answered)
    std::map<int, Row> inputs, outputs;
    bool saved = false;
    int resets = 0;

    // Settings of the test.
    std::string refuseRecord;  // e.g. "SWTA0002": answered with refuseCode
    int refuseCode = 240;
    int silentAfter = -1;      // from this many lines on nothing is answered
    std::string answerPrefix;  // put in front of every answer, e.g. "\n"

    std::string Feed(const std::string& bytes)
    {
        std::string out;
        m_pending += bytes;
        for (size_t end;;) {
            // A binary "SVW" packet may hold a 0x0D before its end: it is taken by its length.
            if (m_pending.compare(0, 3, "SVW") == 0) {
                if (m_pending.size() < kWallPacketSize)
                    break;
                wallPackets.push_back(m_pending.substr(0, kWallPacketSize));
                m_pending.erase(0, kWallPacketSize);
                continue;
            }
            if ((end = m_pending.find('\r')) == std::string::npos)
                break;
            const std::string line = m_pending.substr(0, end);
            m_pending.erase(0, end + 1);
            lines.push_back(line);
            if (silentAfter >= 0 && static_cast<int>(lines.size()) > silentAfter)
                continue;
            out += answerPrefix + Answer(line);
        }
        return out;
    }

    // The records stored with a name field (4K kinds) hold 40 characters
    // after the command word; without it 24.
    static bool HasNameField(const std::string& line) { return line.size() == 4 + 4 + 12 + 8 + 4 + 16; }

private:
    static constexpr size_t kWallPacketSize = 36;

    std::string Answer(const std::string& line)
    {
        const std::string word = line.substr(0, 4);
        if (word == "SWCR") {
            ++resets;
            inputs.clear();
            outputs.clear();
            saved = false;
            return "STATUS[0]\r";
        }
        if (word == "SWCU") {
            saved = true;
            return "STATUS[0]\r";
        }
        if ((word == "SWTA" || word == "SWRA") && line.size() >= 32) {
            const int number = std::stoi(line.substr(4, 4));
            if (line.substr(0, 8) == refuseRecord)
                return "STATUS[" + std::to_string(number) + "," + std::to_string(refuseCode) + "]\r";
            Row row{line.substr(8, 12), line.substr(20, 8), line.substr(28, 4), line.substr(32)};
            (word == "SWTA" ? inputs : outputs)[number] = row;
            return "STATUS[" + std::to_string(number) + ",0]\r";
        }
        return "STATUS[?]\r";
    }

    std::string m_pending;
};

}  // namespace zvsim
