/*
 * Builds the decoder panel and copies the bound unit's state into it. BuildGroups creates the
 * combos and sub-dialogs, attaches their rows to the frame's passes and fills their lists;
 * OnBindDevice then reads the device, mostly its OwnIo record, and writes the controls. The two
 * halves are tied by list order, because the filling code selects entries by index. Resolution
 * crosses the groups: its list sits in the video/audio dialog, but ShowVideoWall sets it from the
 * unit's wall resolution.
 */
#include "ui/panels/tasknx370rxproperties.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include "platform/qt/xtptaskpanel.h"

using platform::qt::CXTPTaskPanelGroup;

namespace {

constexpr int IDC_DISPLAY_CONTROL = 1518;
constexpr int IDC_PJLINK_IP = 1498;
constexpr int IDC_APPLY_VIDEO_AUDIO = 1599;
constexpr int IDC_APPLY_VIDEO_WALL = 1600;
constexpr int IDC_CLEAR_SWITCH = 1566;
// Main firmware 1.3.1, the first with video mute.
constexpr int NX370_VIDEO_MUTE_VERSION = 10301;

}  // namespace

CTaskNX370RXProperties::CTaskNX370RXProperties()
    : CAvoipPanel(TaskPanelOwner::NX370RX, NX370_CONTROL_PORTS, true)
{
}

void CTaskNX370RXProperties::BuildGroups()
{
    // 1-3. Information, main and video firmware.
    m_pFirstGroup = BuildHeadGroups(u"ZV-NX370RX Information", NX370_IDENTITY_ROWS, u" ").info;

    // 4. Display control.
    CXTPTaskPanelGroup* display = AddGroup(u"Display Control Settings", GroupStart::Expanded);
    display->AddTextItem(u"Display and Type of control:");
    m_pDisplayControl = AddCombo(display, IDC_DISPLAY_CONTROL, {});
    AddDisplayControlEntries(m_pDisplayControl, AVOIP_DISPLAY_ENTRIES_NX370);
    // No entry begins with this text: nothing is selected until a unit is shown.
    SelectComboPrefix(m_pDisplayControl, u"LG Television (IR)");
    m_pPjLinkEdit = AddColorEdit(display, u"PJLink IP Address:", IDC_PJLINK_IP, false);
    // Stays locked until ShowDisplayControl meets a unit with control code 6.
    m_pPjLinkEdit->SetReadOnly(TRUE);

    // 5, 6. Main and video network.
    BuildNetworkGroups();

    // 7, 8. Control ports.
    for (int i = 0; i < NX370_CONTROL_PORTS; ++i)
        BuildPortGroup(i);

    // 9. Video and audio.
    CXTPTaskPanelGroup* va = AddGroup(u"Video/Audio Settings", GroupStart::Collapsed);
    // Create comes first because the calls below address the dialog's controls by ID, and these
    // exist only from then on.
    m_wndVideoAudio.Create(CNX370VASTaskPanelDlg::IDD_DECODER, &m_wndTaskPanel);
    m_wndVideoAudio.m_nIndex = 0;
    m_wndVideoAudio.SetOwner(TaskPanelOwner::NX370RX, this);
    m_wndVideoAudio.AddToGroup(va);
    // Each row is passed as a table of one entry, so these four are attached one by one, ahead of
    // the SHOWN_BOXES table.
    for (const PassRow* row : {&OUTPUT_ON_ROW, &NX370_SWITCH_INPUT_ROW, &VIDEO_MUTE_ROW, &OUTPUT_RESOLUTION_ROW})
        AttachPassRows({row, 1});
    AttachPassRows(SHOWN_BOXES);
    m_wndVideoAudio.SetDlgItemText(CNX370VASTaskPanelDlg::IDC_LABEL_SWITCH_INPUT_ID, u"Switch. Input ID:");
    // Video mute is hidden only until a unit is bound: ShowVideoAudio shows it again where the
    // unit has it. The two debugging controls are not shown again.
    for (int id : {CNX370VASTaskPanelDlg::IDC_LABEL_DEBUGGING, CNX370VASTaskPanelDlg::IDC_VIDEO_MUTE,
                   CNX370VASTaskPanelDlg::IDC_DEBUGGING})
        m_wndVideoAudio.ShowDlgItem(id, FALSE);
    m_wndVideoAudio.ItemResetContent(CNX370VASTaskPanelDlg::IDC_OUT_RESOLUTION);
    // ShowVideoWall relies on this order: VW_Resolution 1 selects index 1, "1080P", and values
    // other than 1 and 2 select index 0, "bypass".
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
    // The order is fixed by ShowVideoWall: VW_Rotate 1 selects index 1, 180 degrees, and 2 selects
    // index 2, 270 degrees. There is no 90 degree entry, so the index is not a count of quarter
    // turns.
    for (const char16_t* rotation : {u"0 degree", u"180 degree", u"270 degree"})
        m_wndVideoWall.ItemAddString(CNX470VWallTaskPanelDlg::IDC_ROTATION, rotation);
    m_wndVideoWall.ItemSetCurSel(CNX470VWallTaskPanelDlg::IDC_ROTATION, 0);
    m_wndVideoWall.ItemResetContent(CNX470VWallTaskPanelDlg::IDC_OUTPUT_TYPE);
    // Index 1 must stay "Video Wall": ShowVideoWall selects it for isVW 1 and index 0 for any
    // other value.
    for (const char16_t* type : {u"Fullscreen", u"Video Wall"})
        m_wndVideoWall.ItemAddString(CNX470VWallTaskPanelDlg::IDC_OUTPUT_TYPE, type);
    m_wndVideoWall.ItemSetCurSel(CNX470VWallTaskPanelDlg::IDC_OUTPUT_TYPE, 0);
    AttachWallRows();
    AddSpacer(wall);
    AddPushButton(wall, IDC_APPLY_VIDEO_WALL, u"Apply Video Wall");

    // 11. Switch configuration.
    CXTPTaskPanelGroup* sw = AddGroup(u"Switch Settings", GroupStart::Collapsed);
    AddPushButton(sw, IDC_CLEAR_SWITCH, u"Clear Switch Configuration");
    AddSwitchConfiguration(sw);
}

// ---- filling -------------------------------------------------------------------

void CTaskNX370RXProperties::OnBindDevice(CSDevice& device)
{
    for (int i = 0; i < NX370_CONTROL_PORTS; ++i)
        ShowNx370Port(i, device);
    ShowVideoAudio(device);
    ShowVideoWall(device);
    ShowDisplayControl(device);
    CAvoipPanel::OnBindDevice(device);
}

void CTaskNX370RXProperties::ShowVideoAudio(const CSDevice& device)
{
    using D = CNX370VASTaskPanelDlg;
    CNX370VASTaskPanelDlg& va = m_wndVideoAudio;
    const IODeviceInfo& own = device.OwnIo;
    // Video mute came with main firmware 1.3.1 and the "-II" units.
    const bool mute = device.MainVersionNumber >= NX370_VIDEO_MUTE_VERSION || device.SpecControl == 1;
    // Either condition is enough: version 10301 shows the box, 10300 hides it unless SpecControl
    // is 1. It is set both ways, because the unit shown before may have differed.
    va.ShowDlgItem(D::IDC_VIDEO_MUTE, mute ? TRUE : FALSE);
    // Checked from this unit even while hidden: the box never keeps another unit's state.
    va.CheckDlgButton(D::IDC_VIDEO_MUTE, device.Sw_OutMute[0] != 0 ? BST_CHECKED : BST_UNCHECKED);
    va.CheckDlgButton(D::IDC_OUTPUT_ON, own.Enable != 0 ? BST_CHECKED : BST_UNCHECKED);
    // With the box disabled the user cannot change HPD; it only shows the unit's value.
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
    ShowWallRows(device);
    vw.ItemSetCurSel(W::IDC_OUTPUT_TYPE, own.isVW == 1 ? 1 : 0);
    // This list belongs to the video/audio dialog, not to the wall dialog filled around it;
    // without the combo the resolution is skipped and the rest is still shown.
    if (auto* resolution = m_wndVideoAudio.GetDlgItemAs<QComboBox>(CNX370VASTaskPanelDlg::IDC_OUT_RESOLUTION)) {
        if (own.VW_Resolution == 1) {
            resolution->setCurrentIndex(1);
        } else if (own.VW_Resolution == 2) {
            // The list has no "720P": the text stands in the edit field alone.
            resolution->setCurrentIndex(-1);
            // The text has to follow the index change, since selecting index -1 empties the edit
            // field.
            resolution->setEditText(QStringLiteral("720P"));
        } else {
            resolution->setCurrentIndex(0);
        }
    }
    vw.ItemSetCurSel(W::IDC_ROTATION, own.VW_Rotate == 1 ? 1 : own.VW_Rotate == 2 ? 2 : 0);
}

void CTaskNX370RXProperties::ShowDisplayControl(const CSDevice& device)
{
    const int code = device.OwnIo.CtrlDisp;
    // The unit's code is translated to a list position here, whereas the encoder panel uses its
    // source code as the index directly.
    if (m_pDisplayControl)
        m_pDisplayControl->setCurrentIndex(DisplayControlIndex(code));
    if (!m_pPjLinkEdit)
        return;
    // Code 6 alone opens the address field. For any other code it is locked and emptied, so the
    // address of a unit shown before does not remain.
    if (code == 6) {
        m_pPjLinkEdit->SetReadOnly(FALSE);
        SetEditText(m_pPjLinkEdit, device.OwnIo.DispIP);
    } else {
        m_pPjLinkEdit->SetReadOnly(TRUE);
        SetEditText(m_pPjLinkEdit, CString());
    }
}
