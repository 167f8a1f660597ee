// The reading steps of the devices' text replies.
//
// A ReplyText is a working text that the reading consumes from the front. It
// keeps the whole text and a read position, so consuming is cheap and no step
// can read outside the text: widths and skips larger than what is left are
// cut to what is left. Positions returned by Find are relative to the read
// position.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/cstring.h"

class ReplyText {
public:
    ReplyText() = default;
    explicit ReplyText(const CString& text) : m_text(text.str()) {}
    explicit ReplyText(std::u16string text) : m_text(std::move(text)) {}
    explicit ReplyText(std::u16string_view text) : m_text(text) {}

    std::u16string_view View() const { return std::u16string_view(m_text).substr(m_pos); }
    CString Text() const { return CString(View()); }
    int Length() const { return static_cast<int>(m_text.size() - m_pos); }
    bool IsEmpty() const { return m_pos >= m_text.size(); }

    // Position of `label` in what is left, or -1.
    int Find(std::u16string_view label) const;
    bool Contains(std::u16string_view label) const { return Find(label) >= 0; }

    // Found: the text continues after the label. Absent: nothing changes.
    bool SkipPastLabel(std::u16string_view label);
    // Found: `value` is the text before the terminator without trailing
    // blanks, and the text continues AT the terminator. Absent: nothing changes.
    bool TakeToTerminator(std::u16string_view terminator, CString& value);
    // Found: `value` is the text before the label as printed, and the text
    // continues after the label. Absent: nothing changes.
    bool TakeToLabel(std::u16string_view label, CString& value);

    // The first n characters (fewer when less is left); nothing is consumed.
    CString TakeFixed(int n) const;
    // Drops n characters (all when fewer are left).
    void SkipChars(int n);
    // The text begins with `word` (compared over the word's length).
    bool MatchPrefix(std::u16string_view word) const;
    // The decimal number of the first n characters (leading blanks skipped,
    // no digits give 0); nothing is consumed.
    int TakeNumber(int n) const;

    // The text before position `pos` and the text from `pos` on, as new texts.
    ReplyText Before(int pos) const;
    ReplyText From(int pos) const;
    // Keeps only what is before `pos`.
    void CutAt(int pos);

private:
    std::u16string m_text;
    size_t m_pos = 0;
};

// Stores `value` in `field` when lo <= value <= hi.
inline bool StoreInRange(int& field, int value, int lo, int hi)
{
    if (value < lo || value > hi)
        return false;
    field = value;
    return true;
}

// Version texts as one number: "%d.%d.%d" as a*10000 + b*100 + c, "%d.%d" as
// a*10000 + b*100 (main firmware) or a*100 + b (boot firmware). Parts that do
// not scan count 0; a number too large for an int wraps as 32-bit.
int VersionNumber3(const CString& text);
int VersionNumber2Main(const CString& text);
int VersionNumber2Boot(const CString& text);
