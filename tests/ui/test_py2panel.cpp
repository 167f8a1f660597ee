// The distribution amplifier panel end to end: bound to a device whose
// serial link is one end of a pty pair and whose unit is the simulated
// console on the other, it reads, marks an edit, applies it (the test checks
// the exact texts the unit received) and reads back; it renames inputs and
// outputs and switches an output's debug mode on the unit.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "comm/commthread.h"
#include "comm/mc_controller.h"
#include "comm/mc_texthelpers.h"
#include "device/switchertables.h"
#include "dialogs/dialogioname.h"
#include "platform/messages.h"
#include "platform/qt/qtconvert.h"
#include "tests/sim/mcconsole.h"
#include "tests/support/linkticks.h"
#include "tests/support/proppanelhost.h"
#include "tests/support/ptypair.h"
#include "tests/support/ptysimunit.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/devicetestsupport.h"
#include "ui/panels/taskpy2_8gproperties.h"

namespace {

using platform::qt::FromQString;

class Py2Panel : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(unit.Start(d, 16, "ZV-PY2x8", [](zvsim::McConsoleSim& console) { console.State().name = "Amp"; }));
        d.NumInputs = 2;
        d.NumOutputs = 8;
        CSwitcherTables(d).InitSwitcher(u"Amp", 2, 8, 1);
        d.ModelName = u"ZV-PY2x8G";
        // As an earlier read left them: working copies equal to the reported ones.
        d.NewDeviceName = d.DeviceName = u"ZV-PY2x8G";
        d.NewMainMAC = d.MainMAC = u"3A:C4:17:00:00:01";
        d.NewMainIPAddress = d.MainIPAddress = u"192.168.001.050";
        d.NewMainIPMask = d.MainIPMask = u"255.255.255.000";
        d.NewMainIPGateway = d.MainIPGateway = u"192.168.001.001";
        d.SetOwner(&frame);
        panel.SetHost(&host);
        ASSERT_TRUE(panel.Create(host.Window()));
    }
    void TearDown() override { unit.Stop(); }

    bool RunUntil(const std::function<bool()>& done) { return unit.RunUntil(d, done); }
    bool Settled() const { return zvtest::PtySimUnit::Settled(d); }
    std::vector<std::string> Received() { return unit.Received(); }
    std::vector<std::string> ReceivedSince(size_t from) { return unit.ReceivedSince(from); }
    bool HasReceived(const std::string& line) { return unit.HasReceived(line); }
    // Reads the unit until the device reports `address`, then shows the device
    // again, as the pane does after the replies.
    void ReadAndShow(const char16_t* address)
    {
        panel.OnReadSettings();
        ASSERT_TRUE(RunUntil([&] { return Settled() && d.MainIPAddress == address; }));
        panel.SetDevice(&d);
    }
    CColorEdit* Edit(int id) { return panel.GetFieldEdit(id); }
    bool Changed(int id) { return Edit(id)->GetBkColor() == CColorEdit::CHANGED_BACK; }
    QCheckBox* DebugBox(int output)
    {
        return panel.GetOutputsDialog().GetDlgItemAs<QCheckBox>(CDistributionOutputsTaskPanelDlg::IDC_OUTPUT_DEBUG +
                                                                 output - 1);
    }

    zvtest::PtySimUnit unit;
    ScriptedDeviceUi ui;
    RecordingFrame frame;
    zvtest::RecordingPanelHost host;
    CSDevice d;
    CTaskPY2_8GProperties panel;
};

TEST_F(Py2Panel, SelectReadEditMarkApplyAndReadBack)
{
    panel.SetDevice(&d);
    ReadAndShow(u"192.168.001.050");
    EXPECT_EQ(FromQString(Edit(1520)->text()), u"ZV-PY2x8G");
    EXPECT_EQ(FromQString(Edit(1522)->text()), u"192.168.001.050");
    EXPECT_FALSE(Changed(1522));
    EXPECT_EQ(host.State(PANE_BUTTON_READ), PANE_BUTTON_ENABLED);
    EXPECT_EQ(host.State(PANE_BUTTON_UPDATE), 0);

    Edit(1522)->setText(QStringLiteral("192.168.1.60"));
    Edit(1524)->setText(QStringLiteral("192.168.1.254"));
    EXPECT_TRUE(Changed(1522));
    EXPECT_TRUE(Changed(1524));
    EXPECT_EQ(host.State(PANE_BUTTON_UPDATE), PANE_BUTTON_ENABLED);

    const size_t before = Received().size();
    panel.OnUpdateChanged();
    ASSERT_TRUE(RunUntil([&] { return Settled(); }));
    // The apply restarts the unit; the link reopens its port and reads the
    // unit's status again.
    EXPECT_EQ(ReceivedSince(before), (std::vector<std::string>{"(SaveDG<C0A801FE>)", "(SaveIP<C0A8013C>)",
                                                               "(AppNET)", "STA"}));

    // The read back is the unit's answer.
    const size_t applied = Received().size();
    ReadAndShow(u"192.168.001.060");
    EXPECT_EQ(ReceivedSince(applied), (std::vector<std::string>{"STA"}));
    EXPECT_EQ(d.MainIPGateway, u"192.168.001.254");
    EXPECT_FALSE(Changed(1522));
    EXPECT_FALSE(Changed(1524));
    EXPECT_EQ(host.State(PANE_BUTTON_UPDATE), 0);
}

TEST_F(Py2Panel, TheStatusLinesAndTheFourOutputModelFollowTheDevice)
{
    d.Sw_EDID[0] = 3;
    d.Sw_InLink[0] = 1;
    d.Sw_EDID[1] = 257;
    d.Sw_InLink[1] = 1;
    d.Sw_Input[0] = 2;
    d.Sw_OnOff[0] = 1;
    d.Sw_ControlType[7] = 1;
    panel.SetDevice(&d);
    CDistributionOutputsTaskPanelDlg& io = panel.GetOutputsDialog();
    EXPECT_EQ(io.GetDlgItemText(3050), u"EDID= OUTPUT 03, Link= On");
    EXPECT_EQ(io.GetDlgItemText(3051), u"EDID= Default 01, Link= On");
    EXPECT_EQ(io.GetDlgItemText(4111), u"In= 2, ON, Link= Off");
    EXPECT_TRUE(DebugBox(8)->isChecked());
    EXPECT_EQ(panel.GetFirstGroup()->GetCaption(), u"ZV-PY2x8G Information");
    EXPECT_FALSE(io.GetDlgItem(4118)->isHidden());

    d.DeviceType = PY2_4G_TYPE;
    panel.SetDevice(&d);
    EXPECT_EQ(panel.GetFirstGroup()->GetCaption(), u"ZV-PY2x4G Information");
    EXPECT_EQ(io.m_nModel, 1);
    for (int id : {4131, 4115, 4125, 4134, 4118, 4128})
        EXPECT_TRUE(io.GetDlgItem(id)->isHidden()) << id;
    EXPECT_FALSE(io.GetDlgItem(4124)->isHidden());
    d.DeviceType = 16;
    panel.SetDevice(&d);
    EXPECT_EQ(io.m_nModel, 0);
    EXPECT_FALSE(io.GetDlgItem(4128)->isHidden());

    // MAC and port stay read-only; the MAC is not compared.
    EXPECT_TRUE(Edit(1528)->isReadOnly());
    EXPECT_TRUE(Edit(1525)->isReadOnly());
    d.NewMainMAC = u"3A:C4:17:00:00:09";
    EXPECT_FALSE(panel.CheckModified());
}

TEST_F(Py2Panel, DebugSwitchGoesToTheUnitAndABusyLinkSaysSo)
{
    panel.SetDevice(&d);
    DebugBox(8)->click();
    EXPECT_EQ(d.Sw_ControlType[7], 1);
    ASSERT_TRUE(RunUntil([&] { return Settled() && HasReceived("SPO08DBGON"); }));
    DebugBox(8)->click();
    ASSERT_TRUE(RunUntil([&] { return Settled() && HasReceived("SPO08DBGOFF"); }));
    EXPECT_EQ(d.Sw_ControlType[7], 0);
    EXPECT_TRUE(ui.messages.empty());

    // A write waits in the link: the switch is not taken, the box goes back
    // and the user is told.
    d.Controller->QueueReboot();
    DebugBox(3)->click();
    EXPECT_EQ(d.Sw_ControlType[2], 0);
    EXPECT_FALSE(DebugBox(3)->isChecked());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].Find(u"busy"), -1);
}

TEST_F(Py2Panel, RenamingSendsTheNameWithDotsAndRefusesOneThatBreaksTheCommand)
{
    panel.SetDevice(&d);
    zvtest::ScriptedPrompts prompts;
    auto rename = [&](int entry, const char16_t* name) {
        prompts.DriveDialog(IDD_IO_NAME2, [entry, name](platform::ModalDialog& dlg) {
            dlg.ChooseItem(IDC_IONAME_LIST, entry);
            dlg.TypeItemText(IDC_IONAME_NAME, name);
            dlg.ClickItem(IDOK);
        });
        panel.OnChangeIoName();
    };
    rename(1, u"DVD Player");
    EXPECT_EQ(d.Inputs[1]->Name, u"DVD Player");
    ASSERT_TRUE(RunUntil([&] { return HasReceived("SPI02WNDVD.Player"); }));
    EXPECT_EQ(panel.m_nLastIoEntry, 1);

    rename(2 + 7, u"Stage");
    ASSERT_TRUE(RunUntil([&] { return HasReceived("SPO08WNStage"); }));

    // The same name again sends nothing; a name with ")", ">", a line break or
    // a character no command byte carries is refused by the prompt itself,
    // which stays open until cancelled.
    const size_t before = Received().size();
    rename(1, u"DVD Player");
    for (const char16_t* bad : {u"DVD)", u"DVD>", u"DV\rD", u"DVD\u2013"}) {
        SCOPED_TRACE(CString(bad).ToUtf8());
        prompts.DriveDialog(IDD_IO_NAME2, [bad](platform::ModalDialog& dlg) {
            dlg.ChooseItem(IDC_IONAME_LIST, 0);
            dlg.TypeItemText(IDC_IONAME_NAME, bad);
            dlg.ClickItem(IDOK);
            EXPECT_FALSE(dlg.IsDialogEnded());
            dlg.ClickItem(IDCANCEL);
        });
        prompts.Answer(IDOK);
        panel.OnChangeIoName();
        EXPECT_EQ(prompts.Prompts().back().text, ConsoleUnsafeTextMessage(u"Name"));
        EXPECT_NE(d.Inputs[0]->Name, CString(bad));
    }
    // Nothing more reaches the unit (a read of the status proves the link idle).
    ReadAndShow(u"192.168.001.050");
    const std::vector<std::string> after = ReceivedSince(before);
    for (const std::string& line : after)
        EXPECT_EQ(line.find("WN"), std::string::npos) << line;
    EXPECT_GE(frame.repaints, 5);
}

TEST_F(Py2Panel, TheLongestStatusLinesFitTheirPlaces)
{
    for (int input = 0; input < 2; ++input)
        d.Sw_EDID[input] = 256 + 12;
    for (int output = 0; output < 8; ++output)
        d.Sw_Input[output] = 2;
    panel.SetDevice(&d);
    CDistributionOutputsTaskPanelDlg& io = panel.GetOutputsDialog();
    std::vector<int> ids = {3050, 3051};
    for (int n = 1; n <= 8; ++n)
        ids.push_back(4110 + n);
    for (int id : ids) {
        auto* label = io.GetDlgItemAs<QLabel>(id);
        ASSERT_NE(label, nullptr) << id;
        EXPECT_LE(label->sizeHint().width(), label->width()) << FromQString(label->text()).ToUtf8();
    }
}

}  // namespace
