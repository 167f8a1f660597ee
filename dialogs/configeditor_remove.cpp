// The configuration editor's Remove and Swap of inputs and outputs, and the
// end of a USB removal session.
#include <algorithm>
#include <memory>
#include <new>
#include <utility>

#include "device/csdevice.h"
#include "device/neighbours/deviceui.h"
#include "dialogs/dialogconfigeditor.h"
#include "dialogs/dialogisdevremove.h"
#include "platform/modal.h"

namespace {

// Takes a row out of the editor's input or output table, or exchanges two rows, and renumbers what
// moved. A removal has two routes, picked by the row's EditorConnectionChoice: at 0 or below the
// unit is dealt with over the network and the row goes at once, while a positive value starts a
// USB session and the row goes when OnUnitRemoved reports success. m_nRunning is 1 between those
// two points and keeps both commands out. OnUnitRemoved also serves the USB step of a replacement,
// which it passes on to the code that connects the new unit.
constexpr int IDC_EDITOR_START = 1617;
constexpr int IDC_EDITOR_CANCEL = 1618;
constexpr int ERASE_CLOSE_PAUSE_MS = 100;

bool IsEncoderTypeCode(int type) { return type == 37 || type == 39 || type == 41; }

}  // namespace

std::unique_ptr<CSDevice> CDialogConfigEditor::MakeSessionUnit(const CSDevice& from) const
{
    // The nothrow form turns a failed allocation into a null result, which RemoveRow tests before
    // it starts the session.
    std::unique_ptr<CSDevice> c(new (std::nothrow) CSDevice());
    if (!c)
        return c;
    c->SetOwner((m_roles.pFrame ? m_roles.pFrame->DeviceOwner() : nullptr));
    // The system ID is copied here because CopyEditorUnitIdentity leaves it out.
    c->SystemID = c->NewSystemID = from.SystemID;
    CopyEditorUnitIdentity(*c, from);
    return c;
}

void CDialogConfigEditor::OnRemoveInput() { RemoveRow(false); }
void CDialogConfigEditor::OnRemoveOutput() { RemoveRow(true); }
void CDialogConfigEditor::OnSwapInputs() { SwapRows(false); }
void CDialogConfigEditor::OnSwapOutputs() { SwapRows(true); }

void CDialogConfigEditor::RemoveRow(bool output)
{
    if (!m_roles.pFrame || m_nRunning)
        return;
    // The edits are read only after the m_nRunning test, so a click during a session cannot change
    // the IDs that OnUnitRemoved uses to find its row.
    ReadIdEdits();
    const int count = RowCount(output);
    const int id = output ? m_nOutputId : m_nInputId;
    if (id < 1 || id > count) {
        AfxMessageBox(CString::Formatted(u"Wrong Device ID! Please assign Device ID from 1 to %d.", count), MB_OK);
        return;
    }
    CSDevice* unit = (output ? m_arrOutputs : m_arrInputs)[id - 1].get();
    if (!unit)
        return;
    CDialogIsDevRemove confirm;
    confirm.m_strDevice = CString::Formatted(output ? u"Output %d (" : u"Input %d (", id) + unit->NewDeviceName +
                          u": " + unit->NewMainIPAddress + u")";
    if (confirm.DoModal() != IDOK)
        return;

    if (unit->Configuration().EditorConnectionChoice <= 0) {
        // A unit that still needs the USB cable was never configured: nothing to erase.
        // The erase goes only to the row's own unit: the scan must have found
        // a unit of its MAC and type at its address. Another unit there is
        // left alone and the row stays; a unit not found is not erased.
        if (!(unit->ConfigChangeMarks & EDITOR_MARK_NOT_FOUND)) {
            // Three outcomes follow: a matching unit is erased and the row goes; another unit at
            // the address keeps the row; no unit at all gives a warning, but the row still goes.
            const EditorUnitIdentity identity =
                IdentifyUnitAtRow(output ? m_roles.pFrame->DeviceOwner()->Devices().GetDecoderUnits() : m_roles.pFrame->DeviceOwner()->Devices().GetEncoderUnits(), *unit);
            if (identity.found && !identity.unit) {
                AfxMessageBox(identity.refusal + u" The Device was not removed.", MB_OK | MB_ICONWARNING);
                return;
            }
            if (!identity.unit) {
                AfxMessageBox(identity.refusal + u" Its switch configuration was not erased.", MB_OK | MB_ICONWARNING);
            } else {
                m_roles.pSelection->SelectDevice(nullptr, 0);
                m_roles.pFrame->DeviceOwner()->Link().DisconnectTcp();
                // With 0 for %04d the second command reads SPCSID0000, so the unit loses its
                // system ID together with its switch configuration.
                unit->Link().SendCommand(CString::Formatted(u"SPCSWERASE\r\nSPCSID%04d\r\n", 0));
                DeviceUi().Wait(ERASE_CLOSE_PAUSE_MS);
                m_roles.pFrame->DeviceOwner()->Link().DisconnectTcp();
            }
        }
        RemoveTableRow(output, id - 1);
        ClearConfiguredMarks();
        RefreshLists();
        return;
    }

    StepPromptRequest r;
    r.caption = u"Request";
    r.lines[0] = u"Please connect the USB cable to";
    r.lines[1] = UsbPromptUnitLine(m_nFamily, output ? -1 : id - 1, count, id - 1);
    r.lines[2] = u"for removing it from the switcher.";
    r.continueCaption = u"Continue";
    r.buttons = StepPromptRequest::SHOW_CANCEL;
    if (AskStep(r) != STEP_PROMPT_CONTINUE)
        return;
    // From here until OnUnitRemoved the dialog cannot be started or cancelled, because the session
    // holds a pointer to it.
    EnableDlgItem(IDC_EDITOR_START, FALSE);
    EnableDlgItem(IDC_EDITOR_CANCEL, FALSE);
    m_nRunning = 1;
    m_pRemoveSession = MakeSessionUnit(*unit);
    if (!m_pRemoveSession) {
        m_roles.pFrame->DeviceOwner()->Log().LogTimed(u"Error: Can't create Device to clear System ID.\r\n");
        // No session will call back after this failure, so the buttons and m_nRunning are restored
        // here; otherwise the editor would refuse its commands from then on.
        EnableDlgItem(IDC_EDITOR_START, TRUE);
        EnableDlgItem(IDC_EDITOR_CANCEL, TRUE);
        m_nRunning = 0;
        return;
    }
    (output ? m_nPromptOutputRow : m_nPromptInputRow) = id - 1;
    (output ? m_nPromptInputRow : m_nPromptOutputRow) = -1;
    m_strExpectedMac = unit->MainMAC;
    // Operation 1 is a plain removal. OnUnitRemoved compares with 2, the replacement, and deletes
    // the table row for other values.
    m_nPendingOperation = 1;
    (output ? m_nCurrentOutput : m_nCurrentInput) = id - 1;
    m_pRemoveSession->ConfigPlan = this;
    m_pRemoveSession->Configuration().ConnectUsbToRemoveUnit(this);
}

void CDialogConfigEditor::OnUnitRemoved(int typeCode, int result)
{
    // The dialog is released before the result is looked at, so a failed session also leaves it
    // usable. A zero result then ends the call with the tables unchanged.
    EnableDlgItem(IDC_EDITOR_START, TRUE);
    EnableDlgItem(IDC_EDITOR_CANCEL, TRUE);
    m_nRunning = 0;
    if (m_roles.pSelection)
        m_roles.pSelection->SelectDevice(nullptr, 0);
    if (!result)
        return;
    // Types 37, 39 and 41 mean an input and any other code an output. A replacement overrides this
    // with the side it recorded at its start.
    bool output = !IsEncoderTypeCode(typeCode);
    if (m_nPendingOperation == 2) {
        // A replace goes on with the side it began on.
        if (m_nPendingSide == EDITOR_INPUTS || m_nPendingSide == EDITOR_OUTPUTS)
            output = m_nPendingSide == EDITOR_OUTPUTS;
        if (output)
            ConnectNewOutputUnit();
        else
            ConnectNewInputUnit();
        return;
    }
    const int count = RowCount(output);
    const int id = output ? m_nOutputId : m_nInputId;
    if (id >= 1 && id <= count)
        RemoveTableRow(output, id - 1);
    m_nChanged = 1;
    RefreshLists();
}

void CDialogConfigEditor::RemoveTableRow(bool output, int row)
{
    auto& table = output ? m_arrOutputs : m_arrInputs;
    int& count = output ? m_nOutputs : m_nInputs;
    const int t = output ? EDITOR_OUTPUTS : EDITOR_INPUTS;
    const int n = RowCount(output);
    if (row < 0 || row >= n)
        return;
    // The record is taken out first, since moving the next row into its slot would otherwise
    // destroy it.
    std::unique_ptr<CSDevice> removed = std::move(table[row]);
    // Removing row 1 of 4 moves rows 2 and 3 to 1 and 2 with new IDs 2 and 3; the count becomes 3
    // and the removed record ends in slot 3. For the last row the loop does not run.
    for (int i = row; i < n - 1; ++i) {
        table[i] = std::move(table[i + 1]);
        if (table[i])
            table[i]->NewSystemID = i + 1;
        m_nSelected[t][i] = m_nSelected[t][i + 1];
        m_nRowState[t][i] = m_nRowState[t][i + 1];
    }
    count = n - 1;
    // The slots stay filled: the removed record waits behind the rows.
    table[count] = std::move(removed);
    m_nSelected[t][count] = 0;
    m_nRowState[t][count] = EDITOR_ROW_NONE;
    m_nChanged = 1;
}

void CDialogConfigEditor::SwapRows(bool output)
{
    if (!m_roles.pFrame || m_nRunning)
        return;
    ReadIdEdits();
    const int count = RowCount(output);
    const int a = output ? m_nOutputId : m_nInputId;
    const int b = output ? m_nSwapOutputId : m_nSwapInputId;
    if (a < 1 || a > count || b < 1 || b > count || a == b) {
        AfxMessageBox(
            CString::Formatted(u"Wrong Device IDs! Please assign different Device IDs from 1 to %d.", count), MB_OK);
        return;
    }
    auto& table = output ? m_arrOutputs : m_arrInputs;
    if (!table[a - 1] || !table[b - 1])
        return;
    // Only the records change places. The loop below then gives each the ID and switch MAC of its
    // new row: after swapping inputs 2 and 10, the record now in row 10 gets ID 10 and a MAC
    // ending in FF:0A.
    std::swap(table[a - 1], table[b - 1]);
    const int t = output ? EDITOR_OUTPUTS : EDITOR_INPUTS;
    for (int id : {a, b}) {
        CSDevice& unit = *table[id - 1];
        unit.SwitchMAC = CString::Formatted(output ? u"3a:c4:17:FF:FE:%02X" : u"3a:c4:17:FF:FF:%02X", id);
        unit.NewSystemID = id;
        // Both rows end up selected with a cleared state, whatever they had before the swap.
        m_nSelected[t][id - 1] = 1;
        m_nRowState[t][id - 1] = EDITOR_ROW_NONE;
    }
    m_nChanged = 1;
    ClearConfiguredMarks();
    RefreshLists();
}
