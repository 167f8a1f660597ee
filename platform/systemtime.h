// The UTC calendar time as Windows hands it out (SYSTEMTIME), its 64-bit file
// time form (100-ns steps since 1601-01-01 UTC) and the conversions between
// them. The current time comes from a replaceable UTC clock, so that tests
// step the calendar with a TestClock instead of waiting for it.
#pragma once

#include <cstdint>

#include "platform/timers.h"
#include "platform/types.h"

struct SYSTEMTIME {
    WORD wYear = 0;
    WORD wMonth = 0;      // 1..12
    WORD wDayOfWeek = 0;  // 0 Sunday
    WORD wDay = 0;        // 1..31
    WORD wHour = 0;
    WORD wMinute = 0;
    WORD wSecond = 0;
    WORD wMilliseconds = 0;
};

struct FILETIME {
    DWORD dwLowDateTime = 0;
    DWORD dwHighDateTime = 0;
};

// The current UTC time from the installed UTC clock.
void GetSystemTime(SYSTEMTIME* time);
// FALSE when a field is out of range (year 1601..30827, a real day of the
// month, hour, minute, second, milliseconds); the day of the week is ignored.
BOOL SystemTimeToFileTime(const SYSTEMTIME* time, FILETIME* fileTime);
// FALSE for file times of 2^63 and above, which no calendar date has.
BOOL FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* time);

inline uint64_t FileTimeValue(const FILETIME& ft)
{
    return (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}
inline FILETIME MakeFileTime(uint64_t value)
{
    return FILETIME{static_cast<DWORD>(value & 0xFFFFFFFFu), static_cast<DWORD>(value >> 32)};
}

namespace platform {

// Installs the UTC clock (nullptr: the system's calendar clock) and returns the
// one it replaces. The clock's NowMs() is read as milliseconds since
// 1970-01-01 00:00 UTC.
Clock* SetUtcClock(Clock* clock);
// Milliseconds since 1970-01-01 00:00 UTC on the installed clock.
int64_t UtcNowMs();

}  // namespace platform
