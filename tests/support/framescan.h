// Command 492 "Scan" on the real main frame, run to its end: the command
// returns at once and the start's pauses run on the frame's timers; its
// scan dialog runs (as the test's prompts script it) at the last pause's end.
#pragma once

#include <gtest/gtest.h>

#include "app/mainfrm.h"
#include "dialogs/dialognetscan.h"
#include "dialogs/dialognetselect.h"
#include "dialogs/scanprogressdlg.h"
#include "tests/support/qtpump.h"
#include "tests/support/scaledtimers.h"
#include "tests/support/scriptedprompts.h"

namespace zvtest {

// True when the command was taken and its start got through its pauses (or
// ended before them) within the time.
inline bool RunScanCommand(CMainFrame& frame, int timeoutMs = 5000)
{
    if (!frame.OnCmdMsg(492))
        return false;
    return PumpUntil([&] { return !frame.Session().m_netScan.IsScanStarting(); }, timeoutMs);
}

// The scan as a user runs it on the test network: the proposed network
// taken, the scan's own 512 ticks five times faster on `ticks` (the units
// answer its broadcasts at once; the rest at the pace asked), its dialog
// closed at its end.
inline void ScanWithFastTicks(CMainFrame& frame, ScaledTimerHost& ticks)
{
    ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_NET_SELECT, [](platform::ModalDialog& d) { EXPECT_TRUE(d.ClickItem(IDOK)); });
    prompts.DriveDialog(IDD_NET_SCAN, [&](platform::ModalDialog& d) {
        ticks.SetScale(5);
        EXPECT_TRUE(PumpUntil([&] { return d.IsItemEnabled(IDC_PROGRESS_OK); }, 120000));
        ticks.SetScale(1);
        EXPECT_TRUE(d.ClickItem(IDC_PROGRESS_OK));
    });
    ASSERT_TRUE(RunScanCommand(frame));
}

}  // namespace zvtest
