// The docking-pane manager's side of the pane containers: every pane gets a
// tabbed container, and a mini window caption while it floats.
#include "ui/dockingpanemanager.h"

#include <QAction>
#include <QDockWidget>
#include <QMenu>

#include "dialogs/aboutdlg.h"
#include "ui/dockingpanecontainers.h"

// Both lambdas use the dock as context object, so Qt drops the connections when the dock is
// destroyed. The second also captures this manager, which has to stay alive as long as a dock can
// still float or be docked.
void CDockingPaneManager::AttachContainers(QDockWidget* dock)
{
    new CDockingPaneTabbedContainer(dock, this);
    QObject::connect(dock, &QDockWidget::windowTitleChanged, dock, [dock](const QString&) {
        if (auto* mini = dynamic_cast<CDockingPaneMiniWnd*>(dock->titleBarWidget()))
            mini->RefreshTitle();
    });
    // A floating pane gets the mini window's caption; docked, its own title bar again.
    QObject::connect(dock, &QDockWidget::topLevelChanged, dock, [this, dock](bool floating) {
        QWidget* was = dock->titleBarWidget();
        // A pane that already has a title bar widget keeps it, so a repeated floating signal makes
        // no second caption.
        if (floating && !was) {
            dock->setTitleBarWidget(new CDockingPaneMiniWnd(dock, this));
        } else if (!floating && was) {
            dock->setTitleBarWidget(nullptr);
            was->hide();
            // The caption may be handling the very mouse event that docked the pane, so it is
            // deleted only once control is back in the event loop.
            was->deleteLater();
        }
        if (auto* tabbed = TabbedContainer(dock->property("paneId").toInt()))
            tabbed->PlaceButton();
    });
}

CDockingPaneTabbedContainer* CDockingPaneManager::TabbedContainer(int id) const
{
    QDockWidget* dock = FindPane(id);
    return dock ? dock->findChild<CDockingPaneTabbedContainer*>(QStringLiteral("TabbedContainer"),
                                                                 Qt::FindDirectChildrenOnly)
                : nullptr;
}

// Null for an unknown pane, and for a docked one without a title bar widget, since a dynamic_cast
// of null gives null.
CDockingPaneMiniWnd* CDockingPaneManager::MiniWnd(int id) const
{
    QDockWidget* dock = FindPane(id);
    return dock ? dynamic_cast<CDockingPaneMiniWnd*>(dock->titleBarWidget()) : nullptr;
}

void CDockingPaneManager::OnCaptionAbout()
{
    CAboutDlg dlg(m_pFrame);
    dlg.DoModal();
}

// Returns the chosen pane's id, or 0 when the menu closes without a choice. A tracker, when set,
// gets the same list and replaces the menu.
int CDockingPaneManager::TrackPaneMenu(QPoint screenPoint)
{
    std::vector<std::pair<int, QString>> items;
    for (const auto& [id, pane] : m_panes)
        if (pane.dock)
            items.emplace_back(id, pane.dock->windowTitle());
    if (m_menuTracker)
        return m_menuTracker(items, screenPoint);
    QMenu menu(m_pFrame);
    for (const auto& [id, title] : items)
        menu.addAction(title)->setData(id);
    QAction* chosen = menu.exec(screenPoint);
    return chosen ? chosen->data().toInt() : 0;
}

QColor CDockingPaneManager::CaptionColour() const { return QColor(ThemeColour()); }
