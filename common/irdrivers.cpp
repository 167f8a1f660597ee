/*
 * Turns a driver number and a key into the byte strings to send, with the wait after each. The
 * served-key masks decide first whether a press means anything for the driver; its kind then
 * selects an IR timing code, a serial command or a CEC text, and the Build functions wrap the
 * result into ordered steps. Nothing is sent here: the caller sends the steps in order and keeps
 * the waits. The tables are constant and parallel, indexed by the same driver and key numbers, so
 * a new driver or key needs a matching change in the tables, masks and kind ranges.
 */
#include "common/irdrivers.h"

#include <algorithm>

#include "platform/format.h"

namespace {

// The timing codes at hand; every other served entry is left empty (IR_CODE_MISSING).
const char16_t kLgPowerOn[] =
    u"[38028]9019-4522 552-552 552-552 552-1682 552-552 552-552 552-552 552-552 552-552 552-1682 552-1682 "
    u"552-552 552-1682 552-1682 552-1682 552-1682 552-1682 552-552 552-552 552-1682 552-552 552-552 552-552 "
    u"552-1682 552-1682 552-1682 552-1682 552-552 552-1682 552-1682 552-1682 552-552 552-552 552-43992 "
    u"9019-2261 552-65535 #/";
const char16_t kSonyPowerOn[] =
    u"[40244]2385-596 596-596 1192-596 1192-596 1192-596 596-596 1192-596 596-596 1192-596 596-596 596-596 "
    u"596-596 596-64000 2385-596 596-596 1192-596 1192-596 1192-596 596-596 1192-596 596-596 1192-596 "
    u"596-596 596-596 596-596 596-65535 #/";
const char16_t kDirecTvPageUp[] =
    u"[38028]5966-1172 1172-1172 573-573 573-573 573-573 1172-1172 573-1172 1172-573 1172-573 573-29780 "
    u"2970-1172 1172-1172 573-573 573-573 573-573 1172-1172 573-1172 1172-573 1172-573 573-65535 #/";

// These short names keep the table rows readable and are undefined after the last table, so that
// they cannot replace identifiers further down.
#define E u""
#define CEC u"CEC"

// Indexed by driver, with 0 for those that are not IR. DisplayDriverCarrier overrides the value
// for the power keys of drivers 2 and 10.
const int kDisplayCarrier[DISPLAY_DRIVER_COUNT] = {
    0, 38028, 38028, 40244, 38028, 38028, 0, 36682, 38028, 36000, 38028, 38028, 38028, 0, 0, 0, 0, 0, 0, 0, 0};
const int kSourceCarrier[SOURCE_DRIVER_COUNT] = {0,     38028, 38028, 57571, 57571, 38028, 36044,
                                                 37683, 39857, 57153, 38160, 38380, 55658};

// The key must be from 0 to 31, since a shift outside the width of unsigned is undefined. Callers
// pass constants or check the range first.
unsigned Bit(int key)
{
    return 1u << key;
}

// Keys each source driver serves, as bit masks over SourceKey.
unsigned SourceServedMask(int driver)
{
    // With 21 keys this sets bits 0 to 20.
    const unsigned all = (1u << SOURCE_KEY_COUNT) - 1;
    const unsigned pad = Bit(SOURCE_KEY_TP_UP) | Bit(SOURCE_KEY_TP_DOWN) | Bit(SOURCE_KEY_TP_LEFT) |
                         Bit(SOURCE_KEY_TP_RIGHT) | Bit(SOURCE_KEY_TP_SELECT);
    switch (driver) {
    case 1: case 3: case 5: case 9: case 10: case 12:
        return all;
    case 2: case 4: case 6:
        return all & ~(Bit(SOURCE_KEY_NUMD) | Bit(SOURCE_KEY_NUMX));
    case 7:
        // Driver 7 serves seven keys in all: these two and the five of the pad.
        return Bit(SOURCE_KEY_PAGE_UP) | Bit(SOURCE_KEY_MENU) | pad;
    case 8:
        return Bit(SOURCE_KEY_PAGE_UP) | Bit(SOURCE_KEY_MENU) | Bit(SOURCE_KEY_EXIT) | pad;
    case 11:
        return all & ~Bit(SOURCE_KEY_NUMD);
    default:
        return 0;
    }
}

// Keys each display driver serves, as bit masks over DisplayKey.
unsigned DisplayServedMask(int driver)
{
    const unsigned all = (1u << DISPLAY_KEY_COUNT) - 1;
    const unsigned power = Bit(DISPLAY_KEY_POWER_ON) | Bit(DISPLAY_KEY_POWER_OFF);
    const unsigned noMute = all & ~Bit(DISPLAY_KEY_MUTE);
    switch (driver) {
    case 1: case 2: case 3: case 4: case 7: case 8: case 9: case 10: case 11: case 12:
    case 14: case 15: case 20:
        return all;
    // Driver 6 is the PJLink one: its power keys count as served here, though their text comes
    // from PjLinkPowerCommand and not from a table.
    case 5: case 6: case 16: case 17:
        return power;
    // These serial drivers have no mute command in DisplaySerialCommands; mask and table must
    // agree, or a served key would send nothing.
    case 13: case 18: case 19:
        return noMute;
    default:
        return 0;
    }
}

// Both power-on tables belong to one key, because a split code is still a single key press. The -1
// for an unknown table lets GetDisplayIrCode refuse it before indexing.
int KeyOfTable(int table)
{
    switch (table) {
    case DISPLAY_IR_POWER_ON:
    case DISPLAY_IR_POWER_ON_CONTINUATION: return DISPLAY_KEY_POWER_ON;
    case DISPLAY_IR_POWER_OFF: return DISPLAY_KEY_POWER_OFF;
    case DISPLAY_IR_MUTE: return DISPLAY_KEY_MUTE;
    case DISPLAY_IR_VOLUME_UP: return DISPLAY_KEY_VOLUME_UP;
    case DISPLAY_IR_VOLUME_DOWN: return DISPLAY_KEY_VOLUME_DOWN;
    default: return -1;
    }
}

// In DisplayKey order. The output number is padded to four digits: power on for output 7 becomes
// "SPO 0007 TV ON" and a line end.
const char* const kCecTexts[DISPLAY_KEY_COUNT] = {
    "SPO %04d TV ON\r\n", "SPO %04d TV OFF\r\n", "SPO %04d AM T\r\n", "SPO %04d AV U\r\n", "SPO %04d AV D\r\n"};

const char kOpenSequence[] = "\rSEQNFFFFFFFFFFFF\r";
const char kCloseSequence[] = "\rDVROUDSCUCMARDTA\r";
// An IR code string brings its own "#/" end mark, so only this prefix is added to it. A serial
// command has no end mark in its table and gets one when the traffic is built.
const char kIrPrefix[] = "/#IRN01*";
const char kSerialPrefix[] = "/#RSS96N02*";

// Keeps only the low byte of each character, which loses nothing for the ASCII digits and signs of
// a timing code but would damage other text.
std::string Narrow(const CString& text)
{
    std::string out;
    for (char16_t c : text.view())
        out += static_cast<char>(c);
    return out;
}

CString MissingText(const CString& element, const CString& driver)
{
    return CString::Formatted(u"No IR code for \"%s\" of \"%s\" is available; nothing sent.", element, driver);
}

}  // namespace

// GetDisplayDriverKind relies on this order: 1 to 12 are IR except for 6, 13 to 19 are serial and
// 20 is CEC.
const char16_t* const DisplayDriverNames[DISPLAY_DRIVER_COUNT] = {
    u"  ",           u"IR LG",       u"IR Samsung",    u"IR Sony",         u"IR Vizio",      u"IR Epson",
    u"IP PJ Link",   u"IR Panasonic", u"IR Sharp",     u"IR PhilipsPro",   u"IR SamsungPro", u"IR Hitachi",
    u"IR Hisense Roku", u"RS LG",     u"RS Samsung",   u"RS Sony",         u"RS Epson",      u"RS Sharp",
    u"RS PhilipsPro", u"RS SamsungPro", u"CEC control",
};

// FindDisplayKey returns the position in this list as the key, so it must follow DisplayKey.
const char16_t* const DisplayKeyElementNames[DISPLAY_KEY_COUNT] = {
    u"Display_PowerOn", u"Display_PowerOff", u"Display_VolumeMute", u"Display_VolumePlus", u"Display_VolumeMinus"};

// Rows 0, 6 and 13 to 19 stay empty; row 20 names CEC, which sends no table entry.
const char16_t* const DisplayIrCodes[DISPLAY_IR_TABLE_COUNT][DISPLAY_DRIVER_COUNT] = {
    // power on
    {E, kLgPowerOn, E, kSonyPowerOn, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E, CEC},
    // power-on continuation (driver 10 only)
    {E, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E},
    // power off
    {E, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E, CEC},
    // mute
    {E, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E, CEC},
    // volume up
    {E, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E, CEC},
    // volume down
    {E, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E, CEC},
};

// The first byte counts the command bytes after it and does not count itself: 7 means that the
// next seven are sent. An explicit length is needed because commands contain zero bytes, which
// could not be told from the zero fill at the end of a row.
const uint8_t DisplaySerialCommands[DISPLAY_KEY_COUNT][DISPLAY_DRIVER_COUNT][SERIAL_COMMAND_SIZE] = {
    // power on
    {{}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {},
     {7, 0x6B, 0x61, 0x20, 0x31, 0x20, 0x31, 0x0D},
     {7, 0x08, 0x22, 0x00, 0x00, 0x00, 0x02, 0xD4},
     {6, 0x8C, 0x00, 0x00, 0x02, 0x01, 0x8F},
     {7, 0x50, 0x57, 0x52, 0x20, 0x4F, 0x4E, 0x0D},
     {9, 0x50, 0x4F, 0x57, 0x52, 0x30, 0x30, 0x30, 0x31, 0x0D},
     {6, 0x06, 0x01, 0x00, 0x18, 0x02, 0x1D},
     {6, 0xAA, 0x11, 0xFE, 0x01, 0x01, 0x11},
     {}},
    // power off
    {{}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {},
     {7, 0x6B, 0x61, 0x20, 0x31, 0x20, 0x30, 0x0D},
     {7, 0x08, 0x22, 0x00, 0x00, 0x00, 0x01, 0xD5},
     {6, 0x8C, 0x00, 0x00, 0x02, 0x00, 0x8E},
     {8, 0x50, 0x57, 0x52, 0x20, 0x4F, 0x46, 0x46, 0x0D},
     {9, 0x50, 0x4F, 0x57, 0x52, 0x30, 0x30, 0x30, 0x30, 0x0D},
     {6, 0x06, 0x01, 0x00, 0x18, 0x01, 0x1E},
     {6, 0xAA, 0x11, 0xFE, 0x01, 0x00, 0x10},
     {}},
    // mute
    {{}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {},
     {},
     {7, 0x08, 0x22, 0x02, 0x00, 0x00, 0x00, 0xD4},
     {6, 0x8C, 0x00, 0x06, 0x02, 0x00, 0x94},
     {}, {}, {}, {}, {}},
    // volume up
    {{}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {},
     {9, 0x6D, 0x63, 0x20, 0x30, 0x31, 0x20, 0x30, 0x32, 0x0D},
     {7, 0x08, 0x22, 0x01, 0x00, 0x01, 0x00, 0xD4},
     {7, 0x8C, 0x00, 0x05, 0x03, 0x00, 0x00, 0x94},
     {}, {},
     {7, 0x07, 0x01, 0x00, 0x41, 0x01, 0x01, 0x47},
     {6, 0xAA, 0x62, 0xFE, 0x01, 0x00, 0x61},
     {}},
    // volume down
    {{}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {},
     {9, 0x6D, 0x63, 0x20, 0x30, 0x31, 0x20, 0x30, 0x33, 0x0D},
     {7, 0x08, 0x22, 0x01, 0x00, 0x02, 0x00, 0xD3},
     {7, 0x8C, 0x00, 0x05, 0x03, 0x00, 0x01, 0x95},
     {}, {},
     {7, 0x07, 0x01, 0x00, 0x41, 0x00, 0x00, 0x47},
     {6, 0xAA, 0x62, 0xFE, 0x01, 0x01, 0x62},
     {}},
};

const char16_t* const SourceDriverNames[SOURCE_DRIVER_COUNT] = {
    u"  ",          u"IR DirecTV",      u"IR Comcast Xfinity", u"IR Cisco HD Explorer", u"IR Arris DCX",
    u"IR Motorola QIP", u"IR Sky Q",    u"IR AppleTV",         u"IR Roku",              u"IR Dish VIP",
    u"IR Cisco DTA", u"IR Arris VMS",   u"IR Videotron",
};

// In SourceKey order, where Source_NumD is 18, Source_Num0 is 19 and Source_NumX is 20: the zero
// does not directly follow the nine.
const char16_t* const SourceKeyElementNames[SOURCE_KEY_COUNT] = {
    u"Source_PageUp",  u"Source_PageDown", u"Source_Menu",     u"Source_Exit",     u"Source_TP_Up",
    u"Source_TP_Down", u"Source_TP_Left",  u"Source_TP_Right", u"Source_TP_Select", u"Source_Num1",
    u"Source_Num2",    u"Source_Num3",     u"Source_Num4",     u"Source_Num5",     u"Source_Num6",
    u"Source_Num7",    u"Source_Num8",     u"Source_Num9",     u"Source_NumD",     u"Source_Num0",
    u"Source_NumX",
};

#define EMPTY_SOURCE_ROW {E, E, E, E, E, E, E, E, E, E, E, E, E}
// The key comes first and the driver second. Each row needs one entry per driver, so the row macro
// must grow when a driver is added.
const char16_t* const SourceIrCodes[SOURCE_KEY_COUNT][SOURCE_DRIVER_COUNT] = {
    {E, kDirecTvPageUp, E, E, E, E, E, E, E, E, E, E, E},
    EMPTY_SOURCE_ROW, EMPTY_SOURCE_ROW, EMPTY_SOURCE_ROW, EMPTY_SOURCE_ROW, EMPTY_SOURCE_ROW, EMPTY_SOURCE_ROW,
    EMPTY_SOURCE_ROW, EMPTY_SOURCE_ROW, EMPTY_SOURCE_ROW, EMPTY_SOURCE_ROW, EMPTY_SOURCE_ROW, EMPTY_SOURCE_ROW,
    EMPTY_SOURCE_ROW, EMPTY_SOURCE_ROW, EMPTY_SOURCE_ROW, EMPTY_SOURCE_ROW, EMPTY_SOURCE_ROW, EMPTY_SOURCE_ROW,
    EMPTY_SOURCE_ROW, EMPTY_SOURCE_ROW,
};
#undef EMPTY_SOURCE_ROW
#undef E
#undef CEC

// These positions are caption columns, not SourceKey values: Source_NumD is column 4 here but key
// 18 elsewhere.
const char16_t* const SourceCaptionElementNames[SOURCE_CAPTION_COUNT] = {
    u"Source_PageUp", u"Source_PageDown", u"Source_Menu", u"Source_Exit", u"Source_NumD", u"Source_NumX"};

// A blank caption does not mean that the key is unserved: drivers 7 and 8 serve Source_PageUp and
// have a blank for it. Ask SourceDriverServesKey instead.
const char16_t* const SourceKeyCaptions[SOURCE_CAPTION_COUNT][SOURCE_DRIVER_COUNT] = {
    // "Source_PageUp"
    {u" ", u"Pg/Ch +", u"Page +", u"Page +", u"Page +", u"Page +", u"Ch +", u" ", u" ", u"Page +", u"Pg/Ch +",
     u"Ch +", u"Ch +"},
    // "Source_PageDown"
    {u" ", u"Pg/Ch -", u"Page -", u"Page -", u"Page -", u"Page -", u"Ch -", u" ", u" ", u"Page -", u"Pg/Ch -",
     u"Ch -", u"Ch -"},
    // "Source_Menu"
    {u" ", u"Guide", u"Guide", u"Guide", u"Guide", u"Guide", u"Home", u"Menu", u"Home", u"Guide", u"Guide",
     u"Guide", u"Guide"},
    // "Source_Exit"
    {u" ", u"Exit", u"Exit", u"Exit", u"Exit", u"Exit", u"Exit", u" ", u" ", u"Exit", u"Exit", u"Exit", u"Exit"},
    // "Source_NumD"
    {u"  ", u"-", u" ", u"*", u" ", u"*", u" ", u" ", u" ", u"*", u"Last", u" ", u"Last"},
    // "Source_NumX"
    {u"  ", u"Enter", u" ", u"#", u" ", u"#", u" ", u" ", u" ", u"#", u"Enter", u"Enter", u"Enter"},
};

// Any number outside 1 to 20 gives DRIVER_KIND_NONE, so other functions use the kind as their
// range check before indexing by driver.
DisplayDriverKind GetDisplayDriverKind(int driver)
{
    if (driver >= 1 && driver <= 12)
        return driver == DISPLAY_DRIVER_PJLINK ? DRIVER_KIND_PJLINK : DRIVER_KIND_IR;
    if (driver >= 13 && driver <= 19)
        return DRIVER_KIND_RS232;
    if (driver == DISPLAY_DRIVER_CEC)
        return DRIVER_KIND_CEC;
    return DRIVER_KIND_NONE;
}

bool DisplayDriverServesKey(int driver, int key)
{
    // The key is checked before Bit shifts by it. The driver needs no check, because an unknown
    // one has an empty mask.
    if (key < 0 || key >= DISPLAY_KEY_COUNT)
        return false;
    return (DisplayServedMask(driver) & Bit(key)) != 0;
}

bool SourceDriverServesKey(int driver, int key)
{
    if (key < 0 || key >= SOURCE_KEY_COUNT)
        return false;
    return (SourceServedMask(driver) & Bit(key)) != 0;
}

int DisplayDriverCarrier(int driver, int key)
{
    // Also keeps an out-of-range driver away from the array below. The key is not checked against
    // the served mask, so an unserved key of an IR driver still gets a carrier.
    if (GetDisplayDriverKind(driver) != DRIVER_KIND_IR)
        return 0;
    const bool power = key == DISPLAY_KEY_POWER_ON || key == DISPLAY_KEY_POWER_OFF;
    // Drivers 2 and 10 use another carrier for power: driver 2 gives 38380 for power on and 38028
    // for mute.
    if (power && (driver == 2 || driver == DISPLAY_DRIVER_IR_SAMSUNGPRO))
        return 38380;
    return kDisplayCarrier[driver];
}

int SourceDriverCarrier(int driver)
{
    return (driver >= 0 && driver < SOURCE_DRIVER_COUNT) ? kSourceCarrier[driver] : 0;
}

int FindDisplayKey(const CString& elementName)
{
    // An unknown name gives -1, which DisplayDriverServesKey refuses, so the result can be passed
    // on unchecked.
    for (int k = 0; k < DISPLAY_KEY_COUNT; ++k)
        if (elementName == DisplayKeyElementNames[k])
            return k;
    return -1;
}

int FindSourceKey(const CString& elementName)
{
    for (int k = 0; k < SOURCE_KEY_COUNT; ++k)
        if (elementName == SourceKeyElementNames[k])
            return k;
    return -1;
}

IrCodeState GetDisplayIrCode(int driver, int table, CString& code)
{
    // Cleared first so that a refused request does not leave the text of an earlier call in code.
    code.Empty();
    const int key = KeyOfTable(table);
    // Once this passes, both table and driver are valid indexes for DisplayIrCodes.
    if (key < 0 || GetDisplayDriverKind(driver) != DRIVER_KIND_IR || !DisplayDriverServesKey(driver, key))
        return IR_CODE_NONE;
    // Only driver 10 splits its power-on code. Without this test another IR driver would report
    // its absent second part as missing, and BuildDisplayKeyTraffic would then drop the whole
    // press.
    if (table == DISPLAY_IR_POWER_ON_CONTINUATION && driver != DISPLAY_DRIVER_IR_SAMSUNGPRO)
        return IR_CODE_NONE;
    code = DisplayIrCodes[table][driver];
    return code.IsEmpty() ? IR_CODE_MISSING : IR_CODE_READY;
}

IrCodeState GetSourceIrCode(int driver, int key, CString& code)
{
    code.Empty();
    // Covers both indexes: a bad key is refused by range and a bad driver by its empty mask.
    if (!SourceDriverServesKey(driver, key))
        return IR_CODE_NONE;
    code = SourceIrCodes[key][driver];
    return code.IsEmpty() ? IR_CODE_MISSING : IR_CODE_READY;
}

// Reads the text once from left to right into a local result, so info is untouched on failure and
// may be null when only the form matters. "[38028]9019-4522 552-65535 #/" gives carrier 38028, two
// pairs, marks from 552 to 9019, a last space of 65535 and complete set.
bool ParseIrCodeString(const CString& code, IrCodeInfo* info)
{
    IrCodeInfo r;
    const std::u16string_view s = code.view();
    size_t i = 0;
    // Reads at most nine digits, which fit an int; a tenth makes it fail, as does having no digit
    // at all. It moves i even when it fails, so callers give up at once.
    auto number = [&](int& out) {
        size_t start = i;
        long long v = 0;
        while (i < s.size() && s[i] >= u'0' && s[i] <= u'9' && i - start < 9)
            v = v * 10 + (s[i++] - u'0');
        out = static_cast<int>(v);
        return i > start && !(i < s.size() && s[i] >= u'0' && s[i] <= u'9');
    };
    if (i < s.size() && s[i] == u'[') {
        ++i;
        // The number must be read before s[i] is tested, as it moves i to the bracket. Carrier 0
        // is refused because 0 in IrCodeInfo means that none was given.
        if (!number(r.carrier) || r.carrier == 0 || i >= s.size() || s[i] != u']')
            return false;
        ++i;
    }
    // Each turn takes one pair with its trailing space, which is required after the last pair too:
    // "552-65535#/" is refused.
    while (i < s.size() && s[i] != u'#') {
        int mark = 0, space = 0;
        if (!number(mark) || i >= s.size() || s[i] != u'-')
            return false;
        ++i;
        if (!number(space) || i >= s.size() || s[i] != u' ')
            return false;
        ++i;
        // The first pair sets the limits; starting from the default 0, the minimums would stay 0.
        if (r.pairs == 0) {
            r.minMark = r.maxMark = mark;
            r.minSpace = r.maxSpace = space;
        }
        r.minMark = std::min(r.minMark, mark);
        r.maxMark = std::max(r.maxMark, mark);
        r.minSpace = std::min(r.minSpace, space);
        r.maxSpace = std::max(r.maxSpace, space);
        r.lastSpace = space;
        ++r.pairs;
    }
    // The loop ends at "#" or at the end of the text. After "#" nothing but the exact end mark may
    // follow; a text that just ends is accepted with complete false, as the first part of a split
    // code.
    if (i < s.size()) {
        if (s.substr(i) != u"#/")
            return false;
        r.complete = true;
    }
    // A carrier or an end mark alone, as in "[38028]#/", is no code.
    if (r.pairs == 0)
        return false;
    if (info)
        *info = r;
    return true;
}

KeyTraffic BuildSourceKeyTraffic(int driver, int key)
{
    KeyTraffic t;
    CString code;
    t.state = GetSourceIrCode(driver, key, code);
    // A missing code implies a served key, so both name lookups are in range. An unserved key
    // returns with no log text.
    if (t.state == IR_CODE_MISSING)
        t.logText = MissingText(SourceKeyElementNames[key], SourceDriverNames[driver]);
    if (t.state != IR_CODE_READY)
        return t;
    t.steps = {{kOpenSequence, 50}, {kIrPrefix + Narrow(code), 50}, {kCloseSequence, 50}};
    return t;
}

KeyTraffic BuildDisplayKeyTraffic(int driver, int key, int outputNumber)
{
    KeyTraffic t;
    // Returns the default result: IR_CODE_NONE, no steps and no log text.
    if (!DisplayDriverServesKey(driver, key))
        return t;
    switch (GetDisplayDriverKind(driver)) {
    case DRIVER_KIND_IR: {
        // Translates key to table, because the numbers differ after power on: the continuation
        // table sits between, so power off is key 1 but table 2.
        static const int tables[DISPLAY_KEY_COUNT] = {DISPLAY_IR_POWER_ON, DISPLAY_IR_POWER_OFF, DISPLAY_IR_MUTE,
                                                      DISPLAY_IR_VOLUME_UP, DISPLAY_IR_VOLUME_DOWN};
        CString code, rest;
        t.state = GetDisplayIrCode(driver, tables[key], code);
        IrCodeState restState = IR_CODE_NONE;
        if (key == DISPLAY_KEY_POWER_ON)
            restState = GetDisplayIrCode(driver, DISPLAY_IR_POWER_ON_CONTINUATION, rest);
        // Half of a split code is no code: send both parts or nothing.
        if (restState == IR_CODE_MISSING)
            t.state = IR_CODE_MISSING;
        if (t.state == IR_CODE_MISSING) {
            t.logText = MissingText(DisplayKeyElementNames[key], DisplayDriverNames[driver]);
            return t;
        }
        if (t.state != IR_CODE_READY)
            return t;
        t.steps.push_back({kOpenSequence, 50});
        // Only the first part carries the prefix. The second follows bare after 50 ms as the rest
        // of the same code, and a longer wait of 300 ms comes before the closing sequence.
        if (restState == IR_CODE_READY) {
            t.steps.push_back({kIrPrefix + Narrow(code), 50});
            t.steps.push_back({Narrow(rest), 250 + 50});
        } else {
            t.steps.push_back({kIrPrefix + Narrow(code), 50});
        }
        t.steps.push_back({kCloseSequence, 50});
        return t;
    }
    case DRIVER_KIND_RS232: {
        const uint8_t* row = DisplaySerialCommands[key][driver];
        const int n = row[0];
        // A row holds 16 bytes with its length byte, so 15 is the longest command; any other count
        // sends nothing and leaves the state at IR_CODE_NONE.
        if (n == 0 || n >= SERIAL_COMMAND_SIZE)
            return t;
        std::string bytes = kSerialPrefix;
        // Appended by count, since a zero byte inside the command would end a plain C string copy.
        bytes.append(reinterpret_cast<const char*>(row + 1), static_cast<size_t>(n));
        bytes += "#/";
        t.state = IR_CODE_READY;
        t.steps = {{kOpenSequence, 50}, {bytes, 50}, {kCloseSequence, 50}};
        return t;
    }
    case DRIVER_KIND_CEC:
        // Outputs count from 1. Without one the result stays IR_CODE_NONE with no log text,
        // although the driver serves the key.
        if (outputNumber <= 0)
            return t;
        t.state = IR_CODE_READY;
        // A CEC text goes out as a single step, without the opening and closing sequences of the
        // other kinds.
        t.steps = {{platform::FormatA(kCecTexts[key], outputNumber), 50}};
        return t;
    // The PJLink driver ends here with IR_CODE_NONE even for its power keys, so callers must check
    // the kind and use PjLinkPowerCommand for it.
    default:
        return t;
    }
}

// Takes no driver, so the caller makes sure that the kind is DRIVER_KIND_PJLINK. The result is a
// string literal and must not be freed.
const char* PjLinkPowerCommand(int key)
{
    if (key == DISPLAY_KEY_POWER_ON)
        return "%1POWR 1\r";
    if (key == DISPLAY_KEY_POWER_OFF)
        return "%1POWR 0\r";
    return nullptr;
}
