// A switcher's guarded commands (its video-wall layouts, the routes of its
// generated GUI) in the test network: the 4K switcher that the frame's scan
// builds from simulated units sends them to its master encoder's console;
// the IP System pane's system sends them only while the Link command has it
// linked to the units.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/framecommands.h"
#include "app/mainfrm.h"
#include "device/csdevice.h"
#include "device/switcherrecords.h"
#include "device/switchertables.h"
#include "dialogs/dialognetscan.h"
#include "dialogs/dialognetselect.h"
#include "dialogs/scanprogressdlg.h"
#include "gui/deviceproject.h"
#include "gui/generated/controllerguiinput.h"
#include "platform/messages.h"
#include "scan/selection.h"
#include "tests/support/consolelog.h"
#include "tests/support/framescan.h"
#include "tests/support/netguard.h"
#include "tests/support/programfolders.h"
#include "tests/support/qtpump.h"
#include "tests/support/scaledtimers.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/unitsim.h"
#include "ui/sprojectview.h"

namespace {

using zvtest::SwitchRow;

using Lines = std::vector<std::string>;

class SwitcherOnlineNet : public testing::Test {
protected:
    void SetUp() override
    {
        hosts = zvtest::NetnsHosts();
        ASSERT_GE(hosts.size(), 3u);
        folders.emplace(CString::FromUtf8(dir.path().toStdString() + "/"));
        masterLog = dir.path().toStdString() + "/master.log";
    }
    void TearDown() override
    {
        frame.reset();
        units.clear();
        folders.reset();
    }

    // A 4K system of two inputs (the NX470 encoder and a camera with no unit)
    // and a 2x1 wall of NX470 decoders; the encoder logs its console's commands.
    void StartUnits()
    {
        auto addr = [&](size_t i) { return hosts[i].addr; };
        const Lines sw4k = {"--sw-in",  SwitchRow(1, 1, addr(0), "00:02:01", "Enc470"),
                            "--sw-in",  SwitchRow(2, 2, "10.77.0.93", "00:02:02", "Cam2"),
                            "--sw-out", SwitchRow(1, 1, addr(1), "00:02:11", "WallL"),
                            "--sw-out", SwitchRow(2, 2, addr(2), "00:02:12", "WallR")};
        auto unit = [&](size_t host, const char* model, const char* name, const char* mac, Lines more) {
            Lines args = {"--console", "normal", "--console-model", model, "--status-form", "unit",
                          "--name", name, "--group", "1", "--mac", mac};
            args.insert(args.end(), sw4k.begin(), sw4k.end());
            args.insert(args.end(), more.begin(), more.end());
            units.push_back(std::make_unique<zvtest::SimUnit>(hosts[host], args));
        };
        unit(0, "ZV-NX470ENC", "Enc470", "3A:C4:17:00:02:01", {"--console-log", masterLog});
        unit(1, "ZV-NX470DEC", "WallL", "3A:C4:17:00:02:11", {"--svw", "1,2,1,1,1,1,0"});
        unit(2, "ZV-NX470DEC", "WallR", "3A:C4:17:00:02:12", {"--svw", "1,2,1,2,1,1,0"});
        for (const auto& u : units)
            ASSERT_TRUE(u->Ready());
    }

    // The frame's network scan (command 492), its ticks five times faster.
    void Scan()
    {
        frame->Canvas().SetTimerHost(&ticks);
        ASSERT_NO_FATAL_FAILURE(zvtest::ScanWithFastTicks(*frame, ticks));
    }

    // The master's console lines after the first `from`, once there are `count` of them.
    Lines HeardAfter(size_t from, size_t count)
    {
        EXPECT_TRUE(zvtest::PumpUntil([&] { return zvtest::ConsoleLogLines(masterLog).size() >= from + count; }, 10000))
            << frame->Session().m_log.m_strLog.ToUtf8();
        const Lines all = zvtest::ConsoleLogLines(masterLog);
        return from < all.size() ? Lines(all.begin() + static_cast<long>(from), all.end()) : Lines{};
    }
    // Nothing reached the master since `from`: the next line it logs is a
    // marker sent to it straight.
    void HeardNothingAfter(size_t from)
    {
        CSDevice* master = frame->Session().m_scan.m_pSwitcherRef4k;
        ASSERT_NE(master, nullptr);
        ASSERT_NE(master->Link().SendCommand(u"SPO99VWE\r\n"), 0);
        EXPECT_EQ(HeardAfter(from, 1), Lines{"SPO99VWE"});
    }
    size_t Heard() const { return zvtest::ConsoleLogLines(masterLog).size(); }
    void Press(CSDevice& sw, const char16_t* name) { CControllerGuiInput(sw).OnGuiPress(name, GuiProjectOf(sw)); }

    QTemporaryDir dir;
    std::string masterLog;
    std::vector<zvtest::NetnsHost> hosts;
    std::optional<zvtest::ScopedProgramFolders> folders;
    std::vector<std::unique_ptr<zvtest::SimUnit>> units;
    zvtest::ScaledTimerHost ticks{1};
    std::unique_ptr<CMainFrame> frame;
};

}  // namespace

// Built by the scan, the 4K switcher is online: "Apply Selected Video Wall
// Configuration" sends the wall's layout and a route pressed on its GUI goes
// out, both through its master encoder.
TEST_F(SwitcherOnlineNet, The4kSwitcherBuiltByTheScanSendsItsWallLayoutAndRoutes)
{
    ASSERT_NO_FATAL_FAILURE(StartUnits());
    frame = std::make_unique<CMainFrame>();
    ASSERT_EQ(frame->OnCreate(), 0);
    ASSERT_NO_FATAL_FAILURE(Scan());
    CScanContext& scan = frame->Session().m_scan;
    const std::string log = frame->Session().m_log.m_strLog.ToUtf8();
    CSDevice* k4 = scan.GetSwitcher(1);
    ASSERT_NE(k4, nullptr);
    ASSERT_EQ(k4->Outputs.size(), 2u) << log;
    ASSERT_EQ(k4->VideoWalls.size(), 1u) << log;
    ASSERT_NE(scan.m_pSwitcherRef4k, nullptr);
    frame->Session().m_selection.SelectController(k4, 1);
    ASSERT_NE(k4->Project, nullptr);
    frame->Session().m_log.m_strLog.Empty();

    // The wall's layout, with no box.
    size_t from = Heard();
    {
        zvtest::ScriptedPrompts prompts;
        ASSERT_TRUE(frame->DevicesView().OnToolbarCommand(ID_TB_APPLY_VIDEO_WALLS));
        EXPECT_TRUE(prompts.Prompts().empty());
    }
    // Display by display: the wall's size and place, then its window and source.
    const Lines layout = {"SPO0001MWH02", "SPO0001MWV01", "SPO0001MWP001", "SPO01SWH02", "SPO01SWV01", "SPO01SWP01",
                          "SPO01SI01",    "SPO01VWE",     "SPO0002MWH02", "SPO0002MWV01", "SPO0002MWP002", "SPO02SWH02",
                          "SPO02SWV01",   "SPO02SWP02",   "SPO02SI01",    "SPO02VWE"};
    EXPECT_EQ(HeardAfter(from, layout.size()), layout);

    // A route of the switch area: output 2 takes input 2.
    from = Heard();
    Press(*k4, u"ButtonOutput_2");
    Press(*k4, u"ButtonInput_2");
    EXPECT_EQ(HeardAfter(from, 1), Lines{"SPO0002SI0002"});
    EXPECT_EQ(frame->Session().m_log.m_strLog.Find(u"not sent"), -1) << frame->Session().m_log.m_strLog.ToUtf8();
}

// The IP System pane's system, opened and never linked, sends nothing; the
// Link command brings its routes out, and switching it off again stops them.
TEST_F(SwitcherOnlineNet, TheIpSystemSendsRoutesOnlyWhileLinkedToTheUnits)
{
    ASSERT_NO_FATAL_FAILURE(StartUnits());
    frame = std::make_unique<CMainFrame>();
    ASSERT_EQ(frame->OnCreate(), 0);
    ASSERT_NO_FATAL_FAILURE(Scan());
    CScanContext& scan = frame->Session().m_scan;
    ASSERT_EQ(scan.m_arrSwitchers.size(), 3u);
    auto* system = new CSDevice;  // the frame's list owns it
    system->DeviceType = 43;
    system->SetOwner(frame->DeviceOwner());
    ASSERT_TRUE(CSwitcherTables(*system).InitSwitcher(u"Lobby", 2, 2, 1));
    system->Inputs[0]->IP = CString::FromUtf8(hosts[0].addr);
    system->Inputs[1]->IP = u"10.77.0.93";
    system->Outputs[0]->IP = CString::FromUtf8(hosts[1].addr);
    system->Outputs[1]->IP = CString::FromUtf8(hosts[2].addr);
    system->MainIPAddress = CString::FromUtf8(hosts[0].addr);
    scan.m_arrSwitchers.push_back(system);
    frame->Session().m_selection.SelectController(system, 1);
    ASSERT_NE(system->Project, nullptr);

    struct Step {
        bool toggleLink;  // command 250 before the press
        bool sent;
    };
    const Step steps[] = {{false, false}, {true, true}, {true, false}};
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "link toggled " << s.toggleLink << ", sent " << s.sent);
        if (s.toggleLink) {
            ASSERT_TRUE(frame->OnCmdMsg(ID_LINK_IO));
        }
        EXPECT_EQ(frame->Commands().IsIoLinkModeOn(), s.sent);
        frame->Session().m_log.m_strLog.Empty();
        const size_t from = Heard();
        Press(*system, u"ButtonOutput_1");
        Press(*system, u"ButtonInput_1");
        if (s.sent) {
            EXPECT_EQ(HeardAfter(from, 1), Lines{"SPO0001SI0001"});
            continue;
        }
        EXPECT_NE(frame->Session().m_log.m_strLog.Find(u"GUI command not sent: SPO0001SI0001"), -1)
            << frame->Session().m_log.m_strLog.ToUtf8();
        ASSERT_NO_FATAL_FAILURE(HeardNothingAfter(from));
    }
}
