/*
 * Compares, converts and checks the short texts exchanged with a unit. Decimal numbers go through
 * one clamping reader, addresses through the shared IP and MAC parsers into arrays that start at
 * zero, and the check of a whole text applies the single-character check until one fails. No state
 * is kept between calls.
 */
#include "comm/mc_texthelpers.h"

#include <climits>

#include "common/addresshelpers.h"
#include "common/strutil.h"

CString JoinReplyText(const CString& text)
{
    return ReplaceCharInText(text, u'.', u' ');
}

namespace {

// sscanf("%d") without its undefined overflow: the value is clamped.
int ReadDecimal(const std::string& s)
{
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        negative = s[i++] == '-';
    long long value = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        value = value * 10 + (s[i] - '0');
        // The cap is one above INT_MAX so that "-2147483648" survives the negation below; a
        // positive value at the cap is lowered to INT_MAX at the end. Capping after each digit
        // keeps the next multiplication within long long. Numbers beyond the range, such as
        // 3000000000 and 4000000000, therefore compare as equal.
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        value = INT_MAX;
    return static_cast<int>(value);
}

}  // namespace

bool CompareDecimalTexts(const CString& a, const CString& b)
{
    return ReadDecimal(ToStdString(a)) == ReadDecimal(ToStdString(b));
}

CString IpTextToHex(const CString& text)
{
    int p[4] = {0, 0, 0, 0};
    ParseIpParts(text, p);
    return CString::Formatted(u"%02X%02X%02X%02X", static_cast<unsigned>(p[0]), static_cast<unsigned>(p[1]),
                              static_cast<unsigned>(p[2]), static_cast<unsigned>(p[3]));
}

bool IsVendorMac(const CString& text)
{
    unsigned p[6] = {};
    ParseMacParts(text, p);
    return p[0] == 0x3A && p[1] == 0xC4 && p[2] == 0x17;
}

bool IsZeroMac(const CString& text)
{
    unsigned p[6] = {};
    ParseMacParts(text, p);
    for (unsigned v : p)
        if (v != 0)
            return false;
    return true;
}

bool IsConsoleSafeText(const CString& text)
{
    for (int i = 0; i < text.GetLength(); ++i)
        if (IsConsoleUnsafeChar(text[i]))
            return false;
    return true;
}

bool IsConsoleUnsafeChar(char16_t c)
{
    return c < 0x20 || c == 0x7F || c > 0xFF || c == u'(' || c == u')' || c == u'<' || c == u'>';
}

CString ConsoleUnsafeTextMessage(const CString& what)
{
    return u"The " + what +
           u" contains a line break, a control character, a character the unit cannot take (one beyond the "
           u"Western European letters, such as \"\u2013\") or one of \"(\", \")\", \"<\", \">\", which would "
           u"cut the unit's command short or start a command of its own. Please remove it; nothing was sent.";
}
