// The device's command route: a text or a byte buffer goes through the
// AV-over-IP unit the device is reached through, its serial/USB link, the
// frame's shared TCP link or its own TCP client, whichever applies first. The
// route is decided afresh at every call. Nothing is added to the text; the
// caller's text carries its own terminator. A text that no bytes carry whole
// (a NUL, a character above U+00FF) takes no route, so none leaves cut short.
#include <string>

#include "common/strutil.h"
#include "device/csdevice.h"
#include "device/csdeviceneighbours.h"

namespace {

bool IsAvoipUnit(int typeCode) { return typeCode >= 37 && typeCode <= 42; }

}  // namespace

bool CSDevice::HasAvoipHost() const
{
    return HostDevice && Owner && IsAvoipUnit(HostDevice->DeviceType);
}

bool CSDevice::IsSharedLinkOnThisUnit() const
{
    if (!Owner)
        return false;
    if (Owner->Link().IsTcpConnectedTo(MainIPAddress, MainIPPort))
        return true;
    // A unit given its planned address while its link is open (a
    // configuration written over IP) is still the unit at the other end.
    return !SharedLinkAddress.IsEmpty() && Owner->Link().IsTcpConnectedTo(SharedLinkAddress, SharedLinkPort);
}

int CSDevice::SendCommand(CString text)
{
    if (HasAvoipHost())
        return HostDevice->SendCommand(text);
    if (SerialThread) {
        // A text that no bytes carry whole goes out not at all, rather than cut short.
        std::string bytes;
        if (!ToCommandBytes(text, bytes))
            return 0;
        if (Owner && Owner->LogSwitches().GetTrafficLogLevel() > 0 && !FirmwareLoadingActive)
            Owner->Log().AppendLog(Owner->Log().MakeLogTimestamp() + u"TX USB <<" + text + u"\r\n");
        if (bytes.empty())
            return 0;
        return static_cast<int>(
            SerialThread->WritePort(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size())));
    }
    if (!Owner)
        return 0;
    if (!TcpClient) {
        // The frame's link may be closed or open to another unit: it is
        // connected to this device's address first. The connect returns once
        // the link is up and the text goes out at once, with no wait in
        // between: a wait runs the timers, and the session's idle rule closes
        // an on-demand link (types 29 and 30) that it finds open and idle.
        if (!IsSharedLinkOnThisUnit() && (!ConnectTcp() || !IsSharedLinkOnThisUnit()))
            return 0;
        return Owner->Link().SendToDevice(text);
    }
    if (!TcpClient->IsConnected())
        return 0;
    std::string bytes;
    if (!ToCommandBytes(text, bytes))
        return 0;
    return TcpClient->Send(bytes) ? 1 : 0;
}

int CSDevice::SendBytes(const BYTE* data, int length)
{
    if (HasAvoipHost()) {
        Owner->Selection().SelectDevice(HostDevice, 0);
        return HostDevice->SendBytes(data, length);
    }
    if (!data || length <= 0)
        return 0;
    if (SerialThread)
        return static_cast<int>(SerialThread->WritePort(data, static_cast<DWORD>(length)));
    if (!Owner)
        return 0;
    if (TcpClient) {
        if (!TcpClient->IsConnected())
            return 0;
        return TcpClient->Send(data, length) ? 1 : 0;
    }
    // Never down a link open to another unit.
    if (Owner->Link().IsTcpConnected() && !IsSharedLinkOnThisUnit())
        return 0;
    return Owner->Link().SendTcp(data, length);
}

int CSDevice::SendCommandIfOnline(CString text)
{
    if (ConnectionWork >= 1 || IsAvoipUnit(DeviceType))
        return SendCommand(text);
    return 0;
}

int CSDevice::SendBytesIfOnline(const BYTE* data, int length)
{
    if (ConnectionWork >= 1 || IsAvoipUnit(DeviceType))
        return SendBytes(data, length);
    return 0;
}
