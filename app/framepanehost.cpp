// The properties pane's toolbar buttons take the states its shown panel gives
// them.
#include "app/framepanehost.h"

#include "app/commandicons.h"
#include "app/framecommands.h"
#include "app/designercommands.h"
#include "app/framecontrollergui.h"
#include "app/framelayouts.h"
#include "app/framemisccommands.h"
#include "app/framesystemcommands.h"
#include "app/framethemes.h"
#include "device/neighbours/devicesessionroles.h"
#include "gui/view/childview.h"
#include "scan/scanhost.h"
#include "scan/scansession.h"
#include "ui/propertiesview.h"
#include "scan/unittrees.h"
#include "shell/themes.h"

// ---- the pane views' roles ----

bool CFramePaneHost::RunCommand(UINT id) { return m_needs.OnCmdMsg(id); }
void CFramePaneHost::UpdateCommand(CCmdUI& cmd) { m_needs.OnUpdateCmdUI(cmd); }
void CFramePaneHost::UpdateAllCommands() { m_needs.UpdateAllCommandUI(); }

CommandLook CFramePaneHost::LookOf(UINT id) const
{
    const FrameCommand* row = FindFrameCommand(id);
    return row ? row->look : CommandLook::Plain;
}

QIcon CFramePaneHost::CommandIcon(UINT id, const QString& caption) const { return ShellIcons::CommandIcon(id, caption); }

bool CFramePaneHost::SaveLog() { return m_needs.Session().m_log.SaveLogToFile(); }
void CFramePaneHost::ClearLog() { m_needs.Session().m_log.ClearLog(); }
void CFramePaneHost::AppendLog(const CString& text) { m_needs.Session().m_log.AppendLog(text); }

void CFramePaneHost::SetPropertiesButtonState(int index, int state) { m_needs.PropertiesView().SetPropertyButtonState(index, state); }
int CFramePaneHost::GetTaskPanelTheme() const { return m_needs.Themes().GetTaskPanelTheme(); }
CDeviceSessionRoles* CFramePaneHost::DeviceOwner() { return m_needs.DeviceOwner(); }

void CFramePaneHost::SetEditState(int state, bool showProperties) { m_needs.DesignerCommands().SetEditState(state, showProperties); }

HTREEITEM CFramePaneHost::FillUnitTree(bool receivers, CDeviceTreeSink& tree)
{
    return ::FillOverIpTree(m_needs.Session().m_scan, tree, nullptr, receivers);
}

void CFramePaneHost::ShowPaneView(int paneId) { m_needs.Layouts().OnDockingPaneNotify(1, paneId); }

void CFramePaneHost::ShowNetworkTree() { m_needs.Commands().OnShowNetworkTree(); }
void CFramePaneHost::ShowDeviceIcons() { m_needs.Commands().OnShowDeviceIcons(); }
int CFramePaneHost::TreeMode() const { return m_needs.Commands().m_nTreeMode; }

void CFramePaneHost::NetworkScan() { m_needs.Session().m_netScan.OnNetworkScan(); }
void CFramePaneHost::AddToScan() { m_needs.Session().m_netScan.OnAddToScan(); }
void CFramePaneHost::ConnectByIp() { m_needs.Session().m_singleConn.OnConnectByIp(); }
void CFramePaneHost::UsbDevice() { m_needs.Session().m_singleConn.OnUsbDevice(); }
void CFramePaneHost::QuickSetup() { m_needs.Commands().OnQuickSetup(); }
void CFramePaneHost::SystemFirmware() { m_needs.DeviceWindow().OnSystemFirmware(); }
void CFramePaneHost::ApplyVideoWallLayouts() { m_needs.SystemFiles().ApplyVideoWallLayouts(); }

HTREEITEM CFramePaneHost::FillDevicesTree(CDeviceTreeSink& tree) { return ::FillIpSystemTree(m_needs.Session().m_scan, tree, nullptr); }
void CFramePaneHost::SelectDevice(CSDevice* device, int force) { m_needs.Session().m_selection.SelectDevice(device, force); }
void CFramePaneHost::RefreshGui(CSDevice* device) { m_needs.SelectionHost().RefreshGui(device); }
void CFramePaneHost::OpenDeviceGui(CSDevice* device, int flag) { m_needs.ControllerGui().OpenDeviceGui(device, flag); }

ControlSystemProject* CFramePaneHost::Project() { return m_needs.Project(); }
bool CFramePaneHost::IsCanvasToolActive() const { return m_needs.Canvas().m_nTool != 0; }
void CFramePaneHost::SetEditFocus(bool on) { m_needs.SetEditFocus(on); }

const std::vector<CString>& CFramePaneHost::SystemNames() const { return m_needs.SystemFiles().m_arrSystems; }
bool CFramePaneHost::LoadSwitchFiles() { return m_needs.SystemFiles().LoadSwitchFiles(); }
bool CFramePaneHost::LoadSwitchFile(const CString& displayName) { return m_needs.SystemFiles().LoadSwitchFile(displayName); }
CString CFramePaneHost::ListedSystemFile(const CString& displayName) const { return m_needs.SystemFiles().ListedSystemFile(displayName); }
bool CFramePaneHost::ConfirmSaveProject() { return m_needs.Session().m_singleConn.ConfirmSaveProject(); }

HTREEITEM CFramePaneHost::BuildIpSystemTree(CDeviceTreeSink* tree, int showAddresses)
{
    return m_needs.SystemFiles().BuildIpSystemTree(tree, showAddresses, nullptr);
}

bool CFramePaneHost::IsIoLinkModeOn() const { return m_needs.Commands().IsIoLinkModeOn(); }
void CFramePaneHost::LinkIoAssignments() { m_needs.Commands().OnLinkIoAssignments(); }
bool CFramePaneHost::SaveSystem() { return m_needs.SystemFiles().SaveSystemAsc(CString()); }
void CFramePaneHost::SaveSystemAs() { m_needs.SystemCommands().SaveIpMatrixConfigAs(); }
// The new system's dialog, then the pane shows the system it made.
void CFramePaneHost::NewSystem() { m_needs.SystemCommands().ShowNewSystem(m_needs.SystemCommands().OnNewSystemFile(), false); }

VideoWallInfo* CFramePaneHost::AddVideoWall(int firstOutput, BOOL family1)
{
    return m_needs.SystemCommands().OnAddVideoWall(firstOutput, family1);
}
