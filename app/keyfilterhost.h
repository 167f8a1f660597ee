// What the window's keyboard filter asks of the window: the canvas, the
// designer, the preview, the modes, the zoom, the service options, the
// session's audio endpoints, the device window's title and wait cursor, the
// frame's commands and the edit focus.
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
