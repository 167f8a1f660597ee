// Command 492 "Scan" on the real main frame, run to its end: the command
// returns at once and the start's pauses run on the frame's timers; its
// scan dialog runs (as the test's prompts script it) at the last pause's end.
#pragma once

#include "app/mainfrm.h"
#include "tests/support/qtpump.h"

namespace zvtest {

// True when the command was taken and its start got through its pauses (or
// ended before them) within the time.
inline bool RunScanCommand(CMainFrame& frame, int timeoutMs = 5000)
{
    if (!frame.OnCmdMsg(492))
        return false;
    return PumpUntil([&] { return !frame.Session().m_netScan.IsScanStarting(); }, timeoutMs);
}

}  // namespace zvtest
