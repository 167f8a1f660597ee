// The two roads a TFTP packet can take: a UDP socket to the unit's port 69, or
// the unit's serial/USB link. A session sends one packet and then takes one
// answer; the transport only moves bytes and never judges them.
#pragma once

#include <netinet/in.h>

#include <cstdint>

#include "platform/cstring.h"
#include "platform/types.h"

class TftpTransport {
public:
    virtual ~TftpTransport() = default;
    // False when the packet could not be handed on.
    virtual bool Send(const BYTE* packet, int length) = 0;
    // Waits up to timeoutMs (0: only looks) for one answer from the peer.
    // Returns its length; 0 when none came; -5 when the wait failed, -2 when
    // the receive failed, -3 for an empty datagram.
    virtual int Receive(BYTE* buffer, int capacity, int timeoutMs) = 0;
    // True for a standard TFTP server, which answers from a port of its own
    // and takes a block shorter than 512 bytes as the end of the transfer.
    // A unit answers from port 69 and waits for an empty end packet.
    virtual bool EndsOnShortBlock() const { return false; }
};

// What a session needs of a unit attached by serial/USB when the upload goes
// over its link (the unit's device object implements it).
class TftpRouteDevice {
public:
    virtual ~TftpRouteDevice() = default;
    // Empties the link's receive queue, then writes the packet. False when the
    // device has no open link or the write fails.
    virtual bool SendTftpPacket(const BYTE* packet, int length) = 0;
    // Never blocks: once more than 3 bytes wait, moves at most `capacity` of
    // them into `reply` and returns how many; 0 while fewer wait.
    virtual int TakeTftpReply(BYTE* reply, int capacity) = 0;
    // Closes the device's serial port (after an upload over its link).
    virtual void CloseSerialNow() = 0;
};

// UDP to the peer. The request goes to the peer's port 69; the first answer
// from the peer's address fixes the port the transfer continues with (a unit
// answers from 69 itself, a standard server from a port of its own).
// Datagrams from any other address are not taken; those from the peer's
// address but another port are dropped, and the first few of them get an
// "Unknown transfer ID" error (TFTP error 5).
class TftpUdpTransport : public TftpTransport {
public:
    TftpUdpTransport() = default;
    ~TftpUdpTransport() override;
    TftpUdpTransport(const TftpUdpTransport&) = delete;
    TftpUdpTransport& operator=(const TftpUdpTransport&) = delete;

    // 0 when ready; -4 no socket, -5 the peer cannot be reached (also for
    // 0.0.0.0, which Linux would take as this host), -6 not writable in 3.1 s.
    int Open(const sockaddr_in& peer);
    void Close();
    bool IsOpen() const { return m_Socket >= 0; }

    bool Send(const BYTE* packet, int length) override;
    int Receive(BYTE* buffer, int capacity, int timeoutMs) override;

    // The peer's port in host order: 69 until the first answer fixed it.
    uint16_t PeerPort() const;
    bool EndsOnShortBlock() const override;

    // Errors sent for datagrams of another transfer, per transfer.
    static constexpr int MAX_UNKNOWN_TID_ERRORS = 3;

private:
    int m_Socket = -1;
    sockaddr_in m_Peer{};
    bool m_PortFixed = false;
    int m_UnknownTidErrors = 0;
    int m_ReceiveTimeoutMs = -1;  // the socket's SO_RCVTIMEO; -1 none set
    bool SetReceiveTimeout(int ms);
};

// The unit's serial/USB link. Answers are at most 32 bytes.
class TftpLinkTransport : public TftpTransport {
public:
    explicit TftpLinkTransport(TftpRouteDevice* device) : m_Device(device) {}
    bool Send(const BYTE* packet, int length) override;
    int Receive(BYTE* buffer, int capacity, int timeoutMs) override;

private:
    TftpRouteDevice* m_Device;
};

// Fills an IPv4 socket address from a dotted text read by our own parser
// (zero-padded parts are decimal). False when the text is not four numbers
// of 0..255.
bool MakeTftpAddress(const CString& host, uint16_t port, sockaddr_in* out);
