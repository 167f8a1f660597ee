// The two sides of firmware loading, free of Qt so that the device's loading
// code (a lower layer) can report into the loading dialogs:
//
//  - CMultiLoadingTarget: what a unit's load reports into during a
//    multi-device run (CDialogMultiLoading's run, scan/firmwareloadrun.h);
//  - CSingleLoadingTarget: the same for a unit loaded on its own
//    (CDialogMCLoading), which the frame shows on WM_BOOTLOADER_STARTED;
//  - CFirmwareUnitLoader: what the multi-device run asks of a unit's device
//    object (the scan session answers for it).
//
// Everything runs on the UI thread: the units' loading code runs on window
// timers and posted messages and calls these directly.
#pragma once

#include <vector>

#include "platform/cstring.h"
#include "platform/types.h"

class CSDevice;
struct CSDeviceRecord;
struct FirmwareRecord;

// The unit result a unit's loading code writes.
constexpr int UNIT_RESULT_FAILED = 0;
constexpr int UNIT_RESULT_LOADED = 1;
constexpr int UNIT_RESULT_RESTARTING = 2;  // image sent, the unit restarts

class CFirmwareLoadingTarget {
public:
    virtual ~CFirmwareLoadingTarget() = default;
    // 0..100.
    virtual void SetProgress(int percent) = 0;
    // The one status line.
    virtual void SetStatusText(const CString& text) = 0;
    // UNIT_RESULT_...
    virtual void SetUnitResult(int result) = 0;
    virtual int GetUnitResult() const = 0;
};

class CMultiLoadingTarget : public CFirmwareLoadingTarget {
public:
    // The address of the unit being loaded ("Device IP Address : " line).
    virtual void SetDeviceIp(const CString& address) = 0;
    // Success picture when the unit result is above 0, else the failure one.
    virtual void ShowResultImage() = 0;
    // The unit is done, loaded or not: called exactly once per started unit.
    // May run inside CFirmwareUnitLoader::StartFirmwareLoading.
    virtual void OnUnitLoadingFinished() = 0;
};

class CSingleLoadingTarget : public CFirmwareLoadingTarget {
public:
    // Written by the creator before the dialog is shown (reports sent through
    // SetProgress / SetStatusText before then are dropped).
    virtual void SetDeviceText(const CString& text) = 0;
    virtual void SetInitialStatusText(const CString& text) = 0;
    // The end of the load: result picture by the unit result, "OK" enabled.
    virtual void OnLoadingFinished() = 0;
    // Closes the dialog (IDOK), as "OK" does.
    virtual void OnCloseButton() = 0;
};

// What the single-device loading dialog calls back in the frame.
class CSingleLoadingOwner {
public:
    virtual ~CSingleLoadingOwner() = default;
    // "Save Status": the frame writes its log to its file.
    virtual void SaveLogToFile() = 0;
};

// Makes a unit's single-device loading dialog (the frame: a CDialogMCLoading
// with its owner set); the caller owns it until the frame has shown it.
class CSingleLoadingFactory {
public:
    virtual ~CSingleLoadingFactory() = default;
    virtual CSingleLoadingTarget* CreateSingleLoadingDialog() = 0;
};

// The device line of a unit's single-device loading dialog:
// model + " (" + reported name + ") IP Address: " + reported address.
CString SingleLoadingDeviceText(const CSDeviceRecord& unit);

// The start of a single-device load: deletes the dialog in `slot` (the unit's
// previous one), makes a new one with the unit's device text and `firstStatus`
// and keeps it in `slot`. Returns it (null when the factory made none).
CSingleLoadingTarget* ReplaceSingleLoadingDialog(CSingleLoadingTarget*& slot, CSingleLoadingFactory& factory,
                                                 const CSDeviceRecord& unit, const CString& firstStatus);

class CFirmwareUnitLoader {
public:
    virtual ~CFirmwareUnitLoader() = default;
    // Reads the descriptor of the firmware held for the unit's model into the unit.
    virtual void ReadFirmwareDescriptor(CSDevice& unit) = 0;
    // Keeps `target` as the unit's loading target and starts the load; the
    // unit reports into it and ends with target.OnUnitLoadingFinished().
    virtual void StartFirmwareLoading(CSDevice& unit, CMultiLoadingTarget& target) = 0;
    // Ends the unit's loading state and makes it forget its target.
    virtual void ResetFirmwareLoading(CSDevice& unit) = 0;
};

// The hardware variant of an AV-over-IP unit: 1 for the "-II" hardware, as
// the identification stores it.
int UnitHardwareVariant(const CSDeviceRecord& unit);

// The model whose firmware a keypad takes, by its type code and model
// variant: type 28 is "ZV-JB8", or "ZV-JB8-2" from variant 1 on; type 31 is
// "ZV-JB8-2" for variant 1 and "ZV-JB8-3" otherwise. The keypad panels name
// the unit by it. The frame's firmware table keeps one image per type code
// for both models of a generation, so an image held for the type code may be
// the other model's; "Update Firmware" loads only an image that names this
// model. Empty for every other type code: there the table's own model check
// of the image is the whole check.
CString KeypadFirmwareModel(int typeCode, int specControl);

// The version text of a firmware record's header (at most its 5 bytes).
CString FirmwareRecordVersion(const FirmwareRecord& record);
