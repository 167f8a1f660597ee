#include "platform/qt/wheelguard.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWidget>

namespace platform::qt {

namespace {

constexpr const char* kArmedProperty = "zvWheelArmed";
constexpr const char* kGuardedProperty = "zvWheelGuarded";

// The widget that takes the keyboard focus for `w` (an editable combo box's
// line edit, for one).
QWidget* FocusTaker(QWidget* w)
{
    while (w->focusProxy())
        w = w->focusProxy();
    return w;
}

bool Armed(const QWidget* w) { return w->property(kArmedProperty).toBool(); }

// Focus moves that only pass through: a popup opened from the control, or
// the window going to the background and back. The focus the user gave stays his.
bool PassesThrough(Qt::FocusReason reason)
{
    return reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason;
}

bool GivenByTheUser(Qt::FocusReason reason)
{
    return reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
}

}  // namespace

bool CWheelGuard::IsValueControl(const QWidget* w)
{
    if (qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w))
        return true;
    return qobject_cast<const QAbstractSlider*>(w) && !qobject_cast<const QScrollBar*>(w);
}

void CWheelGuard::Guard(QWidget* root)
{
    if (!root)
        return;
    if (IsValueControl(root))
        GuardControl(root);
    for (QWidget* w : root->findChildren<QWidget*>())
        if (IsValueControl(w))
            GuardControl(w);
}

void CWheelGuard::GuardControl(QWidget* control)
{
    if (control->property(kGuardedProperty).toBool())
        return;
    control->setProperty(kGuardedProperty, true);
    // A wheel never gives the focus; a click or Tab does.
    if (control->focusPolicy() == Qt::WheelFocus)
        control->setFocusPolicy(Qt::StrongFocus);
    control->installEventFilter(this);
    QWidget* taker = FocusTaker(control);
    if (taker != control)
        taker->installEventFilter(this);
}

bool CWheelGuard::eventFilter(QObject* watched, QEvent* event)
{
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w)
        return false;
    switch (event->type()) {
    case QEvent::FocusIn: {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (!PassesThrough(reason))
            w->setProperty(kArmedProperty, GivenByTheUser(reason));
        return false;
    }
    case QEvent::FocusOut:
        if (!PassesThrough(static_cast<QFocusEvent*>(event)->reason()))
            w->setProperty(kArmedProperty, false);
        return false;
    case QEvent::Wheel: {
        if (!IsValueControl(w))
            return false;  // the focus taker of a guarded control: its control decides
        QWidget* taker = FocusTaker(w);
        if (taker->hasFocus() && Armed(taker))
            return false;
        for (QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
            if (auto* area = qobject_cast<QAbstractScrollArea*>(p)) {
                QCoreApplication::sendEvent(area->viewport(), event);
                break;
            }
        }
        return true;
    }
    default: return false;
    }
}

}  // namespace platform::qt
