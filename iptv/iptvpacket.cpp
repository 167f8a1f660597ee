/*
 * Builds, checks and prints packets by walking one layout table, so a field's place is stated once
 * for all three. Encode writes the rows in table order, each check byte summing bytes that earlier
 * rows have put down. Decode reads the fixed header fields first and touches the payload only
 * after L has passed its limits and the input is known to hold it. Describe walks the same rows
 * without judging them, so it can also print packets that Decode rejects.
 */
#include "iptv/iptvpacket.h"

#include <cstring>

#include "platform/format.h"

namespace iptv {

// Row order matters: hsum must follow code and length, and psum must follow payload, because
// Encode sums what is already in the buffer. Describe also relies on rows standing in packet
// order, as it stops at the first field that is cut short.
const FieldSpec IptvHeaderLayout[] = {
    {"magic", 0, 8, FieldKind::Magic, false, -1, -1},
    {"sender", 8, 4, FieldKind::Address, false, -1, -1},
    {"port", 12, 2, FieldKind::Port, false, -1, -1},
    {"mark", 14, 1, FieldKind::Mark, false, -1, -1},
    {"code", 15, 2, FieldKind::Code, false, -1, -1},
    {"length", 17, 2, FieldKind::Length, false, -1, -1},
    {"hsum", 19, 1, FieldKind::HeaderSum, false, 15, 18},
    {"payload", HEADER_SIZE, 0, FieldKind::Payload, false, -1, -1},
    {"psum", 0, 1, FieldKind::PayloadSum, true, -1, -1},
};
const int IptvHeaderLayoutCount = static_cast<int>(sizeof(IptvHeaderLayout) / sizeof(IptvHeaderLayout[0]));

namespace {

// A trailing field counts from the end of the L - 1 data bytes: with L = 11, psum lies at 20 + 11
// - 1 + 0 = 30, the last byte of a 31-byte packet.
int FieldOffset(const FieldSpec& f, int length)
{
    return f.trailing ? HEADER_SIZE + length - 1 + f.offset : f.offset;
}

int FieldWidth(const FieldSpec& f, int length)
{
    return f.kind == FieldKind::Payload ? length - 1 : f.width;
}

void PutU16(BYTE* p, unsigned v)
{
    p[0] = static_cast<BYTE>((v >> 8) & 0xFF);
    p[1] = static_cast<BYTE>(v & 0xFF);
}

unsigned GetU16(const BYTE* p)
{
    return (static_cast<unsigned>(p[0]) << 8) | p[1];
}

const FieldSpec& FieldOf(FieldKind kind)
{
    for (int i = 0; i < IptvHeaderLayoutCount; ++i)
        if (IptvHeaderLayout[i].kind == kind)
            return IptvHeaderLayout[i];
    return IptvHeaderLayout[0];
}

}  // namespace

int HeaderPayloadLength(const BYTE* header)
{
    // The table is searched on the first call only; the offset is kept for later ones.
    static const int offset = FieldOf(FieldKind::Length).offset;
    return static_cast<int>(GetU16(header + offset));
}

// Needs 12 bytes and looks at neither magic nor sums, so the address is only what the bytes claim.
bool ReadSender(const BYTE* data, int size, BYTE sender[4])
{
    static const FieldSpec& f = FieldOf(FieldKind::Address);
    std::memset(sender, 0, 4);
    if (!data || size < f.offset + f.width)
        return false;
    std::memcpy(sender, data + f.offset, 4);
    return true;
}

BYTE SumBytes(const BYTE* data, int count)
{
    // The sum may wrap for long inputs without harm, since unsigned overflow keeps the low byte
    // right.
    unsigned sum = 0;
    for (int i = 0; i < count; ++i)
        sum += data[i];
    return static_cast<BYTE>(sum & 0xFF);
}

int Encode(BYTE* out, int capacity, const Packet& packet)
{
    const int length = packet.length;
    // Everything is checked before the first write, so a refused packet leaves the buffer
    // untouched. L = 1 is the smallest: no data, just the check byte.
    if (!out || length < 1 || length > MAX_COMMAND_LENGTH || HEADER_SIZE + length > capacity)
        return -1;
    for (int i = 0; i < IptvHeaderLayoutCount; ++i) {
        const FieldSpec& f = IptvHeaderLayout[i];
        BYTE* p = out + FieldOffset(f, length);
        switch (f.kind) {
        case FieldKind::Magic:
            std::memcpy(p, MAGIC, 8);
            break;
        case FieldKind::Address:
            std::memcpy(p, packet.sender, 4);
            break;
        case FieldKind::Port:
            PutU16(p, packet.port);
            break;
        case FieldKind::Mark:
            *p = MARK;
            break;
        case FieldKind::Code:
            PutU16(p, packet.code);
            break;
        case FieldKind::Length:
            PutU16(p, static_cast<unsigned>(length));
            break;
        // Covers the code and length bytes, 15 to 18. For code 0x00FE and L = 11 that is 00 + FE +
        // 00 + 0B = 0x109, stored as 09.
        case FieldKind::HeaderSum:
            *p = SumBytes(out + f.sumFrom, f.sumTo - f.sumFrom + 1);
            break;
        case FieldKind::Payload:
            if (length > 1) {
                // With memmove the payload may already stand at out + 20. It must not overlap the
                // first 20 bytes, which the header rows have overwritten by now. A null payload
                // sends zeros, which the scan packet uses.
                if (packet.payload)
                    std::memmove(p, packet.payload, static_cast<size_t>(length - 1));
                else
                    std::memset(p, 0, static_cast<size_t>(length - 1));
            }
            break;
        case FieldKind::PayloadSum:
            *p = SumBytes(out + HEADER_SIZE, length - 1);
            break;
        }
    }
    return HEADER_SIZE + length;
}

DecodeStatus Decode(const BYTE* data, int size, Packet& out, int maxLength)
{
    // Clears old values first. After a failure length stays 0 and payload null, though sender,
    // port and code may be filled if the header was read.
    out = Packet();
    if (!data || size < 8 || std::memcmp(data, MAGIC, 8) != 0)
        return DecodeStatus::NotIptv;
    // The mark at byte 14 is tested before the full header size, so a short packet with another
    // mark counts as NotIptv, not Truncated.
    if (size < 15)
        return DecodeStatus::Truncated;
    if (data[14] != MARK)
        return DecodeStatus::NotIptv;
    if (size < HEADER_SIZE)
        return DecodeStatus::Truncated;
    int length = 0;
    for (int i = 0; i < IptvHeaderLayoutCount; ++i) {
        const FieldSpec& f = IptvHeaderLayout[i];
        // The place of these fields depends on L, which is not yet verified here.
        if (f.trailing || f.kind == FieldKind::Payload)
            continue;
        const BYTE* p = data + f.offset;
        switch (f.kind) {
        case FieldKind::Address:
            std::memcpy(out.sender, p, 4);
            break;
        case FieldKind::Port:
            out.port = static_cast<uint16_t>(GetU16(p));
            break;
        case FieldKind::Code:
            out.code = static_cast<uint16_t>(GetU16(p));
            break;
        case FieldKind::Length:
            length = static_cast<int>(GetU16(p));
            break;
        case FieldKind::HeaderSum:
            if (*p != SumBytes(data + f.sumFrom, f.sumTo - f.sumFrom + 1))
                return DecodeStatus::BadHeaderSum;
            break;
        default:
            break;
        }
    }
    // The limit comes before the size test: with the default limit of 106, L = 200 gives TooLong
    // even when the bytes are missing too.
    if (length > maxLength)
        return DecodeStatus::TooLong;
    if (length < 1)
        return DecodeStatus::ZeroLength;
    // Bytes beyond 20 + L are accepted and ignored, so a receive buffer may hold more than the
    // packet.
    if (size < HEADER_SIZE + length)
        return DecodeStatus::Truncated;
    if (data[HEADER_SIZE + length - 1] != SumBytes(data + HEADER_SIZE, length - 1))
        return DecodeStatus::BadPayloadSum;
    out.length = length;
    // Nothing is copied, so the input must outlive the use of out.payload. With L = 1 there are no
    // data bytes and the pointer stands on the check byte.
    out.payload = data + HEADER_SIZE;
    return DecodeStatus::Ok;
}

const char* DecodeStatusName(DecodeStatus status)
{
    switch (status) {
    case DecodeStatus::Ok:
        return "ok";
    case DecodeStatus::NotIptv:
        return "not an IPTV_CMD packet";
    case DecodeStatus::Truncated:
        return "truncated";
    case DecodeStatus::BadHeaderSum:
        return "bad header sum";
    case DecodeStatus::TooLong:
        return "too long";
    case DecodeStatus::ZeroLength:
        return "zero length";
    case DecodeStatus::BadPayloadSum:
        return "bad payload sum";
    }
    return "?";
}

CString SenderText(const Packet& packet)
{
    return CString::Formatted(u"%d.%d.%d.%d", packet.sender[0], packet.sender[1], packet.sender[2], packet.sender[3]);
}

uint32_t SenderAddress(const Packet& packet)
{
    return (static_cast<uint32_t>(packet.sender[0]) << 24) | (static_cast<uint32_t>(packet.sender[1]) << 16) |
           (static_cast<uint32_t>(packet.sender[2]) << 8) | packet.sender[3];
}

std::string Describe(const BYTE* data, int size)
{
    std::string text;
    if (!data || size <= 0)
        return text;
    // Below 20 bytes L cannot be read; 0 stands in, and the loop ends before any row that needs
    // it.
    int length = size >= HEADER_SIZE ? HeaderPayloadLength(data) : 0;
    for (int i = 0; i < IptvHeaderLayoutCount; ++i) {
        const FieldSpec& f = IptvHeaderLayout[i];
        if ((f.trailing || f.kind == FieldKind::Payload) && size < HEADER_SIZE)
            break;
        const int offset = FieldOffset(f, length);
        int width = FieldWidth(f, length);
        if (width <= 0 && f.kind != FieldKind::Payload)
            continue;
        if (offset >= size)
            break;
        // L is unverified here, so the width is trimmed to the bytes at hand. A cut number or
        // address shows no value, just its name and the cut note, as half of it would mislead.
        const bool cut = offset + width > size;
        if (cut)
            width = size - offset;
        const BYTE* p = data + offset;
        if (!text.empty())
            text += ' ';
        text += f.name;
        text += '=';
        switch (f.kind) {
        case FieldKind::Magic:
            for (int k = 0; k < width; ++k)
                text += (p[k] >= 0x20 && p[k] < 0x7F) ? static_cast<char>(p[k]) : '.';
            break;
        case FieldKind::Address:
            if (width == 4)
                text += platform::FormatA("%d.%d.%d.%d", p[0], p[1], p[2], p[3]);
            break;
        case FieldKind::Port:
        case FieldKind::Length:
            if (width == 2)
                text += platform::FormatA("%u", GetU16(p));
            break;
        case FieldKind::Code:
            if (width == 2)
                text += platform::FormatA("%04X", GetU16(p));
            break;
        case FieldKind::Mark:
        case FieldKind::HeaderSum:
        case FieldKind::PayloadSum:
            text += platform::FormatA("%02X", p[0]);
            break;
        case FieldKind::Payload:
            text += '[';
            for (int k = 0; k < width; ++k)
                text += platform::FormatA(k ? " %02X" : "%02X", p[k]);
            text += ']';
            break;
        }
        if (cut) {
            text += " (cut)";
            break;
        }
    }
    return text;
}

// The buffer must have room for 31 bytes. The result of Encode needs no check, because 20 + 11
// fills that capacity exactly.
void WriteScanPacket(BYTE* buffer, const BYTE sender[4])
{
    Packet p;
    std::memcpy(p.sender, sender, 4);
    p.port = REPLY_PORT;
    p.code = OPCODE_SCAN;
    p.length = SCAN_PAYLOAD_LENGTH;
    Encode(buffer, SCAN_PACKET_SIZE, p);
}

}  // namespace iptv
