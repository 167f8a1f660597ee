/*
 * Turns the device layer's questions into modal dialogs; a confirmation gives 1 only for IDOK, so
 * any other way out counts as a refusal.
 */
#include "app/framedeviceui.h"

#include "app/frameplatform.h"
#include "dialogs/confirmprompts.h"
#include "platform/uiwait.h"

int CFrameDeviceUi::MessageBox(const CString& text, UINT type)
{
    return frameplatform::MessageBoxText(text, CString(), type);
}

int CFrameDeviceUi::ConfirmFactoryDefault(const CString& unit)
{
    CDialogIsDefault dlg;
    dlg.m_strUnit = unit;
    return dlg.DoModal() == IDOK ? 1 : 0;
}

int CFrameDeviceUi::ConfirmReboot(const CString& unit)
{
    CDialogIsMReset dlg;
    dlg.m_strUnit = unit;
    return dlg.DoModal() == IDOK ? 1 : 0;
}

void CFrameDeviceUi::Wait(int ms)
{
    // Zero returns at once, and a negative time never reaches the cast, where -1 would become
    // 4294967295.
    if (ms > 0)
        platform::WaitOnUiThread(static_cast<UINT>(ms));
}
