// The write of a scanned NX2800 unit (an entry of the session's tables of
// scanned encoders and decoders, not a CSDevice): the settings a panel lists
// go out through the session's queue of binary AV-over-IP commands, in the
// family's order, and the record's reported values take the edited ones as
// each command is queued (the next replies of the unit overwrite them again).
#pragma once

#include "comm/mc_linkunit.h"
#include "device/scannedunits.h"

class CDeviceSessionRoles;

// Opcodes of the binary AV-over-IP commands the writes and the panels queue.
constexpr int NX2800_SET_IP_ADDRESS = 3;
constexpr int NX2800_SET_GROUP_ID = 5;
constexpr int NX2800_SET_MAC_ADDRESS = 9;
constexpr int NX2800_SET_DEVICE_NAME = 29;
constexpr int NX2800_REBOOT = 240;
constexpr int NX2800_WAIT_BEFORE_REBOOT = 242;

enum class ScannedUnitSide { Receiver, Transmitter };

// Queues the writes of the listed settings: McSetting::Name, GroupId, Mac,
// and the network (IpAddress, IpMask or IpGateway: address, mask and gateway
// in one command). Every command goes to the unit's reported address as it
// was at the call.
// - Receiver: group ID, MAC, network, each at once; a changed name, MAC or
//   network ends in the name command, the session's wait and a reboot, which
//   goes to the new address when the address changed.
// - Transmitter: name, group ID, MAC, network; a changed MAC or network ends
//   in one reboot; a name or group ID alone goes without one.
void QueueScannedUnitWrite(CDeviceSessionRoles& roles, ScannedUnitSide side, const McChangeList& listed,
                           ScannedUnitCommon& unit, const ScannedUnitReported& edited);
