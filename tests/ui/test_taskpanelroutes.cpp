// Every control of every settings panel the Properties pane shows, and of
// every sub-dialog placed in its groups, in the real main frame: what the
// user does with it (typing into an edit, picking a list entry, clicking a
// button or box, moving a trackbar) reaches a role of the panel: a method of
// its own or one of its settings rows. A panel class that forgets a role its
// controls need is caught here, not passed over. And the mouse wheel over a
// value control of a panel or a sub-dialog (a combo or spin box, a slider, a
// dial) changes its value only while the control holds a focus that a click
// or Tab gave it; otherwise the wheel scrolls the pane and nothing is sent.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QWheelEvent>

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

// ---- the mouse wheel ---------------------------------------------------------------

bool IsValueControl(const QWidget* w)
{
    return qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           (qobject_cast<const QAbstractSlider*>(w) && !qobject_cast<const QScrollBar*>(w));
}

// What the control shows as its value.
QString ValueOf(const QWidget* w)
{
    if (auto* combo = qobject_cast<const QComboBox*>(w))
        return QString::number(combo->currentIndex()) + u' ' + combo->currentText();
    if (auto* spin = qobject_cast<const QAbstractSpinBox*>(w))
        return spin->text();
    if (auto* slider = qobject_cast<const QAbstractSlider*>(w))
        return QString::number(slider->value());
    return QString();
}

// The wheel turn that moves the control's value away from the end it is at
// (a combo box goes down its list as the wheel turns down, a slider or spin
// box goes up as it turns up); 0 when the value cannot move at all.
int MovingDelta(const QWidget* w)
{
    if (auto* combo = qobject_cast<const QComboBox*>(w)) {
        if (combo->count() < 2)
            return 0;
        return combo->currentIndex() + 1 < combo->count() ? -120 : 120;
    }
    if (auto* slider = qobject_cast<const QAbstractSlider*>(w)) {
        if (slider->maximum() <= slider->minimum())
            return 0;
        return slider->value() < slider->maximum() ? 120 : -120;
    }
    if (auto* spin = qobject_cast<const QSpinBox*>(w)) {
        if (spin->maximum() <= spin->minimum())
            return 0;
        return spin->value() < spin->maximum() ? 120 : -120;
    }
    if (auto* spin = qobject_cast<const QDoubleSpinBox*>(w)) {
        if (spin->maximum() <= spin->minimum())
            return 0;
        return spin->value() < spin->maximum() ? 120 : -120;
    }
    return 0;
}

void Wheel(QWidget* w, int delta)
{
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    QWheelEvent wheel(at, w->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &wheel);
}

// Counts what the control tells whoever listens when its value moves (and,
// for a slider, every action, which its owner takes as a move even where
// the value stays at its end).
class ValueSignals {
public:
    explicit ValueSignals(QWidget* w)
    {
        const auto count = [this] { ++m_count; };
        if (auto* combo = qobject_cast<QComboBox*>(w)) {
            QObject::connect(combo, &QComboBox::currentIndexChanged, &m_context, count);
            QObject::connect(combo, &QComboBox::activated, &m_context, count);
            QObject::connect(combo, &QComboBox::currentTextChanged, &m_context, count);
        } else if (auto* slider = qobject_cast<QAbstractSlider*>(w)) {
            QObject::connect(slider, &QAbstractSlider::valueChanged, &m_context, count);
            QObject::connect(slider, &QAbstractSlider::actionTriggered, &m_context, count);
        } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(w)) {
            QObject::connect(spin, &QAbstractSpinBox::editingFinished, &m_context, count);
            if (auto* ints = qobject_cast<QSpinBox*>(w))
                QObject::connect(ints, &QSpinBox::textChanged, &m_context, count);
            if (auto* reals = qobject_cast<QDoubleSpinBox*>(w))
                QObject::connect(reals, &QDoubleSpinBox::textChanged, &m_context, count);
        }
    }
    int Count() const { return m_count; }

private:
    QObject m_context;  // the connections end with it
    int m_count = 0;
};

// Where a control sits, for the message: its sub-dialog's template and id,
// and its class.
std::string PlaceOf(const QWidget* w)
{
    std::ostringstream s;
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (auto* dlg = dynamic_cast<const platform::qt::CDialog*>(p)) {
            s << "template " << dlg->GetTemplateId() << " ";
            break;
        }
    s << "control " << platform::qt::GetDlgCtrlID(w) << " " << w->metaObject()->className();
    return s.str();
}

TEST_P(TaskPanelRoutes, TheWheelChangesAValueControlOnlyWithAFocusAClickOrTabGaveIt)
{
    const RouteCase& c = GetParam();
    frame->DeviceWindow().ShowObjectProperties(c.kind, Selection(c));
    ASSERT_EQ(PaneHost().GetCurrentPanel(), c.panel);
    auto* panel = dynamic_cast<CPropPanel*>(PaneHost().GetPanelWnd(c.panel));
    ASSERT_NE(panel, nullptr);
    CPropTaskPanel& tasks = panel->GetTaskPanel();
    for (int i = 0; i < tasks.GetGroupCount(); ++i)
        tasks.GetAt(i)->SetExpanded(TRUE);
    frame->activateWindow();
    ASSERT_TRUE(zvtest::PumpUntil([&] { return frame->isActiveWindow(); }));
    ASSERT_TRUE(zvtest::PumpPosted());
    QScrollBar* pane = tasks.verticalScrollBar();

    std::vector<std::string> faults;
    for (QWidget* w : panel->findChildren<QWidget*>()) {
        if (!IsValueControl(w))
            continue;
        // A control that waits disabled for its model or mode is taken as the user finds it once enabled.
        w->setEnabled(true);
        const int delta = MovingDelta(w);
        if (delta == 0)
            continue;
        const std::string place = PlaceOf(w);

        // The pointer only passes over it: the pane scrolls, the value stays, nothing is told.
        tasks.setFocus(Qt::OtherFocusReason);
        pane->setValue(pane->maximum() / 2);
        const int scrolled = pane->value();
        const QString before = ValueOf(w);
        {
            ValueSignals told(w);
            Wheel(w, delta);
            if (ValueOf(w) != before || told.Count() != 0)
                faults.push_back(place + ": the wheel without focus changed \"" + before.toStdString() + "\" to \"" +
                                 ValueOf(w).toStdString() + "\", " + std::to_string(told.Count()) + " signals");
        }
        if (pane->maximum() > 1 && pane->value() == scrolled)
            faults.push_back(place + ": the wheel without focus did not scroll the pane");
        if (objects.device && objects.device->Controller && !objects.device->Controller->IsQueueEmpty())
            faults.push_back(place + ": the wheel without focus queued a write");

        // With the focus a click or Tab gave it, the wheel is the user's: the value moves
        // (its owner not told here: the test sends nothing).
        if (!w->isVisible())
            continue;
        for (Qt::FocusReason reason : {Qt::MouseFocusReason, Qt::TabFocusReason}) {
            w->setFocus(reason);
            if (!zvtest::PumpUntil([&] { return w->hasFocus(); })) {
                faults.push_back(place + ": takes no focus");
                break;
            }
            const QSignalBlocker quiet(w);
            Wheel(w, delta);
            if (ValueOf(w) == before)
                faults.push_back(place + ": the wheel with the focus of a " +
                                 (reason == Qt::MouseFocusReason ? "click" : "Tab") + " left \"" +
                                 before.toStdString() + "\"");
            // Back as it was, for the next reason.
            Wheel(w, -delta);
            tasks.setFocus(Qt::OtherFocusReason);
        }
    }
    std::ostringstream all;
    for (const std::string& f : faults)
        all << "\n  " << f;
    EXPECT_TRUE(faults.empty()) << Host::PanelClassName(c.panel) << ":" << all.str();
}

INSTANTIATE_TEST_SUITE_P(EachPanel, TaskPanelRoutes, ::testing::ValuesIn(PANEL_SELECTIONS),
                         [](const ::testing::TestParamInfo<RouteCase>& p) { return std::string(p.param.name); });

}  // namespace
