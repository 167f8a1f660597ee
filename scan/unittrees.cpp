/*
 * Builds the Devices tree and the two lists of scanned TX and RX records, and later brings rows
 * already shown up to date. A build writes rows through a CDeviceTreeSink and stores the resulting
 * items in the scanned objects. A record refresh first tries to change just that record's row; a
 * device refresh, or a record whose surroundings no longer fit, runs the same TreeFill into a tree
 * in memory, and TreeSync turns the shown tree into that shape. NeedsRebuild tells the caller that
 * the shown tree cannot be carried on. Builds and refreshes share the row makers, so that an
 * unchanged object compares equal.
 */
#include "scan/unittrees.h"

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "common/addresshelpers.h"
#include "common/strutil.h"
#include "device/csdevice.h"
#include "scan/scancontext.h"
#include "scan/switcherunits.h"

namespace {

// Image indexes of the Devices tree (the pane tells its items apart by them).
constexpr int IMAGE_ROOT_SCAN = 0;
constexpr int IMAGE_ROOT_OTHER = 1;
constexpr int IMAGE_DIRECT_IP = 3;
constexpr int IMAGE_DIRECT_USB = 4;
constexpr int IMAGE_IP_SWITCHER = 8;
constexpr int IMAGE_4K_SWITCHER = 9;
// A DeviceGroup value is added to this: 10, 11 and 12 are the controllers, switchers and
// processors headings, so the order of that enum matters.
constexpr int IMAGE_CONTROLLERS = 10;
constexpr int IMAGE_INPUTS = 16;
constexpr int IMAGE_OUTPUTS = 17;
constexpr int IMAGE_TX_RECORD = 18;
constexpr int IMAGE_RX_RECORD = 19;
constexpr int IMAGE_ENCODER = 20;
constexpr int IMAGE_DECODER = 21;
constexpr int IMAGE_INPUT_PLACEHOLDER = 22;
constexpr int IMAGE_OUTPUT_PLACEHOLDER = 23;
// The device rows add the group in the same way and use 24, 25 and 26; a fourth group would run
// into 27, the NX5700 switcher.
constexpr int IMAGE_CONTROLLER_ROW = 24;
constexpr int IMAGE_NX5700_SWITCHER = 27;

// The state image number sits in bits 12 to 15, as in the Windows tree control: 4 becomes 0x4000
// and 6 becomes 0x6000.
constexpr UINT STATE_UNIT = 4u << 12;
constexpr UINT STATE_NODE = 6u << 12;

constexpr int PRESENTATION_MODE_VERSION = 20000;

// Keeps loops inside the table whatever the count says: a count of 12 for a table of 8 gives 8,
// and a negative count gives 0.
int TableCount(int count, size_t size, int limit)
{
    return std::clamp(count, 0, std::min(limit, static_cast<int>(size)));
}
int TxCount(const CScanContext& ctx) { return TableCount(ctx.m_nTxCount, ctx.m_txRecords.size(), MAX_SCANNED_TX); }
int RxCount(const CScanContext& ctx) { return TableCount(ctx.m_nRxCount, ctx.m_rxRecords.size(), MAX_SCANNED_RX); }

// Without an object the row's data stays at its default and the kind passed in is ignored, so a
// null switcher simply gives a row with no data.
UnitTreeRow MakeRow(CString text, int image, UINT state, COLORREF color, const void* object = nullptr,
                    DeviceTreeItemData::Kind kind = DeviceTreeItemData::None)
{
    UnitTreeRow row;
    row.text = std::move(text);
    row.image = image;
    row.state = state;
    row.color = color;
    if (object)
        row.data = DeviceTreeItemData{kind, const_cast<void*>(object)};
    // Needs the data set above. MemoryTree::SetItemData derives the type the same way, so a row
    // made here and one read from a built tree agree.
    row.deviceType = TreeRowDeviceType(row.data);
    return row;
}

UnitTreeRow NodeRow(const CString& text, int image, const void* object = nullptr,
                    DeviceTreeItemData::Kind kind = DeviceTreeItemData::Device)
{
    return MakeRow(text, image, STATE_NODE, TREE_COLOR_BLACK, object, kind);
}

CString CountText(int a, int b) { return CString::Formatted(u"%dx%d", a, b); }

// The image tells the sort of scan apart and the text carries the details. The refreshes rely on
// that split: another image means a rebuild, while another text, such as an added (Terminated),
// can be synchronized.
UnitTreeRow RootRow(const CScanContext& ctx)
{
    CString text;
    int image = IMAGE_ROOT_OTHER;
    if (ctx.m_nScanType == SCAN_NETWORK || ctx.m_nScanType == SCAN_ADD) {
        text = ShownNetwork(ctx.m_strScannedNetwork);
        image = IMAGE_ROOT_SCAN;
    } else if (ctx.m_nScanType == SCAN_NONE) {
        text = u"Read from File";
    } else {
        text = u"Single Direct Connection";
    }
    if (ctx.m_bScanTerminated > 0)
        text += u" (Terminated)";
    return NodeRow(text, image);
}

// Used by the build and by RefreshDevicesRecordRow, which compares the shown node with this row to
// find changed counts.
UnitTreeRow IpSwitcherRow(const CScanContext& ctx)
{
    return NodeRow(u"Video Over IP Switcher " + CountText(TxCount(ctx), RxCount(ctx)), IMAGE_IP_SWITCHER,
                   ctx.GetSwitcher(0));
}

template <class Record>
COLORREF RecordColor(const Record& r)
{
    // Red is tested first, so a silent record shows red even if its file bits are set. Of FileFlag
    // just the two lowest bits count: 0x2 gives green, 0x4 black.
    if (r.ConnFlag > CONN_FLAG_SILENT)
        return TREE_COLOR_RED;
    return (r.FileFlag & 0x3) ? TREE_COLOR_GREEN : TREE_COLOR_BLACK;
}

// The parts in one string (a full tree's rows are thousands of such texts).
CString Joined(std::initializer_list<std::u16string_view> parts)
{
    size_t size = 0;
    for (std::u16string_view p : parts)
        size += p.size();
    std::u16string text;
    // Reserved to the full length, so that the appends below need no further allocation.
    text.reserve(size);
    for (std::u16string_view p : parts)
        text.append(p);
    return CString(std::move(text));
}

template <class Record>
UnitTreeRow RecordRow(const Record& r, int image)
{
    // The views point into strings that live until this whole expression ends. Keeping the view of
    // the formatted address in a variable of its own would leave it dangling.
    return MakeRow(Joined({FormatIp3Digit(r.IpAddr).view(), u" (", r.Name.view(), u")"}), image, STATE_UNIT,
                   RecordColor(r), &r, DeviceTreeItemData::Row);
}

template <class Record>
UnitTreeRow ListRow(const Record& r)
{
    // FillOverIpTree and RefreshListRow both take their rows from here. State 0 and black match a
    // list row that was inserted without setting either.
    return MakeRow(ShownAddress(r.IpAddr) + u" (" + r.Name + u")", 0, 0, TREE_COLOR_BLACK, &r, DeviceTreeItemData::Row);
}

UnitTreeRow ListRootRow(bool receivers)
{
    // Text and image both differ between the two lists, which lets RefreshListRow see from the
    // root row that it was given the right tree.
    return MakeRow(receivers ? u"Video Over IP RX" : u"Video Over IP TX", receivers ? 1 : 0, 0, TREE_COLOR_BLACK);
}

COLORREF UnitColor(const CSDevice& u)
{
    // Tested before the green bits: a unit whose switch data differs in count, address or name
    // stays purple even when either low bit is set.
    if (u.Flags & (UNIT_SWITCH_COUNT_DIFFERS | UNIT_SWITCH_IP_DIFFERS | UNIT_SWITCH_NAME_DIFFERS))
        return TREE_COLOR_PURPLE;
    return (u.Flags & 0x3) ? TREE_COLOR_GREEN : TREE_COLOR_BLACK;
}

UnitTreeRow UnitRow(const CSDevice& u, int image, bool inWall)
{
    // A negative SystemID or link state 1 puts BL. in place of the number; otherwise a SystemID of
    // 7 is written 07. Such a unit gets the node state image, as wall members do.
    const bool boot = u.SystemID < 0 || u.GetLinkState() == 1;
    const CString prefix = boot ? CString(u"BL. ") : CString::Formatted(u"%02d. ", u.SystemID);
    return MakeRow(Joined({prefix.view(), FormatIp3Digit(u.MainIPAddress).view(), u" (", u.DeviceName.view(), u")"}),
                   image, boot || inWall ? STATE_NODE : STATE_UNIT, UnitColor(u), &u, DeviceTreeItemData::Device);
}

UnitTreeRow PlaceholderRow(const IODeviceInfo& e, int image, bool inWall)
{
    // Stands for a table entry no listed unit answers for. The row's object is the entry itself,
    // with kind Row, so its device type is -1 and it must not be read as a CSDevice.
    return MakeRow(CString::Formatted(u"%02d. ", e.SysID) + FormatIp3Digit(e.IP) + u" (" + e.Name + u")", image,
                   inWall ? STATE_NODE : STATE_UNIT, TREE_COLOR_RED, &e, DeviceTreeItemData::Row);
}

CString DeviceRowText(const CSDevice& d)
{
    CString text = FormatIp3Digit(d.MainIPAddress) + u" (" + d.ModelName;
    // The quoted name is added just where it says more than the model: model AB with name Hall
    // reads (AB "Hall"), while a device named AB reads (AB).
    if (!CompareExact(d.DeviceName, d.ModelName))
        text += u" \"" + d.DeviceName + u"\"";
    return text + u")";
}

// The groups of the other found devices.
enum DeviceGroup { GROUP_CONTROLLERS, GROUP_SWITCHERS, GROUP_PROCESSORS, GROUP_NONE };

// Types 37 to 42 end in GROUP_NONE, so DeviceRows leaves them out; DirectConnection gives them a
// heading of its own. Type 14 lies between the two ranges below and has no group either.
DeviceGroup GroupOf(int type)
{
    switch (type) {
    case 34: case 28: case 31: case 47: case 32:
        return GROUP_CONTROLLERS;
    case 1: case 2: case 33: case 46:
        return GROUP_SWITCHERS;
    case 3: case 4: case 29: case 30:
        return GROUP_PROCESSORS;
    default:
        if ((type >= 5 && type <= 13) || (type >= 15 && type <= 27))
            return GROUP_SWITCHERS;
        return GROUP_NONE;
    }
}

CString GroupText(DeviceGroup group, const CSDevice& maker)
{
    switch (group) {
    case GROUP_CONTROLLERS:
        // The heading follows the device that causes the group to be made. Later devices in the
        // group do not change it, since Group makes each heading once.
        return maker.DeviceType == 32 && maker.MainVersionNumber >= PRESENTATION_MODE_VERSION ? u"Jack&Deliver"
                                                                                             : u"Controllers";
    case GROUP_SWITCHERS: return u"Switchers";
    default: return u"Processors";
    }
}

// The unit of the list whose address is the entry's, for a bound entry.
CSDevice* AnsweringUnit(const std::vector<CSDevice*>& units, const IODeviceInfo& entry)
{
    // An unbound entry gets no unit even if a listed one has its address, and is shown as a
    // placeholder. For a bound entry the first unit with the address is taken.
    if (entry.Link == 0)
        return nullptr;
    for (CSDevice* u : units)
        if (u && IsSameIp(u->MainIPAddress, entry.IP))
            return u;
    return nullptr;
}

// What differs between the two families, so that FamilySwitcher, Walls and OtherUnits are written
// once. The position is the index in the switcher list; the texts starting with other head the
// branch of units that are in no switcher.
struct FamilyLook {
    SwitcherFamily family;
    int position;
    const char16_t* switcherText;
    int switcherImage;
    const char16_t* inputsText;
    const char16_t* outputsText;
    int encoderImage, decoderImage, wallImage, memberImage;
    const char16_t* otherText;
    const char16_t* otherInputsText;
    const char16_t* otherOutputsText;
};
const FamilyLook Look4k = {SwitcherFamily::Nx470, 1, u"4K Video Over IP Switcher ", IMAGE_4K_SWITCHER,
                           u"4K VOIP Inputs (TX)", u"4K VOIP Outputs (RX)", 20, 21, 13, 14,
                           u"Other 4K VOIP Devices", u"4K VOIP Inputs (TX)", u"4K VOIP Outputs (RX)"};
const FamilyLook Look5700 = {SwitcherFamily::Nx5700, 2, u"NX5700 Video Over IP Switcher ", IMAGE_NX5700_SWITCHER,
                             u"NX5700 VOIP Inputs (TX)", u"NX5700 VOIP Outputs (RX)", 28, 29, 30, 31,
                             u"Other NX5700 VOIP Devices", u"NX5700 VOIP Inputs (ENC)", u"NX5700 VOIP Outputs (DEC)"};

// One fill of the Devices tree. Back-references go straight into the objects,
// or, for a build into a tree in memory, into a list applied once the rows
// are known in the real tree.
struct TreeFill {
    CScanContext& ctx;
    CDeviceTreeSink& tree;
    // The first of each pair points into a scanned object, so those objects must stay where they
    // are until the list has been applied.
    std::vector<std::pair<HTREEITEM*, HTREEITEM>>* deferred = nullptr;

    // With a list set, the item is a node of the memory tree and must not reach the objects, so a
    // store of a new item has to go through here. The list keeps the order of the stores: Walls
    // first stores null for a wall and then its item, and the later one wins as in a direct build.
    void Ref(HTREEITEM& field, HTREEITEM item)
    {
        if (deferred)
            deferred->push_back({&field, item});
        else
            field = item;
    }
    // Null means that nothing was inserted, and callers then add nothing below it. Sorted rows go
    // in by text, the others after their siblings.
    HTREEITEM Add(const UnitTreeRow& row, HTREEITEM parent, bool sorted = false)
    {
        HTREEITEM item = sorted ? tree.InsertItemSorted(row.text, row.image, parent)
                                : tree.InsertItem(row.text, row.image, parent);
        if (!item)
            return nullptr;
        if (row.data.kind != DeviceTreeItemData::None)
            tree.SetItemData(item, row.data);
        tree.SetItemColor(item, row.color);
        if (row.state)
            tree.SetItemState(item, row.state, TREE_STATE_IMAGE_MASK);
        return item;
    }

    // Indexed by DeviceGroup, so GROUP_NONE must not be used here. The slots last for one fill and
    // are shared by DeviceRows and DirectConnection.
    HTREEITEM groups[3] = {nullptr, nullptr, nullptr};
    // These hold the headings of the family switcher filled last: with both families present, the
    // NX5700 ones replace the 4K ones and end up in the context.
    HTREEITEM inputs = nullptr;
    HTREEITEM outputs = nullptr;

    HTREEITEM Fill(HTREEITEM parent);
    void IpSwitcher(HTREEITEM root);
    void FamilySwitcher(HTREEITEM root, const FamilyLook& look, CSDevice& sw);
    void Walls(CSDevice& sw, const FamilyLook& look);
    void OtherUnits(HTREEITEM root, const FamilyLook& look);
    HTREEITEM Group(DeviceGroup group, const CSDevice& maker, HTREEITEM under);
    void DeviceRows(HTREEITEM root);
    void DirectConnection(HTREEITEM root);
};

HTREEITEM TreeFill::Fill(HTREEITEM parent)
{
    // Cleared before the root is inserted, so that the context keeps no item of an earlier tree if
    // that insertion fails. This happens in a deferred build too.
    ctx.m_hCurrentInputsItem = ctx.m_hCurrentOutputsItem = nullptr;
    ctx.m_hControllersItem = ctx.m_hSwitchersItem = ctx.m_hProcessorsItem = nullptr;
    HTREEITEM root = Add(RootRow(ctx), parent);
    if (!root)
        return nullptr;
    IpSwitcher(root);
    if (!ctx.m_arrEncoders.empty() || !ctx.m_arrDecoders.empty()) {
        if (CSDevice* sw = ctx.GetSwitcher(1)) {
            // Relinked before the rows are read, because the rows go by the entries' Link and
            // OtherUnits goes by the units' in-switcher flag.
            Relink4kSwitcherUnits(ctx);
            if (!sw->Inputs.empty())
                FamilySwitcher(root, Look4k, *sw);
        }
        OtherUnits(root, Look4k);
        // The list may end before entry 2, so its size is tested before the entry is asked for.
        CSDevice* sw = ctx.m_arrSwitchers.size() > 2 ? ctx.GetSwitcher(2) : nullptr;
        if (sw && !sw->Inputs.empty()) {
            RelinkNx5700SwitcherUnits(ctx);
            FamilySwitcher(root, Look5700, *sw);
        }
        OtherUnits(root, Look5700);
    }
    DeviceRows(root);
    DirectConnection(root);
    // These items may be memory nodes as well, hence Ref and not a plain assignment. A heading
    // that was not made is stored as null.
    Ref(ctx.m_hCurrentInputsItem, inputs);
    Ref(ctx.m_hCurrentOutputsItem, outputs);
    Ref(ctx.m_hControllersItem, groups[GROUP_CONTROLLERS]);
    Ref(ctx.m_hSwitchersItem, groups[GROUP_SWITCHERS]);
    Ref(ctx.m_hProcessorsItem, groups[GROUP_PROCESSORS]);
    tree.Expand(root, true);
    return root;
}

void TreeFill::IpSwitcher(HTREEITEM root)
{
    const int tx = TxCount(ctx), rx = RxCount(ctx);
    if (tx == 0 && rx == 0)
        return;
    // This node has to stay the root's first child, since RefreshDevicesRecordRow looks for it
    // there.
    HTREEITEM node = Add(IpSwitcherRow(ctx), root);
    if (!node)
        return;
    if (CSDevice* sw = ctx.GetSwitcher(0))
        Ref(sw->TreeItems[0], node);
    // A table without records gets no heading. The outputs heading is therefore the node's second
    // child, or its first if there are no TX records, and the record refresh counts on that.
    auto rows = [&](auto& records, int count, const char16_t* text, int groupImage, int rowImage) {
        if (count == 0)
            return;
        HTREEITEM group = Add(NodeRow(text, groupImage), node);
        if (!group)
            return;
        // Added in slot order, so that records with equal texts end up in slot order; SortedPlace
        // assumes this when it places a single row.
        for (int i = 0; i < count; ++i) {
            auto& r = records[static_cast<size_t>(i)];
            if (HTREEITEM item = Add(RecordRow(r, rowImage), group, true))
                Ref(r.TreeItem, item);
        }
        tree.Expand(group, true);
    };
    rows(ctx.m_txRecords, tx, u"Inputs (TX)", IMAGE_INPUTS, IMAGE_TX_RECORD);
    rows(ctx.m_rxRecords, rx, u"Outputs (RX)", IMAGE_OUTPUTS, IMAGE_RX_RECORD);
    tree.Expand(node, true);
}

void TreeFill::FamilySwitcher(HTREEITEM root, const FamilyLook& look, CSDevice& sw)
{
    // The heading counts table entries, not rows: null entries and outputs with an empty address
    // count although they get no row below.
    const int inCount = static_cast<int>(sw.Inputs.size()), outCount = static_cast<int>(sw.Outputs.size());
    HTREEITEM node = Add(NodeRow(look.switcherText + CountText(inCount, outCount), look.switcherImage, &sw), root);
    if (!node)
        return;
    Ref(sw.TreeItems[0], node);
    inputs = Add(NodeRow(look.inputsText, IMAGE_INPUTS), node);
    if (inputs) {
        // Entries keep their table order. Unlike an output, an input with an empty address still
        // gets a placeholder row.
        for (const auto& e : sw.Inputs) {
            if (!e)
                continue;
            if (CSDevice* u = AnsweringUnit(ctx.m_arrEncoders, *e)) {
                if (HTREEITEM item = Add(UnitRow(*u, look.encoderImage, false), inputs)) {
                    // The unit and the entry both remember the row, so that it can be found from
                    // either.
                    Ref(u->TreeItems[0], item);
                    Ref(e->TreeItem, item);
                }
            } else if (HTREEITEM item = Add(PlaceholderRow(*e, IMAGE_INPUT_PLACEHOLDER, false), inputs)) {
                Ref(e->TreeItem, item);
            }
        }
        tree.Expand(inputs, true);
    }
    outputs = nullptr;
    if (outCount > 0) {
        outputs = Add(NodeRow(look.outputsText, IMAGE_OUTPUTS), node);
        if (outputs) {
            for (const auto& e : sw.Outputs) {
                if (!e)
                    continue;
                if (CSDevice* u = AnsweringUnit(ctx.m_arrDecoders, *e)) {
                    if (HTREEITEM item = Add(UnitRow(*u, look.decoderImage, false), outputs)) {
                        Ref(u->TreeItems[0], item);
                        Ref(e->TreeItem, item);
                    }
                } else if (IsSameIp(e->IP, u"0.0.0.0")) {
                    continue;  // an empty slot shows only as a wall member
                } else if (HTREEITEM item = Add(PlaceholderRow(*e, IMAGE_OUTPUT_PLACEHOLDER, false), outputs)) {
                    Ref(e->TreeItem, item);
                }
            }
            // The walls come after the plain rows and store the unit's item again. A decoder in a
            // wall therefore ends with its member row in TreeItems, while the entry keeps the
            // plain row in TreeItem and the member row in WallTreeItem.
            Walls(sw, look);
            tree.Expand(outputs, true);
        }
    }
    tree.Expand(node, true);
}

void TreeFill::Walls(CSDevice& sw, const FamilyLook& look)
{
    size_t w = 0;
    HTREEITEM wallItem = nullptr;
    // A wall's old item is dropped when its turn comes, so a wall that gets no node below does not
    // keep one from an earlier build.
    if (!sw.VideoWalls.empty() && sw.VideoWalls[0])
        Ref(sw.VideoWalls[0]->TreeItem, nullptr);
    const int outCount = static_cast<int>(sw.Outputs.size());
    // One pass over the outputs, with w on the current wall. It needs the walls in the order of
    // their first outputs and without overlap, since w moves on when the current wall's last
    // output has been passed.
    for (int j = 0; j < outCount && w < sw.VideoWalls.size(); ++j) {
        VideoWallInfo* wall = sw.VideoWalls[w].get();
        if (!wall) {
            ++w;
            continue;
        }
        const int n = j + 1;
        const int first = wall->MainFirst;
        // MainFirst counts from 1. A value of 0 or one past the table gives no head, and the wall
        // is then treated as a plain one.
        const IODeviceInfo* head =
            first >= 1 && first <= outCount ? sw.Outputs[static_cast<size_t>(first - 1)].get() : nullptr;
        // An isVW of 2 is a mosaic outright; another positive value needs a VW_ID above 100 or a
        // MosaicType above 0 as well.
        const bool mosaic = head && (head->isVW == 2 || (head->isVW > 0 && (head->VW_ID > 100 || wall->MosaicType > 0)));
        const int size = wall->MainHor * wall->MainVer;
        // A plain 2x2 wall from output 5 has members 5 to 8. A mosaic has MainVer members, so with
        // MainVer 3 it takes 5 to 7.
        const int lastMember = mosaic ? first + wall->MainVer - 1 : first + size - 1;
        IODeviceInfo* e = sw.Outputs[static_cast<size_t>(j)].get();
        if (e && n >= first && n <= lastMember) {
            CSDevice* u = AnsweringUnit(ctx.m_arrDecoders, *e);
            // A mosaic is named after its first output, by the answering unit if there is one.
            // This changes the entry and the wall during a fill, and comes before the node is made
            // so that its text shows the new name.
            if (mosaic && n == first) {
                const CString name = u ? u->DeviceName : e->Name;
                if (u)
                    e->Name = u->DeviceName;
                if (!CompareExact(wall->Name, name))
                    wall->Name = name;
            }
            // Made at the first member found and not at the wall's first slot, so a null entry
            // there does not cost the wall its node.
            if (!wallItem) {
                const CString text =
                    mosaic ? CString::Formatted(u"Mosaic VW %d (%d Outputs)", wall->ID, wall->MainVer) + u" - " + wall->Name
                           : u"VW (" + CountText(wall->MainHor, wall->MainVer) + u") - " + wall->Name;
                wallItem = Add(NodeRow(text, look.wallImage, wall, DeviceTreeItemData::VideoWall), outputs);
                Ref(wall->TreeItem, wallItem);
            }
            if (wallItem) {
                if (u) {
                    if (HTREEITEM item = Add(UnitRow(*u, look.memberImage, true), wallItem)) {
                        Ref(u->TreeItems[0], item);
                        Ref(e->WallTreeItem, item);
                    }
                } else if (HTREEITEM item = Add(PlaceholderRow(*e, look.memberImage, true), wallItem)) {
                    Ref(e->WallTreeItem, item);
                }
            }
        }
        if (n == first + size - 1) {
            // Set after the members are in, since a tree control does not expand an item that has
            // no children yet.
            if (wallItem)
                tree.Expand(wallItem, wall->Expanded != 0);
            wallItem = nullptr;
            if (++w < sw.VideoWalls.size() && sw.VideoWalls[w])
                Ref(sw.VideoWalls[w]->TreeItem, nullptr);
        }
    }
}

void TreeFill::OtherUnits(HTREEITEM root, const FamilyLook& look)
{
    // A unit is listed here if its in-switcher flag is clear and its type belongs to the family;
    // units of the other family are left to that family's call.
    auto free = [&](const std::vector<CSDevice*>& list, bool encoders) {
        std::vector<CSDevice*> units;
        for (CSDevice* u : list)
            if (u && !(u->Flags & UNIT_IN_SWITCHER) &&
                (encoders ? IsFamilyEncoder(look.family, u->DeviceType) : IsFamilyDecoder(look.family, u->DeviceType)))
                units.push_back(u);
        return units;
    };
    const std::vector<CSDevice*> encoders = free(ctx.m_arrEncoders, true);
    const std::vector<CSDevice*> decoders = free(ctx.m_arrDecoders, false);
    if (encoders.empty() && decoders.empty())
        return;
    CSDevice* sw = ctx.m_arrSwitchers.size() > static_cast<size_t>(look.position) ? ctx.GetSwitcher(look.position) : nullptr;
    HTREEITEM node = Add(NodeRow(look.otherText, look.switcherImage, sw), root);
    if (!node)
        return;
    // When the switcher has a branch of its own as well, this store comes later, and the
    // switcher's item is then this node.
    if (sw)
        Ref(sw->TreeItems[0], node);
    // Both headings are made once either list has a unit, so one of them may stand empty. The
    // units keep their list order.
    auto group = [&](const char16_t* text, int groupImage, const std::vector<CSDevice*>& units, int rowImage) {
        HTREEITEM g = Add(NodeRow(text, groupImage), node);
        if (!g)
            return;
        for (CSDevice* u : units)
            if (HTREEITEM item = Add(UnitRow(*u, rowImage, false), g))
                Ref(u->TreeItems[0], item);
        tree.Expand(g, true);
    };
    group(look.otherInputsText, IMAGE_INPUTS, encoders, look.encoderImage);
    group(look.otherOutputsText, IMAGE_OUTPUTS, decoders, look.decoderImage);
    tree.Expand(node, true);
}

// The first device of a group fixes its parent and its text. If DeviceRows has already made the
// group, a directly connected device of that group joins it there and not under its own connection
// node.
HTREEITEM TreeFill::Group(DeviceGroup group, const CSDevice& maker, HTREEITEM under)
{
    if (!groups[group])
        groups[group] = Add(NodeRow(GroupText(group, maker), IMAGE_CONTROLLERS + group), under);
    return groups[group];
}

void TreeFill::DeviceRows(HTREEITEM root)
{
    for (CSDevice* d : ctx.m_arrProducts) {
        if (!d)
            continue;
        const DeviceGroup g = GroupOf(d->DeviceType);
        if (g == GROUP_NONE)
            continue;
        HTREEITEM group = Group(g, *d, root);
        if (!group)
            continue;
        const UnitTreeRow row =
            MakeRow(DeviceRowText(*d), IMAGE_CONTROLLER_ROW + g, STATE_NODE, TREE_COLOR_BLACK, d, DeviceTreeItemData::Device);
        // Sorted by text, so the order in the group does not depend on the order in which the
        // devices were found.
        if (HTREEITEM item = Add(row, group, true))
            Ref(d->TreeItems[0], item);
        tree.Expand(group, true);
    }
}

void TreeFill::DirectConnection(HTREEITEM root)
{
    CSDevice* d = ctx.m_pConnectedDevice;
    // The comparison relies on the order of the scan type values: SCAN_NETWORK and those below it
    // show no connection node.
    if (!d || ctx.m_nScanType <= SCAN_NETWORK)
        return;
    // For a USB connection the first four characters of the port path are left out of the text, so
    // the path needs a prefix of that length before the port name.
    UnitTreeRow nodeRow;
    if (ctx.m_nScanType == SCAN_ADD)
        nodeRow = NodeRow(u"WAN/LAN", IMAGE_DIRECT_IP);
    else if (ctx.m_nScanType == SCAN_SINGLE_IP)
        nodeRow = NodeRow(u"Direct IP", IMAGE_DIRECT_IP);
    else
        nodeRow = NodeRow(u"USB (" + d->ComPortPath.Mid(4) + u")", IMAGE_DIRECT_USB);
    HTREEITEM node = Add(nodeRow, root);
    if (!node)
        return;
    const int type = d->DeviceType;
    HTREEITEM group = nullptr;
    int image = 0;
    if (const DeviceGroup g = GroupOf(type); g != GROUP_NONE) {
        group = Group(g, *d, node);
        image = IMAGE_CONTROLLER_ROW + g;
    } else if (type >= 37 && type <= 42) {
        // Indexed by type - 37, so the six texts and the range 37 to 42 above have to change
        // together. Type 40 takes index 3, the NX5700 output.
        static const char16_t* const texts[] = {
            u"Video Over NX470 Input (TX)",  u"Video Over NX470 Output (RX)", u"Video Over NX5700 Input (TX)",
            u"Video Over NX5700 Output (RX)", u"Video Over NX370 Input (TX)",  u"Video Over NX370 Output (RX)"};
        // The unit's own group stands in the processors group's place.
        if (!groups[GROUP_PROCESSORS])
            groups[GROUP_PROCESSORS] = Add(NodeRow(texts[type - 37], IMAGE_INPUTS), node);
        // If DeviceRows has already made a processors heading, the unit goes below that one.
        group = groups[GROUP_PROCESSORS];
        image = IsEncoderType(type) ? IMAGE_ENCODER : IMAGE_DECODER;
    }
    if (group) {
        // These three types show their model with (USB) and no address.
        const CString text = type == 46 || type == 24 || type == 25 ? d->ModelName + u" (USB)" : DeviceRowText(*d);
        const UnitTreeRow row = MakeRow(text, image, STATE_NODE, TREE_COLOR_BLACK, d, DeviceTreeItemData::Device);
        if (HTREEITEM item = Add(row, group, true))
            Ref(d->TreeItems[0], item);
        tree.Expand(group, true);
    }
    tree.Expand(node, true);
}

// ---- a tree in memory, for the refresh of listed devices ---------------------

class MemoryTree : public CDeviceTreeSink {
public:
    // The address of a node serves as its HTREEITEM. Nodes are held by pointer, so that the
    // address stays valid while siblings are inserted and the vector moves its elements.
    struct Node {
        UnitTreeRow row;
        Node* parent = nullptr;
        std::vector<std::unique_ptr<Node>> children;
        // Stays -1 until Expand is called, then is 0 or 1; TreeSync leaves the expansion of a row
        // alone while this is -1.
        int expanded = -1;
    };

    HTREEITEM InsertItem(const CString& text, int image, HTREEITEM parent) override
    {
        return Insert(text, image, parent, N(parent).children.size());
    }
    HTREEITEM InsertItemSorted(const CString& text, int image, HTREEITEM parent) override
    {
        const auto& siblings = N(parent).children;
        // The upper bound places a new row after those with equal text, which keeps them in the
        // order they were added. The search needs siblings already in text order, so sorted and
        // plain inserts must not be mixed under one parent.
        const auto at = std::upper_bound(siblings.begin(), siblings.end(), text, [](const CString& t, const auto& node) {
            return TreeTextBefore(t, node->row.text);
        });
        return Insert(text, image, parent, static_cast<size_t>(at - siblings.begin()));
    }
    void SetItemColor(HTREEITEM item, COLORREF color) override { N(item).row.color = color; }
    void SetItemData(HTREEITEM item, const DeviceTreeItemData& data) override
    {
        N(item).row.data = data;
        N(item).row.deviceType = TreeRowDeviceType(data);
    }
    void SetItemState(HTREEITEM item, UINT state, UINT mask) override
    {
        N(item).row.state = (N(item).row.state & ~mask) | (state & mask);
    }
    void Expand(HTREEITEM item, bool expand) override { N(item).expanded = expand ? 1 : 0; }

    Node root;

private:
    // Null stands for the invisible root, so rows inserted with a null parent become its children.
    Node& N(HTREEITEM item) { return item ? *static_cast<Node*>(item) : root; }
    HTREEITEM Insert(const CString& text, int image, HTREEITEM parent, size_t at)
    {
        Node& under = N(parent);
        auto node = std::make_unique<Node>();
        node->row.text = text;
        node->row.image = image;
        node->parent = &under;
        Node* raw = node.get();
        under.children.insert(under.children.begin() + static_cast<std::ptrdiff_t>(at), std::move(node));
        return raw;
    }
};

// Brings the tree to the shape of one built in memory, changing only the rows
// that differ. Rows are matched by what they stand for (object, kind, image);
// a row wanted elsewhere is moved there, so that it keeps its selection and
// expansion; the expansion of rows that stay is the user's.
class TreeSync {
public:
    explicit TreeSync(CUnitTreeSink& sink) : m_sink(sink) {}

    bool Run(const MemoryTree::Node& want)
    {
        // Leftover rows are deleted only after the whole tree has been matched, because a row
        // dropped by one parent may be claimed by a later one. A false result can leave the shown
        // tree half changed, so the caller has to rebuild it.
        if (!Children(nullptr, want))
            return false;
        for (HTREEITEM item : m_leftOver)
            if (!m_claimed.count(item))
                Delete(item);
        return true;
    }
    HTREEITEM RealOf(const void* node) const
    {
        // Looked up by the memory node's address, which is also the item that the deferred list
        // holds.
        const auto it = m_real.find(node);
        return it == m_real.end() ? nullptr : it->second;
    }
    // SetRow calls are counted in sets; inserts, moves and deletes in structural. SyncDevicesTree
    // makes its result from the two.
    int sets = 0, structural = 0;

private:
    static bool Same(const UnitTreeRow& a, const UnitTreeRow& b)
    {
        // Text, colour and state are left out on purpose: a unit that was renamed still matches
        // its old row, which is then updated in place.
        return a.image == b.image && a.data.pointer == b.data.pointer && a.data.kind == b.data.kind;
    }
    struct Key {
        int image;
        const void* pointer;
        int kind;
        bool operator==(const Key& o) const { return image == o.image && pointer == o.pointer && kind == o.kind; }
    };
    struct KeyHash {
        size_t operator()(const Key& k) const
        {
            return std::hash<const void*>()(k.pointer) ^ (static_cast<size_t>(k.image) << 4) ^ static_cast<size_t>(k.kind);
        }
    };
    static Key KeyOf(const UnitTreeRow& r) { return {r.image, r.data.pointer, r.data.kind}; }

    void Delete(HTREEITEM item)
    {
        ++structural;
        m_sink.DeleteRow(item);
    }

    bool Children(HTREEITEM parent, const MemoryTree::Node& want)
    {
        // Counted and not just noted, since siblings can share a key: a family's switcher node and
        // its node for other units have the same image and object.
        std::unordered_map<Key, int, KeyHash> remaining;
        for (const auto& w : want.children)
            ++remaining[KeyOf(w->row)];
        const int count = static_cast<int>(want.children.size());
        // On entering step i, the places before i already hold their wanted rows in order, so the
        // search looks from i onwards.
        for (int i = 0; i < count; ++i) {
            const MemoryTree::Node& w = *want.children[static_cast<size_t>(i)];
            HTREEITEM have = nullptr;
            // Rows here that no later wanted row stands for go to the end.
            for (int guard = m_sink.ChildCount(parent) - i; guard > 0; --guard) {
                // Place i is read again in each turn, as moving a row to the end brings up the
                // next one. The guard allows one turn per remaining row, since otherwise unwanted
                // rows would go round without end.
                HTREEITEM at = m_sink.ChildAt(parent, i);
                if (!at)
                    break;
                const UnitTreeRow row = m_sink.RowOf(at);
                if (Same(row, w.row) && !m_claimed.count(at)) {
                    have = at;
                    break;
                }
                const auto r = remaining.find(KeyOf(row));
                // With A C shown and A B C wanted, C waits at place 1 while B is inserted before
                // it, and C then matches at place 2 without having been moved.
                if (r != remaining.end() && r->second > 0 && !m_claimed.count(at))
                    break;  // wanted further down: it waits there
                ++structural;
                m_sink.MoveRow(at, parent, m_sink.ChildCount(parent) - 1);
            }
            if (!have) {
                // Here the object and kind have to agree but not the image, since a unit's image
                // can change with its place. Rows without an object cannot be looked up this way.
                HTREEITEM elsewhere = w.row.data.pointer ? m_sink.FindItem(w.row.data.pointer) : nullptr;
                // The same object's row in another place (a unit that changed family) moves here.
                if (elsewhere && !m_claimed.count(elsewhere) && m_sink.RowOf(elsewhere).data.kind == w.row.data.kind &&
                    !IsWithin(parent, elsewhere)) {
                    ++structural;
                    m_sink.MoveRow(elsewhere, parent, i);
                    have = elsewhere;
                } else {
                    // Search this parent's later rows for one wanted here.
                    for (int k = i + 1; k < m_sink.ChildCount(parent) && !have; ++k) {
                        // This finds rows without an object, such as headings, and the second row
                        // of an object whose looked-up row is already claimed.
                        HTREEITEM at = m_sink.ChildAt(parent, k);
                        if (!m_claimed.count(at) && Same(m_sink.RowOf(at), w.row)) {
                            ++structural;
                            m_sink.MoveRow(at, parent, i);
                            have = at;
                        }
                    }
                }
            }
            bool inserted = false;
            if (!have) {
                have = m_sink.InsertRow(parent, i, w.row);
                if (!have)
                    return false;
                ++structural;
                inserted = true;
            } else if (m_sink.RowOf(have) != w.row) {
                // The match went by key alone, so the complete row is compared before it is
                // written; equal rows cost no SetRow.
                m_sink.SetRow(have, w.row);
                ++sets;
            }
            // This wanted row is served. Once the count for its key reaches 0, another shown row
            // with that key is surplus and no longer waited for.
            --remaining[KeyOf(w.row)];
            // Claimed before its children are matched, so that nothing further down can take the
            // row away.
            m_claimed.insert(have);
            m_real[&w] = have;
            if (!Children(have, w))
                return false;
            // Expanded after its children exist, and just for a new row; a row that was found
            // keeps the state the user gave it.
            if (inserted && w.expanded >= 0)
                m_sink.Expand(have, w.expanded != 0);
        }
        // What is left here goes, unless a later part of the tree takes it.
        for (int k = count; k < m_sink.ChildCount(parent); ++k)
            m_leftOver.push_back(m_sink.ChildAt(parent, k));
        return true;
    }

    // Whether `item` is `parent` or one of its ancestors (it cannot move under itself).
    bool IsWithin(HTREEITEM parent, HTREEITEM item)
    {
        for (HTREEITEM p = parent; p; p = m_sink.ParentOf(p))
            if (p == item)
                return true;
        return false;
    }

    CUnitTreeSink& m_sink;
    // Shown rows that already stand for a wanted one. They are not taken a second time, and Run
    // spares them even if they were noted as left over earlier.
    std::unordered_set<HTREEITEM> m_claimed;
    std::unordered_map<const void*, HTREEITEM> m_real;
    std::vector<HTREEITEM> m_leftOver;
};

bool IsRecordField(const CScanContext& ctx, const HTREEITEM* field)
{
    // Tells by address whether the field lies inside a table. The std comparison objects give a
    // total order even for pointers into unrelated objects, which the built-in operators do not
    // promise.
    auto within = [field](const auto& table) {
        const auto* begin = reinterpret_cast<const char*>(table.begin());
        const auto* end = reinterpret_cast<const char*>(table.end());
        const auto* at = reinterpret_cast<const char*>(field);
        return std::less_equal<const char*>()(begin, at) && std::less<const char*>()(at, end);
    };
    return (ctx.m_txRecords.IsMade() && within(ctx.m_txRecords)) || (ctx.m_rxRecords.IsMade() && within(ctx.m_rxRecords));
}

// The Devices tree brought to a fresh build's shape; the objects' items are
// then those of the real tree (the records keep theirs: the IP lists set them).
UnitRowRefresh SyncDevicesTree(CScanContext& ctx, CUnitTreeSink& sink)
{
    MemoryTree wanted;
    std::vector<std::pair<HTREEITEM*, HTREEITEM>> refs;
    TreeFill fill{ctx, wanted, &refs};
    fill.Fill(nullptr);
    TreeSync sync(sink);
    // On failure the list of items is not applied, so no address of a memory node gets into the
    // objects.
    if (!sync.Run(wanted.root))
        return UnitRowRefresh::NeedsRebuild;
    // Applied front to back, so a later store to the same field wins. Each memory node is replaced
    // by the shown row that now stands for it.
    for (const auto& [field, item] : refs)
        if (!IsRecordField(ctx, field))
            *field = item ? sync.RealOf(item) : nullptr;
    // One insert, move or delete is enough for Moved, however many rows were also rewritten.
    return sync.structural ? UnitRowRefresh::Moved : sync.sets ? UnitRowRefresh::Updated : UnitRowRefresh::Unchanged;
}

// ---- single rows of the scanned tables -----------------------------------------

template <class Table>
int SlotOf(const Table& table, const void* object)
{
    using Record = std::remove_cv_t<std::remove_reference_t<decltype(table[0])>>;
    // Compared as integers, since the object may lie outside the table or be null; both give -1.
    // With records of 100 bytes, offset 300 is slot 3, and offset 350 is the start of no record
    // and gives -1.
    const auto at = reinterpret_cast<uintptr_t>(object);
    const auto begin = reinterpret_cast<uintptr_t>(table.begin());
    const auto end = reinterpret_cast<uintptr_t>(table.end());
    if (at < begin || at >= end || (at - begin) % sizeof(Record) != 0)
        return -1;
    return static_cast<int>((at - begin) / sizeof(Record));
}

// The place among the parent's rows (the item itself left out) of a record row
// with this text in slot `slot`: rows stay in text order, equal texts in slot
// order, as a fresh build inserts them.
template <class Table>
int SortedPlace(CUnitTreeSink& sink, const Table& table, HTREEITEM parent,
                const CString& text, int slot, HTREEITEM self)
{
    const int selfAt = self ? sink.IndexOf(self) : -1;
    const int n = sink.ChildCount(parent) - (selfAt >= 0 ? 1 : 0);
    auto before = [&](int k) {  // whether row k (counted without self) goes before the new row
        // Skips over the row itself: if it stands at 2 among five rows, places 0 to 3 read the
        // children 0, 1, 3 and 4.
        HTREEITEM item = sink.ChildAt(parent, selfAt >= 0 && k >= selfAt ? k + 1 : k);
        const UnitTreeRow row = sink.RowOf(item);
        if (TreeTextBefore(row.text, text))
            return true;
        if (TreeTextBefore(text, row.text))
            return false;
        return SlotOf(table, row.data.pointer) < slot;
    };
    // A binary search, so the siblings have to be in order already. It ends at the first row that
    // does not go before the new one, or at n if there is none.
    int lo = 0, hi = n;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (before(mid))
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

// One record's row under `parent` (its table's group or list root): updated,
// moved to its sorted place, inserted or removed. `rows` is the number of
// records shown there.
template <class Table>
UnitRowRefresh RefreshRecordRow(CUnitTreeSink& sink, Table& table, int slot,
                                int rows, HTREEITEM parent, const UnitTreeRow& want)
{
    auto& record = table[static_cast<size_t>(slot)];
    // Looked up by the record and not taken from its TreeItem, because the Devices tree and the
    // lists both store their items in that field.
    HTREEITEM item = sink.FindItem(&record);
    if (item && sink.ParentOf(item) != parent)
        return UnitRowRefresh::NeedsRebuild;
    // The record is past the shown count, so its row goes. The wanted row is not read on this
    // path, and callers may pass an empty one.
    if (slot >= rows) {
        if (!item)
            return UnitRowRefresh::Unchanged;
        sink.DeleteRow(item);
        record.TreeItem = nullptr;
        return UnitRowRefresh::Removed;
    }
    if (!item) {
        // For slot 5 of 8 shown records, the parent has to hold 6 to 8 rows after the insertion;
        // any other number means that the tree and the table have drifted apart.
        const int at = SortedPlace(sink, table, parent, want.text, slot, nullptr);
        item = sink.InsertRow(parent, at, want);
        // Every record before it must have its row by now (they are refreshed in slot order).
        if (!item || sink.ChildCount(parent) < slot + 1 || sink.ChildCount(parent) > rows)
            return UnitRowRefresh::NeedsRebuild;
        record.TreeItem = item;
        return UnitRowRefresh::Inserted;
    }
    record.TreeItem = item;
    const UnitTreeRow have = sink.RowOf(item);
    if (have == want)
        return UnitRowRefresh::Unchanged;
    UnitRowRefresh result = UnitRowRefresh::Updated;
    // The place depends on text and slot alone, so a change of colour needs no search.
    if (have.text != want.text) {
        const int at = SortedPlace(sink, table, parent, want.text, slot, item);
        if (at != sink.IndexOf(item)) {
            sink.MoveRow(item, parent, at);
            result = UnitRowRefresh::Moved;
        }
    }
    // Written after the move. The search left this row out, so its old text could not disturb the
    // order.
    sink.SetRow(item, want);
    return result;
}

UnitRowRefresh RefreshListRow(CScanContext& ctx, bool receivers, const ScannedUnitRef& unit, CUnitTreeSink& sink)
{
    // A record of the other list, or an index outside the scan limits, concerns no row here and
    // leaves the tree untouched.
    if (unit.kind != (receivers ? ScannedUnitRef::RxRecord : ScannedUnitRef::TxRecord) || unit.index < 0 ||
        unit.index >= (receivers ? MAX_SCANNED_RX : MAX_SCANNED_TX))
        return UnitRowRefresh::Unchanged;
    HTREEITEM root = sink.ChildAt(nullptr, 0);
    // The count is tested first, so the root is read only if it is the single top row. A root that
    // differs in any way belongs to another list or build.
    if (sink.ChildCount(nullptr) != 1 || sink.RowOf(root) != ListRootRow(receivers))
        return UnitRowRefresh::NeedsRebuild;
    const size_t i = static_cast<size_t>(unit.index);
    return receivers ? RefreshRecordRow(sink, ctx.m_rxRecords, unit.index, RxCount(ctx), root, ListRow(ctx.m_rxRecords[i]))
                     : RefreshRecordRow(sink, ctx.m_txRecords, unit.index, TxCount(ctx), root, ListRow(ctx.m_txRecords[i]));
}

// Takes the cheapest way that fits: the record's own row if the nodes around it are as a fresh
// build would make them, a synchronization of the whole tree if they are not, and a rebuild if the
// root is of another sort or the switcher object has changed.
UnitRowRefresh RefreshDevicesRecordRow(CScanContext& ctx, const ScannedUnitRef& unit, CUnitTreeSink& sink)
{
    const bool rx = unit.kind == ScannedUnitRef::RxRecord;
    if (unit.index < 0 || unit.index >= (rx ? MAX_SCANNED_RX : MAX_SCANNED_TX))
        return UnitRowRefresh::Unchanged;
    HTREEITEM root = sink.ChildAt(nullptr, 0);
    if (sink.ChildCount(nullptr) != 1 || sink.RowOf(root).image != RootRow(ctx).image)
        return UnitRowRefresh::NeedsRebuild;
    const int tx = TxCount(ctx), rxCount = RxCount(ctx);
    // The IP switcher node and its groups must be there as a fresh build has
    // them; where one comes or goes, the tree takes a fresh build's shape.
    HTREEITEM node = sink.ChildAt(root, 0);
    const UnitTreeRow nodeRow = node ? sink.RowOf(node) : UnitTreeRow();
    if (node && nodeRow.image == IMAGE_IP_SWITCHER && nodeRow.data.pointer != ctx.GetSwitcher(0))
        return UnitRowRefresh::NeedsRebuild;  // switchers made anew since the build
    if (!node || nodeRow.image != IMAGE_IP_SWITCHER || (tx == 0 && rxCount == 0) || sink.RowOf(root) != RootRow(ctx))
        return SyncDevicesTree(ctx, sink);
    // The places follow from the counts: with TX records the outputs heading is child 1, without
    // them child 0. With 5 TX and no RX records the node must have exactly one child.
    HTREEITEM inputs = tx > 0 ? sink.ChildAt(node, 0) : nullptr;
    HTREEITEM outputs = rxCount > 0 ? sink.ChildAt(node, tx > 0 ? 1 : 0) : nullptr;
    if (sink.ChildCount(node) != (tx > 0) + (rxCount > 0) || (inputs && sink.RowOf(inputs).image != IMAGE_INPUTS) ||
        (outputs && sink.RowOf(outputs).image != IMAGE_OUTPUTS))
        return SyncDevicesTree(ctx, sink);

    const size_t i = static_cast<size_t>(unit.index);
    // Past the shown count an empty row is passed, as RefreshRecordRow then removes the row and
    // does not look at the wanted one.
    const UnitRowRefresh result =
        rx ? RefreshRecordRow(sink, ctx.m_rxRecords, unit.index, rxCount, outputs,
                              unit.index < rxCount ? RecordRow(ctx.m_rxRecords[i], IMAGE_RX_RECORD) : UnitTreeRow())
           : RefreshRecordRow(sink, ctx.m_txRecords, unit.index, tx, inputs,
                              unit.index < tx ? RecordRow(ctx.m_txRecords[i], IMAGE_TX_RECORD) : UnitTreeRow());
    if (result == UnitRowRefresh::NeedsRebuild)
        return result;
    // The counts in the switcher's text.
    const UnitTreeRow wantNode = IpSwitcherRow(ctx);
    // The record's own result is kept when it says more; a changed heading alone turns Unchanged
    // into Updated.
    if (nodeRow != wantNode) {
        sink.SetRow(node, wantNode);
        return result == UnitRowRefresh::Unchanged ? UnitRowRefresh::Updated : result;
    }
    return result;
}

}  // namespace

int TreeRowDeviceType(const DeviceTreeItemData& data)
{
    // The kind is tested before the cast, because rows of kind Row point to records or table
    // entries and not to a CSDevice.
    if (data.kind != DeviceTreeItemData::Device || !data.pointer)
        return -1;
    return static_cast<const CSDevice*>(data.pointer)->DeviceType;
}

RecordRowTexts RowTextsOf(const ScannedUnitCommon& record) { return {record.Name, record.IpAddr, record.MacAddr}; }

HTREEITEM FillIpSystemTree(CScanContext& ctx, CDeviceTreeSink& tree, HTREEITEM parent)
{
    // No list is given, so the items go straight into the scanned objects as the rows are made.
    TreeFill fill{ctx, tree};
    return fill.Fill(parent);
}

HTREEITEM FillOverIpTree(CScanContext& ctx, CDeviceTreeSink& tree, HTREEITEM parent, bool receivers)
{
    const UnitTreeRow rootRow = ListRootRow(receivers);
    HTREEITEM root = tree.InsertItem(rootRow.text, rootRow.image, parent);
    if (!root)
        return nullptr;
    auto fill = [&](auto& records, int count) {
        // Runs over the whole table and not just the shown count, so records that have dropped out
        // of the count lose their item too.
        for (auto& r : records)
            r.TreeItem = nullptr;  // the items of an earlier build are gone
        for (int i = 0; i < count; ++i) {
            auto& r = records[static_cast<size_t>(i)];
            const UnitTreeRow row = ListRow(r);
            r.TreeItem = tree.InsertItemSorted(row.text, row.image, root);
            if (r.TreeItem)
                tree.SetItemData(r.TreeItem, row.data);
        }
    };
    if (receivers)
        fill(ctx.m_rxRecords, RxCount(ctx));
    else
        fill(ctx.m_txRecords, TxCount(ctx));
    tree.Expand(root, true);
    return root;
}

UnitRowRefresh RefreshUnitRow(CScanContext& ctx, UnitTree tree, const ScannedUnitRef& unit, CUnitTreeSink& sink)
{
    if (tree != UnitTree::Devices)
        return RefreshListRow(ctx, tree == UnitTree::Receivers, unit, sink);
    if (unit.kind != ScannedUnitRef::Device)
        return RefreshDevicesRecordRow(ctx, unit, sink);
    // The image of the single top row must fit the present scan type. Its text may differ, as the
    // synchronization below updates it.
    if (sink.ChildCount(nullptr) != 1 || sink.RowOf(sink.ChildAt(nullptr, 0)).image != RootRow(ctx).image)
        return UnitRowRefresh::NeedsRebuild;
    return SyncDevicesTree(ctx, sink);
}
