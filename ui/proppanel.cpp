#include "ui/proppanel.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QPalette>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>

#include "comm/mc_controller.h"
#include "comm/mc_texthelpers.h"
#include "common/addresshelpers.h"
#include "common/strutil.h"
#include "device/devicefirmware.h"
#include "device/neighbours/deviceui.h"
#include "platform/qt/cfiledialog.h"
#include "platform/qt/qtconvert.h"
#include "platform/qt/wheelguard.h"
#include "ui/settingstaskpaneldlgs.h"

using platform::qt::CXTPTaskPanelGroup;
using platform::qt::CXTPTaskPanelGroupItem;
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

constexpr int PORT_MAX = 65535;
constexpr int PORT_TEXT_MAX_LENGTH = 5;

// A number row's text read as C's atoi reads it (FIELD_NUMBER_KEEPS_EDITED):
// leading blanks and a sign, then the digits; no number is 0. Values beyond
// an int stop at its limits.
int TypedNumber(const CString& text)
{
    const std::string narrow = ToStdString(text);
    const long long value = std::strtoll(narrow.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// What a refusal calls a field ("Error! Wrong IP Gateway: ..."), where it is
// not the caption without its colon.
struct RefusalName {
    int id;
    const char16_t* what;
};
const RefusalName RefusalNames[] = {
    {1524, u"IP Gateway"},
    {1561, u"Video IP Gateway"},
};

CString RefusalNameOf(const PanelField& f)
{
    for (const RefusalName& r : RefusalNames)
        if (r.id == f.id)
            return r.what;
    CString caption = CString(f.caption).Trim();
    if (caption.Right(1) == u":")
        caption = caption.Left(caption.GetLength() - 1);
    return caption;
}

bool IsDigitsText(const CString& text, int maxLength)
{
    if (text.IsEmpty() || text.GetLength() > maxLength)
        return false;
    for (int i = 0; i < text.GetLength(); ++i)
        if (text[i] < u'0' || text[i] > u'9')
            return false;
    return true;
}


// A plain edit of the task panel: client edge, 24 pixels high (the group gives the width).
void ShapeEdit(QLineEdit* edit)
{
    edit->setFrame(true);
    edit->resize(0, PANEL_CONTROL_HEIGHT);
    edit->setMinimumHeight(PANEL_CONTROL_HEIGHT);
}

double NumberAt(const CSDevice& d, const DeviceNumber& at, int index);
CLevelTaskPanelDlg* LevelDialogOf(QWidget* edit);

}  // namespace

CPropPanel::CPropPanel(TaskPanelOwner slot, MacCompare mac)
    : CDialog(IDD_PROPERTIES_PANEL, nullptr), m_ownerSlot(slot), m_macCompare(mac)
{
    m_taskPanelRoles = TaskPanelRolesOf(*this);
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
        m_wndTaskPanel.Bind(m_taskPanelRoles);

    int theme = DEFAULT_TASK_PANEL_THEME;
    if (m_pHost && m_pHost->HasMainFrame())
        theme = m_pHost->GetTaskPanelTheme();
    m_wndTaskPanel.SetTheme(theme);
    m_wndTaskPanel.SetTabItems(TRUE);

    BuildGroups();
    LoadTaskPanelIcons(m_wndTaskPanel);
    GuardWheel();
    return TRUE;
}

namespace {

// A sub-dialog's control in the changed colours, or back in the palette it
// had before (`ownPalette`: one of its own, kept in `plain`).
void PaintMarked(QWidget* control, bool marked, bool ownPalette, QPalette& plain)
{
    if (!marked) {
        control->setPalette(ownPalette ? plain : QPalette());
        return;
    }
    if (!ownPalette)
        plain = control->palette();
    QPalette p = plain;
    const QColor text = platform::qt::ToQColor(CColorEdit::CHANGED_TEXT);
    const QColor back = platform::qt::ToQColor(CColorEdit::CHANGED_BACK);
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        p.setColor(role, text);
    for (QPalette::ColorRole role : {QPalette::Base, QPalette::Button})
        p.setColor(role, back);
    control->setPalette(p);
}

}  // namespace

bool CPropPanel::IsControlMarked(const QWidget* control) const
{
    for (const BoundField& f : m_fields)
        if (control && f.control == control && IsMarkedRow(f))
            return f.marked;
    return false;
}

void CPropPanel::GuardWheel()
{
    // What the task panel did not place yet (sub-dialogs that wait for their
    // group) follows the same wheel rule as its control items.
    if (!m_pWheelGuard)
        m_pWheelGuard = new platform::qt::CWheelGuard(this);
    m_pWheelGuard->Guard(this);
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

CColorEdit* CPropPanel::AddField(CXTPTaskPanelGroup* group, const PanelField& field, unsigned options,
                                 PanelRowItems* items)
{
    CXTPTaskPanelGroupItem* text = group->AddTextItem(field.caption);
    CColorEdit* edit = NewColorEdit(field.kind == PanelFieldKind::Port || field.kind == PanelFieldKind::Number ||
                                    ((options | field.options) & FIELD_DIGITS_ONLY) != 0);
    if (field.kind == PanelFieldKind::Name)
        edit->setMaxLength(PANEL_NAME_MAX_LENGTH);
    // Nothing to edit until a device is bound.
    edit->setReadOnly(true);
    CXTPTaskPanelGroupItem* control = group->AddControlItem(edit, field.id);
    if (items)
        *items = {text, control};
    m_fields.push_back({field, options | field.options, edit, edit, QString()});
    return edit;
}

void CPropPanel::AddFields(CXTPTaskPanelGroup* group, std::span<const PanelField> rows)
{
    for (const PanelField& row : rows)
        AddField(group, row);
}

std::vector<std::pair<int, int>> CPropPanel::RowsToWrite(bool all) const
{
    std::vector<std::pair<int, int>> rows;
    if (!HasFieldValues() || IsBootloaderMode())
        return rows;
    for (const BoundField& f : m_fields)
        if (BoundRowCounts(f) && (all || BoundRowDiffers(f)))
            rows.emplace_back(f.def.id, f.def.index);
    return rows;
}

McChangeList CPropPanel::SettingsToWrite(bool all) const
{
    McChangeList list;
    if (!HasFieldValues() || IsBootloaderMode())
        return list;
    for (const BoundField& f : m_fields)
        if (BoundRowCounts(f) && (all || BoundRowDiffers(f)))
            list.Add(f.def.sender.write, f.def.index);
    // A scan record's panel has no device and no model writes of its own.
    if (m_pDevice)
        AddModelWrites(*m_pDevice, list);
    return list;
}

void CPropPanel::AttachField(const PanelField& field, QWidget* control, unsigned options)
{
    m_fields.push_back({field, options | field.options, dynamic_cast<CColorEdit*>(control), control, QString()});
    if (!IsMarkedRow(m_fields.back()) || !control)
        return;
    const auto changed = [this, id = field.id, index = field.index] { EditedCopyChanged(id, index); };
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
        connect(combo, &QComboBox::currentIndexChanged, this, changed);
        // A user's choice reaches the sub-dialog's handler, which stores the
        // edited value, only after the index changed: marked again then.
        if (!HasEditedCopy(m_fields.back()))
            connect(combo, &QComboBox::activated, this, changed);
    }
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
        connect(button, &QAbstractButton::toggled, this, changed);
    else if (auto* edit = qobject_cast<QLineEdit*>(control))
        connect(edit, &QLineEdit::textChanged, this, changed);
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

CPropPanel::BoundField* CPropPanel::FindField(int id, int index)
{
    for (BoundField& f : m_fields)
        if (f.def.id == id && (index < 0 || f.def.index == index))
            return &f;
    return nullptr;
}

const CPropPanel::BoundField* CPropPanel::FindField(int id, int index) const
{
    return const_cast<CPropPanel*>(this)->FindField(id, index);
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
    if (IsNumberRow(f))
        return !m_pDevice || ParseLeadingInt(working) == NumberAt(*m_pDevice, f.def.reportedAt, f.def.index);
    const CString reported = ReportedValue(f.def);
    switch (f.def.kind) {
    case PanelFieldKind::Name: return CompareExact(working, reported);
    case PanelFieldKind::Mac: return IsSameMac(working, reported);
    case PanelFieldKind::Address: return IsSameIp(working, reported);
    case PanelFieldKind::Port: return CompareDecimalTexts(working, reported);
    case PanelFieldKind::Number:
        if (f.options & FIELD_NUMBER_KEEPS_EDITED)
            return TypedNumber(working) == TypedNumber(reported);
        return ParseLeadingInt(working) == ParseLeadingInt(reported);
    default: break;
    }
    return true;
}

namespace {

CString WorkingText(const CSDevice& d, const PanelField& f)
{
    if (f.kind == PanelFieldKind::Number)
        return CString::Formatted(u"%d", d.*f.workingNumber);
    // A row sent at once keeps one text.
    return f.working ? d.*f.working : d.*f.reported;
}

CString ReportedText(const CSDevice& d, const PanelField& f)
{
    if (f.kind == PanelFieldKind::Number)
        return CString::Formatted(u"%d", d.*f.reportedNumber);
    return d.*f.reported;
}

// A row's value in a scan record (its unit part or the edited copy).
CString RecordTextAt(const ScannedUnitCommon* unit, const ScannedUnitReported* edited, const DeviceNumber& at)
{
    if (unit && at.unitText)
        return unit->*at.unitText;
    if (unit && at.unitNumber)
        return CString::Formatted(u"%d", unit->*at.unitNumber);
    if (edited && at.editedText)
        return edited->*at.editedText;
    if (edited && at.editedNumber)
        return CString::Formatted(u"%d", edited->*at.editedNumber);
    return CString();
}

void SetRecordTextAt(ScannedUnitCommon* unit, ScannedUnitReported* edited, const DeviceNumber& at,
                     const CString& text)
{
    if (unit && at.unitText)
        unit->*at.unitText = text;
    else if (unit && at.unitNumber)
        unit->*at.unitNumber = ParseLeadingInt(text);
    else if (edited && at.editedText)
        edited->*at.editedText = text;
    else if (edited && at.editedNumber)
        edited->*at.editedNumber = ParseLeadingInt(text);
}

// ---- numbers of settings rows ----

static_assert(sizeof(CSDevice::UsbValues) == 13 * sizeof(int));

double NumberAt(const CSDevice& d, const DeviceNumber& at, int index)
{
    if (at.block && at.io)
        return (d.*at.block).*at.io;
    if (at.member && at.bit)
        return (d.*at.member & at.bit) != 0 ? 1 : 0;
    if (at.member)
        return d.*at.member;
    if (at.usbValues && index >= 0 && index < 13)
        return (d.*at.usbValues)[index];
    if (at.ports && index >= 0 && index < DEVICE_PORT_ROWS)
        return (d.*at.ports)[index];
    if (at.switchPorts && index >= 0 && index < DEVICE_SWITCH_PORTS)
        return (d.*at.switchPorts)[index];
    if (at.levels && index >= 0 && index < DEVICE_PORT_ROWS)
        return (d.*at.levels)[index];
    if (at.pair && index >= 0 && index < 2)
        return (d.*at.pair)[index];
    return 0;
}

void SetNumberAt(CSDevice& d, const DeviceNumber& at, int index, double value)
{
    if (at.block && at.io)
        (d.*at.block).*at.io = static_cast<int>(value);
    else if (at.member && at.bit)
        d.*at.member = value != 0 ? (d.*at.member | at.bit) : (d.*at.member & ~at.bit);
    else if (at.member)
        d.*at.member = static_cast<int>(value);
    else if (at.usbValues && index >= 0 && index < 13)
        (d.*at.usbValues)[index] = static_cast<int>(value);
    else if (at.ports && index >= 0 && index < DEVICE_PORT_ROWS)
        (d.*at.ports)[index] = static_cast<int>(value);
    else if (at.switchPorts && index >= 0 && index < DEVICE_SWITCH_PORTS)
        (d.*at.switchPorts)[index] = static_cast<int>(value);
    else if (at.levels && index >= 0 && index < DEVICE_PORT_ROWS)
        (d.*at.levels)[index] = static_cast<float>(value);
    else if (at.pair && index >= 0 && index < 2)
        (d.*at.pair)[index] = static_cast<int>(value);
}

// The text of an I/O table's entry (empty when the table lacks it).
CString TableTextAt(const CSDevice& d, const DeviceNumber& at, int index)
{
    if (!at.IsTablePlace() || index < 0)
        return CString();
    const auto& table = d.*at.table;
    return size_t(index) < table.size() && table[size_t(index)] ? (*table[size_t(index)]).*at.tableText : CString();
}

void SetTableTextAt(CSDevice& d, const DeviceNumber& at, int index, const CString& text)
{
    if (!at.IsTablePlace() || index < 0)
        return;
    auto& table = d.*at.table;
    if (size_t(index) < table.size() && table[size_t(index)])
        (*table[size_t(index)]).*at.tableText = text;
}

// A row sent at once keeps one value: its edited place is its reported one.
const DeviceNumber& EditedPlace(const PanelField& f)
{
    return f.workingAt.IsSet() ? f.workingAt : f.reportedAt;
}

bool IsSentAtOnce(const PanelField& f) { return f.sender.how != RowSend::Staged; }

}  // namespace

bool CPropPanel::IsNumberRow(const BoundField& f) const
{
    switch (f.def.kind) {
    case PanelFieldKind::Bounded:
    case PanelFieldKind::Level:
    case PanelFieldKind::Choice:
    case PanelFieldKind::Flag: return true;
    default: return false;
    }
}

double CPropPanel::ReportedNumber(int id, int index) const
{
    const BoundField* f = FindField(id, index);
    return f && m_pDevice ? NumberAt(*m_pDevice, f->def.reportedAt, f->def.index) : 0;
}

double CPropPanel::EditedNumber(int id, int index) const
{
    const BoundField* f = FindField(id, index);
    return f && m_pDevice ? NumberAt(*m_pDevice, EditedPlace(f->def), f->def.index) : 0;
}

// Whether the modified check counts the row: compared, written by the
// pane's writes, and used by the device's present settings.
bool CPropPanel::BoundRowCounts(const BoundField& f) const
{
    if (!HasFieldValues() || (f.options & (FIELD_NOT_COMPARED | FIELD_HIDDEN)) || IsSentAtOnce(f.def))
        return false;
    if (!m_pDevice)
        return !IsNumberRow(f) && f.def.reportedAt.IsRecordPlace();
    if (!IsFieldWritten(*m_pDevice, f.def.id))
        return false;
    return IsRowInUse(f);
}

bool CPropPanel::IsRowInUse(const BoundField& f) const
{
    return !f.def.inUse || (m_pDevice && f.def.inUse(*m_pDevice, f.def.index));
}

bool CPropPanel::BoundRowDiffers(const BoundField& f) const
{
    if (IsNumberRow(f))
        return NumberAt(*m_pDevice, f.def.reportedAt, f.def.index) !=
               NumberAt(*m_pDevice, f.def.workingAt, f.def.index);
    return !IsSame(f, WorkingValue(f.def));
}

bool CPropPanel::AnyRowChanged() const
{
    for (const BoundField& f : m_fields)
        if (BoundRowCounts(f) && BoundRowDiffers(f))
            return true;
    return false;
}

bool CPropPanel::IsRowChanged(int id, int index) const
{
    const BoundField* f = FindField(id, index);
    return f && BoundRowCounts(*f) && BoundRowDiffers(*f);
}

// The edited number in the row's control, marked by comparison. The writes
// raise the controls' notifications; the restore guard makes them wait.
void CPropPanel::ShowNumberRow(BoundField& f)
{
    if (!m_pDevice)
        return;
    const double edited = NumberAt(*m_pDevice, EditedPlace(f.def), f.def.index);
    const bool same = IsSentAtOnce(f.def) || edited == NumberAt(*m_pDevice, f.def.reportedAt, f.def.index);
    ++m_nRestoring;
    switch (f.def.kind) {
    case PanelFieldKind::Level:
        // The track bar follows.
        if (CLevelTaskPanelDlg* dlg = LevelDialogOf(f.edit))
            dlg->ItemSetPos(CLevelTaskPanelDlg::IDC_SLIDER, static_cast<int>(edited));
        [[fallthrough]];
    case PanelFieldKind::Bounded:
        f.shown = ToQString(CString::Formatted(u"%d", static_cast<int>(edited)));
        SetEditText(f.edit, CString::Formatted(u"%d", static_cast<int>(edited)));
        ColorEdit(f.edit, same);
        break;
    case PanelFieldKind::Flag:
        if (auto* box = qobject_cast<QAbstractButton*>(f.control))
            box->setChecked(edited != 0);
        break;
    default: break;
    }
    --m_nRestoring;
}

namespace {

// The level sub-dialog that holds a level row's edit.
CLevelTaskPanelDlg* LevelDialogOf(QWidget* edit)
{
    for (QWidget* w = edit ? edit->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto* dlg = dynamic_cast<CLevelTaskPanelDlg*>(w))
            return dlg;
    return nullptr;
}

// A level typed into the edit: a decimal number at the start of its first characters.
constexpr int LEVEL_TEXT_MAX = 5;
bool ReadLevelText(const CString& text, int& level)
{
    const int run = LeadingNumberLength(text);
    const bool signed_ = run > 0 && (text[0] == u'-' || text[0] == u'+');
    if (run == 0 || (signed_ && run == 1))
        return false;
    level = ParseLeadingInt(text);
    return true;
}

}  // namespace

void CPropPanel::OnLevelRow(int index, LevelEvent event)
{
    BoundField* f = FindField(CLevelTaskPanelDlg::IDC_LEVEL, index);
    if (!f || f->def.kind != PanelFieldKind::Level || !f->edit || !m_pDevice || m_nRestoring > 0 ||
        (IsBootloaderShown() && f->def.boot != RowBoot::Handled))
        return;
    CLevelTaskPanelDlg* dlg = LevelDialogOf(f->edit);
    int level = 0;
    bool showNumber = true;
    bool moveSlider = true;
    switch (event) {
    case LevelEvent::Typed: {
        const CString text = FromQString(f->edit->text()).Left(LEVEL_TEXT_MAX);
        int typed = 0;
        if (text.IsEmpty() || !ReadLevelText(text, typed))
            return;
        level = std::clamp(typed, f->def.minNumber, f->def.maxNumber);
        if (level != typed) {
            ++m_nRestoring;
            SetEditText(f->edit, CString::Formatted(u"%d", level));
            --m_nRestoring;
        }
        showNumber = false;
        break;
    }
    case LevelEvent::Least: level = f->def.minNumber; break;
    case LevelEvent::Most: level = f->def.maxNumber; break;
    case LevelEvent::Slider:
        if (!dlg)
            return;
        level = dlg->ItemGetPos(CLevelTaskPanelDlg::IDC_SLIDER);
        moveSlider = false;
        break;
    }
    if (level == NumberAt(*m_pDevice, f->def.workingAt, f->def.index))
        return;
    SetNumberAt(*m_pDevice, f->def.workingAt, f->def.index, level);
    ++m_nRestoring;
    if (moveSlider && dlg)
        dlg->ItemSetPos(CLevelTaskPanelDlg::IDC_SLIDER, level);
    if (showNumber)
        SetEditText(f->edit, CString::Formatted(u"%d", level));
    --m_nRestoring;
    ColorEdit(f->edit, level == NumberAt(*m_pDevice, f->def.reportedAt, f->def.index));
    CheckModified();
}

void CPropPanel::ShowRow(int id, int index)
{
    if (BoundField* f = FindField(id, index); f && HasFieldValues()) {
        if (IsNumberRow(*f))
            ShowNumberRow(*f);
        else
            ShowField(*f);
    }
}

// A number typed into a bounded edit. A number the row cannot hold (none,
// negative, outside its range) is refused: the edit shows the edited value
// again, which stays; 0 replaces a positive value only when typed over a
// value below 1. A row sent at once only marks while typing: leaving the
// edit sends (OnRowNotify).
void CPropPanel::BoundedChanged(BoundField& f)
{
    const int number = ParseLeadingInt(FromQString(f.edit->text()));
    const double edited = NumberAt(*m_pDevice, EditedPlace(f.def), f.def.index);
    if (IsSentAtOnce(f.def)) {
        SentAtOnceNumber(f, false);
        return;
    }
    const bool fits = number >= f.def.minNumber && number <= f.def.maxNumber;
    if (fits && (number > 0 || edited < 1)) {
        SetNumberAt(*m_pDevice, f.def.workingAt, f.def.index, number);
        ColorEdit(f.edit, number == NumberAt(*m_pDevice, f.def.reportedAt, f.def.index));
    } else {
        ++m_nRestoring;
        SetEditText(f.edit, CString::Formatted(u"%d", static_cast<int>(edited)));
        --m_nRestoring;
    }
    CheckModified();
}

// Sends a row sent at once by its sender and stores the value once sent;
// a staged row only stores it. False when nothing went out (the user was told).
bool CPropPanel::SendRow(BoundField& f, double value)
{
    if (!m_pDevice)
        return false;
    const RowSender& s = f.def.sender;
    switch (s.how) {
    case RowSend::Link:
        // A write the link cannot send now is refused with its reason.
        if (!LinkReadyOrTell())
            return false;
        SetNumberAt(*m_pDevice, EditedPlace(f.def), f.def.index, value);
        if (s.link)
            (m_pDevice->Link().*s.link)(s.parameter);
        return true;
    case RowSend::Kept:
        SetNumberAt(*m_pDevice, EditedPlace(f.def), f.def.index, value);
        return true;
    case RowSend::Command: {
        const int n = static_cast<int>(value);
        const int sent = n + s.sentOffset;
        CString command;
        if (s.systemId) {
            const int id = m_pDevice->OwnIo.SysID;
            command =
                n == 0 && s.offCommand ? CString::Formatted(s.offCommand, id) : CString::Formatted(s.command, id, sent);
        } else {
            command = n == 0 && s.offCommand ? CString(s.offCommand) : CString::Formatted(s.command, sent);
        }
        if (!LineFreeOrTell())
            return false;
        const bool taken = s.ifOnline ? m_pDevice->Link().SendCommandIfOnline(command) != 0 : SendDeviceCommand(command) != 0;
        if (!taken) {
            DeviceUi().MessageBox(SETTING_NOT_SENT_MESSAGE, MB_OK | MB_ICONWARNING);
            return false;
        }
        SetNumberAt(*m_pDevice, EditedPlace(f.def), f.def.index, value);
        if (s.askReboot)
            m_pDevice->Link().RebootDevice();
        return true;
    }
    case RowSend::Staged: break;
    }
    SetNumberAt(*m_pDevice, EditedPlace(f.def), f.def.index, value);
    return true;
}

bool CPropPanel::SendText(BoundField& f, const CString& value)
{
    const RowSender& s = f.def.sender;
    if (!m_pDevice || s.how != RowSend::Command || !s.command)
        return false;
    CString command = s.command;
    command.Replace(u"%s", value);
    if (!LineFreeOrTell() || !SendDeviceCommandOrTell(command))
        return false;
    SetWorking(f, value);
    if (s.askReboot)
        m_pDevice->Link().RebootDevice();
    return true;
}

// A number edit sent at once. Typing marks; leaving the edit (or Enter)
// sends a number of the row's range that differs from the stored one, and
// raises a stored value below the least one (from a configuration file) to
// it; a commit of the text the panel wrote sends nothing.
void CPropPanel::SentAtOnceNumber(BoundField& f, bool commit)
{
    const QString typed = f.edit->text();
    const bool untouched = typed == f.shown;
    const int n = ParseLeadingInt(FromQString(typed));
    const double stored = NumberAt(*m_pDevice, EditedPlace(f.def), f.def.index);
    if (!commit) {
        ColorEdit(f.edit, untouched || n == stored);
        return;
    }
    if (untouched) {
        ColorEdit(f.edit, true);
        return;
    }
    if (n >= f.def.minNumber && n <= f.def.maxNumber) {
        if (n != stored)
            SendRow(f, n);
    } else if (stored < f.def.minNumber) {
        SendRow(f, f.def.minNumber);
    }
    ShowNumberRow(f);
}

// An address edit sent at once: the change reformats and marks (the zero
// address over a set one shows the stored one again); leaving it sends an
// address that differs by its numbers. Stored once sent: an unsent address
// stays marked for the next try.
void CPropPanel::SentAtOnceAddress(BoundField& f, bool commit)
{
    const CString stored = WorkingValue(f.def);
    const CString text = FromQString(f.edit->text());
    const bool lengthOk = !text.IsEmpty() && text.GetLength() <= IP_TEXT_MAX_LENGTH;
    const CString address = lengthOk ? FormatIp3Digit(text) : CString();
    const bool zeroRefused = lengthOk && IsSameIp(address, ZeroIpText) && !IsSameIp(stored, ZeroIpText);
    if (!commit) {
        if (zeroRefused)
            ShowField(f);
        else if (lengthOk)
            ColorEdit(f.edit, IsSameIp(address, stored));
        return;
    }
    if (!lengthOk || zeroRefused) {
        ShowField(f);
        return;
    }
    ColorEdit(f.edit, true);
    if (IsSameIp(address, stored))
        return;
    if (!SendText(f, address))
        ColorEdit(f.edit, false);
}

CPropPanel::BoundField* CPropPanel::HandledRow(int id, int index)
{
    BoundField* f = FindField(id, index);
    if (!f || !m_pDevice || m_nRestoring > 0)
        return nullptr;
    if (IsBootloaderShown() && f->def.boot != RowBoot::Handled) {
        // A box or list shows the stored value again; edits are locked.
        ShowNumberRow(*f);
        return nullptr;
    }
    return f;
}

bool CPropPanel::HasRow(int id) const
{
    return FindField(id) != nullptr;
}

bool CPropPanel::IsRowControl(const QWidget* control) const
{
    return control && std::any_of(m_fields.begin(), m_fields.end(),
                                  [control](const BoundField& f) { return f.control == control; });
}

bool CPropPanel::OnRowNotify(int id, UINT code, int index)
{
    BoundField* row = FindField(id, index);
    if (!row)
        return false;
    // A row with an edited copy follows its control's own signals.
    if (HasEditedCopy(*row))
        return true;
    if (!IsNumberRow(*row)) {
        if (code != EN_CHANGE && code != EN_KILLFOCUS)
            return true;
        if (IsSentAtOnce(row->def)) {
            if (BoundField* f = HandledRow(id, index); f && f->edit && f->def.kind == PanelFieldKind::Address)
                SentAtOnceAddress(*f, code == EN_KILLFOCUS);
            return true;
        }
        FieldEvent(id, code == EN_KILLFOCUS);
        return true;
    }
    BoundField* f = HandledRow(id, index);
    if (!f)
        return true;
    switch (f->def.kind) {
    case PanelFieldKind::Flag: {
        auto* box = qobject_cast<QAbstractButton*>(f->control);
        if (code != BN_CLICKED || !box)
            return true;
        const int value = box->isChecked() ? 1 : 0;
        if (IsSentAtOnce(f->def)) {
            CommitRowValue(id, f->def.index, value);
            return true;
        }
        SetNumberAt(*m_pDevice, f->def.workingAt, f->def.index, value);
        CheckModified();
        return true;
    }
    case PanelFieldKind::Bounded: {
        if (code == EN_CHANGE) {
            BoundedChanged(*f);
        } else if (code == EN_KILLFOCUS && IsSentAtOnce(f->def)) {
            SentAtOnceNumber(*f, true);
        }
        return true;
    }
    default:
        // Levels and lists: the panel maps the control to the value.
        return false;
    }
}

bool CPropPanel::CommitRowValue(int id, int index, int value)
{
    BoundField* f = FindField(id, index);
    if (!f || !m_pDevice || !IsSentAtOnce(f->def))
        return false;
    const double stored = NumberAt(*m_pDevice, EditedPlace(f->def), f->def.index);
    const bool same = f->def.kind == PanelFieldKind::Flag ? (stored != 0) == (value != 0) : stored == value;
    if (same)
        return true;
    const bool sent = SendRow(*f, value);
    ShowNumberRow(*f);
    return sent;
}

// ---- rows sent at once with an edited copy -------------------------------------------

bool CPropPanel::HasEditedCopy(const BoundField& f)
{
    return f.def.sender.how != RowSend::Staged &&
           (f.def.workingAt.IsSet() || (f.options & FIELD_EDITED_IN_CONTROL) != 0) && !f.edit;
}

// Rows whose control the base marks: those with an edited copy, and staged
// lists and boxes that ask for it.
bool CPropPanel::IsMarkedRow(const BoundField& f)
{
    return HasEditedCopy(f) ||
           (f.def.sender.how == RowSend::Staged && (f.options & FIELD_MARKS_CONTROL) != 0 && !f.edit &&
            f.def.workingAt.IsSet());
}

namespace {
bool EditedInControl(unsigned options) { return (options & FIELD_EDITED_IN_CONTROL) != 0; }
}  // namespace

// The value a row's control shows as its pass reads it: a text without a
// leading number goes out as 0.
bool CPropPanel::ReadShownValue(const BoundField& f, int& value) const
{
    if (!ReadRowControl(f, value))
        return false;
    const auto* edit = qobject_cast<const QLineEdit*>(f.control);
    if (edit && LeadingNumberLength(FromQString(edit->text())) == 0)
        value = 0;
    return true;
}

// A row whose edited value is its control's: whether the control shows
// another value than the reported one (or, an edit, a number outside the
// row's range). A list with nothing chosen shows no value.
bool CPropPanel::ControlDiffers(const BoundField& f) const
{
    if (!m_pDevice || !f.control)
        return false;
    if (f.def.reportedAt.IsTablePlace()) {
        auto* edit = qobject_cast<const QLineEdit*>(f.control);
        return edit && FromQString(edit->text()) != TableTextAt(*m_pDevice, f.def.reportedAt, f.def.index);
    }
    // An empty edit shows no number: its pass leaves the unit's value.
    if (auto* edit = qobject_cast<const QLineEdit*>(f.control); edit && edit->text().isEmpty())
        return false;
    int value = 0;
    if (!ReadShownValue(f, value))
        return false;
    const double reported = NumberAt(*m_pDevice, f.def.reportedAt, f.def.index);
    if (f.def.kind == PanelFieldKind::Flag)
        return (value != 0) != (reported != 0);
    if (qobject_cast<const QLineEdit*>(f.control) && (value < f.def.minNumber || value > f.def.maxNumber))
        return true;
    return value != reported;
}

// The value the row's control holds; false when it holds none.
bool CPropPanel::ReadRowControl(const BoundField& f, int& value) const
{
    if (auto* combo = qobject_cast<const QComboBox*>(f.control)) {
        if (combo->currentIndex() < 0)
            return false;
        value = f.def.minNumber + combo->currentIndex();
        return true;
    }
    if (auto* button = qobject_cast<const QAbstractButton*>(f.control)) {
        value = button->isChecked() ? 1 : 0;
        return true;
    }
    if (auto* edit = qobject_cast<const QLineEdit*>(f.control)) {
        value = ParseLeadingInt(FromQString(edit->text()));
        return true;
    }
    return false;
}

void CPropPanel::MarkEditedRow(BoundField& f)
{
    if (!m_pDevice || !f.control)
        return;
    bool marked = false;
    if (EditedInControl(f.options)) {
        marked = ControlDiffers(f);
    } else {
        const double edited = NumberAt(*m_pDevice, f.def.workingAt, f.def.index);
        f.markedEdited = edited;
        marked = edited != NumberAt(*m_pDevice, f.def.reportedAt, f.def.index);
        if (HasEditedCopy(f) && qobject_cast<const QLineEdit*>(f.control))
            marked = marked || edited < f.def.minNumber || edited > f.def.maxNumber;
    }
    if (marked == f.marked)
        return;
    if (!f.marked)
        f.ownPalette = f.control->testAttribute(Qt::WA_SetPalette);
    f.marked = marked;
    PaintMarked(f.control, marked, f.ownPalette, f.plain);
}

void CPropPanel::EditedCopyChanged(int id, int index)
{
    BoundField* f = FindField(id, index);
    if (f && m_pDevice && (EditedInControl(f->options) || !HasEditedCopy(*f))) {
        // Nothing to copy: the control or the panel's handler holds the edited value.
        MarkEditedRow(*f);
        return;
    }
    int value = 0;
    if (!f || !m_pDevice || !ReadRowControl(*f, value))
        return;
    SetNumberAt(*m_pDevice, f->def.workingAt, f->def.index, value);
    MarkEditedRow(*f);
}

// What the panel filled into the controls at a binding is the edited copy.
void CPropPanel::TakeShownControls()
{
    for (BoundField& f : m_fields)
        if (IsMarkedRow(f))
            EditedCopyChanged(f.def.id, f.def.index);
}

void CPropPanel::MarkEditedRows()
{
    for (BoundField& f : m_fields)
        if (IsMarkedRow(f))
            MarkEditedRow(f);
}

bool CPropPanel::TakeRowControl(int id, int index)
{
    BoundField* f = FindField(id, index);
    int value = 0;
    if (!f || !m_pDevice || !HasEditedCopy(*f) || !f->control || f->control->isHidden())
        return false;
    if (f->def.reportedAt.IsTablePlace()) {
        MarkEditedRow(*f);
        return true;
    }
    if (!ReadRowControl(*f, value))
        return false;
    if (auto* edit = qobject_cast<QLineEdit*>(f->control)) {
        const int kept = std::clamp(value, f->def.minNumber, f->def.maxNumber);
        if (kept != value)
            edit->setText(ToQString(CString::Formatted(u"%d", kept)));
        value = kept;
    }
    if (!EditedInControl(f->options))
        SetNumberAt(*m_pDevice, f->def.workingAt, f->def.index, value);
    MarkEditedRow(*f);
    return true;
}

bool CPropPanel::IsRowPending(int id, int index) const
{
    const BoundField* f = FindField(id, index);
    if (!f || !m_pDevice || !HasEditedCopy(*f))
        return false;
    if (EditedInControl(f->options))
        return ControlDiffers(*f);
    return NumberAt(*m_pDevice, f->def.workingAt, f->def.index) !=
           NumberAt(*m_pDevice, f->def.reportedAt, f->def.index);
}

bool CPropPanel::CommitEditedRow(int id, int index, bool send)
{
    BoundField* f = FindField(id, index);
    if (!f || !m_pDevice || !HasEditedCopy(*f))
        return false;
    if (f->def.reportedAt.IsTablePlace()) {
        // A text goes out with its pass only: the row stores what the pass sent.
        auto* edit = qobject_cast<QLineEdit*>(f->control);
        if (send || !edit)
            return false;
        SetTableTextAt(*m_pDevice, f->def.reportedAt, f->def.index, FromQString(edit->text()));
        MarkEditedRow(*f);
        return true;
    }
    double edited = 0;
    if (EditedInControl(f->options)) {
        int shown = 0;
        if (!ReadShownValue(*f, shown))
            return false;
        edited = shown;
    } else {
        edited = NumberAt(*m_pDevice, f->def.workingAt, f->def.index);
    }
    // The sender keeps the edited copy as it is; the reported value follows once sent.
    if (send && !SendRow(*f, edited))
        return false;
    SetNumberAt(*m_pDevice, f->def.reportedAt, f->def.index, edited);
    MarkEditedRow(*f);
    return true;
}

bool CPropPanel::RevertEditedRow(int id, int index)
{
    BoundField* f = FindField(id, index);
    if (!f || !m_pDevice || !HasEditedCopy(*f))
        return false;
    if (f->def.reportedAt.IsTablePlace()) {
        if (auto* edit = qobject_cast<QLineEdit*>(f->control))
            edit->setText(ToQString(TableTextAt(*m_pDevice, f->def.reportedAt, f->def.index)));
        MarkEditedRow(*f);
        return true;
    }
    const int reported = static_cast<int>(NumberAt(*m_pDevice, f->def.reportedAt, f->def.index));
    SetNumberAt(*m_pDevice, f->def.workingAt, f->def.index, reported);
    // The control's own signal writes the same value into the edited copy.
    if (auto* combo = qobject_cast<QComboBox*>(f->control)) {
        if (combo->currentIndex() != reported - f->def.minNumber)
            combo->setCurrentIndex(reported - f->def.minNumber);
    } else if (auto* box = qobject_cast<QAbstractButton*>(f->control)) {
        if (box->isChecked() != (reported != 0))
            box->setChecked(reported != 0);
    } else if (auto* edit = qobject_cast<QLineEdit*>(f->control)) {
        const QString text = ToQString(CString::Formatted(u"%d", reported));
        if (ParseLeadingInt(FromQString(edit->text())) != reported)
            edit->setText(text);
    }
    MarkEditedRow(*f);
    return true;
}

// A device's address is shown in the one form the panes use
// ("010.079.000.011"), whichever form the scan, a read or a file left in the
// device; the two forms compare equal, so showing it marks nothing changed.
// Values of another source (a library entry) are shown as they are stored.
CString CPropPanel::ShownText(const PanelField& f, const CString& value) const
{
    if (!f.reportedAt.IsRecordPlace() && ShowsAddressesPadded() && f.kind == PanelFieldKind::Address && IsIpAddressText(value) &&
        !IsSentAtOnce(f))
        return FormatIp3Digit(value);
    return value;
}

CString CPropPanel::ReportedValue(const PanelField& f) const
{
    if (f.reportedAt.IsRecordPlace())
        return RecordTextAt(m_pRecordUnit, m_pRecordEdited, f.reportedAt);
    return m_pDevice ? ReportedText(*m_pDevice, f) : CString();
}

CString CPropPanel::WorkingValue(const PanelField& f) const
{
    if (EditedPlace(f).IsRecordPlace())
        return RecordTextAt(m_pRecordUnit, m_pRecordEdited, EditedPlace(f));
    return m_pDevice ? WorkingText(*m_pDevice, f) : CString();
}

void CPropPanel::SetWorking(BoundField& f, const CString& text)
{
    if (EditedPlace(f.def).IsRecordPlace()) {
        SetRecordTextAt(m_pRecordUnit, m_pRecordEdited, EditedPlace(f.def), text);
        return;
    }
    if (!m_pDevice)
        return;
    if (IsNumberRow(f)) {
        if (m_pDevice)
            SetNumberAt(*m_pDevice, EditedPlace(f.def), f.def.index, ParseLeadingInt(text));
    } else if (f.def.kind == PanelFieldKind::Number)
        m_pDevice->*f.def.workingNumber = ParseLeadingInt(text);
    else
        m_pDevice->*(f.def.working ? f.def.working : f.def.reported) = text;
}

void CPropPanel::ColorEdit(CColorEdit* edit, bool same)
{
    if (!edit)
        return;
    edit->SetTextColor(same ? CColorEdit::PLAIN_TEXT : CColorEdit::CHANGED_TEXT);
    edit->SetBkColor(same ? CColorEdit::PLAIN_BACK : CColorEdit::CHANGED_BACK);
}

void CPropPanel::SetEditMaxLength(QLineEdit* edit, int length)
{
    if (!edit)
        return;
    ++m_nRestoring;
    edit->setMaxLength(length);
    --m_nRestoring;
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
    if (IsNumberRow(f)) {
        if (m_pDevice && f.def.workingAt.IsSet())
            SetNumberAt(*m_pDevice, f.def.workingAt, f.def.index, NumberAt(*m_pDevice, f.def.reportedAt, f.def.index));
        ShowNumberRow(f);
        return;
    }
    const CString reported = ReportedValue(f.def);
    ++m_nRestoring;
    SetEditText(f.edit, ShownText(f.def, reported));
    --m_nRestoring;
    SetWorking(f, reported);
    ColorEdit(f.edit, true);
}

void CPropPanel::ShowField(BoundField& f)
{
    if (IsNumberRow(f)) {
        ShowNumberRow(f);
        return;
    }
    if (IsSentAtOnce(f.def)) {
        // The panel's own write: no user's edit, nothing to send.
        const CString value = WorkingValue(f.def);
        f.shown = ToQString(value);
        ++m_nRestoring;
        SetEditText(f.edit, value);
        --m_nRestoring;
        ColorEdit(f.edit, true);
        return;
    }
    SetEditText(f.edit, ShownText(f.def, WorkingValue(f.def)));
    // The change handler may have reformatted the working value.
    ColorEdit(f.edit, IsSame(f, WorkingValue(f.def)));
}

// ---- binding -------------------------------------------------------------------

void CPropPanel::SetDevice(CSDevice* device)
{
    m_pDevice = device;
    if (device) {
        BindDevice(*device);
        TakeShownControls();
    }
    m_bBootloaderShown = device && IsBootloaderShown();
    ShowIdentityNotice(device);
}

// ---- showing the bound device again ----------------------------------------------

// A row the user is editing: its control shows the changed colours (a colour
// edit) or the mark of a row with an edited copy, and is still open to input.
bool CPropPanel::IsEditedRow(const BoundField& f) const
{
    if (!f.control || !f.control->isEnabled())
        return false;
    if (f.edit)
        return f.edit->GetTextColor() == CColorEdit::CHANGED_TEXT && !f.edit->isReadOnly();
    return IsMarkedRow(f) && f.marked;
}

void CPropPanel::RefreshFromDevice()
{
    CSDevice* device = m_pDevice;
    if (!device)
        return;
    std::vector<EditedControl> kept;
    if (!m_bBootloaderShown) {
        for (size_t i = 0; i < m_fields.size(); ++i) {
            const BoundField& f = m_fields[i];
            if (!IsEditedRow(f))
                continue;
            EditedControl k;
            k.row = i;
            k.edited = f.markedEdited;
            if (auto* edit = qobject_cast<const QLineEdit*>(f.control)) {
                k.text = edit->text();
                k.cursor = edit->cursorPosition();
            } else if (auto* combo = qobject_cast<const QComboBox*>(f.control)) {
                k.item = combo->currentIndex();
            } else if (auto* box = qobject_cast<const QAbstractButton*>(f.control)) {
                k.checked = box->isChecked();
            }
            kept.push_back(std::move(k));
        }
    }
    SetDevice(device);
    if (kept.empty() || IsBootloaderShown())
        return;
    for (const EditedControl& k : kept)
        PutBackEditedControl(k);
    CheckModified();
}

// The control gets what the user had put into it again, as the user's own
// input does: its row's rules take it into the edited value and mark it.
void CPropPanel::PutBackEditedControl(const EditedControl& kept)
{
    if (kept.row >= m_fields.size())
        return;
    BoundField& f = m_fields[kept.row];
    if (!f.control || !f.control->isEnabled())
        return;
    // A staged list or box whose panel handler stores the edited value: the
    // value it stored, which the reply may have overwritten.
    if (!f.edit && !HasEditedCopy(f) && f.def.workingAt.IsSet() && m_pDevice)
        SetNumberAt(*m_pDevice, f.def.workingAt, f.def.index, kept.edited);
    if (auto* edit = qobject_cast<QLineEdit*>(f.control)) {
        if (edit->isReadOnly())
            return;
        if (edit->text() != kept.text) {
            edit->setText(kept.text);
            edit->setCursorPosition(kept.cursor);
        }
    } else if (auto* combo = qobject_cast<QComboBox*>(f.control)) {
        if (combo->currentIndex() != kept.item)
            combo->setCurrentIndex(kept.item);
    } else if (auto* box = qobject_cast<QAbstractButton*>(f.control)) {
        if (box->isChecked() != kept.checked)
            box->setChecked(kept.checked);
    }
    if (IsMarkedRow(f))
        MarkEditedRow(f);
}

void CPropPanel::ShowIdentityNotice(const CSDevice* device)
{
    const CString text = device ? device->IdentityNotice : CString();
    if (!m_pIdentityNotice) {
        if (text.IsEmpty())
            return;
        m_pIdentityNotice = new QLabel(this);
        m_pIdentityNotice->setWordWrap(true);
        m_pIdentityNotice->setMargin(6);
        m_pIdentityNotice->setAutoFillBackground(true);
        QPalette colours = m_pIdentityNotice->palette();
        colours.setColor(QPalette::Window, QColor(255, 244, 206));
        colours.setColor(QPalette::WindowText, QColor(128, 0, 0));
        m_pIdentityNotice->setPalette(colours);
    }
    m_pIdentityNotice->setText(ToQString(text));
    m_pIdentityNotice->setVisible(!text.IsEmpty());
    RecalcLayout();
}

void CPropPanel::ShowFieldValue(int id)
{
    if (m_pDevice)
        ShowRow(id);
}

void CPropPanel::ShowInfoFields(const CSDevice& device)
{
    for (InfoField& info : m_infoFields)
        info.edit->setText(ToQString(device.*info.value));
}

CSDevice* CPropPanel::DeviceTakingChoice()
{
    CSDevice* d = GetDevice();
    if (d && IsBootloaderMode()) {
        SetDevice(d);
        return nullptr;
    }
    return d;
}

bool CPropPanel::IsFieldEditable(int id) const
{
    const BoundField* f = FindField(id);
    return m_pDevice && f && (f->options & FIELD_READONLY) == 0 && IsFieldWritten(*m_pDevice, id) &&
           (!f->def.editable || f->def.editable(*m_pDevice));
}

void CPropPanel::BindDevice(CSDevice& device)
{
    if (!m_pHost || !m_pHost->HasMainFrame())
        return;
    SetPaneButton(PANE_BUTTON_READ, PANE_BUTTON_ENABLED);

    if (IsBootloaderShown()) {
        // Every edit read-only first: the writes below then change no working value.
        for (BoundField& f : m_fields) {
            if (!f.edit)
                continue;
            if (f.def.boot == RowBoot::Handled) {
                // Editable as outside the bootloader.
                const bool editable = (f.options & FIELD_READONLY) == 0 && IsFieldWritten(device, f.def.id) &&
                                      (!f.def.editable || f.def.editable(device));
                if (f.def.kind == PanelFieldKind::Level)
                    f.edit->QLineEdit::setReadOnly(!editable);
                else
                    f.edit->SetReadOnly(editable ? FALSE : TRUE);
                continue;
            }
            // A level edit keeps its colours.
            if (f.def.kind == PanelFieldKind::Level)
                f.edit->QLineEdit::setReadOnly(true);
            else
                f.edit->SetReadOnly(TRUE);
        }
        for (BoundField& f : m_fields) {
            if (IsNumberRow(f)) {
                if (f.def.boot == RowBoot::Lock && f.def.workingAt.IsSet())
                    SetNumberAt(device, f.def.workingAt, f.def.index, NumberAt(device, f.def.reportedAt, f.def.index));
                if (IsRowInUse(f))
                    ShowNumberRow(f);
                continue;
            }
            if (!f.edit) {
                // A row over an I/O table's text has no member of its own: its control shows it.
                if (!f.def.reportedAt.IsTablePlace())
                    SetWorking(f, ReportedText(device, f.def));
                continue;
            }
            if (f.def.kind == PanelFieldKind::Name) {
                // The length limit is for typing; the mark goes beyond it.
                SetEditMaxLength(f.edit, QLINEEDIT_NO_LIMIT);
                SetEditText(f.edit, ReportedText(device, f.def) + BootloaderSuffix);
                ColorEdit(f.edit, false);
            } else {
                SetEditText(f.edit, ShownText(f.def, ReportedText(device, f.def)));
                ColorEdit(f.edit, true);
            }
            SetWorking(f, ReportedText(device, f.def));
        }
    } else {
        for (BoundField& f : m_fields) {
            const bool editable = (f.options & FIELD_READONLY) == 0 && IsFieldWritten(device, f.def.id) &&
                                  (!f.def.editable || f.def.editable(device));
            if (IsNumberRow(f)) {
                if (f.def.kind == PanelFieldKind::Level && f.edit)
                    f.edit->QLineEdit::setReadOnly(!editable);
                else if (f.edit)
                    f.edit->SetReadOnly(editable ? FALSE : TRUE);
                // Rows the device's settings do not use keep what they show.
                if (IsRowInUse(f))
                    ShowNumberRow(f);
                continue;
            }
            if (!f.edit)
                continue;
            if (f.def.kind == PanelFieldKind::Name) {
                // The limit is for typing: a longer name the unit gave is shown whole, not cut
                // (which would make it an edit).
                SetEditMaxLength(f.edit, std::max({PANEL_NAME_MAX_LENGTH, ReportedValue(f.def).GetLength(),
                                                   WorkingValue(f.def).GetLength()}));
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
    if (m_pDevice && m_pDevice->Owner)
        SetPaneButton(PANE_BUTTON_REWRITE, PANE_BUTTON_ENABLED);
    if (!m_pDevice || IsBootloaderMode())
        return false;
    const bool modified = AnyRowChanged();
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
// no such field, no device, the notification of a restore, or bootloader
// mode unless the row is handled there and its edit is open to typing.
CPropPanel::BoundField* CPropPanel::HandledField(int id)
{
    if (!HasFieldValues() || m_nRestoring > 0)
        return nullptr;
    BoundField* f = FindField(id);
    if (f && IsBootloaderShown() && !(f->def.boot == RowBoot::Handled && f->edit && !f->edit->isReadOnly()))
        return nullptr;
    return f;
}

// One notification of a field's edit: a change, or the focus leaving it.
void CPropPanel::FieldEvent(int id, bool killFocus)
{
    BoundField* f = HandledField(id);
    if (!f || !f->edit)
        return;
    if (IsNumberRow(*f)) {
        if (!killFocus && f->def.kind == PanelFieldKind::Bounded)
            BoundedChanged(*f);
        return;
    }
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
        if (port <= 0 || (f->def.maxNumber > 0 && port > f->def.maxNumber)) {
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
        const bool keepsEdited = (f->options & FIELD_NUMBER_KEEPS_EDITED) != 0;
        const int number = keepsEdited ? TypedNumber(text) : ParseLeadingInt(text);
        if (number < 0 && keepsEdited) {
            // Not taken. Writing the edited value back raises the edit's
            // change again, which takes that value as it stands.
            const CString edited = WorkingValue(f->def);
            if (!(f->options & FIELD_NUMBER_ZERO_LEAVES_TEXT) || TypedNumber(edited) > 0)
                SetEditText(f->edit, edited);
            return;
        }
        if (number < 0) {
            Restore(*f);
            break;
        }
        const CString value = CString::Formatted(u"%d", number);
        SetWorking(*f, value);
        ColorEdit(f->edit, IsSame(*f, value));
        break;
    }
    default: break;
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
    if (!killFocus && text.IsEmpty() && (f.options & FIELD_MAC_EMPTY_RESTORES)) {
        if (!reported.IsEmpty())
            Restore(f);
        return;
    }
    if (text.IsEmpty() || text.GetLength() > MAC_TEXT_LENGTH)
        return;
    if (killFocus && RefusesMac(f.def.id, text)) {
        Restore(f);
        return;
    }
    const CString mac = FormatMac(text);
    const bool byText = killFocus && m_macCompare == MacCompare::Text;
    const bool zero = (killFocus || !(f.options & FIELD_MAC_ZERO_WHILE_TYPING)) &&
                      (byText ? CompareExact(mac, ZeroMacText) : IsSameMac(mac, ZeroMacText));
    if (zero && !CompareExact(reported, mac)) {
        Restore(f);
        return;
    }
    // The zero MAC as the unit reported it: the edited MAC stays, where the row says so.
    if (zero && (f.options & FIELD_MAC_ZERO_KEEPS_EDITED))
        return;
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
    if (killFocus && ((f.options | f.def.options) & FIELD_ADDRESS_WHOLE_ON_LEAVE) && !IsIpAddressText(text)) {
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
    QRect area(topLeft, host->size());
    // A notice about the unit stands above the groups, as wide as the pane.
    if (m_pIdentityNotice && !m_pIdentityNotice->isHidden()) {
        const int height = m_pIdentityNotice->heightForWidth(area.width());
        m_pIdentityNotice->setGeometry(area.left(), area.top(), area.width(), height);
        m_pIdentityNotice->raise();
        area.setTop(area.top() + height);
    }
    m_wndTaskPanel.setGeometry(area);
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
        m_pDevice->Link().OpenLinkSession();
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
    if (!CheckFieldsBeforeWrite(mask == UPDATE_ALL))
        return;
    if (mask == UPDATE_ALL)
        d.Link().ApplySettingsAlt();
    else
        d.Link().ApplySettings(SettingsToWrite(false));
}

void CPropPanel::OnReboot(int index)
{
    (void)index;
    if (m_pDevice && !IsBootloaderMode())
        m_pDevice->Link().RebootDevice();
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
    CDeviceFirmware(*m_pDevice).SelectFirmwareFile(dlg.GetPathName());
    QApplication::restoreOverrideCursor();
}

void CPropPanel::OnWebFirmware(int index)
{
    if (!m_pDevice)
        return;
    if (index == 0)
        CDeviceFirmware(*m_pDevice).DownloadFirmwareDescriptor(1);
    else if (index == 1)
        CDeviceFirmware(*m_pDevice).DownloadVideoFirmwareFiles();
}

void CPropPanel::OnUpdateFirmware(int index)
{
    if (!m_pDevice)
        return;
    if (index == 0)
        CDeviceFirmware(*m_pDevice).StartFirmwareUpdate();
    else if (index == 1)
        CDeviceFirmware(*m_pDevice).StartVideoFirmwareUpdate();
}

// ---- commands ------------------------------------------------------------------

bool CPropPanel::CheckField(const BoundField& f, const CString& tail) const
{
    // Number rows take only what they can hold as they are typed.
    if (IsNumberRow(f))
        return true;
    const CString value = WorkingValue(f.def);
    bool ok = true;
    switch (f.def.kind) {
    // A name goes into the unit's commands: what every name field takes is
    // what a console takes.
    case PanelFieldKind::Name: ok = IsConsoleSafeText(value); break;
    case PanelFieldKind::Mac: break;
    case PanelFieldKind::Address: ok = IsIpAddressText(value); break;
    case PanelFieldKind::Port:
        ok = IsDigitsText(value, PORT_TEXT_MAX_LENGTH) && ParseLeadingInt(value) >= 1 &&
             ParseLeadingInt(value) <= PORT_MAX;
        break;
    case PanelFieldKind::Number: {
        const int n = ParseLeadingInt(value);
        ok = n >= 0 && (f.def.maxNumber <= 0 || n <= f.def.maxNumber);
        break;
    }
    default: break;
    }
    if (ok)
        return true;
    // The name's message is the one of every text a console does not take,
    // and says itself that nothing was sent.
    const CString message =
        f.def.kind == PanelFieldKind::Name
            ? ConsoleUnsafeTextMessage(f.def.id == PanelFields::Name.id ? u"device name" : u"name")
            : u"Error! Wrong " + RefusalNameOf(f.def) + u": " + value + tail;
    DeviceUi().MessageBox(message, MB_OK | MB_ICONWARNING);
    return false;
}

bool CPropPanel::CheckFieldBeforeWrite(int id, const CString& tail) const
{
    const BoundField* f = FindField(id);
    return !f || !HasFieldValues() || CheckField(*f, tail);
}

bool CPropPanel::CheckFieldsBeforeWrite(bool all, const CString& tail) const
{
    if (!HasFieldValues())
        return true;
    for (const BoundField& f : m_fields) {
        if ((f.options & (FIELD_READONLY | FIELD_HIDDEN)) || IsNumberRow(f) || IsSentAtOnce(f.def) ||
            (m_pDevice && !IsFieldWritten(*m_pDevice, f.def.id)) ||
            (m_pDevice && f.def.inUse && !f.def.inUse(*m_pDevice, f.def.index)))
            continue;
        if (!all && IsSame(f, WorkingValue(f.def)))
            continue;
        if (!CheckField(f, tail))
            return false;
    }
    return true;
}

bool CPropPanel::CheckCommandText(const CString& text, const CString& what) const
{
    if (IsConsoleSafeText(text))
        return true;
    DeviceUi().MessageBox(ConsoleUnsafeTextMessage(what), MB_OK | MB_ICONWARNING);
    return false;
}

int CPropPanel::SendDeviceCommand(const CString& command)
{
    return m_pDevice ? m_pDevice->Link().SendCommand(command) : 0;
}

bool CPropPanel::SendDeviceCommandOrTell(const CString& command)
{
    if (SendDeviceCommand(command) != 0)
        return true;
    DeviceUi().MessageBox(SETTING_NOT_SENT_MESSAGE, MB_OK | MB_ICONWARNING);
    return false;
}

bool CPropPanel::LineFreeOrTell() const
{
    if (!m_pDevice)
        return false;
    const DeviceController* link = m_pDevice->Controller;
    if (link && (!link->IsQueueEmpty() || link->OpDone == 0)) {
        DeviceUi().MessageBox(SETTING_NOT_SENT_MESSAGE, MB_OK | MB_ICONWARNING);
        return false;
    }
    return true;
}

bool CPropPanel::LinkReadyOrTell() const
{
    return m_pDevice && m_pDevice->Link().WriteReadyOrTell(CDeviceLink::LinkWrite::Setting);
}
