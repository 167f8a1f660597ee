// The video-wall page of the switcher systems' GUIs: the preview images of
// inputs and outputs.
#include "gui/generated/controllergui.h"

#include "device/csdevice.h"
#include "gui/deviceproject.h"

namespace {

const CString kMainPage = u"Main_Page";
const CString kWallPage = u"VideoWall_Page";

}  // namespace

void CControllerGui::SetPreviewImage(const CString& element, const CString& image)
{
    // The project is looked up on each call; a device without one has no image to change.
    CDeviceProject* project = GuiProjectOf(m_device);
    if (!project)
        return;
    // The same element name is written on both sub-pages, which are separate elements.
    project->SetElementProperty(0, kMainPage, u"Switcher_Page", CString(), element, u"new_value", image);
    project->SetElementProperty(0, kMainPage, kWallPage, CString(), element, u"new_value", image);
}

void CControllerGui::SetVideoWallPreviewImage(const CString& element, const CString& image)
{
    CDeviceProject* project = GuiProjectOf(m_device);
    if (!project)
        return;
    // An element of that name on "Switcher_Page" keeps the picture it has.
    project->SetElementProperty(0, kMainPage, kWallPage, CString(), element, u"new_value", image);
}
