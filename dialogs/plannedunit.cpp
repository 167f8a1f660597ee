/*
 * Puts planned values into a unit's record and works out a decoder's place in the video walls.
 * ApplyPlannedUnitValues sets the addresses, name, gateways and port modes; FindWallOfDecoder
 * looks up the wall whose result, null included, ApplyDecoderWall turns into the decoder's fields.
 * Decoder numbers and wall positions both count from 1.
 */
#include "dialogs/plannedunit.h"

#include <algorithm>

#include "device/csdevice.h"
#include "common/strutil.h"
#include "device/switcherrecords.h"

CString GatewayOfIp(const CString& ip) { return CUnitConfiguration::FormatMaskedIp(ip); }

// Only "FF" and "ff" count, not mixed case: "3a:c4:17:FF:FF:FF" gives "FF" and is a placeholder.
bool IsPlaceholderMac(const CString& mac)
{
    // The fourth byte of a MAC text, "xx:xx:xx:FF:..." at positions 9 and 10.
    const CString b = mac.Mid(9, 2);
    return CompareExact(b, CString(u"FF")) || CompareExact(b, CString(u"ff"));
}

void ApplyPlannedUnitValues(CSDevice& d, int systemId, const CString& mainIp, const CString& videoIp,
                            const CString& name, const CString& switchMac)
{
    d.NewSystemID = systemId;
    d.MainIPAddress = d.NewMainIPAddress = mainIp;
    d.VideoIPAddress = d.NewVideoIPAddress = videoIp;
    d.DeviceName = d.NewDeviceName = name;
    d.MainIPGateway = d.NewMainIPGateway = GatewayOfIp(mainIp);
    d.VideoIPGateway = d.NewVideoIPGateway = GatewayOfIp(videoIp);
    // Ports count from 1, so entry 0 is a filler that the loop skips.
    constexpr int portModes[4] = {0, 2, 3, 2};
    for (int port = 1; port <= 3; ++port) {
        d.APIMode[port] = d.NewAPIMode[port] = 2;
        d.PortMode[port] = d.NewPortMode[port] = portModes[port];
    }
    // A switch MAC that is not a placeholder is kept.
    if (IsPlaceholderMac(d.SwitchMAC))
        d.SwitchMAC = switchMac;
}

const VideoWallInfo* FindWallOfDecoder(const std::array<std::unique_ptr<VideoWallInfo>, 256>& walls, int count,
                                       int decoder)
{
    // Keeps the loop inside the array even when the count is negative or above 256.
    const int rows = std::clamp(count, 0, static_cast<int>(walls.size()));
    for (int w = 0; w < rows; ++w) {
        const VideoWallInfo* wall = walls[static_cast<size_t>(w)].get();
        // The end is exclusive: a 2 x 3 wall starting at decoder 5 takes in 5 to 10.
        if (wall && wall->MainFirst <= decoder && decoder < wall->MainFirst + wall->MainHor * wall->MainVer)
            return wall;
    }
    return nullptr;
}

void ApplyDecoderWall(IODeviceInfo& io, const VideoWallInfo* wall, int decoder)
{
    if (!wall) {
        io.isVW = 0;
        io.VW_ID = 0;
        io.VW_MainHor = io.VW_MainVer = io.VW_MainPos = 1;
        io.VW_SubHor = io.VW_SubVer = io.VW_SubPos = 1;
        return;
    }
    io.isVW = 1;
    io.VW_ID = wall->ID;
    io.VW_MainHor = wall->MainHor;
    io.VW_MainVer = wall->MainVer;
    // Decoder 7 in a wall starting at 5 gets position 3.
    io.VW_MainPos = decoder - wall->MainFirst + 1;
    if (io.VW_SubHor < 1 || io.VW_SubHor > wall->MainHor)
        io.VW_SubHor = 1;
    if (io.VW_SubVer < 1 || io.VW_SubVer > wall->MainVer)
        io.VW_SubVer = 1;
    // Comes after both size checks because the corrected sizes set the limit for the position.
    if (io.VW_SubPos < 1 || io.VW_SubPos > io.VW_SubHor * io.VW_SubVer)
        io.VW_SubPos = 1;
}
