// The PC's IPv4 addresses, from which the user chooses the network to scan.
#pragma once

#include <memory>
#include <vector>

#include "platform/cstring.h"

class CNetworkData {
public:
    CString AdapterName;  // the interface ("eth0")
    CString IpAddress;    // dotted text, "192.168.1.20"
    int AdapterIndex = 0;
};

// Appends one record per IPv4 address of an interface that is up, loopback
// excluded, in the system's interface order; the list is not emptied first.
// False when the interfaces cannot be listed or none has an address.
bool GetLocalAddresses(std::vector<std::unique_ptr<CNetworkData>>& list);
