/*
 * Keeps a timer id for each device and turns an expiry of that id back into a call on the device's
 * link. Start, Stop and OnExpiry share maps in both directions, which must change together. A
 * device has to be stopped before it is destroyed, since the maps hold plain pointers.
 */
#include "device/devicepolltimers.h"

#include <algorithm>
#include <cmath>

#include "device/csdevice.h"

CDevicePollTimers::CDevicePollTimers(platform::TimerHost& host) : m_host(host)
{
    m_host.SetCallback([this](UINT id) { OnExpiry(id); });
}

CDevicePollTimers::~CDevicePollTimers()
{
    for (const auto& entry : m_devices)
        m_host.KillTimer(entry.first);
    m_host.SetCallback(nullptr);
}

bool CDevicePollTimers::Start(CSDevice* device, double seconds)
{
    if (!device)
        return false;
    // A device not yet in the map gets 0 here; ids count from 1, so 0 marks it as new.
    UINT& id = m_ids[device];
    if (id == 0) {
        id = m_nextId++;
        m_devices[id] = device;
    }
    const long ms = std::lround(std::max(seconds, 0.0) * 1000.0);
    // Negative seconds become 0, and short periods rise to the host's minimum.
    const UINT period = static_cast<UINT>(std::max<long>(ms, platform::MIN_TIMER_PERIOD_MS));
    if (!m_host.SetTimer(id, period)) {
        // Erases the entry `id` refers to, so `id` must not be used afterwards.
        Stop(device);
        return false;
    }
    m_periods[id] = period;
    return true;
}

void CDevicePollTimers::Stop(CSDevice* device)
{
    auto it = m_ids.find(device);
    if (it == m_ids.end())
        return;
    const UINT id = it->second;
    m_host.KillTimer(id);
    m_devices.erase(id);
    m_periods.erase(id);
    m_ids.erase(it);
}

bool CDevicePollTimers::IsRunning(const CSDevice* device) const
{
    auto it = m_ids.find(device);
    return it != m_ids.end() && m_host.IsTimerRunning(it->second);
}

UINT CDevicePollTimers::PeriodMs(const CSDevice* device) const
{
    auto it = m_ids.find(device);
    if (it == m_ids.end())
        return 0;
    auto p = m_periods.find(it->second);
    return p == m_periods.end() ? 0 : p->second;
}

void CDevicePollTimers::OnExpiry(UINT id)
{
    // Looked up at each expiry: a tick may stop timers or end devices.
    auto it = m_devices.find(id);
    if (it != m_devices.end())
        it->second->Link().OnDetectTimer();
}
