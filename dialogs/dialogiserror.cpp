/*
 * Writes the address error prompt's title and its two lines of advice as the dialog opens.
 */
#include "dialogs/dialogiserror.h"

BOOL CDialogIsError::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(u"IP Address Error \u2013 Please Correct.");
    SetDlgItemText(IDC_IS_ERROR_LINE1, u"Check the red fields for duplicates or errors and correct.");
    SetDlgItemText(IDC_IS_ERROR_LINE2, u"All must be within same sub-network.");
    return TRUE;
}
