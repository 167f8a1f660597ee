// The device-selection page of the generated GUI.
#include "device/csdevice.h"
#include "gui/deviceproject.h"

void CSDevice::RefreshDeviceSelectPage(CDeviceProject* project)
{
    (void)project;
}
