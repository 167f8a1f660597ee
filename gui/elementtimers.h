// The canvas's timer slots: slots 1..255, each lent to one (object, key) pair.
// A slot's window timer has the id slot + 1 (2..256; id 1 is the emulator's
// blink) and the period seconds x 1000 ms, truncated, run at no less than
// 10 ms (the window timers' floor).
// CElementTimerSlots is the bare slot table; CElementTimers runs the slots on
// a platform timer host and dispatches each expiry by the slot's key.
#pragma once

#include <functional>

#include "gui/guiservices.h"
#include "platform/cstring.h"
#include "platform/timers.h"
#include "platform/types.h"

class CElementTimerSlots {
public:
    static constexpr int SLOT_COUNT = 255;

    struct Slot {
        void* object = nullptr;
        int key = 0;
        int periodMs = 0;  // as asked (truncated); the timer runs at RunPeriodMs
        bool IsFree() const { return !object && key == 0; }
    };

    // The slot that now runs (object, key): the one already holding the pair
    // (unchanged, *started false) or the first free one (*started true); -1
    // when every slot is taken.
    int Start(void* object, double seconds, int key, bool* started = nullptr);
    int StartMs(void* object, int periodMs, int key, bool* started = nullptr);
    // Empties the first slot holding the object, whatever its key; its index
    // or -1 when none holds it.
    int StopObject(void* object);
    // Empties the first slot holding the key, whatever its object; calls
    // `stopped` with its index. The index or -1.
    int StopKey(int key, const std::function<void(int slot)>& stopped = {});
    void StopSlot(int slot);
    void Clear();

    int Find(void* object, int key) const;
    int FindObject(void* object) const;
    // The first slot without object that holds the key (a frame timer), or -1.
    int FindKey(int key) const;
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
    static UINT RunPeriodMs(int periodMs);

private:
    Slot m_slots[SLOT_COUNT + 1];  // index 0 unused
};

// Keys of the slots the frame starts without an object, in the order an
// expiry compares them.
inline constexpr int FRAME_TIMER_KEY_ORDER[] = {5, 1, 2, 4, 28, 22, 23, 10, 27, 24, 18, 29, 30};
// The device's detection poll (the slot's object is the device).
inline constexpr int DEVICE_POLL_TIMER_KEY = 3;

// The timer service of a canvas over a platform timer host.
class CElementTimers : public CGuiCanvas {
public:
    // An expiry of a slot with an object: key 15 (element) or 3 (device).
    using Expiry = std::function<void(void* object, int key)>;
    // An expiry of a frame slot (no object): one of FRAME_TIMER_KEY_ORDER.
    using KeyExpiry = std::function<void(int key)>;
    using LogSink = std::function<void(const CString& line)>;

    explicit CElementTimers(platform::TimerHost* host = nullptr);
    ~CElementTimers() override;
    CElementTimers(const CElementTimers&) = delete;
    CElementTimers& operator=(const CElementTimers&) = delete;

    // Runs the slots on `host`; timers already running move to it. With
    // takeCallback the host's expiries come here; without, the owner passes
    // the slot ids (2..256) of its host to OnTimer.
    void SetHost(platform::TimerHost* host, bool takeCallback = true);
    platform::TimerHost* Host() const { return m_pHost; }
    void SetExpiry(Expiry expiry) { m_expiry = std::move(expiry); }
    void SetKeyExpiry(KeyExpiry expiry) { m_keyExpiry = std::move(expiry); }
    void SetLog(LogSink log) { m_log = std::move(log); }

    void StartElementTimer(void* object, double seconds, int key) override;
    void StopObjectTimer(void* object) override;
    void StopKeyTimer(int key) override;
    // Stops the object-less slot of the key (a frame timer); false when none runs.
    bool StopFrameKey(int key);
    // StartElementTimer with the period in milliseconds; the slot or -1.
    int StartTimerMs(void* object, int periodMs, int key);
    bool HasBlockingTimer() const { return m_slots.AnyElementTimer(); }
    bool IsKeyRunning(int key) const { return m_slots.FindKey(key) >= 0; }

    // An expiry of timer `id` (2..256; others are ignored).
    void OnTimer(UINT id);
    // Kills every running slot timer; the slots stay taken (the canvas's end).
    void KillAll();

    const CElementTimerSlots& Slots() const { return m_slots; }

private:
    void Kill(int slot);

    platform::TimerHost* m_pHost = nullptr;
    bool m_bOwnCallback = false;
    CElementTimerSlots m_slots;
    Expiry m_expiry;
    KeyExpiry m_keyExpiry;
    LogSink m_log;
    bool m_bFullLogged = false;  // one line per time the table fills up
};
