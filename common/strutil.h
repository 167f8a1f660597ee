// Conversions between the program's wide texts and narrow strings.
#pragma once

#include <sstream>
#include <string>
#include <string_view>

#include "platform/cstring.h"

// Wide text to narrow bytes, one byte per character as the "C" locale converts:
// stops at the first NUL and at the first character above U+00FF. Never use it
// for file paths (see CString::ToUtf8), nor for the bytes of a unit's command.
std::string ToStdString(const CString& text);

// The bytes of a unit's command, one per character, and true; false (and no
// bytes) when the text holds a NUL or a character above U+00FF, which no byte
// carries: a command is sent whole or not at all, never cut short.
bool ToCommandBytes(const CString& text, std::string& bytes);

// Case-sensitive equality; characters after an embedded NUL are not compared,
// but the lengths must agree.
bool CompareExact(const CString& a, const CString& b);

// Appends `n` in decimal, as "%d" writes it, without the format engine (for
// texts built in bulk).
void AppendDecimal(std::u16string& out, int n);

// Every code unit from 128 up becomes "\u" and four upper-case hex digits.
std::string EscapeUnicode(const CString& text);

// Turns "\uXXXX" escapes back into characters; other bytes are one character
// each. The result ends at its first NUL character.
CString UnescapeUnicode(const std::string& text);
// The same over wide text: other code units are kept as they are.
CString UnescapeUnicode(std::u16string_view text);

// True when the bytes are well-formed UTF-8 (no stray or missing continuation
// byte, no overlong form, no surrogate, nothing past U+10FFFF).
bool IsUtf8Text(std::string_view bytes);

// A copy of the text with every `from` character replaced by `to`.
CString ReplaceCharInText(const CString& text, char16_t from, char16_t to);

// True when `part` occurs anywhere in `text` (case-sensitive); an empty part
// occurs in every text.
bool ContainsText(const CString& text, const CString& part);

// Reads one value from the text through a stream manipulator (std::dec).
// True when the stream took a value; trailing characters are ignored.
template <class T>
bool FromString(T& out, const std::string& text, std::ios_base& (*manipulator)(std::ios_base&))
{
    std::istringstream stream(text);
    stream.imbue(std::locale::classic());
    T value{};
    stream >> manipulator >> value;
    if (stream.fail() || stream.bad())
        return false;
    out = value;
    return true;
}
