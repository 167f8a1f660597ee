// The pauses a reply may start end at once in the fuzz targets: a unit
// without an owner waits out its restart on the device services, the
// exchanges poll through them, others wait on the UI thread. What a target
// looks at is the readers' state, not the time.
#pragma once

#include "device/neighbours/deviceui.h"
#include "platform/uiwait.h"

namespace fuzznopause {

class NoPauseDeviceUi : public CDeviceUi {
public:
    int MessageBox(const CString&, UINT) override { return IDOK; }
    int ConfirmFactoryDefault(const CString&) override { return 0; }
    int ConfirmReboot(const CString&) override { return 0; }
    void Wait(int) override {}
};

class NoPauseUiWaiter : public platform::UiWaiter {
public:
    platform::WaitResult Wait(const platform::WaitRequest& request) override
    {
        if (request.until && request.until())
            return platform::WaitResult::Satisfied;
        return platform::WaitResult::Elapsed;
    }
};

// Installs both for the rest of the process (once).
inline void Install()
{
    static NoPauseDeviceUi deviceUi;
    static NoPauseUiWaiter waiter;
    static const bool installed = [] {
        SetDeviceUi(&deviceUi);
        platform::SetUiWaiter(&waiter);
        return true;
    }();
    (void)installed;
}

}  // namespace fuzznopause
