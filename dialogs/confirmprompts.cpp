/*
 * Fills modal prompts from members the opener has set, and writes the answers back to members it
 * can read after the dialog has ended. Each OnInitDialog runs its base version first and then puts
 * texts and check states into the controls, so the members must be set before DoModal. The
 * handlers for "No" and the check boxes are registered in the constructors and store the choice on
 * the click itself. The download prompt also acts on its answer: it builds an address and hands it
 * to m_fnOpenUrl.
 */
#include "dialogs/confirmprompts.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextOption>
#include <QUrl>

#include "dialogs/promptfont.h"
#include "platform/qt/qtconvert.h"

// ---- Yes/No prompts -------------------------------------------------------------

CYesNoPromptDlg::CYesNoPromptDlg(UINT templateId, QWidget* parent) : CDialog(templateId, parent)
{
    AddNotifyHandler(IDC_PROMPT_NO, BN_CLICKED, [this] { OnNo(); });
}

void CYesNoPromptDlg::OnNo()
{
    // The flag is set before OnOK ends the dialog, as the result code alone is the same for both
    // answers. Use a new object for each question: nothing here puts the flag back to 0.
    m_nNo = 1;
    OnOK();
}

CString PromptUnitLine(const CString& unit)
{
    return unit.IsEmpty() ? CString() : u"Device: " + unit;
}

BOOL CPlainPromptDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_PROMPT_UNIT, PromptUnitLine(m_strUnit));
    return TRUE;
}

BOOL CDialogIsSave::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Mode 0 changes nothing, so the template's own caption and question stay.
    if (m_nMode == 1) {
        SetWindowText(u"Library was not Saved!");
        SetDlgItemText(IDC_PROMPT_TEXT, u"Do you want to Save Library?");
    }
    return TRUE;
}

CDialogIsCustom::CDialogIsCustom(QWidget* parent) : CYesNoPromptDlg(IDD_IS_CUSTOM, parent)
{
    AddNotifyHandler(IDC_PROMPT_TEXT, BN_CLICKED, [] {});
}

BOOL CDialogIsCustom::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (m_nMode == 1) {
        SetWindowText(u"Setting Default Depth.");
        SetDlgItemText(IDC_PROMPT_TEXT, u"Are you sure you want to set Default Depth into the Element?");
    } else {
        SetWindowText(u"Customizing Project.");
        SetDlgItemText(IDC_PROMPT_TEXT, u"Are you sure you want to Customize this Project?");
    }
    return TRUE;
}

// ---- Delete ---------------------------------------------------------------------

BOOL CDialogIsDelete::OnInitDialog()
{
    CDialog::OnInitDialog();
    // With the member left at its default the line reads "Switcher: Not Selected."
    SetDlgItemText(IDC_PROMPT_WARNING, u"Switcher: " + m_strSwitcherName + u".");
    return TRUE;
}

// ---- Firmware update ------------------------------------------------------------

CDialogIsWRFirmware::CDialogIsWRFirmware(QWidget* parent) : CDialog(IDD_IS_WR_FIRMWARE, parent)
{
    AddNotifyHandler(IDC_FIRMWARE_MULTI, BN_CLICKED,
                     [this] { m_nMultiDevice = IsDlgButtonChecked(IDC_FIRMWARE_MULTI) == BST_CHECKED ? 1 : 0; });
}

BOOL CDialogIsWRFirmware::OnInitDialog()
{
    CDialog::OnInitDialog();
    CString text = m_nMode == 1 ? CString(u"Video firmware update takes approx 10 minutes. Please connect network "
                                          u"cable. Do not use WiFi. Failure to allow completion may damage unit.")
                                : CString(u"For best results, please use USB or hardwired Ethernet connection.\r"
                                          u"Do not use Wi-Fi.");
    SetDlgItemText(IDC_FIRMWARE_TEXT, text);
    if (auto* label = GetDlgItemAs<QLabel>(IDC_FIRMWARE_TEXT)) {
        label->setFont(ArialBoldPointFont(108));
        // A static breaks its line at a lone carriage return too.
        QString shown = platform::qt::ToQString(text);
        // Pairs must go first: "a\r\nb" becomes "a\nb", whereas replacing the lone '\r' first
        // would give "a\n\nb" and an extra blank line.
        shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        label->setText(shown);
    }
    // Mode 0 shares the connection advice of mode 2 but not its check box.
    EnableDlgItem(IDC_FIRMWARE_MULTI, m_nMode == 2);
    SetDlgItemText(IDC_PROMPT_UNIT, PromptUnitLine(m_strUnit));
    return TRUE;
}

// ---- Version warning ------------------------------------------------------------

BOOL CDialogInitWarning::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(m_strCaption);
    if (auto* edit = GetDlgItemAs<QPlainTextEdit>(IDC_INITWARN_MESSAGE)) {
        edit->setFont(ArialBoldPointFont(80));
        // defaultTextOption returns a copy, so the changed alignment takes effect only once it is
        // set back on the document.
        QTextOption option = edit->document()->defaultTextOption();
        option.setAlignment(Qt::AlignHCenter);
        edit->document()->setDefaultTextOption(option);
    }
    SetDlgItemText(IDC_INITWARN_MESSAGE, m_strMessage);
    return TRUE;
}

// ---- Version check results ------------------------------------------------------

CVersionCheckDlg::CVersionCheckDlg(UINT templateId, QWidget* parent) : CDialog(templateId, parent)
{
    AddNotifyHandler(IDC_VERSION_AUTOCHECK, BN_CLICKED,
                     [this] { m_nAutoCheck = IsDlgButtonChecked(IDC_VERSION_AUTOCHECK) == BST_CHECKED ? 1 : 0; });
}

BOOL CVersionCheckDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CheckDlgButton(IDC_VERSION_AUTOCHECK, m_nAutoCheck ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

CDialogVersionLoad::CDialogVersionLoad(QWidget* parent) : CVersionCheckDlg(IDD_VERSION_LOAD, parent)
{
    // Set in the constructor so that a caller can replace it before DoModal. StrictMode makes a
    // malformed address an invalid QUrl instead of a silently corrected one.
    m_fnOpenUrl = [](const CString& url) {
        return QDesktopServices::openUrl(QUrl(platform::qt::ToQString(url), QUrl::StrictMode));
    };
}

CString CDialogVersionLoad::DownloadAddress(const CString& site)
{
    // Only a web site is handed to the desktop: any other scheme could open a
    // local file or start a program.
    CString text(site);
    text.Trim();
    CString lower(text);
    lower.MakeLower();
    int hostStart = lower.Find(u"https://") == 0 ? 8 : lower.Find(u"http://") == 0 ? 7 : -1;
    if (hostStart < 0)
        return CString();
    while (text.GetLength() > hostStart && text[text.GetLength() - 1] == u'/')
        text = text.Left(text.GetLength() - 1);
    if (text.GetLength() == hostStart)
        return CString();
    for (int i = hostStart; i < text.GetLength(); ++i) {
        char16_t c = text[i];
        bool hostChar = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'.' ||
                        c == u'-' || c == u':' || c == u'[' || c == u']';
        if (!hostChar)
            return CString();
    }
    return text + VERSION_DOWNLOAD_PATH;
}

BOOL CDialogVersionLoad::OnInitDialog()
{
    // Must go through CVersionCheckDlg, which sets the check box from m_nAutoCheck; calling
    // CDialog directly would skip that.
    CVersionCheckDlg::OnInitDialog();
    SetDlgItemText(IDC_VERSION_MESSAGE, m_strMessage);
    return TRUE;
}

void CDialogVersionLoad::OnOK()
{
    CString url = DownloadAddress(m_strDownloadSite);
    // The order matters: an empty address never reaches the opener function, and an unset function
    // is never called. Any failure shows the address for copying by hand, and the dialog still
    // ends with IDOK.
    if (url.IsEmpty() || !m_fnOpenUrl || !m_fnOpenUrl(url))
        AfxMessageBox(u"The download address could not be opened:\r\n" +
                          (url.IsEmpty() ? m_strDownloadSite + VERSION_DOWNLOAD_PATH : url),
                      MB_OK | MB_ICONEXCLAMATION);
    EndDialog(IDOK);
}
