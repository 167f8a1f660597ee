// The console operations of the controller link: one row per operation index
// (0..155) gives its word and how its text is built: a prefix, up to two
// parameter parts and an ending. DeviceController::BuildCommandText walks the
// row; nothing else knows the forms.
//
// Two families share the table: API operations, a parenthesised word with an
// optional parameter part, "(ReadRS<2>)", and ASCII commands, a word, its
// parameter part and a carriage return, "SPI01ARN\r".
#pragma once

#include <cstdint>

#include "platform/cstring.h"

inline constexpr int MC_OPERATION_COUNT = 156;

// Operation indexes that other code names.
enum McOperation : int {
    MC_OP_OPEN = 0,
    MC_OP_READ_DN = 1,
    MC_OP_READ_UN = 2,
    MC_OP_READ_BV = 3,
    MC_OP_READ_AV = 4,
    MC_OP_READ_RD = 6,
    MC_OP_GETRTC = 7,
    MC_OP_DOWN_FW = 8,
    MC_OP_JUMP_AP = 9,
    MC_OP_SAVE_AV = 10,
    MC_OP_SAVE_RD = 11,
    MC_OP_JUMP_BP = 12,
    MC_OP_READ_MC = 13,
    MC_OP_READ_IP = 14,
    MC_OP_READ_SM = 15,
    MC_OP_READ_DG = 16,
    MC_OP_READ_PT = 17,
    MC_OP_SAVE_MC = 18,
    MC_OP_SAVE_IP = 19,
    MC_OP_SAVE_SM = 20,
    MC_OP_SAVE_DG = 21,
    MC_OP_SAVE_PT = 22,
    MC_OP_APP_NET = 23,
    MC_OP_SPCETIPA = 24,
    MC_OP_SPCETIPB = 25,
    MC_OP_SPAETIPA = 27,
    MC_OP_SPAETIPM = 28,
    MC_OP_SPAETIPR = 29,
    MC_OP_SPAETIPB = 30,
    MC_OP_SPCSID = 32,
    MC_OP_SAVE_UN = 33,
    MC_OP_READ_RC = 35,
    MC_OP_SAVE_RC = 42,
    MC_OP_READ_RSO = 54,
    MC_OP_SAVE_RSO = 55,
    MC_OP_READ_ASV = 56,
    MC_OP_READ_ASA = 58,
    MC_OP_READ_TSM = 60,
    MC_OP_READ_SSM = 62,
    MC_OP_READ_L1 = 67,
    MC_OP_READ_IS = 69,
    MC_OP_READ_ND = 70,
    MC_OP_SAVE_ND = 71,
    MC_OP_SETDATE = 72,
    MC_OP_SAVE_DC = 73,
    MC_OP_READ_DC = 74,
    MC_OP_SAVE_PM = 75,
    MC_OP_READ_PM = 76,
    MC_OP_SAVE_PC = 77,
    MC_OP_READ_PC = 78,
    MC_OP_SAVE_AP = 79,
    MC_OP_READ_AP = 80,
    MC_OP_SAVE_GN1 = 81,
    MC_OP_READ_GN1 = 82,
    MC_OP_SAVE_GN0 = 83,
    MC_OP_READ_GN0 = 84,
    MC_OP_SAVE_RS = 85,
    MC_OP_READ_RS = 86,
    MC_OP_READ_SA = 87,
    MC_OP_SAVE_SA = 88,
    MC_OP_READ_NI = 89,
    MC_OP_READ_NO = 91,
    MC_OP_READ_EX = 93,
    MC_OP_STA = 95,
    MC_OP_SPI_NAME = 96,
    MC_OP_SPI_A_NAME = 97,
    MC_OP_SPI_P_NAME = 98,
    MC_OP_SPO_NAME = 99,
    MC_OP_SPCNI = 112,
    MC_OP_SPCNO = 113,
    MC_OP_SPCEX = 114,
    MC_OP_SPB_CONTROL_MODE = 115,
    MC_OP_SPB_PORT_MODE = 116,
    MC_OP_SPB_RSO = 117,
    MC_OP_SPB_AP = 118,
    MC_OP_SPB_GN1 = 119,
    MC_OP_SPB_GN0 = 120,
    MC_OP_SPB_SPEED = 121,
    MC_OP_SPB_LENGTH = 122,
    MC_OP_SPB_PARITY = 123,
    MC_OP_SPB_STOP = 124,
    MC_OP_SPB_IRS = 125,
    MC_OP_SPCE = 126,
    MC_OP_SPCD = 127,
    MC_OP_SPAETMAC_GET = 133,
    MC_OP_SPAETMAC = 134,
    MC_OP_SPARST = 135,
    MC_OP_SPCWN = 136,
    MC_OP_SPCRN = 137,
    MC_OP_SPCETIPC = 139,
    MC_OP_SPCETIPP = 140,
    MC_OP_SPCETIPM = 141,
    MC_OP_SPCETIPR = 142,
    MC_OP_GLRESET = 143,
    MC_OP_SPCDF = 144,
    MC_OP_SPCRST = 145,
    MC_OP_SPO_VIDEO_MUTE = 147,
    MC_OP_STAA = 148,
    MC_OP_PROBE = 150,
    MC_OP_SPM = 152,
    MC_OP_SRP = 153,
    MC_OP_SRP_SECOND_FORM = 154,
    MC_OP_AUDIO_FORMAT = 155,
};

// Before the word.
enum class OpPrefix : uint8_t {
    Open,   // the whole text comes from OpenWordTable
    Paren,  // "("
    Ascii,  // "A%02d" of a type-11 device's unit address above 0, else nothing
    Cr,     // "\r"
};

// First parameter part.
enum class OpFirst : uint8_t {
    None,
    Three,      // "<3>"
    GnFirst,    // "<%d,1>" of P
    GnSecond,   // "<%d,0>" of P
    Param,      // "<%d>" of P
    RcValue,    // "<%d>" of RC
    AvText,     // "<" AV text ">"
    RdText,     // "<" RD text ">"
    Bracket,    // "[%d]" of P
};

// Second parameter part.
enum class OpSecond : uint8_t {
    None,
    SystemId,        // "%d"
    UnitName,        // "<" name cut or padded to 8 or 16 ">"
    SetTime,         // FormatSetTime
    RsoOfPort,       // "<%d>" of port P's RSO value, truncated
    MacHex,          // "<" MacToHex12 ">"
    MacColons,       // FormatMac of the MAC
    SecondMacColons, // FormatMac of the second MAC
    Get,             // "GET"
    IpHex,           // "<" IpTextToHex ">" of the IP address
    MaskHex,
    GatewayHex,
    PortHex,         // "<%02X%02X>" of the decimal port text, low byte first
    NdValue,         // "<%d>"
    SaValue,
    NiValue,
    NoValue,
    ExValue,
    DcValue,
    PmOfPort,        // "<%d,%d>" of P and port P's PM value
    PcValue,         // "<3,%d>"
    ApOfPort,        // "<%d,%d>" of P and the AP value (P 0: the device's own)
    GnFirstOfPort,   // "<%d,1,%d>"
    GnSecondOfPort,  // "<%d,0,%d>"
    SerialOfPort,    // "<%d,%d,%d,%d,%d>"
    Ip3,             // FormatIp3Digit of the IP address
    Mask3,
    Gateway3,
    Port3,
    Two,             // "2"
    VideoIp3,
    VideoMask3,
    VideoGateway3,
    SpbControlMode,  // "%01dCM%01d" (port 1 with "\rSPCMMS1" / "\rSPCMMS0")
    SpbPortMode,     // "%01dPC%01d"
    SpbRso,          // "%01dOSL%01d"
    SpbAp,           // "%01dTCP%04d"
    SpbGnFirst,      // "%01dOGD%04d"
    SpbGnSecond,     // "%01dIGD%04d"
    SpbSpeed,        // "%01dRSB%01d" of the speed's position in the speed table
    SpbLength,       // "%01dRSL%01d"
    SpbParity,       // "%01dRSP%01d"
    SpbStop,         // "%01dRSS%01d"
    SpbIrs,          // "%01dIRS%01d"
    AudioFormatGet,  // "D0AFGET" for decoders, else "E0AFGET"
};

// After the parameter parts.
enum class OpEnding : uint8_t {
    None,
    CloseParen,      // ")" (and the sleep text after a wake on this tick)
    Cr,              // "\r"
    UnitName16,      // the first 16 characters of the name, "\r"
    SystemId2,       // "%02d\r"
    NameRead,        // "%02dRN\r" of P1
    ANameRead,       // "%02dARN\r"
    PNameRead,       // "%02dPRN\r"
    Preview,         // "%04dPRV\r" of P
    InputAs,         // "%02dAS%d\r"
    InputEdid,       // "%02dD%02d\r" / "%02dH%02d\r"
    InputAa,         // "%02dAA%d\r"
    AutoSense,       // "%d\r"
    OutputSwitch,    // "%02d" "ON\r" / "OFF\r"
    OutputAa,        // "%02dAA" "E\r" / "D\r"
    OutputDa,        // "%02dDA" "E\r" / "D\r"
    OutputDbg,       // "%02dDBG" "ON\r" / "OFF\r"
    OutputMn,        // "%02dMNE\r" / "%02dMND\r"
    InputSwitch,     // "%02dON\r" / "%02dOFF\r"
    OutputHfm,       // "%02dHFMH\r" / "%02dHFMD\r" / "%02dHFMA\r"
    OutputArc,       // "ARC%02dON\r" / "ARC%02dOFF\r"
    OutputLrm,       // "%02dLRMON\r" / "%02dLRMOFF\r"
    GroupedIrr,      // "<g>%02dIRR%dS%02d\r"
    GroupedIr,       // "<g>%02dIR%dS%02d\r"
    GroupedRss,      // "<g>%02dRSS%dS%02d\r"
    GroupedRs,       // "<g>%02dRS%dS%02d\r"
    GroupedTro,      // "<g>%02dTRO%d\r"
    Relay,           // "%dRLY ON\r" / "%dRLY OFF\r"
    NiValue,         // "%02d\r"
    NoValue,
    ExValue,
    NoText,          // the operation starts a device procedure instead
};

struct OperationRow {
    const char* word;  // at most 9 characters
    OpPrefix prefix;
    OpFirst first;
    OpSecond second;
    OpEnding ending;
};

// The row of an operation index; the empty row 150 for one outside 0..155.
const OperationRow& OperationRowOf(int operation);
// The word of an operation index ("" outside 0..155 and for 150).
const char* OperationWord(int operation);

// The open operation's text and the word its answer echoes, by connection kind
// (0 USB, 1 IP, 2 RS-232, 3 TCP); kinds outside 0..3 read as IP.
const char16_t* OpenWordText(int connectionKind);
const char16_t* OpenReplyWord(int connectionKind);

inline constexpr int MC_SERIAL_SPEEDS[6] = {115200, 57600, 38400, 19200, 9600, 4800};

// Larger parameters are sent as this one.
inline constexpr int MC_MAX_PARAM = 32;

// Entry = parameter * 256 + operation index.
inline constexpr int McOperationOf(int entry) { return entry & 0xFF; }
// The entry's parameter, lowered to MC_MAX_PARAM.
int McParamOf(int entry);
