// A simulated unit's switch-table console on TCP 23 (tests/sim/swtableunit.h)
// for the system configuration download. One unit for the whole run of the
// program, so its tables outlive a connection.
//   zvsim_swtable --ip A --record FILE [--refuse SWTA0002 [--code C]] [--silent-after N]
// --record        every command line received appended as one line; a video-wall
//                 packet as "SVW " and its 36 bytes in hex; "saved" after a finish command
// --refuse        the record (command word and number) answered with the code (default 240)
// --silent-after  from this many command lines on nothing is answered (0: a silent unit)
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/sim/swtableunit.h"

namespace {

std::string Hex(const std::string& bytes)
{
    std::string out;
    char two[3];
    for (unsigned char c : bytes) {
        std::snprintf(two, sizeof two, "%02X", c);
        out += two;
    }
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string ip = "127.0.0.1", record;
    zvsim::SwTableUnit unit;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i], v = argv[i + 1];
        if (a == "--ip")
            ip = v;
        else if (a == "--record")
            record = v;
        else if (a == "--refuse")
            unit.refuseRecord = v;
        else if (a == "--code")
            unit.refuseCode = std::atoi(v.c_str());
        else if (a == "--silent-after")
            unit.silentAfter = std::atoi(v.c_str());
    }
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    int on = 1;
    setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(23);
    if (inet_pton(AF_INET, ip.c_str(), &addr.sin_addr) != 1 ||
        bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(s, 4) != 0)
        return 1;
    size_t linesDone = 0, packetsDone = 0;
    for (;;) {
        const int c = accept(s, nullptr, nullptr);
        if (c < 0)
            continue;
        char buf[1024];
        for (ssize_t n; (n = recv(c, buf, sizeof buf, 0)) > 0;) {
            const bool wasSaved = unit.saved;
            const std::string answer = unit.Feed(std::string(buf, static_cast<size_t>(n)));
            if (!record.empty()) {
                std::ofstream out(record, std::ios::app);
                for (; linesDone < unit.lines.size(); ++linesDone)
                    out << unit.lines[linesDone] << "\n";
                for (; packetsDone < unit.wallPackets.size(); ++packetsDone)
                    out << "SVW " << Hex(unit.wallPackets[packetsDone]) << "\n";
                if (unit.saved && !wasSaved)
                    out << "saved\n";
            }
            if (!answer.empty() && send(c, answer.data(), answer.size(), MSG_NOSIGNAL) < 0)
                break;
        }
        close(c);
    }
}
