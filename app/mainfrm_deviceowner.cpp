// The frame's window roles of what devices ask of their owner (the scan
// session's device context takes the rest): the panes, the panels' options,
// the prompts and dialogs, the canvas and the devices' poll timers.
#include <memory>

#include "app/mainfrm.h"

#include "app/frameplatform.h"
#include "device/csdevice.h"
#include "dialogs/confirmprompts.h"
#include "dialogs/dialogmcloading.h"
#include "dialogs/guistepprompts.h"
#include "dialogs/nameprompts.h"

int CMainFrame::RunFirmwarePrompt(const FirmwarePromptRequest& request, CSDevice* device, int& applyForAll)
{
    return m_configTool.RunFirmwarePrompt(request, device, applyForAll);
}

void CMainFrame::LoadDeviceTemplate(CSDevice* device) { m_wndCanvas.LoadDeviceTemplate(device); }

void CMainFrame::OnGuiProjectDeleted(CDeviceProject* project) { m_wndCanvas.ForgetProject(project); }

void CMainFrame::RefreshProjectTree(int restore) { m_scanHost.RefreshDevicesTree(restore); }

void CMainFrame::ColorIoLists(CSDevice* switcher) { m_scanHost.ColorIoLists(switcher); }

void CMainFrame::FillIoLists(CSDevice* switcher)
{
    if (switcher)
        switcher->FillIoLists();
}

void CMainFrame::RepaintWindow()
{
    update();
    m_wndCanvas.Repaint();
}

int CMainFrame::RunStepPrompt(const StepPromptRequest& request)
{
    CDialogGUIStep dlg(this);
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

void CMainFrame::RefreshDevicePanelIfCurrent(CSDevice* device)
{
    if (m_session.m_unitSwitchData.IsPanelDevice(device))
        ShowObjectProperties(PANEL_DEVICE, device);
}

void CMainFrame::BeginWaitCursor() { m_scanHost.BeginWaitCursor(); }

void CMainFrame::EndWaitCursor() { m_scanHost.EndWaitCursor(); }

int CMainFrame::ConfirmFirmwareUpdate(int mode, int* multiDevice, const CString& unit)
{
    CDialogIsWRFirmware dlg(this);
    dlg.m_nMode = mode;
    dlg.m_strUnit = unit;
    const INT_PTR result = dlg.DoModal();
    if (multiDevice)
        *multiDevice = dlg.m_nMultiDevice;
    return result == IDOK ? IDOK : IDCANCEL;
}

CSingleLoadingTarget* CMainFrame::CreateSingleLoadingDialog() { return new CDialogMCLoading(this); }

bool CMainFrame::AskPresetName(CString& name)
{
    CDialogPresetName dlg(this);
    dlg.m_strName = name;
    if (dlg.DoModal() != IDOK)
        return false;
    name = dlg.m_strName;
    return true;
}

int CMainFrame::ConfirmVideoProcessorReboot(const CString& unit)
{
    CDialogIsVReset dlg(this);
    dlg.m_strUnit = unit;
    return dlg.DoModal() == IDOK ? 1 : 0;
}

bool CMainFrame::StartDeviceTimer(CSDevice* device, double seconds)
{
    // A device that asks for another period gets it (its connection steps
    // poll faster than its idle link); the same period keeps the running timer.
    const int slot = m_wndCanvas.FindTimerSlot(device, DEVICE_POLL_TIMER_KEY);
    if (slot >= 0 && m_wndCanvas.TimerSlots().At(slot).periodMs != CElementTimerSlots::PeriodMs(seconds))
        m_wndCanvas.StopObjectTimer(device);
    m_wndCanvas.StartElementTimer(device, seconds, DEVICE_POLL_TIMER_KEY);
    return m_wndCanvas.FindTimerSlot(device, DEVICE_POLL_TIMER_KEY) >= 0;
}

void CMainFrame::StopDeviceTimer(CSDevice* device) { m_wndCanvas.StopObjectTimer(device); }

void CMainFrame::RefreshScannedUnitViews() { m_session.m_waits.RefreshDeviceViews(); }

void CMainFrame::RefreshIpSystemTree() { m_wndIpSystemView.RefreshTree(1); }

void CMainFrame::InvalidateCanvas() { m_wndCanvas.Repaint(); }

void CMainFrame::SetPropertiesButtonState(int index, int state)
{
    m_wndPropertiesView.SetPropertyButtonState(index, state);
}
