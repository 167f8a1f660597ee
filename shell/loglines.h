// Where log lines go: the status log in the program (CStatusLog), a recorder
// in tests. A line's time stamp is the local time of day as "%H:%M:%S",
// padded with blanks to 12 characters.
#pragma once

#include "platform/cstring.h"

class CLogLines {
public:
    virtual ~CLogLines() = default;
    virtual CString MakeLogTimestamp() = 0;
    // Text as it is ("\r\n" ends a line; a line may come in parts).
    virtual void AppendLog(const CString& text) = 0;
    // Text after its time stamp (a test's recorder may keep the two apart).
    virtual void LogTimed(const CString& text) { AppendLog(MakeLogTimestamp() + text); }
};
