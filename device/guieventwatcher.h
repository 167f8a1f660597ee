// The controller GUI events devices take, and the one watcher that may be
// told of them. A seam for tests: the program installs none, and a device
// keeps no record of its events.
#pragma once

#include <string>

#include "platform/cstring.h"

class CDeviceGuiPages;
class CSDevice;

// One call of a controller GUI handler, as the device took it.
struct CSDeviceGuiEvent {
    enum Kind { PRESS, RELEASE, SLIDER, IMAGE_PRESS, IMAGE_DRAG, IMAGE_POINTER };
    Kind kind = PRESS;
    CString name;
    CString value;  // slider value text
    int x = 0, y = 0;
    CDeviceGuiPages* project = nullptr;
    // "press NAME", "release NAME", "slider NAME VALUE", "image-press NAME X Y",
    // "image-drag NAME X Y" or "image-pointer NAME X Y".
    std::string Line() const;
};

class CGuiEventWatcher {
public:
    virtual void OnGuiEvent(const CSDevice& device, const CSDeviceGuiEvent& event) = 0;
    virtual void OnDeviceGone(const CSDevice& device) = 0;

protected:
    ~CGuiEventWatcher() = default;
};

// The one watcher of every device's GUI events (null: none).
void SetGuiEventWatcher(CGuiEventWatcher* watcher);
// The controller GUI's input (gui/generated/controllerguiinput.h) tells the
// watcher of each call, in order, before acting on it.
void NoteGuiEvent(const CSDevice& device, const CSDeviceGuiEvent& event);
// A device going away tells the watcher, which drops what it kept of it.
void NoteDeviceGone(const CSDevice& device);
