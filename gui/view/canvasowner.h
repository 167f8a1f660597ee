// What the canvas view asks of the window that holds it: the frame's canvas
// modes and zoom, the timers it hands on, the log, the device context and
// project its GUIs run on, and the designer's role. Pure virtual: a holder
// implements all of it; a canvas without a holder does none of it.
#pragma once

#include "platform/cstring.h"
#include "platform/types.h"

class CDesignerHost;
class CDeviceSessionRoles;
class ControlSystemProject;

class CCanvasOwner {
public:
    virtual bool IsEmulationMode() const = 0;
    // The frame's canvas mode (0: none); the design view is redrawn while one is on.
    virtual int CanvasMode() const = 0;
    // The frame's zoom and fit-to-window state (`apply`: the canvas follows).
    virtual void SetZoom(int percent, int apply) = 0;
    virtual void SetFitToWindow(int fit, int apply) = 0;
    // A frame timer key the canvas's timers run for the frame.
    virtual void OnFrameTimer(UINT key) = 0;
    // A log line with its time stamp.
    virtual void LogTimed(const CString& text) = 0;
    virtual CDeviceSessionRoles* DeviceOwner() = 0;
    // The control-system project (null while none is open).
    virtual ControlSystemProject* Project() = 0;
    // The units' preview captures end (a GUI is loaded anew).
    virtual void StopPreviewCaptures() = 0;
    // The frame as the designer reaches it.
    virtual CDesignerHost& Designer() = 0;

protected:
    ~CCanvasOwner() = default;
};
