#include "ui/overipview.h"

#include <QAction>
#include <QPoint>
#include <QToolBar>
#include <QTreeWidget>

#include "app/mainfrm.h"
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

void COverIPView::SetMainFrame(CMainFrame* frame)
{
    CPaneView::SetMainFrame(frame);
    RefreshTree();
}

void COverIPView::RefreshTree()
{
    if (!Tree() && m_pMainFrame) {
        // The view waits while its pane is hidden at start, unless it has rows
        // to show: then it is made now (and making it fills it).
        const CScanContext& scan = m_pMainFrame->m_session.m_scan;
        if ((m_bReceivers ? scan.m_nRxCount : scan.m_nTxCount) > 0) {
            m_pMainFrame->m_layouts.OnDockingPaneNotify(1, m_bReceivers ? CMainFrame::ID_PANE_RECEIVERS
                                                              : CMainFrame::ID_PANE_TRANSMITTERS);
            if (Tree())
                return;
        }
    }
    ++m_nRefreshCount;
    CQtTreeSink* sink = Sink();
    if (!sink)
        return;
    // The multi-selection holds items of the old rows: it goes with them.
    if (CStateTreeCtrl* tree = StateTree())
        tree->ClearSelection();
    sink->Clear();
    if (!m_pMainFrame)
        return;
    if (m_bReceivers)
        m_pMainFrame->FillRxTree(*sink, nullptr);
    else
        m_pMainFrame->FillTxTree(*sink, nullptr);
}

void COverIPView::RefreshUnitRow(const ScannedUnitRef& unit)
{
    ++m_nRowRefreshCount;
    CQtTreeSink* sink = Sink();
    if (!sink || !m_pMainFrame)
        return;
    const UnitTree tree = m_bReceivers ? UnitTree::Receivers : UnitTree::Transmitters;
    if (::RefreshUnitRow(m_pMainFrame->m_session.m_scan, tree, unit, *sink) == UnitRowRefresh::NeedsRebuild)
        RefreshTree();
}
