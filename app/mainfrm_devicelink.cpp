// The frame's side of a device's link: the shared TCP link's peer, the USB
// port list a port search walks and the devices' poll timers.
#include "app/mainfrm.h"

bool CMainFrame::IsTcpConnectedTo(const CString& address, const CString& port) const
{
    return m_session.m_tcpLink.IsTcpConnectedTo(address, port);
}

std::vector<CString> CMainFrame::GetUsbPortList() const { return m_session.m_singleConn.m_arrUsbPorts; }

bool CMainFrame::StartDeviceTimer(CSDevice* device, double seconds) { return m_devicePollTimers.Start(device, seconds); }

void CMainFrame::StopDeviceTimer(CSDevice* device) { m_devicePollTimers.Stop(device); }

void CMainFrame::SetCurrentDevice(CSDevice* device) { m_session.m_scan.m_pSelectedDevice = device; }

void CMainFrame::ChooseUsbPort() { m_session.m_singleConn.ChooseUsbPort(); }
