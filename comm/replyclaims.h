// The sender address that a unit's reply claims, checked against the address
// the reply came from. Replies that claim another address are dropped, so that
// nobody on the LAN can make the program list, or later connect to, an address
// that did not answer.
#pragma once

#include <cstdint>
#include <string>

#include "platform/types.h"

namespace comm {

enum class ClaimCheck {
    NoClaim,  // not a record that names its sender; stored as it is
    Matches,
    Differs,
};

// "IPTV_CMD" packets carry the sender's IPv4 address in bytes 8..11.
ClaimCheck CheckIptvCmdClaim(const BYTE* data, int length, uint32_t source, std::string* claimed = nullptr);
// Discovery replies carry it as the "Ip" member of their JSON record; only the
// first 128 bytes (what the reply's slot keeps) are looked at.
ClaimCheck CheckDiscoveryClaim(const BYTE* data, int length, uint32_t source, std::string* claimed = nullptr);

}  // namespace comm
