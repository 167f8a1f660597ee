// CTcpCommandSender: a small TCP sender of text commands. It connects to a
// unit, sends texts (with an optional pause after each) and closes, and tells
// the user of a failure by a message box. Nothing in this configuration uses it.
//
// It runs on the UI thread and never holds it for long: the connection is
// made without blocking and waited for through platform::WaitOnUiThread (the
// windows keep running) for at most the connect time-out, a send that the
// peer does not take is given up after the send time-out, and the pause after
// a send is a UI wait too.
#pragma once

#include <atomic>

#include "platform/cstring.h"

class CTcpCommandSender {
public:
    static constexpr int CONNECT_TIMEOUT_MS = 3000;
    // Longest wait for the peer to take more bytes when the socket's buffer is full.
    static constexpr int SEND_TIMEOUT_MS = 2000;

    CTcpCommandSender() = default;
    // Closes a connection that is still open, without a message.
    ~CTcpCommandSender();
    CTcpCommandSender(const CTcpCommandSender&) = delete;
    CTcpCommandSender& operator=(const CTcpCommandSender&) = delete;

    // Connects to `address` (four decimal numbers, "192.168.001.010" allowed)
    // and `port`. A connection still open is closed first. "socket failed!"
    // when no socket can be made; an unreadable address, a port outside
    // 1..65535, a refused or timed-out connection give false without a box.
    bool Connect(const CString& address, int port);
    // Sends the text (one byte per character); on a failure "send failed", the
    // connection is closed and the result is false. A text that no bytes carry
    // whole (a NUL, a character above U+00FF) is not sent: "send failed" and
    // false, the connection kept. Otherwise waits `delaySeconds` when above 0
    // and gives true.
    bool Send(const CString& text, int delaySeconds);
    // Closes the connection; "Close socket error" and false when the system
    // reports a failure (the connection is gone all the same). True otherwise,
    // also when nothing was open.
    bool Close();

    bool IsConnected() const { return m_bConnected; }
    // Bytes handed over by the last send, -1 when it failed.
    int GetLastResult() const { return m_nLastResult; }
    // The connected socket, -1 when there is none.
    int GetSocket() const { return m_socket; }
    void SetConnectTimeoutMs(int ms) { m_nConnectTimeoutMs = ms; }

private:
    bool SendBytes(const char* data, size_t length);
    void Forget();

    int m_socket = -1;
    bool m_bConnected = false;
    int m_nLastResult = 0;
    int m_nConnectTimeoutMs = CONNECT_TIMEOUT_MS;
    bool m_bConnecting = false;
    // Set by Close while a connect waits (a timer may close during the wait).
    std::atomic<bool> m_abortConnect{false};
};
