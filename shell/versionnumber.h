// Version texts of three numbers separated by dots ("1.3.5") as one number
// to compare: first x 10000 + second x 100 + third.
#pragma once

#include "platform/cstring.h"

// 0 when a dot is missing or the last part has four characters or more; a
// part that is not a number counts as 0, as atoi reads it.
int VersionNumberOf(const CString& text);
