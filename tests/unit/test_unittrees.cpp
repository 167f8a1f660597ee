// The rows of the Devices, IP Receivers and IP Transmitters trees: a tree kept
// up to date one row at a time equals a tree built afresh, a change touches
// only its own row, and a tree that does not fit the state asks for a rebuild.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "device/csdevice.h"
#include "device/switchertables.h"
#include "scan/scancontext.h"
#include "scan/switcherunits.h"
#include "scan/unittrees.h"

namespace {

// A tree in memory that counts what was done to it.
class ModelTree : public CUnitTreeSink {
public:
    // Not copyable: handles are node addresses and top rows point back at this object's m_root, so
    // a copy would hold links into the original.
    ModelTree() = default;
    ModelTree(const ModelTree&) = delete;
    ModelTree& operator=(const ModelTree&) = delete;

    // The node's address serves as its HTREEITEM. Children are held through unique_ptr so that
    // this address stays the same when a vector grows or the row moves to another parent.
    struct Node {
        UnitTreeRow row;
        // Does not own. Top-level rows point at m_root, and m_root itself has null here.
        Node* parent = nullptr;
        std::vector<std::unique_ptr<Node>> children;
        bool expanded = false;
    };
    // Keeps inserts of a full build apart from the row operations of a refresh, so a test can
    // prove that a refresh did not fall back to building. Colour, data, state and expansion calls
    // are not counted.
    struct Ops {
        int builds = 0;  // InsertItem, as a full build inserts
        int sets = 0;
        int inserts = 0;
        int moves = 0;
        int deletes = 0;
        int Total() const { return builds + sets + inserts + moves + deletes; }
    };

    HTREEITEM InsertItem(const CString& text, int image, HTREEITEM parent) override
    {
        // Appends at the end, so rows inserted this way keep the order of the calls.
        return Insert(text, image, parent, N(parent).children.size());
    }
    // A plain walk from the first child, as a tree control sorts.
    HTREEITEM InsertItemSorted(const CString& text, int image, HTREEITEM parent) override
    {
        const auto& siblings = N(parent).children;
        size_t at = 0;
        // Stops at the first sibling that the new text sorts before. With a strict order, a text
        // equal to one already there lands behind it.
        while (at < siblings.size() && !TreeTextBefore(text, siblings[at]->row.text))
            ++at;
        return Insert(text, image, parent, at);
    }
    void SetItemColor(HTREEITEM item, COLORREF color) override { N(item).row.color = color; }
    void SetItemData(HTREEITEM item, const DeviceTreeItemData& data) override
    {
        N(item).row.data = data;
        // The device kind is worked out and stored at this moment, so a later change of the unit's
        // type shows in the tree after its row is set again.
        N(item).row.deviceType = TreeRowDeviceType(data);
    }
    void SetItemState(HTREEITEM item, UINT state, UINT mask) override
    {
        // Replaces the bits named in the mask and keeps the others: state 0x6000 with mask 0xF000
        // and new state 0x4000 becomes 0x4000.
        N(item).row.state = (N(item).row.state & ~mask) | (state & mask);
    }
    void Expand(HTREEITEM item, bool expand) override { N(item).expanded = expand; }

    int ChildCount(HTREEITEM parent) override { return static_cast<int>(N(parent).children.size()); }
    HTREEITEM ChildAt(HTREEITEM parent, int index) override
    {
        Node& p = N(parent);
        // An index out of range gives null, so a caller can probe for a child without asking for
        // the count first.
        return index >= 0 && index < static_cast<int>(p.children.size()) ? p.children[static_cast<size_t>(index)].get()
                                                                           : nullptr;
    }
    HTREEITEM ParentOf(HTREEITEM item) override
    {
        Node* p = N(item).parent;
        // The hidden root is reported as null, the same value that N() turns back into the root,
        // so the result can be passed on as a parent.
        return p == &m_root ? nullptr : p;
    }
    // The item must not be null, because the root has no parent whose children could be searched.
    int IndexOf(HTREEITEM item) override
    {
        const auto& siblings = N(item).parent->children;
        for (size_t i = 0; i < siblings.size(); ++i)
            if (siblings[i].get() == item)
                return static_cast<int>(i);
        return -1;
    }
    HTREEITEM FindItem(const void* object) override { return Find(m_root, object); }
    UnitTreeRow RowOf(HTREEITEM item) override { return N(item).row; }
    void SetRow(HTREEITEM item, const UnitTreeRow& row) override
    {
        // Counted even if the new row equals the old one. A test that expects no sets therefore
        // requires the refresh to compare before it writes.
        ++ops.sets;
        // Replaces the row's contents and leaves children and expansion alone.
        N(item).row = row;
    }
    HTREEITEM InsertRow(HTREEITEM parent, int index, const UnitTreeRow& row) override
    {
        ++ops.inserts;
        Node& under = N(parent);
        // An index equal to the child count is allowed and appends the row.
        EXPECT_LE(index, static_cast<int>(under.children.size()));
        auto node = std::make_unique<Node>();
        node->row = row;
        node->parent = &under;
        // The address is taken before the move, since node is empty afterwards.
        Node* raw = node.get();
        under.children.insert(under.children.begin() + index, std::move(node));
        return raw;
    }
    void MoveRow(HTREEITEM item, HTREEITEM parent, int index) override
    {
        ++ops.moves;
        // The item comes out first, so the index counts positions in the list without it: moving A
        // in A, B, C to index 2 gives B, C, A. Its children travel with it.
        std::unique_ptr<Node> node = Take(item);
        Node& under = N(parent);
        // Take() leaves the old parent in the node, and ParentOf() and IndexOf() would follow it
        // if it were not replaced here.
        node->parent = &under;
        under.children.insert(under.children.begin() + index, std::move(node));
    }
    void DeleteRow(HTREEITEM item) override
    {
        ++ops.deletes;
        // The returned pointer is dropped, which destroys the node together with everything below
        // it. Handles to any of them are invalid from here on.
        Take(item);
    }

    // One line per item: depth, text, image, object, kind, device kind, expansion.
    std::string Dump() const
    {
        // The text holds object addresses but no item handles, so two trees built from the same
        // state give equal text, while rows with equal text for different objects do not.
        std::string out;
        DumpNode(m_root, 0, out);
        return out;
    }

    void Clear()
    {
        // Destroys every node, so handles kept elsewhere, such as a record's TreeItem, must be set
        // again by a new build before they are used.
        m_root.children.clear();
        ops = {};
    }

    // The first item with this text, depth first; null when there is none.
    const Node* FindText(const std::string& text) const { return FindText(m_root, text); }
    const Node& Root() const { return m_root; }

    Ops ops;

private:
    static const Node* FindText(const Node& node, const std::string& text)
    {
        for (const auto& child : node.children) {
            // A node is tested before its children and these before its next sibling. When a text
            // occurs more than once, as "4K VOIP Inputs (TX)" does under the switcher and under
            // the units without one, the upper one is returned.
            if (child->row.text.ToUtf8() == text)
                return child.get();
            if (const Node* found = FindText(*child, text))
                return found;
        }
        return nullptr;
    }
    // A null item stands for the root, which lets top-level rows go through the same code as
    // nested ones.
    Node& N(HTREEITEM item) { return item ? *static_cast<Node*>(item) : m_root; }
    HTREEITEM Insert(const CString& text, int image, HTREEITEM parent, size_t at)
    {
        // Both ways of inserting in a full build end here, so a single counter covers them.
        ++ops.builds;
        Node& under = N(parent);
        auto node = std::make_unique<Node>();
        node->parent = &under;
        node->row.text = text;
        node->row.image = image;
        Node* raw = node.get();
        under.children.insert(under.children.begin() + static_cast<std::ptrdiff_t>(at), std::move(node));
        return raw;
    }
    HTREEITEM Find(Node& node, const void* object)
    {
        for (auto& child : node.children) {
            // Returns the first row of an object in tree order. An object with several rows, such
            // as an output shown in the list and in a wall, is found at the first one.
            if (child->row.data.pointer == object)
                return child.get();
            if (HTREEITEM found = Find(*child, object))
                return found;
        }
        return nullptr;
    }
    std::unique_ptr<Node> Take(HTREEITEM item)
    {
        auto& siblings = N(item).parent->children;
        // The item has to be among its parent's children; the result is used without a check for
        // the end.
        auto at = std::find_if(siblings.begin(), siblings.end(), [&](const auto& n) { return n.get() == item; });
        // Ownership moves out before the erase, which then removes an empty slot and leaves the
        // node alive.
        std::unique_ptr<Node> node = std::move(*at);
        siblings.erase(at);
        return node;
    }
    static void DumpNode(const Node& node, int depth, std::string& out)
    {
        for (const auto& c : node.children) {
            // The state is shifted down by 12 bits, which is where the rows in these tests carry
            // their value, for example 6u << 12. The expansion mark is added for rows with
            // children, so a flag left on an empty node makes no difference.
            out += std::string(static_cast<size_t>(depth) * 2, ' ') + c->row.text.ToUtf8() + " |" +
                   std::to_string(c->row.image) + "|" + std::to_string(reinterpret_cast<uintptr_t>(c->row.data.pointer)) +
                   "|" + std::to_string(c->row.data.kind) + "|" + std::to_string(c->row.deviceType) + "|" +
                   std::to_string(c->row.color) + "|" + std::to_string(c->row.state >> 12) +
                   (c->children.empty() ? "" : (c->expanded ? "|+" : "|-")) + "\n";
            DumpNode(*c, depth + 1, out);
        }
    }

    // Holds the top-level rows. Its own row is unused and Dump() does not print it.
    Node m_root;
};

// TreeOf() and the expected counts in the tests use the enum's value as an index, so the values
// have to be 0 to 2, and the order Devices, Receivers, Transmitters is the one the count tables
// follow.
constexpr UnitTree kTrees[] = {UnitTree::Devices, UnitTree::Receivers, UnitTree::Transmitters};

const char* Name(UnitTree t)
{
    return t == UnitTree::Devices ? "Devices" : t == UnitTree::Receivers ? "Receivers" : "Transmitters";
}

// The scan state and the three trees built from it.
class UnitTrees : public ::testing::Test {
protected:
    // The Devices tree has switcher nodes, so the switchers must exist before any build.
    UnitTrees() { ctx.RecreateSwitchers(nullptr, 1); }

    ModelTree& TreeOf(UnitTree t) { return trees[static_cast<int>(t)]; }
    void Build(UnitTree t, ModelTree& into)
    {
        if (t == UnitTree::Devices)
            FillIpSystemTree(ctx, into, nullptr);
        else
            FillOverIpTree(ctx, into, nullptr, t == UnitTree::Receivers);
    }
    void BuildAll()
    {
        for (UnitTree t : kTrees) {
            TreeOf(t).Clear();
            Build(t, TreeOf(t));
            // Zeroed after the build, so that what the counters show later is the work of
            // refreshes alone.
            TreeOf(t).ops = {};
        }
    }
    // A fresh build of the tree, leaving the records' items with the kept tree.
    std::string Fresh(UnitTree t)
    {
        // Building writes the new items into the records. They are saved first and put back in the
        // same order, transmitters and then receivers, with one index running through both.
        std::vector<HTREEITEM> items;
        for (auto& r : ctx.m_txRecords)
            items.push_back(r.TreeItem);
        for (auto& r : ctx.m_rxRecords)
            items.push_back(r.TreeItem);
        // This tree dies at the end of the function, so records left with its items would point to
        // freed nodes.
        ModelTree fresh;
        Build(t, fresh);
        size_t i = 0;
        for (auto& r : ctx.m_txRecords)
            r.TreeItem = items[i++];
        for (auto& r : ctx.m_rxRecords)
            r.TreeItem = items[i++];
        return fresh.Dump();
    }
    // Refreshes the unit in every tree, including those that do not show it; these are expected to
    // stay as they are. The results, when wanted, come one per tree in the order of kTrees.
    void RefreshAll(const ScannedUnitRef& unit, std::vector<UnitRowRefresh>* results = nullptr)
    {
        for (UnitTree t : kTrees) {
            const UnitRowRefresh r = RefreshUnitRow(ctx, t, unit, TreeOf(t));
            if (results)
                results->push_back(r);
        }
    }

    ScannedTxRecord& AddTx(const std::string& name, const std::string& ip)
    {
        ScannedTxRecord& r = ctx.m_txRecords[static_cast<size_t>(ctx.m_nTxCount++)];
        // A slot past the count can still hold values of a removed record, so it is cleared before
        // it is used again.
        r.Reset();
        r.Name = CString::FromUtf8(name);
        r.IpAddr = CString::FromUtf8(ip);
        return r;
    }
    ScannedRxRecord& AddRx(const std::string& name, const std::string& ip)
    {
        ScannedRxRecord& r = ctx.m_rxRecords[static_cast<size_t>(ctx.m_nRxCount++)];
        r.Reset();
        r.Name = CString::FromUtf8(name);
        r.IpAddr = CString::FromUtf8(ip);
        return r;
    }
    CSDevice* NewDevice(int type, const std::string& name, const std::string& ip)
    {
        // The caller has to put the device into a list, or into gone, since nothing else will
        // delete it.
        auto* d = new CSDevice();
        d->DeviceType = type;
        d->ModelName = CString::FromUtf8("Model" + std::to_string(type));
        d->DeviceName = CString::FromUtf8(name);
        d->MainIPAddress = CString::FromUtf8(ip);
        return d;
    }
    // Goes by the type the device has now. When a type changes, the old list must be fetched
    // before the new type is set.
    std::vector<CSDevice*>& ListFor(int type)
    {
        return IsEncoderType(type) ? ctx.m_arrEncoders : IsDecoderType(type) ? ctx.m_arrDecoders : ctx.m_arrProducts;
    }

    CScanContext ctx;
    ModelTree trees[3];
    // A removed device is still handed to the refresh, and the trees may still hold its address,
    // so it must outlive its place in the list.
    std::vector<std::unique_ptr<CSDevice>> gone;  // taken out of the lists, still compared against
};

}  // namespace

// Random sequences of the changes the program makes to the tables and lists,
// each followed by the refresh of the units it changed: after every step each
// tree equals a fresh build, no step needed one, and every IP list record
// knows its item.
TEST_F(UnitTrees, RowByRowEqualsAFullBuildAfterAnySequence)
{
    // Fixed seeds make a failing sequence repeat on the next run, and the traces name the seed and
    // the step.
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        // Gives 0 to n - 1. n must be above 0, which is why the cases below leave early when there
        // is nothing to pick from.
        auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
        auto all = [&]() {
            std::vector<CSDevice*> devices;
            for (auto* list : {&ctx.m_arrEncoders, &ctx.m_arrDecoders, &ctx.m_arrProducts})
                devices.insert(devices.end(), list->begin(), list->end());
            return devices;
        };
        // Starts the next seed from an empty state. The devices go first, and BuildAll() below
        // replaces the trees that still refer to them.
        for (auto* list : {&ctx.m_arrEncoders, &ctx.m_arrDecoders, &ctx.m_arrProducts})
            CScanContext::DeleteDevices(*list);
        ctx.EmptyTables();
        ctx.RecreateSwitchers(nullptr, 1);
        AddTx("Enc0", "10.0.0.1");
        AddRx("Dec0", "10.0.1.1");
        BuildAll();
        // Goes into names and addresses, so a value written in one step differs from the values of
        // earlier steps.
        int serial = 0;
        // Encoders and decoders of several types and three types for the products list, so devices
        // can move between the lists as well as within them.
        const int types[] = {37, 38, 39, 40, 41, 42, 24, 28, 32};

        for (int step = 0; step < 250; ++step) {
            std::vector<ScannedUnitRef> changed;
            const std::string n = std::to_string(++serial);
            std::string what;
            // New devices take two of the ten values and removal takes one, so the lists tend to
            // grow during a run.
            switch (pick(10)) {
            case 0:
                what = "new encoder record";
                AddTx("Enc" + n, "10.0.0." + n);
                changed.push_back(ScannedUnitRef::Tx(ctx.m_nTxCount - 1));
                break;
            case 1:
                what = "new decoder record";
                // About one decoder in four gets an empty name, which covers rows without a name.
                AddRx(pick(4) ? "Dec" + n : "", "10.0.1." + n);
                changed.push_back(ScannedUnitRef::Rx(ctx.m_nRxCount - 1));
                break;
            case 2: {
                what = "record field";
                const bool rx = pick(2) == 0;
                const int count = rx ? ctx.m_nRxCount : ctx.m_nTxCount;
                if (count == 0)
                    break;
                const int i = pick(count);
                // Both record types are reached through their common base, so one statement can
                // change a field of either.
                ScannedUnitCommon& r = rx ? static_cast<ScannedUnitCommon&>(ctx.m_rxRecords[static_cast<size_t>(i)])
                                          : ctx.m_txRecords[static_cast<size_t>(i)];
                // The third field, the MAC address, is not shown in any tree, so some changes must
                // leave every row as it is.
                const int field = pick(3);
                (field == 0 ? r.Name : field == 1 ? r.IpAddr : r.MacAddr) = CString::FromUtf8("v" + n);
                changed.push_back(rx ? ScannedUnitRef::Rx(i) : ScannedUnitRef::Tx(i));
                break;
            }
            case 3: {
                what = "record removed";
                const bool rx = pick(2) == 0;
                // A reference, so the decrement further down changes the count in the context
                // itself.
                int& count = rx ? ctx.m_nRxCount : ctx.m_nTxCount;
                if (count == 0)
                    break;
                const int k = pick(count);
                // Closes the gap by copying every later record down one slot, as the table has to
                // stay without holes.
                for (int i = k; i + 1 < count; ++i) {
                    if (rx)
                        ctx.m_rxRecords[static_cast<size_t>(i)] = ctx.m_rxRecords[static_cast<size_t>(i + 1)];
                    else
                        ctx.m_txRecords[static_cast<size_t>(i)] = ctx.m_txRecords[static_cast<size_t>(i + 1)];
                }
                // Runs to the old count, so the slot that falls out of the table is reported too
                // and its row can go. With five records and k = 2, records 3 and 4 move to slots 2
                // and 3, slots 2, 3 and 4 are reported, and the count becomes 4.
                for (int i = k; i < count; ++i)
                    changed.push_back(rx ? ScannedUnitRef::Rx(i) : ScannedUnitRef::Tx(i));
                --count;
                break;
            }
            case 4:
            case 5: {
                what = "new device";
                const int type = types[pick(9)];
                CSDevice* d = NewDevice(type, "Unit" + n, "10.0.2." + n);
                std::vector<CSDevice*>& list = ListFor(type);
                // Inserting anywhere from the front to the end shows that a row's place does not
                // depend on the device being the newest.
                list.insert(list.begin() + pick(static_cast<int>(list.size()) + 1), d);
                changed.push_back(ScannedUnitRef::Of(d));
                break;
            }
            case 6: {
                what = "device field";
                const auto devices = all();
                if (devices.empty())
                    break;
                CSDevice* d = devices[static_cast<size_t>(pick(static_cast<int>(devices.size())))];
                switch (pick(4)) {
                // One time in three the new name is empty; otherwise it has spaces around it,
                // which the trees must treat the same way in a refresh and in a build.
                case 0: d->NewDeviceName = CString::FromUtf8(pick(3) ? " New" + n + " " : ""); break;
                case 1: d->DeviceName = CString::FromUtf8("Name" + n); break;
                case 2: d->NewMainIPAddress = CString::FromUtf8("10.0.3." + n); break;
                default: d->ModelName = CString::FromUtf8("Model" + n); break;
                }
                changed.push_back(ScannedUnitRef::Of(d));
                break;
            }
            case 7: {
                what = "device changes family or kind";
                const auto devices = all();
                if (devices.empty())
                    break;
                CSDevice* d = devices[static_cast<size_t>(pick(static_cast<int>(devices.size())))];
                // Fetched before the type changes on the next line, because afterwards ListFor()
                // could return a list that does not hold the device.
                std::vector<CSDevice*>& from = ListFor(d->DeviceType);
                d->DeviceType = types[pick(9)];
                from.erase(std::find(from.begin(), from.end(), d));
                std::vector<CSDevice*>& to = ListFor(d->DeviceType);
                // The new list may be the old one, when the type stays the same or changes within
                // its kind; the device then just changes its place.
                to.insert(to.begin() + pick(static_cast<int>(to.size()) + 1), d);
                changed.push_back(ScannedUnitRef::Of(d));
                break;
            }
            case 8: {
                what = "device moves in its list";
                std::vector<CSDevice*>& list = *std::vector<std::vector<CSDevice*>*>{
                    &ctx.m_arrEncoders, &ctx.m_arrDecoders, &ctx.m_arrProducts}[static_cast<size_t>(pick(3))];
                // One device has no other place to go.
                if (list.size() < 2)
                    break;
                CSDevice* d = list[static_cast<size_t>(pick(static_cast<int>(list.size())))];
                list.erase(std::find(list.begin(), list.end(), d));
                // The size is read after the erase, so the extra 1 stands for the end of the
                // shortened list. The device may also land where it was.
                list.insert(list.begin() + pick(static_cast<int>(list.size()) + 1), d);
                changed.push_back(ScannedUnitRef::Of(d));
                break;
            }
            default: {
                what = "device removed";
                const auto devices = all();
                if (devices.empty())
                    break;
                CSDevice* d = devices[static_cast<size_t>(pick(static_cast<int>(devices.size())))];
                std::vector<CSDevice*>& from = ListFor(d->DeviceType);
                from.erase(std::find(from.begin(), from.end(), d));
                // Kept instead of deleted, because the refresh below still gets its address to
                // find and remove its row.
                gone.emplace_back(d);
                changed.push_back(ScannedUnitRef::Of(d));
                break;
            }
            }
            SCOPED_TRACE("step " + std::to_string(step) + ": " + what);
            // The state already holds the whole change when the first refresh runs, so after a
            // removal the trees go through steps where some rows are still out of date. None of
            // these may ask for a rebuild.
            for (const ScannedUnitRef& unit : changed) {
                std::vector<UnitRowRefresh> results;
                RefreshAll(unit, &results);
                for (UnitRowRefresh r : results)
                    ASSERT_NE(r, UnitRowRefresh::NeedsRebuild);
            }
            // The main check: text, order, colours, states, objects and expansion all have to
            // match a tree made from nothing.
            for (UnitTree t : kTrees)
                ASSERT_EQ(TreeOf(t).Dump(), Fresh(t)) << Name(t);
            // A record that moved to another slot must point to the row that now stands for that
            // slot. The tree's own search by the record's address gives the expected item.
            for (int i = 0; i < ctx.m_nTxCount; ++i)
                ASSERT_EQ(ctx.m_txRecords[static_cast<size_t>(i)].TreeItem,
                          TreeOf(UnitTree::Transmitters).FindItem(&ctx.m_txRecords[static_cast<size_t>(i)]));
            for (int i = 0; i < ctx.m_nRxCount; ++i)
                ASSERT_EQ(ctx.m_rxRecords[static_cast<size_t>(i)].TreeItem,
                          TreeOf(UnitTree::Receivers).FindItem(&ctx.m_rxRecords[static_cast<size_t>(i)]));
            for (UnitTree t : kTrees)
                ASSERT_EQ(TreeOf(t).ops.builds, 0) << Name(t);
        }
    }
}

// Each change touches one row of each tree that shows the unit, and no other.
TEST_F(UnitTrees, AChangeTouchesOnlyItsOwnRow)
{
    for (int i = 0; i < 4; ++i) {
        AddTx("Enc" + std::to_string(i), "10.0.0." + std::to_string(i));
        AddRx("Dec" + std::to_string(i), "10.0.1." + std::to_string(i));
    }
    CSDevice* enc = NewDevice(37, "Enc", "10.0.2.1");
    ctx.m_arrEncoders.push_back(enc);
    ctx.m_arrDecoders.push_back(NewDevice(40, "Dec", "10.0.2.2"));
    CSDevice* box = NewDevice(32, "Box", "10.0.2.3");
    ctx.m_arrProducts.push_back(box);

    struct Case {
        const char* what;
        // Makes the change when it is called and returns the unit to refresh. Counts such as
        // m_nTxCount - 1 are therefore read at that moment and not when the table is written.
        std::function<ScannedUnitRef()> change;
        // Per tree (Devices, Receivers, Transmitters): sets, inserts, moves, deletes.
        std::array<std::array<int, 4>, 3> ops;
    };
    // The cases build on each other: every one starts from the state the earlier ones left, so
    // adding or reordering cases can change the counts of later ones.
    const Case cases[] = {
        {"decoder renamed",
         [&] {
             ctx.m_rxRecords[2].Name = u"Hall";
             return ScannedUnitRef::Rx(2);
         },
         {{{1, 0, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 0}}}},
        {"encoder's MAC address: no tree shows it",
         [&] {
             ctx.m_txRecords[1].MacAddr = u"00:11:22:33:44:55";
             return ScannedUnitRef::Tx(1);
         },
         {{{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}}},
        {"encoder renamed to sort first: its row moves, the switcher node stays",
         [&] {
             ctx.m_txRecords[3].IpAddr = u"10.0.0.0";
             ctx.m_txRecords[3].Name = u"Aa";
             return ScannedUnitRef::Tx(3);
         },
         {{{1, 0, 1, 0}, {0, 0, 0, 0}, {1, 0, 1, 0}}}},
        {"a value no row shows",
         [&] {
             ctx.m_rxRecords[0].LanSt = 1;
             return ScannedUnitRef::Rx(0);
         },
         {{{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}}},
        {"new encoder record",
         [&] {
             AddTx("Enc9", "10.0.0.9");
             return ScannedUnitRef::Tx(ctx.m_nTxCount - 1);
         },
         // The row, and the counts in the switcher's text.
         {{{1, 1, 0, 0}, {0, 0, 0, 0}, {0, 1, 0, 0}}}},
        {"new decoder record",
         [&] {
             AddRx("Dec9", "10.0.1.9");
             return ScannedUnitRef::Rx(ctx.m_nRxCount - 1);
         },
         {{{1, 1, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, 0}}}},
        {"4K encoder becomes an NX5700 one",
         [&] {
             // Both types are encoders, so the device stays in the same list and just its family
             // changes.
             enc->DeviceType = 39;
             return ScannedUnitRef::Of(enc);
         },
         // Its row moves to the NX5700 node; the 4K node, left empty, goes.
         {{{1, 0, 2, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}}}},
        {"control box renamed",
         [&] {
             box->DeviceName = u"Stage";
             return ScannedUnitRef::Of(box);
         },
         {{{1, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}}},
        {"control box taken out of the list",
         [&] {
             ctx.m_arrProducts.clear();
             // Keeps the box alive for the refresh that follows, which is given its address
             // although no list holds it any more.
             gone.emplace_back(box);
             return ScannedUnitRef::Of(box);
         },
         {{{0, 0, 0, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}}}},
        {"a switcher is no unit row",
         [&] { return ScannedUnitRef::Of(ctx.GetSwitcher(1)); },
         {{{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}}},
    };
    // Runs before any of the changes, as the lambdas above have been written down but not called
    // yet.
    BuildAll();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared per case, so the expected numbers are for one change and not a running total.
        for (UnitTree t : kTrees)
            TreeOf(t).ops = {};
        RefreshAll(c.change());
        for (UnitTree t : kTrees) {
            const ModelTree::Ops& o = TreeOf(t).ops;
            const auto& want = c.ops[static_cast<size_t>(t)];
            // The extra parentheses keep the macro from splitting its arguments at the commas
            // inside the braces.
            EXPECT_EQ((std::array<int, 4>{o.sets, o.inserts, o.moves, o.deletes}), want) << Name(t);
            EXPECT_EQ(o.builds, 0) << Name(t);
            // The right number of operations does not prove the right result, so the tree is
            // compared with a fresh build as well.
            EXPECT_EQ(TreeOf(t).Dump(), Fresh(t)) << Name(t);
        }
    }
}

// A tree that is not the one built from this state around the row is not
// patched: the caller builds it again.
TEST_F(UnitTrees, ATreeThatDoesNotFitAsksForARebuild)
{
    AddTx("Enc0", "10.0.0.1");
    AddRx("Dec0", "10.0.1.1");

    // A tree that was never filled has no node the row could go under.
    ModelTree empty;
    EXPECT_EQ(RefreshUnitRow(ctx, UnitTree::Devices, ScannedUnitRef::Rx(0), empty), UnitRowRefresh::NeedsRebuild)
        << "no switcher nodes";

    BuildAll();
    // The rows of this record stay missing, so when the next one is refreshed, the tree has fewer
    // rows before it than the table has records.
    AddTx("Enc1", "10.0.0.2");  // never refreshed
    AddTx("Enc2", "10.0.0.3");
    for (UnitTree t : {UnitTree::Devices, UnitTree::Transmitters})
        EXPECT_EQ(RefreshUnitRow(ctx, t, ScannedUnitRef::Tx(2), TreeOf(t)), UnitRowRefresh::NeedsRebuild)
            << "a row before it is missing: " << Name(t);

    // Brings the trees in line with the state again, so that the new switcher objects are the one
    // thing that does not fit in the last part.
    BuildAll();
    // The switcher rows still hold the addresses of the old objects, so no row can be found for
    // the new ones.
    ctx.RecreateSwitchers(nullptr, 1);  // new switcher objects, tree not rebuilt
    EXPECT_EQ(RefreshUnitRow(ctx, UnitTree::Devices, ScannedUnitRef::Tx(0), TreeOf(UnitTree::Devices)),
              UnitRowRefresh::NeedsRebuild);
    // The refusal must come before the first change to the tree; half a patch would be worse than
    // none.
    EXPECT_EQ(TreeOf(UnitTree::Devices).ops.Total(), 0);
}

// The Devices tree's own texts, images, states and colours for the cases
// that decide its shape.
TEST_F(UnitTrees, DevicesTreeShowsScanSwitchersUnitsAndDevices)
{
    // Gives an empty list for a missing node, so a failed search shows as a difference in the
    // comparison instead of a crash.
    auto texts = [](const ModelTree::Node* node) {
        std::vector<std::string> out;
        if (node)
            for (const auto& c : node->children)
                out.push_back(c->row.text.ToUtf8());
        return out;
    };
    // Nothing found: the root alone, its text from the scan's kind.
    struct RootCase {
        int type, terminated;
        const char* text;
        int image;
    };
    // A network scan shows this address padded to three digits per part with the last part masked:
    // 192.168.001.***. The kinds without a network ignore it.
    ctx.m_strScannedNetwork = u"192.168.1.77";
    for (const RootCase& c : {RootCase{SCAN_NONE, 0, "Read from File", 1}, RootCase{SCAN_NETWORK, 0, "192.168.001.***", 0},
                              RootCase{SCAN_ADD, 1, "192.168.001.*** (Terminated)", 0},
                              RootCase{SCAN_SINGLE_IP, 0, "Single Direct Connection", 1},
                              RootCase{SCAN_NONE, 1, "Read from File (Terminated)", 1}}) {
        ctx.m_nScanType = c.type;
        ctx.m_bScanTerminated = c.terminated;
        ModelTree tree;
        ASSERT_NE(FillIpSystemTree(ctx, tree, nullptr), nullptr);
        ASSERT_EQ(tree.Root().children.size(), 1u);
        const ModelTree::Node& root = *tree.Root().children[0];
        EXPECT_EQ(root.row.text.ToUtf8(), c.text);
        EXPECT_EQ(root.row.image, c.image);
        // In a Windows tree view, bits 12 to 15 of the state hold the state image index, so this
        // is index 6; the scanned records below have 4.
        EXPECT_EQ(root.row.state, 6u << 12);
        EXPECT_TRUE(root.children.empty());
    }
    // Back to a scan kind of none, so the rest of the test does not depend on the last case of the
    // loop.
    ctx.m_nScanType = SCAN_NONE;
    ctx.m_bScanTerminated = 0;

    // Scanned records: sorted by their text, coloured by their flags.
    AddTx("Enc", "10.0.0.20");
    AddTx("Mute", "10.0.0.3").ConnFlag = 21;
    AddTx("Bound", "10.0.0.100").FileFlag = 1;
    // A 4K switcher of one input and two outputs, the second an empty slot in a wall.
    CSDevice* sw = ctx.GetSwitcher(1);
    ASSERT_TRUE(CSwitcherTables(*sw).InitSwitcher(u"4K", 1, 2, 1));
    // The same address as the encoder "Stage" below, which binds that unit to this input.
    sw->Inputs[0]->IP = u"10.0.2.1";
    // No unit in the lists has this address, so the output is shown as a placeholder.
    sw->Outputs[0]->IP = u"10.0.2.9";
    sw->Outputs[0]->Name = u"Left";
    sw->Outputs[1]->IP = u"0.0.0.0";
    sw->Outputs[1]->Name = u"Spare";
    auto wall = std::make_unique<VideoWallInfo>();
    wall->Name = u"Hall";
    wall->MainHor = 2;
    wall->MainVer = 1;
    // The wall covers outputs 1 and 2, so the empty slot belongs to it.
    wall->MainFirst = 1;
    sw->VideoWalls.push_back(std::move(wall));
    CSDevice* enc = NewDevice(37, "Stage", "10.0.2.1");
    enc->SystemID = 3;
    enc->Flags = 0x1;
    ctx.m_arrEncoders.push_back(enc);
    CSDevice* boot = NewDevice(38, "Boot", "10.0.2.5");  // answers no entry
    // A system ID of -1 gives the prefix "BL. " where other units show their number in two digits.
    boot->SystemID = -1;
    ctx.m_arrDecoders.push_back(boot);
    // An NX5700 switcher without inputs is not shown; its unit is one of no switcher.
    ASSERT_TRUE(CSwitcherTables(*ctx.GetSwitcher(2)).InitSwitcher(u"5700", 0, 1, 1));
    ctx.m_arrDecoders.push_back(NewDevice(40, "Far", "10.0.2.7"));
    // Other devices: a presentation-mode box makes the group "Jack&Deliver".
    CSDevice* box = NewDevice(32, "Model32", "10.0.3.2");
    box->MainVersionNumber = 20000;
    ctx.m_arrProducts.push_back(box);
    ctx.m_arrProducts.push_back(NewDevice(34, "Desk", "10.0.3.1"));
    ctx.m_arrProducts.push_back(NewDevice(2, "Matrix", "10.0.3.3"));
    // A type that belongs to no group: the device does not appear among the groups checked below.
    ctx.m_arrProducts.push_back(NewDevice(0, "Nobody", "10.0.3.4"));

    ModelTree tree;
    FillIpSystemTree(ctx, tree, nullptr);
    const ModelTree::Node& root = *tree.Root().children[0];
    // The counts in the first text are those of the scanned records, three transmitters and no
    // receivers, and in the second those of the switcher's tables.
    EXPECT_EQ(texts(&root), (std::vector<std::string>{"Video Over IP Switcher 3x0", "4K Video Over IP Switcher 1x2",
                                                      "Other 4K VOIP Devices", "Other NX5700 VOIP Devices",
                                                      "Jack&Deliver", "Switchers"}));
    const ModelTree::Node* txGroup = tree.FindText("Inputs (TX)");
    ASSERT_NE(txGroup, nullptr);
    EXPECT_EQ(texts(txGroup), (std::vector<std::string>{"010.000.000.003 (Mute)", "010.000.000.020 (Enc)",
                                                        "010.000.000.100 (Bound)"}));
    EXPECT_EQ(txGroup->children[0]->row.color, TREE_COLOR_RED);
    EXPECT_EQ(txGroup->children[1]->row.color, TREE_COLOR_BLACK);
    EXPECT_EQ(txGroup->children[2]->row.color, TREE_COLOR_GREEN);
    EXPECT_EQ(txGroup->children[0]->row.state, 4u << 12);
    // There are no receiver records, so the group is left out instead of shown empty.
    EXPECT_EQ(tree.FindText("Outputs (RX)"), nullptr);

    // The 4K switcher: its bound input as the unit's row, its outputs as
    // placeholders, the empty slot only in the wall.
    EXPECT_EQ(texts(tree.FindText("4K VOIP Inputs (TX)")), (std::vector<std::string>{"03. 010.000.002.001 (Stage)"}));
    const ModelTree::Node* unitRow = tree.FindText("03. 010.000.002.001 (Stage)");
    EXPECT_EQ(unitRow->row.image, 20);
    EXPECT_EQ(unitRow->row.color, TREE_COLOR_PURPLE) << "it holds no switch data of its own";
    EXPECT_EQ(unitRow->row.data.pointer, enc);
    // The unit and the switcher's input are both given the same item, so the row can be reached
    // from either side.
    EXPECT_EQ(enc->TreeItems[0], unitRow);
    EXPECT_EQ(sw->Inputs[0]->TreeItem, unitRow);
    // Building the tree also links: the unit's bit 0x10 and the input's Link were not set by the
    // test.
    EXPECT_TRUE(enc->Flags & 0x10);
    EXPECT_EQ(sw->Inputs[0]->Link, 1);
    const ModelTree::Node* outputs = tree.FindText("4K VOIP Outputs (RX)");
    // The spare output is absent from this list and appears in the wall alone, while "Left" is
    // shown in both places.
    EXPECT_EQ(texts(outputs), (std::vector<std::string>{"01. 010.000.002.009 (Left)", "VW (2x1) - Hall"}));
    EXPECT_EQ(outputs->children[0]->row.color, TREE_COLOR_RED);
    EXPECT_EQ(outputs->children[0]->row.image, 23);
    const ModelTree::Node* wallNode = outputs->children[1].get();
    EXPECT_EQ(wallNode->row.image, 13);
    EXPECT_EQ(sw->VideoWalls[0]->TreeItem, wallNode);
    EXPECT_EQ(texts(wallNode), (std::vector<std::string>{"01. 010.000.002.009 (Left)", "02. 000.000.000.000 (Spare)"}));
    EXPECT_EQ(wallNode->children[1]->row.image, 14);
    EXPECT_EQ(wallNode->children[1]->row.state, 6u << 12);
    EXPECT_EQ(wallNode->children[1]->row.color, TREE_COLOR_RED);

    // Units of no switcher; a unit in its bootloader shows "BL. ".
    const ModelTree::Node* other4k = tree.FindText("Other 4K VOIP Devices");
    EXPECT_EQ(texts(other4k), (std::vector<std::string>{"4K VOIP Inputs (TX)", "4K VOIP Outputs (RX)"}));
    EXPECT_EQ(texts(other4k->children[1].get()), (std::vector<std::string>{"BL. 010.000.002.005 (Boot)"}));
    EXPECT_EQ(other4k->children[1]->children[0]->row.state, 6u << 12);
    // The NX5700 switcher has an output table but no inputs, so it has no node of its own, and
    // this unit goes under the devices without a switcher.
    EXPECT_EQ(texts(tree.FindText("NX5700 VOIP Outputs (DEC)")), (std::vector<std::string>{"00. 010.000.002.007 (Far)"}));

    // The device groups: sorted rows, the name in quotes where it is not the model's.
    EXPECT_EQ(texts(tree.FindText("Jack&Deliver")),
              (std::vector<std::string>{"010.000.003.001 (Model34 \"Desk\")", "010.000.003.002 (Model32)"}));
    EXPECT_EQ(texts(tree.FindText("Switchers")), (std::vector<std::string>{"010.000.003.003 (Model2 \"Matrix\")"}));
    EXPECT_EQ(tree.FindText("Processors"), nullptr);

    // A controller found first makes "Controllers"; the box then goes under it.
    std::swap(ctx.m_arrProducts[0], ctx.m_arrProducts[1]);
    ModelTree again;
    FillIpSystemTree(ctx, again, nullptr);
    EXPECT_EQ(texts(again.FindText("Controllers")),
              (std::vector<std::string>{"010.000.003.001 (Model34 \"Desk\")", "010.000.003.002 (Model32)"}));
    EXPECT_EQ(again.FindText("Jack&Deliver"), nullptr);

    // The lists hold plain pointers, so the test deletes the devices it created.
    for (auto* list : {&ctx.m_arrEncoders, &ctx.m_arrDecoders, &ctx.m_arrProducts})
        CScanContext::DeleteDevices(*list);
}

// A unit whose own switch data differs from the switcher's shows purple.
TEST_F(UnitTrees, RelinkMarksUnitsWhoseSwitchDataDiffers)
{
    CSDevice* sw = ctx.GetSwitcher(1);
    ASSERT_TRUE(CSwitcherTables(*sw).InitSwitcher(u"4K", 2, 0, 1));
    sw->Inputs[0]->IP = u"10.0.2.1";
    sw->Inputs[1]->IP = u"10.0.2.2";
    CSDevice* same = NewDevice(37, "A", "10.0.2.1");
    ASSERT_TRUE(CSwitcherTables(*same).InitSwitcher(u"own", 2, 0, 1));
    // Copies addresses and names, so this unit's own data agrees with the switcher's and no
    // difference bit is expected.
    for (size_t i = 0; i < 2; ++i) {
        same->Inputs[i]->IP = sw->Inputs[i]->IP;
        same->Inputs[i]->Name = sw->Inputs[i]->Name;
    }
    CSDevice* fewer = NewDevice(41, "B", "10.0.2.2");
    // One input where the switcher has two, which is the difference behind bit 0x100.
    ASSERT_TRUE(CSwitcherTables(*fewer).InitSwitcher(u"own", 1, 0, 1));
    ctx.m_arrEncoders = {same, fewer};
    // Set beforehand to show that linking clears old difference bits and does not just add new
    // ones.
    same->Flags = 0x800;  // an old difference goes
    Relink4kSwitcherUnits(ctx);
    EXPECT_EQ(same->Flags, 0x10);
    EXPECT_EQ(fewer->Flags, 0x10 | 0x100);
    // The index is the unit's position in the encoder list: fewer is the second entry, so 1.
    EXPECT_EQ(sw->Inputs[1]->Index, 1);
    // The count still agrees but one name and one address no longer do. Bits 0x200 and 0x400 are
    // therefore expected together, without 0x100; the test does not tell which bit stands for
    // which.
    same->Inputs[1]->Name = u"Renamed";
    same->Inputs[0]->IP = u"10.0.9.9";
    Relink4kSwitcherUnits(ctx);
    EXPECT_EQ(same->Flags, 0x10 | 0x200 | 0x400);

    ModelTree tree;
    FillIpSystemTree(ctx, tree, nullptr);
    const ModelTree::Node* inputs = tree.FindText("4K VOIP Inputs (TX)");
    ASSERT_NE(inputs, nullptr);
    ASSERT_EQ(inputs->children.size(), 2u);
    // Both units stay bound to their inputs although their data differs. The colour is the sign of
    // the difference, and the rows keep their place.
    EXPECT_EQ(inputs->children[0]->row.color, TREE_COLOR_PURPLE);
    EXPECT_EQ(inputs->children[1]->row.color, TREE_COLOR_PURPLE);
    CScanContext::DeleteDevices(ctx.m_arrEncoders);
}
