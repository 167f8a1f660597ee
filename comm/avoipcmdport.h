// The AV-over-IP command port: UDP 9002 and a TCP listener on 9001. It
// receives the units' "IPTV_CMD" packets on both, broadcasts the scan packet to
// UDP 9002 and sends commands over one-shot TCP connections to a unit's 9001.
// Both receive paths store into one ring and post WM_AVOIPCMD_DATA; a failed
// receive or accept posts WM_AVOIPCMD_ERROR.
#pragma once

#include <atomic>
#include <cstdint>

#include "comm/cmdportsockets.h"
#include "comm/datagramendpoint.h"
#include "comm/slotring.h"
#include "comm/tcpconnect.h"
#include "platform/cstring.h"
#include "platform/messages.h"
#include "platform/timers.h"

constexpr uint16_t AVOIP_TCP_PORT = 9001;
constexpr uint16_t AVOIP_UDP_PORT = 9002;

class CAvoipCmdPort final : public CCmdPortSockets {
public:
    CAvoipCmdPort();
    ~CAvoipCmdPort();
    CAvoipCmdPort(const CAvoipCmdPort&) = delete;
    CAvoipCmdPort& operator=(const CAvoipCmdPort&) = delete;

    void SetNotifyWindow(platform::MessageTarget* window) { m_NotifyWnd.store(window); }
    void SetLocalAddress(const CString& address);

    // Opens the TCP listener, then the UDP endpoint; true when UDP is open (the
    // listener may stay open when only UDP failed).
    bool Open();
    bool SendTo(const CString& target, uint16_t port, const BYTE* data, int length);
    // Connects (at most 1 s), sends the bytes once and closes; nothing is read.
    // Blocks the calling thread for as long: not for the UI thread.
    bool SendTcp(const CString& target, uint16_t port, const BYTE* data, int length);
    // The same send without blocking, for the UI thread: StartTcpSend returns
    // Sent or Failed when the connection is made or refused at once (within a
    // few milliseconds), else Pending, and PollTcpSend moves it on from a timer
    // until it reports Sent or Failed once. One send at a time: a new start
    // drops the one that runs. The time-out runs on the port's clock.
    comm::TcpSendState StartTcpSend(const CString& target, uint16_t port, const BYTE* data, int length);
    comm::TcpSendState PollTcpSend();
    // Why the last send that ended Failed failed (None after one that did not).
    comm::TcpSendFault GetTcpSendFault() const { return m_sendFault; }
    void SetClock(platform::Clock& clock) { m_clock = &clock; }
    bool Close();
    bool CloseSockets() override { return Close(); }
    bool IsOpen() const { return m_Udp.IsRunning(); }
    bool IsListening() const { return m_Tcp.IsRunning(); }
    int GetLastError() const { return m_Udp.GetLastError(); }

    // Accepted connections idle longer than this are closed.
    void SetTcpIdleTimeoutMs(int ms) { m_Tcp.SetIdleTimeoutMs(ms); }

    comm::CSlotRing& Ring() { return m_Ring; }
    const comm::CSlotRing& Ring() const { return m_Ring; }

    static constexpr int CONNECT_TIMEOUT_MS = 1000;

private:
    std::atomic<platform::MessageTarget*> m_NotifyWnd{nullptr};
    uint32_t m_LocalAddress = 0;
    comm::CSlotRing m_Ring;
    comm::CTcpReplyListener m_Tcp;
    comm::CUdpReceiver m_Udp;
    comm::CTcpOneShotSend m_oneShot;
    comm::TcpSendFault m_sendFault = comm::TcpSendFault::None;
    platform::Clock* m_clock = &platform::SystemClock();
};
