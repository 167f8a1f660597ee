// Placeholders of the unit and procedure commands' handler hooks.
#include "dialogs/dialogconfigeditor.h"

void CDialogConfigEditor::RegisterUnitCommandHandlers() {}
void CDialogConfigEditor::RegisterProcedureHandlers() {}
