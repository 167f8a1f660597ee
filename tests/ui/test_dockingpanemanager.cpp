// The docking-pane manager's layouts on a real main window (offscreen).
#include <gtest/gtest.h>

#include <QDockWidget>
#include <QMainWindow>

#include <QToolButton>

#include "dialogs/aboutdlg.h"
#include "shell/docklayout.h"
#include "tests/support/mouseevents.h"
#include "tests/support/qtpump.h"
#include "tests/support/scriptedprompts.h"
#include "ui/dockingpanecontainers.h"
#include "ui/dockingpanemanager.h"

namespace {

PaneLayout Pane(int id, DockSide side, int column, int order, int tabWith = 0)
{
    PaneLayout p;
    p.id = id;
    p.side = side;
    p.column = column;
    p.order = order;
    p.tabWith = tabWith;
    p.width = 200;
    p.height = 150;
    return p;
}

struct DockFixture : ::testing::Test {
    QMainWindow frame;
    CDockingPaneManager manager;
    int moves = 0;

    void SetUp() override
    {
        manager.InstallManager(&frame);
        for (int id : {1, 2, 3})
            if (QDockWidget* dock = manager.CreatePane(id, QSize(200, 150), DockSide::Left, 0))
                QObject::connect(dock, &QDockWidget::dockLocationChanged, [this] { ++moves; });
        frame.resize(900, 600);
        frame.show();
        ASSERT_TRUE(zvtest::PumpUntil([&] { return frame.isVisible(); }));
    }
    // Two panes one above the other on the left, the third tabbed with the first.
    static DockLayout Layout()
    {
        DockLayout l;
        l.panes = {Pane(1, DockSide::Left, 0, 0), Pane(2, DockSide::Left, 0, 1), Pane(3, DockSide::Left, 0, 0, 1)};
        return l;
    }
};

TEST_F(DockFixture, ALayoutThatPlacesThePanesAsTheyStandDocksNothingAgain)
{
    manager.ApplyLayout(Layout());
    ASSERT_EQ(frame.tabifiedDockWidgets(manager.FindPane(1)), QList<QDockWidget*>{manager.FindPane(3)});
    moves = 0;

    DockLayout again = Layout();
    again.panes[1].visible = false;
    manager.ApplyLayout(again);
    EXPECT_EQ(moves, 0) << "no pane was taken out and docked again";
    EXPECT_TRUE(manager.FindPane(2)->isHidden()) << "visibility still follows the layout";
    EXPECT_EQ(frame.tabifiedDockWidgets(manager.FindPane(1)), QList<QDockWidget*>{manager.FindPane(3)});

    // A pane moved since is put back where the layout says.
    frame.addDockWidget(Qt::RightDockWidgetArea, manager.FindPane(3));
    ASSERT_EQ(frame.dockWidgetArea(manager.FindPane(3)), Qt::RightDockWidgetArea);
    manager.ApplyLayout(Layout());
    EXPECT_EQ(frame.dockWidgetArea(manager.FindPane(3)), Qt::LeftDockWidgetArea);
    EXPECT_EQ(frame.tabifiedDockWidgets(manager.FindPane(1)), QList<QDockWidget*>{manager.FindPane(3)});
}

// The About caption button: in a docked pane's title bar, and once in a
// floating pane's caption instead.
TEST_F(DockFixture, TheAboutButtonShowsWhereThePaneIsAndOpensTheAboutBox)
{
    QDockWidget* dock = manager.FindPane(1);
    dock->setWindowTitle(QStringLiteral("Devices"));
    CDockingPaneTabbedContainer* tabbed = manager.TabbedContainer(1);
    ASSERT_NE(tabbed, nullptr);
    EXPECT_TRUE(tabbed->IsCaptionButtonVisible(ID_PANE_CAPTION_ABOUT));
    EXPECT_FALSE(tabbed->IsCaptionButtonVisible(99)) << "no other button of ours";
    ASSERT_TRUE(zvtest::PumpUntil([&] { return tabbed->CaptionButton()->isVisible(); }));
    EXPECT_EQ(manager.MiniWnd(1), nullptr);
    // Beside the title bar's own buttons, not over the title.
    const int titleWidth = QFontMetrics(dock->font()).horizontalAdvance(dock->windowTitle());
    EXPECT_GT(tabbed->CaptionButton()->x(), titleWidth);
    EXPECT_LT(tabbed->CaptionButton()->geometry().bottom(), dock->widget() ? dock->widget()->y() + 1 : 40);

    zvtest::ScriptedPrompts prompts;
    prompts.AnswerDialog(IDD_ABOUTBOX, IDOK);
    tabbed->CaptionButton()->click();
    ASSERT_EQ(prompts.Prompts().size(), 1u);
    EXPECT_EQ(prompts.Prompts()[0].dialogId, IDD_ABOUTBOX);

    dock->setFloating(true);
    ASSERT_TRUE(zvtest::PumpUntil([&] { return manager.MiniWnd(1) && manager.MiniWnd(1)->isVisible(); }));
    EXPECT_FALSE(tabbed->IsCaptionButtonVisible(ID_PANE_CAPTION_ABOUT));
    EXPECT_FALSE(tabbed->CaptionButton()->isVisible()) << "the floating window's caption shows it instead";
    CDockingPaneMiniWnd* mini = manager.MiniWnd(1);
    EXPECT_TRUE(mini->CaptionButton()->isVisible());
    EXPECT_EQ(mini->Title(), QStringLiteral("Devices"));
    prompts.AnswerDialog(IDD_ABOUTBOX, IDOK);
    mini->CaptionButton()->click();
    EXPECT_EQ(prompts.Prompts().size(), 2u);

    // Docked again: its own title bar and button are back.
    dock->setFloating(false);
    ASSERT_TRUE(zvtest::PumpUntil([&] { return tabbed->CaptionButton()->isVisible(); }));
    EXPECT_EQ(manager.MiniWnd(1), nullptr);
    EXPECT_EQ(dock->titleBarWidget(), nullptr);
}

// A right click into a floating pane's caption lists every pane, docked,
// hidden or floating, in the manager's order; the chosen one is shown.
TEST_F(DockFixture, RightClickIntoAFloatingCaptionOffersEveryPane)
{
    for (int id : {1, 2, 3})
        manager.SetPaneTitle(id, QStringLiteral("Pane %1").arg(id));
    manager.FindPane(3)->hide();
    std::vector<std::pair<int, QString>> offered;
    int calls = 0;
    int choose = 3;
    manager.SetMenuTracker([&](const std::vector<std::pair<int, QString>>& items, QPoint) {
        ++calls;
        offered = items;
        return choose;
    });
    QDockWidget* dock = manager.FindPane(2);
    dock->setFloating(true);
    ASSERT_TRUE(zvtest::PumpUntil([&] { return manager.MiniWnd(2) && manager.MiniWnd(2)->isVisible(); }));
    CDockingPaneMiniWnd* mini = manager.MiniWnd(2);

    // Off the caption (a frame edge) and on a caption button: no menu.
    mini->OnNcRButtonDown(10, mini->mapToGlobal(QPoint(1, 1)));
    zvtest::Press(mini, mini->CaptionButton()->geometry().center(), Qt::NoModifier, Qt::RightButton);
    EXPECT_EQ(calls, 0);

    zvtest::Press(mini, QPoint(3, mini->height() / 2), Qt::NoModifier, Qt::RightButton);
    ASSERT_EQ(calls, 1);
    const std::vector<std::pair<int, QString>> all = {
        {1, QStringLiteral("Pane 1")}, {2, QStringLiteral("Pane 2")}, {3, QStringLiteral("Pane 3")}};
    EXPECT_EQ(offered, all);
    EXPECT_TRUE(zvtest::PumpUntil([&] { return manager.FindPane(3)->isVisible(); })) << "the chosen pane is shown";

    // Nothing chosen: nothing changes.
    choose = 0;
    manager.FindPane(3)->hide();
    zvtest::Press(mini, QPoint(3, mini->height() / 2), Qt::NoModifier, Qt::RightButton);
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(manager.FindPane(3)->isHidden());
}

}  // namespace
