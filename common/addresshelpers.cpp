/*
 * Parses, compares and rewrites IPv4 and MAC texts, and reads numbers and flags out of longer
 * texts. The address formatters and comparisons fill a local array with defaults, let ParseIpParts
 * or ParseMacParts overwrite the parts that can be read, and work on the result, so a broken text
 * acts like its defaults instead of raising an error. Both parsers take the text through
 * NarrowPart and step over it with ScanDecimal or ScanHex, which move the caller's index only on
 * success. Nothing is kept between calls.
 */
#include "common/addresshelpers.h"

#include <json/json.h>

#include <algorithm>
#include <climits>
#include <string_view>

#include "common/strutil.h"
#include "platform/hexdigits.h"

namespace {

using platform::HexDigitValue;

// A fixed set, so parsing does not change with the process locale as isspace can.
bool IsCSpace(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The part of a text that its narrow form keeps (ToStdString stops at a NUL or
// at a character above U+00FF): the address parsers read it in place, without
// making the narrow copy, as they run for every pair of units a scan compares.
std::u16string_view NarrowPart(const CString& text)
{
    // The view borrows the characters of `text` and must not outlive it. The cut above U+00FF also
    // keeps the scanners' casts to unsigned char lossless: U+0120 would otherwise turn into 0x20
    // and pass as a blank.
    const std::u16string_view v = text.view();
    size_t n = 0;
    while (n < v.size() && v[n] != 0 && v[n] <= 0xFF)
        ++n;
    return v.substr(0, n);
}

// One "%d" conversion: blanks, a sign, decimal digits; saturates at the int range.
template <class Text>
bool ScanDecimal(const Text& s, size_t& i, int& out)
{
    // Works on a copy of the index, so a failed conversion leaves both `i` and `out` as they were;
    // the callers' default values depend on that.
    size_t p = i;
    while (p < s.size() && IsCSpace(static_cast<unsigned char>(s[p])))
        ++p;
    bool negative = false;
    if (p < s.size() && (s[p] == '+' || s[p] == '-')) {
        negative = s[p] == '-';
        ++p;
    }
    if (p >= s.size() || s[p] < '0' || s[p] > '9')
        return false;
    long long v = 0;
    while (p < s.size() && s[p] >= '0' && s[p] <= '9') {
        v = v * 10 + (s[p] - '0');
        // Pinning in each round keeps a digit run of any length from overflowing. The limit is one
        // above INT_MAX so that "-2147483648" comes out exactly, while "2147483648" is clamped to
        // 2147483647 below.
        if (v > static_cast<long long>(INT_MAX) + 1)
            v = static_cast<long long>(INT_MAX) + 1;
        ++p;
    }
    if (negative)
        v = -v;
    out = static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
    i = p;
    return true;
}

// One "%x" conversion: blanks, a sign, an optional 0x, hexadecimal digits.
template <class Text>
bool ScanHex(const Text& s, size_t& i, unsigned& out)
{
    size_t p = i;
    while (p < s.size() && IsCSpace(static_cast<unsigned char>(s[p])))
        ++p;
    bool negative = false;
    if (p < s.size() && (s[p] == '+' || s[p] == '-')) {
        negative = s[p] == '-';
        ++p;
    }
    // The prefix is skipped only if a hexadecimal digit follows it. A bare "0x" therefore reads as
    // 0 and leaves the index on the x.
    if (p + 2 < s.size() && s[p] == '0' && (s[p + 1] == 'x' || s[p + 1] == 'X') &&
        HexDigitValue(static_cast<unsigned char>(s[p + 2])) >= 0)
        p += 2;
    if (p >= s.size() || HexDigitValue(static_cast<unsigned char>(s[p])) < 0)
        return false;
    unsigned long long v = 0;
    while (p < s.size() && HexDigitValue(static_cast<unsigned char>(s[p])) >= 0) {
        v = v * 16 + static_cast<unsigned>(HexDigitValue(static_cast<unsigned char>(s[p])));
        if (v > UINT_MAX)
            v = UINT_MAX;
        ++p;
    }
    // A minus wraps around in unsigned arithmetic, so "-1" becomes the largest unsigned value.
    out = negative ? 0U - static_cast<unsigned>(v) : static_cast<unsigned>(v);
    i = p;
    return true;
}

}  // namespace

int ParseIpParts(const CString& text, int parts[4])
{
    const std::u16string_view s = NarrowPart(text);
    size_t i = 0;
    for (int k = 0; k < 4; ++k) {
        if (k > 0) {
            if (i >= s.size() || s[i] != '.')
                return k;
            ++i;
        }
        if (!ScanDecimal(s, i, parts[k]))
            return k;
    }
    return 4;
}

int ParseMacParts(const CString& text, unsigned parts[6])
{
    const std::u16string_view s = NarrowPart(text);
    size_t i = 0;
    for (int k = 0; k < 6; ++k) {
        if (k > 0) {
            // Only a colon separates parts: "AA-BB" gives one part, and the other five keep the
            // caller's values.
            if (i >= s.size() || s[i] != ':')
                return k;
            ++i;
        }
        if (!ScanHex(s, i, parts[k]))
            return k;
    }
    return 6;
}

bool IsIpAddressText(const CString& text)
{
    // ParseIpParts accepts blanks, signs and trailing text, so the shape is checked here first.
    // `digits` counts the current number only: a zero at a dot catches ".1" and "1..2", and a zero
    // at the end catches "1.2.3.".
    int dots = 0, digits = 0;
    for (int i = 0; i < text.GetLength(); ++i) {
        char16_t c = text[i];
        if (c == u'.') {
            if (digits == 0)
                return false;
            ++dots;
            digits = 0;
        } else if (c >= u'0' && c <= u'9') {
            ++digits;
        } else {
            return false;
        }
    }
    if (dots != 3 || digits == 0)
        return false;
    int p[4] = {-1, -1, -1, -1};
    if (ParseIpParts(text, p) != 4)
        return false;
    // Overlong numbers saturate in ScanDecimal rather than wrap, so they fail this range test too.
    for (int part : p)
        if (part < 0 || part > 255)
            return false;
    return true;
}

bool IsSameIp(const CString& a, const CString& b)
{
    // Texts written alike are one address (the common case: a copy of it).
    if (a == b)
        return true;
    int x[4] = {0, 0, 0, 0}, y[4] = {0, 0, 0, 0};
    ParseIpParts(a, x);
    ParseIpParts(b, y);
    return x[0] == y[0] && x[1] == y[1] && x[2] == y[2] && x[3] == y[3];
}

bool IsSameSubnet24(const CString& a, const CString& b)
{
    int x[4] = {0, 0, 0, 0}, y[4] = {0, 0, 0, 0};
    ParseIpParts(a, x);
    ParseIpParts(b, y);
    return x[0] == y[0] && x[1] == y[1] && x[2] == y[2];
}

// Compares the six values, so letter case and leading zeros do not matter: "0a" matches "A".
bool IsSameMac(const CString& a, const CString& b)
{
    unsigned x[6] = {}, y[6] = {};
    ParseMacParts(a, x);
    ParseMacParts(b, y);
    for (int k = 0; k < 6; ++k)
        if (x[k] != y[k])
            return false;
    return true;
}

CString FormatIp3Digit(const CString& text)
{
    int p[4] = {0, 0, 0, 0};
    ParseIpParts(text, p);
    // Written digit by digit: the configuration files format many thousands
    // of addresses, and the general formatter is slow for it.
    char16_t out[15];
    for (int i = 0; i < 4; ++i) {
        // Three digits hold 0..999 only; a negative or larger part goes to the general formatter,
        // which widens the field as needed.
        if (p[i] < 0 || p[i] > 999)
            return CString::Formatted(u"%03d.%03d.%03d.%03d", p[0], p[1], p[2], p[3]);
        // Each part takes four places, three digits and a dot. For 192 the digits are 192 / 100 =
        // 1, 19 % 10 = 9 and 192 % 10 = 2.
        out[i * 4] = static_cast<char16_t>(u'0' + p[i] / 100);
        out[i * 4 + 1] = static_cast<char16_t>(u'0' + p[i] / 10 % 10);
        out[i * 4 + 2] = static_cast<char16_t>(u'0' + p[i] % 10);
        if (i < 3)
            out[i * 4 + 3] = u'.';
    }
    return CString(std::u16string_view(out, 15));
}

CString ShownAddress(const CString& text)
{
    return IsIpAddressText(text) ? FormatIp3Digit(text) : text;
}

CString ShownNetwork(const CString& address)
{
    int p[4] = {0, 0, 0, 0};
    ParseIpParts(address, p);
    return CString::Formatted(u"%03d.%03d.%03d.***", p[0], p[1], p[2]);
}

CString NormalizeIpChecked(const CString& text, bool* ok)
{
    int p[4] = {0, 0, 0, 0};
    ParseIpParts(text, p);
    if (ok)
        *ok = true;
    for (int& part : p) {
        if (static_cast<unsigned>(part) > 255) {
            part = 254;
            if (ok)
                *ok = false;
        }
    }
    return CString::Formatted(u"%03d.%03d.%03d.%03d", p[0], p[1], p[2], p[3]);
}

CString FormatIpLastTwo(const CString& text)
{
    int p[4] = {0, 0, 0, 0};
    ParseIpParts(text, p);
    return CString::Formatted(u".%03d.%03d", p[2], p[3]);
}

CString FormatIpPlain(const CString& text)
{
    int p[4] = {0, 0, 0, 256};
    ParseIpParts(text, p);
    if (static_cast<unsigned>(p[3]) < 256)
        return CString::Formatted(u"%d.%d.%d.%d", p[0], p[1], p[2], p[3]);
    return CString(u"0.0.0.0");
}

CString FormatMac(const CString& text)
{
    unsigned p[6] = {};
    ParseMacParts(text, p);
    char16_t out[17];
    static constexpr char16_t kHex[] = u"0123456789ABCDEF";
    for (int i = 0; i < 6; ++i) {
        // The table lookup below handles one byte; a larger value would index past the sixteen
        // digits.
        if (p[i] > 0xFF)
            return CString::Formatted(u"%02X:%02X:%02X:%02X:%02X:%02X", p[0], p[1], p[2], p[3], p[4], p[5]);
        out[i * 3] = kHex[p[i] >> 4];
        out[i * 3 + 1] = kHex[p[i] & 0xF];
        if (i < 5)
            out[i * 3 + 2] = u':';
    }
    return CString(std::u16string_view(out, 17));
}

CString MacToHex12(const CString& text)
{
    unsigned p[6] = {};
    ParseMacParts(text, p);
    return CString::Formatted(u"%02X%02X%02X%02X%02X%02X", p[0], p[1], p[2], p[3], p[4], p[5]);
}

bool CompareNoCase(const CString& a, const CString& b)
{
    if (a.GetLength() != b.GetLength())
        return false;
    // Upper-cases copies, so the callers' texts keep their case. True means equal, unlike the zero
    // of strcmp.
    CString x(a), y(b);
    return x.MakeUpper() == y.MakeUpper();
}

template <class Ch>
static int HexTextToBytesT(uint8_t* out, const Ch* in, int count)
{
    // `in` must hold whole pairs up to the first character that is no digit, since both halves are
    // read before either is checked. A bad pair stores 0 and ends the run: "1FZZ" with count 2
    // writes 31 and 0 and returns 1, and bytes after the bad one are not written.
    for (int i = 0; i < count; ++i) {
        int hi = HexDigitValue(static_cast<unsigned>(in[2 * i]));
        int lo = HexDigitValue(static_cast<unsigned>(in[2 * i + 1]));
        if (hi < 0 || lo < 0) {
            out[i] = 0;
            return i;
        }
        out[i] = static_cast<uint8_t>(hi * 16 + lo);
    }
    return count;
}

int HexTextToBytes(uint8_t* out, const char16_t* in, int count)
{
    return HexTextToBytesT(out, in, count);
}

int HexTextToBytes(uint8_t* out, const char* in, int count)
{
    // Where char is signed, a byte such as 0xE9 would be sign-extended to a huge unsigned value;
    // going through unsigned char keeps it at 233.
    return HexTextToBytesT(out, reinterpret_cast<const unsigned char*>(in), count);
}

CString TrimTrailingSpaces(const CString& text)
{
    CString r(text);
    r.TrimRight(u' ');
    return r;
}

int LeadingNumberLength(const CString& text)
{
    int n = 0;
    int len = text.GetLength();
    if (n < len && (text[0] == u'-' || text[0] == u'+'))
        ++n;
    while (n < len && text[n] >= u'0' && text[n] <= u'9')
        ++n;
    // A lone sign still forms the run the reader takes (it reads as 0).
    return n;
}

// "12 V" gives 12, a text without a leading number gives -1, and a lone sign gives 0. The text
// "-1" also gives -1, so the result alone does not tell it from a missing number. A leading blank
// counts as no number, although ScanDecimal would skip it.
int ParseLeadingInt(const CString& text)
{
    if (text.IsEmpty())
        return -1;
    int n = LeadingNumberLength(text);
    if (n == 0)
        return -1;
    std::string run = ToStdString(text.Left(n));
    size_t i = 0;
    int value = 0;
    if (!ScanDecimal(run, i, value))
        return 0;
    return value;
}

unsigned TextToUInt(const CString& text)
{
    const std::u16string& s = text.str();
    size_t i = 0;
    // The test against 128 comes before the cast, so a wide character cannot be cut down to a
    // blank.
    while (i < s.size() && s[i] < 128 && IsCSpace(static_cast<unsigned char>(s[i])))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) {
        negative = s[i] == u'-';
        ++i;
    }
    unsigned long long v = 0;
    bool any = false;
    while (i < s.size() && s[i] >= u'0' && s[i] <= u'9') {
        v = v * 10 + (s[i] - u'0');
        // Held one above the limit, so further digits cannot bring the value back into range or
        // overflow it.
        if (v > UINT_MAX)
            v = UINT_MAX + 1ULL;
        any = true;
        ++i;
    }
    if (!any)
        return 0;
    if (v > UINT_MAX)
        return UINT_MAX;  // out of range reads as the largest value, as wcstoul does
    // "-5" wraps around here, and the labelled readers' cast to int turns it back into -5.
    return negative ? 0U - static_cast<unsigned>(v) : static_cast<unsigned>(v);
}

CString RemoveSpaces(const CString& text)
{
    CString r(text);
    r.Remove(u' ');
    return r;
}

void SetJsonText(Json::Value& value, int index, const char* key, const CString& text)
{
    // A negative index writes into `value` itself as an object; otherwise `value` is an array, and
    // jsoncpp extends it when the element does not exist yet.
    if (index < 0)
        value[key] = EscapeUnicode(text);
    else
        value[static_cast<Json::ArrayIndex>(index)][key] = EscapeUnicode(text);
}

void SetJsonInt(Json::Value& value, int index, const char* key, int number)
{
    if (index < 0)
        value[key] = number;
    else
        value[static_cast<Json::ArrayIndex>(index)][key] = number;
}

// Reads a field of fixed width and cuts all of it, digits or not. "V:0012 mA" with label "V:" and
// width 4 gives 12 and returns " mA"; text before the label is dropped.
CString ReadLabelledInt(CString text, const CString& label, int width, int* value, int* status)
{
    if (status)
        *status = 0;
    int pos = text.Find(label);
    if (pos < 0)
        return text;
    CString rest = text.Mid(pos + label.GetLength());
    if (value)
        *value = static_cast<int>(TextToUInt(rest.Left(width)));
    return rest.Mid(width);
}

CString ReadLabelledIntAndCut(CString text, const CString& label, int* value, int* status)
{
    if (status)
        *status = 0;
    int pos = text.Find(label);
    if (pos < 0)
        return text;
    CString rest = text.Mid(pos + label.GetLength());
    int digits = 0;
    while (digits < rest.GetLength() && rest[digits] >= u'0' && rest[digits] <= u'9')
        ++digits;
    // A label without digits after it sets the value to 0, while a missing label leaves it
    // untouched. Signs are not digits here, so "-5" gives 0 and stays in the returned text.
    if (digits == 0) {
        if (value)
            *value = 0;
        return rest;
    }
    if (value)
        *value = static_cast<int>(TextToUInt(rest.Left(digits)));
    return rest.Mid(digits);
}

CString ReadLabelledFlag(CString text, const CString& label, bool* flag, int* status)
{
    if (status)
        *status = 0;
    int pos = text.Find(label);
    if (pos < 0)
        return text;
    CString rest = text.Mid(pos + label.GetLength());
    // Only upper-case "ON" directly after the label sets the flag; anything else clears it, and
    // two characters are cut either way.
    if (flag)
        *flag = rest.Left(2) == u"ON";
    return rest.Mid(2);
}
