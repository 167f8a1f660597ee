/*
 * Formats GUI events as text and forwards event and device-gone notices to a single unowned
 * watcher pointer, doing nothing while it is null.
 */
#include "device/guieventwatcher.h"

namespace {

CGuiEventWatcher* s_watcher = nullptr;

}  // namespace

std::string CSDeviceGuiEvent::Line() const
{
    // Indexed by Kind, so the words must stay in the enum's order. A SLIDER named VOL with value
    // 40 gives "slider VOL 40".
    static const char* const kWords[] = {"press", "release", "slider", "image-press", "image-drag", "image-pointer"};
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

void SetGuiEventWatcher(CGuiEventWatcher* watcher)
{
    s_watcher = watcher;
}

void NoteGuiEvent(const CSDevice& device, const CSDeviceGuiEvent& event)
{
    if (s_watcher)
        s_watcher->OnGuiEvent(device, event);
}

void NoteDeviceGone(const CSDevice& device)
{
    if (s_watcher)
        s_watcher->OnDeviceGone(device);
}
