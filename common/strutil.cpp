#include "common/strutil.h"

#include <charconv>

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
        if (x == 0)
            break;
    }
    return true;
}

std::string EscapeUnicode(const CString& text)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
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

CString UnescapeUnicode(const std::string& text)
{
    std::u16string out;
    size_t n = text.size();
    out.reserve(n);
    size_t i = 0;
    while (i < n) {
        if (i + 6 <= n && text[i] == '\\' && text[i + 1] == 'u') {
            int d[4];
            bool ok = true;
            for (int k = 0; k < 4; ++k) {
                d[k] = platform::HexDigitValue(static_cast<unsigned char>(text[i + 2 + k]));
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
        char16_t c = static_cast<unsigned char>(text[i]);
        if (c == 0)
            break;
        out += c;
        ++i;
    }
    return CString(std::move(out));
}

void AppendDecimal(std::u16string& out, int n)
{
    char buf[16];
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
