// The room settings of the control box panel: each accepted choice or
// committed edit is stored in the device and sent to the box at once as one
// command. Edits send when the user leaves them or presses Enter, never while
// typing and never because the panel filled them; the address and number
// settings and the switch model then ask to reboot the box.
#include <QComboBox>
#include <QLineEdit>

#include <iterator>

#include "common/addresshelpers.h"
#include "platform/qt/qtconvert.h"
#include "ui/panels/tasklt650jproperties.h"

using platform::qt::FromQString;

namespace {

constexpr int IP_TEXT_MAX_LENGTH = 15;
const char16_t* const ZeroIpText = u"0.0.0.0";

bool IsZeroIp(const CString& address) { return IsSameIp(address, ZeroIpText); }

struct AddressRow {
    int id;
    CString CSDevice::*stored;
    const char16_t* prefix;
};
// Indexed by CTaskLT650JProperties::AddressKind.
const AddressRow AddressRows[] = {
    {CTaskLT650JProperties::IDC_SWITCH_IP, &CSDevice::LT_Dev_IPAddress, u"SPDETIPA"},
    {CTaskLT650JProperties::IDC_PJLINK_IP, &CSDevice::LT_PJLink_IPAddress, u"SPJETIPA"},
    {CTaskLT650JProperties::IDC_KEYPAD_IP, &CSDevice::LT_Text, u"SPMETIPA"},
};

struct NumberRow {
    int id;
    int& (*stored)(CSDevice&);
    const char16_t* command;
    int least;  // smaller values are refused
};
// Indexed by CTaskLT650JProperties::NumberKind.
const NumberRow NumberRows[] = {
    {CTaskLT650JProperties::IDC_STATUS_INTERVAL, [](CSDevice& d) -> int& { return d.LT_Dev_Delay; },
     u"SPDTIME%03d\r\n", CTaskLT650JProperties::MIN_STATUS_INTERVAL},
    {CTaskLT650JProperties::IDC_AUTO_OFF_TIME, [](CSDevice& d) -> int& { return d.LT_Display_Delay[0]; },
     u"SPD1DELAYOFF%03d\r\n", 0},
    {CTaskLT650JProperties::IDC_DISPLAY2_OFF_TIME, [](CSDevice& d) -> int& { return d.LT_Display_Delay[1]; },
     u"SPD2DELAYOFF%03d\r\n", 0},
};

// How a list's entry becomes the stored value and the command.
enum class ListKind {
    Index,            // the entry's index, sent with the format
    Button,           // index + 1: a keypad button number 1..8
    KeypadDevice,     // the index; the last entry ("PJLink Projector") is 7
    CecFlag,          // 0, or 1 for any other index
    IrTriggering,     // "SPC IRL 1" or "SPC IRL OFF"; switching it on clears the automatic settings
    OccupancySensor,  // the chosen mode; mode 1 uses the relay screen's port
    VirtualPress,     // the keypad rows follow it
};

struct ListRow {
    int id;
    int& (*stored)(CSDevice&);
    const char16_t* command;
    ListKind kind;
};

using P = CTaskLT650JProperties;
const ListRow ListRows[] = {
    {P::IDC_AUTO_SWITCH, [](CSDevice& d) -> int& { return d.LT_AutoSwitch; }, u"SPDAUTOSW%d\r\n", ListKind::Index},
    {P::IDC_DISPLAY_AUTO_POWER, [](CSDevice& d) -> int& { return d.LT_AutoOnOff; }, u"SPDAUTOPR%d\r\n",
     ListKind::Index},
    {P::IDC_RELAY_SCREEN, [](CSDevice& d) -> int& { return d.LT_AutoUpDow; }, u"SPDAUTOSC%d\r\n", ListKind::Index},
    {P::IDC_DISPLAY1_BRAND, [](CSDevice& d) -> int& { return d.LT_Display_Type[0]; }, u"SPD1TYPE%03d\r\n",
     ListKind::Index},
    {P::IDC_DISPLAY2_BRAND, [](CSDevice& d) -> int& { return d.LT_Display_Type[1]; }, u"SPD2TYPE%03d\r\n",
     ListKind::Index},
    {P::IDC_REPURPOSE_CEC, [](CSDevice& d) -> int& { return d.LT_HB_Execute; }, u"SPDHBEXE%d\r\n",
     ListKind::CecFlag},
    {P::IDC_KEYPAD_DEVICE, [](CSDevice& d) -> int& { return d.LT_HB_Type; }, u"SPDHBTYPE%d\r\n",
     ListKind::KeypadDevice},
    {P::IDC_KEYPAD_PORT, [](CSDevice& d) -> int& { return d.LT_HB_Port; }, u"SPDHBPORT%d\r\n", ListKind::Index},
    {P::IDC_CAMERA_CONTROL, [](CSDevice& d) -> int& { return d.LT_Cam_Control; }, u"SPDCAMDIR%d\r\n",
     ListKind::Index},
    {P::IDC_CAMERA_CONTROL_TYPE, [](CSDevice& d) -> int& { return d.LT_Control_Type; }, u"SPDCTRLTP%d\r\n",
     ListKind::Index},
    {P::IDC_AMP_CONTROL, [](CSDevice& d) -> int& { return d.LT_Amp_Control; }, u"SPDAMPDIR%d\r\n",
     ListKind::Index},
    {P::IDC_VIRTUAL_PRESS, [](CSDevice& d) -> int& { return d.JB8_OnOff; }, u"SPMINPUT%d\r\n",
     ListKind::VirtualPress},
    {P::IDC_INPUT1_BUTTON, [](CSDevice& d) -> int& { return d.JB8Button_Input[1]; }, u"SPMINEV1,%d\r\n",
     ListKind::Button},
    {P::IDC_INPUT1_BUTTON + 1, [](CSDevice& d) -> int& { return d.JB8Button_Input[2]; }, u"SPMINEV2,%d\r\n",
     ListKind::Button},
    {P::IDC_INPUT1_BUTTON + 2, [](CSDevice& d) -> int& { return d.JB8Button_Input[3]; }, u"SPMINEV3,%d\r\n",
     ListKind::Button},
    {P::IDC_INPUT1_BUTTON + 3, [](CSDevice& d) -> int& { return d.JB8Button_Input[4]; }, u"SPMINEV4,%d\r\n",
     ListKind::Button},
    {P::IDC_INPUT1_BUTTON + 4, [](CSDevice& d) -> int& { return d.JB8Button_Input[5]; }, u"SPMINEV5,%d\r\n",
     ListKind::Button},
    {P::IDC_NO_SIGNAL_BUTTON, [](CSDevice& d) -> int& { return d.JB8Button_Input[0]; }, u"SPMINEV0,%d\r\n",
     ListKind::Button},
    {P::IDC_IR_TRIGGERING, [](CSDevice& d) -> int& { return d.LT_IRtoRS; }, nullptr, ListKind::IrTriggering},
    {P::IDC_OCCUPANCY_SENSOR, [](CSDevice& d) -> int& { return d.LT_SensorTarget; }, u"SPDSENSOR%d\r\n",
     ListKind::OccupancySensor},
};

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

CString ListCommand(const ListRow& row, int value)
{
    if (row.kind == ListKind::IrTriggering)
        return value == 1 ? u"SPC IRL 1\r\n" : u"SPC IRL OFF\r\n";
    return CString::Formatted(row.command, value);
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

bool CTaskLT650JProperties::IsRoomEventHandled() const
{
    return GetDevice() && m_nWriting == 0;
}

bool CTaskLT650JProperties::SendRoomCommand(const CString& command, bool askReboot)
{
    CSDevice* d = GetDevice();
    if (!d || !SendDeviceCommandOrTell(command))
        return false;
    if (askReboot)
        d->RebootDevice();
    return true;
}

// ---- address edits ------------------------------------------------------------------

void CTaskLT650JProperties::AddressChanged(AddressKind kind, bool commit)
{
    if (!IsRoomEventHandled())
        return;
    const AddressRow& row = AddressRows[static_cast<int>(kind)];
    CColorEdit* edit = GetRoomEdit(row.id);
    CString& stored = GetDevice()->*row.stored;
    const CString text = FromQString(edit->text());
    const bool lengthOk = !text.IsEmpty() && text.GetLength() <= IP_TEXT_MAX_LENGTH;
    const CString address = lengthOk ? FormatIp3Digit(text) : CString();
    const bool zeroRefused = lengthOk && IsZeroIp(address) && !IsZeroIp(stored);
    if (!commit) {
        if (zeroRefused)
            ShowRoomText(row.id, stored);
        else if (lengthOk)
            ColorEdit(edit, IsSameIp(address, stored));
        return;
    }
    if (!lengthOk || zeroRefused) {
        ShowRoomText(row.id, stored);
        return;
    }
    ColorEdit(edit, true);
    if (IsSameIp(address, stored))
        return;
    // Stored once sent: an unsent address stays marked for the next try.
    if (SendRoomCommand(row.prefix + address + u"\r\n", true))
        stored = address;
    else
        ColorEdit(edit, false);
}

void CTaskLT650JProperties::OnSwitchIpChanged() { AddressChanged(AddressKind::Switch, false); }
void CTaskLT650JProperties::OnSwitchIpKillFocus() { AddressChanged(AddressKind::Switch, true); }
void CTaskLT650JProperties::OnPjLinkIpChanged() { AddressChanged(AddressKind::PjLink, false); }
void CTaskLT650JProperties::OnPjLinkIpKillFocus() { AddressChanged(AddressKind::PjLink, true); }
void CTaskLT650JProperties::OnKeypadIpChanged() { AddressChanged(AddressKind::Keypad, false); }
void CTaskLT650JProperties::OnKeypadIpKillFocus() { AddressChanged(AddressKind::Keypad, true); }

// ---- number edits -------------------------------------------------------------------

void CTaskLT650JProperties::NumberChanged(NumberKind kind, bool commit)
{
    if (!IsRoomEventHandled())
        return;
    const NumberRow& row = NumberRows[static_cast<int>(kind)];
    CColorEdit* edit = GetRoomEdit(row.id);
    int& stored = row.stored(*GetDevice());
    const QString typed = edit->text();
    const bool untouched = typed == m_shownText[row.id];
    const int n = ParseLeadingInt(FromQString(typed));
    if (!commit) {
        ColorEdit(edit, untouched || n == stored);
        return;
    }
    if (untouched) {
        ColorEdit(edit, true);
        return;
    }
    if (n >= row.least) {
        if (n != stored && SendRoomCommand(CString::Formatted(row.command, n), true))
            stored = n;
    } else if (stored < row.least) {
        // A stored value the box does not take (from a configuration file) is raised to the least one.
        if (SendRoomCommand(CString::Formatted(row.command, row.least), true))
            stored = row.least;
    }
    ShowRoomText(row.id, CString::Formatted(u"%d", stored));
}

void CTaskLT650JProperties::OnStatusIntervalChanged() { NumberChanged(NumberKind::StatusInterval, false); }
void CTaskLT650JProperties::OnStatusIntervalKillFocus() { NumberChanged(NumberKind::StatusInterval, true); }
void CTaskLT650JProperties::OnAutoOffTimeChanged() { NumberChanged(NumberKind::Display1Delay, false); }
void CTaskLT650JProperties::OnAutoOffTimeKillFocus() { NumberChanged(NumberKind::Display1Delay, true); }
void CTaskLT650JProperties::OnDisplay2OffTimeChanged() { NumberChanged(NumberKind::Display2Delay, false); }
void CTaskLT650JProperties::OnDisplay2OffTimeKillFocus() { NumberChanged(NumberKind::Display2Delay, true); }

// ---- lists --------------------------------------------------------------------------

void CTaskLT650JProperties::ListSelected(int id)
{
    CSDevice* d = GetDevice();
    if (!d)
        return;
    if (IsBootloaderMode()) {
        SetDevice(d);
        return;
    }
    const ListRow* row = nullptr;
    for (const ListRow& r : ListRows)
        if (r.id == id)
            row = &r;
    if (!row)
        return;
    const bool showAfter = row->kind == ListKind::IrTriggering || row->kind == ListKind::OccupancySensor;
    const int index = ChosenEntry(GetList(id));
    int& stored = row->stored(*d);
    const int value = index < 0 ? stored : ListValue(row->kind, index);
    if (value != stored) {
        // Stored once sent: an unsent entry is sent when it is chosen again.
        if (!SendRoomCommand(ListCommand(*row, value), false)) {
            SetDevice(d);  // the list shows the stored entry again
            return;
        }
        if (row->kind == ListKind::IrTriggering && value == 1) {
            // IR events take over the box's automatic room control.
            d->LT_AutoUpDow = d->LT_AutoOnOff = d->LT_AutoSwitch = d->LT_Cam_Control = 0;
            d->LT_SensorTarget = d->LT_SensorValue = 0;
        }
        if (row->kind == ListKind::OccupancySensor && value == 1)
            d->LT_AutoUpDow = 0;  // the sensor then uses the relay screen's port
        stored = value;
        if (row->kind == ListKind::VirtualPress)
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
    CSDevice* d = GetDevice();
    if (!d)
        return;
    if (IsBootloaderMode()) {
        SetDevice(d);
        return;
    }
    QComboBox* list = GetList(IDC_SWITCH_MODEL);
    const int index = ChosenEntry(list);
    if (index >= 0 && index < static_cast<int>(std::size(LT650J_SWITCH_MODELS)) &&
        SendRoomCommand(CString::Formatted(u"SPDSWTYPE%d\r\n", index), true)) {
        d->LT_Dev_Type = LT650J_SWITCH_MODELS[index].type;
        d->LT_Dev_TypeName = FromQString(list->itemText(index));
        d->NumOutputs = LT650J_SWITCH_MODELS[index].outputs;
    }
    d->RefreshGui();
    d->RepaintFrame();
    SetDevice(d);
}
