#include "ui/overipview.h"

#include <QTreeWidget>

QWidget* COverIPView::CreateViewWindow(QWidget* parent)
{
    auto* tree = new QTreeWidget(parent);
    tree->setHeaderHidden(true);
    return tree;
}

void COverIPView::SetMainFrame(CMainFrame* frame)
{
    CPaneView::SetMainFrame(frame);
    ++m_nRefreshCount;
}
