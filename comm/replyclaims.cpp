/*
 * Finds the IPv4 address a reply names, in fixed bytes or in JSON text, and compares it as a
 * host-order number with `source`. Both checks write `claimed` only after finding a claim, so on
 * NoClaim it keeps its old content. They hold no state between calls.
 */
#include "comm/replyclaims.h"

#include <cstring>
#include <string_view>

#include "comm/slotring.h"
#include "comm/sockutil.h"
#include "common/addresshelpers.h"

namespace comm {

ClaimCheck CheckIptvCmdClaim(const BYTE* data, int length, uint32_t source, std::string* claimed)
{
    if (!data || length < 12 || std::memcmp(data, "IPTV_CMD", 8) != 0)
        return ClaimCheck::NoClaim;
    // The highest byte comes first: C0 A8 01 0A gives 0xC0A8010A, 192.168.1.10.
    uint32_t a = (uint32_t(data[8]) << 24) | (uint32_t(data[9]) << 16) | (uint32_t(data[10]) << 8) | data[11];
    if (claimed)
        *claimed = FormatIpv4(a);
    return a == source ? ClaimCheck::Matches : ClaimCheck::Differs;
}

ClaimCheck CheckDiscoveryClaim(const BYTE* data, int length, uint32_t source, std::string* claimed)
{
    if (!data || length <= 0)
        return ClaimCheck::NoClaim;
    // A key or closing quote beyond the slot size therefore counts as no claim.
    std::string_view text(reinterpret_cast<const char*>(data), static_cast<size_t>(length < SLOT_SIZE ? length : SLOT_SIZE));
    constexpr std::string_view key = "\"Ip\":\"";
    size_t at = text.find(key);
    if (at == std::string_view::npos)
        return ClaimCheck::NoClaim;
    size_t start = at + key.size();
    size_t end = text.find('"', start);
    if (end == std::string_view::npos)
        return ClaimCheck::NoClaim;
    std::string value(text.substr(start, end - start));
    if (claimed)
        *claimed = value;
    // Read as the scan reads it: four decimal parts, unreadable parts 0.
    int parts[4] = {0, 0, 0, 0};
    ParseIpParts(CString(value), parts);
    uint32_t a = 0;
    for (int p : parts) {
        // A part above 255 would spill into its neighbour's bits and could equal another address.
        if (p < 0 || p > 255)
            return ClaimCheck::Differs;
        a = (a << 8) | static_cast<uint32_t>(p);
    }
    return a == source ? ClaimCheck::Matches : ClaimCheck::Differs;
}

}  // namespace comm
