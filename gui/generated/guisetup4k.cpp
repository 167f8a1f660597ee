// The 4K AV-over-IP switcher systems' template set-ups.
#include "gui/generated/guisetup4k.h"

#include "device/csdevice.h"
#include "gui/deviceproject.h"

CString Setup4kSwitcherSystem(CSDevice& device, CDeviceProject& project)
{
    (void)device;
    (void)project;
    return CString();
}

void Setup4kSwitcherSecondPass(CSDevice& device, CDeviceProject& project)
{
    (void)device;
    (void)project;
}
