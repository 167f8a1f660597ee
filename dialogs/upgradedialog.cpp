/*
 * Drives a firmware upload from two dialog timers: one steps CFirmwareUpload, the slower one asks
 * CUpgradeProgress what to show. BeginUpload resets the state and starts both, and ShowProgress
 * stops them when an update is final, logs the outcome, stores Result and calls OnProgress to show
 * the end state. m_bWorking spans that whole stretch and is what the close, cancel and stop
 * handlers test. Derived classes must call OnInitDialog before BeginUpload, since the first
 * disables "Stop" and the second enables it.
 */
#include "dialogs/upgradedialog.h"

#include "dialogs/scanprogressdlg.h"
#include "platform/messages.h"
#include "platform/modal.h"

namespace {

constexpr UINT TIMER_UPLOAD_STEP = 1;
constexpr UINT TIMER_PROGRESS = 2;
constexpr UINT UPLOAD_STEP_MS = 10;

}  // namespace

CUpgradeDialog::CUpgradeDialog(UINT templateId, int barId, int textId, int maxDots, QWidget* parent)
    : CDialog(templateId, parent), m_nBarId(barId), m_nTextId(textId), m_nMaxDots(maxDots), m_progress(maxDots)
{
    AddNotifyHandler(IDC_UPGRADE_OK, BN_CLICKED, [this] { OnCloseButton(); });
    AddNotifyHandler(IDC_UPGRADE_SAVESTATUS, BN_CLICKED, [this] { OnSaveStatus(); });
    AddNotifyHandler(IDC_UPGRADE_STOP, BN_CLICKED, [this] { OnStopButton(); });
    AddMessageHandler(platform::WM_STEP_DONE, [this](WPARAM w, LPARAM l) { OnProgress(w, l); });
}

BOOL CUpgradeDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_UPGRADE_DEVICE, DeviceText);
    for (int id : {IDC_UPGRADE_DONE_PICTURE, IDC_UPGRADE_FAIL_PICTURE, IDC_UPGRADE_BUSY_PICTURE})
        LoadResultPicture(*this, id);
    ShowDlgItem(IDC_UPGRADE_DONE_PICTURE, FALSE);
    ShowDlgItem(IDC_UPGRADE_FAIL_PICTURE, FALSE);
    ShowDlgItem(IDC_UPGRADE_BUSY_PICTURE, TRUE);
    EnableDlgItem(IDC_UPGRADE_OK, FALSE);
    EnableDlgItem(IDC_UPGRADE_STOP, FALSE);
    ShowDlgItem(IDC_UPGRADE_SAVESTATUS, FALSE);
    return TRUE;
}

void CUpgradeDialog::BeginUpload(const CString& path, int mode)
{
    // Starts from fresh progress and counters, so nothing of an earlier upload shows in this one.
    m_progress = CUpgradeProgress(m_nMaxDots);
    FileSize = 0;
    SentOffset = 0;
    UploadStatus = 0;
    Result = 0;
    // Result is still 0 here, so OnProgress shows the failure picture and enables "OK"; no timer
    // has been started.
    if (!Frame) {
        OnProgress(0, 0);  // nothing to send through: ends as failed at once
        return;
    }
    m_upload = std::make_unique<CFirmwareUpload>(*Frame, platform::SystemClock());
    m_bWorking = true;
    EnableDlgItem(IDC_UPGRADE_STOP, TRUE);
    m_upload->Start(TargetIp, path, mode);
    FileSize = m_upload->GetFileSize();
    // A size of 0 gives no usable range, so the bar keeps the one it has.
    if (FileSize > 0)
        ItemSetRange(m_nBarId, 0, FileSize);
    ItemSetPos(m_nBarId, 0);
    SetTimer(TIMER_UPLOAD_STEP, UPLOAD_STEP_MS);
    SetTimer(TIMER_PROGRESS, CUpgradeProgress::UPDATE_PERIOD_MS);
}

void CUpgradeDialog::OnTimer(UINT id)
{
    // The timers mean nothing before BeginUpload has made the upload.
    if (!m_upload)
        return;
    if (id == TIMER_UPLOAD_STEP) {
        m_upload->Step();
        SentOffset = m_upload->GetSentOffset();
        UploadStatus = m_upload->GetUploadStatus();
    } else if (id == TIMER_PROGRESS) {
        ShowProgress();
    }
}

void CUpgradeDialog::ShowProgress()
{
    const UpgradeProgressUpdate u = m_progress.Update(*m_upload);
    SentOffset = m_upload->GetSentOffset();
    UploadStatus = m_upload->GetUploadStatus();
    ItemSetPos(m_nBarId, u.position);
    if (u.hasText)
        SetDlgItemText(m_nTextId, u.text);
    if (!u.final)
        return;
    // Must come before the message box: its nested loop would go on delivering timer events, and
    // another final update could open a second box.
    StopTimers();
    EnableDlgItem(IDC_UPGRADE_STOP, FALSE);
    // The outcome, and why it failed, stays in the status log after the dialog has gone.
    if (Frame)
        Frame->LogTimed(DeviceText + u" - " + u.text + (u.reason.IsEmpty() ? CString() : u" " + u.reason) +
                        u"\r\n");
    if (!u.boxText.IsEmpty())
        MessageBox(u.boxText, u.boxCaption, MB_OK | MB_ICONERROR);
    // Set only after the box is answered, so m_bWorking keeps the dialog from being closed
    // underneath it.
    Result = u.result;
    m_bWorking = false;
    OnProgress(0, 0);
}

void CUpgradeDialog::StopTimers()
{
    KillTimer(TIMER_UPLOAD_STEP);
    KillTimer(TIMER_PROGRESS);
}

// Reads only Result, which has to be set before the call: 1 shows the done picture, 0 or less the
// failure picture.
LRESULT CUpgradeDialog::OnProgress(WPARAM, LPARAM)
{
    ShowDlgItem(IDC_UPGRADE_DONE_PICTURE, Result > 0);
    ShowDlgItem(IDC_UPGRADE_FAIL_PICTURE, Result <= 0);
    ShowDlgItem(IDC_UPGRADE_BUSY_PICTURE, FALSE);
    EnableDlgItem(IDC_UPGRADE_OK, TRUE);
    return 0;
}

void CUpgradeDialog::OnCloseButton()
{
    if (!m_bWorking)
        EndDialog(IDOK);
}

void CUpgradeDialog::OnStopButton()
{
    if (!m_bWorking || !m_upload || !m_upload->IsRunning())
        return;
    // The upload goes on while the user is asked; its outcome is shown once
    // the answer is in, so that no second box opens over the question.
    KillTimer(TIMER_PROGRESS);
    const int answer = MessageBox(u"Stop the firmware upload to " + DeviceText + u"?", u"Upgrade",
                                  MB_YESNO | MB_ICONQUESTION);
    // The question runs its own event loop, in which EndDialog may have been called; m_bWorking is
    // then false and no timer may be started again.
    if (!m_bWorking || !m_upload)
        return;
    if (answer == IDYES)
        m_upload->Stop();
    // An upload that ended during the question, or through Stop, is shown at once; otherwise the
    // progress timer, killed above, resumes.
    if (m_upload->HasEnded())
        ShowProgress();
    else
        SetTimer(TIMER_PROGRESS, CUpgradeProgress::UPDATE_PERIOD_MS);
}

void CUpgradeDialog::OnSaveStatus()
{
    if (Frame)
        Frame->SaveLogToFile();
}

// Both keys are reported as handled at all times, even after the upload, so the dialog is left
// through its button or close box.
bool CUpgradeDialog::PreTranslateKeyDown(UINT vkey)
{
    return vkey == VK_ESCAPE || vkey == VK_RETURN;
}

void CUpgradeDialog::OnCancel()
{
    if (!m_bWorking)
        CDialog::OnCancel();
}

// Also the normal way out through "OK", where the timers are already stopped. The upload is
// stopped before the base class closes the dialog, and clearing m_bWorking tells a waiting
// OnStopButton to leave things alone.
void CUpgradeDialog::EndDialog(int result)
{
    // Ended from outside while the upload runs: nothing may go on behind a closed dialog.
    StopTimers();
    if (m_upload)
        m_upload->Stop();
    m_bWorking = false;
    CDialog::EndDialog(result);
}
