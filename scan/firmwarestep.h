// The unit a firmware prompt is about, as the prompt needs it, free of Qt.
// The device layer implements it for a CSDevice (its type code, hardware
// variant, the firmware held for its model, and the two ways of loading one).
#pragma once

#include "platform/cstring.h"

class CFirmwareStepDevice {
public:
    virtual ~CFirmwareStepDevice() = default;
    virtual int GetDeviceType() const = 0;
    // 1 for the "-II" hardware.
    virtual int GetHardwareVariant() const = 0;
    // The firmware file held for the unit's model, its version and release.
    virtual CString GetFirmwareFile() const = 0;
    virtual CString GetFirmwareVersion() const = 0;
    virtual CString GetFirmwareRelease() const = 0;
    // Loads the chosen main firmware file into the frame's firmware table and
    // takes its path, version and release.
    virtual void SelectFirmwareFile(const CString& path) = 0;
    // Downloads the firmware package of the unit's model from the maker's
    // download site (the prompts pass 1) and takes its path and version.
    virtual void DownloadFirmwareDescriptor(int flag) = 0;
};
