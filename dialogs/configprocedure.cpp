/*
 * Helpers over the row tables of a configuration run: which unit is in work, which rows a cancel
 * still affects, how far the bar stands and what the closing summary says. They keep no state of
 * their own; the caller passes in the row indices, counts and state arrays. Row counts go through
 * one bounding helper before they limit an index.
 */
#include "dialogs/configprocedure.h"

#include <algorithm>

#include "device/csdevice.h"
#include "dialogs/scanprogressdlg.h"
#include "platform/qt/cdialog.h"

namespace {

// Keeps a caller's count usable as a loop limit over the fixed arrays: 300 becomes 256 and -1
// becomes 0.
int Bounded(int count) { return std::clamp(count, 0, CONFIG_TABLE_SIZE); }

bool IsRowOf(int row, int count) { return row >= 0 && row < Bounded(count); }

}  // namespace

bool ConfigRunRows::InputInWork() const { return IsRowOf(currentInput, inputs); }

bool ConfigRunRows::OutputInWork() const { return IsRowOf(currentOutput, outputs); }

ConfigUnitInWork UnitInWork(const ConfigRunRows& rows)
{
    // Inputs are tested first, so an output is reported only once currentInput lies outside the
    // input rows, for example at -1 or at the input count.
    if (rows.InputInWork())
        return {0, rows.currentInput};
    if (rows.OutputInWork())
        return {1, rows.currentOutput};
    return {};
}

void ClearPendingRows(ConfigRowInts& marks, const ConfigUnitTable& inputs, const ConfigUnitTable& outputs,
                      const ConfigRunRows& rows)
{
    const auto clear = [&marks](int t, const ConfigUnitTable& table, int from, int count) {
        for (int r = std::max(from, 0); r < Bounded(count); ++r)
            if (table[r])
                marks[t][r] = 0;
    };
    if (rows.InputInWork()) {
        clear(0, inputs, rows.currentInput + 1, rows.inputs);
        // Outputs are cleared from row 0 because none of them counts as started while an input is
        // in work. The third row of marks, for walls, is not touched here.
        clear(1, outputs, 0, rows.outputs);
    } else if (rows.OutputInWork()) {
        clear(1, outputs, rows.currentOutput + 1, rows.outputs);
    }
}

int UnitStartProgress(bool output, int row, int inputs, int outputs, bool oneToOne, int lastInput, int lastOutput)
{
    const int total = Bounded(inputs) + Bounded(outputs);
    int position = output ? Bounded(inputs) + row : row;
    if (oneToOne)
        position = (output ? std::max(lastInput + 1, 0) : std::max(lastOutput + 1, 0)) + row;
    // With 4 inputs and 4 outputs, output row 1 gives (4 + 1) * 100 / 8 = 62. In one-to-one mode
    // with lastInput 1 it gives (2 + 1) * 100 / 8 = 37. The test on total avoids dividing by zero
    // when both tables are empty.
    return total > 0 ? position * 100 / total : 0;
}

void ShowUnitStartLook(platform::qt::CDialog& dialog)
{
    ShowResultPicture(dialog, IDC_PICTURE_BUSY);
}

void MoveProgressBar(platform::qt::CDialog& dialog, int percent)
{
    if (dialog.GetDlgItem(IDC_PROGRESS_BAR))
        dialog.ItemSetPos(IDC_PROGRESS_BAR, std::clamp(percent, 0, 100));
}

ConfigRunCount CountRunRows(const ConfigRowInts& states, int inputs, int outputs)
{
    ConfigRunCount count;
    for (int t = 0; t < 2; ++t)
        for (int r = 0; r < Bounded(t == 0 ? inputs : outputs); ++r) {
            // A failed row raises both counters, so done includes the failures and the summary has
            // to subtract them.
            if (states[t][r] == CONFIG_ROW_DONE || states[t][r] == CONFIG_ROW_FAILED)
                ++count.done;
            if (states[t][r] == CONFIG_ROW_FAILED)
                ++count.failed;
        }
    return count;
}

CString RunSummaryText(const ConfigRunCount& count)
{
    if (count.failed == 0)
        return CString::Formatted(u"All %d selected Devices successfully configured.", count.done);
    // With done 5 and failed 2 the text reports 3 successes and 2 failures.
    return CString::Formatted(u"Configuration finished: %d Devices successfully, %d failed.",
                              count.done - count.failed, count.failed);
}

bool IsSwallowedDialogKey(UINT vkey) { return vkey == 27 || vkey == 13; }

CString DeviceIpLineText(const CString& address)
{
    return address.IsEmpty() ? CString() : u"Device IP Address : " + address;
}
