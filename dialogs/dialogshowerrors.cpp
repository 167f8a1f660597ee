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
    for (int i = 0; i < text.GetLength(); ++i) {
        char16_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.GetLength() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
            ++i;
        narrowable += c > 0xFF ? u'?' : c;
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
    if (dlg.DoModal() != IDOK || dlg.GetPathName().IsEmpty())
        return;
    WriteErrorFile(dlg.GetPathName(), m_strErrors);
}
