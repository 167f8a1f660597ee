/*
 * Carries out timed waits and lets the waiter behind them be swapped. WaitOnUiThread loads the
 * installed waiter from an atomic pointer, falls back to the sleeping one when it is null, and
 * calls its Wait. SleepingWait and TestUiWaiter::Wait loop over a request in much the same way,
 * checking the cancel flag, then the until condition, then the time gone by; the first sleeps
 * between checks, the second moves the test clock through Step.
 */
#include "platform/uiwait.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/nestedloops.h"

namespace platform {

namespace {

// Without a UI (Qt-free programs and tests that installed nothing).
class SleepingWaiter : public UiWaiter {
public:
    WaitResult Wait(const WaitRequest& r) override { return SleepingWait(r); }
};

SleepingWaiter g_sleeping;
std::atomic<UiWaiter*> g_waiter{nullptr};

}  // namespace

WaitResult SleepingWait(const WaitRequest& r)
{
    Clock& clock = SystemClock();
    const int64_t start = clock.NowMs();
    for (;;) {
        if (r.cancelFlag && r.cancelFlag->load())
            return WaitResult::Cancelled;
        if (r.until && r.until())
            return WaitResult::Satisfied;
        int64_t elapsed = clock.NowMs() - start;
        if (r.progress)
            r.progress(std::min<int64_t>(elapsed, r.ms));
        if (elapsed >= r.ms)
            return WaitResult::Elapsed;
        // Sleeps are cut to at most 5 ms so that the flag and the condition are looked at often.
        // With exact sleeps, a 12 ms wait sleeps 5, 5 and 2.
        int64_t slice = std::min<int64_t>(r.ms - elapsed, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(slice));
    }
}

UiWaiter* SetUiWaiter(UiWaiter* waiter)
{
    return g_waiter.exchange(waiter);
}

WaitResult WaitOnUiThread(UINT ms)
{
    WaitRequest r;
    r.ms = ms;
    return WaitOnUiThread(r);
}

WaitResult WaitOnUiThread(const WaitRequest& request)
{
    UiWaiter* w = g_waiter.load();
    NestedLoopScope nested;
    return (w ? *w : static_cast<UiWaiter&>(g_sleeping)).Wait(request);
}

void TestUiWaiter::CancelWait(size_t index, int64_t afterMs)
{
    m_cancels.emplace_back(index, afterMs);
}

void TestUiWaiter::Step(int64_t ms)
{
    if (m_timers)
        m_timers->Advance(ms);
    else
        m_clock.Advance(ms);
}

WaitResult TestUiWaiter::Wait(const WaitRequest& r)
{
    const size_t index = m_records.size();
    m_records.push_back({r.ms, r.text, r.canCancel, WaitResult::Elapsed, 0});
    // -1 means that no cancel was asked for this index; of several entries for one index the last
    // wins.
    int64_t cancelAt = -1;
    for (const auto& c : m_cancels)
        if (c.first == index)
            cancelAt = c.second;

    const int64_t start = m_clock.NowMs();
    WaitResult result = WaitResult::Elapsed;
    for (;;) {
        int64_t elapsed = m_clock.NowMs() - start;
        if (r.progress)
            r.progress(std::min<int64_t>(elapsed, r.ms));
        if (r.cancelFlag && r.cancelFlag->load()) {
            result = WaitResult::Cancelled;
            break;
        }
        if (cancelAt >= 0 && elapsed >= cancelAt) {
            result = WaitResult::Cancelled;
            break;
        }
        if (r.until && r.until()) {
            result = WaitResult::Satisfied;
            break;
        }
        if (elapsed >= r.ms)
            break;
        int64_t next = std::min<int64_t>(r.ms - elapsed, m_step);
        // Land exactly on the cancel time: with the default step of 10, a 25 ms wait moves 10, 10
        // and 5, but a cancel at 12 cuts the second move to 2.
        if (cancelAt > elapsed)
            next = std::min(next, cancelAt - elapsed);
        Step(next);
    }
    // Records are looked up by index: a nested wait may have grown the vector.
    m_records[index].result = result;
    m_records[index].waitedMs = m_clock.NowMs() - start;
    return result;
}

int64_t TestUiWaiter::TotalWaitedMs() const
{
    int64_t sum = 0;
    for (const Record& r : m_records)
        sum += r.waitedMs;
    return sum;
}

}  // namespace platform
