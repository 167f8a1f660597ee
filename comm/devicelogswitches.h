// The switches that decide which lines a device and its console session
// write to the status log (the lines themselves go to a CLogLines).
#pragma once

class CDeviceLogSwitches {
public:
    virtual ~CDeviceLogSwitches() = default;
    // The traffic log level (Ctrl+Alt+P): traffic lines are written while it is above 0.
    virtual int GetTrafficLogLevel() const = 0;
    // The service mode (its service mode command).
    virtual bool IsServiceMode() const = 0;
};
