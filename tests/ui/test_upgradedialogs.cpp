// The firmware upload dialogs driven end to end against a stand-in frame whose
// unit answers every queued command a little later on the UI thread, as the
// frame's reply handler does.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QProgressBar>
#include <QTimer>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/rxupgradedialog.h"
#include "dialogs/txupgradedialog.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "tests/support/qtpump.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/tempfolder.h"
#include "tests/support/widgetgrab.h"

namespace {

// Plays the unit for the dialogs. A queued command is recorded and its answer chosen at once, but
// the reply code and status change only when a timer fires, so the dialog has to get through the
// wait as with a real unit. Reply code 0 means answered, 1 timed out.
class AnsweringFrame : public CUpgradeCommandSink {
public:
    // The unit's status byte for a command; nullopt: no answer, the time-out comes instead.
    std::function<std::optional<int>(const IpCommandRequest&)> answer = [](const IpCommandRequest&) {
        return std::optional<int>(0);
    };
    // Applies to chunk commands only; other answered commands take a fixed 5 ms.
    int chunkAnswerMs = 5;
    // How long a command with no answer waits before its reply code becomes 1.
    int timeoutMs = 30;

    bool QueueIpCommand(const IpCommandRequest& r) override
    {
        sent.push_back(r);
        // The chunk is handed over by SetUpgradeChunk before its command is queued. It is copied
        // here because the next chunk overwrites the buffer.
        if (r.Opcode == CFirmwareUpload::OPCODE_SEND_CHUNK)
            chunks.push_back(m_chunk);
        // Asked while queuing, not when the timer fires, so counters inside a test's answer
        // function advance in the order of the commands.
        const std::optional<int> status = answer(r);
        const int opcode = r.Opcode;
        const int delay = !status ? timeoutMs : (opcode == CFirmwareUpload::OPCODE_SEND_CHUNK ? chunkAnswerMs : 5);
        // The timer is tied to m_object, so a reply still pending when the frame is destroyed is
        // dropped and not run on a dead object. The stop test relies on this, as it leaves an
        // hour-long timer behind.
        QTimer::singleShot(delay, &m_object, [this, status, opcode] {
            if (!status) {
                m_nReplyCode = 1;
                return;
            }
            // For a state query both 0 and 2 are reported as 2, while 1 and other values pass
            // unchanged. Chunk answers are not translated, so a 0 there stays 0.
            m_nStatus = opcode == CFirmwareUpload::OPCODE_GET_STATE && (*status == 0 || *status == 2) ? 2 : *status;
            m_nReplyCode = 0;
        });
        return true;
    }
    // Copies the bytes, so the caller's buffer need not outlive the call.
    void SetUpgradeChunk(const BYTE* data, int length) override { m_chunk.assign(data, data + length); }
    int GetUpgradeReplyCode() const override { return m_nReplyCode; }
    void SetUpgradeReplyCode(int code) override { m_nReplyCode = code; }
    int GetUpgradeStatus() const override { return m_nStatus; }
    void SetUpgradeStatus(int status) override { m_nStatus = status; }
    UpgradeSendResult GetUpgradeSendResult() const override { return sendResult; }
    // Only notes the target; timers already started for queued commands still run.
    void CancelUpgradeCommands(const CString& targetIp) override { cancelled.push_back(targetIp); }
    void SaveLogToFile() override { ++saved; }
    void LogTimed(const CString& text) override { logged.push_back(text); }

    int Count(int opcode) const
    {
        int n = 0;
        for (const auto& r : sent)
            n += r.Opcode == opcode;
        return n;
    }

    std::vector<IpCommandRequest> sent;
    // Holds one entry for each chunk command, so its index matches that of sent only as long as no
    // other command came before.
    std::vector<std::vector<BYTE>> chunks;
    int saved = 0;
    std::vector<CString> logged;  // the status log's lines
    UpgradeSendResult sendResult = UpgradeSendResult::Sent;
    std::vector<CString> cancelled;  // the targets whose queued commands were dropped

private:
    QObject m_object;
    std::vector<BYTE> m_chunk;
    int m_nReplyCode = 0;
    int m_nStatus = 0;
};

// The callers use the result unchecked, so the id must be one that the given dialog has; the
// receiver dialog, for one, lacks the transmitter's bar.
QProgressBar* Bar(const CUpgradeDialog& dlg, int id)
{
    return dlg.GetDlgItemAs<QProgressBar>(id);
}

// sendEvent delivers before it returns, so the caller can check the effect at once and the event
// may live on the stack.
void SendKey(QWidget* w, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

// Escape and Enter on the dialog and on its focused control, and the close box.
void TryToClose(CUpgradeDialog& dlg)
{
    // Return is the main key and Enter the one on the keypad; Qt reports them as different keys.
    for (int key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
        SendKey(&dlg, key);
        // Asked anew for each key, as the focus may have moved, and there may be no focused widget
        // at all.
        if (QWidget* focus = QApplication::focusWidget())
            SendKey(focus, key);
    }
    dlg.close();
}

// The picture that shows (1332, 1333 or 1334), 0 when none does.
int VisiblePicture(const CUpgradeDialog& dlg)
{
    // Returns the first visible picture in this order, so a result of "done" does not prove that
    // the others are hidden; the test that cares checks the failure picture separately.
    for (int id : {IDC_UPGRADE_DONE_PICTURE, IDC_UPGRADE_FAIL_PICTURE, IDC_UPGRADE_BUSY_PICTURE})
        if (dlg.IsItemVisible(id))
            return id;
    return 0;
}

// Fills the data with a pattern that repeats only every 256 bytes, as 13 is odd: byte 1 is 13, and
// byte 20 is 260 cut down to 4. The size must not be negative.
std::string Firmware(int size)
{
    std::string data(static_cast<size_t>(size), '\0');
    for (int i = 0; i < size; ++i)
        data[static_cast<size_t>(i)] = static_cast<char>(i * 13);
    return data;
}

// Templates and pictures from the source tree (other fixtures leave the folder elsewhere).
class UpgradeDialogTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Read before it is replaced, so that TearDown can put the earlier folder back for the
        // tests that follow, even after a failed assertion.
        m_before = platform::ResourceFolder();
        platform::SetResourceFolderForTest(CString::FromUtf8(ZV_SOURCE_DIR "/res/"));
    }
    void TearDown() override { platform::SetResourceFolderForTest(m_before); }

private:
    CString m_before;
};
class TxUpgradeDialog : public UpgradeDialogTest {};
class RxUpgradeDialog : public UpgradeDialogTest {};

TEST_F(TxUpgradeDialog, LoadsTheMainFirmwareAndOnlyTheEndLetsItClose)
{
    zvtest::TempFolder dir;
    const CString path = dir.File(u"NX230TX_main.bin");
    ASSERT_TRUE(platform::WriteWholeFile(path, Firmware(20000)));
    AnsweringFrame frame;
    frame.chunkAnswerMs = 400;  // slow enough for a progress update during the chunks
    int polls = 0;
    frame.answer = [&](const IpCommandRequest& r) -> std::optional<int> {
        if (r.Opcode == CFirmwareUpload::OPCODE_SEND_CHUNK)
            return 0;
        // Polls one to four report 1, still busy, and the fifth reports 2, done. This is where the
        // five state queries counted at the end come from.
        return ++polls < 5 ? 1 : 2;
    };

    CTxUpgradeDialog dlg;
    EXPECT_TRUE(dlg.MainFirmwarePath.IsEmpty() && dlg.EncoderFirmwarePath.IsEmpty() && dlg.DeviceText.IsEmpty());
    EXPECT_EQ(dlg.SendMain, 0);
    EXPECT_EQ(dlg.Result, 0);
    // The inputs are all set before DoModal, which starts the upload; the script below already
    // finds it running.
    dlg.Frame = &frame;
    dlg.TargetIp = u"192.168.1.20";
    dlg.DeviceText = u"ZV-NX230TX  192.168.1.20";
    dlg.MainFirmwarePath = path;
    dlg.SendMain = 1;

    zvtest::ScriptedPrompts prompts;
    // The script runs inside DoModal. A failed ASSERT in it leaves only the lambda and not the
    // test, so the checks after DoModal still run.
    prompts.DriveDialog(IDD_TX_UPGRADE, [&](platform::ModalDialog& d) {
        EXPECT_EQ(d.GetDialogCaption(), u"ZV-NX230TX Firmware Loading");
        EXPECT_EQ(d.GetItemText(IDC_UPGRADE_DEVICE), u"ZV-NX230TX  192.168.1.20");
        auto* device = dlg.GetDlgItemAs<QLineEdit>(IDC_UPGRADE_DEVICE);
        ASSERT_NE(device, nullptr);
        EXPECT_TRUE(device->isReadOnly());
        EXPECT_FALSE(d.IsItemEnabled(IDC_UPGRADE_OK));
        EXPECT_FALSE(d.IsItemVisible(IDC_UPGRADE_SAVESTATUS));
        EXPECT_EQ(VisiblePicture(dlg), IDC_UPGRADE_BUSY_PICTURE);
        EXPECT_EQ(dlg.UploadMode, 1);
        EXPECT_EQ(dlg.FileSize, 20000);
        // The bar counts bytes, not percent, so its value can be compared with the text and with
        // the chunk size.
        EXPECT_EQ(Bar(dlg, IDC_TX_UPGRADE_PROGRESS)->maximum(), 20000);

        // The bar follows the chunks.
        ASSERT_TRUE(zvtest::PumpUntil([&] { return Bar(dlg, IDC_TX_UPGRADE_PROGRESS)->value() > 0; }));
        // Progress moves by whole chunks of 8192 bytes, so the first value seen is a multiple of
        // that.
        EXPECT_EQ(Bar(dlg, IDC_TX_UPGRADE_PROGRESS)->value() % 8192, 0);
        // No events are pumped between reading the text and reading the bar, so both must show the
        // same count.
        EXPECT_EQ(d.GetItemText(IDC_TX_UPGRADE_STATUS),
                  CString::Formatted(u"Uploading - (%d Byte from 20000)", Bar(dlg, IDC_TX_UPGRADE_PROGRESS)->value()));
        TryToClose(dlg);
        EXPECT_FALSE(d.IsDialogEnded());
        EXPECT_TRUE(dlg.isVisible());
        // Clicking a disabled button reports false, so "OK" cannot end a running upload either.
        EXPECT_FALSE(d.ClickItem(IDC_UPGRADE_OK));

        // Only the start of the text is compared. This phase comes after the last chunk, while the
        // unit is polled for its state.
        ASSERT_TRUE(zvtest::PumpUntil([&] { return d.GetItemText(IDC_TX_UPGRADE_STATUS).Find(u"Upgrading") == 0; }));
        EXPECT_FALSE(d.IsItemEnabled(IDC_UPGRADE_OK));
        TryToClose(dlg);
        EXPECT_FALSE(d.IsDialogEnded());
        zvtest::KeepScreenshot(&dlg, u"txupgrade-running");

        // "OK" becoming enabled is the sign that the work is over; the final text, picture and
        // result are read only after it.
        ASSERT_TRUE(zvtest::PumpUntil([&] { return d.IsItemEnabled(IDC_UPGRADE_OK); }));
        EXPECT_EQ(d.GetItemText(IDC_TX_UPGRADE_STATUS), u"Successfully Done!!!");
        // The bar goes back to 0 at the end and does not stay full.
        EXPECT_EQ(Bar(dlg, IDC_TX_UPGRADE_PROGRESS)->value(), 0);
        EXPECT_EQ(dlg.Result, 1);
        EXPECT_EQ(dlg.UploadStatus, UPGRADE_DONE);
        EXPECT_EQ(VisiblePicture(dlg), IDC_UPGRADE_DONE_PICTURE);
        EXPECT_FALSE(d.IsItemVisible(IDC_UPGRADE_FAIL_PICTURE));
        EXPECT_FALSE(d.IsItemVisible(IDC_UPGRADE_SAVESTATUS));
        CString png = dir.File(u"txupgrade-done.png");
        ASSERT_TRUE(zvtest::GrabWidgetToPng(&dlg, png));
        EXPECT_EQ(QImage(QString::fromStdString(png.ToUtf8())).size(), dlg.size());
        zvtest::KeepScreenshot(&dlg, u"txupgrade-done");

        // Escape and Enter stay swallowed; "OK" closes.
        SendKey(&dlg, Qt::Key_Escape);
        SendKey(&dlg, Qt::Key_Return);
        EXPECT_FALSE(d.IsDialogEnded());
        EXPECT_TRUE(d.ClickItem(IDC_UPGRADE_OK));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // The driven dialog itself counts as one prompt, so a message box would make it two.
    EXPECT_EQ(prompts.Prompts().size(), 1u);  // no message box on success
    // 20000 bytes make two chunks of 8192 and one of 3616. Fatal, because chunks[2] and sent[2]
    // are read below.
    ASSERT_EQ(frame.Count(37), 3);
    EXPECT_EQ(frame.Count(39), 5);
    EXPECT_EQ(frame.chunks[0][0], 1);
    // Each chunk has 13 bytes in front of its data, so the last is 13 + 3616 = 3629 bytes long,
    // the length its command gives as Arg2.
    EXPECT_EQ(frame.chunks[2].size(), 13u + 3616u);
    // Chunks are numbered from 1 in the command, so the third one sent carries 3.
    EXPECT_EQ(frame.sent[2].Arg1, u"3");
    EXPECT_EQ(frame.sent[2].Arg2, u"3629");
    EXPECT_EQ(frame.sent[0].Address, u"192.168.1.20");
}

TEST_F(TxUpgradeDialog, EncoderFirmwareRefusedByTheUnitEndsWithItsBox)
{
    zvtest::TempFolder dir;
    const CString path = dir.File(u"encoder.bin");
    ASSERT_TRUE(platform::WriteWholeFile(path, Firmware(20000)));
    AnsweringFrame frame;
    // Chunk 1 is accepted and chunk 2 answered with 240, so the refusal comes in the middle of the
    // file.
    frame.answer = [](const IpCommandRequest& r) -> std::optional<int> { return r.Arg1 == u"2" ? 240 : 0; };
    CTxUpgradeDialog dlg;
    dlg.Frame = &frame;
    dlg.TargetIp = u"192.168.1.21";
    dlg.DeviceText = u"Rack TX (192.168.001.021)";
    dlg.MainFirmwarePath = dir.File(u"main.bin");  // its flag is clear: not sent
    dlg.EncoderFirmwarePath = path;
    dlg.SendEncoder = 1;
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_TX_UPGRADE, [&](platform::ModalDialog& d) {
        EXPECT_EQ(d.GetDialogCaption(), u"ZV-NX230TX Encoder FW Loading");
        EXPECT_EQ(dlg.UploadMode, 2);
        // Set up before pumping, because the message box opens while events are pumped and needs
        // its answer ready.
        prompts.Answer(IDOK);
        ASSERT_TRUE(zvtest::PumpUntil([&] { return d.IsItemEnabled(IDC_UPGRADE_OK); }));
        EXPECT_EQ(d.GetItemText(IDC_TX_UPGRADE_STATUS), u"Invalid Firmware Type.");
        EXPECT_EQ(dlg.Result, 0);
        EXPECT_EQ(VisiblePicture(dlg), IDC_UPGRADE_FAIL_PICTURE);
        zvtest::KeepScreenshot(&dlg, u"txupgrade-failed");
        // The close box works once the outcome is shown.
        dlg.close();
    });
    // Leaving by the close box gives IDCANCEL; the tests that leave a failed upload with "OK" get
    // IDOK. The return value tells how the dialog was closed, and Result whether the upload
    // worked.
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    ASSERT_EQ(prompts.Prompts().size(), 2u);
    EXPECT_EQ(prompts.Prompts()[1].text, u"Invalid Firmware Type!");
    EXPECT_EQ(prompts.Prompts()[1].caption, u"Upgrade Result");
    EXPECT_EQ(prompts.Prompts()[1].type, MB_OK | MB_ICONERROR);
    // The file would take three chunks, so a count of two shows that the third was held back.
    EXPECT_EQ(frame.Count(37), 2);  // nothing after the refused chunk
    EXPECT_EQ(frame.Count(39), 0);
    // The first byte of a chunk is 2 for encoder firmware; the main firmware test finds 1 and the
    // receiver test 0.
    EXPECT_EQ(frame.chunks[0][0], 2);
    // The outcome stays in the status log.
    EXPECT_EQ(frame.logged, std::vector<CString>{u"Rack TX (192.168.001.021) - Invalid Firmware Type.\r\n"});
}

// A unit that takes no chunk: "Stop" ends the wait long before the six
// time-outs would. Asked first, a No lets the upload go on; a Yes ends it at
// once, drops what is queued for the unit and leaves "OK" to close.
TEST_F(TxUpgradeDialog, StopEndsAnUploadTheUnitDoesNotAnswer)
{
    zvtest::TempFolder dir;
    const CString path = dir.File(u"main.bin");
    ASSERT_TRUE(platform::WriteWholeFile(path, Firmware(20000)));
    AnsweringFrame frame;
    frame.answer = [](const IpCommandRequest&) { return std::optional<int>(); };
    // With no time-out coming within the test, only "Stop" can end the upload.
    frame.timeoutMs = 3'600'000;  // far longer than the test waits
    CTxUpgradeDialog dlg;
    dlg.Frame = &frame;
    dlg.TargetIp = u"192.168.1.20";
    dlg.DeviceText = u"Rack TX (192.168.1.20)";
    dlg.MainFirmwarePath = path;
    dlg.SendMain = 1;
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_TX_UPGRADE, [&](platform::ModalDialog& d) {
        EXPECT_TRUE(d.IsItemVisible(IDC_UPGRADE_STOP));
        EXPECT_TRUE(d.IsItemEnabled(IDC_UPGRADE_STOP));
        EXPECT_FALSE(d.IsItemEnabled(IDC_UPGRADE_OK));
        ASSERT_TRUE(zvtest::PumpUntil(
            [&] { return d.GetItemText(IDC_TX_UPGRADE_STATUS) == u"Uploading - (0 Byte from 20000)"; }));
        // Each answer is set just before its click, so the No belongs to the first question and
        // the Yes to the second.
        prompts.Answer(IDNO);
        EXPECT_TRUE(d.ClickItem(IDC_UPGRADE_STOP));
        EXPECT_TRUE(dlg.IsWorking());
        EXPECT_TRUE(frame.cancelled.empty());
        prompts.Answer(IDYES);
        EXPECT_TRUE(d.ClickItem(IDC_UPGRADE_STOP));
        // Checked straight after the click with no pumping, so the stop has to take effect within
        // the click itself.
        EXPECT_FALSE(dlg.IsWorking());
        EXPECT_EQ(d.GetItemText(IDC_TX_UPGRADE_STATUS), u"Firmware Upload Is Stopped.");
        EXPECT_EQ(VisiblePicture(dlg), IDC_UPGRADE_FAIL_PICTURE);
        EXPECT_FALSE(d.IsItemEnabled(IDC_UPGRADE_STOP));
        EXPECT_TRUE(d.IsItemEnabled(IDC_UPGRADE_OK));
        EXPECT_TRUE(d.ClickItem(IDC_UPGRADE_OK));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    ASSERT_EQ(prompts.Prompts().size(), 3u);  // the dialog and the two questions; no box for the stop
    EXPECT_EQ(prompts.Prompts()[1].text, u"Stop the firmware upload to Rack TX (192.168.1.20)?");
    EXPECT_EQ(prompts.Prompts()[1].type, MB_YESNO | MB_ICONQUESTION);
    // Only the first chunk went out: the declined stop did not send it again, and the accepted one
    // sent nothing more.
    EXPECT_EQ(frame.Count(37), 1);
    EXPECT_EQ(frame.cancelled, std::vector<CString>{u"192.168.1.20"});
    EXPECT_EQ(frame.logged, std::vector<CString>{u"Rack TX (192.168.1.20) - Firmware Upload Is Stopped.\r\n"});
}

// A unit that refused every try: the box and the status log say why.
TEST_F(RxUpgradeDialog, AFailedUploadTellsWhyInItsBoxAndTheStatusLog)
{
    zvtest::TempFolder dir;
    const CString path = dir.File(u"rx.bin");
    ASSERT_TRUE(platform::WriteWholeFile(path, Firmware(100)));
    AnsweringFrame frame;
    frame.answer = [](const IpCommandRequest&) { return std::optional<int>(); };
    // Short, so that all the failed tries run through quickly.
    frame.timeoutMs = 5;
    // This decides the reason that is shown; the missing answers alone only make the upload fail.
    frame.sendResult = UpgradeSendResult::Refused;
    CRxUpgradeDialog dlg;
    dlg.Frame = &frame;
    dlg.TargetIp = u"192.168.1.30";
    dlg.DeviceText = u"RX (192.168.1.30)";
    dlg.FirmwarePath = path;
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_RX_UPGRADE, [&](platform::ModalDialog& d) {
        prompts.Answer(IDOK);
        ASSERT_TRUE(zvtest::PumpUntil([&] { return d.IsItemEnabled(IDC_UPGRADE_OK); }));
        EXPECT_EQ(d.GetItemText(IDC_RX_UPGRADE_STATUS), u"Firmware Upload Is Failed.");
        EXPECT_TRUE(d.ClickItem(IDC_UPGRADE_OK));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // Built with the dialogs' own function, so a new wording of the reason does not break this
    // test.
    const CString reason = UpgradeFailReasonText(UpgradeFailReason::Refused, false);
    ASSERT_EQ(prompts.Prompts().size(), 2u);
    EXPECT_EQ(prompts.Prompts()[1].text, u"Firmware Upload Is Failed!\n" + reason);
    EXPECT_EQ(frame.logged, std::vector<CString>{u"RX (192.168.1.30) - Firmware Upload Is Failed. " + reason + u"\r\n"});
    // The 100 bytes fit into one chunk, so these are six tries of that same chunk.
    EXPECT_EQ(frame.Count(37), 6);
}

// A file is sent only if it has both its path and its flag. Each of the two has just one half
// here, so there is nothing to do.
TEST_F(TxUpgradeDialog, WithoutAFileToSendItClosesAsCancelled)
{
    AnsweringFrame frame;
    CTxUpgradeDialog dlg;
    dlg.Frame = &frame;
    dlg.MainFirmwarePath = u"/tmp/main.bin";  // no flag
    dlg.SendEncoder = 1;                      // no path
    zvtest::ScriptedPrompts prompts;
    // This script must never run; if the dialog opens, it reports the failure itself.
    prompts.DriveDialog(IDD_TX_UPGRADE, [](platform::ModalDialog&) { ADD_FAILURE() << "the dialog showed"; });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(frame.sent.empty());
}

TEST_F(RxUpgradeDialog, LoadsTheFirmwareOnItsOwnControls)
{
    zvtest::TempFolder dir;
    const CString path = dir.File(u"NX230RX.bin");
    ASSERT_TRUE(platform::WriteWholeFile(path, Firmware(9000)));
    AnsweringFrame frame;
    int polls = 0;
    frame.answer = [&](const IpCommandRequest& r) -> std::optional<int> {
        if (r.Opcode == CFirmwareUpload::OPCODE_SEND_CHUNK)
            return 0;
        // Polls one to six report 1 and the seventh 0, which the frame passes on as 2. That makes
        // the seven state queries counted below.
        return ++polls < 7 ? 1 : 0;  // a state of 0 is done
    };
    CRxUpgradeDialog dlg;
    EXPECT_TRUE(dlg.FirmwarePath.IsEmpty());
    dlg.Frame = &frame;
    dlg.TargetIp = u"192.168.1.30";
    dlg.DeviceText = u"ZV-NX230RX  192.168.1.30";
    dlg.FirmwarePath = path;
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_RX_UPGRADE, [&](platform::ModalDialog& d) {
        EXPECT_EQ(d.GetDialogCaption(), u"ZV-NX230RX Firmware Loading");
        EXPECT_EQ(d.GetItemText(IDC_UPGRADE_DEVICE), u"ZV-NX230RX  192.168.1.30");
        // The receiver dialog has a progress bar and status text with ids of their own, so the
        // transmitter's ids must not be used on it.
        EXPECT_FALSE(d.HasItem(IDC_TX_UPGRADE_PROGRESS));
        EXPECT_EQ(Bar(dlg, IDC_RX_UPGRADE_PROGRESS)->maximum(), 9000);
        EXPECT_FALSE(d.IsItemEnabled(IDC_UPGRADE_OK));
        ASSERT_TRUE(zvtest::PumpUntil([&] { return d.GetItemText(IDC_RX_UPGRADE_STATUS).Find(u"Upgrading") == 0; }));
        TryToClose(dlg);
        EXPECT_FALSE(d.IsDialogEnded());
        zvtest::KeepScreenshot(&dlg, u"rxupgrade-running");
        ASSERT_TRUE(zvtest::PumpUntil([&] { return d.IsItemEnabled(IDC_UPGRADE_OK); }));
        EXPECT_EQ(d.GetItemText(IDC_RX_UPGRADE_STATUS), u"Successfully Done!!!");
        EXPECT_EQ(VisiblePicture(dlg), IDC_UPGRADE_DONE_PICTURE);
        EXPECT_EQ(dlg.Result, 1);
        // The handler is called directly, without going through the button.
        dlg.OnSaveStatus();
        EXPECT_EQ(frame.saved, 1);
        EXPECT_TRUE(d.ClickItem(IDC_UPGRADE_OK));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(frame.logged, std::vector<CString>{u"ZV-NX230RX  192.168.1.30 - Successfully Done!!!\r\n"});
    ASSERT_EQ(frame.Count(37), 2);
    EXPECT_EQ(frame.chunks[0][0], 0);
    // 9000 bytes make one full chunk of 8192 and a rest of 808, again with 13 bytes in front.
    EXPECT_EQ(frame.chunks[1].size(), 13u + 808u);
    EXPECT_EQ(frame.Count(39), 7);
}

TEST_F(RxUpgradeDialog, AnUnreadableFileIsAFailedUploadWithItsPath)
{
    zvtest::TempFolder dir;
    const CString path = dir.File(u"gone.bin");
    // The path was only named and no file written there, so the upload fails on reading, before a
    // command is queued.
    AnsweringFrame frame;
    CRxUpgradeDialog dlg;
    dlg.Frame = &frame;
    dlg.TargetIp = u"192.168.1.30";
    dlg.FirmwarePath = path;
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_RX_UPGRADE, [&](platform::ModalDialog& d) {
        prompts.Answer(IDOK);
        ASSERT_TRUE(zvtest::PumpUntil([&] { return d.IsItemEnabled(IDC_UPGRADE_OK); }));
        EXPECT_EQ(d.GetItemText(IDC_RX_UPGRADE_STATUS), u"Firmware File Can Not Be Read.");
        EXPECT_EQ(VisiblePicture(dlg), IDC_UPGRADE_FAIL_PICTURE);
        EXPECT_TRUE(d.ClickItem(IDC_UPGRADE_OK));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    ASSERT_EQ(prompts.Prompts().size(), 2u);
    // The box names the path, while the status line in the dialog does not.
    EXPECT_EQ(prompts.Prompts()[1].text, u"Firmware File Can Not Be Read!\n" + path);
    EXPECT_TRUE(frame.sent.empty());
}

TEST_F(RxUpgradeDialog, EmptyPathOrNoFrameSendNothing)
{
    AnsweringFrame frame;
    {
        // A frame but no path: DoModal returns IDCANCEL without showing the dialog.
        CRxUpgradeDialog dlg;
        dlg.Frame = &frame;
        zvtest::ScriptedPrompts prompts;
        prompts.DriveDialog(IDD_RX_UPGRADE, [](platform::ModalDialog&) { ADD_FAILURE() << "the dialog showed"; });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    }
    {
        // A path but no frame: the dialog does show, already failed and with "OK" enabled, as no
        // reply could ever come.
        CRxUpgradeDialog dlg;
        dlg.FirmwarePath = u"/tmp/fw.bin";
        zvtest::ScriptedPrompts prompts;
        prompts.DriveDialog(IDD_RX_UPGRADE, [&](platform::ModalDialog& d) {
            EXPECT_TRUE(d.IsItemEnabled(IDC_UPGRADE_OK));  // nothing to wait for
            EXPECT_EQ(VisiblePicture(dlg), IDC_UPGRADE_FAIL_PICTURE);
            dlg.OnSaveStatus();  // no frame: nothing
            EXPECT_TRUE(d.ClickItem(IDC_UPGRADE_OK));
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
    }
    // The frame was given only to the first dialog, so this check speaks for that one.
    EXPECT_TRUE(frame.sent.empty());
}

}  // namespace
