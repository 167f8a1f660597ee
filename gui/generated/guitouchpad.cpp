// The video-wall touch pad of the generated GUI.
#include "device/csdevice.h"

// The press is only queued, with its position and project; nothing acts on it here.
void CSDevice::OnGuiImagePress(const CString& name, int x, int y, CDeviceProject* project)
{
    m_guiEvents.push_back({CSDeviceGuiEvent::IMAGE_PRESS, name, {}, x, y, project});
}

void CSDevice::OnGuiImageDrag(const CString& name, int x, int y, CDeviceProject* project)
{
    m_guiEvents.push_back({CSDeviceGuiEvent::IMAGE_DRAG, name, {}, x, y, project});
}

// The end of a drag is queued as IMAGE_POINTER, which keeps it distinct from the moves before it.
void CSDevice::OnGuiImageDragEnd(const CString& name, int x, int y, CDeviceProject* project)
{
    m_guiEvents.push_back({CSDeviceGuiEvent::IMAGE_POINTER, name, {}, x, y, project});
}
