/*
 * Builds the control box's panel for presentation rooms and fills it from the bound device.
 * BuildGroups creates the controls and files each room control by its id in m_roomEdits or
 * m_roomLists, attaching it to its settings row where it has one. OnBindDevice then reads the
 * firmware descriptor, shows the info texts and calls ShowRoomSettings, which turns stored numbers
 * into list entries. Building has to come before binding, since showing a device uses some of
 * these controls without a null check.
 */
#include "ui/panels/tasklt650jproperties.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>
#include <iterator>

#include "device/devicefirmware.h"
#include "platform/qt/qtconvert.h"

using platform::qt::CXTPTaskPanelGroup;
using platform::qt::ToQString;

namespace {

constexpr int LIST_DROPPED_HEIGHT = 60;
constexpr int KEYPAD_BUTTONS = 8;
// The unit's DHCP switch: shown (never editable here) and counted as a change.
// The DHCP switch is written with the network settings.
constexpr PanelField DhcpRow = WrittenAs({.id = CTaskLT650JProperties::IDC_DHCP, .caption = u"  DHCP",
                                          .kind = PanelFieldKind::Flag,
                                          .reportedAt = {.member = &CSDevice::NdValue},
                                          .workingAt = {.member = &CSDevice::NewNdValue}, .boot = RowBoot::LockKeep},
                                         McSetting::Dhcp);
constexpr int ROOM_INPUTS = 5;  // the inputs 6 and 7 the box keeps are not shown

// The position in this list is the number stored as a display's brand, so the fourth entry is 3.
// Reordering or inserting entries would change what the stored values mean.
const std::vector<CString> DisplayBrands = {u"LG TV",    u"Samsung TV",      u"Sony TV",
                                            u"Vizio TV", u"Epson Projector", u"PJLink Projector"};
const std::vector<CString> DisabledEnabled = {u"Disabled", u"Enabled"};

// Enter in a room edit commits it as leaving it does. The task panel
// swallows Enter after this filter has seen it, so nothing else acts on it.
class CommitOnEnter : public QObject {
public:
    // The edit becomes the filter's parent, so the filter is destroyed with it and needs no other
    // owner.
    CommitOnEnter(QLineEdit* edit, CPropTaskPanel& panel, int id) : QObject(edit), m_panel(panel), m_id(id) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            // The main Enter key and the one on the numeric pad arrive as different key codes. The
            // edit's own id is passed, so the notification is the one for this edit.
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                m_panel.OnControlNotify(m_id, EN_KILLFOCUS);
        }
        return false;
    }

private:
    CPropTaskPanel& m_panel;
    int m_id;
};

// Both ends are included: 2 to 7 gives six entries. A last number below the first gives an empty
// list.
std::vector<CString> Numbered(const char16_t* format, int first, int last)
{
    std::vector<CString> out;
    for (int n = first; n <= last; ++n)
        out.push_back(CString::Formatted(format, n));
    return out;
}

// The presentation switches with two outputs, which drive a second display.
bool HasTwoOutputs(int typeCode) { return typeCode >= 17 && typeCode <= 21; }

}  // namespace

CTaskLT650JProperties::CTaskLT650JProperties() : CPropPanel(TaskPanelOwner::LT650J, MacCompare::Numbers)
{
    TakeTaskPanelRoles(TaskPanelRolesOf(*this));
}

CTaskLT650JProperties::~CTaskLT650JProperties() = default;

// ---- building ------------------------------------------------------------------

void CTaskLT650JProperties::BuildGroups()
{
    // The maps hold plain pointers to controls, so entries from an earlier build have to go before
    // new controls are filed.
    m_roomEdits.clear();
    m_roomLists.clear();

    CXTPTaskPanelGroup* info = AddGroup(u"ZV-LT650 J&D Information", GroupStart::Fixed);
    AddField(info, PanelFields::Name);
    AddInfoField(info, u"F/W Version:", &CSDevice::MainVersion);
    AddInfoField(info, u"F/W Release Date:", &CSDevice::ReleaseDate);

    m_pFirmwareFile = AddFirmwareUpdateGroup(m_wndFile, IDC_FIRMWARE_FILE);

    CXTPTaskPanelGroup* network = AddGroup(u"Network Settings", GroupStart::Expanded);
    AddField(network, PanelFields::Mac);
    m_pDhcpCheck = new QCheckBox(QStringLiteral("  DHCP"), &m_wndTaskPanel);
    m_pDhcpCheck->setMinimumHeight(PANEL_CONTROL_HEIGHT);
    m_pDhcpCheck->setEnabled(false);
    network->AddControlItem(m_pDhcpCheck, IDC_DHCP);
    AttachField(DhcpRow, m_pDhcpCheck);
    AddField(network, PanelFields::Ip);
    AddField(network, PanelFields::Mask);
    AddField(network, PanelFields::Gateway);
    AddField(network, PanelFields::Port);

    BuildRoomGroups();
}

void CTaskLT650JProperties::BuildRoomGroups()
{
    CXTPTaskPanelGroup* ir = AddGroup(u"IR Event Triggering", GroupStart::Expanded);
    ir->AddTextItem(u"NOTE: Comcast Xfinity power button controls Future Automation LSM-HD-BE8 RS-232.");
    AddRoomList(ir, u"IR event triggering:", IDC_IR_TRIGGERING, DisabledEnabled, 0);

    CXTPTaskPanelGroup* g = AddGroup(u"ZV Jack and Deliver Settings", GroupStart::Expanded);
    g->AddTextItem(u"NOTE: Functions use specific ports. Each port may only have one function.");
    // The entries must stay in the order of LT650J_SWITCH_MODELS, because ShowRoomSettings uses a
    // position in that table as the list index: type code 18 sits at position 6 there and
    // therefore selects entry 6 here.
    AddRoomList(g, u"Presentation Switch Model:", IDC_SWITCH_MODEL,
                {u"Autodetect", u"ZV-J4x1HNTx", u"ZV-J3x1HNTx", u"ZV-Vex4x1X", u"ZV-Vex2x1X", u"ZV-UGM52U",
                 u"ZV-GM42", u"ZV-UKM42", u"ZV-GM22UTx"},
                0);
    AddRoomEdit(g, IDC_SWITCH_IP);
    g->AddTextItem(u"GM/UGM CEC Btn Functions:");
    AddRoomList(g, u"Occupancy Sensor (LT650 Port2):", IDC_OCCUPANCY_SENSOR,
                {u"Disabled", u"Display On/Off", u"Status Update only", u"Display On/Off and Status Update"}, 0);
    AddRoomEdit(g, IDC_STATUS_INTERVAL);
    AddRoomList(g, u"Display(s) Auto On/Off:", IDC_DISPLAY_AUTO_POWER, DisabledEnabled, 1);
    AddRoomEdit(g, IDC_AUTO_OFF_TIME);
    AddRoomList(g, u"Auto Switch Mgmt by LT650:", IDC_AUTO_SWITCH, DisabledEnabled, 0);
    AddRoomList(g, u"Display 1 Brand (LT650 Port1):", IDC_DISPLAY1_BRAND, DisplayBrands, 0);
    AddRoomList(g, u"Relay Screen Up/Down (LT650 Port 2 and 3):", IDC_RELAY_SCREEN, DisabledEnabled, 0);
    AddRoomList(g, u"Display 2 Brand (LT650 Port2):", IDC_DISPLAY2_BRAND, DisplayBrands, 0);
    AddRoomEdit(g, IDC_DISPLAY2_OFF_TIME);
    AddRoomList(g, u"Repurpose PS CEC Btns:", IDC_REPURPOSE_CEC, {u"Disable", u"Enable"}, 0);
    // The extra first entry moves each brand up by one against DisplayBrands: the first brand is 0
    // there and 1 here, the last one 5 there and 6 here.
    std::vector<CString> keypadDevices = {u"Same as Display 1"};
    keypadDevices.insert(keypadDevices.end(), DisplayBrands.begin(), DisplayBrands.end());
    AddRoomList(g, u"PS Keypad Control Device:", IDC_KEYPAD_DEVICE, keypadDevices, 0);
    AddRoomList(g, u"PS Keypad LT650 I/O Port:", IDC_KEYPAD_PORT, {u"Port 1", u"Port 2"}, 0);
    // Entry 0 goes through the switch; from entry 1 on, the index equals the number of cameras on
    // port 3. Numbered adds entries 2 to 7, so there are eight in all.
    std::vector<CString> cameras = {u"Via the Presentation SW", u"RS232 Port 3 Direct 1 Camera"};
    const std::vector<CString> more = Numbered(u"RS232 Port 3 Direct %d Cameras", 2, 7);
    cameras.insert(cameras.end(), more.begin(), more.end());
    AddRoomList(g, u"Camera Control:", IDC_CAMERA_CONTROL, cameras, 0);
    AddRoomList(g, u"Camera Control Type:", IDC_CAMERA_CONTROL_TYPE,
                {u"ZV-ZIREDE protocol", u"Convert ZV-ZIREDE to VISCA", u"VISCA protocol"}, 0);
    AddRoomList(g, u"ZV-AMP350 Control:", IDC_AMP_CONTROL, {u"Via the Presentation SW", u"RS232 Port 2 Direct"}, 0);
    AddRoomEdit(g, IDC_PJLINK_IP);
    g->AddTextItem(u"ZV-JB8 Virtual Button Press from PS Status:");
    AddRoomList(g, u"Note: Auto-Switching must be enabled in PS", IDC_VIRTUAL_PRESS, {u"Off (default)", u"On"}, 1);
    AddRoomEdit(g, IDC_KEYPAD_IP);
    const std::vector<CString> buttons = Numbered(u"Button %d", 1, KEYPAD_BUTTONS);
    // Input n is preset to button n: input 3 gets control id 1512 and entry 2, "Button 3". The ids
    // have to stay consecutive for this sum to work.
    for (int input = 1; input <= ROOM_INPUTS; ++input)
        AddRoomList(g, CString::Formatted(u"When PS selects Input %d with active signal:", input),
                    IDC_INPUT1_BUTTON + input - 1, buttons, input - 1);
    AddRoomList(g, u"When PS detects NO active signal:", IDC_NO_SIGNAL_BUTTON, buttons, KEYPAD_BUTTONS - 1);
}

CColorEdit* CTaskLT650JProperties::AddRoomEdit(CXTPTaskPanelGroup* group, int id)
{
    // An id passed here must have an entry in RoomRows, as the row is used without a null check;
    // AddRoomList, by contrast, accepts an id that has none.
    CColorEdit* edit = AddField(group, *RoomRow(id));
    edit->installEventFilter(new CommitOnEnter(edit, m_wndTaskPanel, id));
    m_roomEdits[id] = edit;
    return edit;
}

// Adds the caption as a text item above the list, fills the list and files it under its id, so
// that GetList, SelectEntry and EnableList can reach it. The initial index is set before the row
// is attached.
QComboBox* CTaskLT650JProperties::AddRoomList(CXTPTaskPanelGroup* group, const CString& caption, int id,
                                              const std::vector<CString>& entries, int initial)
{
    group->AddTextItem(caption);
    auto* list = new QComboBox(&m_wndTaskPanel);
    // A drop-down list with an edit field: typed text selects nothing and sends nothing.
    list->setEditable(true);
    // With the default policy, Enter in the edit field would append the typed text as a new entry,
    // with an index that stands for no stored value.
    list->setInsertPolicy(QComboBox::NoInsert);
    for (const CString& entry : entries)
        list->addItem(ToQString(entry));
    // Turns the drop height into a number of entries, rounded down plus one: a control height of
    // 20 would give 60 / 20 + 1 = 4.
    list->setMaxVisibleItems(std::max(1, LIST_DROPPED_HEIGHT / PANEL_CONTROL_HEIGHT + 1));
    list->setCurrentIndex(initial);
    list->setMinimumHeight(PANEL_CONTROL_HEIGHT);
    group->AddControlItem(list, id);
    // The switch model is no row: it is sent even when it is the stored one.
    if (const PanelField* row = RoomRow(id))
        AttachField(*row, list);
    m_roomLists[id] = list;
    return list;
}

QComboBox* CTaskLT650JProperties::GetList(int id) const
{
    const auto it = m_roomLists.find(id);
    return it == m_roomLists.end() ? nullptr : it->second;
}

CColorEdit* CTaskLT650JProperties::GetRoomEdit(int id) const
{
    const auto it = m_roomEdits.find(id);
    return it == m_roomEdits.end() ? nullptr : it->second;
}

// ---- showing a device ------------------------------------------------------------

void CTaskLT650JProperties::SelectEntry(int id, int index)
{
    // An index outside the list clears the selection instead of showing a wrong entry: a stored
    // button 0 arrives as -1, and 9 in a two-entry list also becomes -1.
    if (QComboBox* list = GetList(id))
        list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
}

void CTaskLT650JProperties::EnableList(int id, bool enable)
{
    if (QComboBox* list = GetList(id))
        list->setEnabled(enable);
}

void CTaskLT650JProperties::OnBindDevice(CSDevice& device)
{
    const bool boot = IsBootloaderMode();
    m_pDhcpCheck->setEnabled(false);
    if (boot)
        device.NewVideoMAC = device.VideoMAC;
    for (int id : {IDC_DISPLAY1_BRAND, IDC_DISPLAY2_BRAND, IDC_REPURPOSE_CEC, IDC_KEYPAD_DEVICE, IDC_KEYPAD_PORT,
                   IDC_CAMERA_CONTROL, IDC_CAMERA_CONTROL_TYPE, IDC_AMP_CONTROL, IDC_AUTO_SWITCH,
                   IDC_DISPLAY_AUTO_POWER, IDC_RELAY_SCREEN, IDC_OCCUPANCY_SENSOR, IDC_IR_TRIGGERING})
        EnableList(id, !boot);

    CDeviceFirmware(device).ReadFirmwareDescriptor();
    ShowInfoFields(device);
    m_pFirmwareFile->setText(ToQString(device.FirmwareFile));

    ShowRoomSettings(device);
    setFocus();
}

void CTaskLT650JProperties::ShowRoomSettings(CSDevice& device)
{
    int model = 0;  // "Autodetect" for a type code of no entry
    // Starts at 1 because entry 0 is the fallback. Type code 18 ends at entry 6; a code that is
    // not in the table, such as 5, stays at 0.
    for (int i = 1; i < static_cast<int>(std::size(LT650J_SWITCH_MODELS)); ++i)
        if (LT650J_SWITCH_MODELS[i].type == device.LT_Dev_Type)
            model = i;
    SelectEntry(IDC_SWITCH_MODEL, model);


    // Six lists are closed while IR event triggering is on. Their stored choices still show, since
    // the selections below are set either way.
    const bool irOn = device.LT_IRtoRS == 1;
    for (int id : {IDC_CAMERA_CONTROL, IDC_AMP_CONTROL, IDC_AUTO_SWITCH, IDC_DISPLAY_AUTO_POWER, IDC_RELAY_SCREEN,
                   IDC_OCCUPANCY_SENSOR})
        EnableList(id, !irOn);

    SelectEntry(IDC_AUTO_SWITCH, device.LT_AutoSwitch);
    SelectEntry(IDC_DISPLAY_AUTO_POWER, device.LT_AutoOnOff);
    SelectEntry(IDC_RELAY_SCREEN, device.LT_AutoUpDow);
    SelectEntry(IDC_IR_TRIGGERING, device.LT_IRtoRS);
    SelectEntry(IDC_OCCUPANCY_SENSOR, device.LT_SensorTarget);
    SelectEntry(IDC_REPURPOSE_CEC, device.LT_HB_Execute);
    // The last entry, "PJLink Projector", is kept as 7.
    SelectEntry(IDC_KEYPAD_DEVICE, device.LT_HB_Type == 7 ? 6 : device.LT_HB_Type);
    SelectEntry(IDC_KEYPAD_PORT, device.LT_HB_Port);
    SelectEntry(IDC_CAMERA_CONTROL, device.LT_Cam_Control);
    SelectEntry(IDC_CAMERA_CONTROL_TYPE, device.LT_Control_Type);
    SelectEntry(IDC_AMP_CONTROL, device.LT_Amp_Control);
    SelectEntry(IDC_DISPLAY1_BRAND, device.LT_Display_Type[0]);

    QComboBox* brand2 = GetList(IDC_DISPLAY2_BRAND);
    CColorEdit* delay2 = GetRoomEdit(IDC_DISPLAY2_OFF_TIME);
    // Type codes 17 to 21 bring up the second display's brand and off time. With any other code,
    // such as 26, both controls are disabled and hidden, and the brand is emptied so that no old
    // choice stays in the list.
    const bool twoOutputs = HasTwoOutputs(device.LT_Dev_Type);
    if (twoOutputs) {
        SelectEntry(IDC_DISPLAY2_BRAND, device.LT_Display_Type[1]);
    } else {
        brand2->setCurrentIndex(-1);
        brand2->setEditText(QString());
    }
    brand2->setEnabled(twoOutputs);
    brand2->setVisible(twoOutputs);
    delay2->setEnabled(twoOutputs);
    delay2->setVisible(twoOutputs);

    SelectEntry(IDC_VIRTUAL_PRESS, device.JB8_OnOff);
    // Slots 1 to 5 hold the buttons of the inputs, and slot 0, read after the loop, the one for no
    // signal. Buttons are stored from 1 and listed from 0, so a stored 8 selects entry 7.
    for (int input = 1; input <= ROOM_INPUTS; ++input)
        SelectEntry(IDC_INPUT1_BUTTON + input - 1, device.JB8Button_Input[input] - 1);
    SelectEntry(IDC_NO_SIGNAL_BUTTON, device.JB8Button_Input[0] - 1);

    // The keypad's address and button lists are open only while the virtual press is on. The list
    // that turns it on is not touched here, so it does not lock itself out.
    const bool keypad = device.JB8_OnOff == 1;
    GetRoomEdit(IDC_KEYPAD_IP)->setEnabled(keypad);
    for (int input = 1; input <= ROOM_INPUTS; ++input)
        EnableList(IDC_INPUT1_BUTTON + input - 1, keypad);
    EnableList(IDC_NO_SIGNAL_BUTTON, keypad);
}

