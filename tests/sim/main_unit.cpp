// A simulated unit for the network tests: answers the discovery probe on UDP
// 4579 with its JSON record (to 4578), answers "IPTV_CMD" packets on UDP 9002
// and TCP 9001, and runs a text console on TCP 23.
//
//   zvsim_unit [options]
//     --ip A              its own address (default: the first non-loopback one)
//     --claim-ip A        the address its replies claim (default: its own)
//     --product P         discovery product ("ZV-NX470DEC", "ZV-LT650"); none: no answer
//     --probe-name M      probe it answers ("name=M"); default ZV-LT650 for that product, else ZV-NX470
//     --name N --id I     discovery Name and Id; N is also the unit name in every protocol
//     --port P            discovery "Port" member (left out when not given)
//     --oversize          before the discovery answer, send a 1500-byte datagram and an empty one
//     --avoip enc|dec|off family answering "IPTV_CMD" (default off)
//     --group G --mac M   group ID and MAC ("3A:C4:17:00:00:11")
//     --tcp-reply normal|split|coalesce|udp|stuck   how TCP 9001 commands are answered
//                         (stuck: never accepted; once the backlog is full, connects hang)
//     --console normal|short|silent|reset|off
//     --console-model M   model name in the console's status answer (e.g. ZV-NX470DEC-II)
//     --status-form F     the status answer's layout: "plain" (default, short labelled
//                         lines) or "unit" (the units' own "STAA" report with its header)
//     --inputs N --outputs N   unit blocks of the console's block answer
//     --svw-v V           V of the decoder-settings block
//     --sw-in ID,SYSID,IP,MACTAIL,NAME   one input of the block answer's switch data
//     --sw-out ID,SYSID,IP,MACTAIL,NAME  one output (both repeatable; MACTAIL "00:00:21";
//                         given rows replace the --inputs/--outputs defaults)
//     --svw V,A,B,C,D,E,F the decoder-settings block: V (wall ID; above 100 on an NX5700
//                         decoder a mosaic) and its six bytes (width or mosaic type, height,
//                         position, window width, height, position)
//     --telnet-iac        telnet negotiation bytes in the console's answers
//     --require-word W    the block answer only follows once the word W (an unlock word) came
//     --silent            binds everything, answers nothing (console accepts and stays silent)
//     --record FILE       each set command it applies ("IPTV_CMD" 1, 3, 5, 9, 29, 240) appended
//                         as a line: "dhcp=1", "ip=A mask=M gateway=G", "group=7", "mac=..",
//                         "name=N", "reboot"; the next reads report the new values (a new
//                         address only after the reboot, as the units take it when they restart);
//                         each firmware chunk (37) as "chunk mode=M size=S offset=O length=N";
//                         a console preview request "SPCE%04dPRV" as "preview NNNN"
//     --chunks ignore     firmware chunks (37) are recorded but never answered: a unit
//                         that does not take an upload
//     --tx-device-ip A    the encoder a decoder reports showing (default 0.0.0.0)
//     --video-ip A        with --status-form unit: the status answer also reports the
//                         unit's video network (its preview pictures come from there)
//     --firmware V --encoder-version V   the versions it reports (1.2.3, 2.0.1)
//     --console-log FILE  each console command it does not answer (text up to its "\r")
//                         appended as a line, as zvsim_mcconsole --log writes them
//     --ready FILE        written once every socket is bound
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/sim/simpackets.h"

using namespace zvsim;

namespace {

struct Options {
    uint32_t ip = 0;
    uint32_t claimIp = 0;
    std::string product;
    std::string probeName;
    std::string name = "SimUnit";
    std::string id = "1";
    std::string port;
    bool oversize = false;
    std::string avoip = "off";
    int group = 1;
    uint8_t mac[6] = {0x3A, 0xC4, 0x17, 0, 0, 1};
    std::string tcpReply = "normal";
    std::string console = "normal";
    std::string consoleModel;
    std::string statusForm = "plain";
    int inputs = 2;
    int outputs = 1;
    int svwV = 1;
    int svwSix[6] = {1, 2, 3, 4, 5, 6};
    struct SwRow {
        int id = 0, sysId = 0;
        uint32_t ip = 0;
        uint8_t macTail[3] = {0, 0, 0};
        std::string name;
    };
    std::vector<SwRow> swIn, swOut;
    bool swRows = false;
    bool telnetIac = false;
    std::string requireWord;
    bool silent = false;
    bool ignoreChunks = false;
    std::string ready;
    std::string record;
    std::string consoleLog;
    // What the set commands changed.
    int dhcp = 0;
    uint32_t mask = 0xFFFFFF00u;
    uint32_t gateway = 0;  // 0: the first address of its network
    uint32_t pendingIp = 0;  // a new address, taken at the next reboot
    uint32_t txDeviceIp = 0;  // the encoder a decoder shows (0.0.0.0: none)
    uint32_t videoIp = 0;     // 0: no video network section in the status answer
    std::string firmware = "1.2.3";
    std::string encoderVersion = "2.0.1";
};

Options g;

uint32_t FirstOwnAddress()
{
    ifaddrs* list = nullptr;
    uint32_t found = 0;
    if (getifaddrs(&list) != 0)
        return 0;
    for (auto* it = list; it && !found; it = it->ifa_next)
        if (it->ifa_addr && it->ifa_addr->sa_family == AF_INET && !(it->ifa_flags & IFF_LOOPBACK))
            found = ntohl(reinterpret_cast<sockaddr_in*>(it->ifa_addr)->sin_addr.s_addr);
    freeifaddrs(list);
    return found;
}

sockaddr_in Addr(uint32_t ip, uint16_t port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(ip);
    return a;
}

int BindUdp(uint16_t port)
{
    int s = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    int on = 1;
    setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    setsockopt(s, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    sockaddr_in a = Addr(INADDR_ANY, port);
    if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        std::perror("zvsim_unit: bind udp");
        std::exit(1);
    }
    return s;
}

int Listen(uint16_t port, int backlog = 64)
{
    int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int on = 1;
    setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in a = Addr(INADDR_ANY, port);
    if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(s, backlog) != 0) {
        std::perror("zvsim_unit: listen");
        std::exit(1);
    }
    return s;
}

void SendAll(int fd, const void* data, size_t len)
{
    const char* p = static_cast<const char*>(data);
    while (len > 0) {
        ssize_t n = send(fd, p, len, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        p += n;
        len -= size_t(n);
    }
}

void SendAll(int fd, const Bytes& b)
{
    SendAll(fd, b.data(), b.size());
}

void SendAll(int fd, const std::string& s)
{
    SendAll(fd, s.data(), s.size());
}

// The status block's name field: 16 characters, blank-padded as the units print it.
std::string PaddedName(const std::string& name)
{
    std::string field = name.substr(0, 16);
    field.resize(16, ' ');
    return field;
}

std::string MacText()
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02X:%02X:%02X:%02X:%02X:%02X", g.mac[0], g.mac[1], g.mac[2], g.mac[3], g.mac[4],
                  g.mac[5]);
    return buf;
}

// ---------------------------------------------------------------- IPTV_CMD

Bytes NamePayload(size_t width)
{
    Bytes b(width, 0);
    for (size_t i = 0; i < g.name.size() && i + 1 < width; ++i)
        b[i] = uint8_t(g.name[i]);
    return b;
}

void PutIp(Bytes& b, uint32_t ip)
{
    b.push_back(uint8_t(ip >> 24));
    b.push_back(uint8_t(ip >> 16));
    b.push_back(uint8_t(ip >> 8));
    b.push_back(uint8_t(ip));
}

uint32_t GetIp(const Bytes& b, size_t at)
{
    return (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) | b[at + 3];
}

uint32_t Gateway()
{
    return g.gateway ? g.gateway : (g.claimIp & 0xFFFFFF00u) | 1;
}

void Record(const std::string& line)
{
    if (!g.record.empty())
        std::ofstream(g.record, std::ios::app) << line << "\n";
}

// Applies a set command to the unit's values; a short payload changes nothing.
void ApplySet(const IptvPacket& cmd)
{
    const Bytes& b = cmd.payload;
    switch (cmd.code) {
    case 1:  // DHCP mode
        if (b.size() >= 1) {
            g.dhcp = b[0];
            Record("dhcp=" + std::to_string(g.dhcp));
        }
        break;
    case 3:  // IP, mask, gateway
        if (b.size() >= 12) {
            g.pendingIp = GetIp(b, 0);
            g.mask = GetIp(b, 4);
            g.gateway = GetIp(b, 8);
            Record("ip=" + FormatIp(g.pendingIp) + " mask=" + FormatIp(g.mask) + " gateway=" + FormatIp(g.gateway));
        }
        break;
    case 5:  // group ID, big-endian
        if (b.size() >= 2) {
            g.group = (b[0] << 8) | b[1];
            Record("group=" + std::to_string(g.group));
        }
        break;
    case 9:  // MAC address
        if (b.size() >= 6) {
            std::memcpy(g.mac, b.data(), 6);
            Record("mac=" + MacText());
        }
        break;
    case 29: {  // device name: 16 characters at most, ended by a zero or blank-padded
        if (b.empty())
            break;
        std::string name;
        for (size_t i = 0; i < b.size() && i < 16 && b[i] != 0; ++i)
            name += char(b[i]);
        while (!name.empty() && name.back() == ' ')
            name.pop_back();
        g.name = name;
        Record("name=" + g.name);
        break;
    }
    case 37:  // a firmware chunk: mode, total size, offset, length (big-endian) and the data
        if (b.size() >= 13) {
            const uint32_t total = GetIp(b, 1), offset = GetIp(b, 5), length = GetIp(b, 9);
            Record("chunk mode=" + std::to_string(b[0]) + " size=" + std::to_string(total) +
                   " offset=" + std::to_string(offset) + " length=" + std::to_string(length) +
                   (b.size() == 13 + length ? "" : " short"));
        }
        break;
    case 240:  // reboot: a new address is taken now
        if (g.pendingIp) {
            g.claimIp = g.pendingIp;
            g.pendingIp = 0;
        }
        Record("reboot");
        break;
    default:
        break;
    }
}

// The reply to one command, or an empty vector for none.
Bytes ReplyTo(const IptvPacket& cmd)
{
    const bool decoder = g.avoip == "dec";
    uint16_t code = uint16_t(cmd.code + 1);
    Bytes p;
    switch (cmd.code) {
    case 0x00FE: {
        code = 0x00FF;
        p = NamePayload(32);
        PutIp(p, g.claimIp);
        p.push_back(uint8_t(9001 >> 8));
        p.push_back(uint8_t(9001 & 0xFF));
        p.push_back(uint8_t(g.group >> 8));
        p.push_back(uint8_t(g.group));
        p.push_back(decoder ? 0 : 1);
        break;
    }
    case 27:  // MAC address
        p = {0, g.mac[0], g.mac[1], g.mac[2], g.mac[3], g.mac[4], g.mac[5]};
        break;
    case 19:  // group ID
        p = {0, uint8_t(g.group >> 8), uint8_t(g.group)};
        break;
    case 31:  // device name
        p = NamePayload(g.name.size() + 1);
        break;
    case 25: {  // IP, mask, gateway
        p = {0};
        PutIp(p, g.claimIp);
        PutIp(p, g.mask);
        PutIp(p, Gateway());
        break;
    }
    case 13:
    case 15:
    case 17:
        p = {0, 1};
        break;
    case 21:
        p = {0, uint8_t(g.dhcp)};
        break;
    case 23:
        p = {0, 0, 1, 0xC2, 0x00};  // 115200
        break;
    // The family reads: a decoder's and an encoder's answer differ by opcode.
    case 261:  // decoder: screen mode (status, on); encoder: the set's acknowledgement
        p = decoder ? Bytes{0, 1} : Bytes{0};
        break;
    case 263:  // decoder: the encoder it shows, four bytes without a status
        if (decoder)
            PutIp(p, g.txDeviceIp);
        else
            p = {0};
        break;
    case 265:  // encoder: the bit rate of the group asked for (status, group, rate)
        if (decoder)
            p = {0};
        else
            p = {0, cmd.payload.empty() ? uint8_t(0) : cmd.payload[0], uint8_t(8000 >> 8), uint8_t(8000 & 0xFF)};
        break;
    case 267:  // decoder: info display mode; encoder: video output mode (status, mode)
        p = {0, uint8_t(decoder ? 1 : 0)};
        break;
    case 269:
        if (decoder) {
            std::string v = g.firmware;
            p.assign(v.begin(), v.end());
            p.push_back(0);
        } else {
            p = {0, 1, 2};  // down scale: FHD->HD, HD->SD
        }
        break;
    case 271:  // encoder: firmware version in a 32-byte field, then the encoder version
        if (!decoder) {
            p.assign(32, 0);
            std::memcpy(p.data(), g.firmware.data(), std::min<size_t>(g.firmware.size(), 31));
            p.insert(p.end(), g.encoderVersion.begin(), g.encoderVersion.end());
            p.push_back(0);
        } else {
            p = {0};
        }
        break;
    default:
        p = {0};
        break;
    }
    return BuildIptvPacket(g.claimIp, 9001, code, p);
}

void SendUdpReply(int udp9002, uint32_t to, uint16_t port, const Bytes& reply)
{
    sockaddr_in a = Addr(to, port);
    sendto(udp9002, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
}

void SendTcpReply(uint32_t to, uint16_t port, const Bytes& reply)
{
    int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a = Addr(to, port);
    timeval tv{1, 0};
    setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    if (connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        close(s);
        return;
    }
    int one = 1;
    setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    if (g.tcpReply == "split") {
        // In three pieces: inside the magic, inside the header, the rest.
        size_t cuts[] = {5, 17, reply.size()};
        size_t at = 0;
        for (size_t cut : cuts) {
            if (cut > reply.size())
                cut = reply.size();
            SendAll(s, reply.data() + at, cut - at);
            at = cut;
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        }
    } else if (g.tcpReply == "coalesce") {
        IptvPacket nameCmd;
        nameCmd.code = 31;
        Bytes both = reply;
        Bytes second = ReplyTo(nameCmd);
        both.insert(both.end(), second.begin(), second.end());
        SendAll(s, both);
    } else {
        SendAll(s, reply);
    }
    shutdown(s, SHUT_WR);
    char drain[64];
    while (recv(s, drain, sizeof drain, 0) > 0) {
    }
    close(s);
}

void HandleCommand(const IptvPacket& cmd, bool viaTcp, int udp9002)
{
    if (g.silent || g.avoip == "off" || cmd.senderIp == g.claimIp)
        return;
    ApplySet(cmd);
    if (g.ignoreChunks && cmd.code == 37)
        return;
    Bytes reply = ReplyTo(cmd);
    if (!viaTcp || g.tcpReply == "udp")
        SendUdpReply(udp9002, cmd.senderIp, viaTcp ? 9002 : cmd.senderPort, reply);
    else
        SendTcpReply(cmd.senderIp, cmd.senderPort, reply);
}

// ---------------------------------------------------------------- console

struct Console {
    int fd = -1;
    std::string in;
    bool unlocked = false;
};

std::string Iac(const std::string& text)
{
    if (!g.telnetIac)
        return text;
    std::string s = "\xFF\xFB\x01";  // IAC WILL ECHO
    s += text;
    s += "\xFE\x03";                 // a byte 254 with the one after it
    return s;
}

// The status answer's video network block (MAC in a field of 20).
std::string VideoSection()
{
    if (!g.videoIp)
        return {};
    const uint32_t ip = g.videoIp;
    char ip3[20], router[20];
    std::snprintf(ip3, sizeof ip3, "%03u.%03u.%03u.%03u", ip >> 24, (ip >> 16) & 255, (ip >> 8) & 255, ip & 255);
    std::snprintf(router, sizeof router, "%03u.%03u.%03u.001", ip >> 24, (ip >> 16) & 255, (ip >> 8) & 255);
    std::string mac = MacText();
    mac.resize(20, ' ');
    return "Video over IP Network Setting Status\r\nMAC Address =" + mac + "--\r\nIP Mode = Static --\r\n"
           "Host IP Address = " + std::string(ip3) + " --\r\nNet Mask = 255.255.255.000 --\r\nRouter IP Address = " +
           router + " --\r\n";
}

std::string StatusAnswer()
{
    if (g.console == "short")
        return "\r\nOK\r\n";
    std::string model = g.consoleModel.empty() ? "ZV-NX470DEC" : g.consoleModel;
    if (g.statusForm == "unit") {
        char group[8];
        std::snprintf(group, sizeof group, "%04d", g.group);
        const uint32_t ip = g.claimIp;
        char ip3[20], router[20];
        std::snprintf(ip3, sizeof ip3, "%03u.%03u.%03u.%03u", ip >> 24, (ip >> 16) & 255, (ip >> 8) & 255, ip & 255);
        std::snprintf(router, sizeof router, "%03u.%03u.%03u.001", ip >> 24, (ip >> 16) & 255, (ip >> 8) & 255);
        return "STAA\r\nVantrel AV Systems\r\n------------------------------------------------------------\r\n" +
               model + " F/W Version : BV1.0.3,MV2.1.4,AV3.0.1 --\r\nDevice Name = " + PaddedName(g.name) +
               " --\r\nSystem Group ID = " + group + " --\r\nMAC Address = " + MacText() +
               " --\r\nHost IP Address = " + ip3 + " --\r\nNet Mask = 255.255.255.000 --\r\nRouter IP Address = " +
               router + " --\r\nTCP Port = 23    --\r\nDHCP = Disable  --\r\n" + VideoSection() +
               "------------------------------------------------------------\r\n" + model + ">";
    }
    return "\r\nDevice Model: " + model + "\r\nDevice Name: " + g.name + "\r\nFirmware: 1.2.3\r\nIP Address: " +
           FormatIp(g.claimIp) + "\r\nMAC Address: " + MacText() + "\r\n" + model + ">";
}

Bytes BlockAnswer()
{
    if (g.swRows) {
        Bytes all = ConsoleHeaderBlock(g.group, int(g.swIn.size()), int(g.swOut.size()));
        for (const auto* rows : {&g.swIn, &g.swOut})
            for (const Options::SwRow& r : *rows) {
                Bytes b = ConsoleUnitBlock(rows == &g.swOut, r.id, r.sysId, r.ip, r.macTail, r.name);
                all.insert(all.end(), b.begin(), b.end());
            }
        int ten[10] = {1920, 1080, 12345, 54321, 7, 8, 9, 10, 11, 12};
        Bytes d = ConsoleDecoderBlock(g.svwV, g.svwSix, ten, 0);
        all.insert(all.end(), d.begin(), d.end());
        return all;
    }
    Bytes all = ConsoleHeaderBlock(g.group, g.inputs, g.outputs);
    for (int i = 0; i < g.inputs + g.outputs; ++i) {
        bool output = i >= g.inputs;
        int k = output ? i - g.inputs : i;
        uint8_t tail[3] = {0x10, uint8_t(output ? 0x20 : 0x30), uint8_t(k + 1)};
        std::string name = (output ? "MON" : "TV") + std::to_string(k + 1);
        Bytes b = ConsoleUnitBlock(output, k + 1, 100 + k, (g.claimIp & 0xFFFFFF00u) | uint32_t(100 + i), tail, name);
        all.insert(all.end(), b.begin(), b.end());
    }
    int ten[10] = {1920, 1080, 12345, 54321, 7, 8, 9, 10, 11, 12};
    Bytes d = ConsoleDecoderBlock(g.svwV, g.svwSix, ten, 99);
    all.insert(all.end(), d.begin(), d.end());
    return all;
}

std::string WordAnswer(const std::string& word)
{
    std::string model = g.consoleModel.empty() ? "ZV-NX470DEC" : g.consoleModel;
    if (word == "(ReadDN)")
        return "(DN:" + model + ")";
    if (word == "(ReadUN)")
        return "(UN:" + g.name + ")";
    if (word == "(ReadBV)")
        return "(BV:1.0.7)";
    if (word == "(ReadMC)")
        return "(MC:" + MacText() + ")";
    if (word == "(ReadSM)")
        return "(SM:255.255.255.0)";
    if (word == "(ReadDG)")
        return "(DG:" + FormatIp((g.claimIp & 0xFFFFFF00u) | 1) + ")";
    if (word == "(ReadRD)")
        return "(RD:2024-01-31)";
    return {};
}

// Answers what the console has received so far; keeps an unfinished command.
void ConsoleInput(Console& c)
{
    for (;;) {
        std::string& in = c.in;
        if (in.empty())
            return;
        if (in.compare(0, 3, "SRP") == 0 || std::string("SRP").compare(0, in.size(), in) == 0) {
            if (in.size() < 10)
                return;
            in.erase(0, 10);
            if (g.requireWord.empty() || c.unlocked)
                SendAll(c.fd, BlockAnswer());
            continue;
        }
        // A preview request "SPCE%04dPRV\r": the picture is announced at the
        // unit's own address.
        if (in.compare(0, 4, "SPCE") == 0 || std::string("SPCE").compare(0, in.size(), in) == 0) {
            if (in.size() < 12)
                return;
            const std::string request = in.substr(0, 12);
            in.erase(0, 12);
            if (request.compare(8, 4, "PRV\r") == 0) {
                Record("preview " + request.substr(4, 4));
                SendAll(c.fd, request + "\n<user>ASPEED preview image is being generated at: " + FormatIp(g.claimIp) +
                                  "</user>\r\n");
            }
            continue;
        }
        if (in.compare(0, 4, "STA\r") == 0 || std::string("STA\r").compare(0, in.size(), in) == 0) {
            if (in.size() < 4)
                return;
            in.erase(0, 4);
            SendAll(c.fd, Iac(StatusAnswer()));
            continue;
        }
        if (in[0] == '(') {
            size_t end = in.find(')');
            if (end == std::string::npos) {
                if (in.size() > 64)
                    in.erase(0, 1);
                return;
            }
            std::string word = in.substr(0, end + 1);
            in.erase(0, end + 1);
            if (word == g.requireWord)
                c.unlocked = true;
            std::string answer = WordAnswer(word);
            if (!answer.empty())
                SendAll(c.fd, answer);
            continue;
        }
        if (in[0] == '\r') {
            in.erase(0, 1);
            SendAll(c.fd, Iac("\r\n>"));
            continue;
        }
        if (!g.consoleLog.empty() && in[0] != '\n') {
            const size_t end = in.find('\r');
            if (end == std::string::npos) {
                if (in.size() <= 256)
                    return;  // the rest of the command is still to come
                in.erase(0, 1);
                continue;
            }
            std::ofstream(g.consoleLog, std::ios::app) << in.substr(0, end) << "\n";
            in.erase(0, end + 1);
            continue;
        }
        in.erase(0, 1);
    }
}

void ResetConnection(int fd)
{
    linger l{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
    close(fd);
}

void Usage()
{
    std::fprintf(stderr, "zvsim_unit: bad arguments\n");
    std::exit(2);
}

// "ID,SYSID,IP,MACTAIL,NAME"
bool ParseSwRow(const std::string& text, Options::SwRow& row)
{
    char ip[32], name[32] = "";
    unsigned m[3];
    if (std::sscanf(text.c_str(), "%d,%d,%31[0-9.],%x:%x:%x,%31[^\n]", &row.id, &row.sysId, ip, &m[0], &m[1], &m[2],
                    name) < 6 ||
        !ParseIp(ip, row.ip))
        return false;
    for (int k = 0; k < 3; ++k)
        row.macTail[k] = uint8_t(m[k]);
    row.name = name;
    return true;
}

void ParseArgs(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> std::string {
            if (i + 1 >= argc)
                Usage();
            return argv[++i];
        };
        if (a == "--ip") {
            if (!ParseIp(next(), g.ip))
                Usage();
        } else if (a == "--claim-ip") {
            if (!ParseIp(next(), g.claimIp))
                Usage();
        } else if (a == "--video-ip") {
            if (!ParseIp(next(), g.videoIp))
                Usage();
        } else if (a == "--tx-device-ip") {
            if (!ParseIp(next(), g.txDeviceIp))
                Usage();
        } else if (a == "--firmware") {
            g.firmware = next();
        } else if (a == "--encoder-version") {
            g.encoderVersion = next();
        } else if (a == "--product") {
            g.product = next();
        } else if (a == "--probe-name") {
            g.probeName = next();
        } else if (a == "--name") {
            g.name = next();
        } else if (a == "--id") {
            g.id = next();
        } else if (a == "--port") {
            g.port = next();
        } else if (a == "--oversize") {
            g.oversize = true;
        } else if (a == "--avoip") {
            g.avoip = next();
        } else if (a == "--group") {
            g.group = std::atoi(next().c_str());
        } else if (a == "--mac") {
            unsigned m[6];
            if (std::sscanf(next().c_str(), "%x:%x:%x:%x:%x:%x", &m[0], &m[1], &m[2], &m[3], &m[4], &m[5]) != 6)
                Usage();
            for (int k = 0; k < 6; ++k)
                g.mac[k] = uint8_t(m[k]);
        } else if (a == "--tcp-reply") {
            g.tcpReply = next();
        } else if (a == "--chunks") {
            const std::string how = next();
            if (how != "ignore")
                Usage();
            g.ignoreChunks = true;
        } else if (a == "--console") {
            g.console = next();
        } else if (a == "--console-model") {
            g.consoleModel = next();
        } else if (a == "--status-form") {
            g.statusForm = next();
        } else if (a == "--inputs") {
            g.inputs = std::atoi(next().c_str());
        } else if (a == "--outputs") {
            g.outputs = std::atoi(next().c_str());
        } else if (a == "--svw-v") {
            g.svwV = std::atoi(next().c_str());
        } else if (a == "--svw") {
            int* s6 = g.svwSix;
            if (std::sscanf(next().c_str(), "%d,%d,%d,%d,%d,%d,%d", &g.svwV, &s6[0], &s6[1], &s6[2], &s6[3], &s6[4],
                            &s6[5]) != 7)
                Usage();
        } else if (a == "--sw-in" || a == "--sw-out") {
            Options::SwRow row;
            if (!ParseSwRow(next(), row))
                Usage();
            (a == "--sw-in" ? g.swIn : g.swOut).push_back(row);
            g.swRows = true;
        } else if (a == "--telnet-iac") {
            g.telnetIac = true;
        } else if (a == "--require-word") {
            g.requireWord = next();
        } else if (a == "--silent") {
            g.silent = true;
        } else if (a == "--ready") {
            g.ready = next();
        } else if (a == "--record") {
            g.record = next();
        } else if (a == "--console-log") {
            g.consoleLog = next();
        } else {
            Usage();
        }
    }
    if (g.ip == 0)
        g.ip = FirstOwnAddress();
    if (g.claimIp == 0)
        g.claimIp = g.ip;
    if (g.probeName.empty())
        g.probeName = g.product == "ZV-LT650" ? "ZV-LT650" : "ZV-NX470";
    if (g.silent && g.console != "off")
        g.console = "silent";
}

}  // namespace

int main(int argc, char** argv)
{
    std::signal(SIGPIPE, SIG_IGN);
    ParseArgs(argc, argv);

    int discovery = BindUdp(4579);
    int udp9002 = BindUdp(9002);
    const bool stuck = g.tcpReply == "stuck";
    int tcp9001 = Listen(9001, stuck ? 0 : 64);
    int tcp23 = g.console == "off" ? -1 : Listen(23);
    if (!g.ready.empty())
        std::ofstream(g.ready) << "ready\n";

    std::vector<Console> consoles;
    std::map<int, Bytes> commands;  // accepted 9001 connections
    std::vector<uint8_t> buf(4096);
    for (;;) {
        std::vector<pollfd> fds = {
            {discovery, POLLIN, 0}, {udp9002, POLLIN, 0}, {stuck ? -1 : tcp9001, POLLIN, 0}, {tcp23, POLLIN, 0}};
        // Sockets accepted below join the poll set on the next turn.
        const size_t polledConsoles = consoles.size();
        std::vector<int> polledCommands;
        for (auto& c : consoles)
            fds.push_back({c.fd, POLLIN, 0});
        for (auto& [fd, data] : commands) {
            fds.push_back({fd, POLLIN, 0});
            polledCommands.push_back(fd);
        }
        if (poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            return 1;
        }
        if (fds[0].revents & POLLIN) {
            sockaddr_in from{};
            socklen_t len = sizeof from;
            ssize_t n = recvfrom(discovery, buf.data(), buf.size(), 0, reinterpret_cast<sockaddr*>(&from), &len);
            std::string probe = n > 0 ? std::string(reinterpret_cast<char*>(buf.data()), size_t(n)) : "";
            if (!g.silent && !g.product.empty() && probe == "name=" + g.probeName) {
                sockaddr_in to = from;
                to.sin_port = htons(4578);
                if (g.oversize) {
                    std::string big(1500, 'x');
                    sendto(discovery, big.data(), big.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
                    sendto(discovery, "", 0, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
                }
                std::string reply = DiscoveryReply(g.product, g.name, g.id, FormatIp(g.claimIp), g.port);
                sendto(discovery, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
            }
        }
        if (fds[1].revents & POLLIN) {
            ssize_t n = recv(udp9002, buf.data(), buf.size(), 0);
            IptvPacket cmd;
            if (n > 0 && ParseIptvPacket(buf.data(), size_t(n), cmd))
                HandleCommand(cmd, false, udp9002);
        }
        if (fds[2].revents & POLLIN) {
            int fd = accept4(tcp9001, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0)
                commands[fd];
        }
        if (tcp23 >= 0 && (fds[3].revents & POLLIN)) {
            int fd = accept4(tcp23, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) {
                if (g.console == "reset")
                    ResetConnection(fd);
                else
                    consoles.push_back({fd, {}, false});
            }
        }
        size_t k = 4;
        for (size_t i = 0; i < polledConsoles; ++i, ++k) {
            if (!fds[k].revents)
                continue;
            ssize_t n = recv(consoles[i].fd, buf.data(), buf.size(), 0);
            if (n <= 0) {
                close(consoles[i].fd);
                consoles[i].fd = -1;
                continue;
            }
            if (g.console == "silent")
                continue;
            consoles[i].in.append(reinterpret_cast<char*>(buf.data()), size_t(n));
            ConsoleInput(consoles[i]);
        }
        std::vector<int> finished;
        for (int fd : polledCommands) {
            if (!fds[k++].revents)
                continue;
            Bytes& data = commands[fd];
            ssize_t n = recv(fd, buf.data(), buf.size(), 0);
            if (n > 0)
                data.insert(data.end(), buf.begin(), buf.begin() + n);
            size_t len;
            while ((len = IptvPacketLength(data.data(), data.size())) > 0) {
                IptvPacket cmd;
                if (ParseIptvPacket(data.data(), len, cmd))
                    HandleCommand(cmd, true, udp9002);
                data.erase(data.begin(), data.begin() + long(len));
            }
            if (n <= 0)
                finished.push_back(fd);
        }
        for (int fd : finished) {
            close(fd);
            commands.erase(fd);
        }
        std::erase_if(consoles, [](const Console& c) { return c.fd < 0; });
    }
}
