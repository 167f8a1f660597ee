// Loaded firmware and video images. The frame keeps 50 slots: for each of the
// 25 firmware kinds a downloaded slot and a loaded-from-file slot; a per-kind
// flag chooses which one is in use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/cstring.h"
#include "platform/types.h"

// The 296-byte header at the start of a firmware file, byte for byte.
struct FirmwareHeader {
    char Model[17];
    char Version[5];
    char Release[11];
    char HeaderText[259];
    uint32_t ImageLength;
};
static_assert(sizeof(FirmwareHeader) == 296, "firmware header is 296 bytes");

struct FirmwareRecord {
    FirmwareHeader Header{};
    BYTE Description[1024] = {};   // video images: the description file, zeroed before each load
    std::unique_ptr<BYTE[]> ImageData;  // ImageLength + 1 bytes, owned
    CString Path;

    FirmwareRecord() { Reset(); }
    // Clears the header texts and length only; the image and path stay until
    // a new load replaces them.
    void Reset()
    {
        Header.Model[0] = 0;
        Header.Version[0] = 0;
        Header.Release[0] = 0;
        Header.HeaderText[0] = 0;
        Header.ImageLength = 0;
    }
};

constexpr int FIRMWARE_KIND_COUNT = 25;
constexpr int FIRMWARE_SLOT_COUNT = 50;

struct FirmwareKindSlots {
    int downloadedSlot;
    int fileSlot;
};

// Slots of each firmware kind 0..24 (kind order: RQ3000, LT650, NX470 enc/dec
// firmware and video with their second variants, NX5700 likewise, NX370,
// ORB8x8, JB8, JB8 second model).
extern const FirmwareKindSlots FirmwareKindTable[FIRMWARE_KIND_COUNT];

// The slot in use for a kind; `fromFile` tells which of the two it is.
// -1 for a kind outside 0..24.
int FirmwareSlotInUse(int kind, const bool fromFileFlags[FIRMWARE_KIND_COUNT], int* fromFile);

constexpr int FIRMWARE_HEADER_SIZE = 296;
constexpr int FIRMWARE_IMAGE_SIZE_OFFSET = 292;
// The descriptor text of a video image holds at most this many bytes (plus its zero).
constexpr int FIRMWARE_DESCRIPTOR_CAPACITY = 1023;

// A zero-ended text field of a header, read no further than its width.
CString FirmwareHeaderText(const char* field, size_t width);
// The image size of a 296-byte header (signed 32-bit little-endian at byte 292).
int32_t FirmwareImageSize(const BYTE* header);

// What a package (header + image) holds, judged against the bytes present.
enum class FirmwarePackageStatus {
    Ok,
    Empty,           // no bytes at all
    HeaderTruncated, // 296 bytes or fewer: no image behind the header
    BadImageSize,    // the header's image size is below 1
    ImageTruncated,  // the header claims more image bytes than follow it
};

struct FirmwarePackage {
    const BYTE* header = nullptr;  // the 296 header bytes
    const BYTE* image = nullptr;   // imageSize bytes right behind the header
    int32_t imageSize = 0;         // signed 32-bit little-endian at byte 292
    CString model;                 // the model name field
};

// Bytes past `size` are never read. Once the 296 header bytes are present
// `out` gets header, size and model; the image pointer only with Ok.
FirmwarePackageStatus ParseFirmwarePackage(const BYTE* data, size_t size, FirmwarePackage* out);

// The "device=", "version=" and "release=" lines of a video image's
// descriptor text. A value runs from its key to the next "\r" and needs at
// least one character; the first occurrence of a key counts, and a missing
// or empty value stays "Unknown".
struct FirmwareDescriptor {
    CString Device = u"Unknown";
    CString Version = u"Unknown";
    CString Release = u"Unknown";
};

// The text ends at its first zero byte or after `capacity` bytes.
FirmwareDescriptor ParseFirmwareDescriptor(const BYTE* text, size_t capacity);
inline FirmwareDescriptor ParseFirmwareDescriptor(const FirmwareRecord& record)
{
    return ParseFirmwareDescriptor(record.Description, sizeof record.Description);
}
