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

// A text that may go inside a console command: no carriage return, line feed,
// ">" or ")", which would end the command or its parameter early.
bool IsConsoleSafeText(const CString& text);
