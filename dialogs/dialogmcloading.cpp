/*
 * Shows the progress and outcome of one unit's load while the dialog runs modally. OnInitDialog
 * writes the stored texts into the controls, disables OK and only then sets m_bReady, without
 * which SetProgress, SetStatusText and OnLoadingFinished do nothing. The result must be set before
 * OnLoadingFinished, which picks the picture from it and enables OK.
 */
#include "dialogs/dialogmcloading.h"

#include <algorithm>

#include "dialogs/scanprogressdlg.h"
#include "platform/messages.h"

CDialogMCLoading::CDialogMCLoading(QWidget* parent) : CDialog(IDD_MC_LOADING, parent)
{
    AddNotifyHandler(IDC_MC_OK, BN_CLICKED, [this] { OnCloseButton(); });
    AddNotifyHandler(IDC_MC_SAVESTATUS, BN_CLICKED, [this] { OnSaveStatus(); });
    AddMessageHandler(platform::WM_STEP_DONE, [this](WPARAM, LPARAM) { OnLoadingFinished(); });
}

BOOL CDialogMCLoading::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_MC_DEVICE, m_strDevice);
    LoadResultPictures(*this);
    ShowResultPicture(*this, IDC_PICTURE_BUSY);
    EnableDlgItem(IDC_MC_OK, FALSE);
    ShowDlgItem(IDC_MC_SAVESTATUS, FALSE);
    InitProgressBar(*this, IDC_MC_BAR, m_nProgress);
    SetDlgItemText(IDC_MC_STATUS, m_strStatus);
    m_bReady = true;
    return TRUE;
}

void CDialogMCLoading::SetProgress(int percent)
{
    if (!m_bReady)
        return;
    // The member keeps the value as reported and only the bar is clamped: 130 is stored as 130 and
    // shown as 100.
    m_nProgress = percent;
    if (GetDlgItem(IDC_MC_BAR))
        ItemSetPos(IDC_MC_BAR, std::clamp(percent, 0, 100));
}

void CDialogMCLoading::SetStatusText(const CString& text)
{
    if (!m_bReady)
        return;
    m_strStatus = text;
    SetDlgItemText(IDC_MC_STATUS, m_strStatus);
}

void CDialogMCLoading::SetDeviceText(const CString& text)
{
    // Stored even before the dialog is ready, so that OnInitDialog shows a text set early.
    m_strDevice = text;
    if (m_bReady)
        SetDlgItemText(IDC_MC_DEVICE, m_strDevice);
}

void CDialogMCLoading::OnLoadingFinished()
{
    if (!m_bReady)
        return;
    // A unit restarting after its image (result 2) shows neither picture.
    ShowResultPicture(*this, m_nResult == UNIT_RESULT_LOADED   ? IDC_PICTURE_SUCCESS
                             : m_nResult == UNIT_RESULT_FAILED ? IDC_PICTURE_FAILURE
                                                               : 0);
    EnableDlgItem(IDC_MC_OK, TRUE);
}

void CDialogMCLoading::OnCloseButton()
{
    CDialog::OnOK();
}

void CDialogMCLoading::OnSaveStatus()
{
    if (m_pOwner)
        m_pOwner->SaveLogToFile();
}

int CDialogMCLoading::VisiblePicture() const
{
    return VisibleResultPicture(*this);
}

bool RunSingleLoadingDialog(CSingleLoadingTarget* dialog)
{
    // The cast gives null for a null pointer as well as for another kind of target; either way
    // nothing is deleted.
    auto* dlg = dynamic_cast<CDialogMCLoading*>(dialog);
    if (!dlg)
        return false;
    dlg->m_nProgress = 0;
    dlg->DoModal();
    // After a true return the caller's pointer is dead and must not be used again.
    delete dlg;
    return true;
}
