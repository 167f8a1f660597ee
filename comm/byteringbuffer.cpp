/*
 * Keeps a circular byte queue between one write and one read position, each running from 0 to SIZE
 * - 1. Append makes room by moving the read position forward, and the read methods move it as they
 * consume. Public methods take the lock themselves, so none may call another while holding it.
 */
#include "comm/byteringbuffer.h"

#include <cstring>

namespace comm {

CByteRing::CByteRing()
{
    std::memset(m_Ring, 0, sizeof m_Ring);
}

void CByteRing::Reset()
{
    std::lock_guard<std::mutex> g(m_lock);
    // Equal positions make the ring empty; the old bytes stay in memory and m_Lost keeps its
    // total.
    m_WritePos = 0;
    m_ReadPos = 0;
}

int CByteRing::Append(const BYTE* data, int length)
{
    if (!data || length <= 0)
        return 0;
    std::lock_guard<std::mutex> g(m_lock);
    int dropped = 0;
    // Only the newest bytes of an oversized block can survive: of 40000, the first 7233 are
    // skipped and counted as dropped.
    if (length > MAX_WAITING) {
        dropped += length - MAX_WAITING;
        data += length - MAX_WAITING;
        length = MAX_WAITING;
    }
    // Adding SIZE keeps the difference right after a wrap: write 100 and read 32700 give 168
    // waiting.
    int waiting = static_cast<int>((m_WritePos - m_ReadPos + SIZE) % SIZE);
    int over = waiting + length - MAX_WAITING;
    // With 32000 waiting and 1000 arriving, the oldest 233 are given up.
    if (over > 0) {
        m_ReadPos = (m_ReadPos + static_cast<uint32_t>(over)) % SIZE;
        dropped += over;
    }
    // Copies in two parts when the block crosses the end: 1000 bytes at position 32000 put 768
    // there and 232 at the start.
    int first = length;
    if (first > SIZE - static_cast<int>(m_WritePos))
        first = SIZE - static_cast<int>(m_WritePos);
    std::memcpy(m_Ring + m_WritePos, data, static_cast<size_t>(first));
    if (length > first)
        std::memcpy(m_Ring, data + first, static_cast<size_t>(length - first));
    m_WritePos = (m_WritePos + static_cast<uint32_t>(length)) % SIZE;
    m_Lost += static_cast<uint64_t>(dropped);
    return dropped;
}

bool CByteRing::IsEmpty() const
{
    std::lock_guard<std::mutex> g(m_lock);
    return m_WritePos == m_ReadPos;
}

int CByteRing::GetCount() const
{
    std::lock_guard<std::mutex> g(m_lock);
    return static_cast<int>((m_WritePos - m_ReadPos + SIZE) % SIZE);
}

bool CByteRing::ReadByte(BYTE& out)
{
    std::lock_guard<std::mutex> g(m_lock);
    if (m_WritePos == m_ReadPos)
        return false;
    out = m_Ring[m_ReadPos];
    m_ReadPos = (m_ReadPos + 1) % SIZE;
    return true;
}

int CByteRing::TakeAll(std::vector<BYTE>& out)
{
    std::lock_guard<std::mutex> g(m_lock);
    out.clear();
    while (m_ReadPos != m_WritePos) {
        out.push_back(m_Ring[m_ReadPos]);
        m_ReadPos = (m_ReadPos + 1) % SIZE;
    }
    return static_cast<int>(out.size());
}

int CByteRing::TakeAll(std::string& out)
{
    std::vector<BYTE> bytes;
    // The vector overload takes the lock; holding it here as well would deadlock.
    TakeAll(bytes);
    out.assign(bytes.begin(), bytes.end());
    return static_cast<int>(out.size());
}

int CByteRing::Take(BYTE* out, int capacity)
{
    if (!out || capacity <= 0)
        return 0;
    std::lock_guard<std::mutex> g(m_lock);
    int waiting = static_cast<int>((m_WritePos - m_ReadPos + SIZE) % SIZE);
    // Bytes beyond the capacity stay waiting for the next call.
    int n = waiting < capacity ? waiting : capacity;
    int first = n;
    if (first > SIZE - static_cast<int>(m_ReadPos))
        first = SIZE - static_cast<int>(m_ReadPos);
    std::memcpy(out, m_Ring + m_ReadPos, static_cast<size_t>(first));
    if (n > first)
        std::memcpy(out + first, m_Ring, static_cast<size_t>(n - first));
    m_ReadPos = (m_ReadPos + static_cast<uint32_t>(n)) % SIZE;
    return n;
}

uint32_t CByteRing::GetWritePos() const
{
    std::lock_guard<std::mutex> g(m_lock);
    return m_WritePos;
}

uint32_t CByteRing::GetReadPos() const
{
    std::lock_guard<std::mutex> g(m_lock);
    return m_ReadPos;
}

uint64_t CByteRing::GetLostBytes() const
{
    std::lock_guard<std::mutex> g(m_lock);
    return m_Lost;
}

}  // namespace comm
