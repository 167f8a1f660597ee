/*
 * Checks that messages posted to a QtMessageTarget wait in a queue until the UI thread pumps
 * events, and that closing the target or destroying its window ends delivery. Worker threads post
 * through the shared handle, while the test body pumps and so runs the handler on its own thread.
 * A post returns false once the target is closed or its window is gone, which the tests use to
 * tell refused messages from dropped ones.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <QWidget>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/qt/qtmessagetarget.h"
#include "tests/support/qtpump.h"

namespace {

using platform::qt::QtMessageTarget;

TEST(QtMessageTarget, DeliversPostsOfManyThreadsOnTheUiThreadInOrder)
{
    constexpr int kThreads = 4, kEach = 500;
    QWidget window;
    // next[t] is the number expected next from thread t. Order is checked per thread, because
    // posts of different threads may interleave in whatever way the scheduler picks.
    std::vector<int> next(kThreads, 0);
    int delivered = 0;
    bool onUiThread = true, inOrder = true;
    QtMessageTarget target(&window, [&](UINT msg, WPARAM w, LPARAM l) {
        onUiThread = onUiThread && QThread::currentThread() == QCoreApplication::instance()->thread();
        // The range test on w stands before next[w], so an unexpected thread number clears the
        // flag instead of indexing past the vector.
        inOrder = inOrder && msg == platform::WM_AVOIPCMD_DATA && w < kThreads && l == next[w];
        if (w < kThreads)
            next[w] = static_cast<int>(l) + 1;
        ++delivered;
    });
    std::shared_ptr<platform::MessageTarget> handle = target.Handle();
    std::atomic<int> refused{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i)
                if (!handle->PostMessage(platform::WM_AVOIPCMD_DATA, static_cast<WPARAM>(t), i))
                    ++refused;
        });
    // Joining before pumping leaves all 4 * 500 = 2000 messages queued at once.
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(delivered, 0);  // nothing runs on a worker thread
    EXPECT_TRUE(zvtest::PumpUntil([&] { return delivered == kThreads * kEach; }));
    EXPECT_EQ(refused, 0);
    EXPECT_TRUE(onUiThread);
    EXPECT_TRUE(inOrder);
}

TEST(QtMessageTarget, WindowDestroyedWhileThreadsPost)
{
    auto* window = new QWidget;
    std::atomic<bool> windowGone{false};
    std::atomic<int> afterDeath{0}, delivered{0};
    auto* target = new QtMessageTarget(window, [&](UINT, WPARAM, LPARAM) {
        if (windowGone)
            ++afterDeath;
        ++delivered;
    });
    std::shared_ptr<platform::MessageTarget> handle = target->Handle();
    std::atomic<bool> stop{false};
    std::atomic<int> refusedAfter{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t)
        threads.emplace_back([&] {
            while (!stop) {
                // Read before the post: a post that overlaps the window's destruction may go
                // either way, so a refusal counts only when the window was already known to be
                // gone.
                bool gone = windowGone;
                bool ok = handle->PostMessage(platform::WM_STEP_DONE, 1, 2);
                if (gone && !ok)
                    ++refusedAfter;
            }
        });
    // Over 100 deliveries prove that the threads are posting in earnest before the window is
    // deleted under them.
    ASSERT_TRUE(zvtest::PumpUntil([&] { return delivered > 100; }));
    delete window;  // messages still queued for it must be dropped
    windowGone = true;
    EXPECT_TRUE(zvtest::PumpUntil([&] { return refusedAfter > 0; }));
    EXPECT_TRUE(zvtest::PumpPosted());  // delivery runs on while the threads post
    stop = true;
    for (auto& th : threads)
        th.join();
    EXPECT_TRUE(zvtest::PumpPosted());  // everything the threads posted has had its turn
    EXPECT_EQ(afterDeath, 0);
    EXPECT_GT(refusedAfter, 0);
    EXPECT_FALSE(target->IsOpen());
    EXPECT_FALSE(handle->PostMessage(platform::WM_STEP_DONE, 0, 0));
    delete target;  // outliving its window is fine
    EXPECT_FALSE(handle->PostMessage(platform::WM_STEP_DONE, 0, 0));
}

TEST(QtMessageTarget, CloseDropsQueuedMessages)
{
    QWidget window;
    int delivered = 0;
    QtMessageTarget target(&window, [&](UINT, WPARAM, LPARAM) { ++delivered; });
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(target.PostMessage(platform::WM_COMM_DATA, 8, i));
    target.Close();
    EXPECT_FALSE(target.PostMessage(platform::WM_COMM_DATA, 8, 99));
    ASSERT_TRUE(zvtest::PumpPosted());
    EXPECT_EQ(delivered, 0);
}

TEST(QtMessageTarget, HandlerMayCloseOrReplaceItself)
{
    QWidget window;
    std::vector<LPARAM> seen;
    QtMessageTarget target(&window);
    target.SetHandler([&](UINT, WPARAM, LPARAM l) {
        seen.push_back(l);
        if (l == 1)
            target.SetHandler([&](UINT, WPARAM, LPARAM l2) {
                seen.push_back(100 + l2);
                if (l2 == 2)
                    target.Close();  // from inside its own delivery
            });
    });
    // Message 0 goes to the first handler; 1 is recorded there and swaps the handler; 2 is
    // recorded as 102 and closes the target, so 3 and 4 are dropped.
    for (LPARAM i = 0; i < 5; ++i)
        target.PostMessage(platform::WM_TCPCLIENT_DATA, 0, i);
    ASSERT_TRUE(zvtest::PumpPosted());
    EXPECT_EQ(seen, (std::vector<LPARAM>{0, 1, 102}));
    EXPECT_FALSE(target.IsOpen());
}

}  // namespace
