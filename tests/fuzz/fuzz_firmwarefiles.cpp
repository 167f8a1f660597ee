// Fuzz target: a firmware package (header and image size) and a video
// image's descriptor text, both read from the same bytes.
#include <cstddef>
#include <cstdint>

#include "device/firmwarerecord.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FirmwarePackage p;
    if (ParseFirmwarePackage(data, size, &p) == FirmwarePackageStatus::Ok) {
        // The image the parser vouches for must lie inside the input.
        volatile BYTE first = p.image[0];
        volatile BYTE last = p.image[p.imageSize - 1];
        (void)first, (void)last;
    }
    ParseFirmwareDescriptor(data, size);
    return 0;
}
