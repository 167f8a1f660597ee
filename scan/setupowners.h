// What the quick setup and the new-system dialogs ask of the frame, free of Qt.
// The scan session implements the first over its scan context
// (scan/systemduplicates.h), the frame's system lists (scan/systemfiles.h) the
// second over their system-name list; the dialogs run no check while they
// have none.
#pragma once

#include <vector>

#include "platform/cstring.h"

class CSDevice;

// The look-ups of the quick setup: another AV-over-IP unit of the scan that
// already uses a value (its reported one), or null. `device` is the unit being
// set up; it is skipped.
class CQuickSetupOwner {
public:
    virtual ~CQuickSetupOwner() = default;
    // Encoders, then decoders; exact, case counts.
    virtual CSDevice* FindOtherIpUnitWithName(const CSDevice* device, const CString& name) = 0;
    // Units of the device's own direction only; null without a device.
    virtual CSDevice* FindOtherIpUnitWithGroupId(const CSDevice* device, int systemId) = 0;
    // Main IP addresses, then video IP addresses, as numbers.
    virtual CSDevice* FindOtherIpUnitWithIp(const CSDevice* device, const CString& address) = 0;
};

// The system dialogs' view of the frame's AV-over-IP systems.
class CSystemDialogOwner {
public:
    virtual ~CSystemDialogOwner() = default;
    // True when the name is in the frame's system-name list (exact, case counts).
    virtual bool IsNameListed(const CString& name) = 0;
    // The frame's system-name list ("(4K) " in front of the 4K systems).
    virtual std::vector<CString> GetSystemNames() = 0;
    // Counts of a family (0, 1, 2) from source 1 (the project's switcher of
    // the family) or 2 (the scanned units); false when the family has none
    // there. `videoWalls` may be null.
    virtual bool GetSwitcherIoCounts(int source, int family, int& inputs, int& outputs, int* videoWalls) = 0;
};
