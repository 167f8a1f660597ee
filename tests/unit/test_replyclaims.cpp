// The sender address a reply claims, against the address it came from.
#include <gtest/gtest.h>

#include <string>

#include "comm/replyclaims.h"
#include "tests/sim/simpackets.h"

using comm::ClaimCheck;

// The result has three outcomes, and the rows draw the line between the last two. A record with a
// complete Ip value that is wrong or unreadable counts as Differs, while one with no Ip member, or
// a value whose closing quote never arrives, counts as NoClaim.
TEST(ReplyClaims, DiscoveryRecord)
{
    const uint32_t from = 0x0A4D000B;  // 10.77.0.11
    struct Row {
        std::string text;
        ClaimCheck want;
        const char* why;
    } rows[] = {
        {zvsim::DiscoveryReply("ZV-NX470", "Lobby", "12", "10.77.0.11", ""), ClaimCheck::Matches, "own address"},
        {zvsim::DiscoveryReply("ZV-NX470", "Lobby", "12", "010.077.000.011", ""), ClaimCheck::Matches,
         "zero-padded parts are decimal"},
        {zvsim::DiscoveryReply("ZV-NX470", "Lobby", "12", "10.77.0.99", "23"), ClaimCheck::Differs,
         "another address"},
        {zvsim::DiscoveryReply("ZV-NX470", "Lobby", "12", "garbage", ""), ClaimCheck::Differs, "unreadable address"},
        {"{\"Product\":\"ZV-NX470\",\"Name\":\"x\"}", ClaimCheck::NoClaim, "no Ip member"},
        {"{\"Product\":\"ZV-NX470\",\"Ip\":\"10.77.0.1", ClaimCheck::NoClaim, "value cut before its end"},
        {"name=ZV-NX470", ClaimCheck::NoClaim, "a probe, not a record"},
    };
    for (const auto& r : rows) {
        std::string claimed;
        EXPECT_EQ(comm::CheckDiscoveryClaim(reinterpret_cast<const BYTE*>(r.text.data()),
                                            static_cast<int>(r.text.size()), from, &claimed),
                  r.want)
            << r.why;
    }
    // Past the 128 bytes a slot keeps, the scan cannot read the value either.
    std::string late = "{\"Product\":\"ZV-NX470\",\"Name\":\"" + std::string(120, 'n') + "\",\"Ip\":\"10.77.0.99\"}";
    // The text before the 120 letters is 30 characters long, so the Ip member starts after byte
    // 150, beyond the 128 kept. The address in it differs from the sender's, so reading it would
    // give Differs instead of NoClaim. The call also leaves out the last argument, which is
    // optional.
    EXPECT_EQ(comm::CheckDiscoveryClaim(reinterpret_cast<const BYTE*>(late.data()), static_cast<int>(late.size()), from),
              ClaimCheck::NoClaim);
}

TEST(ReplyClaims, IptvCmdHeader)
{
    auto own = zvsim::BuildIptvPacket(0x0A4D000B, 9001, 0xFF, {0});
    auto lie = zvsim::BuildIptvPacket(0x0A4D0063, 9001, 0xFF, {0});
    std::string claimed;
    EXPECT_EQ(comm::CheckIptvCmdClaim(own.data(), static_cast<int>(own.size()), 0x0A4D000B), ClaimCheck::Matches);
    EXPECT_EQ(comm::CheckIptvCmdClaim(lie.data(), static_cast<int>(lie.size()), 0x0A4D000B, &claimed),
              ClaimCheck::Differs);
    EXPECT_EQ(claimed, "10.77.0.99");
    const BYTE junk[] = "NOT_IPTV_CMD_AT_ALL";
    EXPECT_EQ(comm::CheckIptvCmdClaim(junk, sizeof junk, 0x0A4D000B), ClaimCheck::NoClaim);
    // These are the first 11 bytes of the packet that matched above, so only the shortened length
    // can turn the answer into NoClaim.
    EXPECT_EQ(comm::CheckIptvCmdClaim(own.data(), 11, 0x0A4D000B), ClaimCheck::NoClaim);
}
