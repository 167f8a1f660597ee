// TCP client links to a device console (normally port 23): connect, send byte
// strings, and a receive thread appends what arrives to a byte ring and posts a
// message to the main window.
//
//   CTcpClient        the frame's shared link: WM_TCPCLIENT_DATA / WM_TCPCLIENT_CLOSED
//   CDeviceTcpClient  a device's own link:     WM_DEVICETCP_DATA / WM_DEVICETCP_CLOSED
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

#include "comm/byteringbuffer.h"
#include "comm/sockutil.h"
#include "platform/cstring.h"
#include "platform/messages.h"

namespace comm {

class CTcpLink {
public:
    virtual ~CTcpLink();
    CTcpLink(const CTcpLink&) = delete;
    CTcpLink& operator=(const CTcpLink&) = delete;

    void SetNotifyWindow(platform::MessageTarget* window) { m_NotifyWnd.store(window); }
    // The frame's flag word; held for the frame, not read here.
    void SetFlag(int flag) { m_Flag = flag; }
    int GetFlag() const { return m_Flag; }
    // lParam of the link's messages (0 by default); a device's own link may
    // carry its device here so the handler knows whose bytes arrived.
    void SetMessageParam(LPARAM value) { m_MessageParam.store(value); }

    // Four decimal numbers separated by points; missing or unreadable parts are
    // 0 ("192.168.001.010" is 192.168.1.10). Kept as "0x%02x.0x%02x.0x%02x.0x%02x".
    void SetHostAddress(const CString& address);
    void SetPort(uint16_t port) { m_Port = port; }
    void SetPortText(const CString& port);
    // mode: non-zero makes the link disconnect itself when the peer ends the
    // stream; 2 also lets Connect go on without a host (every caller passes 0).
    void SetHostName(const CString& name, int mode);
    void SetUseHostName(int use) { m_UseHostName = use; }
    // Longest wait for the connection (a blocking connect could hang for minutes).
    void SetConnectTimeoutMs(int ms) { m_ConnectTimeoutMs = ms; }
    int GetConnectTimeoutMs() const { return m_ConnectTimeoutMs; }

    // Virtual so that a device test can stand in for the network. On the UI
    // thread a connection that is not made at once is waited for through
    // platform::WaitOnUiThread (the window keeps running); Close ends that
    // wait, and a Connect from inside it is refused.
    virtual bool Connect();
    // Sends every byte; a failed send closes the link.
    bool Send(const BYTE* data, int length);
    bool Send(const std::string& text) { return Send(reinterpret_cast<const BYTE*>(text.data()), static_cast<int>(text.size())); }
    virtual bool Disconnect();
    // -1 when the link was not up, else the result of closing the socket.
    int Close();
    virtual bool IsConnected() const { return m_Connected.load(); }
    // True while the receive thread holds bytes it took from the socket and
    // has not yet put into the ring: once it is false, every byte that
    // arrived is in the ring.
    bool IsMovingBytes() const { return m_Moving.load(); }
    int GetUseHostName() const { return m_UseHostName; }

    CByteRing& Ring() { return m_Ring; }
    const CByteRing& Ring() const { return m_Ring; }
    const std::string& GetHostAddress() const { return m_HostAddress; }
    // The four numbers of the address given to SetHostAddress.
    bool IsHostAddress(const int parts[4]) const
    {
        return parts[0] == m_HostParts[0] && parts[1] == m_HostParts[1] && parts[2] == m_HostParts[2] &&
               parts[3] == m_HostParts[3];
    }
    uint16_t GetPort() const { return m_Port; }
    int GetLastResult() const { return m_LastResult; }

    static constexpr int DEFAULT_CONNECT_TIMEOUT_MS = 3000;
    // How long Connect looks for the answer before it waits through the UI wait.
    static constexpr int CONNECT_FIRST_LOOK_MS = 10;

protected:
    CTcpLink(UINT dataMessage, UINT closedMessage);

private:
    void ReceiveThread(int fd);
    void Post(UINT message, WPARAM wParam);
    bool ResolveDestination(uint32_t& address) const;
    int ConnectWaiting(uint32_t address);

    int m_Flag = 0;
    const UINT m_DataMessage;
    const UINT m_ClosedMessage;
    std::string m_HostAddress;
    int m_HostParts[4] = {0, 0, 0, 0};
    uint16_t m_Port = 23;
    int m_Socket = -1;
    CByteRing m_Ring;
    int m_LastResult = 0;
    std::atomic<bool> m_Connected{false};
    std::atomic<platform::MessageTarget*> m_NotifyWnd{nullptr};
    std::atomic<LPARAM> m_MessageParam{0};
    std::atomic<bool> m_Busy{false};
    std::atomic<bool> m_Moving{false};
    std::atomic<int> m_CloseOnPeerClose{0};
    int m_UseHostName = 0;
    CString m_HostName;
    int m_ConnectTimeoutMs = DEFAULT_CONNECT_TIMEOUT_MS;
    std::atomic<bool> m_Connecting{false};
    std::atomic<bool> m_AbortConnect{false};
    WakeEvent m_Wake;
    std::thread m_RecvThread;
};

}  // namespace comm

class CTcpClient : public comm::CTcpLink {
public:
    CTcpClient() : CTcpLink(platform::WM_TCPCLIENT_DATA, platform::WM_TCPCLIENT_CLOSED) {}
};

class CDeviceTcpClient : public comm::CTcpLink {
public:
    CDeviceTcpClient() : CTcpLink(platform::WM_DEVICETCP_DATA, platform::WM_DEVICETCP_CLOSED) {}
};
