// The datagram ports' receive ring: one slot per message, order, wrap,
// overrun detection, stale tails, and two writers at once; and the reply slot
// table the UI thread reads the ring's records from.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "comm/replyslots.h"
#include "comm/slotring.h"

using comm::CSlotRing;
using comm::SLOT_SIZE;
using comm::SlotRecord;

namespace {

// The length is cast to size_t, so a negative one would ask for a huge vector. Tests of bad
// lengths pass them straight to the call under test instead.
std::vector<BYTE> Message(int length, BYTE fill)
{
    return std::vector<BYTE>(static_cast<size_t>(length), fill);
}

}  // namespace

TEST(SlotRing, EachMessageTakesOneSlotCutTo128)
{
    CSlotRing ring;
    auto big = Message(200, 0xAB);
    // The return value is the number of bytes kept, not the number offered. The full 200 survives
    // only in receivedLength, which is how a reader can tell that a message was cut.
    EXPECT_EQ(ring.Store(big.data(), 200, 0x0A4D000B, 4579), 128);
    EXPECT_EQ(ring.GetWritePos(), 128u);
    auto a = Message(10, 1), b = Message(10, 2);
    ring.Store(a.data(), 10, 0, 0);
    ring.Store(b.data(), 10, 0, 0);
    // Positions move by whole slots whatever the message length: 128 for the cut message plus 2 *
    // 128 for the two short ones gives 384. The waiting count is in the same unit, so it is not
    // 128 + 10 + 10.
    EXPECT_EQ(ring.GetWritePos(), 384u);
    EXPECT_EQ(ring.GetWaitingBytes(), 384);

    std::vector<SlotRecord> recs;
    ASSERT_EQ(ring.TakeRecords(recs), 3);
    EXPECT_EQ(recs[0].length, 128);
    EXPECT_EQ(recs[0].receivedLength, 200);
    EXPECT_EQ(recs[0].sourceIp, 0x0A4D000Bu);
    EXPECT_EQ(recs[0].sourcePort, 4579);
    EXPECT_EQ(recs[0].data[127], 0xAB);
    EXPECT_EQ(recs[1].length, 10);
    EXPECT_EQ(recs[2].data[0], 2);
    EXPECT_TRUE(ring.IsEmpty());
    EXPECT_EQ(ring.GetReadPos(), ring.GetWritePos());
}

TEST(SlotRing, EmptyMessageIsNotStored)
{
    CSlotRing ring;
    BYTE x = 0;
    EXPECT_EQ(ring.Store(&x, 0, 0, 0), 0);
    // A null pointer is refused even with a positive length, and neither refused call may use up a
    // slot.
    EXPECT_EQ(ring.Store(nullptr, 5, 0, 0), 0);
    EXPECT_TRUE(ring.IsEmpty());
    EXPECT_EQ(ring.GetWritePos(), 0u);
}

TEST(SlotRing, LastSlotWrapsToTheStart)
{
    CSlotRing ring;
    std::vector<BYTE> out;
    auto m = Message(50, 7);
    for (int i = 0; i < 255; ++i)
        ring.Store(m.data(), 50, 0, 0);
    // 255 * 128 = 32640 is the start of the last slot, so the next store has to wrap the position
    // to 0.
    EXPECT_EQ(ring.GetWritePos(), 32640u);
    // Draining here leaves just one message waiting across the wrap, which is why the lost count
    // must still be 0 at the end.
    ring.TakeWaiting(out);
    EXPECT_EQ(out.size(), 255u * SLOT_SIZE);
    auto s = Message(3, 9);
    EXPECT_EQ(ring.Store(s.data(), 3, 0, 0), 3);  // the 256th message, in the last slot
    EXPECT_EQ(ring.GetWritePos(), 0u);
    ring.TakeWaiting(out);
    // The same vector held 255 slots before, so this size also shows that TakeWaiting replaces the
    // old contents rather than appending.
    ASSERT_EQ(out.size(), static_cast<size_t>(SLOT_SIZE));
    EXPECT_EQ(out[0], 9);
    EXPECT_EQ(ring.GetLostCount(), 0u);
}

TEST(SlotRing, ShortMessageLeavesNoBytesOfAnOlderOne)
{
    CSlotRing ring;
    std::vector<BYTE> out;
    // Fill every slot with a long message, then lap with a short one.
    auto longMsg = Message(128, 'L');
    for (int i = 0; i < 255; ++i) {
        ring.Store(longMsg.data(), 128, 0, 0);
        ring.TakeWaiting(out);
    }
    // This is the 256th long message. It brings the write position back to the start, so the short
    // text below lands on a slot full of 'L'. Taking after each store keeps overruns out of this
    // test.
    ring.Store(longMsg.data(), 128, 0, 0);
    ring.TakeWaiting(out);
    const char* text = "{\"Product\":\"ZV-LT650\"";
    ring.Store(reinterpret_cast<const BYTE*>(text), static_cast<int>(std::strlen(text)), 0, 0);
    ring.TakeWaiting(out);
    ASSERT_EQ(out.size(), static_cast<size_t>(SLOT_SIZE));
    // The text is 21 bytes long, so bytes 21 to 127 of the slot must read as zero.
    for (size_t i = std::strlen(text); i < out.size(); ++i)
        ASSERT_EQ(out[i], 0) << "stale byte at " << i;
}

TEST(SlotRing, ConsumerALapBehindLosesTheOldestAndKnowsIt)
{
    CSlotRing ring;
    for (int i = 0; i < 300; ++i) {
        // The number takes two bytes, high byte first, because 300 messages don't fit in one: 299
        // is stored as 0x01, 0x2B.
        BYTE id[2] = {static_cast<BYTE>(i >> 8), static_cast<BYTE>(i)};
        ring.Store(id, 2, 0, 0);
    }
    EXPECT_EQ(ring.GetWaitingBytes(), CSlotRing::MAX_WAITING * SLOT_SIZE);
    // Waiting and lost messages must add up to the 300 stored.
    EXPECT_EQ(ring.GetLostCount(), 300u - CSlotRing::MAX_WAITING);
    std::vector<SlotRecord> recs;
    ring.TakeRecords(recs);
    ASSERT_EQ(recs.size(), static_cast<size_t>(CSlotRing::MAX_WAITING));
    // The newest messages, in order: none is an overwritten slot read twice.
    for (size_t i = 0; i < recs.size(); ++i) {
        int id = (recs[i].data[0] << 8) | recs[i].data[1];
        EXPECT_EQ(id, 300 - CSlotRing::MAX_WAITING + static_cast<int>(i));
    }
    EXPECT_TRUE(ring.IsEmpty());
}

TEST(SlotRing, ResetEmptiesTheRing)
{
    CSlotRing ring;
    auto m = Message(5, 1);
    ring.Store(m.data(), 5, 0, 0);
    ring.Reset();
    EXPECT_TRUE(ring.IsEmpty());
    EXPECT_EQ(ring.GetWritePos(), 0u);
    EXPECT_EQ(ring.GetReadPos(), 0u);
}

// The command port's two receive threads store into one ring while the UI
// thread takes: every record is whole and nothing is counted twice.
TEST(SlotRing, TwoWritersAndAReaderKeepRecordsWhole)
{
    CSlotRing ring;
    constexpr int kPerWriter = 20000;
    std::atomic<bool> go{false};
    // The tag is both the fill byte and the source address, so a record mixing two writers' data
    // or header shows up as a mismatch.
    auto writer = [&](BYTE tag) {
        // Both writers spin until the flag is set, so that their stores overlap instead of one
        // thread finishing before the other starts.
        while (!go.load()) {
        }
        BYTE msg[100];
        for (int i = 0; i < kPerWriter; ++i) {
            std::memset(msg, tag, sizeof msg);
            // Byte 1 carries a changing counter, so the reader's comparison with the tag starts at
            // byte 2.
            msg[1] = static_cast<BYTE>(i);
            ring.Store(msg, sizeof msg, tag, 0);
        }
    };
    std::thread a(writer, 0x11), b(writer, 0x22);
    go.store(true);
    size_t taken = 0;
    std::vector<SlotRecord> recs;
    auto check = [&] {
        ring.TakeRecords(recs);
        for (const auto& r : recs) {
            ASSERT_EQ(r.length, 100);
            ASSERT_TRUE(r.data[0] == 0x11 || r.data[0] == 0x22);
            ASSERT_EQ(r.sourceIp, r.data[0]);
            for (int k = 2; k < 100; ++k)
                ASSERT_EQ(r.data[k], r.data[0]);
            for (int k = 100; k < SLOT_SIZE; ++k)
                ASSERT_EQ(r.data[k], 0);
        }
        // Adding the size is right only because TakeRecords replaces the vector's contents on each
        // call.
        taken += recs.size();
    };
    // The reader may fall behind, so lost messages count towards the 40000 too.
    while (taken + ring.GetLostCount() < 2u * kPerWriter)
        check();
    a.join();
    b.join();
    // With both writers joined, a last take picks up anything left, and a message counted twice
    // would push the total past 40000.
    check();
    EXPECT_EQ(taken + ring.GetLostCount(), 2u * kPerWriter);
}

// The reply slot table: each record one slot cut to 128 bytes with no stale
// tail, 512 at most, and slots added while reading are read in the same run.
TEST(ReplySlotTable, KeepsRecordsWholeInOrderUpToItsSize)
{
    comm::CReplySlotTable table;
    const auto longMsg = Message(200, 'L');
    ASSERT_TRUE(table.Add(longMsg.data(), 200, 7));
    // Reading empties the table, so the short message that follows can meet a slot that held 'L'
    // bytes.
    table.ReadAll([](const comm::ReplySlot&) {});
    const auto shortMsg = Message(3, 'S');
    ASSERT_TRUE(table.Add(shortMsg.data(), 3, 8));
    // Missing data or a negative length still takes a slot, as a record of length 0, unlike the
    // ring, which refuses such a message.
    ASSERT_TRUE(table.Add(nullptr, 50, 9));
    ASSERT_TRUE(table.Add(longMsg.data(), -1, 10));
    std::vector<comm::ReplySlot> read;
    table.ReadAll([&](const comm::ReplySlot& slot) {
        read.push_back(slot);
        // Added once, during the first callback, this record queues behind the three already there
        // and is read fourth.
        if (read.size() == 1)
            table.Add(longMsg.data(), 200, 11);
    });
    ASSERT_EQ(read.size(), 4u);
    EXPECT_EQ(table.GetCount(), 0);
    EXPECT_EQ(read[0].length, 3);
    EXPECT_EQ(read[0].sourceIp, 8u);
    for (int i = 3; i < SLOT_SIZE; ++i)
        ASSERT_EQ(read[0].data[i], 0) << "stale byte at " << i;
    EXPECT_EQ(read[1].length, 0) << "no data";
    EXPECT_EQ(read[2].length, 0) << "negative length";
    EXPECT_EQ(read[3].length, SLOT_SIZE);
    EXPECT_EQ(read[3].sourceIp, 11u);

    struct Rec {
        const BYTE* data;
        int length;
        uint32_t sourceIp;
    };
    // One record more than fits. AddAll still returns true with 512 of the 513 stored, and returns
    // false below, when the table is already full. The records only point at shortMsg, which has
    // to outlive them.
    std::vector<Rec> records(comm::CReplySlotTable::SLOTS + 1, Rec{shortMsg.data(), 3, 1});
    EXPECT_TRUE(table.AddAll(records));
    EXPECT_EQ(table.GetCount(), 512);
    EXPECT_FALSE(table.Add(shortMsg.data(), 3, 1));
    EXPECT_FALSE(table.AddAll(records));
    table.Clear();
    EXPECT_EQ(table.GetCount(), 0);
}
