// The scan progress dialogs (network and USB), driven by ids with a stand-in
// frame whose window timer reports into the dialog as the scan tick does.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QObject>
#include <QProgressBar>

#include <thread>

#include "dialogs/dialognetscan.h"
#include "dialogs/dialogshowerrors.h"
#include "dialogs/dialogusbscan.h"
#include "platform/messages.h"
#include "platform/qt/qttimerhost.h"
#include "shell/statuslog.h"
#include "tests/support/qtpump.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/tempfolder.h"
#include "tests/support/widgetgrab.h"
#include "platform/qt/picturectrl.h"

namespace {

// The one timer id the frame sets, kills and queries. The callback drops the id it is given, so a
// second timer on the same host would also run OnTick.
constexpr UINT SCAN_TICK = 5;

// The frame's side: a timer whose ticks report into the open dialog, as the
// network scan tick does, until `endAt` ticks have passed.
class FakeScanFrame final : public CNetScanDialogOwner, public CUsbScanDialogOwner, public CLogFileOwner {
public:
    // Members are built in declaration order, so m_object exists before m_timers takes its
    // address, and it outlives m_timers on destruction. Keep the two declared in that order.
    FakeScanFrame() : m_timers(&m_object)
    {
        // The callback holds a raw this, so the frame has to stay alive and in place while its
        // timer runs.
        m_timers.SetCallback([this](UINT) { OnTick(); });
    }

    // Not owned. Ticks report through it after no more than a null check, so a test that pumps
    // events after the dialog has closed sets it to null first.
    CScanProgressView* m_pDialog = nullptr;
    // Read afresh on each tick, so a test may change it in mid-scan: 0 holds the scan open, and a
    // count already reached ends it on the next tick.
    int m_nEndAt = 10;        // ticks until the scan ends by itself; 0: never
    // 0 selects the not-found ending. Another value goes into the status text, while the found
    // flag is still set to 1 and not to this number.
    int m_nUnitsFound = 3;    // units at the end
    // Copied to m_strDuplicates by the ending tick. Until then GetDuplicateErrorText returns what
    // it held before, which is empty on a new frame.
    CString m_strErrors;      // duplicate report at the end
    int m_nTicks = 0;
    // Count the calls that arrive through the owner roles, so tests can tell which action reached
    // the frame, and how often.
    int m_nStarted = 0, m_nStopped = 0, m_nUsbClosed = 0, m_nSaved = 0;

    void StartNetworkScanTimers() override
    {
        ++m_nStarted;
        m_timers.SetTimer(SCAN_TICK, 10);
    }
    void StopNetworkScan() override
    {
        ++m_nStopped;
        m_timers.KillTimer(SCAN_TICK);
    }
    void CloseUsbScanDevice() override { ++m_nUsbClosed; }
    bool SaveLogToFile() override
    {
        ++m_nSaved;
        return true;
    }
    // Returns the delivered report, not m_strErrors, so text prepared for the end of the scan
    // stays hidden from callers while it runs.
    const CString& GetDuplicateErrorText() const override { return m_strDuplicates; }
    // The dialog's roles, all on this frame.
    CScanDialogRoles Roles() { return {.pNetScan = this, .pUsbScan = this, .pLogFile = this}; }

    bool IsTicking() const { return m_timers.IsTimerRunning(SCAN_TICK); }

private:
    void OnTick()
    {
        // Counted before the dialog check, so m_nTicks keeps rising after the dialog is gone. The
        // Escape test relies on this to see that the scan goes on.
        ++m_nTicks;
        if (!m_pDialog)
            return;  // closed early: the scan runs on without a dialog
        // With m_nEndAt at 25, ticks 1 to 24 report progress and tick 25 takes this branch. Using
        // >= also covers an end set below the present count.
        if (m_nEndAt > 0 && m_nTicks >= m_nEndAt) {
            // Stopped before the final reports, so no later tick can overwrite the result with
            // another progress text.
            m_timers.KillTimer(SCAN_TICK);
            m_pDialog->SetProgress(100);
            if (m_nUnitsFound == 0) {
                m_pDialog->SetFound(0);
                m_pDialog->SetStatusText(u"Vantrel Devices NOT Found", 0);
            } else {
                m_pDialog->SetFound(1);
                m_pDialog->SetStatusText(
                    CString::Formatted(u"Found Vantrel Devices:  Video over IP - %d ,  Other - %d", m_nUnitsFound, 1),
                    0);
            }
            // In place before OnScanFinished, so a dialog that asks for the report while finishing
            // already finds it.
            m_strDuplicates = m_strErrors;
            m_pDialog->SetStatusText(m_strErrors.IsEmpty() ? CString(u"No Duplication errors.")
                                                            : CString(u"Number of Errors: 2"),
                                     1);
            // Comes last because it enables OK, which the tests wait for as the sign that the
            // found flag, both status lines and the bar have their final values.
            m_pDialog->OnScanFinished(0, 0);
            return;
        }
        // Multiplies before dividing, since 99 / 40 alone would truncate to 2. Tick 1 gives 99 /
        // 40 + 1 = 3, tick 16 gives 1584 / 40 + 1 = 40, and tick 40 gives 100.
        int progress = m_nTicks * 99 / 40 + 1;
        m_pDialog->SetStatusText(CString::Formatted(u"Scanning ... ( %d %% )", progress), 0);
        // The device total grows by one every third tick: ticks 1 and 2 show 1, tick 3 shows 2 and
        // tick 16 shows 6.
        m_pDialog->SetStatusText(CString::Formatted(u"Total %d Devices. Device %s found.", m_nTicks / 3 + 1,
                                                    u"192.168.1.47"),
                                 1);
        m_pDialog->SetProgress(progress);
    }

    QObject m_object;
    platform::qt::QtTimerHost m_timers;
    CString m_strDuplicates;
};

int BarValue(const CScanProgressDlg& dlg)
{
    auto* bar = dlg.GetDlgItemAs<QProgressBar>(IDC_PROGRESS_BAR);
    // -1 stands for a missing bar. It matches none of the expected values, so the comparison fails
    // instead of a null pointer being used.
    return bar ? bar->value() : -1;
}

void PressEscape(QWidget* w)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // sendEvent delivers the key before it returns, so the dialog has handled Escape by the next
    // statement, with no pumping needed.
    QApplication::sendEvent(w, &press);
}

// True when the picture control shows a picture with some opaque pixels.
bool ShowsPicture(const CScanProgressDlg& dlg, int id)
{
    auto* picture = dlg.GetDlgItemAs<CPictureCtrl>(id);
    if (!picture || !picture->HasPicture())
        return false;
    const QImage img = picture->GetPicture();
    // One pixel with alpha above 200 of 255 is enough. Faint or fully transparent pixels do not
    // count, and an image without rows gives false.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(img.pixel(x, y)) > 200)
                return true;
    return false;
}

TEST(NetScanDialog, RunsTheScanTicksAndShowsProgressStatusAndResult)
{
    FakeScanFrame frame;
    CDialogNetScan dlg;
    EXPECT_EQ(dlg.m_strTarget, u"192.168.0.1");
    dlg.m_roles = frame.Roles();
    dlg.m_strTarget = u"192.168.1.***";
    frame.m_pDialog = &dlg;
    // Leaves room for the checks at tick 16. Tick 24, the last before the end, reports 2376 / 40 +
    // 1 = 60, so a bar at 100 can only come from the ending.
    frame.m_nEndAt = 25;
    zvtest::TempFolder shots;

    zvtest::ScriptedPrompts prompts;
    // Queued before DoModal, which does not return until the dialog ends. Checks on the open
    // dialog therefore belong in the script, and those on its outcome follow DoModal.
    prompts.DriveDialog(IDD_NET_SCAN, [&](platform::ModalDialog& d) {
        EXPECT_EQ(d.GetDialogCaption(), u"Network Scanning");
        EXPECT_FALSE(dlg.windowFlags() & Qt::WindowCloseButtonHint);
        // The test itself never starts the timers, so this one call comes from opening the dialog.
        EXPECT_EQ(frame.m_nStarted, 1);
        // Before the first report: busy picture, OK and Stop disabled, the extra buttons hidden.
        EXPECT_EQ(d.GetItemText(IDC_PROGRESS_TARGET), u"192.168.1.***");
        EXPECT_FALSE(d.IsItemEnabled(IDC_PROGRESS_TARGET));
        EXPECT_EQ(dlg.VisiblePicture(), IDC_PICTURE_BUSY);
        EXPECT_TRUE(ShowsPicture(dlg, IDC_PICTURE_BUSY));
        EXPECT_FALSE(d.IsItemEnabled(IDC_PROGRESS_OK));
        EXPECT_FALSE(d.IsItemEnabled(IDC_PROGRESS_STOP));
        EXPECT_FALSE(d.IsItemVisible(IDC_PROGRESS_SAVESTATUS));
        EXPECT_FALSE(d.IsItemVisible(IDC_PROGRESS_SHOWERRORS));
        EXPECT_EQ(BarValue(dlg), 0);

        // The ticks fire inside the modal loop and report into the dialog.
        ASSERT_TRUE(zvtest::PumpUntil([&] { return frame.m_nTicks >= 16; }));
        EXPECT_TRUE(d.IsItemEnabled(IDC_PROGRESS_STOP));
        EXPECT_FALSE(d.IsItemEnabled(IDC_PROGRESS_OK));
        // Find returning 0 means the text begins with this prefix. The percentage is left out
        // because pumping may stop a little after tick 16.
        EXPECT_EQ(d.GetItemText(IDC_PROGRESS_STATUS0).Find(u"Scanning ... ( "), 0);
        EXPECT_NE(d.GetItemText(IDC_PROGRESS_STATUS1).Find(u"Device 192.168.1.47 found."), -1);
        EXPECT_EQ(BarValue(dlg), dlg.m_nProgress);
        // Tick 12 gives exactly 30 and tick 13 gives 33, so from tick 16 on, at 40 or more, this
        // holds with some margin.
        EXPECT_GT(dlg.m_nProgress, 30);
        // Screenshot of the running scan: bar, busy picture and both status lines.
        frame.m_nEndAt = 0;  // hold the scan still for the picture
        // Fixed texts and a fixed bar value replace those of the last tick, so the picture does
        // not depend on how far the pumping ran.
        dlg.SetStatusText(u"Scanning ... ( 40 % )", 0);
        dlg.SetStatusText(u"Total 5 Devices. Device 192.168.1.47 found.", 1);
        dlg.SetProgress(40);
        CString png = shots.File(u"netscan-running.png");
        ASSERT_TRUE(zvtest::GrabWidgetToPng(&dlg, png));
        zvtest::KeepScreenshot(&dlg, u"netscan-running");
        QImage shot(QString::fromStdString(png.ToUtf8()));
        ASSERT_FALSE(shot.isNull());
        EXPECT_EQ(shot.size(), dlg.size());

        // Makes the very next tick the last one: if 16 ticks have passed, tick 17 ends the scan.
        frame.m_nEndAt = frame.m_nTicks + 1;
        ASSERT_TRUE(zvtest::PumpUntil([&] { return d.IsItemEnabled(IDC_PROGRESS_OK); }));
        EXPECT_EQ(dlg.VisiblePicture(), IDC_PICTURE_SUCCESS);
        EXPECT_FALSE(d.IsItemVisible(IDC_PICTURE_FAILURE));
        EXPECT_FALSE(d.IsItemVisible(IDC_PICTURE_BUSY));
        EXPECT_TRUE(ShowsPicture(dlg, IDC_PICTURE_SUCCESS));
        EXPECT_FALSE(d.IsItemEnabled(IDC_PROGRESS_STOP));
        EXPECT_EQ(d.GetItemText(IDC_PROGRESS_STATUS0), u"Found Vantrel Devices:  Video over IP - 3 ,  Other - 1");
        EXPECT_EQ(d.GetItemText(IDC_PROGRESS_STATUS1), u"No Duplication errors.");
        EXPECT_EQ(BarValue(dlg), 100);
        EXPECT_FALSE(d.IsItemVisible(IDC_PROGRESS_SHOWERRORS));
        EXPECT_FALSE(d.IsItemVisible(IDC_PROGRESS_SAVESTATUS));
        zvtest::KeepScreenshot(&dlg, u"netscan-finished");
        EXPECT_TRUE(d.ClickItem(IDC_PROGRESS_OK));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // A scan that ends by itself is not stopped again by the dialog, neither at the finish nor
    // when OK closes it.
    EXPECT_EQ(frame.m_nStopped, 0);
    // A flag and not a count: it is 1 although the frame reported 3 units.
    EXPECT_EQ(dlg.m_nFound, 1);
}

TEST(NetScanDialog, ScanWithoutUnitsEndsWithTheFailurePicture)
{
    FakeScanFrame frame;
    CDialogNetScan dlg;
    dlg.m_roles = frame.Roles();
    frame.m_pDialog = &dlg;
    frame.m_nEndAt = 3;
    frame.m_nUnitsFound = 0;
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_NET_SCAN, [&](platform::ModalDialog& d) {
        ASSERT_TRUE(zvtest::PumpUntil([&] { return d.IsItemEnabled(IDC_PROGRESS_OK); }));
        // The picture follows the found flag. SetFound(0) before the finish leads to the failure
        // picture, though the scan itself ran to its normal end.
        EXPECT_EQ(dlg.VisiblePicture(), IDC_PICTURE_FAILURE);
        EXPECT_FALSE(d.IsItemVisible(IDC_PICTURE_SUCCESS));
        EXPECT_FALSE(d.IsItemVisible(IDC_PICTURE_BUSY));
        EXPECT_TRUE(ShowsPicture(dlg, IDC_PICTURE_FAILURE));
        EXPECT_FALSE(d.IsItemEnabled(IDC_PROGRESS_STOP));
        EXPECT_EQ(d.GetItemText(IDC_PROGRESS_STATUS0), u"Vantrel Devices NOT Found");
        EXPECT_TRUE(d.ClickItem(IDC_PROGRESS_OK));
    });
    // The result tells how the dialog was closed, not whether units were found; that is read from
    // m_nFound.
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nFound, 0);
}

TEST(NetScanDialog, StopEndsTheScanAsTerminatedEvenAfterUnitsWereFound)
{
    FakeScanFrame frame;
    CDialogNetScan dlg;
    dlg.m_roles = frame.Roles();
    frame.m_pDialog = &dlg;
    // With no end of its own, this scan can be finished only by the Stop button.
    frame.m_nEndAt = 0;
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_NET_SCAN, [&](platform::ModalDialog& d) {
        // Stop is disabled until the first report arrives, so a click made before that would be
        // refused.
        ASSERT_TRUE(zvtest::PumpUntil([&] { return d.IsItemEnabled(IDC_PROGRESS_STOP); }));
        dlg.SetFound(1);  // units were found before the stop
        EXPECT_TRUE(d.ClickItem(IDC_PROGRESS_STOP));
        // Checked straight after the click without pumping, so the stop has reached the frame by
        // the time ClickItem returns.
        EXPECT_EQ(frame.m_nStopped, 1);
        EXPECT_FALSE(frame.IsTicking());
        EXPECT_EQ(d.GetItemText(IDC_PROGRESS_STATUS0), u"Network Scan was Terminated");
        // Stopping fills the bar as a finished scan does. The status text and the picture are what
        // show the difference.
        EXPECT_EQ(BarValue(dlg), 100);
        // Stop clears the flag set just before it, so a terminated scan counts as nothing found.
        EXPECT_EQ(dlg.m_nFound, 0);
        EXPECT_EQ(dlg.VisiblePicture(), IDC_PICTURE_FAILURE);
        EXPECT_FALSE(d.IsItemEnabled(IDC_PROGRESS_STOP));
        EXPECT_TRUE(d.IsItemEnabled(IDC_PROGRESS_OK));
        EXPECT_TRUE(d.ClickItem(IDC_PROGRESS_OK));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
}

TEST(NetScanDialog, ShowErrorsAppearsOnlyWithDuplicatesAndShowsTheFramesReport)
{
    FakeScanFrame frame;
    CDialogNetScan dlg;
    dlg.m_roles = frame.Roles();
    frame.m_pDialog = &dlg;
    frame.m_nEndAt = 2;
    frame.m_strErrors = u"1. Duplicated IP Address 192.168.001.010\r\n2. Duplicated ID 7\r\n";
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_NET_SCAN, [&](platform::ModalDialog& d) {
        ASSERT_TRUE(zvtest::PumpUntil([&] { return d.IsItemEnabled(IDC_PROGRESS_OK); }));
        EXPECT_EQ(d.GetItemText(IDC_PROGRESS_STATUS1), u"Number of Errors: 2");
        EXPECT_TRUE(d.IsItemVisible(IDC_PROGRESS_SHOWERRORS));
        zvtest::KeepScreenshot(&dlg, u"netscan-errors");
        // The script for the inner dialog has to be queued before the click below, because that
        // click opens the dialog and returns after it has closed.
        prompts.DriveDialog(IDD_SHOW_ERRORS, [&](platform::ModalDialog& e) {
            EXPECT_EQ(e.GetDialogCaption(), u"System Duplication Errors");
            EXPECT_EQ(e.GetItemText(IDC_ERRORS_TEXT), frame.m_strErrors);
            EXPECT_TRUE(e.ClickItem(IDOK));
        });
        EXPECT_TRUE(d.ClickItem(IDC_PROGRESS_SHOWERRORS));
        EXPECT_TRUE(d.ClickItem(IDC_PROGRESS_OK));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    ASSERT_EQ(prompts.Prompts().size(), 2u);
    // Entry 0 is the scan dialog itself and entry 1 the error list opened from it.
    EXPECT_EQ(prompts.Prompts()[1].dialogId, IDD_SHOW_ERRORS);
}

TEST(NetScanDialog, EscapeWhileScanningClosesWithCancelAndTheScanRunsOn)
{
    FakeScanFrame frame;
    CDialogNetScan dlg;
    dlg.m_roles = frame.Roles();
    frame.m_pDialog = &dlg;
    frame.m_nEndAt = 0;
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_NET_SCAN, [&](platform::ModalDialog&) {
        ASSERT_TRUE(zvtest::PumpUntil([&] { return frame.m_nTicks >= 2; }));
        PressEscape(&dlg);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // Needed before the pumping below: the timer still runs, and its ticks would otherwise report
    // into the closed dialog.
    frame.m_pDialog = nullptr;  // the frame clears its pointer
    int ticks = frame.m_nTicks;
    EXPECT_TRUE(frame.IsTicking());
    // Compares with a count taken after the dialog closed, so it proves new ticks and not those
    // from before Escape.
    EXPECT_TRUE(zvtest::PumpUntil([&] { return frame.m_nTicks > ticks; }));
    EXPECT_EQ(frame.m_nStopped, 0);
}

TEST(NetScanDialog, ClosingTheWindowStopsARunningScanAsStopDoes)
{
    // Runs both cases with a new frame and dialog: closing during the scan, and closing after it
    // ended by itself.
    for (const bool finished : {false, true}) {
        FakeScanFrame frame;
        CDialogNetScan dlg;
        dlg.m_roles = frame.Roles();
        frame.m_pDialog = &dlg;
        frame.m_nEndAt = finished ? 3 : 0;
        zvtest::ScriptedPrompts prompts;
        prompts.DriveDialog(IDD_NET_SCAN, [&](platform::ModalDialog& d) {
            if (finished)
                ASSERT_TRUE(zvtest::PumpUntil([&] { return d.IsItemEnabled(IDC_PROGRESS_OK); }));
            else
                ASSERT_TRUE(zvtest::PumpUntil([&] { return frame.m_nTicks >= 2; }));
            EXPECT_TRUE(dlg.close());  // the close box: a close event from the window manager
        });
        // IDCANCEL in both cases, as with Escape, so the stop count and the status text have to
        // tell them apart.
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        frame.m_pDialog = nullptr;
        EXPECT_FALSE(frame.IsTicking()) << finished;
        if (finished) {
            EXPECT_EQ(frame.m_nStopped, 0);  // nothing left to stop
            // Closing after the end keeps the final status; it is not replaced by the terminated
            // text.
            EXPECT_EQ(dlg.m_strStatus0, u"Found Vantrel Devices:  Video over IP - 3 ,  Other - 1");
        } else {
            EXPECT_EQ(frame.m_nStopped, 1);
            EXPECT_EQ(dlg.m_strStatus0, u"Network Scan was Terminated");
            EXPECT_EQ(dlg.m_nFound, 0);
        }
    }
}

TEST(NetScanDialog, WithoutOwnerNothingReachesAFrame)
{
    CDialogNetScan dlg;
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_NET_SCAN, [&](platform::ModalDialog& d) {
        // These reports come straight from the test, as no frame is attached. They also enable
        // Stop, so the click below is accepted.
        dlg.SetStatusText(u"Scanning ... ( 5 % )", 0);
        dlg.SetProgress(5);
        EXPECT_TRUE(d.ClickItem(IDC_PROGRESS_STOP));  // does nothing without a frame
        EXPECT_EQ(d.GetItemText(IDC_PROGRESS_STATUS0), u"Scanning ... ( 5 % )");
        EXPECT_EQ(BarValue(dlg), 5);
        EXPECT_FALSE(d.IsItemEnabled(IDC_PROGRESS_OK));
        dlg.OnShowErrors();  // no dialog without a frame
        dlg.SetFound(1);
        dlg.OnScanFinished();
        EXPECT_FALSE(d.IsItemVisible(IDC_PROGRESS_SHOWERRORS));
        EXPECT_EQ(dlg.VisiblePicture(), IDC_PICTURE_SUCCESS);
        EXPECT_TRUE(d.ClickItem(IDC_PROGRESS_OK));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // The single entry is the scan dialog, which confirms that OnShowErrors opened nothing.
    EXPECT_EQ(prompts.Prompts().size(), 1u);
}

TEST(NetScanDialog, StepDonePostedFromAWorkerFinishesLikeADirectCall)
{
    FakeScanFrame frame;
    // m_pDialog stays null in this test, so ticks report nothing and only the posted message can
    // finish the dialog.
    frame.m_nEndAt = 0;
    CDialogNetScan dlg;
    dlg.m_roles = frame.Roles();
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_NET_SCAN, [&](platform::ModalDialog& d) {
        dlg.SetFound(1);
        // The worker captures this handle by value and posts through it, so it touches no dialog
        // member from its own thread.
        auto target = dlg.MessageHandle();
        std::thread worker([target] { target->PostMessage(platform::WM_STEP_DONE, 0, 0); });
        // After the join the message has been posted. The pumping below then lets the dialog
        // handle it on the test's thread.
        worker.join();
        ASSERT_TRUE(zvtest::PumpUntil([&] { return d.IsItemEnabled(IDC_PROGRESS_OK); }));
        EXPECT_EQ(dlg.VisiblePicture(), IDC_PICTURE_SUCCESS);
        EXPECT_FALSE(d.IsItemEnabled(IDC_PROGRESS_STOP));
        EXPECT_TRUE(d.ClickItem(IDC_PROGRESS_OK));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
}

TEST(NetScanDialog, SaveStatusIsHiddenAndForwardsToTheFrame)
{
    FakeScanFrame frame;
    frame.m_nEndAt = 0;
    CDialogNetScan dlg;
    dlg.m_roles = frame.Roles();
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_NET_SCAN, [&](platform::ModalDialog& d) {
        EXPECT_EQ(d.GetItemText(IDC_PROGRESS_SAVESTATUS), u"Save Status");
        // ClickItem refuses a hidden button, so the handler is called directly on the next line to
        // test the forwarding.
        EXPECT_FALSE(d.ClickItem(IDC_PROGRESS_SAVESTATUS));
        dlg.OnSaveStatus();
        dlg.OnScanFinished();
        EXPECT_FALSE(d.IsItemVisible(IDC_PROGRESS_SAVESTATUS));
        PressEscape(&dlg);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // Exactly one: the refused click did not reach the frame, the direct call did.
    EXPECT_EQ(frame.m_nSaved, 1);
}

TEST(UsbScanDialog, ShowsThePortStartsNothingAndStopReleasesTheSearch)
{
    FakeScanFrame frame;
    CDialogUSBScan dlg;
    EXPECT_TRUE(dlg.m_strTarget.IsEmpty());
    dlg.m_roles = frame.Roles();
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_USB_SCAN, [&](platform::ModalDialog& d) {
        EXPECT_EQ(d.GetDialogCaption(), u"USB Scanning");
        // Unlike the network dialog, opening this one starts no frame timer. Its progress comes
        // from the calls the test makes.
        EXPECT_EQ(frame.m_nStarted, 0);
        EXPECT_EQ(d.GetItemText(IDC_PROGRESS_TARGET), u"");
        dlg.SetCurrentPort(u"COM3");
        dlg.SetProgress(33);
        dlg.SetStatusText(u"Checking COM3 [1]", 0);
        EXPECT_EQ(d.GetItemText(IDC_PROGRESS_TARGET), u"COM3");
        EXPECT_EQ(d.GetItemText(IDC_PROGRESS_STATUS0), u"Checking COM3 [1]");
        EXPECT_EQ(BarValue(dlg), 33);
        zvtest::KeepScreenshot(&dlg, u"usbscan-running");
        EXPECT_TRUE(d.ClickItem(IDC_PROGRESS_STOP));
        // Stop goes to the USB role here, and the network stop count below stays at 0, though one
        // frame serves both roles.
        EXPECT_EQ(frame.m_nUsbClosed, 1);
        EXPECT_EQ(frame.m_nStopped, 0);
        EXPECT_EQ(d.GetItemText(IDC_PROGRESS_STATUS0), u"USB Scan was Terminated");
        EXPECT_EQ(BarValue(dlg), 100);
        EXPECT_EQ(dlg.VisiblePicture(), IDC_PICTURE_FAILURE);
        EXPECT_TRUE(d.ClickItem(IDC_PROGRESS_OK));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nFound, 0);
}

TEST(UsbScanDialog, FoundFlagSurvivesEscape)
{
    FakeScanFrame frame;
    CDialogUSBScan dlg;
    dlg.m_roles = frame.Roles();
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_USB_SCAN, [&](platform::ModalDialog& d) {
        dlg.SetFound(1);
        dlg.SetStatusText(u"USB device found.", 1);
        EXPECT_EQ(d.GetItemText(IDC_PROGRESS_STATUS1), u"USB device found.");
        PressEscape(&dlg);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // Escape leaves the flag alone, whereas Stop clears it. IDCANCEL therefore does not mean that
    // no device was found.
    EXPECT_EQ(dlg.GetFound(), 1);
}

}  // namespace
