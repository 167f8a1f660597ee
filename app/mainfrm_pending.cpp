// Frame functions whose real bodies belong to subsystems still being built
// (devices, scan and links, canvas, AV-over-IP system). Each does the least
// the shell needs; replace them as those subsystems land.
#include "app/mainfrm.h"

#include "app/frameplatform.h"
#include "device/csdevice.h"

void CMainFrame::OpenFirstControllerGui()
{
    for (CSDevice* d : m_arrFoundDevices) {
        if (d->DeviceType < 35 || d->DeviceType > 45) {
            OpenDeviceGui(d, 0);
            return;
        }
    }
}

void CMainFrame::RefreshDevicePanelIfCurrent(CSDevice* device)
{
    if (device && device == m_pSelDevice)
        m_wndPropertiesView.ShowObjectProperties(m_nCurObjectKind, m_pCurObject);
}

bool CMainFrame::ConnectTcp(const CString& address, const CString& port, int) { return m_tcpLink.ConnectTcp(address, port) != 0; }

void CMainFrame::DisconnectTcp(int) { m_tcpLink.DisconnectTcp(); }


void CMainFrame::EndCanvasModes()
{
    if (m_wndCanvas.IsPreviewMode())
        LeavePreviewMode();
    m_wndCanvas.m_nArrangeMode = 0;
}

bool CMainFrame::ConfirmSaveProject()
{
    // The open IP system first (switcher 3 with unsaved changes).
    if (!m_singleConn.ConfirmSaveIoLinkDevice())
        return false;
    if (!m_pCsProject || !m_pCsProject->m_bModified)
        return true;
    const int answer = frameplatform::MessageBoxText(u"Save changes to the project?", u"", MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDCANCEL)
        return false;
    if (answer == IDYES)
        m_pCsProject->m_bModified = false;
    return true;
}

void CMainFrame::LeavePreviewMode()
{
    m_wndCanvas.SetPreviewMode(false);
    m_nPreviewState = 0;
}

void CMainFrame::OpenDeviceGui(CSDevice*, int) {}

void CMainFrame::RedrawDesignView() { m_wndCanvas.Repaint(); }

void CMainFrame::LoadSwitchFiles() {}

void CMainFrame::StopAudioLoopback() {}

bool CMainFrame::ShowInitWarning(const CString&) { return false; }
