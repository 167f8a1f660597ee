// The switches that decide which lines a device, its console session and the
// scan's traffic write to the status log (the lines themselves go to a
// CLogLines). The service settings implement them.
#pragma once

class CDeviceLogSwitches {
public:
    virtual ~CDeviceLogSwitches() = default;
    // The traffic log level (Ctrl+Alt+P): traffic lines are written while it is above 0.
    virtual int GetTrafficLogLevel() const = 0;
    // The service mode (its service mode command).
    virtual bool IsServiceMode() const = 0;
};

// The GUI event log's and the scan traffic's switch.
class CGuiEventLogHost {
public:
    virtual ~CGuiEventLogHost() = default;
    // m_bGuiEventLog: lines are written only while it is above 0.
    virtual int GetGuiEventLog() const = 0;
};
