// The firmware a device would be loaded with: taking it from a chosen file,
// from the download server or from what the session's table already holds,
// the panel's "Update Firmware" and the video firmware update by TFTP. The
// images and their texts stay the device's (FirmwareImage, FirmwareFile, ...);
// every operation does nothing without an owner.
#pragma once

#include "platform/cstring.h"

class CUnit;
struct CSDeviceRecord;

class CDeviceFirmware {
public:
    explicit CDeviceFirmware(CUnit& unit);

    // The panel's "..." with a chosen main firmware file (".zvf").
    void SelectFirmwareFile(const CString& path);
    // The panel's "WEB": the model's main firmware from the download server
    // (file variant 1; the keypad panels pass 2 or 3).
    void DownloadFirmwareDescriptor(int fileVariant);
    // The video "..." with a chosen video image (".bin").
    void SelectVideoFirmwareFile(const CString& path);
    // The video "WEB": the model's video image and its information text.
    void DownloadVideoFirmwareFiles();
    // Takes what the frame's table already holds for the model, loading nothing.
    void ReadFirmwareDescriptor();
    // "Update Firmware": asks, then has the controller link jump to the bootloader.
    void StartFirmwareUpdate();
    // The video "Update Firmware": the video image to the unit by TFTP.
    void StartVideoFirmwareUpdate();

private:
    CUnit& m_unit;
    CSDeviceRecord& m_device;
};
