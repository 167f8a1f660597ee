/*
 * Shows the EDID, input, output, relay and control port settings of a ZV-Vex8x8D and sends changed
 * choices at once. Static row tables tie each list or box to an element of a device array and to a
 * link operation; the list handlers reach them through SendIoChoice, the relays through
 * SendChoice. Control ports have no rows: WritePort hands their type and source to the vex8x8d
 * functions. On both paths a changed value must pass MaySend first, and a refusal puts the stored
 * values back into the controls. Inputs and outputs arrive numbered from 1, while the arrays and
 * rows count from 0.
 */
#include "ui/panels/taskvex8x8dproperties.h"

#include <utility>

#include "device/neighbours/deviceui.h"
#include "device/switcherpanelcommands.h"
#include "ui/ionamechange.h"

using platform::qt::CXTPTaskPanelGroup;

namespace {

using D = CZV8x8DControlTaskPanelDlg;

const SwitcherInfoRow Versions[] = {{u"F/W Version:", &CSDevice::MainVersion},
                                    {u"F/W Release Date:", &CSDevice::ReleaseDate}};

const SwitcherFrameRules Vex8x8DRules{
    .model = u"ZV-Vex8x8D", .versions = Versions, .firmwareGroup = true, .dhcpBox = true};

constexpr int PORTS = CZV8x8DIOTaskPanelDlg::COUNT;

// Control ports are addressed by a pair, the output kind and the number within it. Both count from
// 0, and both are checked here before a record is looked up with them.
bool IsPort(int kind, int number) { return kind >= 0 && kind < D::KINDS && number >= 0 && number < D::NUMBERS; }

using IO = CZV8x8DIOTaskPanelDlg;
using EDID = CZV8x8DEDIDTaskPanelDlg;

// List or box `id` of port n (0..7): its value in element n of `values`,
// queued at once as controller operation `operation` with the port.
constexpr PanelField PortRow(int id, int n, int (CSDevice::*values)[DEVICE_SWITCH_PORTS],
                             bool (CDeviceLink::*operation)(int), PanelFieldKind kind = PanelFieldKind::Choice)
{
    // The same n serves twice: as the array element that is shown and as the argument of the link
    // operation. The row for n = 2 reads element 2 and queues the operation with 2.
    return {.id = id, .caption = u"", .kind = kind, .index = n, .reportedAt = {.switchPorts = values},
            .sender = {.how = RowSend::Link, .link = operation, .parameter = n}};
}

// The rows of ports 0..7 that `row` makes.
template <class Row>
constexpr CTaskVex8x8DProperties::PortRows EightRows(Row row)
{
    // Expands the index sequence into one call of row for each port, so element n of the result is
    // the row of port n. SendIoChoice relies on that order when it picks a row by number.
    return [&]<size_t... n>(std::index_sequence<n...>) {
        return CTaskVex8x8DProperties::PortRows{row(static_cast<int>(n))...};
    }(std::make_index_sequence<PORTS>());
}

}  // namespace

using V = CTaskVex8x8DProperties;
const V::PortRows V::InputModeRows = EightRows(
    [](int n) { return PortRow(IO::InputId(n), n, &CSDevice::Sw_OnOff, &CDeviceLink::QueueOperation102); });
const V::PortRows V::VideoFormatRows = EightRows([](int n) {
    return PortRow(IO::VideoFormatId(n), n, &CSDevice::Sw_OutVideoFormat, &CDeviceLink::QueueOperation103);
});
// ARC is kept in Sw_OutVFormat, which is easily mistaken for the Sw_OutVideoFormat of the video
// format rows. ShowIo has to read the same members as these tables, or a refused choice would
// bring back the wrong value.
const V::PortRows V::ArcRows =
    EightRows([](int n) { return PortRow(IO::ArcId(n), n, &CSDevice::Sw_OutVFormat, &CDeviceLink::QueueOperation104); });
const V::PortRows V::LongRangeRows = EightRows([](int n) {
    return PortRow(IO::LongRangeId(n), n, &CSDevice::Sw_ScreenSettings, &CDeviceLink::QueueOperation105);
});
// The value is the EDID source the unit reports, not the list's entry.
const V::PortRows V::EdidRows =
    EightRows([](int n) { return PortRow(EDID::IDC_INPUT + n, n, &CSDevice::Sw_EDID, &CDeviceLink::QueueOperation128); });
// Both relays share one array and one operation; only the index, 0 or 1, tells them apart.
const PanelField V::RelayRows[] = {
    PortRow(D::IDC_RELAY1, 0, &CSDevice::Sw_Relay, &CDeviceLink::QueueOperation111, PanelFieldKind::Flag),
    PortRow(D::IDC_RELAY2, 1, &CSDevice::Sw_Relay, &CDeviceLink::QueueOperation111, PanelFieldKind::Flag)};

CTaskVex8x8DProperties::CTaskVex8x8DProperties() : CSwitcherPanelFrame(TaskPanelOwner::Vex8x8D, Vex8x8DRules)
{
    TakeTaskPanelRoles(TaskPanelRolesOf(*this));
}

void CTaskVex8x8DProperties::BuildModelGroups()
{
    CXTPTaskPanelGroup* edid = AddGroup(u"EDID Settings", GroupStart::Collapsed);
    m_wndEdid.Create(CZV8x8DEDIDTaskPanelDlg::IDD, &m_wndTaskPanel);
    m_wndEdid.m_nIndex = 0;  // the eight-output lists
    m_wndEdid.SetOwner(GetOwnerSlot(), this);
    m_wndEdid.AddToGroup(edid);
    // Starts each list on its first entry. ShowEdid skips sources without an entry, so without
    // this a list could stay unselected after a device is bound.
    for (int input = 0; input < CZV8x8DEDIDTaskPanelDlg::INPUTS; ++input)
        m_wndEdid.ItemSetCurSel(CZV8x8DEDIDTaskPanelDlg::IDC_INPUT + input, 0);
    for (const PanelField& row : EdidRows)
        AttachField(row, m_wndEdid.GetDlgItemAs<QWidget>(row.id));

    CXTPTaskPanelGroup* io = AddGroup(u"Inputs/Outputs Settings", GroupStart::Collapsed);
    m_wndIo.Create(CZV8x8DIOTaskPanelDlg::IDD, &m_wndTaskPanel);
    m_wndIo.m_nIndex = 0;
    m_wndIo.SetOwner(GetOwnerSlot(), this);
    m_wndIo.AddToGroup(io);
    for (const PortRows* rows : {&InputModeRows, &VideoFormatRows, &ArcRows, &LongRangeRows})
        for (const PanelField& row : *rows)
            AttachField(row, m_wndIo.GetDlgItemAs<QWidget>(row.id));
    AddButton(io, IDC_CHANGE_IO_NAME, u"Change Input/Output Name");

    CXTPTaskPanelGroup* control = AddGroup(u"Control Settings", GroupStart::Collapsed);
    m_wndControl.Create(CZV8x8DControlTaskPanelDlg::IDD, &m_wndTaskPanel);
    m_wndControl.m_nIndex = 0;
    m_wndControl.SetOwner(GetOwnerSlot(), this);
    m_wndControl.AddToGroup(control);
    for (const PanelField& row : RelayRows)
        AttachField(row, m_wndControl.GetDlgItemAs<QWidget>(row.id));
}

// Takes the input numbered from 1: input 3 reads Sw_EDID[2] and sets the third list. The reported
// source is not a list position, so it is translated first.
void CTaskVex8x8DProperties::ShowEdid(const CSDevice& d, int input)
{
    // A source of 0 or below leaves the list as it is.
    const int entry = vex8x8d::EdidEntryOfSource(d.Sw_EDID[input - 1]);
    if (entry >= 0)
        m_wndEdid.ItemSetCurSel(CZV8x8DEDIDTaskPanelDlg::IDC_INPUT + input - 1, entry);
}

void CTaskVex8x8DProperties::ShowIo(const CSDevice& d, int n)
{
    // A value outside a list leaves that list as it is.
    m_wndIo.SelectInputMode(n, d.Sw_OnOff[n]);
    m_wndIo.SelectVideoFormat(n, d.Sw_OutVideoFormat[n]);
    m_wndIo.SelectArc(n, d.Sw_OutVFormat[n]);
    m_wndIo.SelectLongRange(n, d.Sw_ScreenSettings[n]);
}

// The record's type is used as a list position as it stands, but its value is a source code and
// must be turned into one. WritePort makes the opposite conversion.
void CTaskVex8x8DProperties::ShowControlPort(const CSDevice& d, int kind, int number)
{
    const vex8x8d::ControlPortRecord r = vex8x8d::GetControlPort(d, kind, number);
    m_wndControl.SetSelections(kind, number, r.type, D::ItemOfSourceCode(r.value));
}

void CTaskVex8x8DProperties::OnBindModel(CSDevice& device)
{
    for (int input = 1; input <= CZV8x8DEDIDTaskPanelDlg::INPUTS; ++input)
        ShowEdid(device, input);
    for (int n = 0; n < PORTS; ++n)
        ShowIo(device, n);
    // The selection comes from the device and may lie outside the table, so it is checked before
    // it is used. Otherwise the first port is shown with both lists on their first item.
    if (IsPort(device.ControlOutputSelected, device.ControlPortSelected))
        ShowControlPort(device, device.ControlOutputSelected, device.ControlPortSelected);
    else
        m_wndControl.SetSelections(0, 0, 0, 0);
}

bool CTaskVex8x8DProperties::MaySend()
{
    // Nothing goes to a unit in its bootloader; a missing or busy link says so.
    return !IsBootloaderMode() && LinkTakesSettingOrTell();
}

// ---- inputs, outputs and EDID ----------------------------------------------------------

bool CTaskVex8x8DProperties::SendChoice(const PanelField& row, int value)
{
    // The comparison comes before MaySend, so choosing the current value again succeeds quietly
    // even while the link is busy, with no message to the user.
    if (EditedNumber(row.id, row.index) == value)
        return true;
    // False also covers a commit that failed after MaySend agreed; callers then restore the
    // control in the same way.
    return MaySend() && CommitRowValue(row.id, row.index, value);
}

void CTaskVex8x8DProperties::SendIoChoice(std::span<const PanelField> rows, int n, int value)
{
    CSDevice* d = GetDevice();
    // The order of the tests matters: SendChoice runs last, once the device exists and n is known
    // to be in range for rows[n - 1]. Success, or an unchanged value, ends here.
    if (!d || n < 1 || n > PORTS || SendChoice(rows[n - 1], value))
        return;
    // The table the choice came from is not known here, so everything shown for that number is
    // restored. A refused choice for output 3 calls ShowIo with 2 and ShowEdid with 3.
    ShowIo(*d, n - 1);
    ShowEdid(*d, n);
}

void CTaskVex8x8DProperties::SetInputMode(int, int input, int item) { SendIoChoice(InputModeRows, input, item); }

void CTaskVex8x8DProperties::SetOutputVideoFormat(int, int output, int item)
{
    SendIoChoice(VideoFormatRows, output, item);
}

void CTaskVex8x8DProperties::SetOutputArc(int, int output, int item) { SendIoChoice(ArcRows, output, item); }

void CTaskVex8x8DProperties::SetOutputLongRange(int, int output, int item)
{
    SendIoChoice(LongRangeRows, output, item);
}

void CTaskVex8x8DProperties::SetInputEdid(int, int input, int item)
{
    // The list's entry as the source the unit reports and the link sends.
    if (item >= 0)
        SendIoChoice(EdidRows, input, vex8x8d::EdidSourceOfEntry(item));
}

// ---- relays and control ports ----------------------------------------------------------

void CTaskVex8x8DProperties::OnRelayClicked(int, int relay, int checkState)
{
    // The range test guards the index into RelayRows. Only a refused or failed send redraws the
    // box, which by then shows the user's click and not the stored state.
    if (GetDevice() && relay >= 0 && relay <= 1 && !SendChoice(RelayRows[relay], checkState))
        ShowRow(RelayRows[relay].id, relay);
}

void CTaskVex8x8DProperties::OnControlOutputSelected(int, int kind, int number)
{
    CSDevice* d = GetDevice();
    if (d && vex8x8d::OnControlOutputSelected(d, kind, number, nullptr))
        ShowControlPort(*d, kind, number);
}

void CTaskVex8x8DProperties::OnControlCurrent(int, int kind, int number)
{
    CSDevice* d = GetDevice();
    if (d && vex8x8d::OnControlCurrent(d, kind, number, nullptr))
        ShowControlPort(*d, kind, number);
}

void CTaskVex8x8DProperties::OnControlTypeSelected(int, int kind, int number, int type)
{
    vex8x8d::OnControlTypeSelected(GetDevice(), kind, number, type);
}

void CTaskVex8x8DProperties::OnControlSourceSelected(int, int kind, int number, int value)
{
    vex8x8d::OnControlSourceSelected(GetDevice(), kind, number, value);
}

// "Source/Value:" gives a list position; the port keeps and the link sends
// the source code the unit itself reports.
void CTaskVex8x8DProperties::WritePort(int kind, int number, int type, int item, bool addNew)
{
    CSDevice* d = GetDevice();
    // A list position without a source code gives a negative result, and the write is dropped
    // before anything is stored or sent.
    const int code = D::SourceCodeOfItem(item);
    if (!d || !IsPort(kind, number) || code < 0)
        return;
    const vex8x8d::ControlPortRecord stored = vex8x8d::GetControlPort(*d, kind, number);
    // The link is asked only when the type or the code differs from the stored record. An
    // identical record skips the check and still goes on to the set or add call below.
    if ((stored.type != type || stored.value != code) && !MaySend()) {
        // The port stays the selected one; its stored record is shown again.
        vex8x8d::OnControlOutputSelected(d, kind, number, nullptr);
        ShowControlPort(*d, kind, number);
        return;
    }
    if (addNew)
        vex8x8d::OnControlAddNew(d, kind, number, type, code);
    else
        vex8x8d::OnControlSetNew(d, kind, number, type, code);
}

void CTaskVex8x8DProperties::OnControlSetNew(int, int kind, int number, int type, int value)
{
    WritePort(kind, number, type, value, false);
}

void CTaskVex8x8DProperties::OnControlAddNew(int, int kind, int number, int type, int value)
{
    WritePort(kind, number, type, value, true);
}

// The leading :: in the call is needed: the plain name would find this member, which takes no
// arguments. Passing m_nLastIoEntry lets the prompt start from the entry chosen last.
void CTaskVex8x8DProperties::OnChangeIoName()
{
    ::OnChangeIoName(GetDevice(), m_nLastIoEntry);
}

// ---- firmware ------------------------------------------------------------------------

void CTaskVex8x8DProperties::TellNoFirmware() const
{
    DeviceUi().MessageBox(VEX8X8D_NO_FIRMWARE_TEXT, MB_OK | MB_ICONINFORMATION);
}

// Answers only for index 0 and with a device bound; otherwise the click is ignored. The browse and
// web handlers keep the same rule.
void CTaskVex8x8DProperties::OnUpdateFirmware(int index)
{
    if (GetDevice() && index == 0)
        TellNoFirmware();
}

void CTaskVex8x8DProperties::OnBrowseFirmware(int index)
{
    if (GetDevice() && index == 0)
        TellNoFirmware();
}

void CTaskVex8x8DProperties::OnWebFirmware(int index)
{
    if (GetDevice() && index == 0)
        TellNoFirmware();
}
