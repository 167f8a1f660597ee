// The shell's dormant helpers: tag texts, mosaic pairs, the controller settings record.
#include <gtest/gtest.h>

#include <fstream>

#include "shell/shelldormant.h"
#include "tests/support/tempfolder.h"

// The tag is passed as a bare name and the helper looks for `<ip>` and `</ip>` around the text. An
// empty answer covers both empty content and markers that don't form a pair, so a caller can't
// tell the two apart.
TEST(ShellDormant, ExtractTagText)
{
    EXPECT_EQ(ExtractTagText(u"a<ip>1.2.3.4</ip>b", u"ip"), u"1.2.3.4");
    EXPECT_EQ(ExtractTagText(u"<ip></ip>", u"ip"), u"");
    EXPECT_EQ(ExtractTagText(u"</ip>x<ip>", u"ip"), u"");
    EXPECT_EQ(ExtractTagText(u"<ip>x", u"ip"), u"");
    // The markers built from an empty tag would be `<>` and `</>`, and both stand in this source,
    // so the empty answer has to come from the tag itself being refused.
    EXPECT_EQ(ExtractTagText(u"<>x</>", u""), u"");
}

TEST(ShellDormant, MosaicPairs)
{
    std::vector<MosaicPair> pairs;
    ASSERT_TRUE(ParseMosaicPairs(u"10-20 30-40", pairs));
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[1].first, 30u);
    EXPECT_EQ(pairs[1].second, 40u);
    ASSERT_TRUE(ParseMosaicPairs(u"1-2 3-65535 junk", pairs));  // 65535 ends the list
    EXPECT_EQ(pairs.size(), 2u);
    // Each text breaks the format its own way, for example a number without a dash, a zero on
    // either side, six characters in the last number, two blanks in a row or a letter after a
    // digit.
    for (const char16_t* bad : {u"1-2 3", u"0-5", u"5-0", u"1-123456", u"1-2  3-4", u"1-2x", u"a-b", u""})
        EXPECT_FALSE(ParseMosaicPairs(bad, pairs)) << CString(bad);
    // The list held two pairs before these calls, so a refused text has to clear it instead of
    // leaving the earlier result.
    EXPECT_TRUE(pairs.empty());
    CString many;
    // Builds 1024 pairs joined by single blanks. Cutting the last four characters, a blank and
    // `1-2`, leaves 1023 pairs, the largest count that is accepted.
    for (int i = 0; i < 1024; ++i)
        many += CString(i ? u" " : u"") + u"1-2";
    EXPECT_FALSE(ParseMosaicPairs(many, pairs));
    EXPECT_TRUE(ParseMosaicPairs(many.Left(many.GetLength() - 4), pairs));
    EXPECT_EQ(pairs.size(), 1023u);
}

TEST(ShellDormant, ControllerSettingsRecordWritesDefaults)
{
    zvtest::TempFolder dir;
    const std::string path = dir.Utf8() + "/ZV-RQXXXX.zvd";
    // The temporary folder starts without this file, so the constructor has to fill in the
    // defaults and write them to disk.
    ControllerSettingsRecord first(path);
    const uint8_t* b = first.Bytes();
    EXPECT_STREQ(reinterpret_cast<const char*>(b), "ZV-RQXXXX_ZVD");
    EXPECT_EQ(b[17], 192);
    EXPECT_EQ(b[20], 239);
    // The value is stored low byte first, so 23 is byte 22 holding 23 and byte 23 holding 0.
    EXPECT_EQ(b[22] | (b[23] << 8), 23);
    EXPECT_STREQ(reinterpret_cast<const char*>(b + 32), "NONE");
    // Opening with `ate` puts the position at the end, which makes `tellg` the file's size.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    EXPECT_EQ(static_cast<int>(in.tellg()), ControllerSettingsRecord::SIZE);
}

TEST(ShellDormant, ExtractTagTextCases)
{
    const struct {
        const char16_t* source;
        const char16_t* tag;
        const char16_t* text;
        const char* why;
    } cases[] = {
        {u"<a>1</a><a>2</a>", u"a", u"1", "the first pair of markers"},
        {u"<a>x<a>y</a>", u"a", u"x<a>y", "a second opening marker is text"},
        {u"<a>x</a>y</a>", u"a", u"x", "the first closing marker ends it"},
        {u"</a><a>x</a>", u"a", u"", "a closing marker before the opening one"},
        {u"<A>x</A>", u"a", u"", "markers are case-sensitive"},
        {u"<ab>x</ab><a>y</a>", u"a", u"y", "a longer tag is another tag"},
        {u"<a>", u"a", u"", "no closing marker"},
        {u"x</a>", u"a", u"", "no opening marker"},
        {u"<a></a>", u"a", u"", "empty content"},
        {u"", u"a", u"", "empty source"},
        {u"<a>\u00e9\u4e2d</a>", u"a", u"\u00e9\u4e2d", "wide characters pass"},
        {u"<a/>x</a/>", u"a/", u"x", "the tag is taken as it is"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExtractTagText(c.source, c.tag), CString(c.text)) << c.why;
}

TEST(ShellDormant, MosaicPairCases)
{
    const struct {
        const char16_t* text;
        std::vector<std::pair<unsigned, unsigned>> pairs;  // empty: refused
        const char* why;
    } cases[] = {
        {u"9-1", {{9, 1}}, "one pair"},
        {u"100-65535 5-5", {{100, 65535}}, "65535 ends the list after its pair"},
        {u"1-2 ", {{1, 2}}, "a blank at the end"},
        {u"1-99999", {{1, 99999}}, "a last number of five characters"},
        {u"1-00009", {{1, 9}}, "leading zeros count as characters"},
        {u"1-000009", {}, "a last number of six characters"},
        {u"1-123456 2-3", {{1, 123456}, {2, 3}}, "longer numbers inside the list"},
        {u"4294967295-1", {{4294967295u, 1}}, "the largest number"},
        {u"4294967296-1", {}, "past 32 bits"},
        {u"1-2-3", {}, "a second dash"},
        {u"1 2", {}, "a missing dash"},
        {u"-2", {}, "a missing first number"},
        {u"1-", {}, "a missing second number"},
        {u" 1-2", {}, "a leading blank"},
        {u"1-2\t3-4", {}, "another separator"},
        {u"+1-2", {}, "a sign"},
        {u"1-0 2-3", {}, "a zero"},
    };
    for (const auto& c : cases) {
        // Starting with a pair in the list shows that an accepted text replaces it and a refused
        // one removes it.
        std::vector<MosaicPair> pairs = {{7, 7}};  // what an earlier text left
        EXPECT_EQ(ParseMosaicPairs(c.text, pairs), !c.pairs.empty()) << c.why;
        // This must stop the test on a mismatch, because the loop below indexes `c.pairs` by the
        // size of `pairs`.
        ASSERT_EQ(pairs.size(), c.pairs.size()) << c.why;
        for (size_t i = 0; i < pairs.size(); ++i) {
            EXPECT_EQ(pairs[i].first, c.pairs[i].first) << c.why;
            EXPECT_EQ(pairs[i].second, c.pairs[i].second) << c.why;
        }
    }
}

TEST(ShellDormant, MosaicPairAfterAFullTableIsRefusedEvenWhenItEndsTheList)
{
    CString text;
    // Writes 1023 pairs, each followed by a blank, so the pair appended below is number 1024. Its
    // 65535 would end the list, but the limit on pairs is applied first.
    for (int i = 1; i <= 1023; ++i)
        text += CString::Formatted(u"%d-%d ", i, i + 1);
    std::vector<MosaicPair> pairs;
    EXPECT_FALSE(ParseMosaicPairs(text + u"1-65535", pairs));
    EXPECT_TRUE(pairs.empty());
}

TEST(ShellDormant, MosaicTimeScales)
{
    // The factor doubles with each step down from selector 4: 100, 200, 400, 800, 1600. Selectors
    // outside 0 to 4 get the values of selector 2.
    const struct {
        int selector;
        int factor;
        const char16_t* label;
    } cases[] = {
        {4, 100, u"5 ms"}, {3, 200, u"10 ms"}, {2, 400, u"20 ms"}, {1, 800, u"40 ms"},
        {0, 1600, u"80 ms"}, {5, 400, u"20 ms"}, {-1, 400, u"20 ms"},
    };
    for (const auto& c : cases) {
        const MosaicTimeScale s = MosaicTimeScaleFor(c.selector);
        EXPECT_EQ(s.factor, c.factor) << c.selector;
        EXPECT_EQ(CString(s.label), CString(c.label)) << c.selector;
    }
}
