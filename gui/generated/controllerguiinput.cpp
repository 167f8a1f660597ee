// A press of the generated GUI: told to the watcher, then dispatched by the
// press dispatcher (guidispatch*.cpp) when it comes from a project.
#include "gui/generated/controllerguiinput.h"

#include "device/csdevice.h"
#include "device/guieventwatcher.h"
#include "gui/deviceproject.h"
#include "gui/generated/guidispatch_internal.h"

void CControllerGuiInput::OnGuiPress(const CString& name, CDeviceProject* project)
{
    NoteGuiEvent(m_device, {CSDeviceGuiEvent::PRESS, name, {}, 0, 0, project});
    if (!project)
        return;
    GuiPress press(*this, m_device, name, project);
    DispatchGuiPress(press);
}
