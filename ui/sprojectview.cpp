#include "ui/sprojectview.h"

#include <QTreeWidget>

QWidget* CSProjectView::CreateViewWindow(QWidget* parent)
{
    auto* tree = new QTreeWidget(parent);
    tree->setHeaderHidden(true);
    return tree;
}

void CSProjectView::SetMainFrame(CMainFrame* frame)
{
    CPaneView::SetMainFrame(frame);
    ++m_nRefreshCount;
}
