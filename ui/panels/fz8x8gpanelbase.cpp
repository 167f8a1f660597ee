/*
 * Builds the EDID and inputs/outputs groups from row tables, fills them from the device at each
 * binding and passes the user's choices on to the fz8x8g commands. A row ties a control id to a
 * device array and a queue function, and the same row serves attaching, showing and comparing. An
 * EDID or switch choice is dropped when it equals the stored value, then tested against the
 * bootloader and the link; a refused one is undone by showing the device again. The groups must be
 * built before a device is bound, because ShowButtonsMode uses the mode list without a null check.
 */
#include "ui/panels/fz8x8gpanelbase.h"

#include <QAbstractButton>
#include <QAbstractItemView>

#include "device/neighbours/deviceui.h"
#include "device/switcherpanelcommands.h"
#include "platform/qt/qtconvert.h"

using platform::qt::CXTPTaskPanelGroup;
using platform::qt::ToQString;

namespace {

using B = CFZ8x8GPanelBase;
using Edid = CFZ8x8GEDIDTaskPanelDlg;
using Io = CFZ8x8GInputsTaskPanelDlg;

// The 4x4 switcher has no outputs 5..8: their rows are neither shown nor sent.
bool PortOfModel(const CSDevice& d, int index) { return index < 4 || d.DeviceType != 12; }

// The EDID of input 1..8, queued as controller operation 128.
constexpr PanelField EdidRow(int input)
{
    // Inputs count from 1, the array and the parameter from 0: input 3 is control IDC_EDID_FIRST +
    // 2, Sw_EDID[2] and parameter 2.
    return {.id = Edid::IDC_EDID_FIRST + input - 1, .caption = u"", .kind = PanelFieldKind::Choice,
            .index = input - 1, .reportedAt = {.switchPorts = &CSDevice::Sw_EDID}, .inUse = PortOfModel,
            .sender = {.how = RowSend::Link, .link = &CDeviceLink::QueueOperation128, .parameter = input - 1}};
}

// A check box of output 1..8, queued as the column's controller operation.
constexpr PanelField SwitchRow(int first, int (CSDevice::*values)[DEVICE_SWITCH_PORTS], bool (CDeviceLink::*queue)(int),
                               int output)
{
    // The member pointer and the queue function are the only things that differ between columns,
    // apart from the first id.
    return {.id = first + output - 1, .caption = u"", .kind = PanelFieldKind::Flag, .index = output - 1,
            .reportedAt = {.switchPorts = values}, .inUse = PortOfModel,
            .sender = {.how = RowSend::Link, .link = queue, .parameter = output - 1}};
}

// Expands to eight rows in output order. SetOutputSwitch finds a row by arithmetic alone, so
// neither the order nor the count may change.
#define ZV_SWITCH_COLUMN(first, values, queue)                                                              \
    SwitchRow(first, values, queue, 1), SwitchRow(first, values, queue, 2), SwitchRow(first, values, queue, 3), \
        SwitchRow(first, values, queue, 4), SwitchRow(first, values, queue, 5),                               \
        SwitchRow(first, values, queue, 6), SwitchRow(first, values, queue, 7), SwitchRow(first, values, queue, 8)

// Where each column starts in OutputRows.
constexpr int ON_ROWS = 0;
// Each start is 8 past the one before, one column's rows: Debug Mode of output 3 is row 8 + 3 - 1
// = 10.
constexpr int DEBUG_ROWS = 8;
constexpr int ANALOG_ROWS = 16;
constexpr int DIGITAL_ROWS = 24;

// Must equal the number of entries BuildModelGroups adds; the stored modes 0 to 2 are used
// directly as list positions.
constexpr int BUTTONS_MODES = 3;
// The drop-down of the buttons mode list, which bounds how far it opens.
constexpr int BUTTONS_MODE_DROP_HEIGHT = 60;

}  // namespace

const PanelField CFZ8x8GPanelBase::EdidRows[] = {EdidRow(1), EdidRow(2), EdidRow(3), EdidRow(4),
                                                 EdidRow(5), EdidRow(6), EdidRow(7), EdidRow(8)};

// The columns must keep the order of the *_ROWS starts, or SetOutputSwitch would compare a click
// with another switch's array. The array names differ from the labels: Debug Mode is kept in
// Sw_ControlType, Analog in Sw_Balance and Digital in Sw_Mode.
const PanelField CFZ8x8GPanelBase::OutputRows[] = {
    ZV_SWITCH_COLUMN(Io::IDC_ON_FIRST, &CSDevice::Sw_Enable, &CDeviceLink::QueueOperation129),
    ZV_SWITCH_COLUMN(Io::IDC_DEBUG_FIRST, &CSDevice::Sw_ControlType, &CDeviceLink::QueueOperation132),
    ZV_SWITCH_COLUMN(Io::IDC_ANALOG_FIRST, &CSDevice::Sw_Balance, &CDeviceLink::QueueOperation130),
    ZV_SWITCH_COLUMN(Io::IDC_DIGITAL_FIRST, &CSDevice::Sw_Mode, &CDeviceLink::QueueOperation131),
};

#undef ZV_SWITCH_COLUMN

// Sent through the command route even when it is the stored mode.
const PanelField CFZ8x8GPanelBase::ButtonsModeRow{
    .id = IDC_BUTTONS_MODE, .caption = u"", .kind = PanelFieldKind::Choice, .maxNumber = BUTTONS_MODES - 1,
    .reportedAt = {.pair = &CSDevice::MatrixControlValues},
    .sender = {.how = RowSend::Command, .command = u"SPCFCM%d\r"}};

CFZ8x8GPanelBase::CFZ8x8GPanelBase(TaskPanelOwner slot, const SwitcherFrameRules& rules)
    : CSwitcherPanelFrame(slot, rules)
{
    TakeTaskPanelRoles(TaskPanelRolesOf(*this));
}

int CFZ8x8GPanelBase::EdidPosition(int value, bool fourPort)
{
    if (value <= 0)
        return -2;
    const int copies = fourPort ? 4 : Edid::INPUTS;
    // Values above 256 follow the first `copies` entries, so their position depends on the model:
    // 258 gives 1 + 8 = 9 in the 8x8 list and 1 + 4 = 5 in the 4x4 one. Lower values are one more
    // than their position.
    const int position = value > 256 ? value - 257 + copies : value - 1;
    return position < copies + int(Edid::EdidItems(0).size()) ? position : -1;
}

void CFZ8x8GPanelBase::BuildModelGroups()
{
    CXTPTaskPanelGroup* edid = AddGroup(u"EDID Settings", GroupStart::Collapsed);
    m_wndEdid.Create(Edid::IDD, &m_wndTaskPanel);
    m_wndEdid.m_nIndex = 0;
    m_wndEdid.SetOwner(GetOwnerSlot(), this);
    m_wndEdid.AddToGroup(edid);
    for (const PanelField& row : EdidRows)
        AttachField(row, m_wndEdid.GetDlgItemAs<QWidget>(row.id));

    BuildNamesGroup();

    CXTPTaskPanelGroup* io = AddGroup(u"Inputs/Outputs Settings", GroupStart::Collapsed);
    // The list belongs to its Qt parent, which deletes it; m_pButtonsMode is a plain pointer that
    // this class does not free.
    m_pButtonsMode = new QComboBox(&m_wndTaskPanel);
    m_pButtonsMode->setEditable(true);
    for (const char16_t* mode : {u"Buttons: Video&Audio", u"Buttons: Video", u"Buttons: Audio"})
        m_pButtonsMode->addItem(ToQString(mode));
    m_pButtonsMode->setCurrentIndex(0);
    m_pButtonsMode->setMinimumHeight(PANEL_CONTROL_HEIGHT);
    m_pButtonsMode->view()->setMinimumHeight(BUTTONS_MODE_DROP_HEIGHT);
    io->AddControlItem(m_pButtonsMode, IDC_BUTTONS_MODE);
    AttachField(ButtonsModeRow, m_pButtonsMode);

    m_wndInputs.Create(Io::IDD, &m_wndTaskPanel);
    m_wndInputs.m_nIndex = 0;
    m_wndInputs.SetOwner(GetOwnerSlot(), this);
    m_wndInputs.AddToGroup(io);
    for (const PanelField& row : OutputRows) {
        AttachField(row, m_wndInputs.GetDlgItemAs<QWidget>(row.id));
        // A starting state only: ShowOutputs overwrites it when a device is bound.
        m_wndInputs.CheckDlgButton(row.id, BST_CHECKED);
    }
    BuildIoGroupEnd(io);
}

// ---- showing the device ----------------------------------------------------------------

void CFZ8x8GPanelBase::ShowEdid(int input)
{
    const CSDevice* d = GetDevice();
    auto* list = m_wndEdid.GetDlgItemAs<QComboBox>(Edid::IDC_EDID_FIRST + input - 1);
    if (!d || !list)
        return;
    if (m_nModel == MODEL_4X4 && input > 4) {
        list->setCurrentIndex(0);  // "Not Used"
        return;
    }
    const int position = EdidPosition(d->Sw_EDID[input - 1], m_nModel == MODEL_4X4);
    // -2 leaves the selection alone, while -1 or a position past the list's end clears it.
    if (position != -2)
        list->setCurrentIndex(position < list->count() ? position : -1);
}

void CFZ8x8GPanelBase::ShowOutputs()
{
    const CSDevice* d = GetDevice();
    if (!d)
        return;
    // One loop fills all 32 boxes, as each row's member pointer picks the array to read. On the
    // 4x4 model, outputs 5 to 8 are unchecked whatever the device holds.
    for (const PanelField& row : OutputRows) {
        const bool shown = m_nModel != MODEL_4X4 || row.index < 4;
        const int value = shown ? (d->*row.reportedAt.switchPorts)[row.index] : 0;
        m_wndInputs.CheckDlgButton(row.id, value != 0 ? BST_CHECKED : BST_UNCHECKED);
    }
}

void CFZ8x8GPanelBase::ShowButtonsMode()
{
    // A stored mode of 3 or more has no entry, so the list is left with nothing selected.
    if (const CSDevice* d = GetDevice())
        m_pButtonsMode->setCurrentIndex(d->MatrixControlValues[0] < BUTTONS_MODES ? d->MatrixControlValues[0] : -1);
}

void CFZ8x8GPanelBase::OnBindModel(CSDevice& device)
{
    // Set first, because the size checks, ShowEdid and ShowOutputs below all read it.
    m_nModel = IsFourPort(device) ? MODEL_4X4 : MODEL_8X8;
    // The lists are rebuilt only when the size changes.
    if (m_wndEdid.GetModel() != m_nModel)
        m_wndEdid.SetModel(m_nModel);
    // Follows the rebuild of the lists, since ShowEdid tests each position against the list's
    // current count.
    for (int input = 1; input <= Edid::INPUTS; ++input)
        ShowEdid(input);
    OnBindGeneration(device);
    ShowButtonsMode();
    if (m_wndInputs.GetModel() != m_nModel)
        m_wndInputs.SetModel(m_nModel);
    ShowOutputs();
}

// ---- the settings, sent at once -----------------------------------------------------------

void CFZ8x8GPanelBase::OnButtonsModeSelected()
{
    // A unit in its bootloader takes no mode: the list shows the stored one.
    CSDevice* d = DeviceTakingChoice();
    if (!d)
        return;
    const int position = m_pButtonsMode->currentIndex();
    if (position < 0 || position >= BUTTONS_MODES)
        return;
    // Sent even when it is the stored mode; a mode no route took is not
    // kept, so the list shows the unit's mode again.
    const int before = d->MatrixControlValues[0];
    bool sent = false;
    fz8x8g::OnButtonsModeSelected(d, position, &sent);
    if (!sent) {
        // Put back before ShowButtonsMode, which fills the list from this field.
        d->MatrixControlValues[0] = before;
        DeviceUi().MessageBox(SETTING_NOT_SENT_MESSAGE, MB_OK | MB_ICONWARNING);
        ShowButtonsMode();
    }
}

void CFZ8x8GPanelBase::SetInputEdid(int model, int input, int position)
{
    (void)model;
    CSDevice* d = GetDevice();
    if (!d || input < 1 || input > Edid::INPUTS || position < 0 || position >= Edid::ITEMS_8X8)
        return;
    // The reverse of EdidPosition for the 8x8 list: position 2 gives 3, and position 8 gives 257,
    // which maps back to 257 - 257 + 8 = 8.
    const int value = position < Edid::INPUTS ? position + 1 : position + 249;
    // Tested before the link, so choosing the stored EDID again brings up no message.
    if (value == d->Sw_EDID[input - 1])
        return;
    // Nothing goes to a unit in its bootloader; a missing or busy link says
    // so. Either way the list shows the stored EDID again.
    if (IsBootloaderMode() || !LinkTakesSettingOrTell()) {
        ShowEdid(input);
        return;
    }
    // The command takes the list position; `value` serves only the comparison above.
    fz8x8g::SetInputEdid(d, input, position);
}

void CFZ8x8GPanelBase::SetOutputSwitch(int firstRow, int output, int check, void (*command)(CSDevice*, int, int))
{
    CSDevice* d = GetDevice();
    if (!d || output < 1 || output > OUTPUTS)
        return;
    const PanelField& row = OutputRows[firstRow + output - 1];
    // Any nonzero check becomes 1, so that it can be compared with the stored state.
    const int state = check != 0 ? 1 : 0;
    if (state == (d->*row.reportedAt.switchPorts)[output - 1])
        return;
    // The bootloader test comes first, so the link check and its message are skipped for such a
    // unit.
    if (IsBootloaderMode() || !LinkTakesSettingOrTell()) {
        // Rewrites the boxes from the device, which undoes the click just made.
        ShowOutputs();
        return;
    }
    command(d, output, state);
}

void CFZ8x8GPanelBase::SetOutputOn(int, int output, int check)
{
    SetOutputSwitch(ON_ROWS, output, check, fz8x8g::SetOutputOn);
}

void CFZ8x8GPanelBase::SetOutputDebugMode(int, int output, int check)
{
    SetOutputSwitch(DEBUG_ROWS, output, check, fz8x8g::SetOutputDebugMode);
}

void CFZ8x8GPanelBase::SetAnalogAudioOut(int, int output, int check)
{
    SetOutputSwitch(ANALOG_ROWS, output, check, fz8x8g::SetAnalogAudioOut);
}

void CFZ8x8GPanelBase::SetDigitalAudioOut(int, int output, int check)
{
    // Output 8 is row 24 + 8 - 1 = 31, the last of OutputRows. Start and command must name the
    // same switch: the start picks the array compared, the command makes the change.
    SetOutputSwitch(DIGITAL_ROWS, output, check, fz8x8g::SetDigitalAudioOut);
}
