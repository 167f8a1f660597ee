#include "ui/panels/taskjb8_2properties.h"

#include <QComboBox>

#include <iterator>
#include <span>

#include "common/strutil.h"
#include "device/firmwareloading.h"
#include "device/neighbours/devicesessionroles.h"
#include "platform/qt/qtconvert.h"

using platform::qt::CXTPTaskPanelGroup;
using platform::qt::FromQString;
using platform::qt::ToQString;

namespace {

using J = CTaskJB8_2Properties;
using Kind = PanelFieldKind;
using Ports = int (CSDevice::*)[DEVICE_PORT_ROWS];
using Rs = CRS232TaskPanelDlg;

const char16_t* const StandardText = u"Standard/Tessaro";
const char16_t* const OpenApiText = u"Trilink Open API";
// The RS-232 settings are those of I/O port 2: row 2 of the port tables.
constexpr int SERIAL_ROW = 2;
// The sub-dialog's port number: the zero-based I/O port.
constexpr int SERIAL_DIALOG_PORT = SERIAL_ROW - 1;
constexpr int MAX_TCP_PORT = 65535;

const SwitcherInfoRow Versions[] = {{u"F/W Version:", &CSDevice::MainVersion},
                                    {u"F/W Release Date:", &CSDevice::ReleaseDate}};

const SwitcherFrameRules Jb8_2Rules{.model = u"ZV-JB8-2",
                                    .versions = Versions,
                                    .mac = SwitcherMac::ServiceMode,
                                    .portReadOnly = true,
                                    .firmwareGroup = true};

// A TCP port: 1..65535, typed while the unit answers from its bootloader too
// (nothing is written then anyway).
constexpr PanelField TcpPort(int id, const char16_t* caption, int index, DeviceNumber reported, DeviceNumber edited,
                             McSetting written, unsigned options)
{
    return WrittenAs({.id = id, .caption = caption, .kind = Kind::Bounded, .maxNumber = MAX_TCP_PORT, .index = index,
                      .reportedAt = reported, .workingAt = edited, .minNumber = 1, .options = options,
                      .boot = RowBoot::Handled},
                     written);
}

constexpr PanelField Serial(int id, const char16_t* caption, Ports reported, Ports edited, McSetting written)
{
    return WrittenAs({.id = id, .caption = caption, .kind = Kind::Choice, .index = SERIAL_ROW,
                      .reportedAt = {.ports = reported}, .workingAt = {.ports = edited}},
                     written);
}

}  // namespace

const PanelField CTaskJB8_2Properties::Rows[] = {
    WrittenAs({.id = J::IDC_CONTROL_MODE, .caption = u"Control Mode:", .kind = Kind::Choice,
               .reportedAt = {.member = &CSDevice::Control_Mode}, .workingAt = {.member = &CSDevice::NewControl_Mode}},
              McSetting::ControlMode),
    TcpPort(J::IDC_CONTROL_TCP_PORT, u"Control TCP Port:", 0, {.member = &CSDevice::Main_APIPort},
            {.member = &CSDevice::NewMain_APIPort}, McSetting::ControlTcpPort, FIELD_DIGITS_ONLY),
    // I/O port 1's edit takes any character; a text that starts with no port is undone.
    TcpPort(J::IDC_TCP_PORT, u"TCP Port:", 1, {.ports = &CSDevice::APIPort}, {.ports = &CSDevice::NewAPIPort},
            McSetting::ApiPort, 0),
    TcpPort(J::IDC_TCP_PORT + 1, u"TCP Port:", 2, {.ports = &CSDevice::APIPort}, {.ports = &CSDevice::NewAPIPort},
            McSetting::ApiPort, FIELD_DIGITS_ONLY),
    Serial(Rs::IDC_BAUDRATE, u"Baudrate:", &CSDevice::RSBaudrate, &CSDevice::NewRSBaudrate, McSetting::Baudrate),
    Serial(Rs::IDC_DATA_LENGTH, u"Data Length:", &CSDevice::RSLength, &CSDevice::NewRSLength, McSetting::DataLength),
    Serial(Rs::IDC_PARITY, u"Parity:", &CSDevice::RSParity, &CSDevice::NewRSParity, McSetting::Parity),
    Serial(Rs::IDC_STOP_BITS, u"Stop:", &CSDevice::RSStop, &CSDevice::NewRSStop, McSetting::StopBits),
};

CTaskJB8_2Properties::CTaskJB8_2Properties() : CSwitcherPanelFrame(TaskPanelOwner::JB8_2, Jb8_2Rules)
{
    TakeTaskPanelRoles(TaskPanelRolesOf(*this));
}

// ---- building ------------------------------------------------------------------

void CTaskJB8_2Properties::BuildModelGroups()
{
    m_pControlGroup = AddGroup(u"Control Mode Setting", GroupStart::Fixed);
    m_pControlGroup->AddTextItem(u"Control Mode:");
    m_pControlMode = new QComboBox(&m_wndTaskPanel);
    m_pControlMode->setMinimumHeight(PANEL_CONTROL_HEIGHT);
    m_pControlMode->addItem(ToQString(StandardText));
    m_pControlMode->addItem(ToQString(OpenApiText));
    m_pControlMode->setCurrentIndex(0);
    m_pControlGroup->AddControlItem(m_pControlMode, IDC_CONTROL_MODE);
    AttachField(Rows[0], m_pControlMode);
    AddField(m_pControlGroup, Rows[1], 0, &m_controlTcpRow);

    const char16_t* const modes[] = {u"IR Out", u"RS232"};
    for (int port = 0; port < 2; ++port) {
        CXTPTaskPanelGroup* group =
            AddGroup(CString::Formatted(u"I/O Port%d Configuration", port + 1), GroupStart::Collapsed);
        m_pPortGroup[port] = group;
        group->AddTextItem(u"Port Mode:");
        CColorEdit* mode = NewColorEdit(false);
        mode->setReadOnly(true);
        mode->setText(ToQString(modes[port]));
        group->AddControlItem(mode, port == 0 ? IDC_PORT1_MODE : IDC_PORT2_MODE);
        AddField(group, Rows[2 + port], 0, &m_tcpRow[port]);
    }

    m_rs232Row.text = m_pPortGroup[1]->AddTextItem(u"RS232 Settings:");
    m_wndRS232.Create(CRS232TaskPanelDlg::IDD, &m_wndTaskPanel);
    m_wndRS232.m_nIndex = 1;
    m_wndRS232.m_nPort = SERIAL_DIALOG_PORT;
    m_wndRS232.SetOwner(GetOwnerSlot(), this);
    m_wndRS232.FillLists();
    m_rs232Row.control = m_wndRS232.AddToGroup(m_pPortGroup[1]);
    for (const PanelField& row : std::span(Rows).subspan(4))
        AttachField(row, m_wndRS232.GetDlgItemAs<QComboBox>(row.id));
}

// ---- showing a device ------------------------------------------------------------

CString CTaskJB8_2Properties::InfoCaption(const CSDevice& device) const
{
    return KeypadFirmwareModel(31, device.SpecControl) + u" Information";
}

int CTaskJB8_2Properties::FirmwareVariant(const CSDevice& device) const { return device.SpecControl == 1 ? 2 : 3; }

CString CTaskJB8_2Properties::FirmwareDialogTitle() const
{
    const CSDevice* d = GetDevice();
    return d && d->SpecControl == 1 ? u"Select ZV-JB8-2 Firmware" : u"Select ZV-JB8-3 Firmware";
}

namespace {

}  // namespace

void CTaskJB8_2Properties::ShowSerial(const CSDevice& d) { m_wndRS232.ShowSettings(d, SERIAL_ROW); }

namespace {

void SetRow(CXTPTaskPanelGroup* group, const PanelRowItems& row, bool present)
{
    if (present) {
        group->AddItem(row.text);
        group->AddItem(row.control);
    } else {
        group->RemoveItem(row.text);
        group->RemoveItem(row.control);
    }
}

}  // namespace

// Mode 1 takes the port rows out; mode 4 puts each back where it is missing,
// so that I/O port 2 always ends with its TCP port and then its RS-232
// settings. Any other mode leaves the rows as the last device left them.
void CTaskJB8_2Properties::ShowRowsForMode(int mode)
{
    if (mode != MODE_STANDARD && mode != MODE_OPEN_API)
        return;
    const bool api = mode == MODE_OPEN_API;
    SelectListItemByText(m_pControlMode, api ? OpenApiText : StandardText);
    SetRow(m_pControlGroup, m_controlTcpRow, api);
    SetRow(m_pPortGroup[0], m_tcpRow[0], api);
    SetRow(m_pPortGroup[1], m_rs232Row, false);
    m_wndRS232.SetGroupItem(nullptr);
    SetRow(m_pPortGroup[1], m_tcpRow[1], api);
    if (!api)
        return;
    // The RS-232 row is out now: it comes back after the TCP port.
    SetRow(m_pPortGroup[1], m_rs232Row, true);
    m_rs232Row.control->SetMargins(0, 0, 0, 0);
    m_wndRS232.SetGroupItem(m_rs232Row.control);
    for (int id : {IDC_CONTROL_TCP_PORT, IDC_TCP_PORT, IDC_TCP_PORT + 1})
        ShowRow(id);
}

void CTaskJB8_2Properties::OnBindModel(CSDevice& device)
{
    ShowRowsForMode(device.NewControl_Mode);
    ShowSerial(device);
}

// ---- the control mode -------------------------------------------------------------

void CTaskJB8_2Properties::OnMainControlModeSelected()
{
    CSDevice* d = DeviceTakingChoice();
    if (!d)
        return;
    const CString text = m_pControlMode->currentIndex() < 0 ? CString() : FromQString(m_pControlMode->currentText());
    if (text.IsEmpty())
        return;
    int mode = d->NewControl_Mode;
    if (CompareExact(text, StandardText))
        mode = MODE_STANDARD;
    else if (CompareExact(text, OpenApiText))
        mode = MODE_OPEN_API;
    const bool changed = mode != d->NewControl_Mode;
    // The same command also for the mode already set: it resets the keypad.
    // A command that did not go out changes nothing: the list shows the
    // stored mode again.
    if (!SendCommandOrTell(CString::Formatted(u"(SaveDC<%d>)(GLRESET)\r", mode))) {
        SetDevice(d);
        return;
    }
    d->NewControl_Mode = mode;
    d->Control_Mode = mode;
    if (d->Owner)
        d->Owner->Waits().RunWaitCountdown(RESET_COUNTDOWN_KIND, RESET_COUNTDOWN_S, false);
    // The countdown runs the program on: the selection may have moved on and
    // the device been replaced meanwhile, which the host's binding tells.
    if (GetDevice() != d)
        return;
    if (changed)
        SetDevice(d);
}

// ---- the TCP ports ------------------------------------------------------------------

void CTaskJB8_2Properties::OnMainControlPortChanged() { OnRowNotify(IDC_CONTROL_TCP_PORT, EN_CHANGE); }

void CTaskJB8_2Properties::OnControlTcpPortChanged(int port)
{
    if (port == 0 || port == 1)
        OnRowNotify(IDC_TCP_PORT + port, EN_CHANGE);
}

// ---- RS-232 settings of I/O port 2 --------------------------------------------------

// The chosen item gives the value (baud rates by the table, 8 or 7 data
// bits, parity and stop bits by the item number); no selection, an item
// beyond them or the stored value does nothing. The four values go out in
// one command; what did not go out is shown as stored again.
void CTaskJB8_2Properties::SerialChosen(int port, int id)
{
    CSDevice* d = DeviceTakingChoice();
    if (!d)
        return;
    if (port != SERIAL_DIALOG_PORT)
        return;
    const int item = m_wndRS232.ItemGetCurSel(id);
    if (item < 0)
        return;
    const Rs::Choice choice = Rs::ChoiceOf(id, item);
    int* working = choice.edited ? &(d->*choice.edited)[SERIAL_ROW] : nullptr;
    const int value = choice.value;
    if (!working || *working == value)
        return;
    const int old = *working;
    *working = value;
    const int n = SERIAL_ROW;
    const CString command = CString::Formatted(u"(SaveRS<2,%d,%d,%d,%d>)\r", d->NewRSBaudrate[n], d->NewRSLength[n],
                                               d->NewRSParity[n], d->NewRSStop[n]);
    if (!SendCommandOrTell(command)) {
        *working = old;
        ShowSerial(*d);
        return;
    }
    d->RSBaudrate[n] = d->NewRSBaudrate[n];
    d->RSLength[n] = d->NewRSLength[n];
    d->RSParity[n] = d->NewRSParity[n];
    d->RSStop[n] = d->NewRSStop[n];
    CheckModified();
}

void CTaskJB8_2Properties::OnBaudrateSelected(int, int port) { SerialChosen(port, Rs::IDC_BAUDRATE); }
void CTaskJB8_2Properties::OnDataLengthSelected(int, int port) { SerialChosen(port, Rs::IDC_DATA_LENGTH); }
void CTaskJB8_2Properties::OnParitySelected(int, int port) { SerialChosen(port, Rs::IDC_PARITY); }
void CTaskJB8_2Properties::OnStopBitsSelected(int, int port) { SerialChosen(port, Rs::IDC_STOP_BITS); }
