// The device models the program knows, indexed by the device type code 0..48.
#pragma once

#include "platform/cstring.h"

constexpr int DEVICE_MODEL_COUNT = 49;

struct DeviceModelRow {
    int typeCode;             // equal to the row's index
    const char16_t* modelName;
    int icon;                 // picture in the image list of device icons
    int selectedIcon;
    int reserved[3];
};

extern const DeviceModelRow DeviceModelTable[DEVICE_MODEL_COUNT];

// Type codes that callers test by number.
enum DeviceTypeCode {
    DEVTYPE_UNKNOWN = 0,
    DEVTYPE_LT650 = 32,
    DEVTYPE_RQ3000 = 34,
    DEVTYPE_NX470ENC = 37,
    DEVTYPE_NX470DEC = 38,
    DEVTYPE_NX5700ENC = 39,
    DEVTYPE_NX5700DEC = 40,
    DEVTYPE_NX370ENC = 41,
    DEVTYPE_NX370DEC = 42,
    DEVTYPE_NX470_SWITCHER = 43,
    DEVTYPE_NX5700_SWITCHER = 44,
    DEVTYPE_RIVADURO = 45,
    DEVTYPE_QMBPSTX = 46,
    DEVTYPE_CAMERA = 47,
    DEVTYPE_NO_DEVICE = 48,
};

// Code of a model name by exact, case-sensitive comparison, first row wins;
// `fallback` when no row matches.
int FindDeviceModelCode(const CString& name, int fallback);
// The row of the model table the first model of that name stands in, or -1
// (the name compared whole, as CString's == does).
int FirstDeviceModelRow(const CString& name);

// Model name of a code; codes outside 0..48 give "unknown".
const char16_t* DeviceModelName(int typeCode);

// The list a type code belongs in: encoders, decoders or project devices.
bool IsEncoderType(int typeCode);  // 37, 39, 41
bool IsDecoderType(int typeCode);  // 38, 40, 42
// An AV-over-IP unit: an encoder or a decoder (37..42).
bool IsAvoipType(int typeCode);
// A unit whose TCP link is opened for each exchange and closed while its
// session idles (29, 30).
bool IsTcpOnDemandType(int typeCode);
