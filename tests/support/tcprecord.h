// What a recording unit (zvsim_tcprecord) heard: the bytes of every
// connection it accepted, in order, one file each in its folder.
#pragma once

#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace zvtest {

// Makes the unit's folder `parent`/`name` and returns its path.
inline std::string MakeRecordFolder(const std::string& parent, const std::string& name)
{
    const std::string folder = parent + "/" + name;
    mkdir(folder.c_str(), 0777);
    return folder;
}

// The bytes of every connection in the order they were accepted (a
// readiness probe's empty connection included).
inline std::vector<std::string> RecordedConnections(const std::string& folder)
{
    std::vector<std::string> all;
    for (int k = 1;; ++k) {
        std::ifstream in(folder + "/conn" + std::to_string(k) + ".bin", std::ios::binary);
        if (!in)
            break;
        all.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return all;
}

// True once the peer closed connection k (from 1).
inline bool RecordedConnectionClosed(const std::string& folder, size_t k)
{
    return std::ifstream(folder + "/conn" + std::to_string(k) + ".done").good();
}

}  // namespace zvtest
