// The network scan: "Scan" and "Add to Scan" close the old links, recreate the
// switchers, broadcast the discovery probe and the AV-over-IP scan packet and
// run the scan dialog; inside its modal loop the 30 ms tick of timer key 5
// repeats the broadcasts, walks the telnet probe pool over the /24 network
// (and an additional one) and reports progress, until the pool has finished
// or Stop is pressed; then the found units are processed and the dialog shows
// the summary and the duplicate report.
//
// The start's two pauses (300 ms after the switchers are made, 100 ms between
// the probe and the scan packet) are expiries of timer key 30, not waits
// inside the command: the window takes input meanwhile. Scan and Add to Scan
// pressed again during them are ignored; CancelScanStart drops the rest.
//
// Part of the scan session (scan/scansession.h). UI thread only.
#pragma once

#include <functional>
#include "comm/scanprogress.h"
#include "device/neighbours/devicesessionroles.h"

#include "shell/loglines.h"
#include "platform/cstring.h"
#include "platform/timers.h"
#include "platform/types.h"
#include "scan/scansessionroles.h"
#include "scan/probelist.h"
#include "scan/scanpartcalls.h"

class CScanContext;
class CScanHost;
class CSDevice;
class CAvoipCommandQueue;
class CAvoipReplyParser;
class CAvoipCmdTransport;
class CFoundUnitProcessor;
class CScanProgressView;
class CSharedTcpLink;
class CSingleConnection;

// The discovery port as the scan uses it (CUdpScanPort provides it).
class CScanDiscoveryPort {
public:
    virtual ~CScanDiscoveryPort() = default;
    virtual bool IsOpen() const = 0;
    virtual bool Open() = 0;
    // The chosen adapter's address; the probes leave from it and by its adapter.
    virtual void SetLocalAddress(const CString& address) = 0;
    // One datagram; an empty address means the broadcast address.
    virtual bool SendTo(const CString& address, uint16_t port, const BYTE* data, int length) = 0;
};

// The telnet probe pool as the scan uses it (TelnetProbePool provides it).
class CScanProbePool {
public:
    virtual ~CScanProbePool() = default;
    virtual void Reset() = 0;
    // The percentage to show, 0 once the walk is over and no probe runs.
    virtual int Step() = 0;
    virtual void Stop() = 0;
    // Runs `f` on the whole list under the pool's lock.
    virtual void WithList(const std::function<void(ScanProbeList&)>& f) = 0;
};

// The scan tick's period.
constexpr UINT NETWORK_SCAN_TICK_MS = 30;
// The start's pause after the switchers are made, and between the probe and the scan packet.
constexpr UINT SCAN_START_PAUSE_MS = 300;
constexpr UINT SCAN_PROBE_PAUSE_MS = 100;
// The tick counter counts up to this + 1 and stays there.
constexpr int NETWORK_SCAN_LAST_TICK = 512;

class CNetworkScan final : public CNetworkScanCalls, public CNetworkScanOwner, public CNetScanDialogOwner {
public:
    CNetworkScan(CScanContext& context, CScanHost& host, const CScanSessionRoles& roles, CLogLines& log, CAvoipCommandQueue& queue, CAvoipReplyParser& parser,
                 CFoundUnitProcessor& processor, CAvoipCmdTransport& cmdPort, CScanDiscoveryPort& discoveryPort,
                 CScanProbePool& probes, platform::TimerHost& timers, CSharedTcpLink& tcpLink,
                 CSingleConnection& singleConn);
    CNetworkScan(const CNetworkScan&) = delete;
    CNetworkScan& operator=(const CNetworkScan&) = delete;

    // Commands 492 "Network Scan" and 493 "Add to Scan".
    void OnNetworkScan() override;
    void OnAddToScan();
    // Called once by the scan dialog when it opens.
    void StartNetworkScanTimers() override;
    // Every expiry of timer key 5.
    void OnNetworkScanTick();
    // The scan dialog's Stop.
    void StopNetworkScan() override;
    // The switchers with inputs and outputs, then the project devices, at most 24.
    void BuildSelectableDeviceList() override;
    // Runs the handler of timer key 5 and the start's steps on key 30; false for other keys.
    bool DispatchTimer(UINT key);
    // True while a scan start waits for its next step (before its scan dialog opens).
    bool IsScanStarting() const;
    // Drops the waiting steps of a scan start: nothing more is sent or shown.
    void CancelScanStart();

    // The open scan dialog; null while none is shown.
    void SetScanDialog(CScanProgressView* dialog) { m_pScanDialog = dialog; }
    CScanProgressView* GetScanDialog() const { return m_pScanDialog; }

    int GetTickCount() const { return m_nTickCount; }
    void SetTickCount(int ticks) { m_nTickCount = ticks; }
    // The pool's last percentage; 0 at the start and once it has finished.
    int GetProbeProgress() const { return m_nProbeProgress; }
    void SetProbeProgress(int progress) { m_nProbeProgress = progress; }
    // True from the timers' start until the pool finished or Stop.
    bool IsScanRunning() const { return m_bScanRunning; }
    // The report of the last duplicate check, empty when it found none.
    const CString& GetDuplicateErrorText() const override { return m_strDuplicateErrors; }
    void SetDuplicateErrorText(const CString& text) { m_strDuplicateErrors = text; }
    // "%d.%d.%d." of the scanned network address.
    const CString& GetNetworkPrefix() const { return m_strNetworkPrefix; }
    void SetNetworkPrefix(const CString& prefix) { m_strNetworkPrefix = prefix; }
    // The additional network ("add_ip"), empty for none.
    const CString& GetAdditionalNetwork() const { return m_strAdditionalNetwork; }
    void SetAdditionalNetwork(const CString& address) { m_strAdditionalNetwork = address; }
    int GetScanStopped() const;
    void SetScanStopped(int stopped);
    // Set to 1 by both scan commands, to 0 by the single connections.
    int GetNetworkMode() const { return m_nNetworkMode; }
    void SetNetworkMode(int mode) { m_nNetworkMode = mode; }

    static constexpr const char16_t* AVOIP_CMD_PORT_TEXT = u"9002";

private:
    // The two commands share their preparation; `addToScan` keeps what was found.
    void PrepareAndRun(bool addToScan);
    // The start's steps after its first pause and after the probe's pause.
    void SendProbeAfterPause();
    void SendScanPacketAndRun();
    bool ListAdapters();
    void CloseLinks(bool keepSwitcherRefs);
    // Sender fields (the scanned network, reply port 9002) and fixed bytes of
    // the scan packet; returns the network prefix.
    CString RebuildScanPacket();
    // Each broadcast that fails is logged as failed; true when it went out.
    bool BroadcastProbe(const char* text);
    bool BroadcastScanPacket();
    void LogBroadcastFailed(const CString& what, uint16_t port);
    void LogScanSent();
    void FillProbeList();
    // Scanned records of both tables plus encoder and decoder devices.
    int CountAvoipUnits() const;
    void ShowProgress();
    void FinishScan();
    // The end of both a finished and a stopped scan.
    void ProcessFoundUnits();

    CScanContext& m_ctx;
    CScanHost& m_host;
    CScanSessionRoles m_roles;
    CLogLines& m_log;
    CAvoipCommandQueue& m_queue;
    CAvoipReplyParser& m_parser;
    CFoundUnitProcessor& m_processor;
    CAvoipCmdTransport& m_cmdPort;
    CScanDiscoveryPort& m_discoveryPort;
    CScanProbePool& m_probes;
    platform::TimerHost& m_timers;
    CSharedTcpLink& m_tcpLink;
    CSingleConnection& m_singleConn;

    CScanProgressView* m_pScanDialog = nullptr;
    // The start's step that the next expiry of key 30 runs.
    enum class StartStep { Probe, ScanPacket };
    StartStep m_startStep = StartStep::Probe;
    bool m_bStartAddToScan = false;
    bool m_bStartProbeSent = false;
    int m_nTickCount = 0;
    int m_nProbeProgress = 0;
    bool m_bScanRunning = false;
    int m_nNetworkMode = 1;
    CString m_strDuplicateErrors;
    CString m_strNetworkPrefix;
    CString m_strAdditionalNetwork;
};
