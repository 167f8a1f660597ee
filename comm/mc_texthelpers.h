// Small text functions of the controller link: reported names, decimal and
// address comparisons, and the check that keeps outside texts from changing
// the shape of a console command. None fails: a text that does not parse
// reads as zeros.
#pragma once

#include "platform/cstring.h"

// Every "." becomes a blank (names as the units report them).
CString JoinReplyText(const CString& text);

// Both texts read as a leading decimal number ("%d": blanks skipped, an
// optional sign, digits; no number reads 0) and compared.
bool CompareDecimalTexts(const CString& a, const CString& b);

// "%d.%d.%d.%d" (missing parts 0) as "%02X%02X%02X%02X".
CString IpTextToHex(const CString& text);

// The MAC text ("%x:%x:%x:%x:%x:%x", missing parts 0) begins with the
// maker's OUI 3a:c4:17.
bool IsVendorMac(const CString& text);
// All six numbers are 0 (also for a text that does not parse).
bool IsZeroMac(const CString& text);

// What a unit's console takes inside a command, the one check for every text
// that becomes command bytes (typed, read from a unit or from a file): no
// control character (a carriage return or line feed would end the command),
// none of "(", ")", "<", ">", which would end a parenthesised record or its
// parameter early and open a record of its own, "A>)(SaveIP<0A000", and no
// character above U+00FF, which no command byte carries (a text read from a
// file that is not UTF-8 holds U+FFFD).
bool IsConsoleSafeText(const CString& text);
bool IsConsoleUnsafeChar(char16_t c);
// The message that refuses such a text where it enters: "The <what>
// contains ...".
CString ConsoleUnsafeTextMessage(const CString& what);
