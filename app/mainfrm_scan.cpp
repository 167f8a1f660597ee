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
        m_vault.OnTransferDone(wParam);
        break;
    case WM_WAIT_COUNTDOWN:
        m_session.m_waits.OnPostedCountdown();
        break;
    case WM_RELEASE_DEVICES:
        m_session.m_scan.DeleteRetiredDevices();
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
    // While the scan start pauses the replies wait in the ring: the scan's
    // probe list is filled afresh when its dialog opens, and the scan dialog
    // reads them then (CFrameScanHost::RunNetworkScanDialog).
    if (m_session.m_netScan.IsScanStarting())
        return 1;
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

