/*
 * Switches the main window between control modes, runs the service mode behind its password and
 * puts a specialized UI on the selected controller. Each control mode command stores
 * m_nControlMode first and then calls ApplyControlMode, which reads it back to pick the layout and
 * the ribbon state. Service mode lives in the shared ServiceState instead, and a specialized UI is
 * written to the controller's SpecControl, so neither of them changes m_nControlMode. The selected
 * controller is read from the session's scan at each call and may be null.
 */
#include "app/framemodes.h"

#include <QAction>

#include "app/framecommands.h"
#include "app/frameplatform.h"
#include "scan/selection.h"
#include "scan/scansession.h"
#include "ui/commandids.h"
#include "app/ribbonbar.h"
#include "common/addresshelpers.h"
#include "common/devicemodels.h"
#include "device/csdevice.h"
#include "shell/controlmodes.h"
#include "shell/servicepassword.h"

bool CFrameModes::IsSwitcherSelected() const
{
    const CSDevice* device = m.session.m_scan.m_pSelectedController;
    return device && (device->DeviceType == DEVTYPE_NX470_SWITCHER || device->DeviceType == DEVTYPE_NX5700_SWITCHER);
}

void CFrameModes::ApplyControlMode()
{
    CRibbonBar* ribbon = m_host.GetRibbonBar();
    // The layout is applied even without a ribbon. The two cases mirror each other: the special
    // one minimizes the ribbon before hiding it, the default one shows it before restoring it.
    switch (ControlModes::WhatToApply(m_nControlMode)) {
    case ControlModes::Apply::SpecialLayout:
        m_host.LoadSpecLayout();
        if (ribbon) {
            ribbon->SetMinimized(true);
            ribbon->hide();
        }
        break;
    case ControlModes::Apply::DefaultLayout:
        if (ribbon) {
            ribbon->show();
            ribbon->SetMinimized(false);
        }
        m_host.OnDefaultLayout();
        break;
    case ControlModes::Apply::Nothing:
        break;
    }
}

void CFrameModes::OnStandardControlMode()
{
    m_nControlMode = ControlModes::STANDARD;
    ApplyControlMode();
}

void CFrameModes::OnEndUserControlMode()
{
    // The mode depends on the controller selected at this moment; a later selection does not
    // change it until the command runs again.
    m_nControlMode = ControlModes::EndUserMode(IsSwitcherSelected());
    ApplyControlMode();
}

void CFrameModes::OnCourtControlMode()
{
    m_nControlMode = ControlModes::COURT;
    ApplyControlMode();
}

void CFrameModes::UpdateSpecializedUiButtons()
{
    const CSDevice* controller = m.session.m_scan.m_pSelectedController;
    // With no controller, or one of another type, the check marks stay as they were; they are not
    // cleared.
    if (!controller || (controller->DeviceType != 43 && controller->DeviceType != 44))
        return;
    QAction* medical = m_host.FindAction(ID_UI_MEDICAL_BUTTON);
    QAction* court = m_host.FindAction(ID_UI_COURTROOM_BUTTON);
    QAction* standard = m_host.FindAction(ID_UI_DEFAULT_BUTTON);
    if (!medical || !court || !standard)
        return;
    const int mode = m_nControlMode;
    medical->setChecked(mode == 1);
    court->setChecked(mode == 2);
    // Modes 0 and 4 both count as standard. Mode 3 leaves all three buttons unchecked.
    standard->setChecked(mode == 0 || mode == 4);
}

void CFrameModes::OnServiceMode()
{
    ServiceState& service = m.service;
    // The command is a toggle, and leaving asks for no password.
    if (service.m_bServiceMode) {
        service.Leave();
        m_host.LeaveConsoleService();
        m_host.ShowCurrentObjectAgain();
        return;
    }
    CString entered;
    if (frameplatform::RunPasswordDialog(entered) != IDOK)
        return;
    const CString stored = frameplatform::ProfileString(u"Service", u"password", u"", m_host.SettingsFile());
    if (ServicePassword::Verify(entered, stored.ToUtf8())) {
        service.Enter();
        m_host.ShowCurrentObjectAgain();
        frameplatform::MessageBoxText(u"Service Mode started successfully!", u"", MB_OK);
    } else if (const std::string why = ServicePassword::CryptoError(); !why.empty()) {
        // Reached when Verify failed and CryptoError gives a reason, so a check that could not run
        // is not reported as a wrong password.
        frameplatform::MessageBoxText(u"The Service Mode password cannot be checked: " + CString::FromUtf8(why), u"",
                                      MB_OK);
    } else {
        frameplatform::MessageBoxText(u"Wrong Service Mode Password.", u"", MB_OK);
    }
}

bool CFrameModes::CanSpecialControllerUi(UINT id) const { return SpecialControllerUiRefusal(id) == nullptr; }

const char* CFrameModes::SpecialControllerUiRefusal(UINT id) const
{
    const CSDevice* controller = m.session.m_scan.m_pSelectedController;
    if (!controller || (controller->DeviceType != 43 && controller->DeviceType != 44))
        return SPECIAL_UI_NO_SYSTEM_TIP;
    const size_t inputs = controller->Inputs.size();
    const size_t outputs = controller->Outputs.size();
    // With 4 inputs and 2 outputs Medical passes, but Courtroom, which needs 3 outputs, is
    // refused. The Default UI has no size limit.
    if (id == ID_UI_MEDICAL_BUTTON && !(inputs >= 4 && outputs >= 1))
        return MEDICAL_UI_SIZE_TIP;
    if (id == ID_UI_COURTROOM_BUTTON && !(inputs >= 4 && outputs >= 3))
        return COURTROOM_UI_SIZE_TIP;
    return nullptr;
}

void CFrameModes::OnSpecialControllerUi(UINT id)
{
    CSDevice* controller = m.session.m_scan.m_pSelectedController;
    // This also rules out a null controller, so the code below may dereference it.
    if (!CanSpecialControllerUi(id))
        return;
    const int mode = id == ID_UI_MEDICAL_BUTTON ? 1 : id == ID_UI_COURTROOM_BUTTON ? 2 : 0;
    // Checked before SpecControl is written, so a missing action leaves the controller unchanged.
    if (!m_host.FindAction(ID_UI_MEDICAL_BUTTON) || !m_host.FindAction(ID_UI_COURTROOM_BUTTON) ||
        !m_host.FindAction(ID_UI_DEFAULT_BUTTON))
        return;
    controller->SpecControl = mode;
    m_host.CheckCommand(ID_UI_MEDICAL_BUTTON, mode == 1);
    m_host.CheckCommand(ID_UI_COURTROOM_BUTTON, mode == 2);
    m_host.CheckCommand(ID_UI_DEFAULT_BUTTON, mode == 0);
    // SpecControl has to be set by now, so that the reselection, the refresh and the saved scan
    // file come after the new mode.
    m.session.m_selection.SelectController(controller, 1);
    m.selection.RefreshGui(controller);
    m.session.m_scanFile.SaveScanFile(u"Scan_" + FormatIp3Digit(m.session.m_scan.m_strScannedNetwork) + u".js");
}
