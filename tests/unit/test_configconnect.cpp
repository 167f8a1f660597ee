// The start of a unit's configuration session for the configuration tool and
// the editor: the unit is bound to its owner with a fresh time-out and the
// firmware question set as asked, then searched on USB ("Auto") or reached
// over IP at its as-read address. The USB connect runs end to end against a
// simulated AV-over-IP unit on a pty; the IP link is the frame's fake TCP link.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "comm/comportmap.h"
#include "comm/mc_controller.h"
#include "comm/configchecktargets.h"
#include "tests/support/configtargethost.h"
#include "tests/support/devicetestsupport.h"
#include "tests/support/usbdetectsupport.h"

namespace {

struct Owner : ConfigTargetHost {
    void SetRunningFlag(int) override {}
    void SetStatusText(const CString& text) override { calls.push_back("status " + text.ToUtf8()); }
    void UpdateProgress(int) override {}
    void OnProcedureTerminated(const CString& reason) override { calls.push_back("terminated " + reason.ToUtf8()); }
    void ClearPendingUnits() override { calls.push_back("clear"); }
    void RunProcedureStep() override { calls.push_back("step"); }
    int GetAlwaysAskFirmware() const override { return askFirmware; }
    int GetCurrentInputRow() const override { return 0; }
    int GetCurrentOutputRow() const override { return -1; }
    void OnUnitConnectedForAdd(int, int) override { calls.push_back("added"); }
    void OnUnitRemoved(int, int) override { calls.push_back("removed"); }
    int askFirmware = 0;
    std::vector<std::string> calls;
};

// The pty's slave is this port; the frame's USB list names it.
constexpr int PTY_PORT = 28;

class ConfigConnect : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pty.Ok());
        comm::SetComPortOverride(PTY_PORT, pty.SlavePath());
        frame.usbPorts = {u"COM28"};
        unit.SetOwner(&frame);
        unit.MainIPAddress = u"192.168.001.060";
        // Left over from an earlier session that timed out.
        unit.SessionMode = 5;
        unit.UsbSessionPurpose = USB_SESSION_REMOVE_UNIT;
        unit.Configuration().ConfigTimeoutTicks = 0;
    }
    void TearDown() override
    {
        pty.StopServing();
        comm::ClearComPortOverrides();
    }
    void ExpectSessionStarted(const char* what)
    {
        SCOPED_TRACE(what);
        EXPECT_EQ(frame.current, &unit);
        EXPECT_EQ(unit.UsbSessionPurpose, 0);
        EXPECT_EQ(unit.SessionMode, 1);
        EXPECT_EQ(unit.Configuration().ConfigTimeoutTicks, 300);
    }
    void ExpectUsbSearch()
    {
        EXPECT_TRUE(Logged(frame, u"AutoConfig: Connect USB\r\n"));
        ASSERT_NE(unit.SerialThread, nullptr);
        EXPECT_EQ(unit.ComPortPath, u"\\\\.\\COM28");
        EXPECT_EQ(unit.PortSearchStepFlag, 1);
        EXPECT_TRUE(frame.timers.IsRunning(&unit));
        EXPECT_TRUE(frame.connects.empty());
    }

    // Ticks (bounded) until `done`, after the port search found the unit on
    // the pty and its configuration session started.
    template <class Done>
    void RunUntil(CSDevice& d, const SimulatedUnit& sim, Done done)
    {
        size_t taken = 0;
        for (int i = 0; i < 600 && !done(); ++i)
            RunTicks(host, d, frame, sim, 1, taken);
        EXPECT_TRUE(Logged(frame, u"USB[\\\\.\\COM28][115200] DETECTED.\r\n"));
        EXPECT_TRUE(Logged(frame, u"AutoConfig: Get Status\r\n"));
        EXPECT_FALSE(Logged(frame, u"USB connection not DETECTED.\r\n"));
        EXPECT_TRUE(done());
    }

    ScriptedDeviceUi ui;
    platform::TestClock clock;
    platform::TestTimerHost host{clock};
    DetectFrame frame{host};
    zvtest::PtyPair pty;
    CSDevice unit;
    Owner owner;
};

TEST_F(ConfigConnect, FirmwareQuestionFollowsTheOwnersBoxUnlessTheAnswerIsKept)
{
    struct Case {
        int askFirmware;
        int keep;
        int expected;
    } cases[] = {{0, 0, 0}, {1, 0, 1}, {1, 1, 0}, {0, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ask " << c.askFirmware << " keep " << c.keep);
        owner.askFirmware = c.askFirmware;
        unit.Configuration().FirmwareQuestionFlag = 7;
        unit.Configuration().ConnectUsbForConfig(&owner, c.keep);
        EXPECT_EQ(unit.Configuration().FirmwareQuestionFlag, c.expected);
        unit.Configuration().FirmwareQuestionFlag = 7;
        unit.Configuration().ConnectForConfigEdit(&owner, 1, c.keep);
        EXPECT_EQ(unit.Configuration().FirmwareQuestionFlag, c.expected);
        unit.Link().CloseConnection();
    }
}

TEST_F(ConfigConnect, ToolAndEditorOverUsbSearchTheUsbPortsWithAFreshTimeOut)
{
    unit.Configuration().ConnectUsbForConfig(&owner, 0);
    EXPECT_EQ(unit.ConfigWizard, &owner);
    ExpectSessionStarted("tool");
    ExpectUsbSearch();
    unit.Link().CloseConnection();

    for (int choice : {1, 2}) {
        SCOPED_TRACE(choice);
        unit.SessionMode = 5;
        unit.Configuration().ConfigTimeoutTicks = 0;
        frame.logLines.clear();
        unit.Configuration().ConnectForConfigEdit(&owner, choice, 0);
        EXPECT_EQ(unit.ConfigEditor, &owner);
        EXPECT_EQ(unit.Configuration().EditorConnectionChoice, choice);
        ExpectSessionStarted("editor");
        ExpectUsbSearch();
        unit.Link().CloseConnection();
    }
    EXPECT_TRUE(owner.calls.empty());
}

TEST_F(ConfigConnect, WithoutAnOwnerNothingStarts)
{
    unit.ConfigWizard = &owner;
    unit.ConfigEditor = &owner;
    unit.Configuration().ConnectUsbForConfig(nullptr, 0);
    unit.Configuration().ConnectForConfigEdit(nullptr, 0, 0);
    EXPECT_EQ(unit.ConfigWizard, nullptr);
    EXPECT_EQ(unit.ConfigEditor, nullptr);
    EXPECT_EQ(unit.SessionMode, 5);
    EXPECT_EQ(unit.Configuration().ConfigTimeoutTicks, 0);
    EXPECT_EQ(unit.SerialThread, nullptr);
    EXPECT_EQ(frame.current, nullptr);
    EXPECT_TRUE(frame.logLines.empty());
    EXPECT_TRUE(frame.connects.empty());
}

TEST_F(ConfigConnect, EditorOverIpConnectsToTheAsReadAddressOrEndsTheUnitOnce)
{
    struct Case {
        int choice;
        bool reachable;
        std::vector<std::string> calls;
    } cases[] = {
        {0, true, {}},
        {-1, true, {}},
        {0, false, {"terminated Can't connect to Device", "step"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "choice " << c.choice << (c.reachable ? " reachable" : " unreachable"));
        CSDevice d;
        d.SetOwner(&frame);
        d.DeviceType = 37;
        d.MainIPAddress = u"192.168.001.060";
        d.NewMainIPAddress = u"192.168.001.099";  // planned, not yet the unit's
        d.ReceivedText = u"stale";
        frame.connectResult = c.reachable;
        frame.connects.clear();
        frame.logLines.clear();
        owner.calls.clear();
        d.Configuration().ConnectForConfigEdit(&owner, c.choice, 0);
        EXPECT_EQ(d.Configuration().EditorConnectionChoice, c.choice);
        EXPECT_EQ(frame.current, &d);
        EXPECT_TRUE(Logged(frame, u"EditConfig: Connect IP\r\n"));
        EXPECT_FALSE(Logged(frame, u"AutoConfig: Connect USB\r\n"));
        EXPECT_EQ(frame.connects, std::vector<CString>{u"192.168.001.060:23"});
        EXPECT_TRUE(d.ReceivedText.IsEmpty());
        EXPECT_EQ(d.SerialThread, nullptr);
        EXPECT_EQ(owner.calls, c.calls);
        int failures = 0;
        for (const CString& l : frame.logLines)
            failures += l == u"[ts] Can't connect to Device (192.168.001.060).\r\n";
        EXPECT_EQ(failures, c.reachable ? 0 : 1);
        // A reached unit's controller session reads its status.
        EXPECT_EQ(Logged(frame, u"AutoConfig: Get Status\r\n"), c.reachable);
        EXPECT_EQ(d.Controller != nullptr, c.reachable);
        d.Link().CloseConnection();
        frame.current = nullptr;
    }
}

// The tool's unit keeps the controller link of its planned type: once the
// session is open its status is read.
TEST_F(ConfigConnect, UsbUnitIsFoundAndItsStatusReadForTheTool)
{
    SimulatedUnit sim(pty, 115200, false, 37, "ZV-NX470");
    sim.Model().SetIdentity(2);  // its application answers, not its bootloader
    CSDevice d;
    d.SetOwner(&frame);
    d.DeviceType = 37;
    AttachController(d);
    frame.trafficLog = 1;
    d.Configuration().ConnectUsbForConfig(&owner, 0);
    EXPECT_EQ(d.DeviceType, 0);  // identified afresh
    RunUntil(d, sim, [&] {
        std::lock_guard<std::mutex> lock(pty.Lock());
        const std::vector<std::string>& got = sim.Sim().Log();
        return got.size() == 2 && got[0] == "(OpenUB)" && got[1] == "STA";
    });
    EXPECT_EQ(d.Controller->SessionVariant, 2);
    EXPECT_EQ(d.ConfigWizard, &owner);
    d.Link().CloseConnection();
}

// The editor's unit comes without a controller link: its session opens
// with the unit's identity word.
TEST_F(ConfigConnect, UsbUnitIsFoundAndItsSessionOpensForTheEditor)
{
    SimulatedUnit sim(pty, 115200, false, 37, "ZV-NX470");
    sim.Model().SetIdentity(2);  // its application answers, not its bootloader
    CSDevice d;
    d.SetOwner(&frame);
    frame.trafficLog = 1;
    d.Configuration().ConnectForConfigEdit(&owner, 1, 0);
    RunUntil(d, sim, [&] { return d.Controller && d.Controller->SessionVariant == 2; });
    EXPECT_EQ(d.ConfigEditor, &owner);
    EXPECT_EQ(d.SessionMode, 2);
    d.Link().CloseConnection();
}

}  // namespace
