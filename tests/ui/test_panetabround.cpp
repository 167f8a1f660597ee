// Tab and Shift+Tab take the keyboard focus round the main window's panes:
// from the Devices tree through the Properties pane, with nothing selected
// and so its one text field, on to the canvas and back to the tree.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>

#include <algorithm>
#include <string>
#include <vector>

#include "app/mainfrm.h"
#include "tests/support/mainframetest.h"
#include "tests/support/mouseevents.h"

namespace {

struct PaneTabRound : zvtest::MainFrameTest {
    PaneTabRound() : MainFrameTest(0, QSize(1366, 768)) {}

    // Takes null too, since there may be no widget with the focus.
    static std::string Describe(const QWidget* w)
    {
        if (!w)
            return "nothing";
        std::string text = w->metaObject()->className();
        if (!w->objectName().isEmpty())
            text += " " + w->objectName().toStdString();
        return text;
    }
};

}  // namespace

TEST_F(PaneTabRound, TabAndShiftTabGoRoundThePanesBackToTheTree)
{
    frame->activateWindow();
    // Qt gives a widget the keyboard focus only in the active window, so the hasFocus wait below
    // depends on this one.
    ASSERT_TRUE(zvtest::PumpUntil([&] { return QApplication::activeWindow() == frame.get(); }));
    auto* tree = frame->findChild<QWidget*>(QStringLiteral("DevicesTree"));
    QWidget* canvas = frame->Canvas().GetWindow();
    const CDialogProperties& host = frame->PropertiesView().GetHost();
    ASSERT_EQ(host.GetCurrentPanel(), CDialogProperties::PANEL_EMPTY);
    QWidget* panel = host.GetPanelWnd(CDialogProperties::PANEL_EMPTY);
    ASSERT_NE(panel, nullptr);
    const QList<QLineEdit*> fields = panel->findChildren<QLineEdit*>();
    ASSERT_EQ(fields.size(), 1);
    QLineEdit* field = fields.front();
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(canvas, nullptr);
    ASSERT_TRUE(tree->isVisible() && canvas->isVisible() && field->isVisible());

    for (const bool back : {false, true}) {
        SCOPED_TRACE(back ? "Shift+Tab" : "Tab");
        // Both directions start from the tree. The start itself is not recorded, so the tree
        // appears in visited only when a press brings the focus back.
        tree->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(zvtest::PumpUntil([&] { return tree->hasFocus(); }));
        std::vector<QWidget*> visited;
        // The empty test lets the first press through; the limit of 200 ends the loop if the focus
        // is caught in a ring that leaves out the tree.
        for (int press = 0; press < 200 && (visited.empty() || visited.back() != tree); ++press) {
            // Qt reports Shift+Tab as Key_Backtab with the shift modifier, not as Key_Tab.
            zvtest::Key(QApplication::focusWidget(), back ? Qt::Key_Backtab : Qt::Key_Tab,
                        back ? Qt::ShiftModifier : Qt::NoModifier);
            ASSERT_TRUE(zvtest::PumpPosted());
            visited.push_back(QApplication::focusWidget());
        }
        std::string last;
        // Keeps the last four stops: with 7 visited it starts at index 3. With fewer than four the
        // unsigned subtraction would wrap, hence the 0.
        for (size_t i = visited.size() > 4 ? visited.size() - 4 : 0; i < visited.size(); ++i)
            last += " / " + Describe(visited[i]);
        EXPECT_TRUE(visited.back() == tree) << "the focus did not come back round; last:" << last;
        auto reached = [&](const QWidget* w) { return std::find(visited.begin(), visited.end(), w) != visited.end(); };
        EXPECT_TRUE(reached(field)) << "the Properties pane's field was passed by";
        EXPECT_TRUE(reached(canvas)) << "the canvas was never reached";
        // Once round: every control visited once.
        std::vector<QWidget*> sorted = visited;
        // Sorting a copy brings equal pointers together for adjacent_find and leaves visited in
        // the order of travel.
        std::sort(sorted.begin(), sorted.end());
        const auto twice = std::adjacent_find(sorted.begin(), sorted.end());
        // The message is evaluated only when the check fails, so twice is not dereferenced when it
        // equals the end.
        EXPECT_TRUE(twice == sorted.end()) << Describe(*twice) << " was visited twice";
    }
}
