#include "scan/sessiondeviceowner.h"

#include <algorithm>

#include "device/csdevice.h"
#include "scan/scansession.h"

namespace {

template <class Table>
auto* RecordAt(Table& table, int count, int index)
{
    const int valid = std::min(count, static_cast<int>(table.size()));
    return index >= 0 && index < valid ? &table[static_cast<size_t>(index)] : nullptr;
}

}  // namespace

CSessionDeviceOwner::CSessionDeviceOwner(CScanSession& session, CScanSessionHost& host, CDeviceWindowOwner& window)
    : m_session(session), m_host(host), m_window(window)
{
}

// ---- the TCP link, the command queue and the USB ports ----

bool CSessionDeviceOwner::ConnectTcp(const CString& address, const CString& port, int)
{
    return m_session.m_tcpLink.ConnectTcp(address, port) != 0;
}

void CSessionDeviceOwner::DisconnectTcp(int)
{
    m_session.m_tcpLink.DisconnectTcp();
}

bool CSessionDeviceOwner::IsTcpConnected() const
{
    return m_session.m_tcpLink.IsTcpConnected();
}

bool CSessionDeviceOwner::IsTcpConnectedTo(const CString& address, const CString& port) const
{
    return m_session.m_tcpLink.IsTcpConnectedTo(address, port);
}

int CSessionDeviceOwner::SendToDevice(const CString& text)
{
    return m_session.m_tcpLink.SendToDevice(text);
}

int CSessionDeviceOwner::SendTcp(const BYTE* data, int count)
{
    return m_session.m_tcpLink.SendTcp(data, count);
}

CSDevice* CSessionDeviceOwner::GetTcpLinkDevice() const
{
    return m_session.m_scan.m_pConnectedDevice;
}

int CSessionDeviceOwner::GetTcpRxCount() const
{
    return m_session.m_tcpLink.GetTcpRxCount();
}

int CSessionDeviceOwner::ReadTcpRxByte(BYTE& out)
{
    return m_session.m_tcpLink.ReadTcpRxByte(out);
}

void CSessionDeviceOwner::HoldTcpRxRing(bool hold)
{
    int& busy = m_session.m_tcpLink.m_nReceiveBusy;
    if (hold && busy == 0)
        busy = CFrameTcpLink::HOLD_FOR_READER;
    else if (!hold && busy == CFrameTcpLink::HOLD_FOR_READER)
        busy = 0;
}

bool CSessionDeviceOwner::QueueIpCommand(const CString& ip, int opcode, const CString& text1, const CString& text2,
                                         const CString& text3)
{
    IpCommandRequest request;
    request.Address = ip;
    request.Opcode = opcode;
    request.Arg1 = text1;
    request.Arg2 = text2;
    request.Arg3 = text3;
    return m_session.m_cmdQueue.QueueIpCommand(request);
}

std::vector<CString> CSessionDeviceOwner::GetUsbPortList() const
{
    return m_session.m_singleConn.m_arrUsbPorts;
}

void CSessionDeviceOwner::ChooseUsbPort()
{
    m_session.m_singleConn.ChooseUsbPort();
}

void CSessionDeviceOwner::SetCurrentDevice(CSDevice* device)
{
    m_session.m_scan.m_pSelectedDevice = device;
}

CScanProgressView* CSessionDeviceOwner::GetUsbScanDialog() const
{
    return m_session.m_singleConn.GetUsbScanDialog();
}

CString CSessionDeviceOwner::GetLocalAdapterAddress() const
{
    const CString& chosen = m_session.m_scan.m_strScannedNetwork;
    return chosen.IsEmpty() ? CString(u"127.000.000.001") : chosen;
}

CUpgradeCommandSink* CSessionDeviceOwner::GetUpgradeCommandSink()
{
    return &m_session.m_upgradeSink;
}

// ---- the status log ----

CString CSessionDeviceOwner::MakeLogTimestamp()
{
    return m_session.Log().MakeLogTimestamp();
}

void CSessionDeviceOwner::AppendLog(const CString& text)
{
    m_session.Log().AppendLog(text);
}

void CSessionDeviceOwner::LogTimed(const CString& text)
{
    m_session.Log().LogTimed(text);
}

int CSessionDeviceOwner::GetTrafficLogLevel() const
{
    return static_cast<CScanHost&>(m_host).GetGuiEventLog();
}

bool CSessionDeviceOwner::IsServiceMode() const
{
    return static_cast<const CScanHost&>(m_host).IsServiceMode();
}

// ---- scanned records, the scan file and the preview captures ----

int CSessionDeviceOwner::GetScannedTxCount() const
{
    return std::clamp(m_session.m_scan.m_nTxCount, 0, MAX_SCANNED_TX);
}

int CSessionDeviceOwner::GetScannedRxCount() const
{
    return std::clamp(m_session.m_scan.m_nRxCount, 0, MAX_SCANNED_RX);
}

ScannedTxRecord* CSessionDeviceOwner::GetScannedTxRecord(int index)
{
    return RecordAt(m_session.m_scan.m_txRecords, m_session.m_scan.m_nTxCount, index);
}

ScannedRxRecord* CSessionDeviceOwner::GetScannedRxRecord(int index)
{
    return RecordAt(m_session.m_scan.m_rxRecords, m_session.m_scan.m_nRxCount, index);
}

ScannedTxTable* CSessionDeviceOwner::GetScannedTxTable(int& count)
{
    count = m_session.m_scan.m_nTxCount;
    return &m_session.m_scan.m_txRecords;
}

ScannedRxTable* CSessionDeviceOwner::GetScannedRxTable(int& count)
{
    count = m_session.m_scan.m_nRxCount;
    return &m_session.m_scan.m_rxRecords;
}

int CSessionDeviceOwner::GetSelectedTxRecord() const
{
    return m_session.m_scan.m_nSelectedTxRecord;
}

int CSessionDeviceOwner::GetSelectedRxRecord() const
{
    return m_session.m_scan.m_nSelectedRxRecord;
}

void CSessionDeviceOwner::SetSelectedRecordReadMasks(bool encoder, int awaited, int received)
{
    CScanContext& scan = m_session.m_scan;
    (encoder ? scan.m_nTxPendingMask : scan.m_nRxPendingMask) = awaited;
    (encoder ? scan.m_nTxChangedMask : scan.m_nRxChangedMask) = received;
}

void CSessionDeviceOwner::SaveScanFileForDevice()
{
    m_session.m_scanFile.SaveScanFileForDevice();
}

void CSessionDeviceOwner::ReleasePreviewSessions(int unitId)
{
    m_session.m_previewCaptures.ReleasePreviewSessions(unitId);
}

int CSessionDeviceOwner::FindPreviewSession(const CString& address, int unitId, int typeCode)
{
    return m_session.m_previewCaptures.FindPreviewSession(address, unitId, typeCode);
}

int CSessionDeviceOwner::GetPreviewCapturesRunning() const
{
    return m_session.m_scan.m_nPreviewCaptureFlag;
}

void CSessionDeviceOwner::StopPreviewCaptures()
{
    m_session.m_previewCaptures.StopPreviewCaptures();
}

// ---- the selection and the switch data units report ----

CSDevice* CSessionDeviceOwner::GetSelectedDevice() const
{
    return m_session.m_scan.m_pSelectedDevice;
}

CSDevice* CSessionDeviceOwner::GetCurrentGuiDevice() const
{
    return m_session.m_scan.m_pGuiDevice;
}

void CSessionDeviceOwner::SelectDevice(CSDevice* device, int showPanel)
{
    m_session.m_selection.SelectDevice(device, showPanel);
}

void CSessionDeviceOwner::SelectScanRecord(ScannedRxRecord* record, int forcePanel, int forceRead)
{
    m_session.m_selection.SelectScanRecord(record, forcePanel, forceRead);
}

void CSessionDeviceOwner::SelectScanRecordAlt(ScannedTxRecord* record, int forcePanel, int forceRead)
{
    m_session.m_selection.SelectScanRecordAlt(record, forcePanel, forceRead);
}

void CSessionDeviceOwner::ShowObjectPanel16(IODeviceInfo* entry, int force)
{
    m_session.m_selection.ShowObjectPanel16(entry, force);
}

void CSessionDeviceOwner::ShowObjectPanel17(IODeviceInfo* entry, int force)
{
    m_session.m_selection.ShowObjectPanel17(entry, force);
}

void CSessionDeviceOwner::ShowDevicePanel(CSDevice* device)
{
    m_session.m_selection.ShowDevicePanel(device);
}

void CSessionDeviceOwner::RefreshDeviceTree(CSDevice* device)
{
    m_session.m_selection.RefreshDeviceTree(device);
}

void CSessionDeviceOwner::RefreshIpSystemSwitcher()
{
    m_session.m_selection.RefreshIpSystemLinks();
}

void CSessionDeviceOwner::SelectController(CSDevice* device, int flag)
{
    m_session.m_selection.SelectController(device, flag);
}

void CSessionDeviceOwner::SyncSelectedController()
{
    m_session.m_selection.StartPreviewCaptures();
}

void CSessionDeviceOwner::UpdateSelectedDeviceGui()
{
    m_session.m_selection.UpdateSelectedDeviceGui();
}

CSDevice* CSessionDeviceOwner::GetSwitchFileSourceUnit() const
{
    return m_session.m_scan.m_pSwitchFileSource;
}

void CSessionDeviceOwner::SetSwitchFileSourceUnit(CSDevice* unit)
{
    m_session.m_scan.m_pSwitchFileSource = unit;
}

void CSessionDeviceOwner::AdoptUnitSwitchFile(CSDevice* unit, int flag)
{
    m_session.m_unitSwitchData.AdoptUnitSwitchFile(unit, flag);
}

void CSessionDeviceOwner::CheckSwitchFileCompatibility(CSDevice* unit)
{
    m_session.m_unitSwitchData.CheckSwitchFileCompatibility(unit);
}

int CSessionDeviceOwner::GetUnitSwitcherSize(CSDevice* device)
{
    return m_session.m_unitSwitchData.EstimateSwitchReportLength(device);
}

void CSessionDeviceOwner::ShowLoadProgress(int percent, CSDevice* device)
{
    m_session.m_unitSwitchData.ShowLoadProgress(percent, device);
}

bool CSessionDeviceOwner::IsStatusReadOn() const
{
    return m_session.m_waits.m_nStatusReadFlag != 0;
}

void CSessionDeviceOwner::OnReadStatus()
{
    m_session.m_waits.OnReadStatus();
}

void CSessionDeviceOwner::OnNetworkScan()
{
    m_session.m_netScan.OnNetworkScan();
}

void CSessionDeviceOwner::RunWaitCountdown(int kind, int seconds, bool rescanUsb)
{
    m_session.m_waits.RunWaitCountdown(kind, seconds, rescanUsb);
}

// ---- the project's unit lists ----

std::vector<CSDevice*> CSessionDeviceOwner::GetEncoderUnits() const
{
    return m_session.m_scan.m_arrEncoders;
}

std::vector<CSDevice*> CSessionDeviceOwner::GetDecoderUnits() const
{
    return m_session.m_scan.m_arrDecoders;
}

CSDevice* CSessionDeviceOwner::FindNthMultiviewer(int n) const
{
    return m_session.m_selection.FindNthMultiviewer(n);
}

CSDevice* CSessionDeviceOwner::FindPresentationModeBox() const
{
    return m_session.m_selection.FindPresentationModeBox();
}

CSDevice* CSessionDeviceOwner::FindIpUnitByIp(const CString& address) const
{
    return m_session.m_selection.FindIpUnitByIp(address);
}

CSDevice* CSessionDeviceOwner::GetIpSystemSwitcher() const
{
    const CScanContext& scan = m_session.m_scan;
    return scan.m_arrSwitchers.size() > 3 ? scan.GetSwitcher(3) : nullptr;
}

// ---- the firmware table ----

FirmwareRecord* CSessionDeviceOwner::LoadFirmwareFile(int typeCode, const CString& path, int variant)
{
    return m_session.m_firmwareFiles.LoadFirmwareFile(typeCode, path, variant);
}

FirmwareRecord* CSessionDeviceOwner::LoadVideoFile(int typeCode, const CString& path, int variant)
{
    return m_session.m_firmwareFiles.LoadVideoFile(typeCode, path, variant);
}

FirmwareRecord* CSessionDeviceOwner::DownloadFirmwareDescriptor(int typeCode, int fileVariant, int variant)
{
    return m_session.m_firmwareFiles.DownloadFirmwareDescriptor(typeCode, fileVariant, variant);
}

FirmwareRecord* CSessionDeviceOwner::DownloadFirmwareImage(int typeCode, int variant)
{
    return m_session.m_firmwareFiles.DownloadFirmwareImage(typeCode, variant);
}

FirmwareRecord* CSessionDeviceOwner::FindFirmwareRecord(int typeCode, int* fromFile, int variant)
{
    return m_session.m_firmwareFiles.FindFirmwareRecord(typeCode, fromFile, variant);
}

FirmwareRecord* CSessionDeviceOwner::FindVideoFirmwareRecord(int typeCode, int* fromFile, int variant)
{
    return m_session.m_firmwareFiles.FindVideoFirmwareRecord(typeCode, fromFile, variant);
}

int CSessionDeviceOwner::SendFirmwareByTftp(const CString& address, const CString& remoteName, const BYTE* data,
                                            int size, CSDevice* linkDevice)
{
    return m_session.m_firmwareFiles.SendFirmwareByTftp(address, remoteName, data, size, linkDevice);
}
