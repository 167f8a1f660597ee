/*
 * Moves values between dialog controls and plain variables, passing over controls the dialog does
 * not have. Integer writes go through DdxWriteText and so share its check for unchanged text.
 */
#include "dialogs/dataexchange.h"

bool DdxReadInt(platform::qt::CDialog& dlg, int id, int& value)
{
    // A missing control also returns false, but without a prompt.
    if (!dlg.GetDlgItem(id))
        return false;
    // The flag tells a typed 0 from text that could not be read.
    BOOL ok = FALSE;
    const int read = static_cast<int>(dlg.GetDlgItemInt(id, &ok, TRUE));
    if (!ok) {
        AfxMessageBox(u"Enter an integer.", MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    value = read;
    return true;
}

void DdxWriteText(platform::qt::CDialog& dlg, int id, const CString& text)
{
    if (dlg.GetDlgItem(id) && dlg.GetDlgItemText(id) != text)
        dlg.SetDlgItemText(id, text);
}

void DdxWriteInt(platform::qt::CDialog& dlg, int id, int value)
{
    DdxWriteText(dlg, id, CString::Formatted(u"%d", value));
}

void DdxTexts(platform::qt::CDialog& dlg, std::initializer_list<std::pair<int, CString*>> texts, bool save)
{
    for (const auto& [id, field] : texts) {
        if (!dlg.GetDlgItem(id))
            continue;
        if (save)
            *field = dlg.GetDlgItemText(id);
        else
            DdxWriteText(dlg, id, *field);
    }
}
