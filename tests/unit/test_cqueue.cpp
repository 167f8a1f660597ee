// The serial port's receive queue.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "comm/cqueue.h"

TEST(CQueue, HoldsAtMost16383Bytes)
{
    CQueue q;
    for (int i = 0; i < 16383; ++i)
        ASSERT_TRUE(q.PutByte(static_cast<BYTE>(i)));
    EXPECT_EQ(q.GetCount(), 16383);
    // A refused put changes nothing: the count stays, and the first byte out is still the first
    // one put in.
    EXPECT_FALSE(q.PutByte(0x77));
    EXPECT_EQ(q.GetCount(), 16383);
    BYTE b = 0;
    ASSERT_TRUE(q.GetByte(&b));
    EXPECT_EQ(b, 0);
}

TEST(CQueue, EmptyGetLeavesTheOutputAlone)
{
    CQueue q;
    BYTE b = 0x5A;
    EXPECT_FALSE(q.GetByte(&b));
    EXPECT_EQ(b, 0x5A);
    EXPECT_EQ(q.GetCount(), 0);
}

TEST(CQueue, AFullTurnBringsTheIndexesBack)
{
    CQueue q;
    // At most one byte is held at a time while both indexes move SIZE steps. Multiplying by 7
    // gives 256 different byte values before they repeat, so a read from a nearby slot shows up.
    for (int i = 0; i < CQueue::SIZE; ++i) {
        ASSERT_TRUE(q.PutByte(static_cast<BYTE>(i * 7)));
        BYTE b = 0;
        ASSERT_TRUE(q.GetByte(b));
        ASSERT_EQ(b, static_cast<BYTE>(i * 7));
    }
    EXPECT_EQ(q.GetCount(), 0);
    // Back at the start: a full load fits again.
    for (int i = 0; i < 16383; ++i)
        ASSERT_TRUE(q.PutByte(1));
    EXPECT_EQ(q.Discard(), 16383);
}

// One thread puts while another takes: every byte arrives once, in order.
TEST(CQueue, OnePutterOneTakerKeepOrder)
{
    CQueue q;
    constexpr int kBytes = 300000;
    std::thread putter([&] {
        // A refused put leaves i alone, so the same byte is offered again until the taker has made
        // room.
        for (int i = 0; i < kBytes;)
            if (q.PutByte(static_cast<BYTE>(i % 251)))
                ++i;
    });
    int got = 0;
    while (got < kBytes) {
        BYTE b;
        if (q.GetByte(b)) {
            ASSERT_EQ(b, static_cast<BYTE>(got % 251));
            ++got;
        }
    }
    // After the join no put can still be under way, so the count is final.
    putter.join();
    EXPECT_EQ(q.GetCount(), 0);
}
