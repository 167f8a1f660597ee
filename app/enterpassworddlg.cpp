#include "app/enterpassworddlg.h"

#include <QLabel>
#include <QPixmap>

#include "platform/folders.h"
#include "platform/qt/qtconvert.h"

CEnterPasswordDlg::CEnterPasswordDlg(QWidget* parent) : CDialog(IDD_ENTER_PASSWORD, parent) {}

BOOL CEnterPasswordDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (auto* picture = GetDlgItemAs<QLabel>(IDC_PASSWORD_PICTURE)) {
        QPixmap image(platform::qt::ToQString(platform::ResourceFolder() + u"icn_Login-User.png"));
        if (!image.isNull())
            picture->setPixmap(image.scaled(picture->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    SetDlgItemText(IDC_PASSWORD_EDIT, m_strPassword);
    return TRUE;
}

void CEnterPasswordDlg::OnOK()
{
    m_strPassword = GetDlgItemText(IDC_PASSWORD_EDIT);
    if (m_strPassword.IsEmpty()) {
        MessageBox(u"Enter Password", u"Warning", MB_OK);
        return;
    }
    EndDialog(IDOK);
}
