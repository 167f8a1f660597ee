// Palette of controller GUI colours ("RRGGBBAA") and the type words of a
// project's device definitions.
#pragma once

#include "platform/cstring.h"

constexpr int PALETTE_COLOR_COUNT = 64;
extern const char16_t* const PaletteColors[PALETTE_COLOR_COUNT];
// The colour of an input numbered past the palette.
constexpr const char16_t* PALETTE_FALLBACK_COLOR = u"808080FF";

// 0 "inside", 1 "shared", 2 "inmaster".
extern const char16_t* const DefinitionMasterModes[3];
// Row of an exact, case-sensitive match; 0 when none matches.
int FindDefinitionMasterMode(const CString& word);
