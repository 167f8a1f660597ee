// Constant texts of device links: serial ports, connection kinds, serial
// settings and device categories. The index of a row is the stored value.
#pragma once

constexpr int COM_PORT_COUNT = 30;

extern const char16_t* const ComPortPaths[COM_PORT_COUNT];  // "\\.\COM1" .. "\\.\COM30"
extern const char16_t* const ComPortNames[COM_PORT_COUNT];  // "COM1" .. "COM30"
extern const char16_t* const ConnectionTypeNames[7];
extern const char16_t* const DataBitsCaptions[2];
extern const char16_t* const ParityCaptions[3];
extern const char16_t* const StopBitsNames[3];
extern const char16_t* const BaudRateNames[10];
extern const char16_t* const DataBitsNames[4];
extern const char16_t* const ParityNames[4];
extern const char16_t* const DeviceCategoryNames[15];

// Index of a connection-kind text (case-sensitive, first match), or `fallback`.
int FindConnectionType(const char16_t* text, int fallback);
