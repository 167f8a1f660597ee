/*
 * Copies one message into the slot at m_nCount, which is both the fill count and the next index.
 */
#include "comm/replyslots.h"

#include <algorithm>
#include <cstring>

namespace comm {

bool CReplySlotTable::Add(const BYTE* data, int length, uint32_t sourceIp)
{
    if (m_nCount >= SLOTS)
        return false;
    ReplySlot& slot = m_slots[static_cast<size_t>(m_nCount)];
    const int n = data ? std::clamp(length, 0, SLOT_SIZE) : 0;
    // Slots are reused after the count returns to 0, so older bytes must go.
    std::memset(slot.data, 0, sizeof(slot.data));
    if (n > 0)
        std::memcpy(slot.data, data, static_cast<size_t>(n));
    slot.length = n;
    slot.sourceIp = sourceIp;
    ++m_nCount;
    return true;
}

}  // namespace comm
