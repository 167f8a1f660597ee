// The device's side of its controller GUI: the project it owns.
#include "device/csdevice.h"

#include "device/neighbours/devicesessionroles.h"
#include "device/deviceguipages.h"

void CSDevice::DeleteGuiProject()
{
    CDeviceProject* project = Project;
    if (!project)
        return;
    Project = nullptr;
    CDeviceGuiPages* pages = GuiPagesOf(project);
    // The canvas that shows it is the one of the frame it was made with.
    if (CDeviceSessionRoles* roles = pages->GetOwner())
        roles->Canvas().OnGuiProjectDeleted(project);
    if (Owner && Owner != pages->GetOwner())
        Owner->Canvas().OnGuiProjectDeleted(project);
    delete pages;
}
