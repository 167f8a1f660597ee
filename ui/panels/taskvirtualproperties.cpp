#include "ui/panels/taskvirtualproperties.h"

#include <QPointer>
#include <QTimer>

#include <cstdlib>

#include "common/addresshelpers.h"
#include "common/devicemodels.h"
#include "common/strutil.h"
#include "device/neighbours/devicesessionroles.h"
#include "device/switcherrecords.h"
#include "device/switchertables.h"
#include "platform/qt/qtconvert.h"

using platform::qt::CXTPTaskPanelGroup;
using platform::qt::FromQString;

namespace {

constexpr int MAC_TEXT_LENGTH = 17;
constexpr int IP_TEXT_MAX = 15;

}  // namespace

CTaskVirtualProperties::CTaskVirtualProperties(TaskPanelOwner slot, bool input, const char16_t* caption)
    : CPropPanel(slot), m_bInput(input), m_caption(caption)
{
    TakeTaskPanelRoles(TaskPanelRolesOf(*this));
}

CTaskVirtualRXProperties::CTaskVirtualRXProperties()
    : CTaskVirtualProperties(TaskPanelOwner::VirtualRX, false, u"IP System Output (RX) Definition")
{
}

CTaskVirtualTXProperties::CTaskVirtualTXProperties()
    : CTaskVirtualProperties(TaskPanelOwner::VirtualTX, true, u"IP System Input (TX) Definition")
{
}

void CTaskVirtualProperties::BuildGroups()
{
    CXTPTaskPanelGroup* group = AddGroup(m_caption, GroupStart::Fixed);
    auto row = [&](const char16_t* caption, int id, bool digits) {
        group->AddTextItem(caption);
        CColorEdit* edit = NewColorEdit(digits);
        group->AddControlItem(edit, id);
        return edit;
    };
    m_pName = row(u"Device Name (English chars only):", PanelFields::Name.id, false);
    m_pName->setMaxLength(PANEL_NAME_MAX_LENGTH);
    m_pGroupId = row(u"Group ID:", IDC_GROUP_ID, true);
    m_pGroupId->SetReadOnly(TRUE);
    m_pMac = row(u"MAC Address:", PanelFields::Mac.id, false);
    m_pIp = row(u"IP Address:", PanelFields::Ip.id, false);
}

CSDevice* CTaskVirtualProperties::Switcher() const { return m_pFrame ? m_pFrame->Devices().GetIpSystemSwitcher() : nullptr; }

IODeviceInfo* CTaskVirtualProperties::GetEntry()
{
    if (!m_pEntry || !m_pFrame)
        return m_pEntry;
    // The entry must still be one of the switcher's: the tables may have
    // been replaced since it was shown.
    CSDevice* sw = Switcher();
    if (!sw || (m_bInput ? CSwitcherTables(*sw).IndexOfInput(m_pEntry) : CSwitcherTables(*sw).IndexOfOutput(m_pEntry)) < 0)
        m_pEntry = nullptr;
    return m_pEntry;
}

void CTaskVirtualProperties::SetEntry(IODeviceInfo* entry, CDeviceSessionRoles* frame)
{
    if (!entry || !frame || !GetHost() || !GetHost()->HasMainFrame()) {
        // Nothing shown: a held entry is forgotten, the edits keep their texts.
        m_pEntry = nullptr;
        return;
    }
    m_pEntry = entry;
    m_pFrame = frame;
    ShowEntry(*entry);
}

void CTaskVirtualProperties::ShowEntry(const IODeviceInfo& entry)
{
    // Black on white: a placeholder's values are never marked.
    auto Show = [](CColorEdit* edit, const CString& text) {
        ColorEdit(edit, true);
        edit->setText(platform::qt::ToQString(text));
    };
    Show(m_pName, entry.Name);
    Show(m_pMac, entry.MAC);
    // The address in the form every screen shows; the edit rules compare as numbers.
    Show(m_pIp, ShownAddress(entry.IP));
    Show(m_pGroupId, CString::Formatted(u"%d", entry.Input));
}

void CTaskVirtualProperties::AfterEdit(After what)
{
    IODeviceInfo* entry = m_pEntry;
    QPointer<CTaskVirtualProperties> self(this);
    // After the focus-out has returned: the frame may show another panel,
    // or this one again for another entry.
    QTimer::singleShot(0, this, [self, entry, what] {
        if (!self || !self->m_pFrame || self->GetEntry() != entry || !entry)
            return;
        CDeviceSessionRoles* frame = self->m_pFrame;
        CSDevice* sw = self->Switcher();
        if (sw && what != After::Rebuild)
            sw->Modified = 1;
        if (sw && what == After::Assign) {
            if (self->m_bInput)
                CSwitcherTables(*sw).AssignInputAddress(entry);
            else
                CSwitcherTables(*sw).AssignOutputAddress(entry);
            // The entry may have taken another unit's name and address: the
            // edits show what it holds now (the frame shows the entry's panel
            // again only when another entry was selected).
            if (self && self->GetEntry() == entry)
                self->ShowEntry(*entry);
        }
        frame->Panes().RefreshIpSystemTree();
        // The switcher's GUI on the canvas (a device holds a project only
        // while the canvas shows it) shows the entry's name and address as
        // the tree does: the 4K systems' lists are written again; the other
        // systems' rows are made by their template's set-up, which runs again.
        if (sw && what != After::Rebuild && sw->Project) {
            if (sw->DeviceType == DEVTYPE_NX470_SWITCHER || sw->DeviceType == DEVTYPE_NX5700_SWITCHER)
                frame->Canvas().FillIoLists(sw);
            else
                frame->Canvas().LoadDeviceTemplate(sw);
        }
    });
}

void CTaskVirtualProperties::OnNameKillFocus()
{
    IODeviceInfo* e = GetEntry();
    if (!e)
        return;
    const CString text = FromQString(m_pName->text());
    if (text.IsEmpty()) {
        if (!e->Name.IsEmpty())
            m_pName->setText(platform::qt::ToQString(e->Name));
        return;
    }
    if (CompareExact(text, e->Name))
        return;
    e->Name = text;
    AfterEdit(After::MarkAndRebuild);
}

void CTaskVirtualProperties::OnMacKillFocus()
{
    IODeviceInfo* e = GetEntry();
    if (!e)
        return;
    const CString text = FromQString(m_pMac->text());
    if (text.GetLength() != MAC_TEXT_LENGTH) {
        m_pMac->setText(platform::qt::ToQString(e->MAC));
        return;
    }
    const CString mac = FormatMac(text);
    if (CompareExact(mac, e->MAC))
        return;
    e->MAC = mac;
    AfterEdit(After::Assign);
}

void CTaskVirtualProperties::OnIpKillFocus()
{
    IODeviceInfo* e = GetEntry();
    if (!e)
        return;
    const CString text = FromQString(m_pIp->text());
    if (text.IsEmpty() || text.GetLength() > IP_TEXT_MAX) {
        m_pIp->setText(platform::qt::ToQString(ShownAddress(e->IP)));
        return;
    }
    const CString ip = FormatIp3Digit(text);
    if (IsSameIp(ip, e->IP))
        return;
    e->IP = ip;
    AfterEdit(After::MarkAndRebuild);
}

void CTaskVirtualProperties::OnGroupIdChanged()
{
    IODeviceInfo* e = GetEntry();
    if (!e)
        return;
    const long n = std::strtol(ToStdString(FromQString(m_pGroupId->text())).c_str(), nullptr, 10);
    if (n < 0) {
        if (e->Input > 0)
            m_pGroupId->setText(platform::qt::ToQString(CString::Formatted(u"%d", e->Input)));
        return;
    }
    if (n == e->Input)
        return;
    e->Input = static_cast<int>(n);
    AfterEdit(After::Rebuild);
}
