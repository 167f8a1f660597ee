// The frame's side of the control-system project record: the time of the
// user's last input.
#include <QEvent>
#include <QMenu>

#include "app/mainfrm.h"

namespace {

bool BelongsTo(const QWidget* widget, const QWidget* frame)
{
    // A popup or dialog's parent is the window that opened it, so the chain
    // leads to the frame from its menus and dialogs too.
    for (; widget; widget = widget->parentWidget())
        if (widget == frame)
            return true;
    return false;
}

}  // namespace

void CMainFrame::StampUserInput(QObject* watched, const QEvent* event)
{
    if (!m_pCsProject || !watched->isWidgetType())
        return;
    const auto* widget = static_cast<const QWidget*>(watched);
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        break;
    case QEvent::MouseMove:  // highlights a menu item, as a menu selection
        if (!qobject_cast<const QMenu*>(widget))
            return;
        break;
    default:
        return;
    }
    if (BelongsTo(widget, this))
        m_pCsProject->StampUserInput();
}
