// A QTreeWidget seen through CDeviceTreeSink: devices and the frame's tree
// builders insert their items here; an item handle is the QTreeWidgetItem.
// Items show the picture of their image index in the tree's image list.
//
// Rows can also be changed one at a time (CUnitTreeSink). A sink that a pane
// keeps for its tree finds rows by their object through an index of the items
// it made; every change of that tree, its clearing included, goes through it.
#pragma once

#include <QHash>
#include <QIcon>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

#include "platform/qt/shellicons.h"
#include "scan/unittrees.h"

class QTreeWidget;
class QTreeWidgetItem;

class CQtTreeSink : public CUnitTreeSink {
public:
    explicit CQtTreeSink(QTreeWidget* tree, ShellIcons::TreeImages images = ShellIcons::TreeImages::Devices);
    ~CQtTreeSink() override;
    CQtTreeSink(const CQtTreeSink&) = delete;
    CQtTreeSink& operator=(const CQtTreeSink&) = delete;

    HTREEITEM InsertItem(const CString& text, int image, HTREEITEM parent) override;
    // Also in a batch: the top-level rows apart from the tree keep their order.
    HTREEITEM InsertItemSorted(const CString& text, int image, HTREEITEM parent) override;
    void SetItemColor(HTREEITEM item, COLORREF color) override;
    void SetItemData(HTREEITEM item, const DeviceTreeItemData& data) override;
    void SetItemState(HTREEITEM item, UINT state, UINT mask) override;
    void Expand(HTREEITEM item, bool expand) override;

    int ChildCount(HTREEITEM parent) override;
    HTREEITEM ChildAt(HTREEITEM parent, int index) override;
    HTREEITEM ParentOf(HTREEITEM item) override;
    int IndexOf(HTREEITEM item) override;
    HTREEITEM FindItem(const void* object) override;
    UnitTreeRow RowOf(HTREEITEM item) override;
    void SetRow(HTREEITEM item, const UnitTreeRow& row) override;
    HTREEITEM InsertRow(HTREEITEM parent, int index, const UnitTreeRow& row) override;
    // The item keeps its selection, its expansion and being the current item.
    void MoveRow(HTREEITEM item, HTREEITEM parent, int index) override;
    void DeleteRow(HTREEITEM item) override;

    // Empties the tree (and the index with it).
    void Clear();
    // Top-level rows inserted between these two are built apart from the tree
    // and join it together at EndBatch, so that a full build costs the tree
    // one insertion instead of one per row and per value. Only InsertItem,
    // InsertItemSorted, the Set* operations and Expand may be used in between.
    void BeginBatch();
    void EndBatch();
    // Rows inserted between these two update the tree in place: it ends as a
    // build afresh would leave it, expansion included, without remaking what
    // stayed. A row inserted under a kept item (or at the top) keeps the item
    // of an old row there with the same text and picture, or else the old row
    // at its place with the same picture; the item is given only the values
    // that changed. Old rows not inserted again go, new ones join the tree at
    // EndUpdate. The same operations as in a batch may be used in between.
    void BeginUpdate();
    void EndUpdate();
    QTreeWidget* Tree() const { return m_tree; }

    static QTreeWidgetItem* Item(HTREEITEM item) { return static_cast<QTreeWidgetItem*>(item); }
    // The image index and the object an item was given (Qt::UserRole, +1, +2).
    static int ImageOf(const QTreeWidgetItem* item);
    static void* ObjectOf(const QTreeWidgetItem* item);
    // What the object is (DeviceTreeItemData::Kind); None for an item without one.
    static DeviceTreeItemData::Kind KindOf(const QTreeWidgetItem* item);

private:
    HTREEITEM Insert(const CString& text, int image, HTREEITEM parent, bool sorted);
    // An update's rows under one parent that stays in the tree (null: the top level).
    struct UpdateRows {
        QTreeWidgetItem* parent = nullptr;
        std::vector<QTreeWidgetItem*> rows;  // its rows as they are to be
        int next = 0;                        // the old row looked at first for the next one
        bool indexed = false;
        QHash<QString, std::vector<std::pair<QTreeWidgetItem*, int>>> byText;  // old rows and places, on the first miss
    };
    HTREEITEM InsertUpdated(const CString& text, int image, QTreeWidgetItem* parent, bool sorted);
    UpdateRows& RowsUnder(QTreeWidgetItem* parent);
    QTreeWidgetItem* TakeOldRow(UpdateRows& rows, const QString& text, int image);
    // Whether an update of this sink kept the item.
    bool IsKept(const QTreeWidgetItem* item) const;
    // The values an update gave a kept item, set where they differ.
    void GiveValues(QTreeWidgetItem* item);
    void PlaceRows(const UpdateRows& rows);
    void RemoveRows(QTreeWidgetItem* parent, int first, int count);
    void Index(const void* object, QTreeWidgetItem* item);
    void SetPicture(QTreeWidgetItem* item);
    // The picture of an image index (and device type, -1: none), looked up once a build.
    const QIcon& Icon(int image, int deviceType);
    void SetObject(QTreeWidgetItem* item, void* object, DeviceTreeItemData::Kind kind, int deviceType);

    QPointer<QTreeWidget> m_tree;
    ShellIcons::TreeImages m_images;
    // Items by object, first item first; built on the first look-up.
    QHash<const void*, QTreeWidgetItem*> m_index;
    bool m_indexed = false;
    bool m_ownChange = false;
    QList<QMetaObject::Connection> m_connections;
    bool m_batch = false;
    QList<QTreeWidgetItem*> m_batchItems;
    std::vector<std::pair<QTreeWidgetItem*, bool>> m_batchExpand;
    // The row last inserted in text order, and its text.
    struct LastSorted {
        QTreeWidgetItem* item = nullptr;
        CString text;
    } m_lastSorted;
    QHash<quint64, QIcon> m_icons;
    bool m_update = false;
    std::vector<std::unique_ptr<UpdateRows>> m_updateRows;
    QHash<QTreeWidgetItem*, UpdateRows*> m_rowsOf;  // by parent
    UpdateRows* m_lastRows = nullptr;
    std::vector<QTreeWidgetItem*> m_keptItems;  // the old items an update keeps
    QHash<QTreeWidgetItem*, bool> m_updateExpand;  // the Expand calls of an update, last one kept
};
