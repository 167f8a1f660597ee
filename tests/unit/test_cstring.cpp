/*
 * Pins down the text rules of CString and of the platform helpers for UTF-16 and hex digits. The
 * tests run each operation on short literals and compare the results: clamped positions, edits in
 * place, printf-like formatting and conversion between UTF-8, wide and UTF-16 text. The surrogate
 * rows go through both ReadCodePoint and Utf16ToUtf8, because the first hands back a lone half as
 * it is while the second writes U+FFFD for it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cstring.h"
#include "platform/hexdigits.h"

TEST(CString, ClampsOutOfRangeArguments)
{
    CString s(u"abcdef");
    EXPECT_EQ(s.Left(-1), u"");
    EXPECT_EQ(s.Left(100), u"abcdef");
    EXPECT_EQ(s.Right(2), u"ef");
    EXPECT_EQ(s.Right(100), u"abcdef");
    EXPECT_EQ(s.Mid(4), u"ef");
    EXPECT_EQ(s.Mid(10), u"");
    // The start is raised to 0 but the count stays 2, so the result is two characters rather than
    // none.
    EXPECT_EQ(s.Mid(-3, 2), u"ab");
    EXPECT_EQ(s.Mid(2, 100), u"cdef");
    EXPECT_EQ(s.Mid(2, -1), u"");
    EXPECT_EQ(s.GetAt(6), 0);
    EXPECT_EQ(s.Find(u'c', 10), -1);
    // An empty text is found even at the very end, index 6 of a six-character string.
    EXPECT_EQ(s.Find(u"", 6), 6);
}

TEST(CString, EditingOperations)
{
    CString s(u"  a,b,,c  ");
    s.Trim();
    EXPECT_EQ(s, u"a,b,,c");
    EXPECT_EQ(s.Replace(u",", u";;"), 3);
    EXPECT_EQ(s, u"a;;b;;;;c");
    // Two semicolons came from the first comma and four from the double one.
    EXPECT_EQ(s.Remove(u';'), 6);
    EXPECT_EQ(s, u"abc");
    // Gives aXYbc; the Delete then drops the a.
    s.Insert(1, CString(u"XY"));
    s.Delete(0, 1);
    EXPECT_EQ(s, u"XYbc");
    EXPECT_EQ(CString(u"Büro").MakeUpper(), u"BÜRO");
    EXPECT_EQ(CString(u"ABC").CompareNoCase(u"abc"), 0);
    EXPECT_LT(CString(u"ab").Compare(u"abc"), 0);

    CString list(u"one, two,,three");
    int pos = 0;
    std::vector<CString> tokens;
    // Tokenize makes pos negative once no token is left, so pos is tested before t is used. Each
    // character of the delimiter text counts by itself and a run of them separates only once,
    // which is why ",," yields no empty token.
    for (CString t = list.Tokenize(u", ", pos); pos >= 0; t = list.Tokenize(u", ", pos))
        tokens.push_back(t);
    ASSERT_EQ(tokens.size(), 3u);
    EXPECT_EQ(tokens[2], u"three");
}

TEST(CString, FormatsLikePrintf)
{
    struct Row {
        CString got;
        const char16_t* want;
    };
    CString name(u"Unit");
    Row rows[] = {
        {CString::Formatted(u"%03d.%03d.%03d.%03d", 192, 168, 1, 5), u"192.168.001.005"},
        {CString::Formatted(u"%02X:%02x", 0xAB, 0xCD), u"AB:cd"},
        {CString::Formatted(u"%x", -1), u"ffffffff"},
        {CString::Formatted(u"%u", -1), u"4294967295"},
        {CString::Formatted(u"%s=%S", name, "narrow"), u"Unit=narrow"},
        {CString::Formatted(u"[%-5s][%5s]", u"ab", L"cd"), u"[ab   ][   cd]"},
        {CString::Formatted(u"%.2f %e %g", 3.14159, 1.0, 0.5), u"3.14 1.000000e+00 0.5"},
        {CString::Formatted(u"%+d % d %05d %-4d|", 5, 5, -42, 7), u"+5  5 -0042 7   |"},
        {CString::Formatted(u"%c%c%%", u'A', 'b'), u"Ab%"},
        {CString::Formatted(u"%d %d"), u"0 0"},  // missing arguments read as 0, never as memory
        {CString::Formatted(u"%I64d %lld", 1LL << 40, -3LL), u"1099511627776 -3"},
        {CString::Formatted(u"%.3s|%*d", u"abcdef", 4, 9), u"abc|   9"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(r.got, r.want) << r.got.ToUtf8();
}

TEST(CString, ConvertsUtf8AndWide)
{
    CString s = CString::FromUtf8("B\xC3\xBCro \xF0\x9F\x98\x80");
    EXPECT_EQ(s.GetLength(), 7);  // the emoji is two UTF-16 units
    EXPECT_EQ(s.ToUtf8(), "B\xC3\xBCro \xF0\x9F\x98\x80");
    EXPECT_EQ(CString(L"B\u00FCro \U0001F600"), s);
    EXPECT_EQ(CString("caf\xE9"), u"café");  // narrow text is taken byte for byte
    // 0xFF is never valid and 0xC3 is a lead byte without its follower, so each becomes a U+FFFD
    // of its own.
    EXPECT_EQ(CString::FromUtf8("\xFF\xC3").ToUtf8(), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

// Every UTF-16 reader steps through the text with ReadCodePoint: a pair is one
// code point, anything else one unit, and lone halves come back unchanged.
TEST(CString, ReadCodePointJoinsOnlyWellFormedPairs)
{
    struct Row {
        std::u16string text;
        std::vector<char32_t> points;
        const char* utf8;
    } rows[] = {
        {u"a\U0001F600b", {U'a', 0x1F600, U'b'}, "a\xF0\x9F\x98\x80" "b"},
        {{0xD83D}, {0xD83D}, "\xEF\xBF\xBD"},                              // high half at the end
        {{0xDE00, u'x'}, {0xDE00, U'x'}, "\xEF\xBF\xBD" "x"},              // low half alone
        {{0xDE00, 0xD83D}, {0xDE00, 0xD83D}, "\xEF\xBF\xBD\xEF\xBF\xBD"},  // halves swapped
        {{0xD83D, 0xD83D, 0xDE00}, {0xD83D, 0x1F600}, "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
        {{0xDBFF, 0xDFFF}, {0x10FFFF}, "\xF4\x8F\xBF\xBF"},
    };
    for (const Row& r : rows) {
        std::vector<char32_t> got;
        // ReadCodePoint moves i onto the second half when it joins a pair, and the loop's own step
        // then goes past it: the four units of the first row give three points.
        for (size_t i = 0; i < r.text.size(); ++i)
            got.push_back(platform::ReadCodePoint(r.text, i));
        EXPECT_EQ(got, r.points) << r.utf8;
        EXPECT_EQ(platform::Utf16ToUtf8(r.text), r.utf8);
    }
    EXPECT_TRUE(platform::IsSurrogate(0xD800) && platform::IsSurrogate(0xDFFF));
    EXPECT_FALSE(platform::IsSurrogate(0xD7FF) || platform::IsSurrogate(0xE000));
}

// 0x10030 has the low 16 bits of '0', so a helper that narrowed its argument would wrongly accept
// it; so does 0xB0 once its top bit is dropped.
TEST(CString, HexDigitValueTakesBothCasesAndNothingElse)
{
    const std::u16string digits = u"0123456789abcdefABCDEF";
    // Index 16 is the capital A, and taking 6 off gives its value 10.
    for (size_t i = 0; i < digits.size(); ++i)
        EXPECT_EQ(platform::HexDigitValue(digits[i]), i < 16 ? static_cast<int>(i) : static_cast<int>(i) - 6);
    // Neighbours of the ranges, a full-width digit, and a byte above 0x7F read
    // through a signed char.
    for (char32_t c : {U'/', U':', U'@', U'G', U'`', U'g', U' ', U'\0', char32_t(0xFF10), char32_t(0x10030)})
        EXPECT_EQ(platform::HexDigitValue(c), -1) << static_cast<unsigned>(c);
    EXPECT_EQ(platform::HexDigitValue(static_cast<char>(0xB0)), -1);
    EXPECT_FALSE(platform::IsHexDigit(U'x'));
    EXPECT_TRUE(platform::IsHexDigit(U'F'));
}
