// Minimal stand-in for a device's controller GUI project; replaced by the GUI
// document model.
#pragma once

class CDeviceProject {
public:
    virtual ~CDeviceProject() = default;
};
