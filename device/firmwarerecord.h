// Loaded firmware and video images. The frame keeps 50 slots: for each of the
// 25 firmware kinds a downloaded slot and a loaded-from-file slot; a per-kind
// flag chooses which one is in use.
#pragma once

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
