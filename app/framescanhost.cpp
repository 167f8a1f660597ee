#include "app/framescanhost.h"

#include <QApplication>
#include <QTimer>

#include "app/frameplatform.h"
#include "app/framecontrollergui.h"
#include "app/framedevicewindow.h"
#include "app/framemodes.h"
#include "device/neighbours/devicesessionroles.h"
#include "gui/controlsystemproject.h"
#include "gui/deviceproject.h"
#include "gui/texturecache.h"
#include "gui/view/childview.h"
#include "ui/overipview.h"
#include "ui/sprojectview.h"
#include "comm/localaddresses.h"
#include "device/csdevice.h"
#include "device/switcherlinks.h"
#include "dialogs/confirmprompts.h"
#include "dialogs/dialogenterip.h"
#include "dialogs/dialogmcloading.h"
#include "dialogs/dialognetscan.h"
#include "dialogs/dialognetselect.h"
#include "dialogs/dialogusbscan.h"
#include "dialogs/dialogusbselect.h"
#include "dialogs/dialogwait.h"
#include "gui/generated/controllergui.h"
#include "gui/generated/guisetup_steps.h"

// ---- panes, properties panel, wait cursor ---------------------------------------------

// The IP Receivers and IP Transmitters panes show the same tables as the
// Devices tree's NX2800 branch, so they follow it.
void CFrameScanHost::RefreshDevicesTree(int flag)
{
    m.devicesView.RefreshTree(flag);
    m.rxView.RefreshTree();
    m.txView.RefreshTree();
}

void CFrameScanHost::RefreshUnitRow(const ScannedUnitRef& unit)
{
    m.devicesView.RefreshUnitRow(unit);
    m.rxView.RefreshUnitRow(unit);
    m.txView.RefreshUnitRow(unit);
}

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
    m.controllerGui.OpenDeviceGui(device, flag);
}

void CFrameScanHost::LoadDeviceTemplate(CSDevice* device)
{
    // A load stops the preview captures, which a medical or courtroom
    // controller starts right after its load: that load is not held.
    const bool mayWait = !device || (device->SpecControl != 1 && device->SpecControl != 2);
    RunOrHold(
        [this, device, mayWait] {
            if (device && !IsKnownDevice(device))
                return;
            // A medical or courtroom controller is set up at once, as its load is not held.
            if (m_bGuiInTurns && device && mayWait && GrowsInputOutputRows(*device))
                m.canvas.LoadDeviceTemplateInTurns(device);
            else
                m.canvas.LoadDeviceTemplate(device);
        },
        mayWait);
}

void CFrameScanHost::InvalidateCanvas()
{
    RunOrHold([this] { m.canvas.Repaint(); });
}

void CFrameScanHost::RefreshDeviceSelectPage(CSDevice* device)
{
    if (device)
        RunOrHold([this, device] {
            if (IsKnownDevice(device))
                CControllerGui(*device).RefreshDeviceSelectPage(GuiProjectOf(*device));
        });
}

void CFrameScanHost::RefreshGui(CSDevice* device)
{
    if (device)
        RunOrHold([this, device] {
            if (IsKnownDevice(device))
                CControllerGui(*device).RefreshGui();
        });
}

void CFrameScanHost::ColorIoLists(CSDevice* switcher)
{
    if (switcher)
        RunOrHold([this, switcher] {
            if (IsKnownDevice(switcher))
                CControllerGui(*switcher).ColorIoLists();
        });
}

// ---- GUI work held while the network scan dialog runs ------------------------------------------

namespace {
constexpr int HELD_STEP_MS = 1;
}  // namespace

bool CFrameScanHost::IsKnownDevice(const CSDevice* device)
{
    CScanContext& scan = m.session.m_scan;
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
    QTimer::singleShot(HELD_STEP_MS, &m_needs.Window(), [this] { RunNextHeldGui(); });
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
        QTimer::singleShot(HELD_STEP_MS, &m_needs.Window(), [this] {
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
        switcher->SwitcherLinks().RefreshSwitcherLinks();
}

void CFrameScanHost::RefreshSwitcherLinks(CSDevice& switcher)
{
    RunHeldGuiNow();
    switcher.SwitcherLinks().RefreshSwitcherLinks();
}

void CFrameScanHost::RefreshAudioSettingsPage(CSDevice* device)
{
    RunHeldGuiNow();
    if (device)
        CControllerGui(*device).RefreshAudioSettingsPage();
}

// A device selected while the controller shows the monitoring or the
// courtroom template runs that template's command again: the controller is
// reselected, its GUI refreshed and the scan file saved.
void CFrameScanHost::OnSpecializedUiMms()
{
    RunHeldGuiNow();
    m.modes.OnSpecialControllerUi(ID_UI_MEDICAL_BUTTON);
}

void CFrameScanHost::OnSpecializedUiCcs()
{
    RunHeldGuiNow();
    m.modes.OnSpecialControllerUi(ID_UI_COURTROOM_BUTTON);
}

int CFrameScanHost::RequestPreviewImage(CSDevice& controller)
{
    RunHeldGuiNow();
    return controller.RequestPreviewImage();
}

void CFrameScanHost::LoadPreviewTexture(const CString& picture, const BYTE* data, int size)
{
    m.deviceWindow.GetTextureCache()->SetPreviewImage(picture, data, size > 0 ? static_cast<size_t>(size) : 0);
}

void CFrameScanHost::SetPreviewImage(CSDevice& controller, const CString& element, const CString& picture)
{
    RunHeldGuiNow();
    CControllerGui(controller).SetPreviewImage(element, picture);
}

void CFrameScanHost::SetVideoWallPreviewImage(CSDevice& controller, const CString& element, const CString& picture)
{
    RunHeldGuiNow();
    CControllerGui(controller).SetVideoWallPreviewImage(element, picture);
}

// ---- the frame's ports and adapters ------------------------------------------------------

bool CFrameScanHost::ListLocalAdapters(std::vector<CString>& adapters)
{
    m.adapters.clear();
    if (!GetLocalAddresses(m.adapters))
        return false;
    for (const auto& a : m.adapters)
        adapters.push_back(a->IpAddress);
    return true;
}

// ---- dialogs and prompts --------------------------------------------------------------------------

bool CFrameScanHost::ConfirmSaveProject()
{
    ControlSystemProject* project = m_needs.Project();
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
    CDialogNetSelect dlg(&m_needs.Window());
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
    CDialogNetScan dlg(&m_needs.Window());
    dlg.m_roles = m.session.ScanDialogRoles();
    dlg.m_strTarget = networkText;
    ScanDialogRelay relay(*this, dlg);
    m_pScanRelay = &relay;
    m.session.m_netScan.SetScanDialog(&relay);
    // The discovery replies held during the start's pauses are read inside the
    // dialog, after its opening has filled the probe list.
    m_needs.PostScanPortData();
    const INT_PTR result = dlg.DoModal();
    m.session.m_netScan.SetScanDialog(nullptr);
    m_pScanRelay = nullptr;
    RunHeldGuiNow();  // before the scan's caller goes on
    return result;
}

INT_PTR CFrameScanHost::RunEnterIpDialog(CString& address, int& port)
{
    CDialogEnterIP dlg(&m_needs.Window());
    dlg.m_pOwner = &m_needs.Window();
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
    CDialogUSBSelect dlg(&m_needs.Window());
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
    CDialogUSBScan dlg(&m_needs.Window());
    dlg.m_roles = m.session.ScanDialogRoles();
    dlg.m_strTarget.Empty();
    if (!statusLine0.IsEmpty())
        dlg.m_strStatus0 = statusLine0;
    m.session.m_singleConn.SetUsbScanDialog(&dlg);
    dlg.DoModal();
    m.session.m_singleConn.SetUsbScanDialog(nullptr);
    return dlg.GetFound();
}

INT_PTR CFrameScanHost::RunIsSaveDialog(int& noFlag)
{
    CDialogIsSave dlg(&m_needs.Window());
    dlg.m_nMode = 0;
    const INT_PTR result = dlg.DoModal();
    noFlag = dlg.m_nNo;
    return result;
}

void CFrameScanHost::RunWaitDialog(int kind, int seconds)
{
    CDialogWait dlg(&m_needs.Window());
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
    CDialogPopUpWait dlg(&m_needs.Window());
    CWaitWindow* previous = m_pWaitWindow;
    m_pWaitWindow = &dlg;
    dlg.DoModal();
    m_pWaitWindow = previous;
}

void CFrameScanHost::EndPopUpWaitDialog() { EndWaitDialog(); }

bool CFrameScanHost::RunSingleLoadingDialog(CSDevice& device) { return ::RunSingleLoadingDialog(device.SingleLoadingDialog); }

