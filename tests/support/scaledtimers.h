// A clock and window timers that run `scale` times faster than real time.
//
// ScaledClock: the system's monotonic clock times `scale`, for the waits the
// program measures in time (the UI waiter's clock).
//
// ScaledTimerHost: window timers that run `scale` times faster than asked, on the real event
// loop, for end-to-end tests whose program waits are counted in timer ticks
// (the link's and the firmware loader's 10 ms ticks): installed as the
// canvas's timer host, every tick-counted wait passes `scale` times faster,
// as a fast platform::Clock makes the waits measured in time pass faster.
// A busy event loop delivers fewer ticks, as it does for the real timers.
#pragma once

#include <QObject>
#include <QTimer>

#include <algorithm>
#include <map>
#include <memory>

#include "platform/timers.h"

namespace zvtest {

class ScaledClock : public platform::Clock {
public:
    explicit ScaledClock(int scale) : m_scale(std::max(scale, 1)) {}
    int64_t NowMs() const override { return platform::SystemClock().NowMs() * m_scale; }

private:
    int m_scale;
};

class ScaledTimerHost : public platform::TimerHost {
public:
    explicit ScaledTimerHost(int scale) : m_scale(std::max(scale, 1)) {}
    ~ScaledTimerHost() override
    {
        for (auto& entry : m_timers)
            entry.second->disconnect();
    }
    ScaledTimerHost(const ScaledTimerHost&) = delete;
    ScaledTimerHost& operator=(const ScaledTimerHost&) = delete;

    bool SetTimer(UINT id, UINT periodMs) override
    {
        std::unique_ptr<QTimer>& timer = m_timers[id];
        if (!timer) {
            timer = std::make_unique<QTimer>();
            timer->setTimerType(Qt::PreciseTimer);
            QObject::connect(timer.get(), &QTimer::timeout, [this, id] { Fire(id); });
        }
        const UINT asked = std::max(periodMs, platform::MIN_TIMER_PERIOD_MS);
        timer->start(static_cast<int>(std::max<UINT>(asked / static_cast<UINT>(m_scale), 1)));
        return true;
    }
    bool KillTimer(UINT id) override
    {
        auto it = m_timers.find(id);
        if (it == m_timers.end())
            return false;
        const bool wasActive = it->second->isActive();
        it->second->stop();
        it->second->disconnect();
        // May be inside its own timeout: deleted once the event loop is back.
        it->second.release()->deleteLater();
        m_timers.erase(it);
        return wasActive;
    }
    bool IsTimerRunning(UINT id) const override
    {
        auto it = m_timers.find(id);
        return it != m_timers.end() && it->second->isActive();
    }

private:
    int m_scale;
    std::map<UINT, std::unique_ptr<QTimer>> m_timers;
};

}  // namespace zvtest
