// Minimal stand-in for a device's serial/USB port thread; replaced by the
// transport's own class.
#pragma once

class CCommThread {
public:
    virtual ~CCommThread() = default;
    // Stops the port's watch thread and closes the port.
    virtual void ClosePort() {}
};
