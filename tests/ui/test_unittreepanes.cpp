// The Devices, IP Receivers and IP Transmitters panes of the real main frame
// while AV-over-IP replies come in: a reply changes its unit's row in place,
// a new unit adds its row, and neither rebuilds a tree, loses the selection,
// the collapsed branches or the scroll position; the panes then equal trees
// built afresh.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QTreeWidget>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/mainfrm.h"
#include "scan/unittrees.h"
#include "device/csdevice.h"
#include "tests/support/programfolders.h"
#include "tests/support/qtpump.h"
#include "tests/support/tempfolder.h"
#include "tests/support/scantestsupport.h"
#include "ui/treesink.h"

namespace {

struct Row {
    int depth;
    std::string text;
    int image;
    void* object;
    QImage picture;
    bool operator==(const Row& o) const
    {
        return depth == o.depth && text == o.text && image == o.image && object == o.object && picture == o.picture;
    }
};

std::vector<Row> Rows(QTreeWidget* tree)
{
    std::vector<Row> rows;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        int depth = 0;
        for (QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent())
            ++depth;
        rows.push_back({depth, (*it)->text(0).toStdString(), CQtTreeSink::ImageOf(*it), CQtTreeSink::ObjectOf(*it),
                        (*it)->icon(0).pixmap(16, 16).toImage()});
    }
    return rows;
}

QTreeWidgetItem* ItemOf(QTreeWidget* tree, const void* object)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if (CQtTreeSink::ObjectOf(*it) == object)
            return *it;
    return nullptr;
}

comm::SlotRecord Slot(const std::vector<BYTE>& packet, const std::string& ip)
{
    comm::SlotRecord r;
    r.length = std::min(static_cast<int>(packet.size()), comm::SLOT_SIZE);
    std::memcpy(r.data, packet.data(), static_cast<size_t>(r.length));
    r.receivedLength = static_cast<int>(packet.size());
    r.sourceIp = Ipv4(ip.c_str());
    return r;
}

// Loopback addresses only: nothing here may reach a network.
std::string Address(int table, int i) { return "127.0." + std::to_string(table) + "." + std::to_string(i + 1); }

struct UnitTreePanes : ::testing::Test {
    zvtest::TempFolder dir;
    std::optional<zvtest::ScopedProgramFolders> folders;
    std::unique_ptr<CMainFrame> frame;
    std::vector<std::unique_ptr<CSDevice>> owned;

    void SetUp() override
    {
        folders.emplace(dir.Path());
        frame = std::make_unique<CMainFrame>();
        ASSERT_EQ(frame->OnCreate(), 0);
        CScanContext& s = frame->Session().m_scan;
        for (int i = 0; i < 60; ++i) {
            ScannedTxRecord& tx = s.m_txRecords[static_cast<size_t>(s.m_nTxCount++)];
            tx.Name = CString::FromUtf8("Enc" + std::to_string(i));
            tx.IpAddr = CString::FromUtf8(Address(0, i));
            ScannedRxRecord& rx = s.m_rxRecords[static_cast<size_t>(s.m_nRxCount++)];
            rx.Name = CString::FromUtf8("Dec" + std::to_string(i));
            rx.IpAddr = CString::FromUtf8(Address(1, i));
        }
        for (int i = 0; i < 3; ++i) {
            owned.push_back(std::make_unique<CSDevice>());
            owned.back()->DeviceType = 37;
            owned.back()->ModelName = u"ZV-NX470ENC";
            owned.back()->MainIPAddress = CString::FromUtf8(Address(2, i));
            s.m_arrEncoders.push_back(owned.back().get());
        }
        frame->SessionHost().RefreshDevicesTree(0);
        frame->resize(1366, 768);
        frame->show();
        ASSERT_TRUE(zvtest::PumpUntil([&] { return Devices()->isVisible() && Devices()->viewport()->height() > 100; }));
        // The hidden IP Receivers and IP Transmitters lists are made after the first paint.
        ASSERT_TRUE(zvtest::PumpUntil([&] { return !frame->PaneViewsHeld(); }));
        ASSERT_TRUE(zvtest::PumpPosted());  // the rebuild's place is put back at its turn's end
    }
    void TearDown() override
    {
        frame->Session().m_scan.m_arrEncoders.clear();
        frame.reset();
        folders.reset();
    }

    QTreeWidget* Devices() { return frame->DevicesView().Tree(); }
    QTreeWidget* Receivers() { return frame->RxView().Tree(); }
    int Rebuilds()
    {
        return frame->DevicesView().m_nRefreshCount + frame->RxView().m_nRefreshCount +
               frame->TxView().m_nRefreshCount;
    }
    // One reply as the command port's receive thread hands it over.
    void Reply(const std::string& ip, int code, const std::vector<BYTE>& payload)
    {
        frame->Session().m_replyParser.OnAvoipCmdData(std::vector<comm::SlotRecord>{Slot(MakeReply(ip.c_str(), code, payload), ip)});
    }
    // The pane equals a tree built afresh from the frame's lists (the records
    // keep the items of the pane).
    void ExpectEqualsFreshBuild(QTreeWidget* pane, bool devices, bool receivers = false)
    {
        std::vector<HTREEITEM> items;
        for (auto& r : frame->Session().m_scan.m_rxRecords)
            items.push_back(r.TreeItem);
        for (auto& r : frame->Session().m_scan.m_txRecords)
            items.push_back(r.TreeItem);
        QTreeWidget fresh;
        {
            CQtTreeSink sink(&fresh);
            if (devices)
                FillIpSystemTree(frame->Session().m_scan, sink, nullptr);
            else if (receivers)
                FillOverIpTree(frame->Session().m_scan, sink, nullptr, true);
            else
                FillOverIpTree(frame->Session().m_scan, sink, nullptr, false);
        }
        size_t i = 0;
        for (auto& r : frame->Session().m_scan.m_rxRecords)
            r.TreeItem = items[i++];
        for (auto& r : frame->Session().m_scan.m_txRecords)
            r.TreeItem = items[i++];
        const std::vector<Row> want = Rows(&fresh), have = Rows(pane);
        ASSERT_EQ(have.size(), want.size());
        for (size_t k = 0; k < want.size(); ++k)
            EXPECT_TRUE(have[k] == want[k]) << k << ": " << have[k].text << " / " << want[k].text;
    }
};

}  // namespace

TEST_F(UnitTreePanes, RepliesChangeTheirRowsAndKeepSelectionExpansionAndScroll)
{
    CScanContext& s = frame->Session().m_scan;
    QTreeWidget* devices = Devices();
    QTreeWidget* receivers = Receivers();
    ASSERT_NE(receivers, nullptr);
    ScannedRxRecord& unit = s.m_rxRecords[40];
    QTreeWidgetItem* row = ItemOf(devices, &unit);
    QTreeWidgetItem* listRow = ItemOf(receivers, &unit);
    ASSERT_TRUE(row && listRow);
    // Under the root: the IP switcher with its two tables, then the 4K units
    // of no switcher.
    QTreeWidgetItem* root = devices->topLevelItem(0);
    QTreeWidgetItem* inputs = root->child(0)->child(0);
    QTreeWidgetItem* outputs = root->child(0)->child(1);
    QTreeWidgetItem* family4k = root->child(1);
    ASSERT_EQ(family4k->text(0).toStdString(), "Other 4K VOIP Devices");
    family4k->setExpanded(false);
    devices->setCurrentItem(row);
    receivers->setCurrentItem(listRow);
    // The first visible row is a decoder's, below the encoders.
    devices->verticalScrollBar()->setValue(70);
    ASSERT_TRUE(zvtest::PumpUntil([&] { return devices->verticalScrollBar()->value() == 70; }));
    QTreeWidgetItem* top = devices->itemAt(0, 0);
    const int rebuilds = Rebuilds();

    // Name and MAC replies of one unit in two batches of one short tick: its
    // rows change once, when the tick ends.
    const std::string ip = Address(1, 40);
    const int rowRefreshes = frame->DevicesView().m_nRowRefreshCount;
    const std::string before = row->text(0).toStdString();
    Reply(ip, 32, {'H', 'a', 'l', 'l', 0});
    Reply(ip, 28, {0, 0x00, 0x11, 0x22, 0x33, 0x44, 0x66});
    EXPECT_EQ(frame->DevicesView().m_nRowRefreshCount, rowRefreshes);
    EXPECT_EQ(row->text(0).toStdString(), before);
    ASSERT_TRUE(zvtest::PumpUntil([&] { return frame->DevicesView().m_nRowRefreshCount > rowRefreshes; }));
    EXPECT_EQ(frame->DevicesView().m_nRowRefreshCount, rowRefreshes + 1);
    EXPECT_EQ(row->text(0).toStdString(), "127.000.001.041 (Hall)");
    EXPECT_EQ(listRow->text(0).toStdString(), "127.000.001.041 (Hall)");
    EXPECT_EQ(ItemOf(devices, &unit), row) << "changed in place";
    EXPECT_EQ(devices->currentItem(), row);
    EXPECT_TRUE(row->isSelected());
    EXPECT_EQ(receivers->currentItem(), listRow);
    EXPECT_FALSE(family4k->isExpanded());
    EXPECT_TRUE(devices->topLevelItem(0)->isExpanded());
    EXPECT_EQ(devices->verticalScrollBar()->value(), 70);
    EXPECT_EQ(devices->itemAt(0, 0), top);

    // New units answer the scan: one row more at the end of their table, an
    // encoder's above the first visible row, which stays first.
    auto scanReply = [&](const std::string& name, const std::string& at, int family) {
        iptv::ReplyValues v;
        v.texts[1] = name;
        v.texts[2] = at;
        v.numbers[3] = 9001;
        v.numbers[5] = static_cast<unsigned>(family);
        Reply(at, 0xFF, iptv::BuildReplyPayload(*iptv::FindReply(0xFF, iptv::Family::Any), v));
    };
    scanReply("Dec99", Address(1, 99), 0);
    scanReply("Enc99", Address(0, 99), 1);
    ASSERT_EQ(s.m_nRxCount, 61);
    ASSERT_EQ(s.m_nTxCount, 61);
    ASSERT_TRUE(zvtest::PumpUntil([&] { return ItemOf(devices, &s.m_rxRecords[60]) && ItemOf(devices, &s.m_txRecords[60]); }));
    QTreeWidgetItem* decoder = ItemOf(devices, &s.m_rxRecords[60]);
    QTreeWidgetItem* encoder = ItemOf(devices, &s.m_txRecords[60]);
    ASSERT_TRUE(decoder && encoder);
    EXPECT_EQ(decoder->text(0).toStdString(), "127.000.001.100 (Dec99)");
    EXPECT_EQ(inputs->indexOfChild(encoder), 60);
    EXPECT_EQ(outputs->indexOfChild(decoder), 60);
    EXPECT_EQ(root->child(0)->text(0).toStdString(), "Video Over IP Switcher 61x61");
    EXPECT_EQ(receivers->topLevelItem(0)->childCount(), 61);
    EXPECT_EQ(frame->TxView().Tree()->topLevelItem(0)->childCount(), 61);
    EXPECT_EQ(devices->currentItem(), row);
    EXPECT_TRUE(zvtest::PumpUntil([&] { return devices->itemAt(0, 0) == top; })) << "back at the top by the turn's end";
    EXPECT_FALSE(family4k->isExpanded());

    // A unit that changes family moves to its family's node, still selected.
    CSDevice* unitDevice = owned[1].get();
    QTreeWidgetItem* deviceRow = ItemOf(devices, unitDevice);
    devices->setCurrentItem(deviceRow);
    unitDevice->DeviceType = 39;
    frame->SessionHost().RefreshUnitRow(ScannedUnitRef::Of(unitDevice));
    EXPECT_EQ(ItemOf(devices, unitDevice), deviceRow);
    ASSERT_EQ(root->child(2)->text(0).toStdString(), "Other NX5700 VOIP Devices");
    EXPECT_EQ(deviceRow->parent(), root->child(2)->child(0));
    EXPECT_EQ(devices->currentItem(), deviceRow);
    EXPECT_TRUE(deviceRow->isSelected());

    EXPECT_EQ(Rebuilds(), rebuilds) << "no tree was built again";
    family4k->setExpanded(true);  // as a rebuild leaves it
    ExpectEqualsFreshBuild(devices, true);
    ExpectEqualsFreshBuild(receivers, false, true);
    ExpectEqualsFreshBuild(frame->TxView().Tree(), false, false);
}

// Where the pane does not fit the lists (a row it was never told about, or a
// tree cleared behind its back), the row refresh builds the tree again; a row
// removed behind its back is inserted again.
TEST_F(UnitTreePanes, APaneThatDoesNotFitIsBuiltAgain)
{
    CScanContext& s = frame->Session().m_scan;
    for (int i = 0; i < 2; ++i) {
        ScannedTxRecord& tx = s.m_txRecords[static_cast<size_t>(s.m_nTxCount++)];
        tx.Name = CString::FromUtf8("Late" + std::to_string(i));
        tx.IpAddr = CString::FromUtf8(Address(0, 80 + i));
    }
    const int before = frame->DevicesView().m_nRefreshCount;
    frame->SessionHost().RefreshUnitRow(ScannedUnitRef::Tx(s.m_nTxCount - 1));
    EXPECT_EQ(frame->DevicesView().m_nRefreshCount, before + 1);
    ExpectEqualsFreshBuild(Devices(), true);
    ExpectEqualsFreshBuild(frame->TxView().Tree(), false, false);

    // A row deleted behind the pane's back is found missing and put back.
    delete ItemOf(Devices(), &s.m_rxRecords[3]);
    s.m_rxRecords[3].Name = u"Foyer";
    frame->SessionHost().RefreshUnitRow(ScannedUnitRef::Rx(3));
    EXPECT_EQ(frame->DevicesView().m_nRefreshCount, before + 1);
    ExpectEqualsFreshBuild(Devices(), true);

    Devices()->clear();
    s.m_rxRecords[4].Name = u"Lobby";
    frame->SessionHost().RefreshUnitRow(ScannedUnitRef::Rx(4));
    EXPECT_EQ(frame->DevicesView().m_nRefreshCount, before + 2);
    ExpectEqualsFreshBuild(Devices(), true);
}

TEST_F(UnitTreePanes, ARebuildThatKeepsItsPlaceShowsTheSameFirstRowByTheTurnsEnd)
{
    QTreeWidget* devices = Devices();
    devices->verticalScrollBar()->setValue(70);  // a decoder's row, below the encoders
    ASSERT_TRUE(zvtest::PumpUntil([&] { return devices->verticalScrollBar()->value() == 70; }));
    void* const top = CQtTreeSink::ObjectOf(devices->itemAt(0, 0));
    ASSERT_NE(top, nullptr);

    // A scan's end: one more encoder above the first visible row, and a rebuild.
    CScanContext& s = frame->Session().m_scan;
    ScannedTxRecord& tx = s.m_txRecords[static_cast<size_t>(s.m_nTxCount++)];
    tx.Name = u"Late";
    tx.IpAddr = CString::FromUtf8(Address(0, 90));
    frame->SessionHost().RefreshDevicesTree(1);
    EXPECT_TRUE(zvtest::PumpUntil([&] {
        QTreeWidgetItem* first = devices->itemAt(0, 0);
        return first && CQtTreeSink::ObjectOf(first) == top;
    }));
}

// Sorted insertion, letter case aside and after equal texts, both into the
// tree and into the rows of a batch that join it at its end.
TEST(TreeSinkSorted, InsertsInTextOrderInAndOutOfABatch)
{
    auto order = [](QTreeWidget& tree, QTreeWidgetItem* parent) {
        std::vector<std::string> texts;
        const int n = parent ? parent->childCount() : tree.topLevelItemCount();
        for (int i = 0; i < n; ++i)
            texts.push_back((parent ? parent->child(i) : tree.topLevelItem(i))->text(0).toStdString());
        return texts;
    };
    const std::vector<std::string> want = {"a1", "B", "b", "c"};
    for (bool batch : {false, true}) {
        QTreeWidget tree;
        CQtTreeSink sink(&tree);
        if (batch)
            sink.BeginBatch();
        HTREEITEM parent = nullptr;
        for (const char16_t* text : {u"c", u"B", u"a1", u"b"}) {
            HTREEITEM item = sink.InsertItemSorted(text, 0, nullptr);
            if (!parent)
                parent = item;
            sink.InsertItemSorted(text, 0, parent);
        }
        if (batch)
            sink.EndBatch();
        EXPECT_EQ(order(tree, nullptr), want) << batch;
        EXPECT_EQ(order(tree, CQtTreeSink::Item(parent)), want) << batch;
    }
}
