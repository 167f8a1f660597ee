// The frame's side of a device's link: the shared TCP link's peer, the USB
// port list a port search walks and the devices' poll timers.
#include "app/mainfrm.h"

bool CMainFrame::IsTcpConnectedTo(const CString& address, const CString& port) const
{
    return m_session.m_tcpLink.IsTcpConnectedTo(address, port);
}

std::vector<CString> CMainFrame::GetUsbPortList() const { return m_session.m_singleConn.m_arrUsbPorts; }

bool CMainFrame::StartDeviceTimer(CSDevice* device, double seconds)
{
    // A device that asks for another period gets it (its connection steps
    // poll faster than its idle link); the same period keeps the running timer.
    const int slot = m_wndCanvas.FindTimerSlot(device, DEVICE_POLL_TIMER_KEY);
    if (slot >= 0 && m_wndCanvas.TimerSlots().At(slot).periodMs != CElementTimerSlots::PeriodMs(seconds))
        m_wndCanvas.StopObjectTimer(device);
    m_wndCanvas.StartElementTimer(device, seconds, DEVICE_POLL_TIMER_KEY);
    return m_wndCanvas.FindTimerSlot(device, DEVICE_POLL_TIMER_KEY) >= 0;
}

void CMainFrame::StopDeviceTimer(CSDevice* device) { m_wndCanvas.StopObjectTimer(device); }

void CMainFrame::SetCurrentDevice(CSDevice* device) { m_session.m_scan.m_pSelectedDevice = device; }

void CMainFrame::ChooseUsbPort() { m_session.m_singleConn.ChooseUsbPort(); }
