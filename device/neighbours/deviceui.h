// The few window services the device layer needs: a message box, the two
// confirmation dialogs and a wait that keeps the UI alive. The window side
// installs its own; tests install a scripted one.
#pragma once

#include "platform/cstring.h"
#include "platform/types.h"

class CDeviceUi {
public:
    virtual ~CDeviceUi() = default;
    virtual int MessageBox(const CString& text, UINT type) = 0;
    // Modal confirmations; 1 when the user confirms.
    virtual int ConfirmFactoryDefault() = 0;
    virtual int ConfirmReboot() = 0;
    virtual void Wait(int ms) = 0;
};

// The installed services; without any, boxes are not shown, confirmations
// read as declined and waits sleep.
CDeviceUi& DeviceUi();
// Installs `ui` (null restores the default); returns the previous one.
CDeviceUi* SetDeviceUi(CDeviceUi* ui);
