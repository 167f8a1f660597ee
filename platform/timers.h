// Window timers and the clock seam.
//
// Timers have an id and a period (at least 10 ms, as on Windows) and expire on
// the UI thread. The Qt side runs them with QTimer; tests use TestTimerHost
// and step time with Advance(), never sleeping. State machines take their tick
// from a TimerHost or a Clock, so the same code runs under both.
#pragma once

#include <cstdint>
#include <functional>
#include <map>

#include "platform/types.h"

namespace platform {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds on a monotonic scale.
    virtual int64_t NowMs() const = 0;
};

// The process's monotonic clock.
Clock& SystemClock();

using TimerCallback = std::function<void(UINT id)>;

class TimerHost {
public:
    virtual ~TimerHost() = default;
    // Starts or restarts timer `id` with the period; returns false on failure.
    virtual bool SetTimer(UINT id, UINT periodMs) = 0;
    virtual bool KillTimer(UINT id) = 0;
    virtual bool IsTimerRunning(UINT id) const = 0;
    // The callback runs on the UI thread at each expiry.
    void SetCallback(TimerCallback cb) { m_callback = std::move(cb); }

protected:
    void Fire(UINT id)
    {
        if (m_callback)
            m_callback(id);
    }
    TimerCallback m_callback;
};

constexpr UINT MIN_TIMER_PERIOD_MS = 10;

// Test side: a manual clock and timers that fire as the test advances time.
class TestClock : public Clock {
public:
    int64_t NowMs() const override { return m_now; }
    void Advance(int64_t ms) { m_now += ms; }
    void Set(int64_t ms) { m_now = ms; }

private:
    int64_t m_now = 0;
};

class TestTimerHost : public TimerHost {
public:
    explicit TestTimerHost(TestClock& clock) : m_clock(clock) {}
    bool SetTimer(UINT id, UINT periodMs) override;
    bool KillTimer(UINT id) override;
    bool IsTimerRunning(UINT id) const override { return m_timers.count(id) != 0; }
    UINT Period(UINT id) const;
    // Moves the clock forward by `ms`, firing every expiry in time order.
    void Advance(int64_t ms);

private:
    struct Entry {
        UINT period;
        int64_t due;
    };
    TestClock& m_clock;
    std::map<UINT, Entry> m_timers;
};

}  // namespace platform
