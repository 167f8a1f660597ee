/*
 * Supplies the fixed texts for serial and other device links, and finds the index of a connection
 * kind from its text. Since positions are the stored values, a new text belongs at the end of its
 * table; inserting or sorting would change the meaning of saved numbers.
 */
#include "common/linkvocab.h"

#include <string_view>

// Index n holds port n + 1, so COM10 is at index 9. Windows needs the device prefix to open ports
// above COM9.
const char16_t* const ComPortPaths[COM_PORT_COUNT] = {
    u"\\\\.\\COM1",
    u"\\\\.\\COM2",
    u"\\\\.\\COM3",
    u"\\\\.\\COM4",
    u"\\\\.\\COM5",
    u"\\\\.\\COM6",
    u"\\\\.\\COM7",
    u"\\\\.\\COM8",
    u"\\\\.\\COM9",
    u"\\\\.\\COM10",
    u"\\\\.\\COM11",
    u"\\\\.\\COM12",
    u"\\\\.\\COM13",
    u"\\\\.\\COM14",
    u"\\\\.\\COM15",
    u"\\\\.\\COM16",
    u"\\\\.\\COM17",
    u"\\\\.\\COM18",
    u"\\\\.\\COM19",
    u"\\\\.\\COM20",
    u"\\\\.\\COM21",
    u"\\\\.\\COM22",
    u"\\\\.\\COM23",
    u"\\\\.\\COM24",
    u"\\\\.\\COM25",
    u"\\\\.\\COM26",
    u"\\\\.\\COM27",
    u"\\\\.\\COM28",
    u"\\\\.\\COM29",
    u"\\\\.\\COM30"};

// Must keep the row order of ComPortPaths, so that one index gives both the name and the path of a
// port.
const char16_t* const ComPortNames[COM_PORT_COUNT] = {
    u"COM1",
    u"COM2",
    u"COM3",
    u"COM4",
    u"COM5",
    u"COM6",
    u"COM7",
    u"COM8",
    u"COM9",
    u"COM10",
    u"COM11",
    u"COM12",
    u"COM13",
    u"COM14",
    u"COM15",
    u"COM16",
    u"COM17",
    u"COM18",
    u"COM19",
    u"COM20",
    u"COM21",
    u"COM22",
    u"COM23",
    u"COM24",
    u"COM25",
    u"COM26",
    u"COM27",
    u"COM28",
    u"COM29",
    u"COM30"};

const char16_t* const ConnectionTypeNames[7] = {u"IR", u"RS232", u"TCP", u"Zigbee", u"Relay", u"Sensor", u"Other"};

// Not interchangeable with DataBitsNames: "8 bits" is index 0 here, while "8" is index 3 there.
const char16_t* const DataBitsCaptions[2] = {u"8 bits", u"7 bits"};
const char16_t* const ParityCaptions[3] = {u"NONE", u"ODD", u"EVEN"};
const char16_t* const StopBitsNames[3] = {u"1", u"1.5", u"2"};
const char16_t* const BaudRateNames[10] = {u"1200",  u"2400",  u"4800",  u"9600",  u"14400",
                                           u"19200", u"28800", u"38400", u"57600", u"115200"};
const char16_t* const DataBitsNames[4] = {u"5", u"6", u"7", u"8"};
const char16_t* const ParityNames[4] = {u"None", u"Odd", u"Even", u"Mark"};

const char16_t* const DeviceCategoryNames[15] = {
    u"Control", u"Display", u"Audio Sys", u"Switcher", u"Video Source", u"Audio Source", u"A/V Source", u"Lights",
    u"Shades",  u"Climate", u"Security",  u"Scene",    u"Automation",   u"Auxiliary",    u"WEB"};

// Compares contents, not pointers: "TCP" gives 2, "tcp" gives the fallback.
int FindConnectionType(const char16_t* text, int fallback)
{
    // A string view cannot be built from a null pointer, so null must leave before the loop.
    if (!text)
        return fallback;
    for (int i = 0; i < 7; ++i)
        if (std::u16string_view(ConnectionTypeNames[i]) == text)
            return i;
    return fallback;
}
