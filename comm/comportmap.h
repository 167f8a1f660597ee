// Where the COM port names of the program ("COM1".."COM30", also written
// "\\.\COM3") live on this machine.
//
//   COM1  .. COM10  ->  /dev/ttyS0   .. /dev/ttyS9    (ports on the board)
//   COM11 .. COM20  ->  /dev/ttyUSB0 .. /dev/ttyUSB9  (USB serial adapters)
//   COM21 .. COM30  ->  /dev/ttyACM0 .. /dev/ttyACM9  (USB CDC devices, such as the units' USB link)
//
// An override (a setting, or a test's pty) replaces the device of one name;
// overrides also name devices outside the fixed ranges when the ports are listed.
#pragma once

#include <string>

#include "platform/cstring.h"

namespace comm {

// The number n of "COMn" or "\\.\COMn" (any letter case), or 0.
int ComPortNumber(const CString& portPath);
// The device path of a port name, or the text itself when it is already an
// absolute path; empty when it is neither.
std::string ComPortDevicePath(const CString& portPath);
// The port name ("COM11") of a device name ("ttyUSB0") or device path; empty
// when the device has no name.
CString ComPortNameForDevice(const std::string& device);

void SetComPortOverride(int portNumber, const std::string& devicePath);
void ClearComPortOverrides();

}  // namespace comm
