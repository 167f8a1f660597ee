// The docking-pane manager's layouts on a real main window (offscreen).
#include <gtest/gtest.h>

#include <QDockWidget>
#include <QMainWindow>

#include "shell/docklayout.h"
#include "tests/support/qtpump.h"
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

}  // namespace
