// Temporary bodies of the procedure's handlers until the procedure lands.
#include "dialogs/dialogconfigwizard.h"

void CDialogConfigWizard::OnExitAndRescan() {}
void CDialogConfigWizard::OnStart() {}
void CDialogConfigWizard::OnCancelButton() {}
void CDialogConfigWizard::OnCancelRemaining() {}
void CDialogConfigWizard::OnOneToOneClicked() {}
void CDialogConfigWizard::OnAlwaysAskFirmwareClicked() {}
