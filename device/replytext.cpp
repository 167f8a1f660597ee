/*
 * Keeps a reply text with a read position that moves forward as labels and values are taken.
 * Searches and positions count from the unread part, and a failed search leaves the position where
 * it was, so callers can try one label after another. The version functions at the end turn texts
 * such as "1.2.3" into numbers that can be compared.
 */
#include "device/replytext.h"

#include <algorithm>
#include <cstdint>

#include "common/addresshelpers.h"
#include "common/strutil.h"

int ReplyText::Find(std::u16string_view label) const
{
    size_t p = View().find(label);
    if (p == std::u16string_view::npos)
        return -1;
    return static_cast<int>(p);
}

bool ReplyText::SkipPastLabel(std::u16string_view label)
{
    int p = Find(label);
    if (p < 0)
        return false;
    m_pos += static_cast<size_t>(p) + label.size();
    return true;
}

// Unlike TakeToLabel, this trims the value and leaves the terminator unread.
bool ReplyText::TakeToTerminator(std::u16string_view terminator, CString& value)
{
    int p = Find(terminator);
    if (p < 0)
        return false;
    value = TrimTrailingSpaces(CString(View().substr(0, static_cast<size_t>(p))));
    m_pos += static_cast<size_t>(p);
    return true;
}

bool ReplyText::TakeToLabel(std::u16string_view label, CString& value)
{
    int p = Find(label);
    if (p < 0)
        return false;
    value = CString(View().substr(0, static_cast<size_t>(p)));
    m_pos += static_cast<size_t>(p) + label.size();
    return true;
}

CString ReplyText::TakeFixed(int n) const
{
    if (n <= 0)
        return CString();
    return CString(View().substr(0, static_cast<size_t>(n)));
}

void ReplyText::SkipChars(int n)
{
    if (n <= 0)
        return;
    // Stops at the end of the text, so View() stays valid after a skip that is too long.
    m_pos = std::min(m_text.size(), m_pos + static_cast<size_t>(n));
}

bool ReplyText::MatchPrefix(std::u16string_view word) const
{
    std::u16string_view v = View();
    return v.size() >= word.size() && v.substr(0, word.size()) == word;
}

int ReplyText::TakeNumber(int n) const
{
    return static_cast<int>(TextToUInt(TakeFixed(n)));
}

ReplyText ReplyText::Before(int pos) const
{
    if (pos <= 0)
        return ReplyText();
    return ReplyText(View().substr(0, static_cast<size_t>(pos)));
}

ReplyText ReplyText::From(int pos) const
{
    if (pos <= 0)
        return ReplyText(View());
    return ReplyText(View().substr(std::min(static_cast<size_t>(pos), View().size())));
}

void ReplyText::CutAt(int pos)
{
    if (pos < 0)
        return;
    // pos counts from the read position; a cut beyond the end changes nothing.
    m_text.resize(std::min(m_text.size(), m_pos + static_cast<size_t>(pos)));
}

namespace {

// "%d.%d.%d" (or "%d.%d") the way the C scanner reads it; unread parts stay 0.
void ScanVersion(const CString& text, int parts[3])
{
    int scanned[4] = {0, 0, 0, 0};
    ParseIpParts(CString(ToStdString(text)), scanned);
    parts[0] = scanned[0];
    parts[1] = scanned[1];
    parts[2] = scanned[2];
}

// The sums are made in 64 bits and reduced to the low 32 here, since overflow in int would be
// undefined.
int Wrap32(int64_t v)
{
    return static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
}

}  // namespace

// "1.2.3" gives 10203. Parts above 99 run into the next: "1.0.100" equals "1.1.0".
int VersionNumber3(const CString& text)
{
    int p[3];
    ScanVersion(text, p);
    return Wrap32(int64_t{p[0]} * 10000 + int64_t{p[1]} * 100 + p[2]);
}

int VersionNumber2Main(const CString& text)
{
    int p[3];
    ScanVersion(text, p);
    return Wrap32(int64_t{p[0]} * 10000 + int64_t{p[1]} * 100);
}

// Weighted by 100, not 10000: "1.2.3" gives 102.
int VersionNumber2Boot(const CString& text)
{
    int p[3];
    ScanVersion(text, p);
    return Wrap32(int64_t{p[0]} * 100 + p[1]);
}
