// The device's side of its controller GUI: the project it owns.
#include "device/csdevice.h"

#include "device/neighbours/deviceownerframe.h"
#include "gui/deviceproject.h"

void CSDevice::DeleteGuiProject()
{
    CDeviceProject* project = Project;
    if (!project)
        return;
    Project = nullptr;
    // The canvas that shows it is the one of the frame it was made with.
    if (CDeviceOwnerFrame* frame = project->m_pOwnerFrame)
        frame->OnGuiProjectDeleted(project);
    if (OwnerFrame && OwnerFrame != project->m_pOwnerFrame)
        OwnerFrame->OnGuiProjectDeleted(project);
    delete project;
}
