// The canvas's window timers on a test clock: the refresh timer 2000, the
// blink timer 1, slots moving between hosts, and in the frame: the frame's
// object-less keys reaching its handlers, the devices' poll timers as key-3
// slots, and owners that free their slots when they are deleted.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>
#include <optional>

#include "app/framecommands.h"
#include "app/mainfrm.h"
#include "device/csdevice.h"
#include "gui/deviceproject.h"
#include "gui/element.h"
#include "gui/generated/controllerguiinput.h"
#include "gui/view/childview.h"
#include "platform/timers.h"
#include "tests/support/programfolders.h"
#include "tests/support/testkinds.h"

namespace {

// A device that counts its detection ticks.
class CountingDevice : public CSDevice {
public:
    CountingDevice() { SetLink(std::make_unique<CountingLink>(*this)); }
    int ticks = 0;

private:
    struct CountingLink : CDeviceLink {
        explicit CountingLink(CountingDevice& d) : CDeviceLink(d), device(d) {}
        void OnDetectTimer() override { ++device.ticks; }
        CountingDevice& device;
    };
};

}  // namespace

TEST(CanvasTimers, RefreshAndBlinkTimersRunOnTheCanvasHost)
{
    platform::TestClock clock;
    platform::TestTimerHost host(clock);
    {
        CChildView view;
        view.SetTimerHost(&host);
        view.StartRefreshTimer(60);
        EXPECT_TRUE(view.IsRefreshTimerRunning());
        EXPECT_EQ(host.Period(CChildView::REFRESH_TIMER_ID), 60000u);
        view.StartRefreshTimer(0.5);  // a restart takes the new period
        EXPECT_EQ(view.TimerPeriodMs(CChildView::REFRESH_TIMER_ID), 500);
        host.Advance(500);  // without a frame the tick does nothing
        view.StopRefreshTimer();
        EXPECT_FALSE(view.IsRefreshTimerRunning());
        EXPECT_FALSE(host.IsTimerRunning(CChildView::REFRESH_TIMER_ID));

        // Blink: each expiry flips the phase and repaints unless a drawing runs.
        view.StartBlinkTimer(500);
        const int repaints = view.m_nRepaintCount;
        host.Advance(500);
        EXPECT_TRUE(view.m_bBlinkState);
        EXPECT_EQ(view.m_nRepaintCount, repaints + 1);
        view.m_bDrawBusy = true;
        host.Advance(500);
        EXPECT_FALSE(view.m_bBlinkState);
        EXPECT_EQ(view.m_nRepaintCount, repaints + 1);
        view.m_bDrawBusy = false;
        // Cleared: the next expiry stops the timer.
        view.m_bBlinkRunning = false;
        host.Advance(500);
        EXPECT_FALSE(host.IsTimerRunning(CChildView::BLINK_TIMER_ID));
        EXPECT_FALSE(view.m_bBlinkState);
        view.StartBlinkTimer(500);
        host.Advance(500);
        view.StopBlinkTimer();
        EXPECT_FALSE(view.m_bBlinkRunning);
        EXPECT_FALSE(view.m_bBlinkState);
        EXPECT_FALSE(host.IsTimerRunning(CChildView::BLINK_TIMER_ID));

        view.StartRefreshTimer(60);
        view.StartBlinkTimer(500);
        view.StartElementTimer(nullptr, 0.5, 99);
    }
    // The canvas's end kills its timers and leaves the host.
    for (UINT id : {1u, 2u, 2000u})
        EXPECT_FALSE(host.IsTimerRunning(id)) << id;
    host.Advance(120000);
}

TEST(CanvasTimers, RunningTimersMoveFromTheQtHostToAnInstalledOne)
{
    platform::TestClock clock;
    platform::TestTimerHost host(clock);
    CChildView view;
    int element = 0;
    view.StartRefreshTimer(60);
    view.StartElementTimer(&element, 0.2, 7);
    view.StartElementTimer(nullptr, 0.3, 18);
    EXPECT_TRUE(view.IsTimerRunning(2));  // on the canvas's own Qt host
    EXPECT_EQ(view.TimerPeriodMs(3), 300);
    view.SetTimerHost(&host);
    EXPECT_EQ(host.Period(2), 200u);
    EXPECT_EQ(host.Period(3), 300u);
    EXPECT_EQ(host.Period(CChildView::REFRESH_TIMER_ID), 60000u);
    view.SetTimerHost(nullptr);  // back to its own
    EXPECT_FALSE(host.IsTimerRunning(2));
    EXPECT_TRUE(view.IsTimerRunning(2));
    EXPECT_TRUE(view.IsTimerRunning(CChildView::REFRESH_TIMER_ID));
}

namespace {

struct FrameTimers : ::testing::Test {
    void SetUp() override
    {
        folders.emplace(CString::FromUtf8(dir.path().toStdString() + "/"));
        frame = std::make_unique<CMainFrame>();
        ASSERT_EQ(frame->OnCreate(), 0);
        frame->Canvas().SetTimerHost(&host);
    }
    void TearDown() override
    {
        frame.reset();
        folders.reset();
    }
    CChildView& Canvas() { return frame->Canvas(); }

    QTemporaryDir dir;
    std::optional<zvtest::ScopedProgramFolders> folders;
    platform::TestClock clock;
    platform::TestTimerHost host{clock};  // outlives the frame
    std::unique_ptr<CMainFrame> frame;
};

}  // namespace

TEST_F(FrameTimers, TheCanvasLendsTheFrameItsSlotsAndRunsTheFrameHandlers)
{
    EXPECT_EQ(frame->Project()->m_pGuiCanvas, &Canvas());
    EXPECT_EQ(host.Period(CChildView::REFRESH_TIMER_ID), 60000u);

    // Key 18: the window restore runs at its tick and frees its slot.
    frame->RestoreRect()[0] = 40;
    frame->RestoreRect()[1] = 50;
    frame->RestoreRect()[2] = 800;
    frame->RestoreRect()[3] = 600;
    Canvas().StartElementTimer(nullptr, 0.3, 18);
    ASSERT_TRUE(Canvas().IsKeyTimerRunning(18));
    host.Advance(299);
    EXPECT_NE(frame->geometry(), QRect(40, 50, 800, 600));
    host.Advance(1);
    EXPECT_EQ(frame->geometry(), QRect(40, 50, 800, 600));
    EXPECT_FALSE(Canvas().IsKeyTimerRunning(18));

    // The scan session's keys are the canvas's object-less slots; a start
    // through the session's host restarts the key with the new period.
    platform::TimerHost& keys = frame->FrameTimers();
    EXPECT_TRUE(keys.SetTimer(27, 1000));
    EXPECT_TRUE(Canvas().IsKeyTimerRunning(27));
    const int slot = Canvas().TimerSlots().FindKey(27);
    ASSERT_GT(slot, 0);
    EXPECT_EQ(host.Period(CElementTimerSlots::TimerId(slot)), 1000u);
    EXPECT_TRUE(keys.SetTimer(27, 500));
    EXPECT_EQ(Canvas().TimerPeriodMs(static_cast<int>(CElementTimerSlots::TimerId(Canvas().TimerSlots().FindKey(27)))),
              500);
    EXPECT_TRUE(keys.KillTimer(27));
    EXPECT_FALSE(keys.KillTimer(27));
    EXPECT_FALSE(keys.IsTimerRunning(27));

    // Key 22 of the configuration tool: its step runs (and does nothing).
    QWidget tool;
    frame->ConfigTool().m_pConfigToolDlg = &tool;
    frame->ConfigTool().StartWizardTimer();
    frame->ConfigTool().m_pConfigToolDlg = nullptr;
    EXPECT_TRUE(keys.IsTimerRunning(TIMER_KEY_EMPTY_STEP));
    host.Advance(100);
    EXPECT_TRUE(keys.IsTimerRunning(TIMER_KEY_EMPTY_STEP));
    Canvas().StopKeyTimer(TIMER_KEY_EMPTY_STEP);
    EXPECT_EQ(Canvas().TimerSlots().RunningCount(), 0);
}

TEST_F(FrameTimers, DevicesPollOnKeyThreeSlotsThatTheirEndFrees)
{
    auto device = std::make_unique<CountingDevice>();
    device->Owner = frame->DeviceOwner();
    device->Link().StartPollTimer(0.5);
    ASSERT_TRUE(frame->DeviceWindow().IsDeviceTimerRunning(device.get()));
    const int slot = Canvas().FindTimerSlot(device.get(), DEVICE_POLL_TIMER_KEY);
    const UINT id = CElementTimerSlots::TimerId(slot);
    EXPECT_FALSE(Canvas().HasBlockingTimer());  // a device's poll lets presses through
    host.Advance(1000);
    EXPECT_EQ(device->ticks, 2);
    device->Link().StartPollTimer(0.5);  // the same period goes on as it was
    host.Advance(500);
    EXPECT_EQ(device->ticks, 3);
    device->Link().StartPollTimer(0.01);  // a connection step polls faster
    EXPECT_EQ(host.Period(id), 10u);
    host.Advance(100);
    EXPECT_EQ(device->ticks, 13);

    device.reset();
    EXPECT_FALSE(host.IsTimerRunning(id));
    EXPECT_EQ(Canvas().TimerSlots().RunningCount(), 0);
    host.Advance(1000);  // nothing fires for the deleted device
}

TEST_F(FrameTimers, AnElementFreesItsSlotWhenDeleted)
{
    CSDevice device;
    CDeviceProject project(&device, nullptr);
    project.SetGuiInput(std::make_unique<CControllerGuiInput>(device));
    auto* element = new CElement(TestKinds(), nullptr, &project, nullptr);
    element->m_pCanvas = &Canvas();
    Canvas().StartElementTimer(element, 0.2, CGuiCanvas::ELEMENT_TIMER_KEY);
    EXPECT_TRUE(Canvas().HasBlockingTimer());
    delete element;
    EXPECT_FALSE(Canvas().HasBlockingTimer());
    EXPECT_EQ(Canvas().TimerSlots().RunningCount(), 0);
    host.Advance(1000);
}

TEST_F(FrameTimers, TheMinuteTickReachesTheControlSystemProject)
{
    const QString before = frame->windowTitle();
    host.Advance(60000);
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("ZVMS Pro v.1.3.05")) << before.toStdString();
}
