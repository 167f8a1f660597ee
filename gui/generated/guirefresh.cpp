// The generated GUI follows the device's state.
#include "device/csdevice.h"
#include "gui/deviceproject.h"

void CSDevice::RefreshGui()
{
    if (!Project || !OwnerFrame)
        return;
}
