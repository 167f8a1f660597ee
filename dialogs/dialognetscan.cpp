#include "dialogs/dialognetscan.h"

#include <QCloseEvent>

CDialogNetScan::CDialogNetScan(QWidget* parent) : CScanProgressDlg(IDD_NET_SCAN, parent)
{
    m_strTarget = u"192.168.0.1";
}

BOOL CDialogNetScan::OnInitDialog()
{
    CScanProgressDlg::OnInitDialog();
    if (m_roles.pNetScan)
        m_roles.pNetScan->StartNetworkScanTimers();
    return TRUE;
}

void CDialogNetScan::OnStop()
{
    if (!m_roles.pNetScan)
        return;
    SetProgress(100);
    m_nFound = 0;
    SetStatusText(u"Network Scan was Terminated", 0);
    m_roles.pNetScan->StopNetworkScan();
    OnScanFinished(0, 0);
}

void CDialogNetScan::closeEvent(QCloseEvent* event)
{
    // The window manager's close ends a running scan as Stop does: a scan
    // left running without its dialog would go on unseen.
    if (m_roles.pNetScan && !m_bFinished && isVisible())
        OnStop();
    CScanProgressDlg::closeEvent(event);
}
