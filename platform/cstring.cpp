/*
 * Holds text as UTF-16 and converts it to and from UTF-8, Latin-1 and wchar_t text. The editing
 * and search methods work on the one std::u16string inside the object; positions arrive as int,
 * are brought into range and are then cast to size_t, and npos goes back to callers as -1. Decoded
 * UTF-8 and wide text pass through AppendCodePoint, while AppendUtf8 does the way out; both put
 * U+FFFD in place of a surrogate that stands alone. Narrow constructors go through FromLatin1, so
 * UTF-8 input needs FromUtf8 to keep its meaning.
 */
#include "platform/cstring.h"

#include <algorithm>
#include <ostream>

namespace platform {

FormatArg MakeFormatArg(const CString& s)
{
    FormatArg a;
    a.kind = FormatArg::Str16;
    a.s16 = s.view();
    return a;
}

void AppendUtf8(std::string& out, char32_t c)
{
    // Surrogates have no valid UTF-8 form, so the replacement happens before the length is chosen;
    // U+FFFD then takes the three-byte branch.
    if (IsSurrogate(c))
        c = 0xFFFD;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // U+20AC, for example, gives 0xE0 | 2, 0x80 | 2 and 0x80 | 0x2C, which is E2 82 AC.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string Utf16ToUtf8(std::u16string_view s)
{
    std::string out;
    out.reserve(s.size());
    // ReadCodePoint moves i to the second unit of a pair, and ++i then steps past it, so a pair is
    // written once as four bytes.
    for (size_t i = 0; i < s.size(); ++i)
        AppendUtf8(out, ReadCodePoint(s, i));
    return out;
}

static void AppendCodePoint(std::u16string& out, char32_t c)
{
    if (c >= 0x10000 && c <= 0x10FFFF) {
        // Taking off 0x10000 leaves 20 bits, ten for each unit. U+1F600 becomes 0xF600, whose
        // upper part 0x3D gives D83D and whose lower part 0x200 gives DE00.
        c -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (c >> 10));
        out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        out += u'\uFFFD';
    } else {
        out += static_cast<char16_t>(c);
    }
}

// Decodes one sequence per pass: the lead byte tells how many bytes follow, and each of those adds
// six bits. Malformed input doesn't fail the call but shows up as U+FFFD in the result.
std::u16string Utf8ToUtf16(std::string_view s)
{
    std::u16string out;
    // Enough for any input, since no byte yields more than one unit; a four-byte sequence yields
    // two.
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        unsigned char b = static_cast<unsigned char>(s[i]);
        int extra = 0;
        char32_t c = 0;
        if (b < 0x80) {
            c = b;
        } else if ((b & 0xE0) == 0xC0) {
            c = b & 0x1F;
            extra = 1;
        } else if ((b & 0xF0) == 0xE0) {
            c = b & 0x0F;
            extra = 2;
        } else if ((b & 0xF8) == 0xF0) {
            c = b & 0x07;
            extra = 3;
        } else {
            // A continuation byte without a lead, or a byte from 0xF8 up, costs one U+FFFD and one
            // byte.
            out += u'\uFFFD';
            ++i;
            continue;
        }
        // The last byte needed is s[i + extra], so this test must come before the loop below reads
        // it. E2 82 at the end of the text has extra 2 but only two bytes left, and one U+FFFD
        // stands for the whole tail.
        if (i + extra >= s.size()) {  // sequence cut short
            out += u'\uFFFD';
            break;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            unsigned char n = static_cast<unsigned char>(s[i + k]);
            if ((n & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            c = (c << 6) | (n & 0x3F);
        }
        if (!ok) {
            out += u'\uFFFD';
            // Steps past the lead byte alone, so the bytes after it are decoded afresh: E2 41 42
            // gives U+FFFD, 'A', 'B'.
            ++i;
            continue;
        }
        // Smallest code point that needs the given number of extra bytes. C0 80 decodes to 0 with
        // one extra byte, which is below 0x80, and so is replaced instead of becoming a zero unit.
        static const char32_t minimum[] = {0, 0x80, 0x800, 0x10000};
        if (c < minimum[extra])
            c = 0xFFFD;  // overlong form
        // Encoded surrogates and values above 0x10FFFF pass the checks above and are replaced in
        // this call.
        AppendCodePoint(out, c);
        i += extra + 1;
    }
    return out;
}

// Takes each wchar_t as one whole code point, so a value from 0x10000 to 0x10FFFF comes out as two
// units.
std::u16string WideToUtf16(std::wstring_view w)
{
    std::u16string out;
    out.reserve(w.size());
    for (wchar_t c : w)
        AppendCodePoint(out, static_cast<char32_t>(c));
    return out;
}

}  // namespace platform

namespace {

bool IsSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f';
}

// Upper and lower case lie 32 apart in ASCII and in Latin-1, so 0xE9 becomes 0xC9. The division
// sign 0xF7 sits among the letters and is left out; 0xDF and 0xFF stay as they are because their
// capitals are not in Latin-1.
char16_t FoldUpper(char16_t c)
{
    if (c >= u'a' && c <= u'z')
        return c - 32;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return c - 32;
    return c;
}

// The mirror of FoldUpper; here the multiplication sign 0xD7 is the one to leave out.
char16_t FoldLower(char16_t c)
{
    if (c >= u'A' && c <= u'Z')
        return c + 32;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return c + 32;
    return c;
}

}  // namespace

CString::CString(const char16_t* s) : m_s(s ? s : u"") {}

// Takes exactly length units, zeros included, so s needs no terminator. Null or a length of zero
// or less gives an empty string.
CString::CString(const char16_t* s, int length)
{
    if (s && length > 0)
        m_s.assign(s, static_cast<size_t>(length));
}

CString::CString(const wchar_t* s)
{
    if (s)
        m_s = platform::WideToUtf16(s);
}

CString::CString(const char* s)
{
    if (s)
        *this = FromLatin1(s);
}

CString::CString(const std::string& s) : CString(FromLatin1(s)) {}

CString::CString(std::string_view s) : CString(FromLatin1(s)) {}

CString::CString(char16_t ch, int repeat)
{
    if (repeat > 0)
        m_s.assign(static_cast<size_t>(repeat), ch);
}

CString CString::FromUtf8(std::string_view utf8)
{
    return CString(platform::Utf8ToUtf16(utf8));
}

CString CString::FromLatin1(std::string_view bytes)
{
    return CString(platform::Latin1ToUtf16(bytes));
}

std::string CString::ToUtf8() const
{
    return platform::Utf16ToUtf8(m_s);
}

char16_t CString::GetAt(int index) const
{
    if (index < 0 || index >= GetLength())
        return 0;
    return m_s[static_cast<size_t>(index)];
}

void CString::SetAt(int index, char16_t ch)
{
    if (index >= 0 && index < GetLength())
        m_s[static_cast<size_t>(index)] = ch;
}

CString CString::Left(int count) const
{
    count = std::clamp(count, 0, GetLength());
    return CString(m_s.substr(0, static_cast<size_t>(count)));
}

CString CString::Right(int count) const
{
    count = std::clamp(count, 0, GetLength());
    return CString(m_s.substr(static_cast<size_t>(GetLength() - count)));
}

CString CString::Mid(int first) const
{
    return Mid(first, GetLength());
}

// A negative first moves to 0 without shortening count, so Mid(-2, 3) of "abcdef" is "abc".
CString CString::Mid(int first, int count) const
{
    if (first < 0)
        first = 0;
    if (count < 0 || first >= GetLength())
        return CString();
    count = std::min(count, GetLength() - first);
    return CString(m_s.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

CString CString::SpanIncluding(const CString& set) const
{
    // When no unit outside the set exists, n is npos and substr returns the whole text.
    // SpanExcluding relies on the same.
    size_t n = m_s.find_first_not_of(set.m_s);
    return CString(m_s.substr(0, n));
}

CString CString::SpanExcluding(const CString& set) const
{
    size_t n = m_s.find_first_of(set.m_s);
    return CString(m_s.substr(0, n));
}

int CString::Find(char16_t ch, int start) const
{
    if (start < 0)
        start = 0;
    if (start >= GetLength())
        return -1;
    size_t p = m_s.find(ch, static_cast<size_t>(start));
    return p == std::u16string::npos ? -1 : static_cast<int>(p);
}

int CString::Find(const CString& sub, int start) const
{
    if (start < 0)
        start = 0;
    // Unlike the search for a single unit, start may equal the length, where an empty sub is still
    // found.
    if (start > GetLength())
        return -1;
    size_t p = m_s.find(sub.m_s, static_cast<size_t>(start));
    return p == std::u16string::npos ? -1 : static_cast<int>(p);
}

int CString::ReverseFind(char16_t ch) const
{
    size_t p = m_s.rfind(ch);
    return p == std::u16string::npos ? -1 : static_cast<int>(p);
}

int CString::FindOneOf(const CString& set) const
{
    size_t p = m_s.find_first_of(set.m_s);
    return p == std::u16string::npos ? -1 : static_cast<int>(p);
}

int CString::Replace(char16_t oldCh, char16_t newCh)
{
    int n = 0;
    for (auto& c : m_s)
        if (c == oldCh) {
            c = newCh;
            ++n;
        }
    return n;
}

// Builds the result in a separate buffer and searches only the old text, so inserted text is never
// matched again: replacing "a" by "aa" in "aa" gives "aaaa" and returns 2. As m_s stays unchanged
// during the search, either argument may be this same string.
int CString::Replace(const CString& oldText, const CString& newText)
{
    // An empty text matches at every position without moving pos, and the loop below would never
    // end.
    if (oldText.IsEmpty())
        return 0;
    int n = 0;
    std::u16string out;
    size_t pos = 0;
    for (;;) {
        size_t p = m_s.find(oldText.m_s, pos);
        if (p == std::u16string::npos)
            break;
        out.append(m_s, pos, p - pos);
        out += newText.m_s;
        pos = p + oldText.m_s.size();
        ++n;
    }
    if (n) {
        out.append(m_s, pos, std::u16string::npos);
        m_s = std::move(out);
    }
    return n;
}

int CString::Remove(char16_t ch)
{
    size_t before = m_s.size();
    std::erase(m_s, ch);
    return static_cast<int>(before - m_s.size());
}

int CString::Insert(int index, char16_t ch)
{
    index = std::clamp(index, 0, GetLength());
    m_s.insert(m_s.begin() + index, ch);
    return GetLength();
}

int CString::Insert(int index, const CString& text)
{
    index = std::clamp(index, 0, GetLength());
    m_s.insert(static_cast<size_t>(index), text.m_s);
    return GetLength();
}

// A negative index becomes 0 with count unchanged, so Delete(-1, 2) removes the first two units.
// Returns the length left, not the number removed.
int CString::Delete(int index, int count)
{
    if (index < 0)
        index = 0;
    if (count > 0 && index < GetLength())
        m_s.erase(static_cast<size_t>(index), static_cast<size_t>(std::min(count, GetLength() - index)));
    return GetLength();
}

CString& CString::MakeUpper()
{
    for (auto& c : m_s)
        c = FoldUpper(c);
    return *this;
}

CString& CString::MakeLower()
{
    for (auto& c : m_s)
        c = FoldLower(c);
    return *this;
}

CString& CString::MakeReverse()
{
    std::reverse(m_s.begin(), m_s.end());
    return *this;
}

CString& CString::Trim()
{
    TrimRight();
    return TrimLeft();
}

CString& CString::TrimLeft()
{
    size_t i = 0;
    while (i < m_s.size() && IsSpace(m_s[i]))
        ++i;
    m_s.erase(0, i);
    return *this;
}

CString& CString::TrimRight()
{
    size_t n = m_s.size();
    while (n > 0 && IsSpace(m_s[n - 1]))
        --n;
    m_s.resize(n);
    return *this;
}

CString& CString::Trim(char16_t ch)
{
    TrimRight(ch);
    return TrimLeft(ch);
}

CString& CString::TrimLeft(char16_t ch)
{
    size_t i = 0;
    while (i < m_s.size() && m_s[i] == ch)
        ++i;
    m_s.erase(0, i);
    return *this;
}

CString& CString::TrimRight(char16_t ch)
{
    size_t n = m_s.size();
    while (n > 0 && m_s[n - 1] == ch)
        --n;
    m_s.resize(n);
    return *this;
}

CString& CString::TrimLeft(const CString& set)
{
    size_t i = m_s.find_first_not_of(set.m_s);
    m_s.erase(0, i == std::u16string::npos ? m_s.size() : i);
    return *this;
}

CString& CString::TrimRight(const CString& set)
{
    size_t i = m_s.find_last_not_of(set.m_s);
    // i is the last unit to keep: "path//" trimmed of "/" has i = 3 and keeps 4 units. npos means
    // that nothing is left to keep.
    m_s.resize(i == std::u16string::npos ? 0 : i + 1);
    return *this;
}

int CString::Compare(const CString& other) const
{
    int r = m_s.compare(other.m_s);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

// Compares the folded units of the common length, and only then lets the shorter text come first.
// Folding to lower case affects the order too: '_' (0x5F) sorts before 'A', which is compared as
// 0x61.
int CString::CompareNoCase(const CString& other) const
{
    size_t n = std::min(m_s.size(), other.m_s.size());
    for (size_t i = 0; i < n; ++i) {
        char16_t a = FoldLower(m_s[i]), b = FoldLower(other.m_s[i]);
        if (a != b)
            return a < b ? -1 : 1;
    }
    if (m_s.size() == other.m_s.size())
        return 0;
    return m_s.size() < other.m_s.size() ? -1 : 1;
}

// Skips any run of delimiters, so empty tokens never come out. With "a,,b" and ",", start goes 0,
// 2, 4 while "a" and "b" are returned; the third call sets it to -1 and returns an empty string.
// Callers should therefore test start after the call and before using the token.
CString CString::Tokenize(const CString& delimiters, int& start) const
{
    if (start < 0) {
        return CString();
    }
    size_t pos = m_s.find_first_not_of(delimiters.m_s, static_cast<size_t>(start));
    if (pos == std::u16string::npos || pos >= m_s.size()) {
        start = -1;
        return CString();
    }
    size_t end = m_s.find_first_of(delimiters.m_s, pos);
    if (end == std::u16string::npos)
        end = m_s.size();
    // Steps over the delimiter that ended the token. At the end of the text start stays at the
    // length, not -1, because this call still has a token to return.
    start = static_cast<int>(end + (end < m_s.size() ? 1 : 0));
    return CString(m_s.substr(pos, end - pos));
}

CString& CString::operator+=(const char16_t* s)
{
    if (s)
        m_s += s;
    return *this;
}

// Goes through CString so that each byte becomes one Latin-1 unit; null adds nothing.
CString& CString::operator+=(const char* s)
{
    return *this += CString(s);
}

CString& CString::operator+=(const wchar_t* s)
{
    return *this += CString(s);
}

std::ostream& operator<<(std::ostream& os, const CString& s)
{
    return os << s.ToUtf8();
}
