// The device's side of its controller GUI: the project it owns, the least
// adaptation of a freshly loaded template and the state refresh.
#include "device/csdevice.h"

#include "device/neighbours/deviceownerframe.h"
#include "gui/deviceproject.h"

void CSDevice::SetupGuiTemplate(CDeviceProject* project)
{
    if (!project)
        return;
    // A project the device still held is not on show (the loader frees the
    // one it replaces): it goes, so that none is left without an owner.
    if (Project && Project != project)
        DeleteGuiProject();
    Project = project;
    const CString name = NewDeviceName.IsEmpty() ? DeviceName : NewDeviceName;
    Project->SetElementProperty(0, u"Main_Page", u"", u"", u"Title_Text", u"value", name);
}

void CSDevice::RefreshGui()
{
    if (!Project || !OwnerFrame)
        return;
}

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
