// The commands that open the AV-over-IP configuration tool (247, 248, 249) and
// the System Editor (269): what runs around the two dialogs, the choice of the
// switch file, the files copied into the switchers folder, the check mark of
// the running command and the network scan that follows; and the firmware
// prompts of the procedures the two dialogs run.
#include "app/configtoolcommands.h"

#include <filesystem>
#include <memory>
#include <system_error>

#include "app/framecommands.h"
#include "app/framelayouts.h"
#include "device/devicefirmware.h"
#include "device/neighbours/deviceui.h"
#include "gui/view/childview.h"
#include "scan/scansession.h"
#include "scan/systemfiles.h"
#include "common/devicemodels.h"
#include "common/filenames.h"
#include "common/programfolders.h"
#include "device/csdevice.h"
#include "device/firmwareloading.h"
#include "device/switchfile.h"
#include "dialogs/dialogallswreading.h"
#include "dialogs/dialogconfigeditor.h"
#include "dialogs/dialogconfigwizard.h"
#include "dialogs/dialogselectswedit.h"
#include "dialogs/guistepprompts.h"
#include "platform/files.h"
#include "platform/qt/cfiledialog.h"
#include "scan/switcherunits.h"

using platform::qt::CFileDialog;

namespace {

const char16_t* const kAscFilter = u"Advanced Switcher Configuration files (*.asc)|*.asc||";

SwitcherFamily FamilyOf(int typeCode)
{
    return typeCode == DEVTYPE_NX5700_SWITCHER ? SwitcherFamily::Nx5700 : SwitcherFamily::Nx470;
}

// The name ends in ".asc" or ".ASC" (other letter cases are refused).
bool HasAscExtension(const CString& name)
{
    const CString end = name.Right(4);
    return end == u".asc" || end == u".ASC";
}

CString WithoutTrailingStar(const CString& name)
{
    return name.Right(1) == u"*" ? name.Left(name.GetLength() - 1) : name;
}

// True when both paths name one existing file.
bool IsSameFile(const CString& a, const CString& b)
{
    std::error_code ec;
    return std::filesystem::equivalent(platform::PathBytes(a), platform::PathBytes(b), ec) && !ec;
}

// A plain file name of the switchers folder that can be read.
bool CanReadSwitchFile(const CString& name)
{
    std::string data;
    return IsPlainFileName(name) && platform::ReadWholeFile(ProgramFolders().SwitchersFolder + name, data);
}

// A dialog whose template cannot be loaded ends its modal run with -1.
void ReportUnopened(const CConfigToolCommandsParts& m, const platform::qt::CDialog& dlg, INT_PTR result)
{
    if (result == -1)
        m.session.m_log.LogTimed(CString::Formatted(u"Error: dialog %d could not be opened.\r\n", static_cast<int>(dlg.GetTemplateId())));
}

// What the System Editor's choice dialog is offered, from the found units
// and the selected controller.
struct SwitchChoiceTexts {
    int family = DEVTYPE_NX470_SWITCHER;
    int inputs = 0;
    int outputs = 0;
    CString network;
    CString scanned;
};

SwitchChoiceTexts MakeSwitchChoiceTexts(const CScanContext& scan)
{
    SwitchChoiceTexts t;
    if (!scan.m_arrEncoders.empty() && scan.m_arrEncoders.front()->DeviceType == DEVTYPE_NX5700ENC)
        t.family = DEVTYPE_NX5700_SWITCHER;
    const SwitcherFamily family = FamilyOf(t.family);
    if (!scan.m_arrEncoders.empty() && !scan.m_arrDecoders.empty()) {
        for (const CSDevice* d : scan.m_arrEncoders)
            t.inputs += IsFamilyEncoder(family, d->DeviceType) ? 1 : 0;
        for (const CSDevice* d : scan.m_arrDecoders)
            t.outputs += IsFamilyDecoder(family, d->DeviceType) ? 1 : 0;
    }
    const auto switcherText = [](int inputs, int outputs) {
        return CString::Formatted(u"- AVOIP Switcher %dx%d", inputs, outputs);
    };
    if (t.inputs > 0 && t.outputs > 0)
        t.network = CString(t.family == DEVTYPE_NX470_SWITCHER ? u"New From Network NX470/370 " : u"New From Network NX5700 ") +
                    switcherText(t.inputs, t.outputs);
    else
        t.network = SELECT_SW_NO_UNITS;
    const CSDevice* controller = scan.m_pSelectedController;
    if (controller && (controller->DeviceType == DEVTYPE_NX470_SWITCHER || controller->DeviceType == DEVTYPE_NX5700_SWITCHER))
        t.scanned = CString(controller->DeviceType == DEVTYPE_NX470_SWITCHER ? u"Existing from Scanned NX470/370 "
                                                                              : u"Existing from Scanned NX5700 ") +
                    switcherText(static_cast<int>(controller->Inputs.size()), static_cast<int>(controller->Outputs.size()));
    else
        t.scanned = SELECT_SW_NO_SWITCH;
    return t;
}

// The name of a new .asc file in the switchers folder, asked for with the
// save dialog; made safe to be one file name there (and a switcher's name).
// Empty when cancelled.
CString AskNewAscFile(CConfigToolCommandsHost& f)
{
    CFileDialog dlg(FALSE, u"asc", u"", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kAscFilter, &f.Window());
    dlg.SetTitle(u"Save Scan AVOIP Matrix System Configuration As");
    dlg.SetInitialDir(ProgramFolders().SwitchersFolder);
    if (dlg.DoModal() != IDOK)
        return CString();
    return SanitizeFileName(dlg.GetFileName());
}

// Choice 1: an .asc file anywhere, copied into the switchers folder unless it
// is the copy there already. The name of the file there, empty when refused.
CString BrowseAscFile(CConfigToolCommandsHost& f, const CConfigToolCommandsParts& m)
{
    CFileDialog dlg(TRUE, u"asc", u"", OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST, kAscFilter, &f.Window());
    dlg.SetTitle(u"Select Advanced Switcher Configuration file");
    if (dlg.DoModal() != IDOK)
        return CString();
    const CString path = dlg.GetPathName();
    const CString name = dlg.GetFileName();
    if (!HasAscExtension(name) || !IsPlainFileName(name)) {
        AfxMessageBox(u"Wrong file selected! Please select Advanced Switcher Configuration file.", MB_OK);
        return CString();
    }
    const CString target = ProgramFolders().SwitchersFolder + name;
    if (path == target || IsSameFile(path, target))
        return name;
    std::string data;
    if (!platform::ReadWholeFile(path, data)) {
        const CString message = u"Can not Open Configuration File \"" + name + u"\".";
        m.session.m_log.LogTimed(message);
        AfxMessageBox(message, MB_OK);
        return CString();
    }
    if (!platform::CreateFolders(ProgramFolders().SwitchersFolder) || !platform::WriteWholeFile(target, data)) {
        MessageBox(u"The file '" + target + u"' can't be written:\n" + CString::FromUtf8(platform::LastFileError()), u"Error",
                   MB_OK | MB_ICONERROR);
        return CString();
    }
    return name;
}

// Steps 2 and 3 of the System Editor: the switch file to edit, made or
// copied into the switchers folder; false when the command stops.
bool ChooseSwitchFile(CConfigToolCommandsHost& f, const CConfigToolCommandsParts& m, CConfigToolCommands& tool, int& family)
{
    CScanContext& scan = m.session.m_scan;
    const SwitchChoiceTexts texts = MakeSwitchChoiceTexts(scan);
    family = texts.family;

    CDialogSelectSwEdit dlg(&f.Window());
    dlg.m_strNetworkText = texts.network;
    dlg.m_strSwitchText = texts.scanned;
    dlg.m_strLastFile = tool.m_strLastSwEditFile;
    dlg.m_bCollectInfo = tool.m_bCollectDeviceInfo;
    if (dlg.DoModal() != IDOK)
        return false;
    tool.m_bCollectDeviceInfo = dlg.m_bCollectInfo;

    switch (dlg.m_nFileChoice) {
    case CDialogSelectSwEdit::COLLECT_FROM_SCANNED: {
        CSDevice* controller = scan.m_pSelectedController;
        if (texts.scanned == SELECT_SW_NO_SWITCH || !controller)
            return false;
        const CString name = AskNewAscFile(f);
        if (name.IsEmpty())
            return false;
        const CString switchName = name.Left(name.GetLength() - 4);
        controller->NewDeviceName = switchName;
        controller->DeviceName = switchName;
        m.systemFiles.WriteAscFile(controller, name, true);
        tool.m_strLastSwEditFile = name;
        return true;
    }
    case CDialogSelectSwEdit::LAST_USED_FILE:
        if (CanReadSwitchFile(tool.m_strLastSwEditFile))
            return true;
        [[fallthrough]];  // gone since: browse for one
    case CDialogSelectSwEdit::BROWSE_FILE: {
        const CString name = BrowseAscFile(f, m);
        if (name.IsEmpty())
            return false;
        tool.m_strLastSwEditFile = name;
        return true;
    }
    case CDialogSelectSwEdit::NEW_FROM_NETWORK: {
        if (texts.network == SELECT_SW_NO_UNITS)
            return false;
        const CString name = AskNewAscFile(f);
        if (name.IsEmpty())
            return false;
        const int dot = name.ReverseFind(u'.');
        const CString base = dot > 0 ? name.Left(dot) : name;
        if (!m.systemFiles.BuildSwitcherFromUnits(family, texts.inputs, texts.outputs, base))
            return false;
        tool.m_strLastSwEditFile = base + u".asc";  // the file the builder wrote
        return true;
    }
    default:
        return false;
    }
}

// Step 6: every unit of the family reads its switch data before the editor opens.
void CollectUnitsSwitchData(CConfigToolCommandsHost& f, const CConfigToolCommandsParts& m, CConfigToolCommands& tool, int family)
{
    delete tool.m_pAllSwReadingDlg.data();
    auto* reading = new CDialogAllSwReading(&f.Window());
    tool.m_pAllSwReadingDlg = reading;
    reading->m_pLog = &m.session.m_log;
    reading->m_strSwitchName = tool.m_strLastSwEditFile.Left(tool.m_strLastSwEditFile.GetLength() - 4);
    reading->m_arrUnits.clear();
    const SwitcherFamily kind = FamilyOf(family);
    for (CSDevice* d : m.session.m_scan.m_arrEncoders)
        if (IsFamilyEncoder(kind, d->DeviceType))
            reading->m_arrUnits.push_back(d);
    for (CSDevice* d : m.session.m_scan.m_arrDecoders)
        if (IsFamilyDecoder(kind, d->DeviceType))
            reading->m_arrUnits.push_back(d);
    if (!reading->m_arrUnits.empty())
        reading->DoModal();
    delete reading;
}

// Steps 2 to 7 of the System Editor; true when the editor ended with OK.
bool RunSystemEditor(CConfigToolCommandsHost& f, const CConfigToolCommandsParts& m, CConfigToolCommands& tool)
{
    int family = DEVTYPE_NX470_SWITCHER;
    if (!ChooseSwitchFile(f, m, tool, family))
        return false;

    delete tool.m_pConfigEditorDlg.data();
    auto* editor = new CDialogConfigEditor(&f.Window());
    tool.m_pConfigEditorDlg = editor;
    editor->m_roles = tool.EditorRoles();
    editor->m_strFileName = tool.m_strLastSwEditFile;
    // A name that is not one plain file name (an edited settings file) reads nothing.
    if (!IsPlainFileName(tool.m_strLastSwEditFile) ||
        !editor->ReadConfigFile(ProgramFolders().SwitchersFolder + tool.m_strLastSwEditFile))
        return false;  // the editor stays until the next System Editor command
    family = editor->m_nFamily == 1 ? DEVTYPE_NX470_SWITCHER : DEVTYPE_NX5700_SWITCHER;

    if (tool.m_bCollectDeviceInfo > 0)
        CollectUnitsSwitchData(f, m, tool, family);

    const INT_PTR result = editor->DoModal();
    ReportUnopened(m, *editor, result);
    tool.m_strLastSwEditFile = WithoutTrailingStar(editor->m_strFileName);
    delete editor;
    return result == IDOK;
}

// The unit as the firmware prompts see it.
class UnitFirmwareStep : public CFirmwareStepDevice {
public:
    explicit UnitFirmwareStep(CSDevice& unit) : d(unit) {}
    int GetDeviceType() const override { return d.DeviceType; }
    int GetHardwareVariant() const override { return UnitHardwareVariant(d); }
    CString GetFirmwareFile() const override { return d.FirmwareFile; }
    CString GetFirmwareVersion() const override { return d.FirmwareVersion; }
    CString GetFirmwareRelease() const override { return d.FirmwareRelease; }
    void SelectFirmwareFile(const CString& path) override { CDeviceFirmware(d).SelectFirmwareFile(path); }
    void DownloadFirmwareDescriptor(int flag) override { CDeviceFirmware(d).DownloadFirmwareDescriptor(flag); }

private:
    CSDevice& d;
};

}  // namespace

// ---------------------------------------------------------------------------
// Configuration tool

CConfigToolCommands::CConfigToolCommands(CConfigToolCommandsHost& host, const CConfigToolCommandsParts& parts)
    : m_rescanAfterConfig([&session = parts.session] { session.m_netScan.OnNetworkScan(); }), m_host(host), m(parts)
{
}

void CConfigToolCommands::OnEasyWizard() { RunConfigTool(ID_EASY_WIZARD, m_nConfigToolMode, true); }

void CConfigToolCommands::OnBuildViaUsb() { RunConfigTool(ID_BUILD_VIA_USB, 0, true); }

void CConfigToolCommands::OnBuildAndVerify() { RunConfigTool(ID_BUILD_AND_VERIFY, 1, false); }

void CConfigToolCommands::RunConfigTool(UINT id, int mode, bool rescan)
{
    if (!m.session.m_singleConn.ConfirmSaveProject())
        return;
    m.layouts.OnProjectLayout(2);
    m_host.CheckCommand(id, true);

    delete m_pConfigToolDlg.data();
    auto* tool = new CDialogConfigWizard(&m_host.Window());
    m_pConfigToolDlg = tool;
    tool->m_roles = WizardRoles();
    tool->m_strExistingFile = m_strLastConfigFile;
    tool->m_nProcedureMode = mode;
    const INT_PTR result = tool->DoModal();
    ReportUnopened(m, *tool, result);
    m_strLastConfigFile = tool->m_strExistingFile;
    m_nConfigToolMode = tool->m_nProcedureMode;
    delete tool;

    m_host.CheckCommand(id, false);
    if (rescan && result == IDOK)
        m_rescanAfterConfig();
}

// ---------------------------------------------------------------------------
// System Editor

void CConfigToolCommands::OnSystemEditor()
{
    if (!m.session.m_singleConn.ConfirmSaveProject())
        return;
    m.layouts.OnProjectLayout(2);
    m_host.CheckCommand(ID_SYSTEM_EDITOR, true);
    const bool rescan = RunSystemEditor(m_host, m, *this);
    m_host.CheckCommand(ID_SYSTEM_EDITOR, false);
    if (rescan)
        m_rescanAfterConfig();
}

void CConfigToolCommands::StartWizardTimer()
{
    if (m_pConfigToolDlg)
        m.canvas.StartElementTimer(nullptr, 0.1, static_cast<int>(TIMER_KEY_EMPTY_STEP));
}

void CConfigToolCommands::StartEditorTimer()
{
    if (m_pConfigEditorDlg)
        m.canvas.StartElementTimer(nullptr, 0.1, static_cast<int>(TIMER_KEY_EMPTY_STEP));
}

CConfigWizardRoles CConfigToolCommands::WizardRoles()
{
    return {.pFrame = &m.frame, .pSelection = &m.session.m_selection, .pTimer = this, .pScan = &m.session.m_scan};
}

CConfigEditorRoles CConfigToolCommands::EditorRoles()
{
    return {.pFrame = &m.frame, .pSelection = &m.session.m_selection, .pTimer = this};
}

void CConfigToolCommands::CloseDialogs()
{
    delete m_pConfigToolDlg.data();
    delete m_pConfigEditorDlg.data();
}

// ---------------------------------------------------------------------------
// Firmware prompts of the procedures

int CConfigToolCommands::RunFirmwarePrompt(const FirmwarePromptRequest& request, CSDevice* device, int& applyForAll)
{
    applyForAll = 0;
    std::unique_ptr<UnitFirmwareStep> step;
    if (device)
        step = std::make_unique<UnitFirmwareStep>(*device);
    std::unique_ptr<CFirmwarePromptDlg> dlg;
    if (request.kind == FirmwarePromptRequest::UPDATE_REQUEST) {
        auto second = std::make_unique<CDialogFWGUIStep2>(&m_host.Window());
        if (device)
            second->m_strRelease = device->FirmwareRelease;
        second->m_nButtons = 1;  // "Update FW" and "Skip Update"
        dlg = std::move(second);
    } else {
        dlg = std::make_unique<CDialogFWGUIStep>(&m_host.Window());
        dlg->m_nButtons = 7;  // "Update FW", "Skip" and "Cancel"
    }
    dlg->m_pDevice = step.get();
    if (device)
        dlg->m_strUnit = UnitPromptText(device->DeviceName, device->MainIPAddress);
    dlg->m_strCaption = request.caption;
    dlg->m_strLine1 = request.lines[0];
    dlg->m_strLine2 = request.lines[1];
    dlg->m_strLine3 = request.lines[2];
    if (dlg->DoModal() != IDOK)
        return STEP_PROMPT_CANCEL;
    if (dlg->m_nResult == 1)
        return STEP_PROMPT_SKIP;
    applyForAll = dlg->m_nApplyForAll;
    return STEP_PROMPT_CONTINUE;
}
