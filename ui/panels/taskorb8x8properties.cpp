#include "ui/panels/taskorb8x8properties.h"

#include <QComboBox>
#include <QLineEdit>

#include <climits>

#include "common/addresshelpers.h"
#include "device/switcherpanelcommands.h"
#include "platform/qt/qtconvert.h"
#include "ui/ionamechange.h"

using platform::qt::CXTPTaskPanelGroup;
using platform::qt::FromQString;

namespace {

using O = CTaskORB8x8Properties;

const SwitcherInfoRow Versions[] = {{u"F/W Version:", &CSDevice::MainVersion},
                                    {u"F/W Release Date:", &CSDevice::ReleaseDate}};

const SwitcherFrameRules Orb8x8Rules{.model = u"ZV-ORB8x8", .versions = Versions, .firmwareGroup = true};

// An expansion value: any number from 0 up, kept while the unit answers from
// its bootloader (nothing is written then anyway).
constexpr PanelField Expansion(int id, const char16_t* caption, int CSDevice::*reported, int CSDevice::*edited,
                               McSetting written)
{
    return WrittenAs({.id = id, .caption = caption, .kind = PanelFieldKind::Bounded, .maxNumber = INT_MAX,
                      .reportedAt = {.member = reported}, .workingAt = {.member = edited},
                      .options = FIELD_DIGITS_ONLY, .boot = RowBoot::Handled},
                     written);
}

// The audio type of input 1..8, queued as controller operation 100 at once.
constexpr PanelField AudioType(int input)
{
    return {.id = CSwitcherInputsTaskPanelDlg::IDC_INPUT + input - 1, .caption = u"", .kind = PanelFieldKind::Choice,
            .index = input - 1, .reportedAt = {.switchPorts = &CSDevice::Sw_Balanced},
            .sender = {.how = RowSend::Link, .link = &CDeviceLink::QueueOperation100, .parameter = input - 1}};
}

}  // namespace

const PanelField CTaskORB8x8Properties::ExpansionRows[] = {
    Expansion(O::IDC_NUMBER_OF_INPUTS, u"Number of Inputs:", &CSDevice::ExpInputsNum, &CSDevice::NewExpInputsNum,
              McSetting::ExpInputs),
    Expansion(O::IDC_NUMBER_OF_OUTPUTS, u"Number of Outputs:", &CSDevice::ExpOutputsNum, &CSDevice::NewExpOutputsNum,
              McSetting::ExpOutputs),
    Expansion(O::IDC_UNIT_EXPANSION, u"Unit Expantion Number:", &CSDevice::ExpDevicesNum, &CSDevice::NewExpDevicesNum,
              McSetting::ExpDevices),
    Expansion(O::IDC_SYSTEM_ADDRESS, u"System Address:", &CSDevice::SystemID, &CSDevice::NewSystemID,
              McSetting::SystemId),
};

const PanelField CTaskORB8x8Properties::AudioTypeRows[] = {AudioType(1), AudioType(2), AudioType(3), AudioType(4),
                                                           AudioType(5), AudioType(6), AudioType(7), AudioType(8)};

const PanelField CTaskORB8x8Properties::Rs232ModeRow{.id = 0, .caption = u"", .kind = PanelFieldKind::Bounded,
                                                     .maxNumber = INT_MAX, .reportedAt = {.member = &CSDevice::RcValue},
                                                     .workingAt = {.member = &CSDevice::NewRcValue},
                                                     .options = FIELD_HIDDEN};

CTaskORB8x8Properties::CTaskORB8x8Properties() : CSwitcherPanelFrame(TaskPanelOwner::ORB8x8, Orb8x8Rules)
{
    TakeTaskPanelRoles(TaskPanelRolesOf(*this));
}

void CTaskORB8x8Properties::BuildModelGroups()
{
    CXTPTaskPanelGroup* io = AddGroup(u"Inputs/Outputs Settings", GroupStart::Collapsed);
    m_wndInputs.Create(CSwitcherInputsTaskPanelDlg::IDD, &m_wndTaskPanel);
    m_wndInputs.m_nIndex = 0;
    m_wndInputs.SetOwner(GetOwnerSlot(), this);
    m_wndInputs.AddToGroup(io);
    for (const PanelField& row : AudioTypeRows)
        AttachField(row, m_wndInputs.GetDlgItemAs<QWidget>(row.id));
    AddButton(io, IDC_CHANGE_IO_NAME, u"Change Input/Output Name");

    AddFields(AddGroup(u"Matrix Expantion", GroupStart::Collapsed), ExpansionRows);
    AttachField(Rs232ModeRow, nullptr);
}

void CTaskORB8x8Properties::ShowAudioType(int input)
{
    // A stored type outside 1..4 leaves the list as it is.
    if (const CSDevice* d = GetDevice())
        m_wndInputs.SelectAudioType(input - 1, d->Sw_Balanced[input - 1]);
}

void CTaskORB8x8Properties::OnBindModel(CSDevice& device)
{
    (void)device;
    for (int input = 1; input <= CSwitcherInputsTaskPanelDlg::INPUTS; ++input)
        ShowAudioType(input);
}

// ---- the expansion values ------------------------------------------------------------

// A text that does not start with a number shows the stored value again;
// any number from 0 up becomes the edited value (0 included: the system
// address 0 is a unit without an address).
void CTaskORB8x8Properties::ExpansionChanged(int id)
{
    CSDevice* device = GetDevice();
    if (!device || !IsFieldEditable(id) || !GetFieldEdit(id))
        return;
    const CString text = FromQString(GetFieldEdit(id)->text());
    const int number = ParseLeadingInt(text);
    for (const PanelField& row : ExpansionRows) {
        if (row.id != id)
            continue;
        int& edited = device->*row.workingAt.member;
        if (number < 0)
            edited = device->*row.reportedAt.member;  // the stored value comes back
        else if (number == edited)
            break;
        else
            edited = number;
        ShowRow(id);
    }
    CheckModified();
}

void CTaskORB8x8Properties::OnNumberOfInputsChanged() { ExpansionChanged(IDC_NUMBER_OF_INPUTS); }
void CTaskORB8x8Properties::OnNumberOfOutputsChanged() { ExpansionChanged(IDC_NUMBER_OF_OUTPUTS); }
void CTaskORB8x8Properties::OnUnitExpansionChanged() { ExpansionChanged(IDC_UNIT_EXPANSION); }
void CTaskORB8x8Properties::OnSystemAddressChanged() { ExpansionChanged(IDC_SYSTEM_ADDRESS); }

// ---- the inputs and their names ------------------------------------------------------

void CTaskORB8x8Properties::SetInputAudioType(int index, int input, int value)
{
    (void)index;
    CSDevice* d = GetDevice();
    if (!d || input < 1 || input > CSwitcherInputsTaskPanelDlg::INPUTS || value == d->Sw_Balanced[input - 1])
        return;
    // Nothing goes to a unit in its bootloader; a missing or busy link says
    // so. Either way the list shows the stored type again.
    if (IsBootloaderMode() || !LinkTakesSettingOrTell()) {
        ShowAudioType(input);
        return;
    }
    // The list's row sends it at once (stored once queued, never marked).
    CommitRowValue(AudioTypeRows[input - 1].id, input - 1, value);
}

void CTaskORB8x8Properties::OnChangeIoName()
{
    ::OnChangeOrb8x8IoName(GetDevice(), m_nLastIoEntry);
}
