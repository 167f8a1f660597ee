/*
 * Turns units into list rows and a usable port number. The master list is filled by filtering on
 * the type code, composing the text and handing text and unit pointer to the list, which may
 * refuse them.
 */
#include "scan/switcherloadrows.h"

#include "common/addresshelpers.h"
#include "common/strutil.h"
#include "device/csdevice.h"

namespace {

bool IsMasterUnit(const CSDevice& unit)
{
    return unit.DeviceType == 34 || unit.DeviceType == 32;
}

// The caller picks the address, since a connected unit and a listed one show different fields.
CString MasterRowText(const CSDevice& unit, const CString& address)
{
    const CString tail = u" (" + FormatIp3Digit(address) + u", " + unit.NewMainMAC;
    if (CompareExact(unit.ModelName, unit.NewDeviceName))
        return unit.NewDeviceName + tail + u")";
    // The closing quote stands after the MAC, inside the parenthesis.
    return unit.ModelName + u" \"" + unit.NewDeviceName + tail + u"\")";
}

}  // namespace

int UnitLoadPort(const CSDevice& unit)
{
    // Trim edits in place, so it works on a copy of the const unit's text.
    CString text(unit.NewMainIPPort);
    text.Trim();
    const int port = ParseLeadingInt(text);
    return port > 0 ? port : 23;
}

int FillSwitcherLoadingList(CSwitcherLoadingList& list, CSDevice* connected, const std::vector<CSDevice*>& others)
{
    int rows = 0;
    // A connected unit that is no master gives 0 rows; `others` is not consulted.
    if (connected) {
        if (IsMasterUnit(*connected) && list.AddUnitRow(MasterRowText(*connected, connected->NewMainIPAddress), connected))
            ++rows;
        return rows;
    }
    // AddUnitRow stands last because it changes the list: null and non-master units must be ruled
    // out first.
    for (CSDevice* unit : others)
        if (unit && IsMasterUnit(*unit) && list.AddUnitRow(MasterRowText(*unit, unit->MainIPAddress), unit))
            ++rows;
    return rows;
}

bool IsSystemLoadUnit(const CSDevice& unit)
{
    // Both ends count; master codes 32 and 34 fall outside.
    return unit.DeviceType >= 37 && unit.DeviceType <= 42;
}

CString SystemUnitRowText(const CSDevice& unit)
{
    return unit.NewDeviceName + u" (" + FormatIp3Digit(unit.MainIPAddress) + u", " + unit.NewMainMAC + u")";
}
