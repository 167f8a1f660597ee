/*
 * Builds a form for an infrared action out of two task panel groups and, for a bound device, shows
 * just the controller's address and port. AddList makes each drop-down and records it in m_lists,
 * where GetCombo finds it again by control id, so BuildGroups has to run before a lookup can
 * succeed. SetDevice decides which devices reach the base class, and BindDevice refreshes the two
 * field rows. The choices made in the lists are not written to the device here.
 */
#include "ui/panels/taskactionirproperties.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>

#include "platform/qt/qtconvert.h"

using platform::qt::CXTPTaskPanelGroup;
using platform::qt::ToQString;

namespace {

// The controller's port: shown as the unit reports it, never edited here.
constexpr PanelField IrPort = WrittenAs(
    {1525, u"IP Port:", PanelFieldKind::Port, &CSDevice::MainIPPort, &CSDevice::NewMainIPPort}, McSetting::IpPort);

}  // namespace

CTaskActionIRProperties::CTaskActionIRProperties() : CPropPanel(TaskPanelOwner::ActionIR)
{
    // Only its settings rows: none of the shared edits' handlers, its address edit's included.
    TakeTaskPanelRoles({.rows = this});
}

// Adds the caption first and the list after it, so that the text stands above its control. The
// combo is a Qt child of the task panel, which deletes it; m_lists holds plain pointers.
// `selected` is zero-based: 1 for the controller types preselects ZV_LT650.
QComboBox* CTaskActionIRProperties::AddList(CXTPTaskPanelGroup* group, const CString& caption, int id,
                                            std::initializer_list<const char16_t*> entries, int selected)
{
    group->AddTextItem(caption);
    auto* combo = new QComboBox(&m_wndTaskPanel);
    for (const char16_t* entry : entries)
        combo->addItem(ToQString(entry));
    combo->setCurrentIndex(selected);
    combo->setMinimumHeight(PANEL_CONTROL_HEIGHT);
    combo->view()->setMinimumHeight(LIST_DROP_HEIGHT);
    group->AddControlItem(combo, id);
    m_lists.emplace_back(id, combo);
    return combo;
}

// Linear search by control id; null for an id that AddList never recorded, so callers must check.
QComboBox* CTaskActionIRProperties::GetCombo(int id) const
{
    for (const auto& [listId, combo] : m_lists)
        if (listId == id)
            return combo;
    return nullptr;
}

void CTaskActionIRProperties::BuildGroups()
{
    // AddList only appends and GetCombo returns the first match, so entries left from an earlier
    // build would hide the new lists.
    m_lists.clear();
    m_pFirstGroup = AddGroup(u"IR Control Action Definition", GroupStart::Fixed);
    AddList(m_pFirstGroup, u"Controller Type:", IDC_CONTROLLER_TYPE,
            {u"ZV_RQ3000", u"ZV_LT650", u"ZV_NX370", u"ZV_NX470", u"ZV_NX5700"}, 1);
    AddField(m_pFirstGroup, PanelFields::Ip);
    AddField(m_pFirstGroup, IrPort, FIELD_READONLY);
    AddList(m_pFirstGroup, u"IR Connector:", IDC_IR_CONNECTOR, {u"I/O 1", u"I/O 2", u"I/O 3"}, 0);

    CXTPTaskPanelGroup* library = AddGroup(u"Library and Command", GroupStart::Expanded);
    library->AddTextItem(u"IR Libraty File:");
    m_wndLibFile.Create(CLibFileTaskPanelDlg::IDD, &m_wndTaskPanel);
    m_wndLibFile.m_nIndex = 0;
    m_wndLibFile.SetOwner(TaskPanelOwner::ActionIR, this);
    m_wndLibFile.AddToGroup(library);
    m_pLibFileEdit = new QLineEdit(&m_wndTaskPanel);
    m_pLibFileEdit->setReadOnly(true);
    m_pLibFileEdit->setMinimumHeight(PANEL_CONTROL_HEIGHT);
    library->AddControlItem(m_pLibFileEdit, IDC_LIB_FILE);
    AddList(library, u"Device:", IDC_DEVICE, {u" "}, 0);
    AddList(library, u"Output:", IDC_OUTPUT, {u"Common"}, 0);
    AddList(library, u"Command:", IDC_COMMAND, {u" "}, 0);
}

void CTaskActionIRProperties::SetDevice(CSDevice* device)
{
    // A refused call leaves the device bound before in place, null included: this panel cannot be
    // emptied by passing null.
    if (device && GetHost() && GetHost()->HasMainFrame())
        CPropPanel::SetDevice(device);
}

void CTaskActionIRProperties::BindDevice(CSDevice&)
{
    // The address edit becomes editable; the port stays read-only. No pane button changes.
    if (CColorEdit* ip = GetFieldEdit(PanelFields::Ip.id))
        ip->SetReadOnly(FALSE);
    ShowFieldValue(PanelFields::Ip.id);
    ShowFieldValue(IrPort.id);
}

bool CTaskActionIRProperties::CheckModified()
{
    return false;
}

void CTaskActionIRProperties::OnUpdateFirmware(int) {}
void CTaskActionIRProperties::OnBrowseFirmware(int) {}
void CTaskActionIRProperties::OnWebFirmware(int) {}
