#include "ui/libgroupview.h"

#include <QTreeWidget>

QWidget* CLibGroupView::CreateViewWindow(QWidget* parent)
{
    auto* tree = new QTreeWidget(parent);
    tree->setHeaderHidden(true);
    return tree;
}
