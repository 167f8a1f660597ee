/*
 * Shows a waiting text that Esc and Enter cannot dismiss, until OnOK ends the dialog.
 * CWaitWindowDlg holds this shared behaviour. CDialogWait builds its text anew for each
 * UpdateCountdown call, while CDialogPopUpWait shows a fixed warning unless SetText replaces it.
 */
#include "dialogs/dialogwait.h"

#include <QLabel>

#include "dialogs/promptfont.h"

namespace {

// The size is in tenths of a point: 136 gives 13.6 point. Nothing happens when the control is no
// QLabel.
void SetTextFont(platform::qt::CDialog& dialog, int id, int tenths)
{
    if (auto* label = dialog.GetDlgItemAs<QLabel>(id))
        label->setFont(ArialBoldPointFont(tenths));
}

}  // namespace

CWaitWindowDlg::CWaitWindowDlg(QWidget* parent) : CDialog(IDD_WAIT, parent) {}

bool CWaitWindowDlg::PreTranslateKeyDown(UINT vkey)
{
    // Only the frame's countdown may end the wait.
    return vkey == VK_ESCAPE || vkey == VK_RETURN;
}

void CWaitWindowDlg::OnOK()
{
    EndDialog(IDOK);
}

CDialogWait::CDialogWait(QWidget* parent) : CWaitWindowDlg(parent) {}

CString CDialogWait::CountdownText(int kind, int seconds, int remaining)
{
    switch (kind) {
    case 2:
        return CString::Formatted(u"Please wait System ID set: %d sec.", remaining);
    case 3:
        return CString::Formatted(u"Please wait Video IP set: %d sec.", remaining);
    case 4:
        return CString::Formatted(u"Please wait Main IP set: %d sec.", remaining);
    case 5:
        return CString::Formatted(u"Please wait until final Reboot done: %d sec.", remaining);
    default:
        // The starting value decides, so the wording stays the same during a countdown: a start at
        // 40 still reads "before Reboot" with 10 seconds remaining, a start at 30 reads "until
        // Reboot done".
        if (seconds <= 30)
            return CString::Formatted(u"Please wait until Reboot done: %d sec.", remaining);
        return CString::Formatted(u"Please wait before Reboot: %d sec.", remaining);
    }
}

BOOL CDialogWait::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_WAIT_TEXT, CountdownText(m_nKind, m_nSeconds, m_nSeconds));
    SetTextFont(*this, IDC_WAIT_TEXT, 136);
    return TRUE;
}

void CDialogWait::UpdateCountdown(int remaining)
{
    SetDlgItemText(IDC_WAIT_TEXT, CountdownText(m_nKind, m_nSeconds, remaining));
}

CDialogPopUpWait::CDialogPopUpWait(QWidget* parent) : CWaitWindowDlg(parent) {}

BOOL CDialogPopUpWait::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_WAIT_TEXT, u"Video Firmware update takes approx. 10 minutes. Please wait. Failure to allow "
                                  u"completion may damage unit.");
    SetTextFont(*this, IDC_WAIT_TEXT, 108);
    return TRUE;
}

void CDialogPopUpWait::SetText(const CString& text)
{
    // Takes effect only after OnInitDialog, which writes the fixed warning.
    SetDlgItemText(IDC_WAIT_TEXT, text);
}
