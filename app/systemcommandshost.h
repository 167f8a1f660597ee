// What the AV-over-IP system commands ask of the window: the device context,
// the command buttons and the dialogs' parent (the objects they work on are
// handed to them when the frame makes them).
#pragma once

#include "platform/types.h"

class CDeviceSessionRoles;
class QAction;
class QWidget;

class CSystemCommandsHost {
public:
    virtual CDeviceSessionRoles* DeviceOwner() = 0;
    virtual QAction* FindAction(UINT id) const = 0;
    virtual void CheckCommand(UINT id, bool checked) = 0;
    // The window: the dialogs' parent.
    virtual QWidget& Window() = 0;

protected:
    ~CSystemCommandsHost() = default;
};
