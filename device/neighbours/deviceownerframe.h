// What a device asks of the main frame that owns it. The frame (a window)
// implements this; the device layer stays free of windows.
#pragma once

#include <vector>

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

    // ---- read by the reply parsers -------------------------------------------
    // The device selected in the frame (null when none).
    virtual CSDevice* GetSelectedDevice() const { return nullptr; }
    // The properties pane shows the object again (kind 3: a device); the pane
    // resets its four toolbar buttons first.
    virtual void ShowObjectProperties(int kind, void* object)
    {
        (void)kind;
        (void)object;
    }
    // The canvas loads the controller GUI template chosen for the device.
    virtual void LoadDeviceTemplate(CSDevice* device) { (void)device; }
    // The project's encoder and decoder units, in list order.
    virtual std::vector<CSDevice*> GetEncoderUnits() const { return {}; }
    virtual std::vector<CSDevice*> GetDecoderUnits() const { return {}; }
};
