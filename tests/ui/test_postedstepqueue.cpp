// The dialogs' posted steps over the real event loop: a step that the step
// before queued, then waited in a pause, starts only once that step is over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/postedstepqueue.h"
#include "platform/qt/cdialog.h"
#include "platform/qt/qtuiwaiter.h"
#include "platform/uiwait.h"
#include "tests/support/qtpump.h"

TEST(PostedStepQueue, AStepQueuedBeforeAPauseRunsOnlyOnceTheStepThatPausedHasEnded)
{
    platform::qt::QtUiWaiter waiter;
    platform::ScopedUiWaiter installed(waiter);
    platform::qt::CDialog dialog(4711);
    CPostedStepQueue steps(dialog, 0x8000 + 0x71);
    std::vector<std::string> order;
    steps.Queue([&] {
        order.push_back("first starts");
        steps.Queue([&] { order.push_back("second"); });
        platform::WaitOnUiThread(60);  // the second step's message comes inside this pause
        order.push_back("first ends");
    });
    ASSERT_TRUE(zvtest::PumpUntil([&] { return order.size() == 3; }));
    EXPECT_EQ(order, (std::vector<std::string>{"first starts", "first ends", "second"}));
}
