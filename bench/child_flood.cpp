// Started by the status-log flood benchmark inside one host namespace of the
// test network: sends bad datagrams at a steady rate for a while, then exits.
//
//   zv_bench_child_flood --self A --to B --rate N --seconds S
//
// The datagrams take turns: a "IPTV_CMD" reply whose check byte is wrong
// (the reply parser's protocol error), one that claims another sender (dropped
// by the receive thread), and one longer than a receive slot (dropped too),
// all to the reply port 9002; every fourth round also an over-long one to the
// discovery port 4578.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "iptv/iptvpacket.h"

namespace {

bool ParseAddress(const std::string& text, BYTE out[4])
{
    unsigned a = 0, b = 0, c = 0, d = 0;
    char tail = 0;
    if (std::sscanf(text.c_str(), "%u.%u.%u.%u%c", &a, &b, &c, &d, &tail) != 4 || a > 255 || b > 255 || c > 255 ||
        d > 255)
        return false;
    out[0] = static_cast<BYTE>(a), out[1] = static_cast<BYTE>(b), out[2] = static_cast<BYTE>(c),
    out[3] = static_cast<BYTE>(d);
    return true;
}

std::vector<BYTE> Reply(const BYTE sender[4], bool badSum)
{
    BYTE payload[8] = {0, 10, 77, 0, 11, 0, 0, 0};
    iptv::Packet p;
    std::memcpy(p.sender, sender, 4);
    p.port = iptv::REPLY_PORT;
    p.code = 26;
    p.length = static_cast<int>(sizeof payload) + 1;
    p.payload = payload;
    std::vector<BYTE> out(iptv::HEADER_SIZE + sizeof payload + 1);
    const int n = iptv::Encode(out.data(), static_cast<int>(out.size()), p);
    out.resize(n > 0 ? static_cast<size_t>(n) : 0);
    if (badSum && !out.empty())
        out.back() ^= 0x5A;
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string self, to;
    int rate = 3000, seconds = 20;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--self")
            self = argv[i + 1];
        else if (a == "--to")
            to = argv[i + 1];
        else if (a == "--rate")
            rate = std::atoi(argv[i + 1]);
        else if (a == "--seconds")
            seconds = std::atoi(argv[i + 1]);
    }
    BYTE selfBytes[4], toBytes[4];
    const BYTE other[4] = {10, 77, 0, 250};
    if (!ParseAddress(self, selfBytes) || !ParseAddress(to, toBytes) || rate <= 0 || seconds <= 0 || seconds > 600) {
        std::fprintf(stderr, "usage: zv_bench_child_flood --self A --to B --rate N --seconds S\n");
        return 2;
    }
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0)
        return 1;
    sockaddr_in reply{}, discovery{};
    reply.sin_family = discovery.sin_family = AF_INET;
    std::memcpy(&reply.sin_addr, toBytes, 4);
    std::memcpy(&discovery.sin_addr, toBytes, 4);
    reply.sin_port = htons(iptv::REPLY_PORT);
    discovery.sin_port = htons(4578);

    const std::vector<BYTE> badSum = Reply(selfBytes, true);
    const std::vector<BYTE> claimsOther = Reply(other, false);
    const std::vector<BYTE> overLong(1400, 0x41);
    const std::vector<BYTE>* kinds[] = {&badSum, &claimsOther, &overLong};

    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const auto end = start + std::chrono::seconds(seconds);
    long sent = 0;
    for (auto now = start; now < end; now = Clock::now()) {
        // Sends what is due by now, then sleeps a millisecond.
        const double elapsed = std::chrono::duration<double>(now - start).count();
        const long due = static_cast<long>(elapsed * rate);
        for (; sent < due; ++sent) {
            const bool toDiscovery = sent % 12 == 11;
            const std::vector<BYTE>& d = toDiscovery ? overLong : *kinds[sent % 3];
            const sockaddr_in& target = toDiscovery ? discovery : reply;
            (void)!sendto(fd, d.data(), d.size(), 0, reinterpret_cast<const sockaddr*>(&target), sizeof target);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    close(fd);
    std::printf("%ld\n", sent);
    return 0;
}
