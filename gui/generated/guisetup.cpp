// Adapts a freshly loaded controller GUI template to its device.
#include "device/csdevice.h"
#include "gui/deviceproject.h"
#include "gui/generated/guisetup4k.h"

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
