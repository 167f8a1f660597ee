// Header of the outgoing AV-over-IP command packet: magic "IPTV_CMD", the local
// adapter's IPv4 address and the reply port, high byte first.
#pragma once

#include "platform/cstring.h"
#include "platform/types.h"

constexpr int AVOIP_PACKET_SIZE = 9000;
constexpr int AVOIP_CMD_PORT = 9002;

// Fills bytes 0..13 of `packet`; returns the local subnet prefix "%d.%d.%d.".
CString BuildCmdPacketHeader(BYTE* packet, const CString& localIp, const CString& portText);
