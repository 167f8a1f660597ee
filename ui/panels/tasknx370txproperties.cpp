/*
 * Builds the encoder panel and shows a unit in it, on the same frame and with the same port groups
 * as the decoder panel. Two controls carry another meaning here: m_pDisplayControl holds the list
 * of sources, and the switch-input field of the video/audio dialog shows the audio type. The
 * video/audio pass has only SHOWN_BOXES attached, so applying it changes nothing in the unit,
 * while the EDID copy goes out through SendEdidCopy. Binding a unit fills the panel's own groups
 * first and leaves the frame's part to the end.
 */
#include "ui/panels/tasknx370txproperties.h"

#include <QComboBox>

#include "platform/qt/xtptaskpanel.h"

using platform::qt::CXTPTaskPanelGroup;

namespace {

constexpr int IDC_SOURCE_CONTROL = 1518;
constexpr int IDC_APPLY_VIDEO_AUDIO = 1599;
constexpr int IDC_CLEAR_SWITCH = 1566;
// "Control Extension": the only control mode that uses the group IDs.
constexpr int CONTROL_EXTENSION_MODE = 4;

const char16_t* AudioFormatText(int format)
{
    switch (format) {
    case 1: return u"2ch PCM";
    case 2: return u"Dolby";
    case 3: return u"DTS";
    case 4: return u"HD Audio";
    // Format 0 and any number above 4 end here, so an unknown format shows as "None" and not as an
    // empty field.
    default: return u"None";
    }
}

}  // namespace

CTaskNX370TXProperties::CTaskNX370TXProperties()
    : CAvoipPanel(TaskPanelOwner::NX370TX, NX370_CONTROL_PORTS, false)
{
}

void CTaskNX370TXProperties::BuildGroups()
{
    // 1-3. Information, main and video firmware.
    m_pFirstGroup = BuildHeadGroups(u"ZV-NX370TX Information", NX370_IDENTITY_ROWS, u" ").info;

    // 4. Source control.
    CXTPTaskPanelGroup* source = AddGroup(u"Source Control Settings", GroupStart::Expanded);
    source->AddTextItem(u"Source and Type of control:");
    // OnBindDevice uses CtrlDisp as the index, so the order of these entries is the code table: 7
    // selects "IR AppleTV". An entry inserted in the middle would shift the meaning of every code
    // after it.
    m_pDisplayControl = AddCombo(source, IDC_SOURCE_CONTROL,
                                 {u"Disabled", u"IR DirecTV", u"IR Comcast Xfinity", u"IR Cisco HD Explorer",
                                  u"IR Arris DCX", u"IR Motorola QIP", u"IR Sky Q", u"IR AppleTV", u"IR Roku",
                                  u"IR Dish VIP", u"IR Cisco DTA", u"IR Arris VMS", u"IR Videotron"});
    m_pDisplayControl->setCurrentIndex(0);

    // 5, 6. Main and video network.
    BuildNetworkGroups();

    // 7. EDID copy: the sub-dialog alone.
    CXTPTaskPanelGroup* edid = AddGroup(u"EDID Settings", GroupStart::Collapsed);
    m_wndEdid.Create(CZVNX470EDIDTaskPanelDlg::IDD, &m_wndTaskPanel);
    m_wndEdid.SetIndex(0);
    m_wndEdid.SetOwner(TaskPanelOwner::NX370TX, this);
    m_wndEdid.AddToGroup(edid);

    // 8, 9. Control ports.
    for (int i = 0; i < NX370_CONTROL_PORTS; ++i)
        BuildPortGroup(i);

    // 10. Video and audio: edit 1338 shows the audio type.
    CXTPTaskPanelGroup* va = AddGroup(u"Video/Audio Settings", GroupStart::Collapsed);
    m_wndVideoAudio.Create(CNX370VASTaskPanelDlg::IDD_ENCODER, &m_wndTaskPanel);
    m_wndVideoAudio.m_nIndex = 0;
    m_wndVideoAudio.SetOwner(TaskPanelOwner::NX370TX, this);
    m_wndVideoAudio.AddToGroup(va);
    m_wndVideoAudio.SetDlgItemText(CNX370VASTaskPanelDlg::IDC_LABEL_SWITCH_INPUT_ID, u"Audio Type:");
    // The field is disabled because it shows a state of the unit and takes no input here.
    m_wndVideoAudio.EnableDlgItem(CNX370VASTaskPanelDlg::IDC_SWITCH_INPUT_ID, FALSE);
    // Unlike on the decoder panel, video mute stays hidden, as ShowVideoAudio here does not bring
    // it back.
    for (int id : {CNX370VASTaskPanelDlg::IDC_LABEL_DEBUGGING, CNX370VASTaskPanelDlg::IDC_VIDEO_MUTE,
                   CNX370VASTaskPanelDlg::IDC_DEBUGGING})
        m_wndVideoAudio.ShowDlgItem(id, FALSE);
    AttachPassRows(SHOWN_BOXES);
    AddSpacer(va);
    AddPushButton(va, IDC_APPLY_VIDEO_AUDIO, u"Apply Video/Audio");

    // 11. Switch configuration.
    CXTPTaskPanelGroup* sw = AddGroup(u"Switch Settings", GroupStart::Collapsed);
    AddPushButton(sw, IDC_CLEAR_SWITCH, u"Clear Switch Configuration");
    AddSwitchConfiguration(sw);
}

// ---- filling -------------------------------------------------------------------

void CTaskNX370TXProperties::OnBindDevice(CSDevice& device)
{
    // The dialog's number and its text are set together, so that the field shows the same decoder
    // number as m_nDecoder holds.
    m_wndEdid.m_nDecoder = device.Sw_EDID[0];
    m_wndEdid.SetDlgItemText(CZVNX470EDIDTaskPanelDlg::IDC_DECODER,
                             CString::Formatted(u"%d", m_wndEdid.m_nDecoder));
    // The source code is the list index itself; a code past the list selects nothing.
    const int source = device.OwnIo.CtrlDisp;
    // Codes 0 to 12 match the thirteen entries; 13 or a negative code becomes -1, which clears the
    // selection and does not leave the former unit's source on show.
    if (m_pDisplayControl)
        m_pDisplayControl->setCurrentIndex(source >= 0 && source < m_pDisplayControl->count() ? source : -1);
    for (int i = 0; i < NX370_CONTROL_PORTS; ++i) {
        ShowNx370Port(i, device);
        // The mode array is read one place further on than the port index: port 0 uses
        // NewAPIMode[1] and port 1 uses NewAPIMode[2]. The edits are set both ways, so leaving
        // mode 4 locks them again.
        const bool groups = device.NewAPIMode[i + 1] == CONTROL_EXTENSION_MODE;
        for (CColorEdit* edit : {m_ports[i].txGroup, m_ports[i].rxGroup})
            if (edit)
                edit->setEnabled(groups);
    }
    ShowVideoAudio(device);
    CAvoipPanel::OnBindDevice(device);
}

void CTaskNX370TXProperties::ShowVideoAudio(const CSDevice& device)
{
    using D = CNX370VASTaskPanelDlg;
    CNX370VASTaskPanelDlg& va = m_wndVideoAudio;
    const IODeviceInfo& own = device.OwnIo;
    va.CheckDlgButton(D::IDC_OUTPUT_ON, own.Enable != 0 ? BST_CHECKED : BST_UNCHECKED);
    // HPD is disabled on each fill and only shows the unit's value.
    va.EnableDlgItem(D::IDC_HPD, FALSE);
    va.CheckDlgButton(D::IDC_HPD, own.HPD != 0 ? BST_CHECKED : BST_UNCHECKED);
    va.CheckDlgButton(D::IDC_HDCP, own.HDCP != 0 ? BST_CHECKED : BST_UNCHECKED);
    va.SetDlgItemText(D::IDC_SWITCH_INPUT_ID, AudioFormatText(own.AFormat));
}

void CTaskNX370TXProperties::ApplyEdidCopy(int /*index*/, int decoder)
{
    // The panel creates a single EDID dialog, with index 0, so the decoder number is all that has
    // to be passed on.
    SendEdidCopy(decoder);
}

void CTaskNX370TXProperties::ApplyVideoAudioSettings()
{
    // Nothing here is sent: the unit's video/audio settings are not set from this panel.
    ApplyPassRows(SHOWN_BOXES);
}
