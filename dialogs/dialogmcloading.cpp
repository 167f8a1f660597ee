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
    for (int id : {IDC_PICTURE_SUCCESS, IDC_PICTURE_FAILURE, IDC_PICTURE_BUSY})
        LoadResultPicture(*this, id);
    ShowDlgItem(IDC_PICTURE_SUCCESS, FALSE);
    ShowDlgItem(IDC_PICTURE_FAILURE, FALSE);
    ShowDlgItem(IDC_PICTURE_BUSY, TRUE);
    EnableDlgItem(IDC_MC_OK, FALSE);
    ShowDlgItem(IDC_MC_SAVESTATUS, FALSE);
    if (GetDlgItem(IDC_MC_BAR)) {
        ItemSetRange(IDC_MC_BAR, 0, 100);
        ItemSetPos(IDC_MC_BAR, std::clamp(m_nProgress, 0, 100));
    }
    SetDlgItemText(IDC_MC_STATUS, m_strStatus);
    m_bReady = true;
    return TRUE;
}

void CDialogMCLoading::SetProgress(int percent)
{
    if (!m_bReady)
        return;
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
    m_strDevice = text;
    if (m_bReady)
        SetDlgItemText(IDC_MC_DEVICE, m_strDevice);
}

void CDialogMCLoading::OnLoadingFinished()
{
    if (!m_bReady)
        return;
    // A unit restarting after its image (result 2) shows neither picture.
    ShowDlgItem(IDC_PICTURE_SUCCESS, m_nResult == UNIT_RESULT_LOADED);
    ShowDlgItem(IDC_PICTURE_FAILURE, m_nResult == UNIT_RESULT_FAILED);
    ShowDlgItem(IDC_PICTURE_BUSY, FALSE);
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
    for (int id : {IDC_PICTURE_SUCCESS, IDC_PICTURE_FAILURE, IDC_PICTURE_BUSY})
        if (IsItemVisible(id))
            return id;
    return 0;
}

bool RunSingleLoadingDialog(CSingleLoadingTarget* dialog)
{
    auto* dlg = dynamic_cast<CDialogMCLoading*>(dialog);
    if (!dlg)
        return false;
    dlg->m_nProgress = 0;
    dlg->DoModal();
    delete dlg;
    return true;
}
