// Frame functions whose real bodies belong to subsystems still being built
// (devices, scan and links, canvas, AV-over-IP system). Each does the least
// the shell needs; replace them as those subsystems land.
#include "app/mainfrm.h"

#include "app/frameplatform.h"
#include "device/csdevice.h"
#include "dialogs/confirmprompts.h"

void CMainFrame::OpenFirstControllerGui()
{
    for (CSDevice* d : m_session.m_scan.m_arrProducts) {
        if (d->DeviceType < 35 || d->DeviceType > 45) {
            OpenDeviceGui(d, 0);
            return;
        }
    }
}

void CMainFrame::RefreshDevicePanelIfCurrent(CSDevice* device)
{
    if (m_session.m_unitSwitchData.IsPanelDevice(device))
        ShowObjectProperties(PANEL_DEVICE, device);
}

bool CMainFrame::ConnectTcp(const CString& address, const CString& port, int) { return m_session.m_tcpLink.ConnectTcp(address, port) != 0; }

void CMainFrame::DisconnectTcp(int) { m_session.m_tcpLink.DisconnectTcp(); }



void CMainFrame::RedrawDesignView() { m_wndCanvas.Repaint(); }

void CMainFrame::StopAudioLoopback() { m_session.m_audioLoopback.StopAudioLoopback(); }

void CMainFrame::ListAudioEndpoints(int flag) { m_session.m_audioLoopback.ListAudioEndpoints(flag); }

void CMainFrame::OnAudioLoopbackTimer() { m_session.m_audioLoopback.OnAudioLoopbackTimer(); }

bool CMainFrame::ShowInitWarning(const CString& text)
{
    CDialogInitWarning dlg(this);
    dlg.m_strMessage = text;
    return dlg.DoModal() == IDOK;
}
