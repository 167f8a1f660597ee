/*
 * Passes what the configuration dialogs ask for to the frame's session and timer commands, or to
 * the needs interface, which is asked for the device owner and project on each call, so neither
 * pointer is cached here.
 */
#include "app/frameconfigtoolhost.h"

#include "app/configtoolcommands.h"
#include "device/neighbours/devicesessionroles.h"
#include "scan/scansession.h"

// ---- the configuration dialogs' hosts ----

CDeviceSessionRoles* CFrameConfigToolHost::DeviceOwner() { return m_needs.DeviceOwner(); }
void CFrameConfigToolHost::SelectDevice(CSDevice* device, int force) { m.session.m_selection.SelectDevice(device, force); }
// The prompt runs through the device owner, so one must exist whenever a dialog asks.
int CFrameConfigToolHost::RunStepPrompt(const StepPromptRequest& request) { return m_needs.DeviceOwner()->Prompts().RunStepPrompt(request); }
void CFrameConfigToolHost::StartEditorTimer() { m.configTool.StartEditorTimer(); }
ControlSystemProject* CFrameConfigToolHost::Project() { return m_needs.Project(); }
void CFrameConfigToolHost::StartWizardTimer() { m.configTool.StartWizardTimer(); }
CScanContext& CFrameConfigToolHost::ScanRecords() { return m.session.m_scan; }
bool CFrameConfigToolHost::SaveLogToFile() { return m.session.m_log.SaveLogToFile(); }
