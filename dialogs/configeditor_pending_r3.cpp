// Stand-ins for operations the editor's other files bring; removed when they land.
#include "dialogs/dialogconfigeditor.h"

bool CDialogConfigEditor::WriteConfigFile(const CString&) { return true; }
void CDialogConfigEditor::OnStepFinished(int, int) {}
void CDialogConfigEditor::UpdateProgress(int step) { SetProgress(step); }
void CDialogConfigEditor::ConnectNewInputUnit() {}
void CDialogConfigEditor::ConnectNewOutputUnit() {}
void CDialogConfigEditor::OnUnitConnectedForAdd(int, int) {}
void CDialogConfigEditor::ReadIdEdits() {}
