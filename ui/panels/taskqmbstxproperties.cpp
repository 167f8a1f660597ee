#include "ui/panels/taskqmbstxproperties.h"

#include "gui/generated/controllergui.h"

using platform::qt::CXTPTaskPanelGroup;

namespace {

using Q = CTaskQMBSTxProperties;
using Io = CQMBSTxIOTaskPanelDlg;

const SwitcherInfoRow Versions[] = {{u"Main F/W Version:", &CSDevice::MainVersion}};

const SwitcherFrameRules QmbstxRules{.model = u"ZV-QMBPSTx", .versions = Versions, .nameAndNetwork = false};

// Where each setting sits in Rows.
enum Row { AUTO_SENSE, EDID_1, EDID_2, SWITCHED_INPUT, OUTPUT_ON, DEBUG_MODE };

// The EDID of input 1..2: item 0 copies the output's ("H01"), item n is
// default EDID n ("Dnn").
constexpr PanelField EdidRow(int id, int input, const char16_t* command, const char16_t* copy)
{
    return {.id = id, .caption = u"", .kind = PanelFieldKind::Choice, .maxNumber = Q::EDID_ITEMS - 1,
            .index = input - 1, .reportedAt = {.switchPorts = &CSDevice::Sw_EDID},
            .sender = {.how = RowSend::Command, .command = command, .offCommand = copy}};
}

// A check box of the output: its "on" command, and the "off" one for 0.
constexpr PanelField OutputFlag(int id, int (CSDevice::*values)[DEVICE_SWITCH_PORTS], const char16_t* on,
                                const char16_t* off)
{
    return {.id = id, .caption = u"", .kind = PanelFieldKind::Flag, .reportedAt = {.switchPorts = values},
            .sender = {.how = RowSend::Command, .command = on, .offCommand = off}};
}

CString LinkText(int link) { return link != 0 ? u"Link= On" : u"Link= Off"; }

}  // namespace

const PanelField CTaskQMBSTxProperties::Rows[6] = {
    // Queued as controller operation 151, which sends the stored mode.
    {.id = Io::IDC_AUTO_SENSE, .caption = u"", .kind = PanelFieldKind::Choice, .maxNumber = 2,
     .reportedAt = {.member = &CSDevice::AutoSense},
     .sender = {.how = RowSend::Link, .link = &CDeviceLink::QueueOperation, .parameter = 151}},
    EdidRow(Io::IDC_HDMI_EDID, 1, u"SPCEDID01D%02d\r", u"SPCEDID01H01\r"),
    EdidRow(Io::IDC_USBC_EDID, 2, u"SPCEDID02D%02d\r", u"SPCEDID02H01\r"),
    // The input number 1..2; the list shows it as item number - 1.
    {.id = Io::IDC_SWITCH_INPUT, .caption = u"", .kind = PanelFieldKind::Choice, .maxNumber = Q::INPUTS,
     .reportedAt = {.switchPorts = &CSDevice::Sw_Input}, .minNumber = 1,
     .sender = {.how = RowSend::Command, .command = u"SPO01SI%02d\r"}},
    OutputFlag(Io::IDC_OUTPUT_ON, &CSDevice::Sw_Enable, u"SPOON\r", u"SPOOFF\r"),
    OutputFlag(Io::IDC_DEBUG, &CSDevice::Sw_ControlType, u"SPODBGON\r", u"SPODBGOFF\r"),
};

CTaskQMBSTxProperties::CTaskQMBSTxProperties() : CSwitcherPanelFrame(TaskPanelOwner::QMBSTx, QmbstxRules) {}

CString CTaskQMBSTxProperties::InfoCaption(const CSDevice& device) const
{
    (void)device;
    return u"ZV-QMBPSTx Information";
}

void CTaskQMBSTxProperties::BuildModelGroups()
{
    CXTPTaskPanelGroup* io = AddGroup(u"Inputs/Output Settings", GroupStart::Collapsed);
    m_wndIo.Create(Io::IDD, &m_wndTaskPanel);
    m_wndIo.m_nIndex = 0;
    m_wndIo.SetOwner(GetOwnerSlot(), this);
    m_wndIo.AddToGroup(io);
    for (const PanelField& row : Rows)
        AttachField(row, m_wndIo.GetDlgItemAs<QWidget>(row.id));
}

// Every control shows the stored value; a value outside a list's range
// leaves the list without a selection.
void CTaskQMBSTxProperties::ShowSettings()
{
    if (!GetDevice())
        return;
    for (const PanelField& row : Rows) {
        const int value = static_cast<int>(ReportedNumber(row.id, row.index));
        if (row.kind == PanelFieldKind::Flag)
            m_wndIo.CheckDlgButton(row.id, value != 0 ? BST_CHECKED : BST_UNCHECKED);
        else
            m_wndIo.ItemSetCurSel(row.id, value >= row.minNumber && value <= row.maxNumber ? value - row.minNumber : -1);
    }
}

void CTaskQMBSTxProperties::OnBindModel(CSDevice& device)
{
    m_wndIo.SetModel(device.DeviceType);
    ShowSettings();
    m_wndIo.SetStatusText(0, u"HDMI, " + LinkText(device.Sw_InLink[0]));
    m_wndIo.SetStatusText(1, u"USB C, " + LinkText(device.Sw_InLink[1]));
    m_wndIo.SetStatusText(2, u"VIZoVO, " + LinkText(device.Sw_OutLink[0]));
}

void CTaskQMBSTxProperties::Choose(int row, int value)
{
    if (!GetDevice())
        return;
    const PanelField& r = Rows[row];
    const double stored = ReportedNumber(r.id, r.index);
    if (r.kind == PanelFieldKind::Flag ? (stored != 0) == (value != 0) : stored == value)
        return;
    // Nothing goes to a unit in its bootloader; a link that cannot take the
    // setting now says so (a command row's commit checks the line itself).
    // The control then shows the stored value again.
    const bool lineTakesIt = !IsBootloaderMode() && (r.sender.how != RowSend::Link || LinkTakesSettingOrTell());
    if (lineTakesIt && CommitRowValue(r.id, r.index, value) && row == SWITCHED_INPUT) {
        // The device's generated controller GUI shows the new input.
        CControllerGui(*GetDevice()).RefreshGui();
        GetDevice()->RepaintWindow();
    }
    ShowSettings();
}

void CTaskQMBSTxProperties::OnAutoSwitchModeSelected(int mode) { Choose(AUTO_SENSE, mode); }
void CTaskQMBSTxProperties::OnInput1EdidSelected(int item) { Choose(EDID_1, item); }
void CTaskQMBSTxProperties::OnInput2EdidSelected(int item) { Choose(EDID_2, item); }
void CTaskQMBSTxProperties::OnInputSelected(int item) { Choose(SWITCHED_INPUT, item + 1); }
void CTaskQMBSTxProperties::OnOutputOnClicked(int check) { Choose(OUTPUT_ON, check != 0 ? 1 : 0); }
void CTaskQMBSTxProperties::OnDebugModeClicked(int check) { Choose(DEBUG_MODE, check != 0 ? 1 : 0); }
