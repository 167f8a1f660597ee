// The properties pane's toolbar buttons take the states its shown panel gives
// them.
#include "app/framepanehost.h"

#include "app/commandicons.h"
#include "app/framecommands.h"
#include "app/mainfrm.h"
#include "scan/unittrees.h"
#include "shell/themes.h"

// ---- the pane views' roles ----

bool CFramePaneHost::RunCommand(UINT id) { return m_frame.OnCmdMsg(id); }
void CFramePaneHost::UpdateCommand(CCmdUI& cmd) { m_frame.OnUpdateCmdUI(cmd); }
void CFramePaneHost::UpdateAllCommands() { m_frame.UpdateAllCommandUI(); }

CommandLook CFramePaneHost::LookOf(UINT id) const
{
    const FrameCommand* row = CMainFrame::FindCommand(id);
    return row ? row->look : CommandLook::Plain;
}

QIcon CFramePaneHost::CommandIcon(UINT id, const QString& caption) const { return ShellIcons::CommandIcon(id, caption); }

bool CFramePaneHost::SaveLog() { return m_frame.m_session.m_log.SaveLogToFile(); }
void CFramePaneHost::ClearLog() { m_frame.m_session.m_log.ClearLog(); }
void CFramePaneHost::AppendLog(const CString& text) { m_frame.m_session.m_log.AppendLog(text); }

void CFramePaneHost::SetPropertiesButtonState(int index, int state) { m_frame.m_wndPropertiesView.SetPropertyButtonState(index, state); }
int CFramePaneHost::GetTaskPanelTheme() const { return m_frame.m_themes.GetTaskPanelTheme(); }
CDeviceSessionRoles* CFramePaneHost::DeviceOwner() { return m_frame.DeviceOwner(); }

void CFramePaneHost::SetEditState(int state, bool showProperties) { m_frame.m_designer.SetEditState(state, showProperties); }

HTREEITEM CFramePaneHost::FillUnitTree(bool receivers, CDeviceTreeSink& tree)
{
    return ::FillOverIpTree(m_frame.m_session.m_scan, tree, nullptr, receivers);
}

void CFramePaneHost::ShowPaneView(int paneId) { m_frame.m_layouts.OnDockingPaneNotify(1, paneId); }

void CFramePaneHost::ShowNetworkTree() { m_frame.m_commands.OnShowNetworkTree(); }
void CFramePaneHost::ShowDeviceIcons() { m_frame.m_commands.OnShowDeviceIcons(); }
int CFramePaneHost::TreeMode() const { return m_frame.m_commands.m_nTreeMode; }

void CFramePaneHost::NetworkScan() { m_frame.m_session.m_netScan.OnNetworkScan(); }
void CFramePaneHost::AddToScan() { m_frame.m_session.m_netScan.OnAddToScan(); }
void CFramePaneHost::ConnectByIp() { m_frame.m_session.m_singleConn.OnConnectByIp(); }
void CFramePaneHost::UsbDevice() { m_frame.m_session.m_singleConn.OnUsbDevice(); }
void CFramePaneHost::QuickSetup() { m_frame.m_commands.OnQuickSetup(); }
void CFramePaneHost::SystemFirmware() { m_frame.m_deviceWindow.OnSystemFirmware(); }
void CFramePaneHost::ApplyVideoWallLayouts() { m_frame.m_systemFiles.ApplyVideoWallLayouts(); }

HTREEITEM CFramePaneHost::FillDevicesTree(CDeviceTreeSink& tree) { return ::FillIpSystemTree(m_frame.m_session.m_scan, tree, nullptr); }
void CFramePaneHost::SelectDevice(CSDevice* device, int force) { m_frame.m_session.m_selection.SelectDevice(device, force); }
void CFramePaneHost::RefreshGui(CSDevice* device) { m_frame.m_scanHost.RefreshGui(device); }
void CFramePaneHost::OpenDeviceGui(CSDevice* device, int flag) { m_frame.m_controllerGui.OpenDeviceGui(device, flag); }

ControlSystemProject* CFramePaneHost::Project() { return m_frame.m_pCsProject; }
bool CFramePaneHost::IsCanvasToolActive() const { return m_frame.m_wndCanvas.m_nTool != 0; }
void CFramePaneHost::SetEditFocus(bool on) { m_frame.m_bEditFocus = on ? 1 : 0; }

const std::vector<CString>& CFramePaneHost::SystemNames() const { return m_frame.m_systemFiles.m_arrSystems; }
bool CFramePaneHost::LoadSwitchFiles() { return m_frame.m_systemFiles.LoadSwitchFiles(); }
bool CFramePaneHost::LoadSwitchFile(const CString& displayName) { return m_frame.m_systemFiles.LoadSwitchFile(displayName); }
CString CFramePaneHost::ListedSystemFile(const CString& displayName) const { return m_frame.m_systemFiles.ListedSystemFile(displayName); }
bool CFramePaneHost::ConfirmSaveProject() { return m_frame.m_session.m_singleConn.ConfirmSaveProject(); }

HTREEITEM CFramePaneHost::BuildIpSystemTree(CDeviceTreeSink* tree, int showAddresses)
{
    return m_frame.m_systemFiles.BuildIpSystemTree(tree, showAddresses, nullptr);
}

bool CFramePaneHost::IsIoLinkModeOn() const { return m_frame.m_commands.IsIoLinkModeOn(); }
void CFramePaneHost::LinkIoAssignments() { m_frame.m_commands.OnLinkIoAssignments(); }
bool CFramePaneHost::SaveSystem() { return m_frame.m_systemFiles.SaveSystemAsc(CString()); }
void CFramePaneHost::SaveSystemAs() { m_frame.m_systemCommands.SaveIpMatrixConfigAs(); }
// The new system's dialog, then the pane shows the system it made.
void CFramePaneHost::NewSystem() { m_frame.m_systemCommands.ShowNewSystem(m_frame.m_systemCommands.OnNewSystemFile(), false); }

VideoWallInfo* CFramePaneHost::AddVideoWall(int firstOutput, BOOL family1)
{
    return m_frame.m_systemCommands.OnAddVideoWall(firstOutput, family1);
}
