// TCP connections that never hold the calling thread.
//
// CTcpConnectAttempt starts a connection and tells on each Poll whether it was
// made, failed or is still going; the caller keeps the time-out on its own
// clock. CTcpOneShotSend builds the command port's one-shot send on it:
// connect, send a few bytes once, close, stepped by its owner's timer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/types.h"

namespace comm {

class CTcpConnectAttempt {
public:
    enum class State { Idle, Pending, Connected, Failed };

    CTcpConnectAttempt() = default;
    ~CTcpConnectAttempt() { Close(); }
    CTcpConnectAttempt(const CTcpConnectAttempt&) = delete;
    CTcpConnectAttempt& operator=(const CTcpConnectAttempt&) = delete;

    // Sends the connection request and returns at once (a peer on this host
    // may already have answered). 0.0.0.0, which Linux connects to this host,
    // and the broadcast address fail without a socket.
    State Start(uint32_t address, uint16_t port);
    // Looks again, waiting at most waitMs (0: not at all) for the outcome.
    State Poll(int waitMs = 0);
    State GetState() const { return m_state; }
    // errno of a failure.
    int GetError() const { return m_error; }
    // No socket could be made at all.
    bool SocketFailed() const { return m_socketFailed; }
    // The connected socket, still non-blocking; the attempt lets go of it.
    int TakeSocket();
    void Close();

private:
    State Fail(int error);

    int m_fd = -1;
    State m_state = State::Idle;
    int m_error = 0;
    bool m_socketFailed = false;
};

enum class TcpSendState {
    Idle,     // no send was started (or it was dropped)
    Pending,  // connecting or sending
    Sent,     // every byte was handed to the connection, which is closed
    Failed,   // refused, timed out, or the connection broke
};

// Why a send ended Failed.
enum class TcpSendFault {
    None,          // it did not fail
    BadAddress,    // no connection can be made to the address, or no socket at all
    Refused,       // the peer refused the connection: nothing takes it on the port
    NoConnection,  // the connection was not made in time, or the host cannot be reached
    Broken,        // the connection was made, then closed or took no bytes
};

class CTcpOneShotSend {
public:
    // A connection on the local network is normally made within this; waiting
    // for it at the start keeps the usual send in one call.
    static constexpr int START_WAIT_MS = 10;
    // The bytes go into the socket's buffer at once; a peer that takes none
    // for this long after the connection is given up.
    static constexpr int SEND_TIMEOUT_MS = 2000;

    // Starts the send; nowMs is the caller's clock and the connection must be
    // made before nowMs + connectTimeoutMs. A send still running is dropped.
    TcpSendState Start(uint32_t address, uint16_t port, const BYTE* data, int length, int64_t nowMs,
                       int connectTimeoutMs);
    // Moves the send on without waiting. Sent and Failed are reported once,
    // then the state is Idle.
    TcpSendState Poll(int64_t nowMs);
    bool IsPending() const { return m_state == TcpSendState::Pending; }
    // The connect attempt could not make a socket (for the "socket failed!" report).
    bool SocketFailed() const { return m_socketFailed; }
    // Why the last send that ended Failed failed; None after one that did not.
    TcpSendFault GetFault() const { return m_fault; }
    void Drop();

private:
    TcpSendState Step(int64_t nowMs, int waitMs);
    TcpSendState Finish(TcpSendState result);
    // Step's Failed, with its fault noted.
    TcpSendState Fail(TcpSendFault fault);
    // The fault of a connect attempt that failed, by its errno.
    TcpSendFault ConnectFault() const;

    CTcpConnectAttempt m_connect;
    int m_fd = -1;
    std::vector<BYTE> m_bytes;
    size_t m_sent = 0;
    int64_t m_deadlineMs = 0;
    TcpSendState m_state = TcpSendState::Idle;
    bool m_socketFailed = false;
    TcpSendFault m_fault = TcpSendFault::None;
};

}  // namespace comm
