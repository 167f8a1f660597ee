// The AV-over-IP command port's sockets as the scan closes them before it
// opens them on its chosen network (CAvoipCmdPort implements it).
#pragma once

class CCmdPortSockets {
public:
    // Both sockets closed; false when closing failed.
    virtual bool CloseSockets() = 0;

protected:
    ~CCmdPortSockets() = default;
};
