/*
 * Builds the SRP request, strips telnet commands from console text, and turns reply blocks into
 * one text of semicolon-separated values. The BlockLayout tables give the tag, length and trailer
 * position that the trailer code and the reader work from. CTelnetBlockReader gathers bytes over
 * several Feed calls and expects a header, then the input and output blocks it counted, then a
 * decoder block. m_Stage and m_ReadPos hold the place between calls, so a block may arrive in
 * pieces.
 */
#include "comm/telnetblocks.h"

#include <cstring>

bool VerifySum16Trailer(const BYTE* bytes, int length)
{
    if (!bytes || length < 2)
        return false;
    uint16_t sum = 0;
    for (int i = 0; i < length - 2; ++i)
        sum = static_cast<uint16_t>(sum + bytes[i]);
    // The trailer is the 16-bit negative of the byte sum, low byte first. Bytes 01 02 sum to 3,
    // which gives 0xFFFD, stored as FD FF.
    uint16_t want = static_cast<uint16_t>(0x10000 - sum);
    return bytes[length - 2] == (want & 0xFF) && bytes[length - 1] == (want >> 8);
}

namespace comm {

namespace {

// Each entry holds an offset, a byte count and a label. The entries adjoin and add up to the
// block's length, here 3 + 2 + 2 + 2 + 1 = 10.
const BlockField kSrpFields[] = {
    {0, 3, "tag SRP"}, {3, 2, "zero"}, {5, 2, "request 12"}, {7, 2, "trailer"}, {9, 1, "carriage return"}};
const BlockField kHeaderFields[] = {
    {0, 3, "tag SWB"}, {3, 2, "value"}, {5, 1, "input count"}, {6, 1, "output count"}, {7, 2, "trailer"}};
const BlockField kUnitFields[] = {{0, 3, "tag"},         {3, 2, "first value"}, {5, 2, "second value"},
                                  {7, 4, "IPv4 address"}, {11, 3, "MAC tail"},   {14, 16, "name"},
                                  {30, 1, "not used"},    {31, 2, "trailer"}};
const BlockField kDecoderFields[] = {{0, 3, "tag SVW"},       {3, 2, "not used"},        {5, 1, "V"},
                                     {6, 6, "six values"},    {12, 4, "two values"},     {16, 4, "two values"},
                                     {20, 12, "six values"},  {32, 1, "last value"},     {33, 2, "trailer"}};

int Le16(const BYTE* p)
{
    return p[0] | (p[1] << 8);
}

}  // namespace

// After the tag come the block length, the trailer's offset, the field table and its entry count,
// which must change together with the table.
const BlockLayout SrpRequestLayout = {"SRP", 10, 7, kSrpFields, 5};
const BlockLayout HeaderBlockLayout = {"SWB", 9, 7, kHeaderFields, 5};
const BlockLayout InputBlockLayout = {"SWI", 33, 31, kUnitFields, 8};
const BlockLayout OutputBlockLayout = {"SWO", 33, 31, kUnitFields, 8};
const BlockLayout DecoderBlockLayout = {"SVW", 35, 33, kDecoderFields, 9};

void WriteBlockTrailer(BYTE* block, const BlockLayout& layout)
{
    uint16_t sum = 0;
    // The sum starts at 3 because the tag is not part of it.
    for (int i = 3; i < layout.trailerAt; ++i)
        sum = static_cast<uint16_t>(sum + block[i]);
    uint16_t v = static_cast<uint16_t>(0x10000 - sum);
    block[layout.trailerAt] = static_cast<BYTE>(v & 0xFF);
    block[layout.trailerAt + 1] = static_cast<BYTE>(v >> 8);
}

bool BlockTrailerOk(const BYTE* block, const BlockLayout& layout)
{
    // For a 33-byte unit block this checks 31 + 2 - 3 = 30 bytes, from offset 3 through the
    // trailer's last byte at 32.
    return VerifySum16Trailer(block + 3, layout.trailerAt + 2 - 3);
}

std::vector<BYTE> MakeSrpRequest()
{
    std::vector<BYTE> b(SrpRequestLayout.length, 0);
    std::memcpy(b.data(), "SRP", 3);
    b[5] = 12;
    // The only non-zero byte summed is the 12, so the trailer is 0xFFF4, stored as F4 FF. The
    // carriage return lies behind the trailer and outside the sum.
    WriteBlockTrailer(b.data(), SrpRequestLayout);
    b[9] = 13;
    return b;
}

CString CTelnetFilter::Filter(const BYTE* data, int length)
{
    std::string kept;
    for (int i = 0; i < length; ++i) {
        BYTE c = data[i];
        if (c == 0)
            break;
        // The count is a member, so a command split between two calls is still dropped. In one
        // call, 'A' FF FD 01 'B' gives "AB".
        if (m_ToDrop > 0) {
            --m_ToDrop;
            continue;
        }
        if (c == 255) {
            m_ToDrop = 2;
            continue;
        }
        if (c == 254) {
            m_ToDrop = 1;
            continue;
        }
        kept += static_cast<char>(c);
    }
    return CString::FromLatin1(kept);
}

bool CTelnetBlockReader::Feed(const BYTE* data, int length, CString& infoText)
{
    if (m_Done)
        return true;
    // A chunk that does not fit is left out whole. Reading moves m_ReadPos without erasing, so
    // bytes already read still count towards the limit.
    if (data && length > 0 && m_Buffer.size() + static_cast<size_t>(length) <= BUFFER_SIZE)
        m_Buffer.insert(m_Buffer.end(), data, data + length);
    ReadBlocks(infoText);
    return m_Done;
}

void CTelnetBlockReader::AppendUnitBlock(const BYTE* b, CString& infoText) const
{
    infoText.AppendFormat(u"%04d;%04d;", Le16(b + 3), Le16(b + 5));
    infoText.AppendFormat(u"%03d.%03d.%03d.%03d;", b[7], b[8], b[9], b[10]);
    infoText.AppendFormat(u"3a:c4:17:%02x:%02x:%02x;", b[11], b[12], b[13]);
    std::string name;
    for (int i = 14; i < 30 && b[i] != 0; ++i)
        name += static_cast<char>(b[i]);
    // Pads the name to a fixed 16 columns: "CAM" is followed by 13 spaces.
    name.resize(16, ' ');
    infoText += CString::FromLatin1(name);
    infoText += u";";
}

void CTelnetBlockReader::ReadBlocks(CString& infoText)
{
    for (;;) {
        const size_t unread = m_Buffer.size() - m_ReadPos;
        const BYTE* b = m_Buffer.data() + m_ReadPos;
        const int units = m_Inputs + m_Outputs;
        if (m_Stage == 0) {
            const BlockLayout& l = HeaderBlockLayout;
            if (unread < static_cast<size_t>(l.length) || std::memcmp(b, l.tag, 3) != 0)
                return;
            // Moved on before the trailer is checked, so a damaged block is skipped and the same
            // stage waits for another one.
            m_ReadPos += static_cast<size_t>(l.length);
            if (BlockTrailerOk(b, l)) {
                // Assigned rather than appended: a good header starts the text afresh.
                infoText = CString::Formatted(u";%04d;", Le16(b + 3));
                infoText.AppendFormat(u"%04d;%04d;", b[5], b[6]);
                m_Inputs = b[5];
                m_Outputs = b[6];
                m_Stage = 1;
            }
            continue;
        }
        // With 2 inputs and 1 output, stages 1 and 2 read SWI blocks, stage 3 an SWO block, and
        // stage 4 falls through to the decoder. With no units, stage 1 already does.
        if (m_Stage <= units) {
            const BlockLayout& l = m_Stage <= m_Inputs ? InputBlockLayout : OutputBlockLayout;
            if (unread < static_cast<size_t>(l.length) || std::memcmp(b, l.tag, 3) != 0)
                return;
            m_ReadPos += static_cast<size_t>(l.length);
            if (BlockTrailerOk(b, l)) {
                AppendUnitBlock(b, infoText);
                ++m_Stage;
            }
            continue;
        }
        const BlockLayout& l = DecoderBlockLayout;
        if (unread < static_cast<size_t>(l.length))
            return;
        // Enough bytes end the reading whatever they hold: a wrong tag or trailer below only
        // leaves the decoder values out of the text.
        m_Done = true;
        if (!m_Decoder)
            return;
        m_ReadPos += static_cast<size_t>(l.length);
        if (std::memcmp(b, l.tag, 3) != 0 || !BlockTrailerOk(b, l))
            return;
        int v = b[5];
        infoText.AppendFormat(u"%04d;", v);
        if (v > 0) {
            for (int i = 6; i < 12; ++i)
                infoText.AppendFormat(u"%04d;", b[i]);
            infoText.AppendFormat(u"%04d;%04d;", Le16(b + 12), Le16(b + 14));
            infoText.AppendFormat(u"%05d;%05d;", Le16(b + 16), Le16(b + 18));
            for (int i = 20; i < 32; i += 2)
                infoText.AppendFormat(u"%04d;", Le16(b + i));
            infoText.AppendFormat(u"%04d;", b[32]);
        } else {
            // Keeps the same 17 columns as the branch above, so a reader of the text can count on
            // their positions.
            infoText += u"0000;0000;0000;0000;0000;0000;0000;0000;00000;00000;0000;0000;0000;0000;0000;0000;0000;";
        }
        return;
    }
}

}  // namespace comm
