// Small POSIX socket helpers shared by the transports.
#pragma once

#include <netinet/in.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/cstring.h"

namespace comm {

// Reads a dotted IPv4 text as four decimal numbers 0..255 (leading zeros are
// decimal: "010" is ten); blanks around the text are allowed, nothing else.
// The result is in host byte order.
bool ParseIpv4(const CString& text, uint32_t& address);
std::string FormatIpv4(uint32_t address);
sockaddr_in MakeSockAddr(uint32_t address, uint16_t port);

// Wakes a thread that waits in poll() on its descriptor.
class WakeEvent {
public:
    WakeEvent();
    ~WakeEvent();
    WakeEvent(const WakeEvent&) = delete;
    WakeEvent& operator=(const WakeEvent&) = delete;
    bool IsValid() const { return m_fd >= 0; }
    int Fd() const { return m_fd; }
    void Signal();
    void Reset();

private:
    int m_fd = -1;
};

// Connects a new TCP socket without blocking and waits at most timeoutMs for the
// connection (a failed connect reads as writable, so SO_ERROR decides). Returns
// the connected socket, still non-blocking, or -1 with the error in *error.
// `abort`, when given, ends the wait early once it is set; `socketFailed` tells
// that no socket could be made at all.
int ConnectTcp(uint32_t address, uint16_t port, int timeoutMs, int* error,
               const std::atomic<bool>* abort = nullptr, bool* socketFailed = nullptr);

// Starts a non-blocking TCP connect and returns the socket: *error is 0 when it
// connected at once, EINPROGRESS while it goes on (wait for the socket to be
// writable, then FinishConnectTcp). On a failure the result is -1 with the
// error; `socketFailed` tells that no socket could be made. 0.0.0.0 and the
// broadcast address are refused.
int BeginConnectTcp(uint32_t address, uint16_t port, int* error, bool* socketFailed = nullptr);
// The outcome of a connect begun by BeginConnectTcp once its socket is
// writable: 0 connected, else the error (a refused or unreachable address).
int FinishConnectTcp(int fd);

// The index of the interface that is up and holds this IPv4 address, or 0.
unsigned InterfaceIndexOfAddress(uint32_t address);

bool SetBlocking(int fd, bool blocking);
// Sends every byte on a blocking socket (no SIGPIPE); false on any failure.
bool SendAll(int fd, const void* data, size_t length);
// Closes a socket and sets the handle to -1.
void CloseSocket(int& fd);

}  // namespace comm
