// What the pane views' roles ask of the window: the frame's commands, the
// device context, the project and the edit focus (the objects they work on
// are handed to them when the frame makes them).
#pragma once

#include "platform/types.h"

class CDeviceSessionRoles;
class ControlSystemProject;
struct CCmdUI;

class CPaneHostNeeds {
public:
    virtual bool OnCmdMsg(UINT id) = 0;
    virtual void OnUpdateCmdUI(CCmdUI& cmd) = 0;
    virtual void UpdateAllCommandUI() = 0;
    virtual CDeviceSessionRoles* DeviceOwner() = 0;
    // The control-system project (null while none is open).
    virtual ControlSystemProject* Project() = 0;
    // A text box of the program's edit class takes or leaves the focus.
    virtual void SetEditFocus(bool on) = 0;

protected:
    ~CPaneHostNeeds() = default;
};
