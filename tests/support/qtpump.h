// Runs the Qt event loop of a window test until a condition holds or the time is up.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QThread>

#include <functional>

namespace zvtest {

// True when `done` became true within `timeoutMs`.
inline bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 5000)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

// Runs the event loop until every event posted to this thread before the call
// has been delivered: a marker posted now comes after them. A test that must
// see that a posted message was dropped pumps this far, not for a while.
inline bool PumpPosted(int timeoutMs = 5000)
{
    QObject marker;
    bool reached = false;
    QMetaObject::invokeMethod(&marker, [&reached] { reached = true; }, Qt::QueuedConnection);
    return PumpUntil([&reached] { return reached; }, timeoutMs);
}

// Runs the event loop for `ms`. Not for seeing that nothing happens: wait for
// an event that must come after it (PumpPosted, a later timer).
inline void PumpFor(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
}

}  // namespace zvtest
