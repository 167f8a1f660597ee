#include "gui/elementtimers.h"

int CElementTimerSlots::PeriodMs(double seconds)
{
    // Truncated, as the window timer takes whole milliseconds.
    double ms = seconds * 1000.0;
    if (!(ms > 0))
        return 0;
    if (ms > 2147483647.0)
        return 2147483647;
    return static_cast<int>(ms);
}

int CElementTimerSlots::Start(void* object, double seconds, int key, bool* started)
{
    if (started)
        *started = false;
    int running = Find(object, key);
    if (running >= 0)
        return running;
    for (int i = 1; i <= SLOT_COUNT; ++i) {
        if (m_slots[i].IsFree()) {
            m_slots[i] = {object, key, PeriodMs(seconds)};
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

void CElementTimerSlots::StopKey(int key, const std::function<void(int slot)>& stopped)
{
    for (int i = 1; i <= SLOT_COUNT; ++i) {
        if (!m_slots[i].IsFree() && m_slots[i].key == key) {
            m_slots[i] = {};
            if (stopped)
                stopped(i);
        }
    }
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
    if (!object)
        return -1;
    for (int i = 1; i <= SLOT_COUNT; ++i)
        if (m_slots[i].object == object)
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
    if (!m_pHost)
        return;
    for (int i = 1; i <= CElementTimerSlots::SLOT_COUNT; ++i)
        if (!m_slots.At(i).IsFree())
            m_pHost->KillTimer(CElementTimerSlots::TimerId(i));
    m_pHost->SetCallback({});
}

void CElementTimers::SetHost(platform::TimerHost* host)
{
    m_pHost = host;
    if (m_pHost)
        m_pHost->SetCallback([this](UINT id) { OnTimer(id); });
}

void CElementTimers::StartElementTimer(void* object, double seconds, int key)
{
    bool started = false;
    int slot = m_slots.Start(object, seconds, key, &started);
    if (slot < 0 || !started || !m_pHost)
        return;
    int ms = m_slots.At(slot).periodMs;
    m_pHost->SetTimer(CElementTimerSlots::TimerId(slot),
                      static_cast<UINT>(ms < static_cast<int>(platform::MIN_TIMER_PERIOD_MS)
                                            ? platform::MIN_TIMER_PERIOD_MS
                                            : ms));
}

void CElementTimers::StopObjectTimer(void* object)
{
    int slot = m_slots.StopObject(object);
    if (slot >= 0 && m_pHost)
        m_pHost->KillTimer(CElementTimerSlots::TimerId(slot));
}

void CElementTimers::StopKeyTimer(int key)
{
    m_slots.StopKey(key, [this](int slot) {
        if (m_pHost)
            m_pHost->KillTimer(CElementTimerSlots::TimerId(slot));
    });
}

void CElementTimers::OnTimer(UINT id)
{
    int slot = CElementTimerSlots::SlotOfTimerId(id);
    if (slot < 0)
        return;
    const CElementTimerSlots::Slot& s = m_slots.At(slot);
    if (s.IsFree())
        return;
    if (m_expiry)
        m_expiry(s.object, s.key);
}
