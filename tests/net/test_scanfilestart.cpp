// The scan file across a close and the next start of the real main frame: a
// file the start could not take whole survives byte for byte, the canvas after
// a restart shows the scanned switcher with its units, and every address on
// the screen shows in one form whether it came from the scan or from the file.
#include <gtest/gtest.h>

#include <QTabBar>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/mainfrm.h"
#include "app/ribbonbar.h"
#include "device/csdevice.h"
#include "dialogs/dialognetscan.h"
#include "dialogs/dialognetselect.h"
#include "dialogs/newsystemdialogs.h"
#include "gui/deviceproject.h"
#include "gui/element.h"
#include "platform/files.h"
#include "ui/commandids.h"
#include "tests/support/controllergui.h"
#include "tests/support/framescan.h"
#include "tests/support/netguard.h"
#include "tests/support/programfolders.h"
#include "tests/support/qtpump.h"
#include "tests/support/scaledtimers.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/unitsim.h"

using zvtest::SimUnit;

namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> TreeTexts(QTreeWidget* tree)
{
    std::vector<std::string> texts;
    if (tree)
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            texts.push_back((*it)->text(0).toStdString());
    return texts;
}

class ScanFileStart : public testing::Test {
protected:
    void SetUp() override
    {
        hosts = zvtest::NetnsHosts();
        ASSERT_GE(hosts.size(), 3u);
        folders.emplace(CString::FromUtf8(dir.path().toStdString() + "/"));
    }
    void TearDown() override
    {
        frame.reset();
        folders.reset();
    }
    fs::path Scans() const { return fs::path(dir.path().toStdString()) / "Scans"; }
    // The file of the test network's scan (this host is 10.77.0.10).
    fs::path ScanFile() const { return Scans() / "Scan_010.077.000.010.js"; }
    void Start()
    {
        frame = std::make_unique<CMainFrame>();
        ASSERT_EQ(frame->OnCreate(), 0);
        frame->Canvas().SetTimerHost(&ticks);
        frame->show();
        ASSERT_TRUE(zvtest::PumpUntil([&] { return !frame->PaneViewsHeld(); }));
        ASSERT_TRUE(zvtest::PumpUntilControllerGuiBuilt(frame->Canvas()));
        ASSERT_TRUE(zvtest::PumpPosted());
    }
    void Close()
    {
        frame->close();
        frame.reset();
    }
    // Command 492 "Scan" over the test network, to its end.
    void Scan()
    {
        ASSERT_NO_FATAL_FAILURE(zvtest::ScanWithFastTicks(*frame, ticks));
        ASSERT_TRUE(zvtest::PumpPosted());
    }
    // What the canvas shows of the controller on it: its title and the
    // address of each input and output tile.
    struct Shown {
        std::string title;
        std::vector<std::string> inputs, outputs;
    };
    Shown Canvas() const
    {
        Shown shown;
        CDeviceProject* project = frame->Canvas().m_pProject;
        if (!project)
            return shown;
        if (CElement* t = project->FindElement(u"Title_Text", u"Main_Page", u"", u""))
            shown.title = t->GetDisplayText().ToUtf8();
        for (int n = 1;; ++n) {
            CElement* e = project->FindElement(CString::Formatted(u"AddressInput_%d", n), u"Main_Page", u"", u"");
            if (!e)
                break;
            shown.inputs.push_back(e->GetProperty(u"value").ToUtf8());
        }
        for (int n = 1;; ++n) {
            CElement* e = project->FindElement(CString::Formatted(u"AddressOutput_%d", n), u"Main_Page", u"", u"");
            if (!e)
                break;
            shown.outputs.push_back(e->GetProperty(u"value").ToUtf8());
        }
        return shown;
    }

    QTemporaryDir dir;
    std::vector<zvtest::NetnsHost> hosts;
    std::optional<zvtest::ScopedProgramFolders> folders;
    zvtest::ScaledTimerHost ticks{1};
    std::unique_ptr<CMainFrame> frame;
};

}  // namespace

// Each file is started with and closed: the start leaves it as it was, the
// close that rewrites it keeps its bytes in a copy, and the status log says
// what the start did not read.
TEST_F(ScanFileStart, AFileTheStartCouldNotTakeWholeSurvivesByteForByte)
{
    const std::string encoder =
        R"({"DeviceType":"ZV-NX470ENC","DeviceName":"Hall","MainIPAddress":"10.77.0.11","MainMAC":"3A:C4:17:00:00:11")";
    struct Case {
        const char* what;
        std::string text;
        const char* logged;  // after "Scan file \"Scan_010.077.000.010.js\": "
    };
    const Case cases[] = {
        {"a device record with a member of the wrong kind",
         R"({"Devices":[)" + encoder + R"(,"SystemID":"12"}],"ScanTypeNum":1})",
         "Devices[0].SystemID is of the wrong kind; it is not read."},
        {"a large member the program does not know",
         R"({"Devices":[)" + encoder + R"(}],"Remarks":")" + std::string(400 * 1024, 'r') + R"(","ScanTypeNum":1})",
         "Remarks is not read."},
        {"a unit record refused",
         R"({"Devices":[)" + encoder + R"(}],"nx2800tx_num":2,"nx2800tx_devs":["TX",{"name":"Cam","ip_addr":"10.77.0.12"}]})",
         "nx2800tx_devs[0] is no unit record; it is left out."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(Scans());
        fs::create_directories(Scans());
        std::ofstream(ScanFile(), std::ios::binary) << c.text;

        Start();
        EXPECT_NE(frame->Session().m_log.m_strLog.Find(u"Scan file \"Scan_010.077.000.010.js\": " +
                                                       CString::FromUtf8(c.logged)),
                  -1)
            << frame->Session().m_log.m_strLog.ToUtf8();
        ASSERT_EQ(frame->Session().m_scan.m_arrEncoders.size(), 1u);
        EXPECT_TRUE(ReadBytes(ScanFile()) == c.text) << "the start wrote the file";
        Close();

        std::vector<fs::path> copies;
        for (const auto& entry : fs::directory_iterator(Scans()))
            if (entry.path().extension() == ".bak")
                copies.push_back(entry.path());
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_TRUE(ReadBytes(copies[0]) == c.text) << "the copy is not the original";
        const std::string rewritten = ReadBytes(ScanFile());
        EXPECT_NE(rewritten, c.text) << "the close did not save";
        EXPECT_NE(rewritten.find("010.077.000.011"), std::string::npos);
    }
}

// The run of the report: a scan of two encoders and a decoder, then an empty
// system made by Manual Build, shown when the window closed with the AVoIP
// System tab open. Each restart shows the scanned switcher with its units.
TEST_F(ScanFileStart, ARestartAfterAManualBuildShowsTheScannedSwitcherWithItsUnits)
{
    SimUnit tx1(hosts[0], {"--avoip", "enc", "--name", "TX-A", "--group", "5", "--mac", "3A:C4:17:00:00:11",
                           "--console", "off"});
    SimUnit tx2(hosts[1], {"--avoip", "enc", "--name", "TX-B", "--group", "6", "--mac", "3A:C4:17:00:00:12",
                           "--console", "off"});
    SimUnit rx(hosts[2], {"--avoip", "dec", "--name", "RX-A", "--group", "7", "--mac", "3A:C4:17:00:00:22",
                          "--console", "off"});
    ASSERT_TRUE(tx1.Ready() && tx2.Ready() && rx.Ready());
    Start();
    Scan();
    ASSERT_EQ(frame->Session().m_scan.m_nTxCount, 2);
    ASSERT_EQ(frame->Session().m_scan.m_nRxCount, 1);
    // The switcher the scan built is titled with the name it gave it.
    ASSERT_EQ(frame->Session().m_scan.m_pSelectedController, frame->Session().m_scan.GetSwitcher(0));
    EXPECT_EQ(Canvas().title, "IP System AV 2x1 Matrix Switcher \"Video Over IP Switcher 2x1\"");
    {
        zvtest::ScriptedPrompts prompts;
        prompts.DriveDialog(IDD_NEW_SWITCHER, [](platform::ModalDialog& d) {
            EXPECT_TRUE(d.TypeItemText(IDC_SYS_NAME, u"SysA"));
            EXPECT_TRUE(d.ClickItem(IDOK));
        });
        ASSERT_TRUE(frame->OnCmdMsg(ID_MANUAL_BUILD));
    }
    CSDevice* system = frame->Session().m_scan.GetSwitcher(3);
    ASSERT_NE(system, nullptr);
    ASSERT_EQ(frame->Session().m_scan.m_pSelectedController, system);
    QTabBar* tabs = frame->GetRibbonBar()->TabBar();
    tabs->setCurrentIndex(1);
    ASSERT_EQ(frame->GetRibbonBar()->TabCaption(tabs->currentIndex()), QStringLiteral("AVoIP System"));
    ASSERT_TRUE(zvtest::PumpPosted());
    Close();

    const std::vector<std::string> inputs = {"010.077.000.011", "010.077.000.012"};
    for (int restart = 1; restart <= 2; ++restart) {
        SCOPED_TRACE(restart);
        Start();
        CScanContext& scan = frame->Session().m_scan;
        EXPECT_EQ(frame->GetRibbonBar()->TabCaption(frame->GetRibbonBar()->TabBar()->currentIndex()),
                  QStringLiteral("AVoIP System"));
        EXPECT_EQ(scan.m_pSelectedController, scan.GetSwitcher(0));
        EXPECT_EQ(scan.m_pGuiDevice, nullptr);
        EXPECT_EQ(frame->Session().m_log.m_strLog.Find(u"Scan file \""), -1) << "the program's own file is read whole";
        const Shown shown = Canvas();
        EXPECT_EQ(shown.title, "IP System AV 2x1 Matrix Switcher \"Video Over IP Switcher 2x1\"");
        std::vector<std::string> sortedInputs = shown.inputs;
        std::sort(sortedInputs.begin(), sortedInputs.end());
        EXPECT_EQ(sortedInputs, inputs);
        EXPECT_EQ(shown.outputs, std::vector<std::string>{"010.077.000.013"});
        Close();
    }
}

// The canvas tiles and the IP Receivers and Transmitters panes show the
// padded form after the scan, whose records hold the wire's short form, and
// after the start that reads them back from the file; the Devices tree does
// too.
TEST_F(ScanFileStart, AddressesShowInOneFormAfterTheScanAndAfterTheFile)
{
    SimUnit tx(hosts[0], {"--avoip", "enc", "--name", "TX-A", "--group", "5", "--mac", "3A:C4:17:00:00:11",
                          "--console", "off"});
    SimUnit rx(hosts[1], {"--avoip", "dec", "--name", "RX-A", "--group", "7", "--mac", "3A:C4:17:00:00:22",
                          "--console", "off"});
    ASSERT_TRUE(tx.Ready() && rx.Ready());
    Start();
    Scan();
    ASSERT_EQ(frame->Session().m_scan.m_txRecords[0].IpAddr, u"10.77.0.11") << "the records hold the wire's form";

    auto expectPadded = [&](const char* when) {
        SCOPED_TRACE(when);
        ASSERT_EQ(frame->Session().m_scan.m_pSelectedController, frame->Session().m_scan.GetSwitcher(0));
        const Shown shown = Canvas();
        EXPECT_EQ(shown.inputs, std::vector<std::string>{"010.077.000.011"});
        EXPECT_EQ(shown.outputs, std::vector<std::string>{"010.077.000.012"});
        frame->RxView().RefreshTree();
        frame->TxView().RefreshTree();
        const std::vector<std::string> receivers = TreeTexts(frame->RxView().Tree());
        const std::vector<std::string> transmitters = TreeTexts(frame->TxView().Tree());
        EXPECT_NE(std::find(receivers.begin(), receivers.end(), "010.077.000.012 (RX-A)"), receivers.end())
            << testing::PrintToString(receivers);
        EXPECT_NE(std::find(transmitters.begin(), transmitters.end(), "010.077.000.011 (TX-A)"), transmitters.end())
            << testing::PrintToString(transmitters);
        const std::vector<std::string> devices = TreeTexts(frame->DevicesView().Tree());
        EXPECT_NE(std::find(devices.begin(), devices.end(), "010.077.000.012 (RX-A)"), devices.end())
            << testing::PrintToString(devices);
    };
    expectPadded("after the scan");
    Close();
    Start();
    ASSERT_EQ(frame->Session().m_scan.m_txRecords[0].IpAddr, u"010.077.000.011") << "the file's form";
    expectPadded("after the start");
}
