/*
 * Fills the removal prompt's warning line with the caller's device text.
 */
#include "dialogs/dialogisdevremove.h"

BOOL CDialogIsDevRemove::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_PROMPT_WARNING, u"Remove Device: " + m_strDevice + u".");
    return TRUE;
}
