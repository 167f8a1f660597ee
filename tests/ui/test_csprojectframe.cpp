// The frame and its control-system project record: user input in the frame's
// windows stamps the record, the canvas's minute tick counts running and
// active minutes on a stepped UTC clock and refreshes the window title.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <optional>

#include "app/mainfrm.h"
#include "gui/view/childview.h"
#include "platform/systemtime.h"
#include "tests/support/programfolders.h"

namespace {

constexpr int64_t kMinute = 60 * 1000;

struct CsProjectFrame : ::testing::Test {
    QTemporaryDir dir;
    platform::TestClock utc;
    platform::Clock* previousClock = nullptr;
    std::optional<zvtest::ScopedProgramFolders> folders;
    std::unique_ptr<CMainFrame> frame;

    void SetUp() override
    {
        utc.Set(1773480413500);  // 2026-03-14 09:26:53.500 UTC
        previousClock = platform::SetUtcClock(&utc);
        folders.emplace(CString::FromUtf8(dir.path().toStdString() + "/"));
        frame = std::make_unique<CMainFrame>();
        ASSERT_EQ(frame->OnCreate(), 0);
    }
    void TearDown() override
    {
        frame.reset();
        folders.reset();
        platform::SetUtcClock(previousClock);
    }
    void Tick() { frame->Canvas().OnTimer(CChildView::REFRESH_TIMER_ID); }
    const ControlSystemProject& Record() const { return *frame->Project(); }
    void Click(QWidget* target)
    {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), target->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
    }
    void Key(QWidget* target)
    {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(target, &key);
    }
};

}  // namespace

TEST_F(CsProjectFrame, MinuteTicksCountActiveMinutesAfterInputAndKeepTheTitle)
{
    const QString title = QStringLiteral("ZVMS Pro v.1.3.05");
    QWidget* canvas = frame->Canvas().GetWindow();
    ASSERT_NE(canvas, nullptr);

    // Idle past the start: not active.
    utc.Advance(5 * kMinute);
    Tick();
    EXPECT_EQ(Record().m_nRunningMinutes, 1);
    EXPECT_EQ(Record().m_nActiveMinutes, 0);
    EXPECT_EQ(frame->windowTitle(), title);

    // A click on the canvas 30 s before the tick: active.
    Click(canvas);
    utc.Advance(30 * 1000);
    frame->setWindowTitle(QStringLiteral("changed"));
    Tick();
    EXPECT_EQ(Record().m_nRunningMinutes, 2);
    EXPECT_EQ(Record().m_nActiveMinutes, 1);
    EXPECT_EQ(frame->windowTitle(), title);

    // A key down 90 s before the tick: active; five minutes later: not.
    Key(canvas);
    utc.Advance(90 * 1000);
    Tick();
    EXPECT_EQ(Record().m_nActiveMinutes, 2);
    utc.Advance(5 * kMinute);
    Tick();
    EXPECT_EQ(Record().m_nRunningMinutes, 4);
    EXPECT_EQ(Record().m_nActiveMinutes, 2);
}

TEST_F(CsProjectFrame, OnlyInputInTheFramesWindowsStampsTheRecord)
{
    utc.Advance(10 * kMinute);
    QWidget stranger;  // a window of its own, not the frame's
    Click(&stranger);
    Key(&stranger);
    QWidget* canvas = frame->Canvas().GetWindow();
    QMouseEvent move(QEvent::MouseMove, QPointF(3, 3), canvas->mapToGlobal(QPointF(3, 3)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &move);  // a plain move is no input
    Tick();
    EXPECT_EQ(Record().m_nActiveMinutes, 0);

    QWidget child(frame.get(), Qt::Dialog);  // a dialog the frame opened
    Key(&child);
    utc.Advance(kMinute);
    Tick();
    EXPECT_EQ(Record().m_nActiveMinutes, 1);
}
