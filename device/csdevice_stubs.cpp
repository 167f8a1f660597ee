// Stand-ins for CSDevice operations that belong to the connection logic.
// Delete this file when those land.
#include "device/csdevice.h"

void CSDevice::Connect(int, int)
{
    LinkWork[1] = 1;
}

void CSDevice::CloseConnection() {}

void CSDevice::StopPollTimer() {}

bool CSDevice::OpenSerialPort(const CString&)
{
    return false;
}
