// Which controller GUI template a device shows: chosen by its type code and,
// for some types, by its application firmware number or its template variant.
#pragma once

#include <cstdint>

#include "platform/cstring.h"

// The template file name (in the resource folder) for a device; empty when
// the type has no template. `appFirmware` is major * 10000 + minor * 100 +
// patch, compared unsigned; `specControl` 1 monitoring, 2 courtroom, 4 TV.
CString ChooseTemplateFile(int typeCode, uint32_t appFirmware, int specControl, int srcControl);

// Every distinct file name the choice can give, in the order of first use.
const char16_t* const* TemplateFileNames(int& count);
