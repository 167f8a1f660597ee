#include "ui/overipview.h"

#include <QTreeWidget>

#include "app/mainfrm.h"
#include "scan/unittrees.h"
#include "ui/treesink.h"

COverIPView::COverIPView() = default;
COverIPView::~COverIPView() = default;

QWidget* COverIPView::CreateViewWindow(QWidget* parent)
{
    auto* tree = new QTreeWidget(parent);
    tree->setHeaderHidden(true);
    tree->setRootIsDecorated(false);
    return tree;
}

QTreeWidget* COverIPView::Tree() const { return qobject_cast<QTreeWidget*>(m_pWnd.data()); }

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
    ++m_nRefreshCount;
    CQtTreeSink* sink = Sink();
    if (!sink)
        return;
    sink->Clear();
    if (!m_pMainFrame)
        return;
    m_pMainFrame->FillOverIpTree(*sink, m_bReceivers != 0);
}

void COverIPView::RefreshUnitRow(const ScannedUnitRef& unit)
{
    ++m_nRowRefreshCount;
    CQtTreeSink* sink = Sink();
    if (!sink || !m_pMainFrame)
        return;
    const UnitTree tree = m_bReceivers ? UnitTree::Receivers : UnitTree::Transmitters;
    if (::RefreshUnitRow(m_pMainFrame->m_scan, tree, unit, *sink) == UnitRowRefresh::NeedsRebuild)
        RefreshTree();
}
