#include "ui/controllerview.h"

#include <QTreeWidget>

#include "ui/panetoolbars.h"

CControllerView::CControllerView() { m_nToolBarID = PaneToolbars::IDR_IP_SYSTEM; }

QWidget* CControllerView::OnCreateView(QWidget* parent)
{
    auto* tree = new QTreeWidget(parent);
    tree->setProperty("zvId", IDC_IPSYSTEM_TREE);
    tree->setHeaderHidden(true);
    return tree;
}

QTreeWidget* CControllerView::Tree() const { return qobject_cast<QTreeWidget*>(GetChild()); }

void CControllerView::SetMainFrame(CMainFrame* frame) { CPaneView::SetMainFrame(frame); }

void CControllerView::RefreshTree(int) {}
