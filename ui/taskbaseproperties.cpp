/*
 * Builds a two-group panel from shared field definitions and settles which rows can be edited.
 * BuildGroups lays out the rows, OnBindDevice adapts the caption and the MAC row to the device,
 * and IsFieldWritten maps a row's id to a setting that DeviceController may write for that device
 * type.
 */
#include "ui/taskbaseproperties.h"

#include "comm/mc_controller.h"
#include "device/neighbours/devicesessionroles.h"

void CTaskBaseProperties::BuildGroups()
{
    m_pInfoGroup = AddGroup(u"Device Information", GroupStart::Fixed);
    AddField(m_pInfoGroup, PanelFields::Name);
    AddInfoField(m_pInfoGroup, u"Main F/W Version:", &CSDevice::MainVersion);
    auto* net = AddGroup(u"Network Settings", GroupStart::Expanded);
    AddField(net, PanelFields::Mac, FIELD_READONLY);
    AddField(net, PanelFields::Ip);
    AddField(net, PanelFields::Mask);
    AddField(net, PanelFields::Gateway);
    AddField(net, PanelFields::Port);
}

void CTaskBaseProperties::OnBindDevice(CSDevice& device)
{
    if (m_pInfoGroup)
        m_pInfoGroup->SetCaption(device.ModelName + u" Information");
    // The MAC address is the unit's identity: only the service mode edits it.
    const bool service = device.Owner && device.Owner->LogSwitches().IsServiceMode();
    // Editing needs both service mode and a device type whose MAC is written; in bootloader mode
    // the edit's state is left alone here.
    if (CColorEdit* mac = GetFieldEdit(PanelFields::Mac.id); mac && !IsBootloaderMode())
        mac->SetReadOnly(service && IsFieldWritten(device, PanelFields::Mac.id) ? FALSE : TRUE);
}

bool CTaskBaseProperties::IsFieldWritten(const CSDevice& device, int id) const
{
    using Setting = DeviceController::WrittenSetting;
    if (!m_bWritten)
        return false;
    // Address, mask and gateway share one setting, so they are editable together or not at all.
    // Ids outside this mapping count as written.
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
