/*
 * Binds one scanned unit's record to the settings rows, stages edits in the record's edited copy
 * and turns them into queued commands. ShowRecord stores the unit, edited copy, counters and frame
 * that the other methods work on, and ForgetRecord drops all of them but the frame. Each edit is
 * judged by CheckModified, which drives the Update buttons; UpdateSettings then collects the
 * settings, relinks the switcher where needed and queues the write. Firmware paths are remembered
 * per unit and checked again before an upload. Commands test IsReady first, because the pointers
 * are null until a unit is shown.
 */
#include "ui/panels/nx2800panel.h"

#include <QCheckBox>
#include <QLineEdit>

#include <algorithm>
#include <vector>

#include "common/addresshelpers.h"
#include "common/strutil.h"
#include "device/csdevice.h"
#include "device/neighbours/devicesessionroles.h"
#include "device/neighbours/deviceui.h"
#include "dialogs/upgradedialog.h"
#include "platform/modal.h"
#include "platform/qt/cfiledialog.h"
#include "platform/qt/qtconvert.h"

using platform::qt::CXTPTaskPanelGroup;
using platform::qt::ToQString;

namespace {

const char16_t* const WrongFileCaption = u"Wrong Selected File.";
const char16_t* const NoFileCaption = u"No Selected File.";

constexpr DeviceNumber UnitText(CString ScannedUnitCommon::*member) { return {.unitText = member}; }
constexpr DeviceNumber EditedText(CString ScannedUnitReported::*member) { return {.editedText = member}; }

// The group ID goes out in two bytes. A negative number typed into it is not
// taken (the edited ID is shown again).
constexpr PanelField GroupIdRow = WithOptions(
    WrittenAs(OnRecord({NX2800_GROUP_ID_ID, u"Group ID:", PanelFieldKind::Number, nullptr, nullptr, nullptr, nullptr,
                        0xFFFF},
                       {.unitNumber = &ScannedUnitCommon::Id}, {.editedNumber = &ScannedUnitReported::RepId}),
              McSetting::GroupId),
    FIELD_NUMBER_KEEPS_EDITED);

}  // namespace

// The settings rows of both panels: the unit's reported member, its edited
// copy in the record's Reported part. All are staged until Update, which
// writes them as their McSetting.
const PanelField CNx2800Panel::Rows[] = {
    OnRecord(PanelFields::Name, UnitText(&ScannedUnitCommon::Name), EditedText(&ScannedUnitReported::RepName)),
    GroupIdRow,
    OnRecord(PanelFields::Mac, UnitText(&ScannedUnitCommon::MacAddr), EditedText(&ScannedUnitReported::RepMacAddr)),
    OnRecord(PanelFields::Ip, UnitText(&ScannedUnitCommon::IpAddr), EditedText(&ScannedUnitReported::RepIpAddr)),
    OnRecord(PanelFields::Mask, UnitText(&ScannedUnitCommon::IpMask), EditedText(&ScannedUnitReported::RepIpMask)),
    OnRecord(PanelFields::Gateway, UnitText(&ScannedUnitCommon::IpGateway),
             EditedText(&ScannedUnitReported::RepIpGateway)),
};

namespace {

// An id that is not in Rows yields the first row, the name, so the returned reference is valid in
// every case.
const PanelField& Row(int id)
{
    for (const PanelField& row : CNx2800Panel::Rows)
        if (row.id == id)
            return row;
    return CNx2800Panel::Rows[0];
}

}  // namespace

CNx2800Panel::CNx2800Panel(TaskPanelOwner slot, Nx2800Family family)
    : CPropPanel(slot, MacCompare::Numbers), m_family(std::move(family))
{
    TakeTaskPanelRoles(TaskPanelRolesOf(*this));
}

// The frame pointer stays, but IsReady already fails on the null unit. ShowChosenFiles has to come
// after the unit is cleared: only then does ChosenFile return empty text and blank the file
// fields. The remembered choices are kept, so showing the same unit again brings its files back.
void CNx2800Panel::ForgetRecord()
{
    m_pUnit = nullptr;
    m_pEdited = nullptr;
    m_pConnFlag = nullptr;
    m_pFileFlag = nullptr;
    SetBoundRecord(nullptr, nullptr);
    ShowChosenFiles();
}

bool CNx2800Panel::IsReady() const
{
    // ShowRecord may bind a unit without a main frame, so the unit alone is not enough. The edited
    // copy and the failure counter are not tested here, yet ReadSettings dereferences both:
    // whoever calls ShowRecord with a unit must pass them too.
    return m_pUnit && GetHost() && GetHost()->HasMainFrame() && m_pFrame;
}

// ---- building --------------------------------------------------------------------

QLineEdit* CNx2800Panel::AddInfo(CXTPTaskPanelGroup* group, const CString& caption)
{
    QLineEdit* edit = AddInfoField(group, caption, nullptr);
    // The caption doubles as the lookup key, so it must match the text ShowRecord asks for
    // exactly, colon included.
    m_info.push_back({caption, edit});
    return edit;
}

QLineEdit* CNx2800Panel::GetInfoEdit(const CString& caption) const
{
    for (const Info& i : m_info)
        if (CompareExact(i.caption, caption))
            return i.edit;
    // Null means this panel has no such line. SetInfo ignores a null field, which lets ShowRecord
    // fill the status lines without knowing which panel has them.
    return nullptr;
}

void CNx2800Panel::SetInfo(QLineEdit* edit, const CString& text)
{
    if (edit)
        edit->setText(ToQString(text));
}

void CNx2800Panel::AddIdentityRows(CXTPTaskPanelGroup* group)
{
    AddField(group, Row(PanelFields::Name.id));
    m_pGroupIdEdit = AddField(group, GroupIdRow, m_family.groupIdOptions);
    AddInfo(group, u"Firmware Version:");
}

void CNx2800Panel::AddUpdateDialog(CXTPTaskPanelGroup* group)
{
    m_wndUpdate.Create(CUpdateTaskPanelDlg::IDD, &m_wndTaskPanel);
    m_wndUpdate.m_nIndex = 0;
    m_wndUpdate.SetOwner(GetOwnerSlot(), this);
    m_wndUpdate.ShowSetTime(FALSE);
    m_wndUpdate.AddToGroup(group);
}

QLineEdit* CNx2800Panel::AddFileRow(CXTPTaskPanelGroup* group, const CString& caption, int id)
{
    // An empty caption adds no text item, only the field.
    if (!caption.IsEmpty())
        group->AddTextItem(caption);
    auto* edit = new QLineEdit(&m_wndTaskPanel);
    edit->setFrame(true);
    edit->setMinimumHeight(PANEL_CONTROL_HEIGHT);
    // The user cannot type a path; it gets here through ChooseFile or ShowChosenFiles.
    edit->setReadOnly(true);
    group->AddControlItem(edit, id);
    return edit;
}

void CNx2800Panel::AddFileDialog(CXTPTaskPanelGroup* group, CFileTaskPanelDlg& dlg, int index)
{
    dlg.Create(CFileTaskPanelDlg::IDD, &m_wndTaskPanel);
    dlg.m_nIndex = index;
    dlg.SetOwner(GetOwnerSlot(), this);
    dlg.ShowWeb(FALSE);
    dlg.AddToGroup(group);
}

void CNx2800Panel::AddNetworkGroup()
{
    CXTPTaskPanelGroup* network = AddGroup(u"Network Settings", GroupStart::Expanded);
    AddField(network, Row(PanelFields::Mac.id));
    m_pDhcpCheck = new QCheckBox(QStringLiteral("  DHCP"), &m_wndTaskPanel);
    m_pDhcpCheck->setChecked(false);
    m_pDhcpCheck->setEnabled(false);
    network->AddControlItem(m_pDhcpCheck, NX2800_DHCP_ID);
    for (int id : {PanelFields::Ip.id, PanelFields::Mask.id, PanelFields::Gateway.id})
        AddField(network, Row(id));
}

// ---- showing a unit --------------------------------------------------------------

void CNx2800Panel::ShowRecord(ScannedUnitCommon* unit, ScannedUnitReported* edited, int* connFlag, int* fileFlag,
                              CDeviceSessionRoles* frame, bool keepWithoutFrame)
{
    if (!unit || !GetHost())
        return;
    const auto keep = [&] {
        m_pUnit = unit;
        m_pEdited = edited;
        m_pConnFlag = connFlag;
        m_pFileFlag = fileFlag;
        m_pFrame = frame;
        SetBoundRecord(unit, edited);
    };
    // Without a main frame nothing is drawn. The unit is at most remembered, and IsReady keeps the
    // commands off.
    if (!GetHost()->HasMainFrame()) {
        if (keepWithoutFrame)
            keep();
        return;
    }
    SetPaneButton(PANE_BUTTON_READ, PANE_BUTTON_ENABLED);
    // Bound before any row is shown, since the steps below and the OnShowRecord override work on
    // the bound record.
    keep();

    // The name is marked before it is made editable, which whitens its background.
    ShowRow(PanelFields::Name.id);
    for (const PanelField& row : Rows)
        if (CColorEdit* edit = GetFieldEdit(row.id))
            edit->SetReadOnly(FALSE);
    SetInfo(GetInfoEdit(u"Firmware Version:"), unit->VersionFw);
    if (m_pDhcpCheck) {
        m_pDhcpCheck->setChecked(false);
        m_pDhcpCheck->setEnabled(false);
    }
    for (int id : {PanelFields::Mac.id, PanelFields::Ip.id, PanelFields::Mask.id, PanelFields::Gateway.id})
        ShowRow(id);
    // The override runs with the unit bound and the network rows filled. The file fields, group ID
    // and status lines follow it, and the modified check comes last so that it sees the finished
    // panel.
    OnShowRecord();
    ShowChosenFiles();
    ShowRow(NX2800_GROUP_ID_ID);

    // Zero is the only "off" value in these three lines; a LanSt of 2, for example, still shows
    // "Link Up".
    SetInfo(GetInfoEdit(u"LAN Status:"), unit->LanSt == 0 ? u"Link Down" : u"Link Up");
    SetInfo(GetInfoEdit(u"Video Lock:"), unit->VLock == 0 ? u"UnLock" : u"Lock");
    SetInfo(GetInfoEdit(u"HDCP:"), unit->Hdcp == 0 ? u"Off" : u"On");
    CheckModified();
}

// ---- modified check ----------------------------------------------------------------

bool CNx2800Panel::CheckModified()
{
    // Enabled even when no unit is shown, unlike the Update buttons, which are left alone in that
    // case.
    SetPaneButton(PANE_BUTTON_REWRITE, PANE_BUTTON_ENABLED);
    if (!m_pUnit)
        return false;
    // DHCP has no entry in Rows, so AnyRowChanged cannot see it and it is compared separately.
    const bool changed = AnyRowChanged() || m_pEdited->RepDhcp != m_pUnit->Dhcp;
    if (QWidget* update = m_wndUpdate.GetDlgItem(CUpdateTaskPanelDlg::IDC_UPDATE))
        update->setEnabled(changed);
    SetPaneButton(PANE_BUTTON_UPDATE, changed ? PANE_BUTTON_ENABLED : 0);
    return changed;
}

// ---- writing ---------------------------------------------------------------------

void CNx2800Panel::UpdateSettings(int mask)
{
    const bool all = mask == UPDATE_ALL;
    if (!IsReady() || !CheckFieldsBeforeWrite(all))
        return;
    // Collected before RelinkSwitcher, whose contract lets the reported MAC follow the edited one.
    // Collected afterwards, a changed MAC could look unchanged and be left out of the write.
    McChangeList listed = SettingsToWrite(all);
    const bool carried =
        listed.Has(McSetting::Mac) || listed.Has(McSetting::Name) || listed.Has(McSetting::IpAddress);
    // The switcher matters only when the MAC, name or address goes out and the unit's file flag is
    // nonzero. A group ID changed alone leaves this null and is simply queued.
    CSDevice* switcher = carried && m_pFileFlag && *m_pFileFlag != 0 ? m_pFrame->Devices().GetIpSystemSwitcher() : nullptr;
    if (switcher) {
        RelinkSwitcher(*switcher, listed.Has(McSetting::Mac));
        m_pFrame->Panes().RefreshIpSystemTree();
        // A transmitter takes the group ID of its switcher input: a differing one goes out too.
        if (IsRowChanged(NX2800_GROUP_ID_ID))
            listed.Add(McSetting::GroupId);
    }
    QueueScannedUnitWrite(*m_pFrame, m_family.encoder ? ScannedUnitSide::Transmitter : ScannedUnitSide::Receiver,
                          listed, *m_pUnit, *m_pEdited);
    SetScanRecord(ShownRecord(), m_pFrame);
    m_pFrame->Selection().RefreshDeviceTree(nullptr);
}

// Uses the frame without a test; callers check IsReady first.
void CNx2800Panel::Queue(const CString& address, int opcode, const CString& text1, const CString& text2,
                         const CString& text3)
{
    m_pFrame->IpCommands().QueueIpCommand(address, opcode, text1, text2, text3);
}

// ---- reading and rebooting -----------------------------------------------------------

void CNx2800Panel::ReadSettings(int mask)
{
    (void)mask;
    if (!IsReady())
        return;
    // Must be read before the next line resets the counter. A count of 21 is lost, 20 is not yet.
    const bool lost = *m_pConnFlag > NX2800_LOST_COUNT;
    *m_pConnFlag = m_family.readFailureStart;
    // Set before the reads are queued, so that no reply can come in ahead of the mask that awaits
    // it.
    m_pFrame->Records().SetSelectedRecordReadMasks(m_family.encoder, m_family.readAwaitedMask, 0);
    const CString address = FormatIpPlain(m_pUnit->IpAddr);
    for (const Nx2800Read& read : m_family.reads)
        Queue(address, read.opcode, CString(), CString(), read.text3);
    // Marks the reads as queued, not as answered.
    m_pEdited->SettingsRead = 1;
    if (lost)
        m_pFrame->Panes().RefreshScannedUnitViews();
}

void CNx2800Panel::OnReboot(int index)
{
    (void)index;
    // The readiness test comes first, so the prompt never touches a null unit. Any answer other
    // than 1 cancels.
    if (!IsReady() || DeviceUi().ConfirmReboot(UnitPromptText(m_pUnit->Name, m_pUnit->IpAddr)) != 1)
        return;
    Queue(FormatIpPlain(m_pUnit->IpAddr), NX2800_REBOOT);
}

// ---- MAC ------------------------------------------------------------------

bool CNx2800Panel::IsMacUsedByOtherUnit(const CString& mac) const
{
    // Records are compared by address, so the shown unit's own MAC does not count as taken. Both
    // tables are searched, because a receiver and a transmitter must not share a MAC either.
    const auto taken = [&](const ScannedUnitCommon* r) { return r && r != m_pUnit && IsSameMac(r->MacAddr, mac); };
    for (int i = 0; i < m_pFrame->Records().GetScannedTxCount(); ++i)
        if (taken(m_pFrame->Records().GetScannedTxRecord(i)))
            return true;
    for (int i = 0; i < m_pFrame->Records().GetScannedRxCount(); ++i)
        if (taken(m_pFrame->Records().GetScannedRxRecord(i)))
            return true;
    return false;
}

bool CNx2800Panel::RefusesMac(int id, const CString& mac) const
{
    // IsReady guards the search, which uses the frame unchecked. Other rows are never refused
    // here.
    return id == PanelFields::Mac.id && IsReady() && IsMacUsedByOtherUnit(mac);
}

// ---- firmware ----------------------------------------------------------------------------

bool CNx2800Panel::IsTaggedFirmwareFile(const CString& path, const CString& tag)
{
    // For "RX_fw/TX_a.bin" the last separator is at 5, so the name starts at 6 and its first three
    // characters, "TX_", fail the tag "RX_". Without a separator both searches give -1 and the
    // whole text is the name.
    const int slash = std::max(path.ReverseFind(u'/'), path.ReverseFind(u'\\'));
    return CompareExact(path.Mid(slash + 1).Left(tag.GetLength()), tag);
}

bool CNx2800Panel::AcceptFirmwareFile(const CString& path) const
{
    if (IsTaggedFirmwareFile(path, m_family.fileTag))
        return true;
    MessageBox(m_family.wrongFileText, WrongFileCaption, MB_OK | MB_ICONERROR);
    return false;
}

bool CNx2800Panel::AcceptUploadFile(const CString& path) const
{
    // A null row means the check found no reason to refuse the file.
    const UpgradeStatusRow* refusal = FindUpgradeFinalStatus(CheckUploadFile(path));
    if (!refusal)
        return true;
    MessageBox(refusal->boxText, WrongFileCaption, MB_OK | MB_ICONERROR);
    return false;
}

const CNx2800Panel::ChosenFiles* CNx2800Panel::FindChosen() const
{
    if (!m_pUnit)
        return nullptr;
    // Slot and MAC must both match, so a choice is no longer found once the record reports another
    // MAC. The returned pointer is good only until m_chosen changes.
    for (const ChosenFiles& c : m_chosen)
        if (c.unit == m_pUnit && CompareExact(c.mac, m_pUnit->MacAddr))
            return &c;
    return nullptr;
}

const CString& CNx2800Panel::ChosenFile(int index) const
{
    // Static, because a reference is returned and must outlive the call.
    static const CString none;
    const ChosenFiles* c = FindChosen();
    return c && (index == 0 || index == 1) ? c->path[index] : none;
}

void CNx2800Panel::ChooseFile(int index, const CString& path)
{
    // Other indexes would write outside the two paths.
    if (!m_pUnit || (index != 0 && index != 1))
        return;
    auto* c = const_cast<ChosenFiles*>(FindChosen());
    if (!c) {
        // The slot may hold the files of the unit it showed before a rescan.
        std::erase_if(m_chosen, [&](const ChosenFiles& e) { return e.unit == m_pUnit; });
        // If the slot held files for MAC A and now reports B, A's entry is gone by now and B
        // starts with two empty paths. Adding after the erase keeps one entry per slot and the
        // pointer valid.
        c = &m_chosen.emplace_back(ChosenFiles{m_pUnit, m_pUnit->MacAddr, {}});
    }
    c->path[index] = path;
    SetInfo(index == 0 ? m_pFirmwareFileEdit : m_pEncoderFileEdit, path);
}

void CNx2800Panel::ShowChosenFiles()
{
    SetInfo(m_pFirmwareFileEdit, ChosenFile(0));
    if (m_pEncoderFileEdit)
        SetInfo(m_pEncoderFileEdit, ChosenFile(1));
}

CString CNx2800Panel::FileToUpload(int index, bool tagged) const
{
    const CString& path = ChosenFile(index);
    if (path.IsEmpty()) {
        // With the unit tag "RX", index 0 asks for "RX firmware" and index 1 for "Encoder FW".
        const CString kind = index == 1 ? CString(u"Encoder FW") : CString(m_family.unitTag) + u" firmware";
        MessageBox(u"No firmware file is selected. Please select " + kind + u" file with \"...\" first.", NoFileCaption,
                   MB_OK | MB_ICONERROR);
        return CString();
    }
    // The file may have been changed or removed since it was chosen.
    if ((tagged && !AcceptFirmwareFile(path)) || !AcceptUploadFile(path))
        return CString();
    return path;
}

bool CNx2800Panel::ChooseFirmwareFile(const Nx2800FileChoice& choice, CString& path)
{
    platform::qt::CFileDialog dlg(TRUE, choice.defaultExt, CString(),
                                  OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST, choice.filter, this);
    dlg.SetTitle(choice.title);
    // On cancel the caller's path stays untouched.
    if (dlg.DoModal() != IDOK)
        return false;
    path = dlg.GetPathName();
    return true;
}

void CNx2800Panel::RunUpgradeDialog(CUpgradeDialog& dialog) { dialog.DoModal(); }

CString CNx2800Panel::UpgradeCaption() const { return m_pUnit->Name + u" (" + m_pUnit->IpAddr + u")"; }

// Dereferences the frame and the unit, so IsReady must hold.
void CNx2800Panel::PrepareUpgrade(CUpgradeDialog& dialog) const
{
    dialog.Frame = m_pFrame->GetUpgradeCommandSink();
    dialog.TargetIp = FormatIpPlain(m_pUnit->IpAddr);
    dialog.DeviceText = UpgradeCaption();
}
