// What the configuration dialogs' hosts ask of the window: the device
// context, the session's selection, records and log, the configuration
// tool's timers and the project.
#pragma once

class CDeviceSessionRoles;
class ControlSystemProject;

class CConfigToolHostNeeds {
public:
    virtual CDeviceSessionRoles* DeviceOwner() = 0;
    // The control-system project (null while none is open).
    virtual ControlSystemProject* Project() = 0;

protected:
    ~CConfigToolHostNeeds() = default;
};
