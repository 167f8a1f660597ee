// The trees of the three panes that list scanned units: the Devices tree
// (under the scan's root the IP switcher with its scanned tables, the 4K and
// NX5700 switchers with their unit rows, placeholders and walls, the units of
// no switcher, the other found devices in their groups and the direct
// connection) and the IP Receivers and IP Transmitters lists. One description
// of each row serves the full build and the refresh of a single row, so a tree
// kept up to date one row at a time stays equal to a tree built afresh.
#pragma once

#include "device/devicetreesink.h"
#include "device/scannedunits.h"
#include "device/unittreesink.h"
#include "platform/cstring.h"

class CScanContext;

enum class UnitTree { Devices, Receivers, Transmitters };

// The device kind an item's picture follows once it has been given `data`.
int TreeRowDeviceType(const DeviceTreeItemData& data);

// The full builds of the Devices pane and of the IP Transmitters and IP Receivers panes;
// each returns its root item, null when the root could not be inserted. The
// objects shown (records, units, entries, walls, switchers, devices) keep the
// items of their rows; the Devices fill links the 4K and NX5700 switchers to
// their units first (RelinkSwitcherUnits).
HTREEITEM FillIpSystemTree(CScanContext& ctx, CDeviceTreeSink& tree, HTREEITEM parent);
HTREEITEM FillOverIpTree(CScanContext& ctx, CDeviceTreeSink& tree, HTREEITEM parent, bool receivers);

enum class UnitRowRefresh {
    Unchanged,     // the row already showed the unit as it is (or it has no row and needs none)
    Updated,       // text, picture or object changed in place
    Inserted,
    Moved,         // to its new place, and changed where it had to
    Removed,       // the unit no longer has a row in this tree
    NeedsRebuild,  // the tree does not match the state around the row: build it afresh
};

// Brings the unit's row of the tree (built by the functions above, at the top
// level) up to date: its text, picture, colour and state, its sorted place, or
// its insertion or removal, and the count in its switcher's text. A scanned
// record touches only its own row and its switcher node; a change that adds
// or removes a group, and every listed device (whose switcher links, groups
// and walls follow from the whole lists), bring the tree to a fresh build's
// shape by changing only the rows that differ.
UnitRowRefresh RefreshUnitRow(CScanContext& ctx, UnitTree tree, const ScannedUnitRef& unit, CUnitTreeSink& sink);

// The fields of a record that its rows show: a change of the record that
// leaves them equal needs no row refresh.
// Failed commands above which a scanned unit counts as not answering (its row is red).
constexpr int CONN_FLAG_SILENT = 20;

struct RecordRowTexts {
    CString name, ip, mac;
    bool operator==(const RecordRowTexts& other) const
    {
        return name == other.name && ip == other.ip && mac == other.mac;
    }
};
RecordRowTexts RowTextsOf(const ScannedUnitCommon& record);
