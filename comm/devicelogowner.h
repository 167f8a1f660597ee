// The status log role of a device's owner: what the console session and the
// device write to the log, and the switches that decide what reaches it.
#pragma once

#include "platform/cstring.h"

// The status log and the switches that decide what reaches it.
class CDeviceLogOwner {
public:
    virtual ~CDeviceLogOwner() = default;
    // The time stamp that begins a log line.
    virtual CString MakeLogTimestamp() = 0;
    // Appends the text to the status log as it is.
    virtual void AppendLog(const CString& text) = 0;
    // Appends the time stamp and the text.
    virtual void LogTimed(const CString& text) = 0;
    // The traffic log level (Ctrl+Alt+P): traffic lines are written while it is above 0.
    virtual int GetTrafficLogLevel() const = 0;
    // The frame's service mode (its service mode command).
    virtual bool IsServiceMode() const = 0;
};
