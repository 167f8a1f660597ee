// What a device's controller GUI does with the user's input on its elements:
// a press, a release after a reported press, a changed slider value (decimal
// text), and a touch on an image that starts, moves and ends (x and y
// relative to the image's origin), and a turn of the mouse wheel over a list.
// The project reports its elements' input to the one it was handed; the
// generated controller GUI implements it (gui/generated/controllerguiinput.h).
#pragma once

#include "platform/cstring.h"

class CDeviceProject;

class CGuiInput {
public:
    virtual ~CGuiInput() = default;
    virtual void OnGuiPress(const CString& name, CDeviceProject* project) = 0;
    virtual void OnGuiRelease(const CString& name, CDeviceProject* project) = 0;
    virtual void OnGuiSliderChanged(const CString& name, const CString& value, CDeviceProject* project) = 0;
    virtual void OnGuiImagePress(const CString& name, int x, int y, CDeviceProject* project) = 0;
    virtual void OnGuiImageDrag(const CString& name, int x, int y, CDeviceProject* project) = 0;
    virtual void OnGuiImageDragEnd(const CString& name, int x, int y, CDeviceProject* project) = 0;
    // The wheel turned `notches` over the list `name` (positive: towards its
    // first row). True when the GUI moved the list itself, through the scroll
    // slider that drives it; false leaves the list to move by its own rows.
    virtual bool OnGuiListWheel(const CString& name, int notches, CDeviceProject* project) = 0;
};
