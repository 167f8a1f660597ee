/*
 * Searches the session's encoder and decoder units for one that has a given name, id, MAC or IP
 * address, leaving out the device being asked about. Each finder supplies its comparison as a
 * UnitTest, and FirstOther returns the first match in list order, or null.
 */
#include "device/avoipunitfinders.h"

#include <functional>
#include <vector>

#include "common/addresshelpers.h"
#include "common/devicemodels.h"
#include "common/strutil.h"
#include "device/csdevice.h"
#include "device/neighbours/devicesessionroles.h"

namespace {

using UnitTest = std::function<bool(const CSDevice&)>;

// Empty places in the list are skipped. The device is excluded by pointer, so with a null `device`
// every unit is a candidate.
CSDevice* FirstOther(const std::vector<CUnit*>& units, const CSDevice* device, const UnitTest& matches)
{
    for (CUnit* unit : units) {
        CSDevice* other = unit ? &unit->Device() : nullptr;
        if (other && other != device && matches(*other))
            return other;
    }
    return nullptr;
}

// Encoders first, then decoders.
CSDevice* FirstOtherInBoth(const CDeviceSessionRoles& roles, const CSDevice* device, const UnitTest& matches)
{
    if (CSDevice* unit = FirstOther(roles.Devices().GetEncoderUnits(), device, matches))
        return unit;
    return FirstOther(roles.Devices().GetDecoderUnits(), device, matches);
}

}  // namespace

CSDevice* FindOtherIpUnitWithName(const CDeviceSessionRoles& roles, const CSDevice* device, const CString& name)
{
    return FirstOtherInBoth(roles, device, [&](const CSDevice& u) { return CompareExact(u.DeviceName, name); });
}

CSDevice* FindOtherIpUnitWithGroupId(const CDeviceSessionRoles& roles, const CSDevice* device, int id)
{
    if (!device)
        return nullptr;
    // Ids are compared within one kind only: an encoder and a decoder with the same id do not
    // match each other, and a device of neither kind gets null.
    const UnitTest sameId = [id](const CSDevice& u) { return u.SystemID == id; };
    if (IsEncoderType(device->DeviceType))
        return FirstOther(roles.Devices().GetEncoderUnits(), device, sameId);
    if (IsDecoderType(device->DeviceType))
        return FirstOther(roles.Devices().GetDecoderUnits(), device, sameId);
    return nullptr;
}

CSDevice* FindOtherIpUnitWithMac(const CDeviceSessionRoles& roles, const CSDevice* device, const CString& mac)
{
    // The main addresses of all units are tried before any video address, so a decoder's main
    // match wins over an encoder's video match.
    if (CSDevice* unit = FirstOtherInBoth(roles, device, [&](const CSDevice& u) { return IsSameMac(u.MainMAC, mac); }))
        return unit;
    return FirstOtherInBoth(roles, device, [&](const CSDevice& u) { return IsSameMac(u.VideoMAC, mac); });
}

CSDevice* FindOtherIpUnitWithIp(const CDeviceSessionRoles& roles, const CSDevice* device, const CString& address)
{
    // Same two passes as for the MAC: main address first, then video address.
    if (CSDevice* unit =
            FirstOtherInBoth(roles, device, [&](const CSDevice& u) { return IsSameIp(u.MainIPAddress, address); }))
        return unit;
    return FirstOtherInBoth(roles, device, [&](const CSDevice& u) { return IsSameIp(u.VideoIPAddress, address); });
}
