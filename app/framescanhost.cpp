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

void CFrameScanHost::SelectController(CSDevice* device, int) { m_frame.m_pSelSwitcher = device; }

void CFrameScanHost::OpenDeviceGui(CSDevice* device, int flag) { m_frame.OpenDeviceGui(device, flag); }

void CFrameScanHost::ResetForScanFile() { m_frame.ResetForScanFile(); }

void CFrameScanHost::SaveScanFile(const CString& name) { m_frame.SaveScanFile(name); }
