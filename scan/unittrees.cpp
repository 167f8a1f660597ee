#include "scan/unittrees.h"

#include <algorithm>

#include "device/csdevice.h"
#include "scan/scancontext.h"

namespace {

CString DeviceItemText(const CSDevice* d)
{
    CString name = d->NewDeviceName.IsEmpty() ? d->DeviceName : d->NewDeviceName;
    name.Trim();
    const CString& ip = d->NewMainIPAddress.IsEmpty() ? d->MainIPAddress : d->NewMainIPAddress;
    CString text = d->ModelName;
    if (!name.IsEmpty())
        text += u" " + name;
    return text + u" (" + ip + u")";
}

CString RecordItemText(const ScannedUnitCommon& r)
{
    return (r.Name.IsEmpty() ? CString(u"Unnamed") : r.Name) + u" (" + r.IpAddr + u")";
}

// Image indexes the Devices pane tells its items apart by.
int UnitImage(int typeCode)
{
    switch (typeCode) {
    case 37: return 20;
    case 38: return 21;
    case 41: case 42: return 14;
    case 39: return 28;
    case 40: return 29;
    default: return 24;
    }
}

constexpr int IMAGE_TX_RECORD = 18;
constexpr int IMAGE_RX_RECORD = 19;
constexpr int IMAGE_OTHER_DEVICE = 24;

// The three switcher nodes at the top of the Devices tree, in this order.
constexpr int BRANCH_NX2800 = 0;
constexpr int BRANCH_4K = 1;
constexpr int BRANCH_NX5700 = 2;
constexpr int BRANCH_COUNT = 3;

struct Branch {
    const char16_t* text;
    int image;
};
const Branch Branches[BRANCH_COUNT] = {
    {u"Video Over IP Switcher ", 8},
    {u"4K Video Over IP Switcher ", 9},
    {u"NX5700 Video Over IP Switcher ", 27},
};

UnitTreeRow MakeRow(const CString& text, int image, void* object, DeviceTreeItemData::Kind kind)
{
    UnitTreeRow row;
    row.text = text;
    row.image = image;
    if (object)
        row.data = DeviceTreeItemData{kind, object};
    row.deviceType = TreeRowDeviceType(row.data);
    return row;
}

UnitTreeRow BranchRow(CScanContext& ctx, int branch)
{
    return MakeRow(Branches[branch].text, Branches[branch].image, ctx.GetSwitcher(branch), DeviceTreeItemData::Device);
}

int TableCount(int count, size_t size, int limit)
{
    return std::clamp(count, 0, std::min(limit, static_cast<int>(size)));
}
int TxCount(CScanContext& ctx) { return TableCount(ctx.m_nTxCount, ctx.m_txRecords.size(), MAX_SCANNED_TX); }
int RxCount(CScanContext& ctx) { return TableCount(ctx.m_nRxCount, ctx.m_rxRecords.size(), MAX_SCANNED_RX); }

bool IsNx5700Unit(const CSDevice* d) { return d->DeviceType == 39 || d->DeviceType == 40; }

UnitTreeRow DevicesTxRow(CScanContext& ctx, int i)
{
    ScannedTxRecord& r = ctx.m_txRecords[static_cast<size_t>(i)];
    return MakeRow(RecordItemText(r), IMAGE_TX_RECORD, &r, DeviceTreeItemData::Row);
}
UnitTreeRow DevicesRxRow(CScanContext& ctx, int i)
{
    ScannedRxRecord& r = ctx.m_rxRecords[static_cast<size_t>(i)];
    return MakeRow(RecordItemText(r), IMAGE_RX_RECORD, &r, DeviceTreeItemData::Row);
}
UnitTreeRow UnitRow(CSDevice* d) { return MakeRow(DeviceItemText(d), UnitImage(d->DeviceType), d, DeviceTreeItemData::Device); }
UnitTreeRow ProductRow(CSDevice* d) { return MakeRow(DeviceItemText(d), IMAGE_OTHER_DEVICE, d, DeviceTreeItemData::Device); }

template <class Record>
UnitTreeRow OverIpRow(Record& r, int image)
{
    return MakeRow(RecordItemText(r) + u" " + r.MacAddr, image, &r, DeviceTreeItemData::Row);
}

// Where a unit's row stands in a tree built by the fill functions: under the
// top-level row `branch` (-1: at the top level itself) as child `index`, after
// the row of `before` (null: the first child, or after a switcher node).
struct Placement {
    UnitTreeRow row;
    int branch = -1;
    int index = 0;
    const void* before = nullptr;
};

// The place of the unit's row, or false when the tree shows no row for it.
bool Locate(CScanContext& ctx, UnitTree tree, const ScannedUnitRef& unit, Placement& p)
{
    const int tx = TxCount(ctx);
    const int rx = RxCount(ctx);
    if (tree != UnitTree::Devices) {
        const bool receivers = tree == UnitTree::Receivers;
        if (unit.kind != (receivers ? ScannedUnitRef::RxRecord : ScannedUnitRef::TxRecord))
            return false;
        const int count = receivers ? rx : tx;
        if (unit.index < 0 || unit.index >= count)
            return false;
        const auto i = static_cast<size_t>(unit.index);
        p.row = receivers ? OverIpRow(ctx.m_rxRecords[i], IMAGE_RX_RECORD) : OverIpRow(ctx.m_txRecords[i], IMAGE_TX_RECORD);
        p.index = unit.index;
        if (unit.index > 0)
            p.before = receivers ? static_cast<const void*>(&ctx.m_rxRecords[i - 1]) : &ctx.m_txRecords[i - 1];
        return true;
    }

    switch (unit.kind) {
    case ScannedUnitRef::TxRecord:
        if (unit.index < 0 || unit.index >= tx)
            return false;
        p.row = DevicesTxRow(ctx, unit.index);
        p.branch = BRANCH_NX2800;
        p.index = unit.index;
        if (unit.index > 0)
            p.before = &ctx.m_txRecords[static_cast<size_t>(unit.index - 1)];
        return true;
    case ScannedUnitRef::RxRecord:
        if (unit.index < 0 || unit.index >= rx)
            return false;
        p.row = DevicesRxRow(ctx, unit.index);
        p.branch = BRANCH_NX2800;
        p.index = tx + unit.index;
        if (unit.index > 0)
            p.before = &ctx.m_rxRecords[static_cast<size_t>(unit.index - 1)];
        else if (tx > 0)
            p.before = &ctx.m_txRecords[static_cast<size_t>(tx - 1)];
        return true;
    case ScannedUnitRef::Device:
        break;
    }
    CSDevice* device = unit.device;
    if (!device)
        return false;
    // Encoders, then decoders, each under the switcher node of its family.
    int position[BRANCH_COUNT] = {0, 0, 0};
    const CSDevice* last[BRANCH_COUNT] = {nullptr, nullptr, nullptr};
    for (const auto* list : {&ctx.m_arrEncoders, &ctx.m_arrDecoders}) {
        for (CSDevice* d : *list) {
            const int branch = IsNx5700Unit(d) ? BRANCH_NX5700 : BRANCH_4K;
            if (d == device) {
                p.row = UnitRow(d);
                p.branch = branch;
                p.index = position[branch];
                p.before = last[branch];
                return true;
            }
            ++position[branch];
            last[branch] = d;
        }
    }
    const auto& products = ctx.m_arrProducts;
    const auto at = std::find(products.begin(), products.end(), device);
    if (at == products.end())
        return false;
    p.row = ProductRow(device);
    p.index = BRANCH_COUNT + static_cast<int>(at - products.begin());
    p.before = at == products.begin() ? nullptr : *(at - 1);
    return true;
}

// Whether the item is a row of a unit in that tree (and not a switcher node).
bool IsUnitItem(CUnitTreeSink& sink, UnitTree tree, HTREEITEM item)
{
    return tree != UnitTree::Devices || sink.ParentOf(item) || sink.IndexOf(item) >= BRANCH_COUNT;
}

void SetRecordItem(CScanContext& ctx, UnitTree tree, const ScannedUnitRef& unit, HTREEITEM item)
{
    if (tree == UnitTree::Receivers && unit.kind == ScannedUnitRef::RxRecord)
        ctx.m_rxRecords[static_cast<size_t>(unit.index)].TreeItem = item;
    else if (tree == UnitTree::Transmitters && unit.kind == ScannedUnitRef::TxRecord)
        ctx.m_txRecords[static_cast<size_t>(unit.index)].TreeItem = item;
}

const void* ObjectAt(CUnitTreeSink& sink, HTREEITEM parent, int index)
{
    HTREEITEM item = sink.ChildAt(parent, index);
    return item ? sink.RowOf(item).data.pointer : nullptr;
}

}  // namespace

int TreeRowDeviceType(const DeviceTreeItemData& data)
{
    if (data.kind != DeviceTreeItemData::Device || !data.pointer)
        return -1;
    return static_cast<const CSDevice*>(data.pointer)->DeviceType;
}

RecordRowTexts RowTextsOf(const ScannedUnitCommon& record) { return {record.Name, record.IpAddr, record.MacAddr}; }

void FillDevicesTree(CScanContext& ctx, CDeviceTreeSink& tree, HTREEITEM parent)
{
    auto insert = [&](const UnitTreeRow& row, HTREEITEM under) {
        HTREEITEM item = tree.InsertItem(row.text, row.image, under);
        if (item && row.data.kind != DeviceTreeItemData::None)
            tree.SetItemData(item, row.data);
        return item;
    };
    // NX2800 family: the scanned records under the switcher node.
    HTREEITEM nx2800 = insert(BranchRow(ctx, BRANCH_NX2800), parent);
    for (int i = 0; i < TxCount(ctx); ++i)
        insert(DevicesTxRow(ctx, i), nx2800);
    for (int i = 0; i < RxCount(ctx); ++i)
        insert(DevicesRxRow(ctx, i), nx2800);
    if (nx2800)
        tree.Expand(nx2800, true);
    // The 4K and NX5700 families: the unit devices under their switchers.
    HTREEITEM family4k = insert(BranchRow(ctx, BRANCH_4K), parent);
    HTREEITEM family5700 = insert(BranchRow(ctx, BRANCH_NX5700), parent);
    for (const auto* list : {&ctx.m_arrEncoders, &ctx.m_arrDecoders})
        for (CSDevice* d : *list)
            insert(UnitRow(d), IsNx5700Unit(d) ? family5700 : family4k);
    for (HTREEITEM item : {family4k, family5700})
        if (item)
            tree.Expand(item, true);
    // Every other device found.
    for (CSDevice* d : ctx.m_arrProducts)
        insert(ProductRow(d), parent);
}

void FillOverIpTree(CScanContext& ctx, CDeviceTreeSink& tree, bool receivers)
{
    auto fill = [&](auto& records, int count, int image) {
        for (auto& r : records)
            r.TreeItem = nullptr;  // the items of an earlier build are gone
        for (int i = 0; i < count; ++i) {
            auto& r = records[static_cast<size_t>(i)];
            const UnitTreeRow row = OverIpRow(r, image);
            r.TreeItem = tree.InsertItem(row.text, row.image, nullptr);
            if (r.TreeItem)
                tree.SetItemData(r.TreeItem, row.data);
        }
    };
    if (receivers)
        fill(ctx.m_rxRecords, RxCount(ctx), IMAGE_RX_RECORD);
    else
        fill(ctx.m_txRecords, TxCount(ctx), IMAGE_TX_RECORD);
}

UnitRowRefresh RefreshUnitRow(CScanContext& ctx, UnitTree tree, const ScannedUnitRef& unit, CUnitTreeSink& sink)
{
    // The switcher nodes must be this state's, or every place below is off.
    if (tree == UnitTree::Devices) {
        if (sink.ChildCount(nullptr) < BRANCH_COUNT)
            return UnitRowRefresh::NeedsRebuild;
        for (int b = 0; b < BRANCH_COUNT; ++b)
            if (sink.RowOf(sink.ChildAt(nullptr, b)) != BranchRow(ctx, b))
                return UnitRowRefresh::NeedsRebuild;
    }

    Placement want;
    const bool shown = Locate(ctx, tree, unit, want);
    const void* object = nullptr;
    if (shown)
        object = want.row.data.pointer;
    else if (unit.kind == ScannedUnitRef::Device)
        object = unit.device;  // only compared, never read: the device may be gone
    else if (unit.index >= 0 && unit.kind == ScannedUnitRef::TxRecord && unit.index < static_cast<int>(ctx.m_txRecords.size()))
        object = &ctx.m_txRecords[static_cast<size_t>(unit.index)];
    else if (unit.index >= 0 && unit.kind == ScannedUnitRef::RxRecord && unit.index < static_cast<int>(ctx.m_rxRecords.size()))
        object = &ctx.m_rxRecords[static_cast<size_t>(unit.index)];
    HTREEITEM item = object ? sink.FindItem(object) : nullptr;

    if (!shown) {
        if (!item || !IsUnitItem(sink, tree, item))
            return UnitRowRefresh::Unchanged;
        sink.DeleteRow(item);
        if (unit.kind != ScannedUnitRef::Device && unit.index >= 0)
            SetRecordItem(ctx, tree, unit, nullptr);
        return UnitRowRefresh::Removed;
    }

    HTREEITEM parent = want.branch < 0 ? nullptr : sink.ChildAt(nullptr, want.branch);
    // The row goes after its predecessor, which must already stand there.
    auto placedRight = [&] {
        return want.index == 0 || !want.before || ObjectAt(sink, parent, want.index - 1) == want.before;
    };
    if (!item) {
        if (want.index > sink.ChildCount(parent))
            return UnitRowRefresh::NeedsRebuild;
        item = sink.InsertRow(parent, want.index, want.row);
        if (!item || !placedRight())
            return UnitRowRefresh::NeedsRebuild;
        SetRecordItem(ctx, tree, unit, item);
        return UnitRowRefresh::Inserted;
    }

    UnitRowRefresh result = UnitRowRefresh::Unchanged;
    if (sink.ParentOf(item) != parent || sink.IndexOf(item) != want.index) {
        const int room = sink.ChildCount(parent) - (sink.ParentOf(item) == parent ? 1 : 0);
        if (want.index > room)
            return UnitRowRefresh::NeedsRebuild;
        sink.MoveRow(item, parent, want.index);
        if (!placedRight())
            return UnitRowRefresh::NeedsRebuild;
        result = UnitRowRefresh::Moved;
    }
    if (sink.RowOf(item) != want.row) {
        sink.SetRow(item, want.row);
        if (result == UnitRowRefresh::Unchanged)
            result = UnitRowRefresh::Updated;
    }
    SetRecordItem(ctx, tree, unit, item);
    return result;
}
