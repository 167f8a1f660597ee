// Rows of the unit list of the system-configuration loading dialog: where the
// configuration of the project's switcher can go, and the TCP port of a unit.
#pragma once

#include <vector>

#include "platform/cstring.h"

class CSDevice;

// The list the rows go into (the dialog's unit list); each row carries its unit.
class CSwitcherLoadingList {
public:
    virtual ~CSwitcherLoadingList() = default;
    // False when the row could not be added.
    virtual bool AddUnitRow(const CString& text, CSDevice* unit) = 0;
};

// The unit's main IP port to write as a decimal number; 23 when that is not a number above 0.
int UnitLoadPort(const CSDevice& unit);

// The master units (type codes 34 and 32) a configuration can go to. With a
// directly connected unit only that one is considered, shown with its address
// to write; otherwise every qualifying unit of `others` with its reported
// address. Returns the number of rows added (rows the list refused are not counted).
int FillSwitcherLoadingList(CSwitcherLoadingList& list, CSDevice* connected, const std::vector<CSDevice*>& others);

// The row of one unit of a system (name and MAC to write, reported address).
CString SystemUnitRowText(const CSDevice& unit);
// True for the AV-over-IP encoders and decoders (type codes 37 to 42), the units a system row is made for.
bool IsSystemLoadUnit(const CSDevice& unit);
