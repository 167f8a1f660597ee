// What the AV-over-IP system commands ask of the window: the device context
// and window, the session with its host and the frame's timers, the system
// files, the devices and IP system panes, the I/O link commands, the
// command buttons and the dialogs' parent.
#pragma once

#include "platform/types.h"

class CControllerView;
class CDeviceSessionRoles;
class CDeviceWindowOwner;
class CFrameMiscCommands;
class CScanSession;
class CScanSessionHost;
class CSelectionHost;
class CSProjectView;
class CSystemFiles;
class QAction;
class QWidget;
namespace platform {
class TimerHost;
}

class CSystemCommandsHost {
public:
    virtual CDeviceSessionRoles* DeviceOwner() = 0;
    virtual CDeviceWindowOwner& DeviceWindow() = 0;
    virtual CScanSession& Session() = 0;
    // The session's window work (the system download's host).
    virtual CScanSessionHost& SessionHost() = 0;
    // The wait cursor and the controller GUI.
    virtual CSelectionHost& SelectionHost() = 0;
    // The frame's timers by key.
    virtual platform::TimerHost& FrameTimers() = 0;
    virtual CSystemFiles& SystemFiles() = 0;
    virtual CSProjectView& DevicesView() = 0;
    virtual CControllerView& IpSystemView() = 0;
    virtual CFrameMiscCommands& Commands() = 0;
    virtual QAction* FindAction(UINT id) const = 0;
    virtual void CheckCommand(UINT id, bool checked) = 0;
    // The window: the dialogs' parent.
    virtual QWidget& Window() = 0;

protected:
    ~CSystemCommandsHost() = default;
};
