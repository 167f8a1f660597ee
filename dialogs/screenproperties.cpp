/*
 * Maps one landscape flag onto two check boxes and back. The boxes are written from the flag on
 * opening and by SetScreen, a click changes only the boxes, and OnOK reads them into the flag, so
 * closing by another way leaves the flag as it was.
 */
#include "dialogs/screenproperties.h"

#include "dialogs/hiddenchild.h"

CScreenProperties::CScreenProperties(QWidget* parent) : CDialog(IDD_SCREEN_PROPERTIES, parent)
{
    AddNotifyHandler(IDC_SCREEN_PORTRAIT, BN_CLICKED, [this] { OnBox(IDC_SCREEN_PORTRAIT); });
    AddNotifyHandler(IDC_SCREEN_LANDSCAPE, BN_CLICKED, [this] { OnBox(IDC_SCREEN_LANDSCAPE); });
}

BOOL CScreenProperties::OnInitDialog()
{
    CDialog::OnInitDialog();
    ShowFlag();
    return TRUE;
}

// Tells whether the boxes can be trusted: they must exist and the dialog must not have ended.
bool CScreenProperties::IsOpen() const
{
    return HasItem(IDC_SCREEN_LANDSCAPE) && !IsDialogEnded();
}

void CScreenProperties::ShowFlag()
{
    CheckDlgButton(IDC_SCREEN_PORTRAIT, m_bLandscape ? BST_UNCHECKED : BST_CHECKED);
    CheckDlgButton(IDC_SCREEN_LANDSCAPE, m_bLandscape ? BST_CHECKED : BST_UNCHECKED);
}

// The two boxes act as a pair: the one clicked is checked, the other cleared.
void CScreenProperties::OnBox(int id)
{
    CheckDlgButton(id, BST_CHECKED);
    CheckDlgButton(id == IDC_SCREEN_PORTRAIT ? IDC_SCREEN_LANDSCAPE : IDC_SCREEN_PORTRAIT, BST_UNCHECKED);
}

void CScreenProperties::OnOK()
{
    // Without its controls the dialog has no state to take: the flag stays.
    if (IsOpen())
        m_bLandscape = IsDlgButtonChecked(IDC_SCREEN_LANDSCAPE) == BST_CHECKED ? TRUE : FALSE;
    CDialog::OnOK();
}

void CScreenProperties::SetScreen(CScreen* screen, BOOL landscape)
{
    // A null screen leaves m_pScreen unchanged and ends through OnOK, which still takes the boxes
    // while they are there.
    if (!screen) {
        OnOK();
        return;
    }
    m_pScreen = screen;
    m_bLandscape = landscape ? TRUE : FALSE;
    if (IsOpen())
        ShowFlag();
}

BOOL CScreenProperties::CreateHidden(const QRect& rect, QWidget* parent)
{
    return CreateHiddenChild(*this, rect, parent);
}
