/*
 * Builds the ZV-RQ3000 groups on the shared switcher frame and carries the main port's mode
 * between its list and the device. Binding a device puts its edited mode, NewRcValue, into the
 * list; choosing an item goes the other way, storing the value and having the modified state
 * checked. That state enables or greys the Update button. Set Time does not take part in this
 * staging: it queues a clock operation on the device's link directly.
 */
#include "ui/panels/taskrq3000properties.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <climits>

#include "common/strutil.h"
#include "platform/qt/qtconvert.h"

using platform::qt::CXTPTaskPanelGroup;
using platform::qt::FromQString;
using platform::qt::ToQString;

namespace {

const SwitcherInfoRow Versions[] = {{u"F/W Version:", &CSDevice::MainVersion},
                                    {u"F/W Release Date:", &CSDevice::ReleaseDate}};

// Every network edit is open outside the bootloader.
const SwitcherFrameRules Rq3000Rules{
    .model = u"ZV-RQ3000", .versions = Versions, .firmwareGroup = true, .dhcpBox = true};

}  // namespace

// The stored values are not list positions: item 2 stands for 7. Both directions therefore search
// this table, and the combo box must be filled in the same order, because OnBindModel uses the
// table index as the list index.
const CTaskRQ3000Properties::Mode CTaskRQ3000Properties::Modes[3] = {
    {u"RS232 Port Mode", 0}, {u"Zigbee Control Mode", 5}, {u"AV over IP Control Mode", 7}};

const PanelField CTaskRQ3000Properties::ModeRow = WrittenAs(
    {.id = IDC_MAIN_RS232_MODE, .caption = u"Main RS232 Mode:", .kind = PanelFieldKind::Choice, .maxNumber = INT_MAX,
     .reportedAt = {.member = &CSDevice::RcValue}, .workingAt = {.member = &CSDevice::NewRcValue}},
    McSetting::RcValue);

CTaskRQ3000Properties::CTaskRQ3000Properties() : CSwitcherPanelFrame(TaskPanelOwner::RQ3000, Rq3000Rules)
{
    TakeTaskPanelRoles(TaskPanelRolesOf(*this));
}

void CTaskRQ3000Properties::BuildModelGroups()
{
    // The clock and the update row close the information group.
    CXTPTaskPanelGroup* info = GetInfoGroup();
    m_pUnitTime = AddInfoField(info, u"Unit Time/Date:", &CSDevice::NewClockText, IDC_UNIT_TIME);
    m_wndUpdate.Create(CUpdateTaskPanelDlg::IDD, &m_wndTaskPanel);
    m_wndUpdate.m_nIndex = 0;
    m_wndUpdate.SetOwner(GetOwnerSlot(), this);
    m_wndUpdate.AddToGroup(info);
    m_wndUpdate.ShowSetTime(TRUE);

    CXTPTaskPanelGroup* serial = AddGroup(u"Main RS232/Zigbee", GroupStart::Collapsed);
    serial->AddTextItem(u"Main RS232 Mode:");
    m_pMode = new QComboBox(&m_wndTaskPanel);
    m_pMode->setEditable(true);  // a drop-down with an editable field
    m_pMode->resize(0, PANEL_CONTROL_HEIGHT);
    m_pMode->setMinimumHeight(PANEL_CONTROL_HEIGHT);
    for (const Mode& mode : Modes)
        m_pMode->addItem(ToQString(mode.text));
    // Shows Zigbee Control Mode until a bound device holds a mode from the table.
    m_pMode->setCurrentIndex(1);
    serial->AddControlItem(m_pMode, IDC_MAIN_RS232_MODE);
    AttachField(ModeRow, m_pMode);
}

void CTaskRQ3000Properties::OnBindModel(CSDevice& device)
{
    // A mode outside the table leaves the list on what it showed.
    for (int i = 0; i < static_cast<int>(std::size(Modes)); ++i)
        if (Modes[i].value == device.NewRcValue)
            m_pMode->setCurrentIndex(i);
    // Nothing is written to a unit in its bootloader; otherwise the modified
    // check that follows sets the button.
    if (IsBootloaderMode())
        m_wndUpdate.EnableDlgItem(CUpdateTaskPanelDlg::IDC_UPDATE, FALSE);
}

void CTaskRQ3000Properties::OnModifiedChanged(bool modified)
{
    m_wndUpdate.EnableDlgItem(CUpdateTaskPanelDlg::IDC_UPDATE, modified ? TRUE : FALSE);
}

void CTaskRQ3000Properties::OnMainControlModeSelected()
{
    CSDevice* d = DeviceTakingChoice();
    if (!d)
        return;
    // The field is editable, so the text may be typed instead of picked. No selection counts as
    // empty text and changes nothing.
    const CString text = m_pMode->currentIndex() < 0 ? CString() : FromQString(m_pMode->currentText());
    if (text.IsEmpty())
        return;
    for (const Mode& mode : Modes) {
        // Text that matches no entry, or the mode already held, falls through the loop without
        // effect. With NewRcValue at 5, choosing "AV over IP Control Mode" stores 7; choosing it
        // again does nothing.
        if (!CompareExact(text, mode.text) || mode.value == d->NewRcValue)
            continue;
        // The new mode has to be in the device before CheckModified runs, or the check would still
        // see the old one.
        d->NewRcValue = mode.value;
        CheckModified();
        SetDevice(d);
        return;
    }
}

void CTaskRQ3000Properties::OnSetTime(int index)
{
    (void)index;
    CSDevice* d = GetDevice();
    if (!d || IsBootloaderMode())
        return;
    d->Link().QueueSetClock();
}
