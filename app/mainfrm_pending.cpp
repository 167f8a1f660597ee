// Frame functions whose real bodies belong to subsystems still being built
// (devices, scan and links, canvas, AV-over-IP system). Each does the least
// the shell needs; replace them as those subsystems land.
#include "app/mainfrm.h"

#include <filesystem>

#include "app/frameplatform.h"
#include "device/csdevice.h"
#include "common/programfolders.h"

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

bool CMainFrame::ConnectTcp(const CString&, const CString&, int) { return false; }

void CMainFrame::DisconnectTcp(int) {}

void CMainFrame::OnFrameMessage(UINT, WPARAM, LPARAM) {}

void CMainFrame::BindNotifyTargets()
{
    platform::SetMainWindowTarget(m_messageTarget.Handle());  // the serial and USB threads post there
    m_avoipCmdPort.SetNotifyWindow(&m_messageTarget);
    m_udpScanPort.SetNotifyWindow(&m_messageTarget);
    m_tcpClient.SetNotifyWindow(&m_messageTarget);
    m_deviceTcpClient.SetNotifyWindow(&m_messageTarget);
    for (int i = 0; i < 16; ++i) {
        m_tftpPreview[i].SetNotifyWindow(&m_messageTarget);
        m_tftpPreview[i].m_nIndex = i;
        m_tftpPreview[i].m_nUnitIndex = -1;
    }
}


bool CMainFrame::OnNeighbourCommand(UINT) { return false; }

void CMainFrame::EndCanvasModes()
{
    if (m_wndCanvas.IsPreviewMode())
        LeavePreviewMode();
    m_wndCanvas.m_nArrangeMode = 0;
}

bool CMainFrame::ConfirmSaveProject()
{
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

bool CMainFrame::LoadScanFile(const CString& name)
{
    const CString path = ProgramFolders().ScansFolder + name;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path.ToUtf8(), ec)) {
        AppendLog(u"Previous scan file \"" + name + u"\" not exist.");
        return false;
    }
    return true;
}

void CMainFrame::SaveScanFile(const CString&) {}

void CMainFrame::StopAudioLoopback() {}

bool CMainFrame::ShowInitWarning(const CString&) { return false; }
