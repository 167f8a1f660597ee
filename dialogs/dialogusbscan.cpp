/*
 * Runs the USB variant of the progress dialog; stopping does nothing without m_roles.pUsbScan, and
 * otherwise closes the scan device before reporting the end through OnScanFinished.
 */
#include "dialogs/dialogusbscan.h"

CDialogUSBScan::CDialogUSBScan(QWidget* parent) : CScanProgressDlg(IDD_USB_SCAN, parent) {}

BOOL CDialogUSBScan::OnInitDialog()
{
    CScanProgressDlg::OnInitDialog();
    FillControls();
    return TRUE;
}

void CDialogUSBScan::OnStop()
{
    if (!m_roles.pUsbScan)
        return;
    SetProgress(100);
    m_nFound = 0;
    SetStatusText(u"USB Scan was Terminated", 0);
    m_roles.pUsbScan->CloseUsbScanDevice();
    OnScanFinished(0, 0);
}
