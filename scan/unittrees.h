// The rows of the three panes that list scanned units: the Devices tree (the
// NX2800 tables under their switcher node, the 4K and NX5700 units under
// theirs, every other device at the top level) and the IP Receivers and IP
// Transmitters lists. One description of each row serves the full build and
// the refresh of a single row, so a tree kept up to date one row at a time
// stays equal to a tree built afresh from the same state.
#pragma once

#include "device/devicetreesink.h"
#include "device/scannedunits.h"
#include "platform/cstring.h"

class CScanContext;

enum class UnitTree { Devices, Receivers, Transmitters };

// What a row shows: its text, its image index, the object it stands for and,
// for a device's own row, the device kind its picture follows (-1 otherwise).
struct UnitTreeRow {
    CString text;
    int image = 0;
    DeviceTreeItemData data;
    int deviceType = -1;

    bool operator==(const UnitTreeRow& other) const
    {
        return text == other.text && image == other.image && data.kind == other.data.kind &&
               data.pointer == other.data.pointer && deviceType == other.deviceType;
    }
};

// The device kind an item's picture follows once it has been given `data`.
int TreeRowDeviceType(const DeviceTreeItemData& data);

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

// The full builds (CMainFrame::FillDevicesTree and FillOverIpTree). The
// IP lists also give each record its item.
void FillDevicesTree(CScanContext& ctx, CDeviceTreeSink& tree, HTREEITEM parent);
void FillOverIpTree(CScanContext& ctx, CDeviceTreeSink& tree, bool receivers);

enum class UnitRowRefresh {
    Unchanged,     // the row already showed the unit as it is (or it has no row and needs none)
    Updated,       // text, picture or object changed in place
    Inserted,
    Moved,         // to its new place, and changed where it had to
    Removed,       // the unit no longer has a row in this tree
    NeedsRebuild,  // the tree does not match the state around the row: build it afresh
};

// Brings the unit's row of the tree (built by the functions above, at the top
// level) up to date: its text and picture, its place, or its insertion or
// removal. Nothing else in the tree is touched.
UnitRowRefresh RefreshUnitRow(CScanContext& ctx, UnitTree tree, const ScannedUnitRef& unit, CUnitTreeSink& sink);

// The fields of a record that its rows show: a change of the record that
// leaves them equal needs no row refresh.
struct RecordRowTexts {
    CString name, ip, mac;
    bool operator==(const RecordRowTexts& other) const
    {
        return name == other.name && ip == other.ip && mac == other.mac;
    }
};
RecordRowTexts RowTextsOf(const ScannedUnitCommon& record);
