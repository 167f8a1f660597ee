/*
 * Exercises the session's wait countdown, its firmware-upload start delay, status polling and stop
 * command against a simulated clock, so waits of many seconds run without real time passing. A
 * fake host stands in for the frame: opening a dialog enters a loop that advances the test timers,
 * and the ticks fired there come back through the fixture's callback into the code under test,
 * which updates or ends that dialog. The fake records what it was asked to do, and the tests
 * compare those records with clock differences and timer state. Countdown and upload delay share
 * one timer key, so several tests check which of them owns the key at a given moment.
 */
#include "tests/support/scantestsupport.h"

#include "device/csdevice.h"
#include "comm/mc_controller.h"
#include "scan/waitcountdown.h"

namespace {

// The frame's side of the countdown: a modal run is a loop that lets the
// test timers run until a tick ends the dialog, as the dialog's message loop
// would.
class FakeWaitHost : public RecordingScanHost {
public:
    // Has to run before any dialog is opened: the modal loop reads the clock and advances the
    // timers through these pointers, which are null until then.
    void Attach(platform::TestClock& clock, platform::TestTimerHost& timers)
    {
        m_clock = &clock;
        m_timers = &timers;
    }

    // One finished modal run. The times come from the test clock, so closedMs - openedMs is the
    // simulated duration; endedByTick stays false when the loop was left without an end call.
    struct Shown {
        int kind;
        int seconds;
        int64_t openedMs;
        int64_t closedMs;
        bool endedByTick;
    };

    // Both dialog flavours share one loop and one end flag, but are recorded in separate lists, so
    // a test can tell which was opened. The pop-up has no kind and is recorded with -1.
    void RunWaitDialog(int kind, int seconds) override { RunModal(kind, seconds, dialogs); }
    void UpdateWaitDialog(int seconds) override
    {
        // Recorded before the callback runs, because a callback may start a nested countdown that
        // adds further updates; this keeps the list in the order the values were shown.
        updates.push_back(seconds);
        if (onUpdate)
            onUpdate(seconds);
    }
    void EndWaitDialog() override { m_ended = true; }
    void RunPopUpWaitDialog(int seconds) override { RunModal(-1, seconds, popUps); }
    void EndPopUpWaitDialog() override { m_ended = true; }

    // The USB connection's first step is the save question: answered with
    // Cancel, the connection ends there.
    bool ConfirmSaveProject() override
    {
        ++usbRuns;
        if (onUsb)
            onUsb();
        return false;
    }
    int GetSessionState(const CSDevice&) const override { return sessionState; }
    CSDevice* GetLoadingUnit() const override { return loadingUnit; }
    void FirmwareUploadStep() override
    {
        ++uploadSteps;
        if (onUploadStep)
            onUploadStep();
    }
    int GetControllerKind(const CSDevice&) const override { return controllerKind; }
    void ReadStatus(CSDevice& device) override { statusReads.push_back(&device); }
    void CheckCommand(UINT id, bool checked) override { ribbonChecks.push_back({id, checked}); }
    using RecordingScanHost::RefreshSwitcherLinks;
    // Overriding one overload hides the base class's others of that name, so the using-declaration
    // above keeps them reachable.
    void RefreshSwitcherLinks(CSDevice& switcher) override { linkRefreshes.push_back(&switcher); }
    void RefreshDevicesTree(int flag) override { devicesTree.push_back(flag); }
    void RefreshTree(int flag) override { ipSystemTree.push_back(flag); }
    void InvalidateCanvas() override { ++canvasRepaints; }

    std::vector<Shown> dialogs;
    std::vector<Shown> popUps;
    std::vector<int> updates;
    // Runs inside the countdown's tick while the dialog is still open, which is how tests
    // interfere with a running countdown.
    std::function<void(int)> onUpdate;
    // The dialog ends by itself right away (closed by other means than a tick).
    bool endAtOnce = false;
    int usbRuns = 0;
    std::function<void()> onUsb;
    int sessionState = 0;
    CSDevice* loadingUnit = nullptr;
    int uploadSteps = 0;
    std::function<void()> onUploadStep;
    int controllerKind = 1;
    std::vector<CSDevice*> statusReads;
    std::vector<std::pair<UINT, bool>> ribbonChecks;
    std::vector<CSDevice*> linkRefreshes;
    std::vector<int> devicesTree;
    std::vector<int> ipSystemTree;
    int canvasRepaints = 0;

private:
    // Blocks the caller as a real modal dialog would, while simulated time goes on. Since the loop
    // moves in 10 ms steps, a countdown of whole seconds closes on an exact step and tests can
    // compare durations for equality.
    void RunModal(int kind, int seconds, std::vector<Shown>& into)
    {
        const int64_t opened = m_clock->NowMs();
        // An end call that came while no dialog was open must not close this one.
        m_ended = false;
        // Far beyond any countdown of these tests; a countdown that never ends fails them.
        while (!endAtOnce && !m_ended && m_clock->NowMs() - opened < 600000)
            m_timers->Advance(10);
        // Entered only on closing, so a callback running during the dialog does not find it in the
        // list yet.
        into.push_back({kind, seconds, opened, m_clock->NowMs(), m_ended});
        m_ended = false;
    }

    platform::TestClock* m_clock = nullptr;
    platform::TestTimerHost* m_timers = nullptr;
    bool m_ended = false;
};

// The tick count that the keep-alive clears lives on the controller, so a device needs one to take
// part in that test.
CSDevice* DeviceWithLink()
{
    auto* d = new CSDevice();
    d->Controller = new DeviceController(d, 0);
    return d;
}

// The session's countdown on the fake host, whose modal runs tick the timers.
class WaitCountdown : public ScanFixtureOf<FakeWaitHost> {
protected:
    WaitCountdown() : waitHost(host)
    {
        waitHost.Attach(clock, timers);
        // The wait code is offered each timer id first, and the queue gets only what it declines.
        // Ticks raised inside a modal run take the same route, so the queue's timer keeps firing
        // during a countdown and the queue has to hold its commands back by itself.
        timers.SetCallback([this](UINT id) {
            if (!waits.DispatchTimer(id))
                queue.DispatchTimer(id);
        });
    }

    FakeWaitHost& waitHost;
};

// Ten seconds give nine updates, 9 down to 1: the tick that reaches 0 ends the dialog instead of
// showing a zero. The command queued beforehand stays unsent for all that time although its timer
// runs, and leaves on the first 300 ms afterwards.
TEST_F(WaitCountdown, CountsDownOnceASecondAndHoldsTheQueue)
{
    queue.QueueIpCommand(Request("192.168.1.20", 31));
    queue.StartQueueTimer();

    waits.RunWaitCountdown(0, 10, false);

    ASSERT_EQ(waitHost.dialogs.size(), 1u);
    const auto& shown = waitHost.dialogs[0];
    EXPECT_EQ(shown.kind, 0);
    EXPECT_EQ(shown.seconds, 10);
    EXPECT_TRUE(shown.endedByTick);
    EXPECT_EQ(shown.closedMs - shown.openedMs, 10000);
    EXPECT_EQ(waitHost.updates, (std::vector<int>{9, 8, 7, 6, 5, 4, 3, 2, 1}));
    EXPECT_TRUE(SentOpcodes().empty());
    EXPECT_FALSE(waits.IsWaitDialogOpen());
    EXPECT_FALSE(timers.IsTimerRunning(TIMER_KEY_COUNTDOWN));
    EXPECT_EQ(waits.m_nCountdown, 0);

    timers.Advance(300);
    EXPECT_EQ(SentOpcodes(), std::vector<int>{31});
}

TEST_F(WaitCountdown, RebootCommandWaitsTenSecondsBeforeTheNextCommand)
{
    queue.QueueIpCommand(Request("192.168.1.20", 240));
    queue.QueueIpCommand(Request("192.168.1.20", 31));
    queue.StartQueueTimer();

    timers.Advance(300);  // sends the reboot; its countdown runs inside this tick
    ASSERT_EQ(waitHost.dialogs.size(), 1u);
    EXPECT_EQ(waitHost.dialogs[0].seconds, 10);
    // The 10 s have already passed inside the Advance call above, and the second command still has
    // not gone out.
    EXPECT_EQ(SentOpcodes(), std::vector<int>{240});

    timers.Advance(300);
    EXPECT_EQ(SentOpcodes(), (std::vector<int>{240, 31}));
}

// A countdown asked for inside the open one (a nested wait) lengthens it,
// never shortens it, and its caller goes on only once it has ended.
TEST_F(WaitCountdown, ACountdownAskedForInsideTheOpenOneLengthensItAndReturnsWhenItEnds)
{
    // The inner calls must block without opening a second dialog, so they need a waiter that can
    // run the test timers while they wait.
    platform::TestUiWaiter waiter(clock, &timers);
    platform::ScopedUiWaiter installed(waiter);
    std::vector<int> leftWhenInnerReturned;
    bool longer = false, shorter = false;
    // The flag matters for the value 4: after the extension the count runs down from 30 and passes
    // 4 again, and without the flag it would be extended once more.
    waitHost.onUpdate = [&](int seconds) {
        if (seconds == 4 && !longer) {
            longer = true;
            waits.RunWaitCountdown(3, 30, true);
            leftWhenInnerReturned.push_back(waits.m_nCountdown);
        } else if (seconds == 20 && !shorter) {
            shorter = true;
            waits.RunWaitCountdown(3, 2, false);  // shorter: the open one stays as it is
            leftWhenInnerReturned.push_back(waits.m_nCountdown);
        }
    };
    // An idle connected device makes a rescan possible, so the zero USB runs checked at the end
    // come from the opener's false and not from a missing device.
    ctx.m_pConnectedDevice = new CSDevice();

    waits.RunWaitCountdown(0, 10, false);

    ASSERT_EQ(waitHost.dialogs.size(), 1u);
    EXPECT_TRUE(waitHost.dialogs[0].endedByTick);
    // 6 s went by, then the 30 s the first inner call asked for.
    EXPECT_EQ(waitHost.dialogs[0].closedMs - waitHost.dialogs[0].openedMs, (6 + 30) * 1000);
    // Each inner call returned only with the countdown over.
    EXPECT_EQ(leftWhenInnerReturned, (std::vector<int>{0, 0}));
    // The dialog shows the longer time at once, then counts down from it.
    ASSERT_GE(waitHost.updates.size(), 8u);
    EXPECT_EQ(waitHost.updates[5], 4);
    EXPECT_EQ(waitHost.updates[6], 30);
    EXPECT_EQ(waitHost.updates[7], 29);
    EXPECT_EQ(waitHost.updates.back(), 1);
    // Only the call that opened the dialog decides on the rescan.
    EXPECT_EQ(waitHost.usbRuns, 0);
}

// Each row but the first breaks one condition: session state 0, no loading dialog, a connected
// device, and a caller that asked for the rescan. The rescan is seen through the save question,
// its first step.
TEST_F(WaitCountdown, UsbRescanRunsAfterTheDialogOnlyForAnIdleDevice)
{
    struct Case {
        const char* name;
        bool device;
        int sessionState;
        int loadingModal;
        bool rescan;
        int usbRuns;
    };
    const Case cases[] = {
        {"idle device", true, 0, 0, true, 1},
        {"connected by IP address", true, 3, 0, true, 0},
        {"loading dialog running", true, 0, 1, true, 0},
        {"no single-connection device", false, 0, 0, true, 0},
        {"rescan not asked", true, 0, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        delete ctx.m_pConnectedDevice;
        ctx.m_pConnectedDevice = nullptr;
        if (c.device) {
            ctx.m_pConnectedDevice = new CSDevice();
            ctx.m_pConnectedDevice->SingleLoadingModal = c.loadingModal;
        }
        waitHost.sessionState = c.sessionState;
        waitHost.usbRuns = 0;
        // Starts as true, so the check below passes only if the callback really ran and found the
        // dialog closed.
        bool openDuringRescan = true;
        waitHost.onUsb = [&] { openDuringRescan = waits.IsWaitDialogOpen(); };

        waits.RunWaitCountdown(4, 2, c.rescan);

        EXPECT_EQ(waitHost.usbRuns, c.usbRuns);
        if (c.usbRuns) {
            EXPECT_FALSE(openDuringRescan);
        }
    }
}

// The order is GUI device, selected device, loading unit; only the first one present has its count
// cleared, and the others keep their 500. With none of them present the countdown must still run
// its full time.
TEST_F(WaitCountdown, TicksKeepTheFirstPresentDeviceLinkAlive)
{
    CSDevice* gui = DeviceWithLink();
    CSDevice* selected = DeviceWithLink();
    CSDevice* loading = DeviceWithLink();
    ctx.m_arrProducts = {gui, selected, loading};
    struct Case {
        const char* name;
        CSDevice* gui;
        CSDevice* selected;
        CSDevice* loading;
        CSDevice* kept;
    };
    const Case cases[] = {
        {"GUI device first", gui, selected, loading, gui},
        {"then the selected device", nullptr, selected, loading, selected},
        {"then the loading unit", nullptr, nullptr, loading, loading},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ctx.m_pGuiDevice = c.gui;
        ctx.m_pSelectedDevice = c.selected;
        waitHost.loadingUnit = c.loading;
        // The tick counts run on as the session's time-out measure does; the
        // kept device's count is cleared on every countdown tick.
        const CSDevice* devices[3] = {gui, selected, loading};
        // Set again for each case, since the previous countdown left one of the counts at 0.
        for (const CSDevice* d : devices)
            d->Controller->TickCount = 500;

        waits.RunWaitCountdown(0, 3, false);

        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(devices[i]->Controller->TickCount, devices[i] == c.kept ? 0 : 500) << i;
    }
    ctx.m_pGuiDevice = nullptr;
    ctx.m_pSelectedDevice = nullptr;
    waitHost.loadingUnit = nullptr;
    waits.RunWaitCountdown(0, 1, false);  // nothing to keep alive: still counts
    EXPECT_EQ(waitHost.dialogs.back().closedMs - waitHost.dialogs.back().openedMs, 1000);
}

// When the dialog closes without a tick, the call returns with the timer still running. The next
// tick finds no open dialog, stops the timer and clears the count without sending an update, so a
// later countdown starts fresh and lasts its own 2 s.
TEST_F(WaitCountdown, DialogEndedOtherwiseIsForgottenAndTheTimerStopsItself)
{
    waitHost.endAtOnce = true;
    waits.RunWaitCountdown(0, 10, false);
    ASSERT_EQ(waitHost.dialogs.size(), 1u);
    EXPECT_FALSE(waitHost.dialogs[0].endedByTick);
    EXPECT_FALSE(waits.IsWaitDialogOpen());
    EXPECT_TRUE(timers.IsTimerRunning(TIMER_KEY_COUNTDOWN));

    timers.Advance(1000);
    EXPECT_FALSE(timers.IsTimerRunning(TIMER_KEY_COUNTDOWN));
    EXPECT_EQ(waits.m_nCountdown, 0);
    EXPECT_TRUE(waitHost.updates.empty());

    waitHost.endAtOnce = false;
    waits.RunWaitCountdown(0, 2, false);
    ASSERT_EQ(waitHost.dialogs.size(), 2u);
    EXPECT_TRUE(waitHost.dialogs[1].endedByTick);
    EXPECT_EQ(waitHost.dialogs[1].closedMs - waitHost.dialogs[1].openedMs, 2000);
}

TEST_F(WaitCountdown, PopUpVariantCountsOnTheSameKey)
{
    waits.RunPopUpWait(3);
    ASSERT_EQ(waitHost.popUps.size(), 1u);
    EXPECT_TRUE(waitHost.popUps[0].endedByTick);
    EXPECT_EQ(waitHost.popUps[0].closedMs - waitHost.popUps[0].openedMs, 3000);
    EXPECT_TRUE(waitHost.updates.empty());  // the pop-up shows no count
    EXPECT_TRUE(waitHost.dialogs.empty());
    EXPECT_FALSE(timers.IsTimerRunning(TIMER_KEY_COUNTDOWN));
}

TEST_F(WaitCountdown, UploadStartsOnTheTickAfterHalfASecondAndThenNeedsNoTicks)
{
    waits.StartUploadTicks();
    // The count starts at 1 on starting, so 0 is left to mean that no upload is under way, as the
    // check after StopUploadTicks shows.
    EXPECT_EQ(waits.m_nUploadTicks, 1);
    EXPECT_EQ(timers.Period(TIMER_KEY_COUNTDOWN), UPLOAD_TICK_PERIOD_MS);

    // The delay is 500 ms on the clock, however slow the ticks are.
    timers.Advance(UPLOAD_START_DELAY_MS - UPLOAD_TICK_PERIOD_MS);
    EXPECT_EQ(waitHost.uploadSteps, 0);
    EXPECT_LT(waits.m_nUploadTicks, UPLOAD_START_TICKS);

    // The worker takes over: no more ticks while it sends.
    timers.Advance(UPLOAD_TICK_PERIOD_MS);
    EXPECT_EQ(waitHost.uploadSteps, 1);
    EXPECT_FALSE(timers.IsTimerRunning(TIMER_KEY_COUNTDOWN));
    timers.Advance(1000);
    EXPECT_EQ(waitHost.uploadSteps, 1);
    // The count stays at its start value while the worker sends; it returns to 0 only through
    // StopUploadTicks.
    EXPECT_EQ(waits.m_nUploadTicks, UPLOAD_START_TICKS);

    waits.StopUploadTicks();
    EXPECT_EQ(waits.m_nUploadTicks, 0);
    EXPECT_FALSE(timers.IsTimerRunning(TIMER_KEY_COUNTDOWN));
}

// The countdown opens inside the very tick that ran the upload step, so the modal loop advances
// the timers from within a timer callback. The key must pass to the countdown for 15 s and then
// stay stopped, with no second upload step in the 5 s that follow.
TEST_F(WaitCountdown, UploadEndingInACountdownRunsItFromItsOwnTick)
{
    // As the firmware session does: the last step ends the upload and shows
    // the unit's restart countdown.
    waitHost.onUploadStep = [this] {
        waits.StopUploadTicks();
        waits.RunWaitCountdown(1, 15, false);
    };
    waits.StartUploadTicks();
    timers.Advance(UPLOAD_START_DELAY_MS);

    EXPECT_EQ(waitHost.uploadSteps, 1);
    ASSERT_EQ(waitHost.dialogs.size(), 1u);
    EXPECT_EQ(waitHost.dialogs[0].kind, 1);
    EXPECT_TRUE(waitHost.dialogs[0].endedByTick);
    EXPECT_EQ(waitHost.dialogs[0].closedMs - waitHost.dialogs[0].openedMs, 15000);
    EXPECT_FALSE(timers.IsTimerRunning(TIMER_KEY_COUNTDOWN));
    timers.Advance(5000);
    EXPECT_EQ(waitHost.uploadSteps, 1);
}

// With 200 ms of the 500 ms delay used, a 2 s countdown borrows the shared key. Afterwards the key
// is back on the upload period and the tick count is where it was, so the upload starts 300 ms
// later and not during the countdown.
TEST_F(WaitCountdown, StartDelayPausesDuringACountdownAndGoesOnAfterIt)
{
    waits.StartUploadTicks();
    timers.Advance(200);

    waits.RunWaitCountdown(0, 2, false);
    EXPECT_EQ(waitHost.uploadSteps, 0);
    // One for the start itself plus one for each full period in the 200 ms; the countdown's own
    // ticks add nothing.
    EXPECT_EQ(waits.m_nUploadTicks, 1 + 200 / static_cast<int>(UPLOAD_TICK_PERIOD_MS));
    EXPECT_EQ(timers.Period(TIMER_KEY_COUNTDOWN), UPLOAD_TICK_PERIOD_MS);

    // The countdown's 2 s did not count: 300 ms of the delay are left.
    timers.Advance(300 - UPLOAD_TICK_PERIOD_MS);
    EXPECT_EQ(waitHost.uploadSteps, 0);
    timers.Advance(UPLOAD_TICK_PERIOD_MS);
    EXPECT_EQ(waitHost.uploadSteps, 1);

    // Once it runs, a countdown that ends leaves the key stopped.
    waits.RunWaitCountdown(0, 2, false);
    EXPECT_FALSE(timers.IsTimerRunning(TIMER_KEY_COUNTDOWN));
    EXPECT_EQ(waitHost.uploadSteps, 1);
}

TEST_F(WaitCountdown, UploadStartingOrEndingDuringACountdownLeavesItsSeconds)
{
    // The worker's end reaches the frame while some countdown is shown: the
    // countdown still ends after its seconds, on its own ticks.
    struct Row {
        const char* what;
        std::function<void()> during;
        bool ticksAfter;
    } rows[] = {
        {"upload ends", [this] { waits.StopUploadTicks(); }, false},
        {"upload starts", [this] { waits.StartUploadTicks(); }, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        waitHost.dialogs.clear();
        waits.StopUploadTicks();
        // For the ending case the upload must be past its start delay, so that the worker has
        // taken over and the key is free when the countdown opens.
        if (!r.ticksAfter) {
            waits.StartUploadTicks();
            timers.Advance(UPLOAD_START_DELAY_MS);
        }
        int ticks = 0;
        waitHost.onUpdate = [&](int) {
            // The second update shows 3 of the 5 seconds, so the change falls mid-countdown and
            // the remaining ticks have to survive it.
            if (++ticks == 2)
                r.during();
        };
        waits.RunWaitCountdown(0, 5, false);
        // The callback refers to locals of this pass, so it is removed before they go out of
        // scope.
        waitHost.onUpdate = nullptr;
        ASSERT_EQ(waitHost.dialogs.size(), 1u);
        EXPECT_TRUE(waitHost.dialogs[0].endedByTick);
        EXPECT_EQ(waitHost.dialogs[0].closedMs - waitHost.dialogs[0].openedMs, 5000);
        EXPECT_EQ(timers.IsTimerRunning(TIMER_KEY_COUNTDOWN), r.ticksAfter);
        if (r.ticksAfter) {
            EXPECT_EQ(timers.Period(TIMER_KEY_COUNTDOWN), UPLOAD_TICK_PERIOD_MS);
        }
    }
}

TEST_F(WaitCountdown, ReadStatusCommandTogglesTheSettingAndTheRibbonCheck)
{
    waits.OnReadStatus();
    EXPECT_EQ(waits.m_nStatusReadFlag, 1);
    waits.OnReadStatus();
    EXPECT_EQ(waits.m_nStatusReadFlag, 0);
    EXPECT_EQ(waitHost.ribbonChecks,
              (std::vector<std::pair<UINT, bool>>{{ID_READ_STATUS, true}, {ID_READ_STATUS, false}}));
}

// Stopping control empties the queue, both pending masks and the owed-read flags of encoder and
// decoder records; any of these left set could lead to further traffic. The queue's timer goes on,
// so a command queued later is still sent.
TEST_F(WaitCountdown, StopControlDropsWaitingCommandsAndOwedReads)
{
    ScannedTxRecord& tx = AddEncoder("192.168.1.20");
    ScannedRxRecord& rx = AddDecoder("192.168.1.30");
    tx.RdFlag = RD_MAC_OWED | RD_GROUP_OWED;
    rx.RdFlag = RD_MAC_OWED;
    ctx.m_nSelectedTxRecord = 0;
    ctx.m_nTxPendingMask = READ_DEVICE_NAME | READ_IP;
    ctx.m_nRxPendingMask = READ_MAC;
    for (int i = 0; i < 10; ++i)
        queue.QueueIpCommand(Request("192.168.1.20", 13 + 2 * i));
    queue.StartQueueTimer();

    waits.OnStopControl();

    EXPECT_EQ(queue.GetQueuedCount(), 0);
    EXPECT_EQ(ctx.m_nTxPendingMask, 0);
    EXPECT_EQ(ctx.m_nRxPendingMask, 0);
    EXPECT_EQ(tx.RdFlag, 0);
    EXPECT_EQ(rx.RdFlag, 0);
    // That is 12 s of simulated time, long enough for leftover commands or reads to show up as
    // sent opcodes.
    timers.Advance(40 * 300);  // past the idle polls as well
    EXPECT_TRUE(SentOpcodes().empty());

    queue.QueueIpCommand(Request("192.168.1.20", 31));
    timers.Advance(300);
    EXPECT_EQ(SentOpcodes(), std::vector<int>{31});
}

// Polling ends itself: a tick that finds no selected controller, or one of kind 0, reads nothing,
// stops the timer and clears the polling flag. Starting does not check this, so the stop shows
// only after one period.
TEST_F(WaitCountdown, StatusPollReadsTheSelectedControllerUntilItIsNoController)
{
    CSDevice controller;
    ctx.m_pSelectedController = &controller;
    waitHost.controllerKind = 2;
    EXPECT_EQ(waits.StartStatusPolling(), 0);
    EXPECT_EQ(timers.Period(TIMER_KEY_STATUS_POLL), STATUS_POLL_PERIOD_MS);
    timers.Advance(1000);
    // Four reads in 1000 ms, one every 250 ms, all of the same controller.
    EXPECT_EQ(waitHost.statusReads, std::vector<CSDevice*>(4, &controller));

    waits.StopStatusPolling();
    EXPECT_FALSE(timers.IsTimerRunning(TIMER_KEY_STATUS_POLL));
    EXPECT_EQ(waits.m_bStatusPolling, 0);

    struct Case {
        const char* name;
        CSDevice* controller;
        int kind;
    };
    const Case stops[] = {{"controller kind 0", &controller, 0}, {"no selected controller", nullptr, 2}};
    for (const Case& c : stops) {
        SCOPED_TRACE(c.name);
        waitHost.statusReads.clear();
        ctx.m_pSelectedController = c.controller;
        waitHost.controllerKind = c.kind;
        waits.StartStatusPolling();
        timers.Advance(STATUS_POLL_PERIOD_MS);
        EXPECT_TRUE(waitHost.statusReads.empty());
        EXPECT_FALSE(timers.IsTimerRunning(TIMER_KEY_STATUS_POLL));
        EXPECT_EQ(waits.m_bStatusPolling, 0);
    }
    // The controller is a local of this test, while the context belongs to the fixture and
    // outlives it.
    ctx.m_pSelectedController = nullptr;
}

// Stopping goes by the polling flag and not by the timer's state, so a timer set on the same key
// by other code keeps running.
TEST_F(WaitCountdown, StopStatusPollingLeavesKeyTenAloneWhenNotPolling)
{
    timers.SetTimer(TIMER_KEY_STATUS_POLL, 250);  // started by someone else
    waits.StopStatusPolling();
    EXPECT_TRUE(timers.IsTimerRunning(TIMER_KEY_STATUS_POLL));
}

TEST_F(WaitCountdown, RefreshDeviceViewsRefreshesEverySwitcherAndBothTrees)
{
    ctx.RecreateSwitchers(nullptr, 1);
    waits.RefreshDeviceViews();
    // Compares the pointers in order, so a switcher skipped, repeated or visited out of turn
    // fails.
    EXPECT_EQ(waitHost.linkRefreshes, ctx.m_arrSwitchers);
    EXPECT_EQ(waitHost.devicesTree, std::vector<int>{1});
    EXPECT_EQ(waitHost.ipSystemTree, std::vector<int>{1});
    EXPECT_EQ(waitHost.canvasRepaints, 1);
}

// Declining a foreign key by returning false is what lets the fixture's callback pass it on to the
// queue; claiming it would leave the queue without ticks.
TEST_F(WaitCountdown, OtherKeysAreNotTaken)
{
    EXPECT_FALSE(waits.DispatchTimer(TIMER_KEY_CMD_QUEUE));
    EXPECT_FALSE(waits.DispatchTimer(TIMER_KEY_NETWORK_SCAN));
}

}  // namespace
