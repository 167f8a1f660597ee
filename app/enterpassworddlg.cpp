/*
 * Prompts for a password, starting from m_strPassword and leaving the typed text there when OK
 * closes the dialog.
 */
#include "app/enterpassworddlg.h"

#include <QLabel>
#include <QPixmap>

#include "platform/qt/shellicons.h"

CEnterPasswordDlg::CEnterPasswordDlg(QWidget* parent) : CDialog(IDD_ENTER_PASSWORD, parent) {}

BOOL CEnterPasswordDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (auto* picture = GetDlgItemAs<QLabel>(IDC_PASSWORD_PICTURE)) {
        picture->setAlignment(Qt::AlignCenter);
        picture->setPixmap(ShellIcons::DialogPicture(IDC_PASSWORD_PICTURE).icon.pixmap(picture->size()));
    }
    SetDlgItemText(IDC_PASSWORD_EDIT, m_strPassword);
    return TRUE;
}

void CEnterPasswordDlg::OnOK()
{
    // Stored before the check, so a refused empty entry also clears the earlier password.
    m_strPassword = GetDlgItemText(IDC_PASSWORD_EDIT);
    // Only a zero-length text is refused; spaces pass.
    if (m_strPassword.IsEmpty()) {
        MessageBox(u"Enter Password", u"Warning", MB_OK);
        return;
    }
    EndDialog(IDOK);
}
