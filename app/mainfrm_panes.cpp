// The views of the panes that are hidden when the frame is made (the
// auto-hidden receivers, transmitters and tool panes of the default layout)
// and the two hidden edit panes are not needed for the first paint: they are
// made in the event-loop turn after it, as the docking manager's show
// notification makes a pane's view when the pane is shown first.
#include "app/mainfrm.h"

#include <QDockWidget>
#include <QEvent>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <utility>

void CMainFrame::MakeHeldPaneViews()
{
    if (!m_bPaneViewsHeld)
        return;
    m_bPaneViewsHeld = false;
    for (int id = ID_PANE_DEVICES; id <= ID_PANE_TOOL8; ++id)
        m_layouts.OnDockingPaneNotify(1, id);
    m_themes.MakeEditPanes();
    // The controller GUI the start left to be set up follows in turns of its own.
    m_wndCanvas.RunTemplateBuildTurns();
}

namespace {

// Calls `exposed` when the platform window is shown (exposed): the window
// manager's frame around it is finished by then. The widget itself may get
// no event after that.
class ExposeWatch : public QObject {
public:
    ExposeWatch(QWindow* window, std::function<void()> exposed) : QObject(window), m_exposed(std::move(exposed))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Expose)
            m_exposed();
        return false;
    }

private:
    std::function<void()> m_exposed;
};

}  // namespace

bool CMainFrame::event(QEvent* event)
{
    const bool handled = QMainWindow::event(event);
    // A window manager's frame shows once the window is up: what waits for it
    // is placed then. Its margins count from the window's first showing in
    // it (exposed): before, a manager can be half way through framing it (the
    // window reparented at the frame's corner, not yet moved to its place
    // inside), and margins measured then are wrong. A platform that frames
    // the window as it is made knows the frame when the window is shown.
    if (m_framePlacement != FramePlacement::Done) {
        auto placeInFrame = [this](bool showing) {
            if (m_framePlacement != FramePlacement::Done && isVisible() &&
                (showing || windowHandle()->isExposed()) && !WindowFrame().isNull())
                FitFrameToScreen();
        };
        QWindow* window = windowHandle();
        if (window && !window->findChild<ExposeWatch*>(QString(), Qt::FindDirectChildrenOnly))
            new ExposeWatch(window, [placeInFrame] { placeInFrame(false); });
        if (window)
            placeInFrame(event->type() == QEvent::Show);
    }
    // Posted from the frame's own paint, so after whatever the paint's
    // watchers posted: the whole window is painted and flushed first.
    if (event->type() == QEvent::Paint && m_bPaneViewsHeld)
        QTimer::singleShot(0, this, &CMainFrame::MakeHeldPaneViews);
    return handled;
}
