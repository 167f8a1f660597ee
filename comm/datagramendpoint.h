// The working parts of the two datagram ports (CUdpScanPort, CAvoipCmdPort):
// a bound UDP endpoint with its receive thread, the command port's TCP
// listener with its accept thread, and the one-shot sends.
//
// Threads wait in poll() on their socket and a wake event; Close signals the
// event and joins the thread before the socket is closed, so no thread outlives
// the port or reads a closed descriptor. A deliberate Close posts no error
// message (a late one could close the port the frame has opened again).
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

#include "comm/replyclaims.h"
#include "comm/slotring.h"
#include "comm/sockutil.h"
#include "platform/cstring.h"
#include "platform/messages.h"

namespace comm {

// Longest datagram a receive call takes; a longer one is dropped and logged.
constexpr int RECEIVE_LIMIT = 1024;

using ClaimChecker = ClaimCheck (*)(const BYTE* data, int length, uint32_t source, std::string* claimed);

class CUdpReceiver {
public:
    CUdpReceiver(CSlotRing& ring, std::atomic<platform::MessageTarget*>& notify, uint16_t port, UINT dataMessage,
                 UINT errorMessage, ClaimChecker claims);
    ~CUdpReceiver();
    CUdpReceiver(const CUdpReceiver&) = delete;
    CUdpReceiver& operator=(const CUdpReceiver&) = delete;

    enum class OpenResult { Ok, SocketFailed, BindFailed, ThreadFailed };
    OpenResult Open();
    void Close();
    bool IsRunning() const { return m_Running.load(); }
    int GetLastError() const { return m_LastError.load(); }
    uint16_t GetPort() const { return m_Port; }

private:
    void ReceiveThread();
    void Post(UINT message, WPARAM wParam);

    CSlotRing& m_Ring;
    std::atomic<platform::MessageTarget*>& m_Notify;
    const uint16_t m_Port;
    const UINT m_DataMessage;
    const UINT m_ErrorMessage;
    const ClaimChecker m_Claims;
    int m_Socket = -1;
    WakeEvent m_Wake;
    std::atomic<bool> m_Running{false};
    std::atomic<int> m_LastError{0};
    std::thread m_Thread;
};

// The command port's TCP listener. Units connect back and send their replies
// as "IPTV_CMD" packets; several connections are served at once, each stream
// is cut into packets by their length field, and a connection idle for longer
// than the idle time-out is closed so it cannot hold the listener.
class CTcpReplyListener {
public:
    CTcpReplyListener(CSlotRing& ring, std::atomic<platform::MessageTarget*>& notify, uint16_t port,
                      UINT dataMessage, UINT errorMessage);
    ~CTcpReplyListener();
    CTcpReplyListener(const CTcpReplyListener&) = delete;
    CTcpReplyListener& operator=(const CTcpReplyListener&) = delete;

    enum class OpenResult { Ok, SocketFailed, BindFailed, ThreadFailed };
    OpenResult Open();
    void Close();
    bool IsRunning() const { return m_Running.load(); }
    void SetIdleTimeoutMs(int ms) { m_IdleTimeoutMs.store(ms); }
    int GetIdleTimeoutMs() const { return m_IdleTimeoutMs.load(); }

    static constexpr int MAX_CONNECTIONS = 32;
    static constexpr int DEFAULT_IDLE_TIMEOUT_MS = 2000;

private:
    void AcceptThread();
    void Post(UINT message, WPARAM wParam);

    CSlotRing& m_Ring;
    std::atomic<platform::MessageTarget*>& m_Notify;
    const uint16_t m_Port;
    const UINT m_DataMessage;
    const UINT m_ErrorMessage;
    int m_ListenSocket = -1;
    WakeEvent m_Wake;
    std::atomic<bool> m_Running{false};
    std::atomic<int> m_IdleTimeoutMs{DEFAULT_IDLE_TIMEOUT_MS};
    std::thread m_Thread;
};

// One datagram from a fresh socket with broadcasting allowed. An empty target
// or one that reads as 0.0.0.0 means 255.255.255.255; a target that is not an
// IPv4 address sends nothing. With a local address the datagram leaves from
// it, and a broadcast leaves by the adapter that holds it (also when the
// default route points elsewhere or there is none). A send that fails is
// logged with its reason and returns false.
bool SendDatagram(uint32_t localAddress, const CString& target, uint16_t port, const BYTE* data, int length);

// Connects to the target (at most `timeoutMs`), sends the bytes, closes. An
// empty target, 0.0.0.0 or a broadcast address is refused.
bool SendTcpOnce(const CString& target, uint16_t port, const BYTE* data, int length, int timeoutMs);

}  // namespace comm
