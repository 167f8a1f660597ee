// The switcher panels' settings over TCP port 23 to the simulated console
// (zvsim_mcconsole) in a host namespace of the test network: a queued setting
// when the controller link runs it, a direct one at once on the device's own
// TCP client.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <QCheckBox>

#include "comm/mc_controller.h"
#include "comm/tcpclient.h"
#include "device/csdevice.h"
#include "device/switcherpanelcommands.h"
#include "platform/messages.h"
#include "tests/support/tcpconsoleunit.h"
#include "tests/support/programfolders.h"
#include "tests/support/proppanelhost.h"
#include "tests/support/devicetestsupport.h"
#include "ui/panels/taskfz8x8g_2properties.h"
#include "ui/panels/taskhv4x4prokproperties.h"
#include "ui/panels/taskpresentationproperties.h"
#include "ui/panels/taskpresentationusbproperties.h"
#include "ui/panels/taskqdr4x4properties.h"
#include "ui/panels/taskqmbstxproperties.h"

namespace {

class SwitcherPanelNet : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(unit.Prepare()); }
    void Start(int type, const std::string& model)
    {
        ASSERT_TRUE(unit.StartConsole({"--type", std::to_string(type), "--model", model, "--identity", "2"}));
        d.SetOwner(&frame);
        ASSERT_TRUE(unit.Connect(d, type));
        for (int i = 0; i < 4; ++i)
            d.Outputs.push_back(std::make_unique<IODeviceInfo>());
    }
    bool RunUntilSettled()
    {
        return unit.RunUntil(d, [this] { return d.Controller->IsQueueEmpty() && d.Controller->OpDone == 1; });
    }
    // The console logged a command line holding `text`.
    bool Received(const std::string& text) { return unit.Logged(text); }

    zvtest::TcpConsoleUnit unit;
    ScriptedDeviceUi ui;
    RecordingFrame frame;
    CSDevice d;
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

TEST_F(SwitcherPanelNet, DspMatrixChoicesReachTheUnitOverPort23)
{
    Start(10, "ZV-Vex8x8D");
    vex8x8d::SetInputEdid(&d, 1, 9);  // copy of CAT5 output 2
    ASSERT_TRUE(RunUntilSettled());
    EXPECT_TRUE(Received("SPCEDID01C02"));
    vex8x8d::OnControlSetNew(&d, 2, 2, 0, 512 + 3);  // HDMI output port 3: IR from HDMI Output 3
    ASSERT_TRUE(RunUntilSettled());
    EXPECT_TRUE(Received("SPOH03IRR3S03"));
    vex8x8d::OnRelayClicked(&d, 1, 1);
    ASSERT_TRUE(RunUntilSettled());
    EXPECT_TRUE(Received("SPC2RLY ON"));
}

// The 4x4 panels on a unit reached over port 23: the name waits for Update
// and goes through the controller link; a sub-dialog choice goes out at once
// on the device's TCP client.
TEST_F(SwitcherPanelNet, MultiviewPanelNameAndEdidReachTheUnitOverPort23)
{
    Start(29, "ZV-QDR4x4Pro");
    d.DeviceName = d.NewDeviceName = u"QUAD";
    d.MainIPMask = d.NewMainIPMask = u"255.255.255.000";
    d.MainIPGateway = d.NewMainIPGateway = u"192.168.001.001";
    zvtest::ScopedProgramFolders folders(CString::FromUtf8(unit.dir.path().toStdString() + "/"));  // the panel's template
    zvtest::RecordingPanelHost host;
    CTaskQDR4x4Properties panel;
    panel.SetHost(&host);
    ASSERT_TRUE(panel.Create(host.Window()));
    panel.SetDevice(&d);
    panel.GetFieldEdit(1520)->setText(QStringLiteral("HALL"));
    panel.OnUpdateChanged();
    ASSERT_TRUE(RunUntilSettled());
    EXPECT_TRUE(Received("SPCWNHALL"));
    ASSERT_TRUE(panel.GetEdidDialog().ChooseItem(CQDR4x4DEDIDTaskPanelDlg::IDC_EDID_FIRST + 1, 6));
    EXPECT_TRUE(Received("SPCEDID 02 C 03"));
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(SwitcherPanelNet, VideoWallPanelFlipReachesTheUnitOverPort23)
{
    Start(30, "ZV-HV4x4ProK");
    zvtest::ScopedProgramFolders folders(CString::FromUtf8(unit.dir.path().toStdString() + "/"));
    zvtest::RecordingPanelHost host;
    CTaskHV4x4ProKProperties panel;
    panel.SetHost(&host);
    ASSERT_TRUE(panel.Create(host.Window()));
    panel.SetDevice(&d);
    ASSERT_TRUE(panel.GetVideoWallDialog().ClickItem(CHV4x4ProKVideoWallTaskPanelDlg::IDC_FLIP_ON[2]));
    EXPECT_TRUE(Received("SPO 03 DU E"));
    EXPECT_EQ(d.Outputs[2]->VW_Rotate, 1);
    EXPECT_TRUE(ui.messages.empty());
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
    zvtest::ScopedProgramFolders folders(CString::FromUtf8(unit.dir.path().toStdString() + "/"));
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

// The presentation panels bound to a unit on port 23: a queued choice when the
// link runs it, a direct one and the "Apply" passes at once, in order.
TEST_F(SwitcherPanelNet, PresentationPanelsChoicesAndApplyReachTheUnitOverPort23)
{
    Start(18, "ZV-GM42");
    const zvtest::ScopedProgramFolders folders(CString::FromUtf8(unit.dir.path().toStdString()));  // the panel's templates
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
    const zvtest::ScopedProgramFolders folders(CString::FromUtf8(unit.dir.path().toStdString()));  // the panel's templates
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

// The wall-plate transmitter panel bound to the unit over port 23: the
// switched input and the debug mode go out at once on the device's TCP
// client, the auto-sense mode when the controller link runs it.
TEST_F(SwitcherPanelNet, WallPlatePanelChoicesReachTheUnitOverPort23)
{
    Start(46, "ZV-QMBPSTx");
    d.NumInputs = 2;
    d.NumOutputs = 1;
    zvtest::ScopedProgramFolders folders(CString::FromUtf8(unit.dir.path().toStdString() + "/"));
    zvtest::RecordingPanelHost host;
    CTaskQMBSTxProperties panel;
    panel.SetHost(&host);
    ASSERT_TRUE(panel.Create(host.Window()));
    panel.SetDevice(&d);
    ASSERT_TRUE(panel.GetIoDialog().ChooseItem(CQMBSTxIOTaskPanelDlg::IDC_SWITCH_INPUT, 1));
    EXPECT_TRUE(Received("SPO01SI02"));
    EXPECT_EQ(d.Sw_Input[0], 2);
    ASSERT_TRUE(panel.GetIoDialog().ClickItem(CQMBSTxIOTaskPanelDlg::IDC_DEBUG));
    EXPECT_TRUE(Received("SPODBGON"));
    ASSERT_TRUE(panel.GetIoDialog().ChooseItem(CQMBSTxIOTaskPanelDlg::IDC_AUTO_SENSE, 2));
    ASSERT_TRUE(RunUntilSettled());
    EXPECT_TRUE(Received("SPCAS2"));
    EXPECT_EQ(d.AutoSense, 2);
    EXPECT_TRUE(ui.messages.empty()) << (ui.messages.empty() ? std::string() : ui.messages[0].ToUtf8());
}
