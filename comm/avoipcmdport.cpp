/*
 * Joins a TCP listener and a UDP receiver to one ring and one notify window, and sends commands as
 * datagrams or over short TCP connections. The window pointer is the gate: while it is null, Open
 * and the sends fail, so SetNotifyWindow comes first. StartTcpSend and PollTcpSend drive one send
 * object and copy its fault out after each step.
 */
#include "comm/avoipcmdport.h"

#include "comm/commreport.h"
#include "comm/sockutil.h"

CAvoipCmdPort::CAvoipCmdPort()
    : m_Tcp(m_Ring, m_NotifyWnd, AVOIP_TCP_PORT, platform::WM_AVOIPCMD_DATA, platform::WM_AVOIPCMD_ERROR),
      m_Udp(m_Ring, m_NotifyWnd, AVOIP_UDP_PORT, platform::WM_AVOIPCMD_DATA, platform::WM_AVOIPCMD_ERROR,
            &comm::CheckIptvCmdClaim)
{
}

CAvoipCmdPort::~CAvoipCmdPort()
{
    Close();
}

void CAvoipCmdPort::SetLocalAddress(const CString& address)
{
    uint32_t a = 0;
    // Text that is not an IPv4 address stores 0, the same value as before any address was set.
    m_LocalAddress = comm::ParseIpv4(address, a) ? a : 0;
}

bool CAvoipCmdPort::Open()
{
    if (!m_NotifyWnd.load())
        return false;
    Close();
    m_Ring.Reset();
    auto t = m_Tcp.Open();
    if (t != comm::CTcpReplyListener::OpenResult::Ok)
        return false;
    auto u = m_Udp.Open();
    if (u == comm::CUdpReceiver::OpenResult::SocketFailed)
        comm::GetCommReport().ShowMessage(u"socket failed!");
    // Only a failed thread takes the listener down again. After a failed UDP socket it stays, so
    // IsListening can be true although Open returned false.
    if (u == comm::CUdpReceiver::OpenResult::ThreadFailed)
        m_Tcp.Close();
    return u == comm::CUdpReceiver::OpenResult::Ok;
}

bool CAvoipCmdPort::SendTo(const CString& target, uint16_t port, const BYTE* data, int length)
{
    if (!m_NotifyWnd.load())
        return false;
    return comm::SendDatagram(m_LocalAddress, target, port, data, length);
}

bool CAvoipCmdPort::SendTcp(const CString& target, uint16_t port, const BYTE* data, int length)
{
    if (!m_NotifyWnd.load())
        return false;
    return comm::SendTcpOnce(target, port, data, length, CONNECT_TIMEOUT_MS);
}

comm::TcpSendState CAvoipCmdPort::StartTcpSend(const CString& target, uint16_t port, const BYTE* data, int length)
{
    // Dropped before the target is checked, so even a refused start ends the send that was
    // running.
    m_oneShot.Drop();
    uint32_t to = 0;
    // A unit is never 0.0.0.0 (this host on Linux) nor the broadcast address.
    if (!m_NotifyWnd.load() || target.IsEmpty() || !comm::ParseIpv4(target, to) || to == 0 || to == 0xFFFFFFFFu) {
        m_sendFault = comm::TcpSendFault::BadAddress;
        return comm::TcpSendState::Failed;
    }
    const comm::TcpSendState s = m_oneShot.Start(to, port, data, length, m_clock->NowMs(), CONNECT_TIMEOUT_MS);
    if (m_oneShot.SocketFailed())
        comm::GetCommReport().ShowMessage(u"socket failed!");
    m_sendFault = m_oneShot.GetFault();
    return s;
}

comm::TcpSendState CAvoipCmdPort::PollTcpSend()
{
    const comm::TcpSendState s = m_oneShot.Poll(m_clock->NowMs());
    m_sendFault = m_oneShot.GetFault();
    return s;
}

bool CAvoipCmdPort::Close()
{
    // A one-shot send in progress is not ended here; only the two receivers are.
    m_Udp.Close();
    m_Tcp.Close();
    return true;
}
