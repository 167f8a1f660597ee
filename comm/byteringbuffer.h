// The receive ring of a TCP link: 32768 bytes that the receive thread appends
// to and the UI thread reads byte by byte or all at once.
//
// Shared under one lock. When more bytes arrive than the ring holds, the oldest
// are dropped and counted, so the reader never takes overwritten bytes as new
// data and never loses the count's whole laps silently.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/types.h"

namespace comm {

class CByteRing {
public:
    static constexpr int SIZE = 32768;
    // One byte stays free so that equal positions always mean empty.
    static constexpr int MAX_WAITING = SIZE - 1;

    CByteRing();
    void Reset();
    // Appends the bytes; returns how many older bytes had to be dropped.
    int Append(const BYTE* data, int length);

    bool IsEmpty() const;
    int GetCount() const;
    bool ReadByte(BYTE& out);
    // Every waiting byte, in order; `out` is replaced.
    int TakeAll(std::vector<BYTE>& out);
    int TakeAll(std::string& out);
    // Moves up to `capacity` waiting bytes, oldest first, into `out`; returns
    // how many. One copy under the lock, nothing allocated.
    int Take(BYTE* out, int capacity);
    uint32_t GetWritePos() const;
    uint32_t GetReadPos() const;
    uint64_t GetLostBytes() const;

private:
    mutable std::mutex m_lock;
    BYTE m_Ring[SIZE];
    uint32_t m_WritePos = 0;
    uint32_t m_ReadPos = 0;
    uint64_t m_Lost = 0;
};

}  // namespace comm
