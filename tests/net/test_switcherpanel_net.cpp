// The switcher panels' settings over TCP port 23 to the simulated console
// (zvsim_mcconsole) in a host namespace of the test network: a queued setting
// when the controller link runs it, a direct one at once on the device's own
// TCP client.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <QCheckBox>
#include <QTemporaryDir>

#include "comm/mc_controller.h"
#include "comm/tcpclient.h"
#include "device/csdevice.h"
#include "device/switcherpanelcommands.h"
#include "platform/messages.h"
#include "tests/support/linkticks.h"
#include "tests/support/netguard.h"
#include "tests/support/programfolders.h"
#include "tests/support/proppanelhost.h"
#include "tests/support/simprocess.h"
#include "tests/support/waitfor.h"
#include "tests/unit/devicetestsupport.h"
#include "ui/panels/taskfz8x8g_2properties.h"

namespace {

class SwitcherPanelNet : public testing::Test {
protected:
    void SetUp() override
    {
        hosts = zvtest::NetnsHosts();
        ASSERT_GE(hosts.size(), 1u);
        log = dir.path().toStdString() + "/console.log";
    }
    void Start(int type, const std::string& model)
    {
        console = std::make_unique<zvtest::SimProcess>(
            hosts[0].ns, "zvsim_mcconsole",
            std::vector<std::string>{"--type", std::to_string(type), "--model", model, "--identity", "2", "--log", log});
        ASSERT_TRUE(console->Running());
        d.DeviceType = type;
        d.SetOwnerFrame(&frame);
        d.MainIPAddress = d.NewMainIPAddress = CString::FromUtf8(hosts[0].addr);
        d.MainIPPort = d.NewMainIPPort = u"23";
        d.ConnectionKind = 3;
        client = new CDeviceTcpClient;
        client->SetNotifyWindow(&window);
        d.TcpClient = client;
        ASSERT_TRUE(zvtest::WaitFor([&] { return d.ConnectTcp(); }, 5000, 20));
        AttachController(d);
        for (int i = 0; i < 4; ++i)
            d.Outputs.push_back(std::make_unique<IODeviceInfo>());
    }
    bool RunUntilSettled()
    {
        auto take = [this] {
            std::string bytes;
            client->Ring().TakeAll(bytes);
            d.OnSerialDataReceived(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<int>(bytes.size()));
        };
        return zvtest::RunLinkTicks(*d.Controller, window, take,
                                    [this] { return d.Controller->IsQueueEmpty() && d.Controller->OpDone == 1; });
    }
    // The console logged a command line holding `text`.
    bool Received(const std::string& text)
    {
        return zvtest::WaitFor(
            [&] {
                std::ifstream in(log);
                for (std::string line; std::getline(in, line);)
                    if (line.find(text) != std::string::npos)
                        return true;
                return false;
            },
            3000, 10);
    }

    std::vector<zvtest::NetnsHost> hosts;
    QTemporaryDir dir;
    std::string log;
    std::unique_ptr<zvtest::SimProcess> console;
    platform::CollectingTarget window;
    ScriptedDeviceUi ui;
    RecordingFrame frame;
    CSDevice d;
    CDeviceTcpClient* client = nullptr;  // owned by the device
};

}  // namespace

TEST_F(SwitcherPanelNet, GSwitcherSettingsReachTheUnitOverPort23)
{
    Start(13, "ZV-FZ8x8G");
    fz8x8g::SetInputEdid(&d, 3, 7);
    ASSERT_TRUE(RunUntilSettled());
    EXPECT_TRUE(Received("SPCEDID03H08"));
    EXPECT_TRUE(fz8x8g::OnButtonsModeSelected(&d, 2));
    EXPECT_TRUE(Received("SPCFCM2"));
}

TEST_F(SwitcherPanelNet, VideoWallBezelBlockArrivesLineByLine)
{
    Start(30, "ZV-HV4x4ProK");
    hv4x4prok::Bezels b;
    b.bottom = {5, 6, 7, 8};
    hv4x4prok::OnBezelApply(&d, b);
    EXPECT_TRUE(Received("SPO 01 VCL 00"));
    EXPECT_TRUE(Received("SPO 04 VCB 08"));
}

// The second-generation "G" panel bound to the unit over port 23: an EDID and
// an output switch queued, the buttons mode sent at once, a changed name
// written by Update Changed.
TEST_F(SwitcherPanelNet, GSwitcherPanelRowsReachTheUnitOverPort23)
{
    Start(13, "ZV-FZ8x8G-2");
    d.SpecControl = 1;
    d.NumInputs = d.NumOutputs = 8;
    d.NewDeviceName = d.DeviceName = u"GMATRIX";
    d.NewMainIPMask = d.MainIPMask = u"255.255.255.000";
    d.NewMainIPGateway = d.MainIPGateway = u"000.000.000.000";
    // The panel's templates from the source tree.
    zvtest::ScopedProgramFolders folders(CString::FromUtf8(dir.path().toStdString() + "/"));
    zvtest::RecordingPanelHost host;
    CTaskFZ8x8G_2Properties panel;
    panel.SetHost(&host);
    ASSERT_TRUE(panel.Create(host.Window()));
    panel.SetDevice(&d);

    panel.GetEdidDialog().ChooseItem(CFZ8x8GEDIDTaskPanelDlg::IDC_EDID_FIRST + 7, 22);
    ASSERT_TRUE(RunUntilSettled());
    EXPECT_TRUE(Received("SPCEDID08D15"));
    panel.GetInputsDialog().GetDlgItemAs<QCheckBox>(CFZ8x8GInputsTaskPanelDlg::IDC_DEBUG_FIRST + 5)->click();
    ASSERT_TRUE(RunUntilSettled());
    EXPECT_TRUE(Received(d.Sw_ControlType[5] ? "SPO06DBGON" : "SPO06DBGOFF"));
    panel.GetButtonsModeList()->setCurrentIndex(1);
    panel.GetTaskPanel().OnControlNotify(CFZ8x8GPanelBase::IDC_BUTTONS_MODE, CBN_SELENDOK);
    EXPECT_TRUE(Received("SPCFCM1"));
    panel.GetFieldEdit(1520)->setText(QStringLiteral("FOYER"));
    panel.OnUpdateChanged();
    ASSERT_TRUE(RunUntilSettled());
    EXPECT_TRUE(Received("SPCWNFOYER"));
    EXPECT_TRUE(ui.messages.empty()) << (ui.messages.empty() ? std::string() : ui.messages[0].ToUtf8());
}
