#include "dialogs/dialogisdevremove.h"

#include "dialogs/confirmprompts.h"

BOOL CDialogIsDevRemove::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_PROMPT_QUESTION, m_strDevice);
    return TRUE;
}
