// The Qt side of the UI-thread waits (platform/uiwait.h): a local event loop
// runs for the wait, so timers fire and windows paint; without a wait window
// user input waits until the end, with one (text or Cancel) the window is
// application-modal, shows the text and the progress of the time and takes
// Cancel. The time comes from the Clock given at construction.
#pragma once

#include <QPointer>
#include <QWidget>

#include <vector>

#include "platform/uiwait.h"

namespace platform::qt {

class QtUiWaiter : public UiWaiter {
public:
    explicit QtUiWaiter(Clock& clock = SystemClock());
    // Runs the wait; off the UI thread it falls back to SleepingWait.
    WaitResult Wait(const WaitRequest& request) override;
    // The wait window of the innermost running wait, or nullptr (tests).
    QWidget* CurrentWaitWindow() const;

    // Object names of the wait window and its parts.
    static constexpr const char* kWindowName = "zvWaitWindow";
    static constexpr const char* kCancelName = "zvWaitCancel";
    static constexpr const char* kTextName = "zvWaitText";
    static constexpr const char* kProgressName = "zvWaitProgress";

private:
    Clock& m_clock;
    std::vector<QPointer<QWidget>> m_windows;
};

}  // namespace platform::qt
