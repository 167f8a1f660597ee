// A short exchange with another unit over the session's shared TCP link:
// the link is borrowed for the exchange and given back to the device whose
// session held it before (its previous owner). A device's own TCP client is
// left alone. An address that cannot be a unit's (empty, 0.0.0.0) is
// refused with a log line; a failed connect or send is logged, and what
// follows a failed connect is not sent or waited for.
#pragma once

#include <string>

#include "platform/cstring.h"
#include "platform/types.h"

class CSDevice;
class CUnit;
class CDeviceSessionRoles;

class CSharedLinkLease {
public:
    // Remembers the shared link's current owner; nothing when the device has
    // no owner (every step then does nothing and Open fails).
    explicit CSharedLinkLease(CSDevice& device);
    ~CSharedLinkLease();
    CSharedLinkLease(const CSharedLinkLease&) = delete;
    CSharedLinkLease& operator=(const CSharedLinkLease&) = delete;

    // Connects the shared link to the unit; the address is written without
    // leading zeros. False (logged) when refused or the connect failed.
    bool Open(const CString& address, const CString& port);
    bool IsOpen() const { return m_open; }
    // Sends on the opened link; false (logged) when not open or the send failed.
    bool Send(const BYTE* data, int length);
    bool Send(const std::string& bytes) { return Send(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<int>(bytes.size())); }
    // Narrow text, one byte a character; false, and nothing sent, for a text
    // that no bytes carry whole.
    bool SendText(const CString& text);
    // A pause of the exchange, through the device layer's wait (the window
    // keeps painting; tests pass through it).
    static void Wait(int ms);
    // Closes the link to the unit but keeps the lease: the next Open takes
    // another unit, and the owner gets the link back once, at Close.
    void CloseUnit();
    // Closes the borrowed link and gives it back; also done on destruction.
    void Close();

private:
    void Log(const CString& text);

    CDeviceSessionRoles* m_roles;
    CUnit* m_previousOwner;
    CString m_address;
    bool m_open = false;
    bool m_touched = false;
    bool m_closed = false;
};
