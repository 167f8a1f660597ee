// Temporary bodies of the configuration check's two helpers, until that code lands.
#include "comm/telnetblocks.h"
#include "common/addresshelpers.h"
#include "device/csdevice.h"

bool CSDevice::VerifyBlockChecksum(const BYTE* data, int length) { return VerifySum16Trailer(data, length); }

CString CSDevice::FormatMaskedIp(const CString& ip)
{
    int parts[4] = {0, 0, 0, 0};
    ParseIpParts(ip, parts);
    return CString::Formatted(u"%03d.%03d.%03d.%03d", parts[0], parts[1], parts[2], 1);
}
