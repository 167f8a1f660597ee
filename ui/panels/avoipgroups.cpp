// The groups every panel of the frame builds alike (information and
// firmware, main and video network, the control ports), and the NX370
// panels' filling of a control port.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include "platform/qt/xtptaskpanel.h"
#include "ui/panels/avoipframe.h"

using platform::qt::ColorrefFromColor;
using platform::qt::CXTPTaskPanelGroup;

namespace {

constexpr int IDC_APPLY_NAME_ID = 1580;
constexpr int IDC_SET_FACTORY_DEFAULT = 1595;
constexpr int IDC_MAIN_FW_FILE = 2906;
constexpr int IDC_VIDEO_FW_FILE = 2910;
constexpr int IDC_REBOOT_DEVICE = 1569;
constexpr int IDC_DHCP = 1521;
constexpr int IDC_APPLY_MAIN_IP = 1570;
constexpr int IDC_REBOOT_VIDEO = 1565;
constexpr int IDC_STATIC_VIDEO_IP = 1558;
constexpr int IDC_APPLY_VIDEO_IP = 1579;
// The port ids are base values to which the zero-based port index is added. The gaps limit that
// index: configuration starts at 1552 and IR mode at 1555, so index 2 gives 1554 and 1557, while
// index 3 would give 1555 and 1558, ids already used by the first IR mode list and the static
// video IP box.
constexpr int IDC_CONTROL_MODE = 1540;    // + port index
constexpr int IDC_PORT_CONFIGURATION = 1552;
constexpr int IDC_IR_MODE = 1555;
constexpr int IDC_APPLY_PORT = 1596;

// The MAC edits keep the colours a new colour edit has: black on the face colour.
void KeepFaceColours(CColorEdit* edit)
{
    // The palette is read at the moment of the call, so the edit gets the button colour in force
    // while the panel is being built. A null edit is skipped.
    if (edit)
        edit->SetBkColor(ColorrefFromColor(QApplication::palette().color(QPalette::Active, QPalette::Button)));
}

// The control mode a port shows: "MMS Control" on port 1 in MMS mode, else by the edited mode.
}  // namespace

// The second value of a row marks it as typable, and AddGroupRows then clears the edit's read-only
// state. Here the system id gets that treatment, while the name stays as AddField made it.
const CAvoipPanel::GroupRow CAvoipPanel::NX370_IDENTITY_ROWS[] = {{PanelFields::Name}, {PanelFields::SystemId, true}};
const CAvoipPanel::GroupRow CAvoipPanel::MAIN_NETWORK_ROWS[] = {
    {PanelFields::Ip, true}, {PanelFields::Mask}, {PanelFields::Gateway, true}, {PanelFields::Port, true}};
// The video address, mask and gateway stay editable in every state of the unit.
const CAvoipPanel::GroupRow CAvoipPanel::VIDEO_NETWORK_ROWS[] = {
    {PanelFields::VideoIp, true}, {PanelFields::VideoMask, true}, {PanelFields::VideoGateway, true}};

// Adds the rows in table order, so reordering a table reorders the panel. Rows not marked typable
// keep whatever state AddField gave them.
void CAvoipPanel::AddGroupRows(CXTPTaskPanelGroup* group, std::span<const GroupRow> rows)
{
    for (const GroupRow& row : rows) {
        CColorEdit* edit = AddField(group, row.field);
        if (row.typable)
            edit->SetReadOnly(FALSE);
    }
}

// Items are added in call order, so the sequence of calls is the layout. The identity rows and the
// spacer text come from the caller; the rest is fixed. The returned struct carries the groups and
// info fields, while the two file dialogs remain members of the panel.
AvoipHeadGroups CAvoipPanel::BuildHeadGroups(const CString& title, std::span<const GroupRow> identity,
                                             const CString& spacer)
{
    AvoipHeadGroups g;
    // 1. Information.
    g.info = AddGroup(title, GroupStart::Fixed);
    AddGroupRows(g.info, identity);
    AddSpacer(g.info, spacer);
    AddPushButton(g.info, IDC_APPLY_NAME_ID, u"Apply Name and ID");
    // Info rows take a pointer to a CSDevice member rather than a value, so no device is needed
    // while the panel is built.
    g.mainVersion = AddInfoField(g.info, u"F/W Version:", &CSDevice::MainVersion);
    g.videoVersion = AddInfoField(g.info, u"Video F/W Version:", &CSDevice::VideoVersion);
    g.releaseDate = AddInfoField(g.info, u"F/W Release Date:", &CSDevice::ReleaseDate);
    AddSpacer(g.info);
    AddPushButton(g.info, IDC_SET_FACTORY_DEFAULT, u"Set Factory Default");

    // 2. Main firmware.
    g.mainFirmware = AddGroup(u"Main Firmware Update", GroupStart::Collapsed);
    g.bootVersion = AddInfoField(g.mainFirmware, u"Bootloader Version:", &CSDevice::BootVersion);
    // The four text slots run file, model name, version, release date. The video array uses the
    // same order, so one index means the same row in both.
    g.mainFirmwareTexts[0] = AddInfoField(g.mainFirmware, u"Main F/W File:", &CSDevice::FirmwareFile, IDC_MAIN_FW_FILE);
    m_wndMainFile.Create(CFileTaskPanelDlg::IDD, &m_wndTaskPanel);
    // Both file dialogs get the same owner; index 0 stands for the main firmware and 1 for the
    // video firmware.
    m_wndMainFile.m_nIndex = 0;
    m_wndMainFile.SetOwner(GetOwnerSlot(), this);
    m_wndMainFile.ShowWeb(TRUE);
    m_wndMainFile.AddToGroup(g.mainFirmware);
    g.mainFirmwareTexts[1] = AddInfoField(g.mainFirmware, u"Main F/W Model Name:", &CSDevice::FirmwareDevice);
    g.mainFirmwareTexts[2] = AddInfoField(g.mainFirmware, u"Main F/W Version:", &CSDevice::FirmwareVersion);
    g.mainFirmwareTexts[3] = AddInfoField(g.mainFirmware, u"Main F/W Release Date:", &CSDevice::FirmwareRelease);

    // 3. Video firmware: its buttons wait for the service mode.
    g.videoFirmware = AddGroup(u"Video Firmware Update", GroupStart::Collapsed);
    g.videoFirmwareTexts[0] =
        AddInfoField(g.videoFirmware, u"Video F/W File:", &CSDevice::VideoFirmwareFile, IDC_VIDEO_FW_FILE);
    m_wndVideoFile.Create(CFileTaskPanelDlg::IDD, &m_wndTaskPanel);
    m_wndVideoFile.m_nIndex = 1;
    m_wndVideoFile.SetOwner(GetOwnerSlot(), this);
    m_wndVideoFile.ShowWeb(TRUE);
    m_wndVideoFile.EnableButtons(FALSE);
    m_wndVideoFile.AddToGroup(g.videoFirmware);
    g.videoFirmwareTexts[1] =
        AddInfoField(g.videoFirmware, u"Video F/W Model Name:", &CSDevice::VideoFirmwareDevice);
    g.videoFirmwareTexts[2] = AddInfoField(g.videoFirmware, u"Video F/W Version:", &CSDevice::VideoFirmwareVersion);
    g.videoFirmwareTexts[3] =
        AddInfoField(g.videoFirmware, u"Video F/W Release Date:", &CSDevice::VideoFirmwareRelease);
    return g;
}

AvoipNetworkGroups CAvoipPanel::BuildNetworkGroups()
{
    AvoipNetworkGroups g;
    // 5. Main network.
    g.main = AddGroup(u"Main Network Settings", GroupStart::Expanded);
    AddPushButton(g.main, IDC_REBOOT_DEVICE, u"Reboot Device");
    KeepFaceColours(AddField(g.main, AVOIP_MAC_ROW));
    m_pDhcpCheck = AddCheckBox(g.main, IDC_DHCP, u"  DHCP");
    // The box starts disabled, and nothing in this function enables it.
    m_pDhcpCheck->setEnabled(false);
    AddGroupRows(g.main, MAIN_NETWORK_ROWS);
    AddSpacer(g.main);
    AddPushButton(g.main, IDC_APPLY_MAIN_IP, u"Apply Main IP");

    // 6. Video network.
    g.video = AddGroup(u"Video Network Settings", GroupStart::Expanded);
    AddPushButton(g.video, IDC_REBOOT_VIDEO, u"Reboot Video");
    KeepFaceColours(AddField(g.video, AVOIP_VIDEO_MAC_ROW));
    m_pStaticVideoIpCheck = AddCheckBox(g.video, IDC_STATIC_VIDEO_IP, u"  Static Video IP");
    m_pStaticVideoIpCheck->setEnabled(false);
    AddGroupRows(g.video, VIDEO_NETWORK_ROWS);
    AddSpacer(g.video);
    AddPushButton(g.video, IDC_APPLY_VIDEO_IP, u"Apply Video IP");
    return g;
}

// Builds the controls of one port and stores them in m_ports[i] and m_portItems[i], so it must run
// before ShowNx370Port for the same index. The index i is zero-based and used for arrays and ids,
// while port is one-based and used for titles and port rules: i = 0 is "Control Port 1" with
// control mode id 1540.
void CAvoipPanel::BuildPortGroup(int i)
{
    const int port = i + 1;
    AvoipPortControls& c = m_ports[i];
    AvoipPortItems& items = m_portItems[i];
    c.group = AddGroup(CString::Formatted(u"Control Port %d", port), GroupStart::Collapsed);
    CXTPTaskPanelGroup* g = c.group;

    g->AddTextItem(u"Control Mode:");
    c.controlMode = AddCombo(g, IDC_CONTROL_MODE + i,
                             {u"NX470 Control", u"Tessaro Control", u"Trilink Open API", u"Control Extension"});
    // Appended last, so the four common modes keep positions 0 to 3 on every port and only port 1
    // has a fifth entry.
    if (port == 1)
        c.controlMode->addItem(QStringLiteral("MMS Control"));
    SelectComboPrefix(c.controlMode, u"NX470 Control");

    AddPortNumberRows(i);

    items.configText = g->AddTextItem(u"Configuration:");
    // The returned combo goes to m_ports, and its task panel item comes back through the last
    // argument into m_portItems. RS232 holds the same list position on every port; only its text
    // differs on port 1.
    c.configuration = AddCombo(g, IDC_PORT_CONFIGURATION + i,
                               {u"None", u"IR Input", u"IR Output",
                                port == 1 ? u"RS232 (Not Supported)" : u"RS232", u"Trigger Input",
                                u"Trigger Output"},
                               &items.configCombo);
    SelectComboPrefix(c.configuration, u"IR Input");

    // "Serial IR" is the second entry on port 1 but the sole entry elsewhere, so the default below
    // is chosen by text and not by position.
    if (port == 1)
        c.irMode = AddCombo(g, IDC_IR_MODE + i, {u"IR Sensor", u"Serial IR"}, &items.irCombo);
    else
        c.irMode = AddCombo(g, IDC_IR_MODE + i, {u"Serial IR"}, &items.irCombo);
    SelectComboPrefix(c.irMode, u"Serial IR");

    items.rs232Text = g->AddTextItem(u"RS232 Settings:");
    CRS232TaskPanelDlg& rs = m_wndRS232[i];
    // The dialog is created before its lists are filled and before it joins the group.
    // AttachRs232Rows comes last, once the lists are filled and items.rs232 is set.
    rs.Create(CRS232TaskPanelDlg::IDD, &m_wndTaskPanel);
    rs.m_nIndex = i;
    rs.m_nPort = i;
    rs.SetOwner(GetOwnerSlot(), this);
    rs.FillLists();
    items.rs232 = rs.AddToGroup(g);
    AttachRs232Rows(i);

    items.levelText = g->AddTextItem(u"Output Signal Level:");
    CLevelTaskPanelDlg& level = m_wndLevel[i];
    level.Create(CLevelTaskPanelDlg::IDD, &m_wndTaskPanel);
    level.m_nIndex = i;
    level.m_nPort = i;
    level.SetOwner(GetOwnerSlot(), this);
    level.SetLevelRange(1, 7);
    items.level = level.AddToGroup(g);

    items.spacer = AddSpacer(g, u"  ");
    c.apply = AddPushButton(g, IDC_APPLY_PORT + i, u"Apply Settings", &items.apply);
}

// Selects by text, so each text must begin an entry that BuildPortGroup put in that port's list.
// The tail is placed last, after the combos and the level have been updated from the device.
void CAvoipPanel::ShowNx370Port(int i, CSDevice& device)
{
    const int port = i + 1;
    AvoipPortControls& c = m_ports[i];
    SelectComboPrefix(c.controlMode, ControlModeText(device, port));
    ShowPortNumbers(i, device, false);
    // Port 1 lists "RS232 (Not Supported)", which "RS232" selects.
    SelectComboPrefix(c.configuration, ConfigurationText(device.NewPortMode[port]));
    ShowPortLevel(i, device);
    PlacePortTail(i, device, false);
}
