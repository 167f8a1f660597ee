// Display and source drivers of the AV-over-IP switcher systems: their names,
// IR timing codes, RS-232 command bytes and key captions, and the traffic a
// key press turns into.
//
// IR code string: "[carrier]" (Hz), then pairs "mark-space " in microseconds,
// then the end mark "#/". Only some timing codes are carried in this build; a
// key that its driver serves but whose code is not carried reports
// IR_CODE_MISSING, sends nothing, and its log text says so.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/cstring.h"

constexpr int DISPLAY_DRIVER_COUNT = 21;
constexpr int SOURCE_DRIVER_COUNT = 13;
constexpr int SOURCE_KEY_COUNT = 21;
constexpr int SOURCE_CAPTION_COUNT = 6;
constexpr int SERIAL_COMMAND_SIZE = 16;  // length byte + up to 15 bytes

// Display driver indexes the readers test by number.
enum DisplayDriver {
    DISPLAY_DRIVER_IR_EPSON = 5,
    DISPLAY_DRIVER_PJLINK = 6,
    DISPLAY_DRIVER_IR_SAMSUNGPRO = 10,
    DISPLAY_DRIVER_CEC = 20,
};

enum DisplayDriverKind { DRIVER_KIND_NONE, DRIVER_KIND_IR, DRIVER_KIND_PJLINK, DRIVER_KIND_RS232, DRIVER_KIND_CEC };

// The five display keys; the serial tables and the CEC texts follow this order.
enum DisplayKey {
    DISPLAY_KEY_POWER_ON,
    DISPLAY_KEY_POWER_OFF,
    DISPLAY_KEY_MUTE,
    DISPLAY_KEY_VOLUME_UP,
    DISPLAY_KEY_VOLUME_DOWN,
    DISPLAY_KEY_COUNT
};

// The six display IR tables.
enum DisplayIrTable {
    DISPLAY_IR_POWER_ON,
    DISPLAY_IR_POWER_ON_CONTINUATION,
    DISPLAY_IR_POWER_OFF,
    DISPLAY_IR_MUTE,
    DISPLAY_IR_VOLUME_UP,
    DISPLAY_IR_VOLUME_DOWN,
    DISPLAY_IR_TABLE_COUNT
};

// Source keys in the order of their tables.
enum SourceKey {
    SOURCE_KEY_PAGE_UP,
    SOURCE_KEY_PAGE_DOWN,
    SOURCE_KEY_MENU,
    SOURCE_KEY_EXIT,
    SOURCE_KEY_TP_UP,
    SOURCE_KEY_TP_DOWN,
    SOURCE_KEY_TP_LEFT,
    SOURCE_KEY_TP_RIGHT,
    SOURCE_KEY_TP_SELECT,
    SOURCE_KEY_NUM1,
    SOURCE_KEY_NUM9 = SOURCE_KEY_NUM1 + 8,
    SOURCE_KEY_NUMD,  // left of 0
    SOURCE_KEY_NUM0,
    SOURCE_KEY_NUMX,  // right of 0
};

extern const char16_t* const DisplayDriverNames[DISPLAY_DRIVER_COUNT];
extern const char16_t* const DisplayKeyElementNames[DISPLAY_KEY_COUNT];  // "Display_PowerOn", ...
// [DisplayIrTable][driver]; "" where nothing is sent.
extern const char16_t* const DisplayIrCodes[DISPLAY_IR_TABLE_COUNT][DISPLAY_DRIVER_COUNT];
// [DisplayKey][driver]: length byte (0 = none) and the command bytes.
extern const uint8_t DisplaySerialCommands[DISPLAY_KEY_COUNT][DISPLAY_DRIVER_COUNT][SERIAL_COMMAND_SIZE];

extern const char16_t* const SourceDriverNames[SOURCE_DRIVER_COUNT];
extern const char16_t* const SourceKeyElementNames[SOURCE_KEY_COUNT];  // "Source_PageUp", ...
extern const char16_t* const SourceIrCodes[SOURCE_KEY_COUNT][SOURCE_DRIVER_COUNT];
// Captions of the six labelled source keys, [column][driver]; the columns are
// the elements of SourceCaptionElementNames.
extern const char16_t* const SourceCaptionElementNames[SOURCE_CAPTION_COUNT];
extern const char16_t* const SourceKeyCaptions[SOURCE_CAPTION_COUNT][SOURCE_DRIVER_COUNT];

DisplayDriverKind GetDisplayDriverKind(int driver);
// Whether the driver serves the key at all (by IR, RS-232, PJLink or CEC).
bool DisplayDriverServesKey(int driver, int key);
bool SourceDriverServesKey(int driver, int key);
// Carrier in Hz of an IR driver's key; 0 for other drivers.
int DisplayDriverCarrier(int driver, int key);
int SourceDriverCarrier(int driver);

// Key of an element name (exact comparison), or -1.
int FindDisplayKey(const CString& elementName);
int FindSourceKey(const CString& elementName);

enum IrCodeState {
    IR_CODE_NONE,     // the driver does not serve the key: nothing to send
    IR_CODE_READY,    // `code` holds the timing code
    IR_CODE_MISSING,  // served, but the timing code is not carried
};
IrCodeState GetDisplayIrCode(int driver, int table, CString& code);
IrCodeState GetSourceIrCode(int driver, int key, CString& code);

struct IrCodeInfo {
    int carrier = 0;         // 0 when the string has no "[carrier]" (a continuation)
    int pairs = 0;
    bool complete = false;   // ends in "#/"
    int minMark = 0, maxMark = 0, minSpace = 0, maxSpace = 0, lastSpace = 0;
};
// True when the text has the form of an IR code string (or one part of a split code).
bool ParseIrCodeString(const CString& code, IrCodeInfo* info = nullptr);

// One send of a key press: the bytes, then the wait before the next send.
struct IrSendStep {
    std::string bytes;
    int waitMs = 0;
};

struct KeyTraffic {
    IrCodeState state = IR_CODE_NONE;
    std::vector<IrSendStep> steps;  // empty unless READY
    CString logText;                // set when the key has no code to send
};

// What a source key sends to the input's encoder (port 23).
KeyTraffic BuildSourceKeyTraffic(int driver, int key);
// What a display key sends to the output's decoder (port 23). `outputNumber`
// (from 1) is used by the CEC driver, which sends nothing without one. The
// PJLink driver talks to the display itself: see PjLinkPowerCommand.
KeyTraffic BuildDisplayKeyTraffic(int driver, int key, int outputNumber);
// "%1POWR 1\r" or "%1POWR 0\r" for the power keys; null for the others.
const char* PjLinkPowerCommand(int key);
