// The 8x8 DSP matrix panel (type code 10) end to end: bound to a device whose
// serial link is one end of a pty pair with the simulated unit's console on
// the other, it is filled by a read (every group and sub-dialog), marks
// edits, and its Update and Re-write All send the family's words; each list
// of its groups goes out at once as the link's exact command, and what the
// unit reports comes back into the same choices; the bootloader state locks,
// drops and queues nothing; a busy or absent link says so. In the real main
// frame, the rename prompt refuses what the name edits refuse; renaming an
// output, and the filled panel in the pane, are in test_mcmatrixpanels.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QLineEdit>
#include <QPushButton>

#include <json/json.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/mainfrm.h"
#include "comm/mc_controller.h"
#include "comm/mc_texthelpers.h"
#include "dialogs/dialogioname.h"
#include "platform/qt/qtconvert.h"
#include "scan/selection.h"
#include "tests/sim/mcconsole.h"
#include "tests/support/mainframetest.h"
#include "tests/support/mcmatrixunits.h"
#include "tests/support/panelinpane.h"
#include "tests/support/panelonunit.h"
#include "tests/support/proppanelhost.h"
#include "tests/support/ptysimunit.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/widgetgrab.h"
#include "tests/support/devicetestsupport.h"
#include "ui/dialogproperties.h"
#include "ui/panels/taskvex8x8dproperties.h"

namespace {

using platform::qt::FromQString;
using Strings = std::vector<std::string>;
using IO = CZV8x8DIOTaskPanelDlg;
using CTL = CZV8x8DControlTaskPanelDlg;
using EDID = CZV8x8DEDIDTaskPanelDlg;

using DspUnit = zvtest::Vex8x8DUnit;

class Vex8x8DPanel : public zvtest::PanelOnSimUnit<DspUnit, CTaskVex8x8DProperties> {
protected:
    // Reads the unit (371) until its status report is in, then shows the
    // device again, as the pane does after the replies.
    void ReadAndShow()
    {
        panel.SetDevice(&d);
        const size_t before = unit.Received().size();
        panel.OnReadSettings();
        ASSERT_TRUE(unit.RunUntil(d, [&] {
            return zvtest::PtySimUnit::Settled(d) && d.MainIPAddress == u"192.168.001.050" &&
                   !unit.SentSince(before).empty();
        }));
        panel.SetDevice(&d);
    }
    Strings Sent(const std::function<void()>& action, size_t lines)
    {
        const size_t before = unit.Received().size();
        action();
        EXPECT_TRUE(unit.RunUntil(d, [&] {
            return zvtest::PtySimUnit::Settled(d) && unit.SentSince(before).size() >= lines;
        })) << ::testing::PrintToString(unit.SentSince(before));
        return unit.SentSince(before);
    }
    // The first lines a write sends (after AppNET the link reads the unit back).
    Strings FirstSent(const std::function<void()>& action, size_t lines)
    {
        const size_t before = unit.Received().size();
        action();
        EXPECT_TRUE(unit.RunUntil(d, [&] { return unit.SentSince(before).size() >= lines; }));
        Strings sent = unit.SentSince(before);
        sent.resize(std::min(sent.size(), lines));
        return sent;
    }
    int Shown(COwnedTaskPanelDlg& dlg, int id) { return dlg.ItemGetCurSel(id); }
    // "Control Output:" kind and number chosen, as the user does.
    void ChoosePort(int kind, int number)
    {
        panel.GetControlDialog().ChooseItem(CTL::IDC_KIND, kind);
        panel.GetControlDialog().ChooseItem(CTL::IDC_NUMBER, number);
    }
    void WritePort(int kind, int number, int type, int item, bool add)
    {
        ChoosePort(kind, number);
        panel.GetControlDialog().ChooseItem(CTL::IDC_TYPE, type);
        panel.GetControlDialog().ChooseItem(CTL::IDC_VALUE, item);
        panel.GetControlDialog().ClickItem(add ? CTL::IDC_ADD_NEW : CTL::IDC_SET_NEW);
    }
};

TEST_F(Vex8x8DPanel, AReadFillsEveryGroupAndUpdateSendsTheFamilysWords)
{
    ASSERT_NO_FATAL_FAILURE(ReadAndShow());
    EXPECT_EQ(panel.GetInfoGroup()->GetCaption(), u"ZV-Vex8x8D Information");
    EXPECT_EQ(Text(1520), u"DSP");
    EXPECT_EQ(Text(1522), u"192.168.001.050");
    EXPECT_EQ(Text(1523), u"255.255.255.000");
    EXPECT_EQ(Text(1524), u"192.168.001.001");
    EXPECT_EQ(Text(1528), u"3A:C4:17:00:00:01");
    ASSERT_NE(panel.GetDhcpBox(), nullptr);
    EXPECT_FALSE(panel.GetDhcpBox()->isChecked());
    EXPECT_FALSE(panel.GetDhcpBox()->isEnabled());
    EXPECT_EQ(panel.GetDhcpBox()->text(), QStringLiteral("  DHCP"));

    // EDID: inputs 1-4 report defaults 02-05, 5-6 copies of HDMI outputs 1-2,
    // 7-8 copies of CAT5 outputs 1-2.
    const int edids[] = {17, 18, 19, 20, 0, 1, 8, 9};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(Shown(panel.GetEdidDialog(), EDID::IDC_INPUT + i), edids[i]) << "input " << i + 1;
    EXPECT_EQ(panel.GetEdidDialog().ItemGetText(EDID::IDC_INPUT, 17), u"Default 02 1080i DTS");
    // Inputs on; ARC on the odd outputs; long range on outputs 1 and 5 only.
    for (int n = 0; n < 8; ++n) {
        EXPECT_EQ(Shown(panel.GetIoDialog(), IO::InputId(n)), 1) << n;
        EXPECT_EQ(Shown(panel.GetIoDialog(), IO::ArcId(n)), (n + 1) % 2) << n;
        EXPECT_EQ(Shown(panel.GetIoDialog(), IO::LongRangeId(n)), n == 0 || n == 4 ? 1 : 0) << n;
        EXPECT_EQ(Shown(panel.GetIoDialog(), IO::VideoFormatId(n)), 0) << n;
    }
    // Relay 1 on, relay 2 off; external port 1: IR from External I/O 8.
    EXPECT_EQ(panel.GetControlDialog().IsDlgButtonChecked(CTL::IDC_RELAY1), UINT(BST_CHECKED));
    EXPECT_EQ(panel.GetControlDialog().IsDlgButtonChecked(CTL::IDC_RELAY2), UINT(BST_UNCHECKED));
    EXPECT_EQ(Shown(panel.GetControlDialog(), CTL::IDC_KIND), 0);
    EXPECT_EQ(Shown(panel.GetControlDialog(), CTL::IDC_NUMBER), 0);
    EXPECT_EQ(Shown(panel.GetControlDialog(), CTL::IDC_TYPE), 0);
    EXPECT_EQ(panel.GetControlDialog().ItemGetText(CTL::IDC_VALUE, Shown(panel.GetControlDialog(), CTL::IDC_VALUE)),
              u"External I/O 8");

    for (int id : {1520, 1522, 1523, 1524, 1528})
        EXPECT_FALSE(Changed(id)) << id;
    EXPECT_EQ(host.State(PANE_BUTTON_READ), PANE_BUTTON_ENABLED);
    EXPECT_EQ(host.State(PANE_BUTTON_UPDATE), 0);
    EXPECT_EQ(host.State(PANE_BUTTON_REWRITE), PANE_BUTTON_ENABLED);
    // The family's writes carry the port: it is edited like the address.
    EXPECT_FALSE(Edit(1525)->isReadOnly());

    // The unit keeps eight characters of its name.
    Edit(1520)->setText(QStringLiteral("STAGE"));
    Edit(1524)->setText(QStringLiteral("192.168.1.254"));
    Edit(1525)->setText(QStringLiteral("24"));
    for (int id : {1520, 1524, 1525})
        EXPECT_TRUE(Changed(id)) << id;
    EXPECT_EQ(host.State(PANE_BUTTON_UPDATE), PANE_BUTTON_ENABLED);
    EXPECT_EQ(FirstSent([&] { panel.OnUpdateChanged(); }, 4),
              (Strings{"(SaveUN<STAGE   >)", "(SaveDG<C0A801FE>)", "(SavePT<1800>)", "(AppNET)"}));
    EXPECT_TRUE(ui.messages.empty());
}

// Every value, changed or not, in the family's order (no MAC outside the
// service mode).
TEST_F(Vex8x8DPanel, ReWriteAllSendsEveryNetworkValue)
{
    ASSERT_NO_FATAL_FAILURE(ReadAndShow());
    EXPECT_EQ(FirstSent([&] { panel.OnRewriteAll(); }, 7),
              (Strings{"(SaveUN<DSP     >)", "(ReadRC)", "(SaveSM<FFFFFF00>)", "(SaveDG<C0A80101>)",
                       "(SavePT<1700>)", "(SaveIP<C0A80132>)", "(AppNET)"}));
    EXPECT_TRUE(ui.messages.empty());
}

// Every list of the panel's groups: the choice, the exact line the unit
// receives from the link, and the value the device keeps. Then a read of the
// unit shows every one of them again, as the unit reports it.
TEST_F(Vex8x8DPanel, EachChoiceGoesOutAsItsCommandAndComesBackFromTheUnit)
{
    ASSERT_NO_FATAL_FAILURE(ReadAndShow());
    struct Row {
        const char* what;
        std::function<void()> choose;
        std::string line;
        std::function<bool()> stored;
        std::function<bool()> shownAfterRead;
    };
    auto io = [&](int id, int item) { return [this, id, item] { panel.GetIoDialog().ChooseItem(id, item); }; };
    auto ioShown = [&](int id, int item) { return [this, id, item] { return Shown(panel.GetIoDialog(), id) == item; }; };
    auto edid = [&](int input, int item) {
        return [this, input, item] { panel.GetEdidDialog().ChooseItem(EDID::IDC_INPUT + input - 1, item); };
    };
    auto edidShown = [&](int input, int item) {
        return [this, input, item] { return Shown(panel.GetEdidDialog(), EDID::IDC_INPUT + input - 1) == item; };
    };
    const Row rows[] = {
        {"input 3 off", io(IO::InputId(2), 0), "SPI03OFF", [&] { return d.Sw_OnOff[2] == 0; },
         ioShown(IO::InputId(2), 0)},
        {"output 5 Forced DVI", io(IO::VideoFormatId(4), 1), "SPO05HFMD", [&] { return d.Sw_OutVideoFormat[4] == 1; },
         ioShown(IO::VideoFormatId(4), 1)},
        {"output 6 Bypass", io(IO::VideoFormatId(5), 2), "SPO06HFMH", [&] { return d.Sw_OutVideoFormat[5] == 2; },
         ioShown(IO::VideoFormatId(5), 2)},
        {"ARC of output 1 off", io(IO::ArcId(0), 0), "SPOARC01OFF", [&] { return d.Sw_OutVFormat[0] == 0; },
         ioShown(IO::ArcId(0), 0)},
        {"ARC of output 2 on", io(IO::ArcId(1), 1), "SPOARC02ON", [&] { return d.Sw_OutVFormat[1] == 1; },
         ioShown(IO::ArcId(1), 1)},
        {"long range of output 5 off", io(IO::LongRangeId(4), 0), "SPO05LRMOFF",
         [&] { return d.Sw_ScreenSettings[4] == 0; }, ioShown(IO::LongRangeId(4), 0)},
        {"EDID of input 2: copy of HDMI output 4", edid(2, 3), "SPCEDID02H04", [&] { return d.Sw_EDID[1] == 4; },
         edidShown(2, 3)},
        {"EDID of input 1: copy of CAT5 output 2", edid(1, 9), "SPCEDID01C02", [&] { return d.Sw_EDID[0] == 130; },
         edidShown(1, 9)},
        {"EDID of input 8: Default 15 DVI 3840x2160", edid(8, 30), "SPCEDID08D15",
         [&] { return d.Sw_EDID[7] == 271; }, edidShown(8, 30)},
        {"relay 2 on", [&] { panel.GetControlDialog().ClickItem(CTL::IDC_RELAY2); },
         "SPC2RLY ON", [&] { return d.Sw_Relay[1] == 1; },
         [&] { return panel.GetControlDialog().IsDlgButtonChecked(CTL::IDC_RELAY2) == BST_CHECKED; }},
        {"HDMI output port 3: Set New IR from External I/O 1", [&] { WritePort(2, 2, 0, 0, false); },
         "SPOH03IRR1S01", [&] { return d.Sw_ControlType[2] == 0 && d.Sw_Control2[2] == 1; }, nullptr},
        {"CAT5 output port 4: Add New RS232 from HDMI Input 2", [&] { WritePort(3, 3, 1, 9, true); },
         "SPOC04RS2S02", [&] { return d.Sw_Control1[3] == 1 && d.Sw_HDBTLongRange[3] == 256 + 2; }, nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(Sent(r.choose, 1), Strings{r.line});
        EXPECT_TRUE(r.stored());
    }
    // Choosing what the device holds again sends nothing.
    const size_t before = unit.Received().size();
    panel.GetIoDialog().ChooseItem(IO::InputId(2), 0);
    WritePort(2, 2, 0, 0, false);
    EXPECT_TRUE(d.Controller->IsQueueEmpty());
    EXPECT_EQ(unit.Received().size(), before);
    EXPECT_TRUE(ui.messages.empty());

    // Read back: the unit reports what it was sent, and the panel shows it.
    for (int n = 0; n < 8; ++n)
        panel.GetIoDialog().SelectInputMode(n, 1);
    ASSERT_NO_FATAL_FAILURE(ReadAndShow());
    for (const Row& r : rows) {
        if (r.shownAfterRead) {
            EXPECT_TRUE(r.shownAfterRead()) << r.what;
        }
    }
    ChoosePort(3, 3);
    EXPECT_EQ(Shown(panel.GetControlDialog(), CTL::IDC_TYPE), 1);
    EXPECT_EQ(Shown(panel.GetControlDialog(), CTL::IDC_VALUE), 9);
    ChoosePort(2, 2);
    EXPECT_EQ(Shown(panel.GetControlDialog(), CTL::IDC_TYPE), 0);
    EXPECT_EQ(Shown(panel.GetControlDialog(), CTL::IDC_VALUE), 0);
}

// What the unit reports, filled into the panel and written back unchanged
// but for the type ("Set New") or to another input (EDID), names the same
// source: one row per encoding the status report reads.
TEST_F(Vex8x8DPanel, AReportedSourceWrittenBackNamesTheSameSource)
{
    ASSERT_NO_FATAL_FAILURE(ReadAndShow());
    struct Row {
        const char* encoding;
        std::function<void()> fillAndWrite;
        std::string line;
    };
    auto rewritePort = [&](int kind, int number, int type) {
        return [this, kind, number, type] {
            ChoosePort(kind, number);  // shows the reported record
            panel.GetControlDialog().ChooseItem(CTL::IDC_TYPE, type);
            panel.GetControlDialog().ClickItem(CTL::IDC_SET_NEW);
        };
    };
    // The EDID list of `from` as filled, chosen on input `to`.
    auto copyEdid = [&](int from, int to) {
        return [this, from, to] {
            const int item = Shown(panel.GetEdidDialog(), EDID::IDC_INPUT + from - 1);
            panel.GetEdidDialog().ChooseItem(EDID::IDC_INPUT + to - 1, item);
        };
    };
    const Row rows[] = {
        // "SRC = External I/O[08]" on external port 1 (IR), sent as RS-232.
        {"control source External I/O 8", rewritePort(0, 0, 1), "SPE01RSS1S08"},
        // "SRC = HDMI Output[03]" on HDMI output port 3 (RS232), sent as IR.
        {"control source HDMI Output 3", rewritePort(2, 2, 0), "SPOH03IRR3S03"},
        // "EDID = CAT5:01" of input 7, chosen on input 3.
        {"CAT5 EDID copy", copyEdid(7, 3), "SPCEDID03C01"},
        // "EDID = HDMI:02" of input 6, chosen on input 4.
        {"HDMI EDID copy", copyEdid(6, 4), "SPCEDID04H02"},
        // "EDID = DEFAULT02" of input 1, chosen on input 5.
        {"default EDID", copyEdid(1, 5), "SPCEDID05D02"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.encoding);
        EXPECT_EQ(Sent(r.fillAndWrite, 1), Strings{r.line});
    }
    // The unit reports them back as the sources they came from.
    ASSERT_NO_FATAL_FAILURE(ReadAndShow());
    EXPECT_EQ(d.Sw_Control4[0], 8);
    EXPECT_EQ(d.Sw_Control2[2], 512 + 3);
    EXPECT_EQ(d.Sw_EDID[2], 128 + 1);
    EXPECT_EQ(d.Sw_EDID[3], 2);
    EXPECT_EQ(d.Sw_EDID[4], 256 + 2);
}

TEST_F(Vex8x8DPanel, TheBootloaderStateMarksLocksDropsAndQueuesNothing)
{
    ASSERT_NO_FATAL_FAILURE(ReadAndShow());
    ExpectBootloaderShown(u"DSP");

    panel.OnUpdateChanged();
    panel.OnRewriteAll();
    panel.GetIoDialog().ChooseItem(IO::InputId(0), 0);
    panel.GetEdidDialog().ChooseItem(EDID::IDC_INPUT, 30);
    WritePort(1, 1, 2, 4, false);
    panel.OnRelayClicked(0, 1, 1);
    panel.GetControlDialog().ClickItem(CTL::IDC_RELAY2);
    EXPECT_TRUE(d.Controller->IsQueueEmpty());
    // Nothing stored, and the lists and boxes show what the device holds.
    EXPECT_EQ(panel.GetControlDialog().IsDlgButtonChecked(CTL::IDC_RELAY2), BST_UNCHECKED);
    EXPECT_EQ(d.Sw_OnOff[0], 1);
    EXPECT_EQ(Shown(panel.GetIoDialog(), IO::InputId(0)), 1);
    EXPECT_EQ(d.Sw_EDID[0], 256 + 2);
    EXPECT_EQ(Shown(panel.GetEdidDialog(), EDID::IDC_INPUT), 17);
    EXPECT_EQ(d.Sw_Relay[1], 0);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(Vex8x8DPanel, ABusyOrAbsentLinkSaysSoAndTheSameChoiceGoesOutLater)
{
    ASSERT_NO_FATAL_FAILURE(ReadAndShow());
    // A write waits in the link: nothing is stored, the list shows the
    // stored value again and the user is told.
    d.Link().QueueOperation102(0);
    panel.GetIoDialog().ChooseItem(IO::VideoFormatId(7), 2);
    EXPECT_EQ(d.Sw_OutVideoFormat[7], 0);
    EXPECT_EQ(Shown(panel.GetIoDialog(), IO::VideoFormatId(7)), 0);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].Find(u"busy"), -1);
    ASSERT_TRUE(unit.RunUntil(d, [&] { return zvtest::PtySimUnit::Settled(d); }));

    // Once the link is idle, the same choice goes out.
    EXPECT_EQ(Sent([&] { panel.GetIoDialog().ChooseItem(IO::VideoFormatId(7), 2); }, 1), Strings{"SPO08HFMH"});
    EXPECT_EQ(d.Sw_OutVideoFormat[7], 2);

    // No link to the unit at all: the same, with its own word.
    ui.messages.clear();
    delete d.Controller;
    d.Controller = nullptr;
    panel.GetEdidDialog().ChooseItem(EDID::IDC_INPUT + 1, 0);
    WritePort(0, 4, 1, 3, true);
    EXPECT_NE(d.Sw_EDID[1], 1);
    EXPECT_NE(Shown(panel.GetEdidDialog(), EDID::IDC_INPUT + 1), 0);
    EXPECT_EQ(d.Sw_Control4[4], 256 + 3);
    EXPECT_EQ(Shown(panel.GetControlDialog(), CTL::IDC_VALUE), CTL::ItemOfSourceCode(256 + 3));
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[0], CString(SETTING_NOT_SENT_MESSAGE));
    // The port chosen stays the selected one, with its stored record shown.
    EXPECT_EQ(d.ControlOutputSelected, 0);
    EXPECT_EQ(d.ControlPortSelected, 4);
}

// A unit taken from a configuration file (no link to it): its name and
// network values are shown unmarked, the settings the file does not keep
// show the lists' first entries, and a choice tells that nothing was sent.
TEST(Vex8x8DFromConfiguration, ShowsTheFilesValuesAndSendsNothing)
{
    ScriptedDeviceUi ui;
    RecordingFrame frame;
    zvtest::RecordingPanelHost host;
    Json::Value config;
    config["DeviceType"] = "ZV-Vex8x8D";
    config["DeviceName"] = "HALL";
    config["MainMAC"] = "3A:C4:17:00:00:07";
    config["MainIPAddress"] = "192.168.001.070";
    config["MainIPMask"] = "255.255.255.000";
    config["MainIPGateway"] = "192.168.001.001";
    config["MainIPPort"] = "0023";
    CSDevice d;
    d.ReadConfigJson(config);
    ASSERT_EQ(d.DeviceType, 10);
    d.SetOwner(&frame);
    CTaskVex8x8DProperties panel;
    panel.SetHost(&host);
    ASSERT_TRUE(panel.Create(host.Window()));
    panel.SetDevice(&d);
    EXPECT_EQ(panel.GetInfoGroup()->GetCaption(), u"ZV-Vex8x8D Information");
    EXPECT_EQ(FromQString(panel.GetFieldEdit(1520)->text()), u"HALL");
    EXPECT_EQ(FromQString(panel.GetFieldEdit(1522)->text()), u"192.168.001.070");
    EXPECT_EQ(host.State(PANE_BUTTON_UPDATE), 0);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(panel.GetEdidDialog().ItemGetCurSel(EDID::IDC_INPUT + i), 0) << i;
        EXPECT_EQ(panel.GetIoDialog().ItemGetCurSel(IO::InputId(i)), 0) << i;
    }
    panel.GetIoDialog().ChooseItem(IO::InputId(0), 1);
    EXPECT_EQ(d.Sw_OnOff[0], 0);
    EXPECT_EQ(panel.GetIoDialog().ItemGetCurSel(IO::InputId(0)), 0);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0], CString(SETTING_NOT_SENT_MESSAGE));
}

// No firmware table entry and no download exist for this model: each of the
// firmware group's buttons says so, opens no file dialog and asks no
// question (an unscripted dialog fails the test), and the file rows stay.
TEST_F(Vex8x8DPanel, EachFirmwareButtonSaysTheModelHasNoFirmwareAndDoesNothingElse)
{
    ASSERT_NO_FATAL_FAILURE(ReadAndShow());
    ASSERT_NE(panel.GetFirmwareFileEdit(), nullptr);
    const QString fileShown = panel.GetFirmwareFileEdit()->text();
    const size_t logged = frame.logLines.size();
    zvtest::ScriptedPrompts prompts;
    for (const int button : {CFileTaskPanelDlg::IDC_BROWSE, CFileTaskPanelDlg::IDC_WEB,
                             CFileTaskPanelDlg::IDC_UPDATE_FIRMWARE}) {
        SCOPED_TRACE(button);
        ui.messages.clear();
        ASSERT_TRUE(panel.GetFileDialog().ClickItem(button));
        EXPECT_EQ(ui.messages, std::vector<CString>{VEX8X8D_NO_FIRMWARE_TEXT});
    }
    EXPECT_EQ(panel.GetFirmwareFileEdit()->text(), fileShown);
    EXPECT_EQ(d.FirmwareImage, nullptr);
    EXPECT_EQ(frame.logLines.size(), logged);
    EXPECT_TRUE(d.Controller->IsQueueEmpty());

    // Without a device the buttons do nothing at all.
    panel.SetDevice(nullptr);
    ui.messages.clear();
    ASSERT_TRUE(panel.GetFileDialog().ClickItem(CFileTaskPanelDlg::IDC_WEB));
    EXPECT_TRUE(ui.messages.empty());
}

// ---- in the main frame's Properties pane ---------------------------------------------

using Vex8x8DInThePane = zvtest::PanelInThePane<DspUnit>;

// The rename prompt of the panel in the pane refuses what the panels' name
// edits refuse, with their message, and stays open; nothing of it reaches the
// unit, and a good name still goes out.
TEST_F(Vex8x8DInThePane, TheRenamePromptRefusesWhatTheNameEditsRefuse)
{
    CSDevice d;
    auto* panel = Select<CTaskVex8x8DProperties>(d, CDialogProperties::PANEL_VEX8x8D);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(ReadAndSelectAgain(d, [&] {
        return zvtest::PtySimUnit::Settled(d) && d.MainIPAddress == u"192.168.001.050";
    }));
    QPushButton* rename = nullptr;
    for (QPushButton* b : panel->GetTaskPanel().findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("Change Input/Output Name"))
            rename = b;
    ASSERT_NE(rename, nullptr);
    const CString before = d.Outputs[0]->Name;
    const size_t received = unit.Received().size();
    for (const char16_t* bad : {u"ab<c)", u"A(B", u"A>B", u"Hall \u2013 A", u"TV\r\nSPCDF"}) {
        SCOPED_TRACE(CString(bad).ToUtf8());
        zvtest::ScriptedPrompts prompts;
        prompts.DriveDialog(IDD_IO_NAME2, [bad](platform::ModalDialog& dlg) {
            dlg.ChooseItem(IDC_IONAME_LIST, 8);  // output 1
            dlg.TypeItemText(IDC_IONAME_NAME, bad);
            dlg.ClickItem(IDOK);
            EXPECT_FALSE(dlg.IsDialogEnded());
            dlg.ClickItem(IDCANCEL);
        });
        prompts.Answer(IDOK);
        rename->click();
        ASSERT_EQ(prompts.Prompts().size(), 2u);
        EXPECT_EQ(prompts.Prompts()[1].text, ConsoleUnsafeTextMessage(u"Name"));
        EXPECT_EQ(d.Outputs[0]->Name, before);
    }
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_IO_NAME2, [](platform::ModalDialog& dlg) {
        dlg.ChooseItem(IDC_IONAME_LIST, 8);
        dlg.TypeItemText(IDC_IONAME_NAME, u"Stage");
        dlg.ClickItem(IDOK);
    });
    rename->click();
    ASSERT_TRUE(unit.RunUntil(d, [&] { return !unit.SentSince(received).empty(); }));
    EXPECT_EQ(unit.SentSince(received), Strings{"SPO01WNStage"});
    EXPECT_EQ(d.Outputs[0]->Name, u"Stage");
}

}  // namespace
