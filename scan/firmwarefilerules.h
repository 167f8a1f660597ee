// Which main firmware files the firmware prompts accept for a unit: the file
// dialog's title, the model named when a file does not fit, and the accepted
// beginnings of the file name.
#pragma once

#include <vector>

#include "platform/cstring.h"

struct FirmwareFileRule {
    CString title;                  // "Select ZV-NX470ENC Main Firmware"
    CString model;                  // "ZV-NX470ENC", as the wrong-file message names it
    std::vector<CString> prefixes;  // case counts
};

// The rule for a unit by its type code (39, 40 ZV-NX5700; 41, 42 ZV-NX370;
// any other ZV-NX470; 38, 40, 42 decoders). `variantAware` is the prompt for
// units that may be of the "-II" hardware, which then takes hardwareVariant 1
// for ZV-NX5700 and ZV-NX470.
FirmwareFileRule GetFirmwareFileRule(int deviceType, int hardwareVariant, bool variantAware);

// True when the file name (without folder) begins with one of the rule's
// beginnings and ends in ".zvf" or ".ZVF".
bool IsAcceptedFirmwareFileName(const CString& fileName, const FirmwareFileRule& rule);

// "Wrong file selected! Please select <model> Main Firmware file."
CString WrongFirmwareFileText(const FirmwareFileRule& rule);
