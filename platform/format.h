// printf-style formatting for wide (UTF-16) and narrow texts.
//
// The arguments are taken by type, not through C varargs, so a text passed for
// "%s" is read as a text whatever its width, and a wrong conversion never reads
// memory it should not. Numbers are printed without the C locale, so a decimal
// comma set by the environment cannot leak into files or device commands.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

class CString;

namespace platform {

struct FormatArg {
    enum Kind { Int, UInt, Double, Str16, Str8, Char, Ptr };
    Kind kind = Int;
    int size = 4;  // byte width of the integer argument, for %x/%u of negatives
    long long i = 0;
    unsigned long long u = 0;
    double d = 0;
    std::u16string_view s16;
    std::string_view s8;
    const void* p = nullptr;
    std::u16string owned;  // storage for converted UTF-32 wchar_t texts
    bool useOwned = false;
    std::u16string_view Text16() const { return useOwned ? std::u16string_view(owned) : s16; }
};

// Converts wchar_t (UTF-32 on Linux) to UTF-16.
std::u16string WideToUtf16(std::wstring_view w);
// Each byte as the code unit of its value (Latin-1).
std::u16string Latin1ToUtf16(std::string_view bytes);

FormatArg MakeFormatArg(const CString& s);
FormatArg MakeFormatArg(const std::u16string& s);
FormatArg MakeFormatArg(std::u16string_view s);
FormatArg MakeFormatArg(const char16_t* s);
FormatArg MakeFormatArg(const wchar_t* s);
FormatArg MakeFormatArg(const std::wstring& s);
FormatArg MakeFormatArg(const std::string& s);
FormatArg MakeFormatArg(std::string_view s);
FormatArg MakeFormatArg(const char* s);
FormatArg MakeFormatArg(char16_t c);
FormatArg MakeFormatArg(wchar_t c);
FormatArg MakeFormatArg(char c);
FormatArg MakeFormatArg(bool b);

template <class T>
    requires(std::is_integral_v<T> || std::is_enum_v<T>)
FormatArg MakeFormatArg(T v)
{
    FormatArg a;
    if constexpr (std::is_enum_v<T>) {
        a.kind = FormatArg::Int;
        a.i = static_cast<long long>(v);
        a.size = sizeof(T);
    } else if constexpr (std::is_signed_v<T>) {
        a.kind = FormatArg::Int;
        a.i = v;
        a.size = sizeof(T);
    } else {
        a.kind = FormatArg::UInt;
        a.u = v;
        a.size = sizeof(T);
    }
    return a;
}

template <class T>
    requires std::is_floating_point_v<T>
FormatArg MakeFormatArg(T v)
{
    FormatArg a;
    a.kind = FormatArg::Double;
    a.d = static_cast<double>(v);
    return a;
}

template <class T>
    requires(!std::is_same_v<std::remove_cv_t<T>, char> && !std::is_same_v<std::remove_cv_t<T>, char16_t> &&
             !std::is_same_v<std::remove_cv_t<T>, wchar_t>)
FormatArg MakeFormatArg(T* p)
{
    FormatArg a;
    a.kind = FormatArg::Ptr;
    a.p = p;
    return a;
}

std::u16string FormatArgs16(std::u16string_view fmt, const FormatArg* args, size_t count);
std::string FormatArgs8(std::string_view fmt, const FormatArg* args, size_t count);

template <class... A>
std::u16string Format16(std::u16string_view fmt, const A&... args)
{
    if constexpr (sizeof...(A) == 0) {
        return FormatArgs16(fmt, nullptr, 0);
    } else {
        FormatArg list[] = {MakeFormatArg(args)...};
        return FormatArgs16(fmt, list, sizeof...(A));
    }
}

// Narrow printf-style formatting ("C" locale), for device commands and files.
template <class... A>
std::string FormatA(std::string_view fmt, const A&... args)
{
    if constexpr (sizeof...(A) == 0) {
        return FormatArgs8(fmt, nullptr, 0);
    } else {
        FormatArg list[] = {MakeFormatArg(args)...};
        return FormatArgs8(fmt, list, sizeof...(A));
    }
}

}  // namespace platform
