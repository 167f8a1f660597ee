// A tree of rows that can be found, changed, inserted, moved and removed one
// at a time (the panes' trees), and the row it shows. The scan's unit trees
// (scan/unittrees.h) and the device library's tree (library/librarytree.h)
// fill it.
#pragma once

#include "device/devicetreesink.h"
#include "platform/cstring.h"

// What a row shows: its text, its image index, the object it stands for,
// for a device's own row the device kind its picture follows (-1 otherwise),
// its text colour and its state image (bits 12 to 15).
struct UnitTreeRow {
    CString text;
    int image = 0;
    DeviceTreeItemData data;
    int deviceType = -1;
    COLORREF color = TREE_COLOR_BLACK;
    UINT state = 0;

    bool operator==(const UnitTreeRow& other) const
    {
        return text == other.text && image == other.image && data.kind == other.data.kind &&
               data.pointer == other.data.pointer && deviceType == other.deviceType && color == other.color &&
               state == other.state;
    }
    bool operator!=(const UnitTreeRow& other) const { return !(*this == other); }
};

// A tree whose rows can be found, changed, inserted, moved and removed one at
// a time. Rows are found by the object their data points at; a null parent is
// the top level.
class CUnitTreeSink : public CDeviceTreeSink {
public:
    virtual int ChildCount(HTREEITEM parent) = 0;
    // Child `index` of `parent`; null past the end.
    virtual HTREEITEM ChildAt(HTREEITEM parent, int index) = 0;
    virtual HTREEITEM ParentOf(HTREEITEM item) = 0;
    virtual int IndexOf(HTREEITEM item) = 0;
    // The row whose data points at `object`; null when there is none.
    virtual HTREEITEM FindItem(const void* object) = 0;
    virtual UnitTreeRow RowOf(HTREEITEM item) = 0;
    virtual void SetRow(HTREEITEM item, const UnitTreeRow& row) = 0;
    // Inserts a row as child `index` (0 .. ChildCount) of `parent`; null on failure.
    virtual HTREEITEM InsertRow(HTREEITEM parent, int index, const UnitTreeRow& row) = 0;
    // Makes the item child `index` of `parent`, counted without the item itself.
    virtual void MoveRow(HTREEITEM item, HTREEITEM parent, int index) = 0;
    virtual void DeleteRow(HTREEITEM item) = 0;
};
