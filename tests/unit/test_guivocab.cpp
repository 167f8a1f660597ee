/*
 * Checks the word tables that turn the words of a GUI document into row numbers, and the values
 * derived from those rows. Lookups go through one rule, an exact match up to a given last row, and
 * leave the caller's variable alone when nothing fits. The JSON reader adds a type check and the
 * decoding of escapes to that rule. Since row numbers are the stored values, the tests pin rows
 * and table order as well as words, so moving a table entry breaks them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include <json/json.h>

#include "common/guivocab.h"
#include "common/palettecolors.h"

namespace {

// A parse error is recorded with the parser's message but does not stop the test; the caller then
// gets whatever was read.
Json::Value Parse(const char* text)
{
    Json::Value v;
    Json::CharReaderBuilder b;
    std::unique_ptr<Json::CharReader> r(b.newCharReader());
    std::string errors;
    EXPECT_TRUE(r->parse(text, text + std::strlen(text), &v, &errors)) << errors;
    return v;
}

}  // namespace

TEST(GuiVocab, WordToRowIsExactCaseSensitiveFirstMatch)
{
    // The bound is the last row compared, not a count: "anmBoth" sits in row 3, so it is found
    // with 3 and missed with 2. That lets a reader accept fewer words than the table holds.
    struct Row {
        const char16_t* word;
        const char16_t* const* table;
        int last;
        int want;  // -1: no match, the value stays 99
    };
    const Row rows[] = {
        {u"center", HorizontalAlignNames, 2, 1},
        {u"center", VerticalAlignNames, 2, 0},
        {u"Center", HorizontalAlignNames, 2, -1},  // not an alignment
        {u" center", HorizontalAlignNames, 2, -1}, // no trimming
        {u"cent", HorizontalAlignNames, 2, -1},    // no prefix match
        {u"", PageAnmTypeNames, 5, 1},             // first empty row
        {u"none", PageAnmTypeNames, 5, 0},
        {u"anmBoth", PageAnimationNames, 3, 3},
        {u"anmBoth", PageAnimationNames, 2, -1},   // beyond the reader's bound
        {u"", ObjectKindNames, 30, 30},
        {u"none", ObjectKindNames, 30, 0},
        {u"hard btn", ObjectKindNames, 30, 26},
        {u"original", LibraryPreviewSizes, 5, 0},
        {u"hvfreefix", ListLayoutNames, 20, 20},
        {u"vfixsteps", SliderLayoutNames, 7, 7},
        {u"uvmove", SliderMoveModes, 3, 3},
        {u"fdiag", GraphicGradientNames, 4, 3},
        {u"right_bottom", GraphicCornerNames, 4, 4},
        {u"anmFile", AnimationSourceNames, 1, 1},
        {u"webBrowser", SpecialElementKinds, 1, 1},
        {u"disable", ButtonStateNames, 3, 3},
    };
    for (const Row& row : rows) {
        // Outside every table used here, so an untouched value cannot be mistaken for a row.
        int value = 99;
        bool found = FindWordRow(row.word, row.table, row.last, value);
        EXPECT_EQ(found, row.want >= 0) << CString(row.word);
        EXPECT_EQ(value, row.want >= 0 ? row.want : 99) << CString(row.word);
    }

    // Element kinds: readers compare rows 0..9, so 10..12 keep the value.
    for (const char16_t* word : {u"items", u"common", u""}) {
        int kind = 0;
        EXPECT_FALSE(FindElementTypeRow(word, ELEMENT_TYPE_READ_LAST, kind)) << CString(word);
        EXPECT_EQ(kind, 0);
    }
    int kind = 0;
    EXPECT_TRUE(FindElementTypeRow(u"graphic", ELEMENT_TYPE_READ_LAST, kind));
    EXPECT_EQ(kind, 9);
    // With the bound at the end of the table the same word is found, so it is the reader's limit
    // that hides it above.
    EXPECT_TRUE(FindElementTypeRow(u"common", ELEMENT_TYPE_COUNT - 1, kind));
    EXPECT_EQ(kind, 12);
    // Row and kind must stay equal, as the kinds checked above are used as row numbers too.
    for (int i = 0; i < ELEMENT_TYPE_COUNT; ++i)
        EXPECT_EQ(ElementTypeNames[i].kind, i);
}

TEST(GuiVocab, JsonWordsAreReadOnlyFromStrings)
{
    Json::Value v = Parse(R"({"align": "right", "type": 2, "al_vert": null, "g_type": "\\u0068exagon",
                             "gradient": ["hor"]})");
    // Some start values are not 0, so a failed read that reset its target would be noticed.
    int align = 0, type = 0, vertical = 1, shape = 0, gradient = 0, missing = 4;
    EXPECT_TRUE(ReadJsonWord(v, "align", HorizontalAlignNames, 2, align));
    EXPECT_EQ(align, 2);
    EXPECT_FALSE(ReadJsonWord(v, "type", TextFormatNames, 1, type));  // a number is ignored
    EXPECT_EQ(type, 0);
    EXPECT_FALSE(ReadJsonWord(v, "al_vert", VerticalAlignNames, 2, vertical));
    EXPECT_EQ(vertical, 1);
    EXPECT_FALSE(ReadJsonWord(v, "gradient", GraphicGradientNames, 4, gradient));
    EXPECT_FALSE(ReadJsonWord(v, "c_type", GraphicCornerNames, 4, missing));
    EXPECT_EQ(missing, 4);
    // Texts come back through the program's "\u" escapes.
    EXPECT_TRUE(ReadJsonWord(v, "g_type", GraphicShapeNames, 5, shape));
    EXPECT_EQ(shape, 5);
    // Not an object: nothing is read and nothing throws.
    EXPECT_FALSE(ReadJsonWord(Parse("[1, 2]"), "align", HorizontalAlignNames, 2, align));
    EXPECT_FALSE(ReadJsonWord(Parse("\"align\""), "align", HorizontalAlignNames, 2, align));
}

TEST(GuiVocab, DerivedValues)
{
    // The row splits into direction and family: 20 % 3 = 2 is "hv" and 20 / 3 = 6 is "freefix".
    // Row 10 gives 1 for "v" and 3 for "fieldpm".
    ListLayout l = ListLayoutOf(20);  // "hvfreefix"
    EXPECT_EQ(l.direction, 2);
    EXPECT_TRUE(l.free);
    EXPECT_TRUE(l.fix);
    EXPECT_FALSE(l.p);
    EXPECT_FALSE(l.m);
    l = ListLayoutOf(10);  // "vfieldpm"
    EXPECT_EQ(l.direction, 1);
    EXPECT_TRUE(l.p && l.m && !l.free && !l.fix);
    // Every list word is its direction prefix followed by its family suffix.
    const char16_t* prefixes[] = {u"h", u"v", u"hv"};
    const char16_t* suffixes[] = {u"field", u"fieldp", u"fieldm", u"fieldpm", u"freefield", u"fix", u"freefix"};
    for (int row = 0; row < LIST_LAYOUT_COUNT; ++row)
        EXPECT_EQ(CString(ListLayoutNames[row]), CString(prefixes[row % 3]) + suffixes[row / 3]);

    // Font names are matched exactly, and a name without an entry passes through unchanged, as
    // "arialmt" does.
    EXPECT_EQ(MapControllerFont(u"ArialMT"), u"Arial");
    EXPECT_EQ(MapControllerFont(u"Arial"), u"Arial");
    EXPECT_EQ(MapControllerFont(u"arialmt"), u"arialmt");
    EXPECT_EQ(MapControllerFont(u"HelveticaNeue-Medium"), u"Kartika");
    EXPECT_EQ(MapControllerFont(u"STHeitiTC-Medium"), u"Arial");

    EXPECT_EQ(ButtonValueWord(u"3"), u"over");
    EXPECT_EQ(ButtonValueWord(u"1"), u"up");
    // Numbers without a state, and texts that are no number, come back as they are.
    EXPECT_EQ(ButtonValueWord(u"5"), u"5");
    EXPECT_EQ(ButtonValueWord(u"inv"), u"inv");

    EXPECT_TRUE(SliderIsVertical(5) && !SliderIsStepped(5));  // "vfix" behaves as "vfield"
    EXPECT_TRUE(SliderIsStepped(6));
    EXPECT_TRUE(SliderTextMovesWithKnob(2) && !SliderTextOnlyWhileHeld(2));
    // The mode is one less than the row in both cases, which makes row 0, no gradient, -1.
    EXPECT_EQ(GradientModeOf(0), -1);
    EXPECT_EQ(GradientModeOf(3), 2);  // "fdiag": forward diagonal

    int image = 0, selected = 0;
    // Without an image of its own (-1) the element gets a pair chosen by its kind, with a separate
    // picture when selected. A given index is used for both.
    ElementTreeImages(12, -1, image, selected);
    EXPECT_EQ(image, 14);
    EXPECT_EQ(selected, 15);
    ElementTreeImages(12, 3, image, selected);
    EXPECT_EQ(image, 3);
    EXPECT_EQ(selected, 3);
}

TEST(PaletteColors, TableAndMasterModes)
{
    for (int i = 0; i < PALETTE_COLOR_COUNT; ++i) {
        CString c(PaletteColors[i]);
        EXPECT_EQ(c.GetLength(), 8);
        EXPECT_EQ(c.Right(2), u"FF");
    }
    // Rows 53 to 60 repeat earlier colours, for instance 53 equals 20 and 60 equals 8, so a colour
    // does not identify a single row.
    const int repeats[] = {20, 17, 24, 21, 5, 6, 7, 8};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(CString(PaletteColors[53 + i]), PaletteColors[repeats[i]]);
    EXPECT_EQ(CString(PaletteColors[0]), u"268BB7FF");
    EXPECT_EQ(CString(PaletteColors[63]), u"0A5727FF");

    EXPECT_EQ(FindDefinitionMasterMode(u"inmaster"), 2);
    EXPECT_EQ(FindDefinitionMasterMode(u"shared"), 1);
    // The words are case-sensitive, and anything unknown, including an empty text, falls back to
    // 0.
    EXPECT_EQ(FindDefinitionMasterMode(u"Shared"), 0);
    EXPECT_EQ(FindDefinitionMasterMode(u"inside"), 0);
    EXPECT_EQ(FindDefinitionMasterMode(u""), 0);
}
