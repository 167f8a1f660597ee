// The configuration editor's procedure: button 1617 saves the plan and then
// applies it to the selected units, inputs first, one unit at a time; the
// small commands of the dialog around it.
//
// A unit's session, a prompt's Skip or Cancel and the end of a system-ID
// clear all hand over through a queue of steps that runs from a message
// posted to the dialog: however many units are skipped, the next unit starts
// from the event loop and never inside the caller of the previous one.
#include <algorithm>
#include <memory>

#include "comm/mc_controller.h"
#include "common/addresshelpers.h"
#include "device/csdevice.h"
#include "device/neighbours/deviceui.h"
#include "device/switcherrecords.h"
#include "dialogs/configprocedure.h"
#include "dialogs/dialogconfigeditor.h"
#include "dialogs/postedstepqueue.h"
#include "dialogs/procedureprompts.h"
#include "platform/modal.h"

namespace {

constexpr UINT WM_EDITOR_PROCEDURE_STEP = 0x0400 + 0x25D;
constexpr int START_PAUSE_MS = 1000;
constexpr int END_PAUSE_MS = 1000;
constexpr int ID_RESET_PAUSE_MS = 20;

constexpr int IDC_EDITOR_START = 1617;
constexpr int IDC_EDITOR_CANCEL = 1618;
constexpr int IDC_EDITOR_EXIT = 1613;
constexpr int IDC_EDITOR_CANCEL_REMAINING = 1622;
constexpr int IDC_EDITOR_ONE_TO_ONE = 1080;
constexpr int IDC_EDITOR_ASK_FIRMWARE = 3071;
constexpr int IDC_EDITOR_CONFIG_ONLY = 3072;
constexpr int IDC_EDITOR_REMOVE_IN = 1623;
constexpr int IDC_EDITOR_REMOVE_OUT = 1624;
constexpr int IDC_EDITOR_SWAP_IN = 1627;
constexpr int IDC_EDITOR_SWAP_OUT = 1628;

// Grows or cuts a unit's entry list to `count`; new entries get `name` with their number.
void SizeEntries(std::vector<std::unique_ptr<IODeviceInfo>>& list, int count, const char16_t* name, bool cut)
{
    // Callers write through the pointers without a test, so empty slots are filled first, also
    // those beyond count.
    for (auto& entry : list)
        if (!entry)
            entry = std::make_unique<IODeviceInfo>();
    while (static_cast<int>(list.size()) < count) {
        auto entry = std::make_unique<IODeviceInfo>();
        // A list of two grown to four with "Input %d" gets Input 3 and Input 4; with a null name
        // the new entries keep the name they are constructed with.
        if (name)
            entry->Name = CString::Formatted(name, static_cast<int>(list.size()) + 1);
        list.push_back(std::move(entry));
    }
    if (cut && static_cast<int>(list.size()) > count)
        list.resize(count);
}

}  // namespace

int CDialogConfigEditor::RowCount(bool output) const
{
    // The row loops of the procedure take their bounds from here, so a count outside the tables
    // cannot lead to an index past EDITOR_TABLE_SIZE.
    return std::clamp(output ? m_nOutputs : m_nInputs, 0, EDITOR_TABLE_SIZE);
}

bool CDialogConfigEditor::IsProcedureRunning() const { return m_nRunning > 0; }

void CDialogConfigEditor::RegisterProcedureHandlers()
{
    AddNotifyHandler(IDC_EDITOR_START, BN_CLICKED, [this] { OnStart(); });
    AddNotifyHandler(IDC_EDITOR_EXIT, BN_CLICKED, [this] { OnExitAndRescan(); });
    AddNotifyHandler(IDC_EDITOR_CANCEL, BN_CLICKED, [this] { OnCancelButton(); });
    AddNotifyHandler(IDC_EDITOR_CANCEL_REMAINING, BN_CLICKED, [this] { OnCancelRemaining(); });
    AddNotifyHandler(IDC_EDITOR_ONE_TO_ONE, BN_CLICKED, [this] { OnOneToOne(); });
    AddNotifyHandler(IDC_EDITOR_ASK_FIRMWARE, BN_CLICKED, [this] { OnAlwaysAskFirmwareUpdate(); });
    AddNotifyHandler(IDC_EDITOR_CONFIG_ONLY, BN_CLICKED, [this] { OnLoadSystemConfigOnly(); });
    AddNotifyHandler(IDC_EDITOR_REMOVE_IN, BN_CLICKED, [this] { OnRemoveInput(); });
    AddNotifyHandler(IDC_EDITOR_REMOVE_OUT, BN_CLICKED, [this] { OnRemoveOutput(); });
    AddNotifyHandler(IDC_EDITOR_SWAP_IN, BN_CLICKED, [this] { OnSwapInputs(); });
    AddNotifyHandler(IDC_EDITOR_SWAP_OUT, BN_CLICKED, [this] { OnSwapOutputs(); });
}

void CDialogConfigEditor::QueueProcedureStep(std::function<void()> step)
{
    // Made at the first use, so the pointer can still be null when a run begins; OnStart tests it
    // before it clears old steps.
    if (!m_procedureSteps)
        m_procedureSteps = std::make_unique<CPostedStepQueue>(*this, WM_EDITOR_PROCEDURE_STEP);
    m_procedureSteps->Queue(std::move(step));
}

int CDialogConfigEditor::AskStep(const StepPromptRequest& request)
{
    return m_roles.pFrame ? m_roles.pFrame->DeviceOwner()->Prompts().RunStepPrompt(request) : STEP_PROMPT_CANCEL;
}

void CDialogConfigEditor::LogProcedure(const CString& text)
{
    if (m_roles.pFrame)
        m_roles.pFrame->DeviceOwner()->Log().LogTimed(text);
}

void CDialogConfigEditor::EndUnitByAnswer(int answer) { EndUnitAtPrompt(*this, answer); }

// Checks the names, copies the plan's switch table into every unit, saves the file, finds the
// first selected row and queues its start. StartUnit runs later from the event loop, after this
// handler has returned.
void CDialogConfigEditor::OnStart()
{
    if (!m_roles.pFrame)
        return;
    m_roles.pSelection->SelectDevice(nullptr, 0);
    if (m_strFileName.IsEmpty() && m_strSwitchName.IsEmpty()) {
        AfxMessageBox(u"Please enter the Switcher Configuration name or select the Configuration File.", MB_OK);
        return;
    }
    if (m_strFileName.IsEmpty())
        m_strFileName = m_strSwitchName + u".asc";
    if (!m_strFileName.IsEmpty() && m_strFileName.Right(1) == u"*")
        m_strFileName = m_strFileName.Left(m_strFileName.GetLength() - 1);
    // Takes off the last four characters, "Main.asc" giving "Main". The star must be gone by then,
    // or "Main.asc*" would give "Main.".
    if (m_strSwitchName.IsEmpty())
        m_strSwitchName = m_strFileName.Left(m_strFileName.GetLength() - 4);

    // Every unit carries the whole switch table of the plan.
    const int inputs = RowCount(false);
    const int outputs = RowCount(true);
    for (int side = 0; side < 2; ++side) {
        auto& table = side == 0 ? m_arrInputs : m_arrOutputs;
        const int rows = side == 0 ? inputs : outputs;
        for (int r = 0; r < rows; ++r) {
            CSDevice* unit = table[r].get();
            if (!unit)
                continue;
            unit->NumInputs = inputs;
            unit->NumOutputs = outputs;
            SizeEntries(unit->Inputs, inputs, nullptr, false);
            SizeEntries(unit->Outputs, outputs, nullptr, false);
            for (int j = 0; j < inputs; ++j)
                if (const CSDevice* in = m_arrInputs[j].get()) {
                    // The planned address, ID and name are used, not the present ones, because the
                    // table describes the system as it is to be after the run. A row without a
                    // unit leaves its entry as it was.
                    IODeviceInfo& e = *unit->Inputs[j];
                    e.MAC = in->SwitchMAC, e.IP = in->NewMainIPAddress, e.Input = in->NewSystemID;
                    e.SysID = in->NewSystemID, e.Name = in->NewDeviceName;
                }
            for (int j = 0; j < outputs; ++j)
                if (const CSDevice* out = m_arrOutputs[j].get()) {
                    IODeviceInfo& e = *unit->Outputs[j];
                    e.MAC = out->SwitchMAC, e.IP = out->NewMainIPAddress, e.Input = out->NewSystemID;
                    e.SysID = out->NewSystemID, e.Name = out->NewDeviceName;
                }
        }
    }

    // Disabled ahead of the save and the pause, so that no second start and no exit can be clicked
    // during them; the return for an empty selection enables them again.
    EnableDlgItem(IDC_EDITOR_START, FALSE);
    EnableDlgItem(IDC_EDITOR_CANCEL, FALSE);
    EnableDlgItem(IDC_EDITOR_EXIT, FALSE);
    if (!WriteConfigFile(m_strFileName))
        LogProcedure(u"EditConfig: Can't save \"" + m_strFileName + u"\".\r\n");
    DeviceUi().Wait(START_PAUSE_MS);

    m_nCurrentInput = m_nCurrentOutput = m_nLastStartedInput = m_nLastStartedOutput = -1;
    int firstOutput = -1;
    for (int r = 0; r < inputs && m_nCurrentInput < 0; ++r)
        if (m_nSelected[EDITOR_INPUTS][r])
            m_nCurrentInput = r;
    for (int r = 0; r < outputs && firstOutput < 0; ++r)
        if (m_nSelected[EDITOR_OUTPUTS][r])
            firstOutput = r;
    ResetRunRows(m_nRowState, m_strRowResult);
    m_roles.pFrame->DeviceOwner()->UsbPorts().ChooseUsbPort();
    m_roles.pSelection->SelectDevice(nullptr, 0);
    // Steps left from an earlier run would act on the new run's row indices.
    if (m_procedureSteps)
        m_procedureSteps->Clear();

    m_nLastStartedInput = m_nCurrentInput;
    bool output = false;
    if (m_nCurrentInput < 0) {
        // Reached when no input is selected. m_nCurrentInput stays -1, and later steps take an
        // input index outside the table as the sign that an output is in work.
        m_nCurrentOutput = m_nLastStartedOutput = firstOutput;
        output = true;
        if (firstOutput < 0) {
            // Nothing selected: no unit is in work, so the indices stay at the end.
            m_nCurrentInput = inputs;
            m_nCurrentOutput = outputs;
            AfxMessageBox(u"There are no selected Devices for Configuration.", MB_OK);
            EnableDlgItem(IDC_EDITOR_START, TRUE);
            EnableDlgItem(IDC_EDITOR_CANCEL, TRUE);
            EnableDlgItem(IDC_EDITOR_EXIT, TRUE);
            RefreshLists();
            return;
        }
    }
    m_nRunning = 1;
    m_nLastUnitResult = 0;
    EnableDlgItem(IDC_EDITOR_CANCEL_REMAINING, TRUE);
    m_roles.pTimer->StartEditorTimer();
    RefreshLists();
    // The true makes StartUnit mark the row as in work; FinishUnit has already done so for the
    // rows it starts.
    QueueProcedureStep([this, output] { StartUnit(output, true); });
}

void CDialogConfigEditor::StartUnit(bool output, bool fromStart)
{
    const int row = output ? m_nCurrentOutput : m_nCurrentInput;
    auto& table = output ? m_arrOutputs : m_arrInputs;
    const int rows = RowCount(output);
    CSDevice* unit = row >= 0 && row < rows ? table[row].get() : nullptr;
    if (!unit) {
        // An empty row counts as failed: the queued FinishUnit finds no unit there, marks the row
        // and moves on.
        m_nLastUnitResult = 0;
        RunProcedureStep();
        return;
    }
    if (fromStart) {
        m_nRowState[output ? EDITOR_OUTPUTS : EDITOR_INPUTS][row] = EDITOR_ROW_IN_WORK;
        RefreshLists();
    }
    // Another unit of the same table that still holds the new system ID
    // would answer for it: clear that unit's ID first.
    for (int k = 0; k < rows && m_roles.pFrame; ++k) {
        CSDevice* other = table[k].get();
        // If row 0 is to get ID 5 and row 3 still holds 5, row 3 is cleared to 0 before row 0 is
        // configured.
        if (k == row || !other || other->SystemID != unit->NewSystemID)
            continue;
        if (other->Configuration().EditorConnectionChoice > 0) {
            const int answer = AskStep(RequestPrompt(u"Please connect the USB cable to",
                                                     UsbPromptUnitLine(m_nFamily, output ? -1 : k, m_nInputs, k),
                                                     u"for clearing System ID."));
            if (answer != STEP_PROMPT_CONTINUE) {
                EndUnitByAnswer(answer);
                return;
            }
            // Held in a member because the session goes on after this function returns;
            // FinishProcedure releases it.
            m_pRemoveSession = MakeSessionUnit(*other);
            if (!m_pRemoveSession) {
                LogProcedure(u"Error: Can't create Device to clear System ID.\r\n");
                EndUnitByAnswer(STEP_PROMPT_SKIP);
                return;
            }
            (output ? m_nPromptOutputRow : m_nPromptInputRow) = k;
            (output ? m_nPromptInputRow : m_nPromptOutputRow) = -1;
            // While this is set, FindUnitWithMac compares a MAC with it instead of with the
            // tables: it returns 0 for a match, or when the fourth byte here is FF, and 1
            // otherwise. So it must name the unit being cleared, not the one in work.
            m_strExpectedMac = other->MainMAC;
            m_pRemoveSession->ConfigPlan = this;
            m_pRemoveSession->Configuration().ConnectUsbForAutoConfig(this);
            return;  // the clearing session resumes this unit with PromptReconnectUnit
        }
        // The ID clear goes only to the other row's own unit (its MAC and
        // type, found by the scan at its address).
        const EditorUnitIdentity identity =
            IdentifyUnitAtRow(output ? m_roles.pFrame->DeviceOwner()->Devices().GetDecoderUnits() : m_roles.pFrame->DeviceOwner()->Devices().GetEncoderUnits(), *other);
        if (!identity.unit) {
            LogProcedure(u"Error: " + identity.refusal + u" Its SysID was not reset.\r\n");
            // The unit in work is skipped along with the clearing, since starting it could leave
            // two units with one ID.
            EndUnitByAnswer(STEP_PROMPT_SKIP);
            return;
        }
        // The link is shared, so an open connection is closed first; otherwise the ID command
        // could go to whatever unit was connected before.
        if (m_roles.pFrame->DeviceOwner()->Link().IsTcpConnected())
            m_roles.pFrame->DeviceOwner()->Link().DisconnectTcp();
        if (!m_roles.pFrame->DeviceOwner()->Link().ConnectTcp(other->MainIPAddress, other->MainIPPort)) {
            LogProcedure(u"Can't connect to Device (" + other->MainIPAddress + u") for resetting SysID.\r\n");
            EndUnitByAnswer(STEP_PROMPT_SKIP);
            return;
        }
        DeviceUi().Wait(ID_RESET_PAUSE_MS);
        m_roles.pFrame->DeviceOwner()->Link().SendToDevice(u"SPC SID 0000\r");
        DeviceUi().Wait(ID_RESET_PAUSE_MS);
        m_roles.pFrame->DeviceOwner()->Link().DisconnectTcp();
        other->SystemID = 0;
        DeviceUi().Wait(ID_RESET_PAUSE_MS);
        LogProcedure(u"Set Device (" + other->MainIPAddress + u") SysID to 0\r\n");
    }
    ContinueUnit(output);
}

// Steps 2 to 5 of a unit's start: planned settings, progress, the USB prompt, the session.
void CDialogConfigEditor::ContinueUnit(bool output)
{
    const int row = output ? m_nCurrentOutput : m_nCurrentInput;
    // Not tested here: StartUnit and PromptReconnectUnit both make sure that the row has a unit
    // before they call or queue this.
    CSDevice* unit = (output ? m_arrOutputs : m_arrInputs)[row].get();
    (output ? m_nLastStartedOutput : m_nLastStartedInput) = row;
    // Copied now because the type is set to 0 below. ApplyPlannedSettings takes its values from
    // this copy, and FinishUnit writes the type, switch MAC, addresses and name from it back to
    // the unit.
    m_planned.TypeCode = unit->DeviceType;
    m_planned.SystemId = unit->NewSystemID;
    m_planned.MainIp = unit->NewMainIPAddress;
    m_planned.VideoIp = unit->NewVideoIPAddress;
    m_planned.Name = unit->NewDeviceName;
    m_planned.SwitchMac = unit->SwitchMAC;
    unit->SwitcherLink = m_pSwitcher.get();
    // The session's own prompts name the unit in work.
    m_nPromptInputRow = output ? -1 : row;
    m_nPromptOutputRow = output ? row : -1;

    SetProgress(UnitStartProgress(output, row, m_nInputs, m_nOutputs, m_nOneToOne == 1, m_nLastStartedInput,
                                  m_nLastStartedOutput));
    SetStatusText(u" ");
    ShowUnitStartLook(*this);

    if (unit->Configuration().EditorConnectionChoice > 0) {
        const int answer = AskStep(UnitConnectionPrompt(m_nFamily, output ? -1 : row, m_nInputs, row));
        if (answer != STEP_PROMPT_CONTINUE) {
            EndUnitByAnswer(answer);
            return;
        }
    }
    // IdentifyUnitAtRow treats a type of 0 as not known; the planned one waits in m_planned.
    unit->DeviceType = 0;
    m_nCurrentUnitKind = output ? 2 : 1;
    if (unit->Controller) {
        unit->Controller->TypeCode = 0;
        unit->Controller->CurrentOp = 0;
    }
    // Set again for this unit, as a USB clearing leaves the other unit's MAC here. It has to be in
    // place before the session connects and a MAC is checked against it.
    m_strExpectedMac = unit->MainMAC;
    // A session that ends without a word leaves the unit failed, not the
    // result of the unit before it.
    m_nLastUnitResult = 0;
    unit->ConfigPlan = this;
    unit->Configuration().ConnectForConfigEdit(this, unit->Configuration().EditorConnectionChoice, 0);
}

// Called at the end of a USB clearing: records the ID as 0 in the cleared row and resumes the unit
// in work at ContinueUnit, not at StartUnit.
int CDialogConfigEditor::PromptReconnectUnit(int typeCode)
{
    (void)typeCode;  // the unit in work is the editor's own, whatever was cleared
    if (m_roles.pSelection)
        m_roles.pSelection->SelectDevice(nullptr, 0);
    // With four inputs an index of 2 means an input is in work, while -1 (no input selected) or 4
    // (inputs finished) means an output.
    const bool output = !(m_nCurrentInput >= 0 && m_nCurrentInput < RowCount(false));
    // The row whose ID the session cleared now holds none.
    const int cleared = output ? m_nPromptOutputRow : m_nPromptInputRow;
    auto& table = output ? m_arrOutputs : m_arrInputs;
    if (cleared >= 0 && cleared < EDITOR_TABLE_SIZE && table[cleared])
        table[cleared]->SystemID = 0;
    const int row = output ? m_nCurrentOutput : m_nCurrentInput;
    if (row < 0 || row >= RowCount(output) || !table[row])
        return 0;
    QueueProcedureStep([this, output] { ContinueUnit(output); });
    return 0;
}

void CDialogConfigEditor::RunProcedureStep()
{
    // The side is worked out when the step runs, not when it is queued, so it matches the indices
    // of that moment.
    QueueProcedureStep([this] { FinishUnit(!(m_nCurrentInput >= 0 && m_nCurrentInput < RowCount(false))); });
}

// Closes the unit in work and starts the next selected one. It takes the verdict from
// m_nLastUnitResult and the values from m_planned, so both must still belong to this row when it
// runs.
void CDialogConfigEditor::FinishUnit(bool output)
{
    const int row = output ? m_nCurrentOutput : m_nCurrentInput;
    const int rows = RowCount(output);
    if (row < 0 || row >= rows) {
        FinishProcedure();
        return;
    }
    const int t = output ? EDITOR_OUTPUTS : EDITOR_INPUTS;
    auto& table = output ? m_arrOutputs : m_arrInputs;
    // The pass-through question needs one input and one output already started. A failed row is
    // not asked about, which matters after Cancel below.
    if (m_nOneToOne == 1 && m_nLastStartedInput >= 0 && m_nLastStartedOutput >= 0 &&
        m_nRowState[t][row] != EDITOR_ROW_FAILED) {
        const int answer = AskStep(PassThroughPrompt(m_nLastStartedInput, m_nLastStartedOutput));
        if (answer == STEP_PROMPT_CANCEL) {
            OnProcedureTerminated(CString());
            ClearPendingUnits();
            // Marked before the queued step runs; on that second pass the prompt is left out and
            // the row is closed.
            m_nRowState[t][row] = EDITOR_ROW_FAILED;
            RunProcedureStep();
            return;
        }
        if (answer == STEP_PROMPT_SKIP) {  // "Repeat Config"
            if (CSDevice* unit = table[row].get()) {
                // The index does not move, so the same row is connected again and can come back to
                // this prompt in a later step; m_planned still holds its values.
                unit->DeviceType = 0;
                if (unit->Controller)
                    unit->Controller->TypeCode = 0;
                unit->ConfigPlan = this;
                unit->Configuration().ConnectForConfigEdit(this, unit->Configuration().EditorConnectionChoice, 0);
            }
            return;
        }
    }
    LogProcedure(u"EditConfig: Next Device\r\n");
    if (CSDevice* unit = table[row].get()) {
        unit->Link().StopPollTimer();
        // These come from the copy made in ContinueUnit, which then set the type to 0; they are
        // restored whether the unit succeeded or failed.
        unit->DeviceType = m_planned.TypeCode;
        unit->SwitchMAC = m_planned.SwitchMac;
        unit->NewMainIPAddress = m_planned.MainIp;
        unit->NewVideoIPAddress = m_planned.VideoIp;
        unit->NewDeviceName = m_planned.Name;
        unit->SwitcherLink = nullptr;
        m_strRowResult[t][row] = m_strUnitResult;
        if (m_nLastUnitResult == 1) {
            // The scan can hold its own object for the same device. It is found by the present
            // main address, so the search must come before that address is replaced below.
            CSDevice* known = nullptr;
            if (m_roles.pFrame)
                for (CUnit* u : output ? m_roles.pFrame->DeviceOwner()->Devices().GetDecoderUnits() : m_roles.pFrame->DeviceOwner()->Devices().GetEncoderUnits())
                    if (u && IsSameIp(u->Record().MainIPAddress, unit->MainIPAddress)) {
                        known = &u->Device();
                        break;
                    }
            unit->SystemID = unit->NewSystemID;
            unit->MainIPAddress = unit->NewMainIPAddress;
            unit->VideoIPAddress = unit->NewVideoIPAddress;
            unit->DeviceName = unit->NewDeviceName;
            unit->ConfigChangeMarks = EDITOR_MARK_CONFIGURED;
            m_nRowState[t][row] = EDITOR_ROW_DONE;
            // The scanned object gets the new values as well, so that lookups by address, such as
            // IdentifyUnitAtRow, find the device where it now is. There is nothing to copy when
            // both are one object.
            if (known && known != unit) {
                known->SystemID = known->NewSystemID = unit->NewSystemID;
                known->MainIPAddress = known->NewMainIPAddress = unit->NewMainIPAddress;
                known->VideoIPAddress = known->NewVideoIPAddress = unit->NewVideoIPAddress;
                known->DeviceName = known->NewDeviceName = unit->NewDeviceName;
                // Here the lists are cut too: with four planned inputs, six entries shrink to
                // four, and two grow to four with Input 3 and Input 4 before the plan's names
                // replace them.
                SizeEntries(known->Inputs, RowCount(false), u"Input %d", true);
                SizeEntries(known->Outputs, RowCount(true), u"Output %d", true);
                for (int k = 0; k < RowCount(false); ++k)
                    if (const CSDevice* in = m_arrInputs[k].get())
                        known->Inputs[k]->IP = in->NewMainIPAddress, known->Inputs[k]->Name = in->NewDeviceName;
                for (int k = 0; k < RowCount(true); ++k)
                    if (const CSDevice* out = m_arrOutputs[k].get())
                        known->Outputs[k]->IP = out->NewMainIPAddress, known->Outputs[k]->Name = out->NewDeviceName;
            }
        } else {
            m_nRowState[t][row] = EDITOR_ROW_FAILED;
        }
    } else {
        m_nRowState[t][row] = EDITOR_ROW_FAILED;
    }

    // The next selected row: the rest of this table, then (from the inputs) the outputs.
    int& current = output ? m_nCurrentOutput : m_nCurrentInput;
    // With rows 0 and 3 of four selected, the index goes from 0 to 3 and then to 4, the end of the
    // table. The selection is read at this moment, so rows deselected during the run are passed
    // over.
    ++current;
    while (current < rows && !m_nSelected[t][current])
        ++current;
    bool nextOutput = output;
    if (current < rows) {
        m_nRowState[t][current] = EDITOR_ROW_IN_WORK;
    } else if (!output) {
        m_nCurrentOutput = 0;
        while (m_nCurrentOutput < RowCount(true) && !m_nSelected[EDITOR_OUTPUTS][m_nCurrentOutput])
            ++m_nCurrentOutput;
        nextOutput = true;
        if (m_nCurrentOutput < RowCount(true))
            m_nRowState[EDITOR_OUTPUTS][m_nCurrentOutput] = EDITOR_ROW_IN_WORK;
    }
    RefreshLists();
    const int next = nextOutput ? m_nCurrentOutput : m_nCurrentInput;
    // StartUnit can be called directly, since FinishUnit itself runs from the queue; the row is
    // already marked as in work, hence the false.
    if (next >= 0 && next < RowCount(nextOutput))
        StartUnit(nextOutput, false);
    else
        FinishProcedure();
}

void CDialogConfigEditor::FinishProcedure()
{
    DeviceUi().Wait(END_PAUSE_MS);
    SetProgress(100);
    const ConfigRunCount count = CountRunRows(m_nRowState, m_nInputs, m_nOutputs);
    // OnStart saved the file with the plan; this second save comes after the finished rows took
    // over their new values as present ones.
    if (!WriteConfigFile(m_strFileName))
        LogProcedure(u"EditConfig: Can't save \"" + m_strFileName + u"\".\r\n");
    SetStatusText(RunSummaryText(count));
    m_nRunning = 0;
    m_pRemoveSession.reset();
    // The end's picture shows the whole run: success only when no row failed.
    m_nLastUnitResult = count.failed == 0 && count.done > 0 ? 1 : 0;
    RefreshLists();
    OnStepFinished(0, 0);
}

void CDialogConfigEditor::OnExitAndRescan()
{
    EndDialog(ExitAndRescanResult(m_nOneToOne, m_nFamily, [this](const StepPromptRequest& r) { return AskStep(r); }));
}

void CDialogConfigEditor::OnCancelButton() { EndDialog(IDCANCEL); }

void CDialogConfigEditor::OnCancelRemaining()
{
    ClearPendingUnits();
    if (m_roles.pFrame)
        RefreshLists();
}

void CDialogConfigEditor::OnOneToOne() { m_nOneToOne = IsDlgButtonChecked(IDC_EDITOR_ONE_TO_ONE) ? 1 : 0; }

void CDialogConfigEditor::OnAlwaysAskFirmwareUpdate()
{
    m_nAskFirmware = IsDlgButtonChecked(IDC_EDITOR_ASK_FIRMWARE) ? 1 : 0;
}

void CDialogConfigEditor::OnLoadSystemConfigOnly()
{
    m_nLoadConfigOnly = IsDlgButtonChecked(IDC_EDITOR_CONFIG_ONLY) ? 1 : 0;
}

bool CDialogConfigEditor::PreTranslateKeyDown(UINT vkey)
{
    // True reports the key as handled, so the base dialog does not act on it.
    if (IsSwallowedDialogKey(vkey))
        return true;
    return CDialog::PreTranslateKeyDown(vkey);
}
