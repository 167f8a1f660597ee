// The edges of a unit's controller session: the link reopened after the video
// processor restarts, the short bootloader start, the preview capture a
// decoder announces, the video processor reboot question, and the close and
// reopen around a panel's restarting settings.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "comm/comportmap.h"
#include "tests/support/devicetestsupport.h"
#include "platform/messages.h"
#include "device/devicefirmwareload.h"
#include "device/firmwareloading.h"
#include "tests/support/ptypair.h"

namespace {

// No device exists at this path, so every attempt to open it fails. It serves both as the override
// for COM30 and as a port path given to the unit directly.
constexpr const char* MissingPort = "/nonexistent/zv-linkretry-port";
// The index is zero-based, so COM30 is 29 here, while SetComPortOverride takes the port number 30
// itself.
constexpr int Com30 = 29;  // ComPortIndex of "\\.\COM30"

// Logs its own deletion into the event list it is given, so a test can see whether the old dialog
// went before the new one was made. It keeps a reference to that list, which must outlive the
// dialog.
class RecordingLoadingDialog : public CSingleLoadingTarget {
public:
    explicit RecordingLoadingDialog(std::vector<std::string>& events) : m_events(events) {}
    // The device text tells which dialog was deleted: one whose text was set to "old" logs "delete
    // dialog old".
    ~RecordingLoadingDialog() override { m_events.push_back("delete dialog " + deviceText.ToUtf8()); }
    void SetProgress(int) override {}
    void SetStatusText(const CString& text) override { status = text; }
    void SetUnitResult(int) override {}
    int GetUnitResult() const override { return 0; }
    void SetDeviceText(const CString& text) override { deviceText = text; }
    // Shares one field with SetStatusText, so a test sees the latest text whichever call set it.
    void SetInitialStatusText(const CString& text) override { status = text; }
    void OnLoadingFinished() override {}
    void OnCloseButton() override {}

    CString deviceText;
    CString status;

private:
    std::vector<std::string>& m_events;
};

// Keeps the last address and status and logs nothing, so an empty event list proves that the
// single-unit dialog was left alone.
class RecordingMultiDialog : public CMultiLoadingTarget {
public:
    void SetProgress(int) override {}
    void SetStatusText(const CString& text) override { status = text; }
    void SetUnitResult(int) override {}
    int GetUnitResult() const override { return 0; }
    void SetDeviceIp(const CString& address) override { ip = address; }
    void ShowResultImage() override {}
    void OnUnitLoadingFinished() override {}

    CString ip;
    CString status;
};

// Turns the calls a unit makes on its frame into strings in `events`. The scripted UI logs into
// the same list, so waits and frame calls can be compared as one sequence.
class RetryFrame : public RecordingFrame {
public:
    void RunWaitCountdown(int kind, int seconds, bool rescanUsb) override
    {
        // Kind 1 with 80 seconds and no rescan gives "countdown 1 80"; a rescan would add "
        // rescan" at the end.
        events.push_back("countdown " + std::to_string(kind) + " " + std::to_string(seconds) +
                         (rescanUsb ? " rescan" : ""));
        // RetryWaitFlag is back at 0 when RetryOpenLink returns, so it has to be sampled here,
        // while the countdown runs.
        if (device)
            retryFlagDuringCountdown = device->Link().RetryWaitFlag;
    }
    int ConfirmVideoProcessorReboot(const CString&) override
    {
        events.push_back("confirm reboot");
        return rebootAnswer;
    }
    void ReleasePreviewSessions(int unitId) override { events.push_back("release " + std::to_string(unitId)); }
    int FindPreviewSession(const CString& address, int unitId, int typeCode) override
    {
        events.push_back("find " + address.ToUtf8() + " " + std::to_string(unitId) + " " + std::to_string(typeCode));
        return 0;
    }
    void BeginWaitCursor() override { events.push_back("wait cursor"); }
    void EndWaitCursor() override { events.push_back("arrow cursor"); }
    void OpenDeviceGui(CSDevice* shown, int) override { events.push_back(shown ? "gui device" : "gui none"); }
    // The caller owns the returned dialog. The unit holds it in SingleLoadingDialog, and it is
    // deleted by the next bootloader start that replaces it or by TearDown.
    CSingleLoadingTarget* CreateSingleLoadingDialog() override
    {
        events.push_back("new dialog");
        return new RecordingLoadingDialog(events);
    }

    CSDevice* device = nullptr;
    // Stays -1 until a countdown has run with a device set, which tells "not sampled" from a flag
    // of 0.
    int retryFlagDuringCountdown = -1;
    int rebootAnswer = 1;
};

// Waits as the scripted UI does; from the given 4 s wait on, the port named
// by `comPort` is the pty, so the next attempt opens.
class PortComesBackUi : public ScriptedDeviceUi {
public:
    void Wait(int ms) override
    {
        ScriptedDeviceUi::Wait(ms);
        // Other waits, such as the 100 ms one, are not counted because the length is tested first.
        // With comesBackAfter 2, the first 4 s wait counts 1 and the second counts 2 and redirects
        // the port, so the third attempt opens. With 0 the count, which starts at 1, does not
        // match and the override stays as the test set it.
        if (ms == 4000 && ++retryWaits == comesBackAfter)
            comm::SetComPortOverride(comPort, devicePath);
    }
    // The port number as SetComPortOverride expects it, not the zero-based index.
    int comPort = 30;
    std::string devicePath;
    int comesBackAfter = 0;
    int retryWaits = 0;
};

// Wires one named unit to a recording frame, a scripted UI and a collecting main window. The
// unit's dialog, serial thread and controller are raw pointers that the tests replace freely, so
// whatever is left at the end is deleted in TearDown.
class DeviceLinkRetry : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Joins the UI's waits and the frame's calls in one list; the order checks in the tests
        // depend on it.
        ui.log = &frame.events;
        frame.device = &unit;
        platform::SetMainWindowTarget(mainWindow);
        unit.SetOwner(&frame);
        unit.DeviceType = 38;
        unit.ModelName = u"ZV-NX470DEC";
        unit.DeviceName = u"Hall";
        unit.MainIPAddress = u"10.0.0.7";
        // COM30 starts out missing, so a test must point it at a pty before an open can succeed.
        comm::SetComPortOverride(30, MissingPort);
    }
    void TearDown() override
    {
        // The overrides and the main window target are set through free functions and not held by
        // the fixture, so they would carry over into the next test if left set.
        comm::ClearComPortOverrides();
        platform::SetMainWindowTarget(nullptr);
        // The dialog's destructor writes to frame.events, so it must go while the frame is alive.
        // Each pointer is nulled after its delete because the unit itself lives on past TearDown.
        delete unit.SingleLoadingDialog;
        unit.SingleLoadingDialog = nullptr;
        delete unit.SerialThread;
        unit.SerialThread = nullptr;
        delete unit.Controller;
        unit.Controller = nullptr;
    }

    PortComesBackUi ui;
    RetryFrame frame;
    std::shared_ptr<platform::CollectingTarget> mainWindow = std::make_shared<platform::CollectingTarget>();
    // Declared last and therefore destroyed first, while the frame it points to still exists.
    CSDevice unit;
};

// Joins copies of the part into one flat list: two strings repeated 5 times give ten entries, and
// 0 times gives an empty list.
std::vector<std::string> Repeat(const std::vector<std::string>& part, int times)
{
    std::vector<std::string> out;
    for (int i = 0; i < times; ++i)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

}  // namespace

// Runs the whole retry sequence against a port that stays missing, for both serial kinds: 2 is
// RS-232 and 0 is USB. They differ only in the wording of the log lines.
TEST_F(DeviceLinkRetry, PortThatNeverReopensIsTriedSixTimesThenGivenUp)
{
    struct Case {
        const char* what;
        int kind;
        const char* retryLine;
        const char* lostLine;
    } cases[] = {
        {"RS-232", 2, "log [ts] Retry to Open RS232 connection.\r\n", "log [ts] RS232 connection was not  DETECTED.\r\n"},
        {"USB", 0, "log [ts] Retry to Open USB connection.\r\n", "log [ts] USB connection was not  DETECTED.\r\n"},
    };
    std::vector<std::string> threadLog;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        threadLog.clear();
        unit.SerialThread = new LoggingCommThread(threadLog);
        unit.ConnectionKind = c.kind;
        unit.ComPortIndex = Com30;
        // The index leads to the missing port through the override from SetUp and the path names
        // it directly, so the open fails whichever of the two is used.
        unit.ComPortPath = CString::FromUtf8(MissingPort);
        delete unit.Controller;
        DeviceController* controller = AttachController(unit);
        frame.events.clear();

        unit.Link().RetryOpenLink();

        // The reply that asked is handled before the countdown; the wait
        // cursor shows while the link is tried again.
        std::vector<std::string> expected = {"countdown 1 80", "wait cursor"};
        // Five failed attempts each log a retry line and wait 4 s, which makes ten entries. The
        // sixth failure takes the other branch: a 100 ms wait, the "not DETECTED" line and a GUI
        // opened without a device.
        const std::vector<std::string> retries = Repeat({c.retryLine, "wait 4000"}, 5);
        expected.insert(expected.end(), retries.begin(), retries.end());
        expected.insert(expected.end(), {"wait 100", c.lostLine, "gui none", "arrow cursor"});
        EXPECT_EQ(frame.events, expected);
        // Closed after every failed attempt (a failed open closes on its own too).
        EXPECT_GE(threadLog.size(), 6u);
        EXPECT_EQ(frame.retryFlagDuringCountdown, 1);
        EXPECT_EQ(unit.Link().RetryWaitFlag, 0);
        EXPECT_EQ(unit.Link().ReconnectTries, 0);
        EXPECT_TRUE(PendingEntries(*controller).empty());  // no session on a lost port
        // The thread logs into threadLog, a local of this test, so it must be gone before the test
        // returns; TearDown would be too late.
        delete unit.SerialThread;
        unit.SerialThread = nullptr;
    }
}

// Uses a real pty, so the open succeeds for real. The cases differ in how many 4 s waits pass
// before COM30 leads to it.
TEST_F(DeviceLinkRetry, PortThatComesBackOpensTheSessionAgain)
{
    zvtest::PtyPair pty;
    ASSERT_TRUE(pty.Ok());
    struct Case {
        const char* what;
        int kind;
        int comesBackAfter;  // retry waits before the port is there again
    } cases[] = {
        {"RS-232 at once", 2, 0},
        {"RS-232 on the third attempt", 2, 2},
        {"USB on the second attempt", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A count of 0 means the port is there from the start; otherwise COM30 is missing until
        // PortComesBackUi redirects it during a wait.
        comm::SetComPortOverride(30, c.comesBackAfter ? MissingPort : pty.SlavePath());
        ui.devicePath = pty.SlavePath();
        ui.comesBackAfter = c.comesBackAfter;
        ui.retryWaits = 0;
        delete unit.SerialThread;
        unit.SerialThread = new CCommThread();
        unit.ConnectionKind = c.kind;
        unit.ComPortIndex = Com30;
        // Naming COM30 here, not the pty, lets the USB case follow the override too when it
        // changes between attempts.
        unit.ComPortPath = u"\\\\.\\COM30";
        unit.BaudRate = 115200;
        delete unit.Controller;
        DeviceController* controller = AttachController(unit);
        frame.events.clear();

        unit.Link().RetryOpenLink();

        EXPECT_TRUE(unit.SerialThread->IsConnected());
        EXPECT_EQ(unit.SerialThread->m_PortId, 8);
        EXPECT_EQ(ui.retryWaits, c.comesBackAfter);
        // Each failed attempt logs one retry line and nothing else is logged, so the third-attempt
        // case has 2 lines and the at-once case has none.
        EXPECT_EQ(frame.logLines.size(), static_cast<size_t>(c.comesBackAfter));
        EXPECT_EQ(frame.events.back(), "arrow cursor");
        // A reopened link starts a new session, which begins by reading the configuration; in the
        // lost-port test nothing is queued.
        EXPECT_EQ(controller->PendingAction, SESSION_READ_CONFIGURATION);
        EXPECT_FALSE(PendingEntries(*controller).empty());
        unit.SerialThread->ClosePort();
        // Clearing events does not empty logLines, so lines left here would be counted in the next
        // case.
        frame.logLines.clear();
    }
}

// With no serial thread the link is TCP: it is disconnected before the countdown and connected
// once after it, with no 4 s retry loop.
TEST_F(DeviceLinkRetry, TcpLinkIsClosedAndReconnectedAfterTheCountdown)
{
    unit.MainIPPort = u"23";
    DeviceController* controller = AttachController(unit);

    unit.Link().RetryOpenLink();

    const std::vector<std::string> expected = {"disconnect", "countdown 1 80", "wait cursor", "connect 10.0.0.7:23",
                                               "arrow cursor"};
    EXPECT_EQ(frame.events, expected);
    EXPECT_EQ(controller->PendingAction, SESSION_READ_CONFIGURATION);

    CSDevice orphan;  // without a frame nothing is closed or waited for
    orphan.Link().RetryOpenLink();
    EXPECT_EQ(frame.events, expected);
}

// The download timeout depends on model, hardware variant and link together: type 34 gets 200
// ticks over TCP but 100 on a serial link, and type 40 over TCP gets 200 with variant 1 but 100
// with variant 0. The tries follow the link alone, 5 on serial and 3 over TCP.
TEST_F(DeviceLinkRetry, BootloaderStartSetsTheWaitsByModelAndLink)
{
    struct Case {
        const char* what;
        int type;
        int hardware;  // SpecControl: the hardware variant
        bool serial;
        int timeoutTicks;
        int tries;
    } cases[] = {
        {"control processor over TCP", 34, 0, false, 200, 3},
        {"control processor on USB", 34, 0, true, 100, 5},
        {"-II 5700 decoder over TCP", 40, 1, false, 200, 3},
        {"5700 decoder over TCP", 40, 0, false, 100, 3},
        {"keypad over TCP", 31, 0, false, 200, 3},
        {"-II 470 encoder on USB", 37, 1, true, 50, 5},
        {"matrix on RS-232", 11, 0, true, 50, 5},
        {"-II 370 encoder over TCP: no longer wait", 41, 1, false, 100, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        unit.DeviceType = c.type;
        unit.SpecControl = c.hardware;
        delete unit.SerialThread;
        // The thread is not opened; its mere presence makes the unit count as serially linked.
        unit.SerialThread = c.serial ? new CCommThread() : nullptr;
        delete unit.Controller;
        DeviceController* controller = AttachController(unit);
        // Reset for each case, so the 1 expected below must come from this start and not from the
        // one before.
        unit.FirmwareLoadingActive = 0;

        unit.StartBootloaderLoading();

        EXPECT_EQ(unit.FirmwareLoad().DownloadTimeoutTicks, c.timeoutTicks);
        EXPECT_EQ(unit.FirmwareLoad().SecondTimeoutTicks, 100);
        EXPECT_EQ(unit.FirmwareLoad().GetDownloadStep(), 9);
        EXPECT_EQ(unit.Link().ReconnectTries, c.tries);
        EXPECT_EQ(unit.FirmwareLoadingActive, 1);
        EXPECT_EQ(controller->PendingAction, SESSION_DOWNLOAD_FIRMWARE);
    }
}

// Covers the three places a start can report to: a single-unit dialog that replaces the old one, a
// multi-unit dialog when LoadingDialog is set, and none when the unit has no frame.
TEST_F(DeviceLinkRetry, BootloaderStartReportsToTheSingleOrTheMultiUnitDialog)
{
    unit.SingleLoadingDialog = new RecordingLoadingDialog(frame.events);
    static_cast<RecordingLoadingDialog*>(unit.SingleLoadingDialog)->SetDeviceText(u"old");
    // Preset to 1 so that the 0 checked below proves the start changed it.
    unit.SingleLoadingModal = 1;

    unit.StartBootloaderLoading();

    EXPECT_EQ(frame.events, (std::vector<std::string>{"delete dialog old", "new dialog"}));
    // The pointer must be read again, since the start deleted the first dialog and stored a new
    // one.
    auto* single = static_cast<RecordingLoadingDialog*>(unit.SingleLoadingDialog);
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(single->deviceText, u"ZV-NX470DEC (Hall) IP Address: 10.0.0.7");
    EXPECT_EQ(single->status, u"Bootloader Starting...");
    EXPECT_EQ(unit.SingleLoadingModal, 0);
    // Take also empties the target, which is why the later checks for an empty list show that no
    // further message was posted.
    auto posted = mainWindow->Take();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].message, platform::WM_BOOTLOADER_STARTED);

    RecordingMultiDialog multi;
    // The multi-unit dialog takes precedence even though the single one still exists. In this mode
    // SingleLoadingModal ends at 1 and no message is posted.
    unit.LoadingDialog = &multi;
    frame.events.clear();
    unit.StartBootloaderLoading();
    EXPECT_EQ(multi.ip, u"10.0.0.7");
    EXPECT_EQ(multi.status, u"Bootloader Starting...");
    EXPECT_EQ(unit.SingleLoadingModal, 1);
    EXPECT_TRUE(frame.events.empty());   // the single dialog stays as it was
    EXPECT_TRUE(mainWindow->Take().empty());
    // The dialog is a local of this test and the unit outlives it, so the pointer must not stay
    // set.
    unit.LoadingDialog = nullptr;

    CSDevice orphan;  // no frame: no dialog and no message
    orphan.StartBootloaderLoading();
    EXPECT_EQ(orphan.SingleLoadingDialog, nullptr);
    EXPECT_EQ(orphan.FirmwareLoad().GetDownloadStep(), 9);
    EXPECT_TRUE(mainWindow->Take().empty());
}

TEST_F(DeviceLinkRetry, PreviewReplyStartsACaptureOnlyForAUsableAddress)
{
    const CString marker = u"ASPEED preview image is being generated at:";
    struct Case {
        const char* what;
        CString text;
        bool serial;
        std::vector<std::string> events;
    } cases[] = {
        {"the unit's own address", marker + u" 10.0.0.7\r\n", false, {"find 10.0.0.7 3 38"}},
        {"the unit's own address with leading zeros", marker + u" 010.000.000.007\r\n", false, {"find 10.0.0.7 3 38"}},
        // Only the asked unit is fetched from, never a host its reply names.
        {"another host's address", marker + u" 192.168.1.51\r\n", false, {"release 3"}},
        {"a neighbour on the unit's subnet", marker + u" 10.0.0.8", false, {"release 3"}},
        {"empty reply", u"", false, {"release 3"}},
        {"no marker", u"preview off\r\n", false, {"release 3"}},
        {"address 0.0.0.0", marker + u" 0.0.0.0", false, {"release 3"}},
        {"no address after the marker", marker + u" pending", false, {"release 3"}},
        {"own address over USB", marker + u" 10.0.0.7", true, {"release 3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        delete unit.SerialThread;
        // An unopened thread is enough to mark the link as serial, and then even the unit's own
        // address ends in a release.
        unit.SerialThread = c.serial ? new CCommThread() : nullptr;
        frame.events.clear();
        unit.OnPreviewImageReady(38, 3, c.text);
        EXPECT_EQ(frame.events, c.events);
    }
    CSDevice orphan;
    orphan.OnPreviewImageReady(38, 3, marker + u" 10.0.0.1");  // no frame: nothing to do
}

// The question is asked in both runs. Each run gets a fresh controller, so the command queued
// after answer 1 cannot show up in the run with answer 0.
TEST_F(DeviceLinkRetry, VideoProcessorRebootIsQueuedOnlyWhenConfirmed)
{
    for (int answer : {1, 0}) {
        SCOPED_TRACE(answer);
        frame.rebootAnswer = answer;
        delete unit.Controller;
        DeviceController* controller = AttachController(unit);
        frame.events.clear();
        unit.Link().RebootVideoProcessor();
        EXPECT_EQ(frame.events, std::vector<std::string>{"confirm reboot"});
        EXPECT_EQ(PendingEntries(*controller), answer ? std::vector<int>{MC_OP_SPARST} : std::vector<int>{});
    }
}

// Walks through the three states of SerialThread: present but closed, present and open, and null.
TEST_F(DeviceLinkRetry, CloseSerialLinkDeletesOnlyAnOpenPort)
{
    std::vector<std::string> threadLog;
    auto* closedPort = new LoggingCommThread(threadLog);
    unit.SerialThread = closedPort;
    unit.Link().CloseSerialLink();
    EXPECT_EQ(unit.SerialThread, closedPort);  // not open: stays, and TCP is not touched
    EXPECT_TRUE(threadLog.empty());
    EXPECT_EQ(frame.disconnects, 0);
    delete unit.SerialThread;
    unit.SerialThread = nullptr;

    zvtest::PtyPair pty;
    ASSERT_TRUE(pty.Ok());
    unit.SerialThread = new CCommThread();
    ASSERT_TRUE(unit.SerialThread->OpenPort(CString::FromUtf8(pty.SlavePath()), 115200, 8));
    frame.events.clear();
    unit.Link().CloseSerialLink();
    // CloseSerialLink deletes the open thread itself and nulls the pointer, so the test must not
    // delete it again.
    EXPECT_EQ(unit.SerialThread, nullptr);
    EXPECT_EQ(frame.events, std::vector<std::string>{"wait 100"});

    unit.Link().CloseSerialLink();  // no thread: the TCP link is closed
    EXPECT_EQ(frame.disconnects, 1);
}

// Unlike RetryOpenLink, a failed open is not repeated: there is no countdown, retry line or 4 s
// wait, just the 100 ms wait and the "not DETECTED" line.
TEST_F(DeviceLinkRetry, OpenLinkForSettingsMakesOneAttempt)
{
    zvtest::PtyPair pty;
    ASSERT_TRUE(pty.Ok());
    struct Case {
        const char* what;
        int kind;
        std::string port;  // COM30 for RS-232, the port path for USB
        bool opens;
        std::vector<std::string> events;
    } cases[] = {
        {"RS-232 opens", 2, pty.SlavePath(), true, {}},
        {"RS-232 missing", 2, MissingPort, false, {"wait 100", "log [ts] RS232 connection was not  DETECTED.\r\n"}},
        {"USB opens", 0, pty.SlavePath(), true, {}},
        {"USB missing", 0, MissingPort, false, {"wait 100", "log [ts] USB connection was not  DETECTED.\r\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        comm::SetComPortOverride(30, c.port);
        delete unit.SerialThread;
        unit.SerialThread = nullptr;
        unit.ConnectionKind = c.kind;
        unit.ComPortIndex = Com30;
        // RS-232 finds its port by index through the override, and the dummy path shows that
        // ComPortPath plays no part there. USB opens the path itself.
        unit.ComPortPath = c.kind == 2 ? CString(u"unused") : CString::FromUtf8(c.port);
        unit.Link().ReconnectTries = 0;
        frame.events.clear();

        unit.Link().OpenLinkForSettings();

        // The thread is created even when the open fails, so callers must ask IsConnected and not
        // test the pointer.
        ASSERT_NE(unit.SerialThread, nullptr);  // made for the link
        EXPECT_EQ(unit.SerialThread->IsConnected(), c.opens);
        EXPECT_EQ(frame.events, c.events);
        // USB sets the tries to 5 whether or not the port opens; RS-232 leaves the 0 set above.
        EXPECT_EQ(unit.Link().ReconnectTries, c.kind == 0 ? 5 : 0);
        unit.SerialThread->ClosePort();
    }

    delete unit.SerialThread;
    unit.SerialThread = nullptr;
    // Kind 3 goes over TCP: it connects to the unit's main address and port and creates no serial
    // thread.
    unit.ConnectionKind = 3;
    unit.MainIPPort = u"23";
    frame.events.clear();
    unit.Link().OpenLinkForSettings();
    EXPECT_EQ(frame.events, std::vector<std::string>{"connect 10.0.0.7:23"});
    EXPECT_EQ(unit.SerialThread, nullptr);
}
