// Temporary bodies of the tool's list rebuild and value exchange; the dialog's own replace them.
#include "dialogs/dialogconfigwizard.h"

void CDialogConfigWizard::RefreshLists() {}
BOOL CDialogConfigWizard::UpdateData(BOOL) { return TRUE; }
