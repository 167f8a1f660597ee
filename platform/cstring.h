// CString: the program's wide text, a string of UTF-16 code units as on Windows.
//
// Positions and lengths count UTF-16 code units. Left, Mid and Right clamp out
// of range arguments instead of failing. A narrow `const char*` is taken byte
// for byte (each byte one code unit, as Latin-1); use FromUtf8/ToUtf8 for file
// paths and for Qt.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

#include "platform/format.h"

class CString {
public:
    CString() = default;
    CString(const char16_t* s);
    CString(const char16_t* s, int length);
    CString(std::u16string s) : m_s(std::move(s)) {}
    CString(std::u16string_view s) : m_s(s) {}
    CString(const wchar_t* s);
    CString(const char* s);
    CString(const std::string& s);
    CString(std::string_view s);
    explicit CString(char16_t ch, int repeat = 1);

    static CString FromUtf8(std::string_view utf8);
    static CString FromLatin1(std::string_view bytes);
    std::string ToUtf8() const;

    int GetLength() const { return static_cast<int>(m_s.size()); }
    bool IsEmpty() const { return m_s.empty(); }
    void Empty() { m_s.clear(); }

    // Out of range positions read as 0 and writes there are ignored.
    char16_t GetAt(int index) const;
    void SetAt(int index, char16_t ch);
    char16_t operator[](int index) const { return GetAt(index); }

    const char16_t* GetString() const { return m_s.c_str(); }
    const std::u16string& str() const { return m_s; }
    std::u16string& str() { return m_s; }
    std::u16string_view view() const { return m_s; }

    CString Left(int count) const;
    CString Right(int count) const;
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString SpanIncluding(const CString& set) const;
    CString SpanExcluding(const CString& set) const;

    int Find(char16_t ch, int start = 0) const;
    int Find(const CString& sub, int start = 0) const;
    int Find(const char16_t* sub, int start = 0) const { return Find(CString(sub), start); }
    int ReverseFind(char16_t ch) const;
    int FindOneOf(const CString& set) const;

    int Replace(char16_t oldCh, char16_t newCh);
    int Replace(const CString& oldText, const CString& newText);
    int Remove(char16_t ch);
    int Insert(int index, char16_t ch);
    int Insert(int index, const CString& text);
    int Delete(int index, int count = 1);

    CString& MakeUpper();
    CString& MakeLower();
    CString& MakeReverse();

    // Whitespace is blank, tab, CR, LF, VT and FF.
    CString& Trim();
    CString& TrimLeft();
    CString& TrimRight();
    CString& Trim(char16_t ch);
    CString& TrimLeft(char16_t ch);
    CString& TrimRight(char16_t ch);
    CString& TrimLeft(const CString& set);
    CString& TrimRight(const CString& set);

    // Ordinal comparisons: <0, 0, >0. CompareNoCase folds ASCII and Latin-1 letters.
    int Compare(const CString& other) const;
    int CompareNoCase(const CString& other) const;

    // Next token between delimiters from position start; start becomes -1 at the end.
    CString Tokenize(const CString& delimiters, int& start) const;

    template <class... A>
    void Format(const CString& fmt, const A&... args)
    {
        m_s = platform::Format16(fmt.view(), args...);
    }
    template <class... A>
    void AppendFormat(const CString& fmt, const A&... args)
    {
        m_s += platform::Format16(fmt.view(), args...);
    }
    template <class... A>
    static CString Formatted(const CString& fmt, const A&... args)
    {
        return CString(platform::Format16(fmt.view(), args...));
    }

    CString& operator+=(const CString& s)
    {
        m_s += s.m_s;
        return *this;
    }
    CString& operator+=(const char16_t* s);
    CString& operator+=(const char* s);
    CString& operator+=(const wchar_t* s);
    CString& operator+=(char16_t ch)
    {
        m_s += ch;
        return *this;
    }
    CString& operator+=(char ch)
    {
        m_s += static_cast<char16_t>(static_cast<unsigned char>(ch));
        return *this;
    }

    friend CString operator+(const CString& a, const CString& b) { return CString(a.m_s + b.m_s); }
    friend CString operator+(const CString& a, const char16_t* b) { return a + CString(b); }
    friend CString operator+(const char16_t* a, const CString& b) { return CString(a) + b; }
    friend CString operator+(const CString& a, const char* b) { return a + CString(b); }
    friend CString operator+(const char* a, const CString& b) { return CString(a) + b; }
    friend CString operator+(const CString& a, const wchar_t* b) { return a + CString(b); }
    friend CString operator+(const wchar_t* a, const CString& b) { return CString(a) + b; }
    friend CString operator+(const CString& a, char16_t ch)
    {
        CString r(a);
        r += ch;
        return r;
    }
    friend CString operator+(char16_t ch, const CString& b) { return CString(ch) + b; }

    friend bool operator==(const CString& a, const CString& b) { return a.m_s == b.m_s; }
    friend bool operator==(const CString& a, const char16_t* b) { return a.m_s == std::u16string_view(b ? b : u""); }
    friend bool operator==(const CString& a, const char* b) { return a == CString(b); }
    friend bool operator==(const CString& a, const wchar_t* b) { return a == CString(b); }
    friend auto operator<=>(const CString& a, const CString& b) { return a.m_s <=> b.m_s; }

private:
    std::u16string m_s;
};

template <>
struct std::hash<CString> {
    size_t operator()(const CString& s) const noexcept { return std::hash<std::u16string>()(s.str()); }
};

// Prints the text as UTF-8 (test output, traces).
std::ostream& operator<<(std::ostream& os, const CString& s);

// Small helpers at the seam between UTF-16 and UTF-8.
namespace platform {
std::string Utf16ToUtf8(std::u16string_view s);
std::u16string Utf8ToUtf16(std::string_view s);

constexpr bool IsSurrogate(char32_t c)
{
    return c >= 0xD800 && c <= 0xDFFF;
}

// The code point at s[i] (i < s.size()): a surrogate pair is joined and i is
// left on its second unit; a lone surrogate comes back as it is, for the
// caller to replace.
inline char32_t ReadCodePoint(std::u16string_view s, size_t& i)
{
    char32_t c = s[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
        ++i;
    }
    return c;
}

// Appends the UTF-8 form of a code point; a lone surrogate becomes U+FFFD.
void AppendUtf8(std::string& out, char32_t c);
}  // namespace platform
