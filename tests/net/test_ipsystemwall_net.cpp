// A video wall added to a system built from a scan, as a user adds it: the
// units answer the real main frame's scan (command 492) in the test network,
// "Build from Scan" (549) makes the system, output 01 is clicked in the IP
// System pane and the pane's "Add Video Wall" button asks for the wall.
#include <gtest/gtest.h>

#include <QAction>
#include <QTemporaryDir>
#include <QToolBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/mainfrm.h"
#include "device/csdevice.h"
#include "dialogs/confirmprompts.h"
#include "dialogs/dialognetscan.h"
#include "dialogs/dialognetselect.h"
#include "dialogs/newsystemdialogs.h"
#include "dialogs/scanprogressdlg.h"
#include "platform/resources.h"
#include "tests/support/framescan.h"
#include "tests/support/mouseevents.h"
#include "tests/support/netguard.h"
#include "tests/support/programfolders.h"
#include "tests/support/qtpump.h"
#include "tests/support/scaledtimers.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/unitsim.h"
#include "ui/commandids.h"
#include "ui/controllerview.h"
#include "ui/treesink.h"

using zvtest::SimUnit;

namespace {

class IpSystemWall : public testing::Test {
protected:
    void SetUp() override
    {
        hosts = zvtest::NetnsHosts();
        ASSERT_GE(hosts.size(), 6u);
        folders.emplace(CString::FromUtf8(dir.path().toStdString() + "/"));
    }
    void TearDown() override
    {
        frame.reset();
        units.clear();
        folders.reset();
    }

    // Two NX2800 units and a 4K line of one NX470 encoder and three NX470
    // decoders, scanned by the frame.
    void ScanUnits()
    {
        auto console = [&](size_t host, const char* model, const char* name, const char* group, const char* mac) {
            units.push_back(std::make_unique<SimUnit>(
                hosts[host], std::vector<std::string>{"--console", "normal", "--console-model", model, "--status-form",
                                                      "unit", "--name", name, "--group", group, "--mac", mac}));
        };
        units.push_back(std::make_unique<SimUnit>(
            hosts[0], std::vector<std::string>{"--avoip", "enc", "--name", "TX-A", "--group", "3", "--mac",
                                               "3A:C4:17:00:01:01", "--console", "off"}));
        units.push_back(std::make_unique<SimUnit>(
            hosts[1], std::vector<std::string>{"--avoip", "dec", "--name", "RX-A", "--group", "3", "--mac",
                                               "3A:C4:17:00:01:02", "--console", "off"}));
        console(2, "ZV-NX470ENC", "Enc470", "1", "3A:C4:17:00:02:01");
        console(3, "ZV-NX470DEC", "Dec1", "1", "3A:C4:17:00:02:11");
        console(4, "ZV-NX470DEC", "Dec2", "2", "3A:C4:17:00:02:12");
        console(5, "ZV-NX470DEC", "Dec3", "3", "3A:C4:17:00:02:13");
        for (const auto& u : units)
            ASSERT_TRUE(u->Ready());

        frame = std::make_unique<CMainFrame>();
        ASSERT_EQ(frame->OnCreate(), 0);
        frame->resize(1366, 768);
        frame->show();
        frame->Canvas().SetTimerHost(&ticks);
        ASSERT_NO_FATAL_FAILURE(zvtest::ScanWithFastTicks(*frame, ticks));
        ASSERT_EQ(frame->Session().m_scan.m_arrDecoders.size(), 3u) << frame->Session().m_log.m_strLog.ToUtf8();
    }
    // "Build from Scan" of the family, under the name.
    void BuildFromScan(int family, const CString& name)
    {
        zvtest::ScriptedPrompts prompts;
        // A system changed since it was saved: it goes unsaved.
        if (System() && System()->Modified)
            prompts.DriveDialog(IDD_IS_SAVE, [](platform::ModalDialog& d) { EXPECT_TRUE(d.ClickItem(IDC_PROMPT_NO)); });
        prompts.DriveDialog(IDD_AUTO_SWITCHER, [&](platform::ModalDialog& d) {
            EXPECT_TRUE(d.ChooseItem(IDC_SYS_FAMILY, family));
            EXPECT_TRUE(d.TypeItemText(IDC_SYS_NAME, name));
            EXPECT_TRUE(d.ClickItem(IDOK));
        });
        ASSERT_TRUE(frame->OnCmdMsg(ID_BUILD_FROM_SCAN));
        ASSERT_NE(System(), nullptr);
    }
    CSDevice* System() { return frame->Session().m_scan.GetSwitcher(3); }
    QTreeWidget* Tree() { return frame->IpSystemView().Tree(); }
    QTreeWidgetItem* Row(const void* object, int image)
    {
        for (QTreeWidgetItemIterator it(Tree()); *it; ++it)
            if (CQtTreeSink::ObjectOf(*it) == object && CQtTreeSink::ImageOf(*it) == image)
                return *it;
        return nullptr;
    }
    void ClickOutput(size_t slot)
    {
        QTreeWidgetItem* row = Row(System()->Outputs[slot].get(), 5);
        ASSERT_NE(row, nullptr);
        Tree()->scrollToItem(row);
        zvtest::Click(Tree()->viewport(), Tree()->visualItemRect(row).center());
    }
    // The pane's button, as its overflow menu item triggers it.
    void PressAddVideoWall()
    {
        QToolBar* bar = frame->IpSystemView().GetToolBar();
        ASSERT_NE(bar, nullptr);
        for (QAction* a : bar->actions())
            if (a->data().toUInt() == ID_IPS_ADD_VIDEO_WALL) {
                ASSERT_TRUE(a->isEnabled());
                a->trigger();
                return;
            }
        FAIL() << "no Add Video Wall button";
    }
    std::vector<std::string> TreeTexts()
    {
        std::vector<std::string> texts;
        for (QTreeWidgetItemIterator it(Tree()); *it; ++it)
            texts.push_back((*it)->text(0).toStdString());
        return texts;
    }

    QTemporaryDir dir;
    std::vector<zvtest::NetnsHost> hosts;
    std::optional<zvtest::ScopedProgramFolders> folders;
    std::vector<std::unique_ptr<SimUnit>> units;
    zvtest::ScaledTimerHost ticks{1};
    std::unique_ptr<CMainFrame> frame;
};

}  // namespace

TEST_F(IpSystemWall, TheWallIsAddedToA4kSystemAndAnNx2800SystemSaysWhyItHasNone)
{
    ScanUnits();

    // The NX2800/NX230 system holds no walls: the button says so before it
    // asks for one, and the system stays as it was.
    BuildFromScan(0, u"Sys1");
    ASSERT_EQ(System()->DeviceType, 45);
    const std::vector<std::string> sys1 = TreeTexts();
    ClickOutput(0);
    {
        zvtest::ScriptedPrompts prompts;
        prompts.Answer(IDOK);
        PressAddVideoWall();
        ASSERT_EQ(prompts.Prompts().size(), 1u);
        EXPECT_FALSE(prompts.Prompts()[0].isDialog);
        EXPECT_EQ(prompts.Prompts()[0].text, CString(CControllerView::NO_VIDEO_WALLS_TEXT));
    }
    EXPECT_TRUE(System()->VideoWalls.empty());
    EXPECT_EQ(TreeTexts(), sys1);

    // A 4K system of the same scan: the wall from output 01 on, as wide and
    // high as asked, shows under "Video Walls / Mosaics" with its outputs.
    struct Case {
        int across, down;
        std::vector<std::string> rows;  // the tree's rows from the walls' node on
    };
    const Case cases[] = {
        {2, 1, {"Video Walls / Mosaics", "VW (2x1) - Front", "01/vw01. Dec1", "02/vw02. Dec2"}},
        {2, 2,
         {"Video Walls / Mosaics", "VW (2x2) - Front", "01/vw01. Dec1", "02/vw02. Dec2", "03/vw03. Dec3",
          "04/vw04. Output 4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.across) + "x" + std::to_string(c.down));
        BuildFromScan(1, u"Hall");
        ASSERT_EQ(System()->DeviceType, 43);
        ClickOutput(0);
        zvtest::ScriptedPrompts prompts;
        prompts.DriveDialog(IDD_NEW_VIDEOWALL, [&](platform::ModalDialog& d) {
            EXPECT_EQ(d.GetItemText(IDC_VW_START), CString(u"1"));
            EXPECT_TRUE(d.TypeItemText(IDC_VW_NAME, u"Front"));
            EXPECT_TRUE(d.TypeItemText(IDC_VW_HORIZONTAL, CString::Formatted(u"%d", c.across)));
            EXPECT_TRUE(d.TypeItemText(IDC_VW_VERTICAL, CString::Formatted(u"%d", c.down)));
            EXPECT_TRUE(d.ClickItem(IDOK));
        });
        PressAddVideoWall();
        ASSERT_EQ(System()->VideoWalls.size(), 1u);
        EXPECT_EQ(System()->Modified, 1);
        const std::vector<std::string> rows = TreeTexts();
        auto walls = std::find(rows.begin(), rows.end(), "Video Walls / Mosaics");
        ASSERT_NE(walls, rows.end());
        EXPECT_EQ(std::vector<std::string>(walls, rows.end()), c.rows);
    }
}
