// Temporary bodies of what the tool's procedure calls of the dialog (W1), the
// file (W2) and the address error box (E); the lead deletes this file at merge.
#include "app/mainfrm.h"
#include "common/addresshelpers.h"
#include "common/programfolders.h"
#include "device/csdevice.h"
#include "dialogs/dialogconfigwizard.h"
#include "dialogs/dialogiserror.h"
#include "platform/files.h"

// Gives the tool's procedure the dialog methods it calls for status, address marks, file output
// and the end of a run. The status text is kept in m_strStatus as well as shown, because the
// procedure copies that field into the row's result. The methods share the input and output tables
// and walk them up to the smaller of the count and the table size.
void CDialogConfigWizard::SetStatusText(const CString& text)
{
    m_strStatus = text;
    SetDlgItemText(1614, text);
}

void CDialogConfigWizard::UpdateProgress(int) {}

void CDialogConfigWizard::RefreshLists() {}

// Marks inputs that share a planned main address. The bits are cleared first, so a corrected row
// loses its old mark. Each row is compared with all the others, so when rows 0 and 2 clash both
// get 0x10, the bit that makes OnStart refuse.
void CDialogConfigWizard::MarkAddressErrors()
{
    for (int r = 0; r < m_nInputs && r < WIZARD_TABLE_SIZE; ++r)
        if (CSDevice* u = m_arrInputs[r].get()) {
            u->ConfigChangeMarks &= ~0x30u;
            for (int k = 0; k < m_nInputs && k < WIZARD_TABLE_SIZE; ++k)
                if (k != r && m_arrInputs[k] && IsSameIp(u->NewMainIPAddress, m_arrInputs[k]->NewMainIPAddress))
                    u->ConfigChangeMarks |= 0x10;
        }
}

BOOL CDialogConfigWizard::UpdateData(BOOL) { return TRUE; }

void CDialogConfigWizard::SetProgress(int value) { m_nProgress = value; }

LRESULT CDialogConfigWizard::OnStepFinished(WPARAM, LPARAM)
{
    if (m_pFrame)
        m_pFrame->SelectDevice(nullptr, 0);
    // The last unit's result chooses which of two controls is shown: above 0 the first, otherwise
    // the second.
    ShowDlgItem(1332, m_nUnitResult > 0);
    ShowDlgItem(1333, m_nUnitResult <= 0);
    ShowDlgItem(1334, FALSE);
    EnableDlgItem(1617, TRUE);
    EnableDlgItem(1613, TRUE);
    EnableDlgItem(1618, FALSE);
    EnableDlgItem(1622, FALSE);
    return 0;
}

bool CDialogConfigWizard::WriteConfigFile(const CString& fileName)
{
    std::string text;
    for (int r = 0; r < m_nInputs && r < WIZARD_TABLE_SIZE; ++r)
        if (m_arrInputs[r])
            text += m_arrInputs[r]->NewDeviceName.ToUtf8() + "\n";
    for (int r = 0; r < m_nOutputs && r < WIZARD_TABLE_SIZE; ++r)
        if (m_arrOutputs[r])
            text += m_arrOutputs[r]->NewDeviceName.ToUtf8() + "\n";
    return platform::WriteWholeFile(ProgramFolders().SwitchersFolder + fileName, text);
}

CString CDialogConfigWizard::PlanFileName() const
{
    return m_strExistingFile.IsEmpty() ? m_strSwitchName + u".asc" : m_strExistingFile;
}

BOOL CDialogIsError::OnInitDialog() { return CPlainPromptDlg::OnInitDialog(); }
