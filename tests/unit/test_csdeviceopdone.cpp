// Operation completion: written values become the as-read values, and the
// restarts and address moves end with a countdown and a reconnection.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "device/devicefirmwareload.h"
#include "tests/support/devicetestsupport.h"
#include "tests/support/ptypair.h"

namespace {

// Counts or lists the refreshes a completion asks for and returns from a countdown at once, so no
// test waits in real time. The kind and rescan checks sit in the override and therefore apply to
// each countdown these tests trigger.
class CompletionFrame : public RecordingFrame {
public:
    void RefreshDeviceTree(CSDevice* device) override { trees.push_back(device); }
    void RefreshIpSystemSwitcher() override { ++switchers; }
    void InvalidateCanvas() override { ++canvas; }
    void RunWaitCountdown(int kind, int seconds, bool rescanUsb) override
    {
        EXPECT_EQ(kind, 1);
        EXPECT_FALSE(rescanUsb);
        countdowns.push_back(seconds);
    }
    std::vector<CSDevice*> trees;
    int switchers = 0;
    int canvas = 0;
    std::vector<int> countdowns;
};

// Swaps in a counting title role and a recording link at construction, so title updates and poll
// timer starts can be checked without a window or a running timer.
class CompletionDevice : public CSDevice {
public:
    CompletionDevice()
    {
        SetModelTitleRole(std::make_unique<CountedTitle>(*this, titles));
        SetLink(std::make_unique<CompletionLink>(*this));
    }
    struct CompletionLink : CDeviceLink {
        explicit CompletionLink(CompletionDevice& d) : CDeviceLink(d), device(d) {}
        // Keeps the requested interval instead of starting a timer. The tests use it to tell the
        // reconnection paths apart: 0.01 after a network reopening, 0.02 after a serial one.
        void StartPollTimer(double seconds) override { device.pollTimers.push_back(seconds); }
        CompletionDevice& device;
    };
    std::vector<double> pollTimers;
    int titles = 0;
};

// Records the bootloader steps the device hands on to its firmware load.
class RecordingLoad : public CDeviceFirmwareLoad {
public:
    // The list is held by reference and belongs to the test body, while the fixture's device keeps
    // this object longer. No bootloader step may be reported after the test body has returned.
    RecordingLoad(CSDevice& device, std::vector<std::string>& calls) : CDeviceFirmwareLoad(device), m_calls(calls) {}
    void StartBootloaderDownload() override { m_calls.push_back("download"); }
    void OnJumpToBootloaderDone() override { m_calls.push_back("in bootloader"); }
    void OnJumpToApplicationDone() override { m_calls.push_back("in application"); }

private:
    std::vector<std::string>& m_calls;
};

// The frame is declared before the device, so it is destroyed after it and the owner pointer given
// in SetUp stays valid for the device's whole life.
class OperationDoneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        d.SetOwner(&frame);
        d.DeviceType = 37;
        d.ConnectionKind = 3;
        d.MainIPAddress = u"192.168.1.20";
        controller = AttachController(d);
        // The value -1 is the baseline for "nothing queued". Tests then see 1 or 4 when a
        // completion starts a new session, or -1 when it doesn't.
        controller->PendingAction = -1;
    }
    CompletionFrame frame;
    CompletionDevice d;
    ScriptedDeviceUi ui;
    DeviceController* controller = nullptr;
};

}  // namespace

// Each row sets a New... field, reports the operation as done and expects the value in the as-read
// field. The device is shared by all rows, so rows aiming at the same field need different values:
// operations 18 and 149 both fill MainMAC, and the endings 55 and 56 keep the second from passing
// on the first one's copy.
TEST_F(OperationDoneTest, WritesCopyTheWorkingValueIntoTheAsReadOne)
{
    struct Row {
        int operation;
        // For the per-port operations this is the row index. Operation 79 is split by it: 0 copies
        // into Main_APIPort, while 2 copies into APIPort[2].
        int parameter;
        std::function<void(CSDevice&)> edit;
        std::function<bool(const CSDevice&)> copied;
    };
    const Row rows[] = {
        {18, 0, [](CSDevice& x) { x.NewMainMAC = u"00:11:22:33:44:55"; }, [](const CSDevice& x) { return x.MainMAC == u"00:11:22:33:44:55"; }},
        {149, 0, [](CSDevice& x) { x.NewMainMAC = u"00:11:22:33:44:56"; }, [](const CSDevice& x) { return x.MainMAC == u"00:11:22:33:44:56"; }},
        {134, 0, [](CSDevice& x) { x.NewVideoMAC = u"0A:0B:0C:0D:0E:0F"; }, [](const CSDevice& x) { return x.VideoMAC == u"0A:0B:0C:0D:0E:0F"; }},
        {24, 0, [](CSDevice& x) { x.NewMainIPAddress = u"10.0.0.7"; }, [](const CSDevice& x) { return x.MainIPAddress == u"10.0.0.7"; }},
        {141, 0, [](CSDevice& x) { x.NewMainIPMask = u"255.0.0.0"; }, [](const CSDevice& x) { return x.MainIPMask == u"255.0.0.0"; }},
        {21, 0, [](CSDevice& x) { x.NewMainIPGateway = u"10.0.0.1"; }, [](const CSDevice& x) { return x.MainIPGateway == u"10.0.0.1"; }},
        {140, 0, [](CSDevice& x) { x.NewMainIPPort = u"2323"; }, [](const CSDevice& x) { return x.MainIPPort == u"2323"; }},
        {136, 0, [](CSDevice& x) { x.NewDeviceName = u"Bar"; }, [](const CSDevice& x) { return x.DeviceName == u"Bar"; }},
        {71, 0, [](CSDevice& x) { x.NewNdValue = 1; }, [](const CSDevice& x) { return x.NdValue == 1; }},
        {73, 0, [](CSDevice& x) { x.NewControl_Mode = 2; }, [](const CSDevice& x) { return x.Control_Mode == 2; }},
        {77, 0, [](CSDevice& x) { x.NewPcValue = 4; }, [](const CSDevice& x) { return x.PcValue == 4; }},
        {138, 0, [](CSDevice& x) { x.NewSystemID = 12; }, [](const CSDevice& x) { return x.SystemID == 12; }},
        {112, 0, [](CSDevice& x) { x.NewExpInputsNum = 9; }, [](const CSDevice& x) { return x.ExpInputsNum == 9; }},
        {92, 0, [](CSDevice& x) { x.NewExpOutputsNum = 5; }, [](const CSDevice& x) { return x.ExpOutputsNum == 5; }},
        {114, 0, [](CSDevice& x) { x.NewExpDevicesNum = 3; }, [](const CSDevice& x) { return x.ExpDevicesNum == 3; }},
        {55, 2, [](CSDevice& x) { x.NewLevel[2] = 6; }, [](const CSDevice& x) { return x.Level[2] == 6; }},
        {116, 1, [](CSDevice& x) { x.NewPortMode[1] = 3; }, [](const CSDevice& x) { return x.PortMode[1] == 3; }},
        {79, 0, [](CSDevice& x) { x.NewMain_APIPort = 4600; }, [](const CSDevice& x) { return x.Main_APIPort == 4600; }},
        {79, 2, [](CSDevice& x) { x.NewAPIPort[2] = 4601; }, [](const CSDevice& x) { return x.APIPort[2] == 4601; }},
        {119, 3, [](CSDevice& x) { x.NewTxGID[3] = 44; }, [](const CSDevice& x) { return x.TxGID[3] == 44; }},
        {83, 3, [](CSDevice& x) { x.NewRxGID[3] = 45; }, [](const CSDevice& x) { return x.RxGID[3] == 45; }},
        {85, 2, [](CSDevice& x) { x.NewRSBaudrate[2] = 9600; x.NewRSLength[2] = 7; x.NewRSParity[2] = 2; x.NewRSStop[2] = 2; },
         [](const CSDevice& x) { return x.RSBaudrate[2] == 9600 && x.RSLength[2] == 7 && x.RSParity[2] == 2 && x.RSStop[2] == 2; }},
        {122, 1, [](CSDevice& x) { x.NewRSLength[1] = 5; }, [](const CSDevice& x) { return x.RSLength[1] == 5; }},
        {115, 1, [](CSDevice& x) { x.NewAPIMode[1] = 3; }, [](const CSDevice& x) { return x.APIMode[1] == 3; }},
        {125, 2, [](CSDevice& x) { x.NewIRType[2] = 1; }, [](const CSDevice& x) { return x.IRType[2] == 1; }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.operation);
        // Cleared for each row so that the check below demands exactly one refresh from this
        // completion.
        frame.refreshed.clear();
        r.edit(d);
        d.Link().OnResetCommandDone(r.operation, r.parameter);
        EXPECT_TRUE(r.copied(d));
        EXPECT_EQ(frame.refreshed, std::vector<CSDevice*>{&d});
    }
    // Plain writes neither restart the unit nor reopen its session, so no countdown ran and the
    // baseline is untouched.
    EXPECT_TRUE(frame.countdowns.empty());
    EXPECT_EQ(controller->PendingAction, -1);
}

TEST_F(OperationDoneTest, PerPortWritesOutsideThePortRowsCopyNothing)
{
    d.NewAPIPort[0] = 1;
    // These are the nearest indices on either side of the valid range 0 to DEVICE_PORT_ROWS - 1.
    // The missing refresh is the sign that the completion stopped before copying.
    for (int port : {-1, DEVICE_PORT_ROWS}) {
        d.Link().OnResetCommandDone(79, port);
        d.Link().OnResetCommandDone(85, port);
        d.Link().OnResetCommandDone(125, port);
    }
    EXPECT_TRUE(frame.refreshed.empty());
    d.Link().OnResetCommandDone(4, 0);  // a read: nothing to copy
    d.Link().OnResetCommandDone(999, 0);
    EXPECT_TRUE(frame.refreshed.empty());
}

TEST_F(OperationDoneTest, SaveIPAndSaveUNRefreshTreesAndTitle)
{
    // This equals the address from SetUp, so the completion sees no change. The tree and title are
    // still refreshed, but the switcher count stays at 0.
    d.NewMainIPAddress = u"192.168.1.20";
    d.Link().OnResetCommandDone(19, 0);  // unchanged address: tree and title, no switcher refresh
    EXPECT_EQ(frame.trees, std::vector<CSDevice*>{nullptr});
    EXPECT_EQ(frame.switchers, 0);
    EXPECT_EQ(d.titles, 1);
    // A new name takes the path that also refreshes the switcher, which brings the tree count to 2
    // and the switcher count to 1.
    d.NewDeviceName = u"Other name";
    d.Link().OnResetCommandDone(33, 0);
    EXPECT_EQ(frame.trees.size(), 2u);
    EXPECT_EQ(frame.switchers, 1);
    EXPECT_EQ(d.titles, 2);
    d.NewMainIPMask = u"255.255.0.0";
    d.Link().OnResetCommandDone(20, 0);  // neither an address nor a name: no tree
    EXPECT_EQ(frame.trees.size(), 2u);
    EXPECT_EQ(d.titles, 2);
    // Three completions give three canvas repaints, so the mask write repaints as well although it
    // leaves tree and title alone.
    EXPECT_EQ(frame.canvas, 3);
}

// The version and release date come from the firmware held in the device, not from a New... field.
// The number is built from the text as major * 10000 + minor * 100 + patch, so 2.1.3 becomes
// 20103.
TEST_F(OperationDoneTest, SaveAVAndSaveRDTakeTheHeldFirmware)
{
    d.FirmwareVersion = u"2.1.3";
    d.FirmwareRelease = u"2026-03-01";
    d.Link().OnResetCommandDone(10, 0);
    d.Link().OnResetCommandDone(11, 0);
    EXPECT_EQ(d.MainVersion, u"2.1.3");
    EXPECT_EQ(d.MainVersionNumber, 20103);
    EXPECT_EQ(d.ReleaseDate, u"2026-03-01");
}

TEST_F(OperationDoneTest, SystemIdCountdownOnlyOutsideTheNetworkWrite)
{
    d.NewSystemID = 3;
    // The flag works once: the first completion copies the ID, skips the countdown and clears the
    // flag. The second completion finds it at 0 and runs the 10-second countdown.
    d.SystemIdCountdownFlag = 1;
    d.Link().OnResetCommandDone(32, 0);
    EXPECT_EQ(d.SystemID, 3);
    EXPECT_TRUE(frame.countdowns.empty());
    EXPECT_EQ(d.SystemIdCountdownFlag, 0);
    d.Link().OnResetCommandDone(32, 0);
    EXPECT_EQ(frame.countdowns, std::vector<int>{10});
}

// The other half of the flag's life: queueing the network settings sets it, so that the system ID
// completion within that queue does not start a countdown of its own.
TEST_F(OperationDoneTest, NetworkWriteQueueMarksTheSystemIdCountdown)
{
    d.DeviceType = 39;
    controller->TypeCode = 39;
    d.NewMainIPAddress = u"192.168.1.21";  // the unit has been read
    d.DeviceName = d.NewDeviceName = u"Unit";
    controller->QueueWriteNetworkSettings();
    ASSERT_FALSE(PendingEntries(*controller).empty());
    // The previous test shows how the completion uses up this mark.
    EXPECT_EQ(d.SystemIdCountdownFlag, 1);
}

TEST_F(OperationDoneTest, FactoryDefaultSetsTheFactoryAddressAndReconnects)
{
    d.Link().OnResetCommandDone(144, 0);
    EXPECT_EQ(d.MainIPAddress, u"192.168.1.50");
    EXPECT_EQ(d.NewMainIPAddress, u"192.168.1.50");
    EXPECT_EQ(frame.countdowns, std::vector<int>{30});
    EXPECT_EQ(d.pollTimers, std::vector<double>{0.01});
    ASSERT_FALSE(frame.connects.empty());
    EXPECT_EQ(frame.connects.back(), u"192.168.1.50:23");
    // Here the session restarts with action 1, unlike the address moves below, which leave 4 for
    // the same device type.
    EXPECT_EQ(controller->PendingAction, 1);
    EXPECT_GE(frame.disconnects, 1);

    struct Row {
        int type;
        int version;
        const char16_t* address;
    };
    // Type 32 also depends on the firmware: 10909 (1.9.9) gives .239 and 20000 (2.0.0) gives .238.
    // The rows for 34 and 24 expect the address they started with.
    for (const Row r : {Row{32, 10909, u"192.168.1.239"}, Row{32, 20000, u"192.168.1.238"}, Row{40, 0, u"192.168.1.100"},
                        Row{5, 0, u"192.168.0.239"}, Row{28, 0, u"192.168.1.239"}, Row{35, 0, u"192.168.1.101"},
                        Row{36, 0, u"192.168.1.201"}, Row{34, 0, u"192.168.1.20"}, Row{24, 0, u"192.168.1.20"}}) {
        d.DeviceType = r.type;
        d.MainVersionNumber = r.version;
        // Both copies go back to the starting address, so a result left by the previous row can't
        // satisfy this one.
        d.MainIPAddress = d.NewMainIPAddress = u"192.168.1.20";
        d.Link().OnResetCommandDone(144, 0);
        EXPECT_EQ(d.MainIPAddress, r.address) << r.type;
        EXPECT_EQ(d.NewMainIPAddress, r.address) << r.type;
    }
}

// The wait depends on operation, device type and, for type 39, SpecControl: operation 23 waits 50
// seconds with 1 but 15 with 0. A changed duration must be updated in the row that combines them.
TEST_F(OperationDoneTest, RestartCountdowns)
{
    struct Row {
        int operation;
        int type;
        int variant;
        int seconds;
    };
    const Row rows[] = {
        {143, 34, 0, 15}, {145, 10, 0, 30}, {143, 37, 0, 30}, {143, 32, 0, 30}, {25, 12, 0, 60},
        {25, 27, 0, 60},  {23, 39, 1, 50},  {23, 39, 0, 15},  {23, 31, 0, 20}, {143, 11, 0, 5},
    };
    for (const Row& r : rows) {
        // Each row must produce a single countdown, so those of earlier rows are dropped first.
        frame.countdowns.clear();
        d.DeviceType = r.type;
        d.SpecControl = r.variant;
        d.Link().OnResetCommandDone(r.operation, 0);
        EXPECT_EQ(frame.countdowns, std::vector<int>{r.seconds}) << r.operation << " " << r.type;
    }
}

// An address write that leaves the old subnet still copies all network values, but must not try to
// connect, and no poll timer starts.
TEST_F(OperationDoneTest, AddressMoveOutOfTheSubnetIsNotReconnected)
{
    d.MainIPAddress = u"192.168.1.20";
    d.NewMainIPAddress = u"192.168.2.20";
    d.NewMainIPMask = u"255.255.0.0";
    d.NewMainIPGateway = u"192.168.2.1";
    d.NewMainIPPort = u"24";
    d.NewNdValue = 1;
    d.Link().OnResetCommandDone(25, 0);
    EXPECT_EQ(d.MainIPAddress, u"192.168.2.20");
    EXPECT_EQ(d.MainIPMask, u"255.255.0.0");
    EXPECT_EQ(d.MainIPGateway, u"192.168.2.1");
    EXPECT_EQ(d.MainIPPort, u"24");
    EXPECT_EQ(d.NdValue, 1);
    EXPECT_TRUE(frame.connects.empty());
    EXPECT_TRUE(d.pollTimers.empty());
    // An AV-over-IP unit's session reopens with the reading of its network.
    EXPECT_EQ(controller->PendingAction, 4);
    EXPECT_EQ(frame.trees.back(), &d);

    // Inside the subnet it is reconnected at its new address.
    d.NewMainIPAddress = u"192.168.2.30";
    d.Link().OnResetCommandDone(23, 0);
    ASSERT_EQ(frame.connects.size(), 1u);
    EXPECT_EQ(frame.connects[0], u"192.168.2.30:24");
}

TEST_F(OperationDoneTest, WithoutAFrameTheRestartWaitsItsFixedTime)
{
    // This device has no owner, so there is no frame to show a countdown. The wait goes through
    // the scripted UI instead, which records it in milliseconds.
    CompletionDevice alone;
    alone.DeviceType = 34;
    alone.ConnectionKind = 3;
    alone.Link().OnResetCommandDone(143, 0);
    alone.DeviceType = 11;
    alone.Link().OnResetCommandDone(143, 0);
    alone.Link().OnResetCommandDone(30, 0);
    // 15 seconds for type 34 and 5 for type 11 match the countdown table, multiplied by 1000.
    // Operation 30 waits 30 seconds here, against 50 in the video test with a frame.
    EXPECT_EQ(ui.waits, (std::vector<int>{15000, 5000, 30000}));
}

TEST_F(OperationDoneTest, SerialLinkIsClosedAndAFailedReopenIsLogged)
{
    std::vector<std::string> log;
    auto* thread = new LoggingCommThread(log);
    thread->m_Connected = true;
    // The device takes over the thread and deletes it during the completion, as the log shows, so
    // the local pointer must not be used after that call.
    d.SerialThread = thread;
    d.ConnectionKind = 0;
    d.ComPortPath = u"/nonexistent/zv-port";
    // The order matters: the port is closed before the old thread is deleted. The path does not
    // exist, so the reopening that follows has to fail.
    d.Link().OnResetCommandDone(143, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"close port", "delete serial thread"}));
    ASSERT_NE(d.SerialThread, nullptr);  // made again for the reopening
    EXPECT_FALSE(d.SerialThread->IsConnected());
    // The poll timer is started even though the port could not be opened; only the controller's
    // action is held back.
    EXPECT_EQ(d.pollTimers, std::vector<double>{0.02});
    ASSERT_FALSE(frame.logLines.empty());
    EXPECT_EQ(frame.logLines.back(), u"[ts] USB connection was not  DETECTED.\r\n");
    EXPECT_EQ(controller->PendingAction, -1);  // no session on a closed port

    // The same failure on link kind 2, where the port is chosen by index instead of path. The log
    // line names RS232 instead of USB.
    d.ConnectionKind = 2;
    d.ComPortIndex = 40;  // no such port
    d.Link().OnResetCommandDone(30, 0);
    EXPECT_EQ(frame.logLines.back(), u"[ts] RS232 connection was not  DETECTED.\r\n");
    EXPECT_EQ(controller->PendingAction, -1);
}

// Operation 30 copies the valid flag, address, mask and gateway of the video side as one block. It
// then runs a 50-second countdown and reconnects once, leaving action 4 for this device type.
TEST_F(OperationDoneTest, VideoNetworkChangeCopiesTheVideoBlock)
{
    d.NewVideoValid = 0;
    d.NewVideoIPAddress = u"169.254.3.4";
    d.NewVideoIPMask = u"255.255.0.0";
    d.NewVideoIPGateway = u"169.254.0.1";
    d.Link().OnResetCommandDone(30, 0);
    EXPECT_EQ(d.VideoValid, 0);
    EXPECT_EQ(d.VideoIPAddress, u"169.254.3.4");
    EXPECT_EQ(d.VideoIPMask, u"255.255.0.0");
    EXPECT_EQ(d.VideoIPGateway, u"169.254.0.1");
    EXPECT_EQ(frame.countdowns, std::vector<int>{50});
    EXPECT_EQ(controller->PendingAction, 4);
    EXPECT_EQ(frame.connects.size(), 1u);
}

TEST_F(OperationDoneTest, UsbUnitIsReopenedOnItsPortAfterARestart)
{
    // A pseudo-terminal takes the place of the USB port, so the reopening really succeeds, in
    // contrast to the missing path in the serial test.
    zvtest::PtyPair pty;
    // The test must stop here if the pair could not be made, since the steps below need its slave
    // path.
    ASSERT_TRUE(pty.Ok());
    d.DeviceType = 11;  // not an AV-over-IP unit: the whole configuration is read again
    d.ConnectionKind = 0;
    d.ComPortPath = CString::FromUtf8(pty.SlavePath());
    d.Link().OnResetCommandDone(145, 0);
    ASSERT_NE(d.SerialThread, nullptr);
    EXPECT_TRUE(d.SerialThread->IsConnected());
    EXPECT_EQ(d.pollTimers, std::vector<double>{0.02});
    EXPECT_EQ(frame.countdowns, std::vector<int>{30});
    EXPECT_EQ(controller->PendingAction, 1);
    // Success leaves no line of its own to compare, so the check is that no log line carries the
    // failure text.
    for (const CString& line : frame.logLines)
        EXPECT_EQ(line.Find(u"DETECTED"), -1);
    EXPECT_TRUE(frame.connects.empty());
    // The pair is local and the device belongs to the fixture, so the port is closed while its
    // other end still exists.
    d.SerialThread->ClosePort();
}

// The completions are forwarded in the order they arrive: jump to the bootloader, download, jump
// back to the application. The recording subclass replaces all three steps, so no firmware is
// transferred.
TEST_F(OperationDoneTest, BootloaderCompletionsReachTheFirmwareLoadTheDeviceHolds)
{
    std::vector<std::string> calls;
    d.SetFirmwareLoad(std::make_unique<RecordingLoad>(d, calls));
    d.Link().OnResetCommandDone(MC_OP_JUMP_BP, 0);
    d.Link().OnResetCommandDone(MC_OP_DOWN_FW, 0);
    d.Link().OnResetCommandDone(MC_OP_JUMP_AP, 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"in bootloader", "download", "in application"}));
}
