// The device's subtree (device, inputs, outputs, video walls) and its items
// of the network-scan report.
#include "common/addresshelpers.h"
#include "common/xmldocument.h"
#include "device/csdevice.h"
#include "device/devicetreesink.h"

namespace {

// Mode 1 puts the shortened address and the MAC text without its first eight characters in front
// of the name; every other mode gives the bare name, so a row's text is fixed by the mode the tree
// was built with.
CString RowText(const IODeviceInfo& row, int mode)
{
    if (mode != 1)
        return row.Name;
    return u"(" + FormatIpLastTwo(row.IP) + u" / " + row.MAC.Mid(8) + u") - " + row.Name;
}

// The red test comes first and overrides the rest: a Link of 0x11 is red although bit 0x01 is set.
// With scanLinked, 0x01 then gives green and 0x02 black; without it, any remaining value is blue.
COLORREF RowColor(const IODeviceInfo& row, bool scanLinked)
{
    if (row.Link == 0 || (row.Link & 0x10))
        return TREE_COLOR_RED;
    if (scanLinked)
        return (row.Link & 0x01) ? TREE_COLOR_GREEN : TREE_COLOR_BLACK;
    return TREE_COLOR_BLUE;
}

// Creates one item and returns its handle, or null when the sink refuses it, so callers must test
// the result before using it as a parent. Data of kind None is not attached, which leaves
// placeholder rows without an object behind them.
HTREEITEM Insert(CDeviceTreeSink& tree, const CString& text, int image, HTREEITEM parent, COLORREF color,
                 DeviceTreeItemData data, UINT stateImage)
{
    HTREEITEM item = tree.InsertItem(text, image, parent);
    if (!item)
        return nullptr;
    tree.SetItemColor(item, color);
    if (data.kind != DeviceTreeItemData::None)
        tree.SetItemData(item, data);
    // The state image index sits in the bits from 12 up, as in a Win32 tree view: index 2 becomes
    // 0x2000 and 6 becomes 0x6000. The mask leaves the item's other state bits alone.
    tree.SetItemState(item, stateImage << 12, TREE_STATE_IMAGE_MASK);
    return item;
}

}  // namespace

HTREEITEM CSDevice::AddToTree(CDeviceTreeSink* tree, int mode, HTREEITEM parent)
{
    // Handles are cleared before the early return below, so a device that gets no items keeps no
    // handle to its old ones here. The walls' null handles matter later too: AddVideoWallsBranch
    // takes null to mean that the wall has no item yet.
    for (HTREEITEM& item : TreeItems)
        item = nullptr;
    TreeSelectItem = nullptr;
    // Items of an earlier build are gone with that tree.
    for (auto& wall : VideoWalls)
        if (wall)
            wall->TreeItem = nullptr;

    if (!tree || NumInputs <= 0)
        return nullptr;

    // The device item and its branch items carry this same data, so each of them leads back to the
    // device.
    const DeviceTreeItemData self{DeviceTreeItemData::Device, this};
    HTREEITEM deviceItem =
        Insert(*tree, NewDeviceName, 1, parent, Modified > 0 ? TREE_COLOR_GREEN : TREE_COLOR_BLACK, self, 6);
    if (!deviceItem)
        return nullptr;
    TreeItems[0] = deviceItem;
    bool linked = ScanLinked > 0;

    // Inputs, then outputs: the same branch layout with their own images.
    auto addRows = [&](std::vector<std::unique_ptr<IODeviceInfo>>& rows, int count, const char16_t* name,
                       int branchImage, int rowImage, int branchSelect, int rowSelectBase, int slot) {
        // The slot number ties TreeItems to TreeExpand: 1 is inputs, 2 outputs and 3 video walls,
        // while 0 holds the device item.
        HTREEITEM branch = Insert(*tree, name, branchImage, deviceItem, TREE_COLOR_BLACK, self, 2);
        TreeItems[slot] = branch;
        if (!branch)
            return;
        if (TreeSelectBranch == branchSelect)
            TreeSelectItem = branch;
        // Both the configured count and the vector's size limit the loop, so a count larger than
        // the vector cannot index past its end. A null entry still gets a numbered red item, which
        // keeps later rows at their right numbers.
        for (int i = 0; i < count && static_cast<size_t>(i) < rows.size(); ++i) {
            CString label = CString::Formatted(u"%02d. ", i + 1);
            IODeviceInfo* row = rows[static_cast<size_t>(i)].get();
            HTREEITEM item;
            if (row)
                item = Insert(*tree, label + RowText(*row, mode), rowImage, branch, RowColor(*row, linked),
                              {DeviceTreeItemData::Row, row}, 2);
            else
                item = Insert(*tree, label, rowImage, branch, TREE_COLOR_RED, {}, 2);
            if (row)
                row->TreeItem = item;
            // The saved selection is a base plus a zero-based index: 0x1002 selects the third
            // input, labelled "03. ", and 0x2000 the first output.
            if (TreeSelectBranch == rowSelectBase + i)
                TreeSelectItem = item;
        }
        tree->Expand(branch, TreeExpand[slot] != 0);
    };

    addRows(Inputs, NumInputs, u"Inputs", 2, 4, 1, 0x1000, 1);
    if (NumOutputs > 0) {
        addRows(Outputs, NumOutputs, u"Outputs", 3, 5, 2, 0x2000, 2);
        AddVideoWallsBranch(*tree, deviceItem, mode);
    }

    tree->Expand(deviceItem, true);
    return deviceItem;
}

// Walks the outputs once in ascending order with a cursor on the current wall, which only moves
// forward. VideoWalls must therefore be ordered by output range, without overlaps. Called after
// the outputs branch, and relies on AddToTree having reset the walls' handles.
void CSDevice::AddVideoWallsBranch(CDeviceTreeSink& tree, HTREEITEM deviceItem, int mode)
{
    const DeviceTreeItemData self{DeviceTreeItemData::Device, this};
    HTREEITEM branch = Insert(tree, u"Video Walls / Mosaics", 7, deviceItem, TREE_COLOR_BLACK, self, 2);
    TreeItems[3] = branch;
    if (!branch)
        return;
    if (TreeSelectBranch == 3)
        TreeSelectItem = branch;

    bool linked = ScanLinked > 0;
    size_t wallIndex = 0;
    // Skips null entries but leaves wallIndex as the position in VideoWalls, so the selection code
    // 0x3000 + wallIndex counts the empty slots too.
    auto nextWall = [&]() -> VideoWallInfo* {
        while (wallIndex < VideoWalls.size() && !VideoWalls[wallIndex])
            ++wallIndex;
        return wallIndex < VideoWalls.size() ? VideoWalls[wallIndex].get() : nullptr;
    };
    VideoWallInfo* wall = nextWall();
    int position = 0;

    for (int i = 0; i < NumOutputs && static_cast<size_t>(i) < Outputs.size() && wall; ++i) {
        long long first = wall->MainFirst;
        // MainFirst is a one-based output number, so its range is checked before it is used as an
        // index less one. The wide type keeps the size product below from overflowing int.
        bool mosaic = first >= 1 && static_cast<long long>(Outputs.size()) >= first &&
                      Outputs[static_cast<size_t>(first - 1)] && Outputs[static_cast<size_t>(first - 1)]->isVW == 2 &&
                      wall->MainHor == 1 && (DeviceType == 40 || DeviceType == 44);
        long long size = static_cast<long long>(wall->MainHor) * wall->MainVer;
        long long last = mosaic ? first + wall->MainVer - 1 : first + size - 1;
        long long number = i + 1;
        bool inWall = number >= first && number <= last;

        // The wall's item is made at the first output inside its range, so a wall that covers no
        // listed output gets none.
        if (inWall && !wall->TreeItem) {
            CString text;
            if (mosaic)
                text = CString::Formatted(u"Mosaic %d (%d Outputs)", wall->ID, wall->MainVer) + u" - " + wall->Name;
            else
                text = u"VW (" + CString::Formatted(u"%dx%d", wall->MainHor, wall->MainVer) + u") - " + wall->Name;
            wall->TreeItem =
                Insert(tree, text, 6, branch, TREE_COLOR_BLACK, {DeviceTreeItemData::VideoWall, wall}, 2);
            if (TreeSelectBranch == 0x3000 + static_cast<int>(wallIndex))
                TreeSelectItem = wall->TreeItem;
        }
        if (inWall && wall->TreeItem) {
            // Counts within the wall: output 5 as the first of its wall is labelled "05/vw01. ",
            // or "05/ms01. " in a mosaic.
            ++position;
            CString label = CString::Formatted(mosaic ? u"%02d/ms%02d. " : u"%02d/vw%02d. ", i + 1, position);
            IODeviceInfo* row = Outputs[static_cast<size_t>(i)].get();
            // The output already has an item in the outputs branch, so this second one is kept in
            // its own field.
            if (row)
                row->WallTreeItem = Insert(tree, label + RowText(*row, mode), 8, wall->TreeItem,
                                           RowColor(*row, linked), {DeviceTreeItemData::Row, row}, 2);
            else
                Insert(tree, label, 8, wall->TreeItem, TREE_COLOR_RED, {}, 2);
        }
        // True at the wall's last output: a 2x3 wall from output 5 has size 6, and 10 + 1 equals 6
        // + 5. Its rows are complete by then, so it is expanded and the cursor moves on.
        if (number + 1 == size + first) {
            if (wall->TreeItem)
                tree.Expand(wall->TreeItem, wall->Expanded != 0);
            ++wallIndex;
            wall = nextWall();
            position = 0;
        }
    }
    tree.Expand(branch, TreeExpand[3] != 0);
}

// Appends the values as children in a fixed order; a null item writes nothing. Addresses and masks
// pass through FormatIp3Digit, while the port, MACs and versions are written as held.
void CSDevice::WriteScanXmlItems(CXmlNode* item) const
{
    if (!item)
        return;
    auto add = [item](const char16_t* name, const CString& value) {
        CXmlNode* child = item->AddChild();
        child->SetName(name);
        child->SetValue(value);
    };
    add(u"IP_MASK", FormatIp3Digit(MainIPMask));
    add(u"IP_GATEWAY", FormatIp3Digit(MainIPGateway));
    add(u"IP_PORT", MainIPPort);
    add(u"MAIN_MAC", MainMAC);
    add(u"VIDEO_MAC", VideoMAC);
    add(u"MAIN_VERSION", MainVersion);
    add(u"VIDEO_VERSION", VideoVersion);
    add(u"BOOT_VERSION", BootVersion);
    add(u"V_IP_ADDRESS", FormatIp3Digit(VideoIPAddress));
    add(u"V_IP_MASK", FormatIp3Digit(VideoIPMask));
    add(u"V_IP_GATEWAY", FormatIp3Digit(VideoIPGateway));
}
