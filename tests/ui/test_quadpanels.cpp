// The 4x4 multiview matrix panel (type code 29) and the 4x4 video-wall
// processor panel (type code 30) end to end: bound to a device whose serial
// link is one end of a pty pair with the simulated unit's console on the
// other, a read fills every group and sub-dialog, each sub-dialog choice
// sends exactly its command at once, Update and Re-write All send the
// family's words, the bootloader state locks and drops, and a setting that
// found no route to the unit is not kept and says so. In the real main
// frame, a selected unit shows its filled panel in the Properties pane, and
// a picture of the whole pane is kept in <build>/artifacts/.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDockWidget>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>

#include <json/json.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/mainfrm.h"
#include "device/switchertables.h"
#include "dialogs/confirmprompts.h"
#include "platform/qt/qtconvert.h"
#include "scan/selection.h"
#include "tests/support/mainframetest.h"
#include "tests/support/panelinpane.h"
#include "tests/support/panelonunit.h"
#include "tests/support/proppanelhost.h"
#include "tests/support/ptysimunit.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/widgetgrab.h"
#include "ui/dialogproperties.h"
#include "ui/panels/taskhv4x4prokproperties.h"
#include "ui/panels/taskqdr4x4properties.h"

namespace {

using platform::qt::FromQString;
using Strings = std::vector<std::string>;
using Edid = CQDR4x4DEDIDTaskPanelDlg;
using Osd = CQDR4x4InputsTaskPanelDlg;
using Outs = CQDR4x4OutputsTaskPanelDlg;
using Wall = CHV4x4ProKVideoWallTaskPanelDlg;

// The unit on the other end of the pty, four inputs and four outputs, with
// the application firmware answering.
struct QuadUnit : zvtest::PtySimUnit {
    void Start(CSDevice& d, int type, const char* model)
    {
        ASSERT_TRUE(PtySimUnit::Start(d, type, model, [](zvsim::McConsoleSim& console) {
            console.SetIdentity(2);
            zvsim::McUnitState& s = console.State();
            s.Resize(4, 4);
            s.name = "QUAD";
            s.inputNames[1] = "Lectern Cam";
            s.outputNames[2] = "Side Screen";
            s.values["EDID2"] = 6;   // Copy VIZoVO Output 3
            s.values["NOS3"] = 1;
            s.values["FLIP2"] = 1;
            s.values["BZR4"] = 33;
        }));
        d.NumInputs = 4;
        d.NumOutputs = 4;
        CSwitcherTables(d).InitSwitcher(u"QUAD", 4, 4, 1);
        // What the unit's detection left: its name and network settings,
        // edited copies equal to the reported ones (a status report renews
        // the reported MAC and address only).
        d.NewDeviceName = d.DeviceName = u"QUAD";
        d.NewMainMAC = d.MainMAC = u"3A:C4:17:00:00:01";
        d.NewMainIPAddress = d.MainIPAddress = u"192.168.001.050";
        d.NewMainIPMask = d.MainIPMask = u"255.255.255.000";
        d.NewMainIPGateway = d.MainIPGateway = u"192.168.001.001";
        d.NewMainIPPort = d.MainIPPort = u"0023";
    }
};

// A frame whose status read is on: the read takes the unit's status report too.
struct StatusFrame : RecordingFrame {
    bool IsStatusReadOn() const override { return true; }
};

template <class Panel>
class QuadPanel : public zvtest::PanelOnSimUnitOf<QuadUnit, Panel, StatusFrame> {
protected:
    using Base = zvtest::PanelOnSimUnitOf<QuadUnit, Panel, StatusFrame>;
    using Base::d, Base::panel, Base::Text, Base::unit;

    // Reads the unit (371) until its status report is in, then shows the
    // device again, as the pane does after the replies.
    void ReadAndShow() { this->ReadAndShowUntil([&] { return unit.HasReceived("STA"); }); }
    static int Sel(COwnedTaskPanelDlg& dlg, int id) { return dlg.GetDlgItemAs<QComboBox>(id)->currentIndex(); }
    // Everything the panel shows: the frame's edits, then every list, edit
    // and radio of its sub-dialogs.
    Strings Shown()
    {
        Strings shown;
        for (int id : {1520, 1528, 1522, 1523, 1524, 1525})
            shown.push_back(Text(id).ToUtf8());
        for (QWidget* dlg : panel.GetTaskPanel().template findChildren<COwnedTaskPanelDlg*>()) {
            for (QComboBox* list : dlg->findChildren<QComboBox*>())
                shown.push_back(std::to_string(list->currentIndex()));
            for (QLineEdit* edit : dlg->findChildren<QLineEdit*>())
                shown.push_back(edit->text().toStdString());
            for (QRadioButton* radio : dlg->findChildren<QRadioButton*>())
                shown.push_back(radio->isChecked() ? "on" : "off");
        }
        return shown;
    }
    // The device written to a configuration file and read back into a new
    // one shows the same panel.
    void ShowsTheSameFromItsConfigurationFile()
    {
        const Strings fromUnit = Shown();
        // The four sub-dialogs' lists alone are 4 x 11.
        EXPECT_GT(fromUnit.size(), 50u);
        Json::Value file;
        d.WriteConfigJson(file, -1);
        CSDevice loaded;
        loaded.ReadConfigJson(file);
        EXPECT_EQ(loaded.DeviceType, d.DeviceType);
        panel.SetDevice(&loaded);
        EXPECT_EQ(Shown(), fromUnit);
        EXPECT_FALSE(panel.CheckModified());
        panel.SetDevice(&d);
    }
};

using MultiviewPanel = QuadPanel<CTaskQDR4x4Properties>;
using VideoWallPanel = QuadPanel<CTaskHV4x4ProKProperties>;

// ---- the multiview matrix -----------------------------------------------------------

TEST_F(MultiviewPanel, AReadFillsEveryGroupAndTheWritesSendTheFamilysWords)
{
    ASSERT_NO_FATAL_FAILURE(Open(29, "ZV-QDR4x4Pro"));
    ASSERT_NO_FATAL_FAILURE(ReadAndShow());
    EXPECT_EQ(panel.GetInfoGroup()->GetCaption(), u"ZV-QDR4x4Pro Information");
    EXPECT_EQ(Text(1520), u"QUAD");
    EXPECT_EQ(Text(1522), u"192.168.001.050");
    EXPECT_EQ(Text(1528), u"3A:C4:17:00:00:01");
    // MAC and port are shown only; name and addresses are editable.
    EXPECT_TRUE(Edit(1528)->isReadOnly());
    EXPECT_TRUE(Edit(1525)->isReadOnly());
    for (int id : {1520, 1522, 1523, 1524})
        EXPECT_FALSE(Edit(id)->isReadOnly()) << id;
    // Every sub-dialog shows what the device holds after the read.
    EXPECT_EQ(Sel(panel.GetEdidDialog(), Edid::IDC_EDID_FIRST + 1), 6);
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(Sel(panel.GetEdidDialog(), Edid::IDC_EDID_FIRST + n - 1), d.Sw_EDID[n - 1]);
        EXPECT_EQ(panel.GetOsdDialog().GetDlgItemText(Osd::IDC_NAME_FIRST + n - 1), d.Inputs[n - 1]->Name);
        EXPECT_EQ(Sel(panel.GetOsdDialog(), Osd::IDC_OSD_FIRST + n - 1), d.Inputs[n - 1]->isVW);
        EXPECT_EQ(Sel(panel.GetOsdDialog(), Osd::IDC_OSD_SIZE_FIRST + n - 1), d.Inputs[n - 1]->VW_ScaleHeight - 1);
        EXPECT_EQ(panel.GetOsdDialog().GetDlgItemText(Osd::IDC_X_FIRST + n - 1),
                  CString::Formatted(u"%d", d.Inputs[n - 1]->VW_ScreenWidth));
        EXPECT_EQ(Sel(panel.GetOutputsDialog(), Outs::IDC_PATTERN_FIRST + n - 1), d.Outputs[n - 1]->VW_ScaleHeight);
        // A format the list does not hold (the unit's 4) selects nothing.
        const int format = d.Sw_OutVFormat[n - 1];
        EXPECT_EQ(Sel(panel.GetOutputsDialog(), Outs::IDC_FORMAT_FIRST + n - 1), format >= 1 && format <= 3 ? format - 1 : -1);
        EXPECT_EQ(Sel(panel.GetOutputsDialog(), Outs::IDC_SERIAL_IR_FIRST + n - 1), d.Sw_SerialIR[n - 1] - 1);
        EXPECT_EQ(Sel(panel.GetOutputsDialog(), Outs::IDC_NO_SIGNAL_FIRST + n - 1), d.Sw_NOS[n - 1]);
    }
    EXPECT_EQ(panel.GetOsdDialog().GetDlgItemText(Osd::IDC_NAME_FIRST + 1), u"Lectern Cam");
    EXPECT_EQ(panel.GetNamesDialog().m_strInput[1], u"Lectern Cam");
    EXPECT_EQ(panel.GetNamesDialog().m_strOutput[2], u"Side Screen");
    EXPECT_EQ(Sel(panel.GetOutputsDialog(), Outs::IDC_NO_SIGNAL_FIRST + 2), 1);
    EXPECT_EQ(host.State(PANE_BUTTON_UPDATE), 0);
    EXPECT_EQ(host.State(PANE_BUTTON_REWRITE), PANE_BUTTON_ENABLED);
    ShowsTheSameFromItsConfigurationFile();

    Edit(1520)->setText(QStringLiteral("STAGE"));
    Edit(1524)->setText(QStringLiteral("192.168.1.254"));
    EXPECT_TRUE(Changed(1520));
    EXPECT_TRUE(Changed(1524));
    EXPECT_EQ(host.State(PANE_BUTTON_UPDATE), PANE_BUTTON_ENABLED);
    const Strings update = Sent([&] { panel.OnUpdateChanged(); }, 3);
    EXPECT_EQ(update, (Strings{"SPCWNSTAGE", "SPCETIPR192.168.001.254", "SPCETIPB"}));
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(MultiviewPanel, ReWriteAllSendsEveryValueWithoutTheMacAndThePort)
{
    ASSERT_NO_FATAL_FAILURE(Open(29, "ZV-QDR4x4Pro"));
    ASSERT_NO_FATAL_FAILURE(ReadAndShow());
    const Strings all = Sent([&] { panel.OnRewriteAll(); }, 5);
    EXPECT_EQ(all, (Strings{"SPCWNQUAD", "SPCETIPM255.255.255.000", "SPCETIPR192.168.001.001",
                            "SPCETIPA192.168.001.050", "SPCETIPB"}));
}

// Each sub-dialog choice and the exact command the unit receives at once.
TEST_F(MultiviewPanel, EachSubDialogChoiceSendsItsCommandAtOnce)
{
    ASSERT_NO_FATAL_FAILURE(Open(29, "ZV-QDR4x4Pro"));
    ASSERT_NO_FATAL_FAILURE(ReadAndShow());
    struct Case {
        COwnedTaskPanelDlg* dlg;
        int id;
        int item;  // -1: a click
        const char* sent;
    };
    auto& e = panel.GetEdidDialog();
    auto& o = panel.GetOsdDialog();
    auto& out = panel.GetOutputsDialog();
    const Case cases[] = {
        {&e, Edid::IDC_EDID_FIRST + 3, 15, "SPCEDID 04 D 08"},
        {&e, Edid::IDC_EDID_FIRST + 0, 0, "SPCEDID 01 H 01"},
        {&e, Edid::IDC_EDID_FIRST + 2, 5, "SPCEDID 03 C 02"},
        {&o, Osd::IDC_OSD_FIRST + 0, 1, "SPI 01 OSD ON"},
        {&o, Osd::IDC_OSD_FIRST + 1, 0, "SPI 02 OSD OFF"},
        {&o, Osd::IDC_OSD_SIZE_FIRST + 2, 2, "SPI 03 OSS 3"},
        {&out, Outs::IDC_PATTERN_FIRST + 3, 9, "SPO 04 PG 9"},
        {&out, Outs::IDC_FORMAT_FIRST + 0, 2, "SPO 01 VF 03"},
        {&out, Outs::IDC_SERIAL_IR_FIRST + 1, 1, "SPO 02 IRS 2"},
        {&out, Outs::IDC_NO_SIGNAL_FIRST + 2, 1, "SPO03NOSON"},
        {&out, Outs::IDC_NO_SIGNAL_FIRST + 0, 0, "SPO01NOSOFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sent);
        EXPECT_EQ(Sent([&] { ASSERT_TRUE(c.dlg->ChooseItem(c.id, c.item)); }, 1), Strings{c.sent});
        EXPECT_FALSE(panel.IsControlMarked(c.dlg->GetDlgItem(c.id)));
    }
    EXPECT_EQ(d.Sw_EDID[3], 15);
    EXPECT_EQ(d.Inputs[2]->VW_ScaleHeight, 3);
    EXPECT_EQ(d.Outputs[3]->VW_ScaleHeight, 9);
    EXPECT_EQ(d.Sw_NOS[2], 1);
    // The OSD position: a step of input 1's X goes out with its stored Y.
    o.m_nX[0] = 110;
    o.WritePositions();
    d.Inputs[0]->VW_ScreenHeight = 40;
    EXPECT_EQ(Sent([&] { ASSERT_TRUE(o.ClickItem(Osd::IDC_X_MORE_FIRST)); }, 1), Strings{"SPI 01 OSP 0120.0040"});
    EXPECT_EQ(d.Inputs[0]->VW_ScreenWidth, 120);
    // The same EDID again sends nothing; nothing counts as a change for Update.
    const size_t before = unit.Received().size();
    ASSERT_TRUE(e.ChooseItem(Edid::IDC_EDID_FIRST + 3, 15));
    EXPECT_EQ(unit.Received().size(), before);
    EXPECT_EQ(host.State(PANE_BUTTON_UPDATE), 0);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(MultiviewPanel, ASettingThatFindsNoRouteIsNotKeptAndChoosingItAgainSendsIt)
{
    ASSERT_NO_FATAL_FAILURE(Open(29, "ZV-QDR4x4Pro"));
    ASSERT_NO_FATAL_FAILURE(ReadAndShow());
    ASSERT_EQ(d.Sw_EDID[1], 6);
    // No route to the unit: no port, no frame to connect through.
    CCommThread* port = d.SerialThread;
    d.SerialThread = nullptr;
    d.SetOwner(nullptr);
    ASSERT_TRUE(panel.GetEdidDialog().ChooseItem(Edid::IDC_EDID_FIRST + 1, 9));
    EXPECT_EQ(d.Sw_EDID[1], 6) << "what the unit was last sent or reported";
    EXPECT_EQ(Sel(panel.GetEdidDialog(), Edid::IDC_EDID_FIRST + 1), 6);
    ASSERT_TRUE(panel.GetOutputsDialog().ChooseItem(Outs::IDC_FORMAT_FIRST + 3, 2));
    EXPECT_NE(d.Sw_OutVFormat[3], 3);
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[0], CString(SETTING_NOT_SENT_MESSAGE));

    d.SerialThread = port;
    d.SetOwner(&frame);
    EXPECT_EQ(Sent([&] { ASSERT_TRUE(panel.GetEdidDialog().ChooseItem(Edid::IDC_EDID_FIRST + 1, 9)); }, 1),
              Strings{"SPCEDID 02 D 02"});
    EXPECT_EQ(d.Sw_EDID[1], 9);
}

TEST_F(MultiviewPanel, TheBootloaderStateMarksLocksAndDropsAndUpdateSendsNothing)
{
    ASSERT_NO_FATAL_FAILURE(Open(29, "ZV-QDR4x4Pro"));
    ASSERT_NO_FATAL_FAILURE(ReadAndShow());
    ExpectBootloaderShown(u"QUAD");
    const size_t before = unit.Received().size();
    panel.OnUpdateChanged();
    panel.OnRewriteAll();
    EXPECT_TRUE(d.Controller->IsQueueEmpty());
    EXPECT_EQ(unit.Received().size(), before);
    EXPECT_FALSE(panel.CheckModified());
}

TEST_F(MultiviewPanel, UpdateNamesSendsTheChangedNamesAndRelabelsTheOsdInputs)
{
    ASSERT_NO_FATAL_FAILURE(Open(29, "ZV-QDR4x4Pro"));
    ASSERT_NO_FATAL_FAILURE(ReadAndShow());
    auto& names = panel.GetNamesDialog();
    ASSERT_TRUE(names.TypeItemText(names.IDC_INPUT_FIRST + 0, u"Blu Ray"));
    ASSERT_TRUE(names.TypeItemText(names.IDC_OUTPUT_FIRST + 3, u"Wall"));
    EXPECT_EQ(Sent([&] { ASSERT_TRUE(names.ClickItem(names.IDC_UPDATE)); }, 2),
              (Strings{"SPI01WNBlu Ray", "SPO04WNWall"}));
    EXPECT_EQ(d.Inputs[0]->Name, u"Blu Ray");
    EXPECT_EQ(panel.GetOsdDialog().GetDlgItemText(Osd::IDC_NAME_FIRST), u"Blu Ray");
}

// Update Names with no route to the unit: the user is told, the names stay
// the unit's, and once it is reachable the same click sends them.
TEST_F(MultiviewPanel, UpdateNamesThatFindNoRouteAreToldAndSentOnTheNextClick)
{
    ASSERT_NO_FATAL_FAILURE(Open(29, "ZV-QDR4x4Pro"));
    ASSERT_NO_FATAL_FAILURE(ReadAndShow());
    auto& names = panel.GetNamesDialog();
    const CString before = d.Inputs[1]->Name;
    ASSERT_TRUE(names.TypeItemText(names.IDC_INPUT_FIRST + 1, u"Podium"));
    CCommThread* port = d.SerialThread;
    d.SerialThread = nullptr;
    d.SetOwner(nullptr);
    ASSERT_TRUE(names.ClickItem(names.IDC_UPDATE));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0], CString(SETTING_NOT_SENT_MESSAGE));
    EXPECT_EQ(d.Inputs[1]->Name, before);
    // Not the unit's name yet: still marked.
    QWidget* podium = names.GetDlgItem(names.IDC_INPUT_FIRST + 1);
    EXPECT_TRUE(panel.IsControlMarked(podium));

    d.SerialThread = port;
    d.SetOwner(&frame);
    EXPECT_EQ(Sent([&] { ASSERT_TRUE(names.ClickItem(names.IDC_UPDATE)); }, 1), Strings{"SPI02WNPodium"});
    EXPECT_EQ(d.Inputs[1]->Name, u"Podium");
    EXPECT_FALSE(panel.IsControlMarked(podium));
    EXPECT_EQ(ui.messages.size(), 1u);
}

// A unit whose tables hold fewer than four rows: the missing entries are
// neither shown nor set.
TEST(QuadPanelTables, EntriesTheTablesDoNotHoldAreSkipped)
{
    ScriptedDeviceUi ui;
    zvtest::RecordingPanelHost host;
    CTaskQDR4x4Properties panel;
    panel.SetHost(&host);
    ASSERT_TRUE(panel.Create(host.Window()));
    CSDevice d;
    d.DeviceType = 29;
    CSwitcherTables(d).InitSwitcher(u"QUAD", 2, 2, 1);
    d.Sw_NOS[3] = 2;
    panel.SetDevice(&d);
    EXPECT_EQ(panel.GetOsdDialog().GetDlgItemText(Osd::IDC_NAME_FIRST + 3), u"");
    EXPECT_EQ(panel.GetOutputsDialog().GetDlgItemAs<QComboBox>(Outs::IDC_NO_SIGNAL_FIRST + 3)->currentIndex(), -1);
    EXPECT_EQ(panel.GetOutputsDialog().GetDlgItemAs<QComboBox>(Outs::IDC_NO_SIGNAL_FIRST + 3)->placeholderText(),
              QStringLiteral("NA"));
    ASSERT_TRUE(panel.GetOsdDialog().ChooseItem(Osd::IDC_OSD_FIRST + 3, 1));
    ASSERT_TRUE(panel.GetOutputsDialog().ChooseItem(Outs::IDC_PATTERN_FIRST + 2, 4));
    EXPECT_TRUE(ui.messages.empty());
}

// ---- the video-wall processor --------------------------------------------------------

TEST_F(VideoWallPanel, AReadFillsTheOutputsOsdAndTheVideoWall)
{
    ASSERT_NO_FATAL_FAILURE(Open(30, "ZV-HV4x4ProK"));
    ASSERT_NO_FATAL_FAILURE(ReadAndShow());
    EXPECT_EQ(panel.GetInfoGroup()->GetCaption(), u"ZV-HV4x4ProK Information");
    EXPECT_EQ(Text(1520), u"QUAD");
    Wall& wall = panel.GetVideoWallDialog();
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        // The OSD group is labelled with the output names.
        EXPECT_EQ(panel.GetOsdDialog().GetDlgItemText(Osd::IDC_NAME_FIRST + n - 1), d.Outputs[n - 1]->Name);
        EXPECT_EQ(wall.IsDlgButtonChecked(Wall::IDC_FLIP_ON[n - 1]) != 0, d.Outputs[n - 1]->VW_Rotate == 1);
        EXPECT_EQ(wall.GetDlgItemText(Wall::IDC_BEZEL_RIGHT[n - 1]),
                  CString::Formatted(u"%d", d.Outputs[n - 1]->VW_MoveRight));
        EXPECT_FALSE(panel.GetOutputsDialog().GetDlgItemAs<QComboBox>(Outs::IDC_NO_SIGNAL_FIRST + n - 1)->isEnabled());
    }
    EXPECT_EQ(panel.GetOsdDialog().GetDlgItemText(Osd::IDC_NAME_FIRST + 2), u"Side Screen");
    EXPECT_TRUE(wall.IsDlgButtonChecked(Wall::IDC_FLIP_ON[1]));
    EXPECT_EQ(wall.GetDlgItemText(Wall::IDC_BEZEL_RIGHT[3]), u"33");
    ShowsTheSameFromItsConfigurationFile();

    // A stored flip other than off or on sets neither radio.
    d.Outputs[1]->VW_Rotate = 2;
    panel.SetDevice(&d);
    EXPECT_FALSE(wall.IsDlgButtonChecked(Wall::IDC_FLIP_ON[1]));
    EXPECT_FALSE(wall.IsDlgButtonChecked(Wall::IDC_FLIP_OFF[1]));
}

TEST_F(VideoWallPanel, FlipOsdAndBezelsSendTheirCommands)
{
    ASSERT_NO_FATAL_FAILURE(Open(30, "ZV-HV4x4ProK"));
    ASSERT_NO_FATAL_FAILURE(ReadAndShow());
    Wall& wall = panel.GetVideoWallDialog();
    EXPECT_EQ(Sent([&] { ASSERT_TRUE(wall.ClickItem(Wall::IDC_FLIP_ON[2])); }, 1), Strings{"SPO 03 DU E"});
    EXPECT_EQ(d.Outputs[2]->VW_Rotate, 1);
    EXPECT_EQ(Sent([&] { ASSERT_TRUE(wall.ClickItem(Wall::IDC_FLIP_OFF[2])); }, 1), Strings{"SPO 03 DU D"});
    EXPECT_EQ(Sent([&] { ASSERT_TRUE(panel.GetOsdDialog().ChooseItem(Osd::IDC_OSD_FIRST + 3, 1)); }, 1),
              Strings{"SPO 04 OSD ON"});
    EXPECT_EQ(d.Inputs[3]->isVW, 1);
    EXPECT_EQ(Sent([&] { ASSERT_TRUE(panel.GetOsdDialog().ChooseItem(Osd::IDC_OSD_SIZE_FIRST + 0, 1)); }, 1),
              Strings{"SPO 01 OSS 2"});
    EXPECT_EQ(Sent([&] { ASSERT_TRUE(panel.GetEdidDialog().ChooseItem(Edid::IDC_EDID_FIRST + 0, 3)); }, 1),
              Strings{"SPCEDID 01 H 04"});

    // 150 typed into the right edit of output 2 shows 99; Apply sends the four blocks.
    ASSERT_TRUE(wall.TypeItemText(Wall::IDC_BEZEL_RIGHT[1], u"150"));
    wall.SendNotify(Wall::IDC_BEZEL_RIGHT[1], EN_KILLFOCUS);
    EXPECT_EQ(wall.GetDlgItemText(Wall::IDC_BEZEL_RIGHT[1]), u"99");
    const size_t before = unit.Received().size();
    ASSERT_TRUE(wall.ClickItem(Wall::IDC_APPLY));
    ASSERT_TRUE(unit.RunUntil(d, [&] { return unit.SentSince(before).size() >= 16; }));
    const Strings blocks = unit.SentSince(before);
    EXPECT_EQ(blocks[0], "SPO 01 VCL " + std::string(d.Outputs[0]->VW_MoveLeft < 10 ? "0" : "") +
                             std::to_string(d.Outputs[0]->VW_MoveLeft));
    EXPECT_EQ(blocks[9], "SPO 02 VCR 99");
    EXPECT_EQ(d.Outputs[1]->VW_MoveRight, 99);

    // "Default" answered with "Reset": every bezel 00, the flips stay.
    zvtest::ScriptedPrompts prompts;
    prompts.AnswerDialog(IDD_IS_DEFAULT_BEZEL, IDOK);
    const size_t beforeDefault = unit.Received().size();
    ASSERT_TRUE(wall.ClickItem(Wall::IDC_DEFAULT));
    ASSERT_TRUE(unit.RunUntil(d, [&] { return unit.SentSince(beforeDefault).size() >= 16; }));
    const Strings zeros = unit.SentSince(beforeDefault);
    EXPECT_EQ(Strings(zeros.begin(), zeros.begin() + 4),
              (Strings{"SPO 01 VCL 00", "SPO 02 VCL 00", "SPO 03 VCL 00", "SPO 04 VCL 00"}));
    EXPECT_EQ(zeros[15], "SPO 04 VCB 00");
    EXPECT_EQ(d.Outputs[3]->VW_MoveDown, 0);
    EXPECT_EQ(d.Outputs[1]->VW_Rotate, 1);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(VideoWallPanel, AFlipOrBezelsThatFindNoRouteAreNotKept)
{
    ASSERT_NO_FATAL_FAILURE(Open(30, "ZV-HV4x4ProK"));
    ASSERT_NO_FATAL_FAILURE(ReadAndShow());
    Wall& wall = panel.GetVideoWallDialog();
    CCommThread* port = d.SerialThread;
    d.SerialThread = nullptr;
    d.SetOwner(nullptr);
    ASSERT_TRUE(wall.ClickItem(Wall::IDC_FLIP_OFF[1]));
    EXPECT_EQ(d.Outputs[1]->VW_Rotate, 1);
    EXPECT_TRUE(wall.IsDlgButtonChecked(Wall::IDC_FLIP_ON[1]));
    ASSERT_TRUE(wall.TypeItemText(Wall::IDC_BEZEL_TOP[0], u"12"));
    wall.SendNotify(Wall::IDC_BEZEL_TOP[0], EN_KILLFOCUS);
    const int top = d.Outputs[0]->VW_MoveUp;
    ASSERT_TRUE(wall.ClickItem(Wall::IDC_APPLY));
    EXPECT_EQ(d.Outputs[0]->VW_MoveUp, top);
    EXPECT_EQ(wall.GetDlgItemText(Wall::IDC_BEZEL_TOP[0]), u"12") << "what the user typed stays for Apply";
    EXPECT_EQ(ui.messages.size(), 2u);

    d.SerialThread = port;
    d.SetOwner(&frame);
    const size_t before = unit.Received().size();
    ASSERT_TRUE(wall.ClickItem(Wall::IDC_APPLY));
    ASSERT_TRUE(unit.RunUntil(d, [&] { return unit.SentSince(before).size() >= 16; }));
    EXPECT_EQ(unit.SentSince(before)[4], "SPO 01 VCT 12");
    EXPECT_EQ(d.Outputs[0]->VW_MoveUp, 12);
}

// ---- in the main frame's Properties pane ----------------------------------------------

struct QuadInThePane : zvtest::MainFrameTest, ::testing::WithParamInterface<int> {
    QuadInThePane() : MainFrameTest(CMainFrame::ID_PANE_PROPERTIES, QSize(1200, 1400)) {}
    void TearDown() override
    {
        unit.Stop();
        MainFrameTest::TearDown();
    }
    CDialogProperties& PaneHost() { return frame->PropertiesView().GetHost(); }
    QDockWidget* Pane() { return frame->PaneManager().FindPane(CMainFrame::ID_PANE_PROPERTIES); }

    QuadUnit unit;
    ScriptedDeviceUi ui;
};

TEST_P(QuadInThePane, ASelectedUnitShowsItsFilledPanelAcrossThePane)
{
    const int type = GetParam();
    const bool multiviewer = type == 29;
    const auto slot = multiviewer ? CDialogProperties::PANEL_QDR4x4 : CDialogProperties::PANEL_HV4x4PROK;
    CSDevice d;
    ASSERT_NO_FATAL_FAILURE(unit.Start(d, type, multiviewer ? "ZV-QDR4x4Pro" : "ZV-HV4x4ProK"));
    d.SetOwner(frame->DeviceOwner());
    frame->DeviceWindow().ShowObjectProperties(PANEL_DEVICE, &d);
    ASSERT_EQ(PaneHost().GetCurrentPanel(), slot);
    auto* panel = dynamic_cast<CQuadPanelFrame*>(PaneHost().GetPanelWnd(slot));
    ASSERT_NE(panel, nullptr);
    EXPECT_STREQ(CDialogProperties::PanelClassName(slot),
                 multiviewer ? "CTaskQDR4x4Properties" : "CTaskHV4x4ProKProperties");

    PaneHost().OnReadSettings();
    ASSERT_TRUE(unit.RunUntil(d, [&] {
        return zvtest::PtySimUnit::Settled(d) && d.MainIPAddress == u"192.168.001.050";
    })) << ::testing::PrintToString(unit.Received());
    frame->DeviceWindow().ShowObjectProperties(PANEL_DEVICE, &d);
    ASSERT_TRUE(zvtest::PumpPosted());
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->GetInfoGroup()->GetCaption(), (multiviewer ? u"ZV-QDR4x4Pro" : u"ZV-HV4x4ProK") +
                                                        CString(u" Information"));
    EXPECT_EQ(FromQString(panel->GetFieldEdit(1520)->text()), u"QUAD");
    EXPECT_EQ(FromQString(panel->GetFieldEdit(1522)->text()), u"192.168.001.050");
    EXPECT_EQ(panel->GetNamesDialog().m_strInput[1], u"Lectern Cam");

    const char* name = multiviewer ? "qdr4x4-properties-pane" : "hv4x4prok-properties-pane";
    EXPECT_TRUE(zvtest::ShowsAcrossThePane(*frame, *panel, name));
    CPropTaskPanel& tp = panel->GetTaskPanel();
    // The groups below the pane's height: the task panel scrolled to its end.
    tp.verticalScrollBar()->setValue(tp.verticalScrollBar()->maximum());
    ASSERT_TRUE(zvtest::PumpPosted());
    EXPECT_GT(tp.verticalScrollBar()->value(), 0);
    const std::string lower = std::string(name) + "-lower";
    EXPECT_TRUE(zvtest::GrabWidgetToPng(Pane(), zvtest::ArtifactPath(lower + ".png")));
    zvtest::KeepScreenshot(Pane(), CString::FromUtf8(lower));

    frame->DeviceWindow().ShowObjectProperties(PANEL_DEVICE, nullptr);
    EXPECT_EQ(panel->GetDevice(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(BothModels, QuadInThePane, ::testing::Values(29, 30),
                         [](const ::testing::TestParamInfo<int>& i) {
                             return i.param == 29 ? std::string("Multiview") : std::string("VideoWall");
                         });

}  // namespace
