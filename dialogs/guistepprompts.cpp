/*
 * Asks the user about one step and returns the answer as the dialog's end code together with
 * m_nResult. CStepPromptDlg::OnInitDialog runs the start-up of the prompts: first the virtual
 * PrepareInit, then the virtual FillControls, so derived classes can fetch data before it is
 * shown. The firmware prompts load a file or a download through m_pDevice and read the resulting
 * texts back from it. Skip and OK both end with IDOK, so a caller must look at m_nResult to tell
 * them apart.
 */
#include "dialogs/guistepprompts.h"

#include <QApplication>
#include <QCursor>

#include "dialogs/promptfont.h"
#include "platform/qt/cfiledialog.h"
#include "scan/firmwarefilerules.h"

namespace {

// The wait cursor for the length of a load.
class WaitCursor {
public:
    // Qt keeps override cursors on a stack, so this needs exactly one restore. The destructor does
    // it on early returns too.
    WaitCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    // A copy would restore the cursor a second time.
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace

// ---- CStepPromptDlg --------------------------------------------------------------

CStepPromptDlg::CStepPromptDlg(UINT templateId, QWidget* parent) : CDialog(templateId, parent)
{
    AddNotifyHandler(IDC_STEP_SKIP, BN_CLICKED, [this] { OnSkip(); });
    AddNotifyHandler(IDC_STEP_CANCEL, BN_CLICKED, [this] { OnCancel(); });
    AddMessageHandler(WM_STEP_PROMPT_END, [this](WPARAM, LPARAM) { EndDialog(IDOK); });
}

BOOL CStepPromptDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    PrepareInit();
    SetWindowText(m_strCaption);
    // The size is in tenths of a point, so 160 is 16 point.
    if (QWidget* line2 = GetDlgItem(IDC_STEP_LINE2))
        line2->setFont(ArialBoldPointFont(160));
    FillControls();
    // The default 7 has both bits set and shows both buttons; 2 shows "Skip" alone.
    ShowDlgItem(IDC_STEP_CANCEL, (m_nButtons & 1) != 0);
    ShowDlgItem(IDC_STEP_SKIP, (m_nButtons & 2) != 0);  // 1758 has no such button
    if (QWidget* ok = GetDlgItem(IDOK))
        ok->setFocus();
    m_bInitialised = 1;
    return TRUE;
}

void CStepPromptDlg::FillControls()
{
    SetDlgItemText(IDC_STEP_LINE1, m_strLine1);
    SetDlgItemText(IDC_STEP_LINE2, m_strLine2);
    SetDlgItemText(IDC_STEP_LINE3, m_strLine3);
}

void CStepPromptDlg::SetLine(int line, const CString& text)
{
    if (line == 1)
        m_strLine1 = text;
    else if (line == 2)
        m_strLine2 = text;
    else if (line == 3)
        m_strLine3 = text;
    else
        return;
    // The call is virtual, so the extra fields of a derived prompt are written again as well.
    // Other line numbers have returned without a change.
    FillControls();
}

void CStepPromptDlg::OnSkip()
{
    m_nResult = 1;
    EndDialog(IDOK);
}

// ---- CDialogGUIStep ----------------------------------------------------------------

CDialogGUIStep::CDialogGUIStep(QWidget* parent) : CStepPromptDlg(IDD_GUI_STEP, parent) {}

void CDialogGUIStep::PrepareInit()
{
    // An empty caption leaves the button text of the dialog template in place.
    if (!m_strOkCaption.IsEmpty())
        SetDlgItemText(IDOK, m_strOkCaption);
    if (!m_strSkipCaption.IsEmpty())
        SetDlgItemText(IDC_STEP_SKIP, m_strSkipCaption);
}

void CDialogGUIStep::FillControls()
{
    CStepPromptDlg::FillControls();
    SetDlgItemText(IDC_STEP_LINE4, m_strLine4);
}

void CDialogGUIStep::SetLine(int line, const CString& text)
{
    if (line != 4) {
        CStepPromptDlg::SetLine(line, text);
        return;
    }
    m_strLine4 = text;
    FillControls();
}

void CDialogGUIStep::OnOK()
{
    // Clears a 1 left by "Skip" in an earlier run of the same object, as OnInitDialog does not
    // reset it.
    m_nResult = 0;
    EndDialog(IDOK);
}

// ---- Firmware prompts ----------------------------------------------------------------

CFirmwarePromptDlg::CFirmwarePromptDlg(UINT templateId, bool variantAware, QWidget* parent)
    : CStepPromptDlg(templateId, parent), m_bVariantAware(variantAware)
{
    AddNotifyHandler(IDC_STEP_FW_BROWSE, BN_CLICKED, [this] { OnChooseFile(); });
    AddNotifyHandler(IDC_STEP_FW_WEB, BN_CLICKED, [this] { OnWeb(); });
    AddNotifyHandler(IDC_STEP_APPLY_ALL, BN_CLICKED,
                     [this] { m_nApplyForAll = IsDlgButtonChecked(IDC_STEP_APPLY_ALL) == BST_CHECKED ? 1 : 0; });
}

void CFirmwarePromptDlg::PrepareInit()
{
    m_nApplyForAll = 0;  // the box starts cleared on every run
    // Without a device the file and version texts set by the caller stay.
    if (m_pDevice) {
        m_strFirmwareFile = m_pDevice->GetFirmwareFile();
        m_strVersion = m_pDevice->GetFirmwareVersion();
    }
}

void CFirmwarePromptDlg::FillControls()
{
    CStepPromptDlg::FillControls();
    SetDlgItemText(IDC_STEP_FW_UNIT, m_strUnit.IsEmpty() ? CString() : u"Device: " + m_strUnit);
    SetDlgItemText(IDC_STEP_FW_FILE, m_strFirmwareFile);
    SetDlgItemText(IDC_STEP_FW_VERSION, m_strVersion);
}

// Needs a device: m_pDevice is used without a test, so callers check it first, as OnChooseFile
// does.
void CFirmwarePromptDlg::TakeLoadedFirmware()
{
    m_strFirmwareFile = m_pDevice->GetFirmwareFile();
    m_strVersion = m_pDevice->GetFirmwareVersion();
}

void CFirmwarePromptDlg::OnChooseFile()
{
    // Without a device the rule is the one for type 0 and variant 0.
    const FirmwareFileRule rule = GetFirmwareFileRule(m_pDevice ? m_pDevice->GetDeviceType() : 0,
                                                      m_pDevice ? m_pDevice->GetHardwareVariant() : 0,
                                                      m_bVariantAware);
    platform::qt::CFileDialog dlg(TRUE, u".zvf", CString(), OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY,
                                  u"Vantrel Firmware files (*.zvf)|*.zvf||", this);
    dlg.SetTitle(rule.title);
    if (dlg.DoModal() != IDOK)
        return;
    // The name is checked before anything is loaded, so a refused file leaves the present firmware
    // and its texts as they were.
    if (!IsAcceptedFirmwareFileName(dlg.GetFileName(), rule)) {
        AfxMessageBox(WrongFirmwareFileText(rule), MB_OK);
        return;
    }
    // Created only after the file dialog and the message box, which therefore appear with the
    // normal cursor.
    WaitCursor wait;
    if (m_pDevice) {
        m_pDevice->SelectFirmwareFile(dlg.GetPathName());
        // The texts come from the device after the load, not from the chosen path, so the prompt
        // shows what the device reports.
        TakeLoadedFirmware();
        FillControls();
    }
}

void CFirmwarePromptDlg::OnWeb()
{
    WaitCursor wait;
    if (!m_pDevice)
        return;
    m_pDevice->DownloadFirmwareDescriptor(1);
    m_strFirmwareFile = m_pDevice->GetFirmwareFile();
    m_strVersion = m_pDevice->GetFirmwareVersion();
    FillControls();
}

void CFirmwarePromptDlg::OnOK()
{
    // Without a file the prompt stays open; "Skip" does not pass through this check.
    if (m_strFirmwareFile.IsEmpty()) {
        AfxMessageBox(u"Firmware File was not selected! Please select Main Firmware file.", MB_OK);
        return;
    }
    m_nResult = 0;
    EndDialog(IDOK);
}

CDialogFWGUIStep::CDialogFWGUIStep(QWidget* parent) : CFirmwarePromptDlg(IDD_FW_GUI_STEP, false, parent) {}

CDialogFWGUIStep2::CDialogFWGUIStep2(QWidget* parent) : CFirmwarePromptDlg(IDD_FW_GUI_STEP2, true, parent) {}

void CDialogFWGUIStep2::FillControls()
{
    CFirmwarePromptDlg::FillControls();
    SetDlgItemText(IDC_STEP_FW_RELEASE, m_strRelease);
}

// Adds the release to what the base reads. PrepareInit does not fetch it, so until a file has been
// chosen m_strRelease shows as the caller left it.
void CDialogFWGUIStep2::TakeLoadedFirmware()
{
    CFirmwarePromptDlg::TakeLoadedFirmware();
    m_strRelease = m_pDevice->GetFirmwareRelease();
}
