// The template set-up in steps, for a loader that builds the GUI a few rows
// at a time (guisetup_steps.cpp).
#pragma once

#include <memory>

#include "gui/generated/guisetup.h"

class CSDevice;
class CDeviceProject;

// The set-up of CControllerGui::SetupGuiTemplate in steps, into a project the
// device does not hold yet: a switcher whose rows are grown (types 34, 45,
// and 32 below the Jack & Deliver firmware) grows at most `rows` rows a step
// and its last step finishes the set-up; any other type is set up whole in
// its first step. Once Step has returned true the device holds the project,
// and both are as SetupGuiTemplate leaves them. The device and the project
// outlive the steps.
class CGuiSetupSteps {
public:
    CGuiSetupSteps(CSDevice& device, CDeviceProject& project, RowCopies copies = RowCopies::FromSettledDocument);
    ~CGuiSetupSteps();
    CGuiSetupSteps(const CGuiSetupSteps&) = delete;
    CGuiSetupSteps& operator=(const CGuiSetupSteps&) = delete;

    bool Step(int rows);
    bool Done() const { return m_bDone; }

private:
    CSDevice& m_device;
    CDeviceProject& m_project;
    RowCopies m_copies;
    std::unique_ptr<CInputOutputRowGrowth> m_rows;
    bool m_bDone = false;
};
