// What the configuration tool's (1725) and the configuration editor's (1737)
// procedures do alike: the unit in work, the end of a unit at a prompt's Skip
// or Cancel, the pending rows a Cancel deselects, the bar's place when a unit
// starts, the run's summary, and the closing commands. The order of the
// units, what a unit receives and how its end is recorded stay with each
// dialog.
#pragma once

#include <array>
#include <memory>

#include "dialogs/configtables.h"
#include "dialogs/procedureprompts.h"
#include "platform/cstring.h"
#include "platform/types.h"

class CSDevice;
namespace platform::qt {
class CDialog;
}

// Row states of the input and output tables during a run.
constexpr int CONFIG_ROW_NONE = 0;
constexpr int CONFIG_ROW_IN_WORK = 1;
constexpr int CONFIG_ROW_DONE = 2;
constexpr int CONFIG_ROW_FAILED = 3;

// The input and output tables of a plan, and their per-row marks or states
// (inputs, outputs, walls).
using ConfigUnitTable = std::array<std::unique_ptr<CSDevice>, CONFIG_TABLE_SIZE>;
using ConfigRowInts = int[3][CONFIG_TABLE_SIZE];

// What the unit in work is marked with when a prompt's Skip or Cancel ends it.
inline constexpr char16_t kTerminatedByUser[] = u"Terminated by user";
inline constexpr char16_t kTerminatedLogLine[] = u"AutoConfig: Terminated by user\r\n";

// The row indices of a run: the current input and output rows and the
// numbers of rows (counts beyond the tables are bounded by them).
struct ConfigRunRows {
    int currentInput = -1;
    int inputs = 0;
    int currentOutput = -1;
    int outputs = 0;

    bool InputInWork() const;
    bool OutputInWork() const;
};

// The unit in work: the current input when it is a row of the inputs, else
// the current output when it is a row of the outputs. table is 0 (inputs),
// 1 (outputs) or -1 when no row is in work.
struct ConfigUnitInWork {
    int table = -1;
    int row = -1;
};
ConfigUnitInWork UnitInWork(const ConfigRunRows& rows);

// A Cancel deselects every row after the unit in work: the rest of the
// inputs and all outputs when it is an input, the rest of the outputs when
// it is an output. Rows without a unit record keep their mark; the unit in
// work keeps its own.
void ClearPendingRows(ConfigRowInts& marks, const ConfigUnitTable& inputs, const ConfigUnitTable& outputs,
                      const ConfigRunRows& rows);

// A unit that a prompt's Skip or Cancel ends: it is terminated (marked
// failed), a Cancel also deselects the rows after it, and then the run goes
// on (Skip) or winds up (Cancel) through the dialog's step.
template <class Dialog>
void EndUnitAtPrompt(Dialog& dialog, int answer)
{
    dialog.OnProcedureTerminated(CString());
    if (answer == STEP_PROMPT_CANCEL)
        dialog.ClearPendingUnits();
    dialog.RunProcedureStep();
}

// The bar's place when a unit starts: the units before it over all rows,
// inputs first; in one-to-one mode the units of the other table started so
// far count instead of the whole input table.
int UnitStartProgress(bool output, int row, int inputs, int outputs, bool oneToOne, int lastInput, int lastOutput);

// A unit starts: the hourglass picture shows alone.
void ShowUnitStartLook(platform::qt::CDialog& dialog);

// Moves bar 1612 to `percent` (bounded to 0..100) when the dialog has it.
void MoveProgressBar(platform::qt::CDialog& dialog, int percent);

// The run's summary over the rows of both tables: done counts the rows that
// ended (configured or failed), failed those that failed.
struct ConfigRunCount {
    int done = 0;
    int failed = 0;
};
ConfigRunCount CountRunRows(const ConfigRowInts& states, int inputs, int outputs);
// "All %d selected Devices successfully configured." or
// "Configuration finished: %d Devices successfully, %d failed.".
CString RunSummaryText(const ConfigRunCount& count);

// Every row state of both unit tables back to 0 and every row result empty,
// at the start of a run.
template <size_t Tables>
void ResetRunRows(ConfigRowInts& states, CString (&results)[Tables][CONFIG_TABLE_SIZE])
{
    for (int t = 0; t < 2; ++t)
        for (int r = 0; r < CONFIG_TABLE_SIZE; ++r) {
            states[t][r] = CONFIG_ROW_NONE;
            results[t][r].Empty();
        }
}

// "Exit and Re-Scan": in sequential mode the installer is asked to connect
// every unit to the network first (its Cancel gives the cancel result); in
// one-to-one mode the dialog ends with the OK result at once.
template <class Ask>
int ExitAndRescanResult(int oneToOne, int family, Ask&& ask)
{
    if (oneToOne != 1 && ask(VerifyConfigurationPrompt(family)) != STEP_PROMPT_CONTINUE)
        return IDCANCEL;
    return IDOK;
}

// Esc (27) and Enter (13) never end either dialog.
bool IsSwallowedDialogKey(UINT vkey);

// "Device IP Address : " + the address for line 1620; empty for none.
CString DeviceIpLineText(const CString& address);
