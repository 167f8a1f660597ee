/*
 * Builds the encoder's settings panel from group builders inherited from the decoder panel plus
 * its own source-control, EDID and video/audio groups. BuildGroups creates the controls and keeps
 * pointers to them; BindDevice later writes a CSDevice's values into those controls, so building
 * has to come first. Edits travel the other way through the Apply methods, which hand row tables
 * or a decoder number to inherited senders.
 */
#include "ui/panels/tasknx470txproperties.h"

#include <QComboBox>

#include "dialogs/dataexchange.h"

using platform::qt::CXTPTaskPanelGroup;

namespace {

using VAS = CNX470VASTaskPanelDlg;

// The edit the encoder's video/audio sub-dialog shows the audio type in.
constexpr int VA_AUDIO_TYPE = VAS::IDC_SWITCH_INPUT_ID;
// This is the unit's stored AType code, not a list position: External is code 2 but sits at
// position 1 of the audio source list.
constexpr int AUDIO_TYPE_EXTERNAL = 2;

// The order is part of the data: BindDevice uses the device's CtrlDisp as the position, so 2
// selects "IR Comcast Xfinity" and 12 the last entry. Inserting or sorting entries would shift the
// meaning of stored codes.
const char16_t* const SourceControlEntries[CTaskNX470TXProperties::SOURCE_CONTROL_ENTRIES] = {
    u"Disabled",        u"IR DirecTV",  u"IR Comcast Xfinity", u"IR Cisco HD Explorer", u"IR Arris DCX",
    u"IR Motorola QIP", u"IR Sky Q",    u"IR AppleTV",         u"IR Roku",              u"IR Dish VIP",
    u"IR Cisco DTA",    u"IR Arris VMS", u"IR Videotron",
};

// The audio format the unit reports, as the "Audio Type:" edit shows it.
const char16_t* AudioFormatText(int format)
{
    // Code 0 and unlisted codes such as 5 both read "None", so the edit does not tell them apart.
    switch (format) {
    case 1: return u"2ch PCM";
    case 2: return u"Dolby";
    case 3: return u"DTS";
    case 4: return u"HD Audio";
    default: return u"None";
    }
}

void CheckBox(platform::qt::CDialog& dlg, int id, bool checked)
{
    dlg.CheckDlgButton(id, checked ? BST_CHECKED : BST_UNCHECKED);
}

}  // namespace

CTaskNX470TXProperties::CTaskNX470TXProperties() : CTaskNX470RXProperties(TaskPanelOwner::NX470TX, false) {}

// The pointers are filled by BuildGroups. A new group that needs the unit's normal firmware has to
// be listed here as well.
std::vector<CXTPTaskPanelGroup*> CTaskNX470TXProperties::GetNormalStateGroups() const
{
    // Besides the source control and control-port groups, the groups the
    // bootloader cannot serve are hidden, as on the decoder panel.
    return {m_head.videoFirmware, m_pSourceGroup,    m_net.video,      m_pEdidGroup,  m_ports[0].group,
            m_ports[1].group,     m_ports[2].group, m_pVideoAudioGroup, m_pSwitchGroup};
}

// ---- building --------------------------------------------------------------------

void CTaskNX470TXProperties::BuildGroups()
{
    m_head = BuildHeadGroups(u"ZV-NX470ENC Information", IDENTITY_ROWS, u"  ");
    BuildSourceControlGroup();
    m_net = BuildNetworkGroups();
    BuildEdidGroup();
    // GetNormalStateGroups names the port groups 0 to 2 one by one, so a changed port count has to
    // be followed there.
    for (int i = 0; i < AVOIP_CONTROL_PORTS; ++i)
        BuildPortGroup(i);
    BuildVideoAudioGroup();
    BuildSwitchGroup();
}

void CTaskNX470TXProperties::BuildSourceControlGroup()
{
    m_pSourceGroup = AddGroup(u"Source Control Settings", GroupStart::Expanded);
    m_pSourceGroup->AddTextItem(u"Source and Type of control:");
    // The list is kept in the inherited m_pDisplayControl, the slot for the decoder panel's
    // display control; this class declares no combo pointer of its own.
    m_pDisplayControl = AddCombo(m_pSourceGroup, IDC_SOURCE_CONTROL, {});
    for (const char16_t* entry : SourceControlEntries)
        m_pDisplayControl->addItem(QString::fromUtf16(entry));
    m_pDisplayControl->setCurrentIndex(0);
}

void CTaskNX470TXProperties::BuildEdidGroup()
{
    m_pEdidGroup = AddGroup(u"EDID Settings", GroupStart::Collapsed);
    m_wndEdid.Create(CZVNX470EDIDTaskPanelDlg::IDD, &m_wndTaskPanel);
    m_wndEdid.SetIndex(0);
    m_wndEdid.SetOwner(GetOwnerSlot(), this);
    m_wndEdid.AddToGroup(m_pEdidGroup);
}

void CTaskNX470TXProperties::BuildVideoAudioGroup()
{
    m_pVideoAudioGroup = AddGroup(u"Video/Audio Settings", GroupStart::Collapsed);
    CNX470VASTaskPanelDlg& va = m_wndVideoAudio;
    // The sub-dialog must exist before the calls below, which relabel, disable, hide and look up
    // its controls by ID.
    va.Create(VAS::IDD_ENCODER, &m_wndTaskPanel);
    va.m_nIndex = 0;
    va.SetOwner(GetOwnerSlot(), this);
    va.AddToGroup(m_pVideoAudioGroup);
    va.SetDlgItemText(VAS::IDC_LABEL_AUDIO_SOURCE, u"Audio Source:");
    va.SetDlgItemText(VAS::IDC_LABEL_SWITCH_INPUT_ID, u"Audio Type:");
    va.EnableDlgItem(VA_AUDIO_TYPE, FALSE);
    va.ShowDlgItem(VAS::IDC_VIDEO_MUTE, FALSE);
    if (auto* source = va.GetDlgItemAs<QComboBox>(VAS::IDC_AUDIO_SOURCE)) {
        source->clear();
        source->addItems({QStringLiteral("HDMI"), QStringLiteral("External")});
        source->setCurrentIndex(0);
    }
    // ApplyVideoAudioSettings walks these same two tables, so a row table added in one place
    // belongs in the other too.
    AttachPassRows(SHOWN_BOXES);
    AttachPassRows(ENCODER_AUDIO_ROWS);
    AddSpacer(m_pVideoAudioGroup);
    AddPushButton(m_pVideoAudioGroup, IDC_APPLY_VIDEO_AUDIO, u"Apply Video/Audio");
}

// ---- binding ---------------------------------------------------------------------

void CTaskNX470TXProperties::BindDevice(CSDevice& device)
{
    ShowModelCaption(device, device.DeviceType == AVOIP_NX470_TX2_TYPE, u"ENC");
    BindServiceState(device);
    // The bootloader path returns before the EDID, source-control and video/audio controls are
    // filled, so they keep their earlier contents until a bind in normal mode.
    if (IsBootloaderMode()) {
        ShowBootloaderState(device);
        CheckModified();
        return;
    }
    ShowNormalState(device);
    FillEdid(device);
    // The source-control code is the entry's index; any other leaves no entry chosen.
    const int source = device.OwnIo.CtrlDisp;
    m_pDisplayControl->setCurrentIndex(source >= 0 && source < SOURCE_CONTROL_ENTRIES ? source : -1);
    FillVideoAudio(device);
    ShowFirmwareTexts(device);
    OnBindDevice(device);
    CheckModified();
}

void CTaskNX470TXProperties::FillEdid(const CSDevice& device)
{
    m_wndEdid.m_nDecoder = device.Sw_EDID[0];
    DdxWriteInt(m_wndEdid, CZVNX470EDIDTaskPanelDlg::IDC_DECODER, m_wndEdid.m_nDecoder);
}

void CTaskNX470TXProperties::FillVideoAudio(const CSDevice& d)
{
    CNX470VASTaskPanelDlg& va = m_wndVideoAudio;
    const IODeviceInfo& own = d.OwnIo;
    CheckBox(va, VAS::IDC_OUTPUT_ON, own.Enable != 0);
    // The box stays disabled but is still checked from the unit's value, so here it only reports a
    // state.
    va.EnableDlgItem(VAS::IDC_HPD, FALSE);
    CheckBox(va, VAS::IDC_HPD, own.HPD != 0);
    CheckBox(va, VAS::IDC_HDCP, own.HDCP != 0);
    va.SetDlgItemText(VA_AUDIO_TYPE, AudioFormatText(own.AFormat));

    if (auto* source = va.GetDlgItemAs<QComboBox>(VAS::IDC_AUDIO_SOURCE)) {
        // The list is rebuilt on each bind because one combo serves both variants: with
        // SpecControl 1 it offers HDMI alone, otherwise External is added. AType 2 then selects
        // position 1, and other codes fall back to HDMI at 0.
        source->clear();
        source->addItem(QStringLiteral("HDMI"));
        if (d.SpecControl == 1) {
            source->setCurrentIndex(0);
        } else {
            source->addItem(QStringLiteral("External"));
            source->setCurrentIndex(own.AType == AUDIO_TYPE_EXTERNAL ? 1 : 0);
        }
    }
    const std::pair<int, int> numbers[] = {
        {VAS::IDC_VOLUME, own.Volume}, {VAS::IDC_BALANCE, own.Balance}, {VAS::IDC_BASS, own.Bass},
        {VAS::IDC_MIDDLE, own.Middle}, {VAS::IDC_TREBLE, own.Treble},   {VAS::IDC_DELAY, own.LipSync},
    };
    for (const auto& [id, value] : numbers)
        va.SetDlgItemText(id, CString::Formatted(u"%d", value));
    CheckBox(va, VAS::IDC_AUDIO_MUTE, own.Mute != 0);
    // Only the value 1 checks this box, unlike the mute box, which takes any nonzero value: a Mono
    // of 2 leaves it clear.
    CheckBox(va, VAS::IDC_AUDIO_MONO, own.Mono == 1);
}

void CTaskNX470TXProperties::ApplyEdidCopy(int /*index*/, int decoder)
{
    // The panel has one EDID sub-dialog, built with index 0, so the decoder number alone
    // identifies the request.
    SendEdidCopy(decoder);
}

// The video/audio pass sends the rows of the sub-dialog that the user changed.
void CTaskNX470TXProperties::ApplyVideoAudioSettings()
{
    ApplyPassRows(SHOWN_BOXES);
    ApplyPassRows(ENCODER_AUDIO_ROWS);
}
