// Temporary bodies of the tool's planning, file and procedure handlers that
// the dialog's message map names; the planning, file and procedure code
// replaces them.
#include "dialogs/dialogconfigwizard.h"

void CDialogConfigWizard::OnChangeName() {}
void CDialogConfigWizard::OnChangeInputCount() {}
void CDialogConfigWizard::OnChangeOutputCount() {}
void CDialogConfigWizard::OnChangeVideoWallCount() {}
void CDialogConfigWizard::OnChangeStartInputId() {}
void CDialogConfigWizard::OnChangeStartOutputId() {}
void CDialogConfigWizard::OnStartInputIpDone() {}
void CDialogConfigWizard::OnStartOutputIpDone() {}
void CDialogConfigWizard::OnInputVideoIpDone() {}
void CDialogConfigWizard::OnOutputVideoIpDone() {}
void CDialogConfigWizard::OnImportSystem() {}
void CDialogConfigWizard::OnSaveChanges() {}
bool CDialogConfigWizard::ReadConfigFile(const CString&)
{
    RefreshLists();
    return false;
}
void CDialogConfigWizard::OnExitAndRescan() {}
void CDialogConfigWizard::OnStart() {}
void CDialogConfigWizard::OnCancelButton() {}
void CDialogConfigWizard::OnCancelRemaining() {}
void CDialogConfigWizard::OnOneToOneClicked() {}
void CDialogConfigWizard::OnAlwaysAskFirmwareClicked() {}
