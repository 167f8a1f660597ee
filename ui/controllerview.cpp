#include "ui/controllerview.h"

#include <QTreeWidget>

QWidget* CControllerView::CreateViewWindow(QWidget* parent)
{
    auto* tree = new QTreeWidget(parent);
    tree->setHeaderHidden(true);
    return tree;
}

void CControllerView::SetMainFrame(CMainFrame* frame) { CPaneView::SetMainFrame(frame); }

void CControllerView::RefreshTree(int) {}
