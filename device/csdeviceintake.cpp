// Received data intake: the bytes a unit sent reach the device's controller
// link one at a time. The bootloader download and text capture routes join
// here when the download code lands.
#include "device/csdevice.h"
#include "device/csdeviceneighbours.h"

void CSDevice::OnSerialDataReceived(const BYTE* data, int count)
{
    if (!data || count <= 0 || !Controller)
        return;
    for (int i = 0; i < count; ++i)
        Controller->OnReceivedChar(data[i]);
}

void CSDevice::OnUsbDataMessage(WPARAM, LPARAM)
{
    // The port id is not needed: the device drains its own queue.
    if (!SerialThread)
        return;
    BYTE buffer[CQueue::SIZE];
    int n = 0;
    while (n < CQueue::SIZE && SerialThread->m_QueueRead.GetByte(buffer[n]))
        ++n;
    OnSerialDataReceived(buffer, n);
}
