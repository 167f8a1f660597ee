#include <gtest/gtest.h>

#include "common/strutil.h"

TEST(ToStdString, OneBytePerCharacterUpToTheFirstWideOne)
{
    EXPECT_EQ(ToStdString(u"192.168.001.010"), "192.168.001.010");
    EXPECT_EQ(ToStdString(u"caf\u00E9"), "caf\xE9");
    EXPECT_EQ(ToStdString(u"ab\u0100cd"), "ab");
    EXPECT_EQ(ToStdString(CString(u"ab\0cd", 5)), "ab");
    EXPECT_EQ(ToStdString(u""), "");
}

// A command's bytes are the whole text or nothing: a NUL or a character
// above U+00FF anywhere gives no bytes at all, never the part before it.
TEST(ToCommandBytes, TheWholeTextOrNothing)
{
    struct Case {
        CString text;
        bool whole;
        std::string bytes;
    };
    const Case cases[] = {
        {u"(SaveUN<Hall            >)", true, "(SaveUN<Hall            >)"},
        {u"_ZV1CAMCP09=Caf\u00E9_\r", true, "_ZV1CAMCP09=Caf\xE9_\r"},
        {u"", true, ""},
        {u"_ZV1CAMCP09=A\u2013B_\r", false, ""},
        {u"(SaveUN<Hall \uFFFD>)", false, ""},
        {u"SPO01WN\U0001F600\r\n", false, ""},
        {CString(u"SPI01WNA\0B\r\n", 13), false, ""},
        {u"\u0100", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.ToUtf8());
        std::string bytes = "left over";
        EXPECT_EQ(ToCommandBytes(c.text, bytes), c.whole);
        EXPECT_EQ(bytes, c.bytes);
    }
}

TEST(CompareExact, CaseLengthAndEmbeddedNul)
{
    EXPECT_TRUE(CompareExact(u"ZV-LT650", u"ZV-LT650"));
    EXPECT_FALSE(CompareExact(u"ZV-LT650", u"zv-lt650"));
    EXPECT_FALSE(CompareExact(u"Name", u"Name "));
    EXPECT_TRUE(CompareExact(u"", u""));
    EXPECT_TRUE(CompareExact(CString(u"ab\0x", 4), CString(u"ab\0y", 4)));
    EXPECT_FALSE(CompareExact(CString(u"ab\0x", 4), CString(u"ab\0", 3)));
}

TEST(EscapeUnicode, EscapesEveryUnitFrom128)
{
    EXPECT_EQ(EscapeUnicode(u"plain \"ascii\" \\"), "plain \"ascii\" \\");
    EXPECT_EQ(EscapeUnicode(u"B\u00FCro"), "B\\u00FCro");
    EXPECT_EQ(EscapeUnicode(u"\U0001F600"), "\\uD83D\\uDE00");
}

TEST(UnescapeUnicode, Cases)
{
    struct Row {
        const char* in;
        CString want;
    } rows[] = {
        {"B\\u00FCro", u"B\u00FCro"},
        {"\\u0041", u"A"},
        {"tail \\u12", u"tail \\u12"},       // fewer than six bytes left: kept as they are
        {"a\\u0000b", u"a"},                 // an escaped NUL ends the text
        {"\\uD83D\\uDE00", u"\U0001F600"},  // surrogate pairs come back as two units
        {"\\u00e9", u"\u00E9"},              // lower-case digits read as their values
        {"\\uZZZZ", u"\\uZZZZ"},             // not hex digits: no escape
        {"\xE9", u"\u00E9"},                 // a byte from 0x80 is one character
    };
    for (const auto& r : rows)
        EXPECT_EQ(UnescapeUnicode(r.in), r.want) << r.in;
    CString text(u"M\u00FCnchen \u20AC \\u0041");
    EXPECT_EQ(UnescapeUnicode(EscapeUnicode(text)), u"M\u00FCnchen \u20AC A");
}

TEST(FromString, ReadsTheLeadingNumber)
{
    int v = 7;
    EXPECT_TRUE(FromString(v, "12abc", std::dec));
    EXPECT_EQ(v, 12);
    EXPECT_TRUE(FromString(v, "  -4", std::dec));
    EXPECT_EQ(v, -4);
    v = 7;
    EXPECT_FALSE(FromString(v, "abc", std::dec));
    EXPECT_FALSE(FromString(v, "", std::dec));
    EXPECT_EQ(v, 7);
    double d = 0;
    EXPECT_TRUE(FromString(d, "2.5", std::dec));
    EXPECT_DOUBLE_EQ(d, 2.5);
}

TEST(AppendDecimal, WritesWhatPercentDWrites)
{
    for (int n : {0, 7, -5, 1024, 2147483647, -2147483647 - 1}) {
        std::u16string text = u"ID=";
        AppendDecimal(text, n);
        EXPECT_EQ(CString(text), u"ID=" + CString::Formatted(u"%d", n)) << n;
    }
}
