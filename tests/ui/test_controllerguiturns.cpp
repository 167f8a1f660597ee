// The scanned switcher's GUI of a start with a scan file, set up after the
// first paint in turns of the event loop: it shows and saves what a load of
// the same switcher in one go does, and a close, another selection or a
// unit's news during the turns end them cleanly or are followed.
#include <gtest/gtest.h>

#include <json/json.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QTreeWidget>

#include "app/mainfrm.h"
#include "common/addresshelpers.h"
#include "device/csdevice.h"
#include "gui/deviceproject.h"
#include "gui/element.h"
#include "gui/generated/controllergui.h"
#include "gui/projectelements.h"
#include "tests/support/controllergui.h"
#include "tests/support/programfolders.h"
#include "tests/support/qtpump.h"
#include "tests/support/tempfolder.h"
#include "scan/scanfile.h"
#include "ui/controllerview.h"
#include "ui/overipview.h"
#include "ui/sprojectview.h"

namespace {

std::string Compact(const Json::Value& value)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    return Json::writeString(builder, value);
}

// What the user sees of each element of the project and what a save of it
// keeps, in order, with the saved document last.
std::vector<std::string> Shown(CDeviceProject& project)
{
    std::vector<std::string> shown;
    for (const CElement* e : CollectProjectElements(project)) {
        Json::Value written(Json::objectValue);
        e->WriteJson(written, -1, true);
        const CGuiRect& r = e->m_rectRun;
        shown.push_back(Compact(written) + " rect=" + std::to_string(r.left) + ',' + std::to_string(r.top) + ',' +
                        std::to_string(r.right) + ',' + std::to_string(r.bottom) +
                        " visible=" + std::to_string(e->m_fVisible) + '/' + std::to_string(e->m_fRunVisible) +
                        " active=" + std::to_string(e->m_nActive) + " shows=" + e->GetDisplayText().ToUtf8());
    }
    Json::Value saved(Json::objectValue);
    project.WriteJson(saved, -1);
    shown.push_back(Compact(saved));
    return shown;
}

// Loopback addresses only: nothing here may reach a network.
std::string UnitList(int table, int count, const char* prefix)
{
    std::string list = "[";
    for (int i = 0; i < count; ++i)
        list += std::string(i ? "," : "") + R"({"name":")" + prefix + std::to_string(i) + R"(","ip_addr":"127.0.)" +
                std::to_string(table * 4 + i / 250) + "." + std::to_string(i % 250 + 1) + R"("})";
    return list + "]";
}

// Every row of a tree as the user sees it: its depth, texts, and whether it
// is expanded, selected or current.
std::vector<std::string> Rows(const QTreeWidget* tree)
{
    std::vector<std::string> rows;
    if (!tree)
        return rows;
    std::function<void(const QTreeWidgetItem*, int)> add = [&](const QTreeWidgetItem* item, int depth) {
        std::string row = std::to_string(depth);
        for (int c = 0; c < item->columnCount(); ++c)
            row += " | " + item->text(c).toStdString();
        row += item->isExpanded() ? " +" : "";
        row += item->isSelected() ? " selected" : "";
        row += item == tree->currentItem() ? " current" : "";
        rows.push_back(row);
        for (int i = 0; i < item->childCount(); ++i)
            add(item->child(i), depth + 1);
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        add(tree->topLevelItem(i), 0);
    return rows;
}

struct ControllerGuiTurns : ::testing::Test {
    static constexpr int UNITS = 400;
    zvtest::TempFolder dir;
    std::optional<zvtest::ScopedProgramFolders> folders;
    std::unique_ptr<CMainFrame> frame;

    void SetUp() override { folders.emplace(dir.Path()); }
    void TearDown() override
    {
        frame.reset();
        folders.reset();
    }
    // The scan file of UNITS encoders and decoders under the name the next start reads.
    void WriteScanFile()
    {
        std::string name;
        {
            CMainFrame seed;
            ASSERT_EQ(seed.OnCreate(), 0);
            name = "Scan_" + FormatIp3Digit(seed.Session().m_scan.m_strScannedNetwork).ToUtf8() + ".js";
        }
        const std::filesystem::path scans = std::filesystem::path(dir.Utf8()) / "Scans";
        std::filesystem::create_directories(scans);
        std::ofstream(scans / name, std::ios::binary)
            << R"({"nx2800tx_num":)" << UNITS << R"(,"nx2800tx_devs":)" << UnitList(0, UNITS, "Enc")
            << R"(,"nx2800rx_num":)" << UNITS << R"(,"nx2800rx_devs":)" << UnitList(1, UNITS, "Dec")
            << R"(,"Devices":[]})";
    }
};

}  // namespace

// A switcher of hundreds of rows a side set up in turns after the first paint
// shows and saves what a load of the same switcher in one go does; a close,
// another selection and a unit's news during the turns end them or are
// followed (the rows built after the news show it).
TEST_F(ControllerGuiTurns, TheGuiSetUpInTurnsIsTheGuiOfALoadInOneGo)
{
    WriteScanFile();
    enum class During { Nothing, Close, OtherSelection, News };
    for (During during : {During::Nothing, During::Close, During::OtherSelection, During::News}) {
        SCOPED_TRACE(static_cast<int>(during));
        frame = std::make_unique<CMainFrame>();
        ASSERT_EQ(frame->OnCreate(), 0);
        CScanContext& scan = frame->Session().m_scan;
        CSDevice* sw = scan.GetSwitcher(0);
        ASSERT_EQ(scan.m_pSelectedController, sw);
        ASSERT_TRUE(frame->Canvas().IsTemplateBuildPending());
        EXPECT_EQ(frame->Canvas().m_pProject, nullptr);
        frame->show();
        ASSERT_TRUE(zvtest::PumpUntil([&] { return !frame->PaneViewsHeld(); }));
        ASSERT_TRUE(frame->Canvas().IsTemplateBuildPending()) << "the set-up ran in one turn";
        EXPECT_EQ(sw->Project, nullptr) << "the device holds a GUI not set up";
        switch (during) {
        case During::Close:
            frame->close();
            frame.reset();  // the turns still queued find no canvas
            ASSERT_TRUE(zvtest::PumpPosted());
            continue;
        case During::OtherSelection:
            frame->Session().m_selection.SelectController(nullptr, 1);
            EXPECT_FALSE(frame->Canvas().IsTemplateBuildPending());
            EXPECT_EQ(frame->Canvas().m_pProject, nullptr);
            ASSERT_TRUE(zvtest::PumpPosted());
            EXPECT_EQ(frame->Canvas().m_pProject, nullptr) << "the ended set-up showed its GUI";
            EXPECT_EQ(sw->Project, nullptr);
            frame.reset();
            continue;
        case During::News:
            // A reply renames the last input while its row is still to come.
            ASSERT_GT(sw->Inputs.size(), size_t(2 * CChildView::BUILD_ROWS_PER_TURN));
            ASSERT_NE(sw->Inputs.back(), nullptr);
            sw->Inputs.back()->Name = u"Late news";
            CControllerGui(*sw).RefreshGui();
            break;
        case During::Nothing:
            break;
        }
        ASSERT_TRUE(zvtest::PumpUntilControllerGuiBuilt(frame->Canvas()));
        CDeviceProject* built = frame->Canvas().m_pProject;
        ASSERT_NE(built, nullptr);
        EXPECT_EQ(sw->Project, built);
        if (during == During::News) {
            CElement* name = built->FindElement(CString::Formatted(u"NameInput_%d", static_cast<int>(sw->Inputs.size())),
                                                u"Main_Page", u"", u"");
            ASSERT_NE(name, nullptr);
            EXPECT_EQ(name->GetProperty(u"value").ToUtf8(), "Late news");
        }
        const std::vector<std::string> inTurns = Shown(*built);
        frame->Canvas().LoadDeviceTemplate(sw);  // the same GUI loaded in one go
        ASSERT_NE(frame->Canvas().m_pProject, nullptr);
        const std::vector<std::string> inOneGo = Shown(*frame->Canvas().m_pProject);
        ASSERT_EQ(inTurns.size(), inOneGo.size());
        for (size_t i = 0; i < inTurns.size(); ++i)
            ASSERT_EQ(inTurns[i], inOneGo[i]) << "element " << i;
        frame.reset();
    }
}

// The start reads its scan file on a worker thread while it makes the panes:
// once shown and ready, the window shows (trees, selection) and saves what a
// read of the same file in one go shows and saves.
TEST_F(ControllerGuiTurns, TheStartShowsAndSavesWhatAReadOfItsScanFileInOneGoDoes)
{
    WriteScanFile();
    frame = std::make_unique<CMainFrame>();
    ASSERT_EQ(frame->OnCreate(), 0);
    frame->show();
    ASSERT_TRUE(zvtest::PumpUntil([&] { return !frame->PaneViewsHeld(); }));
    ASSERT_TRUE(zvtest::PumpUntilControllerGuiBuilt(frame->Canvas()));
    CScanContext& scan = frame->Session().m_scan;
    struct Seen {
        std::vector<std::string> devices, receivers, transmitters, ipSystem;
        bool scannedSwitcherIsController = false;
        std::string saved;
    };
    auto seen = [&] {
        Seen s;
        s.devices = Rows(frame->DevicesView().Tree());
        s.receivers = Rows(frame->RxView().Tree());
        s.transmitters = Rows(frame->TxView().Tree());
        s.ipSystem = Rows(frame->IpSystemView().Tree());
        s.scannedSwitcherIsController = scan.m_pSelectedController && scan.m_pSelectedController == scan.GetSwitcher(0);
        s.saved = frame->Session().m_scanFile.BuildScanDocument(false);
        return s;
    };
    const Seen atStart = seen();
    ASSERT_GT(atStart.receivers.size(), size_t(UNITS));
    ASSERT_GT(atStart.transmitters.size(), size_t(UNITS));
    ASSERT_NE(frame->Canvas().m_pProject, nullptr);
    ASSERT_NE(atStart.saved.find("Dec399"), std::string::npos);

    const CString name = ScanFileNameFor(scan.m_strScannedNetwork);
    ASSERT_TRUE(frame->Session().LoadScanFile(name));  // the same file read in one go
    ASSERT_TRUE(zvtest::PumpPosted());
    ASSERT_TRUE(zvtest::PumpUntilControllerGuiBuilt(frame->Canvas()));
    const Seen inOneGo = seen();
    EXPECT_EQ(atStart.devices, inOneGo.devices);
    EXPECT_EQ(atStart.receivers, inOneGo.receivers);
    EXPECT_EQ(atStart.transmitters, inOneGo.transmitters);
    EXPECT_EQ(atStart.ipSystem, inOneGo.ipSystem);
    EXPECT_TRUE(atStart.scannedSwitcherIsController);
    EXPECT_TRUE(inOneGo.scannedSwitcherIsController);
    EXPECT_EQ(atStart.saved, inOneGo.saved);
}
