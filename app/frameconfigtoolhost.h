// The configuration dialogs' hosts as the frame fills them
// (dialogs/configtoolhosts.h): every operation is one call on what the window
// hands it. Implemented in app/frameconfigtoolhost.cpp.
#pragma once

#include "app/configtoolhostneeds.h"
#include "dialogs/configtoolhosts.h"

class CConfigToolCommands;
class CScanSession;

// The frame's objects this part works on (the frame's members, which
// outlive the part's use of them).
struct CFrameConfigToolHostParts {
    CScanSession& session;
    CConfigToolCommands& configTool;
};

class CFrameConfigToolHost final : public CConfigEditorHost, public CConfigWizardHost, public CLogSaveHost {
public:
    CFrameConfigToolHost(CConfigToolHostNeeds& needs, const CFrameConfigToolHostParts& parts)
        : m_needs(needs), m(parts)
    {
    }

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
    CFrameConfigToolHostParts m;
};
