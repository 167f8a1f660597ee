// The key names the press dispatcher tries for a device in its present state,
// as its own tables hold them: the names a template must carry for every
// press the dispatcher handles to be reachable.
#pragma once

#include <vector>

#include "platform/cstring.h"

class CSDevice;
class CDeviceProject;

struct GuiPressKey {
    CString name;  // an exact name, or the prefix of a numbered family
    bool family;   // the keys are `name` followed by a number
};

// Walks the dispatcher once as a press on `project` would, noting every key it
// asks about, in order (repeats included). Nothing is pressed: no handler
// runs, nothing is written or sent.
std::vector<GuiPressKey> GuiPressKeys(CSDevice& device, CDeviceProject* project);
