#include "ui/overipview.h"

#include <QTreeWidget>

#include "app/mainfrm.h"
#include "ui/treesink.h"

QWidget* COverIPView::CreateViewWindow(QWidget* parent)
{
    auto* tree = new QTreeWidget(parent);
    tree->setHeaderHidden(true);
    tree->setRootIsDecorated(false);
    return tree;
}

QTreeWidget* COverIPView::Tree() const { return qobject_cast<QTreeWidget*>(m_pWnd.data()); }

void COverIPView::SetMainFrame(CMainFrame* frame)
{
    CPaneView::SetMainFrame(frame);
    RefreshTree();
}

void COverIPView::RefreshTree()
{
    ++m_nRefreshCount;
    QTreeWidget* tree = Tree();
    if (!tree)
        return;
    tree->clear();
    if (!m_pMainFrame)
        return;
    CQtTreeSink sink(tree);
    m_pMainFrame->FillOverIpTree(sink, m_bReceivers != 0);
}
