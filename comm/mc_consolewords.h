// The words a unit's console and the program exchange to open, wake and put
// to sleep a console session. They are fixed by the units' firmware and are
// settings of ZVMS_Pro.ini, read by the controller link and by the simulated
// console alike.
//
//   [Console]
//   identity_word_1=...   the word the unit's bootloader answers the opening with
//   identity_word_2=...   the word the unit's application firmware answers it with
//   wake_text=...         sent to a control processor before its session opens
//   sleep_text=...        sent to it when the session closes
//   unit_wake_text=...    sent to an AV-over-IP unit before a pass-through
//                         payload (its RS-232 or IR envelope) on port 23
//   unit_sleep_text=...   sent to it after the payloads
//
// In a value, the two characters "\r" stand for a carriage return and "\\" for
// one backslash; nothing else is changed. A missing or empty key gives the
// default below: the wake and sleep texts the units' firmware expects, and for
// the two identity words a placeholder no unit answers to (set the real words
// in the file).
#pragma once

#include "platform/cstring.h"

inline constexpr const char16_t* CONSOLE_WORDS_SECTION = u"Console";
inline constexpr const char16_t* CONSOLE_KEY_IDENTITY_1 = u"identity_word_1";
inline constexpr const char16_t* CONSOLE_KEY_IDENTITY_2 = u"identity_word_2";
inline constexpr const char16_t* CONSOLE_KEY_WAKE = u"wake_text";
inline constexpr const char16_t* CONSOLE_KEY_SLEEP = u"sleep_text";
inline constexpr const char16_t* CONSOLE_KEY_UNIT_WAKE = u"unit_wake_text";
inline constexpr const char16_t* CONSOLE_KEY_UNIT_SLEEP = u"unit_sleep_text";
// The wake and sleep texts the control processor's firmware expects.
inline constexpr const char16_t* CONSOLE_DEFAULT_WAKE = u"\\rZMNIHSEJASHVGGLG\\rGFMQNRIPGEPXKPLV\\r";
inline constexpr const char16_t* CONSOLE_DEFAULT_SLEEP = u"PNOJPSNIHYZDDTIZ\\r";
// The pass-through words the AV-over-IP units' firmware expects.
inline constexpr const char16_t* CONSOLE_DEFAULT_UNIT_WAKE = u"\\rSEQNFFFFFFFFFFFF\\r";
inline constexpr const char16_t* CONSOLE_DEFAULT_UNIT_SLEEP = u"\\rDVROUDSCUCMARDTA\\r";

// Placeholders: plainly not real words. The identity words have the lengths
// the units' words have (eight and nine capital letters), which the scan's
// identification texts rely on.
inline constexpr const char16_t* CONSOLE_PLACEHOLDER_IDENTITY_1 = u"BLDUNSET";
inline constexpr const char16_t* CONSOLE_PLACEHOLDER_IDENTITY_2 = u"APPLUNSET";

struct ConsoleWords {
    CString IdentityWord1;
    CString IdentityWord2;
    CString WakeText;   // carriage returns decoded
    CString SleepText;  // carriage returns decoded
};

// The AV-over-IP units' pass-through wake and sleep texts, decoded.
struct UnitRelayWords {
    CString WakeText;
    CString SleepText;
};
UnitRelayWords ReadUnitRelayWords(const CString& settingsFile = CString());

// "\r" and "\\" decoded as described above.
CString DecodeConsoleText(const CString& value);

// The words from the settings file (the program's ZVMS_Pro.ini when empty).
ConsoleWords ReadConsoleWords(const CString& settingsFile = CString());
