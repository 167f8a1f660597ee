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
// Past the 1 ms a timer can wait, each expiry stands for as many ticks as the
// scale asks (scale 100: ten 10 ms ticks a millisecond). SetScale changes the
// pace of the running timers; SpeedUpUntil runs the
// timers faster until a condition holds, checked before every tick, then at
// the scale before: for a test that speeds up one phase of a run (a wait that
// is meant to run out) and none of the others.
#pragma once

#include <QObject>
#include <QTimer>

#include <algorithm>
#include <functional>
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
            entry.second.timer->disconnect();
    }
    ScaledTimerHost(const ScaledTimerHost&) = delete;
    ScaledTimerHost& operator=(const ScaledTimerHost&) = delete;

    bool SetTimer(UINT id, UINT periodMs) override
    {
        Slot& slot = m_timers[id];
        if (!slot.timer) {
            slot.timer = std::make_unique<QTimer>();
            slot.timer->setTimerType(Qt::PreciseTimer);
            QObject::connect(slot.timer.get(), &QTimer::timeout, [this, id] { Expired(id); });
        }
        slot.asked = std::max(periodMs, platform::MIN_TIMER_PERIOD_MS);
        Start(slot);
        return true;
    }
    bool KillTimer(UINT id) override
    {
        auto it = m_timers.find(id);
        if (it == m_timers.end())
            return false;
        const bool wasActive = it->second.timer->isActive();
        it->second.timer->stop();
        it->second.timer->disconnect();
        // May be inside its own timeout: deleted once the event loop is back.
        it->second.timer.release()->deleteLater();
        m_timers.erase(it);
        return wasActive;
    }
    bool IsTimerRunning(UINT id) const override
    {
        auto it = m_timers.find(id);
        return it != m_timers.end() && it->second.timer->isActive();
    }
    // The running timers go on at `scale` from now until `done` holds (checked
    // before every tick), then at the scale before.
    void SpeedUpUntil(int scale, std::function<bool()> done)
    {
        m_until = std::move(done);
        m_after = m_scale;
        SetScale(scale);
    }

    // The running timers go on at `scale` from now.
    void SetScale(int scale)
    {
        m_scale = std::max(scale, 1);
        for (auto& entry : m_timers)
            if (entry.second.timer->isActive())
                Start(entry.second);
    }

private:
    struct Slot {
        std::unique_ptr<QTimer> timer;
        UINT asked = platform::MIN_TIMER_PERIOD_MS;
        int ticks = 1;      // ticks an expiry stands for
        unsigned start = 0; // counts the (re)starts: a tick that restarts its timer ends the expiry
    };
    void Start(Slot& slot)
    {
        const UINT scale = static_cast<UINT>(m_scale);
        const UINT period = std::max<UINT>(slot.asked / scale, 1);
        slot.ticks = static_cast<int>(std::max<UINT>(period * scale / slot.asked, 1));
        ++slot.start;
        slot.timer->start(static_cast<int>(period));
    }
    // One expiry's ticks, until one of them stops, kills or restarts the timer.
    void Expired(UINT id)
    {
        auto it = m_timers.find(id);
        if (it == m_timers.end())
            return;
        const QTimer* timer = it->second.timer.get();
        const unsigned start = it->second.start;
        const int ticks = it->second.ticks;
        for (int i = 0; i < ticks; ++i) {
            if (m_until && m_until()) {
                m_until = nullptr;
                SetScale(m_after);  // restarts the timers: this expiry ends
            }
            if (i > 0 || it->second.start != start) {
                it = m_timers.find(id);
                if (it == m_timers.end() || it->second.timer.get() != timer || it->second.start != start ||
                    !timer->isActive())
                    return;
            }
            Fire(id);
        }
    }

    int m_scale;
    std::function<bool()> m_until;
    int m_after = 1;
    std::map<UINT, Slot> m_timers;
};

}  // namespace zvtest
