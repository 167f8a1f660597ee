// The table of received messages that the UI thread reads: the waiting records
// of a port's ring (CSlotRing) are moved here, then read in order. 512 slots,
// each keeping a message's first at most 128 bytes, its length and its sender.
#pragma once

#include <cstdint>
#include <vector>

#include "comm/slotring.h"
#include "platform/types.h"

namespace comm {

struct ReplySlot {
    BYTE data[SLOT_SIZE] = {};  // zero after `length`
    int length = 0;             // 0..128
    uint32_t sourceIp = 0;      // host byte order; 0 when unknown
};

class CReplySlotTable {
public:
    static constexpr int SLOTS = 512;

    CReplySlotTable() : m_slots(SLOTS) {}

    // One message's first at most 128 bytes (none for null data or a negative
    // length); false when every slot is in use.
    bool Add(const BYTE* data, int length, uint32_t sourceIp);
    // Adds each record (anything with data, length and sourceIp members) while
    // there is room; true when at least one was added.
    template <class Records>
    bool AddAll(const Records& records)
    {
        bool added = false;
        for (const auto& r : records)
            added = Add(r.data, r.length, r.sourceIp) || added;
        return added;
    }
    // Hands every slot to `read` in order, also the slots added while reading,
    // then empties the table.
    template <class Read>
    void ReadAll(Read&& read)
    {
        for (int i = 0; i < m_nCount; ++i)
            read(static_cast<const ReplySlot&>(m_slots[static_cast<size_t>(i)]));
        m_nCount = 0;
    }
    int GetCount() const { return m_nCount; }
    void Clear() { m_nCount = 0; }

private:
    std::vector<ReplySlot> m_slots;
    int m_nCount = 0;
};

}  // namespace comm
