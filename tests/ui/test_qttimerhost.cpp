#include <gtest/gtest.h>

#include <QObject>
#include <QTimer>

#include <map>

#include "platform/qt/qttimerhost.h"
#include "tests/support/qtpump.h"

namespace {

using platform::qt::QtTimerHost;

TEST(QtTimerHost, FiresByIdUntilKilled)
{
    QObject owner;
    QtTimerHost timers(&owner);
    std::map<UINT, int> fired;
    timers.SetCallback([&](UINT id) { ++fired[id]; });
    EXPECT_TRUE(timers.SetTimer(4, 10));
    EXPECT_TRUE(timers.SetTimer(10, 1));  // below the minimum
    EXPECT_EQ(timers.Period(10), platform::MIN_TIMER_PERIOD_MS);
    EXPECT_TRUE(timers.IsTimerRunning(4));
    ASSERT_TRUE(zvtest::PumpUntil([&] { return fired[4] >= 3 && fired[10] >= 3; }));
    EXPECT_TRUE(timers.KillTimer(4));
    EXPECT_FALSE(timers.IsTimerRunning(4));
    EXPECT_FALSE(timers.KillTimer(4));
    EXPECT_FALSE(timers.KillTimer(99));
    int at = fired[4], at10 = fired[10];
    EXPECT_TRUE(zvtest::PumpUntil([&] { return fired[10] > at10 + 2; }));  // the other timer runs on
    EXPECT_EQ(fired[4], at);
}

TEST(QtTimerHost, RestartAndKillFromItsOwnCallback)
{
    QObject owner;
    QtTimerHost timers(&owner);
    int ticks = 0;
    timers.SetCallback([&](UINT id) {
        ++ticks;
        if (ticks == 1)
            timers.SetTimer(id, 20);  // restart with another period
        else
            timers.KillTimer(id);
    });
    timers.SetTimer(2000, 10);
    ASSERT_TRUE(zvtest::PumpUntil([&] { return ticks == 2; }));
    EXPECT_FALSE(timers.IsTimerRunning(2000));
    // Timers fire in the order they fall due: had the killed one (20 ms) run
    // on, it would have fired before one that falls due after two of its periods.
    bool later = false;
    QTimer::singleShot(40, &owner, [&] { later = true; });
    ASSERT_TRUE(zvtest::PumpUntil([&] { return later; }));
    EXPECT_EQ(ticks, 2);
}

TEST(QtTimerHost, OwnerGoneStopsTheTimers)
{
    auto* owner = new QObject;
    QtTimerHost timers(owner);
    int ticks = 0;
    timers.SetCallback([&](UINT) { ++ticks; });
    timers.SetTimer(1, 10);
    delete owner;
    EXPECT_FALSE(timers.IsTimerRunning(1));
    QObject other;
    bool later = false;
    QTimer::singleShot(30, &other, [&] { later = true; });  // due after three of its periods
    ASSERT_TRUE(zvtest::PumpUntil([&] { return later; }));
    EXPECT_EQ(ticks, 0);
    EXPECT_FALSE(timers.KillTimer(1));
}

}  // namespace
