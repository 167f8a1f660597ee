/*
 * Builds the control box's panel and fits its rows to the control mode being edited. User input
 * changes only the device's edited copies (the New members); the table Rows ties the model's
 * controls to their reported and edited values and says in which modes they count as a change. A
 * new mode goes through StoreMode, which shows the device again, and OnBindDevice then has
 * ShowRowsByMode and ShowPortRows refill the lists and add or remove rows. Panel ports run 0..2
 * while the device's port arrays are used from 1 to 3, hence the frequent port + 1.
 */
#include "ui/panels/tasklt650properties.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <algorithm>
#include <iterator>

#include "common/addresshelpers.h"
#include "common/strutil.h"
#include "device/devicefirmware.h"
#include "platform/qt/qtconvert.h"

using platform::qt::CXTPTaskPanelGroup;
using platform::qt::CXTPTaskPanelGroupItem;
using platform::qt::FromQString;
using platform::qt::ToQString;

namespace {

constexpr int LEVEL_MIN = 1;
constexpr int LEVEL_MAX = 7;
constexpr int LEVEL_INSTANCE = 1;
constexpr int NO_GROUP_LIMIT = 0x7fffffff;
constexpr int ANY_VALUE = -1;  // a list item shown whatever the value

// These texts are list entries and also keys: ShowRowsByMode selects by them and the selection
// handlers compare the chosen text with them, so the mode does not depend on an entry's position.
const char16_t* const TessaroText = u"Tessaro Control";
const char16_t* const ExtensionText = u"Control Extension";
const char16_t* const AvoipText = u"AV over IP Controller";
const char16_t* const OpenApiText = u"Trilink Open API";

// One item of a mode list and the value it stands for.
struct ModeItem {
    const char16_t* text;
    int value;
};

// ANY_VALUE gets the one entry selected whatever port mode is stored, so a port whose mode the
// user cannot choose still shows something.
const std::vector<ModeItem> DynamicItems = {{u"Dynamic", ANY_VALUE}};
// OnControlModeSelected maps positions 0 and 1 back to these two values, so the order must match
// it.
const std::vector<ModeItem> AvoipPort1Items = {{u"IR Sensor In", LT650_PORT_IR_SENSOR_IN},
                                               {u"Serial IR In", LT650_PORT_SERIAL_IR_IN}};
// The order carries meaning: OnControlModeSelected stores the position plus 2 as the port mode, so
// the values here must run in steps of one from 2. Picking the third entry, "IR Out", stores 4.
const std::vector<ModeItem> Port1Items = {{u"Trigger Out", LT650_PORT_TRIGGER_OUT},
                                          {u"IR Sensor In", LT650_PORT_IR_SENSOR_IN},
                                          {u"IR Out", LT650_PORT_IR_OUT},
                                          {u"Serial IR In", LT650_PORT_SERIAL_IR_IN},
                                          {u"Trigger In", LT650_PORT_TRIGGER_IN}};
// SerialPortModeOf repeats these four values in the same order to turn a position back into a
// mode; the two have to change together.
const std::vector<ModeItem> SerialPortItems = {{u"RS232", LT650_PORT_RS232},
                                               {u"Trigger Out", LT650_PORT_TRIGGER_OUT},
                                               {u"IR Out", LT650_PORT_IR_OUT},
                                               {u"Trigger In", LT650_PORT_TRIGGER_IN}};

// Empties the list, fills it and selects the item of `value` (none when no item has it).
void FillModeList(QComboBox* combo, const std::vector<ModeItem>& items, int value)
{
    combo->clear();
    int selected = -1;
    for (const ModeItem& item : items) {
        if (selected < 0 && (item.value == ANY_VALUE || item.value == value))
            selected = combo->count();
        combo->addItem(ToQString(item.text));
    }
    // Set even when nothing matched: adding the first item to an empty combo box makes it current,
    // and -1 takes that selection away again.
    combo->setCurrentIndex(selected);
}

// Gives an empty text when nothing is selected, so the handlers' comparisons with the mode names
// fail and nothing is stored.
CString SelectedText(const QComboBox* combo)
{
    return combo->currentIndex() < 0 ? CString() : FromQString(combo->currentText());
}


// ---- the settings rows ----------------------------------------------------------
// Which settings the edited control mode uses: the modified check counts
// only those (the write of the controller link sends by the same modes).

bool IsExtensionMode(const CSDevice& d)
{
    // The extension mode is whatever is none of the three named modes, as in the default branches
    // of ShowRowsByMode and ShowPortRows. An unknown number is therefore treated as extension too.
    const int m = d.NewControl_Mode;
    return m != LT650_MODE_TESSARO && m != LT650_MODE_AVOIP && m != LT650_MODE_OPEN_API;
}
bool Port3OpenInAvoip(const CSDevice& d)
{
    return d.NewControl_Mode == LT650_MODE_AVOIP && d.NewPcValue != LT650_PORT3_TESSARO;
}
bool Port3ConfigurationInUse(const CSDevice& d, int) { return d.NewControl_Mode == LT650_MODE_AVOIP; }
// Agrees with controlTcp in ShowRowsByMode, so the control TCP port counts as a change only in the
// modes that show its row.
bool ControlTcpPortInUse(const CSDevice& d, int)
{
    return d.NewControl_Mode == LT650_MODE_OPEN_API || Port3OpenInAvoip(d);
}
// In the Open API mode all three ports have a TCP port; in AV over IP only port 3 has one, and
// only when it is not set to Tessaro.
bool TcpPortInUse(const CSDevice& d, int n)
{
    return d.NewControl_Mode == LT650_MODE_OPEN_API || (n == 3 && Port3OpenInAvoip(d));
}
// In AV over IP only port 1's mode can be chosen, in Tessaro none; in the other modes all three
// count. This matches the selection handlers, which put the stored mode back where it is fixed.
bool PortModeInUse(const CSDevice& d, int n)
{
    return d.NewControl_Mode == LT650_MODE_AVOIP ? n == 1 : d.NewControl_Mode != LT650_MODE_TESSARO;
}
bool GroupInUse(const CSDevice& d, int) { return IsExtensionMode(d); }
// In AV over IP, port 2 is RS-232 whatever its stored port mode. In extension mode ports 2 and 3
// count only while their edited port mode is RS232. Port 1 never does, having no serial settings.
bool SerialInUse(const CSDevice& d, int n)
{
    if (d.NewControl_Mode == LT650_MODE_AVOIP)
        return n == 2;
    return IsExtensionMode(d) && n >= 2 && d.NewPortMode[n] == LT650_PORT_RS232;
}

using Kind = PanelFieldKind;
using Ports = int (CSDevice::*)[DEVICE_PORT_ROWS];
using In = bool (*)(const CSDevice&, int);
using L = CTaskLT650Properties;

constexpr PanelField Number(int id, const char16_t* caption, int CSDevice::*reported, int CSDevice::*edited,
                            Kind kind, In inUse, int min = 0, int max = 0, unsigned options = 0,
                            RowBoot boot = RowBoot::Lock)
{
    return {.id = id, .caption = caption, .kind = kind, .maxNumber = max, .reportedAt = {.member = reported},
            .workingAt = {.member = edited}, .minNumber = min, .options = options, .boot = boot, .inUse = inUse};
}

// A setting of I/O port n (1..3); `id` is the control's id.
constexpr PanelField PortNumber(int id, const char16_t* caption, int n, Ports reported, Ports edited, Kind kind,
                                In inUse, int min = 0, int max = 0, unsigned options = 0)
{
    return {.id = id, .caption = caption, .kind = kind, .maxNumber = max, .index = n,
            .reportedAt = {.ports = reported}, .workingAt = {.ports = edited}, .minNumber = min,
            .options = options, .inUse = inUse};
}

// The three level rows share one control id, so only the index tells them apart and Row has to be
// asked with the port number. No inUse is set, so the row carries no condition on the mode.
constexpr PanelField PortLevel(int n)
{
    return {.id = CLevelTaskPanelDlg::IDC_LEVEL, .caption = u"Output Signal Level:", .kind = Kind::Level,
            .maxNumber = LEVEL_MAX, .index = n, .reportedAt = {.levels = &CSDevice::Level},
            .workingAt = {.levels = &CSDevice::NewLevel}, .minNumber = LEVEL_MIN};
}

constexpr int MAX_GROUP = 0x7fffffff;

// The rows of I/O port n, 1..3. Control ids count from 0, hence (n) - 1: for n = 3 the TCP port
// row gets IDC_TCP_PORT + 2 but value index 3. The level row is the exception, with the same id
// for all ports.
#define LT650_PORT_ROWS(n)                                                                                           \
    WrittenAs(PortNumber(L::IDC_PORT_MODE + (n) - 1, u"Port Mode:", n, &CSDevice::PortMode,                        \
                         &CSDevice::NewPortMode, Kind::Choice, PortModeInUse),                                        \
              McSetting::PortMode),                                                                                   \
        WrittenAs(PortLevel(n), McSetting::Level),                                                                    \
        WrittenAs(PortNumber(L::IDC_TX_GROUP + (n) - 1, u"Multicast Group ID for TX:", n, &CSDevice::TxGID,          \
                             &CSDevice::NewTxGID, Kind::Bounded, GroupInUse, 0, MAX_GROUP),                           \
                  McSetting::TxGroup),                                                                                \
        WrittenAs(PortNumber(L::IDC_RX_GROUP + (n) - 1, u"Multicast Group ID for RX:", n, &CSDevice::RxGID,          \
                             &CSDevice::NewRxGID, Kind::Bounded, GroupInUse, 0, MAX_GROUP),                           \
                  McSetting::RxGroup),                                                                                \
        WrittenAs(PortNumber(L::IDC_TCP_PORT + (n) - 1, u"TCP Port:", n, &CSDevice::APIPort, &CSDevice::NewAPIPort,  \
                             Kind::Bounded, TcpPortInUse, 1, LT650_MAX_TCP_PORT, FIELD_DIGITS_ONLY),                  \
                  McSetting::ApiPort)
// Both serial ports use the same four ids, as each has its own sub-dialog; the index n is what
// separates port 2's rows from port 3's.
#define LT650_SERIAL_ROWS(n)                                                                                         \
    WrittenAs(PortNumber(CRS232TaskPanelDlg::IDC_BAUDRATE, u"Baudrate:", n, &CSDevice::RSBaudrate,                \
                         &CSDevice::NewRSBaudrate, Kind::Choice, SerialInUse),                                        \
              McSetting::Baudrate),                                                                                   \
        WrittenAs(PortNumber(CRS232TaskPanelDlg::IDC_DATA_LENGTH, u"Data Length:", n, &CSDevice::RSLength,          \
                             &CSDevice::NewRSLength, Kind::Choice, SerialInUse),                                      \
                  McSetting::DataLength),                                                                             \
        WrittenAs(PortNumber(CRS232TaskPanelDlg::IDC_PARITY, u"Parity:", n, &CSDevice::RSParity,                    \
                             &CSDevice::NewRSParity, Kind::Choice, SerialInUse),                                      \
                  McSetting::Parity),                                                                                 \
        WrittenAs(PortNumber(CRS232TaskPanelDlg::IDC_STOP_BITS, u"Stop:", n, &CSDevice::RSStop, &CSDevice::NewRSStop, \
                             Kind::Choice, SerialInUse),                                                              \
                  McSetting::StopBits)

}  // namespace

// The model's settings rows, all staged until the pane's Update or Re-write
// All (the shared name and network rows come first, from PanelFields).
const PanelField CTaskLT650Properties::Rows[] = {
    WrittenAs(Number(IDC_DHCP, u"  DHCP", &CSDevice::NdValue, &CSDevice::NewNdValue, Kind::Flag, nullptr, 0, 1, 0,
                     RowBoot::LockKeep),
              McSetting::Dhcp),
    WrittenAs(Number(IDC_CONTROL_MODE, u"Control Mode:", &CSDevice::Control_Mode, &CSDevice::NewControl_Mode,
                     Kind::Choice, nullptr),
              McSetting::ControlMode),
    WrittenAs(Number(IDC_CONTROL_TCP_PORT, u"Control TCP Port:", &CSDevice::Main_APIPort, &CSDevice::NewMain_APIPort,
                     Kind::Bounded, ControlTcpPortInUse, 1, LT650_MAX_TCP_PORT, FIELD_DIGITS_ONLY),
              McSetting::ControlTcpPort),
    WrittenAs(Number(IDC_PORT3_CONFIGURATION, u"Port Configuration:", &CSDevice::PcValue, &CSDevice::NewPcValue,
                     Kind::Choice, Port3ConfigurationInUse),
              McSetting::PortConfiguration),
    LT650_PORT_ROWS(1),
    LT650_PORT_ROWS(2),
    LT650_PORT_ROWS(3),
    LT650_SERIAL_ROWS(2),
    LT650_SERIAL_ROWS(3),
    // Not shown here; a unit in its bootloader reports none.
    {.id = 0, .caption = u"", .kind = Kind::Mac, .reported = &CSDevice::VideoMAC, .working = &CSDevice::NewVideoMAC,
     .options = FIELD_HIDDEN | FIELD_NOT_COMPARED},
};

// Finds a row by control id, and also by index unless that is negative. Level and RS-232 ids occur
// more than once, so without an index the first one, the lowest port's, comes back. Callers here
// use the result without a null check, so an id they pass must be in Rows.
const PanelField* CTaskLT650Properties::Row(int id, int index)
{
    for (const PanelField& row : Rows)
        if (row.id == id && (index < 0 || row.index == index))
            return &row;
    return nullptr;
}

CTaskLT650Properties::CTaskLT650Properties() : CPropPanel(TaskPanelOwner::LT650, MacCompare::Numbers)
{
    TakeTaskPanelRoles(TaskPanelRolesOf(*this));
}

// ---- building ------------------------------------------------------------------

QComboBox* CTaskLT650Properties::AddCombo(CXTPTaskPanelGroup* group, const CString& caption, int id,
                                          std::initializer_list<const char16_t*> items, int selected)
{
    group->AddTextItem(caption);
    auto* combo = new QComboBox(&m_wndTaskPanel);
    combo->resize(0, PANEL_CONTROL_HEIGHT);
    combo->setMinimumHeight(PANEL_CONTROL_HEIGHT);
    for (const char16_t* item : items)
        combo->addItem(ToQString(item));
    // A preset only: when a device is shown, the mode is selected anew and the port lists are
    // emptied and refilled.
    combo->setCurrentIndex(selected);
    group->AddControlItem(combo, id);
    return combo;
}

void CTaskLT650Properties::BuildGroups()
{
    CXTPTaskPanelGroup* info = AddGroup(u"ZV-LT650 Information", GroupStart::Fixed);
    AddField(info, PanelFields::Name);
    AddInfoField(info, u"F/W Version:", &CSDevice::MainVersion);
    AddInfoField(info, u"F/W Release Date:", &CSDevice::ReleaseDate);

    m_pFirmwareFile = AddFirmwareUpdateGroup(m_wndFile, IDC_FIRMWARE_FILE);

    CXTPTaskPanelGroup* network = AddGroup(u"Network Settings", GroupStart::Expanded);
    AddField(network, PanelFields::Mac);
    m_pDhcp = new QCheckBox(QStringLiteral("  DHCP"), &m_wndTaskPanel);
    m_pDhcp->setMinimumHeight(PANEL_CONTROL_HEIGHT);
    network->AddControlItem(m_pDhcp, IDC_DHCP);
    AttachField(*Row(IDC_DHCP), m_pDhcp);
    AddField(network, PanelFields::Ip);
    AddField(network, PanelFields::Mask);
    AddField(network, PanelFields::Gateway);
    // A number above the highest TCP port is refused as no number is: the
    // reported port comes back, so that it is never written.
    PanelField portRow = PanelFields::Port;
    // The limit is set on a local copy, so the shared port row keeps its own.
    portRow.maxNumber = LT650_MAX_TCP_PORT;
    AddField(network, portRow);

    m_pControlGroup = AddGroup(u"Control Mode Setting", GroupStart::Fixed);
    m_pControlMode = AddCombo(m_pControlGroup, u"Control Mode:", IDC_CONTROL_MODE,
                              {TessaroText, AvoipText, OpenApiText, ExtensionText}, 1);
    AttachField(*Row(IDC_CONTROL_MODE), m_pControlMode);
    // The row's caption and control are kept in m_controlTcpRow, so that SetRow can take them out
    // and put them back as the mode changes.
    m_pControlTcpPort = AddField(m_pControlGroup, *Row(IDC_CONTROL_TCP_PORT), 0, &m_controlTcpRow);

    for (int port = 0; port < LT650_IO_PORTS; ++port)
        BuildPortGroup(port);
    // The hidden MAC row has no control. It is found by position, so it must stay the last entry
    // of Rows.
    AttachField(Rows[std::size(Rows) - 1], nullptr);
}

void CTaskLT650Properties::BuildPortGroup(int port)
{
    PortRows& r = m_ports[port];
    r.group = AddGroup(CString::Formatted(u"I/O Port%d Configuration", port + 1), GroupStart::Collapsed);
    switch (port) {
    case 0:
        r.mode = AddCombo(r.group, u"Port Mode:", IDC_PORT_MODE,
                          {u"Trigger In/Out", u"IR Sensor In", u"IR Out", u"Serial IR In"}, 0);
        break;
    case 1:
        r.mode = AddCombo(r.group, u"Port Mode:", IDC_PORT_MODE + 1, {u"RS232", u"Trigger In/Out", u"IR Out"}, 2);
        break;
    default:
        m_pPort3Config =
            AddCombo(r.group, u"Port Configuration:", IDC_PORT3_CONFIGURATION, {TessaroText, OpenApiText}, 0);
        r.mode = AddCombo(r.group, u"Port Mode:", IDC_PORT_MODE + 2, {u"RS232", u"Trigger In/Out", u"IR Out"}, 0);
        AttachField(*Row(IDC_PORT3_CONFIGURATION), m_pPort3Config);
        break;
    }
    const int n = port + 1;
    AttachField(*Row(IDC_PORT_MODE + port), r.mode);

    r.group->AddTextItem(u"Output Signal Level:");
    CLevelTaskPanelDlg& level = m_wndLevel[port];
    level.Create(CLevelTaskPanelDlg::IDD, &m_wndTaskPanel);
    level.m_nIndex = LEVEL_INSTANCE;
    level.m_nPort = port;
    level.SetOwner(GetOwnerSlot(), this);
    level.SetLevelRange(LEVEL_MIN, LEVEL_MAX);
    level.AddToGroup(r.group);
    AttachField(*Row(CLevelTaskPanelDlg::IDC_LEVEL, n), level.GetLevelEdit());

    r.txGroup = AddField(r.group, *Row(IDC_TX_GROUP + port), 0, &r.txRow);
    r.rxGroup = AddField(r.group, *Row(IDC_RX_GROUP + port), 0, &r.rxRow);
    r.tcpPort = AddField(r.group, *Row(IDC_TCP_PORT + port), 0, &r.tcpRow);
    // Port 1 has no RS-232 settings; going on would index m_wndRS232 with -1.
    if (port == 0)
        return;
    r.rs232Row.text = r.group->AddTextItem(u"RS232 Settings:");
    // Two sub-dialogs serve panel ports 1 and 2, so the array is one behind the port: I/O Port3 is
    // panel port 2 and uses sub-dialog 1.
    CRS232TaskPanelDlg& rs = m_wndRS232[port - 1];
    rs.Create(CRS232TaskPanelDlg::IDD, &m_wndTaskPanel);
    rs.m_nIndex = 1;
    rs.m_nPort = port;
    rs.SetOwner(GetOwnerSlot(), this);
    rs.FillLists();
    r.rs232Row.control = rs.AddToGroup(r.group);
    for (int id : {CRS232TaskPanelDlg::IDC_BAUDRATE, CRS232TaskPanelDlg::IDC_DATA_LENGTH, CRS232TaskPanelDlg::IDC_PARITY,
                   CRS232TaskPanelDlg::IDC_STOP_BITS})
        AttachField(*Row(id, n), rs.GetDlgItemAs<QComboBox>(id), FIELD_MARKS_CONTROL);
}

// ---- showing a device ------------------------------------------------------------

void CTaskLT650Properties::ShowSerial(int port, const CSDevice& d)
{
    // Panel port n shows port row n + 1.
    m_wndRS232[port - 1].ShowSettings(d, port + 1);
}

void CTaskLT650Properties::OnBindDevice(CSDevice& device)
{
    ShowSerial(1, device);
    ShowSerial(2, device);
    ShowRowsByMode(device);
    // The firmware file the frame holds for the model, then its texts.
    CDeviceFirmware(device).ReadFirmwareDescriptor();
    ShowInfoFields(device);
    m_pFirmwareFile->setText(ToQString(device.FirmwareFile));
}

// Takes the caption and control out of the group or puts them back. The same two items are used
// again and again, so removing must not destroy them; the caption goes in first to stand above the
// control.
void CTaskLT650Properties::SetRow(CXTPTaskPanelGroup* group, OptionalRow& row, bool present)
{
    if (present) {
        group->AddItem(row.text);
        group->AddItem(row.control);
    } else {
        group->RemoveItem(row.text);
        group->RemoveItem(row.control);
    }
}

void CTaskLT650Properties::SetRs232Row(int port, bool present)
{
    PortRows& r = m_ports[port];
    CRS232TaskPanelDlg& rs = m_wndRS232[port - 1];
    SetRow(r.group, r.rs232Row, present);
    if (present) {
        r.rs232Row.control->SetMargins(0, 0, 0, 0);
        rs.SetGroupItem(r.rs232Row.control);
    } else {
        rs.SetGroupItem(nullptr);
    }
}

// Fits the control group and port 3's configuration list to the edited mode, then has ShowPortRows
// do the same for each port. Since it goes by the edited values, a mode not yet written already
// shapes the rows.
void CTaskLT650Properties::ShowRowsByMode(CSDevice& d)
{
    const int mode = d.NewControl_Mode;
    const bool port3Tessaro = d.NewPcValue == LT650_PORT3_TESSARO;
    // Control mode and the control TCP port.
    bool controlTcp = false;
    switch (mode) {
    case LT650_MODE_TESSARO: SelectListItemByText(m_pControlMode, TessaroText); break;
    case LT650_MODE_AVOIP:
        SelectListItemByText(m_pControlMode, AvoipText);
        // In this mode the control TCP port is shown only with port 3 open; in the Open API mode
        // it shows whatever port 3's configuration is.
        controlTcp = !port3Tessaro;
        break;
    case LT650_MODE_OPEN_API:
        SelectListItemByText(m_pControlMode, OpenApiText);
        controlTcp = true;
        break;
    default: SelectListItemByText(m_pControlMode, ExtensionText); break;
    }
    SetRow(m_pControlGroup, m_controlTcpRow, controlTcp);
    if (controlTcp)
        ShowRow(IDC_CONTROL_TCP_PORT);

    // Port 3's configuration list.
    m_pPort3Config->clear();
    // Only AV over IP offers a choice here. In the other modes the list holds a single entry set
    // by the mode, whatever NewPcValue says.
    switch (mode) {
    case LT650_MODE_TESSARO: m_pPort3Config->addItem(ToQString(TessaroText)); break;
    case LT650_MODE_AVOIP:
        m_pPort3Config->addItem(ToQString(TessaroText));
        m_pPort3Config->addItem(ToQString(OpenApiText));
        break;
    case LT650_MODE_OPEN_API: m_pPort3Config->addItem(ToQString(OpenApiText)); break;
    default: m_pPort3Config->addItem(QStringLiteral("Extention")); break;
    }
    // Entry 1 exists only in AV over IP, so the other modes select their single entry 0. AV over
    // IP gives 1 with port 3 open and 0 with Tessaro.
    m_pPort3Config->setCurrentIndex(mode == LT650_MODE_AVOIP && !port3Tessaro ? 1 : 0);

    for (int port = 0; port < LT650_IO_PORTS; ++port)
        ShowPortRows(port, d);
}

// Refills the port's mode list and decides which of its group ID, TCP port and RS-232 rows are in.
// The flags start as false and each mode raises only what it uses, so the Tessaro mode ends with
// none of these rows.
void CTaskLT650Properties::ShowPortRows(int port, CSDevice& d)
{
    PortRows& r = m_ports[port];
    const int n = port + 1;
    const int mode = d.NewControl_Mode;
    const int portMode = d.NewPortMode[n];
    const bool port3Tessaro = d.NewPcValue == LT650_PORT3_TESSARO;
    bool tx = false;
    bool rx = false;
    bool tcp = false;
    switch (mode) {
    case LT650_MODE_TESSARO:
        FillModeList(r.mode, DynamicItems, portMode);
        break;
    case LT650_MODE_AVOIP:
        // Port 1 can be an IR sensor or serial IR input, port 2 is fixed to RS232, and port 3
        // shows "Dynamic" under Tessaro or its stored mode once it is open.
        if (port == 0)
            FillModeList(r.mode, AvoipPort1Items, portMode);
        else if (port == 1)
            FillModeList(r.mode, {{u"RS232", ANY_VALUE}}, portMode);
        else
            FillModeList(r.mode, port3Tessaro ? DynamicItems : SerialPortItems, portMode);
        tcp = port == 2 && !port3Tessaro;
        break;
    case LT650_MODE_OPEN_API:
        FillModeList(r.mode, port == 0 ? Port1Items : SerialPortItems, portMode);
        tcp = true;
        break;
    default:
        FillModeList(r.mode, port == 0 ? Port1Items : SerialPortItems, portMode);
        // Output modes get no transmit group and input modes no receive group. In extension mode,
        // port 2 as RS232 gets both rows, as Trigger Out only RX and as Trigger In only TX.
        tx = portMode != LT650_PORT_TRIGGER_OUT && portMode != LT650_PORT_IR_OUT;
        rx = port == 0 ? portMode != LT650_PORT_IR_SENSOR_IN && portMode != LT650_PORT_SERIAL_IR_IN &&
                             portMode != LT650_PORT_TRIGGER_IN
                       : portMode != LT650_PORT_TRIGGER_IN;
        break;
    }
    // The group rows go, a TCP port row that stays keeps its place, and the
    // group rows that the port mode takes come back at the end.
    SetRow(r.group, r.txRow, false);
    SetRow(r.group, r.rxRow, false);
    SetRow(r.group, r.tcpRow, tcp);
    if (tx) {
        SetRow(r.group, r.txRow, true);
        ShowRow(IDC_TX_GROUP + port);
    }
    if (rx) {
        SetRow(r.group, r.rxRow, true);
        ShowRow(IDC_RX_GROUP + port);
    }
    if (tcp)
        ShowRow(IDC_TCP_PORT + port);
    if (port == 0)
        return;
    // Follows the same rule as SerialInUse: port 2 in AV over IP, or ports 2 and 3 set to RS232 in
    // extension mode. The Open API mode keeps the row out even when the port mode is RS232.
    bool serial = false;
    if (mode == LT650_MODE_AVOIP)
        serial = port == 1;
    else if (mode != LT650_MODE_TESSARO && mode != LT650_MODE_OPEN_API)
        serial = portMode == LT650_PORT_RS232;
    SetRs232Row(port, serial);
}

// ---- the port and the DHCP box -----------------------------------------------------

void CTaskLT650Properties::OnDhcpClicked() { OnRowNotify(IDC_DHCP, BN_CLICKED); }

// ---- number fields -----------------------------------------------------------------

void CTaskLT650Properties::OnMainControlPortChanged() { OnRowNotify(IDC_CONTROL_TCP_PORT, EN_CHANGE); }

void CTaskLT650Properties::OnControlTcpPortChanged(int port)
{
    // The control id is computed as IDC_TCP_PORT + port, so a port outside 0..2 would give an id
    // that is not one of the three TCP port edits.
    if (port >= 0 && port < LT650_IO_PORTS)
        OnRowNotify(IDC_TCP_PORT + port, EN_CHANGE);
}

void CTaskLT650Properties::OnControlTxdGroupChanged(int port)
{
    if (port >= 0 && port < LT650_IO_PORTS)
        OnRowNotify(IDC_TX_GROUP + port, EN_CHANGE);
}

void CTaskLT650Properties::OnControlRxdGroupChanged(int port)
{
    if (port >= 0 && port < LT650_IO_PORTS)
        OnRowNotify(IDC_RX_GROUP + port, EN_CHANGE);
}

// ---- output signal levels ----------------------------------------------------------

void CTaskLT650Properties::OnLevelEditChanged(int, int port) { OnLevelRow(port + 1, LevelEvent::Typed); }
// The port argument is 0..2 and the level rows are numbered 1..3, so all four level handlers add
// 1. The first argument, the sub-dialog's instance, is not needed to tell the ports apart.
void CTaskLT650Properties::OnLevelMin(int, int port) { OnLevelRow(port + 1, LevelEvent::Least); }
void CTaskLT650Properties::OnLevelMax(int, int port) { OnLevelRow(port + 1, LevelEvent::Most); }
void CTaskLT650Properties::OnLevelSliderChanged(int, int port) { OnLevelRow(port + 1, LevelEvent::Slider); }

// ---- RS-232 settings ---------------------------------------------------------------

int CTaskLT650Properties::SerialSelection(int port, int id)
{
    // Only panel ports 1 and 2 have a serial sub-dialog, so this also guards the array index
    // below. -1 stands for nothing to store.
    if (port < 1 || port > 2 || !DeviceTakingChoice())
        return -1;
    return m_wndRS232[port - 1].ItemGetCurSel(id);
}

// The four lists of a port's RS-232 sub-dialog: the chosen item gives the
// value (baud rates by the table, 8 or 7 data bits, parity and stop bits by
// the item number); no selection or an item beyond them does nothing.
void CTaskLT650Properties::SerialChosen(int port, int id)
{
    const int item = SerialSelection(port, id);
    CSDevice* d = GetDevice();
    if (item < 0 || !d)
        return;
    const CRS232TaskPanelDlg::Choice choice = CRS232TaskPanelDlg::ChoiceOf(id, item);
    // The choice names the array of edited values that the id belongs to; panel port 1 writes its
    // element 2. A null member pointer means there is nothing to store.
    int* working = choice.edited ? &(d->*choice.edited)[port + 1] : nullptr;
    const int value = choice.value;
    if (!working || *working == value)
        return;
    *working = value;
    CheckModified();
}

void CTaskLT650Properties::OnBaudrateSelected(int, int port) { SerialChosen(port, CRS232TaskPanelDlg::IDC_BAUDRATE); }
void CTaskLT650Properties::OnDataLengthSelected(int, int port)
{
    SerialChosen(port, CRS232TaskPanelDlg::IDC_DATA_LENGTH);
}
void CTaskLT650Properties::OnParitySelected(int, int port) { SerialChosen(port, CRS232TaskPanelDlg::IDC_PARITY); }
void CTaskLT650Properties::OnStopBitsSelected(int, int port) { SerialChosen(port, CRS232TaskPanelDlg::IDC_STOP_BITS); }

// ---- mode and configuration lists ----------------------------------------------------

void CTaskLT650Properties::StoreMode(int& working, int value)
{
    if (working == value)
        return;
    working = value;
    // The rows follow the new value.
    SetDevice(GetDevice());
}

void CTaskLT650Properties::OnMainControlModeSelected()
{
    CSDevice* d = DeviceTakingChoice();
    if (!d)
        return;
    const CString text = SelectedText(m_pControlMode);
    const std::pair<const char16_t*, int> modes[] = {{TessaroText, LT650_MODE_TESSARO},
                                                     {AvoipText, LT650_MODE_AVOIP},
                                                     {OpenApiText, LT650_MODE_OPEN_API},
                                                     {ExtensionText, LT650_MODE_EXTENSION}};
    for (const auto& [name, mode] : modes)
        if (CompareExact(text, name))
            StoreMode(d->NewControl_Mode, mode);
}

void CTaskLT650Properties::OnPortConfigurationSelected()
{
    CSDevice* d = DeviceTakingChoice();
    if (!d)
        return;
    // By the item's text: the list of the Open API mode holds "Trilink Open
    // API" alone, the extension mode's a single item that stands for neither.
    const CString text = SelectedText(m_pPort3Config);
    if (CompareExact(text, TessaroText))
        StoreMode(d->NewPcValue, LT650_PORT3_TESSARO);
    else if (CompareExact(text, OpenApiText))
        StoreMode(d->NewPcValue, LT650_PORT3_OPEN_API);
}

void CTaskLT650Properties::OnControlModeSelected()
{
    CSDevice* d = GetDevice();
    if (!d)
        return;
    // Read before the device is shown again, since FillModeList empties this list.
    const int item = m_ports[0].mode->currentIndex();
    const int mode = d->NewControl_Mode;
    // In the bootloader and in the Tessaro mode the choice is not taken; showing the device again
    // puts the list back to the stored mode.
    if (IsBootloaderMode() || mode == LT650_MODE_TESSARO) {
        SetDevice(d);
        return;
    }
    if (mode == LT650_MODE_AVOIP) {
        if (item == 0 || item == 1)
            StoreMode(d->NewPortMode[1], item == 0 ? LT650_PORT_IR_SENSOR_IN : LT650_PORT_SERIAL_IR_IN);
        return;
    }
    // Position 0 stores mode 2, and so on up to LT650_PORT_TRIGGER_IN. The bound keeps a position
    // beyond that mode from being stored, and -1, no selection, is dropped as well.
    if (item >= 0 && item + 2 <= LT650_PORT_TRIGGER_IN)
        StoreMode(d->NewPortMode[1], item + 2);
}

namespace {

// Turns a list position into the port mode, for example 2 into IR Out. It gives 0 for no selection
// or a position past the end, which tells the caller to store nothing.
int SerialPortModeOf(int item)
{
    constexpr int values[] = {LT650_PORT_RS232, LT650_PORT_TRIGGER_OUT, LT650_PORT_IR_OUT, LT650_PORT_TRIGGER_IN};
    return item >= 0 && item < static_cast<int>(std::size(values)) ? values[item] : 0;
}

}  // namespace

// The panel port is passed: 1 is I/O Port2, whose mode is stored in NewPortMode[2].
void CTaskLT650Properties::OnControlModeSelected1541() { OnSerialPortModeSelected(1); }

void CTaskLT650Properties::OnControlModeSelected1542() { OnSerialPortModeSelected(2); }

void CTaskLT650Properties::OnSerialPortModeSelected(int port)
{
    CSDevice* d = GetDevice();
    if (!d)
        return;
    const int mode = d->NewControl_Mode;
    // The Tessaro and AV-over-IP modes fix ports 2 and 3: the list shows the stored mode again.
    const int value = SerialPortModeOf(m_ports[port].mode->currentIndex());
    // The fixed modes are tested first, so the list is put back even when the chosen position
    // stands for no mode. Where the port is free, a value of 0 leaves everything as it is.
    if (IsBootloaderMode() || mode == LT650_MODE_TESSARO || mode == LT650_MODE_AVOIP)
        SetDevice(d);
    else if (value != 0)
        StoreMode(d->NewPortMode[port + 1], value);
}
