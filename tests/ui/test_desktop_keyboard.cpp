// The window's keyboard on a real X server with a window manager (ctest runs
// these under tests/x11/zvx11.sh; elsewhere they skip). Tab goes round the
// window from the start: each control it stops on lies in the window and
// shows its focus by a ring that stands out 3:1 or more from what the same
// pixels show without the focus, read from the screen's own pixels. Every
// command of the panes' toolbars is reached by keys (Tab, Space, the
// extension button's list, a combo box's list) once the hidden panes were
// brought out by keys too; the commands are recorded, not run.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QScreen>
#include <QTabBar>
#include <QToolBar>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/mainfrm.h"
#include "tests/support/mouseevents.h"
#include "tests/support/desktopx11.h"
#include "tests/support/qtpump.h"
#include "tests/support/textink.h"
#include "tests/support/widgetgrab.h"
#include "ui/paneview.h"

namespace keyboardx11 {

// What the screen shows of `area` (screen coordinates), as the X server holds it.
QImage GrabArea(const QRect& area)
{
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// Where a control shows its focus, in screen coordinates: a tab bar on its
// current tab, any other control on itself.
QRect FocusArea(const QWidget* w)
{
    QRect local = w->rect();
    if (const auto* tabs = qobject_cast<const QTabBar*>(w))
        local = tabs->tabRect(tabs->currentIndex()) & w->rect();
    return QRect(w->mapToGlobal(local.topLeft()), local.size());
}

// The pixels of `area` whose colour with the focus stands 3:1 or more from
// their colour without it.
int PixelsChangedAt3To1(const QImage& focused, const QImage& unfocused)
{
    int strong = 0;
    for (int y = 0; y < focused.height(); ++y)
        for (int x = 0; x < focused.width(); ++x)
            strong += zvtest::ContrastRatio(focused.pixel(x, y), unfocused.pixel(x, y)) >= 3.0 ? 1 : 0;
    return strong;
}

struct DesktopX11Keyboard : zvtest::DesktopX11Test {
    std::unique_ptr<CMainFrame> frame;

    void SetUp() override
    {
        DesktopX11Test::SetUp();
        if (IsSkipped())
            return;
        // A start of the program's window, as its main does it; up once the
        // window manager has framed it and it has the keyboard.
        frame = std::make_unique<CMainFrame>();
        ASSERT_EQ(frame->OnCreate(), 0);
        ASSERT_TRUE(zvtest::ShowUntilFramed(*frame, [&] { return !frame->PaneViewsHeld(); }));
        frame->activateWindow();
        ASSERT_TRUE(zvtest::PumpUntil([&] { return QApplication::activeWindow() == frame.get(); }, 10000));
        ASSERT_TRUE(zvtest::PumpPosted());
    }
    void TearDown() override
    {
        if (frame)
            frame->close();
        frame.reset();
        DesktopX11Test::TearDown();
    }

    // Presses Tab until a control comes round again, calling `visit` on
    // each control the focus stops on; the number of stops.
    int TabRound(const std::function<void(QWidget*)>& visit)
    {
        std::set<QWidget*> seen;
        for (int press = 0; press < 400; ++press) {
            QWidget* from = QApplication::focusWidget();
            zvtest::Key(from ? from : frame.get(), Qt::Key_Tab);
            EXPECT_TRUE(zvtest::PumpPosted());
            QWidget* w = QApplication::focusWidget();
            if (!w) {
                ADD_FAILURE() << "Tab left no control with the focus after press " << press;
                return static_cast<int>(seen.size());
            }
            if (!seen.insert(w).second)
                return static_cast<int>(seen.size());
            visit(w);
        }
        ADD_FAILURE() << "Tab did not come round";
        return static_cast<int>(seen.size());
    }

    std::vector<CPaneView*> PaneViews() const
    {
        return {&frame->DevicesView(),    &frame->IpSystemView(),   &frame->RxView(),
                &frame->TxView(),         &frame->StatusView(),     &frame->PropertiesView(),
                &frame->AutoConfigView(), &frame->Tool8View()};
    }
};

}  // namespace keyboardx11

using keyboardx11::DesktopX11Keyboard;

TEST_F(DesktopX11Keyboard, EveryControlTabReachesShowsItsFocusAt3To1)
{
    std::set<std::string> kinds;  // where the stops were
    const int stops = TabRound([&](QWidget* w) {
        const std::string what = zvtest::DescribeWidget(w);
        SCOPED_TRACE(what);
        const QRect area = keyboardx11::FocusArea(w);
        const QRect window(frame->mapToGlobal(QPoint(0, 0)), frame->size());
        ASSERT_TRUE(w->isVisible());
        EXPECT_TRUE(window.contains(area.center())) << "the focus went out of the window's sight";
        if (!window.contains(area.center()))
            return;
        // The ring may lie just outside the control too.
        const QRect around = area.adjusted(-3, -3, 3, 3) & QGuiApplication::primaryScreen()->geometry();
        ASSERT_TRUE(zvtest::PumpPosted());
        const QImage focused = keyboardx11::GrabArea(around);
        w->clearFocus();
        ASSERT_TRUE(zvtest::PumpPosted());
        const QImage unfocused = keyboardx11::GrabArea(around);
        w->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(zvtest::PumpPosted());
        // At least a line of pixels round the control, each 3:1 from its ground.
        const int perimeter = 2 * (area.width() + area.height());
        EXPECT_GE(keyboardx11::PixelsChangedAt3To1(focused, unfocused), perimeter)
            << area.width() << "x" << area.height();
        if (w->objectName().startsWith(QStringLiteral("RibbonTabs")))
            kinds.insert("ribbon tabs");
        if (w->objectName().startsWith(QStringLiteral("RibbonButton")))
            kinds.insert("ribbon buttons");
        if (w->objectName().startsWith(QStringLiteral("StatusButton42")))
            kinds.insert("layout buttons");
        if (qobject_cast<QToolBar*>(w->parentWidget()) &&
            w->parentWidget()->objectName().startsWith(QStringLiteral("ToolBar")))
            kinds.insert("pane toolbars");
    });
    EXPECT_GE(stops, 30);
    EXPECT_EQ(kinds, (std::set<std::string>{"layout buttons", "pane toolbars", "ribbon buttons", "ribbon tabs"}));
}

TEST_F(DesktopX11Keyboard, EveryPaneToolbarCommandIsReachedAndGivenByKeys)
{
    // The hidden panes come out by keys: Tab to their buttons in the side
    // bar, Space on each.
    TabRound([&](QWidget* w) {
        auto* button = qobject_cast<QToolButton*>(w);
        QWidget* bar = w->parentWidget();
        if (button && bar && bar->objectName().startsWith(QStringLiteral("AutoHideBar")) && button->defaultAction() &&
            !button->defaultAction()->isChecked())
            zvtest::Key(w, Qt::Key_Space);
    });
    for (const int id : frame->PaneManager().PaneIds()) {
        QDockWidget* pane = frame->PaneManager().FindPane(id);
        ASSERT_NE(pane, nullptr);
        EXPECT_TRUE(zvtest::PumpUntil([&] { return pane->isVisible(); })) << pane->windowTitle().toStdString();
    }

    // Each toolbar command is recorded instead of run: a scan, a connection
    // or a dialog would leave the test.
    QObject recorder;
    std::vector<const QObject*> given;  // the actions and combo boxes, in order
    std::map<const QObject*, std::string> offered;  // the enabled commands
    for (CPaneView* view : PaneViews()) {
        QWidget* wnd = view->GetWindow();
        ASSERT_NE(wnd, nullptr);
        for (int i = 0; i < view->GetControlCount(); ++i) {
            QAction* action = view->GetControl(i);
            QWidget* control = view->GetControlWidget(i);
            ASSERT_NE(control, nullptr);
            const UINT id = control->property("zvId").toUInt();
            const std::string where = wnd->objectName().toStdString() + " " + std::to_string(id);
            if (auto* combo = qobject_cast<QComboBox*>(control)) {
                ASSERT_TRUE(QObject::disconnect(combo, &QComboBox::activated, wnd, nullptr)) << where;
                QObject::connect(combo, &QComboBox::activated, &recorder, [&given, combo] { given.push_back(combo); });
                offered[combo] = where;
            } else if (qobject_cast<QToolButton*>(control)) {
                ASSERT_TRUE(QObject::disconnect(action, &QAction::triggered, wnd, nullptr)) << where;
                QObject::connect(action, &QAction::triggered, &recorder, [&given, action] { given.push_back(action); });
                if (action->isEnabled())
                    offered[action] = where;
            }
        }
    }
    ASSERT_GE(offered.size(), 20u);

    std::set<const QObject*> reached;
    auto expectGiven = [&](const QObject* command, const std::string& how) {
        EXPECT_TRUE(!given.empty() && given.back() == command) << how << " did not give the command";
        reached.insert(command);
    };
    // A control of a pane's toolbar: its command given by keys.
    auto give = [&](QToolBar* bar, QWidget* w) {
        SCOPED_TRACE(zvtest::DescribeWidget(w));
        const QRect window(frame->mapToGlobal(QPoint(0, 0)), frame->size());
        EXPECT_TRUE(window.contains(keyboardx11::FocusArea(w).center())) << "the focus went out of the window's sight";
        if (auto* combo = qobject_cast<QComboBox*>(w)) {
            // F4 opens the list; Return takes the entry it marks.
            zvtest::Key(combo, Qt::Key_F4);
            ASSERT_TRUE(zvtest::PumpUntil([&] { return combo->view()->isVisible(); }));
            zvtest::Key(combo->view(), Qt::Key_Return);
            ASSERT_TRUE(zvtest::PumpUntil([&] { return !combo->view()->isVisible(); }));
            expectGiven(combo, "the combo box's list");
            return;
        }
        auto* button = qobject_cast<QToolButton*>(w);
        ASSERT_NE(button, nullptr);
        if (button->objectName() != QStringLiteral("qt_toolbar_ext_button")) {
            zvtest::Key(button, Qt::Key_Space);
            ASSERT_TRUE(zvtest::PumpPosted());
            expectGiven(button->defaultAction(), "Space");
            return;
        }
        // The buttons that do not fit: Space opens their list, Down marks
        // one, Return gives it; once for each.
        for (QAction* action : bar->actions()) {
            QWidget* hidden = bar->widgetForAction(action);
            if (action->isSeparator() || !action->isEnabled() || !qobject_cast<QToolButton*>(hidden) ||
                hidden->isVisible() || reached.count(action))
                continue;
            // The list runs a loop of its own while it shows: the keys in it
            // come from a timer inside that loop.
            bool marked = false;
            int ticks = 0;
            QTimer driver;
            driver.setInterval(10);
            QObject::connect(&driver, &QTimer::timeout, [&] {
                auto* list = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                if (!list || !list->isVisible()) {
                    if (++ticks > 300)
                        driver.stop();  // no list came
                    return;
                }
                if (list->activeAction() == action) {
                    marked = true;
                    driver.stop();
                    zvtest::Key(list, Qt::Key_Return);
                } else if (++ticks > 300 || list->actions().indexOf(action) < 0) {
                    driver.stop();
                    zvtest::Key(list, Qt::Key_Escape);
                } else {
                    zvtest::Key(list, Qt::Key_Down);
                }
            });
            driver.start();
            zvtest::Key(button, Qt::Key_Space);
            ASSERT_TRUE(zvtest::PumpUntil([&] { return !driver.isActive(); }, 10000));
            ASSERT_TRUE(marked) << "not in the list: " << action->text().toStdString();
            ASSERT_TRUE(zvtest::PumpUntil([&] { return QApplication::activePopupWidget() == nullptr; }));
            expectGiven(action, "the extension's list");
        }
    };
    // Rounds of Tab. The panes of a tab group are passed one at a time: a tab
    // made current where Tab passes the group's tabs stays so until Tab
    // comes round to them again (its pane passed in full), then the arrow
    // keys bring the next one to the front.
    std::map<QTabBar*, std::map<int, int>> frontedInRound;  // tab -> the round it came to the front
    for (int round = 0; round < 16; ++round) {
        bool turned = false;
        TabRound([&](QWidget* w) {
            if (auto* tabs = qobject_cast<QTabBar*>(w); tabs && tabs->parentWidget() == frame.get()) {
                std::map<int, int>& fronted = frontedInRound[tabs];
                if (!fronted.count(tabs->currentIndex())) {
                    fronted[tabs->currentIndex()] = round;  // the tab shown first
                    turned = true;
                    return;
                }
                if (fronted[tabs->currentIndex()] == round)
                    return;
                for (int next = 0; next < tabs->count(); ++next) {
                    if (fronted.count(next))
                        continue;
                    for (int press = 0; press < tabs->count() && tabs->currentIndex() != next; ++press)
                        zvtest::Key(tabs, next > tabs->currentIndex() ? Qt::Key_Right : Qt::Key_Left);
                    EXPECT_EQ(tabs->currentIndex(), next) << "the arrow keys do not turn the pane tabs";
                    fronted[next] = round;
                    turned = true;
                    break;
                }
                return;
            }
            auto* bar = qobject_cast<QToolBar*>(w->parentWidget());
            const bool command = !reached.count(w) && !(qobject_cast<QToolButton*>(w) &&
                                                        reached.count(static_cast<QToolButton*>(w)->defaultAction()));
            if (bar && bar->objectName().startsWith(QStringLiteral("ToolBar")) && command)
                give(bar, w);
        });
        if (!turned)
            break;
    }
    EXPECT_FALSE(frontedInRound.empty()) << "no pane tabs were passed";
    for (const auto& [command, where] : offered)
        EXPECT_TRUE(reached.count(command)) << "not reached by keys: " << where;
}
