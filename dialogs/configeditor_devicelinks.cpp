// The editor's side of the configuration steps that a unit runs: the values
// the identity check and the time-out prompts read and write through the
// unit's configuration editor link.
#include "dialogs/dialogconfigeditor.h"

int CDialogConfigEditor::FindEarlierUnitWithMac(const CString& mac) const { return FindDuplicateMac(mac); }

int CDialogConfigEditor::GetAlwaysAskFirmware() const { return m_nAskFirmware; }

int CDialogConfigEditor::GetUpdateAllFirmware(bool decoders) const
{
    return decoders ? m_nApplyForAllDec : m_nApplyForAllEnc;
}

void CDialogConfigEditor::SetUpdateAllFirmware(bool decoders, int answer)
{
    (decoders ? m_nApplyForAllDec : m_nApplyForAllEnc) = answer;
}

void CDialogConfigEditor::ForgetCurrentUnit() { m_nCurrentUnitKind = 0; }
