#include "app/framescanhost.h"

#include "app/mainfrm.h"

CString CFrameScanHost::MakeLogTimestamp() { return m_frame.MakeLogTimestamp(); }

void CFrameScanHost::AppendLog(const CString& text) { m_frame.AppendLog(text); }

int CFrameScanHost::GetGuiEventLog() const { return m_frame.m_bGuiEventLog; }

bool CFrameScanHost::IsServiceMode() const { return m_frame.m_bServiceMode != 0; }

CDeviceOwnerFrame* CFrameScanHost::GetOwnerFrame() { return &m_frame; }

void CFrameScanHost::ShowObjectProperties(int kind, void* object) { m_frame.ShowObjectProperties(kind, object); }

void CFrameScanHost::RefreshDeviceViews() { m_frame.RefreshDeviceViews(); }

void CFrameScanHost::RefreshDevicesTree(int flag) { m_frame.m_wndDevicesView.RefreshTree(flag); }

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

// The single-device loading dialog is not built yet: no device has one to show.
bool CFrameScanHost::RunSingleLoadingDialog(CSDevice& device)
{
    (void)device;
    return false;
}

void CFrameScanHost::SelectController(CSDevice* device, int) { m_frame.m_pSelSwitcher = device; }

void CFrameScanHost::OpenDeviceGui(CSDevice* device, int flag) { m_frame.OpenDeviceGui(device, flag); }

void CFrameScanHost::ResetForScanFile() { m_frame.ResetForScanFile(); }

void CFrameScanHost::SaveScanFile(const CString& name) { m_frame.SaveScanFile(name); }
