#include "ui/treesink.h"

#include <QTreeWidget>

#include "device/csdevice.h"
#include "platform/qt/qtconvert.h"

namespace {
constexpr int ROLE_IMAGE = Qt::UserRole;
constexpr int ROLE_OBJECT = Qt::UserRole + 1;
constexpr int ROLE_KIND = Qt::UserRole + 2;
}  // namespace

HTREEITEM CQtTreeSink::InsertItem(const CString& text, int image, HTREEITEM parent)
{
    if (!m_tree)
        return nullptr;
    auto* item = parent ? new QTreeWidgetItem(Item(parent)) : new QTreeWidgetItem(m_tree);
    item->setText(0, platform::qt::ToQString(text));
    item->setData(0, ROLE_IMAGE, image);
    item->setIcon(0, ShellIcons::TreeItemIcon(m_images, image).icon);
    return item;
}

void CQtTreeSink::SetItemColor(HTREEITEM item, COLORREF color)
{
    if (item)
        Item(item)->setForeground(0, QColor(GetRValue(color), GetGValue(color), GetBValue(color)));
}

void CQtTreeSink::SetItemData(HTREEITEM item, const DeviceTreeItemData& data)
{
    if (!item)
        return;
    Item(item)->setData(0, ROLE_OBJECT, QVariant::fromValue(data.pointer));
    Item(item)->setData(0, ROLE_KIND, static_cast<int>(data.kind));
    // A device's own kind picks its picture where the image means "a device".
    if (data.kind == DeviceTreeItemData::Device && data.pointer) {
        const int type = static_cast<const CSDevice*>(data.pointer)->DeviceType;
        Item(item)->setIcon(0, ShellIcons::TreeItemIcon(m_images, ImageOf(Item(item)), type).icon);
    }
}

void CQtTreeSink::SetItemState(HTREEITEM item, UINT state, UINT mask)
{
    (void)item, (void)state, (void)mask;  // state images are not shown
}

void CQtTreeSink::Expand(HTREEITEM item, bool expand)
{
    if (item)
        Item(item)->setExpanded(expand);
}

int CQtTreeSink::ImageOf(const QTreeWidgetItem* item) { return item ? item->data(0, ROLE_IMAGE).toInt() : -1; }

void* CQtTreeSink::ObjectOf(const QTreeWidgetItem* item)
{
    return item ? item->data(0, ROLE_OBJECT).value<void*>() : nullptr;
}
