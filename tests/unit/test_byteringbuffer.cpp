// The TCP links' receive ring: wrap at the end of the storage, reading, and
// overrun detection.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "comm/byteringbuffer.h"

using comm::CByteRing;

TEST(ByteRing, ChunkAcrossTheEndIsSplitAndReadInOrder)
{
    CByteRing ring;
    std::vector<BYTE> filler(32700, 'f'), out;
    // Moves the write position to 32700, 68 bytes before the end of the 32768-byte storage. The
    // next 100 bytes then fill those 68 and put 32 at the start, which is the write position
    // expected below.
    ring.Append(filler.data(), 32700);
    EXPECT_EQ(ring.TakeAll(out), 32700);
    std::vector<BYTE> chunk(100);
    for (int i = 0; i < 100; ++i)
        chunk[static_cast<size_t>(i)] = static_cast<BYTE>(i);
    EXPECT_EQ(ring.Append(chunk.data(), 100), 0);
    EXPECT_EQ(ring.GetWritePos(), 32u);
    EXPECT_EQ(ring.GetCount(), 100);
    for (int i = 0; i < 100; ++i) {
        BYTE b = 0xEE;
        ASSERT_TRUE(ring.ReadByte(b));
        EXPECT_EQ(b, i);
    }
    BYTE untouched = 0x55;
    // A read from an empty ring returns false and leaves the caller's byte as it was.
    EXPECT_FALSE(ring.ReadByte(untouched));
    EXPECT_EQ(untouched, 0x55);
}

TEST(ByteRing, OverrunDropsTheOldestBytesAndCountsThem)
{
    CByteRing ring;
    std::string text;
    for (int i = 0; i < 40000; ++i)
        text += static_cast<char>('a' + i % 26);
    for (size_t at = 0; at < text.size(); at += 1024) {
        // 39 full pieces make 39936 bytes, so the last piece is cut to the 64 that remain.
        size_t n = std::min<size_t>(1024, text.size() - at);
        ring.Append(reinterpret_cast<const BYTE*>(text.data() + at), static_cast<int>(n));
    }
    EXPECT_EQ(ring.GetCount(), CByteRing::MAX_WAITING);
    // Lost and waiting bytes add up to the 40000 appended, and the text taken out is the tail of
    // the input.
    EXPECT_EQ(ring.GetLostBytes(), 40000u - CByteRing::MAX_WAITING);
    std::string got;
    ring.TakeAll(got);
    EXPECT_EQ(got, text.substr(40000 - CByteRing::MAX_WAITING));
}

TEST(ByteRing, ResetStartsAgainAtZero)
{
    CByteRing ring;
    BYTE x[3] = {1, 2, 3};
    ring.Append(x, 3);
    // Emptying by reading leaves the write position where it was; Reset also puts it back to 0.
    ring.Reset();
    EXPECT_TRUE(ring.IsEmpty());
    EXPECT_EQ(ring.GetWritePos(), 0u);
}

TEST(ByteRing, TakeCopiesAcrossTheWrapAndStopsAtCapacity)
{
    CByteRing ring;
    std::vector<BYTE> filler(32760, 'f');
    ring.Append(filler.data(), 32760);
    std::vector<BYTE> sink(32768);
    EXPECT_EQ(ring.Take(sink.data(), 32768), 32760);
    BYTE chunk[20];
    for (int i = 0; i < 20; ++i)
        chunk[i] = static_cast<BYTE>(i);
    ring.Append(chunk, 20);  // 8 bytes before the end, 12 after the wrap
    BYTE out[20] = {};
    EXPECT_EQ(ring.Take(out, 5), 5);
    EXPECT_EQ(ring.GetCount(), 15);
    // The capacity of 100 is more than the 15 bytes left, so Take returns 15 and leaves the ring
    // empty.
    EXPECT_EQ(ring.Take(out + 5, 100), 15);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(out[i], i);
    EXPECT_TRUE(ring.IsEmpty());
    EXPECT_EQ(ring.Take(out, 20), 0);
}
