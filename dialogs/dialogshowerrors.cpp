/*
 * Shows a block of error text and saves it on request. OnInitDialog copies m_strErrors into the
 * control, so the member has to be filled before the dialog opens. Saving goes from OnSaveToFile
 * through WriteErrorFile to ErrorFileBytes and uses the member, not the control's text.
 */
#include "dialogs/dialogshowerrors.h"

#include "common/strutil.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/qt/cfiledialog.h"

CDialogShowErrors::CDialogShowErrors(QWidget* parent) : CDialog(IDD_SHOW_ERRORS, parent)
{
    AddNotifyHandler(IDC_ERRORS_SAVE, BN_CLICKED, [this] { OnSaveToFile(); });
}

BOOL CDialogShowErrors::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_ERRORS_TEXT, m_strErrors);
    return TRUE;
}

std::string CDialogShowErrors::ErrorFileBytes(const CString& text)
{
    // A character with no narrow form becomes '?' (one per character, also for
    // a surrogate pair) instead of ending the conversion: the rest of the
    // report must not be lost.
    CString narrowable;
    const std::u16string_view units = text.view();
    for (size_t i = 0; i < units.size(); ++i) {
        // For a surrogate pair to give a single '?', this call has to move i onto the second unit;
        // ++i then steps past it.
        const char32_t c = platform::ReadCodePoint(units, i);
        // U+00E9 is kept, while U+20AC is above 0xFF and becomes '?'.
        narrowable += c > 0xFF ? u'?' : static_cast<char16_t>(c);
    }
    return ToStdString(narrowable);
}

bool CDialogShowErrors::WriteErrorFile(const CString& path, const CString& text)
{
    if (platform::WriteWholeFile(path, ErrorFileBytes(text)))
        return true;
    AfxMessageBox(u"The file could not be written:\r\n" + path, MB_OK | MB_ICONEXCLAMATION);
    return false;
}

void CDialogShowErrors::OnSaveToFile()
{
    platform::qt::CFileDialog dlg(FALSE, u"txt", CString(),
                                  OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NONETWORKBUTTON,
                                  u"System Error file (*.txt)|*.txt||", this);
    dlg.SetTitle(u"Save System Error file");
    dlg.SetInitialDir(platform::ProgramFolder() + u"Switchers/");
    // Cancelling or an empty path ends quietly, with nothing written.
    if (dlg.DoModal() != IDOK || dlg.GetPathName().IsEmpty())
        return;
    WriteErrorFile(dlg.GetPathName(), m_strErrors);
}
