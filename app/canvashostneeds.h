// What the canvas's owner and designer host ask of the window: the canvas
// mode, the frame's timers, the device context and the project (the objects
// they work on are handed to them when the frame makes them).
#pragma once

#include "platform/types.h"

class CDeviceSessionRoles;
class ControlSystemProject;

class CCanvasHostNeeds {
public:
    // The frame's canvas mode (0: none).
    virtual int CanvasMode() const = 0;
    // A frame timer key the canvas's timers run for the frame.
    virtual void OnFrameTimer(UINT key) = 0;
    virtual CDeviceSessionRoles* DeviceOwner() = 0;
    // The control-system project (null while none is open).
    virtual ControlSystemProject* Project() = 0;

protected:
    ~CCanvasHostNeeds() = default;
};
