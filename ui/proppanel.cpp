#include "ui/proppanel.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "comm/mc_texthelpers.h"
#include "common/addresshelpers.h"
#include "common/strutil.h"
#include "device/neighbours/deviceui.h"
#include "platform/qt/cfiledialog.h"
#include "platform/qt/qtconvert.h"
#include "ui/settingstaskpaneldlgs.h"

using platform::qt::CXTPTaskPanelGroup;
using platform::qt::FromQString;
using platform::qt::ToQString;

namespace {

constexpr int MAC_TEXT_LENGTH = 17;
constexpr int IP_TEXT_MAX_LENGTH = 15;
constexpr int QLINEEDIT_NO_LIMIT = 32767;  // QLineEdit's own default
const char16_t* const ZeroMacText = u"00:00:00:00:00:00";
const char16_t* const ZeroIpText = u"0.0.0.0";
const char16_t* const BootloaderSuffix = u" (Bootloader)";
const char16_t* const FirmwareFilter = u"Vantrel Firmware files (*.zvf)|*.zvf||";

// A plain edit of the task panel: client edge, 24 pixels high (the group gives the width).
void ShapeEdit(QLineEdit* edit)
{
    edit->setFrame(true);
    edit->resize(0, PANEL_CONTROL_HEIGHT);
    edit->setMinimumHeight(PANEL_CONTROL_HEIGHT);
}

}  // namespace

CPropPanel::CPropPanel(TaskPanelOwner slot, MacCompare mac)
    : CDialog(IDD_PROPERTIES_PANEL, nullptr), m_ownerSlot(slot), m_macCompare(mac)
{
}

CPropPanel::~CPropPanel() = default;

BOOL CPropPanel::Create(QWidget* parent)
{
    return CDialog::Create(IDD_PROPERTIES_PANEL, parent);
}

BOOL CPropPanel::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The template's size is the least one: the host stretches the panel over its client area.
    setMinimumSize(size());
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    m_fields.clear();
    m_infoFields.clear();

    QRect area = rect();
    area.setRight(PANEL_TASK_PANEL_WIDTH - 1);
    m_wndTaskPanel.Create(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_TABSTOP, area, this, 0);
    if (m_ownerSlot != NO_TASK_PANEL_OWNER)
        m_wndTaskPanel.SetOwner(m_ownerSlot, this);

    int theme = DEFAULT_TASK_PANEL_THEME;
    if (m_pHost && m_pHost->HasMainFrame())
        theme = m_pHost->GetTaskPanelTheme();
    m_wndTaskPanel.SetTheme(theme);
    m_wndTaskPanel.SetTabItems(TRUE);

    BuildGroups();
    LoadTaskPanelIcons(m_wndTaskPanel);
    return TRUE;
}

bool CPropPanel::PreTranslateKeyDown(UINT vkey)
{
    return vkey == VK_ESCAPE || vkey == VK_RETURN;
}

// ---- building ------------------------------------------------------------------

CXTPTaskPanelGroup* CPropPanel::AddGroup(const CString& caption, GroupStart start)
{
    CXTPTaskPanelGroup* group = m_wndTaskPanel.AddGroup(0);
    group->SetIconIndex(PANEL_GROUP_ICON);
    group->SetCaption(caption);
    switch (start) {
    case GroupStart::Fixed:
        group->SetExpanded(TRUE);
        group->SetExpandable(FALSE);
        break;
    case GroupStart::Expanded: group->SetExpanded(TRUE); break;
    case GroupStart::Collapsed: group->SetExpanded(FALSE); break;
    }
    return group;
}

CColorEdit* CPropPanel::AddField(CXTPTaskPanelGroup* group, const PanelField& field, unsigned options)
{
    group->AddTextItem(field.caption);
    CColorEdit* edit = NewColorEdit(field.kind == PanelFieldKind::Port || field.kind == PanelFieldKind::Number);
    if (field.kind == PanelFieldKind::Name)
        edit->setMaxLength(PANEL_NAME_MAX_LENGTH);
    // Nothing to edit until a device is bound.
    edit->setReadOnly(true);
    group->AddControlItem(edit, field.id);
    m_fields.push_back({field, options, edit});
    return edit;
}

QLineEdit* CPropPanel::AddInfoField(CXTPTaskPanelGroup* group, const CString& caption, CString CSDevice::*value,
                                    int id)
{
    group->AddTextItem(caption);
    auto* edit = new QLineEdit(&m_wndTaskPanel);
    ShapeEdit(edit);
    edit->setReadOnly(true);
    group->AddControlItem(edit, id);
    m_infoFields.push_back({edit, value});
    return edit;
}

QLineEdit* CPropPanel::AddFirmwareUpdateGroup(CFileTaskPanelDlg& fileBar, int fileEditId)
{
    CXTPTaskPanelGroup* firmware = AddGroup(u"Firmware Update", GroupStart::Collapsed);
    AddInfoField(firmware, u"Bootloader Version:", &CSDevice::BootVersion);
    firmware->AddTextItem(u"Firmware File:");
    fileBar.Create(CFileTaskPanelDlg::IDD, &m_wndTaskPanel);
    fileBar.m_nIndex = 0;
    fileBar.SetOwner(GetOwnerSlot(), this);
    fileBar.AddToGroup(firmware);
    auto* file = new QLineEdit(&m_wndTaskPanel);
    file->setReadOnly(true);
    file->setMinimumHeight(PANEL_CONTROL_HEIGHT);
    firmware->AddControlItem(file, fileEditId);
    AddInfoField(firmware, u"File F/W Version:", &CSDevice::FirmwareVersion);
    AddInfoField(firmware, u"File F/W Release Date:", &CSDevice::FirmwareRelease);
    AddInfoField(firmware, u"File F/W Device:", &CSDevice::FirmwareDevice);
    return file;
}

QPushButton* CPropPanel::AddButton(CXTPTaskPanelGroup* group, int id, const CString& caption)
{
    group->AddTextItem(u" ");
    QPushButton* button = NewButton(caption);
    group->AddControlItem(button, id);
    return button;
}

CColorEdit* CPropPanel::NewColorEdit(bool digitsOnly)
{
    auto* edit = new CColorEdit(&m_wndTaskPanel);
    ShapeEdit(edit);
    edit->SetTextColor(CColorEdit::PLAIN_TEXT);
    edit->SetBkColor(CColorEdit::PLAIN_BACK);
    if (digitsOnly)
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    return edit;
}

QPushButton* CPropPanel::NewButton(const CString& caption)
{
    auto* button = new QPushButton(ToQString(caption), &m_wndTaskPanel);
    button->setAutoDefault(false);
    button->resize(0, PANEL_CONTROL_HEIGHT);
    button->setMinimumHeight(PANEL_CONTROL_HEIGHT);
    return button;
}

// ---- fields --------------------------------------------------------------------

CPropPanel::BoundField* CPropPanel::FindField(int id)
{
    for (BoundField& f : m_fields)
        if (f.def.id == id)
            return &f;
    return nullptr;
}

const CPropPanel::BoundField* CPropPanel::FindField(int id) const
{
    return const_cast<CPropPanel*>(this)->FindField(id);
}

CColorEdit* CPropPanel::GetFieldEdit(int id) const
{
    const BoundField* f = FindField(id);
    return f ? f->edit : nullptr;
}

bool CPropPanel::IsBootloaderMode() const
{
    return m_pDevice && m_pDevice->GetLinkState() == 1;
}

// The working value `working` of the field compared with the device's value.
bool CPropPanel::IsSame(const BoundField& f, const CString& working) const
{
    const CString reported = ReportedValue(f.def);
    switch (f.def.kind) {
    case PanelFieldKind::Name: return CompareExact(working, reported);
    case PanelFieldKind::Mac: return IsSameMac(working, reported);
    case PanelFieldKind::Address: return IsSameIp(working, reported);
    case PanelFieldKind::Port: return CompareDecimalTexts(working, reported);
    case PanelFieldKind::Number:
        return ParseLeadingInt(working) ==
               (m_pValueSource ? ParseLeadingInt(reported) : m_pDevice->*f.def.reportedNumber);
    }
    return true;
}

namespace {

CString WorkingText(const CSDevice& d, const PanelField& f)
{
    if (f.kind == PanelFieldKind::Number)
        return CString::Formatted(u"%d", d.*f.workingNumber);
    return d.*f.working;
}

CString ReportedText(const CSDevice& d, const PanelField& f)
{
    if (f.kind == PanelFieldKind::Number)
        return CString::Formatted(u"%d", d.*f.reportedNumber);
    return d.*f.reported;
}

}  // namespace

CString CPropPanel::ReportedValue(const PanelField& f) const
{
    return m_pValueSource ? m_pValueSource->Reported(f.id) : ReportedText(*m_pDevice, f);
}

CString CPropPanel::WorkingValue(const PanelField& f) const
{
    return m_pValueSource ? m_pValueSource->Edited(f.id) : WorkingText(*m_pDevice, f);
}

void CPropPanel::SetWorking(BoundField& f, const CString& text)
{
    if (m_pValueSource)
        m_pValueSource->SetEdited(f.def.id, text);
    else if (f.def.kind == PanelFieldKind::Number)
        m_pDevice->*f.def.workingNumber = ParseLeadingInt(text);
    else
        m_pDevice->*f.def.working = text;
}

void CPropPanel::ColorEdit(CColorEdit* edit, bool same)
{
    if (!edit)
        return;
    edit->SetTextColor(same ? CColorEdit::PLAIN_TEXT : CColorEdit::CHANGED_TEXT);
    edit->SetBkColor(same ? CColorEdit::PLAIN_BACK : CColorEdit::CHANGED_BACK);
}

void CPropPanel::SetEditText(QLineEdit* edit, const CString& text)
{
    if (!edit)
        return;
    const QString q = ToQString(text);
    if (edit->text() != q) {
        edit->setText(q);
        return;
    }
    // The same text: no textChanged, but the handlers expect the change
    // notification of every write, as typing gives.
    const int id = platform::qt::GetDlgCtrlID(edit);
    if (id != 0 && m_wndTaskPanel.GetDlgItem(id) == edit)
        m_wndTaskPanel.OnControlNotify(id, EN_CHANGE);
}

// The edit shows the device's value again, and the working value becomes it.
// The change notification of that write finds the guard set and does nothing,
// so a device value that its own handler would reject cannot restore again.
void CPropPanel::Restore(BoundField& f)
{
    const CString reported = ReportedValue(f.def);
    ++m_nRestoring;
    SetEditText(f.edit, reported);
    --m_nRestoring;
    SetWorking(f, reported);
    ColorEdit(f.edit, true);
}

void CPropPanel::ShowField(BoundField& f)
{
    SetEditText(f.edit, WorkingValue(f.def));
    // The change handler may have reformatted the working value.
    ColorEdit(f.edit, IsSame(f, WorkingValue(f.def)));
}

// ---- binding -------------------------------------------------------------------

void CPropPanel::SetDevice(CSDevice* device)
{
    m_pDevice = device;
    if (device)
        BindDevice(*device);
}

void CPropPanel::ShowFieldValue(int id)
{
    if (BoundField* f = FindField(id); f && m_pDevice)
        ShowField(*f);
}

void CPropPanel::ShowInfoFields(const CSDevice& device)
{
    for (InfoField& info : m_infoFields)
        info.edit->setText(ToQString(device.*info.value));
}

void CPropPanel::BindDevice(CSDevice& device)
{
    if (!m_pHost || !m_pHost->HasMainFrame())
        return;
    SetPaneButton(PANE_BUTTON_READ, PANE_BUTTON_ENABLED);

    if (IsBootloaderMode()) {
        // Every edit read-only first: the writes below then change no working value.
        for (BoundField& f : m_fields)
            f.edit->SetReadOnly(TRUE);
        for (BoundField& f : m_fields) {
            if (f.def.kind == PanelFieldKind::Name) {
                // The length limit is for typing; the mark goes beyond it.
                f.edit->setMaxLength(QLINEEDIT_NO_LIMIT);
                SetEditText(f.edit, ReportedText(device, f.def) + BootloaderSuffix);
                ColorEdit(f.edit, false);
            } else {
                SetEditText(f.edit, ReportedText(device, f.def));
                ColorEdit(f.edit, true);
            }
            SetWorking(f, ReportedText(device, f.def));
        }
    } else {
        for (BoundField& f : m_fields) {
            const bool editable = (f.options & FIELD_READONLY) == 0;
            if (f.def.kind == PanelFieldKind::Name) {
                f.edit->setMaxLength(PANEL_NAME_MAX_LENGTH);
                // Coloured and filled first: making it editable whitens its background.
                ShowField(f);
                f.edit->SetReadOnly(editable ? FALSE : TRUE);
            } else {
                f.edit->SetReadOnly(editable ? FALSE : TRUE);
                ShowField(f);
            }
        }
    }
    ShowInfoFields(device);

    OnBindDevice(device);
    CheckModified();
}

// ---- modified check ------------------------------------------------------------

bool CPropPanel::CheckModified()
{
    if (m_pDevice && m_pDevice->OwnerFrame)
        SetPaneButton(PANE_BUTTON_REWRITE, PANE_BUTTON_ENABLED);
    if (!m_pDevice || IsBootloaderMode())
        return false;
    bool modified = false;
    for (const BoundField& f : m_fields)
        if (!(f.options & FIELD_NOT_COMPARED) && !IsSame(f, WorkingText(*m_pDevice, f.def)))
            modified = true;
    if (IsModelModified(*m_pDevice))
        modified = true;
    OnModifiedChanged(modified);
    SetPaneButton(PANE_BUTTON_UPDATE, modified ? PANE_BUTTON_ENABLED : 0);
    return modified;
}

void CPropPanel::SetPaneButton(int index, int state)
{
    if (m_pHost && m_pHost->HasMainFrame())
        m_pHost->SetPropertiesButtonState(index, state);
}

// ---- edit pairs ----------------------------------------------------------------

// The field an edit handler works on; null when the event is to be ignored:
// no such field, no device, bootloader mode, or the notification of a restore.
CPropPanel::BoundField* CPropPanel::HandledField(int id)
{
    if (!HasFieldValues() || m_nRestoring > 0 || (IsBootloaderMode() && !HandlesFieldInBootloader(id)))
        return nullptr;
    return FindField(id);
}

bool CPropPanel::IsFieldHandled(int id)
{
    return HandledField(id) != nullptr;
}

void CPropPanel::RestoreField(int id)
{
    if (BoundField* f = FindField(id); f && HasFieldValues())
        Restore(*f);
}

void CPropPanel::StoreField(int id, const CString& value)
{
    BoundField* f = FindField(id);
    if (!f || !HasFieldValues())
        return;
    SetWorking(*f, value);
    ColorEdit(f->edit, IsSame(*f, value));
}

// One notification of a field's edit: a change, or the focus leaving it.
void CPropPanel::FieldEvent(int id, bool killFocus)
{
    BoundField* f = HandledField(id);
    if (!f)
        return;
    const CString text = FromQString(f->edit->text());
    switch (f->def.kind) {
    case PanelFieldKind::Name:
        // Typing may empty the name for a moment; leaving it empty restores it
        // (unless the device's name is empty too).
        if (!text.IsEmpty() || (killFocus && ReportedValue(f->def).IsEmpty())) {
            SetWorking(*f, text);
            ColorEdit(f->edit, IsSame(*f, text));
        } else if (killFocus) {
            Restore(*f);
        }
        break;
    case PanelFieldKind::Mac: MacChanged(*f, killFocus); break;
    case PanelFieldKind::Address: AddressChanged(*f, killFocus); break;
    case PanelFieldKind::Port: {
        if (killFocus)
            return;  // no focus-loss handler
        const int port = ParseLeadingInt(text);
        if (port <= 0) {
            Restore(*f);
            break;
        }
        const CString formatted = CString::Formatted(u"%04d", port);
        if (!CompareExact(formatted, WorkingValue(f->def)))
            SetWorking(*f, formatted);
        ColorEdit(f->edit, IsSame(*f, formatted));
        break;
    }
    case PanelFieldKind::Number: {
        if (killFocus)
            return;
        const int number = ParseLeadingInt(text);
        if (number < 0) {
            Restore(*f);
            break;
        }
        m_pDevice->*f->def.workingNumber = number;
        ColorEdit(f->edit, number == m_pDevice->*f->def.reportedNumber);
        break;
    }
    }
    CheckModified();
}

void CPropPanel::MacChanged(BoundField& f, bool killFocus)
{
    const CString text = FromQString(f.edit->text());
    const CString reported = ReportedValue(f.def);
    if (killFocus && text.GetLength() != MAC_TEXT_LENGTH) {
        Restore(f);
        return;
    }
    if (text.IsEmpty() || text.GetLength() > MAC_TEXT_LENGTH)
        return;
    const CString mac = FormatMac(text);
    const bool byText = killFocus && m_macCompare == MacCompare::Text;
    const bool zero = byText ? CompareExact(mac, ZeroMacText) : IsSameMac(mac, ZeroMacText);
    if (zero && !CompareExact(reported, mac)) {
        Restore(f);
        return;
    }
    SetWorking(f, mac);
    ColorEdit(f.edit, byText ? CompareExact(mac, reported) : IsSameMac(mac, reported));
}

void CPropPanel::AddressChanged(BoundField& f, bool killFocus)
{
    const CString text = FromQString(f.edit->text());
    const CString reported = ReportedValue(f.def);
    if (text.IsEmpty() || text.GetLength() > IP_TEXT_MAX_LENGTH) {
        if (killFocus)
            Restore(f);
        return;
    }
    const CString address = FormatIp3Digit(text);
    if (IsSameIp(address, ZeroIpText) && !IsSameIp(reported, ZeroIpText)) {
        Restore(f);
        return;
    }
    // The edit keeps what the user typed.
    SetWorking(f, address);
    ColorEdit(f.edit, IsSameIp(address, reported));
}

void CPropPanel::OnNameChanged() { FieldEvent(PanelFields::Name.id, false); }
void CPropPanel::OnNameKillFocus() { FieldEvent(PanelFields::Name.id, true); }
void CPropPanel::OnMacChanged() { FieldEvent(PanelFields::Mac.id, false); }
void CPropPanel::OnMacKillFocus() { FieldEvent(PanelFields::Mac.id, true); }
void CPropPanel::OnVideoMacChanged() { FieldEvent(PanelFields::VideoMac.id, false); }
void CPropPanel::OnVideoMacKillFocus() { FieldEvent(PanelFields::VideoMac.id, true); }
void CPropPanel::OnIpChanged() { FieldEvent(PanelFields::Ip.id, false); }
void CPropPanel::OnIpKillFocus() { FieldEvent(PanelFields::Ip.id, true); }
void CPropPanel::OnMaskChanged() { FieldEvent(PanelFields::Mask.id, false); }
void CPropPanel::OnMaskKillFocus() { FieldEvent(PanelFields::Mask.id, true); }
void CPropPanel::OnGatewayChanged() { FieldEvent(PanelFields::Gateway.id, false); }
void CPropPanel::OnGatewayKillFocus() { FieldEvent(PanelFields::Gateway.id, true); }
void CPropPanel::OnVideoIpChanged() { FieldEvent(PanelFields::VideoIp.id, false); }
void CPropPanel::OnVideoIpKillFocus() { FieldEvent(PanelFields::VideoIp.id, true); }
void CPropPanel::OnVideoMaskChanged() { FieldEvent(PanelFields::VideoMask.id, false); }
void CPropPanel::OnVideoMaskKillFocus() { FieldEvent(PanelFields::VideoMask.id, true); }
void CPropPanel::OnVideoGatewayChanged() { FieldEvent(PanelFields::VideoGateway.id, false); }
void CPropPanel::OnVideoGatewayKillFocus() { FieldEvent(PanelFields::VideoGateway.id, true); }
void CPropPanel::OnPortChanged() { FieldEvent(PanelFields::Port.id, false); }
void CPropPanel::OnSystemIdChanged() { FieldEvent(PanelFields::SystemId.id, false); }

// ---- layout and theme ----------------------------------------------------------

void CPropPanel::RecalcLayout()
{
    QWidget* host = m_pHost ? m_pHost->GetHostWindow() : nullptr;
    if (!host)
        return;
    const QPoint topLeft = mapFromGlobal(host->mapToGlobal(QPoint(0, 0)));
    m_wndTaskPanel.setGeometry(QRect(topLeft, host->size()));
    m_wndTaskPanel.update();
}

void CPropPanel::SetPanelTheme(int theme)
{
    m_wndTaskPanel.SetTheme(theme);
}

QRect CPropPanel::GetControlRect(int id) const
{
    QWidget* control = id != 0 ? m_wndTaskPanel.GetDlgItem(id) : nullptr;
    if (!control)
        return QRect();
    return QRect(control->mapToGlobal(QPoint(0, 0)), control->size());
}

// ---- reading and writing -------------------------------------------------------

void CPropPanel::OnReadSettings() { ReadSettings(0); }
void CPropPanel::OnUpdateChanged() { UpdateSettings(UPDATE_CHANGED); }
void CPropPanel::OnRewriteAll() { UpdateSettings(UPDATE_ALL); }

void CPropPanel::ReadSettings(int mask)
{
    (void)mask;
    if (m_pDevice)
        m_pDevice->OpenLinkSession();
}

void CPropPanel::UpdateSettings(int mask)
{
    if (!m_pDevice || IsBootloaderMode())
        return;
    CSDevice& d = *m_pDevice;
    // The name goes into the write as it is: refuse it here, with a word, rather
    // than let the link drop it with only a log line.
    const bool nameWritten = mask == UPDATE_ALL || !CompareExact(d.NewDeviceName, d.DeviceName);
    if (nameWritten && !CheckCommandText(d.NewDeviceName, u"device name"))
        return;
    if (mask == UPDATE_ALL)
        d.ApplySettingsAlt();
    else
        d.ApplySettings();
}

void CPropPanel::OnReboot(int index)
{
    (void)index;
    if (m_pDevice && !IsBootloaderMode())
        m_pDevice->RebootDevice();
}

void CPropPanel::OnBrowseFirmware(int index)
{
    if (!m_pDevice || index != 0)
        return;
    platform::qt::CFileDialog dlg(TRUE, u".zvf", CString(), OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST, FirmwareFilter,
                                  this);
    if (const CString title = FirmwareDialogTitle(); !title.IsEmpty())
        dlg.SetTitle(title);
    if (dlg.DoModal() != IDOK)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_pDevice->SelectFirmwareFile(dlg.GetPathName());
    QApplication::restoreOverrideCursor();
}

void CPropPanel::OnWebFirmware(int index)
{
    if (!m_pDevice)
        return;
    if (index == 0)
        m_pDevice->DownloadFirmwareDescriptor(1);
    else if (index == 1)
        m_pDevice->DownloadVideoFirmwareFiles();
}

void CPropPanel::OnUpdateFirmware(int index)
{
    if (!m_pDevice)
        return;
    if (index == 0)
        m_pDevice->StartFirmwareUpdate();
    else if (index == 1)
        m_pDevice->StartVideoFirmwareUpdate();
}

// ---- commands ------------------------------------------------------------------

bool CPropPanel::CheckCommandText(const CString& text, const CString& what) const
{
    if (IsConsoleSafeText(text))
        return true;
    DeviceUi().MessageBox(ConsoleUnsafeTextMessage(what), MB_OK | MB_ICONWARNING);
    return false;
}

int CPropPanel::SendDeviceCommand(const CString& command)
{
    return m_pDevice ? m_pDevice->SendCommand(command) : 0;
}

bool CPropPanel::LinkReadyOrTell() const
{
    return m_pDevice && m_pDevice->IsLinkReadyOrTell();
}
