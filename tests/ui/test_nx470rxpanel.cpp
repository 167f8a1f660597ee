// The NX470 / NX5700 decoder panel (its groups and the caption of each
// model are in test_avoippanellayouts): the bootloader state, the control-port groups rebuilt by control mode and
// configuration (showing a unit stores nothing into it), and the display
// control. The host's choice of this panel by type code is in test_nx470txpanel.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/mainfrm.h"
#include "comm/mc_controller.h"
#include "platform/qt/qtconvert.h"
#include "scan/selection.h"
#include "tests/support/avoippanelrows.h"
#include "tests/support/mainframetest.h"
#include "tests/support/proppanelhost.h"
#include "tests/support/qtpump.h"
#include "tests/support/widgetgrab.h"
#include "tests/support/devicetestsupport.h"
#include "ui/dialogproperties.h"
#include "ui/panels/tasknx470rxproperties.h"

namespace {

using platform::qt::CXTPTaskPanelGroup;
using platform::qt::CXTPTaskPanelGroupItem;
using platform::qt::FromQString;
using platform::qt::GetDlgCtrlID;

using zvtest::ComboEntries;
using zvtest::ComboText;

// A frame whose service mode can be switched on for the firmware buttons.
class ServiceFrame : public RecordingFrame {
public:
    // Returns the plain field below, so a test can turn service mode on between two showings of
    // the same unit without building another frame.
    bool IsServiceFirmware() const override { return serviceFirmware; }
    bool serviceFirmware = false;
};

// Members are destroyed in reverse order of declaration: the unit goes before the frame that is
// its owner, and the panel before its host. Keep frame and host above d and panel when adding
// members.
class Nx470RxPanel : public ::testing::Test {
protected:
    // Fills the unit but does not show it: a test first sets the fields it is about and then calls
    // SetDevice itself. Values come in pairs, the reported one and its New counterpart, and both
    // start equal here so that a test creates differences deliberately.
    void SetUp() override
    {
        d.DeviceType = AVOIP_NX470_RX_TYPE;
        d.NewDeviceName = d.DeviceName = u"Lobby";
        d.NewMainMAC = d.MainMAC = u"3A:C4:17:00:00:21";
        d.NewMainIPAddress = d.MainIPAddress = u"192.168.001.060";
        d.NewMainIPMask = d.MainIPMask = u"255.255.255.000";
        d.NewMainIPGateway = d.MainIPGateway = u"192.168.001.001";
        d.NewMainIPPort = d.MainIPPort = u"0023";
        // The bootloader test edits NewSystemID to 40 and expects this 12 back, so the reported
        // value must differ from the edit used there.
        d.NewSystemID = d.SystemID = 12;
        d.NewVideoIPAddress = d.VideoIPAddress = u"010.000.000.060";
        d.NewVideoIPMask = d.VideoIPMask = u"255.255.000.000";
        d.NewVideoIPGateway = d.VideoIPGateway = u"010.000.000.001";
        d.MainVersion = u"1.3.2";
        d.VideoVersion = u"2.0.1";
        d.ReleaseDate = u"2024-05-01";
        d.BootVersion = u"0.9";
        d.SetOwner(&frame);
        // The host is set before Create, which takes its window as the parent. A failed ASSERT in
        // SetUp keeps the test body from running on a panel that was not created.
        panel.SetHost(&host);
        ASSERT_TRUE(panel.Create(host.Window()));
    }

    // The rows of a port group: text items by caption, control items by control id,
    // the two sub-dialogs as "rs232" and "level".
    std::vector<std::string> PortRows(int index) { return zvtest::PortGroupRows(panel, index, "rs232", "level"); }
    // The index is zero-based while the unit's port arrays are used from 1: index 1 gives the
    // lists of port 2, whose values stand in NewRSBaudrate[2] and its neighbours.
    QComboBox* Rs232List(int index, int id) { return panel.GetRS232Dlg(index).GetDlgItemAs<QComboBox>(id); }

    ScriptedDeviceUi ui;
    ServiceFrame frame;
    zvtest::RecordingPanelHost host;
    CTaskNX470RXProperties panel;
    CSDevice d;
};

TEST_F(Nx470RxPanel, BootloaderShowsOnlyTheThreeGroupsAndNaUntilTheUnitLeavesIt)
{
    // Link state 1 is the bootloader, 2 the normal state. The two edits that follow differ from
    // the reported 12 and "Lobby", so the checks can tell whether the panel fell back to the
    // reported values.
    d.LinkState = 1;
    d.NewSystemID = 40;
    d.NewDeviceName = u"Edited";
    panel.SetDevice(&d);
    EXPECT_EQ(FromQString(panel.GetFieldEdit(PanelFields::Name.id)->text()), u"Lobby (Bootloader)");
    EXPECT_EQ(FromQString(panel.GetFieldEdit(PanelFields::SystemId.id)->text()), u"NA");
    for (QLineEdit* edit : {panel.GetMainVersionEdit(), panel.GetVideoVersionEdit(), panel.GetReleaseDateEdit()})
        EXPECT_EQ(edit->text(), QStringLiteral("NA"));
    // The boot version is the one version still shown in the bootloader; the three edits before it
    // read "NA" although the unit holds values for them.
    EXPECT_EQ(panel.GetBootVersionEdit()->text(), QStringLiteral("0.9"));
    EXPECT_EQ(d.NewSystemID, 12) << "the reported system ID is taken over";
    EXPECT_EQ(d.NewDeviceName, CString(u"Lobby"));
    for (CXTPTaskPanelGroup* g : panel.GetNormalStateGroups())
        EXPECT_TRUE(g->isHidden()) << g->GetCaption().ToUtf8();
    for (CXTPTaskPanelGroup* g : {panel.GetInfoGroup(), panel.GetMainFirmwareGroup(), panel.GetMainNetworkGroup()})
        EXPECT_FALSE(g->isHidden());
    EXPECT_TRUE(panel.GetFieldEdit(PanelFields::SystemId.id)->isReadOnly());

    // The same unit is shown again by the same panel, so everything the bootloader state hid,
    // replaced by "NA" or made read-only has to be undone by this second showing.
    d.LinkState = 2;
    panel.SetDevice(&d);
    for (CXTPTaskPanelGroup* g : panel.GetNormalStateGroups())
        EXPECT_FALSE(g->isHidden());
    EXPECT_EQ(FromQString(panel.GetFieldEdit(PanelFields::SystemId.id)->text()), u"12");
    EXPECT_EQ(panel.GetMainVersionEdit()->text(), QStringLiteral("1.3.2"));
    EXPECT_FALSE(panel.GetFieldEdit(PanelFields::SystemId.id)->isReadOnly());
}

// What each port shows for its control mode; the device keeps what the unit reported.
TEST_F(Nx470RxPanel, PortGroupsFollowTheControlMode)
{
    using Rows = std::vector<std::string>;
    using List = std::vector<std::string>;
    // One showing of one port. The numbers go into the unit, the lists and rows are what the panel
    // must then present; an empty mode means that the list has no current entry because the unit's
    // mode is not offered on that port.
    struct Case {
        const char* what;
        // index counts ports from 0. In these cases apiMode 1 is NX470 Control, 2 Tessaro, 3
        // Trilink and 4 Control Extension; MMS Control is apiMode 2 with mms set to 1. Of the
        // configurations, 0 is None, 1 IR Input, 3 RS232 and 5 Trigger Output.
        int index, apiMode, mms, portMode, spec;
        List modes;
        std::string mode;
        List configs;
        std::string config;
        Rows rows;
    };
    const List port1Modes{"NX470 Control", "Tessaro Control", "Trilink Open API", "Control Extension", "MMS Control"};
    const List six{"None", "IR Input", "IR Output", "RS232", "Trigger Input", "Trigger Output"};
    // Without RS232 the positions after it shift: configuration 5, Trigger Output, is entry 4 here
    // but entry 5 in the full list. The entry must therefore be found by its code, not by its
    // position.
    const List sixNoRs232{"None", "IR Input", "IR Output", "Trigger Input", "Trigger Output"};
    // These rows end every port group. "1596" is the Apply button of port 1 and serves as a
    // pattern for the other ports, see the lambda below.
    const Rows tail{"Output Signal Level:", "level", "  ", "1596"};
    // Appends the common rows to the given head and puts in the port's own button id: index 0
    // gives 1596, index 1 gives 1597 and index 2 gives 1598. The head is taken by value, so it can
    // be extended and returned.
    auto rows = [&tail](int index, Rows head) {
        for (std::string row : tail)
            head.push_back(row == "1596" ? std::to_string(1596 + index) : row);
        return head;
    };
    // The control ids in the rows also move with the port: 1540 to 1542 are the control modes,
    // 1552 to 1554 the configurations and 1555 to 1557 the IR lists, which appear with IR Input.
    const Case cases[] = {
        {"port 1 NX470 Control imposes IR Input", 0, 1, 0, 2, 0, port1Modes, "NX470 Control", {"IR Input"},
         "IR Input", rows(0, {"Control Mode:", "1540", "Configuration:", "1552", "1555"})},
        {"port 1 MMS imposes Trigger Input", 0, 2, 1, 0, 0, port1Modes, "MMS Control", {"Trigger Input"},
         "Trigger Input", rows(0, {"Control Mode:", "1540", "Configuration:", "1552"})},
        {"port 1 Tessaro has no RS232", 0, 2, 0, 5, 0, port1Modes, "Tessaro Control", sixNoRs232, "Trigger Output",
         rows(0, {"Control Mode:", "1540", "Configuration:", "1552"})},
        {"port 2 NX470 Control imposes RS232", 1, 1, 0, 2, 0,
         {"NX470 Control", "Tessaro Control", "Trilink Open API", "Control Extension"}, "NX470 Control", {"RS232"},
         "RS232", rows(1, {"Control Mode:", "1541", "Configuration:", "1553", "RS232 Settings:", "rs232"})},
        {"port 2 Trilink shows the TCP port", 1, 3, 0, 3, 0,
         {"NX470 Control", "Tessaro Control", "Trilink Open API", "Control Extension"}, "Trilink Open API", six,
         "RS232",
         rows(1, {"Control Mode:", "1541", "TCP Port:", "1536", "Configuration:", "1553", "RS232 Settings:",
                  "rs232"})},
        {"port 2 shows a mode the list lacks as NX470 Control", 1, 7, 0, 3, 0,
         {"NX470 Control", "Tessaro Control", "Trilink Open API", "Control Extension"}, "NX470 Control", {"RS232"},
         "RS232", rows(1, {"Control Mode:", "1541", "Configuration:", "1553", "RS232 Settings:", "rs232"})},
        {"port 3 shows a configuration the list lacks as None", 2, 2, 0, 9, 0,
         {"Tessaro Control", "Trilink Open API", "Control Extension"}, "Tessaro Control", six, "None",
         rows(2, {"Control Mode:", "1542", "Configuration:", "1554"})},
        {"port 3 without NX470 Control", 2, 1, 0, 1, 0, {"Tessaro Control", "Trilink Open API", "Control Extension"},
         "", six, "IR Input", rows(2, {"Control Mode:", "1542", "Configuration:", "1554", "1557"})},
        {"-II port 3 in Control Extension", 2, 4, 0, 0, 1, {"Tessaro Control", "Trilink Open API"}, "", six, "None",
         rows(2, {"Control Mode:", "1542", "Control RxD Group ID:", "1531", "Control TxD Group ID:", "1534",
                  "Configuration:", "1554"})},
    };
    // The cases share one unit and one panel, so a group is rebuilt from what the case before
    // left. Whatever decides the rows of the tested port is set anew each time.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        d.SpecControl = c.spec;
        d.MMS_Mode = c.mms;
        // The unit's arrays are addressed by port number, hence index + 1.
        d.NewAPIMode[c.index + 1] = c.apiMode;
        d.NewPortMode[c.index + 1] = c.portMode;
        // IR type 2 and 9600 baud are not what NX470 Control imposes (1 and 57600, see the next
        // test). If showing a port wrote the imposed set-up into the unit, the checks at the end
        // of the loop would catch it.
        d.NewIRType[c.index + 1] = 2;
        d.NewRSBaudrate[c.index + 1] = 9600;
        panel.SetDevice(&d);
        const AvoipPortControls& p = panel.GetPort(c.index);
        EXPECT_EQ(ComboEntries(p.controlMode), c.modes);
        EXPECT_EQ(ComboText(p.controlMode), c.mode);
        EXPECT_EQ(ComboEntries(p.configuration), c.configs);
        EXPECT_EQ(ComboText(p.configuration), c.config);
        EXPECT_EQ(PortRows(c.index), c.rows);
        // With the configuration 9 of port 3 the panel shows "None", and the unit must still hold
        // 9 afterwards.
        EXPECT_EQ(d.NewPortMode[c.index + 1], c.portMode) << "showing stores nothing";
        EXPECT_EQ(d.NewIRType[c.index + 1], 2);
        EXPECT_EQ(d.NewRSBaudrate[c.index + 1], 9600);
    }
}

// Under NX470 Control, port 1 is shown as IR Input with the IR sensor and port 2 as RS232 with
// 57600, 8 bits, no parity and one stop bit. The unit starts with other values for them all, so
// shown and stored can be told apart at both stages.
TEST_F(Nx470RxPanel, ImposedSetupsShowTheirValuesAndAreStoredWhenTheUserActs)
{
    d.NewAPIMode[1] = 1;
    d.NewPortMode[1] = 2;
    d.NewIRType[1] = 2;
    d.NewAPIMode[2] = 1;
    d.NewPortMode[2] = 1;
    d.NewRSBaudrate[2] = 9600;
    d.NewRSLength[2] = 7;
    d.NewRSParity[2] = 2;
    // Stop bits are stored as a code: 0 is "1", 1 is "1.5" and 2 is "2". This unit therefore holds
    // 1.5 while the panel shows "1".
    d.NewRSStop[2] = 1;
    panel.SetDevice(&d);
    EXPECT_EQ(ComboText(panel.GetPort(0).irMode), "IR Sensor");
    EXPECT_EQ(ComboText(Rs232List(1, CRS232TaskPanelDlg::IDC_BAUDRATE)), "57600");
    EXPECT_EQ(ComboText(Rs232List(1, CRS232TaskPanelDlg::IDC_DATA_LENGTH)), "8 bits");
    EXPECT_EQ(ComboText(Rs232List(1, CRS232TaskPanelDlg::IDC_PARITY)), "NONE");
    EXPECT_EQ(ComboText(Rs232List(1, CRS232TaskPanelDlg::IDC_STOP_BITS)), "1");
    // Still the unit's own numbers, although the lists already show the imposed ones.
    EXPECT_EQ(d.NewPortMode[1], 2);
    EXPECT_EQ(d.NewRSBaudrate[2], 9600);

    // Pressing a port's "Apply Settings" makes the device hold what the panel shows.
    panel.GetPort(2).apply->click();
    // The button pressed belongs to port 3, yet the shown set-ups of ports 1 and 2 are stored:
    // Apply takes over what the panel shows for the other ports too.
    EXPECT_EQ(d.NewPortMode[1], 1);
    EXPECT_EQ(d.NewIRType[1], 1);
    EXPECT_EQ(d.NewPortMode[2], 3);
    EXPECT_EQ(d.NewRSBaudrate[2], 57600);
    EXPECT_EQ(d.NewRSLength[2], 8);
    EXPECT_EQ(d.NewRSParity[2], 0);
    EXPECT_EQ(d.NewRSStop[2], 0);
    // Once stored, the set-up is the port's own: a later choice is not overwritten.
    d.NewRSBaudrate[2] = 19200;
    // Index 1 is port 2. Its configuration is already the imposed RS232, so nothing is left to
    // store: the call returns false and the 19200 set just before stays.
    EXPECT_FALSE(Nx470StoreShownPortSetup(d, 1));
    EXPECT_EQ(d.NewRSBaudrate[2], 19200);
}

TEST_F(Nx470RxPanel, AnImposedConfigurationReachesTheUnitWithApplySettings)
{
    frame.tcpConnected = true;
    // The waits of the scripted UI go into the same list as the frame's sends, which lets the
    // checks below compare the order of both.
    ui.log = &frame.events;
    // Reported and New values are equal here, so nothing counts as edited by the user. The one
    // difference comes from the configuration that the control mode imposes: IR Input instead of 2
    // on port 1, RS232 instead of 1 on port 2.
    d.NewAPIMode[1] = d.APIMode[1] = 1;
    d.NewPortMode[1] = d.PortMode[1] = 2;
    d.NewAPIMode[2] = d.APIMode[2] = 1;
    d.NewPortMode[2] = d.PortMode[2] = 1;
    panel.SetDevice(&d);
    // Cleared after the first showing so that the second one is judged alone.
    frame.events.clear();
    panel.SetDevice(&d);
    EXPECT_TRUE(frame.events.empty()) << "showing sends nothing";
    EXPECT_EQ(d.NewPortMode[1], 2);

    panel.GetPort(0).apply->click();
    // The command names the port and then the configuration code: B1 with PC1 is port 1 as IR
    // Input, B2 with PC3 below is port 2 as RS232. The exact comparison also proves that pressing
    // one port's button sends nothing for the other.
    EXPECT_EQ(frame.events, (std::vector<std::string>{"send SPB1PC1\r", "wait 50"}));
    // The reported field follows the send, so a second press would find no difference in the
    // configuration.
    EXPECT_EQ(d.PortMode[1], 1) << "what was sent is what the unit reports";
    frame.events.clear();
    panel.GetPort(1).apply->click();
    EXPECT_EQ(frame.events, (std::vector<std::string>{"send SPB2PC3\r", "wait 50"}));
    EXPECT_EQ(d.PortMode[2], 3);
}

TEST_F(Nx470RxPanel, TheQueuedUpdateHandsTheLinkTheChangedRowsPortsAndDhcp)
{
    frame.tcpConnected = true;
    // The controller has to be there before UpdateSettings, since the queued entries are read back
    // from it.
    AttachController(d);
    // One more than the reported port is a change whatever the default is; the same trick is used
    // for Main_APIPort below, which must not lead to an entry.
    d.NewAPIPort[2] = d.APIPort[2] + 1;  // control port 2's TCP port
    d.NewNdValue = 1;                     // the "  DHCP" box
    d.NewMainIPGateway = u"192.168.001.254";
    d.NewMain_APIPort = d.Main_APIPort + 1;  // no row of this panel holds it
    panel.SetDevice(&d);
    panel.UpdateSettings(UPDATE_CHANGED);
    // An entry for a control port carries the port number above the low eight bits, so port 2
    // gives 512 plus the operation. Vectors are compared in order, which fixes the sequence as
    // well, with the reset last.
    EXPECT_EQ(PendingEntries(*d.Controller),
              (std::vector<int>{2 * 256 + MC_OP_SPB_AP, MC_OP_SPCETIPR, MC_OP_SAVE_ND, MC_OP_SPCETIPB, MC_OP_GLRESET}));
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(Nx470RxPanel, Rs232ListsByVariantAndOutOfRangeValues)
{
    // Tessaro Control imposes no set-up, so the lists have to show the unit's own RS232 values.
    d.NewAPIMode[3] = 2;
    d.NewPortMode[3] = 3;
    // Length 5 and stop code 3 match no entry. The panel falls back to "8 bits" and "1" on screen
    // and leaves the unit's numbers alone.
    d.NewRSLength[3] = 5;
    d.NewRSStop[3] = 3;
    panel.SetDevice(&d);
    EXPECT_EQ(ComboText(Rs232List(2, CRS232TaskPanelDlg::IDC_DATA_LENGTH)), "8 bits");
    EXPECT_EQ(ComboEntries(Rs232List(2, CRS232TaskPanelDlg::IDC_STOP_BITS)), (std::vector<std::string>{"1", "1.5", "2"}));
    EXPECT_EQ(ComboText(Rs232List(2, CRS232TaskPanelDlg::IDC_STOP_BITS)), "1");
    EXPECT_EQ(d.NewRSStop[3], 3) << "reset only when the user acts on the port";

    // Values inside the lists select their entries.
    d.NewRSBaudrate[3] = 9600;
    d.NewRSLength[3] = 7;
    d.NewRSParity[3] = 2;
    d.NewRSStop[3] = 1;
    panel.SetDevice(&d);
    EXPECT_EQ(ComboText(Rs232List(2, CRS232TaskPanelDlg::IDC_BAUDRATE)), "9600");
    EXPECT_EQ(ComboText(Rs232List(2, CRS232TaskPanelDlg::IDC_DATA_LENGTH)), "7 bits");
    EXPECT_EQ(Rs232List(2, CRS232TaskPanelDlg::IDC_PARITY)->currentIndex(), 2);
    EXPECT_EQ(ComboText(Rs232List(2, CRS232TaskPanelDlg::IDC_STOP_BITS)), "1.5");

    // This variant offers just "8 bits" and has no "1.5". Stop code 2 is then the second of two
    // entries, so using the code as a list position would miss it; a length of 7 is shown as "8
    // bits".
    d.SpecControl = 1;
    d.NewRSStop[3] = 2;
    d.NewRSLength[3] = 7;
    panel.SetDevice(&d);
    EXPECT_EQ(ComboEntries(Rs232List(2, CRS232TaskPanelDlg::IDC_DATA_LENGTH)), std::vector<std::string>{"8 bits"});
    EXPECT_EQ(ComboText(Rs232List(2, CRS232TaskPanelDlg::IDC_DATA_LENGTH)), "8 bits");
    EXPECT_EQ(ComboEntries(Rs232List(2, CRS232TaskPanelDlg::IDC_STOP_BITS)), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(ComboText(Rs232List(2, CRS232TaskPanelDlg::IDC_STOP_BITS)), "2");
}

// The changed colours as the user sees them on a list.
bool ListShowsChanged(const QWidget* w)
{
    // Reads the colours the widget really has, as a check beside IsControlMarked, which is the
    // panel's own record. Text and background must both be the changed ones.
    return w->palette().color(QPalette::Text) == platform::qt::ToQColor(CColorEdit::CHANGED_TEXT) &&
           w->palette().color(QPalette::Base) == platform::qt::ToQColor(CColorEdit::CHANGED_BACK);
}

TEST_F(Nx470RxPanel, Rs232ListsAreMarkedWhileTheirChoiceDiffersFromTheUnitsUntilApplied)
{
    frame.tcpConnected = true;
    ui.log = &frame.events;
    // n is the port number, so 2 and 3 are indexes 1 and 2 of the panel. With configuration 3
    // already stored, port 2 counts as set up and NX470 Control does not put its own values over
    // later choices.
    for (int n : {2, 3}) {
        d.NewAPIMode[n] = d.APIMode[n] = 1;
        d.NewPortMode[n] = d.PortMode[n] = 3;
        d.NewRSBaudrate[n] = d.RSBaudrate[n] = 57600;
        d.NewRSLength[n] = d.RSLength[n] = 8;
        d.NewRSParity[n] = d.RSParity[n] = 0;
        d.NewRSStop[n] = d.RSStop[n] = 0;
    }
    // Port 3's baud rate from a configuration file is not the unit's.
    d.NewRSBaudrate[3] = 9600;
    panel.SetDevice(&d);
    using SerialLists = CRS232TaskPanelDlg;
    const int lists[] = {SerialLists::IDC_BAUDRATE, SerialLists::IDC_DATA_LENGTH, SerialLists::IDC_PARITY,
                         SerialLists::IDC_STOP_BITS};
    for (int id : lists) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(panel.IsControlMarked(Rs232List(1, id)));
        // Of port 3's four lists just the baud rate differs from the unit's value, 9600 against
        // 57600; port 2 has no difference at all.
        EXPECT_EQ(panel.IsControlMarked(Rs232List(2, id)), id == SerialLists::IDC_BAUDRATE);
    }
    EXPECT_EQ(ComboText(Rs232List(2, SerialLists::IDC_BAUDRATE)), "9600");
    EXPECT_TRUE(ListShowsChanged(Rs232List(2, SerialLists::IDC_BAUDRATE)));
    EXPECT_FALSE(ListShowsChanged(Rs232List(1, SerialLists::IDC_BAUDRATE)));

    // Each list of port 2 chosen away from the unit's value: marked.
    CRS232TaskPanelDlg& rs = panel.GetRS232Dlg(1);
    // The items are list positions: baud entry 4 is 9600 and entry 1 is 57600, length entry 1 is
    // "7 bits". Each choice differs from the reported value set above.
    const struct {
        int id, item;
    } choices[] = {{SerialLists::IDC_BAUDRATE, 4},
                   {SerialLists::IDC_DATA_LENGTH, 1},
                   {SerialLists::IDC_PARITY, 2},
                   {SerialLists::IDC_STOP_BITS, 2}};
    for (const auto& c : choices) {
        SCOPED_TRACE(c.id);
        ASSERT_TRUE(rs.ChooseItem(c.id, c.item));
        EXPECT_TRUE(panel.IsControlMarked(Rs232List(1, c.id)));
        EXPECT_TRUE(ListShowsChanged(Rs232List(1, c.id)));
    }
    // The unit's rate chosen again is no change; then 9600 once more.
    ASSERT_TRUE(rs.ChooseItem(SerialLists::IDC_BAUDRATE, 1));
    EXPECT_FALSE(panel.IsControlMarked(Rs232List(1, SerialLists::IDC_BAUDRATE)));
    EXPECT_FALSE(ListShowsChanged(Rs232List(1, SerialLists::IDC_BAUDRATE)));
    ASSERT_TRUE(rs.ChooseItem(SerialLists::IDC_BAUDRATE, 4));
    EXPECT_EQ(d.NewRSBaudrate[2], 9600);
    EXPECT_EQ(host.State(PANE_BUTTON_UPDATE), 0) << "port values do not count as a change of the unit";

    // "Apply Settings" of port 2 sends the four: they are the unit's now.
    frame.events.clear();
    panel.GetPort(1).apply->click();
    // The baud rate is sent as its code, 4 for 9600, while the length is sent as the number of
    // bits, 7. The four commands go out in a fixed order, each followed by a wait.
    EXPECT_EQ(frame.events, (std::vector<std::string>{"send SPB2RSB4\r", "wait 50", "send SPB2RSL7\r", "wait 50",
                                                      "send SPB2RSP2\r", "wait 50", "send SPB2RSS2\r", "wait 50"}));
    for (int id : lists) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(panel.IsControlMarked(Rs232List(1, id)));
        EXPECT_FALSE(ListShowsChanged(Rs232List(1, id)));
    }
    // Port 3 was not applied: still marked.
    EXPECT_TRUE(panel.IsControlMarked(Rs232List(2, SerialLists::IDC_BAUDRATE)));
}

TEST_F(Nx470RxPanel, SwitchingFromRs232ToIrInputRebuildsTheGroupWithLevelAndApplyLast)
{
    d.NewAPIMode[2] = 2;
    d.NewPortMode[2] = 3;
    panel.SetDevice(&d);
    EXPECT_EQ(PortRows(1), (std::vector<std::string>{"Control Mode:", "1541", "Configuration:", "1553",
                                                      "RS232 Settings:", "rs232", "Output Signal Level:", "level",
                                                      "  ", "1597"}));
    // Item 5 is the sixth row of the list above: the sub-dialog directly after its caption "RS232
    // Settings:".
    EXPECT_EQ(panel.GetRS232Dlg(1).GetGroupItem(), panel.GetPort(1).group->GetAt(5));

    // The same unit is shown again with another configuration. The RS232 caption and sub-dialog
    // must leave the group and the IR list must come in before the level rows, not at the end.
    d.NewPortMode[2] = 1;
    d.NewIRType[2] = 1;
    panel.SetDevice(&d);
    EXPECT_EQ(PortRows(1), (std::vector<std::string>{"Control Mode:", "1541", "Configuration:", "1553", "1556",
                                                      "Output Signal Level:", "level", "  ", "1597"}));
    // A sub-dialog that is not in the group holds no item, so it cannot point at a row that was
    // removed.
    EXPECT_EQ(panel.GetRS232Dlg(1).GetGroupItem(), nullptr);
    EXPECT_EQ(ComboText(panel.GetPort(1).irMode), "Serial IR") << "ports 2 and 3 list Serial IR only";
}

TEST_F(Nx470RxPanel, PortNumbersAndLevelAreMarkedAgainstTheReportedValues)
{
    // Mode 3 is Trilink Open API, which brings the TCP port row that is checked below.
    d.NewAPIMode[1] = 3;
    d.NewAPIPort[1] = 5000;
    d.APIPort[1] = 4581;
    // The level is cut to a whole number, not rounded: 6.9 is shown as 6 on the slider and in the
    // edit. Reported and New are equal, so the edit stays plain.
    d.NewLevel[1] = 6.9f;
    d.Level[1] = 6.9f;
    // Both 6.5 and 6.0 are shown as "6", yet the edit is marked. The comparison is made on the
    // stored values and not on the shown text.
    d.NewLevel[2] = 6.5f;
    d.Level[2] = 6.0f;
    panel.SetDevice(&d);
    const AvoipPortControls& p = panel.GetPort(0);
    EXPECT_EQ(p.tcpPort->text(), QStringLiteral("5000"));
    EXPECT_EQ(p.tcpPort->GetBkColor(), CColorEdit::CHANGED_BACK);
    EXPECT_EQ(panel.GetLevelDlg(0).ItemGetPos(CLevelTaskPanelDlg::IDC_SLIDER), 6);
    EXPECT_EQ(panel.GetLevelDlg(0).GetLevelEdit()->text(), QStringLiteral("6"));
    EXPECT_EQ(panel.GetLevelDlg(0).GetLevelEdit()->GetBkColor(), CColorEdit::PLAIN_BACK);
    EXPECT_EQ(panel.GetLevelDlg(1).GetLevelEdit()->text(), QStringLiteral("6"));
    EXPECT_EQ(panel.GetLevelDlg(1).GetLevelEdit()->GetTextColor(), CColorEdit::CHANGED_TEXT);
    EXPECT_FLOAT_EQ(d.NewLevel[2], 6.5f) << "the shown whole number is not stored";
    EXPECT_EQ(host.State(PANE_BUTTON_UPDATE), 0) << "port values do not count as a change of the unit";
}

TEST_F(Nx470RxPanel, DisplayControlByCode)
{
    // Code and list position differ in places. Codes 0 and 5 keep their number, 6 is entry 19 with
    // the PJLink address, 7 and 19 stand one place earlier, 20 is entry 20 again, and 21 and -1
    // fall back to entry 0.
    struct Case {
        int code;
        int index;
        bool pjLink;
    };
    const Case cases[] = {{0, 0, false}, {5, 5, false}, {6, 19, true}, {7, 6, false},
                          {19, 18, false}, {20, 20, false}, {21, 0, false}, {-1, 0, false}};
    // The address is there in every case but may be shown for code 6 alone. The case with 7
    // follows directly, so an address left over from the showing before would be found.
    d.OwnIo.DispIP = u"192.168.001.200";
    for (const Case& c : cases) {
        d.OwnIo.CtrlDisp = c.code;
        panel.SetDevice(&d);
        EXPECT_EQ(panel.GetDisplayControlCombo()->currentIndex(), c.index) << c.code;
        EXPECT_EQ(panel.GetPjLinkEdit()->isReadOnly(), !c.pjLink) << c.code;
        EXPECT_EQ(panel.GetPjLinkEdit()->text(), c.pjLink ? QStringLiteral("192.168.001.200") : QString()) << c.code;
    }
    EXPECT_EQ(panel.GetDisplayControlCombo()->itemText(20), QStringLiteral("CEC control"));
}

TEST_F(Nx470RxPanel, VideoFirmwareButtonsFollowServiceMode)
{
    panel.SetDevice(&d);
    auto& video = panel.GetFileDlg(1);
    EXPECT_FALSE(video.IsDlgItemEnabled(CFileTaskPanelDlg::IDC_UPDATE_FIRMWARE));
    // The panel looks at service mode when it shows a unit, so the unit is shown once more after
    // the switch.
    frame.serviceFirmware = true;
    panel.SetDevice(&d);
    EXPECT_TRUE(video.IsDlgItemEnabled(CFileTaskPanelDlg::IDC_UPDATE_FIRMWARE));
    EXPECT_TRUE(video.IsDlgItemEnabled(CFileTaskPanelDlg::IDC_WEB));
    EXPECT_TRUE(panel.GetFileDlg(0).IsDlgItemEnabled(CFileTaskPanelDlg::IDC_UPDATE_FIRMWARE));
}

TEST_F(Nx470RxPanel, VideoWallOrMosaicByTypeAndOutput)
{
    // The mosaic controls appear for type 40 when isVW is 2, or when isVW is 1 with a layout other
    // than 0. The output type text follows isVW alone: type 40 with isVW 1 and layout 3 shows the
    // mosaic controls and still reads "Video Wall".
    struct Case {
        int type, isVW, mosaicType;
        bool mosaic;
        std::string outputType;
    };
    const Case cases[] = {
        {38, 2, 0, false, ""},  // type 38 lists no "Mosaic"
        {38, 1, 3, false, "Video Wall"},
        {40, 1, 3, true, "Video Wall"},
        {40, 2, 0, true, "Mosaic"},
        {40, 0, 5, false, "Fullscreen"},
        {40, 2, 5, true, "Mosaic"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.isVW) + "/" + std::to_string(c.mosaicType));
        d.DeviceType = c.type;
        d.OwnIo.isVW = c.isVW;
        d.OwnIo.MosaicType = c.mosaicType;
        panel.SetDevice(&d);
        CXTPTaskPanelGroup* g = panel.GetVideoWallGroup();
        // The two sub-dialogs are different classes, so one operand is cast to the common base to
        // give the conditional expression a single type.
        platform::qt::CDialog& shown =
            c.mosaic ? static_cast<platform::qt::CDialog&>(panel.GetMosaicDlg()) : panel.GetVideoWallDlg();
        platform::qt::CDialog& other =
            c.mosaic ? static_cast<platform::qt::CDialog&>(panel.GetVideoWallDlg()) : panel.GetMosaicDlg();
        ASSERT_EQ(g->GetItemCount(), 3);
        EXPECT_EQ(g->GetAt(0)->GetControlHandle(), &shown);
        EXPECT_EQ(GetDlgCtrlID(g->GetAt(2)->GetControlHandle()), CTaskNX470RXProperties::IDC_APPLY_VIDEO_WALL);
        // The sub-dialog not in use must have given up its row, otherwise the group would hold
        // both after a few cases.
        EXPECT_EQ(static_cast<COwnedTaskPanelDlg&>(other).GetGroupItem(), nullptr);
        // Shown in its row, whichever sub-dialog the case before showed.
        g->SetExpanded(TRUE);
        // isVisibleTo asks whether the widget would be visible if the panel were, so the check
        // works without a window on the screen. The group has to be expanded first.
        EXPECT_TRUE(shown.isVisibleTo(&panel));
        EXPECT_FALSE(other.isVisibleTo(&panel));
        // The wall's id is used for either sub-dialog, so the output type list must keep the same
        // id in both classes. The rotation test below relies on the same for its list.
        EXPECT_EQ(ComboText(shown.GetDlgItemAs<QComboBox>(CNX470VWallTaskPanelDlg::IDC_OUTPUT_TYPE)), c.outputType);
        EXPECT_EQ(d.OwnIo.MosaicType, c.mosaicType) << "showing stores nothing";
    }
}

// The rotation list shows the entry of the unit's code; a code the list
// lacks (one of the other list's) shows "0 degree".
TEST_F(Nx470RxPanel, RotationShownByCodeInTheWallAndTheMosaic)
{
    // The two lists use different codes for the same angle: 180 degrees is 1 in the wall and 3 in
    // the mosaic, 270 degrees is 2 and 6. Codes are therefore looked up in the list that is shown,
    // and one from the other list gives "0 degree".
    struct Case {
        int isVW, rotate;
        const char* shown;
    };
    const Case cases[] = {
        {1, 0, "0 degree"},   {1, 1, "180 degree"}, {1, 2, "270 degree"}, {1, 3, "0 degree"},
        {1, 6, "0 degree"},   {2, 0, "0 degree"},   {2, 5, "90 degree"},  {2, 3, "180 degree"},
        {2, 6, "270 degree"}, {2, 1, "0 degree"},   {2, 2, "0 degree"},
    };
    d.DeviceType = AVOIP_NX470_RX2_TYPE;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.isVW) + "/" + std::to_string(c.rotate));
        d.OwnIo.isVW = c.isVW;
        d.OwnIo.VW_Rotate = c.rotate;
        panel.SetDevice(&d);
        platform::qt::CDialog& shown = c.isVW == 2 ? static_cast<platform::qt::CDialog&>(panel.GetMosaicDlg())
                                                   : panel.GetVideoWallDlg();
        EXPECT_EQ(ComboText(shown.GetDlgItemAs<QComboBox>(CNX470VWallTaskPanelDlg::IDC_ROTATION)), c.shown);
        EXPECT_EQ(d.OwnIo.VW_Rotate, c.rotate) << "showing stores nothing";
    }
}

TEST_F(Nx470RxPanel, MosaicShowsEdgesInCanvasUnitsAndLocksFixedLayouts)
{
    d.DeviceType = AVOIP_NX470_RX2_TYPE;
    IODeviceInfo& own = d.OwnIo;
    own.isVW = 2;
    // Edges are stored in 1/10000 of the canvas: left 2500 of 1920 gives 480, right 5000 gives 960
    // and bottom 10000 of 1080 gives 1080.
    own.VW_ScreenWidth = 1920;
    own.VW_ScreenHeight = 1080;
    own.VW_MoveLeft = 2500;
    own.VW_MoveRight = 5000;
    own.VW_MoveUp = 0;
    own.VW_MoveDown = 10000;
    own.VW_MainVer = 4;
    own.VW_MainPos = 2;
    own.VW_ID = 7;
    own.VW_Rotate = 5;
    // Layout 0 is shown as "Custom", and as with layout 1 the total can be edited.
    own.MosaicType = 0;
    panel.SetDevice(&d);
    CNX470VWMosaicTaskPanelDlg& m = panel.GetMosaicDlg();
    EXPECT_EQ(m.m_nLeft, 480);
    EXPECT_EQ(m.m_nRight, 960);
    EXPECT_EQ(m.m_nBottom, 1080);
    EXPECT_EQ(FromQString(m.GetDlgItemAs<QLineEdit>(CNX470VWMosaicTaskPanelDlg::IDC_RIGHT)->text()), u"960");
    EXPECT_EQ(FromQString(m.GetDlgItemAs<QLineEdit>(CNX470VWMosaicTaskPanelDlg::IDC_TOTAL)->text()), u"4");
    EXPECT_EQ(FromQString(m.GetDlgItemAs<QLineEdit>(CNX470VWMosaicTaskPanelDlg::IDC_ID)->text()), u"7");
    EXPECT_EQ(ComboText(m.GetDlgItemAs<QComboBox>(CNX470VWMosaicTaskPanelDlg::IDC_ROTATION)), "90 degree");
    EXPECT_EQ(ComboText(m.GetDlgItemAs<QComboBox>(CNX470VWMosaicTaskPanelDlg::IDC_MOSAIC)), "Custom");
    EXPECT_TRUE(m.IsDlgItemEnabled(CNX470VWMosaicTaskPanelDlg::IDC_TOTAL));

    // On a canvas 10000 wide both units are the same, so 5000 is shown as 5000. Layout 4 has a
    // preset window for each position, which is why its total and rotation are locked.
    own.VW_ScreenWidth = 10000;
    own.MosaicType = 4;
    panel.SetDevice(&d);
    EXPECT_EQ(m.m_nRight, 5000) << "a canvas of 10000 takes the edges as they are";
    EXPECT_EQ(ComboText(m.GetDlgItemAs<QComboBox>(CNX470VWMosaicTaskPanelDlg::IDC_MOSAIC)), "Pinwheel T2C");
    EXPECT_FALSE(m.IsDlgItemEnabled(CNX470VWMosaicTaskPanelDlg::IDC_TOTAL));
    EXPECT_FALSE(m.IsDlgItemEnabled(CNX470VWMosaicTaskPanelDlg::IDC_ROTATION));
}

TEST_F(Nx470RxPanel, VideoAudioByModelFirmwareAndVariant)
{
    CNX470VASTaskPanelDlg& va = panel.GetVideoAudioDlg();
    using VAS = CNX470VASTaskPanelDlg;
    // isHidden gives the control's own state and does not depend on whether its parents are on
    // screen, which they need not be here.
    auto hidden = [&va](int id) { return va.GetDlgItem(id)->isHidden(); };
    d.OwnIo.Input = 3;
    d.OwnIo.AudInput = 4;
    d.OwnIo.USBInput = 5;
    d.OwnIo.VW_Resolution = 2;
    d.OwnIo.Debug = 1;
    d.OwnIo.Volume = 30;
    d.Sw_OutMute[0] = 1;
    // Three states follow. The mute box is hidden for the first model with 10300, shown for the
    // NX5700 type with 10301, and shown again with 10300 once SpecControl is 1.
    d.MainVersionNumber = 10300;
    panel.SetDevice(&d);
    EXPECT_EQ(va.GetDlgItemText(VAS::IDC_LABEL_SWITCH_INPUT_ID), CString(u"Switch.Input ID:"));
    EXPECT_FALSE(hidden(VAS::IDC_SWITCH_INPUT_ID));
    EXPECT_TRUE(hidden(VAS::IDC_SWITCH_AUDIO_ID));
    EXPECT_TRUE(hidden(VAS::IDC_VIDEO_MUTE));
    EXPECT_EQ(va.IsDlgButtonChecked(VAS::IDC_VIDEO_MUTE), static_cast<UINT>(BST_CHECKED))
        << "the hidden box holds this unit's state";
    EXPECT_FALSE(hidden(VAS::IDC_VIDEO_SOURCE));
    auto* resolution = va.GetDlgItemAs<QComboBox>(VAS::IDC_OUT_RESOLUTION);
    // An index of -1 means that no entry is chosen; "720P" is then the text in the list's edit
    // field.
    EXPECT_EQ(resolution->currentIndex(), -1);
    EXPECT_EQ(resolution->currentText(), QStringLiteral("720P"));
    EXPECT_EQ(ComboText(va.GetDlgItemAs<QComboBox>(VAS::IDC_AUDIO_SOURCE)), "ON");
    EXPECT_EQ(va.GetDlgItemText(VAS::IDC_VOLUME), CString(u"30"));

    d.DeviceType = AVOIP_NX470_RX2_TYPE;
    d.MainVersionNumber = 10301;
    panel.SetDevice(&d);
    EXPECT_EQ(va.GetDlgItemText(VAS::IDC_LABEL_SWITCH_INPUT_ID), CString(u"Switch.Input V :"));
    // The single input ID gives way to separate video, audio and USB IDs. The video one shows
    // Input, which is 3 here.
    EXPECT_TRUE(hidden(VAS::IDC_SWITCH_INPUT_ID));
    EXPECT_FALSE(hidden(VAS::IDC_SWITCH_AUDIO_ID));
    EXPECT_EQ(va.GetDlgItemText(VAS::IDC_SWITCH_VIDEO_ID), CString(u"3"));
    EXPECT_EQ(va.GetDlgItemText(VAS::IDC_SWITCH_USB_ID), CString(u"5"));
    EXPECT_FALSE(hidden(VAS::IDC_VIDEO_MUTE));

    d.MainVersionNumber = 10300;
    d.SpecControl = 1;
    panel.SetDevice(&d);
    EXPECT_FALSE(hidden(VAS::IDC_VIDEO_MUTE));
    EXPECT_TRUE(hidden(VAS::IDC_VIDEO_SOURCE));
    EXPECT_TRUE(hidden(VAS::IDC_LABEL_LOCAL_SWITCH));
}

// Each control shows what the unit last said, not an edit of an earlier
// showing that was never applied; mono and debugging map the unit's value.
TEST_F(Nx470RxPanel, VideoAudioControlsShowTheUnitsValuesNotAnUnappliedEdit)
{
    using VAS = CNX470VASTaskPanelDlg;
    CNX470VASTaskPanelDlg& va = panel.GetVideoAudioDlg();
    d.DeviceType = AVOIP_NX470_RX2_TYPE;
    d.MainVersionNumber = 10301;
    IODeviceInfo& own = d.OwnIo;
    // The numbers differ from one another, so a control that reads the wrong field fails its
    // check.
    own.Input = 7;
    own.AudInput = 8;
    own.USBInput = 9;
    own.Volume = 31;
    own.Balance = 12;
    own.Bass = 13;
    own.Middle = 14;
    own.Treble = 15;
    own.LipSync = 16;
    own.Enable = 1;
    own.HPD = 1;
    own.HDCP = 0;
    own.Mute = 1;
    own.Mono = 1;
    own.Debug = 0;
    own.AutoVSwitch = 1;
    own.Local_In = 1;
    d.Sw_OutMute[0] = 1;
    // The edited copy starts equal and is then changed field by field: 2 is none of the reported
    // numbers, and the flags are turned to the opposite of what the unit reports. HDCP goes the
    // other way because it is reported as 0.
    d.NewOwnIo = own;
    for (int IODeviceInfo::*edited : {&IODeviceInfo::Input, &IODeviceInfo::AudInput, &IODeviceInfo::USBInput,
                                      &IODeviceInfo::Volume, &IODeviceInfo::Balance, &IODeviceInfo::Bass,
                                      &IODeviceInfo::Middle, &IODeviceInfo::Treble, &IODeviceInfo::LipSync})
        d.NewOwnIo.*edited = 2;
    for (int IODeviceInfo::*edited : {&IODeviceInfo::Enable, &IODeviceInfo::HPD, &IODeviceInfo::Mute,
                                      &IODeviceInfo::AutoVSwitch, &IODeviceInfo::Local_In})
        d.NewOwnIo.*edited = 0;
    d.NewOwnIo.HDCP = 1;
    d.NewSw_OutMute[0] = 0;
    panel.SetDevice(&d);

    // Input stands behind two edits, the single ID and the video ID. Both are filled whichever of
    // them the model shows.
    const std::pair<int, const char16_t*> numbers[] = {
        {VAS::IDC_SWITCH_INPUT_ID, u"7"}, {VAS::IDC_SWITCH_VIDEO_ID, u"7"}, {VAS::IDC_SWITCH_AUDIO_ID, u"8"},
        {VAS::IDC_SWITCH_USB_ID, u"9"},   {VAS::IDC_VOLUME, u"31"},         {VAS::IDC_BALANCE, u"12"},
        {VAS::IDC_BASS, u"13"},           {VAS::IDC_MIDDLE, u"14"},         {VAS::IDC_TREBLE, u"15"},
        {VAS::IDC_DELAY, u"16"},
    };
    for (const auto& [id, text] : numbers)
        EXPECT_EQ(va.GetDlgItemText(id), CString(text)) << "edit " << id;
    const std::pair<int, UINT> boxes[] = {
        {VAS::IDC_OUTPUT_ON, BST_CHECKED}, {VAS::IDC_HPD, BST_CHECKED},        {VAS::IDC_HDCP, BST_UNCHECKED},
        {VAS::IDC_AUDIO_MUTE, BST_CHECKED}, {VAS::IDC_AUDIO_MONO, BST_CHECKED}, {VAS::IDC_VIDEO_MUTE, BST_CHECKED},
    };
    for (const auto& [id, check] : boxes)
        EXPECT_EQ(va.IsDlgButtonChecked(id), check) << "box " << id;
    EXPECT_EQ(ComboText(va.GetDlgItemAs<QComboBox>(VAS::IDC_LOCAL_SWITCH)), "GUI Button");
    EXPECT_EQ(ComboText(va.GetDlgItemAs<QComboBox>(VAS::IDC_VIDEO_SOURCE)), "Local");
    // The list with this id shows Debug: 0 is "OFF" here, and 3 further down is "ON".
    EXPECT_EQ(ComboText(va.GetDlgItemAs<QComboBox>(VAS::IDC_AUDIO_SOURCE)), "OFF");

    // Mono is ticked for 1 only; any debugging value but 0 is "ON".
    own.Mono = 2;
    own.Debug = 3;
    panel.SetDevice(&d);
    EXPECT_EQ(va.IsDlgButtonChecked(VAS::IDC_AUDIO_MONO), static_cast<UINT>(BST_UNCHECKED));
    EXPECT_EQ(ComboText(va.GetDlgItemAs<QComboBox>(VAS::IDC_AUDIO_SOURCE)), "ON");
}

TEST_F(Nx470RxPanel, ScreenshotOfAFilledNx5700PanelInMosaic)
{
    d.DeviceType = AVOIP_NX470_RX2_TYPE;
    d.NumInputs = 1;
    d.NumOutputs = 0;
    d.OwnIo.isVW = 2;
    d.OwnIo.MosaicType = 1;
    d.OwnIo.VW_ScreenWidth = 1920;
    d.OwnIo.VW_ScreenHeight = 1080;
    d.OwnIo.VW_MoveRight = 5000;
    d.OwnIo.VW_MoveDown = 5000;
    d.OwnIo.CtrlDisp = 6;
    d.OwnIo.DispIP = u"192.168.001.200";
    // Differs from the reported address ending in 060, so the picture contains a field with an
    // unapplied change.
    d.NewMainIPAddress = u"192.168.001.061";
    // Mode 3 adds the TCP port row to port 1 and mode 1 the imposed RS232 rows to port 2, so the
    // picture covers both shapes of a port group.
    d.NewAPIMode[1] = 3;
    d.NewAPIMode[2] = 1;
    panel.SetDevice(&d);
    // The whole content of the task panel, not only what its view shows.
    ASSERT_NE(zvtest::ShowEveryGroup(panel, host), nullptr);
    zvtest::CheckPanelPicture(panel.GetTaskPanel(), host.Window(), "nx470rx_panel_mosaic");
}

// The NX5700 decoder in the real frame's Properties pane: its mosaic controls
// show whenever its output is a mosaic, after a unit in another output type
// was shown and when it is selected again, and its output type goes back to
// "Fullscreen" and on to "Mosaic" from the controls shown.
struct Nx5700DecoderInThePane : zvtest::MainFrameTest {
    Nx5700DecoderInThePane() : MainFrameTest(CMainFrame::ID_PANE_PROPERTIES, QSize(1366, 768)) {}
    // The order matters: the pane lets go of the unit first, then the units are destroyed, and the
    // frame that owns their DeviceOwner goes last. frame may be null if the set-up did not get
    // that far.
    void TearDown() override
    {
        if (frame)
            frame->DeviceWindow().ShowObjectProperties(PANEL_DEVICE, nullptr);
        units.clear();
        MainFrameTest::TearDown();
    }
    // Returns a reference that stays valid when more units are added: the vector may move its
    // pointers, but the devices themselves stay where they are.
    CSDevice& Unit(const char16_t* name, int isVW)
    {
        auto d = std::make_unique<CSDevice>();
        d->DeviceType = AVOIP_NX470_RX2_TYPE;
        d->SetOwner(frame->DeviceOwner());
        d->Controller = new DeviceController(d.get(), d->DeviceType);
        d->DeviceName = d->NewDeviceName = name;
        d->MainIPAddress = d->NewMainIPAddress = u"192.168.001.070";
        d->OwnIo.isVW = isVW;
        // A layout other than 0 would bring up the mosaic controls with isVW 1 as well, so it is
        // set to 1, "Custom", for a mosaic unit and left at 0 otherwise.
        d->OwnIo.MosaicType = isVW == 2 ? 1 : 0;
        d->OwnIo.VW_ScreenWidth = d->OwnIo.VW_ScreenHeight = 10000;
        d->OwnIo.VW_MoveRight = d->OwnIo.VW_MoveDown = 9999;
        units.push_back(std::move(d));
        return *units.back();
    }
    // Selects the unit the way the device window does and returns the panel the pane then holds,
    // or null if it is of another class. The group is expanded and the posted messages are run,
    // because the callers look at real visibility afterwards.
    CTaskNX470RXProperties* Select(CSDevice& d)
    {
        frame->DeviceWindow().ShowObjectProperties(PANEL_DEVICE, &d);
        auto* panel = dynamic_cast<CTaskNX470RXProperties*>(
            frame->PropertiesView().GetHost().GetPanelWnd(CDialogProperties::PANEL_NX470RX));
        if (panel) {
            panel->GetVideoWallGroup()->SetExpanded(TRUE);
            EXPECT_TRUE(zvtest::PumpPosted());
        }
        return panel;
    }

    std::vector<std::unique_ptr<CSDevice>> units;
};

TEST_F(Nx5700DecoderInThePane, TheMosaicControlsShowWheneverTheOutputIsAMosaic)
{
    using WALL = CNX470VWallTaskPanelDlg;
    // The fullscreen unit is shown first, so the wall sub-dialog occupies the row and the mosaic
    // one has to replace it.
    CSDevice& fullscreen = Unit(u"Lobby", 0);
    CSDevice& mosaic = Unit(u"Wall 1", 2);
    CTaskNX470RXProperties* panel = Select(fullscreen);
    ASSERT_NE(panel, nullptr);
    CNX470VWMosaicTaskPanelDlg& mosaicDlg = panel->GetMosaicDlg();
    CNX470VWallTaskPanelDlg& wallDlg = panel->GetVideoWallDlg();
    // isVisible is the state on the real frame: every parent must be shown too, unlike isVisibleTo
    // in the test with the recording host.
    EXPECT_TRUE(wallDlg.isVisible());
    EXPECT_FALSE(mosaicDlg.isVisible());

    for (int selection = 1; selection <= 2; ++selection) {
        SCOPED_TRACE(selection == 1 ? "selected" : "selected again");
        // The panel must be the same object as before, which also keeps the two sub-dialog
        // references taken above valid. The second round selects the unit that is already shown.
        ASSERT_EQ(Select(mosaic), panel);
        EXPECT_TRUE(mosaicDlg.isVisible());
        EXPECT_FALSE(wallDlg.isVisible());
        EXPECT_EQ(ComboText(mosaicDlg.GetDlgItemAs<QComboBox>(WALL::IDC_OUTPUT_TYPE)), "Mosaic");
        EXPECT_TRUE(mosaicDlg.GetDlgItem(CNX470VWMosaicTaskPanelDlg::IDC_MOSAIC)->isVisible());
    }

    // Back to "Fullscreen" from the mosaic's own list, and on to "Mosaic" from the wall's.
    ASSERT_TRUE(mosaicDlg.ChooseItem(WALL::IDC_OUTPUT_TYPE, 0));
    ASSERT_TRUE(zvtest::PumpPosted());
    EXPECT_EQ(mosaic.OwnIo.isVW, 0);
    EXPECT_TRUE(wallDlg.isVisible());
    EXPECT_FALSE(mosaicDlg.isVisible());
    EXPECT_EQ(ComboText(wallDlg.GetDlgItemAs<QComboBox>(WALL::IDC_OUTPUT_TYPE)), "Fullscreen");
    ASSERT_TRUE(wallDlg.ChooseItem(WALL::IDC_OUTPUT_TYPE, 2));
    ASSERT_TRUE(zvtest::PumpPosted());
    EXPECT_EQ(mosaic.OwnIo.isVW, 2);
    EXPECT_TRUE(mosaicDlg.isVisible());
    EXPECT_FALSE(wallDlg.isVisible());
}

TEST(Nx470MosaicEdges, CanvasUnitsFromTenThousandths)
{
    // 5000 / 10000 * 1920 = 960, and a canvas of 10000 leaves the edge unchanged.
    EXPECT_EQ(Nx470MosaicEdgeToCanvas(5000, 1920), 960);
    EXPECT_EQ(Nx470MosaicEdgeToCanvas(5000, 10000), 5000);
    // Rounding to the nearest unit lets the largest stored edge, 9999, read as the full canvas
    // height.
    EXPECT_EQ(Nx470MosaicEdgeToCanvas(9999, 1080), 1080);  // 1079.89 rounds up
    // 0.192 of a unit rounds down to 0.
    EXPECT_EQ(Nx470MosaicEdgeToCanvas(1, 1920), 0);
}

}  // namespace
