#include "device/csdevice.h"

HTREEITEM CSDevice::AddToTree(CDeviceTreeSink*, int, HTREEITEM)
{
    return nullptr;
}
