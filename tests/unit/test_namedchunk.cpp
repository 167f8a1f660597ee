// Named chunks of a package file: layout, the masked first 128 bytes and the
// rotating single-bit mask.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "gui/namedchunk.h"

namespace {

std::string Chunk(const CString& name, std::vector<BYTE> data)
{
    std::ostringstream file;
    WriteNamedChunk(file, name, data.data(), static_cast<uint32_t>(data.size()));
    return file.str();
}

BYTE MaskAt(int position)
{
    const int r = position % 8;
    return static_cast<BYTE>((NAMED_CHUNK_START_MASK << r) | (NAMED_CHUNK_START_MASK >> (8 - r)));
}

// Undoes the masking, as a reader of package files would.
std::string Unmask(std::string bytes)
{
    for (size_t p = 0; p < bytes.size() && p < NAMED_CHUNK_MASKED_BYTES; ++p)
        bytes[p] = static_cast<char>(static_cast<BYTE>(bytes[p]) ^ MaskAt(static_cast<int>(p)));
    return bytes;
}

}  // namespace

TEST(NamedChunk, ShortChunkIsMaskedWhole)
{
    const std::string chunk = Chunk(u"abc", {0x00, 0xFF});
    ASSERT_EQ(chunk.size(), 13u);
    const std::string plain = Unmask(chunk);
    EXPECT_EQ(plain, std::string("\x02\x00\x00\x00\x03\x00\x3F\x00" "abc" "\x00\xFF", 13));
    // The data's first byte is masked with the start mask rotated by 11, i.e. by 3.
    EXPECT_EQ(static_cast<BYTE>(chunk[11]), static_cast<BYTE>(0x00 ^ ((NAMED_CHUNK_START_MASK << 3) | (NAMED_CHUNK_START_MASK >> 5))));
}

TEST(NamedChunk, OnlyTheFirst128BytesAreMaskedAndTheCallersBufferIsMaskedInPlace)
{
    std::vector<BYTE> data(1000);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<BYTE>(i * 7);
    const std::vector<BYTE> original = data;
    std::ostringstream file;
    WriteNamedChunk(file, u"0123456789", data.data(), 1000);
    const std::string chunk = file.str();
    ASSERT_EQ(chunk.size(), 1018u);
    for (size_t i = 0; i < 1000; ++i) {
        const BYTE expected = i < 110 ? static_cast<BYTE>(original[i] ^ MaskAt(static_cast<int>(18 + i))) : original[i];
        ASSERT_EQ(static_cast<BYTE>(chunk[18 + i]), expected) << i;
        ASSERT_EQ(data[i], expected) << i;  // the buffer now holds what was written
    }
    EXPECT_EQ(Unmask(chunk).substr(8, 10), "0123456789");
    // The same name and data always give the same bytes.
    EXPECT_EQ(Chunk(u"0123456789", original), chunk);
}

TEST(NamedChunk, EmptyDataAndOverlongNames)
{
    EXPECT_EQ(Unmask(Chunk(u"", {})), std::string("\x00\x00\x00\x00\x00\x00\x3C\x00", 8));
    const std::string chunk = Unmask(Chunk(CString(u'n', 300), {0x41}));
    ASSERT_EQ(chunk.size(), 8u + 248u + 1u);  // the name is cut to 248
    EXPECT_EQ(static_cast<BYTE>(chunk[4]) | (static_cast<BYTE>(chunk[5]) << 8), 248);
    EXPECT_EQ(static_cast<BYTE>(chunk[6]) | (static_cast<BYTE>(chunk[7]) << 8), 308);
    EXPECT_EQ(chunk.back(), 'A');
}
