/*
 * Borrows the session's one shared TCP link and hands it back. The constructor notes who holds the
 * link, Open redirects it, and Close or the destructor reconnects the former holder. Three flags
 * steer this: whether the unit is connected, whether the link was ever redirected, and whether the
 * lease is over.
 */
#include "gui/generated/sharedlinklease.h"

#include "common/addresshelpers.h"
#include "common/strutil.h"
#include "device/csdevice.h"
#include "device/neighbours/devicesessionroles.h"
#include "device/neighbours/deviceui.h"

CSharedLinkLease::CSharedLinkLease(CSDevice& device)
    : m_roles(device.Owner), m_previousOwner(m_roles ? m_roles->Link().GetTcpLinkDevice() : nullptr)
{
}

CSharedLinkLease::~CSharedLinkLease() { Close(); }

void CSharedLinkLease::Log(const CString& text)
{
    if (m_roles)
        m_roles->Log().LogTimed(text + u"\r\n");
}

bool CSharedLinkLease::Open(const CString& address, const CString& port)
{
    if (!m_roles || m_closed)
        return false;
    const CString plain = FormatIpPlain(address);
    if (address.IsEmpty() || plain == CString(u"0.0.0.0")) {
        Log(CString(u"Unit link refused: no address (\"") + address + u"\")");
        return false;
    }
    m_address = plain;
    // Set before the connect, because even a failed attempt has to be followed by giving the link
    // back.
    m_touched = true;
    m_open = m_roles->Link().ConnectTcp(plain, port);
    if (!m_open)
        Log(u"Unit link: connect to " + plain + u":" + port + u" failed");
    return m_open;
}

bool CSharedLinkLease::Send(const BYTE* data, int length)
{
    if (!m_open)
        return false;
    if (m_roles->Link().SendTcp(data, length) == 1)
        return true;
    Log(u"Unit link: send to " + m_address + u" failed");
    // Later sends then fail at once, without another log line for the same broken link.
    m_open = false;
    return false;
}

bool CSharedLinkLease::SendText(const CString& text)
{
    std::string bytes;
    return ToCommandBytes(text, bytes) && Send(bytes);
}

void CSharedLinkLease::Wait(int ms) { DeviceUi().Wait(ms); }

void CSharedLinkLease::CloseUnit()
{
    if (m_closed || !m_touched)
        return;
    m_roles->Link().DisconnectTcp();
    m_open = false;
}

void CSharedLinkLease::Close()
{
    if (m_closed)
        return;
    // Set first, so the destructor does nothing after an explicit Close, and Open refuses a
    // finished lease.
    m_closed = true;
    if (!m_touched)
        return;  // the link was never taken
    m_roles->Link().DisconnectTcp();
    m_open = false;
    // The previous owner's session went over the shared link: it gets it
    // back. An owner with a client of its own never lost it.
    if (m_previousOwner && !m_previousOwner->Record().TcpClient)
        m_previousOwner->Link().ConnectTcp();
}
