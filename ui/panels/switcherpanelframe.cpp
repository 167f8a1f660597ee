/*
 * Builds the groups that switcher panels have in common, steered by a set of rules, and shows a
 * device in them. BuildGroups must run before OnBindDevice, which uses the controls it made; the
 * optional ones stay null when the rules leave them out and are tested before use. Both methods
 * end by calling the derived panel's hook, so the model's own groups come after the shared ones.
 * The remaining methods decide which rows are written, check the link before a command goes out,
 * and attach name rows for derived panels.
 */
#include "ui/panels/switcherpanelframe.h"

#include <QCheckBox>
#include <QLineEdit>

#include "comm/mc_controller.h"
#include "device/devicefirmware.h"
#include "device/neighbours/devicesessionroles.h"
#include "device/neighbours/deviceui.h"
#include "platform/qt/qtconvert.h"

using platform::qt::CXTPTaskPanelGroup;

namespace {

constexpr int SWITCHER_PORT_MAX = 65535;

// Handed to the MAC row as its test for being editable; a device without an owner is not in
// service mode.
bool InServiceMode(const CSDevice& d) { return d.Owner && d.Owner->LogSwitches().IsServiceMode(); }

// Works on a copy of the shared field description, so the change for one model does not reach
// other panels.
PanelField MacRow(SwitcherMac rule)
{
    PanelField mac = PanelFields::Mac;
    switch (rule) {
    case SwitcherMac::Editable: break;
    case SwitcherMac::ServiceMode: mac.editable = InServiceMode; break;
    // A MAC that cannot be edited is never a change.
    case SwitcherMac::ReadOnly: mac.options |= FIELD_READONLY | FIELD_NOT_COMPARED; break;
    }
    return mac;
}

}  // namespace

CSwitcherPanelFrame::CSwitcherPanelFrame(TaskPanelOwner slot, const SwitcherFrameRules& rules)
    : CPropPanel(slot, rules.macCompare), m_rules(rules)
{
    TakeTaskPanelRoles(TaskPanelRolesOf(*this));
}

void CSwitcherPanelFrame::BuildGroups()
{
    m_pInfoGroup = AddGroup(CString(m_rules.model) + u" Information", GroupStart::Fixed);
    // The name row depends on nameAndNetwork, while the version rows below are added regardless. A
    // read-only name is also left out of the comparison, so it never counts as an edit.
    if (m_rules.nameAndNetwork)
        AddField(m_pInfoGroup, m_rules.nameReadOnly ? WithOptions(PanelFields::Name, FIELD_READONLY | FIELD_NOT_COMPARED)
                                                    : PanelFields::Name);
    for (const SwitcherInfoRow& row : m_rules.versions)
        AddInfoField(m_pInfoGroup, row.caption, row.value);

    if (m_rules.firmwareGroup)
        m_pFirmwareFile = AddFirmwareUpdateGroup(m_wndFile, IDC_FIRMWARE_FILE);

    // Both flags are needed: with nameAndNetwork off there is no network group, whatever
    // networkGroup says.
    if (m_rules.networkGroup && m_rules.nameAndNetwork) {
        m_pNetworkGroup = AddGroup(u"Network Settings", GroupStart::Expanded);
        AddField(m_pNetworkGroup, MacRow(m_rules.mac));
        if (m_rules.dhcpBox) {
            m_pDhcp = new QCheckBox(QStringLiteral("  DHCP"), &m_wndTaskPanel);
            m_pDhcp->resize(0, PANEL_CONTROL_HEIGHT);
            m_pDhcp->setMinimumHeight(PANEL_CONTROL_HEIGHT);
            m_pDhcp->setEnabled(false);
            m_pNetworkGroup->AddControlItem(m_pDhcp, IDC_DHCP);
        }
        // A half-typed address is never completed with zeros and written.
        AddField(m_pNetworkGroup, PanelFields::Ip, FIELD_ADDRESS_WHOLE_ON_LEAVE);
        AddField(m_pNetworkGroup, PanelFields::Mask, FIELD_ADDRESS_WHOLE_ON_LEAVE);
        AddField(m_pNetworkGroup, PanelFields::Gateway, FIELD_ADDRESS_WHOLE_ON_LEAVE);
        // A port the unit can take: 1..65535.
        PanelField port = PanelFields::Port;
        // Set on a local copy, before the row is added, so the limit holds for this panel's port
        // row.
        port.maxNumber = SWITCHER_PORT_MAX;
        AddField(m_pNetworkGroup, m_rules.portReadOnly ? WithOptions(port, FIELD_READONLY) : port);
    }

    // Comes last, so the model's groups stand below the shared ones and may rely on them.
    BuildModelGroups();
}

void CSwitcherPanelFrame::OnBindDevice(CSDevice& device)
{
    m_pInfoGroup->SetCaption(InfoCaption(device));
    // Null when the rules ask for no DHCP box. The reset on each bind keeps a state from the
    // previously shown unit from staying.
    if (m_pDhcp) {
        m_pDhcp->setChecked(false);
        m_pDhcp->setEnabled(false);
    }
    // A pending name stays marked when the unit is shown again (the row
    // template whitens the name as it makes it editable).
    if (!IsBootloaderMode() && !m_rules.nameReadOnly && m_rules.nameAndNetwork)
        ShowRow(PanelFields::Name.id);
    if (m_pFirmwareFile) {
        // The firmware the main frame holds for the model, then its texts.
        CDeviceFirmware(device).ReadFirmwareDescriptor();
        ShowInfoFields(device);
        m_pFirmwareFile->setText(platform::qt::ToQString(device.FirmwareFile));
    }
    // Runs once the shared rows show the new device.
    OnBindModel(device);
}

// Translates a row's id into the kind of setting the controller knows, then asks whether this
// device type writes it. IP, mask and gateway share one kind, so they are written or left out
// together. Rows not named here count as written.
bool CSwitcherPanelFrame::IsFieldWritten(const CSDevice& device, int id) const
{
    using Setting = DeviceController::WrittenSetting;
    Setting setting;
    if (id == PanelFields::Name.id)
        setting = Setting::Name;
    else if (id == PanelFields::Mac.id)
        setting = Setting::Mac;
    else if (id == PanelFields::Ip.id || id == PanelFields::Mask.id || id == PanelFields::Gateway.id)
        setting = Setting::Address;
    else if (id == PanelFields::Port.id)
        setting = Setting::Port;
    else
        return true;
    return DeviceController::WritesSetting(device.DeviceType, setting);
}

CString CSwitcherPanelFrame::InfoCaption(const CSDevice& device) const
{
    // The unit's own model name wins; the name from the rules fills in while the unit has none.
    const CString model = device.ModelName.IsEmpty() ? CString(m_rules.model) : device.ModelName;
    return model + u" Information";
}

CString CSwitcherPanelFrame::FirmwareDialogTitle() const
{
    if (m_rules.firmwareTitle)
        return CString(m_rules.firmwareTitle);
    return u"Select " + CString(m_rules.model) + u"Firmware";
}

// Index 0 with a device fetches the descriptor for that device's variant; another index, or no
// device, goes to the base class.
void CSwitcherPanelFrame::OnWebFirmware(int index)
{
    CSDevice* d = GetDevice();
    if (d && index == 0)
        CDeviceFirmware(*d).DownloadFirmwareDescriptor(FirmwareVariant(*d));
    else
        CPropPanel::OnWebFirmware(index);
}

// The tests run from left to right and stop at the first failure, so nothing is sent unless a
// device is shown and the line is free. True means the send itself succeeded too.
bool CSwitcherPanelFrame::SendCommandOrTell(const CString& command)
{
    return GetDevice() && LineFreeOrTell() && SendDeviceCommandOrTell(command);
}

bool CSwitcherPanelFrame::LinkTakesSettingOrTell() const
{
    // A device without a controller is reported here and ends the check. With no device at all,
    // the decision is left to LinkReadyOrTell.
    const CSDevice* d = GetDevice();
    if (d && !d->Controller) {
        // The device's busy check is silent without a link at all.
        DeviceUi().MessageBox(SETTING_NOT_SENT_MESSAGE, MB_OK | MB_ICONWARNING);
        return false;
    }
    return LinkReadyOrTell();
}

// The names dialog must have been created already, with 2 * count consecutive control ids starting
// at firstId: inputs first, then outputs.
void CSwitcherPanelFrame::AttachNameRows(platform::qt::CDialog& names, int firstId, int count)
{
    for (int k = 0; k < 2 * count; ++k) {
        // With a count of 4, k = 5 is an output with index 1, on control firstId + 5.
        const bool output = k >= count;
        // The row reads its text from the Name field of the matching table, at the index counted
        // within that side.
        PanelField row{.id = firstId + k, .caption = u"", .kind = PanelFieldKind::Name,
                       .index = output ? k - count : k,
                       .reportedAt = {.table = output ? &CSDevice::Outputs : &CSDevice::Inputs,
                                      .tableText = &IODeviceInfo::Name},
                       .sender = {.how = RowSend::Kept}};
        AttachField(row, names.GetDlgItem(row.id), FIELD_EDITED_IN_CONTROL);
    }
}
