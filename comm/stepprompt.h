// The "Request" step prompt a console session or a device procedure asks its
// owner to run, and the answers it gives.
#pragma once

#include "platform/cstring.h"

// A "Request" step prompt (CDialogGUIStep): caption, four lines, the Continue
// button's caption (empty: its own) and which of Skip and Cancel show.
struct StepPromptRequest {
    static constexpr int SHOW_CANCEL = 1;
    static constexpr int SHOW_SKIP = 2;
    CString caption;
    CString lines[4] = {u" ", u" ", u" ", u" "};
    CString continueCaption;
    int buttons = SHOW_CANCEL | SHOW_SKIP;
    // ---- step prompt Skip caption ----
    CString skipCaption;  // the Skip button's text when not empty
};

enum StepPromptAnswer : int {
    STEP_PROMPT_CONTINUE = 0,
    STEP_PROMPT_SKIP = 1,
    STEP_PROMPT_CANCEL = 2,
};
