/*
 * Shows a single address edit in place of a real properties panel; SetDevice only copies text into
 * it and never calls the base class.
 */
#include "ui/panels/taskemptyproperties.h"

#include <QLineEdit>

#include "platform/qt/qtconvert.h"

CTaskEmptyProperties::CTaskEmptyProperties() : CPropPanel(NO_TASK_PANEL_OWNER) {}

void CTaskEmptyProperties::BuildGroups()
{
    platform::qt::CXTPTaskPanelGroup* group = AddGroup(u"Device Information.", GroupStart::Fixed);
    group->AddTextItem(u"IP Address:");
    m_pIpEdit = new QLineEdit(&m_wndTaskPanel);
    m_pIpEdit->setMinimumHeight(PANEL_CONTROL_HEIGHT);
    group->AddControlItem(m_pIpEdit, PanelFields::Ip.id);
}

void CTaskEmptyProperties::SetDevice(CSDevice* device)
{
    // The edit exists only after BuildGroups; an earlier call does nothing.
    if (m_pIpEdit)
        m_pIpEdit->setText(device ? platform::qt::ToQString(device->NewMainIPAddress) : QString());
}
