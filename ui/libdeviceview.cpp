#include "ui/libdeviceview.h"

#include <QTreeWidget>

#include "ui/panetoolbars.h"

CLibDeviceView::CLibDeviceView() { m_nToolBarID = PaneToolbars::IDR_LIB_DEVICES; }

QWidget* CLibDeviceView::OnCreateView(QWidget* parent)
{
    auto* tree = new QTreeWidget(parent);
    tree->setHeaderHidden(true);
    return tree;
}
