// The switcher panels' settings over TCP port 23 to the simulated console
// (zvsim_mcconsole) in a host namespace of the test network: a queued setting
// when the controller link runs it, a direct one at once on the device's own
// TCP client.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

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
#include "ui/panels/taskpresentationproperties.h"
#include "ui/panels/taskpresentationusbproperties.h"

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

// The presentation panels bound to a unit on port 23: a queued choice when the
// link runs it, a direct one and the "Apply" passes at once, in order.
TEST_F(SwitcherPanelNet, PresentationPanelsChoicesAndApplyReachTheUnitOverPort23)
{
    Start(18, "ZV-GM42");
    const zvtest::ScopedProgramFolders folders(CString::FromUtf8(dir.path().toStdString()));  // the panel's templates
    zvtest::RecordingPanelHost host;
    CTaskPresentationProperties panel;
    panel.SetHost(&host);
    ASSERT_TRUE(panel.Create(host.Window())) << panel.TemplateError();
    panel.SetDevice(&d);
    ASSERT_TRUE(panel.GetIoDialog().ChooseItem(CPresentationTaskPanelDlg::IDC_AUTO_SENSE, 2));
    ASSERT_TRUE(RunUntilSettled());
    EXPECT_TRUE(Received("SPCAS2"));
    ASSERT_TRUE(panel.GetIoDialog().ChooseItem(CPresentationIOTaskPanelDlg::IDC_HDBT_CONTROL, 1));
    EXPECT_TRUE(Received("SPI01HBC2"));
    panel.GetVideoAudioDialog().CheckDlgButton(CPresentationVATaskPanelDlg::IDC_AMP, BST_CHECKED);
    ASSERT_TRUE(panel.GetVideoAudioDialog().ClickItem(CPresentationVATaskPanelDlg::IDC_APPLY));
    EXPECT_TRUE(Received("SPOAMPON"));
    EXPECT_TRUE(Received("SPC RSB 3"));
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(SwitcherPanelNet, UsbPresentationPanelScalerAndVideoSettingsReachTheUnitOverPort23)
{
    Start(25, "ZV-J2x1HMTx");
    const zvtest::ScopedProgramFolders folders(CString::FromUtf8(dir.path().toStdString()));  // the panel's templates
    zvtest::RecordingPanelHost host;
    CTaskPresentationUSBProperties panel;
    panel.SetHost(&host);
    ASSERT_TRUE(panel.Create(host.Window()));
    panel.SetDevice(&d);
    ASSERT_TRUE(panel.GetIoDialog().ChooseItem(CPresentationIOUSBTaskPanelDlg::IDC_VGA_EDID, 3));
    EXPECT_TRUE(Received("SPVEDID3"));
    panel.GetVideoDialog().ItemSetCurSel(CPresentationVUSBTaskPanelDlg::IDC_COLOR_TONE, 1);
    panel.GetVideoDialog().SetDlgItemText(2955, u"7");
    ASSERT_TRUE(panel.GetVideoDialog().ClickItem(CPresentationVUSBTaskPanelDlg::IDC_APPLY));
    EXPECT_TRUE(Received("SPVCT1"));
    EXPECT_TRUE(Received("SPVAP007"));
}
