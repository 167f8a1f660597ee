// Temporary bodies of the editor's operations that come with its tables and
// its configuration procedure.
#include "dialogs/dialogconfigeditor.h"

void CDialogConfigEditor::SetRunningFlag(int running) { m_nRunning = running; }
void CDialogConfigEditor::UpdateProgress(int) {}
void CDialogConfigEditor::RunProcedureStep() {}
void CDialogConfigEditor::OnUnitRemoved(int, int) {}
