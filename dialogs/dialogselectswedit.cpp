#include "dialogs/dialogselectswedit.h"

#include "dialogs/dataexchange.h"

CDialogSelectSwEdit::CDialogSelectSwEdit(QWidget* parent) : CDialog(IDD_SELECT_SW_EDIT, parent)
{
    AddNotifyHandler(IDC_SELSW_COLLECT_SCANNED, BN_CLICKED, [this] { OnChoice(COLLECT_FROM_SCANNED); });
    AddNotifyHandler(IDC_SELSW_BROWSE, BN_CLICKED, [this] { OnChoice(BROWSE_FILE); });
    AddNotifyHandler(IDC_SELSW_LAST_USED, BN_CLICKED, [this] { OnChoice(LAST_USED_FILE); });
    AddNotifyHandler(IDC_SELSW_COLLECT_INFO, BN_CLICKED, [this] {
        m_bCollectInfo = IsDlgButtonChecked(IDC_SELSW_COLLECT_INFO) == BST_CHECKED ? 1 : 0;
    });
}

BOOL CDialogSelectSwEdit::OnInitDialog()
{
    CDialog::OnInitDialog();
    EnableDlgItem(IDC_SELSW_COLLECT_SCANNED, m_strSwitchText != SELECT_SW_NO_SWITCH);
    EnableDlgItem(IDC_SELSW_LAST_USED, !m_strLastFile.IsEmpty());
    CheckDlgButton(IDC_SELSW_COLLECT_INFO, m_bCollectInfo ? BST_CHECKED : BST_UNCHECKED);
    DdxWriteText(*this, IDC_SELSW_SWITCH_TEXT, m_strSwitchText);
    DdxWriteText(*this, IDC_SELSW_LAST_FILE, m_strLastFile);
    return TRUE;
}

void CDialogSelectSwEdit::OnChoice(int choice)
{
    m_nFileChoice = choice;
    OnOK();
}
