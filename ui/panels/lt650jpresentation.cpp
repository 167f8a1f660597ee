// The room settings of the control box panel: each accepted choice or
// committed edit is stored in the device and sent to the box at once as one
// command. Edits send when the user leaves them or presses Enter, never while
// typing and never because the panel filled them; the address and number
// settings and the switch model then ask to reboot the box.
#include <QComboBox>
#include <QLineEdit>

#include <iterator>

#include "common/addresshelpers.h"
#include "gui/generated/controllergui.h"
#include "platform/qt/qtconvert.h"
#include "ui/panels/tasklt650jproperties.h"

using platform::qt::FromQString;

namespace {

using P = CTaskLT650JProperties;
using Kind = PanelFieldKind;

// A room setting sent at once as one command; the address and number
// settings then offer the box's restart.
constexpr RowSender Sends(const char16_t* command, bool askReboot = false)
{
    return {.how = RowSend::Command, .command = command, .askReboot = askReboot};
}

constexpr PanelField AddressRow(int id, const char16_t* caption, CString CSDevice::*stored, const char16_t* command)
{
    return {.id = id, .caption = caption, .kind = Kind::Address, .reported = stored, .sender = Sends(command, true)};
}

constexpr PanelField NumberRow(int id, const char16_t* caption, DeviceNumber stored, int index, int least,
                               const char16_t* command)
{
    return {.id = id, .caption = caption, .kind = Kind::Bounded, .maxNumber = 0x7fffffff, .index = index,
            .reportedAt = stored, .minNumber = least, .options = FIELD_DIGITS_ONLY, .sender = Sends(command, true)};
}

constexpr PanelField ListRow(int id, DeviceNumber stored, int index, const char16_t* command)
{
    return {.id = id, .caption = u"", .kind = Kind::Choice, .index = index, .reportedAt = stored,
            .sender = Sends(command)};
}

constexpr DeviceNumber At(int CSDevice::*member) { return {.member = member}; }

}  // namespace

// The room settings: each is stored in the device and sent to the box as
// one command as soon as the user commits it.
const PanelField CTaskLT650JProperties::RoomRows[] = {
    AddressRow(IDC_SWITCH_IP, u"Presentation Switch IP Address:", &CSDevice::LT_Dev_IPAddress, u"SPDETIPA%s\r\n"),
    AddressRow(IDC_PJLINK_IP, u"PJLink IP Address:", &CSDevice::LT_PJLink_IPAddress, u"SPJETIPA%s\r\n"),
    // The keypad's address is taken in the bootloader too.
    [] {
        PanelField row = AddressRow(IDC_KEYPAD_IP, u"ZV-JB8 IP Address:", &CSDevice::LT_Text, u"SPMETIPA%s\r\n");
        row.boot = RowBoot::Handled;
        return row;
    }(),
    NumberRow(IDC_STATUS_INTERVAL, u"Get Status Interval (seconds)(range: 3-600):", At(&CSDevice::LT_Dev_Delay), 0,
              MIN_STATUS_INTERVAL, u"SPDTIME%03d\r\n"),
    NumberRow(IDC_AUTO_OFF_TIME, u"Display(s)/JB8 Auto Off Time (seconds)(range: 1-999):",
              {.pair = &CSDevice::LT_Display_Delay}, 0, 0, u"SPD1DELAYOFF%03d\r\n"),
    NumberRow(IDC_DISPLAY2_OFF_TIME, u"Display 2 Off Timer (s):", {.pair = &CSDevice::LT_Display_Delay}, 1, 0,
              u"SPD2DELAYOFF%03d\r\n"),
    ListRow(IDC_AUTO_SWITCH, At(&CSDevice::LT_AutoSwitch), 0, u"SPDAUTOSW%d\r\n"),
    ListRow(IDC_DISPLAY_AUTO_POWER, At(&CSDevice::LT_AutoOnOff), 0, u"SPDAUTOPR%d\r\n"),
    ListRow(IDC_RELAY_SCREEN, At(&CSDevice::LT_AutoUpDow), 0, u"SPDAUTOSC%d\r\n"),
    ListRow(IDC_DISPLAY1_BRAND, {.pair = &CSDevice::LT_Display_Type}, 0, u"SPD1TYPE%03d\r\n"),
    ListRow(IDC_DISPLAY2_BRAND, {.pair = &CSDevice::LT_Display_Type}, 1, u"SPD2TYPE%03d\r\n"),
    ListRow(IDC_REPURPOSE_CEC, At(&CSDevice::LT_HB_Execute), 0, u"SPDHBEXE%d\r\n"),
    ListRow(IDC_KEYPAD_DEVICE, At(&CSDevice::LT_HB_Type), 0, u"SPDHBTYPE%d\r\n"),
    ListRow(IDC_KEYPAD_PORT, At(&CSDevice::LT_HB_Port), 0, u"SPDHBPORT%d\r\n"),
    ListRow(IDC_CAMERA_CONTROL, At(&CSDevice::LT_Cam_Control), 0, u"SPDCAMDIR%d\r\n"),
    ListRow(IDC_CAMERA_CONTROL_TYPE, At(&CSDevice::LT_Control_Type), 0, u"SPDCTRLTP%d\r\n"),
    ListRow(IDC_AMP_CONTROL, At(&CSDevice::LT_Amp_Control), 0, u"SPDAMPDIR%d\r\n"),
    ListRow(IDC_VIRTUAL_PRESS, At(&CSDevice::JB8_OnOff), 0, u"SPMINPUT%d\r\n"),
    ListRow(IDC_INPUT1_BUTTON, {.switchPorts = &CSDevice::JB8Button_Input}, 1, u"SPMINEV1,%d\r\n"),
    ListRow(IDC_INPUT1_BUTTON + 1, {.switchPorts = &CSDevice::JB8Button_Input}, 2, u"SPMINEV2,%d\r\n"),
    ListRow(IDC_INPUT1_BUTTON + 2, {.switchPorts = &CSDevice::JB8Button_Input}, 3, u"SPMINEV3,%d\r\n"),
    ListRow(IDC_INPUT1_BUTTON + 3, {.switchPorts = &CSDevice::JB8Button_Input}, 4, u"SPMINEV4,%d\r\n"),
    ListRow(IDC_INPUT1_BUTTON + 4, {.switchPorts = &CSDevice::JB8Button_Input}, 5, u"SPMINEV5,%d\r\n"),
    ListRow(IDC_NO_SIGNAL_BUTTON, {.switchPorts = &CSDevice::JB8Button_Input}, 0, u"SPMINEV0,%d\r\n"),
    {.id = IDC_IR_TRIGGERING, .caption = u"", .kind = Kind::Choice, .reportedAt = At(&CSDevice::LT_IRtoRS),
     .sender = {.how = RowSend::Command, .command = u"SPC IRL %d\r\n", .offCommand = u"SPC IRL OFF\r\n"}},
    ListRow(IDC_OCCUPANCY_SENSOR, At(&CSDevice::LT_SensorTarget), 0, u"SPDSENSOR%d\r\n"),
};

const PanelField* CTaskLT650JProperties::RoomRow(int id)
{
    for (const PanelField& row : RoomRows)
        if (row.id == id)
            return &row;
    return nullptr;
}

namespace {

// How a list's entry becomes the stored value, and what follows a change.
enum class ListKind {
    Index,            // the entry's index
    Button,           // index + 1: a keypad button number 1..8
    KeypadDevice,     // the index; the last entry ("PJLink Projector") is 7
    CecFlag,          // 0, or 1 for any other index
    IrTriggering,     // switching it on clears the automatic settings
    OccupancySensor,  // the chosen mode; mode 1 uses the relay screen's port
    VirtualPress,     // the keypad rows follow it
};

ListKind KindOf(int id)
{
    switch (id) {
    case P::IDC_REPURPOSE_CEC: return ListKind::CecFlag;
    case P::IDC_KEYPAD_DEVICE: return ListKind::KeypadDevice;
    case P::IDC_VIRTUAL_PRESS: return ListKind::VirtualPress;
    case P::IDC_IR_TRIGGERING: return ListKind::IrTriggering;
    case P::IDC_OCCUPANCY_SENSOR: return ListKind::OccupancySensor;
    default:
        return (id >= P::IDC_INPUT1_BUTTON && id < P::IDC_INPUT1_BUTTON + 5) || id == P::IDC_NO_SIGNAL_BUTTON
                   ? ListKind::Button
                   : ListKind::Index;
    }
}

constexpr int KEYPAD_PJLINK_ENTRY = 6;
constexpr int KEYPAD_PJLINK_VALUE = 7;

int ListValue(ListKind kind, int index)
{
    switch (kind) {
    case ListKind::Button: return index + 1;
    case ListKind::KeypadDevice: return index == KEYPAD_PJLINK_ENTRY ? KEYPAD_PJLINK_VALUE : index;
    case ListKind::CecFlag: return index != 0 ? 1 : 0;
    default: return index;
    }
}

// The entry chosen in a list; -1 when text typed into its edit field matches none.
int ChosenEntry(const QComboBox* list)
{
    if (!list)
        return -1;
    const int index = list->currentIndex();
    if (index < 0 || (list->lineEdit() && list->lineEdit()->text() != list->itemText(index)))
        return -1;
    return index;
}

}  // namespace

// ---- address and number edits: the rows' rules -----------------------------------

void CTaskLT650JProperties::OnSwitchIpChanged() { OnRowNotify(IDC_SWITCH_IP, EN_CHANGE); }
void CTaskLT650JProperties::OnSwitchIpKillFocus() { OnRowNotify(IDC_SWITCH_IP, EN_KILLFOCUS); }
void CTaskLT650JProperties::OnPjLinkIpChanged() { OnRowNotify(IDC_PJLINK_IP, EN_CHANGE); }
void CTaskLT650JProperties::OnPjLinkIpKillFocus() { OnRowNotify(IDC_PJLINK_IP, EN_KILLFOCUS); }
void CTaskLT650JProperties::OnKeypadIpChanged() { OnRowNotify(IDC_KEYPAD_IP, EN_CHANGE); }
void CTaskLT650JProperties::OnKeypadIpKillFocus() { OnRowNotify(IDC_KEYPAD_IP, EN_KILLFOCUS); }
void CTaskLT650JProperties::OnStatusIntervalChanged() { OnRowNotify(IDC_STATUS_INTERVAL, EN_CHANGE); }
void CTaskLT650JProperties::OnStatusIntervalKillFocus() { OnRowNotify(IDC_STATUS_INTERVAL, EN_KILLFOCUS); }
void CTaskLT650JProperties::OnAutoOffTimeChanged() { OnRowNotify(IDC_AUTO_OFF_TIME, EN_CHANGE); }
void CTaskLT650JProperties::OnAutoOffTimeKillFocus() { OnRowNotify(IDC_AUTO_OFF_TIME, EN_KILLFOCUS); }
void CTaskLT650JProperties::OnDisplay2OffTimeChanged() { OnRowNotify(IDC_DISPLAY2_OFF_TIME, EN_CHANGE); }
void CTaskLT650JProperties::OnDisplay2OffTimeKillFocus() { OnRowNotify(IDC_DISPLAY2_OFF_TIME, EN_KILLFOCUS); }

// ---- lists --------------------------------------------------------------------------

void CTaskLT650JProperties::ListSelected(int id)
{
    CSDevice* d = DeviceTakingChoice();
    if (!d)
        return;
    if (!RoomRow(id))
        return;
    const ListKind kind = KindOf(id);
    const bool showAfter = kind == ListKind::IrTriggering || kind == ListKind::OccupancySensor;
    const int index = ChosenEntry(GetList(id));
    const int stored = static_cast<int>(EditedNumber(id));
    const int value = index < 0 ? stored : ListValue(kind, index);
    if (value != stored) {
        // Stored once sent: an unsent entry is sent when it is chosen again.
        if (!CommitRowValue(id, -1, value)) {
            SetDevice(d);  // the list shows the stored entry again
            return;
        }
        if (kind == ListKind::IrTriggering && value == 1) {
            // IR events take over the box's automatic room control.
            d->LT_AutoUpDow = d->LT_AutoOnOff = d->LT_AutoSwitch = d->LT_Cam_Control = 0;
            d->LT_SensorTarget = d->LT_SensorValue = 0;
        }
        if (kind == ListKind::OccupancySensor && value == 1)
            d->LT_AutoUpDow = 0;  // the sensor then uses the relay screen's port
        if (kind == ListKind::VirtualPress)
            SetDevice(d);
    }
    if (showAfter)
        SetDevice(d);
}

void CTaskLT650JProperties::OnOccupancySensorSelected() { ListSelected(IDC_OCCUPANCY_SENSOR); }
void CTaskLT650JProperties::OnDisplayAutoPowerSelected() { ListSelected(IDC_DISPLAY_AUTO_POWER); }
void CTaskLT650JProperties::OnAutoSwitchSelected() { ListSelected(IDC_AUTO_SWITCH); }
void CTaskLT650JProperties::OnDisplay1BrandSelected() { ListSelected(IDC_DISPLAY1_BRAND); }
void CTaskLT650JProperties::OnDisplay2BrandSelected() { ListSelected(IDC_DISPLAY2_BRAND); }
void CTaskLT650JProperties::OnRelayScreenSelected() { ListSelected(IDC_RELAY_SCREEN); }
void CTaskLT650JProperties::OnRepurposeCecSelected() { ListSelected(IDC_REPURPOSE_CEC); }
void CTaskLT650JProperties::OnKeypadDeviceSelected() { ListSelected(IDC_KEYPAD_DEVICE); }
void CTaskLT650JProperties::OnKeypadPortSelected() { ListSelected(IDC_KEYPAD_PORT); }
void CTaskLT650JProperties::OnCameraControlSelected() { ListSelected(IDC_CAMERA_CONTROL); }
void CTaskLT650JProperties::OnCameraControlTypeSelected() { ListSelected(IDC_CAMERA_CONTROL_TYPE); }
void CTaskLT650JProperties::OnAmpControlSelected() { ListSelected(IDC_AMP_CONTROL); }
void CTaskLT650JProperties::OnIrTriggeringSelected() { ListSelected(IDC_IR_TRIGGERING); }
void CTaskLT650JProperties::OnVirtualPressSelected() { ListSelected(IDC_VIRTUAL_PRESS); }
void CTaskLT650JProperties::OnInput1ButtonSelected() { ListSelected(IDC_INPUT1_BUTTON); }
void CTaskLT650JProperties::OnInput2ButtonSelected() { ListSelected(IDC_INPUT1_BUTTON + 1); }
void CTaskLT650JProperties::OnInput3ButtonSelected() { ListSelected(IDC_INPUT1_BUTTON + 2); }
void CTaskLT650JProperties::OnInput4ButtonSelected() { ListSelected(IDC_INPUT1_BUTTON + 3); }
void CTaskLT650JProperties::OnInput5ButtonSelected() { ListSelected(IDC_INPUT1_BUTTON + 4); }
void CTaskLT650JProperties::OnNoSignalButtonSelected() { ListSelected(IDC_NO_SIGNAL_BUTTON); }

// The model is sent, with the reboot request, even when it is the stored one:
// the box detects the switch again.
void CTaskLT650JProperties::OnSwitchModelSelected()
{
    CSDevice* d = DeviceTakingChoice();
    if (!d)
        return;
    QComboBox* list = GetList(IDC_SWITCH_MODEL);
    const int index = ChosenEntry(list);
    if (index >= 0 && index < static_cast<int>(std::size(LT650J_SWITCH_MODELS)) &&
        SendDeviceCommandOrTell(CString::Formatted(u"SPDSWTYPE%d\r\n", index))) {
        d->Link().RebootDevice();
        d->LT_Dev_Type = LT650J_SWITCH_MODELS[index].type;
        d->LT_Dev_TypeName = FromQString(list->itemText(index));
        d->NumOutputs = LT650J_SWITCH_MODELS[index].outputs;
    }
    CControllerGui(*d).RefreshGui();
    d->RepaintWindow();
    SetDevice(d);
}
