// The control box panel below firmware 2.0.0: its rows by control mode, the
// checks and marking of every field, the refusals of values a field cannot
// hold, the bootloader state, and, against the simulated unit's console on
// a pty pair through the device's controller link, the exact commands each
// change sends.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "comm/commthread.h"
#include "comm/mc_controller.h"
#include "platform/messages.h"
#include "platform/qt/qtconvert.h"
#include "tests/sim/mcconsole.h"
#include "tests/support/linkticks.h"
#include "tests/support/proppanelhost.h"
#include "tests/support/ptypair.h"
#include "tests/support/ptysimunit.h"
#include "tests/support/devicetestsupport.h"
#include "ui/panels/tasklt650properties.h"

namespace {

using platform::qt::CXTPTaskPanelGroup;
using platform::qt::CXTPTaskPanelGroupItem;
using platform::qt::FromQString;
using Strings = std::vector<std::string>;

// These ids are handed to GetFieldEdit and have to match the ones the panel gives its fields.
// Other fields are addressed by bare numbers further down, such as 1522 for the IP address.
constexpr int IDC_NAME = 1520;
constexpr int IDC_PORT = 1525;

// The box as an earlier read left it: working values equal to the reported ones.
void SetReported(CSDevice& d, int mode, int pc, std::initializer_list<int> portModes)
{
    // Type 32 and the model name are repeated when the simulated unit is started, so the two
    // places have to change together.
    d.DeviceType = 32;
    d.MainVersionNumber = 10909;
    d.ModelName = u"ZV-LT650";
    // The chained assignments give the working and the reported copy one value, so nothing counts
    // as a change until a test edits one side.
    d.NewDeviceName = d.DeviceName = u"Box";
    d.NewMainMAC = d.MainMAC = u"3A:C4:17:00:00:01";
    d.NewMainIPAddress = d.MainIPAddress = u"192.168.001.050";
    d.NewMainIPMask = d.MainIPMask = u"255.255.255.000";
    d.NewMainIPGateway = d.MainIPGateway = u"192.168.001.001";
    d.NewMainIPPort = d.MainIPPort = u"0023";
    d.NewNdValue = d.NdValue = 0;
    d.NewControl_Mode = d.Control_Mode = mode;
    d.NewPcValue = d.PcValue = pc;
    d.NewMain_APIPort = d.Main_APIPort = 4580;
    // The device's port arrays are used from index 1, while the panel's accessors take ports 0 to
    // 2. Panel port 1 is therefore the device's index 2, with TCP port 5002, TX group 12 and RX
    // group 22.
    int n = 1;
    for (int m : portModes) {
        d.NewPortMode[n] = d.PortMode[n] = m;
        // Each port starts at 7, the highest level, so a test that needs a visible change has to
        // choose a lower one.
        d.NewLevel[n] = d.Level[n] = 7.0f;
        d.NewAPIPort[n] = d.APIPort[n] = 5000 + n;
        d.NewTxGID[n] = d.TxGID[n] = 10 + n;
        d.NewRxGID[n] = d.RxGID[n] = 20 + n;
        d.NewRSBaudrate[n] = d.RSBaudrate[n] = 115200;
        d.NewRSLength[n] = d.RSLength[n] = 8;
        d.NewRSParity[n] = d.RSParity[n] = 0;
        d.NewRSStop[n] = d.RSStop[n] = 0;
        ++n;
    }
}

// A user's pick in a list: the selection, then the notification the pick gives.
void Choose(QComboBox* combo, int item)
{
    // Setting the index from code does not make Qt emit activated, which it reserves for a user's
    // pick. Without the explicit emit below, a handler connected to that signal would not run.
    combo->setCurrentIndex(item);
    Q_EMIT combo->activated(item);
}

void ChooseText(QComboBox* combo, const char* text)
{
    const int item = combo->findText(QString::fromUtf8(text));
    // findText gives -1 for a text the list lacks. The assertion then leaves only this helper: the
    // failure is recorded and nothing is chosen, but the calling test runs on.
    ASSERT_GE(item, 0) << text;
    Choose(combo, item);
}

Strings Items(const QComboBox* combo)
{
    // The texts keep their list order, so comparing the result with an expected vector checks the
    // order as well as the entries.
    Strings items;
    for (int i = 0; i < combo->count(); ++i)
        items.push_back(combo->itemText(i).toStdString());
    return items;
}

// The captions of a group's text rows, in order.
Strings Captions(const CXTPTaskPanelGroup* group)
{
    Strings captions;
    for (int i = 0; i < group->GetItemCount(); ++i) {
        CXTPTaskPanelGroupItem* item = group->GetAt(i);
        // Items of other kinds, such as the embedded controls, are skipped, so the result shows
        // which labelled rows are present and in what order.
        if (item->GetType() == CXTPTaskPanelGroupItem::Kind::Text)
            captions.push_back(item->GetCaption().ToUtf8());
    }
    return captions;
}

bool Marked(const CColorEdit* edit)
{
    // Both colours must be the changed ones. An edit with only one of them counts as unmarked.
    return edit->GetBkColor() == CColorEdit::CHANGED_BACK && edit->GetTextColor() == CColorEdit::CHANGED_TEXT;
}

// Fixture with one device and one created panel, not yet shown to each other, so a test can adjust
// the device before Show. Choices and typed texts go through the real widgets, and the tests then
// read the device's working values, the widgets and the button states the host recorded. The panel
// is declared last and so destroyed first, while the device and the host it points to still exist.
class Lt650Panel : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The default is the extension mode with port 1 as IR Sensor In (3), port 2 as RS232 (1)
        // and port 3 as IR Out (4). Many expectations below rest on port 2 being the RS232 one.
        SetReported(d, LT650_MODE_EXTENSION, LT650_PORT3_TESSARO, {3, 1, 4});
        d.SetOwner(&frame);
        panel.SetHost(&host);
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a panel that
        // was not created.
        ASSERT_TRUE(panel.Create(host.Window()));
    }
    void Show() { panel.SetDevice(&d); }
    // setText replaces the whole text in one step, so the panel sees the final value and no
    // half-typed numbers. The checks right after it rely on the panel reacting to the text change
    // itself, not to the field losing focus.
    void Type(QLineEdit* edit, const char* text) { edit->setText(QString::fromUtf8(text)); }
    std::string Text(const QLineEdit* edit) { return FromQString(edit->text()).ToUtf8(); }
    CColorEdit* Field(int id) { return panel.GetFieldEdit(id); }
    CColorEdit* LevelEdit(int port) { return panel.GetLevelDialog(port).GetLevelEdit(); }
    // The port is the panel's 0 to 2. The lists can be reached even when the port's RS232 row is
    // not shown, which the bootloader check on port 3 uses.
    QComboBox* Rs232List(int port, int id)
    {
        return panel.GetRs232Dialog(port).GetDlgItemAs<QComboBox>(id);
    }

    ScriptedDeviceUi ui;
    RecordingFrame frame;
    zvtest::RecordingPanelHost host;
    CSDevice d;
    CTaskLT650Properties panel;
};

// ---- rows by control mode --------------------------------------------------------

TEST_F(Lt650Panel, GroupsAndRowsFollowTheControlModePortConfigurationAndPortModes)
{
    const Strings P1 = {"Port Mode:", "Output Signal Level:"};
    const Strings P3 = {"Port Configuration:", "Port Mode:", "Output Signal Level:"};
    const Strings dyn = {"Dynamic"};
    const Strings five = {"Trigger Out", "IR Sensor In", "IR Out", "Serial IR In", "Trigger In"};
    const Strings four = {"RS232", "Trigger Out", "IR Out", "Trigger In"};
    // The rows are taken by value, so the shared P1 and P3 lists stay as they are and each case
    // extends its own copy.
    auto with = [](Strings rows, std::initializer_list<const char*> more) {
        rows.insert(rows.end(), more.begin(), more.end());
        return rows;
    };
    // One control mode and port 3 configuration with everything the panel should then show. The
    // arrays are indexed by panel port, 0 to 2; config is the content of the port 3 configuration
    // list.
    struct Case {
        const char* name;
        int mode, pc;
        std::initializer_list<int> portModes;
        Strings control;
        Strings rows[3];
        Strings lists[3];
        const char* selected[3];
        Strings config;
        const char* controlText;
    };
    // A mode number selects an entry by meaning, not by position: mode 4 is IR Out, which is item
    // 2 both in the five-entry list of port 1 and in the four-entry list of the other ports.
    const Case cases[] = {
        {"Tessaro Control: no optional row, every port Dynamic", 1, 1, {3, 1, 1}, {"Control Mode:"},
         {P1, P1, P3}, {dyn, dyn, dyn}, {"Dynamic", "Dynamic", "Dynamic"}, {"Tessaro Control"}, "Tessaro Control"},
        {"Control Extension: group rows by port mode, RS-232 for mode 1", 2, 1, {3, 1, 4}, {"Control Mode:"},
         {with(P1, {"Multicast Group ID for TX:"}),
          with(P1, {"Multicast Group ID for TX:", "Multicast Group ID for RX:", "RS232 Settings:"}),
          with(P3, {"Multicast Group ID for RX:"})},
         {five, four, four}, {"IR Sensor In", "RS232", "IR Out"}, {"Extention"}, "Control Extension"},
        {"AV over IP Controller, port 3 Tessaro", 3, 1, {5, 1, 2}, {"Control Mode:"},
         {P1, with(P1, {"RS232 Settings:"}), P3},
         {{"IR Sensor In", "Serial IR In"}, {"RS232"}, dyn}, {"Serial IR In", "RS232", "Dynamic"},
         {"Tessaro Control", "Trilink Open API"}, "AV over IP Controller"},
        {"AV over IP Controller, port 3 open to the API", 3, 5, {3, 1, 6}, {"Control Mode:", "Control TCP Port:"},
         {P1, with(P1, {"RS232 Settings:"}), with(P3, {"TCP Port:"})},
         {{"IR Sensor In", "Serial IR In"}, {"RS232"}, four}, {"IR Sensor In", "RS232", "Trigger In"},
         {"Tessaro Control", "Trilink Open API"}, "AV over IP Controller"},
        {"Trilink Open API: TCP port rows, no RS-232", 4, 1, {2, 4, 1}, {"Control Mode:", "Control TCP Port:"},
         {with(P1, {"TCP Port:"}), with(P1, {"TCP Port:"}), with(P3, {"TCP Port:"})}, {five, four, four},
         {"Trigger Out", "IR Out", "RS232"}, {"Trilink Open API"}, "Trilink Open API"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One panel goes through all the cases, so each Show also has to remove the rows and list
        // entries the case before it left behind.
        SetReported(d, c.mode, c.pc, c.portModes);
        Show();
        EXPECT_EQ(Captions(panel.GetControlModeGroup()), c.control);
        EXPECT_EQ(panel.GetControlModeCombo()->currentText().toStdString(), c.controlText);
        EXPECT_EQ(Items(panel.GetPort3ConfigurationCombo()), c.config);
        for (int port = 0; port < 3; ++port) {
            EXPECT_EQ(Captions(panel.GetPortGroup(port)), c.rows[port]) << "port " << port + 1;
            EXPECT_EQ(Items(panel.GetPortModeCombo(port)), c.lists[port]) << "port " << port + 1;
            EXPECT_EQ(panel.GetPortModeCombo(port)->currentText().toStdString(), c.selected[port]);
        }
        if (c.mode == 3) {
            // In this mode the configuration list has two entries: value 1 (Tessaro) is item 0 and
            // value 5 (Open API) is item 1.
            EXPECT_EQ(panel.GetPort3ConfigurationCombo()->currentIndex(), c.pc == 1 ? 0 : 1);
        }
        // The shown rows carry the working values, marked by comparison.
        if (c.mode == 4) {
            // Panel port 1 is device index 2, which SetReported gave 5000 + 2.
            EXPECT_EQ(Text(panel.GetTcpPortEdit(1)), "5002");
            EXPECT_FALSE(Marked(panel.GetTcpPortEdit(1)));
            EXPECT_EQ(Text(panel.GetControlTcpPortEdit()), "4580");
        }
    }
    // A working value the unit does not hold is shown marked.
    d.NewAPIPort[2] = 6000;
    Show();
    EXPECT_EQ(Text(panel.GetTcpPortEdit(1)), "6000");
    EXPECT_TRUE(Marked(panel.GetTcpPortEdit(1)));
}

TEST_F(Lt650Panel, PortModeChoicesStoreTheShownModeAndRebuildThePortsRows)
{
    Show();
    QComboBox* port2 = panel.GetPortModeCombo(1);
    ChooseText(port2, "IR Out");
    // The pick replaces the RS232 mode, so the rows for a TX group and the serial settings go and
    // only the RX group row stays. Trigger In then swaps that for the TX group row.
    EXPECT_EQ(d.NewPortMode[2], LT650_PORT_IR_OUT);
    EXPECT_EQ(Captions(panel.GetPortGroup(1)),
              (Strings{"Port Mode:", "Output Signal Level:", "Multicast Group ID for RX:"}));
    EXPECT_EQ(port2->currentText().toStdString(), "IR Out");
    ChooseText(port2, "Trigger In");
    EXPECT_EQ(d.NewPortMode[2], LT650_PORT_TRIGGER_IN);
    EXPECT_EQ(Captions(panel.GetPortGroup(1)),
              (Strings{"Port Mode:", "Output Signal Level:", "Multicast Group ID for TX:"}));
    EXPECT_EQ(host.State(PANE_BUTTON_UPDATE), PANE_BUTTON_ENABLED);

    // Port 1 in the extension mode: item i stores i + 2.
    struct Pick {
        int mode, pc;
        int port;  // 0..2
        const char* item;
        int expected;  // the stored mode; 0: the choice is ignored
    };
    const Pick picks[] = {
        {2, 1, 0, "Serial IR In", LT650_PORT_SERIAL_IR_IN},
        {3, 1, 0, "Serial IR In", LT650_PORT_SERIAL_IR_IN},
        {3, 1, 0, "IR Sensor In", LT650_PORT_IR_SENSOR_IN},
        {4, 1, 2, "Trigger Out", LT650_PORT_TRIGGER_OUT},
        {4, 1, 1, "Trigger In", LT650_PORT_TRIGGER_IN},
        {3, 5, 2, "IR Out", 0},  // the AV-over-IP mode fixes ports 2 and 3
    };
    for (const Pick& p : picks) {
        SCOPED_TRACE(p.item);
        SetReported(d, p.mode, p.pc, {2, 1, 1});
        // Port 1 needs a mode its list offers. The AV-over-IP list has only IR Sensor In (3) and
        // Serial IR In (5), so it starts at 3 there and at Trigger Out (2) elsewhere.
        d.NewPortMode[1] = d.PortMode[1] = p.mode == 3 ? 3 : 2;
        Show();
        // For the ignored pick the stored mode must stay what it was: port 3 holds 1, so its list
        // has to return to RS232 after IR Out was chosen.
        const int before = d.NewPortMode[p.port + 1];
        ChooseText(panel.GetPortModeCombo(p.port), p.item);
        EXPECT_EQ(d.NewPortMode[p.port + 1], p.expected ? p.expected : before);
        if (!p.expected) {  // the list shows the stored mode again
            EXPECT_EQ(panel.GetPortModeCombo(p.port)->currentText().toStdString(), "RS232");
        }
    }
}

TEST_F(Lt650Panel, ControlModeAndPort3ConfigurationChoicesStoreTheirValues)
{
    Show();
    ChooseText(panel.GetControlModeCombo(), "AV over IP Controller");
    EXPECT_EQ(d.NewControl_Mode, LT650_MODE_AVOIP);
    // Changing the control mode must refill the port lists at once, without another Show; port 1
    // drops from five entries to two.
    EXPECT_EQ(Items(panel.GetPortModeCombo(0)), (Strings{"IR Sensor In", "Serial IR In"}));
    ChooseText(panel.GetPort3ConfigurationCombo(), "Trilink Open API");
    EXPECT_EQ(d.NewPcValue, LT650_PORT3_OPEN_API);
    // Opening port 3 to the API is what brings up the control TCP port row in the AV-over-IP mode.
    EXPECT_EQ(Captions(panel.GetControlModeGroup()), (Strings{"Control Mode:", "Control TCP Port:"}));
    ChooseText(panel.GetPort3ConfigurationCombo(), "Tessaro Control");
    EXPECT_EQ(d.NewPcValue, LT650_PORT3_TESSARO);
    ChooseText(panel.GetControlModeCombo(), "Trilink Open API");
    EXPECT_EQ(d.NewControl_Mode, LT650_MODE_OPEN_API);
    // The Open API mode's only configuration stands for the Open API, never for Tessaro.
    Choose(panel.GetPort3ConfigurationCombo(), 0);
    EXPECT_EQ(d.NewPcValue, LT650_PORT3_OPEN_API);
    ChooseText(panel.GetControlModeCombo(), "Tessaro Control");
    EXPECT_EQ(d.NewControl_Mode, LT650_MODE_TESSARO);
    ChooseText(panel.GetControlModeCombo(), "Control Extension");
    EXPECT_EQ(d.NewControl_Mode, LT650_MODE_EXTENSION);
    Choose(panel.GetPort3ConfigurationCombo(), 0);  // "Extention": no configuration
    // The value is the one left by the Open API pick above; neither the two mode changes nor this
    // pick may touch it.
    EXPECT_EQ(d.NewPcValue, LT650_PORT3_OPEN_API);
}

// ---- fields, their checks and marking ----------------------------------------------

TEST_F(Lt650Panel, NumberFieldsTakeWhatTheyCanHoldAndRefuseTheRest)
{
    // The edit is fetched through a function after Show, and the two pointers name the device
    // values it stands for. A refused text must leave the working value at its start and put that
    // number back into the field.
    struct Case {
        const char* name;
        std::function<CColorEdit*()> edit;
        int* working;
        int* reported;
        int start;  // working and reported before the edit
        const char* typed;
        int stored;
        const char* shown;
        bool marked;
    };
    CTaskLT650Properties& p = panel;
    // The inner lambda copies the port, because the outer one's parameter is gone by the time a
    // case runs it.
    auto tcp = [&p](int port) { return [&p, port] { return p.GetTcpPortEdit(port); }; };
    auto tx = [&p](int port) { return [&p, port] { return p.GetTxGroupEdit(port); }; };
    auto rx = [&p](int port) { return [&p, port] { return p.GetRxGroupEdit(port); }; };
    auto control = [&p] { return p.GetControlTcpPortEdit(); };
    const Case cases[] = {
        {"TCP port taken", tcp(1), &d.NewAPIPort[2], &d.APIPort[2], 5000, "6000", 6000, "6000", true},
        {"TCP port emptied", tcp(1), &d.NewAPIPort[2], &d.APIPort[2], 5000, "", 5000, "5000", false},
        {"TCP port 99999 refused", tcp(1), &d.NewAPIPort[2], &d.APIPort[2], 5000, "99999", 5000, "5000", false},
        {"TCP port 0 refused", tcp(2), &d.NewAPIPort[3], &d.APIPort[3], 5000, "0", 5000, "5000", false},
        {"emptied over 0: no -1", tcp(0), &d.NewAPIPort[1], &d.APIPort[1], 0, "", 0, "0", false},
        {"TCP port 65535", tcp(0), &d.NewAPIPort[1], &d.APIPort[1], 0, "65535", 65535, "65535", true},
        {"control TCP port 70000 refused", control, &d.NewMain_APIPort, &d.Main_APIPort, 4580, "70000", 4580, "4580",
         false},
        {"control TCP port taken", control, &d.NewMain_APIPort, &d.Main_APIPort, 4580, "4600", 4600, "4600", true},
        {"TX group taken", tx(0), &d.NewTxGID[1], &d.TxGID[1], 11, "12", 12, "12", true},
        {"TX group 0 over a positive one", tx(0), &d.NewTxGID[1], &d.TxGID[1], 11, "0", 11, "11", false},
        {"TX group 0 over 0", tx(2), &d.NewTxGID[3], &d.TxGID[3], 0, "0", 0, "0", false},
        {"RX group emptied over 0: no -1", rx(1), &d.NewRxGID[2], &d.RxGID[2], 0, "", 0, "0", false},
        {"RX group -5 refused", rx(1), &d.NewRxGID[2], &d.RxGID[2], 0, "-5", 0, "0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fields' rows shown: the TCP ports in the Open API mode, the group IDs in the extension mode.
        const bool tcpField = std::string(c.name).find("TCP") != std::string::npos || c.working == &d.NewAPIPort[1];
        // Mode 1 on all three ports gives each of them both group rows in the extension mode, so
        // any TX or RX field can be tested without changing the port modes.
        SetReported(d, tcpField ? LT650_MODE_OPEN_API : LT650_MODE_EXTENSION, 1, {1, 1, 1});
        *c.working = *c.reported = c.start;
        Show();
        CColorEdit* edit = c.edit();
        Type(edit, c.typed);
        EXPECT_EQ(*c.working, c.stored);
        EXPECT_EQ(Text(edit), c.shown);
        EXPECT_EQ(Marked(edit), c.marked);
    }
}

TEST_F(Lt650Panel, TheUnitsPortRefusesANumberAboveTheHighestTcpPort)
{
    Show();
    Type(Field(IDC_PORT), "2323");
    EXPECT_EQ(d.NewMainIPPort, u"2323");
    EXPECT_TRUE(Marked(Field(IDC_PORT)));
    Type(Field(IDC_PORT), "99999");
    // The refused number brings back the reported port, not the 2323 accepted just before, and so
    // the mark goes as well.
    EXPECT_EQ(d.NewMainIPPort, u"0023");
    EXPECT_EQ(Text(Field(IDC_PORT)), "0023");
    EXPECT_FALSE(Marked(Field(IDC_PORT)));
}

TEST_F(Lt650Panel, LevelsAreClampedToOneToSevenAndFollowEditButtonsAndTrackbar)
{
    // Level 3 is reported because none of the steps below ends on it: they store 7, 1 or 5, so the
    // edit must be marked after every step.
    for (int n = 1; n <= 3; ++n)
        d.NewLevel[n] = d.Level[n] = 3.0f;
    Show();
    CLevelTaskPanelDlg& level = panel.GetLevelDialog(1);
    EXPECT_EQ(Text(LevelEdit(1)), "3");
    EXPECT_EQ(level.ItemGetPos(CLevelTaskPanelDlg::IDC_SLIDER), 3);

    // The steps run in order on one device and build on each other. The letters step, for
    // instance, expects the 1 that the step before it stored.
    struct Step {
        const char* name;
        std::function<void()> act;
        float stored;
        const char* shown;
    };
    const Step steps[] = {
        {"9 shows 7", [&] { Type(LevelEdit(1), "9"); }, 7.0f, "7"},
        {"0 gives 1", [&] { Type(LevelEdit(1), "0"); }, 1.0f, "1"},
        {"letters change nothing", [&] { Type(LevelEdit(1), "abc"); }, 1.0f, "abc"},
        {"button 7", [&] { level.GetDlgItemAs<QPushButton>(CLevelTaskPanelDlg::IDC_MAX)->click(); }, 7.0f, "7"},
        {"button 1", [&] { level.GetDlgItemAs<QPushButton>(CLevelTaskPanelDlg::IDC_MIN)->click(); }, 1.0f, "1"},
        {"trackbar",
         [&] {
             // The slider is moved first and the panel's handler called afterwards, since the
             // handler takes the new level from the slider's position.
             level.ItemSetPos(CLevelTaskPanelDlg::IDC_SLIDER, 5);
             panel.OnLevelSliderChanged(1, 1);
         },
         5.0f, "5"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.act();
        EXPECT_EQ(d.NewLevel[2], s.stored);
        EXPECT_EQ(Text(LevelEdit(1)), s.shown);
        // Letters stay in the edit while the stored level is kept, so the text and the level
        // differ for that step and the slider is left unchecked.
        if (std::string(s.shown) != "abc") {
            EXPECT_EQ(level.ItemGetPos(CLevelTaskPanelDlg::IDC_SLIDER), static_cast<int>(s.stored));
        }
        EXPECT_TRUE(Marked(LevelEdit(1)));
    }
    // Back to the reported level: unmarked, nothing changed.
    Type(LevelEdit(1), "3");
    EXPECT_FALSE(Marked(LevelEdit(1)));
    // The button follows a comparison of values, not the fact that something was edited: returning
    // to 3 by hand leaves nothing to write.
    EXPECT_EQ(host.State(PANE_BUTTON_UPDATE), 0);
    // Out-of-range ports from a sub-dialog do nothing.
    panel.OnLevelMin(1, 3);
    panel.OnLevelMax(1, -1);
    EXPECT_EQ(d.NewLevel[1], 3.0f);
}

TEST_F(Lt650Panel, Rs232ChoicesStoreTheirValuesAndOnlyRedisplayInTheBootloader)
{
    Show();
    // The item is the list position and stored is what the device must receive. For the baud rate
    // and the data length these differ: item 3 stores 19200 and item 1 stores 7.
    struct Case {
        int id;
        int item;
        int* working;
        int stored;
    };
    const Case cases[] = {
        {CRS232TaskPanelDlg::IDC_BAUDRATE, 3, &d.NewRSBaudrate[2], 19200},
        {CRS232TaskPanelDlg::IDC_DATA_LENGTH, 1, &d.NewRSLength[2], 7},
        {CRS232TaskPanelDlg::IDC_PARITY, 2, &d.NewRSParity[2], 2},
        {CRS232TaskPanelDlg::IDC_STOP_BITS, 1, &d.NewRSStop[2], 1},
    };
    for (const Case& c : cases) {
        // Checked before the pick, so that the mark found afterwards must come from it.
        EXPECT_FALSE(panel.IsControlMarked(Rs232List(1, c.id))) << c.id;
        Choose(Rs232List(1, c.id), c.item);
        EXPECT_EQ(*c.working, c.stored) << c.id;
        EXPECT_TRUE(panel.IsControlMarked(Rs232List(1, c.id))) << c.id;
    }
    EXPECT_EQ(host.State(PANE_BUTTON_UPDATE), PANE_BUTTON_ENABLED);
    // Showing the device selects the working values again, still marked.
    Show();
    EXPECT_EQ(Rs232List(1, CRS232TaskPanelDlg::IDC_BAUDRATE)->currentText().toStdString(), "19200");
    EXPECT_EQ(Rs232List(1, CRS232TaskPanelDlg::IDC_DATA_LENGTH)->currentText().toStdString(), "7 bits");
    EXPECT_TRUE(panel.IsControlMarked(Rs232List(1, CRS232TaskPanelDlg::IDC_BAUDRATE)));
    // The unit's own value chosen again: not a change.
    Choose(Rs232List(1, CRS232TaskPanelDlg::IDC_BAUDRATE), 0);
    EXPECT_FALSE(panel.IsControlMarked(Rs232List(1, CRS232TaskPanelDlg::IDC_BAUDRATE)));
    // Marks belong to one port's list; port 3 was not touched.
    EXPECT_FALSE(panel.IsControlMarked(Rs232List(2, CRS232TaskPanelDlg::IDC_BAUDRATE)));

    // Bootloader: the choice only redisplays the (reset) values.
    d.LinkState = 1;
    Show();
    Choose(Rs232List(2, CRS232TaskPanelDlg::IDC_BAUDRATE), 4);
    // The pick is dropped and the list is put back to the kept rate, so the screen and the device
    // agree.
    EXPECT_EQ(d.NewRSBaudrate[3], 115200);
    EXPECT_EQ(Rs232List(2, CRS232TaskPanelDlg::IDC_BAUDRATE)->currentText().toStdString(), "115200");
}

TEST_F(Lt650Panel, ChangeTrackingComparesWhatTheControlModeUses)
{
    // Each change is made on the device directly, not through a field, so the cases test the
    // comparison alone, including values whose rows are hidden in that mode.
    struct Case {
        const char* name;
        int mode, pc;
        std::function<void(CSDevice&)> change;
        bool modified;
    };
    const Case cases[] = {
        {"nothing", 2, 1, [](CSDevice&) {}, false},
        {"DHCP", 1, 1, [](CSDevice& x) { x.NewNdValue = 1; }, true},
        {"a level", 1, 1, [](CSDevice& x) { x.NewLevel[3] = 2.0f; }, true},
        {"port mode in Tessaro mode", 1, 1, [](CSDevice& x) { x.NewPortMode[2] = 2; }, false},
        {"port 1 mode, AV over IP", 3, 1, [](CSDevice& x) { x.NewPortMode[1] = 5; }, true},
        {"port 2 baud, AV over IP", 3, 1, [](CSDevice& x) { x.NewRSBaudrate[2] = 9600; }, true},
        {"TX group, AV over IP", 3, 1, [](CSDevice& x) { x.NewTxGID[2] = 3; }, false},
        {"port 3 TCP, AV over IP, Tessaro port 3", 3, 1, [](CSDevice& x) { x.NewAPIPort[3] = 7000; }, false},
        {"port 3 TCP, AV over IP, API port 3", 3, 5, [](CSDevice& x) { x.NewAPIPort[3] = 7000; }, true},
        {"control TCP, AV over IP, API port 3", 3, 5, [](CSDevice& x) { x.NewMain_APIPort = 4600; }, true},
        {"control TCP, Open API", 4, 1, [](CSDevice& x) { x.NewMain_APIPort = 4600; }, true},
        {"port 2 TCP, Open API", 4, 1, [](CSDevice& x) { x.NewAPIPort[2] = 7000; }, true},
        {"RX group, Open API", 4, 1, [](CSDevice& x) { x.NewRxGID[1] = 3; }, false},
        {"RX group, extension", 2, 1, [](CSDevice& x) { x.NewRxGID[1] = 3; }, true},
        {"RS-232 of an RS232 port, extension", 2, 1, [](CSDevice& x) { x.NewRSParity[2] = 1; }, true},
        {"RS-232 of a trigger port, extension", 2, 1, [](CSDevice& x) { x.NewRSParity[3] = 1; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Port 2 is the RS232 port and port 3 is in mode 4, IR Out. That is why the same parity
        // change counts on port 2 but not on port 3 in the last two cases.
        SetReported(d, c.mode, c.pc, {3, 1, 4});
        Show();
        c.change(d);
        EXPECT_EQ(panel.CheckModified(), c.modified);
        // CheckModified also sets the update button, so its return value and the button must
        // agree. The rewrite button stays enabled whether or not anything changed.
        EXPECT_EQ(host.State(PANE_BUTTON_UPDATE), c.modified ? PANE_BUTTON_ENABLED : 0);
        EXPECT_EQ(host.State(PANE_BUTTON_REWRITE), PANE_BUTTON_ENABLED);
    }
}

TEST_F(Lt650Panel, TheDhcpBoxEditsTheWorkingFlag)
{
    Show();
    EXPECT_FALSE(panel.GetDhcpCheck()->isChecked());
    panel.GetDhcpCheck()->click();
    EXPECT_EQ(d.NewNdValue, 1);
    EXPECT_EQ(host.State(PANE_BUTTON_UPDATE), PANE_BUTTON_ENABLED);
    panel.GetDhcpCheck()->click();
    // The second click returns to the reported 0, and the update button goes back with it.
    EXPECT_EQ(d.NewNdValue, 0);
    EXPECT_EQ(host.State(PANE_BUTTON_UPDATE), 0);
}

// ---- device states -----------------------------------------------------------------

TEST_F(Lt650Panel, BootloaderShowsTheReportedValuesLockedAndWritesNothing)
{
    // The controller is needed here so that its queue can show that neither write command put
    // anything on the link.
    AttachController(d);
    d.LinkState = 1;
    // These edits must be dropped when the device is shown in the bootloader state, each working
    // value going back to its reported one.
    d.NewDeviceName = u"Edited";
    d.NewAPIPort[2] = 9000;
    d.NewLevel[1] = 2.0f;
    d.NewControl_Mode = LT650_MODE_OPEN_API;
    d.NewVideoMAC = u"3A:C4:17:00:00:09";
    d.NewNdValue = 1;  // left as it is
    Show();
    // The suffix is for display only. The working name is checked below to be plain "Box", so the
    // suffix can't be written to the unit as part of its name.
    EXPECT_EQ(Text(Field(IDC_NAME)), "Box (Bootloader)");
    EXPECT_TRUE(Marked(Field(IDC_NAME)));
    for (int id : {1520, 1528, 1522, 1523, 1524, 1525})
        EXPECT_TRUE(Field(id)->isReadOnly()) << id;
    EXPECT_TRUE(panel.GetControlTcpPortEdit()->isReadOnly());
    for (int port = 0; port < 3; ++port) {
        EXPECT_TRUE(panel.GetTcpPortEdit(port)->isReadOnly());
        EXPECT_TRUE(panel.GetTxGroupEdit(port)->isReadOnly());
        EXPECT_TRUE(panel.GetRxGroupEdit(port)->isReadOnly());
        EXPECT_TRUE(LevelEdit(port)->isReadOnly());
    }
    EXPECT_EQ(d.NewDeviceName, u"Box");
    EXPECT_EQ(d.NewAPIPort[2], 5002);
    EXPECT_EQ(d.NewLevel[1], 7.0f);
    EXPECT_EQ(d.NewControl_Mode, LT650_MODE_EXTENSION);
    EXPECT_EQ(d.NewVideoMAC, d.VideoMAC);
    EXPECT_EQ(d.NewNdValue, 1);

    // Taken before the two write calls, because the check is that they leave the button alone,
    // whatever its state.
    const int updateState = host.State(PANE_BUTTON_UPDATE);
    panel.OnUpdateChanged();
    panel.OnRewriteAll();
    EXPECT_TRUE(d.Controller->IsQueueEmpty());
    EXPECT_EQ(host.State(PANE_BUTTON_UPDATE), updateState);
    // This holds although the working DHCP flag is 1 and the reported one 0: in the bootloader
    // state a difference does not count as a change.
    EXPECT_FALSE(panel.CheckModified());

    // Back in the application: editable again.
    d.LinkState = 2;
    // Showing the device again is what unlocks the fields and removes the suffix.
    Show();
    EXPECT_FALSE(Field(IDC_NAME)->isReadOnly());
    EXPECT_FALSE(panel.GetTcpPortEdit(0)->isReadOnly());
    EXPECT_FALSE(LevelEdit(0)->isReadOnly());
    EXPECT_EQ(Text(Field(IDC_NAME)), "Box");
}

TEST_F(Lt650Panel, AfterNullTheFieldsKeepTheirTextsAndChangeNoDevice)
{
    Show();
    // Only the link to the device is cut. The widgets stay usable, so each handler has to cope
    // with having no device; the edits below go through a text field, a group, a level, a list and
    // the check box.
    panel.SetDevice(nullptr);
    EXPECT_EQ(Text(Field(IDC_NAME)), "Box");
    Type(Field(IDC_NAME), "Other");
    Type(panel.GetTxGroupEdit(0), "99");
    Type(LevelEdit(0), "2");
    ChooseText(panel.GetControlModeCombo(), "Trilink Open API");
    panel.GetDhcpCheck()->click();
    EXPECT_EQ(d.NewDeviceName, u"Box");
    EXPECT_EQ(d.NewTxGID[1], 11);
    EXPECT_EQ(d.NewLevel[1], 7.0f);
    EXPECT_EQ(d.NewControl_Mode, LT650_MODE_EXTENSION);
    EXPECT_EQ(d.NewNdValue, 0);
}

TEST_F(Lt650Panel, AWriteOnABusyLinkTellsTheUser)
{
    AttachController(d);
    Show();
    // A change is needed first, so that the update has something to send when it meets the busy
    // link.
    Type(panel.GetTxGroupEdit(0), "12");
    // The queued reboot is not run, so it keeps the link occupied for both write attempts.
    d.Controller->QueueReboot();
    panel.OnUpdateChanged();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].Find(u"busy"), -1);
    // Cleared so that the count of one below belongs to the rewrite alone.
    ui.messages.clear();
    panel.OnRewriteAll();
    ASSERT_EQ(ui.messages.size(), 1u);
}

TEST_F(Lt650Panel, ShowingWithoutAMainFrameStoresTheDeviceOnly)
{
    // Without a frame the panel keeps the device pointer and stops there: the host gets no calls
    // and the fields stay empty.
    host.hasFrame = false;
    Show();
    EXPECT_EQ(panel.GetDevice(), &d);
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(Text(Field(IDC_NAME)), "");
}

// ---- the commands each change sends, at the unit's console ---------------------------

class Lt650PanelOnConsole : public Lt650Panel {
protected:
    void SetUp() override
    {
        // The base part comes first: it fills in the device that the unit is then started with.
        Lt650Panel::SetUp();
        ASSERT_TRUE(unit.Start(d, 32, "ZV-LT650", [](zvsim::McConsoleSim& console) {
            // The same name as in SetReported, so the unit and the reported values agree from the
            // start.
            console.State().name = "Box";
            console.SetIdentity(2);  // the application firmware answers
        }));
    }
    // The simulated unit is stopped here, while the device it was started with still exists.
    void TearDown() override { unit.Stop(); }
    bool RunUntil(const std::function<bool()>& done) { return unit.RunUntil(d, done); }
    bool Settled() const { return zvtest::PtySimUnit::Settled(d); }
    Strings Received() { return unit.Received(); }
    // The writes received since entry `from`: without the session opening the
    // link sends ahead of its first write, up to the read-back that follows
    // the unit's restart.
    Strings SentSince(size_t from)
    {
        const Strings all = Received();
        Strings sent;
        // rfind with position 0 tests for a prefix. The loop ends at the first "(Read" entry but
        // only skips "(Open" entries, so writes on either side of the session opening are kept in
        // order.
        for (size_t i = from; i < all.size() && all[i].rfind("(Read", 0) != 0; ++i)
            if (all[i].rfind("(Open", 0) != 0)
                sent.push_back(all[i]);
        return sent;
    }
    int UnitValue(const char* key)
    {
        // The lock is held until the value has been copied out of the simulator's state.
        std::lock_guard<std::mutex> lock(unit.pty.Lock());
        return unit.sim->State().Value(key);
    }

    zvtest::PtySimUnit unit;
};

TEST_F(Lt650PanelOnConsole, EachChangeSendsItsCommandsToTheUnit)
{
    // The expected commands include the closing one: (AppNET) after network settings, (GLRESET)
    // after the other settings, and none after the name.
    struct Case {
        const char* name;
        int mode, pc;
        std::function<void()> edit;
        Strings commands;
    };
    const Case cases[] = {
        {"name", 2, 1, [&] { Type(Field(IDC_NAME), "Lobby"); }, {"(SaveUN<Lobby           >)"}},
        {"IP address", 2, 1, [&] { Type(Field(1522), "192.168.1.60"); }, {"(SaveIP<C0A8013C>)", "(AppNET)"}},
        {"unit's port", 2, 1, [&] { Type(Field(IDC_PORT), "2323"); }, {"(SavePT<1309>)", "(AppNET)"}},
        {"DHCP", 2, 1, [&] { panel.GetDhcpCheck()->click(); }, {"(SaveND<1>)", "(AppNET)"}},
        {"level of port 2", 2, 1,
         [&] { panel.GetLevelDialog(1).GetDlgItemAs<QPushButton>(CLevelTaskPanelDlg::IDC_MIN)->click(); },
         {"(SaveRSO[2]<1>)", "(GLRESET)"}},
        {"control mode", 2, 1, [&] { ChooseText(panel.GetControlModeCombo(), "Trilink Open API"); },
         {"(SaveDC<4>)", "(GLRESET)"}},
        {"port 3 configuration", 3, 1, [&] { ChooseText(panel.GetPort3ConfigurationCombo(), "Trilink Open API"); },
         {"(SavePC<3,5>)", "(GLRESET)"}},
        {"control TCP port", 4, 1, [&] { Type(panel.GetControlTcpPortEdit(), "4600"); },
         {"(SaveAP<0,4600>)", "(GLRESET)"}},
        {"port 2 mode", 2, 1, [&] { ChooseText(panel.GetPortModeCombo(1), "IR Out"); }, {"(SavePM<2,4>)", "(GLRESET)"}},
        {"port 2 TCP port", 4, 1, [&] { Type(panel.GetTcpPortEdit(1), "5101"); }, {"(SaveAP<2,5101>)", "(GLRESET)"}},
        {"port 1 TX group", 2, 1, [&] { Type(panel.GetTxGroupEdit(0), "40"); }, {"(SaveGN<1,1,40>)", "(GLRESET)"}},
        {"port 3 RX group", 2, 1, [&] { Type(panel.GetRxGroupEdit(2), "41"); }, {"(SaveGN<3,0,41>)", "(GLRESET)"}},
        {"port 2 baud rate", 2, 1,
         [&] { Choose(Rs232List(1, CRS232TaskPanelDlg::IDC_BAUDRATE), 3); },
         {"(SaveRS<2,19200,8,0,0>)", "(GLRESET)"}},
        // Refused values never reach the unit: only the accepted level goes.
        {"refused numbers", 4, 1,
         [&] {
             Type(panel.GetTcpPortEdit(1), "99999");
             Type(panel.GetControlTcpPortEdit(), "");
             Type(panel.GetTxGroupEdit(0), "-1");
             // The level is the one accepted edit. Without it the update button would stay off and
             // the check before the update would stop the test.
             Type(LevelEdit(0), "4");
         },
         {"(SaveRSO[1]<4>)", "(GLRESET)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The device is reset for each case, so the previous case's change is not sent again. The
        // simulated unit is not reset and keeps what it was told.
        SetReported(d, c.mode, c.pc, {3, 1, 4});
        Show();
        c.edit();
        ASSERT_EQ(host.State(PANE_BUTTON_UPDATE), PANE_BUTTON_ENABLED);
        // The log runs on across the cases, so its length marks where this update's commands
        // begin.
        const size_t before = Received().size();
        panel.OnUpdateChanged();
        // The update only starts the exchange; the log is compared once the link has settled.
        ASSERT_TRUE(RunUntil([&] { return Settled(); }));
        EXPECT_EQ(SentSince(before), c.commands);
        EXPECT_TRUE(ui.messages.empty());
    }
    // The unit took the values.
    EXPECT_EQ(UnitValue("AP2"), 5101);
    // These were written by earlier cases and still stand, because each later update sent only its
    // own change. The key GN3.0 is port 3's RX group.
    EXPECT_EQ(UnitValue("GN3.0"), 41);
    EXPECT_EQ(UnitValue("PC3"), 5);
}

TEST_F(Lt650PanelOnConsole, RewriteAllSendsEverySettingInTheLinksOrder)
{
    // Nothing differs between the working and the reported values, so whatever is sent comes from
    // the rewrite and not from change tracking.
    SetReported(d, LT650_MODE_OPEN_API, 1, {2, 1, 6});
    Show();
    const size_t before = Received().size();
    panel.OnRewriteAll();
    ASSERT_TRUE(RunUntil([&] { return Settled(); }));
    const Strings sent = SentSince(before);
    // The order is part of the check: name, levels, control mode and control TCP port, then each
    // port's settings together, then the network settings with the IP address last before
    // (AppNET). Group IDs go out although this mode shows no rows for them, while port 1 gets no
    // SaveRS and no SavePC is sent. The reported port "0023" becomes 1700, which is 23 as hex 0017
    // with the low byte first.
    const Strings expected = {
        "(SaveUN<Box             >)", "(SaveRSO[1]<7>)", "(SaveRSO[2]<7>)", "(SaveRSO[3]<7>)", "(SaveDC<4>)",
        "(SaveAP<0,4580>)", "(SavePM<1,2>)", "(SaveAP<1,5001>)", "(SaveGN<1,1,11>)", "(SaveGN<1,0,21>)",
        "(SavePM<2,1>)", "(SaveAP<2,5002>)", "(SaveGN<2,1,12>)", "(SaveGN<2,0,22>)", "(SaveRS<2,115200,8,0,0>)",
        "(SavePM<3,6>)", "(SaveAP<3,5003>)", "(SaveGN<3,1,13>)", "(SaveGN<3,0,23>)", "(SaveRS<3,115200,8,0,0>)",
        "(SaveSM<FFFFFF00>)", "(SaveDG<C0A80101>)", "(SavePT<1700>)", "(SaveND<0>)", "(SaveIP<C0A80132>)",
        "(AppNET)",
    };
    EXPECT_EQ(sent, expected);
}

}  // namespace
