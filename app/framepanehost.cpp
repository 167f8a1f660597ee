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
// Refreshes the state of the commands as a whole, where UpdateCommand above asks for the state of
// the one item in `cmd`.
void CFramePaneHost::UpdateAllCommands() { m_needs.UpdateAllCommandUI(); }

CommandLook CFramePaneHost::LookOf(UINT id) const
{
    // An id without a row in the frame's command table is no error: it gets the Plain look.
    const FrameCommand* row = FindFrameCommand(id);
    return row ? row->look : CommandLook::Plain;
}

QIcon CFramePaneHost::CommandIcon(UINT id, const QString& caption) const { return ShellIcons::CommandIcon(id, caption); }

bool CFramePaneHost::SaveLog() { return m.session.m_log.SaveLogToFile(); }
void CFramePaneHost::ClearLog() { m.session.m_log.ClearLog(); }
void CFramePaneHost::AppendLog(const CString& text) { m.session.m_log.AppendLog(text); }

void CFramePaneHost::SetPropertiesButtonState(int index, int state) { m.properties.SetPropertyButtonState(index, state); }
int CFramePaneHost::GetTaskPanelTheme() const { return m.themes.GetTaskPanelTheme(); }
// Asked from the window at each call and not kept here, so the pane gets whatever owner the window
// names at that time.
CDeviceSessionRoles* CFramePaneHost::DeviceOwner() { return m_needs.DeviceOwner(); }

void CFramePaneHost::SetEditState(int state, bool showProperties) { m.designer.SetEditState(state, showProperties); }

HTREEITEM CFramePaneHost::FillUnitTree(bool receivers, CDeviceTreeSink& tree)
{
    // The rows come from the session's scan tables at the time of the call; the receivers flag is
    // handed on as the last argument.
    return ::FillOverIpTree(m.session.m_scan, tree, nullptr, receivers);
}

void CFramePaneHost::ShowNetworkTree() { m.commands.OnShowNetworkTree(); }
void CFramePaneHost::ShowDeviceIcons() { m.commands.OnShowDeviceIcons(); }
// Reads the field that the tree and icon commands work with, so the host keeps no view mode of its
// own that could drift from it.
int CFramePaneHost::TreeMode() const { return m.commands.m_nTreeMode; }

// Scans of a network go to the session's m_netScan, while connecting to one device, by address or
// by USB, goes to m_singleConn.
void CFramePaneHost::NetworkScan() { m.session.m_netScan.OnNetworkScan(); }
void CFramePaneHost::AddToScan() { m.session.m_netScan.OnAddToScan(); }
void CFramePaneHost::ConnectByIp() { m.session.m_singleConn.OnConnectByIp(); }
void CFramePaneHost::UsbDevice() { m.session.m_singleConn.OnUsbDevice(); }
void CFramePaneHost::QuickSetup() { m.commands.OnQuickSetup(); }
void CFramePaneHost::SystemFirmware() { m.deviceWindow.OnSystemFirmware(); }
void CFramePaneHost::ApplyVideoWallLayouts() { m.systemFiles.ApplyVideoWallLayouts(); }

HTREEITEM CFramePaneHost::FillDevicesTree(CDeviceTreeSink& tree) { return ::FillIpSystemTree(m.session.m_scan, tree, nullptr); }
// Selecting goes to the session, and RefreshGui below goes to the selection host. They are
// separate calls: a pane that needs both makes both, as CFrameModes does after changing a
// controller's mode.
void CFramePaneHost::SelectDevice(CSDevice* device, int force) { m.session.m_selection.SelectDevice(device, force); }
void CFramePaneHost::RefreshGui(CSDevice* device) { m.selection.RefreshGui(device); }
void CFramePaneHost::OpenDeviceGui(CSDevice* device, int flag) { m.controllerGui.OpenDeviceGui(device, flag); }

// Fetched anew at each call, so a caller should ask again and not keep the pointer across a change
// of project.
ControlSystemProject* CFramePaneHost::Project() { return m_needs.Project(); }
// Tool 0 means that no tool is active; any other number, 3 for instance, gives true.
bool CFramePaneHost::IsCanvasToolActive() const { return m.canvas.m_nTool != 0; }
void CFramePaneHost::SetEditFocus(bool on) { m_needs.SetEditFocus(on); }

// Hands out the list itself, not a copy: a caller sees later changes to it and must not hold
// iterators across calls that may refill it.
const std::vector<CString>& CFramePaneHost::SystemNames() const { return m.systemFiles.m_arrSystems; }
bool CFramePaneHost::LoadSwitchFiles() { return m.systemFiles.LoadSwitchFiles(); }
bool CFramePaneHost::LoadSwitchFile(const CString& displayName) { return m.systemFiles.LoadSwitchFile(displayName); }
CString CFramePaneHost::ListedSystemFile(const CString& displayName) const { return m.systemFiles.ListedSystemFile(displayName); }
bool CFramePaneHost::ConfirmSaveProject() { return m.session.m_singleConn.ConfirmSaveProject(); }

HTREEITEM CFramePaneHost::BuildIpSystemTree(CDeviceTreeSink* tree, int showAddresses)
{
    // The tree pointer and showAddresses are passed on unchecked, so what a null tree means is up
    // to BuildIpSystemTree.
    return m.systemFiles.BuildIpSystemTree(tree, showAddresses, nullptr);
}

bool CFramePaneHost::IsIoLinkModeOn() const { return m.commands.IsIoLinkModeOn(); }
void CFramePaneHost::LinkIoAssignments() { m.commands.OnLinkIoAssignments(); }
// Returns whether the save worked. SaveSystemAs below returns nothing, so its caller cannot learn
// the outcome from the call.
bool CFramePaneHost::SaveSystem() { return m.systemFiles.SaveSystemAsc(CString()); }
void CFramePaneHost::SaveSystemAs() { m.systemCommands.SaveIpMatrixConfigAs(); }
// The new system's dialog, then the pane shows the system it made.
void CFramePaneHost::NewSystem() { m.systemCommands.ShowNewSystem(m.systemCommands.OnNewSystemFile(), false); }

VideoWallInfo* CFramePaneHost::AddVideoWall(int firstOutput, BOOL family1)
{
    // The pointer comes straight from the command; the host neither stores nor frees it.
    return m.systemCommands.OnAddVideoWall(firstOutput, family1);
}
