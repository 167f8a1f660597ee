// Temporary bodies of the tool's procedure callbacks; the procedure replaces them.
#include "dialogs/dialogconfigwizard.h"

void CDialogConfigWizard::SetRunningFlag(int) {}
void CDialogConfigWizard::OnProcedureTerminated(const CString&) {}
void CDialogConfigWizard::ClearPendingUnits() {}
void CDialogConfigWizard::RunProcedureStep() {}
