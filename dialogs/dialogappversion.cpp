/*
 * Offers two radio buttons and keeps the choice in m_nVersion as the offset from the first one, so
 * button 1269 gives 0 and button 1270 gives 1.
 */
#include "dialogs/dialogappversion.h"

CDialogAppVersion::CDialogAppVersion(QWidget* parent) : CDialog(IDD_APP_VERSION, parent)
{
    AddNotifyRangeHandler(IDC_APP_VERSION_NEW, IDC_APP_VERSION_OLD, BN_CLICKED, [this](int id) { OnVersion(id); });
}

BOOL CDialogAppVersion::OnInitDialog()
{
    CDialog::OnInitDialog();
    CheckRadioButton(IDC_APP_VERSION_NEW, IDC_APP_VERSION_OLD, IDC_APP_VERSION_NEW);
    return TRUE;
}

void CDialogAppVersion::OnVersion(int)
{
    int checked = GetCheckedRadioButton(IDC_APP_VERSION_NEW, IDC_APP_VERSION_OLD);
    if (checked != 0)
        m_nVersion = checked - IDC_APP_VERSION_NEW;
}
