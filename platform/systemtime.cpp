/*
 * Converts between calendar fields, day counts and 100-ns file times, and supplies the current UTC
 * time from a clock that can be swapped. GetSystemTime turns the clock's milliseconds into a file
 * time and lets FileTimeToSystemTime split it into fields. Both conversions work with a day count
 * from 1970 and shift it by kUnixEpochDays to match the file time's start in 1601.
 */
#include "platform/systemtime.h"

#include <atomic>
#include <chrono>

namespace {

constexpr uint64_t kTicksPerMs = 10000;
constexpr uint64_t kTicksPerDay = 864000000000ull;
// Days from 1601-01-01 to 1970-01-01.
constexpr int64_t kUnixEpochDays = 134774;

class CalendarClock : public platform::Clock {
public:
    int64_t NowMs() const override
    {
        using namespace std::chrono;
        return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    }
};

std::atomic<platform::Clock*> g_utcClock{nullptr};

bool IsLeap(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int64_t y, int m)
{
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
int64_t DaysFromCivil(int64_t y, int m, int d)
{
    // The year is counted from March, so January and February belong to the year before and a leap
    // day falls at its end. For 1970-01-01 that gives year 1969 and day 306, and the sum comes to
    // 719468 - 719468 = 0.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int64_t& y, int& m, int& d)
{
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // Leap days are taken out before dividing. The last day of a 400-year era, 146096, becomes
    // 145999 and so gives year 399, not 400.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = yoe + era * 400 + (m <= 2);
}

}  // namespace

namespace platform {

// The swap is atomic and the clock is not owned: it must live for as long as it is installed.
Clock* SetUtcClock(Clock* clock) { return g_utcClock.exchange(clock); }

int64_t UtcNowMs()
{
    static CalendarClock calendar;
    const Clock* clock = g_utcClock.load();
    return (clock ? clock : &calendar)->NowMs();
}

}  // namespace platform

void GetSystemTime(SYSTEMTIME* time)
{
    if (!time)
        return;
    const int64_t ms = platform::UtcNowMs();
    const int64_t sinceEpoch = ms + kUnixEpochDays * 86400000;
    // A clock before 1601 is held at 0, since the unsigned product would wrap.
    const FILETIME now = MakeFileTime(sinceEpoch > 0 ? static_cast<uint64_t>(sinceEpoch) * kTicksPerMs : 0);
    FileTimeToSystemTime(&now, time);
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* time, FILETIME* fileTime)
{
    if (!time || !fileTime)
        return FALSE;
    const SYSTEMTIME& t = *time;
    // The month is checked before DaysInMonth, which uses it as an array index.
    if (t.wYear < 1601 || t.wYear > 30827 || t.wMonth < 1 || t.wMonth > 12 || t.wDay < 1 ||
        t.wDay > DaysInMonth(t.wYear, t.wMonth) || t.wHour > 23 || t.wMinute > 59 || t.wSecond > 59 ||
        t.wMilliseconds > 999)
        return FALSE;
    const int64_t days = DaysFromCivil(t.wYear, t.wMonth, t.wDay) + kUnixEpochDays;
    const uint64_t ms = ((static_cast<uint64_t>(t.wHour) * 60 + t.wMinute) * 60 + t.wSecond) * 1000 + t.wMilliseconds;
    *fileTime = MakeFileTime(static_cast<uint64_t>(days) * kTicksPerDay + ms * kTicksPerMs);
    return TRUE;
}

BOOL FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* time)
{
    if (!fileTime || !time)
        return FALSE;
    const uint64_t value = FileTimeValue(*fileTime);
    if (value >= 0x8000000000000000ull)
        return FALSE;
    const auto days = static_cast<int64_t>(value / kTicksPerDay);
    // Ticks short of a full millisecond are dropped.
    const uint64_t msOfDay = (value % kTicksPerDay) / kTicksPerMs;
    int64_t y = 0;
    int m = 0;
    int d = 0;
    CivilFromDays(days - kUnixEpochDays, y, m, d);
    time->wYear = static_cast<WORD>(y);
    time->wMonth = static_cast<WORD>(m);
    time->wDay = static_cast<WORD>(d);
    time->wDayOfWeek = static_cast<WORD>((days + 1) % 7);  // 1601-01-01 was a Monday
    time->wHour = static_cast<WORD>(msOfDay / 3600000);
    time->wMinute = static_cast<WORD>(msOfDay / 60000 % 60);
    time->wSecond = static_cast<WORD>(msOfDay / 1000 % 60);
    time->wMilliseconds = static_cast<WORD>(msOfDay % 1000);
    return TRUE;
}
