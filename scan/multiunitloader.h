// What the multi-device firmware loading dialog asks of a unit, answered by
// the unit's own device object: the firmware texts of its model from the
// frame's table (CDeviceFirmware::ReadFirmwareDescriptor), and its load, which
// the device's firmware load runs through its bootloader session and reports
// into the dialog (CDeviceFirmwareLoad::StartFirmwareLoading,
// device/devicefirmwareload.cpp).
//
// The dialog's run reaches the units only through this seam, so its sequence
// can be driven with units that finish when a test says so.
// Part of the scan session (scan/scansession.h). UI thread only.
#pragma once

#include "device/firmwareloading.h"

class CMultiUnitLoader : public CFirmwareUnitLoader {
public:
    void ReadFirmwareDescriptor(CSDevice& unit) override;
    void StartFirmwareLoading(CSDevice& unit, CMultiLoadingTarget& target) override;
    void ResetFirmwareLoading(CSDevice& unit) override;
};
