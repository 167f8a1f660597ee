// An NX2800 receiver and transmitter found by a scan of simulated units
// (zvsim_unit) on the real main frame (offscreen), end to end in the test
// network: the unit selected in the Devices pane shows its panel, its name and
// group ID are edited there, Update sends them through the frame's IPTV_CMD
// queue (a receiver's new name takes a reboot, a transmitter's does not), the
// unit records the set commands it applied, a Read brings the new values back
// in replies of the reader's form with no field left marked, a Reboot goes out
// only once confirmed, and new firmware goes through the upload dialog that
// the panel opens.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "app/mainfrm.h"
#include "dialogs/confirmprompts.h"
#include "dialogs/dialognetscan.h"
#include "dialogs/dialognetselect.h"
#include "dialogs/dialogwait.h"
#include "dialogs/rxupgradedialog.h"
#include "dialogs/scanprogressdlg.h"
#include "dialogs/txupgradedialog.h"
#include "dialogs/upgradedialog.h"
#include "platform/qt/cfiledialog.h"
#include "platform/qt/qtconvert.h"
#include "platform/qt/qtuiwaiter.h"
#include "platform/resources.h"
#include "scan/firmwareupload.h"
#include "scan/scancontext.h"
#include "tests/support/framescan.h"
#include "tests/support/mouseevents.h"
#include "tests/support/netguard.h"
#include "tests/support/programfolders.h"
#include "tests/support/qtpump.h"
#include "tests/support/scaledtimers.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/unitsim.h"
#include "ui/dialogproperties.h"
#include "ui/panels/tasknx2800rxproperties.h"
#include "ui/panels/tasknx2800txproperties.h"

using zvtest::SimUnit;

namespace {

constexpr int NAME_ID = 1520;

// The set commands the unit applied, one line each.
std::vector<std::string> Applied(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            lines.push_back(line);
    return lines;
}

// The program's pauses and countdowns (before a reboot, the reboot's own)
// pass twenty times faster, and the waits counted in ticks of the canvas's
// timers five times faster.
class Nx2800Net : public testing::Test {
protected:
    void SetUp() override
    {
        hosts = zvtest::NetnsHosts();
        ASSERT_GE(hosts.size(), 2u);
        folders.emplace(CString::FromUtf8(dir.path().toStdString() + "/"));
        m_previousWaiter = platform::SetUiWaiter(&waiter);
        rxLog = dir.path().toStdString() + "/rx.log";
        txLog = dir.path().toStdString() + "/tx.log";
    }
    void TearDown() override
    {
        rx.reset();
        tx.reset();
        frame.reset();
        platform::SetUiWaiter(m_previousWaiter);
        folders.reset();
    }

    // The receiver RX-Lobby on the first host and the transmitter TX-Rack on
    // the second, each recording what it gets, with the further options given.
    void StartUnits(const std::vector<std::string>& rxMore, const std::vector<std::string>& txMore = {})
    {
        std::vector<std::string> rxArgs = {"--avoip", "dec", "--name", "RX-Lobby", "--group", "7", "--mac",
                                           "3A:C4:17:00:00:22", "--console", "off", "--record", rxLog};
        std::vector<std::string> txArgs = {"--avoip", "enc", "--name", "TX-Rack", "--group", "5", "--mac",
                                           "3A:C4:17:00:00:11", "--console", "off", "--record", txLog};
        rxArgs.insert(rxArgs.end(), rxMore.begin(), rxMore.end());
        txArgs.insert(txArgs.end(), txMore.begin(), txMore.end());
        rx = std::make_unique<SimUnit>(hosts[0], rxArgs);
        tx = std::make_unique<SimUnit>(hosts[1], txArgs);
        ASSERT_TRUE(rx->Ready() && tx->Ready());
    }

    void ScanAndShow()
    {
        frame = std::make_unique<CMainFrame>();
        ASSERT_EQ(frame->OnCreate(), 0);
        frame->Canvas().SetTimerHost(&ticks);
        {
            zvtest::ScriptedPrompts prompts;
            prompts.DriveDialog(IDD_NET_SELECT, [](platform::ModalDialog& d) { EXPECT_TRUE(d.ClickItem(IDOK)); });
            prompts.DriveDialog(IDD_NET_SCAN, [](platform::ModalDialog& d) {
                EXPECT_TRUE(zvtest::PumpUntil([&] { return d.IsItemEnabled(IDC_PROGRESS_OK); }, 120000));
                EXPECT_TRUE(d.ClickItem(IDC_PROGRESS_OK));
            });
            ASSERT_TRUE(zvtest::RunScanCommand(*frame));
        }
        ASSERT_EQ(frame->Session().m_scan.m_nRxCount, 1);
        ASSERT_EQ(frame->Session().m_scan.m_nTxCount, 1);
        frame->resize(1366, 768);
        frame->show();
        QTreeWidget* devices = frame->DevicesView().Tree();
        ASSERT_TRUE(zvtest::PumpUntil([&] { return devices->isVisible() && devices->viewport()->height() > 100; }));
        frame->DevicesView().RefreshTree(0);
    }

    // A click on the unit's row of the Devices pane.
    void Select(const std::string& name)
    {
        QTreeWidget* devices = frame->DevicesView().Tree();
        QTreeWidgetItem* row = nullptr;
        for (QTreeWidgetItemIterator it(devices); *it && !row; ++it)
            if ((*it)->text(0).toStdString().find(name) != std::string::npos)
                row = *it;
        ASSERT_NE(row, nullptr) << name;
        devices->scrollToItem(row);
        zvtest::Click(devices->viewport(), devices->visualItemRect(row).center());
        ASSERT_TRUE(zvtest::PumpPosted());
    }

    CDialogProperties& Properties() { return frame->PropertiesView().GetHost(); }

    template <class Panel>
    Panel* ShownPanel(int slot)
    {
        if (Properties().GetCurrentPanel() != slot)
            return nullptr;
        return dynamic_cast<Panel*>(Properties().GetPanelWnd(slot));
    }

    static QLineEdit* Edit(CPropPanel& panel, int id)
    {
        return qobject_cast<QLineEdit*>(panel.GetTaskPanel().GetDlgItem(id));
    }

    // Until the command queue has sent everything and no wait runs.
    bool QueueDrained()
    {
        return zvtest::PumpUntil([&] { return frame->Session().m_cmdQueue.GetQueuedCount() == 0; }, 60000);
    }

    // Edits name and group ID in the panel, updates, and checks that the unit
    // applied `expected` (the receiver's new name ends in the wait before the
    // reboot and the reboot's countdown, `waits` dialogs in all).
    template <class Panel>
    void EditAndUpdate(Panel& panel, ScannedUnitCommon& unit, const std::string& log, const char16_t* name, int id,
                       const std::vector<std::string>& expected, int waits)
    {
        ASSERT_FALSE(panel.CheckModified());
        QLineEdit* nameEdit = Edit(panel, NAME_ID);
        QLineEdit* idEdit = Edit(panel, NX2800_GROUP_ID_ID);
        ASSERT_TRUE(nameEdit && idEdit);
        nameEdit->setText(QString::fromUtf16(name));
        idEdit->setText(QString::number(id));
        EXPECT_TRUE(panel.CheckModified());
        {
            zvtest::ScriptedPrompts prompts;
            for (int i = 0; i < waits; ++i)
                prompts.AnswerDialog(IDD_WAIT, IDOK);
            Properties().OnUpdateChanged();
            ASSERT_TRUE(zvtest::PumpUntil([&] { return Applied(log).size() >= expected.size(); }, 60000));
            ASSERT_TRUE(QueueDrained());
            ASSERT_EQ(prompts.PendingAnswers(), 0u);
        }
        EXPECT_EQ(Applied(log), expected);
        EXPECT_FALSE(panel.CheckModified());

        // A read: the unit's replies fill the record again.
        frame->Session().m_log.m_strLog.Empty();
        Properties().OnReadSettings();
        const bool encoder = std::is_same_v<Panel, CTaskNX2800TXProperties>;
        const int& pending = encoder ? frame->Session().m_scan.m_nTxPendingMask : frame->Session().m_scan.m_nRxPendingMask;
        ASSERT_TRUE(zvtest::PumpUntil(
            [&] { return pending == 0 && frame->Session().m_cmdQueue.GetQueuedCount() == 0; }, 60000))
            << "awaited replies still missing: " << pending;
        EXPECT_EQ(unit.Name, CString(name));
        EXPECT_EQ(unit.Id, id);
        EXPECT_EQ(unit.VersionFw, u"1.2.3");
        // Every reply of the read has the form the reader takes.
        EXPECT_EQ(frame->Session().m_log.m_strLog.Find(u"Protocol Error"), -1) << frame->Session().m_log.m_strLog.ToUtf8();
        Panel* shown = ShownPanel<Panel>(encoder ? CDialogProperties::PANEL_NX2800TX : CDialogProperties::PANEL_NX2800RX);
        ASSERT_EQ(shown, &panel);
        EXPECT_EQ(platform::qt::FromQString(Edit(panel, NAME_ID)->text()), CString(name));
        EXPECT_EQ(Edit(panel, NX2800_GROUP_ID_ID)->text(), QString::number(id));
        EXPECT_FALSE(panel.CheckModified());
    }

    // Reboot: refused, nothing goes out; confirmed, the unit reboots.
    void RebootWithConfirmation(CNx2800Panel& panel, const std::string& log)
    {
        const size_t before = Applied(log).size();
        {
            zvtest::ScriptedPrompts prompts;
            prompts.AnswerDialog(IDD_IS_MRESET, IDCANCEL);
            panel.OnReboot(0);
        }
        EXPECT_EQ(frame->Session().m_cmdQueue.GetQueuedCount(), 0);
        zvtest::ScriptedPrompts prompts;
        prompts.AnswerDialog(IDD_IS_MRESET, IDOK).AnswerDialog(IDD_WAIT, IDOK);
        panel.OnReboot(0);
        ASSERT_TRUE(zvtest::PumpUntil([&] { return Applied(log).size() == before + 1; }, 60000));
        EXPECT_EQ(Applied(log).back(), "reboot");
        ASSERT_TRUE(QueueDrained());
    }

    // New firmware: a 20000-byte file chosen with "..." of the panel's group
    // `index`, sent by the upload dialog that "Update Firmware" opens, chunk by
    // chunk through the frame's queue; the unit records the three chunks.
    void UploadFirmware(CNx2800Panel& panel, ScannedUnitCommon& unit, const std::string& log, const std::string& name,
                        int index, UINT dialogId, int statusId, const char16_t* caption, int mode)
    {
        const std::string firmware = dir.path().toStdString() + "/" + name;
        std::ofstream(firmware, std::ios::binary) << std::string(20000, '\x5A');
        const size_t before = Applied(log).size();
        zvtest::ScriptedPrompts prompts;
        prompts.DriveDialog(IDD_FILEDIALOG, [&](platform::ModalDialog& d) {
            EXPECT_TRUE(d.TypeItemText(IDC_FILEDIALOG_NAME, CString::FromUtf8(firmware)));
            EXPECT_TRUE(d.ClickItem(IDOK));
        });
        panel.OnBrowseFirmware(index);
        prompts.DriveDialog(dialogId, [&](platform::ModalDialog& d) {
            EXPECT_EQ(d.GetDialogCaption(), caption);
            EXPECT_EQ(d.GetItemText(IDC_UPGRADE_DEVICE), unit.Name + u" (" + unit.IpAddr + u")");
            ASSERT_TRUE(zvtest::PumpUntil([&] { return d.IsItemEnabled(IDC_UPGRADE_OK); }, 120000));
            EXPECT_EQ(d.GetItemText(statusId), u"Successfully Done!!!");
            EXPECT_TRUE(d.ClickItem(IDC_UPGRADE_OK));
        });
        panel.OnUpdateFirmware(index);
        const std::vector<std::string> all = Applied(log);
        const std::vector<std::string> chunks(all.begin() + static_cast<long>(before), all.end());
        const std::string head = "chunk mode=" + std::to_string(mode) + " size=20000 ";
        EXPECT_EQ(chunks, (std::vector<std::string>{head + "offset=0 length=8192", head + "offset=8192 length=8192",
                                                    head + "offset=16384 length=3616"}));
    }

    QTemporaryDir dir;
    std::vector<zvtest::NetnsHost> hosts;
    std::optional<zvtest::ScopedProgramFolders> folders;
    zvtest::ScaledClock clock{20};
    platform::qt::QtUiWaiter waiter{clock};
    zvtest::ScaledTimerHost ticks{5};
    std::unique_ptr<CMainFrame> frame;
    std::string rxLog, txLog;
    std::unique_ptr<SimUnit> rx, tx;  // the units StartUnits started

private:
    platform::UiWaiter* m_previousWaiter = nullptr;
};

}  // namespace

TEST_F(Nx2800Net, ScannedReceiverIsEditedWrittenReadRebootedAndGivenFirmware)
{
    ASSERT_NO_FATAL_FAILURE(StartUnits({"--tx-device-ip", "10.99.0.7"}));
    ScanAndShow();
    ScannedRxRecord& rxRecord = frame->Session().m_scan.m_rxRecords[0];

    Select("RX-Lobby");
    ASSERT_EQ(frame->Session().m_scan.m_nSelectedRxRecord, 0);
    auto* rxPanel = ShownPanel<CTaskNX2800RXProperties>(CDialogProperties::PANEL_NX2800RX);
    ASSERT_NE(rxPanel, nullptr);
    ASSERT_EQ(rxPanel->GetShownUnit(), &rxRecord);
    EditAndUpdate(*rxPanel, rxRecord, rxLog, u"RX-Foyer", 12, {"group=12", "name=RX-Foyer", "reboot"}, 2);
    EXPECT_EQ(rxRecord.TxDeviceId, u"10.99.0.7");
    RebootWithConfirmation(*rxPanel, rxLog);
    UploadFirmware(*rxPanel, rxRecord, rxLog, "RX_2.0.4.pkg", 0, IDD_RX_UPGRADE, IDC_RX_UPGRADE_STATUS,
                   u"ZV-NX230RX Firmware Loading", 0);
    EXPECT_TRUE(Applied(txLog).empty());
}

TEST_F(Nx2800Net, ScannedTransmitterIsEditedWrittenReadRebootedAndGivenFirmware)
{
    ASSERT_NO_FATAL_FAILURE(StartUnits({}, {"--encoder-version", "4.0.2"}));
    ScanAndShow();
    ScannedTxRecord& txRecord = frame->Session().m_scan.m_txRecords[0];

    Select("TX-Rack");
    ASSERT_EQ(frame->Session().m_scan.m_nSelectedTxRecord, 0);
    auto* txPanel = ShownPanel<CTaskNX2800TXProperties>(CDialogProperties::PANEL_NX2800TX);
    ASSERT_NE(txPanel, nullptr);
    ASSERT_EQ(txPanel->GetShownUnit(), &txRecord);
    // A transmitter takes a new name and group ID without a reboot.
    EditAndUpdate(*txPanel, txRecord, txLog, u"TX-Stage", 9, {"name=TX-Stage", "group=9"}, 0);
    EXPECT_EQ(txRecord.VersionEc, u"4.0.2");
    EXPECT_EQ(txRecord.ScaleFhd, 1);
    EXPECT_EQ(txRecord.ScaleHd, 2);
    RebootWithConfirmation(*txPanel, txLog);

    UploadFirmware(*txPanel, txRecord, txLog, "TX_2.0.4.pkg", 0, IDD_TX_UPGRADE, IDC_TX_UPGRADE_STATUS,
                   u"ZV-NX230TX Firmware Loading", 1);
    // The encoder's own image goes the same way in its own mode.
    UploadFirmware(*txPanel, txRecord, txLog, "encoder.bin", 1, IDD_TX_UPGRADE, IDC_TX_UPGRADE_STATUS,
                   u"ZV-NX230TX Encoder FW Loading", 2);
    EXPECT_TRUE(Applied(rxLog).empty());
}

// "Update Firmware" before a file was chosen says which file to choose; an
// upload to a receiver that no longer answers ends as failed in the dialog,
// the box says why (the unit refused the connection), and the status log
// keeps the outcome and its reason after the dialog has closed.
TEST_F(Nx2800Net, UpdateFirmwareSaysWhatIsMissingAndAFailedUploadStaysInTheStatusLog)
{
    ASSERT_NO_FATAL_FAILURE(StartUnits({}));
    ScanAndShow();
    ScannedRxRecord& rxRecord = frame->Session().m_scan.m_rxRecords[0];
    Select("RX-Lobby");
    auto* rxPanel = ShownPanel<CTaskNX2800RXProperties>(CDialogProperties::PANEL_NX2800RX);
    ASSERT_NE(rxPanel, nullptr);
    {
        zvtest::ScriptedPrompts prompts;
        prompts.Answer(IDOK);
        rxPanel->OnUpdateFirmware(0);
        ASSERT_EQ(prompts.Prompts().size(), 1u);
        EXPECT_EQ(prompts.Prompts()[0].text,
                  u"No firmware file is selected. Please select RX firmware file with \"...\" first.");
    }

    const std::string firmware = dir.path().toStdString() + "/RX_2.0.5.pkg";
    std::ofstream(firmware, std::ios::binary) << std::string(20000, '\x5A');
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_FILEDIALOG, [&](platform::ModalDialog& d) {
        EXPECT_TRUE(d.TypeItemText(IDC_FILEDIALOG_NAME, CString::FromUtf8(firmware)));
        EXPECT_TRUE(d.ClickItem(IDOK));
    });
    rxPanel->OnBrowseFirmware(0);
    rx->Stop();
    const CString device = rxRecord.Name + u" (" + rxRecord.IpAddr + u")";
    prompts.DriveDialog(IDD_RX_UPGRADE, [&](platform::ModalDialog& d) {
        prompts.Answer(IDOK);  // "Firmware Upload Is Failed!"
        ASSERT_TRUE(zvtest::PumpUntil([&] { return d.IsItemEnabled(IDC_UPGRADE_OK); }, 120000));
        EXPECT_EQ(d.GetItemText(IDC_RX_UPGRADE_STATUS), u"Firmware Upload Is Failed.");
        EXPECT_TRUE(d.ClickItem(IDC_UPGRADE_OK));
    });
    rxPanel->OnUpdateFirmware(0);
    ASSERT_EQ(prompts.Prompts().size(), 3u);
    const CString reason = UpgradeFailReasonText(UpgradeFailReason::Refused, false);
    EXPECT_EQ(prompts.Prompts()[2].text, u"Firmware Upload Is Failed!\n" + reason);
    const QString line = platform::qt::ToQString(device + u" - Firmware Upload Is Failed. " + reason);
    EXPECT_TRUE(zvtest::PumpUntil([&] { return frame->StatusView().Edit()->toPlainText().contains(line); }))
        << frame->StatusView().Edit()->toPlainText().toStdString();
}

// A receiver that takes the connection but never answers a chunk: the upload
// ends after its tries with the reason in the box and the status log. A
// second upload is stopped while its first chunk waits: it ends at once,
// nothing of it is left queued or timed, and the unit gets no further try.
TEST_F(Nx2800Net, AnUploadTheUnitDoesNotTakeSaysWhyAndStopEndsTheWait)
{
    ASSERT_NO_FATAL_FAILURE(StartUnits({"--chunks", "ignore"}));
    ScanAndShow();
    ScannedRxRecord& rxRecord = frame->Session().m_scan.m_rxRecords[0];
    Select("RX-Lobby");
    auto* rxPanel = ShownPanel<CTaskNX2800RXProperties>(CDialogProperties::PANEL_NX2800RX);
    ASSERT_NE(rxPanel, nullptr);
    const std::string firmware = dir.path().toStdString() + "/RX_2.0.6.pkg";
    std::ofstream(firmware, std::ios::binary) << std::string(20000, '\x5A');
    {
        zvtest::ScriptedPrompts prompts;
        prompts.DriveDialog(IDD_FILEDIALOG, [&](platform::ModalDialog& d) {
            EXPECT_TRUE(d.TypeItemText(IDC_FILEDIALOG_NAME, CString::FromUtf8(firmware)));
            EXPECT_TRUE(d.ClickItem(IDOK));
        });
        rxPanel->OnBrowseFirmware(0);
    }
    auto chunks = [&] {
        size_t n = 0;
        for (const std::string& line : Applied(rxLog))
            n += line.rfind("chunk ", 0) == 0;
        return n;
    };
    const CString device = rxRecord.Name + u" (" + rxRecord.IpAddr + u")";
    const CString reason = UpgradeFailReasonText(UpgradeFailReason::NoAnswer, false);
    {
        zvtest::ScriptedPrompts prompts;
        prompts.DriveDialog(IDD_RX_UPGRADE, [&](platform::ModalDialog& d) {
            EXPECT_TRUE(d.IsItemEnabled(IDC_UPGRADE_STOP));
            prompts.Answer(IDOK);  // the failure's box
            ASSERT_TRUE(zvtest::PumpUntil([&] { return d.IsItemEnabled(IDC_UPGRADE_OK); }, 120000));
            EXPECT_EQ(d.GetItemText(IDC_RX_UPGRADE_STATUS), u"Firmware Upload Is Failed.");
            EXPECT_FALSE(d.IsItemEnabled(IDC_UPGRADE_STOP));
            EXPECT_TRUE(d.ClickItem(IDC_UPGRADE_OK));
        });
        rxPanel->OnUpdateFirmware(0);
        ASSERT_EQ(prompts.Prompts().size(), 2u);
        EXPECT_EQ(prompts.Prompts()[1].text, u"Firmware Upload Is Failed!\n" + reason);
    }
    // The unit got every try of the first chunk and nothing after it.
    EXPECT_EQ(chunks(), 6u);
    const QString line = platform::qt::ToQString(device + u" - Firmware Upload Is Failed. " + reason);
    EXPECT_TRUE(zvtest::PumpUntil([&] { return frame->StatusView().Edit()->toPlainText().contains(line); }))
        << frame->StatusView().Edit()->toPlainText().toStdString();

    // Stopped while the first chunk waits for its answer.
    CAvoipCommandQueue& queue = frame->Session().m_cmdQueue;
    {
        zvtest::ScriptedPrompts prompts;
        prompts.DriveDialog(IDD_RX_UPGRADE, [&](platform::ModalDialog& d) {
            ASSERT_TRUE(zvtest::PumpUntil([&] { return chunks() == 7u && queue.m_nReplyTimerFlag == 1; }, 60000));
            prompts.Answer(IDYES);
            EXPECT_TRUE(d.ClickItem(IDC_UPGRADE_STOP));
            EXPECT_EQ(d.GetItemText(IDC_RX_UPGRADE_STATUS), u"Firmware Upload Is Stopped.");
            EXPECT_TRUE(d.IsItemEnabled(IDC_UPGRADE_OK));
            EXPECT_EQ(queue.m_nReplyTimerFlag, 0);
            EXPECT_TRUE(d.ClickItem(IDC_UPGRADE_OK));
        });
        rxPanel->OnUpdateFirmware(0);
        ASSERT_EQ(prompts.Prompts().size(), 2u);  // the dialog and the question
    }
    // A group ID set after the stop reaches the unit behind whatever was
    // queued before it: no further try of the chunk came first.
    ASSERT_TRUE(queue.QueueIpCommand(rxRecord.IpAddr, 5, u"7", CString(), u"RX"));
    ASSERT_TRUE(zvtest::PumpUntil([&] { return !Applied(rxLog).empty() && Applied(rxLog).back() == "group=7"; }, 60000));
    EXPECT_EQ(chunks(), 7u);
    const QString stopped = platform::qt::ToQString(device + u" - Firmware Upload Is Stopped.");
    EXPECT_TRUE(frame->StatusView().Edit()->toPlainText().contains(stopped));
}
