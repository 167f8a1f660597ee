// Graphic body: its JSON object, the fitting of the owner to the points and
// the named properties.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include <json/json.h>

#include "gui/element.h"
#include "gui/graphicelement.h"
#include "gui/deviceproject.h"
#include "gui/esscene.h"
#include "gui/textelement.h"
#include "tests/support/guitestsupport.h"
#include "tests/support/testkinds.h"

namespace {

// An owner element at (100, 50) with a graphic body not linked to it.
struct GraphicFixture {
    // The 32 x 48 size is a throwaway value: a fit keeps the left and top edges and takes the size
    // from the points.
    GraphicFixture() { owner.m_rect = owner.m_rectRun = {100, 50, 132, 98}; }
    CElement owner{TestKinds(), nullptr, nullptr, nullptr};
    // Takes the address of owner, so owner must stay declared before it.
    CGraphicElement body{&owner, nullptr, nullptr};
};

// The outline of a new body. The corners are inclusive pixels, so 0 to 199 makes a box 200 wide.
std::vector<CGuiPoint> Square()
{
    return {{0, 0}, {199, 0}, {199, 199}, {0, 199}};
}

}  // namespace

// A new body and a body read from sparse JSON start from different defaults. A missing "flags"
// reads as 0 where a new body has 3, and both fill colours become 808080C0.
TEST(GuiGraphic, NewBodyAndDefaultReadWriteTheirObjects)
{
    GraphicFixture f;
    Json::Value out(Json::objectValue);
    f.body.WriteJson(out, -1, false);
    EXPECT_EQ(WriteGuiJsonText(out),
              R"({"bg_color":"00000000","c_type":"none","fl2_color":"60606080","fl_color":"80808080",)"
              R"("flags":3,"g_type":"rectangle","gradient":"none","mask":"","n_corners":4,"offset":12,)"
              R"("points":[{"x":0,"y":0},{"x":199,"y":0},{"x":199,"y":199},{"x":0,"y":199}],)"
              R"("radius":10,"s_type":"line","st_color":"000000FF","value":"Caption"})");

    // A read body without flags or fill colours differs from a new one.
    GraphicFixture g;
    ASSERT_TRUE(g.body.ReadJson(ParseGuiJson(R"({"value":"V"})"), 0, false));
    EXPECT_EQ(g.body.m_nFlags, 0);
    EXPECT_EQ(g.body.m_strFillColor, CString(u"808080C0"));
    EXPECT_EQ(g.body.m_strFill2Color, CString(u"808080C0"));
    // Reading fills the value in force together with the stored one.
    EXPECT_EQ(g.body.m_strCurrentFill2Color, CString(u"808080C0"));
    // Right and bottom lie one past the last pixel: 100 + 199 + 1 = 300 and 50 + 199 + 1 = 250.
    EXPECT_EQ(g.body.m_points, Square());
    // Flags 0: the box of the square alone, at the element's stored position.
    EXPECT_EQ(g.owner.m_rect, (CGuiRect{100, 50, 300, 250}));
}

// Each row reads one object into a fresh body and compares the members afterwards. A refused read
// must leave the new body's values, which is why those rows still expect flags 3.
TEST(GuiGraphic, ReaderTable)
{
    struct Row {
        const char* json;
        bool ok;
        int flags;
        int corners;
        size_t points;
        int shape;
        int strokeType;
        const char16_t* stroke;
    };
    // Wrongly typed or missing fields fall back one by one without refusing the object; a "value"
    // that is not a string refuses it. Flags 65537 is 0x10001, so its low 16 bits give 1. The
    // corner count is capped by the points read: 8 corners with 5 entries gives 5, and an empty
    // array gives 0. Type names are case-sensitive: "Custom" stays at shape 3 while "custom" gives
    // 0, and "Two" falls back to stroke type 0.
    const Row rows[] = {
        {R"({"flags":3})", false, 3, 4, 4, 3, 0, u"000000FF"},              // no "value": refused, unchanged
        {R"({"value":5})", false, 3, 4, 4, 3, 0, u"000000FF"},
        {R"({"value":"x","flags":65537})", true, 1, 4, 4, 3, 0, u"000000FF"},  // low 16 bits
        {R"({"value":"x","flags":2.0,"radius":"3"})", true, 0, 4, 4, 3, 0, u"000000FF"},
        {R"({"value":"x","points":[]})", true, 0, 0, 0, 3, 0, u"000000FF"},
        {R"({"value":"x","n_corners":8,"points":[{"x":1},{"y":2},{},3,{"x":"4","y":5}]})", true, 0, 5, 5, 3, 0,
         u"000000FF"},
        // A negative count reads as 0: no point outlines the shape.
        {R"({"value":"x","n_corners":-2})", true, 0, 0, 4, 3, 0, u"000000FF"},
        {R"({"value":"x","points":{"x":1}})", true, 0, 4, 4, 3, 0, u"000000FF"},  // not an array: the square
        {R"({"value":"x","g_type":"Custom","s_type":"group"})", true, 0, 4, 4, 3, 2, u"000000FF"},
        {R"({"value":"x","g_type":"custom","s_type":"Two"})", true, 0, 4, 4, 0, 0, u"000000FF"},
        // Colours: stored as given when eight hex digits lead, else the default stays.
        {R"({"value":"x","st_color":"c0c0c0ff"})", true, 0, 4, 4, 3, 0, u"c0c0c0ff"},
        {R"({"value":"x","st_color":"C0C0C0FF77"})", true, 0, 4, 4, 3, 0, u"C0C0C0FF77"},
        {R"({"value":"x","st_color":"C0C0C0"})", true, 0, 4, 4, 3, 0, u"000000FF"},
        {R"({"value":"x","st_color":"C0C0C0GG"})", true, 0, 4, 4, 3, 0, u"000000FF"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.json);
        GraphicFixture f;
        EXPECT_EQ(f.body.ReadJson(ParseGuiJson(row.json), 0, true), row.ok);
        EXPECT_EQ(f.body.m_nFlags, row.flags);
        EXPECT_EQ(f.body.m_nCornerCount, row.corners);
        EXPECT_EQ(f.body.m_points.size(), row.points);
        EXPECT_EQ(f.body.m_nShapeType, row.shape);
        EXPECT_EQ(f.body.m_nStrokeType, row.strokeType);
        EXPECT_EQ(f.body.m_strStrokeColor, CString(row.stroke));
        EXPECT_EQ(f.body.m_strCurrentStrokeColor, CString(row.stroke));
    }
    GraphicFixture f;
    // An array entry that is not an object still takes a place as (0, 0), so later points keep
    // their index. In the last entry the text "4" is no number and x becomes 0, while y keeps 5.
    f.body.ReadJson(ParseGuiJson(R"({"value":"x","points":[{"x":1},{"y":2},{},3,{"x":"4","y":5}]})"), 0, true);
    EXPECT_EQ(f.body.m_points, (std::vector<CGuiPoint>{{1, 0}, {0, 2}, {0, 0}, {0, 0}, {0, 5}}));
}

// The corner count and the point list can disagree after a read or a path change. The three parts
// pin down what the writer makes of that and what a second read recovers.
TEST(GuiGraphic, RoundTripsKeepTheLossyCornerCounts)
{
    // "n_corners" 8 with 5 points: written as 5 with the five points.
    GraphicFixture a;
    // The reader already lowers 8 to 5 here, so the writer finds matching numbers.
    a.body.ReadJson(ParseGuiJson(R"({"value":"x","n_corners":8,"points":[{"x":0,"y":0},{"x":1,"y":0},{"x":2,"y":0},)"
                          R"({"x":3,"y":0},{"x":4,"y":0}]})"),
                    0, true);
    Json::Value out(Json::objectValue);
    a.body.WriteJson(out, -1, false);
    EXPECT_EQ(out["n_corners"].asInt(), 5);
    EXPECT_EQ(out["points"].size(), 5u);

    // "n_corners" 0 with points: "points" is left out, so a second read gives the square.
    for (const char* json : {R"({"value":"x","n_corners":0,"points":[{"x":5,"y":5},{"x":9,"y":9}]})",
                             R"({"value":"x","n_corners":-1,"points":[{"x":5,"y":5},{"x":9,"y":9}]})"}) {
        SCOPED_TRACE(json);
        GraphicFixture b;
        b.body.ReadJson(ParseGuiJson(json), 0, true);
        Json::Value written(Json::objectValue);
        b.body.WriteJson(written, -1, false);
        EXPECT_FALSE(written.isMember("points"));
        EXPECT_EQ(written["n_corners"].asInt(), 0);
        GraphicFixture c;
        c.body.ReadJson(written, 0, true);
        // The two original points are gone after the round trip: without "points" the reader falls
        // back to the square, while the written count of 0 is kept.
        EXPECT_EQ(c.body.m_points, Square());
        EXPECT_EQ(c.body.m_nCornerCount, 0);
    }

    // "path" may leave fewer points than corners: the writer lowers the count.
    GraphicFixture d;
    // Two points are set while the count stays at the default 4 until the body is written.
    d.body.SetProperty(u"path", u"0,0;10,0;");
    Json::Value lowered(Json::objectValue);
    d.body.WriteJson(lowered, -1, false);
    EXPECT_EQ(lowered["n_corners"].asInt(), 2);
    // WriteJson changes the body itself here, not just its output, so a caller can see a different
    // count after saving.
    EXPECT_EQ(d.body.m_nCornerCount, 2);
}

// Guards the escape scheme for texts: characters above 127 are turned into ASCII escapes inside
// the string and turned back on reading.
TEST(GuiGraphic, TextsWithCharactersAbove127RoundTrip)
{
    GraphicFixture f;
    f.body.m_strValue = u"Caf\u00E9 \u4E2D";
    f.body.m_strMask = u"m\u00E9";
    Json::Value out(Json::objectValue);
    f.body.WriteJson(out, -1, false);
    // The stored string holds a real backslash followed by u00E9, six ASCII characters, and not
    // the character itself.
    EXPECT_EQ(out["value"].asString(), "Caf\\u00E9 \\u4E2D");
    GraphicFixture g;
    ASSERT_TRUE(g.body.ReadJson(out, 0, true));
    EXPECT_EQ(g.body.m_strValue, CString(u"Caf\u00E9 \u4E2D"));
    EXPECT_EQ(g.body.m_strCurrentValue, g.body.m_strValue);
    EXPECT_EQ(g.body.m_strMask, CString(u"m\u00E9"));
}

// FitToPoints moves the owner to the box around the outline points and shifts the points so that
// the box starts at the owner's corner. Both together leave the drawing where it was on the page.
TEST(GuiGraphic, FitToPointsSetsTheOwnerToTheBox)
{
    struct Row {
        std::vector<CGuiPoint> points;
        int corners;
        int radius;
        uint16_t flags;
        int strokeType;
        CGuiRect owner;  // from (100, 50)
        std::vector<CGuiPoint> moved;
    };
    // Flag 0x01 adds the outline: one pixel for stroke type 0, two for type 1, hence 201 and 202.
    // In the third row the box runs from 0 - 5 to 10 + 5, so the left edge is 95, the right edge
    // is 100 + 15 + 1 = 116, and the points move by 5. The four-cornered square ignores its
    // radius. The last row spells the smallest int as a subtraction because the literal 2147483648
    // does not fit an int; its results are clamped to the int range.
    const Row rows[] = {
        // The default square with an outline of stroke type "line": 201 x 201.
        {Square(), 4, 10, 0x03, 0, {100, 50, 301, 251}, Square()},
        {Square(), 4, 10, 0x03, 1, {100, 50, 302, 252}, Square()},
        // Two points with a radius: the line's box grows by the radius.
        {{{10, 10}, {0, 0}}, 2, 5, 0, 0, {95, 45, 116, 66}, {{15, 15}, {5, 5}}},
        // Only the outline points count, but every point moves.
        {{{10, 20}, {110, 20}, {0, 0}}, 2, 0, 0, 0, {110, 70, 211, 71}, {{0, 0}, {100, 0}, {-10, -20}}},
        // No outline point: the first point alone.
        {{{7, 8}, {50, 50}}, 0, 0, 0, 0, {107, 58, 108, 59}, {{0, 0}, {43, 42}}},
        // Coordinates at the ends of the int range from a document: kept in range, no overflow.
        {{{2147483647, -2147483647 - 1}, {0, 0}}, 2, 3, 0x01, 0, {97, -2147483647 - 1 + 47, 2147483647, 55},
         {{2147483647, 3}, {3, 2147483647}}},
    };
    for (const Row& row : rows) {
        GraphicFixture f;
        f.body.m_points = row.points;
        f.body.m_nCornerCount = row.corners;
        f.body.m_nRadius = row.radius;
        f.body.m_nFlags = row.flags;
        f.body.m_nStrokeType = row.strokeType;
        f.body.FitToPoints();
        EXPECT_EQ(f.owner.m_rect, row.owner);
        // The stored and the run-time rectangle must stay equal after a fit.
        EXPECT_EQ(f.owner.m_rectRun, row.owner);
        EXPECT_EQ(f.body.m_points, row.moved);
    }

    // The gesture-start rectangle is the base while a gesture runs; no points: nothing.
    GraphicFixture g;
    // The base moves to (10, 10) although m_rect still starts at (100, 50); the 200-pixel square
    // then ends at 210.
    g.owner.m_rectGesture = {10, 10, 20, 20};
    g.body.m_nFlags = 0;
    g.body.FitToPoints();
    EXPECT_EQ(g.owner.m_rect, (CGuiRect{10, 10, 210, 210}));
    // An empty point list has no box, so the owner must keep the odd rectangle set next.
    g.body.m_points.clear();
    g.owner.m_rect = {1, 2, 3, 4};
    g.body.FitToPoints();
    EXPECT_EQ(g.owner.m_rect, (CGuiRect{1, 2, 3, 4}));
}

// A path is a list of "x,y;" pairs. It replaces the points, refits the owner and reads back as the
// same text form.
TEST(GuiGraphic, PathProperty)
{
    struct Row {
        const char16_t* path;
        bool result;
        std::vector<CGuiPoint> points;
    };
    // Parsing stops at the first piece it cannot use and keeps the pairs before it. If no pair was
    // read, the call returns false and the square stays. Text that is no number counts as 0, so
    // "a,b;" still makes a point.
    const Row rows[] = {
        {u"0,0;100,0;100,50;0,50;", true, {{0, 0}, {100, 0}, {100, 50}, {0, 50}}},
        {u"1,2;3,4", true, {{1, 2}}},   // "3,4" is shorter than 4 characters
        {u"a,b;", true, {{0, 0}}},
        {u" -5,+7;", true, {{-5, 7}}},
        {u"12,345", true, {{12, 345}}},  // no ";": y is the rest
        {u",55;", false, Square()},
        {u"1,2", false, Square()},
        {u"1;2;3", false, Square()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(CString(row.path).ToUtf8());
        GraphicFixture f;
        f.body.m_nFlags = 0;
        EXPECT_EQ(f.body.SetProperty(u"path", row.path), row.result);
        EXPECT_EQ(f.body.m_points.size(), row.points.size());
        // Coordinates are compared for refused paths alone, because an accepted path is followed
        // by a fit that may shift its points. For accepted ones the count is checked.
        if (!row.result) {
            EXPECT_EQ(f.body.m_points, row.points);
        }
    }

    // The owner follows the path: 101 x 51 plus the outline.
    for (int strokeType : {0, 1}) {
        GraphicFixture f;
        f.body.m_nStrokeType = strokeType;
        f.body.SetProperty(u"path", u"0,0;100,0;100,50;0,50;");
        // The x range 0 to 100 covers 101 pixels; a new body has the outline flag set, which adds
        // 1 for stroke type 0 and 2 for type 1, so the widths are 102 and 103.
        EXPECT_EQ(f.owner.m_rect.Width(), 102 + strokeType);
        EXPECT_EQ(f.owner.m_rect.Height(), 52 + strokeType);
        // The text comes back unchanged because this box already starts at (0, 0) and the fit has
        // nothing to shift.
        EXPECT_EQ(f.body.GetProperty(u"path"), CString(u"0,0;100,0;100,50;0,50;"));
    }

    CString many;
    // 300 pairs exceed the limit of 256 points. The surplus is dropped without failing the call,
    // so the last point kept is number 255.
    for (int i = 0; i < 300; ++i)
        many += CString::Formatted(u"%d,%d;", i, i);
    GraphicFixture f;
    EXPECT_TRUE(f.body.SetProperty(u"path", many));
    EXPECT_EQ(f.body.m_points.size(), 256u);
    EXPECT_EQ(f.body.m_points.back(), (CGuiPoint{255, 255}));
    f.body.m_points.clear();
    EXPECT_EQ(f.body.GetProperty(u"path"), CString());
}

// Sets one property on a fresh body and reads one back, often a different name, to show how a
// whole colour and its components share one text.
TEST(GuiGraphic, PropertyTable)
{
    struct Row {
        const char16_t* name;
        const char16_t* value;
        const char16_t* getName;
        const char16_t* got;  // GetProperty(getName) after the set
    };
    // Components are written on a scale of 0 to 255 but read back as fractions: C0 is 192, and 192
    // / 255 = 0.752941. Fractions are cut, so 127.9 becomes 7F. A component that is no number
    // leaves the colour alone. The property "stroke_type" is separate from m_nStrokeType: on a new
    // body the property reads 1 while the member is 0. Setting fill_a to 128 gives hex 80, which
    // equals the default alpha.
    const Row rows[] = {
        {u"stroke_mask", u"70000", u"stroke_mask", u""},  // 70000 & 0xFFFF, read below
        {u"stroke_type", u"2", u"stroke_type", u"2"},
        {u"stroke_type", u"1", u"stroke_type", u"1"},
        {u"stroke_type", u"0", u"stroke_type", u"0"},
        {u"stroke_type", u"3", u"stroke_type", u"1"},  // no change from the default outline
        {u"stroke_type", u"x", u"stroke_type", u"1"},
        {u"stroke_color", u"C0C0C0FF", u"stroke_r", u"0.752941"},
        {u"stroke_color", u"C0C0C0FF", u"stroke_color", u"C0C0C0FF"},
        {u"stroke_b", u"200", u"stroke_color", u"0000C8FF"},
        {u"stroke_r", u"127.9", u"stroke_color", u"7F0000FF"},
        // Components outside 0..255 are clamped.
        {u"stroke_g", u"300", u"stroke_color", u"00FF00FF"},
        {u"stroke_a", u"-1", u"stroke_color", u"00000000"},
        {u"stroke_a", u"half", u"stroke_color", u"000000FF"},
        {u"stroke_r", u"", u"stroke_r", u"0.000000"},
        {u"fill_a", u"128", u"fill_color", u"80808080"},
        {u"fill_color", u"11223344", u"fill_g", u"0.133333"},
        {u"fill2_color", u"55667788", u"fill2_color", u"55667788"},
        {u"fill2_r", u"1", u"fill2_color", u"60606080"},  // "fill2" has no components
        {u"caption_bg_color", u"FFFFFF80", u"caption_bg_a", u"0.501961"},
        {u"caption_bg_r", u"255", u"caption_bg_color", u"FF000000"},
        // Colour texts that are not eight hex digits are refused.
        {u"caption_bg_color", u"FFF", u"caption_bg_color", u"00000000"},
        {u"fill_color", u"", u"fill_color", u"80808080"},
        {u"fill_color", u"8080808Z", u"fill_color", u"80808080"},
        // Caption names without a caption do nothing.
        {u"caption_color", u"FFFFFFFF", u"caption_color", u""},
        {u"caption_r", u"1", u"caption_r", u""},
        {u"value", u"New", u"value", u"New"},
        {u"unknown", u"1", u"unknown", u""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(CString(row.name).ToUtf8() + "=" + CString(row.value).ToUtf8());
        GraphicFixture f;
        // The result is not checked here, since false is also returned for colours that were
        // applied.
        f.body.SetProperty(row.name, row.value);
        EXPECT_EQ(f.body.GetProperty(row.getName), CString(row.got));
    }

    GraphicFixture f;
    // The mask takes effect although the call returns false, and it has no readable property, so
    // the member is checked: 70000 - 65536 = 4464.
    EXPECT_FALSE(f.body.SetProperty(u"stroke_mask", u"70000"));
    EXPECT_EQ(f.body.m_nStrokeMask, 4464u);
    EXPECT_FALSE(f.body.SetProperty(u"stroke_mask", u"bits"));
    EXPECT_EQ(f.body.m_nStrokeMask, 4464u);
    // The low 16 bits of -1 are all set.
    EXPECT_FALSE(f.body.SetProperty(u"stroke_mask", u"-1"));
    EXPECT_EQ(f.body.m_nStrokeMask, 0xFFFFu);
}

// The fixture's owner has no project, so nothing is in preview and a change goes to the stored
// value and the value in force alike.
TEST(GuiGraphic, ValueAndColoursOutsidePreviewChangeBothSets)
{
    GraphicFixture f;
    EXPECT_TRUE(f.body.SetProperty(u"value", u"Hall"));
    EXPECT_EQ(f.body.m_strValue, CString(u"Hall"));
    // For "value" the result reports a change, so setting the same text again gives false.
    EXPECT_FALSE(f.body.SetProperty(u"value", u"Hall"));
    // False does not mean refused here: the checks below find the new colour in place.
    EXPECT_FALSE(f.body.SetProperty(u"fill_color", u"01020304"));
    EXPECT_EQ(f.body.m_strFillColor, CString(u"01020304"));
    EXPECT_EQ(f.body.m_strCurrentFillColor, CString(u"01020304"));
    EXPECT_FALSE(f.body.SetProperty(u"stroke_b", u"16"));
    // 16 is hex 10 and lands in the third pair; the other pairs keep their digits.
    EXPECT_EQ(f.body.m_strStrokeColor, CString(u"000010FF"));
}

// ReadColour needs eight leading hex digits in either case and ignores what follows them.
TEST(GuiGraphic, ColourReading)
{
    // Starting at 9 shows that the function really writes every component.
    int rgba[4] = {9, 9, 9, 9};
    EXPECT_TRUE(CGraphicElement::ReadColour(u"C0c0FF01", rgba));
    EXPECT_EQ(rgba[0], 192);
    EXPECT_EQ(rgba[1], 192);
    EXPECT_EQ(rgba[2], 255);
    EXPECT_EQ(rgba[3], 1);
    EXPECT_TRUE(CGraphicElement::ReadColour(u"000000FFtail", rgba));
    EXPECT_EQ(rgba[3], 255);
    // The space and the minus sign are listed because the usual number parsers skip or accept them
    // at the start of a number. On refusal the output is set to zeros, so a caller must not expect
    // its earlier values to survive.
    for (const char16_t* bad : {u"", u"000000F", u"0000 0FF", u"-0000000", u"G0000000"}) {
        EXPECT_FALSE(CGraphicElement::ReadColour(bad, rgba));
        EXPECT_EQ(rgba[0] + rgba[1] + rgba[2] + rgba[3], 0);
    }
}

// Covers both ways to duplicate a body: CopyInto gives another element a new body, and AssignFrom
// overwrites an existing one and marks its owner as changed.
TEST(GuiGraphic, CopyKeepsTheStoredValuesInForce)
{
    GraphicFixture f;
    f.body.ReadJson(ParseGuiJson(R"({"value":"Lobby","st_color":"11111111","flags":9,"n_corners":3,"radius":4,)"
                          R"("g_type":"hexagon","mask":"m.png","points":[{"x":1,"y":1},{"x":5,"y":1},{"x":1,"y":5}]})"),
                    0, true);
    // Set by hand because the document read above carries no stroke mask.
    f.body.m_nStrokeMask = 0x5;
    f.body.SetProperty(u"value", u"Shown");

    CElement target(TestKinds(), nullptr, nullptr, nullptr);
    f.body.CopyInto(&target);
    CGraphicElement* copy = target.m_pGraphicBody;
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->m_strValue, CString(u"Shown"));  // outside preview the value was committed
    EXPECT_EQ(copy->m_strCurrentValue, copy->m_strValue);
    EXPECT_EQ(copy->m_strCurrentStrokeColor, CString(u"11111111"));
    EXPECT_EQ(copy->m_nFlags, 9);
    EXPECT_EQ(copy->m_nCornerCount, 3);
    EXPECT_EQ(copy->m_nStrokeMask, 0x5u);
    EXPECT_EQ(copy->m_nShapeType, 5);
    EXPECT_EQ(copy->m_strMask, CString(u"m.png"));
    EXPECT_EQ(copy->m_points, f.body.m_points);
    // The source has no caption, so the copy must not have one either.
    EXPECT_EQ(copy->m_pCaption, nullptr);
    // A commit of the copy keeps its value.
    copy->CommitValue();
    EXPECT_EQ(copy->m_strValue, CString(u"Shown"));

    GraphicFixture other;
    // Cleared first so that the bits checked below come from AssignFrom alone.
    other.owner.m_nChangeFlags = 0;
    EXPECT_TRUE(other.body.AssignFrom(*copy));
    EXPECT_EQ(other.owner.m_nChangeFlags, 0x10 | 0x80);
    EXPECT_EQ(other.body.m_strCurrentValue, CString(u"Shown"));
    EXPECT_EQ(other.body.m_points, f.body.m_points);
    // Stays last because copy points to the body held by target and is used up to here.
    target.DeleteBodies();
}

// Revert draws on two sources: the value and colours in force go back to the stored ones, while
// the points, which have no second set, go back to what SaveShape kept.
TEST(GuiGraphic, SaveShapeAndRevert)
{
    GraphicFixture f;
    f.body.ReadJson(ParseGuiJson(R"({"value":"Doc","fl_color":"10101010","flags":3})"), 0, true);
    f.body.m_nFlags = 3;
    f.body.SaveShape();
    // Written straight to the member so that the stored "Doc" stays untouched; SetProperty would
    // change both outside preview.
    f.body.m_strCurrentValue = u"Run";
    f.body.m_strCurrentFillColor = u"20202020";
    f.body.SetProperty(u"stroke_type", u"0");
    f.body.SetProperty(u"stroke_mask", u"1");
    f.body.m_points = {{0, 0}, {5, 5}};
    f.owner.m_nChangeFlags = 0;
    f.body.Revert();
    EXPECT_EQ(f.owner.m_nChangeFlags, 0x10 | 0x80);
    EXPECT_EQ(f.body.m_strCurrentValue, CString(u"Doc"));
    EXPECT_EQ(f.body.m_strCurrentFillColor, CString(u"10101010"));
    EXPECT_EQ(f.body.m_nFlags, 3);
    EXPECT_EQ(f.body.m_nStrokeMask, 0xFFFFu);
    EXPECT_EQ(f.body.m_points, Square());
    // Revert uses up the saved points, so a later gesture starts with a new copy.
    EXPECT_TRUE(f.body.m_savedPoints.empty());

    // Without a saved shape the flags stay as they are.
    GraphicFixture g;
    g.body.m_nFlags = 0x10;
    g.body.Revert();
    EXPECT_EQ(g.body.m_nFlags, 0x10);
}

// The first MovePoint of a gesture saves the points, and each later call applies its offset to
// that saved copy. Offsets are therefore totals since the start and do not add up from call to
// call.
TEST(GuiGraphic, MovePointDragsFromTheStartOfTheGesture)
{
    GraphicFixture f;
    f.body.m_nFlags = 0;
    f.body.m_points = {{0, 0}, {10, 0}, {10, 10}};
    // The count must match the three points so that the whole outline takes part in the fit.
    f.body.m_nCornerCount = 3;
    f.body.m_nGrabbedPoint = 2;
    f.body.MovePoint(5, 5, 0, 0, 1);
    EXPECT_EQ(f.body.m_savedPoints, (std::vector<CGuiPoint>{{0, 0}, {10, 0}, {10, 10}}));
    // The grabbed point 2 goes from (10, 10) to (15, 15). The box still starts at (0, 0), so
    // nothing is shifted.
    EXPECT_EQ(f.body.m_points, (std::vector<CGuiPoint>{{0, 0}, {10, 0}, {15, 15}}));
    // Grab mode 3 also moves the next point (the first after the last); the
    // fit then shifts the points back into the box.
    f.body.MovePoint(-5, 0, 0, 0, 3);
    // From the saved points, point 2 becomes (5, 10) and point 0 becomes (-5, 0). The box now
    // starts at -5, so the fit adds 5 to each x: 0, 15 and 10.
    EXPECT_EQ(f.body.m_points, (std::vector<CGuiPoint>{{0, 0}, {15, 0}, {10, 10}}));
    f.body.MovePoint(0, 0, 0, 0, 3);
    EXPECT_TRUE(f.body.RestoreSavedPoints());
    EXPECT_TRUE(f.body.m_savedPoints.empty());
    // The first restore emptied the saved list, so a second one has nothing to put back.
    EXPECT_FALSE(f.body.RestoreSavedPoints());
    // Index 7 lies outside the three points; the move must leave them as they are.
    f.body.m_nGrabbedPoint = 7;
    f.body.MovePoint(1, 1, 0, 0, 1);
    EXPECT_EQ(f.body.m_points, (std::vector<CGuiPoint>{{0, 0}, {10, 0}, {10, 10}}));
}

// With an empty caption slot the child calls report false or empty text, and the depth calls hand
// back their argument unchanged.
TEST(GuiGraphic, WithoutCaptionTheChildRolesDoNothing)
{
    GraphicFixture f;
    EXPECT_FALSE(f.body.SetChildProperty(0, u"Caption", u"value", u"x", 0));
    EXPECT_FALSE(f.body.DetachChild(0, 0));
    EXPECT_FALSE(f.body.HasEditableText());
    EXPECT_EQ(f.body.GetDisplayText(), CString());
    CElement plain(TestKinds(), nullptr, nullptr, nullptr);
    EXPECT_FALSE(f.body.AttachChild(&plain, 0, 0));  // no text body
    EXPECT_EQ(f.body.MaxDepth(3), 3);
    EXPECT_EQ(f.body.ClampDepth(-2), -2);
}

// ---- with the element node, the project and the caption ----

namespace {

// The width and height of 10 do not survive reading, since the fit takes the size from the default
// square. The caption's y of -10 places it partly above the shape, which the tests below rely on.
const char* const GraphicDoc = R"({"name":"Display1","type":"graphic","x":100,"y":50,"width":10,"height":10,"depth":2,
  "body":{"value":"Hall","c_type":"left_top","st_color":"C0C0C0FF","flags":3,
    "caption":{"name":"Caption","type":"text","x":20,"y":-10,"width":30,"height":20,"depth":3,"body":{"value":"Hall"}}}})";

}  // namespace

TEST(GuiGraphic, ElementRoundTripWithCaptionIsStable)
{
    CDeviceProject project;
    CElement element(TestKinds(), nullptr, &project, nullptr);
    ASSERT_TRUE(element.ReadJson(ParseGuiJson(GraphicDoc), 0, false));
    CGraphicElement* g = element.m_pGraphicBody;
    ASSERT_NE(g, nullptr);
    ASSERT_NE(g->m_pCaption, nullptr);
    // The caption reaches 10 above the square: the points and the caption move down.
    EXPECT_EQ(element.m_rect, (CGuiRect{100, 40, 301, 251}));
    // The shared box starts at y = -10, so the owner's top goes from 50 to 40. Points and caption
    // both gain 10 to stay at the same place on the page, and the bottom edge remains 251.
    EXPECT_EQ(g->m_points[0], (CGuiPoint{0, 10}));
    EXPECT_EQ(g->m_pCaption->m_rect, (CGuiRect{20, 0, 50, 20}));

    Json::Value first(Json::objectValue);
    element.WriteJson(first, -1, false);
    EXPECT_EQ(first["body"]["caption"]["name"].asString(), "Caption");
    CElement again(TestKinds(), nullptr, &project, nullptr);
    again.ReadJson(first, 0, false);
    Json::Value second(Json::objectValue);
    again.WriteJson(second, -1, false);
    // The first text already holds the fitted coordinates, so the second read has nothing left to
    // shift. Comparing with the source document would fail, as the first fit changes it.
    EXPECT_EQ(WriteGuiJsonText(second), WriteGuiJsonText(first));

    // With "c_type" "none" the caption is kept but neither fitted nor written.
    std::string noCorner = GraphicDoc;
    // 8 is the length of "left_top". The text must occur in GraphicDoc, otherwise find returns
    // npos and replace throws.
    noCorner.replace(noCorner.find("left_top"), 8, "none");
    CElement plain(TestKinds(), nullptr, &project, nullptr);
    plain.ReadJson(ParseGuiJson(noCorner), 0, false);
    ASSERT_NE(plain.m_pGraphicBody->m_pCaption, nullptr);
    EXPECT_EQ(plain.m_rect, (CGuiRect{100, 50, 301, 251}));
    Json::Value out(Json::objectValue);
    plain.WriteJson(out, -1, false);
    EXPECT_FALSE(out["body"].isMember("caption"));
    // Activating the element passes on to the caption when a corner is set; with "none" the
    // caption object exists but stays inactive.
    plain.Activate(GUI_CURRENT_PAGE_OWNER);
    EXPECT_FALSE(plain.m_pGraphicBody->m_pCaption->IsActive());
    element.Activate(GUI_CURRENT_PAGE_OWNER);
    EXPECT_TRUE(g->m_pCaption->IsActive());
}

// A graphic element whose body is missing or refused keeps its own size
// through any number of rounds: read, write, read, write gives the same text.
TEST(GuiGraphic, AnElementWithoutReadableBodySettlesOnReSave)
{
    const char* docs[] = {
        R"({"name":"G","type":"graphic","x":5,"y":6,"width":40,"height":30})",
        R"({"name":"G","type":"graphic","x":5,"y":6,"width":40,"height":30,"body":{}})",
        R"({"name":"G","type":"graphic","x":5,"y":6,"width":40,"height":30,"body":{"value":7}})",
    };
    for (const char* doc : docs) {
        SCOPED_TRACE(doc);
        CDeviceProject project;
        Json::Value in = ParseGuiJson(doc);
        std::vector<std::string> texts;
        for (int round = 0; round < 3; ++round) {
            CElement element(TestKinds(), nullptr, &project, nullptr);
            // The element itself is still read when its body is refused.
            ASSERT_TRUE(element.ReadJson(in, 0, false));
            // No fit may run here: 5 + 40 = 45 and 6 + 30 = 36 come from the document, not from
            // the 200-pixel default square.
            EXPECT_EQ(element.m_rect, (CGuiRect{5, 6, 45, 36})) << "round " << round;
            Json::Value out(Json::objectValue);
            element.WriteJson(out, -1, false);
            texts.push_back(WriteGuiJsonText(out));
            in = out;
        }
        // Compared with the first output and not with the input, because each round reads what the
        // round before wrote.
        EXPECT_EQ(texts[1], texts[0]);
        EXPECT_EQ(texts[2], texts[0]);
    }
}

// The graphic's value and its caption's text are kept the same from both sides: setting either one
// changes the other.
TEST(GuiGraphic, CaptionTakesValueAndChildProperties)
{
    CDeviceProject project;
    CElement element(TestKinds(), nullptr, &project, nullptr);
    element.ReadJson(ParseGuiJson(GraphicDoc), 0, false);
    CGraphicElement* g = element.m_pGraphicBody;
    EXPECT_TRUE(element.SetProperty(u"value", u"Lobby", 0));
    EXPECT_EQ(g->m_pCaption->GetProperty(u"value"), CString(u"Lobby"));
    EXPECT_EQ(element.GetProperty(u"value"), CString(u"Lobby"));
    EXPECT_FALSE(element.SetProperty(u"value", u"Lobby", 0));
    // Goes to the caption by name, and the element's own value follows, as the next check shows.
    EXPECT_TRUE(element.SetChildProperty(0, u"Caption", u"value", u"Bar", 0));
    EXPECT_EQ(element.GetProperty(u"value"), CString(u"Bar"));
    // Child names are case-sensitive; "caption" does not find "Caption".
    EXPECT_FALSE(element.SetChildProperty(0, u"caption", u"value", u"x", 0));
    // The caption colour names work now that a caption exists; FF reads back as 255 / 255.
    element.SetProperty(u"caption_color", u"FF000080", 0);
    EXPECT_EQ(element.GetProperty(u"caption_r"), CString(u"1.000000"));
    EXPECT_TRUE(g->HasEditableText());
    EXPECT_EQ(g->GetDisplayText(), CString(u"Bar"));
    std::vector<CElement*> targets;
    EXPECT_TRUE(g->CollectSearchTargets(targets));
    EXPECT_EQ(targets, std::vector<CElement*>{g->m_pCaption});

    CElement* caption = g->m_pCaption;
    // Detaching empties the slot but does not delete the caption, so the pointer can be attached
    // again below. In between, no body holds it.
    EXPECT_TRUE(g->DetachChild(0, 0));
    EXPECT_EQ(g->m_pCaption, nullptr);
    EXPECT_TRUE(g->AttachChild(caption, 0, 0));
    EXPECT_FALSE(g->AttachChild(caption, 0, 0));  // the slot is taken
    // The parent is the element node and not the graphic body that holds the pointer.
    EXPECT_EQ(caption->m_pParent, &element);
}

// Reading a document without a caption creates none. The caption appears when Update runs with
// flag 0x80, one of the two bits that AssignFrom and Revert set.
TEST(GuiGraphic, ChangeFlagsCreateTheCaptionFromTheStrokeColour)
{
    CDeviceProject project;
    // The caption fits itself to its text: 28 x 18 plus the 2 px of a graphic's caption.
    FixedMeasurer measurer(28, 18);
    // Must be in place before Update, because the new caption is measured while it is being
    // created: 28 + 2 = 30 wide and 18 + 2 = 20 high.
    project.m_scene.m_pMeasurer = &measurer;
    CElement element(TestKinds(), nullptr, &project, nullptr);
    element.ReadJson(ParseGuiJson(R"({"name":"G","type":"graphic","x":0,"y":0,"depth":5,
        "body":{"value":"Zone","c_type":"right_top","st_color":"FF008040"}})"), 0, false);
    CGraphicElement* g = element.m_pGraphicBody;
    EXPECT_EQ(g->m_pCaption, nullptr);
    element.Update(0x80, false);
    ASSERT_NE(g->m_pCaption, nullptr);
    CElement* caption = g->m_pCaption;
    EXPECT_EQ(caption->m_strName, CString(u"Caption"));
    // One above the element's depth of 5.
    EXPECT_EQ(caption->m_nDepth, 6);
    ASSERT_NE(caption->m_pTextBody, nullptr);
    EXPECT_EQ(caption->m_pTextBody->m_strShownText, CString(u"Zone"));
    // The stroke colour FF008040 splits into red FF, green 00, blue 80 and alpha 40, which gives
    // 1, 0, 128 / 255 and 64 / 255.
    EXPECT_DOUBLE_EQ(caption->m_pTextBody->m_fRed, 1.0);
    EXPECT_DOUBLE_EQ(caption->m_pTextBody->m_fBlue, 128 / 255.0);
    EXPECT_DOUBLE_EQ(caption->m_pTextBody->m_fAlpha, 64 / 255.0);
    EXPECT_EQ(caption->m_pTextBody->m_fSize, 16.0);
    EXPECT_EQ(caption->m_pTextBody->m_nAuto, 1);
    EXPECT_NE(caption->m_pRenderObject, nullptr);
    // The caption at (20, -10) widens the fitted box upwards.
    EXPECT_EQ(element.m_rect.top, -10);
    // The caption's top goes from -10 to 0 as the element's top goes from 0 to -10, so it stays
    // put on the page.
    EXPECT_EQ(caption->m_rect, (CGuiRect{20, 0, 50, 20}));
}

// In preview a property changes the value in force and leaves the stored one, so that saving the
// element still writes the document's own values.
TEST(GuiGraphic, PreviewChangesOnlyTheValuesInForce)
{
    GuiFrame frame;
    // Passing a frame puts the project in preview mode; the assertion below guards this, since the
    // checks would mean nothing otherwise.
    CDeviceProject project(nullptr, &frame, frame.GetTextureCache());
    ASSERT_TRUE(project.IsPreviewMode());
    CElement element(TestKinds(), nullptr, &project, nullptr);
    element.ReadJson(ParseGuiJson(R"({"name":"G","type":"graphic","body":{"value":"Doc","fl_color":"10203040"}})"), 0,
                     false);
    CGraphicElement* g = element.m_pGraphicBody;
    element.SetProperty(u"fill_color", u"C0C0C0FF", 0);
    element.SetProperty(u"stroke_a", u"16", 0);
    EXPECT_TRUE(element.SetProperty(u"value", u"Run", 0));
    // GetProperty answers with the value in force, while WriteJson below writes the stored one.
    EXPECT_EQ(element.GetProperty(u"fill_color"), CString(u"C0C0C0FF"));
    // 16 is hex 10 and replaces the alpha pair of the default 000000FF.
    EXPECT_EQ(g->m_strCurrentStrokeColor, CString(u"00000010"));
    Json::Value out(Json::objectValue);
    element.WriteJson(out, -1, false);
    EXPECT_EQ(out["body"]["fl_color"].asString(), "10203040");
    EXPECT_EQ(out["body"]["st_color"].asString(), "000000FF");
    EXPECT_EQ(out["body"]["value"].asString(), "Doc");
    // A path is one shape for both sets.
    EXPECT_TRUE(element.SetProperty(u"path", u"0,0;10,0;10,10;", 0));
    element.WriteJson(out, -1, false);
    // The shape has no separate preview copy, so a path set in preview does reach the written
    // document.
    EXPECT_EQ(out["body"]["points"].size(), 3u);
}
