// The "connect the USB cable to" prompt of a unit that a configuration
// procedure waits for: the unit's port search found nothing, the wrong unit
// answered, or the unit timed out.
#pragma once

#include "comm/stepprompt.h"
#include "platform/cstring.h"

// The prompt titled `caption` for `unitLine`: with Skip (Continue, Skip,
// Cancel), or else "Retry" and Cancel.
StepPromptRequest UsbUnitPrompt(const CString& caption, const CString& unitLine, bool withSkip);
