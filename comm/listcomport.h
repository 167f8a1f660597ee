// The list of the machine's USB serial ports, for the USB scan and the USB
// port choice. Each tty of /sys/class/tty whose device sits on a USB bus and
// that has a COM name (comm/comportmap.h) becomes one entry; the display name
// comes from /dev/serial/by-id or the USB device's product text.
#pragma once

#include <string>
#include <vector>

#include "platform/cstring.h"

struct ComPortEntry {
    int PortNumber = 0;    // n of "COMn"; the list is sorted by it
    CString PortName;      // "COM11"
    CString FriendlyName;  // "usb-FTDI_FT232R_USB_UART_A9XYZ-if00-port0"; empty when unknown
    CString ThirdText;     // the bus the device was found on: "USB"
    std::string DevicePath;  // "/dev/ttyUSB0"
};

class CListComPort {
public:
    CListComPort();
    virtual ~CListComPort() = default;

    // Where the listing looks (tests point these into a fixture folder).
    void SetRoots(const std::string& sysClassTty, const std::string& serialById, const std::string& devDir);

    // Empties the list and fills it; false when the tty class cannot be read.
    bool ListPorts();
    int GetPortCount() const { return static_cast<int>(m_PortList.size()); }
    CString GetPortName(unsigned index) const;
    CString GetFriendlyName(unsigned index) const;
    CString GetThirdText(unsigned index) const;
    const std::vector<ComPortEntry>& Entries() const { return m_PortList; }

private:
    // Ascending by number; an entry whose number is already listed is dropped.
    void Insert(const ComPortEntry& entry);

    std::string m_SysClassTty;
    std::string m_SerialById;
    std::string m_DevDir;
    std::vector<ComPortEntry> m_PortList;
};
