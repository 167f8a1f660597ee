// The frame's side of the scan and of the AV-over-IP command traffic: worker
// messages, timer keys, the scan file and the panes that show found units.
// The logic itself lives in the window-free scan classes the frame holds.
#include "app/mainfrm.h"

#include "device/csdevice.h"
#include "dialogs/dialogmultiloading.h"
#include "common/programfolders.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "scan/unittrees.h"

using namespace platform;

void CMainFrame::OnFrameMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT handled = 0;
    if (m_tcpLink.HandleMessage(message, wParam, lParam, handled))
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
        m_previewCaptures.OnPreviewReady(wParam, lParam);
        break;
    case WM_TFTP_UPLOAD:
        m_tftpFirmware.OnUploadMessage(wParam, lParam);
        break;
    default:
        break;
    }
}

LRESULT CMainFrame::OnAvoipCmdData(WPARAM, LPARAM)
{
    m_replyParser.OnAvoipCmdData(m_avoipCmdPort.Ring());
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
    m_probePool.WithList([this](TelnetScanArray& probes) { m_discovery.OnScanPortData(m_udpScanPort.Ring(), probes); });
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
    if (key == TIMER_KEY_PREVIEW_CAPTURE) {
        m_previewCaptures.OnPreviewCaptureTimer();
        return;
    }
    if (!m_netScan.DispatchTimer(key) && !m_waits.DispatchTimer(key))
        m_cmdQueue.DispatchTimer(key);
}

void CMainFrame::OnNetworkScan()
{
    m_netScan.OnNetworkScan();
    m_strSubnetPrefix = m_netScan.GetNetworkPrefix();
    m_strAddIp = m_netScan.GetAdditionalNetwork();
}

void CMainFrame::OnAddToScan()
{
    m_netScan.OnAddToScan();
    m_strSubnetPrefix = m_netScan.GetNetworkPrefix();
}

void CMainFrame::ShowObjectProperties(int kind, void* object)
{
    m_nCurObjectKind = kind;
    m_pCurObject = object;
    m_wndPropertiesView.ShowObjectProperties(kind, object);
}

void CMainFrame::RefreshDeviceViews() { m_waits.RefreshDeviceViews(); }

void CMainFrame::ResetForScanFile() { m_singleConn.ResetForScanFile(); }

void CMainFrame::OnConnectByIp() { m_singleConn.OnConnectByIp(); }

void CMainFrame::OnUsbDevice() { m_singleConn.OnUsbDevice(); }

void CMainFrame::OnRs232Device() { m_singleConn.OnRs232Device(); }

bool CMainFrame::LoadScanFile(const CString& name)
{
    m_scanFile.LoadScanFile(name);
    RefreshDeviceViews();
    return true;
}

void CMainFrame::SaveScanFile(const CString& name) { m_scanFile.SaveScanFile(name); }

void CMainFrame::FillDevicesTree(CDeviceTreeSink& tree, HTREEITEM parent) { ::FillDevicesTree(m_scan, tree, parent); }

void CMainFrame::FillOverIpTree(CDeviceTreeSink& tree, bool receivers) { ::FillOverIpTree(m_scan, tree, receivers); }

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

void CMainFrame::SelectDevice(CSDevice* device, int force) { m_selection.SelectDevice(device, force); }

void CMainFrame::OnSystemFirmware()
{
    CDialogMultiLoading dlg(this);
    dlg.SetOwner(&m_scanHost);
    if (dlg.DoModal() == IDOK)
        OnNetworkScan();
}
