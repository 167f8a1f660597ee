#include "platform/timers.h"

#include <algorithm>
#include <chrono>

namespace platform {

namespace {
class SteadyClock : public Clock {
public:
    int64_t NowMs() const override
    {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }
};
}  // namespace

Clock& SystemClock()
{
    static SteadyClock clock;
    return clock;
}

bool TestTimerHost::SetTimer(UINT id, UINT periodMs)
{
    periodMs = std::max(periodMs, MIN_TIMER_PERIOD_MS);
    m_timers[id] = Entry{periodMs, m_clock.NowMs() + periodMs};
    return true;
}

bool TestTimerHost::KillTimer(UINT id)
{
    return m_timers.erase(id) != 0;
}

UINT TestTimerHost::Period(UINT id) const
{
    auto it = m_timers.find(id);
    return it == m_timers.end() ? 0 : it->second.period;
}

void TestTimerHost::Advance(int64_t ms)
{
    int64_t end = m_clock.NowMs() + ms;
    for (;;) {
        // Earliest due timer at or before the end; ties go by id.
        auto next = m_timers.end();
        for (auto it = m_timers.begin(); it != m_timers.end(); ++it)
            if (it->second.due <= end && (next == m_timers.end() || it->second.due < next->second.due))
                next = it;
        if (next == m_timers.end())
            break;
        UINT id = next->first;
        m_clock.Set(std::max(m_clock.NowMs(), next->second.due));
        next->second.due += next->second.period;
        Fire(id);  // the callback may set or kill timers
    }
    // A callback that waited (and so advanced time itself) may have gone past the end.
    m_clock.Set(std::max(m_clock.NowMs(), end));
}

}  // namespace platform
