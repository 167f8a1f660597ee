// The network scan's view of the real discovery port and telnet probe pool.
#pragma once

#include "comm/telnetprobe.h"
#include "comm/udpscanport.h"
#include "scan/networkscan.h"

// Forwards the scan's discovery calls unchanged to a real UDP port, so the scan depends on the
// interface alone. It holds a reference and owns nothing: the port must outlive the adapter, and
// results such as a failed Open or SendTo reach the scan as they are.
class CUdpScanPortAdapter : public CScanDiscoveryPort {
public:
    explicit CUdpScanPortAdapter(CUdpScanPort& port) : m_port(port) {}
    bool IsOpen() const override { return m_port.IsOpen(); }
    bool Open() override { return m_port.Open(); }
    void SetLocalAddress(const CString& address) override { m_port.SetLocalAddress(address); }
    bool SendTo(const CString& address, uint16_t port, const BYTE* data, int length) override
    {
        return m_port.SendTo(address, port, data, length);
    }

private:
    CUdpScanPort& m_port;
};

// Does the same for the telnet probe pool. Step's percentage passes through untouched, and the
// pool must outlive this object.
class CTelnetProbePoolAdapter : public CScanProbePool {
public:
    explicit CTelnetProbePoolAdapter(TelnetProbePool& pool) : m_pool(pool) {}
    void Reset() override { m_pool.Reset(); }
    int Step() override { return m_pool.Step(); }
    void Stop() override { m_pool.Stop(); }
    void WithList(const std::function<void(ScanProbeList&)>& f) override { m_pool.WithList(f); }

private:
    TelnetProbePool& m_pool;
};
