// Every control of the main window that takes the keyboard focus shows it:
// pressed Tab by Tab through the window, each control that receives the
// focus looks different from how it looks without it. The canvas, which
// takes the focus by a click, too.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include <set>
#include <string>

#include "app/mainfrm.h"
#include "tests/support/mainframetest.h"
#include "tests/support/mouseevents.h"
#include "tests/support/widgetgrab.h"

namespace {

struct FocusFrames : zvtest::MainFrameTest {
    FocusFrames() : MainFrameTest(0, QSize(1366, 768)) {}

    // The pixels of `w` that its focus changes; the focus is given back after.
    static int PixelsTheFocusChanges(QWidget* w, Qt::FocusReason reason)
    {
        const QImage focused = zvtest::GrabImage(w).convertToFormat(QImage::Format_RGB32);
        w->clearFocus();
        EXPECT_TRUE(zvtest::PumpPosted());
        const QImage unfocused = zvtest::GrabImage(w).convertToFormat(QImage::Format_RGB32);
        w->setFocus(reason);
        EXPECT_TRUE(zvtest::PumpPosted());
        if (focused.size() != unfocused.size())
            return focused.width() * focused.height();
        int changed = 0;
        for (int y = 0; y < focused.height(); ++y)
            for (int x = 0; x < focused.width(); ++x)
                changed += focused.pixel(x, y) != unfocused.pixel(x, y) ? 1 : 0;
        return changed;
    }
};

}  // namespace

TEST_F(FocusFrames, EveryControlThatTakesTheFocusShowsIt)
{
    frame->activateWindow();
    ASSERT_TRUE(zvtest::PumpUntil([&] { return QApplication::activeWindow() == frame.get(); }));
    std::set<QWidget*> seen;
    int shown = 0;
    for (int press = 0; press < 200; ++press) {
        QWidget* from = QApplication::focusWidget();
        zvtest::Key(from ? from : frame.get(), Qt::Key_Tab);
        ASSERT_TRUE(zvtest::PumpPosted());
        QWidget* w = QApplication::focusWidget();
        ASSERT_NE(w, nullptr) << "press " << press;
        if (!seen.insert(w).second)
            break;  // round the window, or kept by a panel's own chain
        ASSERT_TRUE(w->isVisible()) << zvtest::DescribeWidget(w);
        // More than a caret: a frame, a marked row or button.
        EXPECT_GE(PixelsTheFocusChanges(w, Qt::TabFocusReason), std::min(w->width(), w->height()))
            << zvtest::DescribeWidget(w);
        ++shown;
    }
    EXPECT_GE(shown, 20);  // the status bar, the ribbon and the panes were all passed

    QWidget* canvas = frame->Canvas().GetWindow();
    ASSERT_NE(canvas, nullptr);
    ASSERT_TRUE(canvas->isVisible());
    canvas->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(zvtest::PumpPosted());
    ASSERT_EQ(QApplication::focusWidget(), canvas);
    EXPECT_GE(PixelsTheFocusChanges(canvas, Qt::MouseFocusReason), std::min(canvas->width(), canvas->height()));
}
