/*
 * Asks for the source of the configuration to edit and closes as soon as one of three buttons is
 * clicked. Each button passes its number to OnChoice, which stores it and ends the dialog through
 * OnOK. The caller's texts decide in OnInitDialog which of the buttons can be used.
 */
#include "dialogs/dialogselectswedit.h"

#include "dialogs/dataexchange.h"

CDialogSelectSwEdit::CDialogSelectSwEdit(QWidget* parent) : CDialog(IDD_SELECT_SW_EDIT, parent)
{
    AddNotifyHandler(IDC_SELSW_COLLECT_SCANNED, BN_CLICKED, [this] { OnCollectFromScanned(); });
    AddNotifyHandler(IDC_SELSW_BROWSE, BN_CLICKED, [this] { OnBrowseFile(); });
    AddNotifyHandler(IDC_SELSW_LAST_USED, BN_CLICKED, [this] { OnLastUsedFile(); });
    AddNotifyHandler(IDC_SELSW_COLLECT_INFO, BN_CLICKED, [this] { OnCollectInfoClicked(); });
}

void CDialogSelectSwEdit::DoDataExchange(bool save)
{
    DdxTexts(*this, {{IDC_SELSW_SWITCH_TEXT, &m_strSwitchText}, {IDC_SELSW_LAST_FILE, &m_strLastFile}}, save);
}

void CDialogSelectSwEdit::OnOK()
{
    DoDataExchange(true);
    CDialog::OnOK();
}

void CDialogSelectSwEdit::OnCollectFromScanned() { OnChoice(COLLECT_FROM_SCANNED); }
void CDialogSelectSwEdit::OnBrowseFile() { OnChoice(BROWSE_FILE); }
void CDialogSelectSwEdit::OnLastUsedFile() { OnChoice(LAST_USED_FILE); }

void CDialogSelectSwEdit::OnCollectInfoClicked()
{
    // The member follows each click at once, so a changed tick remains in it even after Cancel.
    m_bCollectInfo = IsDlgButtonChecked(IDC_SELSW_COLLECT_INFO) == BST_CHECKED ? 1 : 0;
}

BOOL CDialogSelectSwEdit::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The button is locked only by exactly this text; any other wording, even an empty one, leaves
    // it enabled.
    EnableDlgItem(IDC_SELSW_COLLECT_SCANNED, m_strSwitchText != SELECT_SW_NO_SWITCH);
    EnableDlgItem(IDC_SELSW_LAST_USED, !m_strLastFile.IsEmpty());
    CheckDlgButton(IDC_SELSW_COLLECT_INFO, m_bCollectInfo ? BST_CHECKED : BST_UNCHECKED);
    DoDataExchange(false);
    return TRUE;
}

void CDialogSelectSwEdit::OnChoice(int choice)
{
    m_nFileChoice = choice;
    OnOK();
}
