// Minimal stand-in for a device's own TCP client; replaced by the transport's
// own class, whose destructor stops and joins its receive thread.
#pragma once

#include <cstdint>

#include "platform/cstring.h"

class CDeviceTcpClient {
public:
    virtual ~CDeviceTcpClient() = default;
    virtual bool IsConnected() const { return m_connected; }
    virtual void SetHostAddress(const CString& address) { m_host = address; }
    virtual void SetPort(uint16_t port) { m_port = port; }
    virtual void SetHostName(const CString& name, int /*mode*/) { m_hostName = name; }
    virtual void SetUseHostName(int use) { m_useHostName = use != 0; }
    virtual bool Connect() { return false; }
    virtual bool Disconnect()
    {
        m_connected = false;
        return true;
    }

protected:
    bool m_connected = false;
    CString m_host;
    int m_port = 23;
    CString m_hostName;
    bool m_useHostName = false;
};
