// File names made from texts that come from outside (device names, camera
// image names, switcher names typed or reported).
#pragma once

#include "platform/cstring.h"

// Makes `name` safe to use as one file name inside a folder: path separators,
// control characters and the characters Windows refuses in names become "_",
// leading blanks and trailing blanks and dots go, no ".." survives, a leading
// dot becomes "_", and the result is at most 200 code units. A name that is
// empty or only dots then gives `fallback`.
CString SanitizeFileName(const CString& name, const CString& fallback = u"unnamed");

// True when `name` is already such a file name (SanitizeFileName would leave
// it as it is): what a name the user types must be before it names a file.
bool IsSafeFileName(const CString& name);
