/*
 * Builds the texts and model names used when loading firmware into a single unit, and swaps the
 * dialog that shows the loading.
 */
#include "device/firmwareloading.h"

#include <cstring>
#include <string_view>

#include "device/csdevicerecord.h"
#include "device/firmwarerecord.h"

CString SingleLoadingDeviceText(const CSDeviceRecord& unit)
{
    return unit.ModelName + u" (" + unit.DeviceName + u") IP Address: " + unit.MainIPAddress;
}

CSingleLoadingTarget* ReplaceSingleLoadingDialog(CSingleLoadingTarget*& slot, CSingleLoadingFactory& factory,
                                                 const CSDeviceRecord& unit, const CString& firstStatus)
{
    // The old dialog is gone before the factory runs; if that returns null, the slot holds null,
    // not a stale pointer.
    delete slot;
    slot = factory.CreateSingleLoadingDialog();
    if (slot) {
        slot->SetDeviceText(SingleLoadingDeviceText(unit));
        slot->SetInitialStatusText(firstStatus);
    }
    return slot;
}

int UnitHardwareVariant(const CSDeviceRecord& unit)
{
    return unit.SpecControl;
}

CString KeypadFirmwareModel(int typeCode, int specControl)
{
    if (typeCode == 28)
        return specControl >= 1 ? u"ZV-JB8-2" : u"ZV-JB8";
    // The types differ at specControl 2: type 28 gives ZV-JB8-2, type 31 ZV-JB8-3.
    if (typeCode == 31)
        return specControl == 1 ? u"ZV-JB8-2" : u"ZV-JB8-3";
    return CString();
}

CString FirmwareRecordVersion(const FirmwareRecord& record)
{
    const char* v = record.Header.Version;
    // strnlen stops at the field's end, so a version filling it needs no terminator.
    return CString::FromLatin1(std::string_view(v, strnlen(v, sizeof record.Header.Version)));
}
