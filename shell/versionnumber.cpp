#include "shell/versionnumber.h"

namespace {

// The leading decimal number of the part (blanks and a sign first, as atoi).
int LeadingNumber(const CString& part)
{
    int i = 0;
    const int n = part.GetLength();
    while (i < n && (part[i] == u' ' || part[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < n && (part[i] == u'-' || part[i] == u'+'))
        negative = part[i++] == u'-';
    long long value = 0;
    for (; i < n && part[i] >= u'0' && part[i] <= u'9'; ++i) {
        value = value * 10 + (part[i] - u'0');
        if (value > 1000000)
            value = 1000000;  // no version part is that large; keeps the sum in range
    }
    return static_cast<int>(negative ? -value : value);
}

}  // namespace

int VersionNumberOf(const CString& text)
{
    const int first = text.Find(u'.');
    if (first < 0)
        return 0;
    const int second = text.Find(u'.', first + 1);
    if (second < 0)
        return 0;
    const CString last = text.Mid(second + 1);
    if (last.GetLength() >= 4)
        return 0;
    return LeadingNumber(text.Left(first)) * 10000 + LeadingNumber(text.Mid(first + 1, second - first - 1)) * 100 +
           LeadingNumber(last);
}
