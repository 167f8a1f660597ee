/*
 * Translates between text arguments and the raw payload bytes of commands and replies, and words
 * their log lines, all driven by two constant tables of field layouts. For a command, FindOpcode
 * picks the row by which BuildCommandPayload fills the bytes, CommandLogName writes the line and
 * DecodeCommandPayload recovers the arguments. For a reply, FindReply picks the row that
 * DecodeReplyPayload, ReplyLogText and BuildReplyPayload work from. Numbers are big-endian in both
 * directions. The argument number in a field ties its bytes to a value and to the {n} in the log
 * text, so the three must change together. No state is kept between calls.
 */
#include "iptv/ipopcodes.h"

#include <algorithm>
#include <cstring>

#include "common/addresshelpers.h"
#include "common/strutil.h"
#include "iptv/iptvpacket.h"

namespace iptv {

namespace {
using K = ValueKind;
using F = Family;
}  // namespace

// The length column is one more than the payload bytes: 13 for "Set IP Address" covers three
// addresses of 4 bytes, 12 in all. A row of length 2 without fields therefore sends a single zero
// byte. The firmware chunk has length 0 because its size comes from the second argument. An opcode
// whose rows differ by family must also be listed in IsFamilyOpcode, or FindOpcode looks for an
// Any row and misses them.
const OpcodeRow OpcodeTable[] = {
    {1, F::Any, u"\"Set DHCP Mode\" ={1}", 2, 1, {{0, 1, K::U8, 1}}, false, false},
    {3, F::Any, u"\"Set IP Address\" ={1}  Mask ={2}Gateway = {3}", 13, 3,
     {{0, 4, K::Ipv4, 1}, {4, 4, K::Ipv4, 2}, {8, 4, K::Ipv4, 3}}, false, false},
    {5, F::Any, u"\"Set Group ID\" ={1}", 3, 1, {{0, 2, K::U16, 1}}, false, false},
    {7, F::Any, u"\"Set UART Baudrate\" ={1}", 5, 1, {{0, 4, K::U32, 1}}, false, false},
    {9, F::Any, u"\"Set MAC Address\" ={1}", 7, 1, {{0, 6, K::Mac, 1}}, false, false},
    {11, F::Any, u"\"Set Session Key\" ={1}", 17, 1, {{0, 16, K::Zeros, 1}}, false, true},
    {13, F::Any, u"\"Get LAN Status\"", 2, 0, {}, false, false},
    {15, F::Any, u"\"Get HDCP Status\"", 2, 0, {}, false, false},
    {17, F::Any, u"\"Get Video Lock Mode\"", 2, 0, {}, false, false},
    {19, F::Any, u"\"Get Group ID\"", 2, 0, {}, false, false},
    {21, F::Any, u"\"Get DHCP Mode\"", 2, 0, {}, false, false},
    {23, F::Any, u"\"Get UART Baudrate\"", 2, 0, {}, false, false},
    {25, F::Any, u"\"Get IP Address\"", 2, 0, {}, false, false},
    {27, F::Any, u"\"Get MAC Address\"", 2, 0, {}, false, false},
    {29, F::Any, u"\"Set Device Name\" ={1}", 33, 1, {{0, 32, K::Name32, 1}}, false, false},
    {31, F::Any, u"\"Get Device Name\"", 2, 0, {}, false, false},
    {37, F::Any, u"\"Send Upgrade Firmware\" Packet:{1} Len:{2}", 0, 1, {{0, 0, K::Chunk, 2}}, false, false},
    {39, F::Any, u"\"Get Upgrade Firmware State\"", 2, 0, {}, false, false},
    {240, F::Any, u"\"Reboot Device\"", 2, 0, {}, false, false},
    {242, F::Any, nullptr, 0, 0, {}, true, false},
    {257, F::Encoder, u"\"Get Group {1} Video Bitrate\" ={2}", 4, 2, {{0, 1, K::U8, 1}, {1, 2, K::U16, 2}}, false,
     false},
    {257, F::Decoder, u"\"Set Screen Mode\" ={1}", 2, 1, {{0, 1, K::U8, 1}}, false, false},
    {261, F::Encoder, u"\"Set Video Output Mode\" ={1}", 2, 1, {{0, 1, K::U8, 1}}, false, false},
    {261, F::Decoder, u"\"Get Screen Mode\"", 2, 0, {}, false, false},
    {263, F::Encoder, u"\"Set Down Scale Mode\" FHD={1}  HD={2}", 3, 2, {{0, 1, K::U8, 1}, {1, 1, K::U8, 2}},
     false, false},
    {263, F::Decoder, u"\"Get TX Device IP\"", 2, 0, {}, false, false},
    {265, F::Encoder, u"\"Get Group {1} Video Bitrate\"", 2, 1, {{0, 1, K::U8, 1}}, false, false},
    {265, F::Decoder, u"\"Set Info Display Mode\" ={1}", 2, 1, {{0, 1, K::U8, 1}}, false, false},
    {267, F::Encoder, u"\"Get Video Output Mode\"", 2, 0, {}, false, false},
    {267, F::Decoder, u"\"Get Info Display Mode\"", 2, 0, {}, false, false},
    {269, F::Encoder, u"\"Get Down Scale Mode\"", 2, 0, {}, false, false},
    {269, F::Decoder, u"\"Get RX Firmware Version\"", 2, 0, {}, false, false},
    {271, F::Any, u"\"Get TX Firmware Version\"", 2, 0, {}, false, false},
};
const int OpcodeTableCount = static_cast<int>(sizeof(OpcodeTable) / sizeof(OpcodeTable[0]));

namespace {

// Opcodes without a row of their own (33, 35, 259, ...): one zero byte, no name.
const OpcodeRow OtherOpcodeRow = {0, F::Any, nullptr, 2, 0, {}, false, false};

// Writes v big-endian, filling from the last byte backwards: 0x1234 in width 2 becomes 12 34.
// Higher bits that do not fit are dropped without notice, so a caller that cares has to check the
// range first.
void PutNumber(BYTE* p, int width, unsigned v)
{
    for (int i = width - 1; i >= 0; --i) {
        p[i] = static_cast<BYTE>(v & 0xFF);
        v >>= 8;
    }
}

// Reverse of PutNumber: bytes 12 34 (hex) give 0x1234. It reads `width` bytes with no bounds
// check; the caller must have compared the field's end with the payload size.
unsigned GetNumber(const BYTE* p, int width)
{
    unsigned v = 0;
    for (int i = 0; i < width; ++i)
        v = (v << 8) | p[i];
    return v;
}

// Any number other than 1 or 2 selects the third argument, so the tables and log names must keep
// to 1 to 3.
const CString& ArgOf(int n, const CString& a1, const CString& a2, const CString& a3)
{
    return n == 1 ? a1 : (n == 2 ? a2 : a3);
}

// Writable twin of the overload above, through which DecodeCommandPayload stores a field under the
// number it was built from.
CString& ArgOf(int n, CommandArgs& args)
{
    return n == 1 ? args.arg1 : (n == 2 ? args.arg2 : args.arg3);
}

// False when a part does not fit its byte.
bool PutAddress(BYTE* p, const CString& text)
{
    int parts[4] = {0, 0, 0, 0};
    ParseIpParts(text, parts);
    bool fits = true;
    for (int i = 0; i < 4; ++i) {
        // A bad part does not stop the loop: all four bytes are written, with 300 stored as 44,
        // its low byte. The result is the only sign that the address was altered.
        fits = fits && parts[i] >= 0 && parts[i] <= 0xFF;
        p[i] = static_cast<BYTE>(parts[i] & 0xFF);
    }
    return fits;
}

// Unlike PutAddress it reports nothing: a part above 0xFF is cut to its low byte.
void PutMac(BYTE* p, const CString& text)
{
    unsigned parts[6] = {};
    ParseMacParts(text, parts);
    for (int i = 0; i < 6; ++i)
        p[i] = static_cast<BYTE>(parts[i] & 0xFF);
}

CString AddressText(const BYTE* p)
{
    return CString::Formatted(u"%d.%d.%d.%d", p[0], p[1], p[2], p[3]);
}

CString MacText(const BYTE* p)
{
    return CString::Formatted(u"%02X:%02X:%02X:%02X:%02X:%02X", p[0], p[1], p[2], p[3], p[4], p[5]);
}

// The narrow text at p, at most `limit` bytes, up to its first zero byte.
CString NarrowText(const BYTE* p, int limit)
{
    // The limit is tested before the byte is read, so a text that fills its field without a
    // closing zero does not run into what follows.
    int n = 0;
    while (n < limit && p[n] != 0)
        ++n;
    return CString::FromLatin1(std::string_view(reinterpret_cast<const char*>(p), static_cast<size_t>(n)));
}

}  // namespace

// ReplyLogText uses this to choose between printing the stored number and the stored text. Ipv4
// does not count, although its decoder fills in a number too.
bool IsNumberKind(ValueKind kind)
{
    return kind == K::U8 || kind == K::U16 || kind == K::U32;
}

// These opcodes mean different commands to an encoder and a decoder. The list must match the
// opcodes in OpcodeTable that have Encoder and Decoder rows; 271 is absent because its row is Any.
bool IsFamilyOpcode(int opcode)
{
    switch (opcode) {
    case 257:
    case 261:
    case 263:
    case 265:
    case 267:
    case 269:
        return true;
    default:
        return false;
    }
}

// The third argument doubles as the family selector, but only for the opcodes of IsFamilyOpcode:
// exactly "TX" means encoder, and everything else, empty text included, means decoder. So 261 with
// "TX" is "Set Video Output Mode" and without it "Get Screen Mode". The result is always a valid
// reference, since an opcode with no row falls back to OtherOpcodeRow.
const OpcodeRow& FindOpcode(int opcode, const CString& arg3)
{
    Family family = F::Any;
    if (IsFamilyOpcode(opcode))
        family = CompareExact(arg3, u"TX") ? F::Encoder : F::Decoder;
    for (int i = 0; i < OpcodeTableCount; ++i)
        if (OpcodeTable[i].opcode == opcode && OpcodeTable[i].family == family)
            return OpcodeTable[i];
    return OtherOpcodeRow;
}

// An unsigned value above 2147483647 turns negative here. BuildCommandPayload relies on both sides
// of that: it casts number fields back to unsigned, which restores all 32 bits, and refuses a
// negative chunk length.
int ArgToInt(const CString& text)
{
    return static_cast<int>(TextToUInt(text));
}

// Lays the arguments out by the opcode's row. Problems are reported through flags in the result
// rather than by failing: after argumentOutOfRange the bytes are still complete but hold truncated
// values, so the caller must look at the flags before using them.
CommandPayload BuildCommandPayload(int opcode, const CString& arg1, const CString& arg2, const CString& arg3,
                                   const BYTE* chunk)
{
    const OpcodeRow& row = FindOpcode(opcode, arg3);
    CommandPayload out;
    // Must come before the sizing below: such a row has length 0, and length - 1 would turn into a
    // huge size.
    if (row.sendsNothing) {
        out.sendsNothing = true;
        return out;
    }
    // One zero byte is the default payload. It is what remains after a bad chunk length and for an
    // empty device name.
    out.bytes.assign(1, 0);
    // A chunk takes over the whole payload, so only the first field is tested and the function
    // returns from this branch. The length comes from the second argument; the first one, the
    // packet number, appears only in the log name.
    if (row.fieldCount > 0 && row.fields[0].kind == K::Chunk) {
        const int n = ArgToInt(arg2);
        if (n < 0 || n > MAX_CHUNK) {
            out.chunkLengthBad = true;
            return out;
        }
        out.bytes.assign(static_cast<size_t>(n), 0);
        // With a null chunk the payload keeps its n zero bytes. A length of 0 gives an empty
        // payload, not the single zero byte.
        if (chunk && n > 0)
            std::memcpy(out.bytes.data(), chunk, static_cast<size_t>(n));
        return out;
    }
    if (row.fieldCount > 0 && row.fields[0].kind == K::Name32 && arg1.IsEmpty())
        return out;  // an empty name is sent as the bare zero byte
    // Zero filling matters: fields write only their own bytes, and a short device name gets its
    // end from the zeros behind it.
    out.bytes.assign(static_cast<size_t>(row.length - 1), 0);
    for (int i = 0; i < row.fieldCount; ++i) {
        const PayloadField& f = row.fields[i];
        BYTE* p = out.bytes.data() + f.offset;
        const CString& arg = ArgOf(f.arg, arg1, arg2, arg3);
        switch (f.kind) {
        case K::U8:
        case K::U16:
        case K::U32:
        {
            const auto value = static_cast<unsigned>(ArgToInt(arg));
            // The width test comes first because shifting a 32-bit value by 32 is undefined. For a
            // 2-byte field, 70000 >> 16 is 1, so the flag is set, and 4464, the low 16 bits, is
            // still written.
            if (f.width < 4 && value >> (8 * f.width) != 0)
                out.argumentOutOfRange = true;
            PutNumber(p, f.width, value);
            break;
        }
        case K::Ipv4:
            if (!PutAddress(p, arg))
                out.argumentOutOfRange = true;
            break;
        case K::Mac:
            PutMac(p, arg);
            break;
        case K::Name32: {
            // With "RX" the 32 bytes are padded with spaces and end in 'Z', 'V', 0; otherwise the
            // padding stays zero. The fill must precede the copy of the name, which would be wiped
            // out by it. DecodeCommandPayload recognizes the form by this padding and ending, so
            // both places must agree.
            if (CompareExact(arg3, u"RX")) {
                std::memset(p, 0x20, 32);
                p[29] = 'Z';
                p[30] = 'V';
                p[31] = 0;
            }
            // At most 16 characters of the name are used; DecodeCommandPayload likewise reads back
            // no more than 16 bytes.
            const std::string narrow = ToStdString(arg.Left(16));
            std::memcpy(p, narrow.data(), narrow.size());
            break;
        }
        // Nothing to write for these kinds: the field keeps the zeros set above.
        case K::Zeros:
        case K::Chunk:
        case K::Text:
            break;
        }
    }
    return out;
}

// Fills the placeholders {1} to {3} of the row's log name with the arguments. For opcode 5 and "7"
// the result is "Set Group ID" =7, quotes included. The result is empty when the row has no name,
// as with 242 and opcodes outside the table.
CString CommandLogName(int opcode, const CString& arg1, const CString& arg2, const CString& arg3)
{
    const OpcodeRow& row = FindOpcode(opcode, arg3);
    CString out;
    if (!row.logName)
        return out;
    for (const char16_t* p = row.logName; *p; ++p) {
        // The tests run left to right and stop at the first mismatch, so the terminating zero is
        // never passed. A brace that starts no valid placeholder is copied as ordinary text.
        if (p[0] == u'{' && p[1] >= u'1' && p[1] <= u'3' && p[2] == u'}') {
            const int n = p[1] - u'0';
            // Only the first argument can be masked. A row whose secret sits in another argument
            // would log it in plain text.
            out += (n == 1 && row.secretArg1) ? CString(MASKED_TEXT) : ArgOf(n, arg1, arg2, arg3);
            // Skips the digit and the closing brace; the loop's own step has yet to pass the
            // opening one.
            p += 2;
        } else {
            out += *p;
        }
    }
    return out;
}

// Recovers the arguments that BuildCommandPayload would need for the same payload. Bytes beyond
// the last field are ignored, so a longer payload still decodes. On false, `out` may already hold
// the fields read before the failure and should not be used.
bool DecodeCommandPayload(int opcode, Family family, const BYTE* payload, int payloadBytes, CommandArgs& out)
{
    out = CommandArgs();
    // FindOpcode takes the family as text, so it is turned back into that form. Any is treated
    // like Decoder here.
    CString familyArg = family == F::Encoder ? CString(u"TX") : CString();
    const OpcodeRow& row = FindOpcode(opcode, familyArg);
    if (row.sendsNothing || payloadBytes < 0 || (payloadBytes > 0 && !payload))
        return false;
    // Set only when the chosen row belongs to the encoder, so that building again with these
    // arguments finds the same row. For opcodes common to both families the argument stays empty.
    if (row.family == F::Encoder)
        out.arg3 = u"TX";
    for (int i = 0; i < row.fieldCount; ++i) {
        const PayloadField& f = row.fields[i];
        CString& arg = ArgOf(f.arg, out);
        // The chunk's length is simply the payload size. The packet number is not part of the
        // bytes, so the first argument stays empty.
        if (f.kind == K::Chunk) {
            arg = CString::Formatted(u"%d", payloadBytes);
            continue;
        }
        // Has to precede the general length check, which would refuse the one-byte form that
        // BuildCommandPayload produces for an empty name. Any other payload shorter than 32 bytes
        // is rejected.
        if (f.kind == K::Name32 && payloadBytes < f.width) {
            if (payloadBytes != 1 || payload[0] != 0)
                return false;
            continue;  // the empty-name form
        }
        if (f.offset + f.width > payloadBytes)
            return false;
        const BYTE* p = payload + f.offset;
        switch (f.kind) {
        case K::U8:
        case K::U16:
        case K::U32:
            arg = CString::Formatted(u"%u", GetNumber(p, f.width));
            break;
        case K::Ipv4:
            arg = AddressText(p);
            break;
        case K::Mac:
            arg = MacText(p);
            break;
        case K::Name32: {
            arg = NarrowText(p, 16);
            // Bytes 16 to 28 must all be spaces and 29 to 31 must be 'Z', 'V', 0 for the name to
            // count as the "RX" form. The width check above guarantees that all 32 bytes are
            // there.
            bool decoderForm = p[29] == 'Z' && p[30] == 'V' && p[31] == 0;
            for (int k = 16; k < 29 && decoderForm; ++k)
                decoderForm = p[k] == 0x20;
            if (decoderForm) {
                out.arg3 = u"RX";
                // "Hall" arrives here as 4 letters and 12 padding spaces. Trimming restores the
                // name, but spaces that ended the original name are lost as well.
                arg.TrimRight(u' ');
            }
            break;
        }
        case K::Zeros:
        case K::Chunk:
        case K::Text:
            break;
        }
    }
    return true;
}

// ---- replies ----------------------------------------------------------------

namespace {

using T = ReplyTarget;
using S = ReplyStatus;

// Shared first field of the replies that open with a status byte. It takes argument number 1,
// which is why the data in those rows starts at offset 1 and argument 2.
constexpr ReplyField Status = {{0, 1, K::U8, 1}};

// A one-byte value after the status byte.
constexpr ReplyField Byte1(ReplyTarget target, std::span<const char16_t* const> choices = {})
{
    return {{1, 1, K::U8, 2}, target, choices};
}

// In these lists the position is the byte value in the reply. ReplyLogText shows the last entry
// for any value beyond the end, so appending or reordering entries changes what unknown values
// display.
constexpr const char16_t* LanTexts[] = {u"Link Down", u"Link Up"};
constexpr const char16_t* HdcpTexts[] = {u"HDCP don\u2019t open", u"HDCP opened"};
constexpr const char16_t* VideoLockTexts[] = {u"Loose the video signal", u"Video display normal"};
constexpr const char16_t* ScreenTexts[] = {u"Screen Off", u"Screen On"};
constexpr const char16_t* OsdTexts[] = {u"OSD Auto", u"OSD On", u"OSD Off"};
constexpr const char16_t* OutputTexts[] = {u"Enable All Outputs", u"Disable Network", u"Disable Loopthrough",
                                           u"Disable All Outputs"};
constexpr const char16_t* BitrateGroupTexts[] = {u"Full HD", u"HD", u"SD"};
constexpr const char16_t* ScaleFhdTexts[] = {u"Full HD", u"FHD->HD", u"FHD->SD"};
// Has four entries so that 3, and through the clamping any higher value, reads "HD" and not
// "HD->SD".
constexpr const char16_t* ScaleHdTexts[] = {u"HD", u"HD", u"HD->SD", u"HD"};
constexpr const char16_t* ScanFamilyTexts[] = {u"RX", u"TX"};  // 0: a decoder

}  // namespace

// The code of a command's reply is the opcode plus one, as in 25 and 26. Ack rows carry just the
// status byte, Gate rows have data behind it, and None rows have no status, so their data starts
// at offset 0. A Text field of width 0 runs to the end of the payload and must therefore come
// last. Arguments are numbered from 1 to 5 and index the arrays in ReplyValues.
const ReplyRow ReplyTable[] = {
    {2, F::Any, 1, {Status}, S::Ack, u"Set DHCP Done.", u"Set DHCP Failed."},
    {4, F::Any, 1, {Status}, S::Ack, u"Set IP_ADDRESS Done.", u"Set IP_ADDRESS Failed."},
    {6, F::Any, 1, {Status}, S::Ack, u"Set GROUP_ID Done.", u"Set GROUP_ID Failed."},
    {8, F::Any, 1, {Status}, S::Ack, u"Set UART_BAUD_RATE Done.", u"Set UART_BAUD_RATE Failed."},
    {10, F::Any, 1, {Status}, S::Ack, u"Set MAC_ADDRESS Done.", u"Set MAC_ADDRESS Failed."},
    {12, F::Any, 1, {Status}, S::Ack, u"Set SESSION_KEY Done.", u"Set SESSION_KEY Failed."},
    {14, F::Any, 2, {Status, Byte1(T::LanStatus, LanTexts)}, S::Gate, u"LAN Status: {2}",
     u"Get LAN Status Failed."},
    {16, F::Any, 2, {Status, Byte1(T::HdcpStatus, HdcpTexts)}, S::Gate, u"HDCP Status: {2}",
     u"Get HDCP Status Failed."},
    {18, F::Any, 2, {Status, Byte1(T::VideoLock, VideoLockTexts)}, S::Gate, u"Video Lock Status: {2}",
     u"Get Video Lock Status Failed."},
    {20, F::Any, 2, {Status, {{1, 2, K::U16, 2}, T::GroupId}}, S::Gate, u"Group ID:{2}", u"Get Group ID Failed."},
    {22, F::Any, 2, {Status, Byte1(T::DhcpMode)}, S::Gate, u"DHCP Mode:{2}", u"Get DHCP Mode Failed."},
    {24, F::Any, 2, {Status, {{1, 4, K::U32, 2}, T::UartBaudrate}}, S::Gate, u"UART Baudrate:{2}",
     u"Get UART Baudrate Failed."},
    {26, F::Any, 4,
     {Status, {{1, 4, K::Ipv4, 2}, T::IpAddress, {}, u"reported address"}, {{5, 4, K::Ipv4, 3}, T::Netmask},
      {{9, 4, K::Ipv4, 4}, T::Gateway}},
     S::Gate, u"IP Address:{2}\r\n            Netmask:{3}    Gateway:{4}", u"Get IP Address Failed."},
    {28, F::Any, 2, {Status, {{1, 6, K::Mac, 2}, T::MacAddress}}, S::Gate, u"MAC Address:{2}",
     u"Get MAC Address Failed."},
    {30, F::Any, 1, {Status}, S::Ack, u"Set Device Name Done.", u"Set Device Name Failed."},
    {32, F::Any, 1, {{{0, 0, K::Text, 1}, T::DeviceName}}, S::None, u"Device Name:{1}"},
    {36, F::Any, 1, {Status}, S::Ack, u"Factory Reset Done.", u"Factory Reset Failed."},
    {38, F::Any, 1, {Status}, S::Ack},  // the upgrade replies write their own lines
    {40, F::Any, 1, {Status}, S::Ack},
    {241, F::Any, 1, {Status}, S::Ack, u"REBOOT Done.", u"REBOOT Failed."},
    {258, F::Decoder, 1, {Status}, S::Ack, u"Set Screen Mode Done.", u"Set Screen Mode Failed."},
    {258, F::Encoder, 1, {Status}, S::Ack, u"Set Video Bitrate Done.", u"Set Video Bitrate Failed."},
    {262, F::Decoder, 2, {Status, Byte1(T::ScreenMode, ScreenTexts)}, S::Gate, u"Screen Mode: {2}",
     u"Get Screen Mode Failed."},
    {262, F::Encoder, 1, {Status}, S::Ack, u"Set Video Output Mode Done.", u"Set Video Output Mode Failed."},
    {264, F::Decoder, 1, {{{0, 4, K::Ipv4, 1}, T::TxDeviceIp}}, S::None, u"TX Device IP:{1}"},
    {264, F::Encoder, 1, {Status}, S::Ack, u"Set Video Down Scale Done.", u"Set Video Down Scale Failed."},
    {266, F::Decoder, 1, {Status}, S::Ack, u"Set Info Display Mode Done.", u"Set Info Display Failed."},
    {266, F::Encoder, 3,
     {Status, {{1, 1, K::U8, 2}, T::None, BitrateGroupTexts}, {{2, 2, K::U16, 3}, T::VideoBitrate}}, S::Gate,
     u"{2} Video Bitrate:{3}", u"Get Video Bitrate Failed."},
    {268, F::Decoder, 2, {Status, Byte1(T::InfoDisplayMode, OsdTexts)}, S::Gate, u"Info Display Mode: {2}",
     u"Get Info Display Mode Failed."},
    {268, F::Encoder, 2, {Status, Byte1(T::VideoOutputMode, OutputTexts)}, S::Gate, u"Video Output Mode: {2}",
     u"Get Video Output Mode Failed."},
    {270, F::Decoder, 1, {{{0, 0, K::Text, 1}, T::FirmwareVersion}}, S::None, u"Firmware Version:{1}"},
    {270, F::Encoder, 3,
     {Status, {{1, 1, K::U8, 2}, T::ScaleFhd, ScaleFhdTexts}, {{2, 1, K::U8, 3}, T::ScaleHd, ScaleHdTexts}}, S::Gate,
     u"Down Scale Mode: {2}, {3}", u"Get Down Scale Mode Failed."},
    {272, F::Encoder, 2, {{{0, 32, K::Text, 1}, T::FirmwareVersion}, {{32, 0, K::Text, 2}, T::EncoderVersion}},
     S::None, u"Firmware Version:{1}\r\n            Encoder Version:{2}"},
    {REPLY_SCAN, F::Any, 5,
     {{{0, 32, K::Text, 1}, T::DeviceName},
      {{32, 4, K::Ipv4, 2}, T::IpAddress, {}, u"scanned address"},
      {{36, 2, K::U16, 3}, T::CommandPort},
      {{38, 2, K::U16, 4}},  // the group ID is shown, not stored
      {{40, 1, K::U8, 5}, T::None, ScanFamilyTexts}},
     S::None, u"Scan Return >> {5} Device Name:{1}\r\n            IP Address:{2}    Port:{3}    Group ID:{4}"},
    {OPCODE_SCAN, F::Any, 0, {}, S::None, u"Scan request."},  // another program's scan
    {0xFFFD, F::Any, 0, {}, S::None, u"TIMEOUT Error."},
    {0xFFFE, F::Any, 0, {}, S::None, u"UNSUPPORT Error."},
    {0xFFFF, F::Any, 0, {}, S::None, u"CORRUPTED Error."},
};
const int ReplyTableCount = static_cast<int>(sizeof(ReplyTable) / sizeof(ReplyTable[0]));

// A row for exactly this family wins wherever it stands in the table; an Any row is only
// remembered as a fallback. The result is null for an unknown code, and also for 272 with Decoder,
// which has an encoder row alone.
const ReplyRow* FindReply(int code, Family family)
{
    const ReplyRow* any = nullptr;
    for (int i = 0; i < ReplyTableCount; ++i) {
        const ReplyRow& row = ReplyTable[i];
        if (row.code != code)
            continue;
        if (row.family == family)
            return &row;
        if (row.family == F::Any)
            any = &row;
    }
    return any;
}

// Tells whether the sender's family has to be known before FindReply can give the right row. One
// family row is enough, so 272 counts too.
bool IsFamilyReply(int code)
{
    for (int i = 0; i < ReplyTableCount; ++i)
        if (ReplyTable[i].code == code && ReplyTable[i].family != F::Any)
            return true;
    return false;
}

// The furthest end of the fields, not the sum of their widths: the IP address reply ends at 9 + 4
// = 13. Text fields do not count because they may be cut short, so a reply made of text alone
// needs 0 bytes.
int ReplyMinimumBytes(const ReplyRow& row)
{
    int need = 0;
    for (int i = 0; i < row.fieldCount; ++i) {
        const PayloadField& f = row.fields[i];
        if (f.kind != K::Text)
            need = std::max(need, f.offset + f.width);
    }
    return need;
}

// Counterpart of DecodeReplyPayload. It makes two passes, as the buffer must have its final size
// before pointers into it are taken.
std::vector<BYTE> BuildReplyPayload(const ReplyRow& row, const ReplyValues& values)
{
    int size = 0;
    for (int i = 0; i < row.fieldCount; ++i) {
        const PayloadField& f = row.fields[i];
        int end = f.offset + f.width;
        // An open-ended text takes its real length plus a closing zero: "Hall" at offset 0 needs 5
        // bytes.
        if (f.kind == K::Text && f.width == 0)
            end = f.offset + static_cast<int>(ToStdString(values.texts[f.arg]).size()) + 1;
        size = std::max(size, end);
    }
    std::vector<BYTE> bytes(static_cast<size_t>(size), 0);
    for (int i = 0; i < row.fieldCount; ++i) {
        const PayloadField& f = row.fields[i];
        BYTE* p = bytes.data() + f.offset;
        switch (f.kind) {
        case K::U8:
        case K::U16:
        case K::U32:
            PutNumber(p, f.width, values.numbers[f.arg]);
            break;
        case K::Ipv4:
            // Whether the address fitted is not passed on here; a part above 255 goes out as its
            // low byte.
            PutAddress(p, values.texts[f.arg]);
            break;
        case K::Mac:
            PutMac(p, values.texts[f.arg]);
            break;
        case K::Text: {
            std::string narrow = ToStdString(values.texts[f.arg]);
            // A text as long as its field leaves no closing zero. Reading it back still works
            // because the field width limits the text there.
            if (f.width > 0 && static_cast<int>(narrow.size()) > f.width)
                narrow.resize(static_cast<size_t>(f.width));
            std::memcpy(p, narrow.data(), narrow.size());
            break;
        }
        case K::Zeros:
        case K::Name32:
        case K::Chunk:
            break;
        }
    }
    return bytes;
}

namespace {

// A reply's payload read through bounds: bytes past the count read as 0 and
// end every text.
class BoundedPayload {
public:
    // Null data forces the count to 0, and a negative count becomes 0 too, so the index checks
    // below also cover the pointer. The bytes are not copied and must outlive the object.
    BoundedPayload(const BYTE* data, int count) : m_data(data), m_count(data ? std::max(count, 0) : 0) {}
    unsigned Byte(int i) const { return (i >= 0 && i < m_count) ? m_data[i] : 0; }
    // Goes through Byte, so a number cut off by the end is padded with zeros: one remaining byte
    // 0x12 read with width 2 gives 0x1200.
    unsigned Number(int i, int width) const
    {
        unsigned v = 0;
        for (int k = 0; k < width; ++k)
            v = (v << 8) | Byte(i + k);
        return v;
    }
    // The narrow text at i up to its zero byte, at most `limit` bytes.
    CString Text(int i, int limit) const
    {
        if (i < 0 || i >= m_count)
            return CString();
        int n = 0;
        while (i + n < m_count && n < limit && m_data[i + n] != 0)
            ++n;
        return CString::FromLatin1(std::string_view(reinterpret_cast<const char*>(m_data + i), static_cast<size_t>(n)));
    }

private:
    const BYTE* m_data;
    int m_count;
};

}  // namespace

// Short payloads are not refused: missing numbers become 0, and missing addresses read 0.0.0.0.
// Compare the count with ReplyMinimumBytes to tell a real zero from a missing one.
ReplyValues DecodeReplyPayload(const ReplyRow& row, const BYTE* payload, int count)
{
    const BoundedPayload p(payload, count);
    ReplyValues out;
    for (int i = 0; i < row.fieldCount; ++i) {
        const ReplyField& f = row.fields[i];
        // Six bytes suffice for the longest formatted kind, the MAC. Copying them through the
        // bounded reader lets AddressText and MacText, which check nothing, work on a short
        // payload.
        BYTE b[6];
        for (int k = 0; k < 6; ++k)
            b[k] = static_cast<BYTE>(p.Byte(f.offset + k));
        switch (f.kind) {
        case K::U8:
        case K::U16:
        case K::U32:
            out.numbers[f.arg] = p.Number(f.offset, f.width);
            break;
        // An address is stored in both forms, as a big-endian number and as dotted text; the log
        // line uses the text.
        case K::Ipv4:
            out.numbers[f.arg] = p.Number(f.offset, 4);
            out.texts[f.arg] = AddressText(b);
            break;
        case K::Mac:
            out.texts[f.arg] = MacText(b);
            break;
        case K::Text:
            out.texts[f.arg] = p.Text(f.offset, f.width > 0 ? f.width : count);
            break;
        case K::Zeros:
        case K::Name32:
        case K::Chunk:
            break;
        }
    }
    return out;
}

// Expands the row's main text only. It does not look at the status, so the caller has to decide
// whether that text applies.
CString ReplyLogText(const ReplyRow& row, const ReplyValues& values)
{
    CString out;
    if (!row.text)
        return out;
    for (const char16_t* p = row.text; *p; ++p) {
        const ReplyField* field = nullptr;
        if (p[0] == u'{' && p[1] >= u'1' && p[1] <= u'5' && p[2] == u'}')
            for (int i = 0; i < row.fieldCount && !field; ++i)
                if (row.fields[i].arg == p[1] - u'0')
                    field = &row.fields[i];
        if (!field) {
            out += *p;
            continue;
        }
        const unsigned number = values.numbers[field->arg];
        // Choices come first because those fields are numbers as well. The index is clamped: an
        // output mode of 9 shows entry 3, "Disable All Outputs", instead of reading past the list.
        if (!field->choices.empty())
            out += field->choices[std::min<size_t>(number, field->choices.size() - 1)];
        else if (IsNumberKind(field->kind))
            out += CString::Formatted(u"%d", static_cast<int>(number));
        else
            out += values.texts[field->arg];
        p += 2;
    }
    return out;
}

}  // namespace iptv
