// The window services the device layer asks for (message boxes, the factory
// default and reboot confirmations, waits that keep the window alive), as the
// main frame installs them for its lifetime.
#pragma once

#include "device/neighbours/deviceui.h"

class CFrameDeviceUi : public CDeviceUi {
public:
    int MessageBox(const CString& text, UINT type) override;
    int ConfirmFactoryDefault() override;
    int ConfirmReboot() override;
    void Wait(int ms) override;
};
