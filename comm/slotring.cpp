/*
 * Queues messages in fixed slots: Store writes at m_WritePos, and the two Take methods copy from
 * m_ReadPos until nothing waits. The write position stays m_Waiting slots ahead of the read
 * position, modulo the ring size, so both advance by whole slots. m_Meta runs parallel to the
 * ring, indexed by position / SLOT_SIZE. Each method after construction holds m_lock for its whole
 * access.
 */
#include "comm/slotring.h"

#include <cstring>

namespace comm {

CSlotRing::CSlotRing()
{
    std::memset(m_Ring, 0, sizeof m_Ring);
}

void CSlotRing::Reset()
{
    // The loss count survives a reset, and old bytes may stay because no slot counts as waiting.
    std::lock_guard<std::mutex> g(m_lock);
    m_WritePos = 0;
    m_ReadPos = 0;
    m_Waiting = 0;
}

int CSlotRing::Store(const BYTE* data, int length, uint32_t sourceIp, uint16_t sourcePort, bool* droppedOldest)
{
    if (droppedOldest)
        *droppedOldest = false;
    if (!data || length <= 0)
        return 0;
    int stored = length > SLOT_SIZE ? SLOT_SIZE : length;
    std::lock_guard<std::mutex> g(m_lock);
    // With 255 waiting from position 0, the write position is 32640. The read position moves to
    // 128, the message goes to 32640, the write position wraps to 0, and 255 wait again.
    if (m_Waiting >= MAX_WAITING) {
        m_ReadPos = (m_ReadPos + SLOT_SIZE) % SLOT_RING_BYTES;
        --m_Waiting;
        ++m_Lost;
        if (droppedOldest)
            *droppedOldest = true;
    }
    BYTE* slot = m_Ring + m_WritePos;
    std::memcpy(slot, data, static_cast<size_t>(stored));
    std::memset(slot + stored, 0, static_cast<size_t>(SLOT_SIZE - stored));
    Meta& m = m_Meta[m_WritePos / SLOT_SIZE];
    m.length = stored;
    // A 200-byte message has length 128 and receivedLength 200, which shows the cut.
    m.receivedLength = length;
    m.sourceIp = sourceIp;
    m.sourcePort = sourcePort;
    m_WritePos = (m_WritePos + SLOT_SIZE) % SLOT_RING_BYTES;
    ++m_Waiting;
    return stored;
}

bool CSlotRing::IsEmpty() const
{
    std::lock_guard<std::mutex> g(m_lock);
    return m_Waiting == 0;
}

uint32_t CSlotRing::GetWritePos() const
{
    std::lock_guard<std::mutex> g(m_lock);
    return m_WritePos;
}

uint32_t CSlotRing::GetReadPos() const
{
    std::lock_guard<std::mutex> g(m_lock);
    return m_ReadPos;
}

int CSlotRing::GetWaitingBytes() const
{
    std::lock_guard<std::mutex> g(m_lock);
    return m_Waiting * SLOT_SIZE;
}

int CSlotRing::TakeWaiting(std::vector<BYTE>& out)
{
    std::lock_guard<std::mutex> g(m_lock);
    out.resize(static_cast<size_t>(m_Waiting) * SLOT_SIZE);
    for (int i = 0; i < m_Waiting; ++i) {
        std::memcpy(out.data() + static_cast<size_t>(i) * SLOT_SIZE, m_Ring + m_ReadPos, SLOT_SIZE);
        m_ReadPos = (m_ReadPos + SLOT_SIZE) % SLOT_RING_BYTES;
    }
    // The read position has now caught up with the write position.
    m_Waiting = 0;
    return static_cast<int>(out.size());
}

int CSlotRing::TakeRecords(std::vector<SlotRecord>& out)
{
    std::lock_guard<std::mutex> g(m_lock);
    out.assign(static_cast<size_t>(m_Waiting), SlotRecord{});
    for (int i = 0; i < m_Waiting; ++i) {
        SlotRecord& r = out[static_cast<size_t>(i)];
        std::memcpy(r.data, m_Ring + m_ReadPos, SLOT_SIZE);
        const Meta& m = m_Meta[m_ReadPos / SLOT_SIZE];
        r.length = m.length;
        r.receivedLength = m.receivedLength;
        r.sourceIp = m.sourceIp;
        r.sourcePort = m.sourcePort;
        m_ReadPos = (m_ReadPos + SLOT_SIZE) % SLOT_RING_BYTES;
    }
    m_Waiting = 0;
    return static_cast<int>(out.size());
}

uint64_t CSlotRing::GetLostCount() const
{
    std::lock_guard<std::mutex> g(m_lock);
    return m_Lost;
}

}  // namespace comm
