/*
 * Converts between wide text and narrow strings, and holds small helpers for comparing, searching
 * and building text. ToStdString and ToCommandBytes narrow in the same way but part at a character
 * that fits no byte: the first keeps what came before it, the second rejects the whole text.
 * EscapeUnicode and UnescapeUnicode are counterparts, with both forms of the latter running
 * through one template. The functions share no state.
 */
#include "common/strutil.h"

#include <charconv>
#include <type_traits>

#include "platform/hexdigits.h"

std::string ToStdString(const CString& text)
{
    std::string out;
    out.reserve(static_cast<size_t>(text.GetLength()));
    for (char16_t c : text.view()) {
        if (c == 0 || c > 0xFF)
            break;
        out += static_cast<char>(c);
    }
    return out;
}

bool ToCommandBytes(const CString& text, std::string& bytes)
{
    // Cleared at the start, so the caller's former contents are gone even when the conversion
    // fails.
    bytes.clear();
    bytes.reserve(static_cast<size_t>(text.GetLength()));
    for (char16_t c : text.view()) {
        if (c == 0 || c > 0xFF) {
            bytes.clear();
            return false;
        }
        bytes += static_cast<char>(c);
    }
    return true;
}

bool CompareExact(const CString& a, const CString& b)
{
    if (a.GetLength() != b.GetLength())
        return false;
    for (int i = 0; i < a.GetLength(); ++i) {
        char16_t x = a.str()[static_cast<size_t>(i)];
        char16_t y = b.str()[static_cast<size_t>(i)];
        if (x != y)
            return false;
        // Both texts have their NUL at this same place, so whatever follows is ignored and they
        // count as equal.
        if (x == 0)
            break;
    }
    return true;
}

std::string EscapeUnicode(const CString& text)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    // Room for the worst case, where each code unit turns into six characters. A character outside
    // the basic plane is two units and so becomes two escapes.
    out.reserve(6 * static_cast<size_t>(text.GetLength()) + 3);
    for (char16_t c : text.view()) {
        if (c < 128) {
            out += static_cast<char>(c);
        } else {
            out += "\\u";
            out += hex[(c >> 12) & 0xF];
            out += hex[(c >> 8) & 0xF];
            out += hex[(c >> 4) & 0xF];
            out += hex[c & 0xF];
        }
    }
    return out;
}

namespace {

// `Unit`: char for bytes read one character each, char16_t for wide text.
template <class Unit>
CString UnescapeUnits(std::basic_string_view<Unit> text)
{
    std::u16string out;
    size_t n = text.size();
    out.reserve(n);
    size_t i = 0;
    while (i < n) {
        // A full escape is six units long; a shorter tail is copied as ordinary characters.
        if (i + 6 <= n && text[i] == '\\' && text[i + 1] == 'u') {
            int d[4];
            bool ok = true;
            for (int k = 0; k < 4; ++k) {
                const auto unit = static_cast<std::make_unsigned_t<Unit>>(text[i + 2 + k]);
                // Wide units from 0x80 up are ruled out before the narrowing cast, which would
                // otherwise turn U+0130 into 0x30, the digit 0.
                d[k] = unit < 0x80 ? platform::HexDigitValue(static_cast<unsigned char>(unit)) : -1;
                ok = ok && d[k] >= 0;
            }
            if (ok) {
                char16_t c = static_cast<char16_t>((d[0] << 12) | (d[1] << 8) | (d[2] << 4) | d[3]);
                if (c == 0)
                    break;
                out += c;
                i += 6;
                continue;
            }
        }
        // Of a malformed escape only the backslash is copied here, and scanning goes on right
        // after it. The unsigned cast keeps a byte such as 0xE9 from being sign-extended to
        // 0xFFE9.
        char16_t c = static_cast<std::make_unsigned_t<Unit>>(text[i]);
        if (c == 0)
            break;
        out += c;
        ++i;
    }
    return CString(std::move(out));
}

}  // namespace

CString UnescapeUnicode(const std::string& text)
{
    return UnescapeUnits(std::string_view(text));
}

CString UnescapeUnicode(std::u16string_view text)
{
    return UnescapeUnits(text);
}

bool IsUtf8Text(std::string_view bytes)
{
    size_t i = 0;
    while (i < bytes.size()) {
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        int extra = 0;
        char32_t c = 0;
        // Leads C0 and C1 are left out because they could only start overlong forms of ASCII.
        if (b >= 0xC2 && b <= 0xDF) {
            extra = 1;
            c = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            extra = 2;
            c = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            extra = 3;
            c = b & 0x07;
        } else {
            return false;  // a continuation byte, an overlong lead or no lead at all
        }
        // The remaining size includes the lead byte, so it must be greater than the number of
        // continuation bytes.
        if (bytes.size() - i <= static_cast<size_t>(extra))
            return false;
        for (int k = 1; k <= extra; ++k) {
            const unsigned char t = static_cast<unsigned char>(bytes[i + static_cast<size_t>(k)]);
            if ((t & 0xC0) != 0x80)
                return false;
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            c = (c << 6) | (t & 0x3F);
        }
        // Overlong forms, surrogates and code points past U+10FFFF.
        if ((extra == 2 && c < 0x800) || (extra == 3 && (c < 0x10000 || c > 0x10FFFF)) ||
            (c >= 0xD800 && c <= 0xDFFF))
            return false;
        i += static_cast<size_t>(extra) + 1;
    }
    return true;
}

void AppendDecimal(std::u16string& out, int n)
{
    char buf[16];
    // The longest value, -2147483648, takes 11 characters, so the buffer cannot run out. to_chars
    // writes no NUL, hence the loop up to the returned end.
    const char* const end = std::to_chars(buf, buf + sizeof buf, n).ptr;
    for (const char* c = buf; c != end; ++c)
        out += static_cast<char16_t>(*c);
}

CString ReplaceCharInText(const CString& text, char16_t from, char16_t to)
{
    std::u16string out;
    out.reserve(text.view().size());
    for (char16_t c : text.view())
        out += c == from ? to : c;
    return CString(std::move(out));
}

bool ContainsText(const CString& text, const CString& part)
{
    return text.view().find(part.view()) != std::u16string_view::npos;
}
