// The step after a unit acknowledged its configuration write: the written
// values become the known ones, and the unit is finished by its owner. The
// tool and the editor wait for the restart (scripted waits) and report the
// unit configured; the tool in one-to-one mode reconnects over the frame's
// fake TCP link and opens the check; a property panel's write reopens the
// link and reads the configuration again. The acknowledgement itself comes
// as the controller link's "DONE" to the configuration write.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "comm/mc_controller.h"
#include "comm/mc_operations.h"
#include "comm/configchecktargets.h"
#include "tests/support/configtargethost.h"
#include "tests/support/devicetestsupport.h"

namespace {

// Records the owner's callbacks in the frame's event order.
struct Owner : ConfigTargetHost {
    // Keeps a reference to the frame's list, not a copy, so the frame has to outlive the owner.
    explicit Owner(std::vector<std::string>& log) : events(log) {}
    void SetRunningFlag(int) override {}
    void SetStatusText(const CString& text) override { events.push_back("status " + text.ToUtf8()); }
    void UpdateProgress(int step) override { events.push_back("progress " + std::to_string(step)); }
    void OnProcedureTerminated(const CString&) override { events.push_back("terminated"); }
    void ClearPendingUnits() override { events.push_back("clear"); }
    void RunProcedureStep() override { events.push_back("step"); }
    void SetUnitResult(int result) override { events.push_back("result " + std::to_string(result)); }
    // Decides how the tool finishes a unit: 0 reports it and goes on to the next, 1 first connects
    // to it over IP. The editor ignores it.
    int GetProcedureMode() const override { return mode; }
    // With an input row of 0 and an output row of -1 the current unit is the first encoder, which
    // fits type 37 in the fixture.
    int GetCurrentInputRow() const override { return 0; }
    int GetCurrentOutputRow() const override { return -1; }
    void OnUnitConnectedForAdd(int, int) override {}
    void OnUnitRemoved(int, int) override {}
    std::vector<std::string>& events;
    int mode = 0;
};

// Plays the main window for the finishing step. Prompts, countdowns, timers and redraws return at
// once and leave an event, so the whole restart sequence runs without delay and its order can be
// compared.
class VerifyFrame : public RecordingFrame {
public:
    int RunStepPrompt(const StepPromptRequest& r) override
    {
        events.push_back("prompt " + r.caption.ToUtf8() + " / " + r.continueCaption.ToUtf8());
        // Keeps the whole request, because the event line holds only two captions while one test
        // checks the text lines and buttons.
        prompts.push_back(r);
        // An empty queue counts as Cancel. A Retry that is the last answer makes the next
        // connection succeed: {Retry} leads to a second, successful connect. In {Retry, Retry,
        // Skip} answers remain after both Retries, so the three attempts all fail.
        const int answer = answers.empty() ? STEP_PROMPT_CANCEL : answers.front();
        if (!answers.empty())
            answers.pop_front();
        // The installer fixed the network before answering Retry.
        if (answer == STEP_PROMPT_CONTINUE && answers.empty())
            connectResult = true;
        return answer;
    }
    void RunWaitCountdown(int kind, int seconds, bool rescan) override
    {
        events.push_back("countdown " + std::to_string(kind) + " " + std::to_string(seconds) + (rescan ? " rescan" : ""));
    }
    bool StartDeviceTimer(CSDevice*, double seconds) override
    {
        // Seconds become whole milliseconds, so a 0.01 s period reads as "timer 10 ms".
        events.push_back("timer " + std::to_string(static_cast<int>(seconds * 1000)) + " ms");
        return true;
    }
    void StopDeviceTimer(CSDevice*) override { events.push_back("timer off"); }
    void RefreshDeviceTree(CSDevice*) override { events.push_back("tree"); }
    void RefreshIpSystemSwitcher() override { events.push_back("switcher"); }
    void InvalidateCanvas() override { events.push_back("canvas"); }
    // Used up from the front; a test sets the whole queue before it starts.
    std::deque<int> answers;
    std::vector<StepPromptRequest> prompts;
};

// Holds a unit whose configuration write is under way, with new values that differ from the known
// ones. Tests either let the controller receive the acknowledgement or call the step after it
// directly. Which owner pointer is set chooses the path: tool, editor or, with neither, a property
// panel.
class ConfigVerify : public ::testing::Test {
protected:
    void SetUp() override
    {
        unit.SetOwner(&frame);
        unit.DeviceType = 37;
        unit.MainIPAddress = u"192.168.001.060";
        // Differs from the current address, so a connection shows whether the old or the new one
        // was used.
        unit.NewMainIPAddress = u"192.168.001.071";
        // Old and new port are equal, so a later 23 can only come from the one-to-one check.
        unit.MainIPPort = unit.NewMainIPPort = u"4001";
        unit.SessionMode = 2;
        // Any non-zero count will do: it shows that the acknowledgement stops the time-out or arms
        // it anew.
        unit.Configuration().ConfigTimeoutTicks = 123;
        // The controller must exist before the acknowledgement, which is fed to it and not to the
        // unit.
        AttachController(unit);
        ui.log = &frame.events;
    }
    // The controller link's current operation is the configuration write and
    // the unit answers "DONE".
    void AcknowledgeWrite()
    {
        DeviceController& c = *unit.Controller;
        // Sets by hand the state that sending the write would leave, as no link is open to send it
        // on. The operation must be current and not yet done for the reply to count as its
        // acknowledgement.
        c.CurrentOp = MC_OP_SPM;
        c.OpDone = 0;
        // Goes in one character at a time through the receive path, so the recognition of the
        // reply is exercised as well.
        for (char ch : std::string("(DONE)"))
            c.OnReceivedChar(static_cast<BYTE>(ch));
    }
    // Needs the whole line to match, unlike EventsFrom, which goes by a prefix.
    bool Has(const std::string& event) const
    {
        for (const std::string& e : frame.events)
            if (e == event)
                return true;
        return false;
    }
    // The events from the first one starting with `from`.
    std::vector<std::string> EventsFrom(const std::string& from) const
    {
        // Leaves out what came before the interesting part, so a test need not list it. With no
        // match the result is empty and a comparison with a real sequence fails.
        for (size_t i = 0; i < frame.events.size(); ++i)
            if (frame.events[i].rfind(from, 0) == 0)
                return {frame.events.begin() + static_cast<long>(i), frame.events.end()};
        return {};
    }

    ScriptedDeviceUi ui;
    // The frame comes before the owner and the unit: the owner is built from its event list, and
    // the unit, destroyed first, still has a valid frame.
    VerifyFrame frame;
    Owner owner{frame.events};
    CSDevice unit;
};

TEST_F(ConfigVerify, SequentialToolAndEditorReportTheUnitConfiguredAfterTheRestart)
{
    struct Case {
        const char* what;
        bool tool;
        int mode;
        int usbPurpose;
        // Whether steps 3 to 7 are reported. An add session has its own progress, which these
        // would disturb.
        bool progress;
        bool writeFailed;
    } cases[] = {
        {"tool, sequential", true, 0, 0, true, false},
        {"editor, even with one-to-one set", false, 1, 0, true, false},
        {"editor in an add session keeps its progress", false, 0, USB_SESSION_ADD_UNIT, false, false},
        {"tool, a write that did not verify", true, 0, 0, true, true},
        {"editor, a write that did not verify", false, 0, 0, true, true},
        // No check over IP follows: it could only confirm what the unit failed to store.
        {"tool, one-to-one, a write that did not verify", true, 1, 0, true, true},
    };
    // The last four events of a good write. The log line says AutoConfig for the editor as well.
    const std::vector<std::string> configured = {"log [ts] AutoConfig: Successfully Done.\r\n", "result 1",
                                                 "status Set Device Configuration Successfully.", "step"};
    const std::vector<std::string> failed = {"log [ts] AutoConfig: Configuration failed.\r\n", "result 0",
                                             "status Error: Device Configuration failed.", "step"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture's unit and frame serve all cases, so the records of the previous one are
        // dropped first.
        frame.events.clear();
        ui.waits.clear();
        frame.connects.clear();
        owner.mode = c.mode;
        // The pointer not in use is set to null each time, as the previous case may have left it
        // set.
        unit.ConfigWizard = c.tool ? &owner : nullptr;
        unit.ConfigEditor = c.tool ? nullptr : &owner;
        unit.UsbSessionPurpose = c.usbPurpose;
        unit.Configuration().ConfigWriteFailed = c.writeFailed ? 1 : 0;
        AcknowledgeWrite();

        EXPECT_EQ(unit.SessionMode, 0);
        EXPECT_EQ(unit.Configuration().ConfigTimeoutTicks, 0);
        // No connection attempt at all, not even for the one-to-one case, whose write failed.
        EXPECT_TRUE(frame.connects.empty());
        // Six waits for the restart, 15 seconds in sum, the same for success and failure. They are
        // only noted by the scripted interface.
        EXPECT_EQ(ui.waits, (std::vector<int>{2000, 3000, 3000, 3000, 2000, 2000}));
        std::vector<std::string> tail;
        for (int step : {3, 4, 5, 6, 7})
            if (c.progress)
                tail.push_back("progress " + std::to_string(step));
        // Fatal, because the next line steps back four entries from the end.
        ASSERT_GE(frame.events.size(), 4u);
        EXPECT_EQ(std::vector<std::string>(frame.events.end() - 4, frame.events.end()),
                  c.writeFailed ? failed : configured);
        // The mark is used up by the report, so that it cannot turn the next good write into a
        // failure.
        EXPECT_EQ(unit.Configuration().ConfigWriteFailed, 0);
        std::vector<std::string> progress;
        for (const std::string& e : frame.events)
            if (e.rfind("progress", 0) == 0)
                progress.push_back(e);
        // Compares the progress lines alone, with their order and number: 3 to 7 once each, or
        // none.
        EXPECT_EQ(progress, tail);
        // The timer must stop before anything else, so that no poll reaches a unit that is
        // restarting.
        EXPECT_EQ(frame.events.front(), "timer off");
    }
}

TEST_F(ConfigVerify, OneToOneToolReconnectsAtTheNewAddressAndOpensTheCheck)
{
    owner.mode = 1;
    unit.ConfigWizard = &owner;
    // Leftover text must be gone before the new link delivers any, or it would be read as part of
    // the first reply.
    unit.ReceivedText = u"old";
    // An operation from before the restart. It must not survive: the queue below is expected to
    // hold the opening of the new session alone.
    unit.Controller->QueueOperation(MC_OP_STA);
    AcknowledgeWrite();

    // Longer waits than in the sequential case, 29 seconds up to the connection, and 50 ms after
    // it.
    EXPECT_EQ(ui.waits, (std::vector<int>{2000, 3000, 8000, 8000, 8000, 50}));
    // The new address, but port 23 in place of the 4001 that was configured.
    EXPECT_EQ(frame.connects, std::vector<CString>{u"192.168.001.071:23"});
    EXPECT_EQ(unit.MainIPAddress, u"192.168.001.071");
    // Both the known and the new port change with the connection, so a later reconnection uses the
    // same one.
    EXPECT_EQ(unit.MainIPPort, u"23");
    EXPECT_EQ(unit.NewMainIPPort, u"23");
    EXPECT_EQ(unit.ConnectionKind, 3);
    EXPECT_TRUE(unit.ReceivedText.IsEmpty());
    // The check is a session of its own, with its own mode and a newly armed time-out of 300 ticks
    // in place of the 123 from the set-up.
    EXPECT_EQ(unit.SessionMode, 5);
    EXPECT_EQ(unit.Configuration().ConfigTimeoutTicks, 300);
    EXPECT_EQ(unit.Controller->PendingAction, SESSION_SRP);
    EXPECT_EQ(PendingEntries(*unit.Controller), std::vector<int>{MC_OP_OPEN});
    EXPECT_EQ(EventsFrom("progress 4"),
              (std::vector<std::string>{"progress 4", "wait 8000", "progress 5",
                                        "log [ts] AutoConfig: Check Configuration via IP.\r\n",
                                        "status Check Configuration via IP.", "wait 8000", "progress 6", "wait 8000",
                                        "progress 7", "log [ts] AutoConfig: Connect TCPIP\r\n", "result 0",
                                        "connect 192.168.001.071:23", "wait 50", "timer 10 ms"}));
    // Neither success nor the next step may be reported yet, as the result of the check is still
    // to come.
    EXPECT_FALSE(Has("status Set Device Configuration Successfully."));
    EXPECT_FALSE(Has("step"));
}

TEST_F(ConfigVerify, OneToOneToolWithAnUnreachableUnitIsPromptedUntilItAnswersOrIsGivenUp)
{
    // What one failed attempt leaves, from the cleared result to the prompt.
    const std::vector<std::string> failed = {"result 0", "status Timeout Error in Device Configuration Checking.",
                                             "progress 8", "prompt Timeout Error! / Retry"};
    struct Case {
        const char* what;
        std::deque<int> answers;
        // One attempt for the start and one more for each Retry.
        int connects;
        std::vector<std::string> ending;
        bool checkOpened;
    } cases[] = {
        {"Skip", {STEP_PROMPT_SKIP}, 1, {"terminated", "step"}, false},
        {"Cancel", {STEP_PROMPT_CANCEL}, 1, {"terminated", "clear", "step"}, false},
        {"Retry, Retry, Skip", {STEP_PROMPT_CONTINUE, STEP_PROMPT_CONTINUE, STEP_PROMPT_SKIP}, 3, {"terminated", "step"},
         false},
        {"Retry, then it answers", {STEP_PROMPT_CONTINUE}, 2, {"wait 50", "timer 10 ms"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A unit of its own for each case, because an attempt changes its address, port and
        // session. The frame is shared, which is why its records are cleared below.
        CSDevice d;
        d.SetOwner(&frame);
        d.DeviceType = 37;
        d.NewMainIPAddress = u"192.168.001.071";
        d.ConfigWizard = &owner;
        AttachController(d);
        owner.mode = 1;
        frame.events.clear();
        frame.connects.clear();
        frame.prompts.clear();
        frame.answers = c.answers;
        // Set for each case, since the frame turns it to true when a Retry is the last answer.
        frame.connectResult = false;
        // Starts behind the acknowledgement, which other tests cover.
        d.Configuration().OnAutoConfigStep();

        EXPECT_EQ(frame.connects, std::vector<CString>(static_cast<size_t>(c.connects), u"192.168.001.071:23"));
        // Fatal, as the first prompt is read next.
        ASSERT_FALSE(frame.prompts.empty());
        const StepPromptRequest& p = frame.prompts.front();
        EXPECT_EQ(p.lines[0], u"TCPIP connection with Device failed.");
        EXPECT_EQ(p.lines[1], u"Please check IP connectivity");
        EXPECT_EQ(p.lines[2], u"and press \"Retry\" to repeat Configuration Checking.");
        EXPECT_EQ(p.lines[3], u" ");
        // Only Cancel and Skip are named here; Retry is the caption of the continue button.
        EXPECT_EQ(p.buttons, StepPromptRequest::SHOW_CANCEL | StepPromptRequest::SHOW_SKIP);
        std::vector<std::string> got;
        // Attempts are counted above, so connects, disconnects and timer stops are taken out here.
        // "disconnect" needs its own test because it does not start with "connect".
        for (const std::string& e : EventsFrom("result 0"))
            if (e.rfind("connect", 0) != 0 && e != "disconnect" && e != "timer off")
                got.push_back(e);
        // Every failed attempt: the result cleared, the status, progress 8 and the prompt.
        std::vector<std::string> expected = {"result 0"};
        // The first "result 0" comes before the first attempt. Two Retries and a Skip thus give 1
        // + 3 * 4 + 2 = 15 events.
        for (size_t i = 0; i < frame.prompts.size(); ++i)
            expected.insert(expected.end(), failed.begin(), failed.end());
        expected.insert(expected.end(), c.ending.begin(), c.ending.end());
        EXPECT_EQ(got, expected);
        EXPECT_EQ(d.Controller->PendingAction == SESSION_SRP, c.checkOpened);
        EXPECT_FALSE(Has("status Set Device Configuration Successfully."));
        // The case that ends with an answer leaves its link open, so it is closed before the unit
        // goes out of scope.
        d.Link().CloseConnection();
    }
}

TEST_F(ConfigVerify, WrittenValuesBecomeTheKnownOnesForPortRowsZeroToTwo)
{
    unit.NewDeviceName = u"Lobby TX";
    unit.NewMainIPMask = u"255.255.254.000";
    unit.NewMainIPGateway = u"192.168.001.001";
    unit.NewVideoIPAddress = u"169.254.010.071";
    unit.NewVideoIPMask = u"255.255.000.000";
    unit.NewVideoIPGateway = u"169.254.000.001";
    unit.NewSystemID = 9;
    unit.NewMain_APIPort = 5000;
    // Fills one row more than is taken over, so that the fourth can show the limit.
    for (int p = 0; p < 4; ++p) {
        unit.NewLevel[p] = 10.0f + p;
        unit.Level[p] = -1.0f;
        // Each group has its own range, 20, 30 or 40 plus the row, and the known values start at
        // -1. A value copied from another group or row, or not copied at all, is therefore seen.
        unit.NewAPIMode[p] = unit.NewPortMode[p] = unit.NewAPIPort[p] = 20 + p;
        unit.NewTxGID[p] = unit.NewRxGID[p] = 30 + p;
        unit.NewRSBaudrate[p] = unit.NewRSLength[p] = unit.NewRSParity[p] = unit.NewRSStop[p] = 40 + p;
        unit.APIMode[p] = unit.PortMode[p] = unit.APIPort[p] = unit.TxGID[p] = unit.RxGID[p] = -1;
        unit.RSBaudrate[p] = unit.RSLength[p] = unit.RSParity[p] = unit.RSStop[p] = -1;
    }
    unit.Configuration().OnAutoConfigStep();  // no owner: the panel's write

    EXPECT_EQ(unit.DeviceName, u"Lobby TX");
    EXPECT_EQ(unit.MainIPAddress, u"192.168.001.071");
    EXPECT_EQ(unit.MainIPMask, u"255.255.254.000");
    EXPECT_EQ(unit.MainIPGateway, u"192.168.001.001");
    EXPECT_EQ(unit.VideoIPAddress, u"169.254.010.071");
    EXPECT_EQ(unit.VideoIPMask, u"255.255.000.000");
    EXPECT_EQ(unit.VideoIPGateway, u"169.254.000.001");
    EXPECT_EQ(unit.SystemID, 9);
    EXPECT_EQ(unit.Main_APIPort, 5000);
    for (int p = 0; p < 4; ++p) {
        SCOPED_TRACE(p);
        // Rows 0 to 2 must hold the new values, such as 22 for the API mode of row 2; row 3 must
        // still be -1 although a new value of 23 was waiting.
        const bool written = p < 3;
        EXPECT_EQ(unit.Level[p], written ? 10.0f + p : -1.0f);
        for (int v : {unit.APIMode[p], unit.PortMode[p], unit.APIPort[p]})
            EXPECT_EQ(v, written ? 20 + p : -1);
        for (int v : {unit.TxGID[p], unit.RxGID[p]})
            EXPECT_EQ(v, written ? 30 + p : -1);
        for (int v : {unit.RSBaudrate[p], unit.RSLength[p], unit.RSParity[p], unit.RSStop[p]})
            EXPECT_EQ(v, written ? 40 + p : -1);
    }
}

TEST_F(ConfigVerify, PanelWriteReopensTheTcpLinkAfterTheCountdownAndReadsTheConfiguration)
{
    // Kind 3 is the TCP link; it decides that the panel reconnects by address.
    unit.ConnectionKind = 3;
    AcknowledgeWrite();
    // The old link is closed before the 30 second countdown and the new one opened after it, at
    // the new address. The port stays 4001 here, unlike in the one-to-one check.
    EXPECT_EQ(EventsFrom("log"),
              (std::vector<std::string>{"log [ts] All Parameters Successfully Set.\r\n", "timer off", "wait 500",
                                        "timer off", "disconnect", "tree", "countdown 1 30",
                                        "timer 10 ms", "connect 192.168.001.071:4001", "tree", "switcher", "canvas"}));
    EXPECT_EQ(frame.refreshed, (std::vector<CSDevice*>{&unit, &unit}));
    // Reopening the link is not the end: the read must be started too, or the panel would go on
    // showing what was meant to be written.
    EXPECT_EQ(unit.Controller->PendingAction, SESSION_READ_CONFIGURATION);
}

TEST_F(ConfigVerify, PanelWriteThatDidNotVerifyIsLoggedAsFailedAndReadBack)
{
    unit.ConnectionKind = 3;
    // Set before the acknowledgement, because a unit answers "DONE" even when a value did not
    // verify.
    unit.Configuration().ConfigWriteFailed = 1;
    AcknowledgeWrite();
    EXPECT_FALSE(Has("log [ts] All Parameters Successfully Set.\r\n"));
    EXPECT_EQ(EventsFrom("log").front(), "log [ts] Error: Not all Parameters were set.\r\n");
    EXPECT_EQ(unit.Configuration().ConfigWriteFailed, 0);
    // The unit is read again, so that the panel shows what it holds.
    EXPECT_EQ(unit.Controller->PendingAction, SESSION_READ_CONFIGURATION);
}

TEST_F(ConfigVerify, PanelWriteOnAUsbPortThatDoesNotReopenOpensNoSession)
{
    unit.ConnectionKind = 0;
    // A path that cannot be opened makes the reconnection fail on any machine.
    unit.ComPortPath = u"/nonexistent/zvtest-port";
    // Serves as a marker: if a session were started despite the failure, this action would be
    // replaced.
    unit.Controller->PendingAction = SESSION_POLL;
    unit.Configuration().OnAutoConfigStep();
    EXPECT_EQ(frame.logLines.back(), u"[ts] USB connection was not  DETECTED.\r\n");
    EXPECT_EQ(unit.Controller->PendingAction, SESSION_POLL);
    // The switcher is refreshed at the end of a successful reconnection, so its absence shows that
    // the step stopped early.
    EXPECT_FALSE(Has("switcher"));
    // The port's thread object exists even after the failure, so its presence alone does not mean
    // that the unit is connected.
    ASSERT_NE(unit.SerialThread, nullptr);
    EXPECT_FALSE(unit.SerialThread->IsConnected());
}

}  // namespace
