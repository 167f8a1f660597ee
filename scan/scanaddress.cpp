/*
 * Plain address text comes from a round trip: the four parts are packed into one number, and
 * printing that number without padding drops the leading zeros.
 */
#include "scan/scanaddress.h"

#include "common/addresshelpers.h"

bool ToAddressNumber(const CString& text, uint32_t& out)
{
    out = 0;
    int parts[4] = {-1, -1, -1, -1};
    if (ParseIpParts(text, parts) != 4)
        return false;
    uint32_t value = 0;
    for (int p : parts) {
        if (p < 0 || p > 255)
            return false;
        value = (value << 8) | static_cast<uint32_t>(p);
    }
    if (value == 0)
        return false;
    out = value;
    return true;
}

bool ToPlainAddress(const CString& text, CString& out)
{
    uint32_t value = 0;
    if (!ToAddressNumber(text, value)) {
        out.Empty();
        return false;
    }
    out = AddressNumberText(value);
    return true;
}

CString AddressNumberText(uint32_t a)
{
    return CString::Formatted(u"%u.%u.%u.%u", (a >> 24) & 0xFF, (a >> 16) & 0xFF, (a >> 8) & 0xFF, a & 0xFF);
}
