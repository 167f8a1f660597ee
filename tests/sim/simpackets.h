// The unit side of the packets the simulated units speak, written apart from
// the program's own code so that a test cannot pass by sharing a mistake.
// Header only, so unit tests can use it without the simulators' sources.
//
// "IPTV_CMD" packet: magic, sender IPv4 (host order), sender port, 0x74, code,
// payload length, header check, payload; the payload's last byte is the sum of
// the bytes before it (BuildIptvPacket appends it). Console blocks: values
// little-endian, trailer = 16-bit negated sum of the bytes from offset 3 up to it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace zvsim {

using Bytes = std::vector<uint8_t>;

struct IptvPacket {
    uint32_t senderIp = 0;
    uint16_t senderPort = 0;
    uint16_t code = 0;
    Bytes payload;  // without the check byte
};

inline Bytes BuildIptvPacket(uint32_t senderIp, uint16_t senderPort, uint16_t code, const Bytes& payloadWithoutCheck)
{
    Bytes p(20, 0);
    std::memcpy(p.data(), "IPTV_CMD", 8);
    p[8] = uint8_t(senderIp >> 24);
    p[9] = uint8_t(senderIp >> 16);
    p[10] = uint8_t(senderIp >> 8);
    p[11] = uint8_t(senderIp);
    p[12] = uint8_t(senderPort >> 8);
    p[13] = uint8_t(senderPort);
    p[14] = 0x74;
    p[15] = uint8_t(code >> 8);
    p[16] = uint8_t(code);
    size_t len = payloadWithoutCheck.size() + 1;
    p[17] = uint8_t(len >> 8);
    p[18] = uint8_t(len);
    p[19] = uint8_t(p[15] + p[16] + p[17] + p[18]);
    uint8_t sum = 0;
    for (uint8_t b : payloadWithoutCheck) {
        p.push_back(b);
        sum = uint8_t(sum + b);
    }
    p.push_back(sum);
    return p;
}

inline size_t IptvPacketLength(const uint8_t* data, size_t length)
{
    if (length < 20 || std::memcmp(data, "IPTV_CMD", 8) != 0)
        return 0;
    size_t total = 20 + ((size_t(data[17]) << 8) | data[18]);
    return length >= total ? total : 0;
}

inline bool ParseIptvPacket(const uint8_t* data, size_t length, IptvPacket& out)
{
    size_t total = IptvPacketLength(data, length);
    if (total == 0 || data[14] != 0x74 || total < 21)
        return false;
    if (uint8_t(data[15] + data[16] + data[17] + data[18]) != data[19])
        return false;
    uint8_t sum = 0;
    for (size_t i = 20; i + 1 < total; ++i)
        sum = uint8_t(sum + data[i]);
    if (sum != data[total - 1])
        return false;
    out.senderIp = (uint32_t(data[8]) << 24) | (uint32_t(data[9]) << 16) | (uint32_t(data[10]) << 8) | data[11];
    out.senderPort = uint16_t((data[12] << 8) | data[13]);
    out.code = uint16_t((data[15] << 8) | data[16]);
    out.payload.assign(data + 20, data + total - 1);
    return true;
}

namespace detail {

inline void Trailer(Bytes& b, size_t at)
{
    uint16_t sum = 0;
    for (size_t i = 3; i < at; ++i)
        sum = uint16_t(sum + b[i]);
    uint16_t v = uint16_t(0 - sum);
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}

inline void Le16(Bytes& b, size_t at, int v)
{
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}

}  // namespace detail

inline Bytes ConsoleHeaderBlock(int value, int inputs, int outputs)
{
    Bytes b(9, 0);
    std::memcpy(b.data(), "SWB", 3);
    detail::Le16(b, 3, value);
    b[5] = uint8_t(inputs);
    b[6] = uint8_t(outputs);
    detail::Trailer(b, 7);
    return b;
}

inline Bytes ConsoleUnitBlock(bool output, int value1, int value2, uint32_t ip, const uint8_t macTail[3],
                       const std::string& name)
{
    Bytes b(33, 0);
    std::memcpy(b.data(), output ? "SWO" : "SWI", 3);
    detail::Le16(b, 3, value1);
    detail::Le16(b, 5, value2);
    b[7] = uint8_t(ip >> 24);
    b[8] = uint8_t(ip >> 16);
    b[9] = uint8_t(ip >> 8);
    b[10] = uint8_t(ip);
    b[11] = macTail[0];
    b[12] = macTail[1];
    b[13] = macTail[2];
    for (size_t i = 0; i < name.size() && i < 16; ++i)
        b[14 + i] = uint8_t(name[i]);
    detail::Trailer(b, 31);
    return b;
}

inline Bytes ConsoleDecoderBlock(int v, const int bytes6[6], const int values10[10], int last)
{
    Bytes b(35, 0);
    std::memcpy(b.data(), "SVW", 3);
    b[5] = uint8_t(v);
    for (int i = 0; i < 6; ++i)
        b[6 + i] = uint8_t(bytes6[i]);
    for (int i = 0; i < 10; ++i)
        detail::Le16(b, 12 + 2 * size_t(i), values10[i]);
    b[32] = uint8_t(last);
    detail::Trailer(b, 33);
    return b;
}

inline void SpoilTrailer(Bytes& block)
{
    if (block.size() >= 2)
        block[block.size() - 2] ^= 0x5A;
}

inline std::string DiscoveryReply(const std::string& product, const std::string& name, const std::string& id,
                           const std::string& ip, const std::string& port)
{
    std::string s = "{\"Product\":\"" + product + "\",\"Name\":\"" + name + "\",\"Id\":\"" + id + "\",\"Ip\":\"" + ip + "\"";
    if (!port.empty())
        s += ",\"Port\":\"" + port + "\"";
    return s + "}";
}

inline std::string FormatIp(uint32_t ip)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%u.%u.%u.%u", ip >> 24, (ip >> 16) & 255, (ip >> 8) & 255, ip & 255);
    return buf;
}

inline bool ParseIp(const std::string& text, uint32_t& ip)
{
    unsigned a, b, c, d;
    char extra;
    // Test addresses only; written without leading zeros.
    if (std::sscanf(text.c_str(), "%u.%u.%u.%u%c", &a, &b, &c, &d, &extra) != 4 || a > 255 || b > 255 || c > 255 ||
        d > 255)
        return false;
    ip = (a << 24) | (b << 16) | (c << 8) | d;
    return true;
}

}  // namespace zvsim
