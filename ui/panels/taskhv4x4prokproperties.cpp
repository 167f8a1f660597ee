/*
 * Extends the shared quad panel with the video-wall group and shows each output's flip and bezel
 * values in it. ShowVideoWall copies the output rows into the sub-dialog's members and from there
 * to its controls; it runs at each bind and is also the redraw handed to KeepIfSent after a flip.
 * Flips go out one at a time, bezels all together, and both handlers remember the old values
 * before sending so that an unsent command can be undone in the rows.
 */
#include "ui/panels/taskhv4x4prokproperties.h"

#include "device/switcherpanelcommands.h"

namespace {

using Wall = CHV4x4ProKVideoWallTaskPanelDlg;

const SwitcherInfoRow Versions[] = {{u"Main F/W Version:", &CSDevice::MainVersion}};

// Built on the first call and kept until the program ends, so the returned reference stays valid.
const CQuadPanelFrame::QuadRules& ModelRules()
{
    static const CQuadPanelFrame::QuadRules rules{
        .frame = {.model = u"ZV-HV4x4ProK", .versions = Versions, .mac = SwitcherMac::ReadOnly,
                  .portReadOnly = true},
        .osdTemplate = CQDR4x4InputsTaskPanelDlg::IDD_VIDEO_WALL,
        .osdOfOutputs = true,
        .osd = {hv4x4prok::OnOsdSelected, hv4x4prok::OnOsdSizeSelected, hv4x4prok::OnOsdPositionXChanged,
                hv4x4prok::OnOsdPositionYChanged}};
    return rules;
}

// The bezel sides of an output row, in the order of the sub-dialog's members.
constexpr int IODeviceInfo::*kSides[] = {&IODeviceInfo::VW_MoveLeft, &IODeviceInfo::VW_MoveUp,
                                         &IODeviceInfo::VW_MoveRight, &IODeviceInfo::VW_MoveDown};

}  // namespace

CTaskHV4x4ProKProperties::CTaskHV4x4ProKProperties() : CQuadPanelFrame(TaskPanelOwner::HV4x4ProK, ModelRules()) {}

void CTaskHV4x4ProKProperties::BuildQuadGroups()
{
    // The control ids are consecutive while outputs count from 1: output 3 is IDC_NO_SIGNAL_FIRST
    // + 2.
    for (int n = 1; n <= ENTRIES; ++n)
        GetOutputsDialog().EnableDlgItem(CQDR4x4OutputsTaskPanelDlg::IDC_NO_SIGNAL_FIRST + n - 1, FALSE);
    platform::qt::CXTPTaskPanelGroup* wall = AddGroup(u"VW Settings", GroupStart::Collapsed);
    m_wndVideoWall.Create(Wall::IDD, &m_wndTaskPanel);
    m_wndVideoWall.SetOwner(GetOwnerSlot(), this);
    m_wndVideoWall.SetIndex(0);
    m_wndVideoWall.AddToGroup(wall);
}

void CTaskHV4x4ProKProperties::ShowVideoWall(const CSDevice& device)
{
    (void)device;
    for (int n = 1; n <= ENTRIES; ++n) {
        const IODeviceInfo* row = OutputRow(n);
        if (!row)
            continue;
        const size_t i = static_cast<size_t>(n - 1);
        m_wndVideoWall.m_nFlip[i] = row->VW_Rotate;
        m_wndVideoWall.m_nLeft[i] = row->VW_MoveLeft;
        m_wndVideoWall.m_nTop[i] = row->VW_MoveUp;
        m_wndVideoWall.m_nRight[i] = row->VW_MoveRight;
        m_wndVideoWall.m_nBottom[i] = row->VW_MoveDown;
    }
    // Must come before the loop below, which has the last word on the radio buttons.
    m_wndVideoWall.WriteValues();
    // A stored flip other than off or on sets neither radio of its pair.
    for (int i = 0; i < ENTRIES; ++i)
        if (m_wndVideoWall.m_nFlip[static_cast<size_t>(i)] != 0 && m_wndVideoWall.m_nFlip[static_cast<size_t>(i)] != 1) {
            m_wndVideoWall.CheckDlgButton(Wall::IDC_FLIP_ON[static_cast<size_t>(i)], 0);
            m_wndVideoWall.CheckDlgButton(Wall::IDC_FLIP_OFF[static_cast<size_t>(i)], 0);
        }
}

void CTaskHV4x4ProKProperties::OnBindQuad(CSDevice& device)
{
    ShowVideoWall(device);
}

// `n` is the output, counted from 1; a number without a row is ignored.
void CTaskHV4x4ProKProperties::OnPanelFlipClicked(int, int n, int flip)
{
    IODeviceInfo* row = OutputRow(n);
    if (!row || n > ENTRIES)
        return;
    // Read before the send, so that the old flip is still known if the command does not go out.
    const int before = row->VW_Rotate;
    const bool sent = hv4x4prok::OnPanelFlipClicked(GetDevice(), n, flip);
    // The cast is required: a pointer to a member of this class does not convert to one of the
    // base class by itself. It is valid because the object it is called on is this panel.
    KeepIfSent(sent, row->VW_Rotate, before,
               static_cast<void (CQuadPanelFrame::*)(const CSDevice&)>(&CTaskHV4x4ProKProperties::ShowVideoWall));
}

// The sixteen values the sub-dialog holds go out together. When a block
// found no route the device keeps what it had and the sub-dialog keeps what
// the user typed, so that "Apply" again sends it.
void CTaskHV4x4ProKProperties::OnBezelApply(int)
{
    CSDevice* d = GetDevice();
    if (!d)
        return;
    // Indexed by output and then by side in kSides order: the upper bezel of output 2 is
    // before[1][1]. Outputs without a row keep zeros, which are never written back, as the restore
    // skips them too.
    std::array<std::array<int, 4>, ENTRIES> before{};
    for (int n = 1; n <= ENTRIES; ++n)
        if (const IODeviceInfo* row = OutputRow(n))
            for (size_t s = 0; s < 4; ++s)
                before[static_cast<size_t>(n - 1)][s] = row->*kSides[s];
    // Left, top, right, bottom: the same order as kSides.
    const hv4x4prok::Bezels bezels{m_wndVideoWall.m_nLeft, m_wndVideoWall.m_nTop, m_wndVideoWall.m_nRight,
                                   m_wndVideoWall.m_nBottom};
    if (hv4x4prok::OnBezelApply(d, bezels))
        return;
    // Puts back all sides of every existing row, whichever of them the failed send had already
    // changed.
    for (int n = 1; n <= ENTRIES; ++n)
        if (IODeviceInfo* row = OutputRow(n))
            for (size_t s = 0; s < 4; ++s)
                row->*kSides[s] = before[static_cast<size_t>(n - 1)][s];
    TellNotSent();
}
