// The configuration tool's plan in its advanced switcher configuration file
// (.asc in the switchers folder): "Import System", "Save Changes", and the
// read and write that start-up and the procedure use as well.
#include <utility>
#include <vector>

#include "common/filenames.h"
#include "common/programfolders.h"
#include "common/strutil.h"
#include "device/advancedconfigfile.h"
#include "device/csdevice.h"
#include "device/deviceconfigfile.h"
#include "device/switcherplan.h"
#include "device/switcherrecords.h"
#include "device/switchfile.h"
#include "dialogs/configtables.h"
#include "dialogs/dialogconfigwizard.h"
#include "platform/files.h"
#include "platform/modal.h"
#include "platform/qt/cfiledialog.h"

namespace {

// Moves a plan between the dialog's tables and an .asc file. An import runs from the file box
// through ReadConfigFile, which has the text read and parsed into local device records, has them
// sorted into inputs, outputs, walls and a switcher, and takes them into the members after both
// steps succeed. A save goes the other way: WriteConfigFile rebuilds the switcher record from the
// tables and writes the whole document. Both sides share m_strExistingFile, the name that
// PlanFileName prefers, so it has to change together with the plan it stands for.
constexpr int IDC_CW_FAMILY = 2979;

const char16_t kWrongFileMessage[] = u"Wrong file selected! Please select Advanced Switcher Configuration file.";

// Exactly ".asc" or ".ASC": other letter cases are not taken.
bool HasAscExtension(const CString& name)
{
    const CString end = name.Right(4);
    return CompareExact(end, u".asc") || CompareExact(end, u".ASC");
}

// What a refused read tells: the log line and the message box it gets.
struct ReadRefusal {
    // ReadConfigFile takes an empty text as success, so each failing path has to fill it.
    CString text;
    // Cleared for content that TakePlanFileDevices refuses, which gets a message box but no log
    // line.
    bool logged = true;
    bool shown = true;
};

// The file's devices, or why it cannot be read.
bool ReadPlanDevices(const CString& path, const CString& name, CDeviceSessionRoles* frame,
                     std::vector<std::unique_ptr<CSDevice>>& devices, ReadRefusal& refusal)
{
    const CString quoted = u"\"" + name + u"\"";
    // With no slash in the path the search gives -1, so the folder part is empty and the whole
    // path is taken as the name.
    const int slash = path.ReverseFind(u'/');
    std::string text;
    // The size limit goes into the read itself, so an oversized file is refused before any
    // parsing.
    switch (ReadFolderFile(path.Left(slash + 1), path.Mid(slash + 1), static_cast<size_t>(ASC_FILE_MAX_BYTES), text)) {
    case FolderFileRead::Ok:
        break;
    case FolderFileRead::TooLarge:
        refusal.text = u"Configuration file " + quoted + u" is too large.";
        return false;
    case FolderFileRead::BadName:
    case FolderFileRead::CannotOpen:
        refusal.text = u"Can not Open Configuration File " + quoted + u".";
        return false;
    }
    switch (ReadDeviceConfigDocument(text, devices, frame).status) {
    case ConfigDocumentStatus::Ok:
        return true;
    case ConfigDocumentStatus::NotJson:
        refusal.text = u"Unknown format of Configuration file " + quoted + u".";
        // Text that is not JSON is written to the log but raises no message box, unlike the other
        // refusals here.
        refusal.shown = false;
        return false;
    case ConfigDocumentStatus::CannotOpen:
        refusal.text = u"Can not Open Configuration File " + quoted + u".";
        return false;
    case ConfigDocumentStatus::WrongFormat:
        break;
    }
    // Reached by the WrongFormat case alone, since the other cases have returned.
    refusal.text = u"Configuration file " + quoted + u" does not have Devices.";
    return false;
}

}  // namespace

// Replaces the plan as a whole or not at all: everything is gathered in locals first, and the
// members are touched after the last check. Returns false on a refusal, with the lists redrawn
// from the old plan.
bool CDialogConfigWizard::ReadConfigFile(const CString& path, const CString& fileName)
{
    // An empty name falls back to the last part of the path, so "switchers/hall.asc" is reported
    // as "hall.asc".
    const CString name = fileName.IsEmpty() ? path.Mid(path.ReverseFind(u'/') + 1) : fileName;
    std::vector<std::unique_ptr<CSDevice>> devices;
    SwitcherPlanContent content;
    ReadRefusal refusal;
    if (!m_roles.pFrame) {
        // The log is reached through the frame, so without one the refusal stays silent and just
        // the return value tells of it.
        refusal.logged = refusal.shown = false;
    } else if (ReadPlanDevices(path, name, (m_roles.pFrame ? m_roles.pFrame->DeviceOwner() : nullptr), devices, refusal)) {
        // The returned text is empty when the devices make a usable plan; otherwise it is the
        // message to show.
        refusal.text = TakePlanFileDevices(devices, name, content);
        refusal.logged = false;
    }
    if (!m_roles.pFrame || !refusal.text.IsEmpty()) {
        // The plan stays as it was.
        if (refusal.logged)
            m_roles.pFrame->DeviceOwner()->Log().LogTimed(refusal.text);
        if (refusal.shown)
            AfxMessageBox(refusal.text, MB_OK);
        RefreshLists();
        return false;
    }

    // The three tables are emptied over their full length, because the new plan may have fewer
    // rows than the old one and would leave old records behind its end.
    for (auto& row : m_arrInputs)
        row.reset();
    for (auto& row : m_arrOutputs)
        row.reset();
    for (auto& wall : m_arrVideoWalls)
        wall.reset();
    m_pSwitcher = std::move(content.switcher);
    // The family counts from 1 and the list box from 0, so family 3 selects entry 2. A file that
    // gives no family leaves the current choice.
    if (content.family > 0) {
        m_nFamily = content.family;
        if (GetDlgItem(IDC_CW_FAMILY))
            ItemSetCurSel(IDC_CW_FAMILY, m_nFamily - 1);
    }
    // Without a switcher record in the file the typed name stays.
    if (m_pSwitcher)
        m_strSwitchName = m_pSwitcher->DeviceName;
    // The references tie each side to its own members, so one loop fills inputs and outputs by the
    // same rule.
    const struct {
        WizardTable table;
        std::vector<std::unique_ptr<CSDevice>>& from;
        std::array<std::unique_ptr<CSDevice>, WIZARD_TABLE_SIZE>& to;
        int& count;
        int& startId;
        CString& startIp;
    } sides[] = {{WIZARD_INPUTS, content.inputs, m_arrInputs, m_nInputs, m_nStartInputId, m_strStartInputIp},
                 {WIZARD_OUTPUTS, content.outputs, m_arrOutputs, m_nOutputs, m_nStartOutputId, m_strStartOutputIp}};
    for (const auto& side : sides) {
        // This count indexes the fixed arrays below, so the content may hold at most
        // WIZARD_TABLE_SIZE devices for a side.
        side.count = static_cast<int>(side.from.size());
        for (int i = 0; i < side.count; ++i) {
            side.to[static_cast<size_t>(i)] = std::move(side.from[static_cast<size_t>(i)]);
            m_nChecked[side.table][i] = 1;
            m_nRowState[side.table][i] = WIZARD_ROW_NONE;
        }
        // The start boxes follow the first row of the file. A side without devices keeps its
        // former start ID and address.
        if (side.count > 0) {
            side.startId = side.to[0]->SystemID;
            side.startIp = side.to[0]->MainIPAddress;
        }
    }
    m_nVideoWalls = static_cast<int>(content.walls.size());
    for (int w = 0; w < m_nVideoWalls; ++w) {
        m_arrVideoWalls[static_cast<size_t>(w)] = std::move(content.walls[static_cast<size_t>(w)]);
        m_nChecked[WIZARD_WALLS][w] = 1;
        m_nRowState[WIZARD_WALLS][w] = WIZARD_ROW_NONE;
    }
    RefreshLists();
    return true;
}

// Rebuilds the switcher record before writing, and the former record is destroyed even if the
// write then fails. A unit must therefore not keep its SwitcherLink across this call;
// RecordEndedUnit clears it for that reason.
bool CDialogConfigWizard::WriteConfigFile(const CString& fileName)
{
    const SwitcherPlanTables plan = PlanTablesOf(*this, m_nStartInputId);
    m_pSwitcher = MakePlanSwitcher(plan, (m_roles.pFrame ? m_roles.pFrame->DeviceOwner() : nullptr));

    // A name from a file or a typed switcher name lands in the switchers
    // folder and nowhere else.
    const CString folder = ProgramFolders().SwitchersFolder;
    const CString path = folder + SanitizeFileName(fileName);
    // The folder comes first, as it may not exist yet; if it cannot be made, the write is not
    // tried and the same message covers both.
    if (platform::CreateFolders(folder) &&
        platform::WriteWholeFile(path, WriteDeviceConfigDocument(PlanFileDevices(*m_pSwitcher, plan), true)))
        return true;
    const CString message = u"Can not write Configuration File \"" + path + u"\".";
    if (m_roles.pFrame)
        m_roles.pFrame->DeviceOwner()->Log().LogTimed(message);
    AfxMessageBox(message, MB_OK);
    return false;
}

// A name already tied to the plan wins even after the switcher name was edited. Otherwise a
// switcher called Hall gives "Hall.asc", cleaned because the name is typed by the user.
CString CDialogConfigWizard::PlanFileName() const
{
    if (!m_strExistingFile.IsEmpty())
        return m_strExistingFile;
    return SanitizeFileName(m_strSwitchName) + u".asc";
}

void CDialogConfigWizard::OnImportSystem()
{
    if (!m_roles.pFrame)
        return;
    platform::qt::CFileDialog dlg(TRUE, u".asc", CString(), OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST,
                                  u"Advanced Switcher Configuration files (*.asc)|*.asc||", this);
    dlg.SetTitle(u"Select Advanced Switcher Configuration file");
    if (dlg.DoModal() != IDOK)
        return;
    const CString name = dlg.GetFileName();
    // The box's filter does not bind a typed name, so the ending is checked again, and the name
    // must be a plain one without folders.
    if (!HasAscExtension(name) || !IsPlainFileName(name)) {
        AfxMessageBox(kWrongFileMessage, MB_OK);
        return;
    }
    // The path names the file only once the plan is the file's: a refused
    // file must not be overwritten with the old plan by the next save.
    if (!ReadConfigFile(dlg.GetPathName(), name))
        return;
    m_strExistingFile = name;
    UpdateData(FALSE);
}

void CDialogConfigWizard::OnSaveChanges()
{
    const CString folder = ProgramFolders().SwitchersFolder;
    platform::qt::CFileDialog dlg(FALSE, u".asc", CString(), OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY,
                                  u"Advanced Switcher Configuration file (*.asc)|*.asc||", this);
    dlg.SetTitle(u"Save Advanced Switcher Configuration file As");
    dlg.SetInitialDir(folder);
    if (dlg.DoModal() != IDOK)
        return;
    // From here on just the cleaned name counts; the folder picked in the box is dropped.
    const CString name = SanitizeFileName(dlg.GetFileName());
    // The file always goes into the switchers folder: one chosen elsewhere
    // would replace a file there that the dialog never asked about.
    if (!CompareExact(dlg.GetPathName(), folder + name) && platform::FileExists(folder + name) &&
        AfxMessageBox(name + u" already exists.\nDo you want to replace it?", MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        return;
    // The comparison is exact, so "hall.asc" after "Hall.asc" counts as a new name.
    const bool renamed = !CompareExact(name, m_strExistingFile);
    if (renamed)
        m_strExistingFile = name;
    UpdateData(FALSE);
    // The chosen name stays in force even when the write fails. The placeholder addresses are
    // renewed after a successful save under a new name.
    if (!WriteConfigFile(m_strExistingFile) || !renamed)
        return;
    SetPlaceholderMacs();
    RefreshLists();
}
