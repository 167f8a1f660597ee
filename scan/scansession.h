// The scan session: every window-free part of scanning, command traffic,
// selection, waits, previews, firmware files and the frame's TCP link, wired
// to each other directly. The main frame holds one and passes user commands,
// worker messages and timer expiries in; the session reaches windows only
// through its host (log lines, panes, dialogs, prompts, ribbon state).
// UI thread only.
#pragma once

#include "comm/tcpclient.h"
#include "comm/tftp.h"
#include "device/firmwarerecord.h"
#include "platform/timers.h"
#include "scan/audioloopback.h"
#include "scan/avoipcommandqueue.h"
#include "scan/avoipreplyparser.h"
#include "scan/avoiptransport.h"
#include "scan/avoipupgradesink.h"
#include "scan/discoveryreplies.h"
#include "scan/firmwarefiles.h"
#include "scan/firmwareloadrun.h"
#include "scan/foundunits.h"
#include "scan/sharedtcplink.h"
#include "scan/guieventlog.h"
#include "scan/multiunitloader.h"
#include "scan/networkscan.h"
#include "scan/previewcaptures.h"
#include "scan/scancontext.h"
#include "scan/scanfile.h"
#include "scan/scanhost.h"
#include "scan/scansessionroles.h"
#include "comm/scanprogress.h"
#include "scan/scanreport.h"
#include "scan/selection.h"
#include "scan/sessionunits.h"
#include "scan/singleconnection.h"
#include "scan/unitswitchdata.h"
#include "scan/waitcountdown.h"
#include "shell/statuslog.h"

// The window work the session asks for: one interface over what each part
// needs of the windows. Every operation is pure virtual; the frame implements
// them, a test host records them. What the parts ask that is no window work
// (CScanSessionUnits) the session does itself; what the frame's other objects
// do for them are the roles of scan/scansessionroles.h.
class CScanSessionHost : public CScanHost,
                         public CSharedLinkHost,
                         public CWaitCountdownHost,
                         public CSelectionHost,
                         public CSingleConnectionHost,
                         public CFirmwareFilesHost,
                         public CPreviewHost {
};

// The transports, sessions and tables the frame owns and the session works on.
struct CScanSessionLinks {
    CAvoipCmdTransport& cmdPort;
    CScanDiscoveryPort& discoveryPort;
    CScanProbePool& probes;
    CTcpClient& tcpClient;
    CDeviceTcpClient& deviceTcpClient;
    CSerialPortList& serialPorts;
    TftpClient& tftpFirmware;
    TftpClient (&tftpPreview)[PREVIEW_SLOT_COUNT];
    FirmwareRecord (&firmware)[FIRMWARE_SLOT_COUNT];
    bool (&firmwareFromFile)[FIRMWARE_KIND_COUNT];
    platform::TimerHost& timers;
    // The status log's own timer (its burst summaries).
    platform::TimerHost& logTimers;
    // The clock the timers run on (the system clock when null).
    const platform::Clock* clock = nullptr;
    // Tests record the unit work and the log lines here; null: the session's
    // own (CSessionUnits, CStatusLog).
    CScanSessionUnits* units = nullptr;
    CLogLines* log = nullptr;
};

// The owner the preview slots need to start: their ends arrive as 6310, and
// none of them is a firmware upload, so nothing here has work to do.
class CPreviewTftpOwner : public TftpOwner {
public:
    void StartFirmwareUploadTimer() override {}
    void ShowFirmwareLoadResult(int code) override { (void)code; }
    void OnFirmwareUploadFinished() override {}
    void RunWaitCountdown(int kind, int seconds, bool rescanUsb) override { (void)kind, (void)seconds, (void)rescanUsb; }
};

class CScanSession {
public:
    // `roles` are the frame's objects the parts reach besides the host;
    // `window` takes the window roles the devices use.
    CScanSession(CScanSessionHost& host, const CScanSessionRoles& roles, const CScanSessionLinks& links,
                 CDeviceWindowOwner& window);
    CScanSession(const CScanSession&) = delete;
    CScanSession& operator=(const CScanSession&) = delete;

    // Runs the handler of one of the session's timer keys (1, 2, 4, 5, 10,
    // 23, 24, 27, 28, 29); false for any other key.
    bool DispatchTimer(UINT key);

    // Where the session's parts and devices write their lines: the status
    // log (m_log), or a test's recorder.
    CLogLines& Log() { return m_partLog; }

    // Reads the scan file; when it replaced the scan's state, the panes that
    // show units are refreshed (without a file they already show that state).
    bool LoadScanFile(const CString& name);

    // The roles of the scan dialogs (the network scan, the single
    // connections, the status log) and of the multi-device firmware loading
    // dialog (the scan's lists, the firmware table, the selection, the parts'
    // log, the unit loader). The quick setup takes the scan context.
    CScanDialogRoles ScanDialogRoles();
    CMultiLoadingRoles MultiLoadingRoles();

private:
    CScanSessionHost& m_host;

public:
    // The status log, which the session's parts, its devices and the frame
    // write to; the Status pane is its sink. Made first, so that it outlives
    // every part and device that logs.
    CStatusLog m_log;
    // The unit work of the parts (links, status reads, switchers from the
    // scan, the loading target), and the one the parts take.
    CSessionUnits m_units;

private:
    CScanSessionUnits& m_partUnits;
    CLogLines& m_partLog;

public:
    // The roles the devices of the session use: the parts below and the
    // window. The devices hold it, so it is made before the device lists and
    // outlives them.
    CDeviceSessionRoles m_deviceRoles;
    // The scanned-unit tables, the device lists and the scan values.
    CScanContext m_scan;
    // The command ring and packet buffer, the reply parser with its reply
    // table, the discovery replies with theirs, the end of a scan and the scan file.
    CAvoipCommandQueue m_cmdQueue;
    CAvoipReplyParser m_replyParser;
    CDiscoveryReplies m_discovery;
    CFoundUnitProcessor m_foundUnits;
    CScanFile m_scanFile;
    // What the firmware upload dialogs ask of the command traffic.
    CAvoipUpgradeSink m_upgradeSink;
    CNetworkScan m_netScan;
    // Countdowns and status polling (keys 4 and 10), the XML scan report and
    // the GUI event log.
    CWaitCountdown m_waits;
    CScanReport m_scanReport;
    CGuiEventLog m_guiEventLog;
    // Which device, controller, scanned unit or entry is selected.
    CDeviceSelection m_selection;
    // The preview captures of the selected switcher's sources (key 23, 6310).
    CPreviewTftpOwner m_previewOwner;
    CPreviewCaptures m_previewCaptures;
    // The frame's one TCP link to the units' consoles and its message handlers.
    CSharedTcpLink m_tcpLink;
    // The single connections by IP address, USB and RS-232, and the rescan.
    CSharedConsoleLink m_consoleLink;
    CSingleConnection m_singleConn;
    // The firmware table's loads and downloads and the TFTP firmware upload's owner.
    CFirmwareFiles m_firmwareFiles;
    // The audio endpoint listing and loopback (Ctrl+Alt+L, key 24) on the
    // desktop's sound server.
    CAudioLoopback m_audioLoopback;
    // The multi-device firmware loading dialog's units load themselves.
    CMultiUnitLoader m_unitLoader;
    // ---- switch data reported by units ----
    CUnitSwitchData m_unitSwitchData{m_scan, m_host, m_selection};
};
