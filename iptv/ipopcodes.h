// The opcodes of the AV-over-IP units and the payloads of their replies.
//
// One table row per opcode (and unit family where the meaning depends on it)
// gives the log name and the payload fields; the same rows build a command's
// payload, read it back and write its log line. A second table gives the
// layout of each reply (status, fields, the record field each fills, the log
// line); the scan parser decodes and logs replies by it, and tests build
// replies from it.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/cstring.h"
#include "platform/types.h"

namespace iptv {

enum class ValueKind {
    U8,
    U16,     // big-endian
    U32,     // big-endian
    Ipv4,    // four bytes from "%d.%d.%d.%d"
    Mac,     // six bytes from "%02X:%02X:%02X:%02X:%02X:%02X"
    Zeros,   // filled with 0x00, argument not sent
    Name32,  // the 32-byte name field of opcode 29
    Chunk,   // the firmware chunk of opcode 37 (width from the second argument)
    Text,    // a zero-terminated narrow text (replies)
};

// U8, U16 or U32.
bool IsNumberKind(ValueKind kind);

// One payload field: offset and width in the payload, the argument (1..3) or
// value it carries; 0 for none.
struct PayloadField {
    int offset;
    int width;  // 0: up to the payload's end
    ValueKind kind;
    int arg;
};

enum class Family {
    Any,
    Encoder,  // third argument "TX"
    Decoder,  // anything else
};

constexpr int MAX_FIELDS = 3;

struct OpcodeRow {
    int opcode;
    Family family;
    const char16_t* logName;  // {1} {2} {3} stand for the arguments; null: no name
    int length;               // L; for Name32 the L with a name, for Chunk 0
    int fieldCount;
    PayloadField fields[MAX_FIELDS];
    bool sendsNothing;        // opcode 242: a wait, no packet
    bool secretArg1;          // opcode 11: the key is masked in the log
};

extern const OpcodeRow OpcodeTable[];
extern const int OpcodeTableCount;

// The row for the opcode and family; opcodes not in the table get the row of
// "any other opcode" (no log name, one zero byte).
const OpcodeRow& FindOpcode(int opcode, const CString& arg3);
bool IsFamilyOpcode(int opcode);  // 257..269: meaning depends on the family

// What stands in the log for a secret argument.
inline constexpr char16_t MASKED_TEXT[] = u"********";

// The payload of a command, without its check byte.
struct CommandPayload {
    std::vector<BYTE> bytes;  // L - 1 bytes
    bool sendsNothing = false;
    bool chunkLengthBad = false;  // opcode 37 with a length outside 0..MAX_CHUNK
    // An address part outside 0..255 or a number wider than its field: the
    // bytes would carry another value than the one asked for (300 as 44).
    bool argumentOutOfRange = false;
};

constexpr int MAX_CHUNK = 8979;  // L + 20 must fit the 9000-byte packet buffer

// Builds the payload of one command. `chunk` holds the firmware chunk buffer
// for opcode 37 (at least MAX_CHUNK bytes or null).
CommandPayload BuildCommandPayload(int opcode, const CString& arg1, const CString& arg2, const CString& arg3,
                                   const BYTE* chunk);

// The log name with the arguments put in; empty when the opcode has none.
CString CommandLogName(int opcode, const CString& arg1, const CString& arg2, const CString& arg3);

// The arguments a payload carries, as the sender took them (a unit's side, and
// tests). `family` chooses between the rows of 257..269; the name of opcode 29
// comes back without its padding and with arg3 "RX" when it has the decoder form.
struct CommandArgs {
    CString arg1, arg2, arg3;
};
bool DecodeCommandPayload(int opcode, Family family, const BYTE* payload, int payloadBytes, CommandArgs& out);

// Decimal text to integer as the sender reads numbers: blanks, a sign, digits;
// anything else gives 0.
int ArgToInt(const CString& text);

// ---- replies ----------------------------------------------------------------

// What a reply field tells about the unit; the scan parser keeps the record
// member (or members) each one fills.
enum class ReplyTarget {
    None,  // shown in the log, or read by the reply's own logic
    LanStatus,
    HdcpStatus,
    VideoLock,
    GroupId,
    DhcpMode,
    UartBaudrate,
    IpAddress,
    Netmask,
    Gateway,
    MacAddress,
    DeviceName,
    CommandPort,
    ScreenMode,       // decoders
    TxDeviceIp,       // decoders
    InfoDisplayMode,  // decoders
    VideoOutputMode,  // encoders
    ScaleFhd,         // encoders
    ScaleHd,          // encoders
    VideoBitrate,     // encoders: the group field says which rate
    FirmwareVersion,
    EncoderVersion,
};

// One payload field of a reply. Numbers are big-endian; a text ends at its
// zero byte, its width or the payload's end, whichever comes first.
struct ReplyField : PayloadField {
    ReplyTarget target = ReplyTarget::None;
    // Texts the log shows for the values 0, 1, ...; larger values show the last.
    std::span<const char16_t* const> choices = {};
    // An address that must be the sender's own, else the reply is dropped with
    // a line naming it by this text.
    const char16_t* senderCheck = nullptr;
};

enum class ReplyStatus {
    None,  // no status byte; every field must be there
    Ack,   // only a status byte (0: done); a missing byte reads as 0
    Gate,  // a status byte; when it is 0 every field must be there
};

struct ReplyRow {
    int code;
    Family family;  // which unit sends this form (Any when both send the same)
    int fieldCount;
    ReplyField fields[5];
    ReplyStatus status = ReplyStatus::None;
    // The log line: {n} stands for the field carrying value n (its choice where
    // it has choices). Ack rows: the line for status 0. Null where the
    // parser's logic for the reply writes the line.
    const char16_t* text = nullptr;
    const char16_t* failedText = nullptr;  // Ack and Gate rows: status not 0
};

extern const ReplyRow ReplyTable[];
extern const int ReplyTableCount;

// The reply row for the code and family; null when the code has no row.
const ReplyRow* FindReply(int code, Family family);
// True when the code's meaning depends on the family (its rows name one).
bool IsFamilyReply(int code);
// Payload bytes (without the check byte) that the success form needs.
int ReplyMinimumBytes(const ReplyRow& row);

// Values of a reply, by the field's value number (fields carry 1..5). An
// address has its "%d.%d.%d.%d" text and its number (host byte order).
struct ReplyValues {
    unsigned numbers[6] = {};
    CString texts[6];
};
// Builds the payload of a reply (without its check byte).
std::vector<BYTE> BuildReplyPayload(const ReplyRow& row, const ReplyValues& values);
// Reads the row's fields from `count` payload bytes. Bytes past the count read
// as 0 and end every text: nothing past the payload is looked at.
ReplyValues DecodeReplyPayload(const ReplyRow& row, const BYTE* payload, int count);
// The status byte of an Ack or Gate row (its first field).
inline unsigned ReplyStatusValue(const ReplyValues& values) { return values.numbers[1]; }
// The row's log line with the values put in; empty when the row has none.
CString ReplyLogText(const ReplyRow& row, const ReplyValues& values);

}  // namespace iptv
