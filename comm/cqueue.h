// The receive queue of a serial port: a 16384-byte ring that holds at most
// 16383 bytes. One thread puts (the watch thread), one thread gets (the UI
// thread); each side moves only its own index and publishes it with
// release/acquire, so a stale view of the other side's index shows fewer bytes
// or less room, never more.
#pragma once

#include <atomic>

#include "platform/types.h"

class CQueue {
public:
    static constexpr int SIZE = 16384;

    CQueue();
    // Both indexes 0 and every byte zero. Not while the watch thread runs.
    void Clear();
    int GetCount() const;
    bool PutByte(BYTE b);
    bool GetByte(BYTE* out);
    bool GetByte(BYTE& out) { return GetByte(&out); }
    // Reader side: drops what is waiting (the reply waits of the device code).
    int Discard();

private:
    BYTE m_Buffer[SIZE];
    std::atomic<int> m_WriteIndex{0};
    std::atomic<int> m_ReadIndex{0};
};
