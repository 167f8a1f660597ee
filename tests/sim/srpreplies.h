// What a simulated AV-over-IP unit answers to the read-back request "SRP"
// (and to "(GetMacAddr)"), built from a plain description of what the unit
// has stored. Written apart from the program's own reading of these records,
// so that a test of that reading cannot pass by sharing a mistake.
//
// Every record is a 3-letter tag, a payload and a 16-bit checksum (low byte
// first) equal to 0x10000 minus the sum of the payload bytes. Multi-byte
// numbers are little-endian. The records, in order: "SMP" (46-byte payload),
// "SCP" (40), "SWB" (4), one "SWI" per input and one "SWO" per output (28
// each), and for a decoder "SVW" (30).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zvsim {

using Ip4 = std::array<uint8_t, 4>;

// One input or output of the unit's stored switch table.
struct SrpTableEntry {
    int position = 1;  // 1 for the first entry
    int sysid = 0;
    Ip4 ip{0, 0, 0, 0};
    std::array<uint8_t, 3> macTail{0, 0, 0};  // the MAC's last three bytes
    std::string name;                          // up to 16 bytes, zero-padded
};

// The decoder's video-wall record, in its byte order.
struct SrpWall {
    int id = 0;
    int mainHor = 1, mainVer = 1, mainPos = 1;
    int subHor = 1, subVer = 1, subPos = 1;
    int bezelWidth = 1, bezelHeight = 1, screenWidth = 1, screenHeight = 1;
    int moveLeft = 0, moveRight = 0, moveUp = 0, moveDown = 0;
    int scaleWidth = 1, scaleHeight = 1;
    int rotate = 0;
};

struct SrpUnitConfig {
    int systemId = 0;
    std::string name;  // up to 16 bytes, zero-padded
    int mainMode = 0;
    Ip4 mainIp{192, 168, 1, 50}, mainMask{255, 255, 255, 0}, mainGateway{192, 168, 1, 1};
    int videoMode = 2;  // 1 not static, 2 (or 0) static
    Ip4 videoIp{169, 254, 1, 50}, videoMask{255, 255, 0, 0}, videoGateway{169, 254, 1, 1};
    std::vector<SrpTableEntry> inputs;
    std::vector<SrpTableEntry> outputs;
    bool decoder = false;  // sends "SVW"
    SrpWall wall;
};

// One block: tag, payload, checksum.
std::string BuildSrpBlock(const char* tag, const std::string& payload);
// The unit's records in the order it sends them.
std::vector<std::string> BuildSrpRecords(const SrpUnitConfig& unit);
// All of them, one after the other.
std::string BuildSrpReply(const SrpUnitConfig& unit);
// The unit's answer to "(GetMacAddr)": "(" + twelve upper-case hex digits + ")".
std::string BuildMacAnswer(const std::array<uint8_t, 6>& mac);

}  // namespace zvsim
