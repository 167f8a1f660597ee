// The switcher panels' settings end to end over a pty pair: the device's
// serial thread on one end, the simulated console on the other. A queued
// setting goes out when the controller link runs its operation; a direct one
// at once on the device's route. The console's log shows each command line.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "comm/commthread.h"
#include "comm/mc_controller.h"
#include "device/switcherpanelcommands.h"
#include "tests/support/devicetestsupport.h"
#include "platform/messages.h"
#include "tests/sim/mcconsole.h"
#include "tests/support/linkticks.h"
#include "tests/support/ptypair.h"

using V = std::vector<std::string>;

namespace {

// Tests call Start themselves, because the device type and model differ between them. d is the
// last member and so is destroyed first, while the frame set as its owner still exists.
class SwitcherConsole : public ::testing::Test {
protected:
    void Start(int type, const std::string& model, const std::function<void(zvsim::McConsoleSim&)>& setup = nullptr)
    {
        ASSERT_TRUE(pty.Ok());
        sim = std::make_unique<zvsim::McConsoleSim>(type, model);
        sim->SetIdentity(2);
        // Runs before pty.Serve, so setup can change the console's state without taking the pty's
        // lock.
        if (setup)
            setup(*sim);
        pty.Serve([this](std::string_view bytes) { return sim->Feed(bytes); });
        CCommThread::SetNotifyWindow(&window);
        d.DeviceType = type;
        d.SetOwner(&frame);
        d.SerialThread = new CCommThread;
        ASSERT_TRUE(d.SerialThread->OpenPort(CString::FromUtf8(pty.SlavePath()), 115200, 1));
        // A reopen of the link (after a restart) finds the same unit, never a host port.
        d.ComPortPath = CString::FromUtf8(pty.SlavePath());
        d.Link().PortOpenFlag = true;
        d.ConnectionKind = 0;
        for (int i = 1; i <= 4; ++i) {
            d.Inputs.push_back(std::make_unique<IODeviceInfo>());
            d.Outputs.push_back(std::make_unique<IODeviceInfo>());
        }
        d.NumInputs = d.NumOutputs = 4;
        AttachController(d);
    }
    void TearDown() override
    {
        // Serving stops first because its callback uses sim. The notify window is a static setting
        // that points into this fixture, so it must be cleared before the fixture goes.
        pty.StopServing();
        CCommThread::SetNotifyWindow(nullptr);
    }
    V SimLog()
    {
        // Copies the log under the lock, since serving may add lines meanwhile.
        std::lock_guard<std::mutex> lock(pty.Lock());
        return sim->Log();
    }
    // Runs `act`, then the link until its queue ran dry and the console logged
    // `lines` lines more; returns those lines.
    V Sent(const std::function<void()>& act, size_t lines)
    {
        // Counted before act, because a direct setting may already be logged when act returns.
        const size_t before = SimLog().size();
        act();
        // An empty queue is not enough: a direct setting never fills it, and bytes may still be on
        // their way. Lines beyond the expected number are returned too, so comparing the whole
        // vector catches them.
        const bool done = zvtest::RunLinkTicks(d, window, pty, [&] {
            return d.Controller->IsQueueEmpty() && d.Controller->OpDone == 1 && SimLog().size() >= before + lines;
        });
        EXPECT_TRUE(done);
        const V log = SimLog();
        return V(log.begin() + static_cast<long>(before), log.end());
    }

    zvtest::PtyPair pty;
    std::unique_ptr<zvsim::McConsoleSim> sim;
    platform::CollectingTarget window;
    ScriptedDeviceUi ui;
    RecordingFrame frame;
    CSDevice d;
};

}  // namespace

TEST_F(SwitcherConsole, AudioMatrixSettingReachesTheAddressedUnit)
{
    Start(11, "ZV-ORB8x8", [](zvsim::McConsoleSim& s) { s.State().values["SA"] = 3; });
    d.SystemID = 3;
    // System ID 3 gives the prefix A03. The name line below has no such prefix, and the blank in
    // "MIC 1" goes out as a dot.
    EXPECT_EQ(Sent([&] { orb8x8::SetInputAudioType(&d, 8, 4); }, 1), V{"A03SPI08AS4"});
    EXPECT_EQ(Sent([&] { ionames::ApplyOrb8x8IoName(&d, 4, u"MIC 1"); }, 1), V{"SPI01AWNMIC.1"});
}

TEST_F(SwitcherConsole, GSwitcherEdidAndOutputThroughTheLinkAndItsModeAtOnce)
{
    Start(13, "ZV-FZ8x8G");
    d.Sw_Enable[1] = 1;
    EXPECT_EQ(Sent([&] { fz8x8g::SetInputEdid(&d, 1, 8); }, 1), V{"SPCEDID01D01"});
    EXPECT_EQ(Sent([&] { fz8x8g::SetOutputOn(&d, 2, 0); }, 1), V{"SPO02OFF"});
    EXPECT_EQ(Sent([&] { fz8x8g::OnButtonsModeSelected(&d, 1); }, 1), V{"SPCFCM1"});
    // The two empty names give no line, and the third keeps its place as input 03. Here the blank
    // in the name stays.
    EXPECT_EQ(Sent([&] { ionames::SendIoNames8x8(&d, {u"", u"", u"Blu Ray"}, {}); }, 1), V{"SPI03WNBlu Ray"});
}

TEST_F(SwitcherConsole, DspMatrixControlPortAndRelay)
{
    Start(10, "ZV-Vex8x8D");
    d.Sw_Control2[2] = 257;
    EXPECT_EQ(Sent([&] { vex8x8d::OnControlSetNew(&d, 2, 2, 0, 1); }, 1), V{"SPOH03IRR1S01"});
    EXPECT_EQ(Sent([&] { vex8x8d::OnRelayClicked(&d, 1, 1); }, 1), V{"SPC2RLY ON"});
    // Taken only after the last Sent, which locks the same mutex through SimLog; a std::mutex must
    // not be locked twice by one thread.
    std::lock_guard<std::mutex> lock(pty.Lock());
    EXPECT_EQ(sim->State().Value("RLY2"), 1) << "the unit took the relay";
}

TEST_F(SwitcherConsole, MultiviewAndVideoWallLinesArriveWhole)
{
    Start(30, "ZV-HV4x4ProK");
    hv4x4prok::Bezels b;
    b.left = {1, 2, 3, 4};
    // Sixteen lines are awaited though only the left values are set. The fourth line carries
    // left[3], which is 4, for output 04.
    EXPECT_EQ(Sent([&] { hv4x4prok::OnBezelApply(&d, b); }, 16)[3], "SPO 04 VCL 04");
    EXPECT_EQ(Sent([&] { hv4x4prok::OnPanelFlipClicked(&d, 3, 1); }, 1), V{"SPO 03 DU E"});
    EXPECT_EQ(Sent([&] { qdr4x4::OnScreenModeSelected(&d, 7); }, 1), V{"SPMVSM7"});
    d.Inputs[0]->VW_ScreenHeight = 40;
    // The line holds two numbers: 120 is the new value and 0040 comes from the VW_ScreenHeight
    // stored just above, so changing one sends both.
    EXPECT_EQ(Sent([&] { qdr4x4::OnOsdPositionXChanged(&d, 1, 120); }, 1), V{"SPI 01 OSP 0120.0040"});
}

TEST_F(SwitcherConsole, WallPlateAndPresentationSwitcher)
{
    Start(46, "ZV-QMBPSTx");
    EXPECT_EQ(Sent([&] { qmbstx::OnInput2EdidSelected(&d, 10); }, 1), V{"SPCEDID02D10"});
    EXPECT_EQ(Sent([&] { qmbstx::OnDebugModeClicked(&d, 1); }, 1), V{"SPODBGON"});
    EXPECT_EQ(Sent([&] { qmbstx::OnAutoSwitchModeSelected(&d, 2); }, 1), V{"SPCAS2"});
}
