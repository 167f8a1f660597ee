// IPv4 and MAC address texts, numbers in texts, and the JSON setters.
//
// Address texts are parsed only here: IPv4 as four decimal numbers separated by
// dots (leading zeros are decimal, "010" is ten), MAC as six hexadecimal
// numbers separated by colons. Parts that do not parse keep their start value.
#pragma once

#include <cstdint>

#include "platform/cstring.h"

namespace Json {
class Value;
}

// Parses "%d.%d.%d.%d"; returns how many parts were read. Unread parts keep
// what `parts` held.
int ParseIpParts(const CString& text, int parts[4]);
// Parses "%x:%x:%x:%x:%x:%x"; returns how many parts were read.
int ParseMacParts(const CString& text, unsigned parts[6]);

// True when the text is exactly four decimal numbers 0..255 joined by dots
// ("192.168.001.010" is fine, leading zeros are decimal); no blanks, signs or
// other characters. For checking what a user typed.
bool IsIpAddressText(const CString& text);

bool IsSameIp(const CString& a, const CString& b);
bool IsSameSubnet24(const CString& a, const CString& b);
bool IsSameMac(const CString& a, const CString& b);

CString FormatIp3Digit(const CString& text);                 // "%03d.%03d.%03d.%03d"
// An address as every screen shows it, whichever form it is held in: an
// address text as "%03d.%03d.%03d.%03d", any other text (none, a label) as it is.
CString ShownAddress(const CString& text);
// A scanned network as the screens show it: the first three numbers of
// `address` in the same three-digit form, then ".***" ("010.077.000.***").
CString ShownNetwork(const CString& address);
CString NormalizeIpChecked(const CString& text, bool* ok);   // parts above 255 become 254
CString FormatIpLastTwo(const CString& text);                // ".%03d.%03d"
CString FormatIpPlain(const CString& text);                  // "%d.%d.%d.%d" or "0.0.0.0"
CString FormatMac(const CString& text);                      // "%02X:%02X:%02X:%02X:%02X:%02X"
CString MacToHex12(const CString& text);                      // "%02X%02X%02X%02X%02X%02X"

bool CompareNoCase(const CString& a, const CString& b);
int HexTextToBytes(uint8_t* out, const char16_t* in, int count);
int HexTextToBytes(uint8_t* out, const char* in, int count);
CString TrimTrailingSpaces(const CString& text);
int LeadingNumberLength(const CString& text);
int ParseLeadingInt(const CString& text);
unsigned TextToUInt(const CString& text);
CString RemoveSpaces(const CString& text);

void SetJsonText(Json::Value& value, int index, const char* key, const CString& text);
void SetJsonInt(Json::Value& value, int index, const char* key, int number);

// Labelled readers of report lines: each finds the label, reads after it and
// returns the rest; without the label the text comes back unchanged and the
// value is untouched. The status output, when given, is set to 0.
CString ReadLabelledInt(CString text, const CString& label, int width, int* value, int* status = nullptr);
CString ReadLabelledIntAndCut(CString text, const CString& label, int* value, int* status = nullptr);
CString ReadLabelledFlag(CString text, const CString& label, bool* flag, int* status = nullptr);
