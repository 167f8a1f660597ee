/*
 * Runs the rename as one modal round: entry labels are built from the device, the prompt returns
 * an entry and a name, and the matching apply function stores and sends them. That function raises
 * a flag when the name went nowhere, and the last step turns the flag into a warning.
 */
#include "ui/ionamechange.h"

#include "device/csdevice.h"
#include "device/switcherpanelcommands.h"
#include "device/neighbours/deviceui.h"
#include "dialogs/dialogioname.h"
#include "ui/proppanel.h"

namespace {

template <class Dialog>
bool RunPrompt(CSDevice& device, std::vector<CString> labels, int& remembered, CString& name)
{
    Dialog dlg;
    dlg.m_arrLabels = std::move(labels);
    dlg.m_nSelected = remembered;
    dlg.m_pDevice = &device;
    if (dlg.DoModal() != IDOK)
        return false;
    // Written only on OK and before the caller applies the name, so the apply call addresses the
    // entry picked in the dialog, not the one it opened on.
    remembered = dlg.m_nSelected;
    name = dlg.m_strName;
    return true;
}

// A changed name that no route took stays unstored; the user is told, and
// giving it again sends it.
void TellIfUnsent(bool unsent)
{
    if (unsent)
        DeviceUi().MessageBox(SETTING_NOT_SENT_MESSAGE, MB_OK | MB_ICONWARNING);
}

}  // namespace

void OnChangeIoName(CSDevice* device, int& rememberedEntry)
{
    CString name;
    bool unsent = false;
    if (device && RunPrompt<CDialogIOName2>(*device, ionames::IoNameEntries(*device), rememberedEntry, name))
        ionames::ApplyIoName(device, rememberedEntry, name, &unsent);
    TellIfUnsent(unsent);
}

void OnChangeOrb8x8IoName(CSDevice* device, int& rememberedEntry)
{
    CString name;
    bool unsent = false;
    if (device && RunPrompt<CDialogIOName>(*device, ionames::Orb8x8IoNameEntries(*device), rememberedEntry, name))
        ionames::ApplyOrb8x8IoName(device, rememberedEntry, name, &unsent);
    TellIfUnsent(unsent);
}
