// CUnit: a unit as the roles of its own and of other units reach it, its
// record and the roles it offers. The record's pointers to other units hold
// a CUnit, so that a role works on another unit without the device's class.
#pragma once

#include <vector>

class CSDevice;
class CDeviceLink;
class CLinkUnit;
class CLinkUnitGui;
class CLinkConfigSteps;
class CLinkFirmwareSteps;
class CModelTitle;
struct CSDeviceRecord;

class CUnit {
public:
    virtual ~CUnit() = default;
    virtual CSDeviceRecord& Record() = 0;
    virtual const CSDeviceRecord& Record() const = 0;
    virtual CDeviceLink& Link() = 0;
    // The unit its console session runs for.
    virtual CLinkUnit& LinkUnit() = 0;
    // The unit's controller GUI (null: none set up).
    virtual CLinkUnitGui* LinkGui() = 0;
    // What the link asks of the unit's configuration procedures and hands
    // its firmware load.
    virtual CLinkConfigSteps& Configuration() = 0;
    virtual CLinkFirmwareSteps& FirmwareLoad() = 0;
    virtual CModelTitle& ModelTitle() = 0;
    // The device the unit's owner knows it by (its selection, panels, timers).
    virtual CSDevice& Device() = 0;
};

// The units of a list of devices (or of any class implementing the role), in
// the list's order.
template <class Device>
std::vector<CUnit*> AsUnits(const std::vector<Device*>& devices)
{
    return {devices.begin(), devices.end()};
}
