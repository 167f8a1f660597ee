// The few window services the device layer needs: a message box, the two
// confirmation dialogs and a wait that keeps the UI alive. The window side
// installs its own; tests install a scripted one.
#pragma once

#include "common/addresshelpers.h"
#include "platform/cstring.h"
#include "platform/types.h"

class CDeviceUi {
public:
    virtual ~CDeviceUi() = default;
    virtual int MessageBox(const CString& text, UINT type) = 0;
    // Modal confirmations about one unit, named in the prompt by `unit`
    // (UnitPromptText); 1 when the user confirms.
    virtual int ConfirmFactoryDefault(const CString& unit) = 0;
    virtual int ConfirmReboot(const CString& unit) = 0;
    virtual void Wait(int ms) = 0;
};

// How a prompt names the unit it asks about: "name (address)", so that the
// user sees which unit a reboot, reset or reflash would reach.
inline CString UnitPromptText(const CString& name, const CString& address)
{
    return name + u" (" + ShownAddress(address) + u")";
}

// The installed services; without any, boxes are not shown, confirmations
// read as declined and waits sleep.
CDeviceUi& DeviceUi();
// Installs `ui` (null restores the default); returns the previous one.
CDeviceUi* SetDeviceUi(CDeviceUi* ui);
