// The configuration dialogs' hosts as the frame fills them
// (dialogs/configtoolhosts.h): every operation is one call on the frame or on
// an object it owns. Implemented in app/frameconfigtoolhost.cpp.
#pragma once

#include "dialogs/configtoolhosts.h"

class CMainFrame;

class CFrameConfigToolHost final : public CConfigEditorHost, public CConfigWizardHost, public CLogSaveHost {
public:
    explicit CFrameConfigToolHost(CMainFrame& frame) : m_frame(frame) {}

    CDeviceSessionRoles* DeviceOwner() override;
    void SelectDevice(CSDevice* device, int force) override;
    int RunStepPrompt(const StepPromptRequest& request) override;
    void StartEditorTimer() override;
    ControlSystemProject* Project() override;
    void StartWizardTimer() override;
    CScanContext& ScanRecords() override;
    bool SaveLogToFile() override;

private:
    CMainFrame& m_frame;
};
