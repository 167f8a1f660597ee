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
#include "device/firmwareloading.h"

namespace {

// The unit as the firmware prompts see it.
class UnitFirmwareStep : public CFirmwareStepDevice {
public:
    explicit UnitFirmwareStep(CSDevice& unit) : d(unit) {}
    int GetDeviceType() const override { return d.DeviceType; }
    int GetHardwareVariant() const override { return UnitHardwareVariant(d); }
    CString GetFirmwareFile() const override { return d.FirmwareFile; }
    CString GetFirmwareVersion() const override { return d.FirmwareVersion; }
    CString GetFirmwareRelease() const override { return d.FirmwareRelease; }
    void SelectFirmwareFile(const CString& path) override { d.SelectFirmwareFile(path); }
    void DownloadFirmwareDescriptor(int flag) override { d.DownloadFirmwareDescriptor(flag); }

private:
    CSDevice& d;
};

}  // namespace

int CMainFrame::RunFirmwarePrompt(const FirmwarePromptRequest& request, CSDevice* device, int& applyForAll)
{
    applyForAll = 0;
    std::unique_ptr<UnitFirmwareStep> step;
    if (device)
        step = std::make_unique<UnitFirmwareStep>(*device);
    std::unique_ptr<CFirmwarePromptDlg> dlg;
    if (request.kind == FirmwarePromptRequest::UPDATE_REQUEST) {
        auto second = std::make_unique<CDialogFWGUIStep2>(this);
        if (device)
            second->m_strRelease = device->FirmwareRelease;
        second->m_nButtons = 1;  // "Update FW" and "Skip Update"
        dlg = std::move(second);
    } else {
        dlg = std::make_unique<CDialogFWGUIStep>(this);
        dlg->m_nButtons = 7;  // "Update FW", "Skip" and "Cancel"
    }
    dlg->m_pDevice = step.get();
    if (device)
        dlg->m_strUnit = UnitPromptText(device->DeviceName, device->MainIPAddress);
    dlg->m_strCaption = request.caption;
    dlg->m_strLine1 = request.lines[0];
    dlg->m_strLine2 = request.lines[1];
    dlg->m_strLine3 = request.lines[2];
    if (dlg->DoModal() != IDOK)
        return STEP_PROMPT_CANCEL;
    if (dlg->m_nResult == 1)
        return STEP_PROMPT_SKIP;
    applyForAll = dlg->m_nApplyForAll;
    return STEP_PROMPT_CONTINUE;
}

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
