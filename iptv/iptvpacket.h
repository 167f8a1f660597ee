// The "IPTV_CMD" packet of the AV-over-IP units: one layout for the commands
// the program sends, its scan broadcast and the units' replies.
//
//   0-7   magic "IPTV_CMD"          15-16 opcode or reply code (big-endian)
//   8-11  sender IPv4 address       17-18 payload length L (big-endian)
//   12-13 sender's reply port       19    header check (bytes 15..18 summed)
//   14    0x74                      20..  L payload bytes, the last one the
//                                         low byte of the sum of the others
//
// The table IptvHeaderLayout drives the encoder, the decoder and the field dump
// of the log; nothing else knows the offsets. Every received byte is read
// through the decoder, which never looks past the length it is given.
#pragma once

#include <cstdint>
#include <string>

#include "platform/cstring.h"
#include "platform/types.h"

namespace iptv {

constexpr int SLOT_SIZE = 128;          // one receive slot per packet
constexpr int HEADER_SIZE = 20;
constexpr int MAX_REPLY_LENGTH = 106;   // largest L that fits a slot (20 + 106 <= 128)
constexpr int PACKET_BUFFER_SIZE = 9000;
constexpr int MAX_COMMAND_LENGTH = PACKET_BUFFER_SIZE - HEADER_SIZE;
constexpr BYTE MARK = 0x74;
constexpr uint16_t COMMAND_PORT = 9001;  // units take commands on TCP 9001
constexpr uint16_t REPLY_PORT = 9002;    // and answer the scan on UDP 9002
constexpr uint16_t OPCODE_SCAN = 0x00FE;
constexpr uint16_t REPLY_SCAN = 0x00FF;
constexpr int SCAN_PACKET_SIZE = 31;
constexpr int SCAN_PAYLOAD_LENGTH = 11;

inline constexpr char MAGIC[9] = "IPTV_CMD";

enum class FieldKind {
    Magic,       // the 8 letters
    Address,     // four bytes, one per number
    Port,        // 16 bits
    Mark,        // the constant 0x74
    Code,        // opcode or reply code, 16 bits
    Length,      // L, 16 bits
    HeaderSum,   // low byte of the sum of sumFrom..sumTo
    Payload,     // L - 1 bytes
    PayloadSum,  // low byte of the payload sum
};

// One field of the packet. Fields after the payload give their offset from
// the payload's end (trailing = true); the payload's width is L - 1.
struct FieldSpec {
    const char* name;
    int offset;
    int width;  // 0: the payload's own width
    FieldKind kind;
    bool trailing;
    int sumFrom;  // check fields: the bytes summed (fixed offsets), else -1
    int sumTo;
};

extern const FieldSpec IptvHeaderLayout[];
extern const int IptvHeaderLayoutCount;

// The values of one packet.
struct Packet {
    BYTE sender[4] = {0, 0, 0, 0};
    uint16_t port = 0;
    uint16_t code = 0;
    int length = 0;                // L: payload bytes with the check byte
    const BYTE* payload = nullptr;  // L - 1 data bytes (decode: points into the input)
};

// Writes the packet into `out`; the payload check is computed. Returns the
// packet's size (L + 20), or -1 when L - 1 payload bytes do not fit `capacity`
// or L would exceed MAX_COMMAND_LENGTH.
int Encode(BYTE* out, int capacity, const Packet& packet);

enum class DecodeStatus {
    Ok,
    NotIptv,         // no magic or no 0x74 mark: not ours, dropped without a trace
    Truncated,       // fewer bytes than the header or than 20 + L
    BadHeaderSum,
    TooLong,         // L above the limit
    ZeroLength,      // L = 0 leaves no room for the payload check
    BadPayloadSum,
};

// Reads a packet of `size` bytes, checks in the order the units are checked:
// magic and mark, header sum, L, length available, payload sum. On Ok the
// payload points into `data`.
DecodeStatus Decode(const BYTE* data, int size, Packet& out, int maxLength = MAX_REPLY_LENGTH);

const char* DecodeStatusName(DecodeStatus status);

// L from the first HEADER_SIZE bytes of a packet (a stream framer's look at a
// header before the rest has arrived).
int HeaderPayloadLength(const BYTE* header);
// The sender field of a packet that may fail its checks; false when `size`
// does not reach it (the field is then zero).
bool ReadSender(const BYTE* data, int size, BYTE sender[4]);

// The sender field as "%d.%d.%d.%d".
CString SenderText(const Packet& packet);
uint32_t SenderAddress(const Packet& packet);  // host byte order

// One line naming every field of the packet by the layout table; a packet cut
// short shows the fields it holds. For traces.
std::string Describe(const BYTE* data, int size);

// Low byte of the sum of `count` bytes.
BYTE SumBytes(const BYTE* data, int count);

// The 31-byte scan broadcast: sender address and reply port 9002, opcode
// 0x00FE, L = 11, a zero payload. Bytes 8..30 of the frame's packet buffer.
void WriteScanPacket(BYTE* buffer, const BYTE sender[4]);

}  // namespace iptv
