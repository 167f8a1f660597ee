/*
 * Prompts for a name or for up to four texts. The opener's members go into the edits in
 * OnInitDialog; OnOK reads the edits again and reaches EndDialog only when the required texts are
 * filled in. CDialogParam1 and CDialogParam4 also copy the text as it is typed, so their members
 * change before OK, while the name prompts keep the old name in m_strName until OK accepts a new
 * one.
 */
#include "dialogs/nameprompts.h"

#include <QLineEdit>

namespace {

const CString kNameNotCompleted = u"Name should be Completed!";

void ShowRefusal(const CString& text)
{
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace

// ---- CDialogParam1 --------------------------------------------------------------

CDialogParam1::CDialogParam1(QWidget* parent) : CDialog(IDD_PARAM1, parent)
{
    AddNotifyHandler(IDC_PARAM_EDIT1, EN_CHANGE, [this] { m_strValue = GetDlgItemText(IDC_PARAM_EDIT1); });
}

BOOL CDialogParam1::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(m_strCaption);
    if (m_bMasked) {
        if (auto* edit = GetDlgItemAs<QLineEdit>(IDC_PARAM_EDIT1)) {
            edit->setEchoMode(QLineEdit::Password);
            edit->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));  // '*'
        }
    }
    SetDlgItemText(IDC_PARAM_EDIT1, m_strValue);
    return TRUE;
}

void CDialogParam1::OnOK()
{
    m_strValue = GetDlgItemText(IDC_PARAM_EDIT1);
    if (m_strValue.IsEmpty()) {
        ShowRefusal(kNameNotCompleted);
        return;
    }
    EndDialog(IDOK);
}

// ---- Preset and model names -----------------------------------------------------

CNamePromptDlg::CNamePromptDlg(UINT templateId, const CString& caption, bool hasApplyTo, QWidget* parent)
    : CDialog(templateId, parent), m_strCaption(caption), m_bHasApplyTo(hasApplyTo)
{
}

BOOL CNamePromptDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_strEdit = m_strName;
    SetWindowText(m_strCaption);
    // The button IDs are consecutive, so apply-to 1 selects 1088 + 1 = 1089, and OnOK subtracts
    // 1088 to get the choice back.
    if (m_bHasApplyTo)
        CheckRadioButton(IDC_MODELNAME_ALL, IDC_MODELNAME_THIS, IDC_MODELNAME_ALL + m_nApplyTo);
    SetDlgItemText(IDC_PARAM_EDIT1, m_strEdit);
    return TRUE;
}

void CNamePromptDlg::OnOK()
{
    m_strEdit = GetDlgItemText(IDC_PARAM_EDIT1);
    if (m_bHasApplyTo) {
        // With no button checked (a choice outside 0..1 came in) the choice stays as it was.
        int checked = GetCheckedRadioButton(IDC_MODELNAME_ALL, IDC_MODELNAME_THIS);
        if (checked != 0)
            m_nApplyTo = checked - IDC_MODELNAME_ALL;
    }
    // The apply-to choice is already stored here, so it stays even when an empty name is refused.
    if (m_strEdit.IsEmpty()) {
        ShowRefusal(kNameNotCompleted);
        return;
    }
    // An unchanged name also closes with IDOK, but leaves m_bChanged as it was.
    if (m_strEdit != m_strName) {
        m_strName = m_strEdit;
        m_bChanged = 1;
    }
    EndDialog(IDOK);
}

CDialogPresetName::CDialogPresetName(QWidget* parent)
    : CNamePromptDlg(IDD_PRESET_NAME, u"Set Preset Name", false, parent)
{
}

CDialogModelName::CDialogModelName(QWidget* parent)
    : CNamePromptDlg(IDD_MODEL_NAME, u"Change Device Model Name", true, parent)
{
}

// ---- CDialogParam4 --------------------------------------------------------------

namespace {

constexpr int kParamEdits[4] = {IDC_PARAM_EDIT1, IDC_PARAM_EDIT2, IDC_PARAM_EDIT3, IDC_PARAM_EDIT4};

}  // namespace

CDialogParam4::CDialogParam4(QWidget* parent) : CDialog(IDD_PARAM4, parent)
{
    for (int id : kParamEdits)
        AddNotifyHandler(id, EN_CHANGE, [this] { ReadControls(); });
}

void CDialogParam4::ReadControls()
{
    // Each notification reads all four edits: without this guard, writing the first would copy the
    // still unwritten others over their m_strParams entries.
    if (m_bFilling)
        return;
    for (int i = 0; i < 4; ++i)
        m_strParams[i] = GetDlgItemText(kParamEdits[i]);
}

BOOL CDialogParam4::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Starts at 1 because the first edit stays visible; a count of 2 shows the second and hides
    // the third and fourth.
    for (int i = 1; i < 4; ++i)
        ShowDlgItem(kParamEdits[i], m_nCount > i);
    m_bFilling = true;  // the edits' change notifications must not read half-filled controls
    for (int i = 0; i < 4; ++i)
        SetDlgItemText(kParamEdits[i], m_strParams[i]);
    m_bFilling = false;
    return TRUE;
}

void CDialogParam4::OnOK()
{
    ReadControls();
    for (int i = 0; i < 4; ++i) {
        // The first text is required whatever m_nCount says, and hidden edits may be empty: a
        // count of 2 checks indexes 0 and 1.
        if ((i == 0 || m_nCount > i) && m_strParams[i].IsEmpty()) {
            ShowRefusal(u"All Parameters should be Completed!");
            return;
        }
    }
    EndDialog(IDOK);
}
