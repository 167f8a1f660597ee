// The device's side of its controller GUI: the project it owns and the GUI
// its replies refresh.
#include "device/csdevice.h"

#include <utility>

#include "device/neighbours/devicesessionroles.h"
#include "device/deviceguipages.h"

void CSDevice::SetLinkGui(std::unique_ptr<CLinkUnitGui> gui)
{
    m_linkGui = std::move(gui);
}

void CSDevice::DeleteGuiProject()
{
    CDeviceGuiPages* pages = Project;
    if (!pages)
        return;
    Project = nullptr;
    // The canvas that shows it is the one of the frame it was made with.
    if (CDeviceSessionRoles* roles = pages->GetOwner())
        roles->Canvas().OnGuiProjectDeleted(pages);
    if (Owner && Owner != pages->GetOwner())
        Owner->Canvas().OnGuiProjectDeleted(pages);
    delete pages;
}
