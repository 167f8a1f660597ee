// The planned settings of the unit a configuration procedure works on, as
// the unit's identity check writes them into the unit's record before the
// configuration goes to the unit. The configuration tool and editor
// implement it and hand themselves to the unit's record (ConfigPlan) as
// they start a session on the unit.
#pragma once

class CSDevice;

class CConfigPlanSource {
public:
    virtual ~CConfigPlanSource() = default;
    // The planned settings of the unit in work go into `unit`'s record.
    virtual void ApplyPlannedSettings(CSDevice* unit) const = 0;
};
