// The road from a selection to a device's controller GUI on the canvas, and
// the window's preview flag kept together with the canvas's preview mode.
#include "app/framecontrollergui.h"

#include "app/framemisccommands.h"
#include "app/framemodes.h"
#include "device/neighbours/devicesessionroles.h"
#include "gui/view/childview.h"
#include "scan/scansession.h"
#include "scan/systemfiles.h"
#include "ui/commandids.h"
#include "ui/sprojectview.h"
#include "device/csdevice.h"
#include "gui/deviceproject.h"
#include "scan/scanhost.h"

void CFrameControllerGui::OpenDeviceGui(CSDevice* device, int flag)
{
    CControllerGuiHost& f = m_host;
    CScanContext& scan = m.session.m_scan;
    if (CSDevice* controller = scan.m_pSelectedController; controller && device) {
        switch (controller->SpecControl) {
        case 1:
            m.modes.OnSpecialControllerUi(ID_UI_MEDICAL_BUTTON);
            break;
        case 2:
            m.modes.OnSpecialControllerUi(ID_UI_COURTROOM_BUTTON);
            break;
        default:
            if (f.FindAction(ID_UI_MEDICAL_BUTTON) && f.FindAction(ID_UI_COURTROOM_BUTTON) &&
                f.FindAction(ID_UI_DEFAULT_BUTTON)) {
                f.CheckCommand(ID_UI_COURTROOM_BUTTON, false);
                f.CheckCommand(ID_UI_MEDICAL_BUTTON, false);
                f.CheckCommand(ID_UI_DEFAULT_BUTTON, true);
            }
            break;
        }
    }

    // The single-connection (USB) device keeps its object, which the scan
    // context owns; its link stays open when it is the device being shown.
    if (CSDevice* usb = scan.m_pConnectedDevice; usb && usb != device)
        usb->Link().CloseConnection();

    if (device && device == scan.m_pSelectedDevice) {
        m.devicesView.RefreshTree(0);
        // The devices pane lists every kind of device again, its filter buttons with it.
        m.commands.m_nDeviceFilter = 255;
        m.commands.UpdateDeviceFilterButtons();
    }

    if (device == scan.m_pGuiDevice) {
        if (device && flag)
            m.deviceWindow.ShowObjectProperties(PANEL_DEVICE, device);
        // A unit whose link was lost or did not open is connected again when
        // it is chosen again.
        if (device && device->Link().IsLinkLost())
            device->Link().Connect(0, m.session.m_waits.m_nStatusReadFlag != 0 ? 1 : 0);
        return;
    }
    CSDevice* previous = scan.m_pGuiDevice;
    if (previous)
        previous->Link().CloseConnection();
    scan.m_pGuiDevice = device;

    if (device) {
        scan.m_pSelectedController = nullptr;
        scan.m_pSelectedObject = nullptr;
        scan.m_nSelectedTxRecord = -1;
        scan.m_nSelectedRxRecord = -1;
        scan.m_nTxPendingMask = 0;
        scan.m_nRxPendingMask = 0;
        scan.m_nTxChangedMask = 0;
        scan.m_nRxChangedMask = 0;
        m.deviceWindow.ShowObjectProperties(PANEL_DEVICE, device);
        device->Link().Connect(0, m.session.m_waits.m_nStatusReadFlag != 0 ? 1 : 0);
        m.session.m_scanFile.SaveScanFileForDevice();
        m.canvas.LoadDeviceTemplate(device);
        // However the device was chosen (the tree, the canvas's device-select
        // keys), the Devices tree marks it, not the device shown before.
        m.devicesView.ShowSelection();
    } else {
        // The GUI of the device whose link was just closed does not stay
        // live on the canvas.
        if (previous && m.canvas.m_pProject && m.canvas.m_pProject->m_pOwnerDevice == previous)
            m.canvas.LoadDeviceTemplate(nullptr);
        if (flag)
            m.deviceWindow.ShowObjectProperties(PANEL_DEVICE, nullptr);
    }
}

void CFrameControllerGui::OpenFirstControllerGui()
{
    for (CSDevice* d : m.session.m_scan.m_arrProducts) {
        if (d->DeviceType < 35 || d->DeviceType > 45) {
            OpenDeviceGui(d, 0);
            return;
        }
    }
}

void CFrameControllerGui::EnterPreviewMode()
{
    m.systemFiles.ClearSequenceNumber();
    m_bPreviewEnding = 1;
    m_nPreviewState = 1;
    const bool set = m.canvas.SetPreviewMode(true);
    m_bPreviewEnding = 0;
    if (!set)
        LeavePreviewMode();
}

void CFrameControllerGui::TogglePreviewMode()
{
    m_bPreviewEnding = 1;
    m_nPreviewState = m_nPreviewState ? 0 : 1;
    const bool set = m.canvas.SetPreviewMode(m_nPreviewState != 0);
    m_bPreviewEnding = 0;
    if (!set)
        LeavePreviewMode();
}

void CFrameControllerGui::LeavePreviewMode()
{
    if (!m_bPreviewEnding) {
        m_nPreviewState = 0;
        m.canvas.SetPreviewMode(false);
    }
    m.systemFiles.ClearSequenceNumber();
}

void CFrameControllerGui::OnToggleEmulator()
{
    m_nPreviewState = 1;
    m_bPreviewEnding = 1;
    const bool entered = m.canvas.SetPreviewMode(true);
    m_bPreviewEnding = 0;
    if (!entered)
        LeavePreviewMode();
}

void CFrameControllerGui::EndPreviewMode()
{
    if (!m_nPreviewState)
        return;
    m_bPreviewEnding = 1;
    m_nPreviewState = 0;
    const bool switched = m.canvas.SetPreviewMode(false);
    m_bPreviewEnding = 0;
    if (!switched)
        LeavePreviewMode();
}
