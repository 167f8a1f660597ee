#include "ui/panels/tasknx370rxproperties.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include "platform/qt/xtptaskpanel.h"

using platform::qt::ColorrefFromColor;
using platform::qt::CXTPTaskPanelGroup;

namespace {

constexpr int IDC_APPLY_NAME_ID = 1580;
constexpr int IDC_SET_FACTORY_DEFAULT = 1595;
constexpr int IDC_MAIN_FW_FILE = 2906;
constexpr int IDC_VIDEO_FW_FILE = 2910;
constexpr int IDC_DISPLAY_CONTROL = 1518;
constexpr int IDC_PJLINK_IP = 1498;
constexpr int IDC_REBOOT_DEVICE = 1569;
constexpr int IDC_DHCP = 1521;
constexpr int IDC_APPLY_MAIN_IP = 1570;
constexpr int IDC_REBOOT_VIDEO = 1565;
constexpr int IDC_STATIC_VIDEO_IP = 1558;
constexpr int IDC_APPLY_VIDEO_IP = 1579;
constexpr int IDC_CONTROL_MODE = 1540;    // + port index
constexpr int IDC_CONTROL_TCP_PORT = 1535;
constexpr int IDC_CONTROL_RXD_GROUP = 1529;
constexpr int IDC_CONTROL_TXD_GROUP = 1532;
constexpr int IDC_PORT_CONFIGURATION = 1552;
constexpr int IDC_IR_MODE = 1555;
constexpr int IDC_APPLY_PORT = 1596;
constexpr int IDC_APPLY_VIDEO_AUDIO = 1599;
constexpr int IDC_APPLY_VIDEO_WALL = 1600;
constexpr int IDC_CLEAR_SWITCH = 1566;
// Main firmware 1.3.1, the first with video mute.
constexpr int NX370_VIDEO_MUTE_VERSION = 10301;

// The MAC edits keep the colours a new colour edit has: black on the face colour.
void KeepFaceColours(CColorEdit* edit)
{
    if (edit)
        edit->SetBkColor(ColorrefFromColor(QApplication::palette().color(QPalette::Active, QPalette::Button)));
}

// The control mode a port shows: "MMS Control" on port 1 in MMS mode, else by the edited mode.
const char16_t* ControlModeText(int port, const CSDevice& d)
{
    if (port == 1 && d.MMS_Mode == 1)
        return u"MMS Control";
    switch (d.NewAPIMode[port]) {
    case 2: return u"Tessaro Control";
    case 3: return u"Trilink Open API";
    case 4: return u"Control Extension";
    default: return u"NX470 Control";
    }
}

// Port 1 lists "RS232 (Not Supported)", which "RS232" selects.
const char16_t* ConfigurationText(int mode)
{
    switch (mode) {
    case 1: return u"IR Input";
    case 2: return u"IR Output";
    case 3: return u"RS232";
    case 4: return u"Trigger Input";
    case 5: return u"Trigger Output";
    default: return u"None";
    }
}

}  // namespace

CTaskNX370RXProperties::CTaskNX370RXProperties()
    : CAvoipPanel(TaskPanelOwner::NX370RX, NX370_CONTROL_PORTS, true)
{
}

void CTaskNX370RXProperties::BuildGroups()
{
    // 1. Information.
    m_pFirstGroup = AddGroup(u"ZV-NX370RX Information", GroupStart::Fixed);
    AddField(m_pFirstGroup, PanelFields::Name);
    // The system ID is editable from the start, in every state of the unit.
    AddField(m_pFirstGroup, PanelFields::SystemId)->SetReadOnly(FALSE);
    AddSpacer(m_pFirstGroup);
    AddPushButton(m_pFirstGroup, IDC_APPLY_NAME_ID, u"Apply Name and ID");
    AddInfoField(m_pFirstGroup, u"F/W Version:", &CSDevice::MainVersion);
    AddInfoField(m_pFirstGroup, u"Video F/W Version:", &CSDevice::VideoVersion);
    AddInfoField(m_pFirstGroup, u"F/W Release Date:", &CSDevice::ReleaseDate);
    AddSpacer(m_pFirstGroup);
    AddPushButton(m_pFirstGroup, IDC_SET_FACTORY_DEFAULT, u"Set Factory Default");

    // 2. Main firmware.
    CXTPTaskPanelGroup* mainFw = AddGroup(u"Main Firmware Update", GroupStart::Collapsed);
    AddInfoField(mainFw, u"Bootloader Version:", &CSDevice::BootVersion);
    AddInfoField(mainFw, u"Main F/W File:", &CSDevice::FirmwareFile, IDC_MAIN_FW_FILE);
    m_wndMainFile.Create(CFileTaskPanelDlg::IDD, &m_wndTaskPanel);
    m_wndMainFile.m_nIndex = 0;
    m_wndMainFile.SetOwner(TaskPanelOwner::NX370RX, this);
    m_wndMainFile.ShowWeb(TRUE);
    m_wndMainFile.AddToGroup(mainFw);
    AddInfoField(mainFw, u"Main F/W Model Name:", &CSDevice::FirmwareDevice);
    AddInfoField(mainFw, u"Main F/W Version:", &CSDevice::FirmwareVersion);
    AddInfoField(mainFw, u"Main F/W Release Date:", &CSDevice::FirmwareRelease);

    // 3. Video firmware: its buttons wait for the service mode.
    CXTPTaskPanelGroup* videoFw = AddGroup(u"Video Firmware Update", GroupStart::Collapsed);
    AddInfoField(videoFw, u"Video F/W File:", &CSDevice::VideoFirmwareFile, IDC_VIDEO_FW_FILE);
    m_wndVideoFile.Create(CFileTaskPanelDlg::IDD, &m_wndTaskPanel);
    m_wndVideoFile.m_nIndex = 1;
    m_wndVideoFile.SetOwner(TaskPanelOwner::NX370RX, this);
    m_wndVideoFile.ShowWeb(TRUE);
    m_wndVideoFile.EnableButtons(FALSE);
    m_wndVideoFile.AddToGroup(videoFw);
    AddInfoField(videoFw, u"Video F/W Model Name:", &CSDevice::VideoFirmwareDevice);
    AddInfoField(videoFw, u"Video F/W Version:", &CSDevice::VideoFirmwareVersion);
    AddInfoField(videoFw, u"Video F/W Release Date:", &CSDevice::VideoFirmwareRelease);

    // 4. Display control.
    CXTPTaskPanelGroup* display = AddGroup(u"Display Control Settings", GroupStart::Expanded);
    display->AddTextItem(u"Display and Type of control:");
    m_pDisplayControl = AddCombo(display, IDC_DISPLAY_CONTROL, {});
    AddDisplayControlEntries(m_pDisplayControl, AVOIP_DISPLAY_ENTRIES_NX370);
    // No entry begins with this text: nothing is selected until a unit is shown.
    SelectComboPrefix(m_pDisplayControl, u"LG Television (IR)");
    m_pPjLinkEdit = AddColorEdit(display, u"PJLink IP Address:", IDC_PJLINK_IP, false);
    m_pPjLinkEdit->SetReadOnly(TRUE);

    // 5. Main network.
    CXTPTaskPanelGroup* net = AddGroup(u"Main Network Settings", GroupStart::Expanded);
    AddPushButton(net, IDC_REBOOT_DEVICE, u"Reboot Device");
    KeepFaceColours(AddField(net, PanelFields::Mac));
    m_pDhcpCheck = AddCheckBox(net, IDC_DHCP, u"  DHCP");
    m_pDhcpCheck->setEnabled(false);
    AddField(net, PanelFields::Ip)->SetReadOnly(FALSE);
    AddField(net, PanelFields::Mask);
    AddField(net, PanelFields::Gateway)->SetReadOnly(FALSE);
    AddField(net, PanelFields::Port)->SetReadOnly(FALSE);
    AddSpacer(net);
    AddPushButton(net, IDC_APPLY_MAIN_IP, u"Apply Main IP");

    // 6. Video network.
    CXTPTaskPanelGroup* video = AddGroup(u"Video Network Settings", GroupStart::Expanded);
    AddPushButton(video, IDC_REBOOT_VIDEO, u"Reboot Video");
    KeepFaceColours(AddField(video, PanelFields::VideoMac));
    m_pStaticVideoIpCheck = AddCheckBox(video, IDC_STATIC_VIDEO_IP, u"  Static Video IP");
    m_pStaticVideoIpCheck->setEnabled(false);
    // The video address and gateway stay editable in every state of the unit.
    AddField(video, PanelFields::VideoIp)->SetReadOnly(FALSE);
    AddField(video, PanelFields::VideoMask)->SetReadOnly(FALSE);
    AddField(video, PanelFields::VideoGateway)->SetReadOnly(FALSE);
    AddSpacer(video);
    AddPushButton(video, IDC_APPLY_VIDEO_IP, u"Apply Video IP");

    // 7, 8. Control ports.
    for (int i = 0; i < NX370_CONTROL_PORTS; ++i)
        BuildPortGroup(i);

    // 9. Video and audio.
    CXTPTaskPanelGroup* va = AddGroup(u"Video/Audio Settings", GroupStart::Collapsed);
    m_wndVideoAudio.Create(CNX370VASTaskPanelDlg::IDD_DECODER, &m_wndTaskPanel);
    m_wndVideoAudio.m_nIndex = 0;
    m_wndVideoAudio.SetOwner(TaskPanelOwner::NX370RX, this);
    m_wndVideoAudio.AddToGroup(va);
    m_wndVideoAudio.SetDlgItemText(CNX370VASTaskPanelDlg::IDC_LABEL_SWITCH_INPUT_ID, u"Switch. Input ID:");
    for (int id : {CNX370VASTaskPanelDlg::IDC_LABEL_DEBUGGING, CNX370VASTaskPanelDlg::IDC_VIDEO_MUTE,
                   CNX370VASTaskPanelDlg::IDC_DEBUGGING})
        m_wndVideoAudio.ShowDlgItem(id, FALSE);
    m_wndVideoAudio.ItemResetContent(CNX370VASTaskPanelDlg::IDC_OUT_RESOLUTION);
    m_wndVideoAudio.ItemAddString(CNX370VASTaskPanelDlg::IDC_OUT_RESOLUTION, u"bypass");
    m_wndVideoAudio.ItemAddString(CNX370VASTaskPanelDlg::IDC_OUT_RESOLUTION, u"1080P");
    m_wndVideoAudio.ItemSetCurSel(CNX370VASTaskPanelDlg::IDC_OUT_RESOLUTION, 0);
    AddSpacer(va);
    AddPushButton(va, IDC_APPLY_VIDEO_AUDIO, u"Apply Video/Audio");

    // 10. Video wall.
    CXTPTaskPanelGroup* wall = AddGroup(u"Video Wall Settings", GroupStart::Collapsed);
    m_wndVideoWall.Create(CNX470VWallTaskPanelDlg::IDD, &m_wndTaskPanel);
    m_wndVideoWall.m_nIndex = 0;
    m_wndVideoWall.SetOwner(TaskPanelOwner::NX370RX, this);
    m_wndVideoWall.AddToGroup(wall);
    m_wndVideoWall.ItemResetContent(CNX470VWallTaskPanelDlg::IDC_ROTATION);
    for (const char16_t* rotation : {u"0 degree", u"180 degree", u"270 degree"})
        m_wndVideoWall.ItemAddString(CNX470VWallTaskPanelDlg::IDC_ROTATION, rotation);
    m_wndVideoWall.ItemSetCurSel(CNX470VWallTaskPanelDlg::IDC_ROTATION, 0);
    m_wndVideoWall.ItemResetContent(CNX470VWallTaskPanelDlg::IDC_OUTPUT_TYPE);
    for (const char16_t* type : {u"Fullscreen", u"Video Wall"})
        m_wndVideoWall.ItemAddString(CNX470VWallTaskPanelDlg::IDC_OUTPUT_TYPE, type);
    m_wndVideoWall.ItemSetCurSel(CNX470VWallTaskPanelDlg::IDC_OUTPUT_TYPE, 0);
    AddSpacer(wall);
    AddPushButton(wall, IDC_APPLY_VIDEO_WALL, u"Apply Video Wall");

    // 11. Switch configuration.
    CXTPTaskPanelGroup* sw = AddGroup(u"Switch Settings", GroupStart::Collapsed);
    AddPushButton(sw, IDC_CLEAR_SWITCH, u"Clear Switch Configuration");
    AddSwitchConfiguration(sw);
}

void CTaskNX370RXProperties::BuildPortGroup(int i)
{
    const int port = i + 1;
    AvoipPortControls& c = m_ports[i];
    AvoipPortItems& items = m_portItems[i];
    c.group = AddGroup(CString::Formatted(u"Control Port %d", port), GroupStart::Collapsed);
    CXTPTaskPanelGroup* g = c.group;

    g->AddTextItem(u"Control Mode:");
    c.controlMode = AddCombo(g, IDC_CONTROL_MODE + i,
                             {u"NX470 Control", u"Tessaro Control", u"Trilink Open API", u"Control Extension"});
    if (port == 1)
        c.controlMode->addItem(QStringLiteral("MMS Control"));
    SelectComboPrefix(c.controlMode, u"NX470 Control");

    c.tcpPort = AddColorEdit(g, u"TCP Port:", IDC_CONTROL_TCP_PORT + i, true, &items.tcpText, &items.tcpEdit);
    c.rxGroup = AddColorEdit(g, u"Control RxD Group ID:", IDC_CONTROL_RXD_GROUP + i, true, &items.rxText,
                             &items.rxEdit);
    c.txGroup = AddColorEdit(g, u"Control TxD Group ID:", IDC_CONTROL_TXD_GROUP + i, true, &items.txText,
                             &items.txEdit);

    items.configText = g->AddTextItem(u"Configuration:");
    c.configuration = AddCombo(g, IDC_PORT_CONFIGURATION + i,
                               {u"None", u"IR Input", u"IR Output",
                                port == 1 ? u"RS232 (Not Supported)" : u"RS232", u"Trigger Input",
                                u"Trigger Output"},
                               &items.configCombo);
    SelectComboPrefix(c.configuration, u"IR Input");

    if (port == 1)
        c.irMode = AddCombo(g, IDC_IR_MODE + i, {u"IR Sensor", u"Serial IR"}, &items.irCombo);
    else
        c.irMode = AddCombo(g, IDC_IR_MODE + i, {u"Serial IR"}, &items.irCombo);
    SelectComboPrefix(c.irMode, u"Serial IR");

    items.rs232Text = g->AddTextItem(u"RS232 Settings:");
    CRS232TaskPanelDlg& rs = m_wndRS232[i];
    rs.Create(CRS232TaskPanelDlg::IDD, &m_wndTaskPanel);
    rs.m_nIndex = i;
    rs.m_nPort = i;
    rs.SetOwner(TaskPanelOwner::NX370RX, this);
    rs.FillLists();
    items.rs232 = rs.AddToGroup(g);

    items.levelText = g->AddTextItem(u"Output Signal Level:");
    CLevelTaskPanelDlg& level = m_wndLevel[i];
    level.Create(CLevelTaskPanelDlg::IDD, &m_wndTaskPanel);
    level.m_nIndex = i;
    level.m_nPort = i;
    level.SetOwner(TaskPanelOwner::NX370RX, this);
    level.SetLevelRange(1, 7);
    items.level = level.AddToGroup(g);

    items.spacer = AddSpacer(g, u"  ");
    c.apply = AddPushButton(g, IDC_APPLY_PORT + i, u"Apply Settings", &items.apply);
}

// ---- filling -------------------------------------------------------------------

void CTaskNX370RXProperties::OnBindDevice(CSDevice& device)
{
    for (int i = 0; i < NX370_CONTROL_PORTS; ++i)
        ShowPort(i, device);
    ShowVideoAudio(device);
    ShowVideoWall(device);
    ShowDisplayControl(device);
    CAvoipPanel::OnBindDevice(device);
}

void CTaskNX370RXProperties::ShowPort(int i, CSDevice& device)
{
    const int port = i + 1;
    AvoipPortControls& c = m_ports[i];
    SelectComboPrefix(c.controlMode, ControlModeText(port, device));
    ColorEdit(c.tcpPort, device.NewAPIPort[port] == device.APIPort[port]);
    SetEditText(c.tcpPort, CString::Formatted(u"%d", device.NewAPIPort[port]));
    SelectComboPrefix(c.configuration, ConfigurationText(device.NewPortMode[port]));
    ShowPortLevel(i, device);
    ColorEdit(c.txGroup, device.NewTxGID[port] == device.TxGID[port]);
    SetEditText(c.txGroup, CString::Formatted(u"%d", device.NewTxGID[port]));
    ColorEdit(c.rxGroup, device.NewRxGID[port] == device.RxGID[port]);
    SetEditText(c.rxGroup, CString::Formatted(u"%d", device.NewRxGID[port]));
    PlacePortTail(i, device, false);
}

void CTaskNX370RXProperties::ShowVideoAudio(const CSDevice& device)
{
    using D = CNX370VASTaskPanelDlg;
    CNX370VASTaskPanelDlg& va = m_wndVideoAudio;
    const IODeviceInfo& own = device.OwnIo;
    // Video mute came with main firmware 1.3.1 and the "-II" units.
    const bool mute = device.MainVersionNumber >= NX370_VIDEO_MUTE_VERSION || device.SpecControl == 1;
    va.ShowDlgItem(D::IDC_VIDEO_MUTE, mute ? TRUE : FALSE);
    // Checked from this unit even while hidden: the box never keeps another unit's state.
    va.CheckDlgButton(D::IDC_VIDEO_MUTE, device.Sw_OutMute[0] != 0 ? BST_CHECKED : BST_UNCHECKED);
    va.CheckDlgButton(D::IDC_OUTPUT_ON, own.Enable != 0 ? BST_CHECKED : BST_UNCHECKED);
    va.EnableDlgItem(D::IDC_HPD, FALSE);
    va.CheckDlgButton(D::IDC_HPD, own.HPD != 0 ? BST_CHECKED : BST_UNCHECKED);
    va.CheckDlgButton(D::IDC_HDCP, own.HDCP != 0 ? BST_CHECKED : BST_UNCHECKED);
    va.SetDlgItemText(D::IDC_SWITCH_INPUT_ID, CString::Formatted(u"%d", own.Input));
}

void CTaskNX370RXProperties::ShowVideoWall(const CSDevice& device)
{
    using W = CNX470VWallTaskPanelDlg;
    CNX470VWallTaskPanelDlg& vw = m_wndVideoWall;
    const IODeviceInfo& own = device.OwnIo;
    auto number = [&vw](int id, int value) { vw.SetDlgItemText(id, CString::Formatted(u"%d", value)); };
    number(W::IDC_ID, own.VW_ID);
    vw.ItemSetCurSel(W::IDC_OUTPUT_TYPE, own.isVW == 1 ? 1 : 0);
    number(W::IDC_HORIZ, own.VW_MainHor);
    number(W::IDC_VERT, own.VW_MainVer);
    number(W::IDC_POS, own.VW_MainPos);
    if (auto* resolution = m_wndVideoAudio.GetDlgItemAs<QComboBox>(CNX370VASTaskPanelDlg::IDC_OUT_RESOLUTION)) {
        if (own.VW_Resolution == 1) {
            resolution->setCurrentIndex(1);
        } else if (own.VW_Resolution == 2) {
            // The list has no "720P": the text stands in the edit field alone.
            resolution->setCurrentIndex(-1);
            resolution->setEditText(QStringLiteral("720P"));
        } else {
            resolution->setCurrentIndex(0);
        }
    }
    vw.ItemSetCurSel(W::IDC_ROTATION, own.VW_Rotate == 1 ? 1 : own.VW_Rotate == 2 ? 2 : 0);
    number(W::IDC_SUB_HORIZ, own.VW_SubHor);
    number(W::IDC_SUB_VERT, own.VW_SubVer);
    number(W::IDC_SUB_POS, own.VW_SubPos);
    number(W::IDC_BEZEL_H, own.VW_BezelWidth);
    number(W::IDC_BEZEL_V, own.VW_BezelHeight);
    number(W::IDC_SCREEN_H, own.VW_ScreenWidth);
    number(W::IDC_SCREEN_V, own.VW_ScreenHeight);
    number(W::IDC_SCALE_H, own.VW_ScaleWidth);
    number(W::IDC_SCALE_V, own.VW_ScaleHeight);
    number(W::IDC_MOVE_LEFT, own.VW_MoveLeft);
    number(W::IDC_MOVE_RIGHT, own.VW_MoveRight);
    number(W::IDC_MOVE_UP, own.VW_MoveUp);
    number(W::IDC_MOVE_DOWN, own.VW_MoveDown);
}

void CTaskNX370RXProperties::ShowDisplayControl(const CSDevice& device)
{
    const int code = device.OwnIo.CtrlDisp;
    if (m_pDisplayControl)
        m_pDisplayControl->setCurrentIndex(DisplayControlIndex(code));
    if (!m_pPjLinkEdit)
        return;
    if (code == 6) {
        m_pPjLinkEdit->SetReadOnly(FALSE);
        SetEditText(m_pPjLinkEdit, device.OwnIo.DispIP);
    } else {
        m_pPjLinkEdit->SetReadOnly(TRUE);
        SetEditText(m_pPjLinkEdit, CString());
    }
}
