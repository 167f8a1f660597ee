// The "SVW" packet: the 36-byte video-wall record a 4K decoder takes over its
// TCP console link. One table of fields drives the builder; the tests check
// the table against the layout (no overlap, nothing past the check value).
//
//   0..2   "SVW"
//   3..32  the output's wall values (SvwPacketFields)
//   33..34 check value: 0x10000 minus the sum of bytes 3..32, low 16 bits
//   35     0x0D
// 16-bit values are little-endian, single bytes are the value's low byte.
#pragma once

#include <array>
#include <span>

#include "device/switcherrecords.h"
#include "platform/types.h"

constexpr int SVW_PACKET_SIZE = 36;
constexpr int SVW_FIELDS_BEGIN = 3;
constexpr int SVW_CHECK_OFFSET = 33;

struct SvwPacketField {
    int offset;
    int width;  // 1 or 2 bytes
    int IODeviceInfo::*value;
    const char* name;
};

std::span<const SvwPacketField> SvwPacketFields();

using SvwPacket = std::array<BYTE, SVW_PACKET_SIZE>;
// The packet of one output entry (its SysID and video-wall values).
SvwPacket BuildSvwPacket(const IODeviceInfo& output);
