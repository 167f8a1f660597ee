// The receive ring of the datagram ports: 256 slots of 128 bytes in 32768
// bytes. Each received message takes one slot (cut to 128 bytes); the consumer
// on the UI thread takes the waiting slots in order.
//
// Writers (the receive threads; the command port has two) and the reader share
// it under one lock. A consumer that falls behind loses the oldest slots, never
// reads an overwritten slot as new data, and the loss is counted. The rest of a
// slot after a short message is zeroed, so a reader never sees bytes of an older
// message behind a newer one. Each slot also keeps the sender's address.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/types.h"

namespace comm {

constexpr int SLOT_SIZE = 128;
constexpr int SLOT_COUNT = 256;
constexpr int SLOT_RING_BYTES = SLOT_SIZE * SLOT_COUNT;  // 32768

struct SlotRecord {
    BYTE data[SLOT_SIZE] = {};
    int length = 0;           // bytes stored, 1..128
    int receivedLength = 0;   // length of the message as received
    uint32_t sourceIp = 0;    // host byte order; 0 when unknown
    uint16_t sourcePort = 0;
};

class CSlotRing {
public:
    CSlotRing();

    // Both positions to 0 (the port's Open); waiting slots are dropped.
    void Reset();
    // Stores one message in the next slot and returns the stored count (1..128),
    // or 0 for an empty message, which is not stored. `droppedOldest` tells
    // whether the oldest waiting slot had to go.
    int Store(const BYTE* data, int length, uint32_t sourceIp, uint16_t sourcePort, bool* droppedOldest = nullptr);

    bool IsEmpty() const;
    // Byte offsets as the frame's handlers know them: multiples of 128 in 0..32640.
    uint32_t GetWritePos() const;
    uint32_t GetReadPos() const;
    // Bytes waiting, a multiple of 128.
    int GetWaitingBytes() const;
    // Moves every waiting slot (128 bytes each, in order) into `out`, which is
    // replaced; returns the number of bytes.
    int TakeWaiting(std::vector<BYTE>& out);
    // The same with each slot's length and sender.
    int TakeRecords(std::vector<SlotRecord>& out);
    // Slots overwritten before the consumer took them, since construction.
    uint64_t GetLostCount() const;

    // At most this many slots wait; the next store drops the oldest. One slot
    // stays free so that equal positions always mean empty.
    static constexpr int MAX_WAITING = SLOT_COUNT - 1;

private:
    struct Meta {
        int length = 0;
        int receivedLength = 0;
        uint32_t sourceIp = 0;
        uint16_t sourcePort = 0;
    };
    mutable std::mutex m_lock;
    BYTE m_Ring[SLOT_RING_BYTES];
    Meta m_Meta[SLOT_COUNT];
    uint32_t m_WritePos = 0;
    uint32_t m_ReadPos = 0;
    int m_Waiting = 0;
    uint64_t m_Lost = 0;
};

}  // namespace comm
