// The device's side of its controller GUI: the project it owns.
#include "device/csdevice.h"

#include "device/neighbours/deviceowner.h"
#include "device/deviceguipages.h"

void CSDevice::DeleteGuiProject()
{
    CDeviceProject* project = Project;
    if (!project)
        return;
    Project = nullptr;
    CDeviceGuiPages* pages = GuiPagesOf(project);
    // The canvas that shows it is the one of the frame it was made with.
    if (CDeviceOwner* frame = pages->GetOwner())
        frame->OnGuiProjectDeleted(project);
    if (Owner && Owner != pages->GetOwner())
        Owner->OnGuiProjectDeleted(project);
    delete pages;
}
