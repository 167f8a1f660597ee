#include "app/framescanhost.h"

#include <QApplication>
#include <QTimer>

#include "app/frameplatform.h"
#include "app/mainfrm.h"
#include "comm/localaddresses.h"
#include "device/csdevice.h"
#include "dialogs/confirmprompts.h"
#include "dialogs/dialogenterip.h"
#include "dialogs/dialogmcloading.h"
#include "dialogs/dialognetscan.h"
#include "dialogs/dialognetselect.h"
#include "dialogs/dialogusbscan.h"
#include "dialogs/dialogusbselect.h"
#include "dialogs/dialogwait.h"

// ---- status log and modes ----------------------------------------------------------

int CFrameScanHost::GetGuiEventLog() const { return m_frame.m_bGuiEventLog; }
int CFrameScanHost::GetTrafficLogLevel() const { return m_frame.m_bGuiEventLog; }

bool CFrameScanHost::IsServiceMode() const { return m_frame.m_bServiceMode != 0; }

int CFrameScanHost::GetPreviewSetting() const { return m_frame.m_nMmsPreview; }

CDeviceSessionRoles* CFrameScanHost::GetOwner() { return m_frame.DeviceOwner(); }

// ---- panes, properties panel, ribbon -------------------------------------------------

void CFrameScanHost::ShowObjectProperties(int kind, void* object)
{
    m_frame.m_deviceWindow.ShowObjectProperties(kind, object);
}

void CFrameScanHost::SetPropertiesPaneButton(int position, int state) { m_frame.m_wndPropertiesView.SetPropertyButtonState(position, state); }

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

void CFrameScanHost::RefreshIpSystemTree(int flag) { m_frame.m_wndIpSystemView.RefreshTree(flag); }

void CFrameScanHost::ReloadSystemList() { m_frame.m_systemCommands.ReopenSystem(); }

void CFrameScanHost::SetDeviceFilter(int filter) { m_frame.m_commands.m_nDeviceFilter = filter; }

void CFrameScanHost::UpdateDeviceFilterButtons() { m_frame.m_commands.UpdateDeviceFilterButtons(); }

void CFrameScanHost::OnUpdateScanCommands() { m_frame.UpdateAllCommandUI(); }

void CFrameScanHost::SelectRibbonTab(UINT tabId) { m_frame.SelectRibbonTab(tabId); }

bool CFrameScanHost::HasRibbonButton(UINT commandId) const { return m_frame.FindAction(commandId) != nullptr; }

void CFrameScanHost::CheckRibbonButton(UINT commandId, bool checked) { m_frame.CheckCommand(commandId, checked); }

void CFrameScanHost::OnUserLayout(int layout) { m_frame.m_layouts.OnProjectLayout(layout); }

void CFrameScanHost::BeginWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }

void CFrameScanHost::EndWaitCursor() { QApplication::restoreOverrideCursor(); }

// ---- canvas and controller GUI -----------------------------------------------------------
// The generated controller GUI is not built yet: its pages, sliders,
// lists and preview pictures have nothing to refresh.

// The calls below that reach the canvas or a device's GUI project directly
// first run whatever GUI work is held, so that they find what was asked before them.

void CFrameScanHost::OpenDeviceGui(CSDevice* device, int flag)
{
    RunHeldGuiNow();
    m_frame.m_controllerGui.OpenDeviceGui(device, flag);
}

void CFrameScanHost::LoadDeviceTemplate(CSDevice* device)
{
    // A load stops the preview captures, which a medical or courtroom
    // controller starts right after its load: that load is not held.
    const bool mayWait = !device || (device->SpecControl != 1 && device->SpecControl != 2);
    RunOrHold(
        [this, device] {
            if (!device || IsKnownDevice(device))
                m_frame.m_wndCanvas.LoadDeviceTemplate(device);
        },
        mayWait);
}

void CFrameScanHost::InvalidateCanvas()
{
    RunOrHold([this] { m_frame.m_wndCanvas.Repaint(); });
}

void CFrameScanHost::RefreshDeviceSelectPage(CSDevice* device)
{
    if (device)
        RunOrHold([this, device] {
            if (IsKnownDevice(device))
                device->RefreshDeviceSelectPage(device->Project);
        });
}

void CFrameScanHost::RefreshGui(CSDevice* device)
{
    if (device)
        RunOrHold([this, device] {
            if (IsKnownDevice(device))
                device->RefreshGui();
        });
}

void CFrameScanHost::ColorIoLists(CSDevice* switcher)
{
    if (switcher)
        RunOrHold([this, switcher] {
            if (IsKnownDevice(switcher))
                switcher->ColorIoLists();
        });
}

// ---- GUI work held while the network scan dialog runs ------------------------------------------

namespace {
constexpr int HELD_STEP_MS = 1;
}  // namespace

bool CFrameScanHost::IsKnownDevice(const CSDevice* device)
{
    CScanContext& scan = m_frame.m_session.m_scan;
    return device && (device == scan.m_pConnectedDevice || scan.ListOf(device) != nullptr);
}

void CFrameScanHost::RunOrHold(std::function<void()> call, bool mayWait)
{
    if (!mayWait)
        RunHeldGuiNow();
    if (!mayWait || (!m_pScanRelay && m_heldGui.empty())) {
        call();
        return;
    }
    m_heldGui.push_back(std::move(call));
    QueueHeldGui();
}

void CFrameScanHost::RunHeldGuiNow()
{
    while (!m_heldGui.empty()) {
        const std::function<void()> call = std::move(m_heldGui.front());
        m_heldGui.erase(m_heldGui.begin());
        call();
    }
}

void CFrameScanHost::QueueHeldGui()
{
    if (m_bHeldGuiQueued || m_heldGui.empty())
        return;
    m_bHeldGuiQueued = true;
    // A timer, not a posted call: posted calls run ahead of due timers, so a
    // chain of them would still hold the window's timers for the whole chain.
    QTimer::singleShot(HELD_STEP_MS, &m_frame, [this] { RunNextHeldGui(); });
}

void CFrameScanHost::RunNextHeldGui()
{
    m_bHeldGuiQueued = false;
    if (!m_heldGui.empty()) {
        const std::function<void()> call = std::move(m_heldGui.front());
        m_heldGui.erase(m_heldGui.begin());
        call();  // may hold further calls behind the rest
    }
    if (!m_heldGui.empty()) {
        QueueHeldGui();
        return;
    }
    if (m_pScanRelay && m_pScanRelay->m_bFinishOwed) {
        // The dialog's end in a turn of its own, after the last held call.
        m_pScanRelay->m_bFinishOwed = false;
        m_bHeldGuiQueued = true;
        QTimer::singleShot(HELD_STEP_MS, &m_frame, [this] {
            m_bHeldGuiQueued = false;
            if (m_pScanRelay)
                m_pScanRelay->m_dialog.OnScanFinished(0, 0);
            QueueHeldGui();
        });
    }
}

LRESULT CFrameScanHost::ScanDialogRelay::OnScanFinished(WPARAM wParam, LPARAM lParam)
{
    if (m_host.m_heldGui.empty())
        return m_dialog.OnScanFinished(wParam, lParam);
    m_bFinishOwed = true;
    return 0;
}

void CFrameScanHost::RefreshSwitcherLinks(CSDevice* switcher)
{
    RunHeldGuiNow();
    if (switcher)
        switcher->RefreshSwitcherLinks();
}

void CFrameScanHost::RefreshSwitcherLinks(CSDevice& switcher)
{
    RunHeldGuiNow();
    switcher.RefreshSwitcherLinks();
}

void CFrameScanHost::RefreshAudioSettingsPage(CSDevice* device)
{
    RunHeldGuiNow();
    if (device)
        device->RefreshAudioSettingsPage();
}

void CFrameScanHost::OnSpecializedUiMms() {}

void CFrameScanHost::OnSpecializedUiCcs() {}

int CFrameScanHost::RequestPreviewImage(CSDevice& controller)
{
    RunHeldGuiNow();
    return controller.RequestPreviewImage();
}

void CFrameScanHost::LoadPreviewTexture(const CString& picture, const BYTE* data, int size)
{
    m_frame.m_deviceWindow.m_textureCache.SetPreviewImage(picture, data, size > 0 ? static_cast<size_t>(size) : 0);
}

void CFrameScanHost::SetPreviewImage(CSDevice& controller, const CString& element, const CString& picture)
{
    RunHeldGuiNow();
    controller.SetPreviewImage(element, picture);
}

void CFrameScanHost::SetVideoWallPreviewImage(CSDevice& controller, const CString& element, const CString& picture)
{
    RunHeldGuiNow();
    controller.SetVideoWallPreviewImage(element, picture);
}

// ---- the frame's AV-over-IP system side and switch files ------------------------------------

void CFrameScanHost::DownloadSystemConfig() { m_frame.m_systemCommands.m_systemDownload.Step(); }

void CFrameScanHost::OnSwitchersRecreated() { m_frame.m_systemFiles.SyncSwitcherGlobals(); }

void CFrameScanHost::LoadSwitchFiles() { m_frame.m_systemFiles.LoadSwitchFiles(); }

void CFrameScanHost::ResetIoLinkMode() { m_frame.m_commands.ResetIoLinkMode(); }

// ---- the frame's ports and adapters ------------------------------------------------------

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

// ---- dialogs and prompts --------------------------------------------------------------------------

bool CFrameScanHost::ConfirmSaveProject()
{
    ControlSystemProject* project = m_frame.m_pCsProject;
    if (!project || !project->m_bModified)
        return true;
    const int answer =
        frameplatform::MessageBoxText(u"Save changes to the project?", u"", MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDCANCEL)
        return false;
    if (answer == IDYES)
        project->m_bModified = false;
    return true;
}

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
    dlg.m_pOwner = &m_frame.m_session;
    dlg.m_strTarget = networkText;
    ScanDialogRelay relay(*this, dlg);
    m_pScanRelay = &relay;
    m_frame.m_session.m_netScan.SetScanDialog(&relay);
    const INT_PTR result = dlg.DoModal();
    m_frame.m_session.m_netScan.SetScanDialog(nullptr);
    m_pScanRelay = nullptr;
    RunHeldGuiNow();  // before the scan's caller goes on
    return result;
}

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
    dlg.m_pOwner = &m_frame.m_session;
    dlg.m_strTarget.Empty();
    if (!statusLine0.IsEmpty())
        dlg.m_strStatus0 = statusLine0;
    m_frame.m_session.m_singleConn.SetUsbScanDialog(&dlg);
    dlg.DoModal();
    m_frame.m_session.m_singleConn.SetUsbScanDialog(nullptr);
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

bool CFrameScanHost::IsSystemConfigLoadingOpen() const { return !m_frame.m_systemCommands.m_pSwitcherLoadingDlg.isNull(); }

// A download over a unit's own link collects that unit's bytes instead.
bool CFrameScanHost::HasSystemConfigLoadingUnit() const { return m_frame.m_systemCommands.m_systemDownloadHost.HasTarget(); }

bool CFrameScanHost::RunSingleLoadingDialog(CSDevice& device) { return ::RunSingleLoadingDialog(device.SingleLoadingDialog); }

