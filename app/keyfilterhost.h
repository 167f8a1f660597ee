// What the window's keyboard filter asks of the window: the device context,
// the project, the properties pane shown again, the frame's commands and the
// edit focus (the objects it works on are handed to it when the frame makes it).
#pragma once

#include "platform/types.h"

class CDeviceSessionRoles;
class ControlSystemProject;
class QWidget;

class CKeyFilterHost {
public:
    virtual CDeviceSessionRoles* DeviceOwner() = 0;
    // The control-system project (null while none is open).
    virtual ControlSystemProject* Project() = 0;
    // The properties pane shows the object on show again (its options changed).
    virtual void ShowCurrentObjectAgain() = 0;
    // The window whose keys pass the filter.
    virtual QWidget& Window() = 0;
    virtual bool OnCmdMsg(UINT id) = 0;
    // A text box of the program's edit class has the focus.
    virtual bool HasEditFocus() const = 0;

protected:
    ~CKeyFilterHost() = default;
};
