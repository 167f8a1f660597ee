#include "ui/taskbaseproperties.h"

#include "device/neighbours/deviceownerframe.h"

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
    const bool service = device.OwnerFrame && device.OwnerFrame->IsServiceMode();
    if (CColorEdit* mac = GetFieldEdit(PanelFields::Mac.id); mac && !IsBootloaderMode())
        mac->SetReadOnly(service ? FALSE : TRUE);
}
