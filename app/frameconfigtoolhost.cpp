#include "app/frameconfigtoolhost.h"

#include "app/mainfrm.h"

// ---- the configuration dialogs' hosts ----

CDeviceSessionRoles* CFrameConfigToolHost::DeviceOwner() { return m_frame.DeviceOwner(); }
void CFrameConfigToolHost::SelectDevice(CSDevice* device, int force) { m_frame.m_session.m_selection.SelectDevice(device, force); }
int CFrameConfigToolHost::RunStepPrompt(const StepPromptRequest& request) { return m_frame.DeviceOwner()->Prompts().RunStepPrompt(request); }
void CFrameConfigToolHost::StartEditorTimer() { m_frame.m_configTool.StartEditorTimer(); }
ControlSystemProject* CFrameConfigToolHost::Project() { return m_frame.m_pCsProject; }
void CFrameConfigToolHost::StartWizardTimer() { m_frame.m_configTool.StartWizardTimer(); }
CScanContext& CFrameConfigToolHost::ScanRecords() { return m_frame.m_session.m_scan; }
bool CFrameConfigToolHost::SaveLogToFile() { return m_frame.m_session.m_log.SaveLogToFile(); }
