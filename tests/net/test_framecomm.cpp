// The frame's own communication objects in the test network: creation takes
// this host's adapter, and the ports and links the frame holds post to it, on
// the UI thread, until they are closed with the frame.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/mainfrm.h"
#include "device/csdevice.h"
#include "comm/mc_controller.h"
#include "comm/mc_operations.h"
#include "platform/folders.h"
#include "platform/messages.h"
#include "platform/resources.h"
#include "tests/support/programfolders.h"
#include "tests/support/netguard.h"
#include "tests/support/qtpump.h"
#include "tests/support/unitsim.h"

using zvtest::PumpUntil;
using zvtest::SimUnit;

namespace {

const BYTE kProbe[] = {'n', 'a', 'm', 'e', '=', 'Z', 'V', '-', 'N', 'X', '4', '7', '0'};

struct Seen {
    UINT message = 0;
    WPARAM wParam = 0;
    bool onUiThread = false;
};

class FrameNet : public testing::Test {
protected:
    void SetUp() override
    {
        hosts = zvtest::NetnsHosts();
        ASSERT_GE(hosts.size(), 2u);
        const CString folder = CString::FromUtf8(dir.path().toStdString() + "/");
        folders.emplace(folder);
    }
    void Create()
    {
        frame = std::make_unique<CMainFrame>();
        frame->SetFrameMessageProbe([this](UINT m, WPARAM w, LPARAM) {
            seen.push_back({m, w, std::this_thread::get_id() == uiThread});
        });
        ASSERT_EQ(frame->OnCreate(), 0);
    }
    void TearDown() override
    {
        frame.reset();
        folders.reset();
    }
    int Count(UINT message) const
    {
        int n = 0;
        for (const Seen& s : seen)
            n += s.message == message ? 1 : 0;
        return n;
    }
    bool AllOnUiThread() const
    {
        for (const Seen& s : seen)
            if (!s.onUiThread)
                return false;
        return true;
    }

    QTemporaryDir dir;
    std::vector<zvtest::NetnsHost> hosts;
    std::optional<zvtest::ScopedProgramFolders> folders;
    std::unique_ptr<CMainFrame> frame;
    std::vector<Seen> seen;
    std::thread::id uiThread = std::this_thread::get_id();
};

}  // namespace

TEST_F(FrameNet, CreationTakesThisHostsAdapterForThePacketHeader)
{
    Create();
    ASSERT_EQ(zvtest::NetnsSelfAddr(), "10.77.0.10");
    ASSERT_EQ(frame->Adapters().size(), 1u);  // loopback is not an adapter
    EXPECT_EQ(frame->Adapters()[0]->IpAddress, u"10.77.0.10");
    EXPECT_EQ(frame->Adapters()[0]->AdapterName, u"zv0");
    EXPECT_EQ(frame->Session().m_scan.m_strScannedNetwork, u"010.077.000.010");
    EXPECT_EQ(frame->Session().m_netScan.GetNetworkPrefix(), u"10.77.0.");
    const BYTE header[] = {10, 77, 0, 10, 0x23, 0x2A};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(frame->Session().m_cmdQueue.GetPacketBuffer()[8 + i], header[i]) << i;
    // Creation opens nothing.
    EXPECT_FALSE(frame->UdpScanPort().IsOpen());
    EXPECT_FALSE(frame->AvoipCmdPort().IsListening());
}

TEST_F(FrameNet, DiscoveryRepliesReachTheFrameOnTheUiThread)
{
    Create();
    SimUnit unit(hosts[0], {"--product", "ZV-NX470DEC7", "--name", "Lobby", "--id", "12"});
    ASSERT_TRUE(unit.Ready());
    CUdpScanPort& port = frame->UdpScanPort();
    port.SetLocalAddress(frame->Session().m_scan.m_strScannedNetwork);
    ASSERT_TRUE(port.Open());  // opens only because creation gave it the frame
    ASSERT_TRUE(port.SendTo(u"", SCAN_PROBE_PORT, kProbe, 13));
    ASSERT_TRUE(PumpUntil([&] { return Count(platform::WM_SCANPORT_DATA) >= 1; }, 5000));
    EXPECT_TRUE(AllOnUiThread());
    // The frame is destroyed with the port open and its thread running (TearDown).
}

TEST_F(FrameNet, SharedTcpLinkPostsDataAndIsClosedWithTheFrame)
{
    Create();
    SimUnit unit(hosts[1], {"--console", "normal", "--console-model", "ZV-NX470DEC", "--name", "Lobby"});
    ASSERT_TRUE(unit.Ready());
    CTcpClient& link = frame->TcpClient();
    link.SetHostAddress(CString(unit.Addr()));
    link.SetPort(23);
    ASSERT_TRUE(link.Connect());
    ASSERT_TRUE(link.Send(std::string("STA\r")));
    ASSERT_TRUE(PumpUntil([&] { return Count(platform::WM_TCPCLIENT_DATA) >= 1; }, 5000));
    EXPECT_TRUE(AllOnUiThread());
    const Seen first = seen.front();
    EXPECT_GE(first.wParam, 1u);
    EXPECT_LE(first.wParam, 1024u);
    frame.reset();  // the link is still up: the frame's destruction closes and joins it
}

TEST_F(FrameNet, ConsoleRepliesReachTheSelectedDeviceThroughTheFrameLink)
{
    Create();
    SimUnit unit(hosts[1], {"--console", "normal", "--console-model", "ZV-NX470DEC", "--name", "Lobby"});
    ASSERT_TRUE(unit.Ready());
    auto device = std::make_unique<CSDevice>();
    // A status read in flight for a model without a prompt: the reply parser
    // keeps every byte that reaches it.
    device->Controller = new DeviceController(device.get(), 7);
    device->Controller->CurrentOp = MC_OP_STA;
    device->MainIPAddress = CString(unit.Addr());
    frame->Session().m_scan.m_pSelectedDevice = device.get();
    frame->Service().m_bTrafficDetail = 1;
    ASSERT_TRUE(frame->DeviceOwner()->Link().ConnectTcp(CString(unit.Addr()), u"23"));
    EXPECT_TRUE(frame->Session().m_tcpLink.IsTcpConnected());
    EXPECT_EQ(frame->Session().m_tcpLink.SendToDevice(u"STA\r"), 1);
    ASSERT_TRUE(PumpUntil([&] { return !device->Controller->PromptText.IsEmpty(); }, 5000));
    const std::string log = frame->Session().m_log.m_strLog.ToUtf8();
    EXPECT_NE(log.find("T(" + unit.Addr() + ")[4]<< STA"), std::string::npos) << log;
    ASSERT_TRUE(PumpUntil([&] { return frame->Session().m_log.m_strLog.ToUtf8().find("R(" + unit.Addr() + ")[") != std::string::npos; }, 5000));
    frame->Session().m_scan.m_pSelectedDevice = nullptr;
    frame->DeviceOwner()->Link().DisconnectTcp();
    EXPECT_FALSE(frame->Session().m_tcpLink.IsTcpConnected());
}

TEST_F(FrameNet, SavedAddressChoosesAmongTheAdapters)
{
    // A second address on this host's link, inside the private namespace only.
    ASSERT_EQ(std::system("ip addr add 10.77.0.99/24 dev zv0"), 0);
    struct Remove {
        ~Remove() { (void)std::system("ip addr del 10.77.0.99/24 dev zv0"); }
    } remove;
    const std::string ini = dir.filePath("ZVMS_Pro.ini").toStdString();
    for (const char* lastIp : {"010.077.000.099", "10.77.0.55"}) {
        std::ofstream(ini, std::ios::trunc) << "[Project]\nlast_ip=" << lastIp << "\n";
        seen.clear();
        Create();
        ASSERT_EQ(frame->Adapters().size(), 2u);
        EXPECT_EQ(frame->Adapters()[1]->IpAddress, u"10.77.0.99");
        // The saved address when it names an adapter, else the first adapter.
        EXPECT_EQ(frame->Session().m_scan.m_strScannedNetwork, CString(lastIp[0] == '0' ? "010.077.000.099" : "010.077.000.010")) << lastIp;
        EXPECT_EQ(frame->Session().m_cmdQueue.GetPacketBuffer()[11], lastIp[0] == '0' ? 99 : 10);
        frame.reset();
    }
}
