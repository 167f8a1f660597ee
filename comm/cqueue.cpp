/*
 * A byte ring between two indexes: PutByte stores at the write index, GetByte takes from the read
 * index, and equal indexes mean empty.
 */
#include "comm/cqueue.h"

#include <cstring>

CQueue::CQueue()
{
    Clear();
}

void CQueue::Clear()
{
    m_WriteIndex.store(0);
    m_ReadIndex.store(0);
    std::memset(m_Buffer, 0, sizeof m_Buffer);
}

int CQueue::GetCount() const
{
    int w = m_WriteIndex.load(std::memory_order_acquire);
    int r = m_ReadIndex.load(std::memory_order_acquire);
    // Adding SIZE keeps a wrapped difference positive: w = 2 and r = 16380 give 6.
    return (w - r + SIZE) % SIZE;
}

bool CQueue::PutByte(BYTE b)
{
    int w = m_WriteIndex.load(std::memory_order_relaxed);
    int r = m_ReadIndex.load(std::memory_order_acquire);
    // One slot stays free, because a full ring would otherwise look empty.
    if ((w - r + SIZE) % SIZE == SIZE - 1)
        return false;
    m_Buffer[w] = b;
    // Stored after the byte, so a reader that sees the new index also sees the byte.
    m_WriteIndex.store((w + 1) % SIZE, std::memory_order_release);
    return true;
}

bool CQueue::GetByte(BYTE* out)
{
    int r = m_ReadIndex.load(std::memory_order_relaxed);
    int w = m_WriteIndex.load(std::memory_order_acquire);
    if (r == w || !out)
        return false;
    *out = m_Buffer[r];
    m_ReadIndex.store((r + 1) % SIZE, std::memory_order_release);
    return true;
}

int CQueue::Discard()
{
    int n = 0;
    BYTE b;
    while (GetByte(&b))
        ++n;
    return n;
}
