#include "platform/format.h"

#include <charconv>
#include <cmath>

namespace platform {

std::u16string Latin1ToUtf16(std::string_view bytes)
{
    std::u16string s;
    s.reserve(bytes.size());
    for (char c : bytes)
        s += static_cast<char16_t>(static_cast<unsigned char>(c));
    return s;
}

FormatArg MakeFormatArg(const std::u16string& s)
{
    return MakeFormatArg(std::u16string_view(s));
}

FormatArg MakeFormatArg(std::u16string_view s)
{
    FormatArg a;
    a.kind = FormatArg::Str16;
    a.s16 = s;
    return a;
}

FormatArg MakeFormatArg(const char16_t* s)
{
    return MakeFormatArg(std::u16string_view(s ? s : u"(null)"));
}

FormatArg MakeFormatArg(const wchar_t* s)
{
    FormatArg a;
    a.kind = FormatArg::Str16;
    a.owned = WideToUtf16(s ? s : L"(null)");
    a.useOwned = true;
    return a;
}

FormatArg MakeFormatArg(const std::wstring& s)
{
    return MakeFormatArg(s.c_str());
}

FormatArg MakeFormatArg(const std::string& s)
{
    return MakeFormatArg(std::string_view(s));
}

FormatArg MakeFormatArg(std::string_view s)
{
    FormatArg a;
    a.kind = FormatArg::Str8;
    a.s8 = s;
    return a;
}

FormatArg MakeFormatArg(const char* s)
{
    return MakeFormatArg(std::string_view(s ? s : "(null)"));
}

FormatArg MakeFormatArg(char16_t c)
{
    FormatArg a;
    a.kind = FormatArg::Char;
    a.u = c;
    a.i = c;
    return a;
}

FormatArg MakeFormatArg(wchar_t c)
{
    FormatArg a;
    a.kind = FormatArg::Char;
    a.u = static_cast<unsigned long long>(c);
    a.i = static_cast<long long>(c);
    return a;
}

FormatArg MakeFormatArg(char c)
{
    FormatArg a;
    a.kind = FormatArg::Char;
    a.u = static_cast<unsigned char>(c);
    a.i = static_cast<unsigned char>(c);
    return a;
}

FormatArg MakeFormatArg(bool b)
{
    FormatArg a;
    a.kind = FormatArg::Int;
    a.i = b ? 1 : 0;
    return a;
}

namespace {

struct Spec {
    bool left = false, plus = false, space = false, alt = false, zero = false;
    int width = -1;
    int precision = -1;
    int lengthBits = 0;  // 8, 16, 32, 64 from hh, h, I32, l/ll/I64; 0 = the argument's own width
    char conv = 0;
};

long long SignedValue(const FormatArg& a, int bits)
{
    long long v = 0;
    switch (a.kind) {
    case FormatArg::Int:
    case FormatArg::Char: v = a.i; break;
    case FormatArg::UInt: v = static_cast<long long>(a.u); break;
    case FormatArg::Double: v = std::isfinite(a.d) ? static_cast<long long>(a.d) : 0; break;
    case FormatArg::Ptr: v = static_cast<long long>(reinterpret_cast<uintptr_t>(a.p)); break;
    default: v = 0;
    }
    if (bits == 8)
        v = static_cast<signed char>(v);
    else if (bits == 16)
        v = static_cast<short>(v);
    else if (bits == 32)
        v = static_cast<int>(v);
    return v;
}

unsigned long long UnsignedValue(const FormatArg& a, int bits)
{
    unsigned long long v = 0;
    int size = a.size;
    switch (a.kind) {
    case FormatArg::Int: v = static_cast<unsigned long long>(a.i); break;
    case FormatArg::Char: v = a.u; size = 4; break;
    case FormatArg::UInt: v = a.u; break;
    case FormatArg::Double: v = std::isfinite(a.d) ? static_cast<unsigned long long>(static_cast<long long>(a.d)) : 0; break;
    case FormatArg::Ptr: v = reinterpret_cast<uintptr_t>(a.p); size = 8; break;
    default: v = 0;
    }
    if (bits == 0)
        bits = size < 4 ? 32 : size * 8;  // small integers are promoted to int, as printf sees them
    if (bits < 64)
        v &= (1ULL << bits) - 1;
    return v;
}

double DoubleValue(const FormatArg& a)
{
    switch (a.kind) {
    case FormatArg::Double: return a.d;
    case FormatArg::Int:
    case FormatArg::Char: return static_cast<double>(a.i);
    case FormatArg::UInt: return static_cast<double>(a.u);
    default: return 0;
    }
}

// Pads a converted field (as narrow ASCII for numbers) to the width.
template <class Out>
void EmitPadded(Out& out, const std::u16string& body, const Spec& sp, size_t prefixLen, bool allowZero)
{
    int len = static_cast<int>(body.size());
    if (sp.width <= len) {
        out += body;
        return;
    }
    size_t pad = static_cast<size_t>(sp.width - len);
    if (sp.left) {
        out += body;
        out.append(pad, ' ');
    } else if (sp.zero && allowZero) {
        out += body.substr(0, prefixLen);
        out.append(pad, '0');
        out += body.substr(prefixLen);
    } else {
        out.append(pad, ' ');
        out += body;
    }
}

std::u16string Ascii(std::string_view s)
{
    return std::u16string(s.begin(), s.end());
}

std::u16string ConvertInteger(const FormatArg& a, const Spec& sp, size_t& prefixLen)
{
    std::string digits;
    std::string prefix;
    char c = sp.conv;
    if (c == 'd' || c == 'i') {
        long long v = SignedValue(a, sp.lengthBits);
        unsigned long long mag = v < 0 ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
        digits = std::to_string(mag);
        if (v < 0)
            prefix = "-";
        else if (sp.plus)
            prefix = "+";
        else if (sp.space)
            prefix = " ";
    } else {
        unsigned long long v = UnsignedValue(a, sp.lengthBits);
        char buf[72];
        int base = (c == 'x' || c == 'X') ? 16 : (c == 'o' ? 8 : 10);
        auto r = std::to_chars(buf, buf + sizeof buf, v, base);
        digits.assign(buf, r.ptr);
        if (c == 'X')
            for (auto& ch : digits)
                ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        if (sp.alt && v != 0) {
            if (c == 'x')
                prefix = "0x";
            else if (c == 'X')
                prefix = "0X";
            else if (c == 'o')
                prefix = "0";
        }
    }
    if (sp.precision >= 0) {
        if (sp.precision == 0 && digits == "0")
            digits.clear();
        else if (static_cast<int>(digits.size()) < sp.precision)
            digits.insert(0, static_cast<size_t>(sp.precision) - digits.size(), '0');
    }
    prefixLen = prefix.size();
    return Ascii(prefix + digits);
}

std::u16string ConvertFloat(const FormatArg& a, const Spec& sp, size_t& prefixLen)
{
    double v = DoubleValue(a);
    int precision = sp.precision < 0 ? 6 : sp.precision;
    char c = sp.conv;
    std::string prefix;
    if (std::signbit(v) && !std::isnan(v)) {
        prefix = "-";
        v = -v;
    } else if (sp.plus) {
        prefix = "+";
    } else if (sp.space) {
        prefix = " ";
    }
    std::string body;
    if (std::isinf(v)) {
        body = "inf";
    } else if (std::isnan(v)) {
        body = "nan";
    } else {
        char buf[512];
        std::to_chars_result r;
        char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (lower == 'f') {
            r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, precision);
        } else if (lower == 'e') {
            r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, precision);
        } else {
            r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, precision == 0 ? 1 : precision);
        }
        if (r.ec != std::errc())
            body = "0";
        else
            body.assign(buf, r.ptr);
        if (sp.alt && lower == 'f' && precision == 0)
            body += '.';
    }
    if (c == 'F' || c == 'E' || c == 'G')
        for (auto& ch : body)
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    prefixLen = prefix.size();
    return Ascii(prefix + body);
}

std::u16string ArgText(const FormatArg& a)
{
    switch (a.kind) {
    case FormatArg::Str16: return std::u16string(a.Text16());
    case FormatArg::Str8: return Latin1ToUtf16(a.s8);
    case FormatArg::Char: return std::u16string(1, static_cast<char16_t>(a.u));
    case FormatArg::Int: return Ascii(std::to_string(a.i));
    case FormatArg::UInt: return Ascii(std::to_string(a.u));
    case FormatArg::Double: {
        FormatArg copy = a;
        Spec sp;
        sp.conv = 'f';
        size_t pl = 0;
        return ConvertFloat(copy, sp, pl);
    }
    case FormatArg::Ptr: return u"(ptr)";
    }
    return {};
}

std::u16string FormatCore(std::u16string_view fmt, const FormatArg* args, size_t count)
{
    std::u16string out;
    out.reserve(fmt.size() + 16);
    size_t next = 0;
    auto takeArg = [&]() -> const FormatArg* { return next < count ? &args[next++] : nullptr; };
    for (size_t i = 0; i < fmt.size(); ++i) {
        char16_t ch = fmt[i];
        if (ch != u'%') {
            out += ch;
            continue;
        }
        size_t start = i;
        ++i;
        if (i >= fmt.size()) {
            out += u'%';
            break;
        }
        if (fmt[i] == u'%') {
            out += u'%';
            continue;
        }
        Spec sp;
        for (; i < fmt.size(); ++i) {
            char16_t f = fmt[i];
            if (f == u'-')
                sp.left = true;
            else if (f == u'+')
                sp.plus = true;
            else if (f == u' ')
                sp.space = true;
            else if (f == u'#')
                sp.alt = true;
            else if (f == u'0')
                sp.zero = true;
            else
                break;
        }
        if (i < fmt.size() && fmt[i] == u'*') {
            const FormatArg* w = takeArg();
            long long wv = w ? SignedValue(*w, 0) : 0;
            if (wv < 0) {
                sp.left = true;
                wv = -wv;
            }
            sp.width = static_cast<int>(std::min<long long>(wv, 4096));
            ++i;
        } else {
            while (i < fmt.size() && fmt[i] >= u'0' && fmt[i] <= u'9') {
                sp.width = std::min((sp.width < 0 ? 0 : sp.width) * 10 + (fmt[i] - u'0'), 4096);
                ++i;
            }
        }
        if (i < fmt.size() && fmt[i] == u'.') {
            ++i;
            sp.precision = 0;
            if (i < fmt.size() && fmt[i] == u'*') {
                const FormatArg* p = takeArg();
                long long pv = p ? SignedValue(*p, 0) : 0;
                sp.precision = pv < 0 ? -1 : static_cast<int>(std::min<long long>(pv, 4096));
                ++i;
            } else {
                while (i < fmt.size() && fmt[i] >= u'0' && fmt[i] <= u'9') {
                    sp.precision = std::min(sp.precision * 10 + (fmt[i] - u'0'), 4096);
                    ++i;
                }
            }
        }
        // Length modifiers: the argument's own type decides, except for explicit narrowing.
        for (; i < fmt.size(); ++i) {
            char16_t m = fmt[i];
            if (m == u'h') {
                sp.lengthBits = sp.lengthBits == 16 ? 8 : 16;
            } else if (m == u'l' || m == u'L' || m == u'q' || m == u'j' || m == u'z' || m == u't') {
                sp.lengthBits = 0;
            } else if (m == u'I') {
                if (fmt.substr(i, 3) == u"I64") {
                    sp.lengthBits = 64;
                    i += 2;
                } else if (fmt.substr(i, 3) == u"I32") {
                    sp.lengthBits = 32;
                    i += 2;
                }
            } else {
                break;
            }
        }
        if (i >= fmt.size()) {
            out.append(fmt.substr(start));
            break;
        }
        char16_t conv = fmt[i];
        sp.conv = conv < 128 ? static_cast<char>(conv) : 0;
        if (sp.left)
            sp.zero = false;
        size_t prefixLen = 0;
        switch (sp.conv) {
        case 'd':
        case 'i':
        case 'u':
        case 'x':
        case 'X':
        case 'o': {
            const FormatArg* a = takeArg();
            FormatArg zero;
            if (sp.precision >= 0)
                sp.zero = false;
            std::u16string body = ConvertInteger(a ? *a : zero, sp, prefixLen);
            EmitPadded(out, body, sp, prefixLen, true);
            break;
        }
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G': {
            const FormatArg* a = takeArg();
            FormatArg zero;
            zero.kind = FormatArg::Double;
            std::u16string body = ConvertFloat(a ? *a : zero, sp, prefixLen);
            EmitPadded(out, body, sp, prefixLen, true);
            break;
        }
        case 'c':
        case 'C': {
            const FormatArg* a = takeArg();
            std::u16string body;
            if (a) {
                if (a->kind == FormatArg::Str16 || a->kind == FormatArg::Str8) {
                    std::u16string t = ArgText(*a);
                    body = t.substr(0, 1);
                } else {
                    body = std::u16string(1, static_cast<char16_t>(UnsignedValue(*a, 0)));
                }
            }
            EmitPadded(out, body, sp, 0, false);
            break;
        }
        case 's':
        case 'S': {
            const FormatArg* a = takeArg();
            std::u16string body = a ? ArgText(*a) : std::u16string();
            if (sp.precision >= 0 && body.size() > static_cast<size_t>(sp.precision))
                body.resize(static_cast<size_t>(sp.precision));
            EmitPadded(out, body, sp, 0, false);
            break;
        }
        case 'p': {
            const FormatArg* a = takeArg();
            char buf[32];
            auto r = std::to_chars(buf, buf + sizeof buf, a ? UnsignedValue(*a, 64) : 0ULL, 16);
            std::string hex(buf, r.ptr);
            for (auto& h : hex)
                h = static_cast<char>(std::toupper(static_cast<unsigned char>(h)));
            if (hex.size() < 16)
                hex.insert(0, 16 - hex.size(), '0');
            EmitPadded(out, Ascii(hex), sp, 0, false);
            break;
        }
        default:
            // Unknown conversion: keep the text as written.
            out.append(fmt.substr(start, i - start + 1));
            break;
        }
    }
    return out;
}

}  // namespace

std::u16string FormatArgs16(std::u16string_view fmt, const FormatArg* args, size_t count)
{
    return FormatCore(fmt, args, count);
}

std::string FormatArgs8(std::string_view fmt, const FormatArg* args, size_t count)
{
    std::u16string wideFmt(fmt.begin(), fmt.end());
    for (auto& c : wideFmt)
        c = static_cast<unsigned char>(c);
    std::u16string r = FormatCore(wideFmt, args, count);
    std::string out;
    out.reserve(r.size());
    for (char16_t c : r)
        out += c <= 0xFF ? static_cast<char>(c) : '?';
    return out;
}

}  // namespace platform
