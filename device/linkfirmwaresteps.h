// CLinkFirmwareSteps: what a unit's link hands the unit's firmware load
// (device/devicefirmwareload.h): the poll tick of a load, the characters the
// unit's bootloader sends, and the load's operations the unit acknowledged.
#pragma once

#include "platform/types.h"

class CLinkFirmwareSteps {
public:
    virtual ~CLinkFirmwareSteps() = default;
    virtual void OnLoadingTick() = 0;
    virtual void OnBootloaderChar(BYTE c, bool timeout) = 0;
    virtual void OnBootloaderCharChecksum(int c) = 0;
    virtual void StartBootloaderDownload() = 0;
    virtual void OnJumpToBootloaderDone() = 0;
    virtual void OnJumpToApplicationDone() = 0;
    // The countdown of the unit's restart into its application has ended.
    virtual void OnApplicationRestartWaited() = 0;
};
