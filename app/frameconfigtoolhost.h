// The configuration dialogs' hosts as the frame fills them
// (dialogs/configtoolhosts.h): every operation is one call on what the window
// hands it. Implemented in app/frameconfigtoolhost.cpp.
#pragma once

#include "app/configtoolhostneeds.h"
#include "dialogs/configtoolhosts.h"

class CFrameConfigToolHost final : public CConfigEditorHost, public CConfigWizardHost, public CLogSaveHost {
public:
    explicit CFrameConfigToolHost(CConfigToolHostNeeds& needs) : m_needs(needs) {}

    CDeviceSessionRoles* DeviceOwner() override;
    void SelectDevice(CSDevice* device, int force) override;
    int RunStepPrompt(const StepPromptRequest& request) override;
    void StartEditorTimer() override;
    ControlSystemProject* Project() override;
    void StartWizardTimer() override;
    CScanContext& ScanRecords() override;
    bool SaveLogToFile() override;

private:
    CConfigToolHostNeeds& m_needs;
};
