// Look-ups over the AV-over-IP units of the owning frame: is a name, system ID,
// MAC or address that a panel is about to write already reported by another
// unit? The session's encoder list is searched before its decoder list; the
// device itself is skipped. Null when no other unit has it.
#pragma once

#include "platform/cstring.h"

class CSDevice;
class CDeviceSessionRoles;

// Reported DeviceName exactly equal (case-sensitive).
CSDevice* FindOtherIpUnitWithName(const CDeviceSessionRoles& roles, const CSDevice* device, const CString& name);
// Reported SystemID equal, among the units of the device's direction only
// (encoders 37, 39, 41; decoders 38, 40, 42); null for a null device or any
// other type code.
CSDevice* FindOtherIpUnitWithGroupId(const CDeviceSessionRoles& roles, const CSDevice* device, int id);
// Reported MainMAC the same MAC (case and zero padding do not matter), then
// reported VideoMAC.
CSDevice* FindOtherIpUnitWithMac(const CDeviceSessionRoles& roles, const CSDevice* device, const CString& mac);
// Reported MainIPAddress the same four numbers, then reported VideoIPAddress.
CSDevice* FindOtherIpUnitWithIp(const CDeviceSessionRoles& roles, const CSDevice* device, const CString& address);
