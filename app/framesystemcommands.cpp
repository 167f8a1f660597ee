// The frame's AV-over-IP system commands: a new system from the scanned units
// (549), from the switch data the units reported (550) or empty (551), opening
// a listed system (552), "Save As", the new video wall, the check marks of the
// system group and the drag hand-over between the two trees.
//
// A new system replaces the user's systems only once it has been made: a
// command that gives up leaves them as they were.
#include "app/framesystemcommands.h"

#include <algorithm>
#include <memory>

#include "app/framecommands.h"
#include "app/frameplatform.h"
#include "app/framemisccommands.h"
#include "device/neighbours/devicesessionroles.h"
#include "scan/scanhost.h"
#include "ui/controllerview.h"
#include "ui/sprojectview.h"
#include "common/addresshelpers.h"
#include "common/programfolders.h"
#include "device/csdevice.h"
#include "device/switcherrecords.h"
#include "device/switchertables.h"
#include "dialogs/dialogshowerrors.h"
#include "dialogs/dialogswitcherloading.h"
#include "dialogs/newsystemdialogs.h"
#include "platform/files.h"
#include "platform/modal.h"
#include "platform/qt/cfiledialog.h"
#include "scan/switcherloadrows.h"
#include "scan/systembuild.h"
#include "scan/systemduplicates.h"
#include "ui/dragdroptreectrl.h"

namespace {

// The low four bits hold the family itself. The system dialogs may return flag bits along with it,
// so a flag is tested before this mask is applied.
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

// The open dialog's view of the frame's system list.
class SystemListOwner : public CSystemDialogOwner {
public:
    // Keeps a reference to the list, not a copy, so the vector must outlive the dialog that uses
    // this owner.
    explicit SystemListOwner(const std::vector<CString>& names) : m_names(names) {}
    bool IsNameListed(const CString& name) override { return ::IsNameListed(m_names, name); }
    std::vector<CString> GetSystemNames() override { return m_names; }
    // The open dialog asks for no counts.
    bool GetSwitcherIoCounts(int, int, int&, int&, int*) override { return false; }

private:
    const std::vector<CString>& m_names;
};

}  // namespace

CFrameSystemCommands::CFrameSystemCommands(CSystemCommandsHost& host, const CFrameSystemCommandsParts& parts)
    : m_host(host),
      m(parts),
      m_systemDownloadHost(parts.session, parts.sessionHost, parts.frameTimers, m_pSwitcherLoadingDlg,
                           m_systemDownload)
{
}

// ---- CSystemFilesHost ------------------------------------------------------

CDeviceSessionRoles* CFrameSystemCommands::SystemDeviceOwner() { return m_host.DeviceOwner(); }

void CFrameSystemCommands::BeginWaitCursor() { m.selection.BeginWaitCursor(); }

void CFrameSystemCommands::EndWaitCursor() { m.selection.EndWaitCursor(); }

void CFrameSystemCommands::ClearObjectProperties() { m.deviceWindow.ShowObjectProperties(0, nullptr); }

void CFrameSystemCommands::UnloadControllerGui() { m.selection.LoadDeviceTemplate(nullptr); }

void CFrameSystemCommands::ResetIoLinkMode() { m.commands.ResetIoLinkMode(); }

void CFrameSystemCommands::ShowBadSwitchFileName(const CString& name)
{
    MessageBox(u"\"" + name + u"\" is not a valid switch file name.", u"Error", MB_OK | MB_ICONERROR);
}

void CFrameSystemCommands::ShowAscWriteResult(const AscWriteResult& result, const CString& folder,
                                              const CString& fileName)
{
    // Only three outcomes are reported. A refusal brings its own message in the result, while a
    // failed write gets its reason from the platform layer here. NotA4kSwitcher and Written stay
    // silent, so a caller may pass on any result without checking it first.
    switch (result.status) {
    case AscWriteStatus::Refused:
        AfxMessageBox(result.message, MB_OK);
        break;
    case AscWriteStatus::BadName:
        MessageBox(u"\"" + fileName + u"\" is not a valid file name.", u"Error", MB_OK | MB_ICONERROR);
        break;
    case AscWriteStatus::WriteFailed:
        MessageBox(u"The file '" + folder + fileName + u"' can't be written:\n" +
                       CString::FromUtf8(platform::LastFileError()),
                   u"Error", MB_OK | MB_ICONERROR);
        break;
    case AscWriteStatus::NotA4kSwitcher:
    case AscWriteStatus::Written:
        break;
    }
}

// ---- system building commands ------------------------------------------------

CString CFrameSystemCommands::OnBuildSystem()
{
    // The question about unsaved work comes before the dialog. Each way out that makes no system
    // returns an empty string, which ShowNewSystem takes as nothing to show.
    if (!m.session.m_singleConn.ConfirmSaveProject())
        return CString();
    CScanSession& session = m.session;
    CDialogAutoSwitcher dlg(&m_host.Window());
    dlg.m_pFrame = &m.systemFiles;
    dlg.m_nFamily = StartingFamily(session.m_scan.m_pSelectedController, m_nSystemFamily);
    // These counts only prefill the dialog, so the return value is not looked at. The units found
    // by the scan are the source here, not a system that is already open.
    m.systemFiles.GetSwitcherIoCounts(COUNTS_FROM_FOUND_UNITS, dlg.m_nFamily, dlg.m_nInputs, dlg.m_nOutputs,
                                              nullptr);
    dlg.m_nStartGroupId = 1;
    if (dlg.DoModal() != IDOK)
        return CString();
    m_nSystemFamily = dlg.m_nFamily;
    // The flag must be tested before the mask below removes it. Without it no system is made, yet
    // the chosen value is already stored unmasked, which is why StartingFamily masks the
    // remembered one.
    if (!(m_nSystemFamily & SYSTEM_FROM_SCAN))
        return CString();
    m_nSystemFamily &= FAMILY_MASK;
    std::unique_ptr<CSDevice> system =
        MakeSystemFromUnits(session.m_scan, m_host.DeviceOwner(), m_nSystemFamily, dlg.m_strName);
    if (!system)
        return CString();
    // Until this move the new device belongs to this function alone, and a failed build has
    // returned by now with the installed systems untouched.
    return m.systemFiles.InstallSystem(std::move(system), m_nSystemFamily, true);
}

CString CFrameSystemCommands::OnCollectSystemFile()
{
    if (!m.session.m_singleConn.ConfirmSaveProject())
        return CString();
    CScanSession& session = m.session;
    CSystemFiles& files = m.systemFiles;
    CDialogExistingSwitcher dlg(&m_host.Window());
    dlg.m_pFrame = &files;
    dlg.m_nFamily = StartingFamily(session.m_scan.m_pSelectedController, m_nSystemFamily);
    files.GetSwitcherIoCounts(COUNTS_FROM_STANDING_SWITCHER, dlg.m_nFamily, dlg.m_nInputs, dlg.m_nOutputs,
                              &dlg.m_nVideoWalls);
    dlg.m_nStartGroupId = 1;
    if (dlg.DoModal() != IDOK)
        return CString();
    m_nSystemFamily = dlg.m_nFamily;
    if (!(m_nSystemFamily & SYSTEM_FROM_UNITS))
        return CString();
    m_nSystemFamily &= FAMILY_MASK;
    int inputs = 0, outputs = 0;
    // Asked again because the user may have picked another family than the one the dialog opened
    // on. Unlike the prefill above, a failure here ends the command. The counts themselves are not
    // used further.
    if (!files.GetSwitcherIoCounts(COUNTS_FROM_STANDING_SWITCHER, m_nSystemFamily, inputs, outputs, nullptr))
        return CString();
    std::unique_ptr<CSDevice> system = MakeSystemFromStandingSwitcher(session.m_scan, m_host.DeviceOwner(),
                                                                      m_nSystemFamily, dlg.m_strName,
                                                                      dlg.m_nStartGroupId);
    if (!system)
        return CString();
    // The plain pointer is taken before the move, which leaves `system` empty. It is used below
    // and relies on the installed device still being alive after InstallSystem returns.
    CSDevice* made = system.get();
    const CString displayName = files.InstallSystem(std::move(system), m_nSystemFamily, true);
    const CString& file = made->SwitchFilePath;
    // Writes the .asc file beside the switch file by replacing the last four characters: a path
    // ending in "Lab.zsw" gives one ending in "Lab.asc". This counts on an extension of a dot and
    // three letters.
    files.WriteAscFile(made, file.Left(file.GetLength() - 4) + u".asc", false);
    return displayName;
}

CString CFrameSystemCommands::OnNewSystemFile()
{
    if (!m.session.m_singleConn.ConfirmSaveProject())
        return CString();
    CDialogNewSwitcher dlg(&m_host.Window());
    dlg.m_pFrame = &m.systemFiles;
    dlg.m_nFamily = StartingFamily(m.session.m_scan.m_pSelectedController, m_nSystemFamily);
    if (dlg.DoModal() != IDOK)
        return CString();
    // The dialog sets none of the flag bits that would make this a copy or a
    // build from the units.
    m_nSystemFamily = dlg.m_nFamily & FAMILY_MASK;
    std::unique_ptr<CSDevice> system = MakeEmptySystem(m_host.DeviceOwner(), m_nSystemFamily, dlg.m_strName,
                                                       dlg.m_nInputs, dlg.m_nOutputs, dlg.m_nStartGroupId);
    if (!system)
        return CString();
    return m.systemFiles.InstallSystem(std::move(system), m_nSystemFamily, false);
}

CString CFrameSystemCommands::OnOpenSystemFile()
{
    if (!m.session.m_singleConn.ConfirmSaveProject())
        return CString();
    CSystemFiles& files = m.systemFiles;
    CScanSession& session = m.session;
    SystemListOwner owner(files.m_arrSystems);
    CDialogOpenSwitcher dlg(&m_host.Window());
    dlg.m_pFrame = &owner;
    // m_nSysFileKind is a pair of bits, 1 for the 4K systems and 2 for the others: a value of 2
    // opens the dialog with only the others ticked, 3 with both. It is written back after OK only,
    // so a cancelled dialog does not change the remembered choice.
    dlg.m_nShow4k = (m_nSysFileKind & 1) ? 1 : 0;
    dlg.m_nShowOther = (m_nSysFileKind & 2) ? 1 : 0;
    if (dlg.DoModal() != IDOK)
        return CString();
    m_nSysFileKind = (dlg.m_nShow4k ? 1 : 0) | (dlg.m_nShowOther ? 2 : 0);
    // A system that could not be opened leaves the current one, and the
    // pane's name of it, as they were.
    const bool opened = files.LoadSwitchFile(dlg.m_strSystemName);
    // An empty name is taken over even though nothing was opened, which leaves the pane naming no
    // system.
    if (opened || dlg.m_strSystemName.IsEmpty())
        m.ipSystemView.m_strSystemName = dlg.m_strSystemName;

    // Fetched after the load, so that it is the system just opened and not the one that stood
    // there before.
    CSDevice* system = session.m_scan.GetSwitcher(static_cast<int>(CSystemFiles::STANDING_SWITCHERS));
    if (opened && system) {
        session.m_selection.SelectController(system, 1);
        int count = 0;
        const CString report = CSwitcherTables(*system).CheckIoDuplicates(count);
        if (count > 0) {
            // The report is stored before the modal dialog shows it. When the count is 0 the other
            // branch clears the stored text, so duplicates of an earlier system are not kept for
            // this one.
            session.m_netScan.SetDuplicateErrorText(report);
            CDialogShowErrors errors(&m_host.Window());
            errors.m_strErrors = report;
            errors.DoModal();
        } else {
            session.m_netScan.SetDuplicateErrorText(CString());
        }
    }
    m.ipSystemView.RefreshTree(0);
    // Empty even after a successful open: the pane's name and tree are already up to date, and
    // ShowNewSystem would do nothing with this result.
    return CString();
}

void CFrameSystemCommands::NewSystem() { ShowNewSystem(OnNewSystemFile(), false); }

void CFrameSystemCommands::ShowNewSystem(const CString& displayName, bool link)
{
    if (displayName.IsEmpty())
        return;
    CScanContext& scan = m.session.m_scan;
    // Must be noted before the reload, which can replace the system and clear the selected
    // controller. Afterwards there would be no telling whether the system had been on show.
    const bool shown = scan.m_pSelectedController && scan.m_pSelectedController == scan.GetSwitcher(3);
    m.ipSystemView.m_strSystemName = displayName;
    // The pane opens the listed system again from its file, in place of the
    // one shown: the opened one is shown then.
    m.ipSystemView.ReloadSystemList();
    // Selects again only if the system was on show and the reload has cleared the selection. A
    // different controller that was selected before stays selected.
    if (shown && !scan.m_pSelectedController)
        if (CSDevice* system = scan.GetSwitcher(3))
            m.session.m_selection.SelectController(system, 1);
    if (link)
        m.commands.OnLinkIoAssignments();
}

void CFrameSystemCommands::SetActiveSystemCommand(UINT id)
{
    // Command 581 is remembered as no active command, but its own id still goes to the buttons
    // below, so its check mark is set like that of the others.
    m_nActiveSystemCommand = id == ID_SYSTEM_581 ? 0 : id;
    UpdateSystemCommandButtons(id);
}

void CFrameSystemCommands::UpdateSystemCommandButtons(UINT id)
{
    for (UINT button : SYSTEM_CHECK_BUTTONS) {
        QAction* action = m_host.FindAction(button);
        if (!action)
            continue;
        // The chosen button is checked through the host, the rest are cleared directly on their
        // actions. An id that is not in the table, such as 0, therefore clears the whole group.
        if (button == id)
            m_host.CheckCommand(button, true);
        else if (action->isCheckable())
            action->setChecked(false);
    }
}

// ---- the IP System pane's window work ------------------------------------------

VideoWallInfo* CFrameSystemCommands::OnAddVideoWall(int firstOutput, BOOL family1)
{
    const auto& switchers = m.session.m_scan.m_arrSwitchers;
    // The system sits in slot 3, so the list needs at least four entries and that slot must be
    // filled.
    if (switchers.size() < 4 || !switchers[3])
        return nullptr;
    CDialogNewVideoWall dlg(&m_host.Window());
    dlg.m_pFrame = &m.systemFiles;
    dlg.m_nStartDisplay = firstOutput;
    dlg.m_bLargeWallCheck = family1 ? 1 : 0;
    dlg.m_pSwitcher = switchers[3];
    if (dlg.DoModal() != IDOK)
        return nullptr;
    auto wall = std::make_unique<VideoWallInfo>();
    wall->Name = dlg.m_strName;
    wall->MainHor = dlg.m_nHorizontal;
    wall->MainVer = dlg.m_nVertical;
    wall->MainFirst = dlg.m_nStartDisplay;
    wall->MosaicType = dlg.m_nMosaic;
    // The caller takes ownership of the wall. It is only described here and not added to the
    // switcher; a cancelled dialog gives nullptr instead.
    return wall.release();
}

void CFrameSystemCommands::LinkTreeDropPartners()
{
    CDragDropTreeCtrl* devices = m.devicesView.Tree();
    CDragDropTreeCtrl* system = m.ipSystemView.Tree();
    // The link is made in both directions, so both trees have to exist; with either one missing,
    // neither is linked.
    if (!devices || !system)
        return;
    devices->SetDropPartner(system, m.ipSystemView.GetWindow());
    system->SetDropPartner(devices, m.devicesView.GetWindow());
}

void CFrameSystemCommands::SaveIpMatrixConfigAs()
{
    CScanSession& session = m.session;
    CSDevice* system = session.m_scan.GetSwitcher(3);
    if (!system)
        return;
    // These defaults serve every type except 43 and 44, which share the .zsw extension and differ
    // only in the dialog's wording.
    CString extension = u".swt";
    CString filter = u"IP Matrix System Configuration file (*.swt)|*.swt||";
    CString title = u"Save IP Matrix System Configuration As";
    if (system->DeviceType == 43) {
        extension = u".zsw";
        filter = u"4K IP Matrix System Configuration file (*.zsw)|*.zsw||";
        title = u"Save 4K IP Matrix System Configuration As";
    } else if (system->DeviceType == 44) {
        extension = u".zsw";
        filter = u"NX5700 IP Matrix System Configuration file (*.zsw)|*.zsw||";
        title = u"Save NX5700 IP Matrix System Configuration As";
    }
    platform::qt::CFileDialog dlg(FALSE, extension, CString(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter, &m_host.Window());
    dlg.SetTitle(title);
    dlg.SetInitialDir(ProgramFolders().SwitchersFolder);
    if (dlg.DoModal() != IDOK)
        return;
    // Systems live in the switchers folder, which is what the system list
    // shows: the chosen name is saved there, with the family's extension.
    CString name = dlg.GetFileName();
    // The comparison ignores case, so "LAB.ZSW" is kept and "Lab" becomes "Lab.zsw". Another
    // extension is not replaced: "Lab.swt" for a 4K system becomes "Lab.swt.zsw".
    if (name.Right(4).CompareNoCase(extension) != 0)
        name += extension;
    if (!m.systemFiles.SaveSystemAsc(name))
        return;
    if (session.m_scan.m_arrSwitchers.size() > 3)
        session.m_selection.SelectController(system, 1);
    // Builds the name as the pane shows it: "Lab.zsw" becomes "(4K) Lab", for type 44 too, and
    // "Lab.swt" becomes "Lab". It has to be set before the reload below, which goes by the pane's
    // name.
    m.ipSystemView.m_strSystemName =
        (extension == u".zsw" ? CString(u"(4K) ") : CString()) + name.Left(name.GetLength() - 4);
    m.ipSystemView.ReloadSystemList();
}

void CFrameSystemCommands::ReopenSystem()
{
    CSystemFiles& files = m.systemFiles;
    CControllerView& pane = m.ipSystemView;
    // Reads the folder first, so that the lookup below sees the files as they are now.
    files.LoadSwitchFiles();
    // A copy, because the pane's own string is emptied on failure while the log line still needs
    // the name.
    const CString name = pane.m_strSystemName;
    if (!name.IsEmpty()) {
        const std::vector<CString>& names = files.m_arrSystems;
        const bool listed = std::find(names.begin(), names.end(), name) != names.end();
        if (!listed || !files.LoadSwitchFile(name)) {
            pane.m_strSystemName.Empty();
            m.session.m_log.LogTimed(u"IP System \"" + name +
                                             u"\" could not be opened: its file is missing from the Switchers "
                                             u"folder or cannot be read.\r\n");
        }
    }
    // Runs on every path, so the tree also follows when the name was empty or the system failed to
    // open.
    pane.RefreshTree(1);
}

// ---- system configuration download ---------------------------------------------

void CFrameSystemCommands::ShowSystemLoadingDialog()
{
    if (!m.session.m_singleConn.ConfirmSaveProject())
        return;
    CScanSession& session = m.session;
    CSDevice* system = session.m_scan.GetSwitcher(3);
    if (!system)
        return;
    // Removes a dialog left from an earlier run before the pointer is reused; deleting null does
    // nothing.
    delete m_pSwitcherLoadingDlg.data();
    // Called only while the link mode is off, so a mode that is already on is left alone.
    if (!m.commands.IsIoLinkModeOn())
        m.commands.OnLinkIoAssignments();
    CSystemDownload& d = m_systemDownload;
    // Emptied before the dialog opens, so that text received earlier is not taken for part of this
    // download.
    session.m_tcpLink.m_strReceivedText.Empty();
    d.m_bUsb = false;

    auto* dlg = new CDialogSwitcherLoading(nullptr);
    m_pSwitcherLoadingDlg = dlg;
    dlg->m_pOwner = &m_systemDownloadHost;
    const bool is4k = system->DeviceType == 43 || system->DeviceType == 44;
    if (is4k) {
        CString missing;
        // Only the 4K and NX5700 types, 43 and 44, are matched against the scanned encoders and
        // decoders. Units of the system that were not found come back in `missing`; Cancel then
        // drops the dialog unopened, while OK goes on with those that matched.
        dlg->m_arrUnits = MatchSystemDownloadUnits(*system, session.m_scan.m_arrEncoders,
                                                   session.m_scan.m_arrDecoders, missing);
        if (!missing.IsEmpty() &&
            frameplatform::MessageBoxText(u"Not Connected Devices:\r\n" + missing, u"Warning: Not all devices connected!",
                                 MB_OKCANCEL | MB_ICONERROR) == IDCANCEL) {
            delete dlg;
            m_pSwitcherLoadingDlg.clear();
            return;
        }
    }
    // A connected unit is the target if there is one. On an idle serial link its address is left
    // empty and the USB flag set; otherwise the address is given in three-digit form. With no unit
    // connected, the target comes from the values held in m_systemDownload.
    if (CSDevice* unit = session.m_scan.m_pConnectedDevice) {
        dlg->m_strTargetName = unit->DeviceName;
        dlg->m_strTargetMac = unit->MainMAC;
        const bool usb = CFrameSystemDownloadHost::IsOnIdleSerialLink(*unit);
        dlg->m_nUsb = usb ? 1 : 0;
        dlg->m_strAddress = usb ? CString() : FormatIp3Digit(unit->MainIPAddress);
        dlg->m_nPort = UnitLoadPort(*unit);
    } else {
        dlg->m_strTargetName = d.m_strName;
        dlg->m_strTargetMac = d.m_strMac;
        dlg->m_strAddress = d.m_strIp;
        dlg->m_nPort = d.m_nPort;
        dlg->m_nUsb = 0;
    }
    dlg->m_nProgress = 0;
    // A 4K or NX5700 system with no matched unit has nothing to load, so its dialog is not opened.
    // Other types go ahead, as their unit list is never filled.
    if (!is4k || !dlg->m_arrUnits.empty())
        dlg->DoModal();
    // The dialog has no parent to delete it, so it is destroyed here whether or not it was opened.
    delete m_pSwitcherLoadingDlg.data();
    m_pSwitcherLoadingDlg.clear();
}
