// The device's command route: a text goes through the AV-over-IP unit the
// device is reached through, its serial/USB link, the frame's shared TCP link
// or its own TCP client, whichever applies first. Nothing is added to the
// text; the caller's text carries its own terminator.
#include <string>

#include "common/strutil.h"
#include "device/csdevice.h"
#include "device/csdeviceneighbours.h"

namespace {

bool IsAvoipUnit(int typeCode) { return typeCode >= 37 && typeCode <= 42; }

// A connect of the frame's link is given this long before the text goes out.
constexpr int FRAME_CONNECT_PAUSE_MS = 20;

}  // namespace

int CSDevice::SendCommand(CString text)
{
    if (HostDevice && OwnerFrame && IsAvoipUnit(HostDevice->DeviceType))
        return HostDevice->SendCommand(text);
    if (SerialThread) {
        const std::string bytes = ToStdString(text);
        return static_cast<int>(
            SerialThread->WritePort(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size())));
    }
    if (!OwnerFrame)
        return 0;
    if (!TcpClient) {
        if (!OwnerFrame->IsTcpConnected()) {
            ConnectTcp();
            DeviceUi().Wait(FRAME_CONNECT_PAUSE_MS);
        }
        return OwnerFrame->SendToDevice(text);
    }
    if (TcpClient->IsConnected() && TcpClient->Send(ToStdString(text)))
        return 1;
    return 0;
}

int CSDevice::SendCommandIfOnline(CString text)
{
    if (ConnectionWork >= 1 || IsAvoipUnit(DeviceType))
        return SendCommand(text);
    return 0;
}
