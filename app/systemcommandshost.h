// What the AV-over-IP system commands ask of the window: the device context
// and window, the session with its host and the frame's timers, the system
// files, the devices and IP system panes, the I/O link commands, the
// command buttons and the dialogs' parent.
#pragma once

#include "platform/types.h"

class CDeviceSessionRoles;
class QAction;
class QWidget;
namespace platform {
}

class CSystemCommandsHost {
public:
    virtual CDeviceSessionRoles* DeviceOwner() = 0;
    // The session's window work (the system download's host).
    // The wait cursor and the controller GUI.
    // The frame's timers by key.
    virtual QAction* FindAction(UINT id) const = 0;
    virtual void CheckCommand(UINT id, bool checked) = 0;
    // The window: the dialogs' parent.
    virtual QWidget& Window() = 0;

protected:
    ~CSystemCommandsHost() = default;
};
