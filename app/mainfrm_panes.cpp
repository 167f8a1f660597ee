// The views of the panes that are hidden when the frame is made (the
// auto-hidden receivers, transmitters and tool panes of the default layout)
// and the two hidden edit panes are not needed for the first paint: they are
// made in the event-loop turn after it, as the docking manager's show
// notification makes a pane's view when the pane is shown first.
#include "app/mainfrm.h"

#include <QDockWidget>
#include <QEvent>
#include <QTimer>

void CMainFrame::MakeHeldPaneViews()
{
    if (!m_bPaneViewsHeld)
        return;
    m_bPaneViewsHeld = false;
    for (int id = ID_PANE_DEVICES; id <= ID_PANE_TOOL8; ++id)
        m_layouts.OnDockingPaneNotify(1, id);
    m_themes.MakeEditPanes();
}

bool CMainFrame::event(QEvent* event)
{
    const bool handled = QMainWindow::event(event);
    // A window manager's frame shows once the window is up: what waits for it is placed then.
    if (m_framePlacement != FramePlacement::Done && isVisible() && !WindowFrame().isNull())
        FitFrameToScreen();
    // Posted from the frame's own paint, so after whatever the paint's
    // watchers posted: the whole window is painted and flushed first.
    if (event->type() == QEvent::Paint && m_bPaneViewsHeld)
        QTimer::singleShot(0, this, &CMainFrame::MakeHeldPaneViews);
    return handled;
}
