/*
 * Ties the discovery port's receiver, record ring and notify window together: open, send and close
 * pass through here to the shared datagram code.
 */
#include "comm/udpscanport.h"

#include "comm/commreport.h"
#include "comm/sockutil.h"

CUdpScanPort::CUdpScanPort()
    : m_Udp(m_Ring, m_NotifyWnd, SCAN_REPLY_PORT, platform::WM_SCANPORT_DATA, platform::WM_SCANPORT_ERROR,
            &comm::CheckDiscoveryClaim)
{
}

CUdpScanPort::~CUdpScanPort()
{
    Close();
}

void CUdpScanPort::SetLocalAddress(const CString& address)
{
    uint32_t a = 0;
    m_LocalAddress = comm::ParseIpv4(address, a) ? a : 0;
}

bool CUdpScanPort::Open()
{
    if (!m_NotifyWnd.load())
        return false;
    // The old receiver is closed before the ring is reset and the reset comes before the new open,
    // so that records from an earlier run don't mix with new ones.
    Close();
    m_Ring.Reset();
    auto r = m_Udp.Open();
    if (r == comm::CUdpReceiver::OpenResult::SocketFailed)
        comm::GetCommReport().ShowMessage(u"socket failed!");
    return r == comm::CUdpReceiver::OpenResult::Ok;
}

bool CUdpScanPort::SendTo(const CString& target, uint16_t port, const BYTE* data, int length)
{
    if (!m_NotifyWnd.load())
        return false;
    return comm::SendDatagram(m_LocalAddress, target, port, data, length);
}

bool CUdpScanPort::Close()
{
    m_Udp.Close();
    return true;
}
