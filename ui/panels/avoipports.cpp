// The control-port groups of the AV-over-IP panels (control mode,
// configuration, IR mode, TCP port and group IDs, RS-232 lists, output level,
// "Apply Settings") and the display- or source-control list.
//
// Edits store what the user chose as the device's edited values only; the
// group's "Apply Settings" sends the values that differ from the reported
// ones, one command each, and takes them as reported at once. The command
// texts live in ControlPortCommand so that rewrite-all sends the same texts.
#include "ui/panels/avoipframe.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

#include <algorithm>
#include <iterator>

#include "common/addresshelpers.h"
#include "common/strutil.h"
#include "device/neighbours/devicesessionroles.h"
#include "device/neighbours/deviceui.h"
#include "device/switchertables.h"
#include "gui/generated/controllergui.h"
#include "platform/modal.h"
#include "platform/qt/qtconvert.h"

using platform::qt::CXTPTaskPanelGroupItem;
using platform::qt::FromQString;
using platform::qt::ToQString;

namespace {

// The slider, the edit and the Min and Max buttons all stay within these limits.
constexpr int LEVEL_MIN = 1;
constexpr int LEVEL_MAX = 7;
// The level edit reads no more than this many characters.
constexpr int LEVEL_TEXT_MAX = 5;
constexpr int PAUSE_AFTER_PORT_COMMAND_MS = 50;
constexpr int RESTART_WAIT_KIND = 1;
constexpr int DEFAULT_BAUDRATE = 57600;
constexpr int AVOIP_SWITCHER_TYPE = 43;
constexpr int AVOIP_NX5700_SWITCHER_TYPE = 44;

// Decoder display-control list: the code of each position.
constexpr int kDisplayCodes[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 6, 20};

using ListEntry = CAvoipPanel::PortListEntry;

constexpr const char16_t* MMS_ENTRY = u"MMS Control";

// Port 1 of the NX370 panels offers this in the place of "RS232" and takes nothing.
constexpr const char16_t* RS232_NOT_SUPPORTED = u"RS232 (Not Supported)";

// The value of a list entry by its text; -1 for a text the table lacks.
template <size_t N>
int EntryValue(const ListEntry (&table)[N], const QString& text)
{
    // Looks for the exact text and returns the first match, so texts must be unique within a table
    // while values may repeat.
    for (const ListEntry& e : table)
        if (text == ToQString(e.text))
            return e.value;
    return -1;
}

// An index counts panels from 0, a port number n from 1, and n = index + 1 throughout. The
// device's port arrays are read with n, the control arrays with the index.
bool IsValidIndex(int index) { return index >= 0 && index < AVOIP_CONTROL_PORTS; }

}  // namespace

// "MMS Control" and "Tessaro Control" share one mode value. A search by value must find Tessaro
// first, so the MMS entry stays behind it; only the text or MMS_Mode tells the two apart.
const CAvoipPanel::PortListEntry CAvoipPanel::CONTROL_MODE_ENTRIES[5] = {
    {u"NX470 Control", MODE_NX470},       {u"Tessaro Control", MODE_TESSARO}, {u"Trilink Open API", MODE_OPEN_API},
    {u"Control Extension", MODE_EXTENSION}, {MMS_ENTRY, MODE_TESSARO},
};
const CAvoipPanel::PortListEntry CAvoipPanel::CONFIGURATION_ENTRIES[6] = {
    {u"None", PORT_NONE},  {u"IR Input", PORT_IR_INPUT},           {u"IR Output", PORT_IR_OUTPUT},
    {u"RS232", PORT_RS232}, {u"Trigger Input", PORT_TRIGGER_INPUT}, {u"Trigger Output", 5},
};

// Takes the port number, not the index. The MMS state wins over the mode on port 1, as its mode
// value alone would read as Tessaro.
const char16_t* CAvoipPanel::ControlModeText(const CSDevice& d, int port)
{
    if (port == 1 && d.MMS_Mode == 1)
        return MMS_ENTRY;
    // The first entry of a mode is its own; the MMS entry comes after.
    for (const PortListEntry& e : CONTROL_MODE_ENTRIES)
        if (e.value == d.NewAPIMode[port])
            return e.text;
    return CONTROL_MODE_ENTRIES[0].text;
}

// A configuration the table does not hold is shown as "None".
const char16_t* CAvoipPanel::ConfigurationText(int configuration)
{
    for (const PortListEntry& e : CONFIGURATION_ENTRIES)
        if (e.value == configuration)
            return e.text;
    return CONFIGURATION_ENTRIES[0].text;
}

// ---- command texts -------------------------------------------------------------

int CAvoipPanel::BaudratePosition(int rate)
{
    // The unit takes the position of a rate in BAUDRATES, not the rate itself, so reordering that
    // table changes what is sent. An unknown rate falls back to position 0.
    for (size_t i = 0; i < std::size(CRS232TaskPanelDlg::BAUDRATES); ++i)
        if (CRS232TaskPanelDlg::BAUDRATES[i] == rate)
            return static_cast<int>(i);
    return 0;
}

// Judged by the edited values, so serial settings can go out in the same Apply that turns the port
// to RS232. Port 1 never sends them.
bool CAvoipPanel::ControlPortSendsRs232(const CSDevice& device, int port)
{
    return port > 1 && (device.NewPortMode[port] == PORT_RS232 || device.NewAPIMode[port] == MODE_NX470);
}

namespace {

// These two have the same signature so that a row can name its conversion; a row without one is
// sent through SentAsIs.
int SentAsIs(int value) { return value; }
int SentAsPosition(int rate) { return CAvoipPanel::BaudratePosition(rate); }

// A row of port 1's control `id` over the member pair, with its set command.
constexpr PanelField PortField(int id, const char16_t* caption, PanelFieldKind kind, DeviceNumber reported,
                               DeviceNumber edited, const char16_t* command, McSetting write, int minimum = 0,
                               int maximum = 0)
{
    // The table describes port 1. Code that needs the row for another port copies it and sets
    // `index`, as AttachRs232Rows does.
    PanelField f{id, caption, kind};
    f.sender.write = write;
    f.index = 1;
    f.reportedAt = reported;
    f.workingAt = edited;
    f.minNumber = minimum;
    f.maxNumber = maximum;
    f.sender.command = command;
    return f;
}
// Sets only the `ports` member. PortInt and PortLevel tell an int setting from the float level by
// which of the two members is set.
constexpr DeviceNumber Ports(int (CSDevice::*member)[DEVICE_PORT_ROWS]) { return DeviceNumber{.ports = member}; }

}  // namespace

// One row ties a setting to its control, its reported and edited members and its command, whose
// two numbers are the port and the value. Limits stop a send only where the row also has a refusal
// text, which receives port, value, minimum and maximum in that order. AddChangedControlPorts
// lists changes in this order; OnApplyControlPort has its own.
const CAvoipPanel::PortRow CAvoipPanel::CONTROL_PORT_ROWS[11] = {
    {PortSetting::Level,
     PortField(CLevelTaskPanelDlg::IDC_LEVEL, u"Output Signal Level:", PanelFieldKind::Level,
               DeviceNumber{.levels = &CSDevice::Level}, DeviceNumber{.levels = &CSDevice::NewLevel},
               u"SPB%01dOSL%01d\r", McSetting::Level, LEVEL_MIN, LEVEL_MAX)},
    // Port 1 adds the MMS state (ControlPortCommand).
    {PortSetting::ControlMode,
     PortField(1540, u"Control Mode:", PanelFieldKind::Choice, Ports(&CSDevice::APIMode), Ports(&CSDevice::NewAPIMode),
               u"SPB%01dCM%01d\r", McSetting::ApiMode)},
    {PortSetting::Configuration,
     PortField(1552, u"Configuration:", PanelFieldKind::Choice, Ports(&CSDevice::PortMode),
               Ports(&CSDevice::NewPortMode), u"SPB%01dPC%01d\r", McSetting::PortMode)},
    {PortSetting::TcpPort,
     PortField(1535, u"TCP Port:", PanelFieldKind::Bounded, Ports(&CSDevice::APIPort), Ports(&CSDevice::NewAPIPort),
               u"SPB%01dTCP%04d\r", McSetting::ApiPort, 1, MAX_CONTROL_TCP_PORT),
     nullptr, u"The TCP port of Control Port %d (%d) is not a port number from %d to %d."},
    {PortSetting::TxGroup,
     PortField(1532, u"Control TxD Group ID:", PanelFieldKind::Bounded, Ports(&CSDevice::TxGID),
               Ports(&CSDevice::NewTxGID), u"SPB%01dOGD%04d\r", McSetting::TxGroup, 0, MAX_CONTROL_GROUP_ID),
     nullptr, u"The TxD group ID of Control Port %d (%d) is not a number from %d to %d."},
    {PortSetting::RxGroup,
     PortField(1529, u"Control RxD Group ID:", PanelFieldKind::Bounded, Ports(&CSDevice::RxGID),
               Ports(&CSDevice::NewRxGID), u"SPB%01dIGD%04d\r", McSetting::RxGroup, 0, MAX_CONTROL_GROUP_ID),
     nullptr, u"The RxD group ID of Control Port %d (%d) is not a number from %d to %d."},
    {PortSetting::Baudrate,
     PortField(CRS232TaskPanelDlg::IDC_BAUDRATE, u"Baudrate:", PanelFieldKind::Choice, Ports(&CSDevice::RSBaudrate),
               Ports(&CSDevice::NewRSBaudrate), u"SPB%01dRSB%01d\r", McSetting::Baudrate),
     SentAsPosition},
    {PortSetting::DataLength,
     PortField(CRS232TaskPanelDlg::IDC_DATA_LENGTH, u"Data Length:", PanelFieldKind::Choice,
               Ports(&CSDevice::RSLength), Ports(&CSDevice::NewRSLength), u"SPB%01dRSL%01d\r", McSetting::DataLength)},
    {PortSetting::Parity,
     PortField(CRS232TaskPanelDlg::IDC_PARITY, u"Parity:", PanelFieldKind::Choice, Ports(&CSDevice::RSParity),
               Ports(&CSDevice::NewRSParity), u"SPB%01dRSP%01d\r", McSetting::Parity)},
    {PortSetting::StopBits,
     PortField(CRS232TaskPanelDlg::IDC_STOP_BITS, u"Stop:", PanelFieldKind::Choice, Ports(&CSDevice::RSStop),
               Ports(&CSDevice::NewRSStop), u"SPB%01dRSS%01d\r", McSetting::StopBits)},
    {PortSetting::IrMode,
     PortField(1555, u"IR Mode:", PanelFieldKind::Choice, Ports(&CSDevice::IRType), Ports(&CSDevice::NewIRType),
               u"SPB%01dIRS%01d\r", McSetting::IrType)},
};

void CAvoipPanel::AttachRs232Rows(int i)
{
    // Each row is copied, because the shared table must keep describing port 1.
    for (PortSetting s : {PortSetting::Baudrate, PortSetting::DataLength, PortSetting::Parity, PortSetting::StopBits}) {
        PanelField row = PortRowOf(s).row;
        row.index = i + 1;
        // A unit in its bootloader keeps the choices; the lists show them.
        row.boot = RowBoot::LockKeep;
        AttachField(row, m_wndRS232[i].GetDlgItem(row.id), FIELD_NOT_COMPARED | FIELD_MARKS_CONTROL);
    }
}

const CAvoipPanel::PortRow& CAvoipPanel::PortRowOf(PortSetting setting)
{
    // A setting without a row would silently get the level's row, so each new PortSetting needs an
    // entry in the table.
    for (const PortRow& r : CONTROL_PORT_ROWS)
        if (r.setting == setting)
            return r;
    return CONTROL_PORT_ROWS[0];
}

namespace {

// As a template it returns a const pointer for a const device and a writable one otherwise. Null
// means the setting is not an int.
template <class Device>
auto* PortInt(Device& d, const DeviceNumber& at, int n)
{
    return at.ports ? &(d.*at.ports)[n] : nullptr;
}
template <class Device>
auto* PortLevel(Device& d, const DeviceNumber& at, int n)
{
    return at.levels ? &(d.*at.levels)[n] : nullptr;
}

}  // namespace

// A double holds both the int settings and the float level exactly, so callers can compare edited
// and reported with plain != and a level of 6.5 still differs from 6.
double CAvoipPanel::PortSettingValue(const CSDevice& d, int n, PortSetting setting, bool edited)
{
    const PanelField& f = PortRowOf(setting).row;
    const DeviceNumber& at = edited ? f.workingAt : f.reportedAt;
    if (const float* level = PortLevel(d, at, n))
        return *level;
    const int* number = PortInt(d, at, n);
    return number ? *number : 0;
}

// Builds the text from the edited value. Port 2 with TCP port 4582 gives SPB2TCP4582, and a baud
// rate is first turned into its position. A level is cut to a whole number, so 6.5 goes out as 6.
CString CAvoipPanel::ControlPortCommand(const CSDevice& d, int n, PortSetting setting)
{
    const PortRow& r = PortRowOf(setting);
    const int value = (r.sent ? r.sent : SentAsIs)(static_cast<int>(PortSettingValue(d, n, setting, true)));
    CString text = CString::Formatted(r.row.sender.command, n, value);
    // The MMS state goes out with port 1's control mode.
    if (setting == PortSetting::ControlMode && n == 1)
        text += d.MMS_Mode == 1 ? u"SPCMMS1\r" : u"SPCMMS0\r";
    return text;
}

void CAvoipPanel::AddChangedControlPorts(const CSDevice& device, McChangeList& list) const
{
    // Covers the ports this panel has, and records a write kind with its port number rather than
    // the value.
    for (int n = 1; n <= m_nPortCount; ++n)
        for (const PortRow& r : CONTROL_PORT_ROWS)
            if (PortSettingValue(device, n, r.setting, true) != PortSettingValue(device, n, r.setting, false))
                list.Add(r.row.sender.write, n);
}

bool CAvoipPanel::IsControlPortSettingChanged(const CSDevice& device, int n, PortSetting setting)
{
    // Going between Tessaro and MMS leaves the mode number the same, so comparing values would
    // miss it; the flag carries that change until it is accepted.
    if (setting == PortSetting::ControlMode && n == 1 && device.MmsModeChosen)
        return true;
    return PortSettingValue(device, n, setting, true) != PortSettingValue(device, n, setting, false);
}

// Makes the edited value the reported one, after which IsControlPortSettingChanged returns false
// for it. The MMS flag has to be cleared too, or the control mode would count as changed for good.
void CAvoipPanel::AcceptControlPortSetting(CSDevice& device, int n, PortSetting setting)
{
    if (setting == PortSetting::ControlMode && n == 1)
        device.MmsModeChosen = false;
    const PanelField& f = PortRowOf(setting).row;
    if (float* level = PortLevel(device, f.reportedAt, n))
        *level = *PortLevel(device, f.workingAt, n);
    else if (int* number = PortInt(device, f.reportedAt, n))
        *number = *PortInt(device, f.workingAt, n);
}

CString CAvoipPanel::ControlPortSettingProblem(const CSDevice& d, int n, PortSetting setting)
{
    // A value the command's field cannot carry would reach the unit as another
    // value or as a malformed command.
    const PortRow& r = PortRowOf(setting);
    // Rows without a refusal text take their values from lists or clamped controls and are not
    // checked here.
    if (!r.refusal)
        return CString();
    const int value = static_cast<int>(PortSettingValue(d, n, setting, true));
    // Both ends are allowed: for the TCP port 1 passes and 0 is refused, while a group ID may be
    // 0.
    if (value < r.row.minNumber || value > r.row.maxNumber)
        return CString::Formatted(r.refusal, n, value, r.row.minNumber, r.row.maxNumber);
    return CString();
}

// Goes through the whole list before the caller sends its first command, so a bad value at the end
// cannot leave the unit with half the settings. An empty list passes; a missing device does not.
bool CAvoipPanel::CheckControlPortSettings(int port, const std::vector<PortSetting>& settings) const
{
    const CSDevice* d = GetDevice();
    if (!d)
        return false;
    for (PortSetting s : settings) {
        const CString problem = ControlPortSettingProblem(*d, port, s);
        if (!problem.IsEmpty()) {
            DeviceUi().MessageBox(problem + u" Please correct it; nothing was sent.", MB_OK | MB_ICONWARNING);
            return false;
        }
    }
    return true;
}

void CAvoipPanel::SendControlPortSetting(int port, PortSetting setting)
{
    CSDevice* d = GetDevice();
    // After a failed send in the same pass this returns at once, without the pause, and the value
    // stays marked as changed.
    if (!d || !PassSend(ControlPortCommand(*d, port, setting)))
        return;
    AcceptControlPortSetting(*d, port, setting);
    DeviceUi().Wait(PAUSE_AFTER_PORT_COMMAND_MS);
}

// ---- shared steps --------------------------------------------------------------

bool CAvoipPanel::PortListReady(int index)
{
    CSDevice* d = GetDevice();
    if (!d || !IsValidIndex(index))
        return false;
    // In bootloader mode the user's pick is not taken: setting the device again makes the lists
    // show the stored values. A false result means the handler has nothing left to do.
    if (IsBootloaderMode()) {
        SetDevice(d);
        return false;
    }
    return true;
}

// Changes only the edited values, to 57600 baud, 8 data bits and 0 for parity and stop bits; they
// go out with the next Apply. ShowPortSerial takes the index, hence port - 1.
void CAvoipPanel::SetRs232Defaults(int port)
{
    CSDevice& d = *GetDevice();
    d.NewRSBaudrate[port] = DEFAULT_BAUDRATE;
    d.NewRSLength[port] = 8;
    d.NewRSParity[port] = 0;
    d.NewRSStop[port] = 0;
    ShowPortSerial(port - 1, d, false);
}

// ---- output signal level -------------------------------------------------------

bool CAvoipPanel::PortEditReady(int index) const
{
    // The counterpart of PortListReady for edits and sliders, without showing the device again in
    // bootloader mode.
    return GetDevice() && IsValidIndex(index) && !IsBootloaderMode();
}

void CAvoipPanel::StoreLevel(int index, int level, bool moveSlider)
{
    CSDevice& d = *GetDevice();
    const int n = index + 1;
    // Stops handlers that set each other's controls from going round. A reported 6.5 equals no
    // whole level, so choosing 6 does count as a change.
    if (static_cast<float>(level) == d.NewLevel[n])
        return;
    d.NewLevel[n] = static_cast<float>(level);
    CLevelTaskPanelDlg& dlg = m_wndLevel[index];
    // When the slider itself started the change it already stands at the right place, so only the
    // buttons move it.
    if (moveSlider)
        dlg.ItemSetPos(CLevelTaskPanelDlg::IDC_SLIDER, level);
    ColorEdit(dlg.GetLevelEdit(), d.NewLevel[n] == d.Level[n]);
    // Runs OnLevelEditChanged, which finds the level stored already.
    SetEditText(dlg.GetLevelEdit(), CString::Formatted(u"%d", level));
    CheckModified();
}

void CAvoipPanel::OnLevelEditChanged(int index, int)
{
    BeforePortChange();
    if (!PortEditReady(index))
        return;
    CSDevice& d = *GetDevice();
    CColorEdit* edit = m_wndLevel[index].GetLevelEdit();
    if (!edit)
        return;
    const CString text = FromQString(edit->text()).Left(LEVEL_TEXT_MAX);
    // An empty edit or one without a number leaves the stored level alone, so the user can clear
    // the field and type a new value.
    if (text.IsEmpty())
        return;
    int level = 0;
    if (!FromString(level, ToStdString(text), std::dec))
        return;
    // Typing 9 rewrites the edit as 7. That runs this handler again, which stores 7; back in the
    // outer call the level matches the stored one and it returns.
    const int clamped = std::clamp(level, LEVEL_MIN, LEVEL_MAX);
    if (clamped != level)
        SetEditText(edit, CString::Formatted(u"%d", clamped));
    // The edit shows the edited level cut to a whole number (a unit may report
    // 6.5): that number is no change, so showing the level never stores it.
    const int n = index + 1;
    if (clamped == static_cast<int>(d.NewLevel[n]))
        return;
    d.NewLevel[n] = static_cast<float>(clamped);
    ColorEdit(edit, d.NewLevel[n] == d.Level[n]);
    m_wndLevel[index].ItemSetPos(CLevelTaskPanelDlg::IDC_SLIDER, clamped);
    CheckModified();
}

void CAvoipPanel::OnLevelMin(int index, int)
{
    BeforePortChange();
    if (PortEditReady(index))
        StoreLevel(index, LEVEL_MIN, true);
}

void CAvoipPanel::OnLevelMax(int index, int)
{
    BeforePortChange();
    if (PortEditReady(index))
        StoreLevel(index, LEVEL_MAX, true);
}

void CAvoipPanel::OnLevelSliderChanged(int index, int)
{
    BeforePortChange();
    if (PortEditReady(index) && m_wndLevel[index].GetDlgItem(CLevelTaskPanelDlg::IDC_SLIDER))
        StoreLevel(index, m_wndLevel[index].ItemGetPos(CLevelTaskPanelDlg::IDC_SLIDER), false);
}

// ---- RS-232 lists --------------------------------------------------------------

int CAvoipPanel::Rs232ListSelection(int index, int id)
{
    // Returns -1 for a bad index, for bootloader mode and for a missing list, so the callers' s >=
    // 0 test covers these cases as well as an empty selection.
    if (!PortListReady(index) || !m_wndRS232[index].GetDlgItem(id))
        return -1;
    return m_wndRS232[index].ItemGetCurSel(id);
}

void CAvoipPanel::StoreRs232Value(int& edited, int value)
{
    // Picking the entry that is already stored neither marks the panel nor counts as an edit.
    if (edited == value)
        return;
    edited = value;
    CheckModified();
}

void CAvoipPanel::OnBaudrateSelected(int index, int)
{
    BeforePortChange();
    const int s = Rs232ListSelection(index, CRS232TaskPanelDlg::IDC_BAUDRATE);
    // The list is in the order of BAUDRATES, so the position picks the rate; the device keeps the
    // rate and the position is looked up again for sending.
    if (s >= 0 && s < static_cast<int>(std::size(CRS232TaskPanelDlg::BAUDRATES)))
        StoreRs232Value(GetDevice()->NewRSBaudrate[index + 1], CRS232TaskPanelDlg::BAUDRATES[s]);
}

void CAvoipPanel::OnDataLengthSelected(int index, int)
{
    BeforePortChange();
    const int s = Rs232ListSelection(index, CRS232TaskPanelDlg::IDC_DATA_LENGTH);
    // Position 0 stands for 8 data bits and position 1 for 7.
    if (s >= 0 && s <= 1)
        StoreRs232Value(GetDevice()->NewRSLength[index + 1], 8 - s);
}

void CAvoipPanel::OnParitySelected(int index, int)
{
    BeforePortChange();
    const int s = Rs232ListSelection(index, CRS232TaskPanelDlg::IDC_PARITY);
    if (s >= 0 && s <= 2)
        StoreRs232Value(GetDevice()->NewRSParity[index + 1], s);
}

void CAvoipPanel::OnStopBitsSelected(int index, int)
{
    BeforePortChange();
    int s = Rs232ListSelection(index, CRS232TaskPanelDlg::IDC_STOP_BITS);
    // A "-II" unit's list holds "1" and "2" only.
    if (s == 1 && GetDevice()->SpecControl == 1)
        s = 2;
    // On a "-II" unit the second entry has become 2 by now, so "2" is stored under the same value
    // whichever list showed it.
    if (s >= 0 && s <= 2)
        StoreRs232Value(GetDevice()->NewRSStop[index + 1], s);
}

// ---- control mode, configuration, IR mode --------------------------------------

void CAvoipPanel::OnControlModeSelected(int index)
{
    BeforePortChange();
    if (!PortListReady(index))
        return;
    CSDevice& d = *GetDevice();
    QComboBox* combo = m_ports[index].controlMode;
    if (!combo || combo->currentIndex() < 0)
        return;
    const QString entry = combo->currentText();
    // Both Tessaro and MMS give the same mode here, which is why the entry's text is compared
    // again for `mms`.
    const int mode = EntryValue(CONTROL_MODE_ENTRIES, entry);
    if (mode < 0)
        return;
    const int n = index + 1;
    const bool mms = entry == ToQString(MMS_ENTRY);
    if (n == 1) {
        const int mmsMode = mms ? 1 : 2;
        // Only a switch between on and off counts: 1 means MMS, any other value not. Going from 0
        // to 2 therefore sets no flag. MMS_Mode has no separate edited copy, so the flag is what
        // tells Apply to send it.
        if ((d.MMS_Mode == 1) != (mmsMode == 1))
            d.MmsModeChosen = true;
        d.MMS_Mode = mmsMode;
    }
    // Port 1 never leaves here, as MMS_Mode has just become 1 or 2; picking MMS after Tessaro must
    // still reach the configuration below although the mode is equal.
    if (mode == d.NewAPIMode[n] && d.MMS_Mode <= 0)
        return;
    d.NewAPIMode[n] = mode;

    if (IsNX470Panel()) {
        // The configuration each mode leaves the port in.
        if (mms && n == 1) {
            // Has to be tested before the Tessaro branch, which would match too and set IR Output
            // instead.
            d.NewPortMode[n] = PORT_TRIGGER_INPUT;
        } else if (mode == MODE_TESSARO) {
            d.NewPortMode[n] = PORT_IR_OUTPUT;
        } else if (mode == MODE_OPEN_API) {
            d.NewPortMode[n] = PORT_IR_OUTPUT;
            // Gives each port its own default TCP port: 4581 for port 1, 4582 for port 2.
            d.NewAPIPort[n] = 4580 + n;
        } else if (mode == MODE_EXTENSION) {
            d.NewPortMode[n] = n == 1 ? PORT_IR_OUTPUT : PORT_RS232;
        } else if (mode == MODE_NX470) {
            // A port already on IR Input keeps its chosen IR mode; only a real change of
            // configuration resets it to 1.
            if (n == 1 && d.NewPortMode[n] != PORT_IR_INPUT) {
                d.NewPortMode[n] = PORT_IR_INPUT;
                d.NewIRType[n] = 1;
            } else if (n == 2 && d.NewPortMode[n] != PORT_RS232) {
                d.NewPortMode[n] = PORT_RS232;
                SetRs232Defaults(n);
            }
        }
    }
    // On ports from 2 up, choosing one of these modes replaces the serial settings edited before
    // with the defaults.
    if (n > 1 && (mode == MODE_NX470 || (mode == MODE_OPEN_API && !IsNX370DecoderPanel())))
        SetRs232Defaults(n);
    CheckModified();
    // The choice may have changed configuration, TCP port and serial values as well, so the whole
    // panel is shown again.
    SetDevice(&d);
}

void CAvoipPanel::OnPortConfigurationSelected(int index)
{
    BeforePortChange();
    if (!PortListReady(index))
        return;
    CSDevice& d = *GetDevice();
    QComboBox* combo = m_ports[index].configuration;
    if (!combo || combo->currentIndex() < 0)
        return;
    const int n = index + 1;
    const QString entry = combo->currentText();
    // This entry is not in CONFIGURATION_ENTRIES and would be dropped by the lookup, leaving the
    // list on it; handling it first puts the list back on the stored configuration.
    if (!IsNX470Panel() && n == 1 && entry == ToQString(RS232_NOT_SUPPORTED)) {
        SelectComboPrefix(combo, ConfigurationText(d.NewPortMode[n]));
        return;
    }
    int configuration = EntryValue(CONFIGURATION_ENTRIES, entry);
    if (configuration < 0 || configuration == d.NewPortMode[n])
        return;

    // IR Input and RS232 belong to one port at a time.
    if (configuration == PORT_IR_INPUT || configuration == PORT_RS232) {
        // The edited configurations are compared, not the reported ones, so a conflict with a
        // choice not yet applied is found too.
        for (int k = 1; k <= GetPortCount(); ++k) {
            if (k == n || d.NewPortMode[k] != configuration)
                continue;
            const CString text =
                configuration == PORT_IR_INPUT
                    ? CString::Formatted(u"Port %d already set as IR Input.", k) +
                          u"\n Do you realy want to set port as IR Input?"
                    : CString::Formatted(u"Port %d already set as RS232.", k) + u"\n Do you realy want to set port as RS232?";
            // OK takes the configuration away from the other port, which becomes "None"; Cancel
            // keeps this port on what it had. Either way no second port ends up with the same
            // input, and the list is corrected when the device is shown again.
            if (::MessageBox(text, u"Setting Conflict.", MB_OKCANCEL | MB_ICONSTOP) == IDOK)
                d.NewPortMode[k] = PORT_NONE;
            else
                configuration = d.NewPortMode[n];
            break;
        }
    }
    d.NewPortMode[n] = configuration;
    // Serial defaults are set only in the two control modes named here; in other modes the edited
    // serial values stay.
    if (n > 1 && configuration == PORT_RS232 && (d.NewAPIMode[n] == MODE_NX470 || d.NewAPIMode[n] == MODE_OPEN_API))
        SetRs232Defaults(n);
    CheckModified();
    SetDevice(&d);
}

void CAvoipPanel::OnIrModeSelected(int index)
{
    BeforePortChange();
    // Only port 1 has an IR mode. PortListReady comes first so that bootloader mode still puts the
    // list back.
    if (!PortListReady(index) || index != 0)
        return;
    CSDevice& d = *GetDevice();
    QComboBox* combo = m_ports[index].irMode;
    if (!combo || combo->currentIndex() < 0)
        return;
    // The stored types count from 1: the first entry is 1, the second 2, and a further entry is
    // ignored.
    const int type = combo->currentIndex() + 1;
    if (type > 2 || type == d.NewIRType[1])
        return;
    d.NewIRType[1] = type;
    SetDevice(&d);
}

// ---- TCP port and group IDs ----------------------------------------------------

CColorEdit* CAvoipPanel::PortNumberEdit(PortSetting setting, int index) const
{
    // Gives null for a setting that has no number edit, and may give null for a control that was
    // not created, so callers test the result.
    const AvoipPortControls& c = m_ports[index];
    switch (setting) {
    case PortSetting::TcpPort: return c.tcpPort;
    case PortSetting::TxGroup: return c.txGroup;
    case PortSetting::RxGroup: return c.rxGroup;
    default: return nullptr;
    }
}

void CAvoipPanel::AddPortNumberRows(int i)
{
    AvoipPortControls& c = m_ports[i];
    AvoipPortItems& items = m_portItems[i];
    auto add = [&](PortSetting s, CXTPTaskPanelGroupItem** text, CXTPTaskPanelGroupItem** edit) {
        // Control ids are the row's id plus the index. The base ids lie three apart (1529, 1532,
        // 1535), so each setting has room for indexes 0 to 2; a fourth port would run into the
        // next setting's ids.
        const PanelField& f = PortRowOf(s).row;
        return AddColorEdit(c.group, f.caption, f.id + i, true, text, edit);
    };
    c.tcpPort = add(PortSetting::TcpPort, &items.tcpText, &items.tcpEdit);
    c.rxGroup = add(PortSetting::RxGroup, &items.rxText, &items.rxEdit);
    c.txGroup = add(PortSetting::TxGroup, &items.txText, &items.txEdit);
}

void CAvoipPanel::PortNumberChanged(PortSetting setting, int index)
{
    BeforePortChange();
    CColorEdit* edit = IsValidIndex(index) ? PortNumberEdit(setting, index) : nullptr;
    if (!PortEditReady(index) || !edit)
        return;
    const int n = index + 1;
    const PanelField& f = PortRowOf(setting).row;
    // Dereferenced without a test, which holds because the three settings with a number edit are
    // all int rows.
    int& edited = *PortInt(*GetDevice(), f.workingAt, n);
    const int reported = *PortInt(*GetDevice(), f.reportedAt, n);
    const int number = ParseLeadingInt(FromQString(edit->text()));
    // A number of zero or less does not replace a positive stored one; the edit goes back to the
    // stored number instead.
    if (number <= 0 && edited > 0) {
        // Rewriting the edit runs this handler again with the stored value.
        SetEditText(edit, CString::Formatted(u"%d", edited));
    } else {
        // Numbers above the limit are stored as typed; the range is checked when Apply calls
        // CheckControlPortSettings.
        edited = number;
        ColorEdit(edit, edited == reported);
    }
    CheckModified();
}

// Shows the edited values and marks those that differ from the reported ones. With `quiet` the
// change handlers do not run; otherwise SetEditText may run PortNumberChanged.
void CAvoipPanel::ShowPortNumbers(int i, const CSDevice& device, bool quiet)
{
    for (PortSetting s : {PortSetting::TcpPort, PortSetting::TxGroup, PortSetting::RxGroup}) {
        CColorEdit* edit = PortNumberEdit(s, i);
        if (!edit)
            continue;
        const int edited = static_cast<int>(PortSettingValue(device, i + 1, s, true));
        ColorEdit(edit, IsControlPortSettingChanged(device, i + 1, s) == false);
        const CString text = CString::Formatted(u"%d", edited);
        if (quiet) {
            // Blocks the edit's signals only until the end of this block.
            const QSignalBlocker still(edit);
            edit->setText(ToQString(text));
        } else {
            SetEditText(edit, text);
        }
    }
}

void CAvoipPanel::OnControlTcpPortChanged(int index) { PortNumberChanged(PortSetting::TcpPort, index); }
void CAvoipPanel::OnControlTxdGroupChanged(int index) { PortNumberChanged(PortSetting::TxGroup, index); }
void CAvoipPanel::OnControlRxdGroupChanged(int index) { PortNumberChanged(PortSetting::RxGroup, index); }

// ---- Apply Settings ------------------------------------------------------------

void CAvoipPanel::OnApplyControlPort(int n)
{
    BeforePortChange();
    CSDevice* d = GetDevice();
    if (!d || !d->Owner || IsBootloaderMode() || n < 1 || n > AVOIP_CONTROL_PORTS)
        return;
    // On these two unit types port 3 has nothing to apply.
    if (n == 3 && (d->DeviceType == AVOIP_NX370_TX_TYPE || d->DeviceType == AVOIP_NX370_RX_TYPE))
        return;

    // What goes out, in the order the unit takes it.
    std::vector<PortSetting> sends;
    bool restart = false;
    // Returns whether the setting was added, so that the calls for control mode and TCP port can
    // ask for a restart only if they really go out.
    auto add = [&](PortSetting s) {
        if (!IsControlPortSettingChanged(*d, n, s))
            return false;
        sends.push_back(s);
        return true;
    };
    add(PortSetting::Level);
    if (add(PortSetting::ControlMode))
        restart = true;
    add(PortSetting::Configuration);
    // A "-II" NX470 decoder takes a new TCP port without restarting.
    if (add(PortSetting::TcpPort) && !(GetOwnerSlot() == TaskPanelOwner::NX470RX && d->SpecControl == 1))
        restart = true;
    add(PortSetting::TxGroup);
    add(PortSetting::RxGroup);
    // Serial values changed on a port that does not use RS-232 are left unsent and stay edited.
    if (ControlPortSendsRs232(*d, n))
        for (PortSetting s : {PortSetting::Baudrate, PortSetting::DataLength, PortSetting::Parity, PortSetting::StopBits})
            add(s);
    // The IR mode goes out only while port 1 is set to IR Input.
    if (n == 1 && d->NewPortMode[1] == PORT_IR_INPUT)
        add(PortSetting::IrMode);

    // Comes before the pass is opened: a refused value shows its own message and nothing has been
    // sent yet.
    if (!CheckControlPortSettings(n, sends))
        return;
    const WritePass pass(*this);
    for (PortSetting s : sends)
        SendControlPortSetting(n, s);
    // The restart closes the link, so it follows the last setting. If one of the sends failed,
    // PassSend refuses the restart as well.
    if (restart)
        RestartUnitAndWait(u"SPCRST\r", RESTART_WAIT_KIND);
    SetDevice(d);
}

// ---- display and source control ------------------------------------------------

void CAvoipPanel::OnDisplayControlSelected()
{
    CSDevice* d = GetDevice();
    if (!d || IsBootloaderMode() || !GetHost() || !GetHost()->HasMainFrame() || !m_pDisplayControl)
        return;
    const int s = m_pDisplayControl->currentIndex();
    if (s < 0)
        return;
    int code = s;
    if (IsDecoderPanel()) {
        // Guards the table against a list with more entries than codes.
        if (s >= static_cast<int>(std::size(kDisplayCodes)))
            return;
        // The code is not the position: position 6 gives code 7, and code 6 sits at position 19.
        // Panels other than decoders send the position itself.
        code = kDisplayCodes[s];
    }
    // What the choice changes, put back when no route takes it.
    struct Kept {
        // Each field changed before the send needs a place here, or a failed send would leave the
        // device with a value the unit never got.
        int code, api, newApi, port, newPort;
        bool mmsChosen;
    } const kept{d->OwnIo.CtrlDisp, d->APIMode[1], d->NewAPIMode[1], d->PortMode[1], d->NewPortMode[1],
                 d->MmsModeChosen};
    d->OwnIo.CtrlDisp = code;

    // The code works through port 1 in Tessaro Control and IR Output: both
    // go in front, in one send, when the port is elsewhere.
    CString text = CString::Formatted(u"SPCDCM%d\r\n", code);
    if (d->APIMode[1] != MODE_TESSARO) {
        // ControlPortCommand reads the edited value, so it has to be set before the text is made.
        d->APIMode[1] = d->NewAPIMode[1] = MODE_TESSARO;
        d->MmsModeChosen = false;  // the MMS state goes with this control mode
        text = ControlPortCommand(*d, 1, PortSetting::ControlMode) + text;
    }
    if (d->NewPortMode[1] != PORT_IR_OUTPUT) {
        d->PortMode[1] = d->NewPortMode[1] = PORT_IR_OUTPUT;
        text = ControlPortCommand(*d, 1, PortSetting::Configuration) + text;
    }
    // A result of 0 means nothing went out, so every field is put back before the message and the
    // panel shows the old state.
    if (SendDeviceCommand(text) == 0) {
        d->OwnIo.CtrlDisp = kept.code;
        d->APIMode[1] = kept.api;
        d->NewAPIMode[1] = kept.newApi;
        d->PortMode[1] = kept.port;
        d->NewPortMode[1] = kept.newPort;
        d->MmsModeChosen = kept.mmsChosen;
        DeviceUi().MessageBox(SETTING_NOT_SENT_MESSAGE, MB_OK | MB_ICONWARNING);
        SetDevice(d);  // the list shows the unit's choice again
        return;
    }

    CDeviceSessionRoles* frame = d->Owner;
    // The unit has the code already; only the switcher's table and the scan file below need the
    // owner.
    if (!frame)
        return;
    CUnit* selected = frame->Devices().GetSelectedDevice();
    CSDevice* switcher = selected ? &selected->Device() : nullptr;
    // If the selected device is one of these switchers and lists this unit, its row gets the same
    // code, so its view agrees with the panel.
    if (switcher && (switcher->DeviceType == AVOIP_SWITCHER_TYPE || switcher->DeviceType == AVOIP_NX5700_SWITCHER_TYPE)) {
        const bool decoder = IsDecoderPanel();
        CSwitcherTables tables(*switcher);
        // A decoder is looked up among the switcher's outputs, other units among its inputs, by
        // main IP address.
        const int row = decoder ? tables.FindOutputByIp(d->MainIPAddress) : tables.FindInputByIp(d->MainIPAddress);
        auto& rows = decoder ? switcher->Outputs : switcher->Inputs;
        // A unit the switcher does not list, or a row without an object, is passed over and the
        // file is still saved.
        if (row >= 0 && static_cast<size_t>(row) < rows.size() && rows[static_cast<size_t>(row)]) {
            rows[static_cast<size_t>(row)]->CtrlDisp = code;
            CControllerGui(*switcher).RefreshGui();
            frame->Canvas().InvalidateCanvas();
        }
    }
    frame->ScanFile().SaveScanFileForDevice();
}
