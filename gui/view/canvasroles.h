// What the canvas view asks of the window that holds it, split by role: the
// frame's own state, the zoom, the device window's emulation mode, the log,
// the preview captures and the designer's role. Each role is implemented by
// the object that does the work; the window hands the canvas one value of
// pointers to them.
#pragma once

#include "platform/types.h"

class CDesignerHost;
class CDeviceCanvasOwner;
class CDeviceSessionRoles;
class CLogLines;
class CPreviewCapturesOwner;
class ControlSystemProject;
class ESTextureCache;

// The frame's own state the canvas reads and the timers it runs for the frame.
class CCanvasFrameOwner {
public:
    // The frame's canvas mode (0: none); the design view is redrawn while one is on.
    virtual int CanvasMode() const = 0;
    // A frame timer key the canvas's timers run for the frame.
    virtual void OnFrameTimer(UINT key) = 0;
    // The device context the canvas's GUI projects run on.
    virtual CDeviceSessionRoles* DeviceOwner() = 0;
    // The control-system project (null while none is open).
    virtual ControlSystemProject* Project() = 0;

protected:
    ~CCanvasFrameOwner() = default;
};

// The frame's zoom and fit-to-window state (`apply`: the canvas follows).
class CCanvasZoomOwner {
public:
    virtual void SetZoom(int percent, int apply) = 0;
    virtual void SetFitToWindow(int fit, int apply) = 0;

protected:
    ~CCanvasZoomOwner() = default;
};

// The roles the canvas uses: pointers to the objects that implement them,
// all set (the window holds the canvas) or all null (a canvas without a
// holder does none of it). Not owned; the window outlives its canvas's use.
struct CCanvasRoles {
    CCanvasFrameOwner* pFrame = nullptr;
    // Its emulation mode: true while the canvas runs the device's GUI.
    CDeviceCanvasOwner* pWindow = nullptr;
    CCanvasZoomOwner* pZoom = nullptr;
    // Log lines with their time stamps.
    CLogLines* pLog = nullptr;
    // The units' preview captures, ended when a GUI is loaded anew.
    CPreviewCapturesOwner* pPreviews = nullptr;
    // The frame as the designer reaches it.
    CDesignerHost* pDesigner = nullptr;
    // The picture cache the canvas's GUI projects share.
    ESTextureCache* pTextureCache = nullptr;
};
