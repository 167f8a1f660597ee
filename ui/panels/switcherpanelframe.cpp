#include "ui/panels/switcherpanelframe.h"

#include <QLineEdit>

#include "comm/mc_controller.h"
#include "device/neighbours/deviceownerframe.h"
#include "device/neighbours/deviceui.h"
#include "platform/qt/qtconvert.h"

using platform::qt::CXTPTaskPanelGroup;

namespace {

bool InServiceMode(const CSDevice& d) { return d.OwnerFrame && d.OwnerFrame->IsServiceMode(); }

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
    : CPropPanel(slot, MacCompare::Text), m_rules(rules)
{
}

void CSwitcherPanelFrame::BuildGroups()
{
    m_pInfoGroup = AddGroup(CString(m_rules.model) + u" Information", GroupStart::Fixed);
    AddField(m_pInfoGroup, m_rules.nameReadOnly ? WithOptions(PanelFields::Name, FIELD_READONLY | FIELD_NOT_COMPARED)
                                                : PanelFields::Name);
    for (const SwitcherInfoRow& row : m_rules.versions)
        AddInfoField(m_pInfoGroup, row.caption, row.value);

    if (m_rules.firmwareGroup)
        m_pFirmwareFile = AddFirmwareUpdateGroup(m_wndFile, IDC_FIRMWARE_FILE);

    if (m_rules.networkGroup) {
        m_pNetworkGroup = AddGroup(u"Network Settings", GroupStart::Expanded);
        AddField(m_pNetworkGroup, MacRow(m_rules.mac));
        AddField(m_pNetworkGroup, PanelFields::Ip);
        AddField(m_pNetworkGroup, PanelFields::Mask);
        AddField(m_pNetworkGroup, PanelFields::Gateway);
        AddField(m_pNetworkGroup,
                 m_rules.portReadOnly ? WithOptions(PanelFields::Port, FIELD_READONLY) : PanelFields::Port);
    }

    BuildModelGroups();
}

void CSwitcherPanelFrame::OnBindDevice(CSDevice& device)
{
    const CString model = device.ModelName.IsEmpty() ? CString(m_rules.model) : device.ModelName;
    m_pInfoGroup->SetCaption(model + u" Information");
    // A pending name stays marked when the unit is shown again (the row
    // template whitens the name as it makes it editable).
    if (!IsBootloaderMode() && !m_rules.nameReadOnly)
        ShowRow(PanelFields::Name.id);
    if (m_pFirmwareFile) {
        // The firmware the main frame holds for the model, then its texts.
        device.ReadFirmwareDescriptor();
        ShowInfoFields(device);
        m_pFirmwareFile->setText(platform::qt::ToQString(device.FirmwareFile));
    }
    OnBindModel(device);
}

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

CString CSwitcherPanelFrame::FirmwareDialogTitle() const
{
    return u"Select " + CString(m_rules.model) + u"Firmware";
}

bool CSwitcherPanelFrame::LinkTakesSettingOrTell() const
{
    const CSDevice* d = GetDevice();
    if (d && !d->Controller) {
        // The device's busy check is silent without a link at all.
        DeviceUi().MessageBox(SETTING_NOT_SENT_MESSAGE, MB_OK | MB_ICONWARNING);
        return false;
    }
    return LinkReadyOrTell();
}
