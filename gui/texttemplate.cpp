// Filling a text template ("CH%02d:%3s") with up to four value texts. The
// markers are a small subset of printf's: "%", then only digits and ".", then
// one of d, x, X, s, f. Anything else inside a marker leaves the whole
// template as it is. Numbers are read and printed without the C locale, so a
// decimal comma set by the environment changes nothing.
#include <charconv>
#include <climits>
#include <string>

#include "common/strutil.h"
#include "gui/texttemplate.h"

namespace {

// A marker's width and precision are capped: a template cannot make a text
// element build a text of millions of characters.
constexpr int kMaxMarkerField = 64;
// At most this many zeros are put in front of a formatted number.
constexpr int kMaxZeroFill = 16;

bool IsConversion(char16_t c)
{
    return c == u'd' || c == u'x' || c == u'X' || c == u's' || c == u'f';
}

bool IsFieldChar(char16_t c)
{
    return (c >= u'0' && c <= u'9') || c == u'.';
}

bool IsCSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The leading decimal integer of the narrow value, after blanks, with an
// optional sign; out of range saturates; 0 when there is no number.
int ReadLeadingInt(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && IsCSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    long long v = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        v = v * 10 + (text[i] - '0');
        if (v > static_cast<long long>(INT_MAX) + 1)
            v = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        v = -v;
    if (v > INT_MAX)
        return INT_MAX;
    if (v < INT_MIN)
        return INT_MIN;
    return static_cast<int>(v);
}

// The leading decimal real of the narrow value ("." is the point), after
// blanks, with an optional sign; 0 when there is none.
double ReadLeadingReal(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && IsCSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
        if (i < text.size() && (text[i] == '-' || text[i] == '+'))
            return 0.0;
    }
    double v = 0.0;
    auto r = std::from_chars(text.data() + i, text.data() + text.size(), v, std::chars_format::general);
    if (r.ec != std::errc())
        return 0.0;
    return negative ? -v : v;
}

// The leading digits of a field as a number (saturating); false when the field
// does not begin with a digit.
bool FieldLeadingNumber(std::u16string_view field, long long& n)
{
    if (field.empty() || field[0] < u'0' || field[0] > u'9')
        return false;
    n = 0;
    for (char16_t c : field) {
        if (c < u'0' || c > u'9')
            break;
        n = n * 10 + (c - u'0');
        if (n > INT_MAX)
            n = INT_MAX;
    }
    return true;
}

// The printf format of a numeric marker with its width and precision capped:
// leading zeros stay the zero flag, then width, then "." and precision.
std::u16string CappedNumberFormat(std::u16string_view field, char16_t conversion)
{
    std::u16string fmt = u"%";
    size_t i = 0;
    if (i < field.size() && field[i] == u'0') {
        fmt += u'0';
        while (i < field.size() && field[i] == u'0')
            ++i;
    }
    long long width = -1;
    if (FieldLeadingNumber(field.substr(i), width)) {
        while (i < field.size() && field[i] >= u'0' && field[i] <= u'9')
            ++i;
        AppendDecimal(fmt, static_cast<int>(width < kMaxMarkerField ? width : kMaxMarkerField));
    }
    if (i < field.size() && field[i] == u'.') {
        ++i;
        long long precision = 0;
        FieldLeadingNumber(field.substr(i), precision);
        fmt += u'.';
        AppendDecimal(fmt, static_cast<int>(precision < kMaxMarkerField ? precision : kMaxMarkerField));
    }
    fmt += conversion;
    return fmt;
}

std::u16string FormatMarker(std::u16string_view field, char16_t conversion, const CString& value)
{
    if (conversion == u's') {
        if (field.empty())
            return value.str();
        long long n = 0;
        if (!FieldLeadingNumber(field, n) || n == 0)
            return {};
        return value.Left(static_cast<int>(n)).str();
    }
    const std::string narrow = ToStdString(value);
    const std::u16string fmt = CappedNumberFormat(field, conversion);
    if (conversion == u'f')
        return CString::Formatted(CString(fmt), ReadLeadingReal(narrow)).str();

    std::u16string text = CString::Formatted(CString(fmt), ReadLeadingInt(narrow)).str();
    long long width = 0;
    if (FieldLeadingNumber(field, width)) {
        width = width < kMaxMarkerField ? width : kMaxMarkerField;
        if (static_cast<long long>(text.size()) < width) {
            long long fill = width - static_cast<long long>(text.size());
            text.insert(0, static_cast<size_t>(fill < kMaxZeroFill ? fill : kMaxZeroFill), u'0');
        }
    }
    return text;
}

}  // namespace

CString FormatTemplateText(const CString& format, const CString& value1, const CString& value2,
                           const CString& value3, const CString& value4)
{
    const CString* values[4] = {&value1, &value2, &value3, &value4};
    if (value1.IsEmpty())
        return format;
    int inUse = 1;
    while (inUse < 4 && !values[inUse]->IsEmpty())
        ++inUse;

    const std::u16string_view source = format.view();
    std::u16string work;
    size_t percent = 0;
    bool inMarker = false;
    int used = 0;
    size_t i = 0;
    for (; i < source.size() && used < inUse; ++i) {
        const char16_t c = source[i];
        work += c;
        if (c == u'%') {
            percent = work.size() - 1;
            inMarker = true;
        } else if (inMarker && IsConversion(c)) {
            const std::u16string_view marker(work.data() + percent, work.size() - percent);
            const std::u16string filled = FormatMarker(marker.substr(1, marker.size() - 2), c, *values[used]);
            work.replace(percent, std::u16string::npos, filled);
            ++used;
            inMarker = false;
        } else if (!IsFieldChar(c) && inMarker) {
            return format;
        }
    }
    work.append(source.substr(i));
    return CString(std::move(work));
}
