#include "device/avoipunitfinders.h"

#include <functional>
#include <vector>

#include "common/addresshelpers.h"
#include "common/devicemodels.h"
#include "common/strutil.h"
#include "device/csdevice.h"
#include "device/neighbours/deviceowner.h"

namespace {

using UnitTest = std::function<bool(const CSDevice&)>;

CSDevice* FirstOther(const std::vector<CSDevice*>& units, const CSDevice* device, const UnitTest& matches)
{
    for (CSDevice* unit : units)
        if (unit && unit != device && matches(*unit))
            return unit;
    return nullptr;
}

// Encoders first, then decoders.
CSDevice* FirstOtherInBoth(const CDeviceOwner& frame, const CSDevice* device, const UnitTest& matches)
{
    if (CSDevice* unit = FirstOther(frame.GetEncoderUnits(), device, matches))
        return unit;
    return FirstOther(frame.GetDecoderUnits(), device, matches);
}

}  // namespace

CSDevice* FindOtherIpUnitWithName(const CDeviceOwner& frame, const CSDevice* device, const CString& name)
{
    return FirstOtherInBoth(frame, device, [&](const CSDevice& u) { return CompareExact(u.DeviceName, name); });
}

CSDevice* FindOtherIpUnitWithGroupId(const CDeviceOwner& frame, const CSDevice* device, int id)
{
    if (!device)
        return nullptr;
    const UnitTest sameId = [id](const CSDevice& u) { return u.SystemID == id; };
    if (IsEncoderType(device->DeviceType))
        return FirstOther(frame.GetEncoderUnits(), device, sameId);
    if (IsDecoderType(device->DeviceType))
        return FirstOther(frame.GetDecoderUnits(), device, sameId);
    return nullptr;
}

CSDevice* FindOtherIpUnitWithMac(const CDeviceOwner& frame, const CSDevice* device, const CString& mac)
{
    if (CSDevice* unit = FirstOtherInBoth(frame, device, [&](const CSDevice& u) { return IsSameMac(u.MainMAC, mac); }))
        return unit;
    return FirstOtherInBoth(frame, device, [&](const CSDevice& u) { return IsSameMac(u.VideoMAC, mac); });
}

CSDevice* FindOtherIpUnitWithIp(const CDeviceOwner& frame, const CSDevice* device, const CString& address)
{
    if (CSDevice* unit =
            FirstOtherInBoth(frame, device, [&](const CSDevice& u) { return IsSameIp(u.MainIPAddress, address); }))
        return unit;
    return FirstOtherInBoth(frame, device, [&](const CSDevice& u) { return IsSameIp(u.VideoIPAddress, address); });
}
