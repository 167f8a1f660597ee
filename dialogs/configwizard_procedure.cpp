// The configuration tool's procedure: "Start" saves the plan and applies it
// to the ticked rows one unit at a time over USB; the unit's device steps
// report through the tool's callbacks and end each unit with
// RunProcedureStep, which records the unit, offers the pass-through check in
// one-to-one mode and starts the next unit, or writes the file again and
// shows the summary.
//
// A unit's end always hands over through a queue of steps run from a message
// posted to the dialog, so a run of 512 units never nests: each unit starts
// from the event loop at the same depth, whatever ended the one before it.
#include <algorithm>
#include <memory>

#include "comm/mc_controller.h"
#include "common/addresshelpers.h"
#include "device/csdevice.h"
#include "device/neighbours/deviceui.h"
#include "device/switcherrecords.h"
#include "dialogs/checkeditlistctrl.h"
#include "dialogs/configprocedure.h"
#include "dialogs/dialogconfigeditor.h"
#include "dialogs/dialogconfigwizard.h"
#include "dialogs/dialogiserror.h"
#include "dialogs/plannedunit.h"
#include "dialogs/procedureprompts.h"
#include "platform/modal.h"
#include "scan/scanrelease.h"

namespace {

// Drives the run as a small state machine over the two unit tables. The current row indexes say
// which unit is in work, an index at the row count or -1 meaning none, while the last indexes
// remember what was started and steer one-to-one order. StartUnit copies the unit's plan into
// m_planned, the device steps work against that copy, and RecordEndedUnit writes it back.
// m_nUnitResult belongs to one unit and m_nRunning to the whole run, and m_bUnitEndQueued lets one
// end through per unit.
constexpr UINT WM_WIZARD_PROCEDURE_STEP = 0x0400 + 0x25E;
constexpr int FINISH_PAUSE_MS = 1000;

constexpr int IDC_WIZARD_EXIT = 1613;
constexpr int IDC_WIZARD_START = 1617;
constexpr int IDC_WIZARD_CANCEL = 1618;
constexpr int IDC_WIZARD_CANCEL_REMAINING = 1622;
constexpr int IDC_WIZARD_ONE_TO_ONE = 1080;
constexpr int IDC_WIZARD_ASK_FIRMWARE = 3071;

// Need flags of a planned unit: its main or its video address is wrong.
constexpr unsigned ADDRESS_MARKS = 0x10 | 0x20;

}  // namespace

// Clamped, so that a count field out of range cannot index past the tables.
int CDialogConfigWizard::RowCount(WizardTable table) const
{
    return std::clamp(table == WIZARD_OUTPUTS ? m_nOutputs : m_nInputs, 0, WIZARD_TABLE_SIZE);
}

bool CDialogConfigWizard::IsUnitRow(WizardTable table, int row) const { return row >= 0 && row < RowCount(table); }

// Returns the row count when no ticked row is left, a value IsUnitRow turns down, so callers test
// the result that way. A negative start begins at row 0.
int CDialogConfigWizard::NextCheckedRow(WizardTable table, int from) const
{
    const int rows = RowCount(table);
    int r = std::max(from, 0);
    while (r < rows && m_nChecked[table][r] <= 0)
        ++r;
    return std::min(r, rows);
}

int CDialogConfigWizard::AskStep(const StepPromptRequest& request)
{
    // Without a frame nobody can be asked, and the answer is Cancel.
    return m_roles.pFrame ? m_roles.pFrame->DeviceOwner()->Prompts().RunStepPrompt(request) : STEP_PROMPT_CANCEL;
}

void CDialogConfigWizard::ShowAddressErrorBox()
{
    auto* dlg = new CDialogIsError(this);
    dlg->DoModal();
    delete dlg;
}

void CDialogConfigWizard::LogProcedure(const CString& text)
{
    if (m_roles.pFrame)
        m_roles.pFrame->DeviceOwner()->Log().LogTimed(text);
}

void CDialogConfigWizard::OnStart()
{
    if (!m_roles.pFrame || IsProcedureRunning())
        return;
    // The boxes into the fields (a tool without its controls keeps its fields).
    if (GetDlgItem(IDC_WIZARD_START) && !UpdateData(TRUE))
        return;  // a count box holds no number; the user was told
    // The marks are renewed here, because addresses may have been edited since they were last set.
    MarkAddressErrors();
    for (const WizardTable t : {WIZARD_INPUTS, WIZARD_OUTPUTS}) {
        const auto& table = t == WIZARD_INPUTS ? m_arrInputs : m_arrOutputs;
        // The ticks are not looked at: a wrong address in an unticked row also stops the start.
        for (int r = 0; r < RowCount(t); ++r)
            if (table[r] && (table[r]->ConfigChangeMarks & ADDRESS_MARKS) != 0) {
                ShowAddressErrorBox();
                return;
            }
    }
    // The frame's own links go, as before a USB scan: the unit records of
    // the run are the only ones that open a port.
    ReleaseOldDevices(*m_roles.pScan);

    if (m_strExistingFile.IsEmpty() && m_strSwitchName.IsEmpty()) {
        AfxMessageBox(u"Please enter the Switcher Configuration name or select the Configuration File.", MB_OK);
        return;
    }
    // The name is settled before the run, so the save at the start and the one at the end go to
    // the same file.
    if (m_strExistingFile.IsEmpty())
        m_strExistingFile = PlanFileName();
    // Drops the four characters of the ending, so "Hall.asc" gives "Hall"; the lower bound of 0
    // covers names shorter than that.
    if (m_strSwitchName.IsEmpty())
        m_strSwitchName = m_strExistingFile.Left(std::max(m_strExistingFile.GetLength() - 4, 0));
    // A failed save does not stop the run, as the units can still be configured; WriteConfigFile
    // has told the user.
    if (!WriteConfigFile(m_strExistingFile))
        LogProcedure(u"AutoConfig: Can't save \"" + m_strExistingFile + u"\".\r\n");

    // -1 stands for no row yet. The last indexes need it, because the one-to-one search starts one
    // past them and must begin at row 0.
    m_nCurrentInput = m_nCurrentOutput = m_nLastInput = m_nLastOutput = -1;
    const int firstInput = NextCheckedRow(WIZARD_INPUTS, 0);
    const int firstOutput = NextCheckedRow(WIZARD_OUTPUTS, 0);
    if (IsUnitRow(WIZARD_INPUTS, firstInput))
        m_nCurrentInput = firstInput;
    ResetRunRows(m_nRowState, m_strRowResult);
    m_roles.pFrame->DeviceOwner()->UsbPorts().ChooseUsbPort();
    m_roles.pSelection->SelectDevice(nullptr, 0);
    RefreshLists();

    WizardTable first = WIZARD_INPUTS;
    // A run starts with an output when no input is ticked at all.
    if (m_nCurrentInput < 0) {
        if (!IsUnitRow(WIZARD_OUTPUTS, firstOutput)) {
            AfxMessageBox(u"There are no selected Devices for Configuration.", MB_OK);
            return;
        }
        m_nCurrentOutput = firstOutput;
        first = WIZARD_OUTPUTS;
    }
    // Steps left from an earlier run must not act on this one.
    if (m_pSteps)
        m_pSteps->Clear();
    m_bUnitEndQueued = false;
    m_bRunningLook = false;
    m_nRunning = 1;
    if (!m_pSteps)
        m_pSteps = std::make_unique<CPostedStepQueue>(*this, WM_WIZARD_PROCEDURE_STEP);
    // The choice is captured by value, because OnStart has returned by the time the step runs.
    m_pSteps->Queue([this, first] { StartUnit(first); });
}

// Prepares the unit at the current row and asks the user to connect it. The unit either goes on to
// ConnectUnit or ends by the answer, and both ways come back through RunProcedureStep or the
// handling of the prompt.
void CDialogConfigWizard::StartUnit(WizardTable table)
{
    const bool output = table == WIZARD_OUTPUTS;
    m_nCurrentKind = output ? 2 : 1;
    const int row = output ? m_nCurrentOutput : m_nCurrentInput;
    (output ? m_nLastOutput : m_nLastInput) = row;
    CSDevice* unit = IsUnitRow(table, row) ? (output ? m_arrOutputs : m_arrInputs)[row].get() : nullptr;
    if (!unit) {  // a ticked row without a unit record cannot be configured
        // Ends through the same path as a real unit, so the row is recorded as failed and the run
        // goes on.
        m_nUnitResult = 0;
        RunProcedureStep();
        return;
    }
    // Has to be copied before ConnectUnit, which sets the unit's DeviceType to 0.
    m_planned.TypeCode = unit->DeviceType;
    m_planned.SystemId = unit->SystemID;
    m_planned.MainIp = unit->NewMainIPAddress;
    m_planned.VideoIp = unit->NewVideoIPAddress;
    m_planned.Name = unit->NewDeviceName;
    m_planned.SwitchMac = unit->SwitchMAC;
    // Points into the record that WriteConfigFile replaces, so the link is good for the time of
    // this unit and is cleared when the unit is recorded.
    unit->SwitcherLink = m_pSwitcher.get();

    SetProgress(UnitStartProgress(output, row, m_nInputs, m_nOutputs, m_nProcedureMode == 1, m_nLastInput,
                                  m_nLastOutput));
    SetStatusText(u" ");
    ShowUnitStartLook(*this);
    MarkChosen(table, row);

    // An output passes -1 in place of its input row, which tells the prompt the two kinds apart.
    const int answer = AskStep(UnitConnectionPrompt(m_nFamily, output ? -1 : row, RowCount(WIZARD_INPUTS), row));
    if (answer != STEP_PROMPT_CONTINUE) {
        EndUnitByAnswer(answer);
        return;
    }
    ShowRunningLook();
    ConnectUnit(*unit, table);
}

// Starts the device steps for a unit, on its first try as well as on a repeat, so whatever must be
// fresh for each try is reset here and not in StartUnit.
void CDialogConfigWizard::ConnectUnit(CSDevice& unit, WizardTable table)
{
    unit.DeviceType = 0;  // the unit's identification sets it again
    m_nCurrentKind = table == WIZARD_OUTPUTS ? 2 : 1;
    if (unit.Controller)
        unit.Controller->TypeCode = 0;
    // The unit counts as configured only when its own steps say so: the
    // result of the unit before it must not carry over.
    m_nUnitResult = 0;
    // Set before the connection starts, because the steps behind it report to the tool.
    unit.ConfigPlan = this;
    unit.Configuration().ConnectUsbForConfig(this, 0);
}

void CDialogConfigWizard::ShowRunningLook()
{
    // Units call this one after another, but the buttons and the timer are switched just once per
    // run. The flag is cleared when the run ends.
    if (m_bRunningLook)
        return;
    m_bRunningLook = true;
    RefreshLists();
    EnableDlgItem(IDC_WIZARD_START, FALSE);
    EnableDlgItem(IDC_WIZARD_CANCEL, FALSE);
    EnableDlgItem(IDC_WIZARD_EXIT, FALSE);
    EnableDlgItem(IDC_WIZARD_CANCEL_REMAINING, TRUE);
    if (m_roles.pTimer)
        m_roles.pTimer->StartWizardTimer();
}

void CDialogConfigWizard::EndUnitByAnswer(int answer) { EndUnitAtPrompt(*this, answer); }

// Called when a unit has ended, and may be called more than once for it. The flag drops further
// calls until FinishUnit has run; otherwise a second report would end the next unit before it
// began.
void CDialogConfigWizard::RunProcedureStep()
{
    if (!IsProcedureRunning() || m_bUnitEndQueued)
        return;
    m_bUnitEndQueued = true;
    m_pSteps->Queue([this] { FinishUnit(); });
}

void CDialogConfigWizard::FinishUnit()
{
    // Cleared first, so that the next unit, or the same one repeated, can queue its own end.
    m_bUnitEndQueued = false;
    // The run may have been stopped between the posting of this step and its turn.
    if (!IsProcedureRunning())
        return;
    const bool inputInWork = IsUnitRow(WIZARD_INPUTS, m_nCurrentInput);
    const bool outputInWork = IsUnitRow(WIZARD_OUTPUTS, m_nCurrentOutput);

    // The pass-through check of the pair, unless the unit just ended failed
    // (terminated, or its steps did not report it configured).
    if (m_nProcedureMode == 1 && m_nLastInput >= 0 && m_nLastOutput >= 0 && (inputInWork || outputInWork)) {
        const WizardTable t = inputInWork ? WIZARD_INPUTS : WIZARD_OUTPUTS;
        const int row = inputInWork ? m_nCurrentInput : m_nCurrentOutput;
        if (m_nRowState[t][row] != WIZARD_ROW_FAILED && m_nUnitResult == 1) {
            const int answer = AskStep(PassThroughPrompt(m_nLastInput, m_nLastOutput));
            if (answer == STEP_PROMPT_CANCEL) {
                OnProcedureTerminated(CString());
                ClearPendingUnits();
                // Queues this method again. The row is now failed and the result 0, so the second
                // pass skips the check, records the unit and finds no further row to start once
                // the pending ones are cleared.
                RunProcedureStep();
                return;
            }
            CSDevice* unit = (t == WIZARD_OUTPUTS ? m_arrOutputs : m_arrInputs)[row].get();
            if (answer == STEP_PROMPT_SKIP && unit) {  // "Repeat Config": the same unit again
                ConnectUnit(*unit, t);
                // Nothing is recorded for the first try; the repeated steps end in
                // RunProcedureStep and lead back here.
                return;
            }
        }
    }
    LogProcedure(u"AutoConfig: Next Device\r\n");

    WizardTable ended = inputInWork ? WIZARD_INPUTS : WIZARD_OUTPUTS;
    // In one-to-one mode the kind noted when the unit was started decides, 1 for an input and 2
    // for an output.
    if (m_nProcedureMode == 1)
        ended = m_nCurrentKind == 2 ? WIZARD_OUTPUTS : WIZARD_INPUTS;
    const int endedRow = ended == WIZARD_OUTPUTS ? m_nCurrentOutput : m_nCurrentInput;
    if (IsUnitRow(ended, endedRow))
        RecordEndedUnit(ended, endedRow);

    // Comes after the recording, since it moves the current indexes that ApplyPlannedSettings
    // reads to tell an input from an output.
    ChooseNextUnit(ended);
    RefreshLists();
    if (IsUnitRow(WIZARD_INPUTS, m_nCurrentInput))
        StartUnit(WIZARD_INPUTS);
    else if (IsUnitRow(WIZARD_OUTPUTS, m_nCurrentOutput))
        StartUnit(WIZARD_OUTPUTS);
    else
        FinishProcedure();
}

// Closes a unit: the values in m_planned, which the steps may have changed, become both the
// current and the New values of the record, so the row shows no pending difference.
void CDialogConfigWizard::RecordEndedUnit(WizardTable table, int row)
{
    CSDevice* unit = (table == WIZARD_OUTPUTS ? m_arrOutputs : m_arrInputs)[row].get();
    if (unit) {
        unit->Link().StopPollTimer();
        ApplyPlannedSettings(unit);
        unit->DeviceType = m_planned.TypeCode;
        unit->SwitchMAC = m_planned.SwitchMac;
        unit->SystemID = unit->NewSystemID;
        unit->MainIPAddress = unit->NewMainIPAddress = m_planned.MainIp;
        unit->VideoIPAddress = unit->NewVideoIPAddress = m_planned.VideoIp;
        unit->DeviceName = unit->NewDeviceName = m_planned.Name;
        // The file written at the run's end makes a new switcher record.
        unit->SwitcherLink = nullptr;
    }
    // Has to be taken before the next StartUnit, which blanks the status.
    m_strRowResult[table][row] = m_strStatus;
    // Done needs both a record and a result of exactly 1; anything else counts as failed.
    m_nRowState[table][row] = unit && m_nUnitResult == 1 ? WIZARD_ROW_DONE : WIZARD_ROW_FAILED;
}

void CDialogConfigWizard::MarkChosen(WizardTable table, int row)
{
    // A search that found nothing passes the row count, which is ignored here.
    if (!IsUnitRow(table, row))
        return;
    m_nRowState[table][row] = WIZARD_ROW_IN_WORK;
    if (CCheckEditListCtrl* list = m_pLists[table])
        list->EnsureVisible(row);
}

void CDialogConfigWizard::ChooseNextUnit(WizardTable ended)
{
    const int inputs = RowCount(WIZARD_INPUTS);
    const int outputs = RowCount(WIZARD_OUTPUTS);
    // The plain order is all ticked inputs, then all ticked outputs. With rows 0 and 2 of 3 inputs
    // ticked, row 0 leads to 2, and 2 leads to 3, the row count, so the outputs are searched from
    // row 0.
    if (m_nProcedureMode != 1) {
        if (ended == WIZARD_INPUTS) {
            m_nCurrentInput = NextCheckedRow(WIZARD_INPUTS, m_nCurrentInput + 1);
            if (IsUnitRow(WIZARD_INPUTS, m_nCurrentInput)) {
                MarkChosen(WIZARD_INPUTS, m_nCurrentInput);
                return;
            }
            m_nCurrentOutput = NextCheckedRow(WIZARD_OUTPUTS, 0);
        } else {
            m_nCurrentOutput = NextCheckedRow(WIZARD_OUTPUTS, m_nCurrentOutput + 1);
        }
        MarkChosen(WIZARD_OUTPUTS, m_nCurrentOutput);
        return;
    }
    // One to one: the other kind first, then more of the same kind.
    const WizardTable other = ended == WIZARD_OUTPUTS ? WIZARD_INPUTS : WIZARD_OUTPUTS;
    // Takes the next ticked row after the last one started of that kind and moves the other kind's
    // index to its row count, so that a single unit is in work. With inputs 0 and 1 and output 0
    // ticked, the order is input 0, output 0, input 1.
    auto pick = [&](WizardTable t) {
        const int next = NextCheckedRow(t, (t == WIZARD_OUTPUTS ? m_nLastOutput : m_nLastInput) + 1);
        if (!IsUnitRow(t, next))
            return false;
        (t == WIZARD_OUTPUTS ? m_nCurrentOutput : m_nCurrentInput) = next;
        (t == WIZARD_OUTPUTS ? m_nCurrentInput : m_nCurrentOutput) = t == WIZARD_OUTPUTS ? inputs : outputs;
        MarkChosen(t, next);
        return true;
    };
    if (!pick(other) && !pick(ended)) {
        // Both indexes out of range make FinishUnit close the run.
        m_nCurrentInput = inputs;
        m_nCurrentOutput = outputs;
    }
}

void CDialogConfigWizard::FinishProcedure()
{
    DeviceUi().Wait(FINISH_PAUSE_MS);
    SetProgress(100);
    const ConfigRunCount count = CountRunRows(m_nRowState, m_nInputs, m_nOutputs);
    // Written a second time because recording the units has changed the tables since the save at
    // the start.
    if (!WriteConfigFile(m_strExistingFile))
        LogProcedure(u"AutoConfig: Can't save \"" + m_strExistingFile + u"\".\r\n");
    SetStatusText(RunSummaryText(count));
    // Cleared before the end of the run is announced, so a late report from a unit finds no run to
    // continue.
    m_nRunning = 0;
    m_bRunningLook = false;
    RefreshLists();
    OnStepFinished();
}

// Marks the unit in work as failed with the reason, or with the user's termination text if none is
// given. It does not end the unit: the caller follows with RunProcedureStep or, when stopping,
// with RecordEndedUnit.
void CDialogConfigWizard::OnProcedureTerminated(const CString& reason)
{
    const CString text = reason.IsEmpty() ? CString(kTerminatedByUser) : reason;
    m_strStatus = text;  // kept for the row, not shown
    m_nUnitResult = 0;
    LogProcedure(kTerminatedLogLine);
    const ConfigUnitInWork ended = UnitInWork({m_nCurrentInput, m_nInputs, m_nCurrentOutput, m_nOutputs});
    if (ended.table < 0)
        return;
    // FinishUnit picks the table by this kind in one-to-one mode, so it must agree with the row
    // marked here.
    if (m_nProcedureMode == 1)
        m_nCurrentKind = ended.table == WIZARD_OUTPUTS ? 2 : 1;
    m_nRowState[ended.table][ended.row] = WIZARD_ROW_FAILED;
    m_strRowResult[ended.table][ended.row] = text;
}

void CDialogConfigWizard::ClearPendingUnits()
{
    ClearPendingRows(m_nChecked, m_arrInputs, m_arrOutputs, {m_nCurrentInput, m_nInputs, m_nCurrentOutput, m_nOutputs});
}

// Sets the unit's result exactly as SetUnitResult does, and not m_nRunning: a 1 here makes the
// unit count as configured.
void CDialogConfigWizard::SetRunningFlag(int running) { m_nUnitResult = running; }

void CDialogConfigWizard::SetUnitResult(int result) { m_nUnitResult = result; }

// Looks for a MAC among the units that came before the one in work. The result counts from 1
// through the inputs and on into the outputs: with 4 inputs, output row 1 is position 6. 0 means
// not found.
int CDialogConfigWizard::FindEarlierUnit(const CString& mac) const
{
    const int inputs = RowCount(WIZARD_INPUTS);
    // Rows [0, end) of a table, in order; the position of the first match.
    auto search = [&](WizardTable t, int end) {
        const auto& table = t == WIZARD_OUTPUTS ? m_arrOutputs : m_arrInputs;
        for (int r = 0; r < std::min(end, RowCount(t)); ++r) {
            const CSDevice* unit = table[r].get();
            // Placeholder addresses do not identify a device, so rows that still carry one cannot
            // match.
            if (unit && !IsPlaceholderMac(unit->MainMAC) && IsSameMac(unit->MainMAC, mac))
                return t == WIZARD_OUTPUTS ? inputs + r + 1 : r + 1;
        }
        return 0;
    };
    int found = 0;
    if (m_nProcedureMode == 1) {
        if (IsUnitRow(WIZARD_INPUTS, m_nCurrentInput) && m_nLastInput > 0) {
            // The last input is the unit in work itself, so the search stops before it; the
            // outputs are searched up to and including the last one started.
            found = search(WIZARD_INPUTS, m_nLastInput);
            if (!found && m_nLastOutput >= 0)
                found = search(WIZARD_OUTPUTS, m_nLastOutput + 1);
        }
        if (!found && IsUnitRow(WIZARD_OUTPUTS, m_nCurrentOutput) && m_nLastOutput > 0) {
            found = search(WIZARD_OUTPUTS, m_nLastOutput);
            if (!found && m_nLastInput >= 0)
                found = search(WIZARD_INPUTS, m_nLastInput + 1);
        }
    } else if (IsUnitRow(WIZARD_INPUTS, m_nCurrentInput)) {
        found = search(WIZARD_INPUTS, m_nCurrentInput);
    } else if (IsUnitRow(WIZARD_OUTPUTS, m_nCurrentOutput)) {
        // In the plain order the inputs come before the outputs, so all of them are searched
        // first.
        found = search(WIZARD_INPUTS, inputs);
        if (!found)
            found = search(WIZARD_OUTPUTS, m_nCurrentOutput);
    }
    return found;
}

void CDialogConfigWizard::ApplyPlannedSettings(CSDevice* unit) const
{
    if (!unit)
        return;
    ApplyPlannedUnitValues(*unit, m_planned.SystemId, m_planned.MainIp, m_planned.VideoIp, m_planned.Name,
                           m_planned.SwitchMac);
    if (IsUnitRow(WIZARD_INPUTS, m_nCurrentInput) || m_nCurrentOutput < 0)
        return;  // an encoder keeps its video-wall fields
    // Walls number their decoders from 1, while rows count from 0.
    const int decoder = m_nCurrentOutput + 1;
    ApplyDecoderWall(unit->OwnIo, FindWallOfDecoder(m_arrVideoWalls, m_nVideoWalls, decoder), decoder);
}

CString CDialogConfigWizard::GetDecoderRowAddress(int row) const
{
    const CSDevice* unit = IsUnitRow(WIZARD_OUTPUTS, row) ? m_arrOutputs[row].get() : nullptr;
    return unit ? unit->MainIPAddress : CString();
}

void CDialogConfigWizard::OnCancelRemaining()
{
    // The unit in work is not ended here, and the run closes by itself once that unit is done.
    ClearPendingUnits();
    RefreshLists();
}

void CDialogConfigWizard::OnExitAndRescan()
{
    EndDialog(
        ExitAndRescanResult(m_nProcedureMode, m_nFamily, [this](const StepPromptRequest& r) { return AskStep(r); }));
}

void CDialogConfigWizard::OnCancelButton() { EndDialog(IDCANCEL); }

void CDialogConfigWizard::OnOneToOneClicked()
{
    // Read again at each unit's end, where it decides the order and the pass-through check.
    m_nProcedureMode = IsDlgButtonChecked(IDC_WIZARD_ONE_TO_ONE) ? 1 : 0;
}

void CDialogConfigWizard::OnAlwaysAskFirmwareClicked()
{
    m_nAlwaysAskFirmware = IsDlgButtonChecked(IDC_WIZARD_ASK_FIRMWARE) ? 1 : 0;
}

bool CDialogConfigWizard::PreTranslateKeyDown(UINT vkey)
{
    if (vkey == VK_ESCAPE) {
        // Goes through OnCancel, so Escape during a run asks before closing.
        OnCancel();
        return true;
    }
    if (IsSwallowedDialogKey(vkey))
        return true;
    return CDialog::PreTranslateKeyDown(vkey);
}

void CDialogConfigWizard::OnCancel()
{
    if (IsProcedureRunning()) {
        if (AfxMessageBox(u"The configuration of the units is still running.\nStop it and close the tool?",
                          MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
        // The run may have ended while the question was open.
        if (IsProcedureRunning())
            StopProcedure();
    }
    EndDialog(IDCANCEL);
}

// Ends a run at once, without the queue. The termination comes first, because it sets the status
// and the result of 0 that RecordEndedUnit then stores in the row.
void CDialogConfigWizard::StopProcedure()
{
    OnProcedureTerminated(CString());
    const ConfigUnitInWork inWork = UnitInWork({m_nCurrentInput, m_nInputs, m_nCurrentOutput, m_nOutputs});
    if (inWork.table >= 0)
        RecordEndedUnit(static_cast<WizardTable>(inWork.table), inWork.row);
    // Whatever the unit's steps still report is ignored from here on.
    if (m_pSteps)
        m_pSteps->Clear();
    m_bUnitEndQueued = false;
    m_nRunning = 0;
    m_bRunningLook = false;
    // Saves what the finished units have gained. It must follow the recording, which cuts the
    // unit's link to the switcher record that this write replaces.
    if (!WriteConfigFile(m_strExistingFile))
        LogProcedure(u"AutoConfig: Can't save \"" + m_strExistingFile + u"\".\r\n");
}
