/*
 * Passes each request on to the unit's own firmware objects: one made just for the call when
 * reading the descriptor, and the unit's load object for start and reset.
 */
#include "scan/multiunitloader.h"

#include "device/csdevice.h"
#include "device/devicefirmware.h"
#include "device/devicefirmwareload.h"

void CMultiUnitLoader::ReadFirmwareDescriptor(CSDevice& unit)
{
    CDeviceFirmware(unit).ReadFirmwareDescriptor();
}

void CMultiUnitLoader::StartFirmwareLoading(CSDevice& unit, CMultiLoadingTarget& target)
{
    unit.FirmwareLoad().StartFirmwareLoading(&target);
}

void CMultiUnitLoader::ResetFirmwareLoading(CSDevice& unit)
{
    unit.FirmwareLoad().ResetFirmwareLoading();
}
