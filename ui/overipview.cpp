#include "ui/overipview.h"

#include <QAction>
#include <QPoint>
#include <QToolBar>
#include <QTreeWidget>

#include "scan/scansession.h"
#include "scan/unittrees.h"
#include "ui/panetoolbars.h"
#include "ui/statetreectrl.h"
#include "ui/treesink.h"

COverIPView::COverIPView() { m_nToolBarID = PaneToolbars::IDR_OVER_IP; }
COverIPView::~COverIPView() = default;

QWidget* COverIPView::OnCreateView(QWidget* parent)
{
    auto* tree = new CStateTreeCtrl(parent);
    tree->setProperty("zvId", IDC_OVERIP_TREE);
    tree->setObjectName(QStringLiteral("OverIpTree"));
    tree->setHeaderHidden(true);
    tree->setRootIsDecorated(false);  // lines and buttons below the root only
    tree->m_nPaneKind = TREE_PANE_OVER_IP;
    // Nothing takes a drop of a scanned record: its rows do not start drags.
    tree->m_bNoDrag = 1;
    return tree;
}

QTreeWidget* COverIPView::Tree() const { return qobject_cast<QTreeWidget*>(GetChild()); }
CStateTreeCtrl* COverIPView::StateTree() const { return qobject_cast<CStateTreeCtrl*>(GetChild()); }

QPoint COverIPView::GetToolbarButtonPoint(UINT id) const
{
    QToolBar* bar = GetToolBar();
    if (!bar)
        return {};
    for (QAction* a : bar->actions()) {
        if (a->isSeparator() || a->data().toUInt() != id)
            continue;
        QWidget* button = bar->widgetForAction(a);
        return button ? button->mapToGlobal(button->rect().center()) : QPoint();
    }
    return {};
}

// The sink lives as long as its tree, so that it keeps its index of the rows.
CQtTreeSink* COverIPView::Sink()
{
    QTreeWidget* tree = Tree();
    if (!tree)
        return nullptr;
    if (!m_sink || m_sink->Tree() != tree)
        m_sink = std::make_unique<CQtTreeSink>(tree);
    return m_sink.get();
}

void COverIPView::SetServices(const CPaneServices* services)
{
    CPaneView::SetServices(services);
    RefreshTree();
}

void COverIPView::RefreshTree()
{
    // A view whose pane is hidden at start is made after the first paint, or
    // when its pane is shown first, whichever comes first: making it fills it.
    ++m_nRefreshCount;
    CQtTreeSink* sink = Sink();
    if (!sink)
        return;
    // The multi-selection holds items of the old rows: it goes with them.
    if (CStateTreeCtrl* tree = StateTree())
        tree->ClearSelection();
    sink->Clear();
    if (!Session())
        return;
    ::FillOverIpTree(Session()->m_scan, *sink, nullptr, m_bReceivers != 0);
}

void COverIPView::RefreshUnitRow(const ScannedUnitRef& unit)
{
    ++m_nRowRefreshCount;
    CQtTreeSink* sink = Sink();
    if (!sink || !Session())
        return;
    const UnitTree tree = m_bReceivers ? UnitTree::Receivers : UnitTree::Transmitters;
    if (::RefreshUnitRow(Session()->m_scan, tree, unit, *sink) == UnitRowRefresh::NeedsRebuild)
        RefreshTree();
}
