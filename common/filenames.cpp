/*
 * Turns arbitrary text into a single usable file name, and tests a text by checking that this
 * cleaning would not change it.
 */
#include "common/filenames.h"

namespace {

constexpr int kMaxFileNameLength = 200;

bool IsForbidden(char16_t c)
{
    if (c < 0x20 || c == 0x7F)
        return true;
    switch (c) {
    case u'/':
    case u'\\':
    case u':':
    case u'*':
    case u'?':
    case u'"':
    case u'<':
    case u'>':
    case u'|':
        return true;
    default:
        return false;
    }
}

}  // namespace

CString SanitizeFileName(const CString& name, const CString& fallback)
{
    std::u16string out;
    out.reserve(static_cast<size_t>(name.GetLength()));
    for (char16_t c : name.view())
        out += IsForbidden(c) ? u'_' : c;

    while (!out.empty() && (out.back() == u' ' || out.back() == u'.'))
        out.pop_back();
    size_t first = out.find_first_not_of(u' ');
    out.erase(0, first == std::u16string::npos ? out.size() : first);
    // Also true for an empty text, so front() further down has a character to look at.
    if (out.find_first_not_of(u'.') == std::u16string::npos)
        return fallback;

    // ".." anywhere would climb out of the folder once joined with a path.
    for (size_t p = out.find(u".."); p != std::u16string::npos; p = out.find(u"..", p))
        out[p] = u'_';
    // A leading ".." is already "_." by now, so just a single dot is left to catch.
    if (out.front() == u'.')
        out.front() = u'_';

    if (out.size() > static_cast<size_t>(kMaxFileNameLength)) {
        out.resize(static_cast<size_t>(kMaxFileNameLength));
        // Do not leave half of a surrogate pair behind.
        if (out.back() >= 0xD800 && out.back() <= 0xDBFF)
            out.pop_back();
        // The cut can bring a blank or dot from the middle to the end, so the trimming is
        // repeated.
        while (!out.empty() && (out.back() == u' ' || out.back() == u'.'))
            out.pop_back();
    }
    if (out.empty())
        return fallback;
    return CString(std::move(out));
}

// A refused name comes back as the empty fallback, which cannot equal a name that is not empty.
bool IsSafeFileName(const CString& name) { return !name.IsEmpty() && SanitizeFileName(name, CString()) == name; }
