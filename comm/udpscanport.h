// The discovery port: UDP 4578 on every local address. It receives the units'
// answers to the discovery probe (which it also sends, to UDP 4579) and posts
// WM_SCANPORT_DATA / WM_SCANPORT_ERROR to the main window.
#pragma once

#include <atomic>
#include <cstdint>

#include "comm/datagramendpoint.h"
#include "comm/slotring.h"
#include "platform/cstring.h"
#include "platform/messages.h"

constexpr uint16_t SCAN_REPLY_PORT = 4578;
constexpr uint16_t SCAN_PROBE_PORT = 4579;

class CUdpScanPort {
public:
    CUdpScanPort();
    ~CUdpScanPort();
    CUdpScanPort(const CUdpScanPort&) = delete;
    CUdpScanPort& operator=(const CUdpScanPort&) = delete;

    // The window that receives the port's messages; while none is set the port
    // neither opens nor sends.
    void SetNotifyWindow(platform::MessageTarget* window) { m_NotifyWnd.store(window); }
    // The chosen adapter's address: sends leave from it. Empty or unreadable: unbound.
    void SetLocalAddress(const CString& address);

    bool Open();
    bool SendTo(const CString& target, uint16_t port, const BYTE* data, int length);
    bool Close();
    // Same as Close (the frame's handlers call it by this name).
    bool CloseSocket() { return Close(); }
    // The port is open and its receive thread runs (the frame opens it when not).
    bool IsOpen() const { return m_Udp.IsRunning(); }
    int GetLastError() const { return m_Udp.GetLastError(); }

    // The received records, taken on the UI thread.
    comm::CSlotRing& Ring() { return m_Ring; }
    const comm::CSlotRing& Ring() const { return m_Ring; }

private:
    std::atomic<platform::MessageTarget*> m_NotifyWnd{nullptr};
    uint32_t m_LocalAddress = 0;
    comm::CSlotRing m_Ring;
    comm::CUdpReceiver m_Udp;
};
