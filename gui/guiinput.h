// What a device's controller GUI does with the user's input on its elements:
// a press, a release after a reported press, a changed slider value (decimal
// text), and a touch on an image that starts, moves and ends (x and y
// relative to the image's origin). The project reports its elements' input
// to the one it was handed; the generated controller GUI implements it
// (gui/generated/controllerguiinput.h).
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
};
