// The views of the panes that are hidden when the frame is made (the
// auto-hidden receivers, transmitters and tool panes of the default layout)
// are not needed for the first paint: they are made in the event-loop turn
// after it, as the docking manager's show notification makes a pane's view
// when the pane is shown first.
#include "app/mainfrm.h"

#include <QDockWidget>
#include <QEvent>
#include <QTimer>

#include "app/commandicons.h"
#include "app/framecommands.h"
#include "app/framepanehost.h"

void CMainFrame::MakeHeldPaneViews()
{
    if (!m_bPaneViewsHeld)
        return;
    m_bPaneViewsHeld = false;
    for (int id = ID_PANE_DEVICES; id <= ID_PANE_TOOL8; ++id)
        OnDockingPaneNotify(1, id);
}

bool CMainFrame::event(QEvent* event)
{
    const bool handled = QMainWindow::event(event);
    // Posted from the frame's own paint, so after whatever the paint's
    // watchers posted: the whole window is painted and flushed first.
    if (event->type() == QEvent::Paint && m_bPaneViewsHeld)
        QTimer::singleShot(0, this, &CMainFrame::MakeHeldPaneViews);
    return handled;
}

// ---- the pane views' roles ----

bool CFramePaneHost::RunCommand(UINT id) { return m_frame.OnCmdMsg(id); }
void CFramePaneHost::UpdateCommand(CCmdUI& cmd) { m_frame.OnUpdateCmdUI(cmd); }
void CFramePaneHost::UpdateAllCommands() { m_frame.UpdateAllCommandUI(); }

CommandLook CFramePaneHost::LookOf(UINT id) const
{
    const FrameCommand* row = CMainFrame::FindCommand(id);
    return row ? row->look : CommandLook::Plain;
}

QIcon CFramePaneHost::CommandIcon(UINT id, const QString& caption) const { return ShellIcons::CommandIcon(id, caption); }

bool CFramePaneHost::SaveLog() { return m_frame.SaveLogToFile(); }
void CFramePaneHost::ClearLog() { m_frame.ClearLog(); }

void CFramePaneHost::SetPropertiesButtonState(int index, int state) { m_frame.SetPropertiesButtonState(index, state); }
int CFramePaneHost::GetTaskPanelTheme() const { return m_frame.GetTaskPanelTheme(); }
CDeviceOwnerFrame* CFramePaneHost::DeviceOwner() { return m_frame.DeviceOwner(); }

void CFramePaneHost::SetEditState(int state, bool showProperties) { m_frame.SetEditState(state, showProperties); }

HTREEITEM CFramePaneHost::FillUnitTree(bool receivers, CDeviceTreeSink& tree)
{
    return receivers ? m_frame.FillRxTree(tree, nullptr) : m_frame.FillTxTree(tree, nullptr);
}

void CFramePaneHost::ShowPaneView(int paneId) { m_frame.OnDockingPaneNotify(1, paneId); }
