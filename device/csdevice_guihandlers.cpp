/*
 * Turns a GUI event into one line of text and hands events to a single watcher shared by all
 * devices; without a watcher they are dropped.
 */
#include "device/csdevice.h"

#include <string>

std::string CSDeviceGuiEvent::Line() const
{
    static const char* const kWords[] = {"press", "release", "slider", "image-press", "image-drag", "image-pointer"};
    // The kind indexes the table directly, so the words must keep the order of the kinds' values.
    std::string line = std::string(kWords[kind]) + " " + name.ToUtf8();
    switch (kind) {
    case SLIDER:
        line += " " + value.ToUtf8();
        break;
    case IMAGE_PRESS:
    case IMAGE_DRAG:
    case IMAGE_POINTER:
        line += " " + std::to_string(x) + " " + std::to_string(y);
        break;
    default:
        break;
    }
    return line;
}

CGuiEventWatcher* CSDevice::s_guiEventWatcher = nullptr;

void CSDevice::SetGuiEventWatcher(CGuiEventWatcher* watcher)
{
    s_guiEventWatcher = watcher;
}

void CSDevice::NoteGuiEvent(const CSDeviceGuiEvent& event) const
{
    if (s_guiEventWatcher)
        s_guiEventWatcher->OnGuiEvent(*this, event);
}
