// The poll timers of the devices: one timer per device on a timer host of its
// own, each expiry running that device's CDeviceLink::OnDetectTimer. The frame
// keeps one of these on its UI timers; tests keep one on a TestTimerHost and
// step it.
#pragma once

#include <map>

#include "platform/timers.h"

class CSDevice;

class CDevicePollTimers {
public:
    explicit CDevicePollTimers(platform::TimerHost& host);
    ~CDevicePollTimers();
    CDevicePollTimers(const CDevicePollTimers&) = delete;
    CDevicePollTimers& operator=(const CDevicePollTimers&) = delete;

    // Starts or restarts the device's timer; false when the host refuses.
    bool Start(CSDevice* device, double seconds);
    void Stop(CSDevice* device);
    bool IsRunning(const CSDevice* device) const;
    // The running timer's period in milliseconds, 0 when it does not run.
    UINT PeriodMs(const CSDevice* device) const;

private:
    void OnExpiry(UINT id);

    platform::TimerHost& m_host;
    std::map<const CSDevice*, UINT> m_ids;
    std::map<UINT, CSDevice*> m_devices;
    std::map<UINT, UINT> m_periods;
    UINT m_nextId = 1;
};
