// Every control of every settings panel the Properties pane shows, and of
// every sub-dialog placed in its groups, in the real main frame: what the
// user does with it (typing into an edit, picking a list entry, clicking a
// button or box, moving a trackbar) reaches a role of the panel: a method of
// its own or one of its settings rows. A panel class that forgets a role its
// controls need is caught here, not passed over.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QComboBox>
#include <QLineEdit>

#include <algorithm>
#include <iterator>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/mainfrm.h"
#include "comm/mc_controller.h"
#include "device/csdevice.h"
#include "device/switcherrecords.h"
#include "platform/dialogtemplate.h"
#include "platform/qt/qtconvert.h"
#include "platform/qt/xtptaskpanel.h"
#include "scan/selection.h"
#include "tests/support/mainframetest.h"
#include "tests/support/panelselections.h"
#include "tests/support/qtpump.h"
#include "ui/dialogproperties.h"
#include "ui/proppanel.h"
#include "ui/taskpaneldlg.h"

namespace {

using Host = CDialogProperties;

using zvtest::PANEL_SELECTIONS;
using RouteCase = zvtest::PanelSelection;

// The notification a control item sends when the user uses it; 0 for a
// sub-dialog or another window that sends none.
UINT UseNotification(const QWidget* control)
{
    if (qobject_cast<const QLineEdit*>(control))
        return EN_CHANGE;
    if (qobject_cast<const QComboBox*>(control))
        return CBN_SELENDOK;
    if (qobject_cast<const QAbstractButton*>(control))
        return BN_CLICKED;
    return 0;
}

// What a sub-dialog's control reports when the user uses it: an edit as it
// is typed into and when it is left.
std::vector<UINT> SubDialogNotifications(const QWidget* control)
{
    if (qobject_cast<const QLineEdit*>(control))
        return {EN_CHANGE, EN_KILLFOCUS};
    if (qobject_cast<const QComboBox*>(control))
        return {CBN_SELENDOK};
    if (qobject_cast<const QAbstractButton*>(control))
        return {BN_CLICKED};
    if (qobject_cast<const QAbstractSlider*>(control))
        return {WM_HSCROLL};
    return {};
}

// The button's text or the control's class, for the message.
std::string Describe(const QWidget* control)
{
    if (auto* button = qobject_cast<const QAbstractButton*>(control))
        return "\"" + button->text().toStdString() + "\"";
    return control->metaObject()->className();
}

struct TaskPanelRoutes : zvtest::MainFrameTest, ::testing::WithParamInterface<RouteCase> {
    TaskPanelRoutes() : MainFrameTest(CMainFrame::ID_PANE_PROPERTIES, QSize(1366, 768)) {}
    void TearDown() override
    {
        // The panel lets go of what it shows before that goes.
        if (frame)
            frame->DeviceWindow().ShowObjectProperties(PANEL_DEVICE, nullptr);
        objects.device.reset();
        MainFrameTest::TearDown();
    }
    CDialogProperties& PaneHost() { return frame->PropertiesView().GetHost(); }

    void* Selection(const RouteCase& c) { return objects.Make(c, frame->DeviceOwner()); }

    zvtest::PanelSelectionObjects objects;
};

TEST_P(TaskPanelRoutes, EveryControlOfThePanelReachesARole)
{
    const RouteCase& c = GetParam();
    frame->DeviceWindow().ShowObjectProperties(c.kind, Selection(c));
    ASSERT_EQ(PaneHost().GetCurrentPanel(), c.panel);
    auto* panel = dynamic_cast<CPropPanel*>(PaneHost().GetPanelWnd(c.panel));
    ASSERT_NE(panel, nullptr);
    CPropTaskPanel& tasks = panel->GetTaskPanel();
    ASSERT_TRUE(zvtest::PumpPosted());

    // Every control item, in its group or waiting out of it (rows that come
    // and go with the unit's model and modes).
    int controls = 0;
    std::vector<std::string> unreached;
    for (QWidget* w : tasks.findChildren<QWidget*>()) {
        const int id = platform::qt::GetDlgCtrlID(w);
        const UINT code = UseNotification(w);
        if (id == 0 || code == 0 || tasks.GetDlgItem(id) != w)
            continue;
        // An edit the user cannot type into only shows what the panel puts there.
        if (auto* edit = qobject_cast<QLineEdit*>(w); edit && edit->isReadOnly())
            continue;
        ++controls;
        if (!tasks.Reaches(id, code)) {
            std::ostringstream s;
            s << "control " << id << " " << Describe(w) << ", notification " << code;
            unreached.push_back(s.str());
        }
    }
    // The empty panel's address edit is the one control that takes nothing:
    // that panel has no roles at all.
    if (c.panel == Host::PANEL_EMPTY) {
        EXPECT_EQ(controls, 1);
        EXPECT_EQ(unreached.size(), 1u);
        return;
    }
    std::ostringstream all;
    for (const std::string& u : unreached)
        all << "\n  " << u;
    EXPECT_TRUE(unreached.empty()) << Host::PanelClassName(c.panel) << ":" << all.str();
}

// The sub-dialogs in the panel's groups, each control of their templates that
// the user can use now: shown and enabled in its sub-dialog (the other
// selections of a panel show the other models' rows), an edit that is not
// read-only.
TEST_P(TaskPanelRoutes, EveryControlOfItsSubDialogsReachesARole)
{
    const RouteCase& c = GetParam();
    frame->DeviceWindow().ShowObjectProperties(c.kind, Selection(c));
    ASSERT_EQ(PaneHost().GetCurrentPanel(), c.panel);
    auto* panel = dynamic_cast<CPropPanel*>(PaneHost().GetPanelWnd(c.panel));
    if (!panel)
        GTEST_SKIP() << "the panel has no sub-dialogs";
    ASSERT_TRUE(zvtest::PumpPosted());

    std::vector<std::string> unreached;
    for (CTaskPanelDlg* dlg : panel->findChildren<CTaskPanelDlg*>()) {
        if (!dlg->GetGroupItem())
            continue;  // placed in no group: the user never sees it
        auto* owned = dynamic_cast<COwnedTaskPanelDlg*>(dlg);
        for (const platform::ControlTemplate& t : dlg->Template().controls) {
            QWidget* w = t.id > 0 ? dlg->GetDlgItem(t.id) : nullptr;
            const std::vector<UINT> codes = w ? SubDialogNotifications(w) : std::vector<UINT>{};
            if (codes.empty())
                continue;
            if (!w->isVisibleTo(dlg) || !w->isEnabledTo(dlg))
                continue;
            if (auto* edit = qobject_cast<QLineEdit*>(w); edit && edit->isReadOnly())
                continue;
            bool reached = panel->IsRowControl(w);
            for (UINT code : codes)
                reached = reached || (owned && owned->Reaches(t.id, code));
            if (!reached) {
                std::ostringstream s;
                s << "sub-dialog " << dlg->Template().id << ", control " << t.id << " " << Describe(w);
                unreached.push_back(s.str());
            }
        }
    }
    std::ostringstream all;
    for (const std::string& u : unreached)
        all << "\n  " << u;
    EXPECT_TRUE(unreached.empty()) << Host::PanelClassName(c.panel) << ":" << all.str();
}

INSTANTIATE_TEST_SUITE_P(EachPanel, TaskPanelRoutes, ::testing::ValuesIn(PANEL_SELECTIONS),
                         [](const ::testing::TestParamInfo<RouteCase>& p) { return std::string(p.param.name); });

}  // namespace
