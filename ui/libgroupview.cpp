#include "ui/libgroupview.h"

#include <QTreeWidget>

#include "ui/panetoolbars.h"

CLibGroupView::CLibGroupView() { m_nToolBarID = PaneToolbars::IDR_TOOL8; }

QWidget* CLibGroupView::OnCreateView(QWidget* parent)
{
    auto* tree = new QTreeWidget(parent);
    tree->setHeaderHidden(true);
    return tree;
}
