// The command queue's view of the real AV-over-IP command port.
#pragma once

#include "comm/avoipcmdport.h"
#include "scan/avoiptransport.h"

// Passes every call straight through to a CAvoipCmdPort, so that the command queue, which holds
// just a CAvoipCmdTransport reference, can work on the real port; open state, send progress and
// faults stay with the port.
class CAvoipCmdPortTransport : public CAvoipCmdTransport {
public:
    explicit CAvoipCmdPortTransport(CAvoipCmdPort& port) : m_port(port) {}
    bool IsOpen() const override { return m_port.IsOpen(); }
    bool Open() override { return m_port.Open(); }
    void SetLocalAddress(const CString& address) override { m_port.SetLocalAddress(address); }
    bool SendTcp(const CString& address, uint16_t port, const BYTE* data, int length) override
    {
        return m_port.SendTcp(address, port, data, length);
    }
    comm::TcpSendState StartTcpSend(const CString& address, uint16_t port, const BYTE* data, int length) override
    {
        return m_port.StartTcpSend(address, port, data, length);
    }
    // Takes no address or handle, so a poll cannot tell two sends apart; the queue's ticks start
    // no other until the pending one has ended.
    comm::TcpSendState PollTcpSend() override { return m_port.PollTcpSend(); }
    comm::TcpSendFault GetTcpSendFault() const override { return m_port.GetTcpSendFault(); }
    bool SendTo(const CString& address, uint16_t port, const BYTE* data, int length) override
    {
        return m_port.SendTo(address, port, data, length);
    }

private:
    // Not owned: the port must outlive this adapter.
    CAvoipCmdPort& m_port;
};
