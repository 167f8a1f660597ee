// The string table: res/strings.json, an object of decimal ids to texts.
#pragma once

#include "platform/cstring.h"
#include "platform/types.h"

namespace platform {

// The text of string `id`, or an empty text when the table has none. Any thread.
CString LoadResString(UINT id);
// True when the table holds string `id`.
bool HasResString(UINT id);
// Forgets the loaded table, so the next call reads it again (tests that move the folder).
void ReloadResStrings();

}  // namespace platform
