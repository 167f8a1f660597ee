#include "scan/multiunitloader.h"

#include "device/csdevice.h"

void CMultiUnitLoader::ReadFirmwareDescriptor(CSDevice& unit)
{
    unit.ReadFirmwareDescriptor();
}

void CMultiUnitLoader::StartFirmwareLoading(CSDevice& unit, CMultiLoadingTarget& target)
{
    unit.StartFirmwareLoading(&target);
}

void CMultiUnitLoader::ResetFirmwareLoading(CSDevice& unit)
{
    unit.ResetFirmwareLoading();
}
