/*
 * Wires the parts of a scan session together and forwards timer expiries, scan-file loads and
 * dialog requests to them. The parts share one scan context, m_scan, and hold references to each
 * other, some in both directions, so the object that contains them all must stay in place while
 * any of them is in use.
 */
#include "scan/scansession.h"

#include "device/csdevice.h"

// Members are constructed in the order the class declares them, whatever the order here. Several
// parts therefore receive references to members that do not exist yet; a constructor may store
// such a reference but must not call through it. m_log and m_units precede the two references that
// may bind to them. The upgrade sink's callback saves m_log itself, even when links.log receives
// the parts' lines.
CScanSession::CScanSession(CScanSessionHost& host, const CScanSessionRoles& roles, const CScanSessionLinks& links,
                           CDeviceWindowOwner& window)
    : m_host(host),
      m_log(links.logTimers, links.clock ? *links.clock : platform::SystemClock()),
      m_units(m_scan, m_selection, m_unitSwitchData, links.tftpFirmware),
      m_partUnits(links.units ? *links.units : m_units),
      m_partLog(links.log ? *links.log : m_log),
      m_deviceRoles{.pLink = &m_tcpLink,
                    .pIpCommands = &m_cmdQueue,
                    .pUsbPorts = &m_singleConn,
                    .pUpgradeSink = &m_upgradeSink,
                    .pLog = &m_partLog,
                    .pLogSwitches = &roles.logSwitches,
                    .pRecords = &m_scan,
                    .pDevices = &m_scan,
                    .pPreviews = &m_previewCaptures,
                    .pScanFile = &m_scanFile,
                    .pSelection = &m_selection,
                    .pLookup = &m_selection,
                    .pSwitchData = &m_unitSwitchData,
                    .pWaits = &m_waits,
                    .pNetScan = &m_netScan,
                    .pFirmware = &m_firmwareFiles,
                    .pPanes = &window,
                    .pPanels = &window,
                    .pPrompts = &window,
                    .pCanvas = &window},
      m_cmdQueue(m_scan, roles, m_partLog, links.cmdPort, links.timers, m_waits),
      m_replyParser(m_scan, host, roles, m_partLog, m_partUnits, m_cmdQueue, m_selection, links.timers),
      m_discovery(m_scan, roles, m_partLog),
      m_foundUnits(m_scan, host, roles, m_partLog, m_partUnits, links.timers, m_selection, m_scanFile, m_netScan),
      m_scanFile(m_scan, host, roles, m_partLog, m_partUnits, links.timers, m_selection, m_singleConn, m_netScan),
      m_upgradeSink(m_cmdQueue, m_replyParser, m_partLog, [this] { m_log.SaveLogToFile(); }),
      m_netScan(m_scan, host, roles, m_partLog, m_cmdQueue, m_replyParser, m_foundUnits, links.cmdPort, links.discoveryPort, links.probes,
                links.timers, m_tcpLink, m_singleConn),
      m_waits(m_scan, m_cmdQueue, host, roles, m_partUnits, links.timers, m_singleConn, links.clock),
      m_scanReport(m_scan, m_partUnits, m_partLog, m_netScan),
      m_guiEventLog(m_scan, roles.guiEventLog, m_partLog),
      m_selection(m_scan, host, roles, m_partUnits, m_cmdQueue, links.timers, m_waits, m_previewCaptures, m_scanFile),
      m_previewCaptures(m_scan, host, links.timers, links.tftpPreview, &m_previewOwner, m_selection),
      m_tcpLink(links.tcpClient, links.deviceTcpClient, host, roles, m_partLog, m_scan, m_singleConn, m_selection, m_waits),
      m_consoleLink(m_tcpLink),
      m_singleConn(m_scan, host, roles, m_partLog, host, m_partUnits, m_cmdQueue, m_consoleLink, links.serialPorts, links.timers, m_selection,
                   m_netScan),
      m_firmwareFiles(links.firmware, links.firmwareFromFile, links.tftpFirmware, m_scan, m_partLog, host, m_partUnits,
                      m_waits, m_replyParser),
      m_audioLoopback(m_partLog, links.timers, platform::SystemAudio())
{
}

bool CScanSession::DispatchTimer(UINT key)
{
    // This handler returns nothing, so the key is matched here instead of in the chain below.
    if (key == TIMER_KEY_PREVIEW_CAPTURE) {
        m_previewCaptures.OnPreviewCaptureTimer();
        return true;
    }
    // The chain stops at the first part that accepts the key, so two parts sharing a key would
    // leave the later one without its timer.
    return m_netScan.DispatchTimer(key) || m_waits.DispatchTimer(key) || m_cmdQueue.DispatchTimer(key) ||
           m_replyParser.DispatchTimer(key) || m_audioLoopback.DispatchTimer(key);
}

bool CScanSession::LoadScanFile(const CString& name)
{
    const bool replaced = m_scanFile.LoadScanFile(name);
    // Comes after the load, so that the views read the new state.
    if (replaced)
        m_waits.RefreshDeviceViews();
    return replaced;
}

CScanDialogRoles CScanSession::ScanDialogRoles()
{
    // The pointers name members of this session and are valid only as long as it lives. The
    // dialogs get the status log itself, not a replacement passed in the links.
    return {.pNetScan = &m_netScan, .pUsbScan = &m_singleConn, .pLogFile = &m_log};
}

CMultiLoadingRoles CScanSession::MultiLoadingRoles()
{
    // Here the log is the one the parts write to, which is links.log when that was given.
    return {.pScan = &m_scan,
            .pFirmware = &m_firmwareFiles,
            .pSelection = &m_selection,
            .pLog = &m_partLog,
            .pLoader = &m_unitLoader};
}
