// The device's link detection: the port search over the frame's USB port
// list or a named port, one port per poll tick, its progress in the USB scan
// dialog, and a unit found end to end over a pty serving a simulated console
// (with the 57600-baud fallback). Time moves only with the test timer host.
#include <gtest/gtest.h>
#include <termios.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "../sim/mcconsole.h"
#include "../support/ptypair.h"
#include "../support/waitfor.h"
#include "comm/commthread.h"
#include "comm/comportmap.h"
#include "comm/configchecktargets.h"
#include "tests/support/scriptedconfiguration.h"
#include "tests/support/configtargethost.h"
#include "device/devicepolltimers.h"
#include "device/devicetftplink.h"
#include "tests/support/devicetestsupport.h"
#include "tests/support/usbdetectsupport.h"
#include "comm/scanprogress.h"

namespace {

// Keeps what the search shows in the order it was shown, so a test can compare whole sequences and
// notice a step that is missing or doubled.
class RecordingScanDialog : public CScanProgressView {
public:
    void SetProgress(int percent) override { progress.push_back(percent); }
    void SetStatusText(const CString& text, int line) override
    {
        status.push_back(std::to_string(line) + " " + text.ToUtf8());
    }
    void SetFound(int f) override { found = f; }
    int GetFound() const override { return found; }
    LRESULT OnScanFinished(WPARAM, LPARAM) override
    {
        // Counted rather than flagged, so that a search reporting its end twice shows up as 2.
        ++finished;
        return 0;
    }
    void SetCurrentPort(const CString& text) override { ports.push_back(text.ToUtf8()); }

    std::vector<int> progress;
    std::vector<std::string> status;
    std::vector<std::string> ports;
    // Starts at -1 so that a reported 0 can be told from SetFound never having been called.
    int found = -1;
    int finished = 0;
};

// COM27 never opens; COM28 is the pty's slave.
constexpr int DEAD_PORT = 27;
constexpr int PTY_PORT = 28;

// Records the restarts of a procedure's unit session that the not-detected
// prompts ask for.
class RecordingDevice : public CSDevice {
public:
    // The configuration is built on *this and handed over through the unique_ptr. The concrete
    // class is its template argument, so it is typed on the class that has the two recording
    // methods below and not just on CSDevice.
    RecordingDevice() { SetConfiguration(std::make_unique<ScriptedConfiguration<RecordingDevice>>(*this)); }
    void ConnectUsbForConfig(CConfigToolTarget* tool, int flag)
    {
        // The null check becomes "1" or "0", so a restart with a tool and flag 0 reads "tool 1 0"
        // in the expected tables.
        restarts.push_back("tool " + std::to_string(tool != nullptr) + " " + std::to_string(flag));
    }
    void ConnectForConfigEdit(CConfigEditorTarget* editor, int connection, int flag)
    {
        // Three numbers follow the word: editor present, connection, flag. "editor 1 1 0" is a
        // restart with an editor over connection 1 with flag 0.
        restarts.push_back("editor " + std::to_string(editor != nullptr) + " " + std::to_string(connection) + " " +
                           std::to_string(flag));
    }
    std::vector<std::string> restarts;
};

// A configuration tool or editor that records what the detection asks of it.
struct RecordingEditor : ConfigTargetHost {
    // The running flag and the progress are dropped on purpose of the comparison: a test that
    // checks the call list sees just the result, the texts and the steps.
    void SetRunningFlag(int) override {}
    void SetStatusText(const CString& text) override { calls.push_back("status " + text.ToUtf8()); }
    void UpdateProgress(int) override {}
    void OnProcedureTerminated(const CString& reason) override { calls.push_back("terminated " + reason.ToUtf8()); }
    void ClearPendingUnits() override { calls.push_back("clear"); }
    void RunProcedureStep() override { calls.push_back("step"); }
    int GetFamily() const override { return family; }
    // Rows count from 0, so with four inputs and four outputs row 3 is the last that has a unit.
    // The "no unit to name" case relies on this by asking for row 4.
    int GetInputCount() const override { return 4; }
    int GetOutputCount() const override { return 4; }
    int GetProcedureInputRow() const override { return procedureInput; }
    int GetProcedureOutputRow() const override { return procedureOutput; }
    void SetUnitResult(int result) override { calls.push_back("result " + std::to_string(result)); }
    // The add and remove prompts take their unit from here. Row 1 is shown counted from one, which
    // is why those tests expect "Encoder 2".
    int GetCurrentInputRow() const override { return 1; }
    int GetCurrentOutputRow() const override { return 0; }
    void OnUnitConnectedForAdd(int type, int result) override { given.push_back({type, result}); }
    void OnUnitRemoved(int type, int result) override { removed.push_back({type, result}); }
    int PromptReconnectUnit(int typeCode) override
    {
        // The returned 7 is a mark with no other meaning: when ClearSystemId returns 7 as well,
        // its result came from this prompt.
        reconnects.push_back(typeCode);
        return 7;
    }
    // The family picks the model text of a prompt: 2 reads "ZV-NX5700" and 1 reads "ZV-NX470/370".
    int family = 2;
    // A row of -1 means no unit on that side; the procedure cases set one of the two rows and
    // leave the other at -1.
    int procedureInput = -1;
    int procedureOutput = -1;
    std::vector<std::string> calls;
    std::vector<std::pair<int, int>> given;
    std::vector<std::pair<int, int>> removed;
    std::vector<int> reconnects;
};

// Puts a device on a frame whose timers run from the test clock. The order of the members matters:
// the clock comes before the host and the host before the frame, as each is built on the one
// before it, and the device comes last so that it is destroyed while its frame still exists.
class Detection : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pty.Ok());
        // The overrides belong to the comm module and not to this fixture, so they outlast a test
        // unless TearDown clears them.
        comm::SetComPortOverride(DEAD_PORT, "/nonexistent/zvtest-port");
        comm::SetComPortOverride(PTY_PORT, pty.SlavePath());
        device.SetOwner(&frame);
    }
    void TearDown() override
    {
        pty.StopServing();
        comm::ClearComPortOverrides();
    }
    // One step is 20 ms, the period the device's timer is started with, so Tick(3) moves the clock
    // by 60 ms.
    void Tick(int n = 1) { host.Advance(20 * n); }

    ScriptedDeviceUi ui;
    platform::TestClock clock;
    platform::TestTimerHost host{clock};
    DetectFrame frame{host};
    RecordingScanDialog dialog;
    zvtest::PtyPair pty;
    RecordingDevice device;
};

TEST_F(Detection, EmptyPortListIsNotDetectedAtTheFirstTick)
{
    frame.dialog = &dialog;
    // A type is put in first to show that OpenSerialPort clears it; a device that began at 0 would
    // prove nothing.
    device.DeviceType = 12;
    ASSERT_TRUE(device.Link().OpenSerialPort(u"Auto"));
    EXPECT_EQ(device.DeviceType, 0);
    EXPECT_EQ(device.ComPortPath, u"Auto");
    EXPECT_EQ(device.ConnectionKind, 0);
    ASSERT_NE(device.SerialThread, nullptr);
    EXPECT_EQ(frame.timers.PeriodMs(&device), 20u);

    Tick();
    // The first text ends after "open " because the list is empty and there is no port name to
    // add.
    EXPECT_EQ(dialog.status, (std::vector<std::string>{"0 Can't open ", "0 USB connection not DETECTED"}));
    EXPECT_EQ(dialog.ports, std::vector<std::string>{"Not found"});
    // 0 belongs to the attempt and 100 to the end of the search, which is reached within the same
    // tick.
    EXPECT_EQ(dialog.progress, (std::vector<int>{0, 100}));
    EXPECT_EQ(dialog.found, 0);
    EXPECT_EQ(dialog.finished, 1);
    EXPECT_TRUE(Logged(frame, u"USB connection not DETECTED.\r\n"));
    EXPECT_FALSE(frame.timers.IsRunning(&device));
    EXPECT_EQ(device.Controller, nullptr);
    EXPECT_EQ(ui.waits, std::vector<int>{50});
}

TEST_F(Detection, ListSearchSkipsAPortThatDoesNotOpen)
{
    frame.dialog = &dialog;
    frame.usbPorts = {u"COM27", u"COM28", u"COM29"};
    device.SearchPortCount = 3;
    device.Link().OpenSerialPort(u"Auto");
    // The path is set to the first port of the list while opening, before a tick has tried it.
    EXPECT_EQ(device.ComPortPath, u"\\\\.\\COM27");

    Tick();
    // Progress is the port's index over the count: 0 * 100 / 3 is 0 here, and the second port
    // gives 1 * 100 / 3, cut to 33.
    EXPECT_EQ(dialog.progress, std::vector<int>{0});
    EXPECT_EQ(dialog.status, std::vector<std::string>{"0 Can't open COM27"});
    // A failed port ends the tick with the index moved on. The next port waits for the next tick,
    // so there is no session yet.
    EXPECT_EQ(device.ComPortIndex, 1);
    EXPECT_EQ(device.Controller, nullptr);

    Tick();
    EXPECT_EQ(dialog.progress, (std::vector<int>{0, 33}));
    EXPECT_EQ(dialog.ports, std::vector<std::string>{"COM28"});
    EXPECT_EQ(dialog.status.back(), "0 Checking COM28 [115200]");
    EXPECT_TRUE(Logged(frame, u"USB[\\\\.\\COM28][115200] DETECTED.\r\n"));
    EXPECT_EQ(device.ComPortPath, u"\\\\.\\COM28");
    EXPECT_TRUE(device.Link().PortOpenFlag);
    EXPECT_EQ(device.PortSearchStepFlag, 0);
    ASSERT_NE(device.Controller, nullptr);  // Connect (1, 0) opened a session
    EXPECT_FALSE(device.Controller->IsQueueEmpty());
    EXPECT_TRUE(frame.timers.IsRunning(&device));  // it now ticks the controller link
}

TEST_F(Detection, NamedPortIsTriedOnce)
{
    frame.dialog = &dialog;
    device.Link().OpenSerialPort(u"\\\\.\\COM27");
    // A named port leaves this flag at 0, so there is no next port to go on to. A search over the
    // list sets it to 1.
    EXPECT_EQ(device.RetryNextPortFlag, 0);
    Tick();
    // A named port that fails is shown by its own name, where the empty list showed "Not found".
    EXPECT_EQ(dialog.ports, std::vector<std::string>{"COM27"});
    EXPECT_EQ(dialog.finished, 1);
    EXPECT_FALSE(frame.timers.IsRunning(&device));
    // Five more periods must not bring a second attempt or a second end report.
    Tick(5);
    EXPECT_EQ(dialog.finished, 1);
}

TEST_F(Detection, NamedPortAt57600ShowsHalfAPortMore)
{
    frame.dialog = &dialog;
    device.SearchPortCount = 4;
    device.Link().OpenSerialPort(u"\\\\.\\COM28");
    // Index and rate are set by hand after the open, to stand midway through a search: the third
    // of four ports, already at the lower rate.
    device.ComPortIndex = 2;
    device.BaudRate = 57600;
    Tick();
    // Two ports done of four give 50, and the 57600 attempt adds half of a port's 25, cut to 12,
    // so the dialog shows 62.
    EXPECT_EQ(dialog.progress, std::vector<int>{2 * 100 / 4 + 100 / 8});
    EXPECT_EQ(dialog.status, std::vector<std::string>{"0 Checking COM28 [57600]"});
}

TEST_F(Detection, NoPortIsTriedWhileALoadingDialogOrADownloadHoldsTheDevice)
{
    frame.usbPorts = {u"COM28"};
    device.Link().OpenSerialPort(u"Auto");
    device.SingleLoadingModal = 1;
    // Three periods pass without an attempt, yet the timer goes on: once both holds are gone, a
    // single tick opens the port.
    Tick(3);
    EXPECT_FALSE(device.Link().PortOpenFlag);
    device.SingleLoadingModal = 0;
    device.FirmwareLoadingActive = 1;
    // Static because the fixture's device keeps the pointer after the test body has returned.
    static const BYTE image[4] = {};
    device.FirmwareImage = image;
    device.FirmwareImageLength = 4;
    Tick(3);
    EXPECT_FALSE(device.Link().PortOpenFlag);
    device.FirmwareLoadingActive = 0;
    Tick();
    EXPECT_TRUE(device.Link().PortOpenFlag);
}

TEST_F(Detection, CloseConnectionStopsTheTimerAndDropsThePort)
{
    frame.usbPorts = {u"COM28"};
    device.Link().OpenSerialPort(u"Auto");
    Tick();
    ASSERT_TRUE(device.Link().PortOpenFlag);
    device.Link().CloseConnection();
    // After a close the null SerialThread is what tells that the port is gone; PortOpenFlag still
    // reads true, as checked below.
    EXPECT_EQ(device.SerialThread, nullptr);
    EXPECT_NE(device.Controller, nullptr);  // kept
    EXPECT_FALSE(frame.timers.IsRunning(&device));
    EXPECT_TRUE(device.Link().PortOpenFlag);  // reset by the next OpenSerialPort
}

TEST_F(Detection, EditorAddPromptRetriesOrGivesUp)
{
    RecordingEditor editor;
    device.ConfigEditor = &editor;
    // Mode 1 with purpose 3 is the session ConnectUsbToAddUnit sets up. Here the fields are set
    // directly and the port is opened by hand.
    device.SessionMode = 1;
    device.UsbSessionPurpose = 3;
    device.Link().OpenSerialPort(u"Auto");  // no ports
    Tick();
    EXPECT_EQ(frame.prompts, std::vector<std::string>{"ZV-NX5700 Encoder 2 / Retry"});
    // The add ends with type 0 and result 0, since no unit was found to hand over.
    EXPECT_EQ(editor.given, (std::vector<std::pair<int, int>>{{0, 0}}));
    EXPECT_EQ(device.UsbPromptFlag, 0);
    EXPECT_EQ(device.SerialThread, nullptr);  // closed before the prompt
}

// A serial/USB device's controller link gets no tick while its link reopens
// after a restart or while a TFTP upload runs over it; a TCP device's does.
TEST_F(Detection, HeldSerialLinkGetsNoControllerTick)
{
    struct Case {
        const char* what;
        bool serial;
        BYTE retryWait;
        bool tftp;
        // LinkLostTicks after two timer calls: 2 when both reach the controller, 0 when the link
        // is held.
        int ticked;
    };
    const Case cases[] = {
        {"serial link", true, 0, false, 2},
        {"serial link reopening", true, 1, false, 0},
        {"TFTP upload over the link", true, 0, true, 0},
        {"TCP link reopening", false, 1, false, 2},
    };
    // Lives outside the loop because the threads get it by reference, so it must outlast the
    // devices that hold them.
    std::vector<std::string> log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CSDevice d;
        d.SetOwner(&frame);
        if (c.serial)
            d.SerialThread = new LoggingCommThread(log);  // its port reads as down
        // With TCP down as well, a tick that reaches the controller counts as link lost in the TCP
        // row too.
        frame.tcpConnected = false;
        frame.connectResult = false;
        AttachController(d);
        d.Link().RetryWaitFlag = c.retryWait;
        d.Link().TftpOverSerialActive = c.tftp;
        // Called directly and not through the timer host, so the count depends on these two calls
        // alone.
        d.Link().OnDetectTimer();
        d.Link().OnDetectTimer();
        EXPECT_EQ(d.Controller->LinkLostTicks, c.ticked);
    }
}

TEST_F(Detection, LostUsbPortIsSearchedForAgainKeepingItsTypeCode)
{
    constexpr int LOST_PORT = 29;
    // A pty of its own, held by pointer, so that the test can take it away while the fixture's
    // stays.
    auto adapter = std::make_unique<zvtest::PtyPair>();
    ASSERT_TRUE(adapter->Ok());
    comm::SetComPortOverride(LOST_PORT, adapter->SlavePath());
    device.Link().OpenSerialPort(u"\\\\.\\COM29");
    Tick();
    ASSERT_TRUE(device.Link().PortOpenFlag);
    // Set after the open, since opening clears the type. What follows must keep the 38.
    device.DeviceType = 38;
    EXPECT_TRUE(device.Link().IsConnected());

    adapter.reset();  // unplugged: the port's device goes away
    // The loss is noticed by the port's own thread, which the test clock does not drive, so it has
    // to be waited for.
    ASSERT_TRUE(zvtest::WaitFor([&] { return device.SerialThread->IsPortLost(); }));
    // This call does more than answer: on finding the port lost it replaces the thread and starts
    // the search again. The checks below look at what it left behind, so it has to come first.
    EXPECT_FALSE(device.Link().IsConnected());
    EXPECT_EQ(device.DeviceType, 38);
    ASSERT_NE(device.SerialThread, nullptr);
    EXPECT_FALSE(device.SerialThread->IsPortLost());  // a new thread
    EXPECT_FALSE(device.SerialThread->IsConnected());
    EXPECT_EQ(device.PortSearchStepFlag, 1);
    EXPECT_EQ(device.RetryNextPortFlag, 0);
    EXPECT_EQ(device.ComPortPath, u"\\\\.\\COM29");
    EXPECT_EQ(frame.timers.PeriodMs(&device), 20u);

    Tick();  // the search tries the same path, which is gone
    EXPECT_TRUE(Logged(frame, u"USB connection not DETECTED.\r\n"));
    EXPECT_EQ(device.DeviceType, 38);
}

TEST_F(Detection, ProcedureUnitNotDetectedIsPromptedForItsUsbCable)
{
    struct Case {
        const char* what;
        bool editor;
        int sessionMode;
        // One of input and output names the unit, counted from 0: input 1 with family 2 is
        // "ZV-NX5700 Encoder 2", output 2 with family 1 is "ZV-NX470/370 Decoder 3".
        int input, output, family;
        int answer;
        std::vector<std::string> prompts;
        std::vector<std::string> calls;
        std::vector<std::string> restarts;
    };
    const std::string warning = "status Warning: USB connection not DETECTED.";
    // Cancel clears the pending units before the next step and Skip goes on without clearing,
    // while Continue restarts and neither terminates nor steps. Input 4 is past the four rows, so
    // no prompt appears and the unit is restarted although the answer on hand is Cancel.
    const Case cases[] = {
        {"tool, Cancel ends the run", false, 1, 1, -1, 2, STEP_PROMPT_CANCEL, {"ZV-NX5700 Encoder 2 / "},
         {"result 0", warning, "terminated ", "clear", "step"}, {}},
        {"tool, Skip fails the unit", false, 1, -1, 2, 1, STEP_PROMPT_SKIP, {"ZV-NX470/370 Decoder 3 / "},
         {"result 0", warning, "terminated ", "step"}, {}},
        {"tool, Continue starts the unit again", false, 3, 0, 1, 1, STEP_PROMPT_CONTINUE,
         {"ZV-NX470/370 Encoder 1 / "}, {"result 0", warning}, {"tool 1 0"}},
        {"tool, no unit to name", false, 1, 4, -1, 2, STEP_PROMPT_CANCEL, {}, {"result 0", warning}, {"tool 1 0"}},
        {"editor, Continue", true, 1, 3, -1, 1, STEP_PROMPT_CONTINUE, {"ZV-NX470/370 Encoder 4 / "},
         {"result 0", warning}, {"editor 1 1 0"}},
        {"editor, Cancel", true, 5, -1, 0, 2, STEP_PROMPT_CANCEL, {"ZV-NX5700 Decoder 1 / "},
         {"result 0", warning, "terminated ", "clear", "step"}, {}},
        {"bootloader start: no prompt", false, 6, 1, -1, 2, STEP_PROMPT_CANCEL, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingEditor target;
        target.procedureInput = c.input;
        target.procedureOutput = c.output;
        target.family = c.family;
        RecordingDevice d;
        d.SetOwner(&frame);
        if (c.editor)
            d.ConfigEditor = &target;
        else
            d.ConfigWizard = &target;
        d.SessionMode = c.sessionMode;
        // Comes back as the middle number of "editor 1 1 0", which shows that the restart uses the
        // editor's chosen connection.
        d.Configuration().EditorConnectionChoice = 1;
        frame.prompts.clear();
        frame.promptAnswer = c.answer;
        bool heldDuringPrompt = false;
        // Has to be sampled while the prompt is up: the flag is back at 0 when Tick returns. By
        // then the serial thread must already be closed.
        frame.duringPrompt = [&] { heldDuringPrompt = d.UsbPromptFlag == 1 && !d.SerialThread; };
        d.Link().OpenSerialPort(u"Auto");  // no ports
        d.DeviceType = 38;
        Tick();
        EXPECT_EQ(frame.prompts, c.prompts);
        EXPECT_EQ(heldDuringPrompt, !c.prompts.empty());
        EXPECT_EQ(target.calls, c.calls);
        EXPECT_EQ(d.restarts, c.restarts);
        EXPECT_EQ(d.UsbPromptFlag, 0);
        // A restart clears the type for the new search; a run that ended or went on leaves the 38
        // alone.
        EXPECT_EQ(d.DeviceType, c.restarts.empty() ? 38 : 0);
        // Holds for the restarted cases too, because RecordingDevice notes the restart without
        // opening a port.
        EXPECT_FALSE(frame.timers.IsRunning(&d));
    }
}

TEST_F(Detection, EditorUsbSessionsSearchTheUsbPortsForTheirPurpose)
{
    struct Case {
        const char* what;
        // A pointer to member lets the three entry points share one body; they differ in the
        // purpose they set.
        void (CUnitConfiguration::*start)(CConfigEditorTarget*);
        int purpose;
    };
    const Case cases[] = {
        {"add", &CUnitConfiguration::ConnectUsbToAddUnit, 3},
        {"remove", &CUnitConfiguration::ConnectUsbToRemoveUnit, 2},
        {"auto-configuration", &CUnitConfiguration::ConnectUsbForAutoConfig, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingEditor editor;
        CSDevice d;
        d.SetOwner(&frame);
        // The type and the controller's code are given something to lose, so that the zeros
        // checked below come from the start of the session.
        d.DeviceType = 38;
        AttachController(d);
        // The first call passes no editor and must leave session, thread and current device
        // untouched.
        frame.current = nullptr;
        frame.usbPortChoices = 0;
        (d.Configuration().*c.start)(nullptr);
        EXPECT_EQ(d.SessionMode, 0);
        EXPECT_EQ(d.SerialThread, nullptr);
        EXPECT_EQ(frame.current, nullptr);

        (d.Configuration().*c.start)(&editor);
        EXPECT_EQ(d.ConfigEditor, &editor);
        EXPECT_EQ(frame.current, &d);
        // One choice in all, so the call without an editor did not ask for a port.
        EXPECT_EQ(frame.usbPortChoices, 1);
        EXPECT_EQ(d.UsbSessionPurpose, c.purpose);
        EXPECT_EQ(d.SessionMode, 1);
        EXPECT_EQ(d.Configuration().ConfigTimeoutTicks, 300);
        EXPECT_EQ(d.DeviceType, 0);
        EXPECT_EQ(d.Controller->TypeCode, 0);
        ASSERT_NE(d.SerialThread, nullptr);
        // The search goes over the list, unlike a named port, which leaves this at 0.
        EXPECT_EQ(d.RetryNextPortFlag, 1);
        EXPECT_EQ(frame.timers.PeriodMs(&d), 20u);
        d.Link().CloseConnection();
    }
}

TEST_F(Detection, EditorRemovePromptRetryStartsTheSameSessionAgain)
{
    RecordingEditor editor;
    frame.promptAnswer = STEP_PROMPT_CONTINUE;
    device.Configuration().ConnectUsbToRemoveUnit(&editor);  // no ports
    Tick();
    // The answer is Continue, so within this one tick the search fails, the prompt is shown and
    // the same session is started again. That is why thread and timer exist below while the editor
    // has heard nothing.
    EXPECT_EQ(frame.prompts, std::vector<std::string>{"ZV-NX5700 Encoder 2 / Retry"});
    EXPECT_TRUE(editor.removed.empty());
    EXPECT_EQ(device.UsbSessionPurpose, 2);
    EXPECT_EQ(device.SessionMode, 1);
    EXPECT_NE(device.SerialThread, nullptr);
    EXPECT_TRUE(frame.timers.IsRunning(&device));
    // The restarted search fails at the next tick as well, and now Cancel reports the removal with
    // type 0 and result 0.
    frame.promptAnswer = STEP_PROMPT_CANCEL;
    Tick();
    EXPECT_EQ(editor.removed, (std::vector<std::pair<int, int>>{{0, 0}}));
}

TEST_F(Detection, ClearingTheSystemIdEndsTheSessionAndHandsBackToTheEditor)
{
    // The unit takes what reaches it; the 20 ms pause lasts until the command
    // did (closing the port drops bytes not yet gone).
    std::string got;
    const std::string command = "SPC SID 0000\r";
    auto arrived = [&] {
        // The serving callback fills the string on another thread, so it is read under the pty's
        // lock.
        std::lock_guard<std::mutex> g(pty.Lock());
        return got.find(command) != std::string::npos;
    };
    pty.Serve([&got](std::string_view in) {
        got.append(in);
        // An empty reply: the unit takes the command and answers nothing.
        return std::string();
    });
    // Built after the fixture's ui, this is the one that receives the device's waits, as the
    // checks on pausing.waits show.
    struct PausingUi : ScriptedDeviceUi {
        std::function<void(int)> onWait;
        void Wait(int ms) override
        {
            ScriptedDeviceUi::Wait(ms);
            if (onWait)
                onWait(ms);
        }
    } pausing;
    pausing.onWait = [&](int ms) {
        // Other waits are merely noted; just the 20 ms pause holds until the command has come
        // through.
        if (ms == 20)
            zvtest::WaitFor(arrived);
    };

    RecordingEditor editor;
    device.Link().OpenSerialPort(u"\\\\.\\COM28");
    Tick();
    ASSERT_TRUE(device.Link().PortOpenFlag);
    device.DeviceType = 38;
    device.SystemID = 12;
    device.MainIPAddress = u"192.168.1.20";
    // Two different addresses, so that the log line shows which is used: it must name the main
    // one.
    device.NewMainIPAddress = u"10.0.0.9";
    device.ConfigEditor = &editor;
    device.SessionMode = 2;
    device.UsbSessionPurpose = 1;
    // Opening the port may have waited too; cleared so that front() is the first wait of
    // ClearSystemId.
    pausing.waits.clear();

    EXPECT_EQ(device.Configuration().ClearSystemId(), 7);
    EXPECT_TRUE(arrived());
    EXPECT_EQ(pausing.waits.front(), 20);
    EXPECT_EQ(device.SystemID, 0);
    EXPECT_EQ(device.SerialThread, nullptr);
    EXPECT_EQ(device.SessionMode, 0);
    EXPECT_EQ(device.UsbSessionPurpose, 0);
    EXPECT_EQ(device.Controller->TypeCode, 0);
    EXPECT_TRUE(Logged(frame, u"Set Device (192.168.1.20) SysID to 0\r\n"));
    // The prompt is given 38, the type the unit had before the call, while the controller's code
    // ends at 0.
    EXPECT_EQ(editor.reconnects, std::vector<int>{38});
}

// ---- a unit found over the pty ---------------------------------------------------

TEST_F(Detection, UsbDeviceIsFoundAndAnswers)
{
    SimulatedUnit unit(pty, 115200);
    frame.trafficLog = 1;
    // The dead port stands first, so the unit is found after the search has moved on once.
    frame.usbPorts = {u"COM27", u"COM28"};
    device.SearchPortCount = 2;
    device.Link().OpenSerialPort(u"Auto");
    size_t taken = 0;
    RunTicks(host, device, frame, unit, 400, taken);
    EXPECT_TRUE(Logged(frame, u"USB[\\\\.\\COM28][115200] DETECTED.\r\n"));
    EXPECT_GT(taken, 0u);
    EXPECT_FALSE(unit.Sim().Log().empty());
    EXPECT_EQ(device.BaudRate, 115200);
    EXPECT_FALSE(Logged(frame, u"USB connection not DETECTED.\r\n"));
    EXPECT_NE(device.DeviceType, 0);  // identified from its status report
}

TEST_F(Detection, UsbDeviceAnsweringOnlyAt57600IsFoundAfterTheFallback)
{
    SimulatedUnit unit(pty, 57600);
    frame.trafficLog = 1;
    frame.usbPorts = {u"COM28"};
    device.Link().OpenSerialPort(u"Auto");
    size_t taken = 0;
    // More ticks than in the test before, as the search must first give up on 115200 and reopen
    // the port.
    RunTicks(host, device, frame, unit, 600, taken);
    EXPECT_TRUE(Logged(frame, u"Reopen USB with 57600 baudrate\r\n"));
    EXPECT_TRUE(Logged(frame, u"USB[\\\\.\\COM28][57600] DETECTED.\r\n"));
    EXPECT_EQ(device.BaudRate, 57600);
    EXPECT_GT(taken, 0u);
    EXPECT_NE(device.DeviceType, 0);
    EXPECT_FALSE(Logged(frame, u"USB connection not DETECTED.\r\n"));
}

TEST_F(Detection, SilentConsoleIsReportedNotDetected)
{
    SimulatedUnit unit(pty, 115200, true);
    frame.trafficLog = 1;
    frame.dialog = &dialog;
    frame.usbPorts = {u"COM28"};
    device.Link().OpenSerialPort(u"Auto");
    size_t taken = 0;
    RunTicks(host, device, frame, unit, 600, taken);
    // This line shows that both rates were tried before the search gave up.
    EXPECT_TRUE(Logged(frame, u"Reopen USB with 57600 baudrate\r\n"));
    EXPECT_TRUE(Logged(frame, u"USB connection not DETECTED.\r\n"));
    EXPECT_EQ(dialog.finished, 1);
    // The last text replaces the port's name: the port did open, but nothing on it answered.
    EXPECT_EQ(dialog.ports.back(), "Not found");
    EXPECT_FALSE(frame.timers.IsRunning(&device));
}

}  // namespace
