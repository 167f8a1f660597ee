/*
 * Turns a plain unit description into the byte strings the unit answers with. The Put helpers
 * append to a growing payload, so the order of their calls is the record layout. BuildSrpBlock
 * frames each payload, BuildSrpRecords lists the blocks and BuildSrpReply joins them with no
 * separator.
 */
#include "tests/sim/srpreplies.h"

#include <cstdio>

namespace zvsim {

namespace {

void Put8(std::string& out, int v) { out.push_back(static_cast<char>(v & 0xFF)); }

// Low byte first: 0x1234 goes out as 34 12, and higher bits are dropped.
void Put16(std::string& out, int v)
{
    Put8(out, v);
    Put8(out, v >> 8);
}

void PutIp(std::string& out, const Ip4& ip)
{
    for (uint8_t b : ip)
        Put8(out, b);
}

void PutName(std::string& out, const std::string& name)
{
    // Always 16 bytes, so the fields after the name keep their offsets; a name of 16 or more is
    // cut and has no terminating zero.
    for (size_t i = 0; i < 16; ++i)
        out.push_back(i < name.size() ? name[i] : '\0');
}

std::string EntryPayload(int systemId, const SrpTableEntry& e)
{
    std::string p;
    Put16(p, systemId);
    Put8(p, e.position);
    Put16(p, e.sysid);
    PutIp(p, e.ip);
    for (uint8_t b : e.macTail)
        Put8(p, b);
    PutName(p, e.name);
    return p;
}

}  // namespace

std::string BuildSrpBlock(const char* tag, const std::string& payload)
{
    unsigned sum = 0;
    // Where char is signed, 0xFF would add -1 instead of 255 without the cast.
    for (char c : payload)
        sum += static_cast<uint8_t>(c);
    // The mask makes a zero sum give 0, not 0x10000. Forty bytes of 0x5A sum to 0x0E10, so the
    // check is 0xF1F0, sent as F0 F1.
    const unsigned check = (0x10000u - sum) & 0xFFFFu;
    std::string block(tag, 3);
    block += payload;
    Put16(block, static_cast<int>(check));
    return block;
}

std::vector<std::string> BuildSrpRecords(const SrpUnitConfig& u)
{
    std::vector<std::string> records;
    std::string smp;
    Put16(smp, u.systemId);
    Put16(smp, 0);
    PutName(smp, u.name);
    Put8(smp, u.mainMode);
    PutIp(smp, u.mainIp);
    PutIp(smp, u.mainMask);
    PutIp(smp, u.mainGateway);
    Put8(smp, u.videoMode);
    PutIp(smp, u.videoIp);
    PutIp(smp, u.videoMask);
    PutIp(smp, u.videoGateway);
    records.push_back(BuildSrpBlock("SMP", smp));
    records.push_back(BuildSrpBlock("SCP", std::string(40, '\x5A')));
    std::string swb;
    Put16(swb, u.systemId);
    Put8(swb, static_cast<int>(u.inputs.size()));
    Put8(swb, static_cast<int>(u.outputs.size()));
    records.push_back(BuildSrpBlock("SWB", swb));
    for (const SrpTableEntry& e : u.inputs)
        records.push_back(BuildSrpBlock("SWI", EntryPayload(u.systemId, e)));
    for (const SrpTableEntry& e : u.outputs)
        records.push_back(BuildSrpBlock("SWO", EntryPayload(u.systemId, e)));
    if (u.decoder) {
        const SrpWall& w = u.wall;
        std::string svw;
        Put16(svw, u.systemId);
        // Single bytes here, 16-bit values next: 2 + 7 + 20 + 1 makes 30 payload bytes.
        for (int v : {w.id, w.mainHor, w.mainVer, w.mainPos, w.subHor, w.subVer, w.subPos})
            Put8(svw, v);
        for (int v : {w.bezelWidth, w.bezelHeight, w.screenWidth, w.screenHeight, w.moveLeft, w.moveRight, w.moveUp,
                      w.moveDown, w.scaleWidth, w.scaleHeight})
            Put16(svw, v);
        Put8(svw, w.rotate);
        records.push_back(BuildSrpBlock("SVW", svw));
    }
    return records;
}

std::string BuildSrpReply(const SrpUnitConfig& unit)
{
    std::string all;
    for (const std::string& r : BuildSrpRecords(unit))
        all += r;
    return all;
}

std::string BuildMacAnswer(const std::array<uint8_t, 6>& mac)
{
    // Fourteen characters and the terminating zero need 15 bytes.
    char text[16];
    std::snprintf(text, sizeof text, "(%02X%02X%02X%02X%02X%02X)", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
    return text;
}

}  // namespace zvsim
