#include "app/framescanhost.h"

#include <QApplication>

#include "app/mainfrm.h"
#include "comm/localaddresses.h"
#include "scan/systemduplicates.h"
#include "device/csdevice.h"
#include "dialogs/dialognetscan.h"
#include "dialogs/confirmprompts.h"
#include "dialogs/dialogenterip.h"
#include "dialogs/dialogmcloading.h"
#include "dialogs/dialognetselect.h"
#include "dialogs/dialogusbscan.h"
#include "dialogs/dialogusbselect.h"
#include "dialogs/dialogwait.h"

CString CFrameScanHost::MakeLogTimestamp() { return m_frame.MakeLogTimestamp(); }

void CFrameScanHost::AppendLog(const CString& text) { m_frame.AppendLog(text); }

int CFrameScanHost::GetGuiEventLog() const { return m_frame.m_bGuiEventLog; }

bool CFrameScanHost::IsServiceMode() const { return m_frame.m_bServiceMode != 0; }

CDeviceOwnerFrame* CFrameScanHost::GetOwnerFrame() { return &m_frame; }

void CFrameScanHost::ShowObjectProperties(int kind, void* object) { m_frame.ShowObjectProperties(kind, object); }

void CFrameScanHost::RefreshDeviceViews() { m_frame.RefreshDeviceViews(); }

// The IP Receivers and IP Transmitters panes show the same tables as the
// Devices tree's NX2800 branch, so they follow it.
void CFrameScanHost::RefreshDevicesTree(int flag)
{
    m_frame.m_wndDevicesView.RefreshTree(flag);
    m_frame.m_wndRxView.RefreshTree();
    m_frame.m_wndTxView.RefreshTree();
}

void CFrameScanHost::RefreshUnitRow(const ScannedUnitRef& unit)
{
    m_frame.m_wndDevicesView.RefreshUnitRow(unit);
    m_frame.m_wndRxView.RefreshUnitRow(unit);
    m_frame.m_wndTxView.RefreshUnitRow(unit);
}

void CFrameScanHost::OnUpdateScanCommands() { m_frame.UpdateAllCommandUI(); }

CSDevice* CFrameScanHost::GetSelectedController() const { return m_frame.m_pSelSwitcher; }

CSDevice* CFrameScanHost::GetGuiDevice() const { return m_frame.m_pIdentDevice; }

CSDevice* CFrameScanHost::GetConnectedDevice() const { return m_frame.m_pConnectedDevice; }

CSDevice* CFrameScanHost::GetSelectedDevice() const { return m_frame.m_pSelDevice; }

bool CFrameScanHost::IsLiveDevice(const CSDevice* device) const
{
    return device && (CFrameLinkHost::IsLiveDevice(device) || m_frame.m_scan.ListOf(device) != nullptr);
}

bool CFrameScanHost::IsSystemConfigLoadingOpen() const { return !m_frame.m_pSwitcherLoadingDlg.isNull(); }

// The system-configuration download keeps no loading unit yet.
bool CFrameScanHost::HasSystemConfigLoadingUnit() const { return false; }

void CFrameScanHost::OnUsbDevice() { m_frame.OnUsbDevice(); }

void CFrameScanHost::SelectDevice(CSDevice* device, int force) { m_frame.SelectDevice(device, force); }

int CFrameScanHost::GetStatusReadSetting() const { return m_frame.m_nStatusReadFlag; }

bool CFrameScanHost::RunSingleLoadingDialog(CSDevice& device) { return ::RunSingleLoadingDialog(device.SingleLoadingDialog); }

void CFrameScanHost::SelectController(CSDevice* device, int flag) { m_frame.m_selection.SelectController(device, flag); }

void CFrameScanHost::OpenDeviceGui(CSDevice* device, int flag) { m_frame.OpenDeviceGui(device, flag); }

void CFrameScanHost::ResetForScanFile() { m_frame.ResetForScanFile(); }

void CFrameScanHost::SaveScanFile(const CString& name) { m_frame.SaveScanFile(name); }

void CFrameScanHost::BuildSelectableDeviceList() { m_frame.m_netScan.BuildSelectableDeviceList(); }

bool CFrameScanHost::ConfirmSaveProject() { return m_frame.ConfirmSaveProject(); }

bool CFrameScanHost::ListLocalAdapters(std::vector<CString>& adapters)
{
    m_frame.m_arrAdapters.clear();
    if (!GetLocalAddresses(m_frame.m_arrAdapters))
        return false;
    for (const auto& a : m_frame.m_arrAdapters)
        adapters.push_back(a->IpAddress);
    return true;
}

void CFrameScanHost::CloseAvoipCmdSockets() { m_frame.m_avoipCmdPort.CloseSockets(); }

INT_PTR CFrameScanHost::RunNetworkSelectDialog(CNetSelectChoice& choice)
{
    CDialogNetSelect dlg(&m_frame);
    dlg.m_arrNetworks = choice.networks;
    dlg.SetSelectedNetwork(choice.selectedNetwork);
    dlg.m_strAdditionalNetwork = choice.additionalNetwork;
    dlg.m_nAdditional = choice.additionalNetwork.IsEmpty() ? 0 : 1;
    const INT_PTR result = dlg.DoModal();
    if (result == IDOK) {
        choice.selectedNetwork = dlg.m_strSelectedNetwork;
        choice.additionalNetwork = dlg.m_strAdditionalNetwork;
        choice.additional = dlg.m_nAdditional;
    }
    return result;
}

INT_PTR CFrameScanHost::RunNetworkScanDialog(const CString& networkText)
{
    CDialogNetScan dlg(&m_frame);
    dlg.m_pOwner = this;
    dlg.m_strTarget = networkText;
    m_frame.m_netScan.SetScanDialog(&dlg);
    const INT_PTR result = dlg.DoModal();
    m_frame.m_netScan.SetScanDialog(nullptr);
    return result;
}

void CFrameScanHost::SelectRibbonTab(UINT tabId) { m_frame.SelectRibbonTab(tabId); }

void CFrameScanHost::CheckRibbonButton(UINT commandId, bool checked) { m_frame.CheckCommand(commandId, checked); }

// The canvas shows no controller GUI yet: with no device only the preview
// captures would stop, and none run.
void CFrameScanHost::LoadDeviceTemplate(CSDevice* device) { (void)device; }

void CFrameScanHost::OnUserLayout(int layout) { m_frame.OnProjectLayout(layout); }

void CFrameScanHost::LoadSwitchFiles() { m_frame.LoadSwitchFiles(); }

void CFrameScanHost::ReloadSystemList() {}

void CFrameScanHost::OnSwitchersRecreated() { m_frame.SyncSwitcherGlobals(); }

LRESULT CFrameScanHost::OnTcpClientData(WPARAM wParam, LPARAM lParam)
{
    return m_frame.m_tcpLink.OnTcpClientData(wParam, lParam);
}

void CFrameScanHost::StartNetworkScanTimers() { m_frame.m_netScan.StartNetworkScanTimers(); }

void CFrameScanHost::StopNetworkScan() { m_frame.m_netScan.StopNetworkScan(); }

void CFrameScanHost::SaveLogToFile() { m_frame.SaveLogToFile(); }

CString CFrameScanHost::GetDuplicateErrorText() const { return m_frame.m_netScan.GetDuplicateErrorText(); }

bool CFrameScanHost::IsWaitDialogOpen() const { return m_frame.m_waits.IsWaitDialogOpen(); }

void CFrameScanHost::RunWaitCountdown(int kind, int seconds) { m_frame.m_waits.RunWaitCountdown(kind, seconds, false); }

void CFrameScanHost::RunWaitDialog(int kind, int seconds)
{
    CDialogWait dlg(&m_frame);
    dlg.m_nKind = kind;
    dlg.m_nSeconds = seconds;
    CWaitWindow* previous = m_pWaitWindow;
    m_pWaitWindow = &dlg;
    dlg.DoModal();
    m_pWaitWindow = previous;
}

void CFrameScanHost::UpdateWaitDialog(int seconds)
{
    if (m_pWaitWindow)
        m_pWaitWindow->UpdateCountdown(seconds);
}

void CFrameScanHost::EndWaitDialog()
{
    if (m_pWaitWindow)
        m_pWaitWindow->OnOK();
}

void CFrameScanHost::RunPopUpWaitDialog(int seconds)
{
    (void)seconds;
    CDialogPopUpWait dlg(&m_frame);
    CWaitWindow* previous = m_pWaitWindow;
    m_pWaitWindow = &dlg;
    dlg.DoModal();
    m_pWaitWindow = previous;
}

void CFrameScanHost::EndPopUpWaitDialog() { EndWaitDialog(); }

// A direct connection by address is the device's session state 3.
int CFrameScanHost::GetSessionState(const CSDevice& device) const { return device.ConnectionKind == 3 ? 3 : 0; }

// Failures to start are reported through the session's owner.
void CFrameScanHost::FirmwareUploadStep() { m_frame.m_tftpFirmware.StartUploadThread(); }

// No device carries a controller kind until the controller link lands: the
// status poll stops at its first tick.
int CFrameScanHost::GetControllerKind(const CSDevice& device) const
{
    (void)device;
    return 0;
}

void CFrameScanHost::ReadStatus(CSDevice& device) { (void)device; }

void CFrameScanHost::RefreshIpSystemTree(int flag) { m_frame.m_wndIpSystemView.RefreshTree(flag); }

void CFrameScanHost::InvalidateCanvas() { m_frame.m_wndCanvas.Repaint(); }

CString CFrameScanHost::GetAdditionalNetwork() const { return m_frame.m_netScan.GetAdditionalNetwork(); }

void CFrameScanHost::SetDeviceFilter(int filter) { m_frame.m_nDeviceFilter = filter; }

void CFrameScanHost::BeginWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }

void CFrameScanHost::EndWaitCursor() { QApplication::restoreOverrideCursor(); }

int CFrameScanHost::GetPreviewSetting() const { return m_frame.m_nMmsPreview; }

void CFrameScanHost::StartStatusPolling() { m_frame.m_waits.StartStatusPolling(); }

void CFrameScanHost::StopStatusPolling() { m_frame.m_waits.StopStatusPolling(); }

void CFrameScanHost::SaveScanFileForDevice() { m_frame.m_scanFile.SaveScanFileForDevice(); }

void CFrameScanHost::CloseUsbScanDevice() { m_frame.m_singleConn.CloseUsbScanDevice(); }

INT_PTR CFrameScanHost::RunEnterIpDialog(CString& address, int& port)
{
    CDialogEnterIP dlg(&m_frame);
    dlg.m_pOwner = &m_frame;
    dlg.m_strAddress = address;
    dlg.m_nPort = port;
    const INT_PTR result = dlg.DoModal();
    if (result == IDOK) {
        address = dlg.m_strAddress;
        port = dlg.m_nPort;
    }
    return result;
}

INT_PTR CFrameScanHost::RunUsbSelectDialog(CUsbSelectChoice& choice)
{
    CDialogUSBSelect dlg(&m_frame);
    dlg.m_arrPorts = choice.rows;
    dlg.SetSelectedPort(choice.preselected);
    dlg.m_nMasterController = choice.masterController;
    const INT_PTR result = dlg.DoModal();
    if (result == IDOK) {
        choice.selectedPort = dlg.m_strSelectedPort;
        choice.masterController = dlg.m_nMasterController;
    }
    return result;
}

int CFrameScanHost::RunUsbScanDialog(const CString& statusLine0)
{
    CDialogUSBScan dlg(&m_frame);
    dlg.m_pOwner = this;
    dlg.m_strTarget.Empty();
    if (!statusLine0.IsEmpty())
        dlg.m_strStatus0 = statusLine0;
    m_frame.m_singleConn.SetUsbScanDialog(&dlg);
    dlg.DoModal();
    m_frame.m_singleConn.SetUsbScanDialog(nullptr);
    return dlg.GetFound();
}

INT_PTR CFrameScanHost::RunIsSaveDialog(int& noFlag)
{
    CDialogIsSave dlg(&m_frame);
    dlg.m_nMode = 0;
    const INT_PTR result = dlg.DoModal();
    noFlag = dlg.m_nNo;
    return result;
}

void CFrameScanHost::StartUploadTicks() { m_frame.m_waits.StartUploadTicks(); }

void CFrameScanHost::StopUploadTicks() { m_frame.m_waits.StopUploadTicks(); }

void CFrameScanHost::ClearAvoipReplies() { m_frame.m_replyParser.ClearReplies(); }

void CFrameScanHost::RunWaitCountdown(int kind, int seconds, bool rescanUsb)
{
    m_frame.m_waits.RunWaitCountdown(kind, seconds, rescanUsb);
}

void CFrameScanHost::SetLoadingStatusText(CSDevice& device, const CString& text)
{
    if (device.SingleLoadingDialog)
        device.SingleLoadingDialog->SetStatusText(text);
}

void CFrameScanHost::SetLoadingProgress(CSDevice& device, int percent)
{
    if (device.SingleLoadingDialog)
        device.SingleLoadingDialog->SetProgress(percent);
}

void CFrameScanHost::SetLoadingResult(CSDevice& device, int success)
{
    if (device.SingleLoadingDialog)
        device.SingleLoadingDialog->SetUnitResult(success);
}

void CFrameScanHost::OnLoadingFinished(CSDevice& device)
{
    if (device.SingleLoadingDialog)
        device.SingleLoadingDialog->OnLoadingFinished();
}

const std::vector<CSDevice*>& CFrameScanHost::GetEncoders() const { return m_frame.m_scan.m_arrEncoders; }

const std::vector<CSDevice*>& CFrameScanHost::GetDecoders() const { return m_frame.m_scan.m_arrDecoders; }

const FirmwareRecord* CFrameScanHost::FindFirmwareRecord(int typeCode, int* fromFile, int variant)
{
    return m_frame.m_firmwareFiles.FindFirmwareRecord(typeCode, fromFile, variant);
}

const FirmwareRecord* CFrameScanHost::LoadFirmwareFile(int typeCode, const CString& path, int variant)
{
    return m_frame.m_firmwareFiles.LoadFirmwareFile(typeCode, path, variant);
}

const FirmwareRecord* CFrameScanHost::DownloadFirmwareDescriptor(int typeCode, int keypadVersion, int variant)
{
    return m_frame.m_firmwareFiles.DownloadFirmwareDescriptor(typeCode, keypadVersion, variant);
}

void CFrameScanHost::SelectDevice(CSDevice* device) { m_frame.SelectDevice(device, 0); }

// The units' bootloader sessions belong to the controller link, which is not
// built yet: the descriptor texts stay as they are and every unit's load ends
// at once as not finished, so the run and its summary stay truthful.
void CFrameScanHost::ReadFirmwareDescriptor(CSDevice& unit) { (void)unit; }

void CFrameScanHost::StartFirmwareLoading(CSDevice& unit, CMultiLoadingTarget& target)
{
    unit.LoadingDialog = &target;
    target.SetStatusText(u"Download Failed : Not Finished.");
    target.SetUnitResult(0);
    target.OnUnitLoadingFinished();
}

void CFrameScanHost::ResetFirmwareLoading(CSDevice& unit)
{
    unit.LoadingDialog = nullptr;
    unit.FirmwareLoadingActive = 0;
}

void CFrameScanHost::ResetIoLinkMode() { m_frame.ResetIoLinkMode(); }

void CFrameScanHost::UpdateDeviceFilterButtons() { m_frame.UpdateDeviceFilterButtons(); }

CSDevice* CFrameScanHost::FindOtherIpUnitWithName(const CSDevice* device, const CString& name)
{
    return ::FindOtherIpUnitWithName(m_frame.m_scan, device, name);
}

CSDevice* CFrameScanHost::FindOtherIpUnitWithGroupId(const CSDevice* device, int systemId)
{
    return ::FindOtherIpUnitWithGroupId(m_frame.m_scan, device, systemId);
}

CSDevice* CFrameScanHost::FindOtherIpUnitWithIp(const CSDevice* device, const CString& address)
{
    return ::FindOtherIpUnitWithIp(m_frame.m_scan, device, address);
}

void CFrameScanHost::StopPreviewCaptures() { m_frame.m_previewCaptures.StopPreviewCaptures(); }

CSDevice* CFrameScanHost::FindIpUnitByIp(const CString& ip) { return m_frame.m_selection.FindIpUnitByIp(ip); }
