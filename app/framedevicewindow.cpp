// The window roles of what devices ask of their owner: the panes, the
// panels' options, the prompts and dialogs, the canvas and the devices'
// poll timers.
#include "app/framedevicewindow.h"

#include <QMainWindow>
#include <QTimer>

#include "app/configtoolcommands.h"
#include "app/designercommands.h"
#include "app/framecontrollergui.h"
#include "app/framekeyfilter.h"
#include "comm/mc_controller.h"
#include "device/csdevice.h"
#include "dialogs/confirmprompts.h"
#include "dialogs/dialogmcloading.h"
#include "dialogs/dialogmultiloading.h"
#include "dialogs/guistepprompts.h"
#include "dialogs/nameprompts.h"
#include "gui/elementtimers.h"
#include "gui/generated/controllergui.h"
#include "gui/generated/deviceselectlist.h"
#include "gui/view/childview.h"
#include "platform/nestedloops.h"
#include "scan/scansession.h"
#include "shell/controlmodes.h"
#include "ui/controllerview.h"
#include "ui/propertiesview.h"

// ---- panes ----

// The pane follows the device it shows, however it came to show it (the
// Devices tree shows a unit that is neither selected nor connected).
void CFrameDeviceWindow::RefreshDevicePanelIfCurrent(CSDevice* device) { m.properties.RefreshDeviceProperties(device); }

void CFrameDeviceWindow::ShowObjectProperties(int kind, void* object)
{
    m_nCurObjectKind = kind;
    m_pCurObject = object;
    m.properties.ShowObjectProperties(kind, object);
}

void CFrameDeviceWindow::RefreshProjectTree(int restore)
{
    static_cast<CScanHost&>(m.sessionHost).RefreshDevicesTree(restore);
}

void CFrameDeviceWindow::RefreshScannedUnitViews() { m.session.m_waits.RefreshDeviceViews(); }

void CFrameDeviceWindow::RefreshIpSystemTree() { m.ipSystemView.RefreshTree(1); }

void CFrameDeviceWindow::UpdateTitle(int)
{
    // The version text brings its own leading blank.
    m.window.setWindowTitle(QString::fromUtf8(PROGRAM_CAPTION) + QString::fromUtf8(PROGRAM_VERSION_TEXT) +
                            (ConsoleServiceFlag ? QStringLiteral(" (Service)") : QString()));
}

void CFrameDeviceWindow::BeginWaitCursor() { static_cast<CSelectionHost&>(m.sessionHost).BeginWaitCursor(); }

void CFrameDeviceWindow::EndWaitCursor() { static_cast<CSelectionHost&>(m.sessionHost).EndWaitCursor(); }

// ---- panels' options ----

bool CFrameDeviceWindow::IsServiceFirmware() const { return m.service.m_bServiceOptionsA != 0; }

bool CFrameDeviceWindow::IsServiceMacEdit() const { return m.service.m_bServiceOptionsB != 0; }

bool CFrameDeviceWindow::IsDirectSwitchMode() const { return m.keys.m_bOptionFlag4 != 0; }

// ---- prompts ----

// The device's prompts are questions its procedure waits on, as it waits in
// a pause: nothing that opens a dialog or deletes devices runs inside them.

int CFrameDeviceWindow::RunStepPrompt(const StepPromptRequest& request)
{
    platform::NestedLoopScope waiting;
    CDialogGUIStep dlg(&m.window);
    dlg.m_strCaption = request.caption;
    dlg.m_strLine1 = request.lines[0];
    dlg.m_strLine2 = request.lines[1];
    dlg.m_strLine3 = request.lines[2];
    dlg.m_strLine4 = request.lines[3];
    dlg.m_strOkCaption = request.continueCaption;
    dlg.m_strSkipCaption = request.skipCaption;
    dlg.m_nButtons = request.buttons;
    if (dlg.DoModal() != IDOK)
        return STEP_PROMPT_CANCEL;
    return dlg.m_nResult == 1 ? STEP_PROMPT_SKIP : STEP_PROMPT_CONTINUE;
}

int CFrameDeviceWindow::RunFirmwarePrompt(const FirmwarePromptRequest& request, CSDevice* device, int& applyForAll)
{
    platform::NestedLoopScope waiting;
    return m.configTool.RunFirmwarePrompt(request, device, applyForAll);
}

int CFrameDeviceWindow::ConfirmFirmwareUpdate(int mode, int* multiDevice, const CString& unit)
{
    platform::NestedLoopScope waiting;
    CDialogIsWRFirmware dlg(&m.window);
    dlg.m_nMode = mode;
    dlg.m_strUnit = unit;
    const INT_PTR result = dlg.DoModal();
    if (multiDevice)
        *multiDevice = dlg.m_nMultiDevice;
    return result == IDOK ? IDOK : IDCANCEL;
}

int CFrameDeviceWindow::ConfirmVideoProcessorReboot(const CString& unit)
{
    platform::NestedLoopScope waiting;
    CDialogIsVReset dlg(&m.window);
    dlg.m_strUnit = unit;
    return dlg.DoModal() == IDOK ? 1 : 0;
}

bool CFrameDeviceWindow::AskPresetName(CString& name)
{
    CDialogPresetName dlg(&m.window);
    dlg.m_strName = name;
    if (dlg.DoModal() != IDOK)
        return false;
    name = dlg.m_strName;
    return true;
}

CSingleLoadingTarget* CFrameDeviceWindow::CreateSingleLoadingDialog() { return new CDialogMCLoading(&m.window); }

void CFrameDeviceWindow::OnSystemFirmware()
{
    CDialogMultiLoading dlg(&m.window);
    dlg.SetOwner(m.session.MultiLoadingRoles());
    if (dlg.DoModal() == IDOK)
        m.session.m_netScan.OnNetworkScan();
}

// ---- canvas ----

void CFrameDeviceWindow::RepaintWindow()
{
    m.window.update();
    m.canvas.Repaint();
}

void CFrameDeviceWindow::InvalidateCanvas() { m.canvas.Repaint(); }

void CFrameDeviceWindow::LoadDeviceTemplate(CSDevice* device) { m.canvas.LoadDeviceTemplate(device); }

void CFrameDeviceWindow::OpenDeviceGui(CSDevice* device, int flag) { m.controllerGui.OpenDeviceGui(device, flag); }

// Held while the network scan dialog runs, as the session's own recolouring is.
void CFrameDeviceWindow::ColorIoLists(CSDevice* switcher)
{
    static_cast<CSelectionHost&>(m.sessionHost).ColorIoLists(switcher);
}

void CFrameDeviceWindow::FillIoLists(CSDevice* switcher)
{
    if (switcher)
        CControllerGui(*switcher).FillIoLists();
}

void CFrameDeviceWindow::RequestTemplateReload(CSDevice* device)
{
    QTimer::singleShot(0, &m.window, [this, device] {
        if (device && device == m.session.m_scan.m_pGuiDevice)
            m.canvas.LoadDeviceTemplate(device);
    });
}

void CFrameDeviceWindow::PostGuiAction(std::function<void()> action)
{
    QTimer::singleShot(0, &m.window, std::move(action));
}

void CFrameDeviceWindow::OnGuiProjectDeleted(CDeviceGuiPages* project) { m.canvas.ForgetProject(project); }

bool CFrameDeviceWindow::StartDeviceTimer(CSDevice* device, double seconds)
{
    // A device that asks for another period gets it (its connection steps
    // poll faster than its idle link); the same period keeps the running timer.
    const int slot = m.canvas.FindTimerSlot(device, DEVICE_POLL_TIMER_KEY);
    if (slot >= 0 && m.canvas.TimerSlots().At(slot).periodMs != CElementTimerSlots::PeriodMs(seconds))
        m.canvas.StopObjectTimer(device);
    m.canvas.StartElementTimer(device, seconds, DEVICE_POLL_TIMER_KEY);
    return m.canvas.FindTimerSlot(device, DEVICE_POLL_TIMER_KEY) >= 0;
}

void CFrameDeviceWindow::StopDeviceTimer(CSDevice* device) { m.canvas.StopObjectTimer(device); }

bool CFrameDeviceWindow::IsDeviceTimerRunning(CSDevice* device) const
{
    return m.canvas.FindTimerSlot(device, DEVICE_POLL_TIMER_KEY) >= 0;
}

CDeviceSelectList* CFrameDeviceWindow::GetDeviceSelectList()
{
    // The entries are the scan's selectable devices, rebuilt after every scan
    // and scan-file load; the page, the selection and the settings flag are
    // the generated GUIs' own.
    const CScanContext& ctx = m.session.m_scan;
    // A rebuilt list (other entries) starts again on its first page.
    static_assert(SELECTABLE_DEVICE_COUNT >= CDeviceSelectList::SLOT_COUNT);
    RefillDeviceSelectList(m_deviceSelectList, ctx.m_pSelectableDevices, ctx.m_nSelectableCount);
    return &m_deviceSelectList;
}
