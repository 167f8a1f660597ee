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

#include <algorithm>
#include <iterator>

#include "common/addresshelpers.h"
#include "common/strutil.h"
#include "device/neighbours/deviceownerframe.h"
#include "device/neighbours/deviceui.h"
#include "platform/modal.h"
#include "platform/qt/qtconvert.h"

using platform::qt::FromQString;
using platform::qt::ToQString;

namespace {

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

struct ListEntry {
    const char16_t* text;
    int value;
};

// "MMS Control" is control mode 2 with the MMS flag.
constexpr const char16_t* MMS_ENTRY = u"MMS Control";
constexpr ListEntry kControlModes[] = {
    {u"NX470 Control", CAvoipPanel::MODE_NX470},
    {u"Tessaro Control", CAvoipPanel::MODE_TESSARO},
    {u"Trilink Open API", CAvoipPanel::MODE_OPEN_API},
    {u"Control Extension", CAvoipPanel::MODE_EXTENSION},
    {MMS_ENTRY, CAvoipPanel::MODE_TESSARO},
};

// Port 1 of the NX370 panels offers this in the place of "RS232" and takes nothing.
constexpr const char16_t* RS232_NOT_SUPPORTED = u"RS232 (Not Supported)";
constexpr ListEntry kConfigurations[] = {
    {u"None", 0},          {u"IR Input", 1},      {u"IR Output", 2},
    {u"RS232", 3},         {u"Trigger Input", 4}, {u"Trigger Output", 5},
};

// The value of a list entry by its text; -1 for a text the table lacks.
template <size_t N>
int EntryValue(const ListEntry (&table)[N], const QString& text)
{
    for (const ListEntry& e : table)
        if (text == ToQString(e.text))
            return e.value;
    return -1;
}

// The configuration's entry as the list is told to show it.
const char16_t* ConfigurationText(int configuration)
{
    for (const ListEntry& e : kConfigurations)
        if (e.value == configuration && e.value != 0)
            return e.text;
    return u"None";
}

bool IsValidIndex(int index) { return index >= 0 && index < AVOIP_CONTROL_PORTS; }

}  // namespace

// ---- command texts -------------------------------------------------------------

int CAvoipPanel::BaudratePosition(int rate)
{
    for (size_t i = 0; i < std::size(CRS232TaskPanelDlg::BAUDRATES); ++i)
        if (CRS232TaskPanelDlg::BAUDRATES[i] == rate)
            return static_cast<int>(i);
    return 0;
}

bool CAvoipPanel::ControlPortSendsRs232(const CSDevice& device, int port)
{
    return port > 1 && (device.NewPortMode[port] == PORT_RS232 || device.NewAPIMode[port] == MODE_NX470);
}

CString CAvoipPanel::ControlPortCommand(const CSDevice& d, int n, PortSetting setting)
{
    switch (setting) {
    case PortSetting::Level: return CString::Formatted(u"SPB%01dOSL%01d\r", n, static_cast<int>(d.NewLevel[n]));
    case PortSetting::ControlMode:
        if (n == 1)
            return CString::Formatted(d.MMS_Mode == 1 ? u"SPB%01dCM%01d\rSPCMMS1\r" : u"SPB%01dCM%01d\rSPCMMS0\r", n,
                                      d.NewAPIMode[n]);
        return CString::Formatted(u"SPB%01dCM%01d\r", n, d.NewAPIMode[n]);
    case PortSetting::Configuration: return CString::Formatted(u"SPB%01dPC%01d\r", n, d.NewPortMode[n]);
    case PortSetting::TcpPort: return CString::Formatted(u"SPB%01dTCP%04d\r", n, d.NewAPIPort[n]);
    case PortSetting::TxGroup: return CString::Formatted(u"SPB%01dOGD%04d\r", n, d.NewTxGID[n]);
    case PortSetting::RxGroup: return CString::Formatted(u"SPB%01dIGD%04d\r", n, d.NewRxGID[n]);
    case PortSetting::Baudrate:
        return CString::Formatted(u"SPB%01dRSB%01d\r", n, BaudratePosition(d.NewRSBaudrate[n]));
    case PortSetting::DataLength: return CString::Formatted(u"SPB%01dRSL%01d\r", n, d.NewRSLength[n]);
    case PortSetting::Parity: return CString::Formatted(u"SPB%01dRSP%01d\r", n, d.NewRSParity[n]);
    case PortSetting::StopBits: return CString::Formatted(u"SPB%01dRSS%01d\r", n, d.NewRSStop[n]);
    case PortSetting::IrMode: return CString::Formatted(u"SPB%01dIRS%01d\r", n, d.NewIRType[n]);
    }
    return CString();
}

namespace {

// The reported and the edited integer of a setting (the level is a float):
// int* for a device that is written, const int* for one that is read.
template <class Device>
auto IntSetting(Device& d, int n, CAvoipPanel::PortSetting setting)
{
    using S = CAvoipPanel::PortSetting;
    using Ptr = decltype(&d.APIMode[0]);
    struct Pair {
        Ptr reported;
        Ptr edited;
    };
    switch (setting) {
    case S::ControlMode: return Pair{&d.APIMode[n], &d.NewAPIMode[n]};
    case S::Configuration: return Pair{&d.PortMode[n], &d.NewPortMode[n]};
    case S::TcpPort: return Pair{&d.APIPort[n], &d.NewAPIPort[n]};
    case S::TxGroup: return Pair{&d.TxGID[n], &d.NewTxGID[n]};
    case S::RxGroup: return Pair{&d.RxGID[n], &d.NewRxGID[n]};
    case S::Baudrate: return Pair{&d.RSBaudrate[n], &d.NewRSBaudrate[n]};
    case S::DataLength: return Pair{&d.RSLength[n], &d.NewRSLength[n]};
    case S::Parity: return Pair{&d.RSParity[n], &d.NewRSParity[n]};
    case S::StopBits: return Pair{&d.RSStop[n], &d.NewRSStop[n]};
    case S::IrMode: return Pair{&d.IRType[n], &d.NewIRType[n]};
    case S::Level: break;
    }
    return Pair{nullptr, nullptr};
}

}  // namespace

bool CAvoipPanel::IsControlPortSettingChanged(const CSDevice& device, int n, PortSetting setting)
{
    if (setting == PortSetting::Level)
        return device.NewLevel[n] != device.Level[n];
    // The MMS state goes out with port 1's control mode.
    if (setting == PortSetting::ControlMode && n == 1 && device.MmsModeChosen)
        return true;
    const auto p = IntSetting(device, n, setting);
    return *p.edited != *p.reported;
}

void CAvoipPanel::AcceptControlPortSetting(CSDevice& device, int n, PortSetting setting)
{
    if (setting == PortSetting::Level) {
        device.Level[n] = device.NewLevel[n];
        return;
    }
    if (setting == PortSetting::ControlMode && n == 1)
        device.MmsModeChosen = false;
    const auto p = IntSetting(device, n, setting);
    *p.reported = *p.edited;
}

CString CAvoipPanel::ControlPortSettingProblem(const CSDevice& d, int n, PortSetting setting)
{
    // A value the command's field cannot carry would reach the unit as another
    // value or as a malformed command.
    switch (setting) {
    case PortSetting::TcpPort:
        if (d.NewAPIPort[n] < 1 || d.NewAPIPort[n] > MAX_CONTROL_TCP_PORT)
            return CString::Formatted(u"The TCP port of Control Port %d (%d) is not a port number from 1 to %d.", n,
                                      d.NewAPIPort[n], MAX_CONTROL_TCP_PORT);
        break;
    case PortSetting::TxGroup:
    case PortSetting::RxGroup: {
        const int id = setting == PortSetting::TxGroup ? d.NewTxGID[n] : d.NewRxGID[n];
        if (id < 0 || id > MAX_CONTROL_GROUP_ID)
            return CString::Formatted(setting == PortSetting::TxGroup
                                          ? u"The TxD group ID of Control Port %d (%d) is not a number from 0 to %d."
                                          : u"The RxD group ID of Control Port %d (%d) is not a number from 0 to %d.",
                                      n, id, MAX_CONTROL_GROUP_ID);
        break;
    }
    default: break;
    }
    return CString();
}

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
    if (!d)
        return;
    SendDeviceCommand(ControlPortCommand(*d, port, setting));
    AcceptControlPortSetting(*d, port, setting);
    DeviceUi().Wait(PAUSE_AFTER_PORT_COMMAND_MS);
}

// ---- shared steps --------------------------------------------------------------

bool CAvoipPanel::PortListReady(int index)
{
    CSDevice* d = GetDevice();
    if (!d || !IsValidIndex(index))
        return false;
    if (IsBootloaderMode()) {
        SetDevice(d);
        return false;
    }
    return true;
}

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
    return GetDevice() && IsValidIndex(index) && !IsBootloaderMode();
}

void CAvoipPanel::StoreLevel(int index, int level, bool moveSlider)
{
    CSDevice& d = *GetDevice();
    const int n = index + 1;
    if (static_cast<float>(level) == d.NewLevel[n])
        return;
    d.NewLevel[n] = static_cast<float>(level);
    CLevelTaskPanelDlg& dlg = m_wndLevel[index];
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
    if (text.IsEmpty())
        return;
    int level = 0;
    if (!FromString(level, ToStdString(text), std::dec))
        return;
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
    if (!PortListReady(index) || !m_wndRS232[index].GetDlgItem(id))
        return -1;
    return m_wndRS232[index].ItemGetCurSel(id);
}

void CAvoipPanel::StoreRs232Value(int& edited, int value)
{
    if (edited == value)
        return;
    edited = value;
    CheckModified();
}

void CAvoipPanel::OnBaudrateSelected(int index, int)
{
    BeforePortChange();
    const int s = Rs232ListSelection(index, CRS232TaskPanelDlg::IDC_BAUDRATE);
    if (s >= 0 && s < static_cast<int>(std::size(CRS232TaskPanelDlg::BAUDRATES)))
        StoreRs232Value(GetDevice()->NewRSBaudrate[index + 1], CRS232TaskPanelDlg::BAUDRATES[s]);
}

void CAvoipPanel::OnDataLengthSelected(int index, int)
{
    BeforePortChange();
    const int s = Rs232ListSelection(index, CRS232TaskPanelDlg::IDC_DATA_LENGTH);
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
    const int mode = EntryValue(kControlModes, entry);
    if (mode < 0)
        return;
    const int n = index + 1;
    const bool mms = entry == ToQString(MMS_ENTRY);
    if (n == 1) {
        const int mmsMode = mms ? 1 : 2;
        if ((d.MMS_Mode == 1) != (mmsMode == 1))
            d.MmsModeChosen = true;
        d.MMS_Mode = mmsMode;
    }
    if (mode == d.NewAPIMode[n] && d.MMS_Mode <= 0)
        return;
    d.NewAPIMode[n] = mode;

    if (IsNX470Panel()) {
        // The configuration each mode leaves the port in.
        if (mms && n == 1) {
            d.NewPortMode[n] = PORT_TRIGGER_INPUT;
        } else if (mode == MODE_TESSARO) {
            d.NewPortMode[n] = PORT_IR_OUTPUT;
        } else if (mode == MODE_OPEN_API) {
            d.NewPortMode[n] = PORT_IR_OUTPUT;
            d.NewAPIPort[n] = 4580 + n;
        } else if (mode == MODE_EXTENSION) {
            d.NewPortMode[n] = n == 1 ? PORT_IR_OUTPUT : PORT_RS232;
        } else if (mode == MODE_NX470) {
            if (n == 1 && d.NewPortMode[n] != PORT_IR_INPUT) {
                d.NewPortMode[n] = PORT_IR_INPUT;
                d.NewIRType[n] = 1;
            } else if (n == 2 && d.NewPortMode[n] != PORT_RS232) {
                d.NewPortMode[n] = PORT_RS232;
                SetRs232Defaults(n);
            }
        }
    }
    if (n > 1 && (mode == MODE_NX470 || (mode == MODE_OPEN_API && !IsNX370DecoderPanel())))
        SetRs232Defaults(n);
    CheckModified();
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
    if (!IsNX470Panel() && n == 1 && entry == ToQString(RS232_NOT_SUPPORTED)) {
        SelectComboPrefix(combo, ConfigurationText(d.NewPortMode[n]));
        return;
    }
    int configuration = EntryValue(kConfigurations, entry);
    if (configuration < 0 || configuration == d.NewPortMode[n])
        return;

    // IR Input and RS232 belong to one port at a time.
    if (configuration == PORT_IR_INPUT || configuration == PORT_RS232) {
        for (int k = 1; k <= GetPortCount(); ++k) {
            if (k == n || d.NewPortMode[k] != configuration)
                continue;
            const CString text =
                configuration == PORT_IR_INPUT
                    ? CString::Formatted(u"Port %d already set as IR Input.", k) +
                          u"\n Do you realy want to set port as IR Input?"
                    : CString::Formatted(u"Port %d already set as RS232.", k) + u"\n Do you realy want to set port as RS232?";
            if (::MessageBox(text, u"Setting Conflict.", MB_OKCANCEL | MB_ICONSTOP) == IDOK)
                d.NewPortMode[k] = PORT_NONE;
            else
                configuration = d.NewPortMode[n];
            break;
        }
    }
    d.NewPortMode[n] = configuration;
    if (n > 1 && configuration == PORT_RS232 && (d.NewAPIMode[n] == MODE_NX470 || d.NewAPIMode[n] == MODE_OPEN_API))
        SetRs232Defaults(n);
    CheckModified();
    SetDevice(&d);
}

void CAvoipPanel::OnIrModeSelected(int index)
{
    BeforePortChange();
    if (!PortListReady(index) || index != 0)
        return;
    CSDevice& d = *GetDevice();
    QComboBox* combo = m_ports[index].irMode;
    if (!combo || combo->currentIndex() < 0)
        return;
    const int type = combo->currentIndex() + 1;
    if (type > 2 || type == d.NewIRType[1])
        return;
    d.NewIRType[1] = type;
    SetDevice(&d);
}

// ---- TCP port and group IDs ----------------------------------------------------

void CAvoipPanel::PortNumberChanged(CColorEdit* edit, const int& reported, int& edited)
{
    if (!edit)
        return;
    const int number = ParseLeadingInt(FromQString(edit->text()));
    if (number <= 0 && edited > 0) {
        // Rewriting the edit runs this handler again with the stored value.
        SetEditText(edit, CString::Formatted(u"%d", edited));
    } else {
        edited = number;
        ColorEdit(edit, edited == reported);
    }
    CheckModified();
}

void CAvoipPanel::OnControlTcpPortChanged(int index)
{
    BeforePortChange();
    if (PortEditReady(index))
        PortNumberChanged(m_ports[index].tcpPort, GetDevice()->APIPort[index + 1], GetDevice()->NewAPIPort[index + 1]);
}

void CAvoipPanel::OnControlTxdGroupChanged(int index)
{
    BeforePortChange();
    if (PortEditReady(index))
        PortNumberChanged(m_ports[index].txGroup, GetDevice()->TxGID[index + 1], GetDevice()->NewTxGID[index + 1]);
}

void CAvoipPanel::OnControlRxdGroupChanged(int index)
{
    BeforePortChange();
    if (PortEditReady(index))
        PortNumberChanged(m_ports[index].rxGroup, GetDevice()->RxGID[index + 1], GetDevice()->NewRxGID[index + 1]);
}

// ---- Apply Settings ------------------------------------------------------------

void CAvoipPanel::OnApplyControlPort(int n)
{
    BeforePortChange();
    CSDevice* d = GetDevice();
    if (!d || !d->OwnerFrame || IsBootloaderMode() || n < 1 || n > AVOIP_CONTROL_PORTS)
        return;
    if (n == 3 && (d->DeviceType == AVOIP_NX370_TX_TYPE || d->DeviceType == AVOIP_NX370_RX_TYPE))
        return;

    // What goes out, in the order the unit takes it.
    std::vector<PortSetting> sends;
    bool restart = false;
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
    if (ControlPortSendsRs232(*d, n))
        for (PortSetting s : {PortSetting::Baudrate, PortSetting::DataLength, PortSetting::Parity, PortSetting::StopBits})
            add(s);
    if (n == 1 && d->NewPortMode[1] == PORT_IR_INPUT)
        add(PortSetting::IrMode);

    if (!CheckControlPortSettings(n, sends))
        return;
    for (PortSetting s : sends)
        SendControlPortSetting(n, s);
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
        if (s >= static_cast<int>(std::size(kDisplayCodes)))
            return;
        code = kDisplayCodes[s];
    }
    d->OwnIo.CtrlDisp = code;

    // The code works through port 1 in Tessaro Control and IR Output: both
    // go in front, in one send, when the port is elsewhere.
    CString text = CString::Formatted(u"SPCDCM%d\r\n", code);
    if (d->APIMode[1] != MODE_TESSARO) {
        d->APIMode[1] = d->NewAPIMode[1] = MODE_TESSARO;
        d->MmsModeChosen = false;  // the MMS state goes with this control mode
        text = ControlPortCommand(*d, 1, PortSetting::ControlMode) + text;
    }
    if (d->NewPortMode[1] != PORT_IR_OUTPUT) {
        d->PortMode[1] = d->NewPortMode[1] = PORT_IR_OUTPUT;
        text = ControlPortCommand(*d, 1, PortSetting::Configuration) + text;
    }
    SendDeviceCommand(text);

    CDeviceOwnerFrame* frame = d->OwnerFrame;
    if (!frame)
        return;
    CSDevice* switcher = frame->GetSelectedDevice();
    if (switcher && (switcher->DeviceType == AVOIP_SWITCHER_TYPE || switcher->DeviceType == AVOIP_NX5700_SWITCHER_TYPE)) {
        const bool decoder = IsDecoderPanel();
        const int row = decoder ? switcher->FindOutputByIp(d->MainIPAddress) : switcher->FindInputByIp(d->MainIPAddress);
        auto& rows = decoder ? switcher->Outputs : switcher->Inputs;
        if (row >= 0 && static_cast<size_t>(row) < rows.size() && rows[static_cast<size_t>(row)]) {
            rows[static_cast<size_t>(row)]->CtrlDisp = code;
            switcher->RefreshGui();
            frame->InvalidateCanvas();
        }
    }
    frame->SaveScanFileForDevice();
}
