#include "device/firmwarerecord.h"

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
