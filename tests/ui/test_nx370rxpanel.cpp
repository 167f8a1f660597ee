// The NX370 decoder panel (its groups and controls as built are in
// test_avoippanellayouts): its lists and control states as built, every
// field filled from a unit, the control-port groups rebuilt by the
// port's configuration, the display control and level edge cases.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QSlider>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/qt/qtconvert.h"
#include "tests/support/avoippanelrows.h"
#include "tests/support/proppanelhost.h"
#include "tests/support/devicetestsupport.h"
#include "ui/panels/tasknx370rxproperties.h"

namespace {

using platform::qt::CXTPTaskPanelGroup;
using platform::qt::CXTPTaskPanelGroupItem;
using platform::qt::FromQString;
using platform::qt::GetDlgCtrlID;

// Runs the decoder panel on its own, with a recording host in place of the Properties pane, and
// compares its widgets with the values of one unit. A test writes into the fixture's unit, calls
// SetDevice and then reads the controls back by id; nothing it writes is expected on screen before
// that call. Unit and panel live for a whole test, so in the table-driven tests a value set for
// one case stays for the next one unless that case overwrites it. The unit's port arrays are used
// from index 1, while the panel's port and sub-dialog getters count from 0.
constexpr auto& Entries = zvtest::ComboEntries;
constexpr auto& Current = zvtest::ComboText;

// Members are built in the order written and destroyed in reverse, so the scripted UI, the frame
// and the host exist before the panel and outlive it.
struct NX370RXPanel : ::testing::Test {
    ScriptedDeviceUi ui;
    RecordingFrame frame;
    zvtest::RecordingPanelHost host;
    CTaskNX370RXProperties panel;
    CSDevice d;

    void SetUp() override
    {
        // The host is set before Create, so the panel already knows it while its controls are
        // built.
        panel.SetHost(&host);
        // A failed Create ends SetUp with a fatal failure, and gtest then skips the test body, so
        // no check runs on a panel without controls.
        ASSERT_TRUE(panel.Create(host.Window()));
        d.DeviceType = AVOIP_NX370_RX_TYPE;
        d.SetOwner(&frame);
        // Reported and edited values are set in pairs, so that a test makes a difference by
        // changing one side.
        d.DeviceName = d.NewDeviceName = u"Lobby";
        d.SystemID = d.NewSystemID = 12;
        d.MainVersion = u"1.3.2";
        d.VideoVersion = u"2.0.1";
        d.ReleaseDate = u"2026-01-05";
        d.BootVersion = u"1.0.4";
        d.MainMAC = d.NewMainMAC = u"3A:C4:17:00:10:01";
        d.VideoMAC = d.NewVideoMAC = u"3A:C4:17:00:10:02";
        d.MainIPAddress = d.NewMainIPAddress = u"192.168.001.060";
        d.MainIPMask = d.NewMainIPMask = u"255.255.255.000";
        d.MainIPGateway = d.NewMainIPGateway = u"192.168.001.001";
        d.MainIPPort = d.NewMainIPPort = u"0023";
        // With this value at 1 the DHCP box is expected to be checked.
        d.NdValue = d.NewNdValue = 1;
        d.VideoIPAddress = d.NewVideoIPAddress = u"169.254.010.060";
        d.VideoIPMask = d.NewVideoIPMask = u"255.255.000.000";
        d.VideoIPGateway = d.NewVideoIPGateway = u"169.254.000.001";
        // The main and video firmware sets differ in file, version and release, so a mix-up of the
        // two shows in the fields. The device name is the same in both and cannot tell them apart.
        d.FirmwareFile = u"/fw/nx370dec.zvf";
        d.FirmwareDevice = u"ZV-NX370DEC";
        d.FirmwareVersion = u"1.3.4";
        d.FirmwareRelease = u"2026-02-01";
        d.VideoFirmwareFile = u"/fw/allc.bin";
        d.VideoFirmwareDevice = u"ZV-NX370DEC";
        d.VideoFirmwareVersion = u"2.0.2";
        d.VideoFirmwareRelease = u"2026-02-02";
        // Port 1 alone gets values here. Port 2 keeps those of a new unit, which the fill test
        // expects as 4582, 0 and 0.
        d.APIPort[1] = d.NewAPIPort[1] = 4590;
        d.TxGID[1] = d.NewTxGID[1] = 3;
        d.RxGID[1] = d.NewRxGID[1] = 4;
        AttachController(d);
    }

    QWidget* Item(int id) { return panel.GetTaskPanel().GetDlgItem(id); }
    // Gives null for an id that is not a combo box; the callers use the result without a check.
    QComboBox* Combo(int id) { return qobject_cast<QComboBox*>(Item(id)); }
    CString Text(int id)
    {
        auto* edit = qobject_cast<QLineEdit*>(Item(id));
        return edit ? FromQString(edit->text()) : CString(u"<none>");
    }
    // The rows of a port group: captions, control ids, and the two sub-dialogs by name.
    std::vector<std::string> Rows(int i) { return zvtest::PortGroupRows(panel, i, "[rs232]", "[level]"); }
};

TEST_F(NX370RXPanel, BuildsItsListsAndControlStates)
{
    // No unit has been set yet, so these are the lists and selections that Create leaves. Port 1
    // has five control modes and port 2 has four, as "MMS Control" belongs to port 1.
    EXPECT_EQ(Entries(Combo(1540)), (std::vector<std::string>{"NX470 Control", "Tessaro Control",
                                                             "Trilink Open API", "Control Extension",
                                                             "MMS Control"}));
    EXPECT_EQ(Combo(1541)->count(), 4);
    EXPECT_EQ(Current(Combo(1541)), "NX470 Control");
    EXPECT_EQ(Entries(Combo(1552)), (std::vector<std::string>{"None", "IR Input", "IR Output",
                                                             "RS232 (Not Supported)", "Trigger Input",
                                                             "Trigger Output"}));
    // Both ports have their RS232 entry in row 3 and differ in its caption, so configuration 3
    // selects the same row on either port.
    EXPECT_EQ(Entries(Combo(1553))[3], "RS232");
    EXPECT_EQ(Current(Combo(1552)), "IR Input");
    EXPECT_EQ(Entries(Combo(1555)), (std::vector<std::string>{"IR Sensor", "Serial IR"}));
    // Without "IR Sensor", "Serial IR" is row 0 on port 2 but row 1 on port 1, so a row number
    // cannot be carried from one port to the other.
    EXPECT_EQ(Entries(Combo(1556)), (std::vector<std::string>{"Serial IR"}));
    EXPECT_EQ(Current(Combo(1555)), "Serial IR");
    EXPECT_EQ(Combo(1518)->count(), 20);
    EXPECT_EQ(Combo(1518)->itemText(19).toStdString(), "IP PJ Link");
    // Unlike the port lists, the display control list has no selection until a unit is set.
    EXPECT_EQ(Combo(1518)->currentIndex(), -1);

    EXPECT_FALSE(Item(1521)->isEnabled());
    EXPECT_FALSE(Item(1558)->isEnabled());
    // The PJ Link address starts read-only; DisplayControlCodes shows which code opens it.
    EXPECT_TRUE(qobject_cast<QLineEdit*>(Item(1498))->isReadOnly());
    EXPECT_TRUE(qobject_cast<QLineEdit*>(Item(1528))->isReadOnly());
    EXPECT_FALSE(qobject_cast<QLineEdit*>(Item(1560))->isReadOnly());
    // Dialog 0 handles the main firmware and dialog 1 the video firmware, whose update button is
    // off at first.
    EXPECT_FALSE(panel.GetFileDlg(1).GetDlgItem(CFileTaskPanelDlg::IDC_UPDATE_FIRMWARE)->isEnabled());
    EXPECT_TRUE(panel.GetFileDlg(0).GetDlgItem(CFileTaskPanelDlg::IDC_UPDATE_FIRMWARE)->isEnabled());
    EXPECT_FALSE(panel.GetFileDlg(0).GetDlgItem(CFileTaskPanelDlg::IDC_WEB)->isHidden());
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(FromQString(panel.GetLevelDlg(i).GetLevelEdit()->text()), u"7");
        EXPECT_EQ(panel.GetLevelDlg(i).ItemGetPos(CLevelTaskPanelDlg::IDC_SLIDER), 7);
        EXPECT_EQ(panel.GetRS232Dlg(i).ItemGetCount(CRS232TaskPanelDlg::IDC_BAUDRATE), 6);
        // The six rates are listed, but none is selected until a unit supplies one.
        EXPECT_EQ(panel.GetRS232Dlg(i).ItemGetCurSel(CRS232TaskPanelDlg::IDC_BAUDRATE), -1);
    }
}

TEST_F(NX370RXPanel, FillsEveryFieldFromTheUnit)
{
    d.NewPortMode[2] = 3;
    d.NewRSBaudrate[2] = 19200;
    d.NewRSParity[2] = d.RSParity[2] = 2;
    // The length is given in bits and not as a row: 7 selects row 1, because "8 bits" comes first.
    d.NewRSLength[2] = 7;
    d.NewRSStop[2] = 2;
    d.RSBaudrate[2] = 9600;
    // Modes count from 1 while rows count from 0: mode 3 selects row 2, "Trilink Open API", and
    // mode 4 selects row 3, "Control Extension".
    d.NewAPIMode[1] = 3;
    d.NewAPIMode[2] = 4;
    d.NumInputs = 1;
    d.NumOutputs = 1;
    auto in = std::make_unique<IODeviceInfo>();
    in->IP = u"192.168.1.20";
    in->Name = u"Cam";
    d.Inputs.push_back(std::move(in));
    auto out = std::make_unique<IODeviceInfo>();
    out->IP = u"192.168.1.60";
    out->Name = u"Lobby";
    d.Outputs.push_back(std::move(out));
    panel.SetDevice(&d);

    struct Field {
        int id;
        const char16_t* text;
    };
    // Ids 1535, 1532 and 1529 are port 1's TCP port, TxD group and RxD group; 1536, 1533 and 1530
    // are the same fields of port 2, here with a new unit's values.
    for (const Field& f : std::initializer_list<Field>{
             {1520, u"Lobby"}, {1519, u"12"}, {1528, u"3A:C4:17:00:10:01"}, {1564, u"3A:C4:17:00:10:02"},
             {1522, u"192.168.001.060"}, {1523, u"255.255.255.000"}, {1524, u"192.168.001.001"}, {1525, u"0023"},
             {1559, u"169.254.010.060"}, {1560, u"255.255.000.000"}, {1561, u"169.254.000.001"},
             {2906, u"/fw/nx370dec.zvf"}, {2910, u"/fw/allc.bin"}, {1535, u"4590"}, {1532, u"3"}, {1529, u"4"},
             {1536, u"4582"}, {1533, u"0"}, {1530, u"0"}, {1498, u""}})
        EXPECT_EQ(Text(f.id), CString(f.text)) << f.id;
    // The version and firmware fields have no control id, so they are collected as the read-only
    // line edits with id 0. The search then proves that a text is shown, not in which of the
    // fields.
    std::vector<CString> infos;
    for (QLineEdit* e : panel.findChildren<QLineEdit*>())
        if (GetDlgCtrlID(e) == 0 && e->isReadOnly())
            infos.push_back(FromQString(e->text()));
    for (const char16_t* shown : {u"1.3.2", u"2.0.1", u"2026-01-05", u"1.0.4", u"ZV-NX370DEC", u"1.3.4",
                                  u"2026-02-01", u"2.0.2", u"2026-02-02"})
        EXPECT_NE(std::find(infos.begin(), infos.end(), CString(shown)), infos.end()) << CString(shown).ToUtf8();
    EXPECT_TRUE(panel.GetDhcpCheck()->isChecked());
    EXPECT_TRUE(panel.GetStaticVideoIpCheck()->isChecked());
    EXPECT_EQ(Current(Combo(1540)), "Trilink Open API");
    EXPECT_EQ(Current(Combo(1541)), "Control Extension");
    EXPECT_EQ(Current(Combo(1552)), "IR Output");  // a new unit's configuration
    EXPECT_EQ(Current(Combo(1553)), "RS232");
    CRS232TaskPanelDlg& rs = panel.GetRS232Dlg(1);
    EXPECT_EQ(rs.ItemGetText(CRS232TaskPanelDlg::IDC_BAUDRATE, rs.ItemGetCurSel(CRS232TaskPanelDlg::IDC_BAUDRATE)),
              u"19200");
    EXPECT_EQ(rs.ItemGetCurSel(CRS232TaskPanelDlg::IDC_PARITY), 2);
    EXPECT_EQ(rs.ItemGetCurSel(CRS232TaskPanelDlg::IDC_DATA_LENGTH), 1);
    EXPECT_EQ(rs.ItemGetCurSel(CRS232TaskPanelDlg::IDC_STOP_BITS), 2);
    // The rate differs from the unit's reported one, the parity does not.
    EXPECT_TRUE(panel.IsControlMarked(rs.GetDlgItem(CRS232TaskPanelDlg::IDC_BAUDRATE)));
    EXPECT_FALSE(panel.IsControlMarked(rs.GetDlgItem(CRS232TaskPanelDlg::IDC_PARITY)));
    EXPECT_EQ(FromQString(panel.GetSwitchConfigEdit()->toPlainText()),
              u"        AVoIP 1x1 Switch\n    Inputs:\n01.(192.168.001.020) Cam\n"
              u"    Outputs:\n01.(192.168.001.060) Lobby\n");
    // Nothing differs: Update stays off.
    EXPECT_EQ(host.State(PANE_BUTTON_UPDATE), 0);

    // The bootloader state fills every field too.
    d.LinkState = 1;
    // The link state and the zero version change together, so this part does not tell which of
    // them brings the "(Bootloader)" suffix.
    d.MainVersion = u"0.0.0";
    panel.SetDevice(&d);
    EXPECT_EQ(Text(1520), u"Lobby (Bootloader)");
    EXPECT_EQ(Text(1535), u"4590");
    // The version field has no id either, so the new text is looked for among the panel's line
    // edits.
    const QList<QLineEdit*> edits = panel.findChildren<QLineEdit*>();
    EXPECT_TRUE(std::any_of(edits.begin(), edits.end(),
                            [](QLineEdit* e) { return e->text() == QStringLiteral("0.0.0"); }));
}

TEST_F(NX370RXPanel, PortGroupsFollowTheConfiguration)
{
    // The expected rows alternate between a caption and a control id. The head and the tail are
    // the same for each configuration; just the rows between them change.
    const std::vector<std::string> head = {"Control Mode:", "1540", "TCP Port:", "1535", "Control RxD Group ID:",
                                           "1529", "Control TxD Group ID:", "1532", "Configuration:", "1552"};
    const std::vector<std::string> tail = {"Output Signal Level:", "[level]", "  ", "1596"};
    // Joins the 10 head rows, the given middle and the 4 tail rows: RS232 makes 16, IR Input 15,
    // and IR Output 14.
    auto with = [&](std::vector<std::string> middle) {
        std::vector<std::string> rows = head;
        rows.insert(rows.end(), middle.begin(), middle.end());
        rows.insert(rows.end(), tail.begin(), tail.end());
        return rows;
    };
    struct Case {
        int mode;
        const char* selected;
        std::vector<std::string> rows;
    };
    // RS232 on port 1 selects "RS232 (Not Supported)" and shows the settings;
    // after switching to IR Input and back the level and "Apply Settings" stay last.
    const Case cases[] = {
        {3, "RS232 (Not Supported)", with({"RS232 Settings:", "[rs232]"})},
        {1, "IR Input", with({"1555"})},
        {2, "IR Output", with({})},
        {3, "RS232 (Not Supported)", with({"RS232 Settings:", "[rs232]"})},
        {9, "None", with({})},
        {1, "IR Input", with({"1555"})},
    };
    // The order of the cases matters, since each one rebuilds the group from the rows the previous
    // one left. Mode 3 comes back after IR Input and IR Output to show that removed rows return in
    // their place, and 9, which is no configuration, falls back to "None".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        d.NewPortMode[1] = c.mode;
        d.NewIRType[1] = 1;
        panel.SetDevice(&d);
        EXPECT_EQ(Current(Combo(1552)), c.selected);
        EXPECT_EQ(Rows(0), c.rows);
        // The sub-dialog has a group item only while its row is in the group, so the item must be
        // gone in the other modes. The level row stays in each of them.
        EXPECT_EQ(panel.GetRS232Dlg(0).GetGroupItem() != nullptr, c.mode == 3);
        EXPECT_NE(panel.GetLevelDlg(0).GetGroupItem(), nullptr);
    }
    // The last case left port 1 on IR Input with IR type 1, which is "IR Sensor" on this port.
    EXPECT_EQ(Current(Combo(1555)), "IR Sensor");

    // Port 2 has no "IR Sensor": IR type 1 keeps "Serial IR".
    d.NewPortMode[2] = 1;
    d.NewIRType[2] = 1;
    panel.SetDevice(&d);
    EXPECT_EQ(Current(Combo(1556)), "Serial IR");

    // MMS mode shows on port 1 only.
    d.MMS_Mode = 1;
    // Port 1's own mode is left alone, so "MMS Control" there comes from MMS_Mode. Port 2 follows
    // its mode 2 and ignores the flag.
    d.NewAPIMode[2] = 2;
    panel.SetDevice(&d);
    EXPECT_EQ(Current(Combo(1540)), "MMS Control");
    EXPECT_EQ(Current(Combo(1541)), "Tessaro Control");

    // A mode the list lacks shows as "NX470 Control".
    for (int mode : {0, 7}) {
        // Port 2 knows modes 1 to 4, so 0 lies below the list and 7 past its end.
        d.NewAPIMode[2] = mode;
        panel.SetDevice(&d);
        EXPECT_EQ(Current(Combo(1541)), "NX470 Control") << mode;
    }
}

TEST_F(NX370RXPanel, SerialListsOfTheSecondVariantAndUnknownSettings)
{
    struct Case {
        int spec;
        // In bits. A length that the list lacks selects row 0: 7 does so where "8 bits" stands
        // alone, and 5 does so in the longer list.
        int length;
        // A code whose row depends on the variant. With spec 0 it is the row itself, so 1 selects
        // "1.5". With spec 1 there is no "1.5" and the row is one less, so 1 selects "1" and 2
        // selects "2".
        int stop;
        std::vector<std::string> lengths;
        int lengthSel;
        std::vector<std::string> stops;
        int stopSel;
    };
    const Case cases[] = {
        {1, 7, 2, {"8 bits"}, 0, {"1", "2"}, 1},
        {1, 8, 1, {"8 bits"}, 0, {"1", "2"}, 0},
        {0, 8, 1, {"8 bits", "7 bits"}, 0, {"1", "1.5", "2"}, 1},
        {0, 5, 7, {"8 bits", "7 bits"}, 0, {"1", "1.5", "2"}, -1},  // out of range: nothing selected
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "spec " << c.spec << " length " << c.length << " stop " << c.stop);
        d.SpecControl = c.spec;
        d.NewPortMode[2] = 3;
        d.NewRSLength[2] = c.length;
        d.NewRSStop[2] = c.stop;
        panel.SetDevice(&d);
        CRS232TaskPanelDlg& rs = panel.GetRS232Dlg(1);
        // Both lists are read again for each case, because SetDevice changes their entries with
        // the unit's variant.
        std::vector<std::string> lengths, stops;
        for (int k = 0; k < rs.ItemGetCount(CRS232TaskPanelDlg::IDC_DATA_LENGTH); ++k)
            lengths.push_back(rs.ItemGetText(CRS232TaskPanelDlg::IDC_DATA_LENGTH, k).ToUtf8());
        for (int k = 0; k < rs.ItemGetCount(CRS232TaskPanelDlg::IDC_STOP_BITS); ++k)
            stops.push_back(rs.ItemGetText(CRS232TaskPanelDlg::IDC_STOP_BITS, k).ToUtf8());
        EXPECT_EQ(lengths, c.lengths);
        EXPECT_EQ(rs.ItemGetCurSel(CRS232TaskPanelDlg::IDC_DATA_LENGTH), c.lengthSel);
        EXPECT_EQ(stops, c.stops);
        EXPECT_EQ(rs.ItemGetCurSel(CRS232TaskPanelDlg::IDC_STOP_BITS), c.stopSel);
        EXPECT_EQ(d.NewRSStop[2], c.stop);  // the panel only shows it
    }
}

TEST_F(NX370RXPanel, LevelsAndPortValuesAreMarkedWithoutCountingForUpdate)
{
    // Both levels are shown as "6", so the text cannot reveal the difference. The mark must come
    // from comparing 6.0 with 6.5 and not from the number on screen.
    d.Level[1] = 6.0f;
    d.NewLevel[1] = 6.5f;
    d.NewAPIPort[2] = 5000;
    // The RxD group changes from 4 to 9 while the TxD group stays at 3, so of these two fields
    // just the first may be marked.
    d.NewRxGID[1] = 9;
    panel.SetDevice(&d);
    CLevelTaskPanelDlg& level = panel.GetLevelDlg(0);
    EXPECT_EQ(FromQString(level.GetLevelEdit()->text()), u"6");
    EXPECT_EQ(level.ItemGetPos(CLevelTaskPanelDlg::IDC_SLIDER), 6);
    EXPECT_EQ(level.GetLevelEdit()->GetTextColor(), CColorEdit::CHANGED_TEXT);
    EXPECT_EQ(panel.GetLevelDlg(1).GetLevelEdit()->GetTextColor(), CColorEdit::PLAIN_TEXT);
    // Getter index 1 is port 2, whose value sits at NewAPIPort[2]; index 0 is port 1.
    EXPECT_EQ(panel.GetPort(1).tcpPort->GetTextColor(), CColorEdit::CHANGED_TEXT);
    EXPECT_EQ(panel.GetPort(0).rxGroup->GetTextColor(), CColorEdit::CHANGED_TEXT);
    EXPECT_EQ(panel.GetPort(0).txGroup->GetTextColor(), CColorEdit::PLAIN_TEXT);
    // The marks are for display: none of these differences switches the Update button on.
    EXPECT_EQ(host.State(PANE_BUTTON_UPDATE), 0);
}

TEST_F(NX370RXPanel, DisplayControlCodes)
{
    // Codes up to 5 are their own row. Code 6 is kept in the last row, 19, so the codes after it
    // move up by one: 7 selects row 6 and 19 selects row 18. Code 20 selects nothing; by the same
    // step it would land on row 19, the PJ Link entry. Codes outside the range, -3 and 21, select
    // row 0.
    struct Case {
        int code;
        int index;
        bool pjLinkEditable;
        const char16_t* pjLink;
    };
    const Case cases[] = {
        {6, 19, true, u"192.168.001.200"},   // "IP PJ Link"
        {7, 6, false, u""},                  // "IR Panasonic Television"
        {5, 5, false, u""},
        {19, 18, false, u""},                // "RS Samsung Pro"
        {20, -1, false, u""},                // no entry of this list
        {-3, 0, false, u""},
        {21, 0, false, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        d.OwnIo.CtrlDisp = c.code;
        // The address is set in each case, so an empty field means that the panel held it back
        // because of the code.
        d.OwnIo.DispIP = u"192.168.001.200";
        panel.SetDevice(&d);
        EXPECT_EQ(Combo(1518)->currentIndex(), c.index);
        EXPECT_EQ(panel.GetPjLinkEdit()->isReadOnly(), !c.pjLinkEditable);
        EXPECT_EQ(Text(1498), CString(c.pjLink));
    }
    EXPECT_EQ(Combo(1518)->itemText(6).toStdString(), "IR Panasonic Television");
}

TEST_F(NX370RXPanel, VideoAudioAndVideoWallGroups)
{
    CNX370VASTaskPanelDlg& va = panel.GetVideoAudioDlg();
    CNX470VWallTaskPanelDlg& vw = panel.GetVideoWallDlg();
    using D = CNX370VASTaskPanelDlg;
    using W = CNX470VWallTaskPanelDlg;
    // As built.
    EXPECT_EQ(va.GetGroupItem()->GetParentGroup(), panel.GetTaskPanel().GetAt(8));
    EXPECT_EQ(vw.GetGroupItem()->GetParentGroup(), panel.GetTaskPanel().GetAt(9));
    EXPECT_EQ(va.GetDlgItemText(D::IDC_LABEL_SWITCH_INPUT_ID), u"Switch. Input ID:");
    for (int id : {D::IDC_LABEL_DEBUGGING, D::IDC_VIDEO_MUTE, D::IDC_DEBUGGING, D::IDC_HDCP})
        EXPECT_TRUE(va.GetDlgItem(id)->isHidden()) << id;
    // Reads a list through the sub-dialog's item calls, by control id and without needing the
    // combo box itself.
    auto entries = [](const platform::qt::CDialog& dlg, int id) {
        std::vector<std::string> out;
        for (int k = 0; k < dlg.ItemGetCount(id); ++k)
            out.push_back(dlg.ItemGetText(id, k).ToUtf8());
        return out;
    };
    EXPECT_EQ(entries(va, D::IDC_OUT_RESOLUTION), (std::vector<std::string>{"bypass", "1080P"}));
    // There is no 90 degree entry, so the rows do not step evenly: VW_Rotate 2 below selects "270
    // degree".
    EXPECT_EQ(entries(vw, W::IDC_ROTATION), (std::vector<std::string>{"0 degree", "180 degree", "270 degree"}));
    EXPECT_EQ(entries(vw, W::IDC_OUTPUT_TYPE), (std::vector<std::string>{"Fullscreen", "Video Wall"}));
    EXPECT_EQ(vw.ItemGetCurSel(W::IDC_OUTPUT_TYPE), 0);

    // Filled.
    d.OwnIo.Enable = 1;
    d.OwnIo.HPD = 1;
    d.OwnIo.HDCP = 0;
    d.OwnIo.Input = 14;
    d.OwnIo.isVW = 1;
    d.OwnIo.VW_ID = 3;
    d.OwnIo.VW_MainHor = 2;
    d.OwnIo.VW_MainVer = 3;
    d.OwnIo.VW_MainPos = 5;
    d.OwnIo.VW_BezelWidth = 12;
    d.OwnIo.VW_ScaleHeight = 99;
    d.OwnIo.VW_MoveDown = 4;
    d.OwnIo.VW_Rotate = 2;
    panel.SetDevice(&d);
    EXPECT_EQ(va.IsDlgButtonChecked(D::IDC_OUTPUT_ON), static_cast<UINT>(BST_CHECKED));
    EXPECT_EQ(va.IsDlgButtonChecked(D::IDC_HPD), static_cast<UINT>(BST_CHECKED));
    // The hot-plug box shows the unit's state but cannot be clicked.
    EXPECT_FALSE(va.GetDlgItem(D::IDC_HPD)->isEnabled());
    EXPECT_EQ(va.IsDlgButtonChecked(D::IDC_HDCP), static_cast<UINT>(BST_UNCHECKED));
    EXPECT_EQ(va.GetDlgItemText(D::IDC_SWITCH_INPUT_ID), u"14");
    EXPECT_EQ(vw.ItemGetCurSel(W::IDC_OUTPUT_TYPE), 1);
    EXPECT_EQ(vw.ItemGetCurSel(W::IDC_ROTATION), 2);
    // The sub-position 1 and the left move 0 are not set above; they are a new unit's values.
    for (auto [id, text] : std::initializer_list<std::pair<int, const char16_t*>>{
             {W::IDC_ID, u"3"}, {W::IDC_HORIZ, u"2"}, {W::IDC_VERT, u"3"}, {W::IDC_POS, u"5"},
             {W::IDC_SUB_HORIZ, u"1"}, {W::IDC_BEZEL_H, u"12"}, {W::IDC_SCALE_V, u"99"},
             {W::IDC_MOVE_LEFT, u"0"}, {W::IDC_MOVE_DOWN, u"4"}})
        EXPECT_EQ(vw.GetDlgItemText(id), CString(text)) << id;

    // The resolution: 2 puts "720P" in the edit field with no entry selected.
    struct Res {
        int value;
        int index;
        const char* text;
    };
    auto* resolution = va.GetDlgItemAs<QComboBox>(D::IDC_OUT_RESOLUTION);
    // The order matters: 0 follows 2, which proves that the free text "720P" is replaced when a
    // listed value returns. The unknown value 7 falls back to row 0.
    for (const Res r : {Res{1, 1, "1080P"}, Res{2, -1, "720P"}, Res{0, 0, "bypass"}, Res{7, 0, "bypass"}}) {
        d.OwnIo.VW_Resolution = r.value;
        panel.SetDevice(&d);
        EXPECT_EQ(resolution->currentIndex(), r.index) << r.value;
        EXPECT_EQ(resolution->currentText().toStdString(), r.text) << r.value;
    }

    // "Video Mute" shows from main firmware 1.3.1 on, or on a "-II" unit.
    struct Mute {
        int version;
        int spec;
        bool shown;
    };
    // The mute stays on in all four cases, so the box must be checked even where it is hidden: its
    // state and its visibility are set separately.
    d.Sw_OutMute[0] = 1;
    // Versions are compared as numbers, 1.3.1 being 10301. 10300 is just below and shows the box
    // only through the spec flag; 0, with no version known, hides it.
    for (const Mute m : {Mute{10300, 0, false}, Mute{10300, 1, true}, Mute{10301, 0, true}, Mute{0, 0, false}}) {
        SCOPED_TRACE(testing::Message() << m.version << " spec " << m.spec);
        d.MainVersionNumber = m.version;
        d.SpecControl = m.spec;
        panel.SetDevice(&d);
        EXPECT_EQ(!va.GetDlgItem(D::IDC_VIDEO_MUTE)->isHidden(), m.shown);
        EXPECT_EQ(va.IsDlgButtonChecked(D::IDC_VIDEO_MUTE), static_cast<UINT>(BST_CHECKED));
    }
    // Another unit without video mute: the hidden box does not keep the first one's state.
    CSDevice other;
    other.DeviceType = AVOIP_NX370_RX_TYPE;
    panel.SetDevice(&other);
    EXPECT_EQ(va.IsDlgButtonChecked(D::IDC_VIDEO_MUTE), static_cast<UINT>(BST_UNCHECKED));
    // The local unit is destroyed at the end of this body, before the fixture's panel, so the
    // panel must let go of it here.
    panel.SetDevice(nullptr);
}

}  // namespace
