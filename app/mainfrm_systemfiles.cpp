// The frame's AV-over-IP system files: the list of systems in the switchers
// folder, opening one as the current system, saving it, and the advanced
// switcher configuration file.
//
// System names come from folder listings and from the user. A name is only
// opened when the last listing holds it, and only ever as one plain file name
// inside the switchers folder (device/switchfile.h).
#include <memory>

#include "app/mainfrm.h"
#include "common/devicemodels.h"
#include "common/programfolders.h"
#include "common/strutil.h"
#include "device/advancedconfigfile.h"
#include "device/csdevice.h"
#include "device/switchfile.h"
#include "dialogs/dialogshowerrors.h"
#include "dialogs/newsystemdialogs.h"
#include "platform/files.h"
#include "platform/modal.h"
#include "scan/setupowners.h"
#include "scan/systemduplicates.h"

namespace {

// Entries 0..2 of the switcher list are the standing switchers; 3 is the
// current system.
constexpr size_t STANDING_SWITCHERS = 3;
constexpr const char16_t* PREFIX_4K = u"(4K) ";

// The open dialog's view of the frame's system list.
class SystemListOwner : public CSystemDialogOwner {
public:
    explicit SystemListOwner(const std::vector<CString>& names) : m_names(names) {}
    bool IsNameListed(const CString& name) override { return ::IsNameListed(m_names, name); }
    std::vector<CString> GetSystemNames() override { return m_names; }
    // The open dialog asks for no counts.
    bool GetSwitcherIoCounts(int, int, int&, int&, int*) override { return false; }

private:
    const std::vector<CString>& m_names;
};

class WaitCursor {
public:
    explicit WaitCursor(CFrameScanHost& host) : m_host(host) { m_host.BeginWaitCursor(); }
    ~WaitCursor() { m_host.EndWaitCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    CFrameScanHost& m_host;
};

bool HoldsEntry(const CSDevice& device, const IODeviceInfo* entry)
{
    for (const auto* rows : {&device.Inputs, &device.Outputs})
        for (const auto& row : *rows)
            if (row.get() == entry)
                return true;
    return false;
}

}  // namespace

bool CMainFrame::ListFolderFiles(const CString& folder)
{
    if (!platform::IsFolderReadable(folder))
        return false;
    m_arrFolderFiles = platform::ListFolder(folder, u"*", platform::ListKind::Folders);
    m_arrSwitchFiles = platform::ListFolder(folder, u"*", platform::ListKind::Files);
    return true;
}

bool CMainFrame::LoadSwitchFiles()
{
    if (!ListFolderFiles(ProgramFolders().SwitchersFolder))
        return false;
    m_arrSystems.clear();
    for (const CString& file : m_arrSwitchFiles) {
        const CString stem = file.Left(file.GetLength() - 4);
        if (IsSystemFileName(file, false))
            m_arrSystems.push_back(stem);
        else if (IsSystemFileName(file, true))
            m_arrSystems.push_back(PREFIX_4K + stem);
    }
    return !m_arrSystems.empty();
}

bool CMainFrame::IsSystemFileName(const CString& file, bool fourK)
{
    if (file.GetLength() <= 4)
        return false;  // no name before the extension
    const CString extension = file.Right(4);
    return fourK ? CompareExact(extension, u".zsw") || CompareExact(extension, u".ZSW")
                 : CompareExact(extension, u".swt") || CompareExact(extension, u".SWT");
}

CString CMainFrame::ListedSystemFile(const CString& displayName) const
{
    if (displayName.IsEmpty())
        return CString();
    // The name a system's file is opened by, found among the listed system
    // files without regard to case as the folder's owners expect (a listed
    // "Test.SWT" opens as "Test"); an exact match wins.
    const bool fourK = CompareExact(displayName.Left(5), PREFIX_4K);
    const CString wanted = fourK ? displayName.Mid(5) + u".zsw" : displayName + u".swt";
    CString found;
    for (const CString& file : m_arrSwitchFiles) {
        if (!IsSystemFileName(file, fourK))
            continue;
        if (CompareExact(file, wanted)) {
            found = file;
            break;
        }
        if (found.IsEmpty() && file.CompareNoCase(wanted) == 0)
            found = file;
    }
    return IsPlainFileName(found) ? found : CString();
}

void CMainFrame::RemoveUserSystems()
{
    ShowObjectProperties(0, nullptr);
    CScanContext& scan = m_session.m_scan;
    bool controllerGone = false;
    while (scan.m_arrSwitchers.size() > STANDING_SWITCHERS) {
        std::unique_ptr<CSDevice> system(scan.m_arrSwitchers.back());
        scan.m_arrSwitchers.pop_back();
        if (!system)
            continue;
        controllerGone = controllerGone || scan.m_pSelectedController == system.get();
        scan.ForgetDevice(system.get());
        if (HoldsEntry(*system, scan.m_pSelectedObject))
            scan.m_pSelectedObject = nullptr;
    }
    if (controllerGone)
        m_scanHost.LoadDeviceTemplate(nullptr);
    ResetIoLinkMode();
}

bool CMainFrame::LoadSwitchFile(const CString& displayName)
{
    WaitCursor wait(m_scanHost);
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
    system->SetOwnerFrame(DeviceOwner());
    system->DeviceType = type;
    system->ModelName = DeviceModelName(type);
    if (!system->ReadSwitchFile(fileName))
        return false;
    RemoveUserSystems();
    m_session.m_scan.m_arrSwitchers.push_back(system.release());
    return true;
}

CString CMainFrame::OnOpenSystemFile()
{
    if (!m_session.m_singleConn.ConfirmSaveProject())
        return CString();
    SystemListOwner owner(m_arrSystems);
    CDialogOpenSwitcher dlg(this);
    dlg.m_pFrame = &owner;
    dlg.m_nShow4k = (m_nSysFileKind & 1) ? 1 : 0;
    dlg.m_nShowOther = (m_nSysFileKind & 2) ? 1 : 0;
    if (dlg.DoModal() != IDOK)
        return CString();
    m_nSysFileKind = (dlg.m_nShow4k ? 1 : 0) | (dlg.m_nShowOther ? 2 : 0);
    // A system that could not be opened leaves the current one, and the
    // pane's name of it, as they were.
    const bool opened = LoadSwitchFile(dlg.m_strSystemName);
    if (opened || dlg.m_strSystemName.IsEmpty())
        m_wndIpSystemView.m_strSystemName = dlg.m_strSystemName;

    CSDevice* system = m_session.m_scan.GetSwitcher(static_cast<int>(STANDING_SWITCHERS));
    if (opened && system) {
        m_session.m_selection.SelectController(system, 1);
        int count = 0;
        const CString report = system->CheckIoDuplicates(count);
        if (count > 0) {
            m_session.m_netScan.SetDuplicateErrorText(report);
            CDialogShowErrors errors(this);
            errors.m_strErrors = report;
            errors.DoModal();
        } else {
            m_session.m_netScan.SetDuplicateErrorText(CString());
        }
    }
    m_wndIpSystemView.RefreshTree(0);
    return CString();
}

bool CMainFrame::SaveSystemAsc(const CString& fileName)
{
    CSDevice* system = m_session.m_scan.GetSwitcher(static_cast<int>(STANDING_SWITCHERS));
    if (!system)
        return false;
    CString name = fileName;
    if (name.IsEmpty()) {
        name = system->SwitchFilePath;
    } else {
        // A name for the system and an extension of four characters after it.
        if (!IsPlainFileName(name) || name.GetLength() <= 4) {
            MessageBox(u"\"" + name + u"\" is not a valid switch file name.", u"Error", MB_OK | MB_ICONERROR);
            return false;
        }
        system->NewDeviceName = name.Left(name.GetLength() - 4);
        system->DeviceName = system->NewDeviceName;
    }
    WaitCursor wait(m_scanHost);
    if (!system->WriteSwitchFile(name))
        return false;
    WriteAscFile(system, name.Left(name.GetLength() - 4) + u".asc", false);
    return true;
}

void CMainFrame::WriteAscFile(CSDevice* switcher, const CString& fileName, bool relink)
{
    const CString& folder = ProgramFolders().SwitchersFolder;
    const AscWriteResult result = WriteAscFileTo(switcher, m_session.m_scan.m_arrEncoders,
                                                 m_session.m_scan.m_arrDecoders, folder, fileName, relink);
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

int CMainFrame::TakeSequenceNumber()
{
    m_nSeqCurrent = m_nSeqNext;
    m_nSeqNext = m_nSeqNext >= 99 ? 1 : m_nSeqNext + 1;
    return m_nSeqCurrent;
}

