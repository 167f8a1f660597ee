/*
 * Lists the system files of the switchers folder, loads one as the user's system, saves it with
 * its .asc file and installs newly built systems. The shared state is the scan context's switcher
 * list: the first STANDING_SWITCHERS entries stay, and those after them are the user's systems,
 * held as raw pointers that RemoveUserSystems deletes. Loading looks the name up in the file list
 * that ListFolderFiles fills, so the folder has to be listed first.
 */
#include "scan/systemfiles.h"

#include "common/devicemodels.h"
#include "common/programfolders.h"
#include "common/strutil.h"
#include "device/csdevice.h"
#include "device/devicetreesink.h"
#include "device/switchertables.h"
#include "device/switchfile.h"
#include "platform/files.h"
#include "scan/scansession.h"
#include "scan/systembuild.h"
#include "scan/systemduplicates.h"

// Borrowed pointers, null until SyncSwitcherGlobals copies switchers 0, 1 and 2 from the scan
// context. They do not follow later changes of that list by themselves.
CSDevice* g_pSwitcherGeneric = nullptr;
CSDevice* g_pSwitcherNX470 = nullptr;
CSDevice* g_pSwitcherNX5700 = nullptr;

namespace {

// Five characters with the trailing blank; the Left(5) and Mid(5) calls below depend on that
// length.
constexpr const char16_t* PREFIX_4K = u"(4K) ";

// Ties the wait cursor to a scope, so every early return ends it. Copying is barred because a copy
// would end it a second time.
class WaitCursor {
public:
    explicit WaitCursor(CSystemFilesHost& host) : m_host(host) { m_host.BeginWaitCursor(); }
    ~WaitCursor() { m_host.EndWaitCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    CSystemFilesHost& m_host;
};

// Compares pointers, not contents: the question is whether this very entry belongs to the device
// and will go with it.
bool HoldsEntry(const CSDevice& device, const IODeviceInfo* entry)
{
    for (const auto* rows : {&device.Inputs, &device.Outputs})
        for (const auto& row : *rows)
            if (row.get() == entry)
                return true;
    return false;
}

}  // namespace

bool CSystemFiles::ListFolderFiles(const CString& folder)
{
    // An unreadable folder leaves both earlier lists as they were.
    if (!platform::IsFolderReadable(folder))
        return false;
    m_arrFolderFiles = platform::ListFolder(folder, u"*", platform::ListKind::Folders);
    m_arrSwitchFiles = platform::ListFolder(folder, u"*", platform::ListKind::Files);
    return true;
}

bool CSystemFiles::LoadSwitchFiles()
{
    if (!ListFolderFiles(ProgramFolders().SwitchersFolder))
        return false;
    m_arrSystems.clear();
    for (const CString& file : m_arrSwitchFiles) {
        // Used only after IsSystemFileName has accepted the file, which guarantees more than four
        // characters. "Lab.swt" is listed as "Lab" and "Lab.zsw" as "(4K) Lab", so the two can
        // stand side by side.
        const CString stem = file.Left(file.GetLength() - 4);
        if (IsSystemFileName(file, false))
            m_arrSystems.push_back(stem);
        else if (IsSystemFileName(file, true))
            m_arrSystems.push_back(PREFIX_4K + stem);
    }
    // False also when the folder could be read but holds no system file.
    return !m_arrSystems.empty();
}

// The extension must be all lower or all upper case: "Lab.SWT" is taken, "Lab.Swt" is not.
bool CSystemFiles::IsSystemFileName(const CString& file, bool fourK)
{
    if (file.GetLength() <= 4)
        return false;  // no name before the extension
    const CString extension = file.Right(4);
    return fourK ? CompareExact(extension, u".zsw") || CompareExact(extension, u".ZSW")
                 : CompareExact(extension, u".swt") || CompareExact(extension, u".SWT");
}

CString CSystemFiles::ListedSystemFile(const CString& displayName) const
{
    if (displayName.IsEmpty())
        return CString();
    // The name a system's file is opened by, found among the listed system
    // files without regard to case as the folder's owners expect (a listed
    // "Test.SWT" opens as "Test"); an exact match wins.
    const bool fourK = CompareExact(displayName.Left(5), PREFIX_4K);
    // "(4K) Lab" looks for "Lab.zsw", "Lab" for "Lab.swt".
    const CString wanted = fourK ? displayName.Mid(5) + u".zsw" : displayName + u".swt";
    CString found;
    for (const CString& file : m_arrSwitchFiles) {
        if (!IsSystemFileName(file, fourK))
            continue;
        if (CompareExact(file, wanted)) {
            found = file;
            break;
        }
        // The first match that differs only in case is kept, but the search goes on, as an exact
        // one may still follow.
        if (found.IsEmpty() && file.CompareNoCase(wanted) == 0)
            found = file;
    }
    return IsPlainFileName(found) ? found : CString();
}

void CSystemFiles::RemoveUserSystems()
{
    m_host.ClearObjectProperties();
    CScanContext& scan = m_session.m_scan;
    bool controllerGone = false;
    while (scan.m_arrSwitchers.size() > STANDING_SWITCHERS) {
        // Takes ownership from the list, so the device is deleted at the end of this pass.
        // Whatever still points to it or into it has to be dealt with before then.
        std::unique_ptr<CSDevice> system(scan.m_arrSwitchers.back());
        scan.m_arrSwitchers.pop_back();
        if (!system)
            continue;
        // Noted before ForgetDevice runs, while the selection can still be compared with this
        // device.
        controllerGone = controllerGone || scan.m_pSelectedController == system.get();
        scan.ForgetDevice(system.get());
        // The selected object may be one of the device's own input or output entries, which would
        // dangle once the device is deleted.
        if (HoldsEntry(*system, scan.m_pSelectedObject))
            scan.m_pSelectedObject = nullptr;
    }
    // Done after the loop, so the controller's display is unloaded once however many systems went.
    if (controllerGone)
        m_host.UnloadControllerGui();
    m_host.ResetIoLinkMode();
}

bool CSystemFiles::LoadSwitchFile(const CString& displayName)
{
    WaitCursor wait(m_host);
    // An empty name means "remove only": the systems are gone although the result is false.
    // InstallSystem relies on this and ignores the result.
    if (displayName.IsEmpty()) {
        RemoveUserSystems();
        return false;
    }
    const CString fileName = ListedSystemFile(displayName);
    if (fileName.IsEmpty())
        return false;

    // The new system is read in full before the user's systems go: a file
    // that cannot be read leaves the current system as it was.
    const int type = CompareExact(displayName.Left(5), PREFIX_4K) ? DEVTYPE_NX470_SWITCHER : DEVTYPE_RIVADURO;
    auto system = std::make_unique<CSDevice>();
    system->SetOwner(m_host.SystemDeviceOwner());
    system->DeviceType = type;
    system->ModelName = DeviceModelName(type);
    if (!CSwitchFile(*system).ReadSwitchFile(fileName))
        return false;
    RemoveUserSystems();
    // With the standing switchers in place, the new system lands at index STANDING_SWITCHERS,
    // where SaveSystemAsc looks for it. The list owns it from here on.
    m_session.m_scan.m_arrSwitchers.push_back(system.release());
    return true;
}

bool CSystemFiles::SaveSystemAsc(const CString& fileName)
{
    CSDevice* system = m_session.m_scan.GetSwitcher(static_cast<int>(STANDING_SWITCHERS));
    if (!system)
        return false;
    CString name = fileName;
    // Without a name the system goes back to its own file and keeps its names; a given "Lab.swt"
    // also renames it to "Lab".
    if (name.IsEmpty()) {
        name = system->SwitchFilePath;
    } else {
        // A name for the system and an extension of four characters after it.
        if (!IsPlainFileName(name) || name.GetLength() <= 4) {
            m_host.ShowBadSwitchFileName(name);
            return false;
        }
        system->NewDeviceName = name.Left(name.GetLength() - 4);
        system->DeviceName = system->NewDeviceName;
    }
    WaitCursor wait(m_host);
    if (!CSwitchFile(*system).WriteSwitchFile(name))
        return false;
    // Written only after the switch file has succeeded. Its own failure is shown by WriteAscFile
    // and does not change the result.
    WriteAscFile(system, name.Left(name.GetLength() - 4) + u".asc", false);
    return true;
}

void CSystemFiles::WriteAscFile(CSDevice* switcher, const CString& fileName, bool relink)
{
    const CString& folder = ProgramFolders().SwitchersFolder;
    const AscWriteResult result = WriteAscFileTo(switcher, m_session.m_scan.m_arrEncoders,
                                                 m_session.m_scan.m_arrDecoders, folder, fileName, relink);
    // A switcher that is not 4K is passed over silently, so callers need not check the type first.
    if (result.status != AscWriteStatus::NotA4kSwitcher && result.status != AscWriteStatus::Written)
        m_host.ShowAscWriteResult(result, folder, fileName);
}

CString CSystemFiles::InstallSystem(std::unique_ptr<CSDevice> system, int family, bool checkDuplicates)
{
    if (checkDuplicates) {
        // A check without clashes sets an empty text, which replaces that of an earlier check;
        // with checkDuplicates false the earlier text stays.
        int count = 0;
        const CString report = CSwitcherTables(*system).CheckIoDuplicates(count);
        m_session.m_netScan.SetDuplicateErrorText(count > 0 ? report : CString());
    }
    // A switch file that cannot be written is reported by its writer; the
    // system stays modified, so the save question comes up again.
    CSwitchFile(*system).WriteSwitchFile(CString());
    const CString displayName = SystemDisplayName(family, system->NewDeviceName);
    LoadSwitchFile(CString());  // removes the user's systems
    // Ownership passes to the switcher list; the raw pointer is kept for the selection, which is
    // made once the list holds the system.
    CSDevice* made = system.release();
    m_session.m_scan.m_arrSwitchers.push_back(made);
    m_arrSystems.push_back(displayName);
    m_session.m_selection.SelectController(made, 1);
    return displayName;
}

// The result belongs to the caller and is not yet in the switcher list; null means that none could
// be made, and then no .asc file is written.
std::unique_ptr<CSDevice> CSystemFiles::BuildSwitcherFromUnits(int typeCode, int inputs, int outputs,
                                                               const CString& name)
{
    std::unique_ptr<CSDevice> sw =
        MakeSwitcherFromFoundUnits(m_session.m_scan, m_host.SystemDeviceOwner(), typeCode, inputs, outputs, name);
    if (sw)
        WriteAscFile(sw.get(), name + u".asc", true);
    return sw;
}

void CSystemFiles::SyncSwitcherGlobals()
{
    g_pSwitcherGeneric = m_session.m_scan.GetSwitcher(0);
    g_pSwitcherNX470 = m_session.m_scan.GetSwitcher(1);
    g_pSwitcherNX5700 = m_session.m_scan.GetSwitcher(2);
}

HTREEITEM CSystemFiles::BuildIpSystemTree(CDeviceTreeSink* tree, int showAddresses, HTREEITEM parent)
{
    const auto& switchers = m_session.m_scan.m_arrSwitchers;
    if (!tree || switchers.size() <= STANDING_SWITCHERS)
        return nullptr;
    HTREEITEM root = tree->InsertItem(u"IP Matrix System Configuration", 0, parent);
    if (!root)
        return nullptr;
    tree->SetItemColor(root, TREE_COLOR_BLACK);
    // As in a Win32 tree view, bits 12 to 15 hold the state image index: 6 << 12 is 0x6000, image
    // 6. The mask leaves the other state bits alone.
    tree->SetItemState(root, 6u << 12, TREE_STATE_IMAGE_MASK);
    for (size_t i = STANDING_SWITCHERS; i < switchers.size(); ++i)
        if (CSDevice* system = switchers[i])
            system->AddToTree(tree, showAddresses, root);
    // Expanded last, because an item without children has nothing to expand.
    tree->Expand(root, true);
    return root;
}

void CSystemFiles::ApplyVideoWallLayouts()
{
    CSDevice* switcher = m_session.m_scan.GetSwitcher(1);
    if (!switcher || m_session.m_scan.m_pSelectedController != switcher)
        return;
    // The layouts go through the guarded route, which drops every command of
    // a switcher with no live link: the user is told instead.
    bool anyWall = false;
    for (const auto& wall : switcher->VideoWalls)
        anyWall = anyWall || wall;
    // The walls are tested first, so a user without any wall is not told about a missing link.
    if (!anyWall || !switcher->Link().CommandRouteReadyOrTell(CDeviceLink::LinkWrite::VideoWallLayout))
        return;
    for (const auto& wall : switcher->VideoWalls)
        if (wall)
            CSwitcherTables(*switcher).ApplyVideoWallLayout(wall.get());
}

// The leading :: is needed: inside the class the member's name hides the free function of the same
// name.
bool CSystemFiles::IsNameListed(const CString& name) { return ::IsNameListed(m_arrSystems, name); }

bool CSystemFiles::GetSwitcherIoCounts(int source, int family, int& inputs, int& outputs, int* videoWalls)
{
    return CountSystemIo(m_session.m_scan, source, family, inputs, outputs, videoWalls);
}

// Numbers run up to 99 and then start again at 1. m_nSeqCurrent keeps the one last handed out.
int CSystemFiles::TakeSequenceNumber()
{
    m_nSeqCurrent = m_nSeqNext;
    m_nSeqNext = m_nSeqNext >= 99 ? 1 : m_nSeqNext + 1;
    return m_nSeqCurrent;
}
