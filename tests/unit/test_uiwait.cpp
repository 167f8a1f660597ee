#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <vector>

#include "platform/messages.h"
#include "platform/modal.h"
#include "platform/nestedloops.h"
#include "platform/uiwait.h"

namespace {

using platform::WaitRequest;
using platform::WaitResult;

class UiWaitTest : public testing::Test {
protected:
    platform::TestClock m_clock;
    platform::TestTimerHost m_timers{m_clock};
    platform::TestUiWaiter m_waiter{m_clock, &m_timers};
    platform::ScopedUiWaiter m_installed{m_waiter};
};

TEST_F(UiWaitTest, TimersKeepRunningThroughAWait)
{
    std::vector<int64_t> fired;
    m_timers.SetCallback([&](UINT) { fired.push_back(m_clock.NowMs()); });
    m_timers.SetTimer(1, 50);
    EXPECT_EQ(platform::WaitOnUiThread(200), WaitResult::Elapsed);
    EXPECT_EQ(m_clock.NowMs(), 200);
    EXPECT_EQ(fired, (std::vector<int64_t>{50, 100, 150, 200}));
    ASSERT_EQ(m_waiter.Waits().size(), 1u);
    EXPECT_EQ(m_waiter.Waits()[0].ms, 200u);
    EXPECT_EQ(m_waiter.Waits()[0].waitedMs, 200);
}

TEST_F(UiWaitTest, EndsEarlyByFlagConditionOrScriptedCancel)
{
    std::atomic<bool> cancel{false};
    m_timers.SetCallback([&](UINT) { cancel = true; });
    m_timers.SetTimer(7, 300);
    WaitRequest r;
    r.ms = 80000;
    r.text = u"Please wait before Reboot: 80 sec.";
    r.canCancel = true;
    r.cancelFlag = &cancel;
    std::vector<int64_t> progress;
    r.progress = [&](int64_t ms) { progress.push_back(ms); };
    EXPECT_EQ(platform::WaitOnUiThread(r), WaitResult::Cancelled);
    EXPECT_EQ(m_clock.NowMs(), 300);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.front(), 0);
    EXPECT_EQ(progress.back(), 300);
    m_timers.KillTimer(7);

    WaitRequest until;
    until.ms = 1000;
    int64_t start = m_clock.NowMs();
    until.until = [&] { return m_clock.NowMs() - start >= 120; };
    EXPECT_EQ(platform::WaitOnUiThread(until), WaitResult::Satisfied);
    EXPECT_EQ(m_clock.NowMs() - start, 120);

    m_waiter.CancelWait(2, 2500);  // the user presses Cancel 2.5 s into the third wait
    cancel = false;
    start = m_clock.NowMs();
    EXPECT_EQ(platform::WaitOnUiThread(r), WaitResult::Cancelled);
    EXPECT_EQ(m_clock.NowMs() - start, 2500);
    EXPECT_EQ(m_waiter.Waits()[2].text, u"Please wait before Reboot: 80 sec.");
    EXPECT_TRUE(m_waiter.Waits()[2].canCancel);
    EXPECT_EQ(m_waiter.Waits()[2].result, WaitResult::Cancelled);
}

TEST_F(UiWaitTest, WaitInsideATimerCallbackKeepsTimeMonotonic)
{
    int64_t last = -1;
    bool monotonic = true;
    int nested = 0;
    m_timers.SetCallback([&](UINT id) {
        monotonic = monotonic && m_clock.NowMs() >= last;
        last = m_clock.NowMs();
        if (id == 1 && nested++ == 0)
            platform::WaitOnUiThread(500);  // a step that pauses on the UI thread
    });
    m_timers.SetTimer(1, 100);
    m_timers.SetTimer(2, 30);
    EXPECT_EQ(platform::WaitOnUiThread(200), WaitResult::Elapsed);
    EXPECT_TRUE(monotonic);
    EXPECT_GE(m_clock.NowMs(), 600);  // the inner wait took its own time
    EXPECT_EQ(m_waiter.Waits().size(), 2u);
}

TEST(UiWaitDefault, SleepsWhenNoWaiterIsInstalled)
{
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(platform::WaitOnUiThread(20), WaitResult::Elapsed);
    EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(19));  // the clock counts whole milliseconds
    std::atomic<bool> cancel{true};
    WaitRequest r;
    r.ms = 60000;
    r.cancelFlag = &cancel;
    EXPECT_EQ(platform::WaitOnUiThread(r), WaitResult::Cancelled);  // at once
}

}  // namespace

// What runs inside a wait is told so; a message that must run at the top of
// the loop is posted again once the outermost wait (or message box) ends,
// once, in the order it was deferred.
TEST_F(UiWaitTest, MessagesDeferredInsideWaitsArePostedWhenTheOutermostEnds)
{
    auto window = std::make_shared<platform::CollectingTarget>();
    platform::SetMainWindowTarget(window);
    std::vector<int> depths;
    m_timers.SetCallback([&](UINT id) {
        depths.push_back(platform::NestedLoopDepth());
        if (id == 1) {
            platform::DeferToTopOfLoop(6309, 1, 0);
            // A box shown inside counts as a wait of its own.
            AfxMessageBox(u"inside", MB_OK);
            platform::WaitOnUiThread(20);
        } else {
            platform::DeferToTopOfLoop(6309, 2, 0);
        }
        EXPECT_EQ(window->Pending(), 0u);
    });
    m_timers.SetTimer(1, 50);
    m_timers.SetTimer(2, 60);
    EXPECT_TRUE(platform::AtTopOfLoop());
    platform::WaitOnUiThread(80);
    m_timers.KillTimer(1);
    m_timers.KillTimer(2);
    EXPECT_TRUE(platform::AtTopOfLoop());
    EXPECT_EQ(platform::DeferredMessageCount(), 0);
    ASSERT_FALSE(depths.empty());
    EXPECT_EQ(depths.front(), 1);
    EXPECT_NE(std::find(depths.begin(), depths.end(), 2), depths.end());  // the timer inside the inner wait
    std::vector<WPARAM> posted;
    for (const platform::Message& m : window->Take())
        posted.push_back(m.wParam);
    ASSERT_GE(posted.size(), 2u);
    EXPECT_EQ(posted[0], 1u);
    EXPECT_EQ(posted[1], 2u);
    // At the top of the loop the message goes at once.
    platform::DeferToTopOfLoop(6309, 3, 0);
    EXPECT_EQ(window->Pending(), 1u);
    platform::SetMainWindowTarget(nullptr);
}
