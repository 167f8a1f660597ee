// Text renderer, plain parts: the cut of single-line texts, line breaking
// with and without word wrap, the line layout and measuring, through a
// measurer of fixed-pitch text.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/esstring.h"

namespace {

// Every character 10 pixels wide, every non-empty piece 10 high; remembers
// what it measured.
class PitchMeasurer : public ESTextMeasurer {
public:
    void MeasurePiece(const ESString&, const CString& piece, int& width, int& height) override
    {
        measured.push_back(piece);
        width = 10 * piece.GetLength();
        height = piece.IsEmpty() ? 0 : 10;
    }
    std::vector<CString> measured;
};

constexpr int kMultiLine = 0x04;
constexpr int kWordWrap = 0x14;

ESString Text(const CString& text, int flags, int align = 0, double interLine = 1.0)
{
    return ESString(text, u"Arial", 12, 0, 0, 0, 255, align, 0, interLine, flags);
}

std::vector<std::string> Utf8(const std::vector<CString>& lines)
{
    std::vector<std::string> out;
    for (const CString& l : lines)
        out.push_back(l.ToUtf8());
    return out;
}

using Lines = std::vector<std::string>;

}  // namespace

TEST(ESStringPlain, ASingleLineTextEndsAtItsFirstBreakButNeverAtItsLastCharacter)
{
    struct Case {
        const char16_t* text;
        int flags;
        const char* kept;
    } cases[] = {
        {u"one\r\ntwo", 0, "one"},
        {u"one\ntwo\nthree", 0, "one"},
        {u"one\n", 0, "one\n"},  // the last character is never a break
        {u"\n", 0, "\n"},
        {u"\nx", 0, ""},
        {u"one\r\ntwo", kMultiLine, "one\r\ntwo"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(c.text, c.flags).m_strText.ToUtf8(), c.kept) << CString(c.text).ToUtf8();
}

TEST(ESStringPlain, ConstructionSplitsAlignmentAndMapsTheFont)
{
    const ESString s(u"x", u"HelveticaNeue", 14, 1, 2, 3, 4, 0x21, 5, 3.0, kWordWrap);
    EXPECT_EQ(s.m_strFont, CString(u"Roman"));
    EXPECT_EQ(s.HorizontalAlign(), 1);
    EXPECT_EQ(s.VerticalAlign(), 2);
    EXPECT_TRUE(s.IsMultiLine() && s.IsWordWrap());
    EXPECT_EQ(s.GetSize(), (ESSize{0, 0}));
    EXPECT_EQ(ESString(u"x", u"Some Font", 14, 0, 0, 0, 0, 0, 0, 1.0, 0).m_strFont, CString(u"Some Font"));
    EXPECT_EQ(ESString(u"x", u"arial", 14, 0, 0, 0, 0, 0, 0, 1.0, 0).m_strFont, CString(u"arial"));  // exact case
}

TEST(ESStringLines, BreaksWithoutWordWrap)
{
    struct Case {
        const char16_t* text;
        Lines lines;
    } cases[] = {
        {u"AB\r\nCD", {"AB", "CD"}},
        {u"AB\n\rCD", {"AB", "CD"}},
        {u"AB\r\rCD", {"AB", "", "CD"}},
        {u"AB\n\nCD", {"AB", "", "CD"}},
        {u"", {""}},
        {u"AB", {"AB"}},
        {u"AB\r\n", {"AB"}},
        {u"AB\n", {"AB\n"}},
        {u"\nAB", {"", "AB"}},
        {u"AB CD EF", {"AB CD EF"}},  // spaces do not break without word wrap
    };
    PitchMeasurer m;
    for (const Case& c : cases)
        EXPECT_EQ(Utf8(Text(c.text, kMultiLine).SplitLines(m, 20)), c.lines) << CString(c.text).ToUtf8();
}

TEST(ESStringLines, WordWrapBreaksAtTheLastSpaceThatFits)
{
    struct Case {
        const char16_t* text;
        int width;
        Lines lines;
    } cases[] = {
        {u"aaa bbb ccc", 75, {"aaa bbb", "ccc"}},
        {u"aaa bbb ccc", 200, {"aaa bbb ccc"}},
        // "aaa bbb" is not narrower than 70: forced at the second space, which
        // is then no break point for the rest.
        {u"aaa bbb ccc", 70, {"aaa", "bbb ccc"}},
        {u"abcdefghij", 50, {"abcdefghij"}},          // a word wider than the box stays whole
        {u"aa bbbbbbbbbb cc", 50, {"aa", "bbbbbbbbbb cc"}},
        // The first two words are too wide together: the forced position is
        // not offered again and the rest is split at most once.
        {u"aaaa bbbb cccc", 60, {"aaaa", "bbbb cccc"}},
        // A forced wrap at a space before CR LF takes all three characters.
        {u"aaaaaa \r\nb", 30, {"aaaaaa", "b"}},
        {u"aaaaaa \nb", 30, {"aaaaaa", "b"}},
        {u"aa\r\nbb", 100, {"aa", "bb"}},
        {u"aa\n\nbb", 100, {"aa", "", "bb"}},
        {u"", 100, {""}},
        // Box width 0 (measuring right after construction): every space and break.
        {u"ab cd\nef", 0, {"ab", "cd", "ef"}},
    };
    for (const Case& c : cases) {
        PitchMeasurer m;
        EXPECT_EQ(Utf8(Text(c.text, kWordWrap).SplitLines(m, c.width)), c.lines)
            << CString(c.text).ToUtf8() << " in " << c.width;
    }
}

TEST(ESStringLayout, LineGapAndVerticalAlignmentPlaceTheLines)
{
    PitchMeasurer m;
    struct Case {
        double gap;
        int align;
        int boxHeight;
        int total;
        std::vector<float> tops;
    } cases[] = {
        {1, 0x10, 100, 30, {0, 10, 20}},     // top, tops h apart
        {11, 0x10, 100, 50, {0, 20, 40}},    // a full empty line between lines
        {0, 0x10, 100, 28, {0, 9, 18}},      // overlapping by a tenth
        {1, 0x20, 100, 30, {70, 80, 90}},    // bottom: H - T
        {1, 0x00, 100, 30, {35, 45, 55}},    // centre
        {1, 0x00, 11, 30, {-9, 1, 11}},      // taller than the box: above its top
        {1, 0x20, 10, 30, {-20, -10, 0}},
    };
    for (const Case& c : cases) {
        const ESString s = Text(u"a\nbb\nccc", kMultiLine, c.align, c.gap);
        const ESString::Layout layout = s.LayOut(m, 100, c.boxHeight);
        EXPECT_EQ(layout.lineWidth, 30);
        EXPECT_EQ(layout.lineHeight, 10);
        EXPECT_EQ(layout.totalHeight, c.total) << c.gap;
        ASSERT_EQ(layout.tops.size(), 3u);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_NEAR(layout.tops[i], c.tops[i], 1e-4) << c.gap << " align " << c.align << " line " << i;
    }
}

TEST(ESStringMeasure, SizesOfSingleAndMultiLineTexts)
{
    PitchMeasurer m;
    EXPECT_EQ(Text(u"abc", 0).Measure(m), (ESSize{32, 12}));  // with a 2 px margin
    EXPECT_EQ(Text(u"a\nbbbb", kMultiLine).Measure(m), (ESSize{40, 20}));
    EXPECT_EQ(Text(u"a\nbbbb", kMultiLine, 0, 11.0).Measure(m), (ESSize{40, 30}));
    // Word wrap against the box: 0 x 0 right after construction.
    ESString wrapped = Text(u"aa bb cc", kWordWrap);
    EXPECT_EQ(wrapped.Measure(m), (ESSize{20, 30}));
    wrapped.SetSize(60, 40);
    EXPECT_EQ(wrapped.Measure(m), (ESSize{50, 20}));

    m.measured.clear();
    const ESString noFont(u"abc", u"", 12, 0, 0, 0, 255, 0, 0, 1.0, 0);
    EXPECT_EQ(noFont.Measure(m), (ESSize{0, 0}));
    EXPECT_TRUE(m.measured.empty());

    // The measurer's whole-text entry goes the same way.
    int w = -1, h = -1;
    m.Measure(Text(u"abcd", 0), w, h);
    EXPECT_EQ(w, 42);
    EXPECT_EQ(h, 12);
    ESTextMeasurer none;  // measures every piece as 0 x 0
    none.Measure(Text(u"abcd", 0), w, h);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 2);
}

TEST(ESStringPlain, ANewBoxSizeDropsTheCachedImage)
{
    ESString s = Text(u"x", 0);
    EXPECT_TRUE(s.SetSize(40, 20));
    s.m_cachedImage = std::make_shared<int>(7);
    EXPECT_TRUE(s.SetSize(40, 20));
    EXPECT_NE(s.m_cachedImage, nullptr);
    EXPECT_TRUE(s.SetSize(40, 21));
    EXPECT_EQ(s.m_cachedImage, nullptr);
    EXPECT_EQ(s.GetSize(), (ESSize{40, 21}));
}
