// A mosaic inserted into the frame's 4K switcher, in the test network: the
// switcher's console (its host unit, zvsim_mcconsole) gets the wall commands
// of every decoder over the switcher's own link, each NX5700 decoder's
// console gets its mosaic settings over the frame's TCP link, and the
// Devices pane's "Apply Selected Video Wall Configuration" sends the layout
// again through the switcher.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/framecommands.h"
#include "app/mainfrm.h"
#include "comm/tcpclient.h"
#include "device/csdevice.h"
#include "device/switchertables.h"
#include "platform/messages.h"
#include "tests/support/consolelog.h"
#include "tests/support/netguard.h"
#include "tests/support/peerready.h"
#include "tests/support/programfolders.h"
#include "tests/support/qtpump.h"
#include "tests/support/simprocess.h"
#include "ui/sprojectview.h"

namespace {

using zvtest::ConsoleLogLines;

class VideoWallsNet : public testing::Test {
protected:
    void SetUp() override
    {
        hosts = zvtest::NetnsHosts();
        ASSERT_GE(hosts.size(), 3u);
        folders.emplace(CString::FromUtf8(dir.path().toStdString() + "/"));
    }
    void TearDown() override
    {
        frame.reset();
        consoles.clear();
        folders.reset();
    }
    std::string Serve(size_t host, const char* type, const char* model)
    {
        const std::string log = dir.path().toStdString() + "/console" + std::to_string(host) + ".log";
        consoles.push_back(std::make_unique<zvtest::SimProcess>(
            hosts[host].ns, "zvsim_mcconsole", std::vector<std::string>{"--type", type, "--model", model, "--log", log}));
        EXPECT_TRUE(consoles.back()->Running());
        EXPECT_TRUE(zvtest::WaitTcpReady(hosts[host].addr, 23, 5000));
        return log;
    }
    CString Addr(size_t host) const { return CString::FromUtf8(hosts[host].addr); }

    QTemporaryDir dir;
    std::vector<zvtest::NetnsHost> hosts;
    std::optional<zvtest::ScopedProgramFolders> folders;
    std::vector<std::unique_ptr<zvtest::SimProcess>> consoles;
    std::unique_ptr<CMainFrame> frame;
    platform::CollectingTarget switcherWindow;
};

}  // namespace

TEST_F(VideoWallsNet, AMosaicReachesTheSwitcherAndItsDecodersAndIsAppliedAgain)
{
    const std::string switcherLog = Serve(0, "39", "ZV-NX5700ENC");
    const std::string leftLog = Serve(1, "40", "ZV-NX5700DEC");
    const std::string rightLog = Serve(2, "40", "ZV-NX5700DEC");
    frame = std::make_unique<CMainFrame>();
    ASSERT_EQ(frame->OnCreate(), 0);

    // The 4K switcher, online and in link mode, reached over its own link.
    CSDevice* sw = frame->Session().m_scan.GetSwitcher(1);
    ASSERT_NE(sw, nullptr);
    ASSERT_TRUE(CSwitcherTables(*sw).InitSwitcher(u"Hall", 1, 3, 1));
    sw->ScanLinked = 1;
    sw->ConnectionWork = 1;
    sw->MainIPAddress = Addr(0);
    sw->MainIPPort = u"23";
    auto* link = new CDeviceTcpClient;
    link->SetNotifyWindow(&switcherWindow);
    sw->TcpClient = link;
    ASSERT_TRUE(sw->Link().ConnectTcp());
    // Outputs 2 and 3 are the NX5700 decoders of the mosaic.
    for (size_t host : {1u, 2u}) {
        auto* decoder = new CSDevice;  // the frame's list owns it
        decoder->DeviceType = 40;
        decoder->SetOwner(frame->DeviceOwner());
        decoder->MainIPAddress = Addr(host);
        decoder->OwnIo.SysID = static_cast<int>(host) + 1;
        frame->Session().m_scan.m_arrDecoders.push_back(decoder);
        sw->Outputs[host]->IP = Addr(host);
    }

    auto* mosaic = new VideoWallInfo;
    mosaic->Name = u"Lobby";
    mosaic->MainFirst = 2;
    mosaic->MainHor = 1;
    mosaic->MainVer = 2;
    mosaic->MosaicType = 1;
    ASSERT_TRUE(CSwitcherTables(*sw).InsertVideoWall(mosaic));
    EXPECT_EQ(sw->Modified, 1);
    EXPECT_EQ(frame->Session().m_scan.m_arrDecoders[0]->DeviceName, u"Lobby");

    const std::vector<std::string> wallCommands = {
        "SPO02SWH01", "SPO02SWV02", "SPO02SWP01", "SPO02SI01", "SPO02VWE",
        "SPO03SWH01", "SPO03SWV02", "SPO03SWP02", "SPO03SI01", "SPO03VWE"};
    ASSERT_TRUE(zvtest::PumpUntil([&] { return ConsoleLogLines(switcherLog).size() >= wallCommands.size(); }, 5000));
    EXPECT_EQ(ConsoleLogLines(switcherLog), wallCommands);
    ASSERT_TRUE(zvtest::PumpUntil([&] { return ConsoleLogLines(rightLog).size() >= 2; }, 5000));
    EXPECT_EQ(ConsoleLogLines(leftLog), (std::vector<std::string>{"SPO0002MVW101,0,0,9999,9999,0",
                                                                  "SPO0002MVT1,2,1,10000,10000",
                                                                  "(SaveUN<Lobby           >)"}));
    EXPECT_EQ(ConsoleLogLines(rightLog),
              (std::vector<std::string>{"SPO0003MVW101,0,0,9999,9999,0", "SPO0003MVT1,2,2,10000,10000"}));
    // The frame's link was given back; the switcher's link is open again.
    EXPECT_FALSE(frame->Session().m_tcpLink.IsTcpConnected());
    EXPECT_TRUE(link->IsConnected());

    // The Devices pane's toolbar command, with the switcher as the controller.
    frame->Session().m_scan.m_pSelectedController = sw;
    ASSERT_TRUE(frame->DevicesView().OnToolbarCommand(ID_TB_APPLY_VIDEO_WALLS));
    const std::vector<std::string> layout = {
        "SPO0002MWH01", "SPO0002MWV02", "SPO0002MWP001", "SPO02SWH01", "SPO02SWV02", "SPO02SWP01", "SPO02SI01",
        "SPO02VWE",     "SPO0003MWH01", "SPO0003MWV02", "SPO0003MWP002", "SPO03SWH01", "SPO03SWV02", "SPO03SWP02",
        "SPO03SI01",    "SPO03VWE"};
    const size_t before = wallCommands.size();
    ASSERT_TRUE(zvtest::PumpUntil([&] { return ConsoleLogLines(switcherLog).size() >= before + layout.size(); }, 5000));
    const std::vector<std::string> all = ConsoleLogLines(switcherLog);
    EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<long>(before), all.end()), layout);
    // The decoders heard nothing more.
    EXPECT_EQ(ConsoleLogLines(rightLog).size(), 2u);

    // Another controller selected: the command sends nothing, so the next
    // line the console logs is a marker sent after it.
    frame->Session().m_scan.m_pSelectedController = nullptr;
    frame->SystemFiles().ApplyVideoWallLayouts();
    ASSERT_EQ(sw->Link().SendCommand(u"SPO99VWE\r\n"), 1);
    ASSERT_TRUE(zvtest::PumpUntil([&] { return ConsoleLogLines(switcherLog).size() > before + layout.size(); }, 5000));
    EXPECT_EQ(ConsoleLogLines(switcherLog).back(), "SPO99VWE");
    EXPECT_EQ(ConsoleLogLines(switcherLog).size(), before + layout.size() + 1);
}
