// A QTreeWidget seen through CDeviceTreeSink: devices and the frame's tree
// builders insert their items here; an item handle is the QTreeWidgetItem.
// Items show the picture of their image index in the tree's image list.
#pragma once

#include "app/commandicons.h"
#include "device/devicetreesink.h"

class QTreeWidget;
class QTreeWidgetItem;

class CQtTreeSink : public CDeviceTreeSink {
public:
    explicit CQtTreeSink(QTreeWidget* tree, ShellIcons::TreeImages images = ShellIcons::TreeImages::Devices)
        : m_tree(tree), m_images(images)
    {
    }

    HTREEITEM InsertItem(const CString& text, int image, HTREEITEM parent) override;
    void SetItemColor(HTREEITEM item, COLORREF color) override;
    void SetItemData(HTREEITEM item, const DeviceTreeItemData& data) override;
    void SetItemState(HTREEITEM item, UINT state, UINT mask) override;
    void Expand(HTREEITEM item, bool expand) override;

    static QTreeWidgetItem* Item(HTREEITEM item) { return static_cast<QTreeWidgetItem*>(item); }
    // The image index and the object an item was given (Qt::UserRole, +1, +2).
    static int ImageOf(const QTreeWidgetItem* item);
    static void* ObjectOf(const QTreeWidgetItem* item);

private:
    QTreeWidget* m_tree;
    ShellIcons::TreeImages m_images;
};
