// The check-box tree of the IP-device panes, and the Devices, IP Receivers
// and IP Transmitters panes of the real frame over a small set of units: a
// box toggles only through its lock handler and only where it is shown, a
// click elsewhere selects, and the panes show the switchers' units with their
// colours and state marks.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStyleOptionViewItem>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/framecommands.h"
#include "app/mainfrm.h"
#include "device/csdevice.h"
#include "device/switchertables.h"
#include "tests/support/mouseevents.h"
#include "tests/support/programfolders.h"
#include "tests/support/qtpump.h"
#include "tests/support/tempfolder.h"
#include "ui/overipview.h"
#include "ui/sprojectview.h"
#include "ui/statetreectrl.h"
#include "ui/treesink.h"

namespace {

struct LockCall {
    HTREEITEM item;
    bool locked;
    bool operator==(const LockCall&) const = default;
};

struct StateTree : ::testing::Test {
    CStateTreeCtrl tree;
    std::vector<LockCall> calls;
    std::vector<UINT> commands;
    int object = 0;

    void SetUp() override
    {
        tree.setHeaderHidden(true);
        tree.m_bRootSelect = 1;  // the items below are top-level ones
        tree.SetLockHandler([this](HTREEITEM item, bool locked, bool) { calls.push_back({item, locked}); });
        tree.SetCommandHandler([this](UINT id) { commands.push_back(id); });
    }
    HTREEITEM Add(const char* text, int image, int state, bool data)
    {
        HTREEITEM item = tree.InsertItemWithState(CString::FromUtf8(text), image, image, state, nullptr);
        if (data)
            tree.SetItemData(item, reinterpret_cast<uintptr_t>(&object));
        return item;
    }
    void Show()
    {
        tree.resize(300, 200);
        tree.show();
        ASSERT_TRUE(zvtest::PumpUntil([&] { return tree.isVisible() && tree.viewport()->height() > 50; }));
    }
};

QColor ShownTextColor(CEditTreeCtrl& tree, HTREEITEM item)
{
    QStyleOptionViewItem opt;
    static_cast<CEditTreeItemDelegate*>(tree.itemDelegate())
        ->initStyleOption(&opt, tree.indexFromItem(CEditTreeCtrl::Item(item)));
    return opt.palette.color(QPalette::Active, QPalette::Text);
}

}  // namespace

TEST_F(StateTree, ToggleFollowsTheStateIconTheImageAndTheData)
{
    struct Case {
        int state, image;
        bool data;
        UINT flags;
        bool handled, called, locked;
    } cases[] = {
        {1, 0, true, TVHT_ONITEMSTATEICON, true, true, true},
        {2, 0, true, TVHT_ONITEMSTATEICON, true, true, false},
        {0, 0, true, TVHT_ONITEMSTATEICON, true, true, false},
        {3, 0, true, TVHT_ONITEMSTATEICON, true, true, false},
        {1, 1, true, TVHT_ONITEMSTATEICON, true, false, false},   // image 1: the lock is fixed
        {1, 0, false, TVHT_ONITEMSTATEICON, true, false, false},  // nothing to lock
        {1, 0, true, TVHT_ONITEMLABEL, false, false, false},
    };
    for (const Case& c : cases) {
        calls.clear();
        HTREEITEM item = Add("item", c.image, c.state, c.data);
        EXPECT_EQ(tree.GetItemCheckState(item), c.state);
        EXPECT_EQ(tree.ToggleItemState(item, c.flags), c.handled) << c.state << "/" << c.image;
        if (c.called) {
            EXPECT_EQ(calls, (std::vector<LockCall>{{item, c.locked}})) << c.state;
        } else {
            EXPECT_TRUE(calls.empty()) << c.state << "/" << c.image;
        }
        EXPECT_EQ(tree.GetItemCheckState(item), c.state) << "only the handler changes the state";
    }
    EXPECT_FALSE(tree.ToggleItemState(nullptr, TVHT_ONITEMSTATEICON));
    EXPECT_EQ(tree.GetItemCheckState(nullptr), 0);
    // The check state keeps to its two bits: the lock bit below stays.
    HTREEITEM item = Add("locked", 0, 1, true);
    tree.SetItemState(item, TREE_STATE_LOCKED, TREE_STATE_LOCKED);
    SetTreeItemCheckState(tree, item, 2);
    EXPECT_EQ(tree.GetItemState(item, 0xF000), 0x8000u | TREE_STATE_LOCKED);
}

TEST_F(StateTree, AClickOnTheBoxTogglesAndAClickOnTheTextSelects)
{
    HTREEITEM boxed = Add("Boxed", 0, 1, true);
    HTREEITEM fixed = Add("Fixed", 1, 2, true);
    HTREEITEM plain = Add("Plain", 0, 0, true);
    Show();
    const QRect box = tree.GetStateIconRect(boxed);
    ASSERT_FALSE(box.isEmpty());
    EXPECT_TRUE(tree.GetStateIconRect(plain).isEmpty()) << "state 0 shows no box";
    UINT flags = 0;
    EXPECT_EQ(tree.HitTestState(box.center(), &flags), boxed);
    EXPECT_EQ(flags, TVHT_ONITEMSTATEICON);

    zvtest::Click(tree.viewport(), box.center());
    EXPECT_EQ(calls, (std::vector<LockCall>{{boxed, true}}));
    EXPECT_TRUE(commands.empty()) << "the box's click is not the tree's";
    EXPECT_TRUE(tree.GetSelectedItems().empty());
    EXPECT_EQ(tree.GetClickedItem(), nullptr);

    calls.clear();
    const QRect text = tree.GetItemRect(boxed, true);
    zvtest::Click(tree.viewport(), text.center());
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(commands, (std::vector<UINT>{ID_TREE_CLICK}));
    EXPECT_EQ(tree.GetSelectedItems(), (std::vector<HTREEITEM>{boxed}));
    EXPECT_EQ(tree.GetClickedItem(), boxed);

    // Space toggles the selected item as its box would; on image 1 nothing changes.
    tree.SelectItem(fixed);
    zvtest::Key(&tree, Qt::Key_Space);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(tree.GetItemCheckState(fixed), 2);
    tree.SelectItem(boxed);
    zvtest::Key(&tree, Qt::Key_Space);
    EXPECT_EQ(calls, (std::vector<LockCall>{{boxed, true}}));

    QCursor cursor;
    EXPECT_TRUE(tree.CursorAt(box.center(), &cursor));
    EXPECT_EQ(cursor.shape(), Qt::PointingHandCursor);
    EXPECT_FALSE(tree.CursorAt(text.center(), &cursor));
}

namespace {

// The real frame over a scan of two encoder records (one silent), a decoder
// record, and a 4K switcher whose input is a found encoder, whose first
// output no unit answers and whose decoder in its bootloader is of no switcher.
struct UnitPanes : ::testing::Test {
    zvtest::TempFolder dir;
    std::optional<zvtest::ScopedProgramFolders> folders;
    std::unique_ptr<CMainFrame> frame;
    std::vector<std::unique_ptr<CSDevice>> owned;
    CSDevice* enc = nullptr;
    CSDevice* boot = nullptr;

    CSDevice* Unit(int type, const char* name, const char* ip)
    {
        owned.push_back(std::make_unique<CSDevice>());
        CSDevice* d = owned.back().get();
        d->DeviceType = type;
        d->ModelName = u"ZV-NX470";
        d->DeviceName = CString::FromUtf8(name);
        d->MainIPAddress = CString::FromUtf8(ip);
        return d;
    }
    void SetUp() override
    {
        folders.emplace(dir.Path());
        frame = std::make_unique<CMainFrame>();
        ASSERT_EQ(frame->OnCreate(), 0);
        CScanContext& s = frame->Session().m_scan;
        auto tx = [&](const char* name, const char* ip) -> ScannedTxRecord& {
            ScannedTxRecord& r = s.m_txRecords[static_cast<size_t>(s.m_nTxCount++)];
            r.Name = CString::FromUtf8(name);
            r.IpAddr = CString::FromUtf8(ip);
            return r;
        };
        tx("Cam", "127.0.0.10");
        tx("Mute", "127.0.0.3").ConnFlag = 21;
        ScannedRxRecord& rx = s.m_rxRecords[static_cast<size_t>(s.m_nRxCount++)];
        rx.Name = u"Wall";
        rx.IpAddr = u"127.0.1.1";
        rx.FileFlag = 1;

        CSDevice* sw = s.GetSwitcher(1);
        ASSERT_TRUE(CSwitcherTables(*sw).InitSwitcher(u"4K", 1, 1, 1));
        sw->Inputs[0]->IP = u"127.0.2.1";
        sw->Outputs[0]->IP = u"127.0.2.9";
        sw->Outputs[0]->Name = u"Left";
        enc = Unit(37, "Stage", "127.0.2.1");
        enc->SystemID = 3;
        enc->Flags = 0x1;
        s.m_arrEncoders.push_back(enc);
        boot = Unit(38, "Boot", "127.0.2.5");
        boot->SystemID = -1;
        s.m_arrDecoders.push_back(boot);

        frame->SessionHost().RefreshDevicesTree(0);
        frame->resize(1366, 768);
        frame->show();
        ASSERT_TRUE(zvtest::PumpUntil([&] { return Devices() && Devices()->isVisible(); }));
        // The hidden IP Receivers and IP Transmitters lists are made after the first paint.
        ASSERT_TRUE(zvtest::PumpUntil([&] { return !frame->PaneViewsHeld(); }));
        ASSERT_TRUE(zvtest::PumpPosted());
    }
    void TearDown() override
    {
        frame->Session().m_scan.m_arrEncoders.clear();
        frame->Session().m_scan.m_arrDecoders.clear();
        frame.reset();
        folders.reset();
    }
    CDragDropTreeCtrl* Devices() { return frame->DevicesView().Tree(); }
    HTREEITEM Find(CEditTreeCtrl* tree, const char* text)
    {
        const auto hits = tree->findItems(QString::fromUtf8(text), Qt::MatchExactly | Qt::MatchRecursive);
        return hits.isEmpty() ? nullptr : hits.first();
    }
};

}  // namespace

TEST_F(UnitPanes, TheDevicesPaneShowsTheSwitchersUnitsWithTheirColoursAndMarks)
{
    CDragDropTreeCtrl* tree = Devices();
    ASSERT_NE(tree, nullptr);
    const COLORREF purple = TREE_COLOR_PURPLE, green = TREE_COLOR_GREEN, red = TREE_COLOR_RED,
                   black = TREE_COLOR_BLACK;
    struct Want {
        const char* text;
        const void* object;  // null: a group node or a record checked by text only
        COLORREF color;
        UINT state;
    } rows[] = {
        {"4K Video Over IP Switcher 1x1", frame->Session().m_scan.GetSwitcher(1), black, 0x6000},
        // The bound encoder: its own switch data differs, so it shows purple.
        {"03. 127.000.002.001 (Stage)", enc, purple, 0x4000},
        // The output no unit answers: a red placeholder.
        {"01. 127.000.002.009 (Left)", nullptr, red, 0x4000},
        // The decoder of no switcher, in its bootloader.
        {"BL. 127.000.002.005 (Boot)", boot, black, 0x6000},
        {"127.000.000.003 (Mute)", nullptr, red, 0x4000},
        {"127.000.000.010 (Cam)", nullptr, black, 0x4000},
        {"127.000.001.001 (Wall)", nullptr, green, 0x4000},
        {"Other 4K VOIP Devices", nullptr, black, 0x6000},
    };
    for (const Want& w : rows) {
        HTREEITEM item = Find(tree, w.text);
        ASSERT_NE(item, nullptr) << w.text;
        if (w.object) {
            EXPECT_EQ(CQtTreeSink::ObjectOf(CEditTreeCtrl::Item(item)), w.object) << w.text;
        }
        EXPECT_EQ(tree->GetItemColor(item), w.color) << w.text;
        EXPECT_EQ(ShownTextColor(*tree, item), QColor(GetRValue(w.color), GetGValue(w.color), GetBValue(w.color)))
            << w.text;
        EXPECT_EQ(tree->GetItemState(item, 0xF000), w.state) << w.text;
    }
}

TEST_F(UnitPanes, TheIpDevicePanesListTheRecordsInACheckBoxTree)
{
    frame->RxView().RefreshTree();
    frame->TxView().RefreshTree();
    CStateTreeCtrl* rx = frame->RxView().StateTree();
    CStateTreeCtrl* tx = frame->TxView().StateTree();
    ASSERT_TRUE(rx && tx);
    EXPECT_EQ(rx->property("zvId").toInt(), COverIPView::IDC_OVERIP_TREE);
    EXPECT_EQ(rx->m_nPaneKind, TREE_PANE_OVER_IP);
    HTREEITEM wall = Find(rx, "127.000.001.001 (Wall)");
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(CQtTreeSink::ObjectOf(CEditTreeCtrl::Item(wall)), &frame->Session().m_scan.m_rxRecords[0]);
    EXPECT_NE(Find(rx, "Video Over IP RX"), nullptr);
    EXPECT_NE(Find(tx, "127.000.000.010 (Cam)"), nullptr);
    EXPECT_NE(Find(tx, "127.000.000.003 (Mute)"), nullptr);
    EXPECT_EQ(Find(tx, "127.000.001.001 (Wall)"), nullptr);
    // A record is no GUI element: its row has no box to toggle.
    EXPECT_EQ(rx->GetItemCheckState(wall), 0);
    EXPECT_TRUE(rx->ToggleItemState(wall, TVHT_ONITEMSTATEICON));
    EXPECT_EQ(rx->GetItemCheckState(wall), 0);
    // A refresh takes the selection with the old rows.
    rx->AddToSelection(wall);
    frame->RxView().RefreshTree();
    EXPECT_TRUE(rx->GetSelectedItems().empty());
    EXPECT_NE(Find(rx, "127.000.001.001 (Wall)"), nullptr);
    EXPECT_EQ(frame->RxView().GetToolbarButtonPoint(0xFFFF), QPoint());
    EXPECT_NE(frame->RxView().GetToolbarButtonPoint(ID_OIP_EXPAND), QPoint());
}
