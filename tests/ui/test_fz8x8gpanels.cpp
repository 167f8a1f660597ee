// The two "G" matrix switcher panels (type codes 12 and 13, both hardware
// generations) end to end: bound to a device whose serial link is one end of
// a pty pair with the simulated unit's console on the other, each is filled
// by a read, marks edits, and its Update and Re-write All send exactly the
// family's words; an EDID, an output switch and the buttons mode go out at
// once, a busy or missing link says so and keeps what the unit has; the
// bootloader state locks, drops and sends nothing; the 4x4 model shows only
// its ports. In the real main frame each model selected shows its panel in
// the Properties pane, and a picture of the whole pane is kept in
// <build>/artifacts/.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QLineEdit>

#include <json/json.h>

#include <memory>
#include <string>
#include <vector>

#include "app/mainfrm.h"
#include "device/switchertables.h"
#include "dialogs/dialogioname.h"
#include "platform/qt/qtconvert.h"
#include "tests/support/mainframetest.h"
#include "tests/support/panelinpane.h"
#include "tests/support/panelonunit.h"
#include "tests/support/proppanelhost.h"
#include "tests/support/ptysimunit.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/widgetgrab.h"
#include "tests/support/devicetestsupport.h"
#include "ui/dialogproperties.h"
#include "ui/panels/taskfz8x8g_2properties.h"
#include "ui/panels/taskfz8x8gproperties.h"

namespace {

using platform::qt::FromQString;
using Strings = std::vector<std::string>;
using FzEdid = CFZ8x8GEDIDTaskPanelDlg;
using FzIo = CFZ8x8GInputsTaskPanelDlg;

// A "G" unit on the other end of the pty, its application answering.
struct GUnit : zvtest::PtySimUnit {
    void Start(CSDevice& d, int type, const char* model)
    {
        ASSERT_TRUE(PtySimUnit::Start(d, type, model, [](zvsim::McConsoleSim& console) {
            console.SetIdentity(2);
            zvsim::McUnitState& s = console.State();
            s.name = "GMATRIX";
            s.values["EDID3"] = 256 + 15;  // "Default 15 4Kx2K@30 PCM"
            s.values["AVM"] = 1;           // the buttons switch video only
        }));
        const int ports = type == 12 ? 4 : 8;
        d.NumInputs = ports;
        d.NumOutputs = ports;
        d.SpecControl = std::string(model).ends_with("-2") ? 1 : 0;
        CSwitcherTables(d).InitSwitcher(u"GMATRIX", ports, ports, 1);
        // What the unit's identification left: its versions, and its name and
        // main address in both copies (its status report then confirms them).
        d.MainVersion = u"1.4.7";
        d.VideoVersion = u"2.1.4";
        d.BootVersion = u"1.0.3";
        d.NewDeviceName = d.DeviceName = u"GMATRIX";
        d.NewMainMAC = d.MainMAC = u"3A:C4:17:00:00:01";
        d.NewMainIPAddress = d.MainIPAddress = u"192.168.001.050";
    }
};

// A panel of either generation on a unit of the given model.
template <class Panel>
class GPanelTest : public zvtest::PanelOnSimUnitOf<GUnit, Panel> {
protected:
    using Base = zvtest::PanelOnSimUnitOf<GUnit, Panel>;
    using Base::d, Base::panel;

    void Start(int type, const char* model) { ASSERT_NO_FATAL_FAILURE(this->Open(type, model)); }
    // Reads the unit (371) until the device holds its address, then shows
    // the device again, as the pane does after the replies.
    void ReadAndShow() { this->ReadAndShowUntil([&] { return d.NewMainIPMask == u"255.255.255.000"; }); }
    QComboBox* EdidList(int input) { return panel.GetEdidDialog().template GetDlgItemAs<QComboBox>(FzEdid::IDC_EDID_FIRST + input - 1); }
    QCheckBox* Box(int first, int output)
    {
        return panel.GetInputsDialog().template GetDlgItemAs<QCheckBox>(first + output - 1);
    }
    // A click on a box of the inputs sub-dialog, as the user makes it.
    void Click(int first, int output) { Box(first, output)->click(); }
    void ChooseButtonsMode(int position)
    {
        panel.GetButtonsModeList()->setCurrentIndex(position);
        panel.GetTaskPanel().OnControlNotify(CFZ8x8GPanelBase::IDC_BUTTONS_MODE, CBN_SELENDOK);
    }
};

using FirstGeneration = GPanelTest<CTaskFZ8x8GProperties>;
using SecondGeneration = GPanelTest<CTaskFZ8x8G_2Properties>;

TEST_F(FirstGeneration, AReadFillsEveryGroupAndTheWritesSendTheFamilysWords)
{
    ASSERT_NO_FATAL_FAILURE(Start(13, "ZV-FZ8x8G"));
    ASSERT_NO_FATAL_FAILURE(ReadAndShow());
    EXPECT_EQ(panel.GetInfoGroup()->GetCaption(), u"ZV-FZ8x8G Information");
    EXPECT_EQ(Text(1520), u"GMATRIX");
    EXPECT_EQ(Text(1522), u"192.168.001.050");
    EXPECT_EQ(Text(1523), u"255.255.255.000");
    EXPECT_EQ(Text(1524), u"192.168.001.001");
    EXPECT_FALSE(Text(1528).IsEmpty());
    // The MAC outside the service mode, and the three versions.
    EXPECT_TRUE(Edit(1528)->isReadOnly());
    EXPECT_FALSE(Edit(1525)->isReadOnly());
    std::vector<CString> shown;
    for (QLineEdit* edit : panel.GetTaskPanel().findChildren<QLineEdit*>())
        if (edit->isReadOnly() && !dynamic_cast<CColorEdit*>(edit))
            shown.push_back(FromQString(edit->text()));
    EXPECT_EQ(shown, (std::vector<CString>{d.MainVersion, d.VideoVersion, d.BootVersion}));
    EXPECT_FALSE(d.MainVersion.IsEmpty());
    // The EDID lists, the buttons mode and the switches as the unit reports them.
    ASSERT_EQ(EdidList(1)->count(), 23);
    EXPECT_EQ(EdidList(3)->currentText(), QStringLiteral("Default 15 4Kx2K@30 PCM"));
    EXPECT_EQ(panel.GetButtonsModeList()->currentText(), QStringLiteral("Buttons: Video"));
    for (int o = 1; o <= 8; ++o) {
        EXPECT_EQ(Box(FzIo::IDC_ON_FIRST, o)->isChecked(), d.Sw_Enable[o - 1] != 0) << o;
        EXPECT_EQ(Box(FzIo::IDC_DEBUG_FIRST, o)->isChecked(), d.Sw_ControlType[o - 1] != 0) << o;
        EXPECT_EQ(Box(FzIo::IDC_ANALOG_FIRST, o)->isChecked(), d.Sw_Balance[o - 1] != 0) << o;
        EXPECT_EQ(Box(FzIo::IDC_DIGITAL_FIRST, o)->isChecked(), d.Sw_Mode[o - 1] != 0) << o;
    }
    EXPECT_NE(Box(FzIo::IDC_ANALOG_FIRST, 1)->isChecked(), Box(FzIo::IDC_ANALOG_FIRST, 2)->isChecked());
    for (int id : {1520, 1522, 1523, 1524, 1525})
        EXPECT_FALSE(Changed(id)) << id;
    EXPECT_EQ(host.State(PANE_BUTTON_UPDATE), 0);

    // Update Changed: the changed values, closed by the address apply.
    Edit(1520)->setText(QStringLiteral("STAGE"));
    Edit(1524)->setText(QStringLiteral("192.168.1.254"));
    EXPECT_TRUE(Changed(1520));
    EXPECT_TRUE(Changed(1524));
    EXPECT_EQ(host.State(PANE_BUTTON_UPDATE), PANE_BUTTON_ENABLED);
    EXPECT_EQ(Sent([&] { panel.OnUpdateChanged(); }, 3),
              (Strings{"SPCWNSTAGE", "SPCETIPR192.168.001.254", "SPCETIPB"}));
    ASSERT_TRUE(unit.RunUntil(d, [&] { return unit.Settled(d); }));
    EXPECT_TRUE(ui.messages.empty());
}

// The family's update of the name alone sends no address apply; Re-write All
// sends every value without the MAC (no service mode) and closes with AppNET.
TEST_F(FirstGeneration, ANameAloneHasNoApplyAndReWriteAllClosesWithAppNet)
{
    ASSERT_NO_FATAL_FAILURE(Start(13, "ZV-FZ8x8G"));
    ASSERT_NO_FATAL_FAILURE(ReadAndShow());
    Edit(1520)->setText(QStringLiteral("HALL"));
    EXPECT_EQ(Sent([&] { panel.OnUpdateChanged(); }, 1), Strings{"SPCWNHALL"});
    ASSERT_TRUE(unit.RunUntil(d, [&] { return unit.Settled(d); }));
    ASSERT_NO_FATAL_FAILURE(ReadAndShow());
    EXPECT_EQ(d.DeviceName, u"HALL");
    EXPECT_EQ(Sent([&] { panel.OnRewriteAll(); }, 6),
              (Strings{"SPCWNHALL", "SPCETIPM255.255.255.000", "SPCETIPR192.168.001.001", "SPCETIPP023.000.000.000",
                       "SPCETIPA192.168.001.050", "(AppNET)"}));
}

// A unit whose address changed since it was last read shows the new one as
// read, unmarked, and Update does not write the old one back; an address the
// unit never gave (an empty mask) that is not edited does not block the name.
TEST_F(FirstGeneration, AReadTakesANewAddressAndAnUneditedEmptyMaskDoesNotBlockUpdate)
{
    ASSERT_NO_FATAL_FAILURE(Start(13, "ZV-FZ8x8G"));
    d.NewMainMAC = d.MainMAC = u"3A:C4:17:00:00:77";
    d.NewMainIPAddress = d.MainIPAddress = u"192.168.001.077";
    ASSERT_NO_FATAL_FAILURE(ReadAndShow());
    EXPECT_EQ(Text(1522), u"192.168.001.050");
    EXPECT_EQ(d.NewMainMAC, u"3A:C4:17:00:00:01");
    for (int id : {1522, 1528})
        EXPECT_FALSE(Changed(id)) << id;
    EXPECT_EQ(host.State(PANE_BUTTON_UPDATE), 0);
    Edit(1520)->setText(QStringLiteral("STAGE"));
    EXPECT_EQ(Sent([&] { panel.OnUpdateChanged(); }, 1), Strings{"SPCWNSTAGE"});
    ASSERT_TRUE(unit.RunUntil(d, [&] { return unit.Settled(d); }));
    EXPECT_FALSE(unit.HasReceived("SPCETIPA192.168.001.077"));

    d.MainIPMask = d.NewMainIPMask = u"";
    panel.SetDevice(&d);
    Edit(1520)->setText(QStringLiteral("HALL"));
    EXPECT_EQ(Sent([&] { panel.OnUpdateChanged(); }, 1), Strings{"SPCWNHALL"});
    ASSERT_TRUE(unit.RunUntil(d, [&] { return unit.Settled(d); }));
    EXPECT_TRUE(ui.messages.empty()) << ui.messages[0].ToUtf8();
}

TEST_F(FirstGeneration, ChoicesGoOutAtOnceAndAMissingOrBusyLinkKeepsWhatTheUnitHas)
{
    ASSERT_NO_FATAL_FAILURE(Start(13, "ZV-FZ8x8G"));
    ASSERT_NO_FATAL_FAILURE(ReadAndShow());
    // The eighth entry of input 3's list: a copy of output 8's EDID.
    EXPECT_EQ(Sent([&] { panel.GetEdidDialog().ChooseItem(FzEdid::IDC_EDID_FIRST + 2, 7); }, 1),
              Strings{"SPCEDID03H08"});
    EXPECT_EQ(d.Sw_EDID[2], 8);
    ASSERT_TRUE(unit.RunUntil(d, [&] { return unit.Settled(d); }));
    // The entry already stored sends nothing.
    panel.GetEdidDialog().ChooseItem(FzEdid::IDC_EDID_FIRST + 2, 7);
    EXPECT_TRUE(d.Controller->IsQueueEmpty());

    ASSERT_TRUE(Box(FzIo::IDC_ON_FIRST, 2)->isChecked());
    EXPECT_EQ(Sent([&] { Click(FzIo::IDC_ON_FIRST, 2); }, 1), Strings{"SPO02OFF"});
    EXPECT_EQ(d.Sw_Enable[1], 0);
    ASSERT_TRUE(unit.RunUntil(d, [&] { return unit.Settled(d); }));
    ASSERT_FALSE(Box(FzIo::IDC_DIGITAL_FIRST, 5)->isChecked());
    EXPECT_EQ(Sent([&] { Click(FzIo::IDC_DIGITAL_FIRST, 5); }, 1), Strings{"SPO05DAE"});
    ASSERT_TRUE(unit.RunUntil(d, [&] { return unit.Settled(d); }));
    // The buttons mode goes through the command route, again when unchanged.
    EXPECT_EQ(Sent([&] { ChooseButtonsMode(2); }, 1), Strings{"SPCFCM2"});
    EXPECT_EQ(Sent([&] { ChooseButtonsMode(2); }, 1), Strings{"SPCFCM2"});
    EXPECT_EQ(d.MatrixControlValues[0], 2);
    EXPECT_TRUE(ui.messages.empty());

    // A write waits in the link: nothing is kept, the controls show the
    // unit's values again and the user is told.
    const int edid1 = d.Sw_EDID[0];
    d.Controller->QueueReboot();
    panel.GetEdidDialog().ChooseItem(FzEdid::IDC_EDID_FIRST, edid1 == 257 ? 9 : 8);
    Click(FzIo::IDC_ANALOG_FIRST, 3);
    EXPECT_EQ(d.Sw_EDID[0], edid1);
    EXPECT_EQ(EdidList(1)->currentIndex(), CFZ8x8GPanelBase::EdidPosition(d.Sw_EDID[0], false));
    EXPECT_EQ(Box(FzIo::IDC_ANALOG_FIRST, 3)->isChecked(), d.Sw_Balance[2] != 0);
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_NE(ui.messages[0].Find(u"busy"), -1);

    // No link to the unit at all: the same, and choosing again once linked sends it.
    ui.messages.clear();
    DeviceController* link = d.Controller;
    d.Controller = nullptr;
    Click(FzIo::IDC_DEBUG_FIRST, 1);
    EXPECT_EQ(Box(FzIo::IDC_DEBUG_FIRST, 1)->isChecked(), d.Sw_ControlType[0] != 0);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0], CString(SETTING_NOT_SENT_MESSAGE));
    delete link;
}

TEST_F(FirstGeneration, TheBootloaderStateMarksLocksDropsAndSendsNothing)
{
    ASSERT_NO_FATAL_FAILURE(Start(13, "ZV-FZ8x8G"));
    ASSERT_NO_FATAL_FAILURE(ReadAndShow());
    ExpectBootloaderShown(u"GMATRIX");

    const size_t before = unit.Received().size();
    const int edid = d.Sw_EDID[3];
    const bool on = d.Sw_Enable[3] != 0;
    panel.OnUpdateChanged();
    panel.OnRewriteAll();
    panel.GetEdidDialog().ChooseItem(FzEdid::IDC_EDID_FIRST + 3, 10);
    Click(FzIo::IDC_ON_FIRST, 4);
    ChooseButtonsMode(0);
    EXPECT_TRUE(d.Controller->IsQueueEmpty());
    EXPECT_EQ(d.Sw_EDID[3], edid);
    EXPECT_EQ(d.Sw_Enable[3] != 0, on);
    EXPECT_EQ(Box(FzIo::IDC_ON_FIRST, 4)->isChecked(), on);
    EXPECT_EQ(panel.GetButtonsModeList()->currentText(), QStringLiteral("Buttons: Video"));
    EXPECT_EQ(d.MatrixControlValues[0], 1);
    EXPECT_TRUE(unit.SentSince(before).empty());
}

TEST_F(FirstGeneration, TheFourPortModelShowsOnlyItsPortsAndItsDefaultsKeepTheirNumbers)
{
    ASSERT_NO_FATAL_FAILURE(Start(12, "ZV-FZ4x4G"));
    ASSERT_NO_FATAL_FAILURE(ReadAndShow());
    EXPECT_EQ(panel.GetInfoGroup()->GetCaption(), u"ZV-FZ4x4G Information");
    EXPECT_EQ(panel.GetModel(), CFZ8x8GPanelBase::MODEL_4X4);
    ASSERT_EQ(EdidList(1)->count(), 19);
    EXPECT_EQ(EdidList(3)->currentText(), QStringLiteral("Default 15 4Kx2K@30 PCM"));
    for (int input = 5; input <= 8; ++input) {
        EXPECT_EQ(EdidList(input)->count(), 1);
        EXPECT_EQ(EdidList(input)->currentText(), QStringLiteral("Not Used"));
        EXPECT_FALSE(EdidList(input)->isEnabled());
    }
    d.Sw_Enable[5] = 1;  // whatever the device holds for outputs 5..8
    panel.SetDevice(&d);
    for (int first : {FzIo::IDC_ON_FIRST, FzIo::IDC_DEBUG_FIRST, FzIo::IDC_ANALOG_FIRST, FzIo::IDC_DIGITAL_FIRST})
        for (int o = 5; o <= 8; ++o) {
            EXPECT_FALSE(Box(first, o)->isChecked()) << first << "/" << o;
            EXPECT_FALSE(Box(first, o)->isEnabled()) << first << "/" << o;
        }
    // "Default 02 1080i DTS" is item 5 of the four-port list.
    ASSERT_EQ(d.Sw_EDID[0], 257);
    EXPECT_EQ(EdidList(1)->currentText(), QStringLiteral("Default 01 1080i PCM"));
    EXPECT_EQ(Sent([&] { panel.GetEdidDialog().ChooseItem(FzEdid::IDC_EDID_FIRST, 5); }, 1), Strings{"SPCEDID01D02"});
    EXPECT_EQ(d.Sw_EDID[0], 258);
}

TEST_F(FirstGeneration, TheMacIsEditableOnlyInTheServiceModeAndAPortStaysATcpPort)
{
    ASSERT_NO_FATAL_FAILURE(Start(13, "ZV-FZ8x8G"));
    ASSERT_NO_FATAL_FAILURE(ReadAndShow());
    EXPECT_TRUE(Edit(1528)->isReadOnly());
    frame.serviceMode = true;
    panel.SetDevice(&d);
    EXPECT_FALSE(Edit(1528)->isReadOnly());
    Edit(1528)->setText(QStringLiteral("3a:c4:17:00:00:99"));
    EXPECT_TRUE(Changed(1528));
    EXPECT_EQ(host.State(PANE_BUTTON_UPDATE), PANE_BUTTON_ENABLED);

    Edit(1525)->setText(QStringLiteral("65536"));
    EXPECT_EQ(d.NewMainIPPort, d.MainIPPort);
    Edit(1525)->setText(QStringLiteral("65535"));
    EXPECT_EQ(d.NewMainIPPort, u"65535");
    EXPECT_TRUE(Changed(1525));
}

TEST_F(SecondGeneration, ItsOwnVersionsCaptionAndNamesAndUpdateNamesSendsTheChangedOnes)
{
    ASSERT_NO_FATAL_FAILURE(Start(13, "ZV-FZ8x8G-2"));
    ASSERT_NO_FATAL_FAILURE(ReadAndShow());
    EXPECT_EQ(panel.GetInfoGroup()->GetCaption(), u"ZV-FZ8x8G-2 Information");
    std::vector<CString> shown;
    for (QLineEdit* edit : panel.GetTaskPanel().findChildren<QLineEdit*>())
        if (edit->isReadOnly() && !dynamic_cast<CColorEdit*>(edit) && !edit->parentWidget()->inherits("QComboBox"))
            shown.push_back(FromQString(edit->text()));
    EXPECT_EQ(shown, (std::vector<CString>{d.MainVersion, d.VideoVersion}));
    EXPECT_EQ(panel.GetTaskPanel().GetDlgItem(CTaskFZ8x8GProperties::IDC_CHANGE_IO_NAME), nullptr);
    ASSERT_NE(panel.GetNamesGroup(), nullptr);
    EXPECT_EQ(panel.GetNamesGroup()->GetCaption(), u"Input/Output Name");

    CFZ8x8GNamesTaskPanelDlg& names = panel.GetNamesDialog();
    ASSERT_GE(d.Inputs.size(), 8u);
    EXPECT_EQ(names.GetDlgItemText(names.IDC_INPUT_FIRST + 1), d.Inputs[1]->Name);
    EXPECT_EQ(names.GetDlgItemText(names.IDC_OUTPUT_FIRST + 7), d.Outputs[7]->Name);
    // Two names changed: only those go out, inputs first.
    names.TypeItemText(names.IDC_OUTPUT_FIRST + 6, u"Stage Left");
    names.TypeItemText(names.IDC_INPUT_FIRST + 5, u"Podium");
    QWidget* podium = names.GetDlgItem(names.IDC_INPUT_FIRST + 5);
    EXPECT_TRUE(panel.IsControlMarked(podium));
    EXPECT_EQ(Sent([&] { names.ClickItem(names.IDC_UPDATE); }, 2), (Strings{"SPI06WNPodium", "SPO07WNStage Left"}));
    EXPECT_EQ(d.Inputs[5]->Name, u"Podium");
    EXPECT_FALSE(panel.IsControlMarked(podium));
    EXPECT_TRUE(ui.messages.empty());

    // The shared groups behave as in the first generation.
    const Strings expected{Box(FzIo::IDC_ANALOG_FIRST, 1)->isChecked() ? "SPO01AAD" : "SPO01AAE"};
    EXPECT_EQ(Sent([&] { Click(FzIo::IDC_ANALOG_FIRST, 1); }, 1), expected);
}

// Update Names with no route to the unit: the user is told, the names stay
// the unit's, and once it is reachable the same click sends them.
TEST_F(SecondGeneration, UpdateNamesThatFindNoRouteAreToldAndSentOnTheNextClick)
{
    ASSERT_NO_FATAL_FAILURE(Start(13, "ZV-FZ8x8G-2"));
    ASSERT_NO_FATAL_FAILURE(ReadAndShow());
    CFZ8x8GNamesTaskPanelDlg& names = panel.GetNamesDialog();
    const CString before = d.Outputs[6]->Name;
    names.TypeItemText(names.IDC_OUTPUT_FIRST + 6, u"Stage Left");
    CCommThread* port = d.SerialThread;
    d.SerialThread = nullptr;
    d.SetOwner(nullptr);
    names.ClickItem(names.IDC_UPDATE);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0], CString(SETTING_NOT_SENT_MESSAGE));
    EXPECT_EQ(d.Outputs[6]->Name, before);
    // Not the unit's name yet: still marked.
    QWidget* stage = names.GetDlgItem(names.IDC_OUTPUT_FIRST + 6);
    EXPECT_TRUE(panel.IsControlMarked(stage));

    d.SerialThread = port;
    d.SetOwner(&frame);
    EXPECT_EQ(Sent([&] { names.ClickItem(names.IDC_UPDATE); }, 1), Strings{"SPO07WNStage Left"});
    EXPECT_EQ(d.Outputs[6]->Name, u"Stage Left");
    EXPECT_FALSE(panel.IsControlMarked(stage));
    EXPECT_EQ(ui.messages.size(), 1u);
}

TEST_F(SecondGeneration, TheFourPortModelHasEightNames)
{
    ASSERT_NO_FATAL_FAILURE(Start(12, "ZV-FZ4x4G-2"));
    ASSERT_NO_FATAL_FAILURE(ReadAndShow());
    EXPECT_EQ(panel.GetInfoGroup()->GetCaption(), u"ZV-FZ4x4G-2 Information");
    CFZ8x8GNamesTaskPanelDlg& names = panel.GetNamesDialog();
    EXPECT_TRUE(names.IsItemVisible(names.IDC_INPUT_FIRST + 3));
    EXPECT_FALSE(names.IsItemVisible(names.IDC_INPUT_FIRST + 4));
    EXPECT_FALSE(names.IsItemVisible(names.IDC_OUTPUT_FIRST + 7));
    EXPECT_EQ(names.GetDlgItemText(names.IDC_INPUT_FIRST + 4), CString());
}

// A unit kept in a configuration file, never linked: the host picks the
// generation's panel, and the panel shows what the file holds.
TEST(GPanelFromAConfigurationFile, ShowsTheFilesValuesInEveryGroup)
{
    CSDevice saved;
    saved.DeviceType = 13;
    saved.SpecControl = 1;
    saved.ModelName = u"ZV-FZ8x8G-2";
    saved.NumInputs = saved.NumOutputs = 8;
    CSwitcherTables(saved).InitSwitcher(u"FILE", 8, 8, 1);
    saved.Inputs[4]->Name = u"Lectern";
    saved.NewDeviceName = saved.DeviceName = u"FROMFILE";
    saved.NewMainIPAddress = saved.MainIPAddress = u"192.168.001.077";
    saved.MainVersion = u"3.0.1";
    saved.Sw_EDID[1] = 256 + 4;
    saved.Sw_Enable[6] = 1;
    saved.Sw_Balance[2] = 1;
    Json::Value file;
    saved.WriteConfigJson(file, -1);

    CSDevice d;
    d.ReadConfigJson(file);
    ASSERT_EQ(d.DeviceType, 13);
    ASSERT_EQ(CDialogProperties::PanelForDevice(d), CDialogProperties::PANEL_FZ8x8G_2);
    zvtest::RecordingPanelHost host;
    CTaskFZ8x8G_2Properties panel;
    panel.SetHost(&host);
    ASSERT_TRUE(panel.Create(host.Window()));
    panel.SetDevice(&d);
    EXPECT_EQ(panel.GetInfoGroup()->GetCaption(), u"ZV-FZ8x8G-2 Information");
    EXPECT_EQ(FromQString(panel.GetFieldEdit(1520)->text()), u"FROMFILE");
    EXPECT_EQ(FromQString(panel.GetFieldEdit(1522)->text()), u"192.168.001.077");
    EXPECT_EQ(panel.GetEdidDialog().GetDlgItemAs<QComboBox>(FzEdid::IDC_EDID_FIRST + 1)->currentText(),
              QStringLiteral("Default 04 1080p PCM"));
    EXPECT_TRUE(panel.GetInputsDialog().GetDlgItemAs<QCheckBox>(FzIo::IDC_ON_FIRST + 6)->isChecked());
    EXPECT_TRUE(panel.GetInputsDialog().GetDlgItemAs<QCheckBox>(FzIo::IDC_ANALOG_FIRST + 2)->isChecked());
    EXPECT_FALSE(panel.GetInputsDialog().GetDlgItemAs<QCheckBox>(FzIo::IDC_ANALOG_FIRST + 3)->isChecked());
    CFZ8x8GNamesTaskPanelDlg& names = panel.GetNamesDialog();
    EXPECT_EQ(names.GetDlgItemText(names.IDC_INPUT_FIRST + 4), u"Lectern");
    EXPECT_FALSE(panel.CheckModified());
}

// ---- in the main frame's Properties pane ---------------------------------------------

struct GPanelsInThePane : zvtest::MainFrameTest {
    GPanelsInThePane() : MainFrameTest(CMainFrame::ID_PANE_PROPERTIES, QSize(1200, 1400)) {}
    void TearDown() override
    {
        for (auto& unit : units)
            unit->Stop();
        MainFrameTest::TearDown();
    }
    CDialogProperties& PaneHost() { return frame->PropertiesView().GetHost(); }
    QDockWidget* Pane() { return frame->PaneManager().FindPane(CMainFrame::ID_PANE_PROPERTIES); }

    // One unit per model shown, each kept until the test ends.
    std::vector<std::unique_ptr<GUnit>> units;
    ScriptedDeviceUi ui;
};

struct PaneCase {
    int type;
    const char* model;
    int slot;
    const char* className;
    const char16_t* caption;
    const char16_t* screenshot;
};

TEST_F(GPanelsInThePane, EachModelSelectedShowsItsFilledPanelAcrossThePane)
{
    const PaneCase cases[] = {
        {13, "ZV-FZ8x8G", CDialogProperties::PANEL_FZ8x8G, "CTaskFZ8x8GProperties", u"ZV-FZ8x8G Information",
         u"fz8x8g-properties-pane"},
        {13, "ZV-FZ8x8G-2", CDialogProperties::PANEL_FZ8x8G_2, "CTaskFZ8x8G_2Properties",
         u"ZV-FZ8x8G-2 Information", u"fz8x8g_2-properties-pane"},
        {12, "ZV-FZ4x4G", CDialogProperties::PANEL_FZ8x8G, "CTaskFZ8x8GProperties", u"ZV-FZ4x4G Information",
         u"fz4x4g-properties-pane"},
        {12, "ZV-FZ4x4G-2", CDialogProperties::PANEL_FZ8x8G_2, "CTaskFZ8x8G_2Properties",
         u"ZV-FZ4x4G-2 Information", u"fz4x4g_2-properties-pane"},
    };
    for (const PaneCase& c : cases) {
        SCOPED_TRACE(c.model);
        GUnit* unit = units.emplace_back(std::make_unique<GUnit>()).get();
        CSDevice d;
        ASSERT_NO_FATAL_FAILURE(unit->Start(d, c.type, c.model));
        d.SetOwner(frame->DeviceOwner());
        frame->DeviceWindow().ShowObjectProperties(PANEL_DEVICE, &d);
        ASSERT_EQ(PaneHost().GetCurrentPanel(), c.slot);
        EXPECT_STREQ(CDialogProperties::PanelClassName(c.slot), c.className);
        auto* panel = dynamic_cast<CFZ8x8GPanelBase*>(PaneHost().GetPanelWnd(c.slot));
        ASSERT_NE(panel, nullptr);

        PaneHost().OnReadSettings();
        ASSERT_TRUE(unit->RunUntil(d, [&] { return unit->Settled(d) && d.NewMainIPMask == u"255.255.255.000"; }));
        frame->DeviceWindow().ShowObjectProperties(PANEL_DEVICE, &d);
        ASSERT_TRUE(zvtest::PumpPosted());
        EXPECT_TRUE(panel->isVisible());
        EXPECT_EQ(panel->GetInfoGroup()->GetCaption(), c.caption);
        EXPECT_EQ(FromQString(panel->GetFieldEdit(1520)->text()), u"GMATRIX");
        EXPECT_EQ(panel->GetEdidDialog().GetDlgItemAs<QComboBox>(FzEdid::IDC_EDID_FIRST + 2)->currentText(),
                  QStringLiteral("Default 15 4Kx2K@30 PCM"));

        EXPECT_TRUE(zvtest::ShowsAcrossThePane(*frame, *panel, CString(c.screenshot).ToUtf8()));

        frame->DeviceWindow().ShowObjectProperties(PANEL_DEVICE, nullptr);
        EXPECT_EQ(panel->GetDevice(), nullptr);
    }
}

// A second-generation unit as the network scan found it (identified from its
// own status report, no tables made for it) and selected: the names group
// holds the names the unit reported, and Update Names sends only the one the
// user changed.
TEST_F(GPanelsInThePane, AScannedSecondGenerationUnitShowsTheNamesItHolds)
{
    const std::vector<std::string> inputs = {"Podium", "Lectern", "Camera L", "Camera R",
                                             "Laptop", "Blu Ray", "Signage", "Spare In"};
    const std::vector<std::string> outputs = {"Projector", "Confidence", "Stage", "Lobby",
                                              "Overflow", "Recorder", "Stream", "Spare Out"};
    GUnit* unit = units.emplace_back(std::make_unique<GUnit>()).get();
    CSDevice d;
    ASSERT_TRUE(unit->PtySimUnit::Start(d, 13, "ZV-FZ8x8G-2", [&](zvsim::McConsoleSim& console) {
        console.SetIdentity(2);
        console.State().name = "HALLMATRIX";
        console.State().inputNames = inputs;
        console.State().outputNames = outputs;
    }));
    ASSERT_TRUE(unit->Scan(d)) << d.DeviceType;
    ASSERT_EQ(d.SpecControl, 1);
    d.SetOwner(frame->DeviceOwner());
    frame->DeviceWindow().ShowObjectProperties(PANEL_DEVICE, &d);
    ASSERT_EQ(PaneHost().GetCurrentPanel(), CDialogProperties::PANEL_FZ8x8G_2);
    auto* panel = dynamic_cast<CTaskFZ8x8G_2Properties*>(PaneHost().GetPanelWnd(CDialogProperties::PANEL_FZ8x8G_2));
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(zvtest::PumpPosted());
    EXPECT_EQ(FromQString(panel->GetFieldEdit(1520)->text()), u"HALLMATRIX");

    CFZ8x8GNamesTaskPanelDlg& names = panel->GetNamesDialog();
    for (int n = 0; n < 8; ++n) {
        EXPECT_EQ(names.GetDlgItemText(names.IDC_INPUT_FIRST + n).ToUtf8(), inputs[size_t(n)]) << n;
        EXPECT_EQ(names.GetDlgItemText(names.IDC_OUTPUT_FIRST + n).ToUtf8(), outputs[size_t(n)]) << n;
    }

    zvtest::ScriptedPrompts prompts;  // a prompt ("Please, Enter the ... Name.") fails the test
    names.TypeItemText(names.IDC_OUTPUT_FIRST + 2, u"Main Stage");
    const size_t before = unit->Received().size();
    ASSERT_TRUE(names.ClickItem(names.IDC_UPDATE));
    ASSERT_TRUE(prompts.Prompts().empty()) << prompts.Prompts()[0].text.ToUtf8();
    ASSERT_TRUE(unit->RunUntil(d, [&] { return !unit->SentSince(before).empty(); }));
    EXPECT_EQ(unit->SentSince(before), Strings{"SPO03WNMain Stage"});
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(d.Outputs[2]->Name, u"Main Stage");

    frame->DeviceWindow().ShowObjectProperties(PANEL_DEVICE, nullptr);
}

}  // namespace
