/*
 * Builds and fills the panel of the two-input distribution amplifiers and carries out its two
 * direct actions. BuildGroups creates the groups once with the eight-output layout, and
 * OnBindDevice then fits caption, layout and status lines to the device it is given. The name and
 * network rows are handed to the panel base, while a "Debug" click goes through its row by
 * CommitRowValue and a rename is sent as a text command from OnChangeIoName. Outputs count from 1
 * in the dialog's calls and in commands, but from 0 in the device arrays and rows.
 */
#include "ui/panels/taskpy2_8gproperties.h"

#include "common/strutil.h"
#include "dialogs/dialogioname.h"
#include "gui/generated/controllergui.h"

using platform::qt::CXTPTaskPanelGroup;

namespace {

constexpr int PY2_INPUTS = 2;
constexpr int PY2_OUTPUTS = 8;
constexpr int PY2_4G_OUTPUTS = 4;
constexpr int DEFAULT_EDID_BASE = 256;

// Values below 256 name an output as the EDID source, values from 256 on a default: 3 reads "EDID=
// OUTPUT 03, " and 258 reads "EDID= Default 02, ".
CString InputStatusLine(const CSDevice& d, int input)
{
    const int edid = d.Sw_EDID[input];
    CString line = edid < DEFAULT_EDID_BASE ? CString::Formatted(u"EDID= OUTPUT %02d, ", edid)
                                            : CString::Formatted(u"EDID= Default %02d, ", edid - DEFAULT_EDID_BASE);
    line += d.Sw_InLink[input] ? u"Link= On" : u"Link= Off";
    return line;
}

CString OutputStatusLine(const CSDevice& d, int output)
{
    CString line = CString::Formatted(u"In= %d, ", d.Sw_Input[output]);
    line += d.Sw_OnOff[output] ? u"ON, " : u"OFF, ";
    line += d.Sw_OutLink[output] ? u"Link= On" : u"Link= Off";
    return line;
}

// The name as the rename command carries it: blanks become ".".
CString CommandName(CString name)
{
    name.Replace(u' ', u'.');
    return name;
}

// The four-output model has no outputs 5 to 8.
bool OutputExists(const CSDevice& d, int output) { return d.DeviceType != PY2_4G_TYPE || output < PY2_4G_OUTPUTS; }

// Output n's "Debug" switch: sent at once by controller operation 132.
constexpr PanelField DebugRow(int output)
{
    // Control id, array index and operation parameter all derive from the same zero-based output,
    // so the dialog's "Debug" boxes must keep consecutive ids.
    return {.id = CDistributionOutputsTaskPanelDlg::IDC_OUTPUT_DEBUG + output,
            .caption = u"Debug",
            .kind = PanelFieldKind::Flag,
            .index = output,
            .reportedAt = {.switchPorts = &CSDevice::Sw_ControlType},
            .inUse = OutputExists,
            .sender = {.how = RowSend::Link, .link = &CDeviceLink::QueueOperation132, .parameter = output}};
}

}  // namespace

const PanelField CTaskPY2_8GProperties::InfoRows[] = {PanelFields::Name};
const PanelField CTaskPY2_8GProperties::NetworkRows[] = {
    WithOptions(PanelFields::Mac, FIELD_READONLY | FIELD_NOT_COMPARED),
    PanelFields::Ip,
    PanelFields::Mask,
    PanelFields::Gateway,
    WithOptions(PanelFields::Port, FIELD_READONLY),
};
// Rows exist for all eight outputs on both models; for type 15 OutputExists returns false for the
// last four.
const PanelField CTaskPY2_8GProperties::DebugRows[] = {DebugRow(0), DebugRow(1), DebugRow(2), DebugRow(3),
                                                       DebugRow(4), DebugRow(5), DebugRow(6), DebugRow(7)};

CTaskPY2_8GProperties::CTaskPY2_8GProperties() : CPropPanel(TaskPanelOwner::PY2_8G, MacCompare::Text)
{
    TakeTaskPanelRoles(TaskPanelRolesOf(*this));
}

void CTaskPY2_8GProperties::BuildGroups()
{
    m_pFirstGroup = AddGroup(u"ZV-PY2x8G Information", GroupStart::Fixed);
    AddFields(m_pFirstGroup, InfoRows);
    AddInfoField(m_pFirstGroup, u"Main F/W Version:", &CSDevice::MainVersion);
    AddFields(AddGroup(u"Network Settings", GroupStart::Expanded), NetworkRows);

    CXTPTaskPanelGroup* io = AddGroup(u"Inputs/Outputs Settings", GroupStart::Collapsed);
    // The dialog must be created before the loop below, which looks up its "Debug" boxes to attach
    // the rows to them.
    m_wndOutputs.Create(CDistributionOutputsTaskPanelDlg::IDD, &m_wndTaskPanel);
    m_wndOutputs.m_nModel = 0;
    m_wndOutputs.m_pOwnerPY2_8G = this;
    m_wndOutputs.AddToGroup(io);
    for (const PanelField& row : DebugRows)
        AttachField(row, m_wndOutputs.GetDlgItemAs<QWidget>(row.id));
    AddButton(io, IDC_CHANGE_IO_NAME, u"Change Input/Output Name");
}

void CTaskPY2_8GProperties::OnBindDevice(CSDevice& device)
{
    const bool fourOutputs = device.DeviceType == PY2_4G_TYPE;
    m_pFirstGroup->SetCaption(fourOutputs ? u"ZV-PY2x4G Information" : u"ZV-PY2x8G Information");
    const int model = fourOutputs ? 1 : 0;
    // The layout is switched only when it differs from the device's model, so showing another
    // device of the same model leaves it alone.
    if ((m_wndOutputs.m_nModel == 1) != fourOutputs)
        m_wndOutputs.SetModel(model);
    for (int input = 0; input < PY2_INPUTS; ++input)
        m_wndOutputs.SetInputStatusText(input, InputStatusLine(device, input));
    const int outputs = fourOutputs ? PY2_4G_OUTPUTS : PY2_OUTPUTS;
    for (int output = 0; output < outputs; ++output)
        m_wndOutputs.SetOutputStatusText(output, OutputStatusLine(device, output));
}

// Output counts from 1 here: output 3 uses control IDC_OUTPUT_DEBUG + 2 and index 2. Numbers
// outside 1 to 8 are ignored, and any nonzero flag is committed as 1.
void CTaskPY2_8GProperties::SetOutputDebug(int ignored, int output, int flag)
{
    (void)ignored;
    // A busy link says so, and the box shows what the unit has again.
    if (GetDevice() && output >= 1 && output <= PY2_OUTPUTS)
        CommitRowValue(CDistributionOutputsTaskPanelDlg::IDC_OUTPUT_DEBUG + output - 1, output - 1, flag != 0 ? 1 : 0);
}

// The dialog offers one list, inputs first and then outputs, and the chosen position is split back
// into a port. With 2 inputs and 8 outputs, position 4 is Output 3: entry 2 of Outputs and the
// command "SPO03WN". The command carries dots for blanks, while the stored name keeps the blanks
// as typed.
void CTaskPY2_8GProperties::OnChangeIoName()
{
    CSDevice* d = GetDevice();
    if (!d)
        return;
    const int inputs = d->NumInputs;
    const int outputs = d->NumOutputs;
    CDialogIOName2 dlg(this);
    for (int i = 1; i <= inputs; ++i)
        dlg.m_arrLabels.push_back(CString::Formatted(u"Input %d", i));
    for (int i = 1; i <= outputs; ++i)
        dlg.m_arrLabels.push_back(CString::Formatted(u"Output %d", i));
    dlg.m_nSelected = m_nLastIoEntry;
    dlg.m_pDevice = d;
    if (dlg.DoModal() != IDOK)
        return;
    // Remembered only after OK; cancelling keeps the earlier position.
    m_nLastIoEntry = dlg.m_nSelected;
    const int p = dlg.m_nSelected;
    // Stays null when the position is out of range or the device holds fewer entries than its port
    // count; nothing is then sent or stored.
    IODeviceInfo* entry = nullptr;
    const char16_t* command = nullptr;
    int number = 0;
    if (p >= 0 && p < inputs) {
        if (p < static_cast<int>(d->Inputs.size()))
            entry = d->Inputs[static_cast<size_t>(p)].get();
        command = u"SPI%02dWN";
        number = p + 1;
    } else if (p >= inputs && p < inputs + outputs) {
        if (p - inputs < static_cast<int>(d->Outputs.size()))
            entry = d->Outputs[static_cast<size_t>(p - inputs)].get();
        command = u"SPO%02dWN";
        number = p - inputs + 1;
    }
    // Stored once sent: a name that did not go out is sent when it is given again.
    if (entry && !CompareExact(dlg.m_strName, entry->Name) && CheckCommandText(dlg.m_strName, u"name") &&
        SendDeviceCommandOrTell(CString::Formatted(command, number) + CommandName(dlg.m_strName) + u"\r\n"))
        entry->Name = dlg.m_strName;
    // Runs after every OK, even when no name went out.
    CControllerGui(*d).RefreshGui();
    d->RepaintWindow();
}
