// The command log a simulated console writes (zvsim_mcconsole --log): one
// received command per line.
#pragma once

#include <fstream>
#include <string>
#include <vector>

namespace zvtest {

// The logged commands in order; blank lines (the "\n" of a "\r\n") left out.
inline std::vector<std::string> ConsoleLogLines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            lines.push_back(line);
    return lines;
}

}  // namespace zvtest
