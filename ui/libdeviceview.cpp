#include "ui/libdeviceview.h"

#include <QTreeWidget>

QWidget* CLibDeviceView::CreateViewWindow(QWidget* parent)
{
    auto* tree = new QTreeWidget(parent);
    tree->setHeaderHidden(true);
    return tree;
}
