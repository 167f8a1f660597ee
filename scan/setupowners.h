// What the new-system dialogs ask of the frame, free of Qt. The frame's
// system lists (scan/systemfiles.h) implement it over their system-name list;
// the dialogs run no check while they have none.
#pragma once

#include <vector>

#include "platform/cstring.h"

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
