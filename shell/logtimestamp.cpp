/*
 * Formats a time of day as eight characters plus four blanks, so texts after the stamp line up,
 * and stamps the current local time.
 */
#include "shell/logtimestamp.h"

CString FormatLogTimestamp(const std::tm& time)
{
    CString stamp = CString::Formatted(u"%02d:%02d:%02d", time.tm_hour, time.tm_min, time.tm_sec);
    while (stamp.GetLength() < 12)
        stamp += u" ";
    return stamp;
}

CString MakeLogTimestampNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);  // localtime() shares one buffer between threads
    return FormatLogTimestamp(local);
}
