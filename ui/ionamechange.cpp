#include "ui/ionamechange.h"

#include "device/csdevice.h"
#include "device/switcherpanelcommands.h"
#include "dialogs/dialogioname.h"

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
    remembered = dlg.m_nSelected;
    name = dlg.m_strName;
    return true;
}

}  // namespace

void OnChangeIoName(CSDevice* device, int& rememberedEntry)
{
    CString name;
    if (device && RunPrompt<CDialogIOName2>(*device, ionames::IoNameEntries(*device), rememberedEntry, name))
        ionames::ApplyIoName(device, rememberedEntry, name);
}

void OnChangeOrb8x8IoName(CSDevice* device, int& rememberedEntry)
{
    CString name;
    if (device && RunPrompt<CDialogIOName>(*device, ionames::Orb8x8IoNameEntries(*device), rememberedEntry, name))
        ionames::ApplyOrb8x8IoName(device, rememberedEntry, name);
}
