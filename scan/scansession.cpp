#include "scan/scansession.h"

#include "device/csdevice.h"
#include "scan/systemduplicates.h"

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
      m_cmdQueue(m_scan, host, roles, m_partLog, links.cmdPort, links.timers, m_waits),
      m_replyParser(m_scan, host, roles, m_partLog, m_partUnits, m_cmdQueue, m_selection, links.timers),
      m_discovery(m_scan, host, roles, m_partLog),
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
      m_singleConn(m_scan, host, roles, m_partLog, host, m_partUnits, m_cmdQueue, m_consoleLink, links.serialPorts, links.timers, m_selection),
      m_firmwareFiles(links.firmware, links.firmwareFromFile, links.tftpFirmware, m_scan, m_partLog, host, m_partUnits,
                      m_waits, m_replyParser),
      m_audioLoopback(m_partLog, links.timers, platform::SystemAudio())
{
}

bool CScanSession::DispatchTimer(UINT key)
{
    if (key == TIMER_KEY_PREVIEW_CAPTURE) {
        m_previewCaptures.OnPreviewCaptureTimer();
        return true;
    }
    return m_netScan.DispatchTimer(key) || m_waits.DispatchTimer(key) || m_cmdQueue.DispatchTimer(key) ||
           m_replyParser.DispatchTimer(key) || m_audioLoopback.DispatchTimer(key);
}

bool CScanSession::LoadScanFile(const CString& name)
{
    const bool replaced = m_scanFile.LoadScanFile(name);
    if (replaced)
        m_waits.RefreshDeviceViews();
    return replaced;
}

void CScanSession::StartNetworkScanTimers() { m_netScan.StartNetworkScanTimers(); }

void CScanSession::StopNetworkScan() { m_netScan.StopNetworkScan(); }

void CScanSession::CloseUsbScanDevice() { m_singleConn.CloseUsbScanDevice(); }

void CScanSession::SaveLogToFile() { m_log.SaveLogToFile(); }

CString CScanSession::GetDuplicateErrorText() const { return m_netScan.GetDuplicateErrorText(); }

const std::vector<CSDevice*>& CScanSession::GetEncoders() const { return m_scan.m_arrEncoders; }

const std::vector<CSDevice*>& CScanSession::GetDecoders() const { return m_scan.m_arrDecoders; }

const FirmwareRecord* CScanSession::FindFirmwareRecord(int typeCode, int* fromFile, int variant)
{
    return m_firmwareFiles.FindFirmwareRecord(typeCode, fromFile, variant);
}

const FirmwareRecord* CScanSession::LoadFirmwareFile(int typeCode, const CString& path, int variant)
{
    return m_firmwareFiles.LoadFirmwareFile(typeCode, path, variant);
}

const FirmwareRecord* CScanSession::DownloadFirmwareDescriptor(int typeCode, int keypadVersion, int variant)
{
    return m_firmwareFiles.DownloadFirmwareDescriptor(typeCode, keypadVersion, variant);
}

void CScanSession::SelectDevice(CSDevice* device) { m_selection.SelectDevice(device, 0); }

void CScanSession::LogTimed(const CString& text) { m_partLog.LogTimed(text); }

CSDevice* CScanSession::FindOtherIpUnitWithName(const CSDevice* device, const CString& name)
{
    return ::FindOtherIpUnitWithName(m_scan, device, name);
}

CSDevice* CScanSession::FindOtherIpUnitWithGroupId(const CSDevice* device, int systemId)
{
    return ::FindOtherIpUnitWithGroupId(m_scan, device, systemId);
}

CSDevice* CScanSession::FindOtherIpUnitWithIp(const CSDevice* device, const CString& address)
{
    return ::FindOtherIpUnitWithIp(m_scan, device, address);
}
