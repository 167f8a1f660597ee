// The program's main road, end to end in the test network: command 492 "Scan"
// on the real main frame (offscreen) finds the simulated units, fills the
// scanned-unit tables, the device lists and the panes, logs the duplicate it
// sees, writes the scan file, and a second start of the program restores it.
// A unit the scan opens shows nothing changed in its panel, then what its
// session reads.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/mainfrm.h"
#include "common/addresshelpers.h"
#include "device/csdevice.h"
#include "dialogs/dialogenterip.h"
#include "dialogs/dialognetscan.h"
#include "dialogs/dialognetselect.h"
#include "dialogs/scanprogressdlg.h"
#include "platform/folders.h"
#include "platform/resources.h"
#include "tests/support/framescan.h"
#include "tests/support/programfolders.h"
#include "tests/support/mouseevents.h"
#include "tests/support/netguard.h"
#include "tests/support/qtpump.h"
#include "tests/support/scaledtimers.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/simprocess.h"
#include "tests/support/unitsim.h"
#include "tests/support/widgetgrab.h"
#include "ui/coloredit.h"
#include "ui/dialogproperties.h"
#include "ui/proppanel.h"

using zvtest::SimUnit;

namespace {

QTreeWidgetItem* FindItemWith(QTreeWidget* tree, const std::string& part)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->text(0).toStdString().find(part) != std::string::npos)
            return *it;
    return nullptr;
}

int CountItemsWith(QTreeWidget* tree, const std::string& part)
{
    int n = 0;
    if (!tree)
        return -1;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        n += (*it)->text(0).toStdString().find(part) != std::string::npos ? 1 : 0;
    return n;
}

class FrameScan : public testing::Test {
protected:
    void SetUp() override
    {
        hosts = zvtest::NetnsHosts();
        ASSERT_GE(hosts.size(), 6u);
        folder = CString::FromUtf8(dir.path().toStdString() + "/");
        folders.emplace(folder);
    }
    void TearDown() override
    {
        frame.reset();
        folders.reset();
    }
    void Create()
    {
        frame = std::make_unique<CMainFrame>();
        ASSERT_EQ(frame->OnCreate(), 0);
        frame->Canvas().SetTimerHost(&ticks);
    }
    // Answers the network choice with the preselected adapter and lets the
    // scan dialog run until the scan has finished; then closes it with OK.
    void ScriptScan(zvtest::ScriptedPrompts& prompts)
    {
        prompts.DriveDialog(IDD_NET_SELECT, [](platform::ModalDialog& d) { EXPECT_TRUE(d.ClickItem(IDOK)); });
        prompts.DriveDialog(IDD_NET_SCAN, [this](platform::ModalDialog& d) {
            scanDialogSeen = true;
            // The scan's own 512 ticks run on the canvas's timers five times
            // faster (the units answer its broadcasts at once); the rest of
            // the test at the pace asked.
            ticks.SetScale(5);
            EXPECT_TRUE(zvtest::PumpUntil([&] { return d.IsItemEnabled(IDC_PROGRESS_OK); }, 120000));
            ticks.SetScale(1);
            status0 = d.GetItemText(IDC_PROGRESS_STATUS0);
            status1 = d.GetItemText(IDC_PROGRESS_STATUS1);
            EXPECT_TRUE(d.ClickItem(IDC_PROGRESS_OK));
        });
    }

    QTemporaryDir dir;
    CString folder;
    std::vector<zvtest::NetnsHost> hosts;
    std::optional<zvtest::ScopedProgramFolders> folders;
    zvtest::ScaledTimerHost ticks{1};
    std::unique_ptr<CMainFrame> frame;
    bool scanDialogSeen = false;
    CString status0, status1;
};

}  // namespace

TEST_F(FrameScan, ScanFindsTheUnitsFillsThePanesAndIsRestoredAtTheNextStart)
{
    SimUnit tx(hosts[0], {"--avoip", "enc", "--name", "TX-Rack", "--group", "5", "--mac", "3A:C4:17:00:00:11",
                          "--console", "off"});
    SimUnit rx(hosts[1], {"--avoip", "dec", "--name", "RX-Lobby", "--group", "7", "--mac", "3A:C4:17:00:00:22",
                          "--console", "off"});
    SimUnit nx470(hosts[2], {"--product", "ZV-NX470DEC", "--name", "Lobby", "--id", "12", "--console", "normal",
                             "--console-model", "ZV-NX470DEC", "--status-form", "unit", "--group", "12"});
    SimUnit mute(hosts[3], {"--silent"});
    // A second encoder with the first one's MAC address: a duplicate to report.
    SimUnit dup(hosts[4], {"--avoip", "enc", "--name", "TX-Copy", "--group", "9", "--mac", "3A:C4:17:00:00:11",
                           "--console", "off"});
    // An NX470 encoder of another network on the same wire: only its
    // discovery answer brings it into the probe list (entry 256).
    ASSERT_EQ(std::system(("ip -n " + hosts[5].ns + " addr flush dev zv0 && ip -n " + hosts[5].ns +
                           " addr add 10.77.1.20/24 broadcast 10.77.1.255 dev zv0 && ip -n " + hosts[5].ns +
                           " route add default dev zv0")
                              .c_str()),
              0);
    SimUnit far({hosts[5].ns, "10.77.1.20"}, {"--product", "ZV-NX470ENC", "--name", "Annex", "--id", "3",
                                              "--console-model", "ZV-NX470ENC", "--status-form", "unit"});
    for (SimUnit* u : {&tx, &rx, &nx470, &mute, &dup, &far})
        ASSERT_TRUE(u->Ready());

    Create();
    {
        zvtest::ScriptedPrompts prompts;
        ScriptScan(prompts);
        ASSERT_TRUE(zvtest::RunScanCommand(*frame));
    }
    ASSERT_TRUE(scanDialogSeen);
    CMainFrame& f = *frame;

    // The scanned-unit tables: two encoders and a decoder of the NX2800 line.
    ASSERT_EQ(f.Session().m_scan.m_nTxCount, 2);
    ASSERT_EQ(f.Session().m_scan.m_nRxCount, 1);
    std::vector<std::string> txNames;
    for (int i = 0; i < f.Session().m_scan.m_nTxCount; ++i)
        txNames.push_back(f.Session().m_scan.m_txRecords[static_cast<size_t>(i)].Name.ToUtf8());
    EXPECT_NE(std::find(txNames.begin(), txNames.end(), "TX-Rack"), txNames.end());
    EXPECT_NE(std::find(txNames.begin(), txNames.end(), "TX-Copy"), txNames.end());
    EXPECT_EQ(f.Session().m_scan.m_rxRecords[0].Name, u"RX-Lobby");
    EXPECT_EQ(f.Session().m_scan.m_rxRecords[0].IpAddr, CString(rx.Addr()));

    // The NX470 decoder answered the probe on its console: a decoder device.
    ASSERT_EQ(f.Session().m_scan.m_arrDecoders.size(), 1u) << f.Session().m_log.m_strLog.ToUtf8() << " discovered " << f.Session().m_scan.m_arrDiscovered.size() << " found " << f.Session().m_scan.m_arrProducts.size() << " enc " << f.Session().m_scan.m_arrEncoders.size();
    EXPECT_EQ(f.Session().m_scan.m_arrDecoders[0]->DeviceType, 38);
    EXPECT_TRUE(IsSameIp(f.Session().m_scan.m_arrDecoders[0]->MainIPAddress, CString(nx470.Addr())));
    // The unit of the other network was probed from entry 256 and found.
    ASSERT_EQ(f.Session().m_scan.m_arrEncoders.size(), 1u);
    EXPECT_EQ(f.Session().m_scan.m_arrEncoders[0]->DeviceType, 37);
    EXPECT_TRUE(IsSameIp(f.Session().m_scan.m_arrEncoders[0]->MainIPAddress, u"10.77.1.20"));
    // The silent unit became nothing.
    for (const auto* list : {&f.Session().m_scan.m_arrEncoders, &f.Session().m_scan.m_arrProducts})
        for (const CSDevice* d : *list)
            EXPECT_FALSE(IsSameIp(d->MainIPAddress, CString(mute.Addr())));

    // The dialog's summary and duplicate report.
    EXPECT_EQ(status0, u"Found Vantrel Devices:  Video over IP - 5 ,  Other - 0");
    EXPECT_EQ(status1.Left(18), u"Number of Errors: ");

    // The status log: the scan broadcast and the duplicate MAC address.
    const std::string log = f.Session().m_log.m_strLog.ToUtf8();
    EXPECT_NE(log.find("T >> \"Scan\""), std::string::npos);
    EXPECT_NE(log.find("NX2800/NX230: Same MAC Address:3A:C4:17:00:00:11"), std::string::npos) << log;

    // The panes.
    QTreeWidget* devices = f.DevicesView().Tree();
    EXPECT_EQ(CountItemsWith(devices, "TX-Rack"), 1);
    EXPECT_EQ(CountItemsWith(devices, "RX-Lobby"), 1);
    EXPECT_EQ(CountItemsWith(devices, FormatIp3Digit(CString(nx470.Addr())).ToUtf8()), 1);
    // The IP lists: one root each, over the table's rows.
    ASSERT_NE(f.TxView().Tree(), nullptr);
    ASSERT_EQ(f.TxView().Tree()->topLevelItemCount(), 1);
    EXPECT_EQ(f.TxView().Tree()->topLevelItem(0)->childCount(), 2);
    ASSERT_EQ(f.RxView().Tree()->topLevelItemCount(), 1);
    EXPECT_EQ(f.RxView().Tree()->topLevelItem(0)->childCount(), 1);

    // A look at the window with its filled panes, the first encoder selected
    // by a click on its row: kept as <build>/artifacts/frame-after-scan.png.
    f.resize(1366, 768);
    f.show();
    ASSERT_TRUE(zvtest::PumpUntil([&] { return devices->isVisible() && devices->viewport()->height() > 100; }));
    f.DevicesView().RefreshTree(0);
    if (QTreeWidgetItem* row = FindItemWith(devices, "TX-Rack")) {
        devices->scrollToItem(row);
        zvtest::Click(devices->viewport(), devices->visualItemRect(row).center());
        EXPECT_GE(f.Session().m_scan.m_nSelectedTxRecord, 0);
    }
    ASSERT_TRUE(zvtest::PumpPosted());
    std::filesystem::create_directories(ZV_BINARY_DIR "/artifacts");
    EXPECT_TRUE(zvtest::GrabWidgetToPng(&f, CString::FromUtf8(ZV_BINARY_DIR "/artifacts/frame-after-scan.png")));

    // The scan file of the scanned network.
    const std::string scanFile = dir.path().toStdString() + "/Scans/Scan_010.077.000.010.js";
    EXPECT_TRUE(std::filesystem::exists(scanFile));

    // A second start shows the same units without scanning, switcher 0 selected.
    frame->close();
    frame.reset();
    Create();
    EXPECT_EQ(frame->Session().m_scan.m_nTxCount, 2);
    EXPECT_EQ(frame->Session().m_scan.m_nRxCount, 1);
    EXPECT_EQ(frame->Session().m_scan.m_arrDecoders.size(), 1u);
    EXPECT_EQ(frame->Session().m_scan.m_arrEncoders.size(), 1u);
    EXPECT_EQ(frame->Session().m_scan.m_pSelectedController, frame->Session().m_scan.m_arrSwitchers[0]);
    // The file the program wrote is read whole: no part of it is named as not read.
    EXPECT_EQ(frame->Session().m_log.m_strLog.Find(u"Scan file \""), -1) << frame->Session().m_log.m_strLog.ToUtf8();
    // The hidden IP lists are made at the first event-loop turn.
    ASSERT_TRUE(zvtest::PumpUntil([&] { return !frame->PaneViewsHeld(); }));
    ASSERT_NE(frame->RxView().Tree(), nullptr);
    ASSERT_EQ(frame->RxView().Tree()->topLevelItemCount(), 1);
    EXPECT_EQ(frame->RxView().Tree()->topLevelItem(0)->childCount(), 1);
}

TEST_F(FrameScan, DamagedOrForeignScanFileAtStartIsIgnored)
{
    std::filesystem::create_directories(dir.path().toStdString() + "/Scans");
    const std::string scanFile = dir.path().toStdString() + "/Scans/Scan_010.077.000.010.js";
    for (const char* content : {"{\"ScanTypeNum\": 1, \"Tx\": [", "[1, 2, 3]", "\x89PNG\r\n\x1a\n",
                                "{\"TxCount\": 99999, \"Devices\": 7}"}) {
        FILE* out = std::fopen(scanFile.c_str(), "wb");
        ASSERT_NE(out, nullptr);
        std::fputs(content, out);
        std::fclose(out);
        Create();
        EXPECT_EQ(frame->Session().m_scan.m_nTxCount, 0) << content;
        EXPECT_EQ(frame->Session().m_scan.m_nRxCount, 0) << content;
        EXPECT_TRUE(frame->Session().m_scan.m_arrEncoders.empty() && frame->Session().m_scan.m_arrDecoders.empty() && frame->Session().m_scan.m_arrProducts.empty());
        EXPECT_EQ(frame->Session().m_scan.m_arrSwitchers.size(), 3u);
        frame.reset();
    }
}

TEST_F(FrameScan, ConnectionByIpAddressTestsTheUnitThenMakesTheSingleDevice)
{
    SimUnit unit(hosts[0], {"--console", "normal", "--console-model", "ZV-NX470DEC", "--status-form", "unit"});
    SimUnit closed(hosts[1], {"--avoip", "enc", "--console", "off"});
    ASSERT_TRUE(unit.Ready() && closed.Ready());
    Create();
    auto connect = [&](const std::string& address) {
        zvtest::ScriptedPrompts prompts;
        prompts.DriveDialog(IDD_ENTER_IP, [&](platform::ModalDialog& d) {
            EXPECT_TRUE(d.TypeItemText(IDC_ENTERIP_ADDRESS, CString(address)));
            EXPECT_TRUE(d.ClickItem(IDOK));
        });
        if (address == closed.Addr())
            prompts.Answer(IDOK);
        EXPECT_TRUE(frame->OnCmdMsg(494));
        return prompts.Prompts();
    };
    // A unit that refuses the console: the box names the address and port, no device.
    const auto refused = connect(closed.Addr());
    ASSERT_EQ(refused.size(), 2u);
    EXPECT_EQ(refused[1].caption, u"Connection Failed.");
    EXPECT_EQ(refused[1].text, u"Can't connect to device with IP Address 010.077.000.012 Port 23");
    EXPECT_EQ(frame->Session().m_scan.m_pConnectedDevice, nullptr);

    connect(unit.Addr());
    ASSERT_NE(frame->Session().m_scan.m_pConnectedDevice, nullptr);
    EXPECT_EQ(frame->Session().m_scan.m_pConnectedDevice->MainIPAddress, u"010.077.000.011");
    EXPECT_EQ(frame->Session().m_scan.m_pConnectedDevice->ConnectionKind, 3);
    EXPECT_EQ(frame->Session().m_scan.m_nScanType, 4);
    EXPECT_EQ(frame->Session().m_singleConn.m_strLastIp, u"010.077.000.011");
}

// Scan on the shown window returns while its start pauses before the
// broadcasts: the window goes on taking input, and closing it then cancels
// the start, so that no scan packet goes out and no scan dialog opens.
TEST_F(FrameScan, ScanReturnsDuringItsPausesAndTheWindowsCloseCancelsTheStart)
{
    SimUnit tx(hosts[0], {"--avoip", "enc", "--name", "TX-Rack", "--group", "5", "--console", "off"});
    ASSERT_TRUE(tx.Ready());
    Create();
    frame->resize(1366, 768);
    frame->show();
    ASSERT_TRUE(zvtest::PumpUntil([&] { return !frame->PaneViewsHeld(); }));
    CMainFrame& f = *frame;
    {
        // The scan dialog is not scripted: were it to open, the test fails.
        zvtest::ScriptedPrompts prompts;
        prompts.DriveDialog(IDD_NET_SELECT, [](platform::ModalDialog& d) { EXPECT_TRUE(d.ClickItem(IDOK)); });
        ASSERT_TRUE(f.OnCmdMsg(492));
        EXPECT_TRUE(f.Session().m_netScan.IsScanStarting());
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(f.Session().m_log.m_strLog.Find(u"T >> \"Scan\""), -1);

        EXPECT_TRUE(f.close());
        EXPECT_FALSE(f.Session().m_netScan.IsScanStarting());
        ASSERT_TRUE(zvtest::PumpPosted());
    }
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.Session().m_log.m_strLog.Find(u"T >> \"Scan\""), -1) << f.Session().m_log.m_strLog.ToUtf8();
    EXPECT_EQ(f.Session().m_scan.m_nTxCount, 0);
}

// An audio matrix answers the scan's probe with its status report, which
// names no unit. The scan opens its panel: nothing there is marked changed;
// then its session reads the unit, and the pane shows the unit's name.
TEST_F(FrameScan, AnAudioMatrixTheScanOpensShowsNothingChangedThenItsName)
{
    zvtest::SimProcess matrix(hosts[0].ns, "zvsim_mcconsole",
                              {"--type", "11", "--model", "ZV-ORB8x8", "--name", "Rack A", "--identity", "2", "--ip",
                               hosts[0].addr});
    ASSERT_TRUE(matrix.Running());
    Create();
    frame->resize(1366, 768);
    frame->show();
    ASSERT_TRUE(zvtest::PumpUntil([&] { return !frame->PaneViewsHeld(); }));
    frame->PaneManager().ShowPane(CMainFrame::ID_PANE_PROPERTIES);
    {
        zvtest::ScriptedPrompts prompts;
        ScriptScan(prompts);
        ASSERT_TRUE(zvtest::RunScanCommand(*frame));
    }
    CMainFrame& f = *frame;
    const auto log = [&] { return f.Session().m_log.m_strLog.ToUtf8(); };
    ASSERT_EQ(f.Session().m_scan.m_arrProducts.size(), 1u) << log();
    CSDevice* unit = f.Session().m_scan.m_arrProducts[0];
    EXPECT_EQ(unit->DeviceType, 11);

    CDialogProperties& pane = f.PropertiesView().GetHost();
    ASSERT_EQ(pane.GetCurrentPanel(), CDialogProperties::PANEL_ORB8x8);
    auto* panel = dynamic_cast<CPropPanel*>(pane.GetPanelWnd(CDialogProperties::PANEL_ORB8x8));
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->GetDevice(), unit);
    CColorEdit* name = panel->GetFieldEdit(1520);
    const auto nothingMarked = [&] {
        // Name, MAC, address, mask, gateway, port; inputs, outputs, units, system address.
        for (int id : {1520, 1528, 1522, 1523, 1524, 1525, 1548, 1549, 1550, 1551})
            if (const CColorEdit* edit = panel->GetFieldEdit(id); !edit || edit->GetTextColor() == CColorEdit::CHANGED_TEXT)
                return false;
        return f.PropertiesView().GetPropertyButtonState(CPropertiesView::BUTTON_UPDATE) == 0;
    };
    EXPECT_FALSE(name->text().isEmpty());
    EXPECT_TRUE(nothingMarked());

    // The session the scan opened reads the unit; nobody selects it again.
    EXPECT_TRUE(zvtest::PumpUntil([&] { return name->text() == QStringLiteral("Rack A"); }, 60000))
        << log() << " shows " << name->text().toStdString();
    EXPECT_TRUE(nothingMarked());
    EXPECT_EQ(unit->NewDeviceName, u"Rack A");
}
