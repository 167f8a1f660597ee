/*
 * Maps timer ids to QTimer objects parented to the owner and passes each timeout to Fire with its
 * id. An entry leaves the map on KillTimer, on the host's destruction or when the timer itself is
 * destroyed, so the map keeps no pointer to a deleted timer.
 */
#include "platform/qt/qttimerhost.h"

#include <QTimer>

#include <algorithm>

namespace platform::qt {

QtTimerHost::QtTimerHost(QObject* owner) : m_owner(owner) {}

QtTimerHost::~QtTimerHost()
{
    std::map<UINT, QTimer*> timers;
    timers.swap(m_timers);
    for (auto& entry : timers) {
        entry.second->disconnect();  // no destroyed() back into this host
        delete entry.second;
    }
}

bool QtTimerHost::SetTimer(UINT id, UINT periodMs)
{
    periodMs = std::max(periodMs, MIN_TIMER_PERIOD_MS);
    QTimer*& timer = m_timers[id];
    // A known id reuses its timer, so the connections are made once and start() below restarts it
    // with the new period.
    if (!timer) {
        timer = new QTimer(m_owner);
        // If the owner destroys the timer first, forget it rather than touch it later.
        QObject::connect(timer, &QObject::destroyed, [this, id, t = timer] {
            auto it = m_timers.find(id);
            if (it != m_timers.end() && it->second == t)
                m_timers.erase(it);
        });
        QObject::connect(timer, &QTimer::timeout, [this, id] { Fire(id); });
    }
    // QTimer takes an int: 0xFFFFFFFF is cut to 0x7FFFFFFF instead of turning negative.
    timer->start(static_cast<int>(std::min<UINT>(periodMs, 0x7FFFFFFF)));
    return true;
}

bool QtTimerHost::KillTimer(UINT id)
{
    auto it = m_timers.find(id);
    if (it == m_timers.end())
        return false;
    QTimer* timer = it->second;
    m_timers.erase(it);
    // Read before stop(), which would make it false.
    bool wasActive = timer->isActive();
    timer->stop();
    timer->disconnect();
    timer->deleteLater();  // may be inside its own timeout
    return wasActive;
}

bool QtTimerHost::IsTimerRunning(UINT id) const
{
    auto it = m_timers.find(id);
    return it != m_timers.end() && it->second->isActive();
}

UINT QtTimerHost::Period(UINT id) const
{
    auto it = m_timers.find(id);
    return it == m_timers.end() || !it->second->isActive() ? 0 : static_cast<UINT>(it->second->interval());
}

}  // namespace platform::qt
