// The canvas's timer slots: slots 1..255, each lent to one (object, key) pair.
// A slot's window timer has the id slot + 1 (2..256; id 1 is the emulator's
// blink) and the period seconds x 1000 ms.
// CElementTimerSlots is the bare slot table; CElementTimers implements the
// canvas's timer service over a platform timer host and hands each expiry to
// a callback with the slot's object and key.
#pragma once

#include <functional>

#include "gui/guiservices.h"
#include "platform/timers.h"
#include "platform/types.h"

class CElementTimerSlots {
public:
    static constexpr int SLOT_COUNT = 255;

    struct Slot {
        void* object = nullptr;
        int key = 0;
        int periodMs = 0;
        bool IsFree() const { return !object && key == 0; }
    };

    // The slot that now runs (object, key): the one already holding the pair
    // (unchanged, *started false) or the first free one (*started true); -1
    // when every slot is taken.
    int Start(void* object, double seconds, int key, bool* started = nullptr);
    // Empties the first slot holding the object, whatever its key; its index
    // or -1 when none holds it.
    int StopObject(void* object);
    // Empties every slot of the key; calls `stopped` with each emptied index.
    void StopKey(int key, const std::function<void(int slot)>& stopped = {});
    void Clear();

    int Find(void* object, int key) const;
    int FindObject(void* object) const;
    const Slot& At(int slot) const { return m_slots[slot]; }  // slot 1..255
    int RunningCount() const;
    // True when a slot holds an object whose key is none of the frame's own
    // keys (1, 2, 3, 4, 5, 18, 22, 27, 28): an element timer is running, and
    // the canvas passes no new press.
    bool AnyElementTimer() const;

    static UINT TimerId(int slot) { return static_cast<UINT>(slot + 1); }
    // The slot of a timer id 2..256 (id - 1), or -1.
    static int SlotOfTimerId(UINT id);
    static int PeriodMs(double seconds);

private:
    Slot m_slots[SLOT_COUNT + 1];  // index 0 unused
};

// The timer service of a canvas over a platform timer host.
class CElementTimers : public CGuiCanvas {
public:
    using Expiry = std::function<void(void* object, int key)>;

    explicit CElementTimers(platform::TimerHost* host = nullptr);
    ~CElementTimers() override;
    CElementTimers(const CElementTimers&) = delete;
    CElementTimers& operator=(const CElementTimers&) = delete;

    void SetHost(platform::TimerHost* host);
    void SetExpiry(Expiry expiry) { m_expiry = std::move(expiry); }

    void StartElementTimer(void* object, double seconds, int key) override;
    void StopObjectTimer(void* object) override;
    void StopKeyTimer(int key) override;

    // An expiry of timer `id`: hands the slot's object and key to the callback
    // when the slot holds something.
    void OnTimer(UINT id);

    const CElementTimerSlots& Slots() const { return m_slots; }

private:
    platform::TimerHost* m_pHost = nullptr;
    CElementTimerSlots m_slots;
    Expiry m_expiry;
};
