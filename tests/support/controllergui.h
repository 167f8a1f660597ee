// Waits for the controller GUI that a start with a scan file sets up in
// turns after the first paint.
#pragma once

#include "gui/view/childview.h"
#include "tests/support/qtpump.h"

namespace zvtest {

// True when the canvas has no set-up pending (any more) within `timeoutMs`.
inline bool PumpUntilControllerGuiBuilt(const CChildView& canvas, int timeoutMs = 60000)
{
    return PumpUntil([&canvas] { return !canvas.IsTemplateBuildPending(); }, timeoutMs);
}

}  // namespace zvtest
