/*
 * Runs the Qt waiter in a live event loop and checks how a wait ends: Elapsed when its time is up,
 * Cancelled by the button or a flag, Satisfied by a condition. Wait blocks its caller, so whatever
 * has to happen during it is set up beforehand, as a timer, a callback in the request or a second
 * thread. The wait window is looked at from such timers, because it is gone again once Wait has
 * returned.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "platform/qt/qtuiwaiter.h"
#include "tests/support/qtpump.h"
#include "tests/support/waitfor.h"

namespace {

using platform::WaitRequest;
using platform::WaitResult;
using platform::qt::QtUiWaiter;

TEST(QtUiWaiter, PlainPauseKeepsTheEventLoopRunning)
{
    QtUiWaiter waiter;
    // WaitOnUiThread takes no waiter argument, so this one has to be installed before the pause
    // starts.
    platform::ScopedUiWaiter installed(waiter);
    bool timerRan = false;
    QTimer::singleShot(0, [&] { timerRan = true; });
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(platform::WaitOnUiThread(30), WaitResult::Elapsed);
    EXPECT_GE(t.elapsed(), 28);  // whole milliseconds on both clocks
    EXPECT_TRUE(timerRan);  // fired during the wait, not after it
    EXPECT_EQ(waiter.CurrentWaitWindow(), nullptr);
}

TEST(QtUiWaiter, TakesItsTimeFromTheClock)
{
    platform::TestClock clock;
    QtUiWaiter waiter(clock);
    QTimer advance;
    // The timer fires only while the wait runs the event loop, so the clock is moved from inside
    // the wait it is meant to end.
    QObject::connect(&advance, &QTimer::timeout, [&] { clock.Advance(1000000); });
    advance.start(1);
    std::vector<int64_t> progress;
    WaitRequest r;
    r.ms = 36000000;  // ten hours of the test clock: on real time this would never end
    r.progress = [&](int64_t ms) { progress.push_back(ms); };
    EXPECT_EQ(waiter.Wait(r), WaitResult::Elapsed);
    EXPECT_GE(clock.NowMs(), 36000000);
    ASSERT_FALSE(progress.empty());
    // The clock may step past the end, as the check above allows, yet the last report is exactly
    // the length asked for.
    EXPECT_EQ(progress.back(), 36000000);
    for (size_t i = 1; i < progress.size(); ++i)
        EXPECT_LE(progress[i - 1], progress[i]);
}

TEST(QtUiWaiter, WaitWindowIsModalShowsTheTextAndTakesCancel)
{
    QtUiWaiter waiter;
    QWidget frame;
    frame.show();
    bool sawWindow = false;
    // An ASSERT that fails in here leaves just the lambda. Cancel is then not clicked, the wait
    // runs its full 10 seconds, and the checks after Wait fail as well.
    QTimer::singleShot(20, [&] {
        QWidget* w = waiter.CurrentWaitWindow();
        ASSERT_NE(w, nullptr);
        sawWindow = true;
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->windowModality(), Qt::ApplicationModal);
        EXPECT_EQ(QApplication::activeModalWidget(), w);
        auto* text = w->findChild<QLabel*>(QtUiWaiter::kTextName);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text(), QStringLiteral("Please wait until Reboot done: 10 sec."));
        auto* bar = w->findChild<QProgressBar*>(QtUiWaiter::kProgressName);
        ASSERT_NE(bar, nullptr);
        // Without a percent callback the range of the bar is the length of the wait in
        // milliseconds, here r.ms.
        EXPECT_EQ(bar->maximum(), 10000);
        auto* cancel = w->findChild<QPushButton*>(QtUiWaiter::kCancelName);
        ASSERT_NE(cancel, nullptr);
        cancel->click();
    });
    WaitRequest r;
    r.ms = 10000;
    r.text = u"Please wait until Reboot done: 10 sec.";
    r.canCancel = true;
    EXPECT_EQ(waiter.Wait(r), WaitResult::Cancelled);
    EXPECT_TRUE(sawWindow);
    EXPECT_EQ(waiter.CurrentWaitWindow(), nullptr);
}

TEST(QtUiWaiter, BarShowsTheShareOfTheWorkWhenTheWaitGivesOne)
{
    QtUiWaiter waiter;
    // A share of 40 is shown as 40, while 250 is held at the bar's maximum of 100.
    for (int share : {40, 250}) {
        // No bar reports -1 here, so a callback that did not get as far as reading it fails the
        // checks below.
        int shown = -1;
        int maximum = -1;
        QTimer::singleShot(20, [&] {
            QWidget* w = waiter.CurrentWaitWindow();
            ASSERT_NE(w, nullptr);
            auto* bar = w->findChild<QProgressBar*>(QtUiWaiter::kProgressName);
            ASSERT_NE(bar, nullptr);
            shown = bar->value();
            maximum = bar->maximum();
            w->findChild<QPushButton*>(QtUiWaiter::kCancelName)->click();
        });
        WaitRequest r;
        r.ms = 600000;
        r.text = u"Downloading firmware...";
        r.canCancel = true;
        r.percent = [share] { return share; };
        EXPECT_EQ(waiter.Wait(r), WaitResult::Cancelled);
        EXPECT_EQ(maximum, 100);
        EXPECT_EQ(shown, std::min(share, 100));
    }
}

TEST(QtUiWaiter, WindowWithoutCancelIgnoresEscapeAndClose)
{
    QtUiWaiter waiter;
    bool tried = false, stayed = false;
    QTimer::singleShot(10, [&] {
        QWidget* w = waiter.CurrentWaitWindow();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->findChild<QPushButton*>(QtUiWaiter::kCancelName), nullptr);
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &esc);
        w->close();
        // Sampled while the wait still runs. Setting tried comes last, since it is what lets the
        // until condition end the wait and take the window away.
        stayed = w->isVisible() && waiter.CurrentWaitWindow() == w;
        tried = true;
    });
    WaitRequest r;
    r.ms = 60000;
    r.text = u"Please wait";
    r.until = [&] { return tried; };
    EXPECT_EQ(waiter.Wait(r), WaitResult::Satisfied);  // neither Esc nor the close box cancelled it
    EXPECT_TRUE(stayed);
}

TEST(QtUiWaiter, EndsByFlagFromAnotherThreadOrByCondition)
{
    QtUiWaiter waiter;
    std::atomic<bool> cancel{false};
    std::atomic<bool> waiting{false};
    std::thread worker([&] {
        // Set once the wait runs, so it is the running wait that must notice.
        zvtest::WaitFor([&] { return waiting.load(); }, 10000);
        cancel = true;
    });
    WaitRequest r;
    r.ms = 30000;
    r.cancelFlag = &cancel;
    // The first progress report releases the worker, which then sets the cancel flag, so the flag
    // changes in the middle of a wait.
    r.progress = [&](int64_t) { waiting = true; };
    EXPECT_EQ(waiter.Wait(r), WaitResult::Cancelled);
    worker.join();

    int polls = 0;
    WaitRequest until;
    until.ms = 30000;
    // False on the first two calls and true on the third, so a wait that asked just once would not
    // end this way.
    until.until = [&] { return ++polls >= 3; };
    EXPECT_EQ(waiter.Wait(until), WaitResult::Satisfied);
}

TEST(QtUiWaiter, OffTheUiThreadItSleeps)
{
    QtUiWaiter waiter;
    // Starts as a value the test does not expect, so Elapsed must have come from Wait. The join
    // makes the plain variable readable here, and while it blocks, this thread runs no event loop
    // that the worker's wait could lean on.
    WaitResult result = WaitResult::Cancelled;
    WaitRequest r;
    r.ms = 15;
    std::thread worker([&] { result = waiter.Wait(r); });
    worker.join();
    EXPECT_EQ(result, WaitResult::Elapsed);
}

}  // namespace
