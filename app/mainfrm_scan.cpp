// The frame's side of the scan and of the AV-over-IP command traffic: worker
// messages, timer keys, the scan file and the panes that show found units.
// The logic itself lives in the window-free scan classes the frame holds.
#include "app/mainfrm.h"

#include <algorithm>

#include "app/framecommands.h"
#include "app/frameplatform.h"

#include "device/csdevice.h"
#include "common/programfolders.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "scan/switcherunits.h"
#include "scan/unittrees.h"

using namespace platform;

void CMainFrame::OnFrameMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT handled = 0;
    if (m_session.m_tcpLink.HandleMessage(message, wParam, lParam, handled))
        return;
    switch (message) {
    case WM_AVOIPCMD_DATA:
        OnAvoipCmdData(wParam, lParam);
        break;
    case WM_AVOIPCMD_ERROR:
        OnAvoipCmdError(wParam, lParam);
        break;
    case WM_SCANPORT_DATA:
        OnScanPortData(wParam, lParam);
        break;
    case WM_SCANPORT_ERROR:
        OnScanPortError(wParam, lParam);
        break;
    case WM_PREVIEW_READY:
        m_session.m_previewCaptures.OnPreviewReady(wParam, lParam);
        break;
    case WM_TFTP_UPLOAD:
        m_tftpFirmware.OnUploadMessage(wParam, lParam);
        break;
    case WM_VAULT_TRANSFER_DONE:
        m_nVaultResult = wParam ? 1 : 0;
        break;
    default:
        break;
    }
}

LRESULT CMainFrame::OnAvoipCmdData(WPARAM, LPARAM)
{
    m_session.m_replyParser.OnAvoipCmdData(m_avoipCmdPort.Ring());
    return 1;
}

LRESULT CMainFrame::OnAvoipCmdError(WPARAM, LPARAM)
{
    if (m_avoipCmdPort.IsOpen())
        m_avoipCmdPort.Close();
    return 1;
}

LRESULT CMainFrame::OnScanPortData(WPARAM, LPARAM)
{
    m_probePool.WithList([this](TelnetScanArray& probes) { m_session.m_discovery.OnScanPortData(m_udpScanPort.Ring(), probes); });
    return 1;
}

LRESULT CMainFrame::OnScanPortError(WPARAM, LPARAM)
{
    if (m_udpScanPort.IsOpen())
        m_udpScanPort.Close();
    return 1;
}

void CMainFrame::OnFrameTimer(UINT key)
{
    if (key == TIMER_KEY_EMPTY_STEP) {
        m_configTool.OnEmptyTimerStep();
        return;
    }
    if (key == TIMER_KEY_RESTORE_WINDOW) {
        OnRestoreWindowTimer();
        return;
    }
    m_session.DispatchTimer(key);
}

void CMainFrame::OnNetworkScan() { m_session.m_netScan.OnNetworkScan(); }

void CMainFrame::OnAddToScan() { m_session.m_netScan.OnAddToScan(); }

void CMainFrame::RefreshDeviceViews() { m_session.m_waits.RefreshDeviceViews(); }

void CMainFrame::OnConnectByIp() { m_session.m_singleConn.OnConnectByIp(); }

void CMainFrame::OnUsbDevice() { m_session.m_singleConn.OnUsbDevice(); }

void CMainFrame::OnRs232Device() { m_session.m_singleConn.OnRs232Device(); }

bool CMainFrame::LoadScanFile(const CString& name)
{
    // The panes were filled from the state the file would replace: without a
    // file they already show it.
    const bool replaced = m_session.m_scanFile.LoadScanFile(name);
    if (replaced)
        RefreshDeviceViews();
    return replaced;
}

void CMainFrame::SaveScanFile(const CString& name) { m_session.m_scanFile.SaveScanFile(name); }

HTREEITEM CMainFrame::FillIpSystemTree(CDeviceTreeSink& tree, HTREEITEM parent)
{
    return ::FillIpSystemTree(m_session.m_scan, tree, parent);
}

HTREEITEM CMainFrame::FillTxTree(CDeviceTreeSink& tree, HTREEITEM parent)
{
    return ::FillOverIpTree(m_session.m_scan, tree, parent, false);
}

HTREEITEM CMainFrame::FillRxTree(CDeviceTreeSink& tree, HTREEITEM parent)
{
    return ::FillOverIpTree(m_session.m_scan, tree, parent, true);
}

bool CMainFrame::SaveLogToFile()
{
    const CString path = ProgramFolders().ProgramFolder + u"status.txt";
    WriteLog(m_logBursts.Flush());  // the lines held back so far count in the file
    if (!platform::WriteWholeFile(path, m_strLog.ToUtf8())) {
        LogTimed(u"Error: the status log could not be written to \"" + path + u"\".\r\n");
        return false;
    }
    m_strLog.Empty();
    return true;
}

void CMainFrame::SelectDevice(CSDevice* device, int force) { m_session.m_selection.SelectDevice(device, force); }

bool CMainFrame::UploadVaultFile(const CString& localPath, const CString& userName, const CString& password,
                                 const CString& projectName, const CString& fileId)
{
    m_fileVault.SetServer(frameplatform::ProfileString(u"Project", u"vault_server", u"", SettingsFile()));
    return m_fileVault.UploadVaultFile(localPath, userName, password, projectName, fileId);
}

bool CMainFrame::DownloadVaultFile(const CString& fileId, const CString& localPath, const CString& userName,
                                   const CString& password, const CString& projectName, const CString& unused)
{
    m_fileVault.SetServer(frameplatform::ProfileString(u"Project", u"vault_server", u"", SettingsFile()));
    return m_fileVault.DownloadVaultFile(fileId, localPath, userName, password, projectName, unused);
}

bool CMainFrame::CopyFileBinary(const CString& source, const CString& destination)
{
    return ::CopyFileBinary(source, destination);
}

