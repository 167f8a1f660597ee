// The device's command route: a text or a byte buffer goes through the
// AV-over-IP unit the device is reached through, its serial/USB link, the
// frame's shared TCP link or its own TCP client, whichever applies first. The
// route is decided afresh at every call. Nothing is added to the text; the
// caller's text carries its own terminator. A text that no bytes carry whole
// (a NUL, a character above U+00FF) takes no route, so none leaves cut short.
#include <string>

#include "common/strutil.h"
#include "common/devicemodels.h"
#include "device/csdevicerecord.h"
#include "device/unit.h"
#include "device/devicelink.h"
#include "device/csdeviceneighbours.h"

bool CDeviceLink::HasAvoipHost() const
{
    return m_unit.Record().HostDevice && m_unit.Record().Owner && IsAvoipType(m_unit.Record().HostDevice->Record().DeviceType);
}

bool CDeviceLink::IsSharedLinkOnThisUnit() const
{
    if (!m_unit.Record().Owner)
        return false;
    if (m_unit.Record().Owner->Link().IsTcpConnectedTo(m_unit.Record().MainIPAddress, m_unit.Record().MainIPPort))
        return true;
    // A unit given its planned address while its link is open (a
    // configuration written over IP) is still the unit at the other end.
    return !SharedLinkAddress.IsEmpty() && m_unit.Record().Owner->Link().IsTcpConnectedTo(SharedLinkAddress, SharedLinkPort);
}

int CDeviceLink::SendCommand(CString text)
{
    CSDeviceRecord& d = m_unit.Record();
    if (HasAvoipHost())
        return d.HostDevice->Link().SendCommand(text);
    if (d.SerialThread) {
        // A text that no bytes carry whole goes out not at all, rather than cut short.
        std::string bytes;
        if (!ToCommandBytes(text, bytes))
            return 0;
        if (d.Owner && d.Owner->LogSwitches().GetTrafficLogLevel() > 0 && !d.FirmwareLoadingActive)
            d.Owner->Log().AppendLog(d.Owner->Log().MakeLogTimestamp() + u"TX USB <<" + text + u"\r\n");
        if (bytes.empty())
            return 0;
        return static_cast<int>(
            d.SerialThread->WritePort(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size())));
    }
    if (!d.Owner)
        return 0;
    if (!d.TcpClient) {
        // The frame's link may be closed or open to another unit: it is
        // connected to this device's address first. The connect returns once
        // the link is up and the text goes out at once, with no wait in
        // between: a wait runs the timers, and the session's idle rule closes
        // an on-demand link (types 29 and 30) that it finds open and idle.
        if (!IsSharedLinkOnThisUnit() && (!ConnectTcp() || !IsSharedLinkOnThisUnit()))
            return 0;
        return d.Owner->Link().SendToDevice(text);
    }
    if (!d.TcpClient->IsConnected())
        return 0;
    std::string bytes;
    if (!ToCommandBytes(text, bytes))
        return 0;
    return d.TcpClient->Send(bytes) ? 1 : 0;
}

int CDeviceLink::SendBytes(const BYTE* data, int length)
{
    CSDeviceRecord& d = m_unit.Record();
    if (HasAvoipHost()) {
        d.Owner->Selection().SelectDevice(&d.HostDevice->Device(), 0);
        return d.HostDevice->Link().SendBytes(data, length);
    }
    if (!data || length <= 0)
        return 0;
    if (d.SerialThread)
        return static_cast<int>(d.SerialThread->WritePort(data, static_cast<DWORD>(length)));
    if (!d.Owner)
        return 0;
    if (d.TcpClient) {
        if (!d.TcpClient->IsConnected())
            return 0;
        return d.TcpClient->Send(data, length) ? 1 : 0;
    }
    // Never down a link open to another unit.
    if (d.Owner->Link().IsTcpConnected() && !IsSharedLinkOnThisUnit())
        return 0;
    return d.Owner->Link().SendTcp(data, length);
}

int CDeviceLink::SendCommandIfOnline(CString text)
{
    if (m_unit.Record().ConnectionWork >= 1 || IsAvoipType(m_unit.Record().DeviceType))
        return SendCommand(text);
    return 0;
}

int CDeviceLink::SendBytesIfOnline(const BYTE* data, int length)
{
    if (m_unit.Record().ConnectionWork >= 1 || IsAvoipType(m_unit.Record().DeviceType))
        return SendBytes(data, length);
    return 0;
}
