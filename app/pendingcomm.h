// Placeholders of the communication objects the frame holds, until the
// transports land in comm/. Kept in their own namespace so they can never
// clash with the real classes; CMainFrame names them through aliases.
#pragma once

#include "platform/cstring.h"
#include "platform/messages.h"
#include "platform/types.h"

class CMainFrame;

namespace pending {

class CAvoipCmdPort {
public:
    void SetNotifyWindow(platform::MessageTarget* target) { m_pNotify = target; }
    void Close() { ++m_nCloseCount; }
    platform::MessageTarget* m_pNotify = nullptr;
    int m_nCloseCount = 0;
};

class CUdpScanPort {
public:
    void SetNotifyWindow(platform::MessageTarget* target) { m_pNotify = target; }
    void Close() { ++m_nCloseCount; }
    platform::MessageTarget* m_pNotify = nullptr;
    int m_nCloseCount = 0;
};

class CTcpClient {
public:
    int m_nFlag = 0;
    CMainFrame* m_pOwnerFrame = nullptr;
    int m_nPort = 23;
    platform::MessageTarget* m_pNotify = nullptr;
    void SetNotifyWindow(platform::MessageTarget* target) { m_pNotify = target; }
    void SetOwnerFrame(CMainFrame* frame) { m_pOwnerFrame = frame; }
    void SetFlag(int flag) { m_nFlag = flag; }
};

class CDeviceTcpClient : public CTcpClient {};

class TelnetProbePool {
public:
    CString m_strHostName;
};
class TelnetProbePool2 : public TelnetProbePool {};
class TelnetProbePool3 : public TelnetProbePool {};

class TftpClient {
public:
    void SetNotifyWindow(platform::MessageTarget* target) { m_pNotify = target; }
    platform::MessageTarget* m_pNotify = nullptr;
    int m_nIndex = 0;
    int m_nUnitIndex = -1;
    int m_bStopped = 0;
    int m_nState = 0;
};

class CListComPort {};

// One local adapter.
struct CNetworkData {
    CString m_strName;
    CString m_strIp;
    WORD m_wFlags = 0;
};

}  // namespace pending
