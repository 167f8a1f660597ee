#include "app/frameconfigtoolhost.h"

#include "app/configtoolcommands.h"
#include "device/neighbours/devicesessionroles.h"
#include "scan/scansession.h"

// ---- the configuration dialogs' hosts ----

CDeviceSessionRoles* CFrameConfigToolHost::DeviceOwner() { return m_needs.DeviceOwner(); }
void CFrameConfigToolHost::SelectDevice(CSDevice* device, int force) { m_needs.Session().m_selection.SelectDevice(device, force); }
int CFrameConfigToolHost::RunStepPrompt(const StepPromptRequest& request) { return m_needs.DeviceOwner()->Prompts().RunStepPrompt(request); }
void CFrameConfigToolHost::StartEditorTimer() { m_needs.ConfigTool().StartEditorTimer(); }
ControlSystemProject* CFrameConfigToolHost::Project() { return m_needs.Project(); }
void CFrameConfigToolHost::StartWizardTimer() { m_needs.ConfigTool().StartWizardTimer(); }
CScanContext& CFrameConfigToolHost::ScanRecords() { return m_needs.Session().m_scan; }
bool CFrameConfigToolHost::SaveLogToFile() { return m_needs.Session().m_log.SaveLogToFile(); }
