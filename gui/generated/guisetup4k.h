// The set-up steps of the 4K AV-over-IP switcher systems (type codes 43 and
// 44): the courthouse, monitoring and enterprise variants by SpecControl.
#pragma once

#include "gui/generated/guisetup.h"
#include "platform/cstring.h"

class CSDevice;
class CDeviceProject;

// First pass: the set-up of the device's template variant (SpecControl 2
// courthouse, 1 monitoring, any other value enterprise). Returns the title.
// The caller runs the state refresh after it.
CString Setup4kSwitcherSystem(CSDevice& device, CDeviceProject& project,
                              RowCopies copies = RowCopies::FromSettledDocument);

// Second pass: the scroll sliders and list ranges of the variant.
void Setup4kSwitcherSecondPass(CSDevice& device, CDeviceProject& project);
