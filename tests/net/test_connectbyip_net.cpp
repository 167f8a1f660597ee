// Command 494 "IP Address" on the real main frame against a simulated console
// (zvsim_mcconsole) in a host namespace of the test network: the address is
// entered in the dialog, the frame's poll timer drives the detection, and the
// unit ends identified in the Devices pane; a console that accepts the link
// and never answers is reported and its poll timer stops.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/mainfrm.h"
#include "comm/mc_controller.h"
#include "device/csdevice.h"
#include "dialogs/dialogenterip.h"
#include "scan/scanfile.h"
#include "tests/support/netguard.h"
#include "tests/support/programfolders.h"
#include "tests/support/qtpump.h"
#include "tests/support/scaledtimers.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/simprocess.h"
#include "tests/support/waitfor.h"

namespace {

bool Listening(const std::string& address, int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, address.c_str(), &sa.sin_addr);
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0;
    close(fd);
    return ok;
}

bool PaneShows(QTreeWidget* tree, const std::string& part)
{
    if (!tree)
        return false;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->text(0).toStdString().find(part) != std::string::npos)
            return true;
    return false;
}

class ConnectByIpNet : public testing::Test {
protected:
    void SetUp() override
    {
        hosts = zvtest::NetnsHosts();
        ASSERT_GE(hosts.size(), 1u);
        folders.emplace(CString::FromUtf8(dir.path().toStdString() + "/"));
        frame = std::make_unique<CMainFrame>();
        ASSERT_EQ(frame->OnCreate(), 0);
    }
    void TearDown() override
    {
        frame.reset();
        console.reset();
        folders.reset();
    }
    void StartConsole(std::vector<std::string> args)
    {
        console = std::make_unique<zvtest::SimProcess>(hosts[0].ns, "zvsim_mcconsole", args);
        ASSERT_TRUE(console->Running());
        ASSERT_TRUE(zvtest::WaitFor([&] { return Listening(hosts[0].addr, 23); }, 5000, 20));
    }
    // Runs "IP Address" with the console's address typed into the dialog.
    void ConnectByIp()
    {
        zvtest::ScriptedPrompts prompts;
        prompts.DriveDialog(IDD_ENTER_IP, [&](platform::ModalDialog& d) {
            EXPECT_TRUE(d.TypeItemText(IDC_ENTERIP_ADDRESS, CString(hosts[0].addr)));
            EXPECT_TRUE(d.ClickItem(IDOK));
        });
        EXPECT_TRUE(frame->OnCmdMsg(494));
        ASSERT_EQ(prompts.Prompts().size(), 1u);
        EXPECT_EQ(prompts.Prompts()[0].result, IDOK);
    }
    // A new frame started with a scan file of two encoders and two decoders
    // ("Enc0", "Dec1", ... at loopback addresses).
    void RestartWithScan()
    {
        const CString name = ScanFileNameFor(frame->Session().m_scan.m_strScannedNetwork);
        frame.reset();
        const std::string scans = dir.path().toStdString() + "/Scans";
        std::filesystem::create_directories(scans);
        std::ofstream(scans + "/" + name.ToUtf8(), std::ios::binary)
            << R"({"Devices":[],"ScanTypeNum":1,"nx2800tx_num":2,"nx2800tx_devs":[)"
            << R"({"name":"Enc0","ip_addr":"127.0.0.1"},{"name":"Enc1","ip_addr":"127.0.0.2"}],)"
            << R"("nx2800rx_num":2,"nx2800rx_devs":[)"
            << R"({"name":"Dec0","ip_addr":"127.0.1.1"},{"name":"Dec1","ip_addr":"127.0.1.2"}]})";
        frame = std::make_unique<CMainFrame>();
        ASSERT_EQ(frame->OnCreate(), 0);
    }
    CSDevice* Device() const { return frame->Session().m_scan.m_pConnectedDevice; }
    std::string Log() const { return frame->Session().m_log.m_strLog.ToUtf8(); }
    std::string Rows() const
    {
        std::string rows;
        if (QTreeWidget* tree = frame->DevicesView().Tree())
            for (QTreeWidgetItemIterator it(tree); *it; ++it)
                rows += " [" + (*it)->text(0).toStdString() + "]";
        return rows;
    }

    QTemporaryDir dir;
    std::vector<zvtest::NetnsHost> hosts;
    std::optional<zvtest::ScopedProgramFolders> folders;
    std::unique_ptr<zvtest::SimProcess> console;
    // Window timers ten times faster than asked, for a test whose console
    // never answers: every wait of its session is one that runs out.
    zvtest::ScaledTimerHost fastTicks{10};
    std::unique_ptr<CMainFrame> frame;
};

}  // namespace

TEST_F(ConnectByIpNet, TheConsoleIsDetectedIdentifiedAndShownInTheDevicesPane)
{
    StartConsole({"--type", "11", "--model", "ZV-ORB8x8", "--name", "Rack A", "--identity", "2"});
    ConnectByIp();
    ASSERT_NE(Device(), nullptr);
    EXPECT_EQ(Device()->ConnectionKind, 3);

    EXPECT_TRUE(zvtest::PumpUntil([&] { return Device() && Device()->DeviceType == 11; }, 60000)) << Log();
    ASSERT_NE(Device(), nullptr);
    EXPECT_TRUE(zvtest::PumpUntil([&] { return Device() && Device()->DeviceName == u"Rack A"; }, 60000)) << Log();
    EXPECT_TRUE(zvtest::PumpUntil([&] { return PaneShows(frame->DevicesView().Tree(), "Rack A"); }, 20000))
        << Log() << Rows();
}

TEST_F(ConnectByIpNet, AConsoleThatAcceptsAndStaysSilentIsReportedAndItsTimerStops)
{
    StartConsole({"--type", "11", "--model", "ZV-ORB8x8", "--name", "Rack A", "--mute"});
    // The poll timer ticks on the canvas's timers, here ten times faster.
    frame->Canvas().SetTimerHost(&fastTicks);
    ConnectByIp();
    ASSERT_NE(Device(), nullptr);
    CSDevice* device = Device();
    // The unidentified session's idle wait is 2000 ticks of 10 ms (of 1 ms here).
    EXPECT_TRUE(zvtest::PumpUntil([&] { return !frame->DeviceWindow().IsDeviceTimerRunning(device); }, 90000)) << Log();
    EXPECT_EQ(device->DeviceType, 0);
    EXPECT_NE(Log().find("IP connection was not  DETECTED."), std::string::npos) << Log();
}

// A unit whose console names a model that the connection by address does not
// identify (the ZV-FZ8x8G-2 answers "(ZV-FZ8x8G-2)" to ReadDN): the log says
// which model answered and where to find it, and the link ends then, not
// after the idle wait of a unit that never answered.
TEST_F(ConnectByIpNet, AModelTheConnectionDoesNotIdentifyIsNamedAndItsLinkEnds)
{
    StartConsole({"--type", "13", "--model", "ZV-FZ8x8G-2", "--name", "Rack B", "--identity", "2"});
    ConnectByIp();
    ASSERT_NE(Device(), nullptr);
    CSDevice* device = Device();
    EXPECT_TRUE(zvtest::PumpUntil([&] { return !frame->DeviceWindow().IsDeviceTimerRunning(device); }, 60000)) << Log();
    EXPECT_EQ(device->DeviceType, 0);
    EXPECT_NE(Log().find("IP connection: the unit answered \"ZV-FZ8x8G-2\", a model that \"IP Address\" does not "
                         "identify. Network Scan finds it."),
              std::string::npos)
        << Log();
    EXPECT_EQ(Log().find("not  DETECTED"), std::string::npos) << Log();
}

// "IP Address" empties the Devices tree for the connection; a unit it
// reaches but cannot identify ends the connection, and the scan the tree
// showed comes back in it.
TEST_F(ConnectByIpNet, AUnitTheConnectionDoesNotIdentifyBringsBackTheScan)
{
    ASSERT_NO_FATAL_FAILURE(RestartWithScan());
    ASSERT_TRUE(PaneShows(frame->DevicesView().Tree(), "Enc1")) << Rows();
    StartConsole({"--type", "13", "--model", "ZV-FZ8x8G-2", "--name", "Rack B", "--identity", "2"});
    ConnectByIp();
    ASSERT_NE(Device(), nullptr);
    EXPECT_FALSE(PaneShows(frame->DevicesView().Tree(), "Enc1")) << Rows();
    EXPECT_TRUE(zvtest::PumpUntil([&] { return Device() == nullptr; }, 60000)) << Log();
    EXPECT_NE(Log().find("a model that \"IP Address\" does not identify"), std::string::npos) << Log();
    EXPECT_EQ(frame->Session().m_scan.m_nScanType, 1);
    EXPECT_EQ(frame->Session().m_scan.m_nTxCount, 2);
    for (const char* unit : {"Enc0", "Enc1", "Dec0", "Dec1"})
        EXPECT_TRUE(PaneShows(frame->DevicesView().Tree(), unit)) << unit << Rows();
    EXPECT_FALSE(PaneShows(frame->DevicesView().Tree(), "Single Direct Connection")) << Rows();
}

namespace {

// The console's timed log: "<us> open", "<us> cmd <command>", "<us> close".
std::vector<std::string> TimedLog(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        if (const size_t blank = line.find(' '); blank != std::string::npos)
            lines.push_back(line.substr(blank + 1));
    return lines;
}

size_t Count(const std::vector<std::string>& lines, const std::string& line)
{
    return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
}

}  // namespace

// "IP Address" to a keypad: the connection test (opened and closed with
// nothing sent), then one connection that identifies the unit and reads its
// configuration once. Opening its GUI as it is identified once reconnected
// and read the whole configuration a second time.
TEST_F(ConnectByIpNet, AKeypadIsReachedByOneConnectionAfterTheTestAndReadOnce)
{
    const std::string log = dir.path().toStdString() + "/console.log";
    StartConsole({"--type", "28", "--model", "ZV-JB8", "--name", "Door", "--identity", "2", "--timed-log", log});
    // The test's own look at the port is no connection of the program's.
    ASSERT_TRUE(zvtest::WaitFor([&] { return Count(TimedLog(log), "close") == 1; }, 5000, 20));
    std::remove(log.c_str());
    ConnectByIp();
    ASSERT_NE(Device(), nullptr);
    EXPECT_TRUE(zvtest::PumpUntil(
        [&] {
            return Device() && Device()->DeviceType == 28 && Count(TimedLog(log), "cmd (ReadDG)") >= 1 &&
                   Device()->Controller && Device()->Controller->IsQueueEmpty();
        },
        60000))
        << Log();
    const auto lines = TimedLog(log);
    ASSERT_GE(lines.size(), 2u) << ::testing::PrintToString(lines);
    EXPECT_EQ(lines[0], "open");
    EXPECT_EQ(lines[1], "close") << "the connection test sends nothing";
    EXPECT_EQ(Count(lines, "open"), 2u) << ::testing::PrintToString(lines);
    EXPECT_EQ(Count(lines, "close"), 1u) << ::testing::PrintToString(lines);
    EXPECT_EQ(Count(lines, "cmd (ReadDN)"), 1u) << ::testing::PrintToString(lines);
    EXPECT_EQ(Count(lines, "cmd (ReadUN)"), 1u) << ::testing::PrintToString(lines);
    EXPECT_EQ(Count(lines, "cmd (ReadDG)"), 1u) << ::testing::PrintToString(lines);
    EXPECT_EQ(Device()->DeviceName, u"Door");
}
