#include "scan/scansession.h"

CScanSession::CScanSession(CScanSessionHost& host, const CScanSessionLinks& links)
    : m_host(host),
      m_cmdQueue(m_scan, host, links.cmdPort, links.timers),
      m_replyParser(m_scan, host, m_cmdQueue),
      m_discovery(m_scan, host),
      m_foundUnits(m_scan, host, links.timers),
      m_scanFile(m_scan, host, links.timers),
      m_upgradeSink(m_cmdQueue, m_replyParser, [&host] { host.SaveLogToFile(); }),
      m_netScan(m_scan, host, m_cmdQueue, m_replyParser, m_foundUnits, links.cmdPort, links.discoveryPort, links.probes,
                links.timers),
      m_waits(m_scan, m_cmdQueue, host, links.timers),
      m_scanReport(m_scan, host),
      m_guiEventLog(m_scan, host),
      m_selection(m_scan, host, m_cmdQueue, links.timers),
      m_previewCaptures(m_scan, host, links.timers, links.tftpPreview, &m_previewOwner),
      m_tcpLink(links.tcpClient, links.deviceTcpClient, host),
      m_consoleLink(m_tcpLink),
      m_singleConn(m_scan, host, host, m_cmdQueue, m_consoleLink, links.serialPorts, links.timers),
      m_firmwareFiles(links.firmware, links.firmwareFromFile, links.tftpFirmware, m_scan, host, host)
{
}

bool CScanSession::DispatchTimer(UINT key)
{
    if (key == TIMER_KEY_PREVIEW_CAPTURE) {
        m_previewCaptures.OnPreviewCaptureTimer();
        return true;
    }
    return m_netScan.DispatchTimer(key) || m_waits.DispatchTimer(key) || m_cmdQueue.DispatchTimer(key);
}
