// What the telnet probe reads from a console: the telnet filter of the
// identification answer and the block-coded unit data of AV-over-IP units.
//
// Block layouts (numbers little-endian; each block ends with a two-byte trailer
// over the bytes from offset 3 up to the trailer, see VerifySum16Trailer):
//   SRP request  10 bytes  3-4: 0, 5-6: 12, 7-8: trailer, 9: CR (sent by the probe)
//   SWB header    9 bytes  3-4: value, 5: input count, 6: output count
//   SWI input    33 bytes  3-4, 5-6: values, 7-10: IPv4, 11-13: MAC tail, 14-29: name
//   SWO output   33 bytes  as SWI
//   SVW decoder  35 bytes  5: V, 6-11: six bytes, 12-31: ten values, 32: one byte
#pragma once

#include <cstdint>
#include <vector>

#include "platform/cstring.h"
#include "platform/types.h"

// True when the last two bytes hold the 16-bit negated sum of the bytes before them.
bool VerifySum16Trailer(const BYTE* bytes, int length);

namespace comm {

struct BlockField {
    int offset;
    int width;
    const char* meaning;
};

struct BlockLayout {
    char tag[4];
    int length;
    int trailerAt;  // first trailer byte; the sum covers 3 .. trailerAt-1
    const BlockField* fields;
    int fieldCount;
};

extern const BlockLayout SrpRequestLayout;
extern const BlockLayout HeaderBlockLayout;
extern const BlockLayout InputBlockLayout;
extern const BlockLayout OutputBlockLayout;
extern const BlockLayout DecoderBlockLayout;

// Writes the trailer of a block in place (the layout's length bytes).
void WriteBlockTrailer(BYTE* block, const BlockLayout& layout);
bool BlockTrailerOk(const BYTE* block, const BlockLayout& layout);
// The 10-byte request: 53 52 50 00 00 0C 00 F4 FF 0D.
std::vector<BYTE> MakeSrpRequest();

// Drops telnet commands from the console's answer: a byte 255 with the two
// after it, a byte 254 with the one after it; a chunk ends at its first zero.
// What is still to drop carries over to the next chunk.
class CTelnetFilter {
public:
    CString Filter(const BYTE* data, int length);

private:
    int m_ToDrop = 0;
};

// Reads the header, input, output and decoder-settings blocks in order from
// the accumulated answer and writes what they hold into the info text.
class CTelnetBlockReader {
public:
    explicit CTelnetBlockReader(bool decoder) : m_Decoder(decoder) {}

    // Adds a chunk (a chunk that would not fit the 15000-byte buffer is dropped)
    // and reads every complete block at the read position. Returns true once the
    // reading is finished.
    bool Feed(const BYTE* data, int length, CString& infoText);
    bool Done() const { return m_Done; }
    int Stage() const { return m_Stage; }

    static constexpr int BUFFER_SIZE = 15000;

private:
    void ReadBlocks(CString& infoText);
    void AppendUnitBlock(const BYTE* b, CString& infoText) const;

    bool m_Decoder;
    bool m_Done = false;
    int m_Stage = 0;
    int m_Inputs = 0;
    int m_Outputs = 0;
    std::vector<BYTE> m_Buffer;
    size_t m_ReadPos = 0;
};

}  // namespace comm
