// The time stamp in front of the status log's lines: the local time of day as
// "%H:%M:%S", padded with blanks to 12 characters.
#pragma once

#include <ctime>

#include "platform/cstring.h"

CString FormatLogTimestamp(const std::tm& time);
// The stamp of the current local time; safe from any thread.
CString MakeLogTimestampNow();
