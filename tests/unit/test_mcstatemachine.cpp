// The console session's tick: sending, time-outs, lost links, the USB probe
// with its baud-rate fallback, the idle end of a session and what follows it,
// and the configuration-check time-out with its prompts. Each OnTick() call
// stands for one 10 ms tick.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "comm/mc_consolewords.h"
#include "comm/mc_controller.h"
#include "comm/mc_operations.h"
#include "comm/configchecktargets.h"
#include "tests/support/scriptedconfiguration.h"
#include "tests/support/configtargethost.h"
#include "tests/support/devicetestsupport.h"
#include "device/firmwareloading.h"
#include "comm/scanprogress.h"

namespace {

using Events = std::vector<std::string>;

// A device whose connection-logic steps only note that they ran.
class TickDevice : public CSDevice {
public:
    // The events vector is held by reference, here and in the link, so it must outlive the device.
    // Rig sees to that by declaring its events before its device. The scripted configuration and
    // the link replace whatever the base class set up, before a controller is attached.
    explicit TickDevice(Events& events) : m_events(events)
    {
        SetConfiguration(std::make_unique<ScriptedConfiguration<TickDevice>>(*this));
        SetLink(std::make_unique<TickLink>(*this, events));
    }
    // The link's steps only note that they ran.
    struct TickLink : CDeviceLink {
        // The device is kept a second time under its own type, so that the steps below can read
        // BaudRate and ComPortIndex at the moment they run. A recorded rate or port therefore
        // proves that the change was made before the call.
        TickLink(TickDevice& d, Events& events) : CDeviceLink(d), device(d), m_events(events) {}
        void CloseConnection() override { m_events.push_back("close connection"); }
        // Reports success without opening anything, so the tick carries on as if the port had been
        // reopened. The rate in the text shows which one the port would have been opened with.
        bool OpenSerialPort(const CString& port) override
        {
            m_events.push_back("open serial " + port.ToUtf8() + " at " + std::to_string(device.BaudRate));
            return true;
        }
        void CloseSerialPort() override { m_events.push_back("close serial"); }
        void OnDetectTimer() override { m_events.push_back("detect timer port " + std::to_string(device.ComPortIndex)); }
        // std::to_string writes a double with six decimals, so a 10 ms interval is recorded as
        // "poll timer 0.010000", the form the expectations below compare with.
        void StartPollTimer(double seconds) override { m_events.push_back("poll timer " + std::to_string(seconds)); }
        TickDevice& device;
        Events& m_events;
    };
    void OnFirmwareLoadFailed() override { m_events.push_back("firmware load failed"); }
    // The text depends on whether the argument is the very pointer stored in SwitcherLink. Two
    // null pointers would compare equal too, so a test has to set a real switcher for the longer
    // text to mean anything.
    void WriteUnitConfiguration(CUnit* switcher)
    {
        m_events.push_back(switcher == SwitcherLink ? "write config with the switcher link" : "write config");
    }
    void RequestDeviceConfig(int argument) { m_events.push_back("config " + std::to_string(argument)); }
    // Advancing MacCheckCounter by macStep imitates a request that did or did not make progress.
    // With a step of 1 the procedure test expects the panel to be shown and the tree refreshed
    // afterwards; with 0 it expects neither.
    void RequestDeviceConfigByMac(int argument)
    {
        m_events.push_back("config by mac " + std::to_string(argument));
        MacCheckCounter += macStep;
    }
    void ConnectUsbToAddUnit(CConfigEditorTarget*) { m_events.push_back("usb add"); }
    void ConnectUsbToRemoveUnit(CConfigEditorTarget*) { m_events.push_back("usb remove"); }

    int macStep = 0;

private:
    Events& m_events;
};

class FakeUsbScanDialog : public CScanProgressView {
public:
    void SetProgress(int percent) override { progress.push_back(percent); }
    void SetStatusText(const CString& text, int line) override { status.push_back(std::to_string(line) + " " + text.ToUtf8()); }
    void SetFound(int) override {}
    int GetFound() const override { return 0; }
    LRESULT OnScanFinished(WPARAM, LPARAM) override { return 0; }
    void SetCurrentPort(const CString&) override {}

    std::vector<int> progress;
    std::vector<std::string> status;
};

// The frame's tick services; prompts are answered from `answers` and noted.
class TickFrame : public RecordingFrame {
public:
    // The TCP link starts out up, so sends succeed unless a test clears tcpConnected or sets
    // failSends. The log is the same vector the device writes to, which lets one expected list
    // check the order of frame and device calls together.
    explicit TickFrame(Events& log) : m_log(log) { tcpConnected = true; }
    CScanProgressView* GetUsbScanDialog() const override { return usbDialog; }
    bool IsStatusReadOn() const override { return statusRead; }
    CSDevice* GetCurrentGuiDevice() const override { return guiDevice; }
    void SelectDevice(CSDevice* device, int showPanel) override
    {
        m_log.push_back(std::string("select ") + (device ? "device" : "none") + " " + std::to_string(showPanel));
    }
    void OpenDeviceGui(CSDevice* device, int flag) override
    {
        m_log.push_back(std::string("open gui ") + (device ? "device" : "none") + " " + std::to_string(flag));
    }
    void ShowDevicePanel(CSDevice*) override { m_log.push_back("show panel"); }
    // The prompt is recorded before duringPrompt runs and the answer is read after it. The
    // callback can thus look at the device's state while the prompt is open, or call OnTick()
    // again as a running event loop would.
    int RunStepPrompt(const StepPromptRequest& request) override
    {
        prompts.push_back(request);
        m_log.push_back("prompt");
        if (duringPrompt)
            duringPrompt();
        return answer;
    }
    // The text is logged before the result is decided, so a failed send still shows up in the log.
    // Tests with failSends rely on this to see what was attempted. The result is 0 when the TCP
    // link is down or failSends is set, and 1 otherwise.
    int SendToDevice(const CString& text) override
    {
        m_log.push_back("send " + text.ToUtf8());
        return tcpConnected && !failSends ? 1 : 0;
    }
    void LogTimed(const CString& text) override { m_log.push_back("log " + text.ToUtf8()); }
    void RepaintWindow() override
    {
        ++repaints;
        m_log.push_back("repaint");
    }

    FakeUsbScanDialog* usbDialog = nullptr;
    bool statusRead = false;
    CSDevice* guiDevice = nullptr;
    bool failSends = false;
    // A test that sets no answer takes the cancel branch of whatever prompt opens.
    int answer = STEP_PROMPT_CANCEL;
    std::function<void()> duringPrompt;
    std::vector<StepPromptRequest> prompts;

private:
    Events& m_log;
};

// Serves as the configuration wizard in some tests and as the configuration editor in others. The
// family, rows and input count are plain fields, since the tick reads them through the getters to
// word the USB cable prompt.
class FakeTool : public ConfigTargetHost {
public:
    explicit FakeTool(Events& log) : m_log(log) {}
    void SetRunningFlag(int running) override { m_log.push_back("running " + std::to_string(running)); }
    void SetStatusText(const CString& text) override { m_log.push_back("status " + text.ToUtf8()); }
    void UpdateProgress(int step) override { m_log.push_back("progress " + std::to_string(step)); }
    void OnProcedureTerminated(const CString& reason) override { m_log.push_back("terminated [" + reason.ToUtf8() + "]"); }
    void ClearPendingUnits() override { m_log.push_back("clear pending"); }
    void RunProcedureStep() override { m_log.push_back("next step"); }
    int GetFamily() const override { return family; }
    int GetCurrentInputRow() const override { return inputRow; }
    int GetCurrentOutputRow() const override { return outputRow; }
    int GetInputCount() const override { return inputCount; }
    // The tests reach this by cancelling the prompt, which passes a result of 0; hence the wording
    // of the entry, although the result is recorded as it comes.
    void OnUnitConnectedForAdd(int type, int result) override
    {
        m_log.push_back("add cancelled " + std::to_string(type) + " " + std::to_string(result));
    }
    void OnUnitRemoved(int type, int result) override
    {
        m_log.push_back("remove cancelled " + std::to_string(type) + " " + std::to_string(result));
    }

    int family = 2;
    int inputRow = 0;
    int outputRow = 0;
    int inputCount = 4;

private:
    Events& m_log;
};

// Records the calls of a read that runs over several units. The order matters: the time-out is to
// be reported before the next unit is asked for.
class FakeReading : public CAllSwReadingTarget {
public:
    explicit FakeReading(Events& log) : m_log(log) {}
    void OnReadTimeout() override { m_log.push_back("read timeout"); }
    void ReadNextUnit() override { m_log.push_back("read next unit"); }
    void SetStatusText(const CString& text) override { m_log.push_back("status " + text.ToUtf8()); }
    void SetReadResult(int result) override { m_log.push_back("result " + std::to_string(result)); }

private:
    Events& m_log;
};

// Does nothing, because these tests depend on a loading dialog being attached at all. Its presence
// lengthens the idle wait and decides whether an unanswered jump counts as a failed load.
class NullLoadingTarget : public CMultiLoadingTarget {
public:
    void SetProgress(int) override {}
    void SetStatusText(const CString&) override {}
    void SetUnitResult(int) override {}
    int GetUnitResult() const override { return 0; }
    void SetDeviceIp(const CString&) override {}
    void ShowResultImage() override {}
    void OnUnitLoadingFinished() override {}
};

// One device with its session on a frame whose TCP link is up; waits are
// scripted. `type` is the session's and the device's type code.
struct Rig {
    // The type, link state and owner are set before the controller is attached. A link state of 1
    // stands for an open session; tests pass 2 for a unit that has not answered yet. Connection
    // kind 3 makes the opening text "(OpenIP)". Handing the events to the scripted UI puts its
    // waits into the same list, as "wait 100".
    explicit Rig(int type, int linkState = 1)
    {
        ui.log = &events;
        device.DeviceType = type;
        device.LinkState = linkState;
        device.ConnectionKind = 3;
        device.SetOwner(&frame);
        c = AttachController(device);
    }
    void Tick(int count = 1)
    {
        for (int i = 0; i < count; ++i)
            c->OnTick();
    }
    // The events since the last call.
    Events Take()
    {
        // Swapping with an empty vector hands over the entries and clears the log in one step, so
        // the next expectation starts from nothing.
        Events out;
        out.swap(events);
        return out;
    }
    // Keeps the entries that start with "send " and cuts off those five characters. Nothing is
    // cleared, so a later call returns the earlier sends again until Take() is used; that is why
    // expected lists grow within a test.
    std::vector<std::string> Sends() const
    {
        std::vector<std::string> out;
        for (const std::string& e : events)
            if (e.rfind("send ", 0) == 0)
                out.push_back(e.substr(5));
        return out;
    }
    bool Saw(const std::string& event) const
    {
        for (const std::string& e : events)
            if (e == event)
                return true;
        return false;
    }

    // The order of these members matters. The frame and the device hold references to the events,
    // so the events have to be built first and destroyed last.
    Events events;
    ScriptedDeviceUi ui;
    TickFrame frame{events};
    TickDevice device{events};
    DeviceController* c = nullptr;
};

std::string Text(const CString& text)
{
    return text.ToUtf8();
}

}  // namespace

// ---- sending and time-outs ---------------------------------------------------------

TEST(McTick, NothingHappensWithoutFrameOrDevice)
{
    DeviceController orphan(nullptr, 10);
    orphan.QueueOperation(2);
    orphan.OnTick();
    EXPECT_EQ(orphan.TickCount, 0);

    Rig r(10);
    // Without its LogOwner the session must not send even though an entry is queued. 400 ticks are
    // more than the 300 after which an unanswered read is given up, so a merely delayed send would
    // show as well.
    r.c->LogOwner = nullptr;
    r.c->QueueOperation(2);
    r.Tick(400);
    EXPECT_TRUE(r.Sends().empty());
}

TEST(McTick, SendsTheNextEntryOnceTheLastOneIsDone)
{
    Rig r(10);
    r.c->QueueOperation(MC_OP_READ_UN);
    r.c->QueueOperation(MC_OP_READ_BV);
    r.Tick();
    EXPECT_EQ(r.Sends(), (std::vector<std::string>{"(ReadUN)"}));
    EXPECT_EQ(r.c->CurrentOp, MC_OP_READ_UN);
    EXPECT_EQ(r.c->OpDone, 0);
    // While the reply is awaited QueueTail already names the entry after it.
    EXPECT_EQ(PendingEntries(*r.c), (std::vector<int>{MC_OP_READ_BV}));

    // The tick that sends sets TickCount to 0, so 50 further ticks bring it to exactly 50. The
    // second entry stays queued all that time, because one operation is awaited at a time.
    r.Tick(50);
    EXPECT_EQ(r.Sends().size(), 1u);
    EXPECT_EQ(r.c->TickCount, 50);

    r.c->OpDone = 1;  // as the reply parser completes it
    r.Tick();
    EXPECT_EQ(r.Sends(), (std::vector<std::string>{"(ReadUN)", "(ReadBV)"}));
    EXPECT_EQ(r.c->TickCount, 0);
    EXPECT_TRUE(r.c->IsQueueEmpty());
}

TEST(McTick, AnUnansweredOperationIsGivenUpAfterItsTimeOut)
{
    struct Case {
        int op;
        const char* text;
        int ticks;
    };
    // Time-outs differ by operation: at 10 ms a tick these are 3, 6 and 10 seconds, counted from
    // the tick that sent the text.
    const Case cases[] = {
        {MC_OP_READ_UN, "(ReadUN)", 300},
        {MC_OP_SPARST, "SPARST\r", 600},
        {MC_OP_STAA, "STAA\r", 1000},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.op);
        Rig r(10);
        r.c->QueueOperation(k.op);
        r.c->QueueOperation(MC_OP_READ_BV);
        r.Tick();
        ASSERT_EQ(r.Sends(), (std::vector<std::string>{k.text}));
        // Stops one tick short of the limit. For the first case the send is tick 0 and ticks 1 to
        // 299 change nothing; tick 300 both gives up the read and sends the next entry, with no
        // empty tick between them.
        r.Tick(k.ticks - 1);
        EXPECT_EQ(r.Sends().size(), 1u);
        // The following entry goes out on the tick that gives up.
        r.Tick();
        EXPECT_EQ(r.Sends(), (std::vector<std::string>{k.text, "(ReadBV)"}));
        EXPECT_EQ(r.c->CurrentOp, MC_OP_READ_BV);
    }
}

TEST(McTick, AFailedSendDropsTheRestOfTheQueue)
{
    Rig r(10);
    for (int op : {2, 3, 4, 6})
        r.c->QueueOperation(op);
    // Four entries are queued but one text is attempted. After the failure nothing is awaited and
    // nothing is left, so the entries behind the failed one are not tried on a link that refused
    // the first.
    r.frame.failSends = true;
    r.Tick();
    EXPECT_EQ(r.Sends(), (std::vector<std::string>{"(ReadUN)"}));
    EXPECT_EQ(r.c->CurrentOp, 0);
    EXPECT_TRUE(r.c->IsQueueEmpty());
}

TEST(McTick, VideoMuteQueryOfOlderDecodersIsSkipped)
{
    struct Case {
        int type;
        int firmware;
        bool sent;
    };
    // The query is held back for types 38 and 42 at firmware 10300. Version 10301 of type 38 gets
    // it, and so does type 37 at 10300, so both the type and the version decide.
    const Case cases[] = {{38, 10300, false}, {42, 10300, false}, {38, 10301, true}, {37, 10300, true}};
    for (const Case& k : cases) {
        // Packs type and version into one readable number for a failure message: type 38 with
        // firmware 10300 gives 3810300.
        SCOPED_TRACE(k.type * 100000 + k.firmware);
        Rig r(k.type);
        r.device.MainVersionNumber = k.firmware;
        r.c->QueueOperation(MC_OP_SPO_VIDEO_MUTE);
        r.c->QueueOperation(MC_OP_READ_BV);
        r.Tick();
        if (k.sent) {
            EXPECT_EQ(r.Sends(), (std::vector<std::string>{"SPO0VMST\r"}));
        } else {
            EXPECT_TRUE(r.Sends().empty());
            // Skipping uses up a whole tick: the query is taken off the queue without a send, and
            // the entry behind it goes out on the next tick.
            EXPECT_EQ(PendingEntries(*r.c), (std::vector<int>{MC_OP_READ_BV}));
            r.Tick();
            EXPECT_EQ(r.Sends(), (std::vector<std::string>{"(ReadBV)"}));
        }
    }
}

TEST(McTick, ALargeParameterIsSentAs32)
{
    Rig r(10);
    // 40 is lowered to 32 before the text is built, and the text carries the parameter plus one:
    // 32 becomes "SPI33RN".
    r.c->QueueOperationWithParameter(40, MC_OP_SPI_NAME);
    r.Tick();
    EXPECT_EQ(r.c->Param, 32);
    EXPECT_EQ(r.Sends(), (std::vector<std::string>{"SPI33RN\r"}));
}

TEST(McTick, AnEntryWithAnUnsafeUnitTextIsDroppedWithALogLine)
{
    Rig r(10);
    // The parentheses in this version text would end the save command early and begin a second
    // command inside it. The whole entry is therefore dropped rather than sent in part, and the
    // queue goes on with the next entry one tick later.
    r.device.MainVersion = u"1.0)(JumpBP";
    r.c->QueueOperation(MC_OP_SAVE_AV);
    r.c->QueueOperation(MC_OP_READ_BV);
    r.Tick();
    EXPECT_TRUE(r.Sends().empty());
    ASSERT_EQ(r.frame.logLines.size(), 1u);
    EXPECT_NE(r.frame.logLines[0].Find(u"was not sent"), -1);
    r.Tick();
    EXPECT_EQ(r.Sends(), (std::vector<std::string>{"(ReadBV)"}));
}

TEST(McTick, StatusReadsShowTheReadStatusImage)
{
    Rig r(10);
    r.c->QueueOperation(MC_OP_STA);
    r.Tick();
    EXPECT_EQ(r.Take(), (Events{"repaint", "send STA\r"}));

    // STAA shows it on the device the canvas shows.
    Events other;
    // The second device writes to a log of its own, so its steps cannot mix with the rig's. It
    // shares the rig's frame, so a repaint asked for on its behalf still lands in the rig's
    // events, ahead of the send.
    TickDevice gui(other);
    gui.SetOwner(&r.frame);
    r.frame.guiDevice = &gui;
    r.c->OpDone = 1;
    r.c->QueueOperation(MC_OP_STAA);
    r.Tick();
    EXPECT_EQ(r.Take(), (Events{"repaint", "send STAA\r"}));
    // With no device on the canvas STAA is still sent but nothing is repainted, whereas STA above
    // repainted without a canvas device being set.
    r.frame.guiDevice = nullptr;
    r.c->OpDone = 1;
    r.c->QueueOperation(MC_OP_STAA);
    r.Tick();
    EXPECT_EQ(r.Take(), (Events{"send STAA\r"}));
}

TEST(McTick, ProcedureOperationsRunOnTheDeviceWithoutText)
{
    struct Case {
        int op;
        int linkState;
        int macStep;
        Events events;
    };
    // The second form acts on a unit whose link is not up. With link state 1 it calls nothing, yet
    // it is still taken from the queue and becomes the current operation. The panel follows when
    // the counter moved during the request.
    const Case cases[] = {
        {MC_OP_SPM, 1, 0, {"write config with the switcher link"}},
        {MC_OP_SRP, 1, 0, {"config 7"}},
        {MC_OP_SRP_SECOND_FORM, 2, 0, {"config by mac 7"}},
        {MC_OP_SRP_SECOND_FORM, 2, 1, {"config by mac 7", "show panel"}},
        {MC_OP_SRP_SECOND_FORM, 1, 1, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.op * 10 + k.linkState);
        Rig r(38, k.linkState);
        r.device.ConfigProcedureArgument = 7;
        CSDevice switcher;
        r.device.SwitcherLink = &switcher;
        r.device.macStep = k.macStep;
        r.c->QueueOperation(k.op);
        r.Tick();
        EXPECT_EQ(r.Take(), k.events);
        // Two recorded events occur in just one row, the one whose counter moved, so the size of
        // the list also tells whether the tree must have been refreshed.
        EXPECT_EQ(r.frame.treeRefreshes, k.events.size() == 2 ? 1 : 0);
        EXPECT_EQ(r.c->CurrentOp, k.op);
        // OpDone stays 0 even when no text was sent: the operation remains the awaited one and is
        // not finished by being started.
        EXPECT_EQ(r.c->OpDone, 0);
        EXPECT_TRUE(r.c->IsQueueEmpty());
    }
}

TEST(McTick, AType34UnitIsWokenBeforeItsParenthesisedOperations)
{
    const ConsoleWords words = ReadConsoleWords();
    Rig r(34, 2);
    r.c->QueueOperation(MC_OP_READ_UN);
    r.Tick();
    // The sleep text travels in the same send as the command, right behind it, so the unit is
    // woken for this one command and WakeOpen is 0 again afterwards.
    EXPECT_EQ(r.Take(), (Events{"send " + Text(words.WakeText), "wait 100", "send (ReadUN)" + Text(words.SleepText)}));
    EXPECT_EQ(r.device.WakeOpen, 0);

    // The opening keeps the unit woken.
    r.c->OpDone = 1;
    r.c->QueueOperation(MC_OP_OPEN);
    r.Tick();
    EXPECT_EQ(r.Take(), (Events{"send " + Text(words.WakeText), "wait 100", "send (OpenIP)"}));
    EXPECT_EQ(r.device.WakeOpen, 1);

    // A woken unit, an ASCII command: no wake.
    r.c->OpDone = 1;
    // The opening left WakeOpen at 1, so it is cleared by hand. That shows the missing wake before
    // STA comes from the form of the command, which has no parentheses, and not from a unit that
    // is still awake.
    r.device.WakeOpen = 0;
    r.c->QueueOperation(MC_OP_STA);
    r.Tick();
    EXPECT_EQ(r.Sends(), (std::vector<std::string>{"STA\r"}));
    r.Take();

    // A failed wake leaves the entry for the next tick.
    r.c->OpDone = 1;
    r.c->QueueOperation(MC_OP_READ_BV);
    // Unlike a failed command, which empties the queue, a failed wake keeps the entry. The command
    // itself was not attempted, and WakeOpen stays 0 so that a later tick starts with the wake
    // again.
    r.frame.failSends = true;
    r.Tick();
    EXPECT_EQ(r.Sends(), (std::vector<std::string>{Text(words.WakeText)}));
    EXPECT_EQ(PendingEntries(*r.c), (std::vector<int>{MC_OP_READ_BV}));
    EXPECT_EQ(r.device.WakeOpen, 0);
}

// ---- baud-rate fallback and lost links ---------------------------------------------

TEST(McTick, BaudFallbackCountdownEndsWithAProbe)
{
    Rig r(0, 2);
    r.c->QueueOperation(MC_OP_READ_UN);
    r.c->QueueOperation(MC_OP_READ_BV);
    r.device.BaudFallbackState = 1;
    r.device.BaudFallbackCountdown = 3;
    // Three ticks take the countdown from 3 to 0 without sending or changing the state. The fourth
    // finds it at 0, sends the bare carriage return and moves the state to 2. Both queued reads
    // are discarded then, not sent later.
    r.Tick(3);
    EXPECT_TRUE(r.Sends().empty());
    EXPECT_EQ(r.device.BaudFallbackCountdown, 0);
    EXPECT_EQ(r.device.BaudFallbackState, 1);
    r.Tick();
    EXPECT_EQ(r.Sends(), (std::vector<std::string>{"\r"}));
    EXPECT_EQ(r.device.BaudFallbackState, 2);
    EXPECT_TRUE(r.c->IsQueueEmpty());
    EXPECT_EQ(r.c->CurrentOp, 0);
}

TEST(McTick, ALostLinkDropsTheDeviceAfterItsLimit)
{
    struct Case {
        bool serial;
        int type;
        int ticks;
        const char* drop;
    };
    // A serial link is given up on the third tick and a TCP link on the second. The type decides
    // how the device is let go: types 38 and 40 lose their selection, type 10 has its window
    // opened with no device.
    const Case cases[] = {
        {true, 10, 3, "open gui none 1"},
        {true, 38, 3, "select none 1"},
        {false, 10, 2, "open gui none 1"},
        {false, 40, 2, "select none 1"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.type + (k.serial ? 1000 : 0));
        Rig r(k.type);
        r.frame.tcpConnected = false;
        // With connectResult false the attempts to reconnect fail too; otherwise the TCP cases
        // would recover, as in the next test, and never reach the limit.
        r.frame.connectResult = false;
        if (k.serial)
            r.device.SerialThread = new LoggingCommThread(r.events);  // its port is not open
        r.c->QueueOperation(MC_OP_READ_UN);
        r.Tick(k.ticks - 1);
        EXPECT_FALSE(r.Saw(k.drop));
        r.Tick();
        EXPECT_TRUE(r.Saw(k.drop));
        EXPECT_TRUE(r.Sends().empty());
        EXPECT_EQ(r.c->LinkLostTicks, k.ticks);
    }
}

TEST(McTick, ALostTcpLinkIsReopenedAndTheOpeningSentAgain)
{
    Rig r(38);
    r.frame.tcpConnected = false;
    r.c->QueueOperation(MC_OP_READ_UN);
    r.Tick();
    EXPECT_EQ(r.frame.connects.size(), 1u);
    // The opening goes out in place of the queued read. It is not a queue entry, so CurrentOp is 0
    // while OpDone is 0 as well: something is awaited that has no operation number.
    EXPECT_EQ(r.Sends(), (std::vector<std::string>{"(OpenIP)"}));
    EXPECT_EQ(r.c->OpDone, 0);
    EXPECT_EQ(r.c->CurrentOp, 0);
    r.Tick();  // the link is up again: the count starts over
    EXPECT_EQ(r.c->LinkLostTicks, 0);
}

TEST(McTick, AConfigurationCheckKeepsReopeningItsTcpLink)
{
    for (int action : {SESSION_SRP, SESSION_SRP_SECOND_FORM}) {
        Rig r(38);
        r.frame.tcpConnected = false;
        r.frame.connectResult = false;
        r.c->PendingAction = action;
        // Six ticks are three times the limit at which an ordinary TCP session drops its device.
        // While either form of the check is pending, a tick makes another attempt and the device
        // stays selected.
        r.Tick(6);
        EXPECT_EQ(r.frame.connects.size(), 6u);
        EXPECT_FALSE(r.Saw("select none 1"));
    }
}

TEST(McTick, TcpOnDemandTypesOnlyReconnectWithSomethingToSend)
{
    Rig r(29);
    r.frame.tcpConnected = false;
    r.frame.connectResult = false;
    // With an empty queue a closed link is the normal state for this type, so the ticks neither
    // reconnect nor count towards the limit that would drop the device.
    r.Tick(5);
    EXPECT_TRUE(r.frame.connects.empty());
    EXPECT_EQ(r.c->LinkLostTicks, 0);
    EXPECT_FALSE(r.Saw("open gui none 1"));
}

// ---- probing a unit of unknown model on USB ---------------------------------------

TEST(McTick, UsbProbeFallsBackTo57600ThenToTheNextPort)
{
    for (bool retryNextPort : {true, false}) {
        SCOPED_TRACE(retryNextPort);
        Rig r(0, 2);
        FakeUsbScanDialog dialog;
        r.frame.usbDialog = &dialog;
        r.device.ConnectionKind = 0;
        r.device.ComPortPath = u"\\\\.\\COM3";
        r.device.ComPortIndex = 1;
        r.device.SearchPortCount = 4;
        r.device.RetryNextPortFlag = retryNextPort ? 1 : 0;
        r.c->QueueOperation(MC_OP_PROBE);
        r.Tick();
        EXPECT_EQ(r.Take(), (Events{"send \r"}));
        EXPECT_EQ(r.c->CurrentOp, MC_OP_PROBE);

        // The probe waits 100 ticks, one second, from the tick that sent it. After 99 the rate is
        // still 115200; the next tick lowers it and reopens the same port.
        r.Tick(99);
        EXPECT_EQ(r.device.BaudRate, 115200);
        r.Tick();
        EXPECT_EQ(r.Take(), (Events{"log Reopen USB with 57600 baudrate\r\n", "open serial \\\\.\\COM3 at 57600"}));
        EXPECT_EQ(r.device.BaudRate, 57600);
        EXPECT_EQ(r.c->SavedRetryPortFlag, retryNextPort ? 1 : 0);
        ASSERT_FALSE(dialog.progress.empty());
        // Port 1 of 4 begins at 25 percent, and the second rate adds half a port's share. In
        // integer arithmetic that is 100 / 4 + 100 / 8 = 25 + 12 = 37.
        EXPECT_EQ(dialog.progress.back(), 1 * 100 / 4 + 100 / 8);
        EXPECT_EQ(dialog.status, (std::vector<std::string>{"0 Checking COM3 [57600]"}));

        // No answer at 57600 either.
        r.Tick(100);
        if (retryNextPort) {
            // The port is closed before the search moves on, and the index is already 2 when the
            // detection step runs. The rate is back at 115200, so the next port starts with the
            // faster rate again.
            EXPECT_EQ(r.Take(), (Events{"close serial", "detect timer port 2"}));
            EXPECT_EQ(r.device.BaudRate, 115200);
            EXPECT_EQ(r.device.PortSearchStepFlag, 1);
            EXPECT_EQ(r.device.RetryNextPortFlag, 1);
        } else {
            // A port searched by name has no next port: the unit is reported
            // not detected instead of being waited on for ever.
            EXPECT_EQ(r.Take(), (Events{"close serial", "log USB connection not DETECTED.\r\n"}));
            EXPECT_EQ(r.device.BaudRate, 115200);
            EXPECT_EQ(r.device.ComPortIndex, 0);
            EXPECT_EQ(dialog.status.back(), "0 USB connection not DETECTED");
        }
    }
}

TEST(McTick, UsbProbeWaitsWhileAnEntryIsQueuedBehindIt)
{
    Rig r(0, 2);
    r.device.ConnectionKind = 0;
    r.device.ComPortPath = u"\\\\.\\COM7";
    r.c->QueueOperation(MC_OP_PROBE);
    r.c->QueueOperation(MC_OP_STA);
    // The first of these ticks sends the probe, so 99 of its 100 waiting ticks have passed. The
    // tick after the loop is the hundredth and changes the rate. The queued STA holds until then,
    // and goes out once OpDone is 1.
    r.Tick(100);
    EXPECT_EQ(r.Sends(), (std::vector<std::string>{"\r"}));
    r.Tick();
    EXPECT_EQ(r.device.BaudRate, 57600);
    EXPECT_EQ(r.c->OpDone, 1);
    r.Tick();  // the queue goes on at the new rate
    EXPECT_EQ(r.Sends(), (std::vector<std::string>{"\r", "STA\r"}));
}

TEST(McTick, AnUnansweredReadOfAnUnknownUsbUnitBecomesAProbe)
{
    Rig r(0, 2);
    r.device.ConnectionKind = 0;
    // Sets up the awaited read directly, without a send. On the hundredth tick the read turns into
    // a probe, with a status read queued behind it for a unit that answers, and the count starts
    // again at 0.
    r.c->CurrentOp = MC_OP_READ_DN;  // sent, its reply never came
    r.Tick(99);
    EXPECT_TRUE(r.Sends().empty());
    r.Tick();
    EXPECT_EQ(r.Sends(), (std::vector<std::string>{"\r"}));
    EXPECT_EQ(r.c->CurrentOp, MC_OP_PROBE);
    EXPECT_EQ(PendingEntries(*r.c), (std::vector<int>{MC_OP_STA}));
    EXPECT_EQ(r.c->TickCount, 0);
}

TEST(McTick, TheUsbScanProgressRisesEvery40TicksUpTo100)
{
    Rig r(10, 2);
    FakeUsbScanDialog dialog;
    r.frame.usbDialog = &dialog;
    r.device.UsbScanProgress = 98;
    r.Tick(39);
    EXPECT_TRUE(dialog.progress.empty());
    // Together with the 39 before, this makes 200 ticks, or five steps of 40. Starting from 98,
    // the steps at 40 and 80 ticks report 99 and 100; the later three report nothing, as the
    // progress stops at 100.
    r.Tick(161);
    EXPECT_EQ(dialog.progress, (std::vector<int>{99, 100}));
    EXPECT_EQ(r.device.UsbScanProgress, 100);

    // Not while the link is up.
    Rig up(10, 1);
    up.frame.usbDialog = &dialog;
    dialog.progress.clear();
    up.Tick(200);
    EXPECT_TRUE(dialog.progress.empty());
}

// ---- idle end and session end -------------------------------------------------------

TEST(McTick, AnIdleSessionEndsAfterItsWait)
{
    NullLoadingTarget loading;
    struct Case {
        int type;
        int linkState;
        bool loadingDialog;
        int ticks;
    };
    // At 10 ms a tick these are 5, 20 and 40 seconds. An open session ends soonest; an unanswered
    // one waits longer, and longer still for type 38. An attached loading dialog stretches even an
    // open session to 40 seconds.
    const Case cases[] = {
        {10, 1, false, 500}, {10, 1, true, 4000}, {10, 2, false, 2000}, {38, 2, false, 4000}, {37, 1, false, 500},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.ticks + k.type * 10000);
        Rig r(k.type, k.linkState);
        if (k.loadingDialog)
            r.device.LoadingDialog = &loading;
        r.Tick(k.ticks - 1);
        EXPECT_EQ(r.frame.repaints, 0);
        r.Tick();
        EXPECT_EQ(r.frame.repaints, 1);  // the read-status image hidden
        EXPECT_EQ(r.c->TickCount, 0);
        r.device.LoadingDialog = nullptr;
    }
}

// A unit connected by its address that never answered is reported once the
// idle wait of an unidentified session is over, and its link is ended.
TEST(McTick, AnAddressThatNeverAnswersIsReportedNotDetected)
{
    Rig r(0, 2);
    r.Tick(1999);
    EXPECT_FALSE(r.Saw("close connection"));
    r.Tick();
    EXPECT_TRUE(r.Saw("log IP connection was not  DETECTED.\r\n"));
    EXPECT_TRUE(r.Saw("close connection"));

    Rig known(0, 2);
    // The type changes after the session was attached, so the wait is still that of an
    // unidentified unit. The device's own type is what keeps the link from being ended.
    known.device.DeviceType = 11;  // identified meanwhile
    known.Tick(2000);
    EXPECT_FALSE(known.Saw("close connection"));
}

TEST(McTick, AnUnansweredLastOperationIsCompletedBeforeTheIdleWait)
{
    Rig r(10);
    r.c->QueueOperation(MC_OP_READ_UN);
    r.Tick();
    r.Tick(299);
    EXPECT_EQ(r.c->OpDone, 0);
    r.Tick();
    EXPECT_EQ(r.c->OpDone, 1);
    // Giving up the read does not restart the count: the idle end comes 300 + 200 = 500 ticks
    // after the send, not 500 after the time-out.
    r.Tick(199);
    EXPECT_EQ(r.frame.repaints, 0);
    r.Tick();
    EXPECT_EQ(r.frame.repaints, 1);
}

TEST(McTick, TheSessionEndReopensOrPollsByTypeAndStatusSwitch)
{
    struct Case {
        int type;
        int inputs;
        bool statusRead;
        int action;
    };
    // The number of inputs matters for type 34: with two the session reopens to read the status,
    // with one it reopens just to close. Type 11 changes between the same two actions with the
    // status switch. Type 28 goes back to reading the configuration, and type 38 reads the status
    // of all.
    const Case cases[] = {
        {11, 1, true, SESSION_CLOSE_READ_STATUS},     {11, 1, false, SESSION_CLOSE},
        {34, 2, true, SESSION_CLOSE_READ_STATUS},     {34, 1, true, SESSION_CLOSE},
        {32, 3, true, SESSION_CLOSE_READ_STATUS},     {28, 1, true, SESSION_READ_CONFIGURATION},
        {31, 1, false, SESSION_CLOSE},                {38, 2, true, SESSION_CLOSE_READ_STATUS_ALL},
        {41, 1, true, SESSION_CLOSE},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.type * 100 + k.inputs * 10 + k.statusRead);
        Rig r(k.type);
        r.device.NumInputs = k.inputs;
        r.frame.statusRead = k.statusRead;
        r.c->PendingAction = SESSION_POLL;
        r.Tick(500);
        EXPECT_EQ(r.Sends(), (std::vector<std::string>{"(OpenIP)"}));
        EXPECT_EQ(r.c->PendingAction, k.action);
        // The opening is awaited without being a queue entry, and the new pending action says what
        // its answer will lead to.
        EXPECT_EQ(r.c->OpDone, 0);
        EXPECT_EQ(r.c->CurrentOp, 0);
    }

    // The plain switchers queue another status read while the switch is on.
    for (bool on : {true, false}) {
        // Link state 2 means the wait here is 2000 ticks. Nothing is sent on the tick that ends
        // it; the status read is just placed in the queue.
        Rig r(10, 2);
        r.frame.statusRead = on;
        r.Tick(2000);
        EXPECT_TRUE(r.Sends().empty());
        EXPECT_EQ(r.c->IsQueueEmpty(), !on);
    }
    // Other types: nothing more.
    Rig other(3);
    other.frame.statusRead = true;
    other.Tick(500);
    EXPECT_TRUE(other.Sends().empty());
    EXPECT_TRUE(other.c->IsQueueEmpty());
}

TEST(McTick, AnUnansweredFirmwareDownloadIsReportedAsFailed)
{
    Rig r(37);
    r.c->QueueOperation(MC_OP_DOWN_FW);
    r.Tick();
    // Covers the 300 ticks of the reply time-out plus a full idle wait of 500, so the failure must
    // have been reported by then, and the download must no longer be the current operation.
    r.Tick(300 + 500);
    EXPECT_TRUE(r.Saw("firmware load failed"));
    EXPECT_NE(r.c->CurrentOp, MC_OP_DOWN_FW);
}

// The multi-device dialog waits for each unit's end: a jump into or out of
// the bootloader that gets no answer ends its load as failed. Without that
// dialog an unanswered jump only ends the session.
TEST(McTick, AnUnansweredJumpOfAMultiDeviceLoadIsReportedAsFailed)
{
    for (int op : {MC_OP_JUMP_BP, MC_OP_JUMP_AP}) {
        for (bool multi : {true, false}) {
            Rig r(37);
            NullLoadingTarget dialog;
            r.device.LoadingDialog = multi ? &dialog : nullptr;
            r.c->QueueOperation(op);
            r.Tick();
            // The long wait is used without the dialog as well, so the missing report in that case
            // cannot be put down to stopping too early.
            r.Tick(MC_IDLE_END_LOADING_TICKS);
            EXPECT_EQ(r.Saw("firmware load failed"), multi) << op;
            // The dialog is declared after the rig and so is destroyed before it. The pointer is
            // cleared here so that the device does not hold it when the rig goes.
            r.device.LoadingDialog = nullptr;
        }
    }
}

// The failed unit's end starts the next unit of the run, which takes the
// frame's link: the failed unit's session ends there, sending nothing more and
// leaving the link alone (it used to open a new session over the next unit's
// connection when that was already up).
TEST(McTick, AFailedUnitOfAMultiDeviceLoadLeavesTheNextUnitsLinkAlone)
{
    for (int op : {MC_OP_JUMP_BP, MC_OP_DOWN_FW}) {
        Rig r(37);
        NullLoadingTarget dialog;
        r.device.LoadingDialog = &dialog;
        r.frame.tcpConnected = true;  // the next unit's link, already up
        r.c->QueueOperation(op);
        r.Tick();
        r.Take();
        // Taken after the operation was sent, so the comparison at the end covers just what the
        // unanswered wait does to the link.
        const int disconnects = r.frame.disconnects;
        r.Tick(MC_IDLE_END_LOADING_TICKS);
        const Events after = r.Take();
        ASSERT_NE(std::find(after.begin(), after.end(), "firmware load failed"), after.end()) << op;
        // Scans from the failure entry to the end of the log. Sends before it are allowed, but
        // from that point on no entry may start with "send ".
        for (auto e = std::find(after.begin(), after.end(), "firmware load failed"); e != after.end(); ++e)
            EXPECT_EQ(e->rfind("send ", 0), std::string::npos) << op << ": " << *e;
        EXPECT_EQ(r.frame.disconnects, disconnects) << op;
        r.device.LoadingDialog = nullptr;
    }
}

TEST(McTick, TcpOnDemandTypesCloseTheirLinkWhenIdle)
{
    Rig r(30);
    // One tick is enough: with nothing queued and nothing awaited the link is ended at once,
    // without the 500 ticks other types wait.
    r.Tick();
    EXPECT_EQ(r.frame.disconnects, 1);
}

TEST(McTick, AnAllSwitchReadThatTimesOutMovesToTheNextUnit)
{
    Rig r(38);
    FakeReading reading(r.events);
    r.device.ReadingDialog = &reading;
    r.c->PendingAction = SESSION_SRP_SECOND_FORM;
    r.Tick(500);
    // The unit's link is ended before the dialog hears of the time-out, and the next unit is asked
    // for last. The device also lets go of the dialog and clears its queue, so this session does
    // nothing further to the run.
    EXPECT_EQ(r.Take(), (Events{"repaint", "close connection", "read timeout", "read next unit"}));
    EXPECT_EQ(r.device.ReadingDialog, nullptr);
    EXPECT_TRUE(r.c->IsQueueEmpty());
    EXPECT_EQ(r.c->OpDone, 0);
}

// ---- configuration-check time-out ----------------------------------------------------

TEST(McTick, ConfigurationToolTimeOutIsAnsweredByThePrompt)
{
    struct Case {
        int answer;
        Events after;  // what follows the prompt
    };
    // Cancel and skip both end the procedure and go to the next step; cancel also clears the units
    // still pending. Continue ends nothing: it waits and starts the poll timer for another
    // attempt.
    const Case cases[] = {
        {STEP_PROMPT_CANCEL, {"terminated []", "clear pending", "next step"}},
        {STEP_PROMPT_SKIP, {"terminated []", "next step"}},
        {STEP_PROMPT_CONTINUE, {"wait 50", "poll timer 0.010000"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.answer);
        Rig r(38);
        FakeTool tool(r.events);
        r.device.ConfigWizard = &tool;
        r.device.NewMainIPAddress = u"192.168.1.77";
        // Both ports start at 5000, so that a retry shows by changing them to 23 and the other two
        // answers show by leaving them alone. The leftover received text likewise reveals whether
        // a retry starts with an empty buffer.
        r.device.MainIPPort = r.device.NewMainIPPort = u"5000";
        r.device.ReceivedText = u"old";
        r.frame.answer = k.answer;
        r.c->PendingAction = SESSION_SRP;
        r.Tick(500);
        // The link is ended and the running flag cleared before the prompt opens, so the procedure
        // is already at rest while the user decides. What comes after the prompt depends on the
        // answer alone.
        Events expected = {"repaint",
                           "close connection",
                           "running 0",
                           "status Timeout Error in Device Configuration Checking.",
                           "progress 8",
                           "prompt"};
        expected.insert(expected.end(), k.after.begin(), k.after.end());
        EXPECT_EQ(r.Take(), expected);

        ASSERT_EQ(r.frame.prompts.size(), 1u);
        const StepPromptRequest& p = r.frame.prompts[0];
        EXPECT_EQ(p.caption, u"Timeout Error!");
        EXPECT_EQ(p.lines[0], u"TCPIP connection with Device failed.");
        EXPECT_EQ(p.lines[1], u"Please check IP connectivity");
        EXPECT_EQ(p.lines[2], u"and press \"Retry\" to repeat Configuration Checking.");
        EXPECT_EQ(p.continueCaption, u"Retry");
        EXPECT_EQ(p.buttons, StepPromptRequest::SHOW_CANCEL | StepPromptRequest::SHOW_SKIP);

        if (k.answer == STEP_PROMPT_CONTINUE) {
            // Retried over the unit's console on TCP port 23, as a new check.
            EXPECT_EQ(r.device.MainIPAddress, u"192.168.1.77");
            EXPECT_EQ(r.device.MainIPPort, u"23");
            EXPECT_EQ(r.device.NewMainIPPort, u"23");
            EXPECT_TRUE(r.device.ReceivedText.IsEmpty());
            EXPECT_EQ(r.device.ConnectionKind, 3);
            EXPECT_EQ(r.c->PendingAction, SESSION_SRP);
            EXPECT_EQ(PendingEntries(*r.c), (std::vector<int>{MC_OP_OPEN}));
        } else {
            EXPECT_TRUE(r.c->IsQueueEmpty());
            EXPECT_EQ(r.device.MainIPPort, u"5000");
        }
    }
}

TEST(McTick, ConfigurationEditorTimeOutUsesTheSamePrompt)
{
    for (int purpose : {0, 1}) {
        Rig r(40);
        FakeTool editor(r.events);
        r.device.ConfigEditor = &editor;
        r.device.UsbSessionPurpose = purpose;
        r.frame.answer = STEP_PROMPT_SKIP;
        r.c->PendingAction = SESSION_SRP;
        r.Tick(500);
        Events expected = {"repaint", "close connection", "running 0",
                           "status Timeout Error in Device Configuration Checking."};
        // The progress step is reported for purpose 0 only. For purpose 1 the prompt and the
        // handling of the answer are otherwise the same.
        if (purpose == 0)
            expected.push_back("progress 8");
        for (const char* e : {"prompt", "terminated []", "next step"})
            expected.push_back(e);
        EXPECT_EQ(r.Take(), expected);
    }
}

TEST(McTick, AddingOrRemovingAUnitAsksForTheUsbCable)
{
    struct Case {
        int purpose;
        int answer;
        const char* after;
    };
    // Purpose 3 adds a unit and purpose 2 removes one. Cancelling reports the device's type with
    // result 0 to the editor; continuing starts the matching USB connection.
    const Case cases[] = {
        {3, STEP_PROMPT_CANCEL, "add cancelled 38 0"},
        {3, STEP_PROMPT_CONTINUE, "usb add"},
        {2, STEP_PROMPT_CANCEL, "remove cancelled 38 0"},
        {2, STEP_PROMPT_CONTINUE, "usb remove"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.purpose * 10 + k.answer);
        Rig r(38);
        FakeTool editor(r.events);
        r.device.ConfigEditor = &editor;
        r.device.UsbSessionPurpose = k.purpose;
        r.frame.answer = k.answer;
        // Starts at a value the flag does not take here, so a prompt that never opened would fail
        // the check too. The flag has to be 1 while the prompt is open and 0 again once it is
        // answered.
        int flagDuringPrompt = -1;
        r.frame.duringPrompt = [&] { flagDuringPrompt = r.device.UsbPromptFlag; };
        r.c->PendingAction = SESSION_SRP;
        r.Tick(500);
        EXPECT_EQ(r.Take(), (Events{"repaint", "close connection", "close connection", "prompt", k.after}));
        EXPECT_EQ(flagDuringPrompt, 1);
        EXPECT_EQ(r.device.UsbPromptFlag, 0);
        ASSERT_EQ(r.frame.prompts.size(), 1u);
        const StepPromptRequest& p = r.frame.prompts[0];
        EXPECT_EQ(p.caption, u"Timeout Error!");
        EXPECT_EQ(p.lines[0], u"Please connect the USB cable to");
        EXPECT_EQ(p.lines[2], u"and make sure it is turned on.");
        EXPECT_EQ(p.lines[3], u"Please allow 60 seconds for unit bootup.");
        EXPECT_TRUE(p.continueCaption.IsEmpty());
        EXPECT_EQ(p.buttons, StepPromptRequest::SHOW_CANCEL);
    }
}

TEST(McTick, TheUsbCablePromptNamesTheEditorsUnit)
{
    struct Case {
        int family;
        int inputRow;
        int outputRow;
        const char* line;
    };
    // Rows count from 0 and the names from 1. An input row from 0 to 3 lies within the four inputs
    // and names an encoder, so row 1 gives number 2. With -1 or 4 the output row is used instead:
    // row 2 gives decoder 3. Family 2 has its own model name, while 1 and 0 share one.
    const Case cases[] = {
        {2, 1, 5, "ZV-NX5700 Encoder 2"},
        {2, -1, 2, "ZV-NX5700 Decoder 3"},
        {2, 4, 0, "ZV-NX5700 Decoder 1"},  // past the inputs
        {1, 3, 0, "ZV-NX470/370 Encoder 4"},
        {0, -1, 6, "ZV-NX470/370 Decoder 7"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.line);
        Rig r(38);
        FakeTool editor(r.events);
        editor.family = k.family;
        editor.inputRow = k.inputRow;
        editor.outputRow = k.outputRow;
        editor.inputCount = 4;
        r.device.ConfigEditor = &editor;
        r.device.UsbSessionPurpose = 3;
        r.c->PendingAction = SESSION_SRP;
        r.Tick(500);
        ASSERT_EQ(r.frame.prompts.size(), 1u);
        EXPECT_EQ(Text(r.frame.prompts[0].lines[1]), k.line);
    }
}

TEST(McTick, TicksDuringAnOpenPromptDoNothing)
{
    Rig r(38);
    FakeTool tool(r.events);
    r.device.ConfigWizard = &tool;
    r.c->PendingAction = SESSION_SRP;
    int prompts = 0;
    // The nested loop runs six times the 500 ticks that led to the prompt. If ticks counted
    // meanwhile, a second prompt would open inside the first, and each further one would nest
    // deeper; a count of 1 rules that out.
    r.frame.duringPrompt = [&] {
        ++prompts;
        // The window's event loop keeps the device's timer running meanwhile.
        for (int i = 0; i < 3000; ++i)
            r.c->OnTick();
    };
    r.Tick(500);
    EXPECT_EQ(prompts, 1);
    EXPECT_EQ(r.c->TickCount, 0);
}

// ---- what the tick asks of its device ------------------------------------------------

TEST(McTickDevice, TheLinkIsTheSerialPortElseTheTcpClientElseTheFramesLink)
{
    Events log;
    ScriptedDeviceUi ui;
    TickFrame frame(log);
    CSDevice d;
    d.SetOwner(&frame);
    EXPECT_TRUE(d.Link().IsConnected());
    // The frame's link is taken down first, so the connected result that follows can only come
    // from the TCP client.
    frame.tcpConnected = false;
    EXPECT_FALSE(d.Link().IsConnected());

    auto* client = new FakeTcpClient(log);
    d.TcpClient = client;
    client->SetConnected(true);
    EXPECT_TRUE(d.Link().IsConnected());

    auto* port = new LoggingCommThread(log);
    d.SerialThread = port;
    // A serial thread takes precedence even while its port is closed: the TCP client is still
    // connected here, yet the device counts as not connected.
    EXPECT_FALSE(d.Link().IsConnected());
    port->m_Connected = true;
    EXPECT_FALSE(d.Link().IsConnected());  // opened, but not by the detection
    d.Link().PortOpenFlag = true;
    EXPECT_TRUE(d.Link().IsConnected());

    CSDevice orphan;
    EXPECT_FALSE(orphan.Link().IsConnected());
}

// A control processor that does not answer hears the wake text once before
// its opening, and the sleep text at closing only when it was woken.
TEST(McTickDevice, AControlProcessorNotAnsweringIsWokenOnce)
{
    const std::string wake = ReadConsoleWords().WakeText.ToUtf8();
    const std::string sleep = ReadConsoleWords().SleepText.ToUtf8();
    struct Case {
        int type;
        int linkState;
        std::vector<std::string> opening;
        std::vector<std::string> closing;
    };
    // The wake text goes out for type 34 when its link is not up. The second opening is sent bare
    // because the first already woke the unit. A unit whose link is up, or of another type, gets
    // neither wake nor sleep text.
    const Case cases[] = {
        {34, 2, {wake, "(OpenIP)", "(OpenIP)"}, {sleep}},
        {34, 1, {"(OpenIP)", "(OpenIP)"}, {}},
        {12, 2, {"(OpenIP)", "(OpenIP)"}, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.type * 10 + k.linkState);
        Rig r(k.type, k.linkState);
        EXPECT_NE(r.device.Link().SendSessionOpen(), 0);
        EXPECT_NE(r.device.Link().SendSessionOpen(), 0);
        EXPECT_EQ(r.Sends(), k.opening);
        EXPECT_EQ(r.Saw("wait 100"), k.type == 34 && k.linkState != 1);
        r.Take();
        // Naming the base class bypasses the override, so the real closing runs and its sends can
        // be seen. The log was emptied just before, which leaves the closing texts alone in it.
        r.device.Link().CDeviceLink::CloseConnection();  // the rig's own one only records the call
        EXPECT_EQ(r.Sends(), k.closing);
        EXPECT_EQ(r.device.WakeOpen, 0);
    }
}

TEST(McTickDevice, TheOpeningTextFollowsTheConnectionKind)
{
    struct Case {
        int type;
        int kind;
        int service;
        const char* text;
    };
    // Kind 0 opens with the USB word, 2 with the RS word, and both 1 and 3 with the IP word. The
    // service flag appends a second command for type 38 but changes nothing for type 28.
    const Case cases[] = {
        {10, 0, 0, "(OpenUB)"}, {10, 1, 0, "(OpenIP)"}, {34, 2, 0, "(OpenRS)"},
        {11, 3, 0, "(OpenIP)"}, {38, 3, 1, "(OpenIP)(Service)"}, {28, 3, 1, "(OpenIP)"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        Rig r(k.type);
        r.device.ConnectionKind = k.kind;
        // This flag is global and would carry over into later rows and tests, so it is cleared
        // again right after the opening is sent.
        ConsoleServiceFlag = k.service;
        EXPECT_NE(r.device.Link().SendSessionOpen(), 0);
        ConsoleServiceFlag = 0;
        EXPECT_EQ(r.Sends(), (std::vector<std::string>{k.text}));
        // The return value is the only sign of failure the caller gets here: non-zero for an
        // opening that went out, 0 for one the link refused.
        r.frame.failSends = true;
        EXPECT_EQ(r.device.Link().SendSessionOpen(), 0);
    }
}
