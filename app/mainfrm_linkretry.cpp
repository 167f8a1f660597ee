// What a device's link retry, preview capture and status poll ask of the
// frame: the wait countdown, the video processor reboot question, the preview
// capture sessions, the chosen adapter, the mms_preview setting and the
// frame's TCP link.
#include "app/mainfrm.h"

#include "dialogs/confirmprompts.h"

void CMainFrame::RunWaitCountdown(int kind, int seconds, bool rescanUsb)
{
    m_session.m_waits.RunWaitCountdown(kind, seconds, rescanUsb);
}

int CMainFrame::ConfirmVideoProcessorReboot(const CString& unit)
{
    CDialogIsVReset dlg(this);
    dlg.m_strUnit = unit;
    return dlg.DoModal() == IDOK ? 1 : 0;
}

void CMainFrame::ReleasePreviewSessions(int unitId) { m_session.m_previewCaptures.ReleasePreviewSessions(unitId); }

int CMainFrame::FindPreviewSession(const CString& address, int unitId, int typeCode)
{
    return m_session.m_previewCaptures.FindPreviewSession(address, unitId, typeCode);
}

CString CMainFrame::GetLocalAdapterAddress() const
{
    const CString& chosen = m_session.m_scan.m_strScannedNetwork;
    return chosen.IsEmpty() ? CString(u"127.000.000.001") : chosen;
}

CSDevice* CMainFrame::GetTcpLinkDevice() const { return m_session.m_scan.m_pConnectedDevice; }

int CMainFrame::GetTcpRxCount() const { return m_session.m_tcpLink.GetTcpRxCount(); }

int CMainFrame::ReadTcpRxByte(BYTE& out) { return m_session.m_tcpLink.ReadTcpRxByte(out); }
