/*
 * Fills in the fixed start of a command packet and returns the subnet text made from the same
 * address parts.
 */
#include "app/cmdpacket.h"

#include <cstring>

#include "common/addresshelpers.h"

CString BuildCmdPacketHeader(BYTE* packet, const CString& localIp, const CString& portText)
{
    std::memcpy(packet, "IPTV_CMD", 8);
    const int port = ParseLeadingInt(portText);
    int parts[4] = {0, 0, 0, 0};
    ParseIpParts(localIp, parts);
    for (int i = 0; i < 4; ++i)
        packet[8 + i] = static_cast<BYTE>(parts[i]);
    // Port 9002 (0x232A) gives 0x23 here and 0x2A next.
    packet[12] = static_cast<BYTE>((port >> 8) & 0xFF);
    packet[13] = static_cast<BYTE>(port & 0xFF);
    return CString::Formatted(u"%d.%d.%d.", parts[0], parts[1], parts[2]);
}
