#include "ui/sprojectview.h"

#include <QHeaderView>
#include <QTreeWidget>

#include "app/mainfrm.h"
#include "ui/treesink.h"

QWidget* CSProjectView::CreateViewWindow(QWidget* parent)
{
    auto* tree = new QTreeWidget(parent);
    tree->setHeaderHidden(true);
    // Rows show whole (addresses included); a narrow pane scrolls sideways.
    tree->header()->setStretchLastSection(false);
    tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tree->setObjectName(QStringLiteral("DevicesTree"));
    return tree;
}

QTreeWidget* CSProjectView::Tree() const { return qobject_cast<QTreeWidget*>(m_pWnd.data()); }

void CSProjectView::SetMainFrame(CMainFrame* frame)
{
    CPaneView::SetMainFrame(frame);
    RefreshTree(0);
}

void CSProjectView::RefreshTree(int keepPlace)
{
    ++m_nRefreshCount;
    QTreeWidget* tree = Tree();
    if (!tree)
        return;
    void* firstObject = nullptr;
    if (keepPlace)
        if (QTreeWidgetItem* top = tree->itemAt(0, 0))
            firstObject = CQtTreeSink::ObjectOf(top);
    tree->clearSelection();
    tree->clear();
    if (!m_pMainFrame)
        return;
    CQtTreeSink sink(tree);
    m_pMainFrame->FillDevicesTree(sink, nullptr);
    if (!firstObject)
        return;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if (CQtTreeSink::ObjectOf(*it) == firstObject) {
            tree->scrollToItem(*it, QAbstractItemView::PositionAtTop);
            break;
        }
    }
}
