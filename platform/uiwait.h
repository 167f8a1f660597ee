// Waits on the UI thread.
//
// Where the program pauses or counts down on the UI thread, it calls
// WaitOnUiThread instead of sleeping. The installed UiWaiter keeps the event
// loop running for the wait (timers fire, windows paint), keeps the rest of
// the program's windows from taking input, shows a wait window with progress
// and Cancel when asked, and measures the time on a platform::Clock. The Qt
// side is platform/qt/qtuiwaiter.h; tests install a TestUiWaiter, which
// advances a TestClock (and the timers of a TestTimerHost) without sleeping.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/cstring.h"
#include "platform/timers.h"
#include "platform/types.h"

namespace platform {

enum class WaitResult {
    Elapsed,    // the whole time went by
    Cancelled,  // the user pressed Cancel or the cancel flag was set
    Satisfied,  // the `until` condition became true
};

struct WaitRequest {
    UINT ms = 0;
    // Text of the wait window; with an empty text and no Cancel no window is shown.
    CString text;
    // Shows a Cancel button.
    bool canCancel = false;
    // Set from any thread to end the wait early (Cancelled).
    const std::atomic<bool>* cancelFlag = nullptr;
    // Checked on the UI thread during the wait; true ends it early (Satisfied).
    std::function<bool()> until;
    // Called on the UI thread during the wait with the milliseconds gone by.
    std::function<void(int64_t elapsedMs)> progress;
    // When set, the wait window's bar shows this share of the work (0..100)
    // in place of the time gone by (a download of unknown length gives 0).
    std::function<int()> percent;
};

class UiWaiter {
public:
    virtual ~UiWaiter() = default;
    virtual WaitResult Wait(const WaitRequest& request) = 0;
};

// Installs the waiter (nullptr: the default, which sleeps in short steps on the
// system clock) and returns the one it replaces.
UiWaiter* SetUiWaiter(UiWaiter* waiter);
// A plain pause of `ms` milliseconds.
WaitResult WaitOnUiThread(UINT ms);
// A wait as the request describes.
WaitResult WaitOnUiThread(const WaitRequest& request);
// The default wait: short sleeps on the system clock (threads without an event loop).
WaitResult SleepingWait(const WaitRequest& request);

// Test side: each wait moves the clock (through the timer host when given, so
// timers fire in time order during the wait, as on the real event loop).
class TestUiWaiter : public UiWaiter {
public:
    explicit TestUiWaiter(TestClock& clock, TestTimerHost* timers = nullptr) : m_clock(clock), m_timers(timers) {}

    struct Record {
        UINT ms;
        CString text;
        bool canCancel;
        WaitResult result;
        int64_t waitedMs;
    };

    WaitResult Wait(const WaitRequest& request) override;
    // The wait with this index (0-based, counting every wait) is cancelled after `afterMs`.
    void CancelWait(size_t index, int64_t afterMs = 0);
    // Length of the steps in which the clock advances while `until`/flags are checked (default 10 ms).
    void SetStep(int64_t ms) { m_step = ms > 0 ? ms : 1; }
    const std::vector<Record>& Waits() const { return m_records; }
    // Sum of the time that all waits took.
    int64_t TotalWaitedMs() const;

private:
    void Step(int64_t ms);
    TestClock& m_clock;
    TestTimerHost* m_timers;
    int64_t m_step = 10;
    std::vector<std::pair<size_t, int64_t>> m_cancels;
    std::vector<Record> m_records;
};

// RAII: installs a waiter for a scope and puts back the one before.
class ScopedUiWaiter {
public:
    explicit ScopedUiWaiter(UiWaiter& waiter) : m_previous(SetUiWaiter(&waiter)) {}
    ~ScopedUiWaiter() { SetUiWaiter(m_previous); }
    ScopedUiWaiter(const ScopedUiWaiter&) = delete;
    ScopedUiWaiter& operator=(const ScopedUiWaiter&) = delete;

private:
    UiWaiter* m_previous;
};

}  // namespace platform
