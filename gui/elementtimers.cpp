/*
 * Lends numbered slots to timers and asks a platform host for one timer per started slot. The slot
 * table is the record of what runs: a start or stop changes the table first, then sets or kills
 * the host timer of the matching id. An expiry comes back through OnTimer, which turns the id into
 * a slot and calls the object handler or the frame-key handler. OnTimer frees no slot itself, so a
 * slot stays taken until a stop call empties it.
 */
#include "gui/elementtimers.h"

int CElementTimerSlots::PeriodMs(double seconds)
{
    // Truncated, as the window timer takes whole milliseconds.
    double ms = seconds * 1000.0;
    // Written as a negated test so that NaN gives 0 as well. 0.0005 s is 0.5 ms and truncates to
    // 0, which RunPeriodMs later raises to the floor.
    if (!(ms > 0))
        return 0;
    // Capped before the cast, because converting a double beyond the int range is undefined.
    if (ms > 2147483647.0)
        return 2147483647;
    return static_cast<int>(ms);
}

UINT CElementTimerSlots::RunPeriodMs(int periodMs)
{
    return periodMs < static_cast<int>(platform::MIN_TIMER_PERIOD_MS) ? platform::MIN_TIMER_PERIOD_MS
                                                                      : static_cast<UINT>(periodMs);
}

int CElementTimerSlots::Start(void* object, double seconds, int key, bool* started)
{
    return StartMs(object, PeriodMs(seconds), key, started);
}

int CElementTimerSlots::StartMs(void* object, int periodMs, int key, bool* started)
{
    if (started)
        *started = false;
    // A pair that already runs keeps its slot and its old period; a new period takes effect only
    // after a stop.
    int running = Find(object, key);
    if (running >= 0)
        return running;
    for (int i = 1; i <= SLOT_COUNT; ++i) {
        if (m_slots[i].IsFree()) {
            m_slots[i] = {object, key, periodMs < 0 ? 0 : periodMs};
            if (started)
                *started = true;
            return i;
        }
    }
    return -1;
}

int CElementTimerSlots::StopObject(void* object)
{
    int slot = FindObject(object);
    if (slot >= 0)
        m_slots[slot] = {};
    return slot;
}

void CElementTimerSlots::StopSlot(int slot)
{
    if (slot >= 1 && slot <= SLOT_COUNT)
        m_slots[slot] = {};
}

int CElementTimerSlots::StopKey(int key, const std::function<void(int slot)>& stopped)
{
    for (int i = 1; i <= SLOT_COUNT; ++i) {
        if (!m_slots[i].IsFree() && m_slots[i].key == key) {
            // Emptied before the callback, so the callback finds the slot free and may start a
            // timer in it.
            m_slots[i] = {};
            if (stopped)
                stopped(i);
            return i;
        }
    }
    return -1;
}

void CElementTimerSlots::Clear()
{
    for (Slot& s : m_slots)
        s = {};
}

int CElementTimerSlots::Find(void* object, int key) const
{
    for (int i = 1; i <= SLOT_COUNT; ++i)
        if (!m_slots[i].IsFree() && m_slots[i].object == object && m_slots[i].key == key)
            return i;
    return -1;
}

int CElementTimerSlots::FindObject(void* object) const
{
    // Free slots and frame timers hold a null object too, so a search for null would match them.
    if (!object)
        return -1;
    for (int i = 1; i <= SLOT_COUNT; ++i)
        if (m_slots[i].object == object)
            return i;
    return -1;
}

int CElementTimerSlots::FindKey(int key) const
{
    // Null object with key 0 is how a free slot looks, so key 0 would find an empty slot.
    if (key == 0)
        return -1;
    for (int i = 1; i <= SLOT_COUNT; ++i)
        if (!m_slots[i].object && m_slots[i].key == key)
            return i;
    return -1;
}

int CElementTimerSlots::RunningCount() const
{
    int n = 0;
    for (int i = 1; i <= SLOT_COUNT; ++i)
        n += !m_slots[i].IsFree();
    return n;
}

bool CElementTimerSlots::AnyElementTimer() const
{
    for (int i = 1; i <= SLOT_COUNT; ++i) {
        const Slot& s = m_slots[i];
        if (!s.object)
            continue;
        switch (s.key) {
        case 1: case 2: case 3: case 4: case 5: case 18: case 22: case 27: case 28:
            break;
        default:
            return true;
        }
    }
    return false;
}

int CElementTimerSlots::SlotOfTimerId(UINT id)
{
    // Id 2 is slot 1 and id 256 is slot 255; id 1 belongs to no slot.
    if (id < 2 || id > static_cast<UINT>(SLOT_COUNT) + 1)
        return -1;
    return static_cast<int>(id) - 1;
}

CElementTimers::CElementTimers(platform::TimerHost* host)
{
    SetHost(host);
}

CElementTimers::~CElementTimers()
{
    // The host is called here, so it must still exist, or have been detached with SetHost(nullptr)
    // before.
    KillAll();
    if (m_pHost && m_bOwnCallback)
        m_pHost->SetCallback({});
}

void CElementTimers::SetHost(platform::TimerHost* host, bool takeCallback)
{
    // On the same host only the callback's ownership changes; running timers are left alone and
    // keep their phase.
    if (m_pHost == host) {
        if (m_pHost && takeCallback && !m_bOwnCallback)
            m_pHost->SetCallback([this](UINT id) { OnTimer(id); });
        m_bOwnCallback = m_pHost && takeCallback;
        return;
    }
    if (m_pHost) {
        KillAll();
        if (m_bOwnCallback)
            m_pHost->SetCallback({});
    }
    m_pHost = host;
    m_bOwnCallback = m_pHost && takeCallback;
    if (!m_pHost)
        return;
    if (m_bOwnCallback)
        m_pHost->SetCallback([this](UINT id) { OnTimer(id); });
    // The table survives a change of host, so taken slots, including those started while there was
    // no host, get a timer here with their full period.
    for (int i = 1; i <= CElementTimerSlots::SLOT_COUNT; ++i)
        if (!m_slots.At(i).IsFree())
            m_pHost->SetTimer(CElementTimerSlots::TimerId(i), CElementTimerSlots::RunPeriodMs(m_slots.At(i).periodMs));
}

void CElementTimers::StartElementTimer(void* object, double seconds, int key)
{
    StartTimerMs(object, CElementTimerSlots::PeriodMs(seconds), key);
}

int CElementTimers::StartTimerMs(void* object, int periodMs, int key)
{
    bool started = false;
    int slot = m_slots.StartMs(object, periodMs, key, &started);
    if (slot < 0) {
        // Dropped, as a full table drops it; said once until a slot frees.
        if (!m_bFullLogged && m_log)
            m_log(CString::Formatted(u"All %d canvas timers are taken: the timer of key %d was not started.\r\n",
                                     CElementTimerSlots::SLOT_COUNT, key));
        m_bFullLogged = true;
        return -1;
    }
    // Set only for a newly taken slot; setting it again for a running pair would begin its period
    // anew.
    if (started && m_pHost)
        m_pHost->SetTimer(CElementTimerSlots::TimerId(slot), CElementTimerSlots::RunPeriodMs(m_slots.At(slot).periodMs));
    return slot;
}

void CElementTimers::Kill(int slot)
{
    // A slot has just become free, so the next time the table fills up is logged again.
    m_bFullLogged = false;
    if (m_pHost)
        m_pHost->KillTimer(CElementTimerSlots::TimerId(slot));
}

void CElementTimers::StopObjectTimer(void* object)
{
    // One call stops one slot: an object running under two keys needs two calls.
    int slot = m_slots.StopObject(object);
    if (slot >= 0)
        Kill(slot);
}

void CElementTimers::StopKeyTimer(int key)
{
    int slot = m_slots.StopKey(key);
    if (slot >= 0)
        Kill(slot);
}

bool CElementTimers::StopFrameKey(int key)
{
    // Unlike StopKeyTimer, this passes over slots with an object, so an element's timer under the
    // same key keeps running.
    const int slot = m_slots.FindKey(key);
    if (slot < 0)
        return false;
    m_slots.StopSlot(slot);
    Kill(slot);
    return true;
}

void CElementTimers::KillAll()
{
    if (!m_pHost)
        return;
    // The table is left as it is, which lets SetHost start the same slots on another host.
    for (int i = 1; i <= CElementTimerSlots::SLOT_COUNT; ++i)
        if (!m_slots.At(i).IsFree())
            m_pHost->KillTimer(CElementTimerSlots::TimerId(i));
}

void CElementTimers::OnTimer(UINT id)
{
    const int slot = CElementTimerSlots::SlotOfTimerId(id);
    if (slot < 0)
        return;
    // Every comparison reads the slot afresh: a handler may free its slot and
    // a later start may take it again under another key.
    if (m_slots.At(slot).object) {
        if (m_slots.At(slot).object && m_slots.At(slot).key == ELEMENT_TIMER_KEY && m_expiry)
            m_expiry(m_slots.At(slot).object, ELEMENT_TIMER_KEY);
        if (m_slots.At(slot).object && m_slots.At(slot).key == DEVICE_POLL_TIMER_KEY && m_expiry)
            m_expiry(m_slots.At(slot).object, DEVICE_POLL_TIMER_KEY);
        // A slot that held an object at the start of the expiry ends here, even if its handler has
        // since freed it for a frame timer.
        return;
    }
    for (int key : FRAME_TIMER_KEY_ORDER)
        if (!m_slots.At(slot).object && m_slots.At(slot).key == key && m_keyExpiry)
            m_keyExpiry(key);
}
