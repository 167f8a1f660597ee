// The Qt side of platform::TimerHost: window timers by id and period (at
// least 10 ms), run with QTimer on the UI thread of the owner window.
#pragma once

#include <map>

#include "platform/timers.h"

class QObject;
class QTimer;

namespace platform::qt {

class QtTimerHost : public TimerHost {
public:
    // The timers are children of `owner` and stop with it. UI thread only.
    explicit QtTimerHost(QObject* owner);
    ~QtTimerHost() override;
    QtTimerHost(const QtTimerHost&) = delete;
    QtTimerHost& operator=(const QtTimerHost&) = delete;

    // Starts or restarts timer `id`; periods below 10 ms run at 10 ms.
    bool SetTimer(UINT id, UINT periodMs) override;
    // Stops timer `id`; false when it was not running. Safe from its own callback.
    bool KillTimer(UINT id) override;
    bool IsTimerRunning(UINT id) const override;
    // Period of a running timer, 0 when none.
    UINT Period(UINT id) const;

private:
    QObject* m_owner;
    std::map<UINT, QTimer*> m_timers;
};

}  // namespace platform::qt
