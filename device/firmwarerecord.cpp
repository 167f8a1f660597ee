/*
 * Maps firmware kinds to storage slots and decodes raw firmware bytes: the fixed header, the image
 * behind it and a video image's descriptor text. ParseFirmwarePackage builds on the two header
 * readers and returns pointers into the caller's buffer, so that buffer must outlive the result.
 * Nothing here keeps state or allocates image memory.
 */
#include "device/firmwarerecord.h"

#include <cstring>
#include <string_view>

// Indexed by kind, so row order matters. The file slot is not simply kind + 25: kinds 4 and 5 use
// 31 and 32, kinds 6 and 7 use 29 and 30.
const FirmwareKindSlots FirmwareKindTable[FIRMWARE_KIND_COUNT] = {
    {0, 25},  {1, 26},  {2, 27},  {3, 28},  {4, 31},  {5, 32},  {6, 29},  {7, 30},  {8, 33},
    {9, 34},  {10, 35}, {11, 36}, {12, 37}, {13, 38}, {14, 39}, {15, 40}, {16, 41}, {17, 42},
    {18, 43}, {19, 44}, {20, 45}, {21, 46}, {22, 47}, {23, 48}, {24, 49},
};

int FirmwareSlotInUse(int kind, const bool fromFileFlags[FIRMWARE_KIND_COUNT], int* fromFile)
{
    if (kind < 0 || kind >= FIRMWARE_KIND_COUNT)
        return -1;
    const bool file = fromFileFlags[kind];
    if (fromFile)
        *fromFile = file ? 1 : 0;
    return file ? FirmwareKindTable[kind].fileSlot : FirmwareKindTable[kind].downloadedSlot;
}

CString FirmwareHeaderText(const char* field, size_t width)
{
    return CString::FromLatin1(std::string_view(field, strnlen(field, width)));
}

int32_t FirmwareImageSize(const BYTE* header)
{
    const BYTE* s = header + FIRMWARE_IMAGE_SIZE_OFFSET;
    // Widening to unsigned first keeps a high top byte from overflowing a signed shift. Bytes 00
    // 10 00 00 give 4096; FF FF FF FF gives -1, which the parser reports as BadImageSize.
    return static_cast<int32_t>(static_cast<uint32_t>(s[0]) | static_cast<uint32_t>(s[1]) << 8 |
                                static_cast<uint32_t>(s[2]) << 16 | static_cast<uint32_t>(s[3]) << 24);
}

FirmwarePackageStatus ParseFirmwarePackage(const BYTE* data, size_t size, FirmwarePackage* out)
{
    if (!data || size == 0)
        return FirmwarePackageStatus::Empty;
    if (size < static_cast<size_t>(FIRMWARE_HEADER_SIZE))
        return FirmwarePackageStatus::HeaderTruncated;
    FirmwarePackage p;
    p.header = data;
    p.imageSize = FirmwareImageSize(data);
    p.model = FirmwareHeaderText(reinterpret_cast<const char*>(data), sizeof(FirmwareHeader::Model));
    FirmwarePackageStatus status = FirmwarePackageStatus::Ok;
    // At least 296 bytes are certain here, so the subtraction below cannot wrap. A 1000-byte
    // package may claim up to 704 image bytes; surplus bytes are accepted.
    if (size == static_cast<size_t>(FIRMWARE_HEADER_SIZE))
        status = FirmwarePackageStatus::HeaderTruncated;
    else if (p.imageSize < 1)
        status = FirmwarePackageStatus::BadImageSize;
    else if (static_cast<size_t>(p.imageSize) > size - FIRMWARE_HEADER_SIZE)
        status = FirmwarePackageStatus::ImageTruncated;
    else
        p.image = data + FIRMWARE_HEADER_SIZE;
    if (out)
        *out = p;
    return status;
}

FirmwareDescriptor ParseFirmwareDescriptor(const BYTE* text, size_t capacity)
{
    FirmwareDescriptor d;
    if (!text)
        return d;
    const std::string_view all(reinterpret_cast<const char*>(text),
                               strnlen(reinterpret_cast<const char*>(text), capacity));
    auto value = [&all](std::string_view key, CString& into) {
        const size_t at = all.find(key);
        if (at == std::string_view::npos)
            return;
        // For "version=1.2\r" at 0, the value starts at 8, ends at 11 and is "1.2".
        const size_t end = all.find('\r', at);
        const size_t first = at + key.size();
        if (end == std::string_view::npos || end <= first)
            return;
        into = CString::FromLatin1(all.substr(first, end - first));
    };
    value("device=", d.Device);
    value("version=", d.Version);
    value("release=", d.Release);
    return d;
}
