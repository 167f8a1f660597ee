/*
 * Answers the requests devices make of their owner by handing them to the session parts that do
 * the work. Connection, queue, log, selection, preview and firmware calls are forwarded, while
 * device pointers, record tables, masks and unit lists are read or written straight in the shared
 * scan context. Nothing is cached here, so a getter reports the state at the moment of the call,
 * and a value set here is what the next reader of that context finds. Some methods also bound a
 * count or index, guard the receive hold, or supply a fallback.
 */
#include "scan/sessiondeviceowner.h"

#include <algorithm>
#include <utility>

#include "device/csdevice.h"
#include "scan/avoipcommandqueue.h"
#include "scan/avoipupgradesink.h"
#include "scan/firmwarefiles.h"
#include "scan/sharedtcplink.h"
#include "scan/networkscan.h"
#include "scan/previewcaptures.h"
#include "scan/scancontext.h"
#include "scan/scanfile.h"
#include "scan/scanhost.h"
#include "scan/selection.h"
#include "scan/singleconnection.h"
#include "scan/unitswitchdata.h"
#include "scan/waitcountdown.h"

namespace {

// Limits the index by both the reported count and the real table size, because the two are kept
// separately and can disagree. With count 5, a table of 3 and index 3, valid is 3 and the result
// is null; index 2 gives the last entry. A negative count leaves no valid index. The result points
// into the table itself, so writes through it change the scanned record.
template <class Table>
auto* RecordAt(Table& table, int count, int index)
{
    const int valid = std::min(count, static_cast<int>(table.size()));
    return index >= 0 && index < valid ? &table[static_cast<size_t>(index)] : nullptr;
}

}  // namespace

// The struct is copied, but its members are references, so a temporary struct is fine while the
// parts, host and window must live as long as this object is used.
CSessionDeviceOwner::CSessionDeviceOwner(const CSessionDeviceParts& parts, CScanHost& host,
                                         CDeviceWindowOwner& window)
    : m_parts(parts), m_host(host), m_window(window)
{
}

// ---- the TCP link, the command queue and the USB ports ----

bool CSessionDeviceOwner::ConnectTcp(const CString& address, const CString& port, int)
{
    // The interface's flag is unnamed because it has no effect here. No timeout is passed either,
    // so the wait is whatever the link applies by itself; any nonzero result counts as success.
    return m_parts.tcpLink.ConnectTcp(address, port) != 0;
}

bool CSessionDeviceOwner::ConnectTcpWithin(const CString& address, const CString& port, int timeoutMs)
{
    return m_parts.tcpLink.ConnectTcp(address, port, timeoutMs) != 0;
}

void CSessionDeviceOwner::DisconnectTcp(int)
{
    m_parts.tcpLink.DisconnectTcp();
}

bool CSessionDeviceOwner::IsTcpConnected() const
{
    return m_parts.tcpLink.IsTcpConnected();
}

bool CSessionDeviceOwner::IsTcpConnectedTo(const CString& address, const CString& port) const
{
    return m_parts.tcpLink.IsTcpConnectedTo(address, port);
}

int CSessionDeviceOwner::SendToDevice(const CString& text)
{
    return m_parts.tcpLink.SendToDevice(text);
}

int CSessionDeviceOwner::SendTcp(const BYTE* data, int count)
{
    return m_parts.tcpLink.SendTcp(data, count);
}

CSDevice* CSessionDeviceOwner::GetTcpLinkDevice() const
{
    return m_parts.scan.m_pConnectedDevice;
}

int CSessionDeviceOwner::GetTcpRxCount() const
{
    return m_parts.tcpLink.GetTcpRxCount();
}

int CSessionDeviceOwner::ReadTcpRxByte(BYTE& out)
{
    return m_parts.tcpLink.ReadTcpRxByte(out);
}

// Takes or gives back the link's receive flag for a reader. A hold succeeds only from 0, and a
// release only clears HOLD_FOR_READER; any other value is left alone in both directions. Holds do
// not nest: after two holds, one release sets the flag back to 0. The caller gets no sign that a
// hold was refused.
void CSessionDeviceOwner::HoldTcpRxRing(bool hold)
{
    int& busy = m_parts.tcpLink.m_nReceiveBusy;
    if (hold && busy == 0)
        busy = CSharedTcpLink::HOLD_FOR_READER;
    else if (!hold && busy == CSharedTcpLink::HOLD_FOR_READER)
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
    return m_parts.cmdQueue.QueueIpCommand(request);
}

std::vector<CString> CSessionDeviceOwner::GetUsbPortList() const
{
    return m_parts.singleConn.m_arrUsbPorts;
}

void CSessionDeviceOwner::ChooseUsbPort()
{
    m_parts.singleConn.ChooseUsbPort();
}

// Unlike SelectDevice, this does not go through the selection part; it is a bare change of the
// pointer that GetSelectedDevice then returns.
void CSessionDeviceOwner::SetCurrentDevice(CSDevice* device)
{
    m_parts.scan.m_pSelectedDevice = device;
}

CScanProgressView* CSessionDeviceOwner::GetUsbScanDialog() const
{
    return m_parts.singleConn.GetUsbScanDialog();
}

// Falls back to the loopback address, padded to three digits per part, when the scan context holds
// no network, so callers do not get an empty text.
CString CSessionDeviceOwner::GetLocalAdapterAddress() const
{
    const CString& chosen = m_parts.scan.m_strScannedNetwork;
    return chosen.IsEmpty() ? CString(u"127.000.000.001") : chosen;
}

CUpgradeCommandSink* CSessionDeviceOwner::GetUpgradeCommandSink()
{
    return &m_parts.upgradeSink;
}

// ---- the status log ----

CString CSessionDeviceOwner::MakeLogTimestamp()
{
    return m_parts.log.MakeLogTimestamp();
}

void CSessionDeviceOwner::AppendLog(const CString& text)
{
    m_parts.log.AppendLog(text);
}

void CSessionDeviceOwner::LogTimed(const CString& text)
{
    m_parts.log.LogTimed(text);
}

int CSessionDeviceOwner::GetTrafficLogLevel() const
{
    return m_host.GetGuiEventLog();
}

bool CSessionDeviceOwner::IsServiceMode() const
{
    // m_host is a reference, so this const method alone would not make the host const; as_const
    // forces the call to a const IsServiceMode.
    return std::as_const(m_host).IsServiceMode();
}

// ---- scanned records, the scan file and the preview captures ----

int CSessionDeviceOwner::GetScannedTxCount() const
{
    // Keeps the result usable as a loop limit: a stored -1 reads as 0, and anything above
    // MAX_SCANNED_TX reads as that maximum.
    return std::clamp(m_parts.scan.m_nTxCount, 0, MAX_SCANNED_TX);
}

int CSessionDeviceOwner::GetScannedRxCount() const
{
    return std::clamp(m_parts.scan.m_nRxCount, 0, MAX_SCANNED_RX);
}

ScannedTxRecord* CSessionDeviceOwner::GetScannedTxRecord(int index)
{
    return RecordAt(m_parts.scan.m_txRecords, m_parts.scan.m_nTxCount, index);
}

ScannedRxRecord* CSessionDeviceOwner::GetScannedRxRecord(int index)
{
    return RecordAt(m_parts.scan.m_rxRecords, m_parts.scan.m_nRxCount, index);
}

// Gives direct access to the whole table. Unlike GetScannedTxCount, the count is the stored number
// without clamping, so the caller has to keep its own index within the table.
ScannedTxTable* CSessionDeviceOwner::GetScannedTxTable(int& count)
{
    count = m_parts.scan.m_nTxCount;
    return &m_parts.scan.m_txRecords;
}

ScannedRxTable* CSessionDeviceOwner::GetScannedRxTable(int& count)
{
    count = m_parts.scan.m_nRxCount;
    return &m_parts.scan.m_rxRecords;
}

int CSessionDeviceOwner::GetSelectedTxRecord() const
{
    return m_parts.scan.m_nSelectedTxRecord;
}

int CSessionDeviceOwner::GetSelectedRxRecord() const
{
    return m_parts.scan.m_nSelectedRxRecord;
}

// Replaces both masks of one side and leaves the other side untouched; old bits are overwritten,
// not merged. With encoder true, awaited 6 and received 2, m_nTxPendingMask becomes 6 and
// m_nTxChangedMask 2.
void CSessionDeviceOwner::SetSelectedRecordReadMasks(bool encoder, int awaited, int received)
{
    CScanContext& scan = m_parts.scan;
    (encoder ? scan.m_nTxPendingMask : scan.m_nRxPendingMask) = awaited;
    (encoder ? scan.m_nTxChangedMask : scan.m_nRxChangedMask) = received;
}

void CSessionDeviceOwner::SaveScanFileForDevice()
{
    m_parts.scanFile.SaveScanFileForDevice();
}

void CSessionDeviceOwner::ReleasePreviewSessions(int unitId)
{
    m_parts.previewCaptures.ReleasePreviewSessions(unitId);
}

int CSessionDeviceOwner::FindPreviewSession(const CString& address, int unitId, int typeCode)
{
    return m_parts.previewCaptures.FindPreviewSession(address, unitId, typeCode);
}

int CSessionDeviceOwner::GetPreviewCapturesRunning() const
{
    return m_parts.scan.m_nPreviewCaptureFlag;
}

void CSessionDeviceOwner::StopPreviewCaptures()
{
    m_parts.previewCaptures.StopPreviewCaptures();
}

// ---- the selection and the switch data units report ----

CSDevice* CSessionDeviceOwner::GetSelectedDevice() const
{
    return m_parts.scan.m_pSelectedDevice;
}

CSDevice* CSessionDeviceOwner::GetCurrentGuiDevice() const
{
    return m_parts.scan.m_pGuiDevice;
}

void CSessionDeviceOwner::SelectDevice(CSDevice* device, int showPanel)
{
    m_parts.selection.SelectDevice(device, showPanel);
}

void CSessionDeviceOwner::SelectScanRecord(ScannedRxRecord* record, int forcePanel, int forceRead)
{
    m_parts.selection.SelectScanRecord(record, forcePanel, forceRead);
}

void CSessionDeviceOwner::SelectScanRecordAlt(ScannedTxRecord* record, int forcePanel, int forceRead)
{
    m_parts.selection.SelectScanRecordAlt(record, forcePanel, forceRead);
}

void CSessionDeviceOwner::ShowObjectPanel16(IODeviceInfo* entry, int force)
{
    m_parts.selection.ShowObjectPanel16(entry, force);
}

void CSessionDeviceOwner::ShowObjectPanel17(IODeviceInfo* entry, int force)
{
    m_parts.selection.ShowObjectPanel17(entry, force);
}

void CSessionDeviceOwner::ShowDevicePanel(CSDevice* device)
{
    m_parts.selection.ShowDevicePanel(device);
}

void CSessionDeviceOwner::RefreshDeviceTree(CSDevice* device)
{
    m_parts.selection.RefreshDeviceTree(device);
}

void CSessionDeviceOwner::RefreshIpSystemSwitcher()
{
    m_parts.selection.RefreshIpSystemLinks();
}

void CSessionDeviceOwner::SelectController(CSDevice* device, int flag)
{
    m_parts.selection.SelectController(device, flag);
}

void CSessionDeviceOwner::SyncSelectedController()
{
    m_parts.selection.StartPreviewCaptures();
}

void CSessionDeviceOwner::UpdateSelectedDeviceGui()
{
    m_parts.selection.UpdateSelectedDeviceGui();
}

CSDevice* CSessionDeviceOwner::GetSwitchFileSourceUnit() const
{
    return m_parts.scan.m_pSwitchFileSource;
}

void CSessionDeviceOwner::SetSwitchFileSourceUnit(CSDevice* unit)
{
    m_parts.scan.m_pSwitchFileSource = unit;
}

void CSessionDeviceOwner::AdoptUnitSwitchFile(CSDevice* unit, int flag)
{
    m_parts.unitSwitchData.AdoptUnitSwitchFile(unit, flag);
}

void CSessionDeviceOwner::CheckSwitchFileCompatibility(CSDevice* unit)
{
    m_parts.unitSwitchData.CheckSwitchFileCompatibility(unit);
}

int CSessionDeviceOwner::GetUnitSwitcherSize(CSDevice* device)
{
    // The figure is an estimated report length, not a number of ports.
    return m_parts.unitSwitchData.EstimateSwitchReportLength(device);
}

void CSessionDeviceOwner::ShowLoadProgress(int percent, CSDevice* device)
{
    m_parts.unitSwitchData.ShowLoadProgress(percent, device);
}

bool CSessionDeviceOwner::IsStatusReadOn() const
{
    return m_parts.waits.m_nStatusReadFlag != 0;
}

void CSessionDeviceOwner::OnReadStatus()
{
    m_parts.waits.OnReadStatus();
}

void CSessionDeviceOwner::OnNetworkScan()
{
    m_parts.netScan.OnNetworkScan();
}

void CSessionDeviceOwner::RunWaitCountdown(int kind, int seconds, bool rescanUsb)
{
    m_parts.waits.RunWaitCountdown(kind, seconds, rescanUsb);
}

// ---- the project's unit lists ----

std::vector<CSDevice*> CSessionDeviceOwner::GetEncoderUnits() const
{
    // The vector is a copy but its pointers are not: changing the list leaves the session's list
    // alone, changing a device affects the session's own unit.
    return m_parts.scan.m_arrEncoders;
}

std::vector<CSDevice*> CSessionDeviceOwner::GetDecoderUnits() const
{
    return m_parts.scan.m_arrDecoders;
}

CSDevice* CSessionDeviceOwner::FindNthMultiviewer(int n) const
{
    return m_parts.selection.FindNthMultiviewer(n);
}

CSDevice* CSessionDeviceOwner::FindPresentationModeBox() const
{
    return m_parts.selection.FindPresentationModeBox();
}

CSDevice* CSessionDeviceOwner::FindIpUnitByIp(const CString& address) const
{
    return m_parts.selection.FindIpUnitByIp(address);
}

// The IP system's switcher sits in the fourth slot, index 3, so the list must hold at least four
// entries; with three or fewer the result is null. The size test has to run before GetSwitcher(3).
CSDevice* CSessionDeviceOwner::GetIpSystemSwitcher() const
{
    const CScanContext& scan = m_parts.scan;
    return scan.m_arrSwitchers.size() > 3 ? scan.GetSwitcher(3) : nullptr;
}

// ---- the firmware table ----

FirmwareRecord* CSessionDeviceOwner::LoadFirmwareFile(int typeCode, const CString& path, int variant)
{
    return m_parts.firmwareFiles.LoadFirmwareFile(typeCode, path, variant);
}

FirmwareRecord* CSessionDeviceOwner::LoadVideoFile(int typeCode, const CString& path, int variant)
{
    return m_parts.firmwareFiles.LoadVideoFile(typeCode, path, variant);
}

FirmwareRecord* CSessionDeviceOwner::DownloadFirmwareDescriptor(int typeCode, int fileVariant, int variant)
{
    return m_parts.firmwareFiles.DownloadFirmwareDescriptor(typeCode, fileVariant, variant);
}

FirmwareRecord* CSessionDeviceOwner::DownloadFirmwareImage(int typeCode, int variant)
{
    return m_parts.firmwareFiles.DownloadFirmwareImage(typeCode, variant);
}

FirmwareRecord* CSessionDeviceOwner::FindFirmwareRecord(int typeCode, int* fromFile, int variant)
{
    return m_parts.firmwareFiles.FindFirmwareRecord(typeCode, fromFile, variant);
}

FirmwareRecord* CSessionDeviceOwner::FindVideoFirmwareRecord(int typeCode, int* fromFile, int variant)
{
    return m_parts.firmwareFiles.FindVideoFirmwareRecord(typeCode, fromFile, variant);
}

int CSessionDeviceOwner::SendFirmwareByTftp(const CString& address, const CString& remoteName, const BYTE* data,
                                            int size, CSDevice* linkDevice)
{
    // The raw pointer carries no length, so size must match the buffer behind data.
    return m_parts.firmwareFiles.SendFirmwareByTftp(address, remoteName, data, size, linkDevice);
}
