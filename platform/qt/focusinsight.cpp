/*
 * Filters the whole application's events for Tab arrivals in one window. When the focused widget
 * lies wholly outside the window's area, eventFilter queues a call that moves the focus along the
 * chain with NextInSight.
 */
#include "platform/qt/focusinsight.h"

#include <QApplication>
#include <QFocusEvent>
#include <QPointer>
#include <QWidget>

namespace platform::qt {

CFocusInSight::CFocusInSight(QWidget* window) : QObject(window) { qApp->installEventFilter(this); }

bool CFocusInSight::InSight(const QWidget* w)
{
    const QWidget* window = w->window();
    return QRect(w->mapTo(window, QPoint(0, 0)), w->size()).intersects(window->rect());
}

QWidget* CFocusInSight::NextInSight(QWidget* from, bool backwards)
{
    const QWidget* window = from->window();
    QWidget* w = from;
    // At most once round the chain.
    for (;;) {
        // The chain is a ring, so coming back to the start means that no other widget qualifies.
        w = backwards ? w->previousInFocusChain() : w->nextInFocusChain();
        if (!w || w == from)
            return nullptr;
        if (w->window() == window && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && w->isVisible() &&
            w->isEnabled() && InSight(w))
            return w;
    }
}

bool CFocusInSight::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::FocusIn || !watched->isWidgetType())
        return false;
    auto* w = static_cast<QWidget*>(watched);
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    // Focus set by mouse or by code stays where it was put.
    if ((reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason) || w->window() != parent() ||
        InSight(w))
        return false;
    // Handed on once the focus change is over.
    QPointer<QWidget> arrived = w;
    QMetaObject::invokeMethod(
        this,
        [arrived, reason] {
            // By now the widget may be deleted or the focus elsewhere; then nothing is moved.
            if (!arrived || !arrived->hasFocus())
                return;
            // Passing the reason on keeps the direction of travel.
            if (QWidget* next = NextInSight(arrived, reason == Qt::BacktabFocusReason))
                next->setFocus(reason);
        },
        Qt::QueuedConnection);
    return false;
}

}  // namespace platform::qt
