// The video-wall page of the switcher systems' GUIs: the preview images of
// inputs and outputs.
#include "device/csdevice.h"
#include "gui/deviceproject.h"

namespace {

const CString kMainPage = u"Main_Page";
const CString kWallPage = u"VideoWall_Page";

}  // namespace

void CSDevice::SetPreviewImage(const CString& element, const CString& image)
{
    if (!Project)
        return;
    Project->SetElementProperty(0, kMainPage, u"Switcher_Page", CString(), element, u"new_value", image);
    Project->SetElementProperty(0, kMainPage, kWallPage, CString(), element, u"new_value", image);
}

void CSDevice::SetVideoWallPreviewImage(const CString& element, const CString& image)
{
    if (!Project)
        return;
    Project->SetElementProperty(0, kMainPage, kWallPage, CString(), element, u"new_value", image);
}
