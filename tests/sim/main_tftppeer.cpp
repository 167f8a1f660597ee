// Scripted TFTP peer on UDP 69, for the faults a real server does not make to
// order. One transfer at a time.
//   zvsim_tftppeer [--out FILE] [--serve FILE] [--from-69] [--dup-acks]
//                  [--drop-ack N]... [--error-at N] [--no-final-ack] [--stray]
//                  [--lose-data N]... [--resync] [--flood N] [--tid-errors FILE]
// --out       where an uploaded file is written once it is complete
// --serve     the file every read request gets
// --from-69   answer from port 69 itself, as a unit does (it then also
//             acknowledges the empty end packet after a short block);
//             otherwise from a port of its own, as a standard server does
// --dup-acks  every acknowledgement goes out twice
// --drop-ack  the first acknowledgement of block N is lost
// --error-at  block N is answered with an error packet (0: the request)
// --no-final-ack  the last block is never acknowledged
// --stray     before each acknowledgement, an error packet from another port
// --lose-data the first DATA of block N never arrives; the peer answers it
//             with its last answer again, as on a time-out of its own
//             (block 1: its option acknowledgement)
// --resync    a block out of order is answered with the last answer again
// --flood     before each acknowledgement, N copies of it from another port
// --tid-errors  where the count of error packets that reached that other
//             port is written at the end of the upload
// A read request for "zv-ready-probe" is answered with "File not found".
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

struct Options {
    std::string out;
    std::string serve;
    bool from69 = false;
    bool dupAcks = false;
    std::set<int> dropAck;
    int errorAt = -1;
    bool noFinalAck = false;
    bool stray = false;
    std::set<int> loseData;
    bool resync = false;
    int flood = 0;
    std::string tidErrors;
} opt;

using Bytes = std::vector<unsigned char>;

int Op(const unsigned char* p)
{
    return (p[0] << 8) | p[1];
}

void SendTo(int s, const Bytes& b, const sockaddr_in& to)
{
    sendto(s, b.data(), b.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
}

Bytes Ack(int block)
{
    return {0, 4, static_cast<unsigned char>((block >> 8) & 0xFF), static_cast<unsigned char>(block & 0xFF)};
}

Bytes Error(int code, const char* text)
{
    Bytes b = {0, 5, 0, static_cast<unsigned char>(code)};
    for (size_t i = 0, n = std::strlen(text); i <= n; ++i)
        b.push_back(static_cast<unsigned char>(text[i]));
    return b;
}

int Socket(uint16_t port)
{
    int s = socket(AF_INET, SOCK_DGRAM, 0);
    int on = 1;
    setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        std::perror("bind");
        std::exit(1);
    }
    return s;
}

// Waits for a datagram from the client; false after `ms` of silence.
bool Next(int s, const sockaddr_in& client, unsigned char* buf, int& n, int ms)
{
    for (;;) {
        pollfd p{s, POLLIN, 0};
        if (poll(&p, 1, ms) != 1)
            return false;
        sockaddr_in from{};
        socklen_t len = sizeof from;
        ssize_t r = recvfrom(s, buf, 1024, 0, reinterpret_cast<sockaddr*>(&from), &len);
        if (r < 4 || from.sin_addr.s_addr != client.sin_addr.s_addr || from.sin_port != client.sin_port)
            continue;
        n = static_cast<int>(r);
        return true;
    }
}

std::vector<std::string> Words(const unsigned char* p, int n)
{
    std::vector<std::string> w;
    std::string cur;
    for (int i = 2; i < n; ++i) {
        if (p[i] == 0) {
            w.push_back(cur);
            cur.clear();
        } else {
            cur += static_cast<char>(p[i]);
        }
    }
    return w;
}

void Upload(int s, const sockaddr_in& client, const std::vector<std::string>& words)
{
    if (opt.errorAt == 0) {
        SendTo(s, Error(2, "Access violation"), client);
        return;
    }
    Bytes last;
    auto answer = [&](const Bytes& b) {
        last = b;
        SendTo(s, b, client);
    };
    if (words.size() > 2) {
        Bytes oack = {0, 6};
        for (size_t i = 2; i + 1 < words.size(); i += 2)
            for (const std::string& w : {words[i], words[i + 1]})
                oack.insert(oack.end(), w.c_str(), w.c_str() + w.size() + 1);
        answer(oack);
    } else {
        answer(Ack(0));
    }
    int stray = opt.stray || opt.flood > 0 ? Socket(0) : -1;
    Bytes file;
    int expected = 1;
    int finalBlock = -1;  // the block that ended the file, once it came
    unsigned char buf[1024];
    int n = 0;
    std::set<int> dropped = opt.dropAck;
    std::set<int> lost = opt.loseData;
    while (Next(s, client, buf, n, finalBlock >= 0 ? 1500 : 5000)) {
        if (Op(buf) != 3)
            continue;
        int block = (buf[2] << 8) | buf[3];
        int length = n - 4;
        if (lost.erase(block)) {
            SendTo(s, last, client);
            continue;
        }
        bool fresh = block == (expected & 0xFFFF);
        if (finalBlock >= 0) {
            // After the end a standard server only repeats its last
            // acknowledgement; a unit also takes the empty end packet.
            bool endPacket = opt.from69 && length == 0 && block == ((finalBlock + 1) & 0xFFFF);
            if (block != finalBlock && !endPacket)
                continue;
        } else if (fresh) {
            file.insert(file.end(), buf + 4, buf + n);
            ++expected;
            if (length < 512) {
                finalBlock = block;
                if (!opt.out.empty()) {
                    std::ofstream(opt.out + ".part", std::ios::binary)
                        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
                    std::rename((opt.out + ".part").c_str(), opt.out.c_str());
                }
            }
        } else if (block != ((expected - 1) & 0xFFFF)) {
            if (opt.resync)
                SendTo(s, last, client);
            continue;
        }
        if (block == opt.errorAt) {
            SendTo(s, Error(3, "Disk full or allocation exceeded"), client);
            break;
        }
        // The last packet: a unit's empty end packet, a standard server's final block.
        bool isLast = opt.from69 ? finalBlock >= 0 && length == 0 : block == finalBlock;
        if (opt.noFinalAck && isLast)
            continue;
        if (dropped.erase(block))
            continue;
        if (opt.stray)
            SendTo(stray, Error(4, "Illegal TFTP operation"), client);
        for (int i = 0; i < opt.flood; ++i)
            SendTo(stray, Ack(block), client);
        answer(Ack(block));
        if (opt.dupAcks)
            SendTo(s, Ack(block), client);
    }
    if (stray >= 0) {
        int errors = 0;
        for (;;) {
            pollfd p{stray, POLLIN, 0};
            if (poll(&p, 1, 0) != 1 || recv(stray, buf, sizeof buf, 0) < 4)
                break;
            if (Op(buf) == 5 && buf[3] == 5)
                ++errors;
        }
        if (!opt.tidErrors.empty())
            std::ofstream(opt.tidErrors) << errors << "\n";
        close(stray);
    }
}

void Download(int s, const sockaddr_in& client, const std::vector<std::string>& words)
{
    std::ifstream in(opt.serve, std::ios::binary);
    Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    unsigned char buf[1024];
    int n = 0;
    if (words.size() > 2) {
        Bytes oack = {0, 6};
        for (const std::string& w : {std::string("blksize"), std::string("512"), std::string("tsize"),
                                     std::to_string(file.size())})
            oack.insert(oack.end(), w.c_str(), w.c_str() + w.size() + 1);
        for (int tries = 0;; ++tries) {
            if (tries == 5)
                return;
            SendTo(s, oack, client);
            if (Next(s, client, buf, n, 1000) && Op(buf) == 4 && buf[2] == 0 && buf[3] == 0)
                break;
        }
    }
    for (int block = 1;; ++block) {
        size_t start = static_cast<size_t>(block - 1) * 512;
        size_t length = start < file.size() ? std::min<size_t>(512, file.size() - start) : 0;
        Bytes data = {0, 3, static_cast<unsigned char>((block >> 8) & 0xFF), static_cast<unsigned char>(block & 0xFF)};
        data.insert(data.end(), file.begin() + static_cast<long>(std::min(start, file.size())),
                    file.begin() + static_cast<long>(std::min(start, file.size()) + length));
        bool acked = false;
        for (int tries = 0; tries < 5 && !acked; ++tries) {
            SendTo(s, data, client);
            while (!acked && Next(s, client, buf, n, 1000))
                acked = Op(buf) == 4 && ((buf[2] << 8) | buf[3]) == (block & 0xFFFF);
        }
        if (!acked || length < 512)
            return;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() { return i + 1 < argc ? std::string(argv[++i]) : std::string(); };
        if (a == "--out")
            opt.out = value();
        else if (a == "--serve")
            opt.serve = value();
        else if (a == "--from-69")
            opt.from69 = true;
        else if (a == "--dup-acks")
            opt.dupAcks = true;
        else if (a == "--drop-ack")
            opt.dropAck.insert(std::atoi(value().c_str()));
        else if (a == "--error-at")
            opt.errorAt = std::atoi(value().c_str());
        else if (a == "--no-final-ack")
            opt.noFinalAck = true;
        else if (a == "--stray")
            opt.stray = true;
        else if (a == "--lose-data")
            opt.loseData.insert(std::atoi(value().c_str()));
        else if (a == "--resync")
            opt.resync = true;
        else if (a == "--flood")
            opt.flood = std::atoi(value().c_str());
        else if (a == "--tid-errors")
            opt.tidErrors = value();
        else
            return 2;
    }
    int listener = Socket(69);
    for (;;) {
        unsigned char buf[1024];
        sockaddr_in client{};
        socklen_t len = sizeof client;
        ssize_t n = recvfrom(listener, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&client), &len);
        if (n < 4)
            continue;
        std::vector<std::string> words = Words(buf, static_cast<int>(n));
        if (words.empty())
            continue;
        int s = opt.from69 ? listener : Socket(0);
        if (Op(buf) == 1 && words[0] == "zv-ready-probe")
            SendTo(listener, Error(1, "File not found"), client);
        else if (Op(buf) == 2)
            Upload(s, client, words);
        else if (Op(buf) == 1 && !opt.serve.empty())
            Download(s, client, words);
        if (s != listener)
            close(s);
    }
}
