// IPv4 addresses of the machine's adapters that are up, loopback excluded, in
// the system's order. Stand-in until the transports' GetLocalAddresses lands.
#pragma once

#include <vector>

#include "platform/cstring.h"

// False when the interfaces cannot be listed (the list is then unchanged).
bool ListLocalAdapterAddresses(std::vector<CString>& out);
