// The template set-up in steps: the rows a few at a time, then what follows
// them, as CControllerGui::SetupGuiTemplate does in one go.
#include "gui/generated/guisetup_steps.h"

#include <memory>

#include "gui/generated/controllergui.h"

CGuiSetupSteps::CGuiSetupSteps(CSDevice& device, CDeviceProject& project, RowCopies copies)
    : m_device(device), m_project(project), m_copies(copies)
{
}

CGuiSetupSteps::~CGuiSetupSteps() = default;

bool CGuiSetupSteps::Step(int rows)
{
    if (m_bDone)
        return true;
    if (!GrowsInputOutputRows(m_device)) {
        CControllerGui(m_device).SetupGuiTemplate(&m_project, m_copies);
        m_bDone = true;
        return true;
    }
    if (!m_rows)
        m_rows = std::make_unique<CInputOutputRowGrowth>(m_device, m_project, m_copies);
    if (!m_rows->Grow(rows))
        return false;
    m_rows.reset();
    CControllerGui(m_device).FinishRowSetup(m_project);
    m_bDone = true;
    return true;
}
