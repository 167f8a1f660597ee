#include "dialogs/selectdialog.h"

#include <QComboBox>

#include "dialogs/hiddenchild.h"
#include "platform/qt/qtconvert.h"

CSelectDialog::CSelectDialog(QWidget* parent) : CDialog(IDD_SELECT_DIALOG, parent) {}

BOOL CSelectDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(m_strCaption);
    ItemResetContent(IDC_SELECT_LIST);
    int preset = -1;
    for (const CString& text : m_arrTexts) {
        const int index = ItemAddString(IDC_SELECT_LIST, text);
        if (preset < 0 && text == m_strDefault)
            preset = index;
    }
    ItemSetCurSel(IDC_SELECT_LIST, preset);
    // A preset that is not in the list is shown as the list's text.
    if (auto* combo = GetDlgItemAs<QComboBox>(IDC_SELECT_LIST))
        combo->setPlaceholderText(preset < 0 ? platform::qt::ToQString(m_strDefault) : QString());
    return TRUE;
}

void CSelectDialog::OnOK()
{
    // With nothing chosen the list shows the preset, and OK takes what it shows.
    const int index = ItemGetCurSel(IDC_SELECT_LIST);
    const CString chosen = index >= 0 ? ItemGetText(IDC_SELECT_LIST, index) : m_strDefault;
    if (chosen != m_strDefault) {
        m_strSelected = chosen;
        m_bChanged = TRUE;
    }
    CDialog::OnOK();
}

BOOL CSelectDialog::CreateHidden(const QRect& rect, QWidget* parent)
{
    return CreateHiddenChild(*this, rect, parent);
}
