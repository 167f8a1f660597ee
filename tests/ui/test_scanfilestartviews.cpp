// The real main frame started in a folder whose last session left a scan of
// encoders and decoders: the Devices, IP Receivers and IP Transmitters trees
// are built once for the file's units, and the scanned switcher's GUI is
// shown with them once it is set up, after the first paint.
#include <gtest/gtest.h>

#include <QDockWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/mainfrm.h"
#include "common/addresshelpers.h"
#include "common/devicemodels.h"
#include "device/csdevice.h"
#include "device/switcherrecords.h"
#include "device/switchertables.h"
#include "gui/deviceproject.h"
#include "gui/element.h"
#include "tests/support/controllergui.h"
#include "tests/support/mouseevents.h"
#include "tests/support/programfolders.h"
#include "tests/support/qtpump.h"
#include "tests/support/tempfolder.h"
#include "ui/dialogproperties.h"
#include "ui/treesink.h"

namespace {

// Loopback addresses only: nothing here may reach a network.
std::string Address(int table, int i) { return "127.0." + std::to_string(table) + "." + std::to_string(i + 1); }

std::string UnitList(int table, int count, const char* prefix)
{
    std::string list = "[";
    for (int i = 0; i < count; ++i) {
        if (i)
            list += ",";
        list += R"({"name":")" + std::string(prefix) + std::to_string(i) + R"(","ip_addr":")" + Address(table, i) +
                R"("})";
    }
    return list + "]";
}

std::vector<std::string> TreeTexts(QTreeWidget* tree)
{
    std::vector<std::string> texts;
    if (tree)
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            texts.push_back((*it)->text(0).toStdString());
    return texts;
}

struct ScanFileStartViews : ::testing::Test {
    static constexpr int UNITS = 24;
    zvtest::TempFolder dir;
    std::optional<zvtest::ScopedProgramFolders> folders;
    std::unique_ptr<CMainFrame> frame;

    void SetUp() override { folders.emplace(dir.Path()); }
    void TearDown() override
    {
        frame.reset();
        folders.reset();
    }
    int Rebuilds() const
    {
        return frame->DevicesView().m_nRefreshCount + frame->RxView().m_nRefreshCount +
               frame->TxView().m_nRefreshCount;
    }
    // Starts a frame in the folder and closes it: the tree rebuilds of a
    // start without a scan file, and the file name the next start reads.
    int EmptyStart(std::string& scanName)
    {
        frame = std::make_unique<CMainFrame>();
        EXPECT_EQ(frame->OnCreate(), 0);
        scanName = "Scan_" + FormatIp3Digit(frame->Session().m_scan.m_strScannedNetwork).ToUtf8() + ".js";
        const int rebuilds = Rebuilds();
        frame.reset();
        return rebuilds;
    }
    // A start of the window shown at 1366x768, the Devices pane wide enough
    // for its rows' texts.
    void StartShown()
    {
        frame = std::make_unique<CMainFrame>();
        ASSERT_EQ(frame->OnCreate(), 0);
        frame->resize(1366, 768);
        frame->show();
        ASSERT_TRUE(zvtest::PumpUntil([&] { return !frame->PaneViewsHeld(); }));
        frame->resizeDocks({frame->PaneManager().FindPane(CMainFrame::ID_PANE_DEVICES)}, {340}, Qt::Horizontal);
        ASSERT_TRUE(zvtest::PumpPosted());
    }
    // The Devices tree's row of a unit record, null when it has none.
    QTreeWidgetItem* ItemOf(const void* object) const
    {
        for (QTreeWidgetItemIterator it(frame->DevicesView().Tree()); *it; ++it)
            if (CQtTreeSink::ObjectOf(*it) == object)
                return *it;
        return nullptr;
    }
    void WriteScanFile(const std::string& name, const std::string& selected)
    {
        const std::filesystem::path scans = std::filesystem::path(dir.Utf8()) / "Scans";
        std::filesystem::create_directories(scans);
        std::ofstream(scans / name, std::ios::binary)
            << "{" << (selected.empty() ? "" : R"("SelectedDeviceIP":")" + selected + "\",")
            << R"("nx2800tx_num":)" << UNITS << R"(,"nx2800tx_devs":)" << UnitList(0, UNITS, "Enc")
            << R"(,"nx2800rx_num":)" << UNITS << R"(,"nx2800rx_devs":)" << UnitList(1, UNITS, "Dec")
            << R"(,"Devices":[]})";
    }
};

}  // namespace

// With and without a saved selection at a scanned unit (which selects the
// scanned switcher twice in one read): the trees are rebuilt once beyond the
// empty start's (the read's reset empties them first), they list every unit,
// and the canvas shows the scanned switcher with a tile for each unit.
TEST_F(ScanFileStartViews, TheStartBuildsTheUnitTreesOnceAndShowsTheScannedSwitcher)
{
    std::string scanName;
    const int emptyRebuilds = EmptyStart(scanName);
    for (const std::string& selected : {std::string(), FormatIp3Digit(CString::FromUtf8(Address(0, 3))).ToUtf8()}) {
        SCOPED_TRACE(selected.empty() ? "no saved selection" : "the saved selection at an encoder");
        WriteScanFile(scanName, selected);
        frame = std::make_unique<CMainFrame>();
        ASSERT_EQ(frame->OnCreate(), 0);
        CScanContext& scan = frame->Session().m_scan;
        ASSERT_EQ(scan.m_nTxCount, UNITS);
        ASSERT_EQ(scan.m_nRxCount, UNITS);
        EXPECT_EQ(scan.GetSwitcher(0)->Project, nullptr) << "the switcher's GUI was set up before the first paint";
        // The reset's rebuild of empty trees, then the one of the read's units.
        EXPECT_EQ(Rebuilds() - emptyRebuilds, 2 * 3) << "each of the three trees is rebuilt once for the units";

        frame->show();
        ASSERT_TRUE(zvtest::PumpUntil([&] { return !frame->PaneViewsHeld(); }));
        ASSERT_TRUE(zvtest::PumpUntilControllerGuiBuilt(frame->Canvas()));
        ASSERT_TRUE(zvtest::PumpPosted());
        const struct {
            QTreeWidget* tree;
            const char* unit;
        } shown[] = {{frame->DevicesView().Tree(), "Enc0"}, {frame->DevicesView().Tree(), "Dec0"},
                     {frame->RxView().Tree(), "Dec0"}, {frame->TxView().Tree(), "Enc0"}};
        for (const auto& s : shown) {
            const std::vector<std::string> texts = TreeTexts(s.tree);
            EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                                    [&](const std::string& t) { return t.find(s.unit) != std::string::npos; }))
                << s.unit << " is not in a tree";
        }
        ASSERT_EQ(scan.m_pSelectedController, scan.GetSwitcher(0));
        CDeviceProject* project = frame->Canvas().m_pProject;
        ASSERT_NE(project, nullptr);
        EXPECT_EQ(project->m_pOwnerDevice, scan.GetSwitcher(0));
        for (const char16_t* tile : {u"AddressInput_%d", u"AddressOutput_%d"})
            EXPECT_NE(project->FindElement(CString::Formatted(tile, UNITS), u"Main_Page", u"", u""), nullptr)
                << CString(tile).ToUtf8();
        frame.reset();
    }
}

// The IP Receivers and IP Transmitters lists are hidden at start: they are
// made and filled after the first paint, or at once when their pane is shown
// before it, and then list every unit of the file as a rebuild does.
TEST_F(ScanFileStartViews, TheHiddenUnitListsAreFilledAfterTheFirstPaintOrWhenShownBefore)
{
    std::string scanName;
    EmptyStart(scanName);
    WriteScanFile(scanName, std::string());
    auto expectEveryUnit = [&](COverIPView& list, const char* prefix) {
        SCOPED_TRACE(prefix);
        const std::vector<std::string> texts = TreeTexts(list.Tree());
        ASSERT_EQ(texts.size(), size_t(UNITS + 1)) << "the root and a row for each unit";
        for (int i = 0; i < UNITS; ++i) {
            const std::string unit = std::string(prefix) + std::to_string(i) + ")";
            EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                                    [&](const std::string& t) { return t.find(unit) != std::string::npos; }))
                << unit;
        }
        list.RefreshTree();
        EXPECT_EQ(TreeTexts(list.Tree()), texts) << "a rebuild shows other rows";
    };
    for (const bool shownBefore : {false, true}) {
        SCOPED_TRACE(shownBefore ? "the Receivers pane shown before the first paint" : "left hidden");
        frame = std::make_unique<CMainFrame>();
        ASSERT_EQ(frame->OnCreate(), 0);
        ASSERT_EQ(frame->Session().m_scan.m_nRxCount, UNITS);
        EXPECT_EQ(frame->RxView().Tree(), nullptr) << "the list was made before the first paint";
        EXPECT_EQ(frame->TxView().Tree(), nullptr) << "the list was made before the first paint";
        frame->show();
        if (shownBefore) {
            frame->PaneManager().ShowPane(CMainFrame::ID_PANE_RECEIVERS);
            ASSERT_TRUE(frame->PaneViewsHeld());
            expectEveryUnit(frame->RxView(), "(Dec");
        }
        ASSERT_TRUE(zvtest::PumpUntil([&] { return !frame->PaneViewsHeld(); }));
        expectEveryUnit(frame->RxView(), "(Dec");
        expectEveryUnit(frame->TxView(), "(Enc");
        frame.reset();
    }
}

// The scanned unit selected in the Devices tree when the window closes is
// the selected one after the next start, inside the scanned switcher as
// before: its row is the tree's selection (selected and bold) and the
// Properties pane shows its panel, not the switcher's row alone.
TEST_F(ScanFileStartViews, TheUnitSelectedAtTheCloseIsSelectedAgainAfterTheNextStart)
{
    std::string scanName;
    EmptyStart(scanName);
    auto start = [&] {
        StartShown();
        ASSERT_TRUE(zvtest::PumpUntilControllerGuiBuilt(frame->Canvas()));
    };
    for (const bool decoder : {true, false}) {
        SCOPED_TRACE(decoder ? "a decoder" : "an encoder");
        const int row = decoder ? 5 : 3;
        WriteScanFile(scanName, std::string());
        start();
        CScanContext* scan = &frame->Session().m_scan;
        auto record = [&]() -> const void* {
            return decoder ? static_cast<const void*>(&scan->m_rxRecords[row]) : &scan->m_txRecords[row];
        };
        QTreeWidgetItem* item = ItemOf(record());
        ASSERT_NE(item, nullptr);
        CDragDropTreeCtrl* tree = frame->DevicesView().Tree();
        tree->scrollToItem(item);
        zvtest::Click(tree->viewport(), tree->GetItemRect(item, true).center());
        ASSERT_EQ(decoder ? scan->m_nSelectedRxRecord : scan->m_nSelectedTxRecord, row);
        ASSERT_EQ(scan->m_pSelectedController, scan->GetSwitcher(0));
        ASSERT_TRUE(frame->close());
        frame.reset();

        start();
        scan = &frame->Session().m_scan;
        EXPECT_EQ(scan->m_pSelectedController, scan->GetSwitcher(0));
        EXPECT_EQ(scan->m_nSelectedRxRecord, decoder ? row : -1);
        EXPECT_EQ(scan->m_nSelectedTxRecord, decoder ? -1 : row);
        tree = frame->DevicesView().Tree();
        item = ItemOf(record());
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(tree->currentItem(), item);
        EXPECT_TRUE(item->isSelected());
        EXPECT_TRUE(tree->GetItemBold(item));
        EXPECT_EQ(tree->GetSelectedItems().size(), 1u);
        EXPECT_EQ(frame->PropertiesView().GetHost().GetCurrentPanel(),
                  decoder ? CDialogProperties::PANEL_NX2800RX : CDialogProperties::PANEL_NX2800TX);
        frame.reset();
    }
}

// The same for a 4K decoder selected inside the 4K switcher: after the next
// start the switcher is the controller again and the decoder its selected
// unit, its row the tree's selection.
TEST_F(ScanFileStartViews, The4kUnitSelectedAtTheCloseIsSelectedAgainAfterTheNextStart)
{
    StartShown();
    CScanContext* scan = &frame->Session().m_scan;
    // Two encoders and two decoders, in the 4K switcher's tables.
    CSDevice* sw = scan->GetSwitcher(1);
    ASSERT_NE(sw, nullptr);
    ASSERT_TRUE(CSwitcherTables(*sw).InitSwitcher(u"Hall", 2, 2, 1));
    for (int i = 0; i < 4; ++i) {
        const bool decoder = i >= 2;
        auto* d = new CSDevice();  // the frame's list owns it
        d->SetOwner(frame->DeviceOwner());
        d->DeviceType = decoder ? DEVTYPE_NX470DEC : DEVTYPE_NX470ENC;
        d->DeviceName = d->NewDeviceName = CString::Formatted(decoder ? u"RX-%d" : u"TX-%d", i % 2 + 1);
        d->MainIPAddress = d->NewMainIPAddress = CString::Formatted(u"127.000.002.%03d", i + 1);
        (decoder ? scan->m_arrDecoders : scan->m_arrEncoders).push_back(d);
        (decoder ? sw->Outputs : sw->Inputs)[static_cast<size_t>(i % 2)]->IP = d->MainIPAddress;
    }
    frame->DevicesView().RefreshTree(0);
    ASSERT_TRUE(zvtest::PumpPosted());
    CSDevice* picked = scan->m_arrDecoders[0];
    QTreeWidgetItem* item = ItemOf(picked);
    ASSERT_NE(item, nullptr);
    CDragDropTreeCtrl* tree = frame->DevicesView().Tree();
    tree->scrollToItem(item);
    zvtest::Click(tree->viewport(), tree->GetItemRect(item, true).center());
    ASSERT_EQ(scan->m_pSelectedDevice, picked);
    ASSERT_EQ(scan->m_pSelectedController, sw);
    ASSERT_TRUE(frame->close());
    frame.reset();

    StartShown();
    scan = &frame->Session().m_scan;
    ASSERT_EQ(scan->m_arrDecoders.size(), 2u);
    picked = scan->m_arrDecoders[0];
    EXPECT_EQ(picked->DeviceName, u"RX-1");
    EXPECT_EQ(scan->m_pSelectedController, scan->GetSwitcher(1));
    EXPECT_EQ(scan->m_pSelectedDevice, picked);
    tree = frame->DevicesView().Tree();
    item = ItemOf(picked);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(tree->currentItem(), item);
    EXPECT_TRUE(tree->GetItemBold(item));
    EXPECT_EQ(frame->PropertiesView().GetHost().GetCurrentPanel(),
              CDialogProperties::PanelForDevice(*picked));
    frame.reset();
}
