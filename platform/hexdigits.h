// Hexadecimal digits as every reader of hex text takes them.
#pragma once

namespace platform {

// The value of one hexadecimal digit (either case), or -1 for any other
// character. A negative char converts to a large code point: no digit.
constexpr int HexDigitValue(char32_t c)
{
    if (c >= U'0' && c <= U'9')
        return static_cast<int>(c - U'0');
    if (c >= U'A' && c <= U'F')
        return static_cast<int>(c - U'A' + 10);
    if (c >= U'a' && c <= U'f')
        return static_cast<int>(c - U'a' + 10);
    return -1;
}

constexpr bool IsHexDigit(char32_t c)
{
    return HexDigitValue(c) >= 0;
}

}  // namespace platform
