/*
 * Packs one blob and its name into a chunk and appends it to a stream. The header is built in a
 * stack buffer, one rotating mask runs across header and data as a single sequence, and the two
 * are then written in that order.
 */
#include "gui/namedchunk.h"

#include <algorithm>
#include <string>

#include "common/strutil.h"

void WriteNamedChunk(std::ostream& file, const CString& name, BYTE* data, uint32_t length)
{
    std::string narrow = ToStdString(name);
    const int nameLength = std::min<int>(name.GetLength(), NAMED_CHUNK_MAX_NAME);
    // Makes the text exactly as long as the length stored in the header, cutting or zero-padding
    // it.
    narrow.resize(static_cast<size_t>(nameLength), '\0');

    BYTE header[256] = {};
    const uint16_t nlen = static_cast<uint16_t>(nameLength);
    const uint16_t nlen2 = static_cast<uint16_t>(nlen + 60);
    for (int i = 0; i < 4; ++i)
        header[i] = static_cast<BYTE>(length >> (8 * i));
    header[4] = static_cast<BYTE>(nlen);
    header[5] = static_cast<BYTE>(nlen >> 8);
    header[6] = static_cast<BYTE>(nlen2);
    header[7] = static_cast<BYTE>(nlen2 >> 8);
    std::copy(narrow.begin(), narrow.end(), header + 8);
    const int headerLength = 8 + nameLength;

    BYTE mask = NAMED_CHUNK_START_MASK;
    const uint64_t total = static_cast<uint64_t>(headerLength) + length;
    for (uint64_t p = 0; p < NAMED_CHUNK_MASKED_BYTES && p < total; ++p) {
        // With a 20-character name the header takes 28 bytes, so the first 100 data bytes are
        // masked.
        BYTE& b = p < static_cast<uint64_t>(headerLength) ? header[p] : data[p - headerLength];
        b ^= mask;
        mask = static_cast<BYTE>((mask << 1) | (mask >> 7));
    }
    file.write(reinterpret_cast<const char*>(header), headerLength);
    if (length)
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(length));
}
