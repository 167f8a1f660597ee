// The frame's system building commands: a new AV-over-IP system from the
// scanned units (549), from the switch data the units reported (550) or empty
// (551), the System Editor's switcher from the found units, the counts and
// names the system dialogs ask for, and the check marks of the system group.
//
// A new system replaces the user's systems only once it has been made: a
// command that gives up leaves them as they were.
#include "app/mainfrm.h"

#include <memory>

#include "app/framecommands.h"
#include "device/csdevice.h"
#include "dialogs/newsystemdialogs.h"
#include "scan/systembuild.h"
#include "scan/systemduplicates.h"

namespace {

constexpr int FAMILY_MASK = 0xF;

// The ribbon buttons of the system group that carry a check mark.
constexpr UINT SYSTEM_CHECK_BUTTONS[] = {ID_BUILD_FROM_SCAN, ID_COLLECT_SYSTEM_FILE, ID_MANUAL_BUILD,
                                         ID_OPEN_SYSTEM_FILE, ID_ADD_INPUT,         ID_ADD_MODULES,
                                         ID_ADD_OUTPUT,      ID_DELETE_IO,          564,
                                         569,                ID_SAVE_SYSTEM,        ID_SAVE_SYSTEM_AS,
                                         ID_SYSTEM_581};

// The family the system dialogs open on: the current controller's when it is
// a 4K or NX5700 switcher, 0 for any other controller, else the last one chosen.
int StartingFamily(const CSDevice* controller, int remembered)
{
    if (!controller)
        return remembered & FAMILY_MASK;
    return SystemFamilyOfType(controller->DeviceType);
}

// What every building command does once its system is made (with its model
// name): the duplicate report, the switch file, the user's systems replaced
// by the new one, which becomes the controller. Returns its listed name.
CString InstallSystem(CMainFrame& frame, std::unique_ptr<CSDevice> system, int family, bool checkDuplicates)
{
    CScanSession& session = frame.m_session;
    if (checkDuplicates) {
        int count = 0;
        const CString report = system->CheckIoDuplicates(count);
        session.m_netScan.SetDuplicateErrorText(count > 0 ? report : CString());
    }
    // A switch file that cannot be written is reported by its writer; the
    // system stays modified, so the save question comes up again.
    system->WriteSwitchFile(CString());
    const CString displayName = SystemDisplayName(family, system->NewDeviceName);
    frame.LoadSwitchFile(CString());  // removes the user's systems
    CSDevice* made = system.release();
    session.m_scan.m_arrSwitchers.push_back(made);
    frame.m_arrSystems.push_back(displayName);
    session.m_selection.SelectController(made, 1);
    return displayName;
}

}  // namespace

bool CMainFrame::IsNameListed(const CString& name) { return ::IsNameListed(m_arrSystems, name); }

bool CMainFrame::GetSwitcherIoCounts(int source, int family, int& inputs, int& outputs, int* videoWalls)
{
    return CountSystemIo(m_session.m_scan, source, family, inputs, outputs, videoWalls);
}

CString CMainFrame::OnBuildSystem()
{
    if (!m_session.m_singleConn.ConfirmSaveProject())
        return CString();
    CDialogAutoSwitcher dlg(this);
    dlg.m_pFrame = this;
    dlg.m_nFamily = StartingFamily(m_session.m_scan.m_pSelectedController, m_nSystemFamily);
    GetSwitcherIoCounts(COUNTS_FROM_FOUND_UNITS, dlg.m_nFamily, dlg.m_nInputs, dlg.m_nOutputs, nullptr);
    dlg.m_nStartGroupId = 1;
    if (dlg.DoModal() != IDOK)
        return CString();
    m_nSystemFamily = dlg.m_nFamily;
    if (!(m_nSystemFamily & SYSTEM_FROM_SCAN))
        return CString();
    m_nSystemFamily &= FAMILY_MASK;
    std::unique_ptr<CSDevice> system =
        MakeSystemFromUnits(m_session.m_scan, DeviceOwner(), m_nSystemFamily, dlg.m_strName);
    if (!system)
        return CString();
    return InstallSystem(*this, std::move(system), m_nSystemFamily, true);
}

CString CMainFrame::OnCollectSystemFile()
{
    if (!m_session.m_singleConn.ConfirmSaveProject())
        return CString();
    CDialogExistingSwitcher dlg(this);
    dlg.m_pFrame = this;
    dlg.m_nFamily = StartingFamily(m_session.m_scan.m_pSelectedController, m_nSystemFamily);
    GetSwitcherIoCounts(COUNTS_FROM_STANDING_SWITCHER, dlg.m_nFamily, dlg.m_nInputs, dlg.m_nOutputs,
                        &dlg.m_nVideoWalls);
    dlg.m_nStartGroupId = 1;
    if (dlg.DoModal() != IDOK)
        return CString();
    m_nSystemFamily = dlg.m_nFamily;
    if (!(m_nSystemFamily & SYSTEM_FROM_UNITS))
        return CString();
    m_nSystemFamily &= FAMILY_MASK;
    int inputs = 0, outputs = 0;
    if (!GetSwitcherIoCounts(COUNTS_FROM_STANDING_SWITCHER, m_nSystemFamily, inputs, outputs, nullptr))
        return CString();
    std::unique_ptr<CSDevice> system = MakeSystemFromStandingSwitcher(m_session.m_scan, DeviceOwner(), m_nSystemFamily,
                                                                      dlg.m_strName, dlg.m_nStartGroupId);
    if (!system)
        return CString();
    CSDevice* made = system.get();
    const CString displayName = InstallSystem(*this, std::move(system), m_nSystemFamily, true);
    const CString& file = made->SwitchFilePath;
    WriteAscFile(made, file.Left(file.GetLength() - 4) + u".asc", false);
    return displayName;
}

CString CMainFrame::OnNewSystemFile()
{
    if (!m_session.m_singleConn.ConfirmSaveProject())
        return CString();
    CDialogNewSwitcher dlg(this);
    dlg.m_pFrame = this;
    dlg.m_nFamily = StartingFamily(m_session.m_scan.m_pSelectedController, m_nSystemFamily);
    if (dlg.DoModal() != IDOK)
        return CString();
    // The dialog sets none of the flag bits that would make this a copy or a
    // build from the units.
    m_nSystemFamily = dlg.m_nFamily & FAMILY_MASK;
    std::unique_ptr<CSDevice> system = MakeEmptySystem(DeviceOwner(), m_nSystemFamily, dlg.m_strName, dlg.m_nInputs,
                                                       dlg.m_nOutputs, dlg.m_nStartGroupId);
    if (!system)
        return CString();
    return InstallSystem(*this, std::move(system), m_nSystemFamily, false);
}

std::unique_ptr<CSDevice> CMainFrame::BuildSwitcherFromUnits(int typeCode, int inputs, int outputs,
                                                             const CString& name)
{
    std::unique_ptr<CSDevice> sw =
        MakeSwitcherFromFoundUnits(m_session.m_scan, DeviceOwner(), typeCode, inputs, outputs, name);
    if (sw)
        WriteAscFile(sw.get(), name + u".asc", true);
    return sw;
}

void CMainFrame::ShowNewSystem(const CString& displayName, bool link)
{
    if (displayName.IsEmpty())
        return;
    CScanContext& scan = m_session.m_scan;
    const bool shown = scan.m_pSelectedController && scan.m_pSelectedController == scan.GetSwitcher(3);
    m_wndIpSystemView.m_strSystemName = displayName;
    // The pane opens the listed system again from its file, in place of the
    // one shown: the opened one is shown then.
    m_wndIpSystemView.ReloadSystemList();
    if (shown && !scan.m_pSelectedController)
        if (CSDevice* system = scan.GetSwitcher(3))
            m_session.m_selection.SelectController(system, 1);
    if (link)
        OnLinkIoAssignments();
}

void CMainFrame::SetActiveSystemCommand(UINT id)
{
    m_nActiveSystemCommand = id == ID_SYSTEM_581 ? 0 : id;
    UpdateSystemCommandButtons(id);
}

void CMainFrame::UpdateSystemCommandButtons(UINT id)
{
    for (UINT button : SYSTEM_CHECK_BUTTONS) {
        QAction* action = FindAction(button);
        if (!action)
            continue;
        if (button == id)
            CheckCommand(button, true);
        else if (action->isCheckable())
            action->setChecked(false);
    }
}
