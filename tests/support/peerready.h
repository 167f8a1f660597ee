// Waits until a server started in a namespace host answers, so that a test's
// first packet is not lost to a server still starting.
#pragma once

#include <string>

namespace zvtest {

// Sends a read request for a file no server has until an answer (an error
// packet) comes from addr:69.
bool WaitTftpReady(const std::string& addr, int timeoutMs);
// Connects until addr:port accepts.
bool WaitTcpReady(const std::string& addr, int port, int timeoutMs);
// How many TCP sockets of this process are connected to addr:port.
int OpenConnectionsTo(const std::string& addr, int port);

}  // namespace zvtest
