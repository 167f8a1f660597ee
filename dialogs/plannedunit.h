// The settings that the configuration tool and the configuration editor give
// a unit of their procedure once its session has identified it: its planned
// ID, addresses and name, the gateways and control-port modes that go with
// them, the planned switch MAC in place of a placeholder, and, for a
// decoder, its place in the plan's video walls.
#pragma once

#include <array>
#include <memory>

#include "platform/cstring.h"

class CSDevice;
struct IODeviceInfo;
struct VideoWallInfo;

// The gateway of `ip`: its first three numbers and 1, as "%03d.%03d.%03d.%03d".
CString GatewayOfIp(const CString& ip);
// True for the editor's placeholder MACs: the fourth byte reads "FF" or "ff".
bool IsPlaceholderMac(const CString& mac);

// What the unit in work of a procedure is to receive.
struct PlannedUnitValues {
    int TypeCode = 0;
    int SystemId = 1;
    CString MainIp = u"192.168.1.11";
    CString VideoIp = u"192.168.1.12";
    CString Name;
    CString SwitchMac = u"3a:c4:17:FF:FF:FF";
};

// System ID (working), both copies of main IP, video IP and name, both
// copies of the two gateways (the address's first three numbers and 1),
// both copies of the port modes 2, 3, 2 and API modes 2 of ports 1 to 3, and
// `switchMac` when the unit's switch MAC is a placeholder (fourth byte FF).
void ApplyPlannedUnitValues(CSDevice& unit, int systemId, const CString& mainIp, const CString& videoIp,
                            const CString& name, const CString& switchMac);

// The first wall of the rows below `count` (missing rows passed over) whose
// decoders, from its first decoder on, take in decoder number `decoder`
// (1-based); none when no wall does.
const VideoWallInfo* FindWallOfDecoder(const std::array<std::unique_ptr<VideoWallInfo>, 256>& walls, int count,
                                       int decoder);

// The decoder's video-wall fields for `wall` (none: not in a wall, all sizes
// and positions 1); the sub-wall size and position it had stay when they fit.
void ApplyDecoderWall(IODeviceInfo& io, const VideoWallInfo* wall, int decoder);
