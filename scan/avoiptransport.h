// The AV-over-IP command port as the command queue uses it (CAvoipCmdPort
// provides it). Addresses handed over are always plain dotted decimal texts
// ("192.168.1.10"), never zero-padded ones.
#pragma once

#include <cstdint>

#include "comm/tcpconnect.h"
#include "platform/cstring.h"
#include "platform/types.h"

class CAvoipCmdTransport {
public:
    virtual ~CAvoipCmdTransport() = default;
    virtual bool IsOpen() const = 0;
    virtual bool Open() = 0;
    // The chosen adapter's address (any written form); datagrams, broadcasts
    // too, leave from it and by its adapter.
    virtual void SetLocalAddress(const CString& address) = 0;
    // One-shot TCP: connect (waiting at most 1 s), send the bytes once, close.
    virtual bool SendTcp(const CString& address, uint16_t port, const BYTE* data, int length) = 0;
    // The same send for the UI thread: Sent or Failed when it ended at once,
    // else Pending, and PollTcpSend reports its end once. A transport without
    // a non-blocking form ends every send inside StartTcpSend.
    virtual comm::TcpSendState StartTcpSend(const CString& address, uint16_t port, const BYTE* data, int length)
    {
        return SendTcp(address, port, data, length) ? comm::TcpSendState::Sent : comm::TcpSendState::Failed;
    }
    virtual comm::TcpSendState PollTcpSend() { return comm::TcpSendState::Idle; }
    // Why the last send that ended Failed failed; a transport that cannot
    // tell gives None.
    virtual comm::TcpSendFault GetTcpSendFault() const { return comm::TcpSendFault::None; }
    // One datagram; an empty address means the broadcast address.
    virtual bool SendTo(const CString& address, uint16_t port, const BYTE* data, int length) = 0;
};

// Timer keys of the canvas timer service that the scan logic runs on. The
// frame's timer host is keyed by these; each expiry is forwarded to the owner.
constexpr unsigned TIMER_KEY_CMD_QUEUE = 1;       // 300 ms: one queued command
constexpr unsigned TIMER_KEY_REPLY_TIMEOUT = 2;   // 10 s: firmware-upgrade reply
constexpr unsigned TIMER_KEY_NETWORK_SCAN = 5;    // 30 ms: the network scan tick
constexpr unsigned TIMER_KEY_SCAN_START = 30;     // the scan start's pauses before its broadcasts
constexpr unsigned TIMER_KEY_IP_POLL = 27;        // 1 s: decoder poll
constexpr unsigned TIMER_KEY_SYSCFG_DOWNLOAD = 28;  // 0.1 s: system configuration download
