// What the configuration dialogs' hosts ask of the window: the device
// context and the project (the objects they work on are handed to them when
// the frame makes them).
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
