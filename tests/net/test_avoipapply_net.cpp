// An AV-over-IP decoder's panel writes a new main address to a simulated unit
// (zvsim_mcconsole) in a host namespace of the test network: the unit's
// console gets the exact ASCII commands, the unit comes back on its new
// address while the panel's countdown runs, the device's link reopens there,
// and a read of the unit's settings shows the new values with no field left
// marked.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "comm/mc_controller.h"
#include "comm/tcpclient.h"
#include "common/addresshelpers.h"
#include "platform/messages.h"
#include "tests/support/avoippanelsupport.h"
#include "tests/support/linkticks.h"
#include "tests/support/netguard.h"
#include "tests/support/programfolders.h"
#include "tests/support/proppanelhost.h"
#include "tests/support/simprocess.h"
#include "tests/support/waitfor.h"

namespace {

// The commands the console logged, one per line; blank lines left out.
std::vector<std::string> ConsoleCommands(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            lines.push_back(line);
    return lines;
}

bool Logged(const std::string& path, const std::string& command)
{
    for (const std::string& line : ConsoleCommands(path))
        if (line == command)
            return true;
    return false;
}

// The unit's host takes its new address in place of the old one, as the unit
// does when it restarts with the committed settings.
bool MoveHost(const zvtest::NetnsHost& host, const std::string& to)
{
    // The old address goes first: deleting a primary address takes the
    // secondary ones of its network with it.
    const std::string cmd = "ip -n " + host.ns + " addr del " + host.addr + "/24 dev zv0 && ip -n " + host.ns +
                            " addr add " + to + "/24 dev zv0";
    return std::system(cmd.c_str()) == 0;
}

class AvoipApplyNet : public testing::Test {
protected:
    void SetUp() override
    {
        hosts = zvtest::NetnsHosts();
        ASSERT_GE(hosts.size(), 1u);
        log = dir.path().toStdString() + "/console.log";
        folders.emplace(CString::FromUtf8(dir.path().toStdString() + "/"));
        ui.log = &frame.events;
    }

    // What the unit sent reaches the device before each tick of its link,
    // once the line is quiet.
    bool RunUntil(const std::function<bool()>& done)
    {
        return zvtest::RunLinkTicks(d, window, *client, console->Pid(), done);
    }
    bool Settled() const
    {
        const DeviceController& c = *d.Controller;
        return c.IsQueueEmpty() && (c.OpDone == 1 || (c.CurrentOp >= 152 && c.CurrentOp <= 154));
    }
    bool ReadUnit()
    {
        d.Controller->OpenSession(SESSION_READ_CONFIGURATION);
        return RunUntil([&] { return d.Controller->SessionVariant == 2 && Settled(); });
    }

    std::vector<zvtest::NetnsHost> hosts;
    QTemporaryDir dir;
    std::optional<zvtest::ScopedProgramFolders> folders;  // the panel's template
    std::string log;
    std::unique_ptr<zvtest::SimProcess> console;
    platform::CollectingTarget window;
    ScriptedDeviceUi ui;
    zvtest::AvoipTestFrame frame;
    zvtest::RecordingPanelHost host;
    CSDevice d;
    CDeviceTcpClient* client = nullptr;  // owned by the device
};

}  // namespace

TEST_F(AvoipApplyNet, ApplyMainIpMovesTheUnitAndTheReadBackShowsItUnmarked)
{
    console = std::make_unique<zvtest::SimProcess>(
        hosts[0].ns, "zvsim_mcconsole",
        std::vector<std::string>{"--type", "42", "--model", "ZV-NX370DEC", "--name", "Lobby", "--identity", "2",
                                 "--log", log});
    ASSERT_TRUE(console->Running());

    d.DeviceType = AVOIP_NX370_RX_TYPE;
    d.SetOwner(&frame);
    d.ConnectionKind = 3;
    d.MainIPAddress = d.NewMainIPAddress = FormatIp3Digit(CString::FromUtf8(hosts[0].addr));
    d.MainIPPort = d.NewMainIPPort = u"23";
    client = new CDeviceTcpClient;
    client->SetNotifyWindow(&window);
    d.TcpClient = client;
    ASSERT_TRUE(zvtest::WaitFor([&] { return d.Link().ConnectTcp(); }, 5000, 20));
    AttachController(d);
    // The simulated unit reports 192.168.1.50 for itself; the device keeps
    // the address it reaches the unit on.
    ASSERT_TRUE(ReadUnit());
    d.MainIPAddress = d.NewMainIPAddress = FormatIp3Digit(CString::FromUtf8(hosts[0].addr));
    EXPECT_EQ(d.DeviceName, u"Lobby");
    // The console's report carries no video network: the panel starts from
    // the device's own values there.
    d.NewVideoIPAddress = d.VideoIPAddress;
    d.NewVideoIPMask = d.VideoIPMask;
    d.NewVideoIPGateway = d.VideoIPGateway;

    zvtest::AvoipTestPanel panel(TaskPanelOwner::NX370RX, 2, true, frame.events);
    panel.SetHost(&host);
    ASSERT_TRUE(panel.Create(host.Window()));
    panel.SetDevice(&d);

    // Same /24 network, so the panel reopens the link after the countdown.
    const std::string moved = hosts[0].addr.substr(0, hosts[0].addr.rfind('.')) + ".99";
    bool movedOk = false;
    frame.onCountdown = [&](int) {
        if (!movedOk && zvtest::WaitFor([&] { return Logged(log, "SPCETIPB"); }, 5000, 10))
            movedOk = MoveHost(hosts[0], moved);
    };
    panel.GetFieldEdit(PanelFields::Ip.id)->setText(QString::fromStdString(moved));
    panel.GetFieldEdit(PanelFields::Gateway.id)->setText(QStringLiteral("10.77.0.254"));
    ASSERT_TRUE(panel.CheckModified());
    panel.OnApplyMainIp();
    ASSERT_TRUE(movedOk);

    const std::string movedText = FormatIp3Digit(CString::FromUtf8(moved)).ToUtf8();
    ASSERT_TRUE(zvtest::WaitFor([&] { return ConsoleCommands(log).size() >= 3; }, 3000, 10));
    std::vector<std::string> applied;
    for (const std::string& c : ConsoleCommands(log))
        if (c.rfind("SPCET", 0) == 0)
            applied.push_back(c);
    EXPECT_EQ(applied, (std::vector<std::string>{"SPCETIPR010.077.000.254", "SPCETIPA" + movedText, "SPCETIPB"}));
    EXPECT_EQ(frame.Countdowns(), (std::vector<std::string>{"1 40"}));
    EXPECT_EQ(d.MainIPAddress.ToUtf8(), movedText);

    // The link came back on the new address: the unit answers a read there.
    ASSERT_TRUE(client->IsConnected());
    std::string stale;
    client->Ring().TakeAll(stale);
    ASSERT_TRUE(ReadUnit());
    EXPECT_EQ(d.MainIPAddress.ToUtf8(), movedText);
    EXPECT_EQ(d.MainIPGateway, u"010.077.000.254");
    panel.SetDevice(&d);
    EXPECT_FALSE(panel.CheckModified());
    for (const PanelField* f : {&PanelFields::Name, &PanelFields::SystemId, &PanelFields::Mac, &PanelFields::Ip,
                                &PanelFields::Mask, &PanelFields::Gateway, &PanelFields::Port, &PanelFields::VideoMac,
                                &PanelFields::VideoIp, &PanelFields::VideoMask, &PanelFields::VideoGateway})
        EXPECT_EQ(panel.GetFieldEdit(f->id)->GetTextColor(), CColorEdit::PLAIN_TEXT)
            << f->id << " " << panel.GetFieldEdit(f->id)->text().toStdString();
}
