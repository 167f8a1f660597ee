// What a device asks of the main frame that owns it. The frame (a window)
// implements this; the device layer stays free of windows.
#pragma once

#include "platform/cstring.h"

class CSDevice;

class CDeviceOwnerFrame {
public:
    virtual ~CDeviceOwnerFrame() = default;
    // Shows the device's property panel again when it is the one on show.
    virtual void RefreshDevicePanelIfCurrent(CSDevice* device) = 0;
    // The frame's shared TCP link.
    virtual bool ConnectTcp(const CString& address, const CString& port, int flag) = 0;
    virtual void DisconnectTcp(int flag) = 0;
};
