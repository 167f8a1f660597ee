/*
 * Keeps one shared pointer to the window services, starting at a built-in object so that
 * DeviceUi() has something to return before any is installed.
 */
#include "device/neighbours/deviceui.h"

#include <chrono>
#include <thread>

namespace {

class DefaultDeviceUi : public CDeviceUi {
public:
    int MessageBox(const CString&, UINT) override { return IDOK; }
    int ConfirmFactoryDefault() override { return 0; }
    int ConfirmReboot() override { return 0; }
    void Wait(int ms) override
    {
        if (ms > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
};

DefaultDeviceUi g_default;
CDeviceUi* g_ui = &g_default;

}  // namespace

CDeviceUi& DeviceUi()
{
    return *g_ui;
}

CDeviceUi* SetDeviceUi(CDeviceUi* ui)
{
    // The built-in object is reported as null, so passing the result back to SetDeviceUi restores
    // the earlier state.
    CDeviceUi* previous = g_ui == &g_default ? nullptr : g_ui;
    g_ui = ui ? ui : &g_default;
    return previous;
}
