/*
 * Fills the sub-dialogs of a four-by-four panel from the device and turns each choice made in them
 * into a command. Control enters from the base frame: BuildModelGroups creates the dialogs, and
 * OnBindModel later fills them through the Show methods, each ending in a hook of the derived
 * panel. The handlers go the other way: they remember the device's present value, call the sender,
 * and let KeepIfSent undo the change when sending failed. Both directions share the same device
 * fields, so the offsets used in the Show methods must match what the senders store.
 */
#include "ui/panels/quadpanelframe.h"

#include <QComboBox>

#include "device/neighbours/deviceui.h"
#include "device/switcherpanelcommands.h"

using platform::qt::CXTPTaskPanelGroup;

namespace {

using Osd = CQDR4x4InputsTaskPanelDlg;
using Outputs = CQDR4x4OutputsTaskPanelDlg;

// Item `value` of the list, or no selection when the list has no such item.
void Select(COwnedTaskPanelDlg& dlg, int id, int value, int count)
{
    // The upper bound is exclusive. With a count of 3, values 0 to 2 select an item, while -1 or 3
    // clears the selection.
    dlg.ItemSetCurSel(id, value >= 0 && value < count ? value : -1);
}

// Entries are numbered from 1, the vector from 0: n = 1 gives rows[0]. With two rows, n = 0 and n
// = 3 both give null. The vector keeps ownership of the row.
IODeviceInfo* Row(const std::vector<std::unique_ptr<IODeviceInfo>>& rows, int n)
{
    return n >= 1 && n <= static_cast<int>(rows.size()) ? rows[static_cast<size_t>(n - 1)].get() : nullptr;
}

}  // namespace

// The base takes its part from the parameter, not from m_quad, because bases are constructed
// before members.
CQuadPanelFrame::CQuadPanelFrame(TaskPanelOwner slot, const QuadRules& rules)
    : CSwitcherPanelFrame(slot, rules.frame), m_quad(rules)
{
}

// Each dialog is created before it gets its owner and index and joins its group. The order of the
// blocks is the order in which the groups are added.
void CQuadPanelFrame::BuildModelGroups()
{
    const TaskPanelOwner slot = GetOwnerSlot();
    CXTPTaskPanelGroup* edid = AddGroup(u"EDID Settings", GroupStart::Collapsed);
    m_wndEdid.Create(CQDR4x4DEDIDTaskPanelDlg::IDD, &m_wndTaskPanel);
    m_wndEdid.SetOwner(slot, this);
    m_wndEdid.SetIndex(1);
    m_wndEdid.AddToGroup(edid);

    CXTPTaskPanelGroup* names = AddGroup(u"Input/Output Name", GroupStart::Collapsed);
    m_wndNames.Create(CQDR4x4NamesTaskPanel2Dlg::IDD, &m_wndTaskPanel);
    m_wndNames.SetOwner(slot, this);
    m_wndNames.SetIndex(0);
    m_wndNames.AddToGroup(names);
    // Registers eight rows, four inputs and then four outputs, on consecutive control ids. The
    // dialog has to exist by now, since its controls are looked up by id.
    AttachNameRows(m_wndNames, CQDR4x4NamesTaskPanel2Dlg::IDC_INPUT_FIRST, ENTRIES);

    CXTPTaskPanelGroup* osd = AddGroup(u"OSD Settings", GroupStart::Collapsed);
    // The one template that comes from the model's rules; the other three dialogs are the same for
    // each model.
    m_wndOsd.Create(m_quad.osdTemplate, &m_wndTaskPanel);
    m_wndOsd.SetOwner(slot, this);
    m_wndOsd.SetIndex(0);
    m_wndOsd.AddToGroup(osd);

    CXTPTaskPanelGroup* outputs = AddGroup(u"Outputs Settings", GroupStart::Collapsed);
    m_wndOutputs.Create(CQDR4x4OutputsTaskPanelDlg::IDD, &m_wndTaskPanel);
    m_wndOutputs.SetOwner(slot, this);
    m_wndOutputs.SetIndex(0);
    m_wndOutputs.AddToGroup(outputs);

    BuildQuadGroups();
}

IODeviceInfo* CQuadPanelFrame::InputRow(int n) const
{
    return GetDevice() ? Row(GetDevice()->Inputs, n) : nullptr;
}

IODeviceInfo* CQuadPanelFrame::OutputRow(int n) const
{
    return GetDevice() ? Row(GetDevice()->Outputs, n) : nullptr;
}

// ---- filling --------------------------------------------------------------------------

void CQuadPanelFrame::ShowEdid(const CSDevice& device)
{
    // Sw_EDID already holds the list index counted from 0, so it is passed on without an offset.
    for (int n = 1; n <= ENTRIES; ++n)
        Select(m_wndEdid, CQDR4x4DEDIDTaskPanelDlg::IDC_EDID_FIRST + n - 1, device.Sw_EDID[n - 1],
               CQDR4x4DEDIDTaskPanelDlg::EDID_ITEMS);
}

void CQuadPanelFrame::ShowNames(const CSDevice& device)
{
    // Inputs fill the first half, outputs the second: input 2 goes to element 1, output 2 to
    // element 5. An entry without a row stays an empty name.
    std::array<CString, 2 * ENTRIES> names;
    for (int n = 1; n <= ENTRIES; ++n) {
        if (const IODeviceInfo* in = Row(device.Inputs, n))
            names[static_cast<size_t>(n - 1)] = in->Name;
        if (const IODeviceInfo* out = Row(device.Outputs, n))
            names[static_cast<size_t>(ENTRIES + n - 1)] = out->Name;
    }
    m_wndNames.SetNames(names);
}

void CQuadPanelFrame::ShowOsdLabels(const CSDevice& device)
{
    // The labels may come from the outputs although the settings beside them are read from the
    // input rows.
    const auto& rows = m_quad.osdOfOutputs ? device.Outputs : device.Inputs;
    for (int n = 1; n <= ENTRIES; ++n) {
        const IODeviceInfo* row = Row(rows, n);
        m_wndOsd.SetDlgItemText(Osd::IDC_NAME_FIRST + n - 1, row ? row->Name : CString());
    }
}

// The OSD of entry n is kept in input row n for both models.
void CQuadPanelFrame::ShowOsd(const CSDevice& device)
{
    ShowOsdLabels(device);
    for (int n = 1; n <= ENTRIES; ++n) {
        const IODeviceInfo* row = Row(device.Inputs, n);
        Select(m_wndOsd, Osd::IDC_OSD_FIRST + n - 1, row ? row->isVW : -1, 2);
        // The size is stored from 1: a stored 3 selects item 2, and a stored 0 gives -1, which is
        // no selection. A missing row gives -1 as well.
        Select(m_wndOsd, Osd::IDC_OSD_SIZE_FIRST + n - 1, row ? row->VW_ScaleHeight - 1 : -1, 3);
        if (row) {
            m_wndOsd.m_nX[static_cast<size_t>(n - 1)] = row->VW_ScreenWidth;
            m_wndOsd.m_nY[static_cast<size_t>(n - 1)] = row->VW_ScreenHeight;
        }
    }
    // The loop only fills the dialog's position arrays; this call, made once after it, writes them
    // out.
    m_wndOsd.WritePositions();
}

void CQuadPanelFrame::ShowOutputs(const CSDevice& device)
{
    for (int n = 1; n <= ENTRIES; ++n) {
        const IODeviceInfo* row = Row(device.Outputs, n);
        // In an output row VW_ScaleHeight holds the test pattern, counted from 0; in an input row
        // the same field holds the OSD size, counted from 1.
        Select(m_wndOutputs, Outputs::IDC_PATTERN_FIRST + n - 1, row ? row->VW_ScaleHeight : -1, 10);
        // The format is stored as 1 to 3 and the serial IR direction as 1 to 2, hence the minus
        // one to reach the list items.
        Select(m_wndOutputs, Outputs::IDC_FORMAT_FIRST + n - 1, device.Sw_OutVFormat[n - 1] - 1, 3);
        Select(m_wndOutputs, Outputs::IDC_SERIAL_IR_FIRST + n - 1, device.Sw_SerialIR[n - 1] - 1, 2);
    }
}

void CQuadPanelFrame::OnBindModel(CSDevice& device)
{
    ShowEdid(device);
    ShowNames(device);
    ShowOsd(device);
    ShowOutputs(device);
    OnBindQuad(device);
}

// ---- the settings sent at once ------------------------------------------------------------

void CQuadPanelFrame::TellNotSent()
{
    DeviceUi().MessageBox(SETTING_NOT_SENT_MESSAGE, MB_OK | MB_ICONWARNING);
}

// Since stored is a reference into the device, assigning to it puts the old value back there. That
// has to happen before reshow, which reads the device. A successful send leaves everything as the
// sender stored it.
void CQuadPanelFrame::KeepIfSent(bool sent, int& stored, int before,
                                 void (CQuadPanelFrame::*reshow)(const CSDevice&))
{
    if (!sent) {
        stored = before;
        TellNotSent();
        // The device is asked for again after the message, and nothing is shown when there is
        // none.
        if (const CSDevice* d = GetDevice())
            (this->*reshow)(*d);
    }
}

void CQuadPanelFrame::OnInputEdidSelected(int index, int input, int item)
{
    (void)index;
    CSDevice* d = GetDevice();
    // The same choice again sends nothing.
    if (!d || input < 1 || input > ENTRIES || item == d->Sw_EDID[input - 1])
        return;
    int& stored = d->Sw_EDID[input - 1];
    // Copied in a statement of its own because the sender, called while the arguments below are
    // evaluated, may overwrite the stored value.
    const int before = stored;
    KeepIfSent(qdr4x4::OnInputEdidSelected(d, input, item), stored, before, &CQuadPanelFrame::ShowEdid);
}

// Common path of the four OSD settings; field and send must belong together, or a failed send
// would restore the wrong value. The row is an input row even when the entries are outputs.
void CQuadPanelFrame::OsdSetting(int n, int IODeviceInfo::*field, bool (*send)(CSDevice*, int, int), int value)
{
    IODeviceInfo* row = InputRow(n);
    if (!row || n > ENTRIES)
        return;
    const int before = row->*field;
    KeepIfSent(send(GetDevice(), n, value), row->*field, before, &CQuadPanelFrame::ShowOsd);
}

void CQuadPanelFrame::OnOsdSelected(int, int n, int item)
{
    OsdSetting(n, &IODeviceInfo::isVW, m_quad.osd.onOff, item);
}

void CQuadPanelFrame::OnOsdSizeSelected(int, int n, int size)
{
    OsdSetting(n, &IODeviceInfo::VW_ScaleHeight, m_quad.osd.size, size);
}

void CQuadPanelFrame::OnOsdPositionXChanged(int, int n, int x)
{
    OsdSetting(n, &IODeviceInfo::VW_ScreenWidth, m_quad.osd.x, x);
}

void CQuadPanelFrame::OnOsdPositionYChanged(int, int n, int y)
{
    OsdSetting(n, &IODeviceInfo::VW_ScreenHeight, m_quad.osd.y, y);
}

void CQuadPanelFrame::OnPatternTypeSelected(int, int n, int item)
{
    // OutputRow checks n against the table, which may be longer than four, so the limit of ENTRIES
    // is tested as well.
    IODeviceInfo* row = OutputRow(n);
    if (!row || n > ENTRIES)
        return;
    const int before = row->VW_ScaleHeight;
    KeepIfSent(qdr4x4::OnPatternTypeSelected(GetDevice(), n, item), row->VW_ScaleHeight, before,
               &CQuadPanelFrame::ShowOutputs);
}

void CQuadPanelFrame::OnVideoFormatSelected(int, int n, int format)
{
    CSDevice* d = GetDevice();
    // The format sits in an array of the device, not in a row, so n must be checked here before it
    // is used as an index.
    if (!d || n < 1 || n > ENTRIES)
        return;
    const int before = d->Sw_OutVFormat[n - 1];
    KeepIfSent(qdr4x4::OnVideoFormatSelected(d, n, format), d->Sw_OutVFormat[n - 1], before,
               &CQuadPanelFrame::ShowOutputs);
}

void CQuadPanelFrame::OnSerialIrSelected(int, int n, int direction)
{
    CSDevice* d = GetDevice();
    if (!d || n < 1 || n > ENTRIES)
        return;
    const int before = d->Sw_SerialIR[n - 1];
    KeepIfSent(qdr4x4::OnSerialIrSelected(d, n, direction), d->Sw_SerialIR[n - 1], before,
               &CQuadPanelFrame::ShowOutputs);
}

// After a failed send the user is told, but the method goes on: the rows are marked and the labels
// redrawn in both cases, from whatever names the device then holds.
void CQuadPanelFrame::SendIoNames4x4(const std::array<CString, 4>& inputs, const std::array<CString, 4>& outputs)
{
    CSDevice* d = GetDevice();
    if (!d)
        return;
    // A name no route took stays unstored and typed: Update Names again sends it.
    if (!ionames::SendIoNames4x4(d, inputs, outputs))
        TellNotSent();
    // The names stored as sent are the unit's now.
    MarkEditedRows();
    // The OSD group's labels name the entries it sets.
    ShowOsdLabels(*d);
}
