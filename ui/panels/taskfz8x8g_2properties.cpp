#include "ui/panels/taskfz8x8g_2properties.h"

#include "device/neighbours/deviceui.h"
#include "device/switcherpanelcommands.h"

namespace {

const SwitcherInfoRow Versions[] = {{u"Main F/W Version:", &CSDevice::MainVersion},
                                    {u"WEB Version:", &CSDevice::VideoVersion}};

const SwitcherFrameRules GenerationRules{.model = u"ZV-FZ4x4G-2", .versions = Versions, .mac = SwitcherMac::ServiceMode};

// The name of row n (1-based) of a table; empty when the table lacks it.
CString NameAt(const std::vector<std::unique_ptr<IODeviceInfo>>& table, int n)
{
    return n <= int(table.size()) && table[size_t(n) - 1] ? table[size_t(n) - 1]->Name : CString();
}

}  // namespace

CTaskFZ8x8G_2Properties::CTaskFZ8x8G_2Properties() : CFZ8x8GPanelBase(TaskPanelOwner::FZ8x8G_2, GenerationRules) {}

void CTaskFZ8x8G_2Properties::BuildNamesGroup()
{
    m_pNamesGroup = AddGroup(u"Input/Output Name", GroupStart::Collapsed);
    m_wndNames.Create(CFZ8x8GNamesTaskPanelDlg::IDD, &m_wndTaskPanel);
    // All sixteen edits stay visible until a device gives the size.
    m_wndNames.m_nIndex = 0;
    m_wndNames.SetOwner(GetOwnerSlot(), this);
    m_wndNames.AddToGroup(m_pNamesGroup);
    AttachNameRows(m_wndNames, CFZ8x8GNamesTaskPanelDlg::IDC_INPUT_FIRST, 8);
}

void CTaskFZ8x8G_2Properties::OnBindGeneration(CSDevice& device)
{
    if (device.SpecControl == 1)
        GetInfoGroup()->SetCaption(IsFourPort(device) ? u"ZV-FZ4x4G-2 Information" : u"ZV-FZ8x8G-2 Information");
    // The device's names each time, so that names typed and not sent go.
    const int shown = IsFourPort(device) ? 4 : 8;
    m_wndNames.SetModel(IsFourPort(device) ? 0 : 1);
    std::array<CString, 16> names;
    for (int n = 1; n <= shown; ++n) {
        names[size_t(n) - 1] = NameAt(device.Inputs, n);
        names[size_t(n) + 7] = NameAt(device.Outputs, n);
    }
    m_wndNames.SetNames(names);
}

void CTaskFZ8x8G_2Properties::SendIoNames8x8(const std::array<CString, 8>& inputs,
                                             const std::array<CString, 8>& outputs)
{
    if (!GetDevice())
        return;
    // A name no route took stays unstored and typed: Update Names again sends it.
    if (!ionames::SendIoNames8x8(GetDevice(), inputs, outputs))
        DeviceUi().MessageBox(SETTING_NOT_SENT_MESSAGE, MB_OK | MB_ICONWARNING);
    // The names stored as sent are the unit's now.
    MarkEditedRows();
}
