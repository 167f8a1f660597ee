// Temporary bodies of the editor's operations that come with its tables and
// its configuration procedure.
#include "dialogs/dialogconfigeditor.h"

void CDialogConfigEditor::SetRunningFlag(int running) { m_nRunning = running; }
void CDialogConfigEditor::UpdateProgress(int) {}
void CDialogConfigEditor::RunProcedureStep() {}
void CDialogConfigEditor::OnUnitRemoved(int, int) {}
int CDialogConfigEditor::GetFamily() const { return m_nFamily; }
int CDialogConfigEditor::GetInputCount() const { return m_nInputs; }
int CDialogConfigEditor::GetOutputCount() const { return m_nOutputs; }
int CDialogConfigEditor::GetCurrentInputRow() const { return m_nPromptInputRow; }
int CDialogConfigEditor::GetCurrentOutputRow() const { return m_nPromptOutputRow; }
