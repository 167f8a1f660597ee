// Shape renderer, plain parts: colours, angles, the rounding geometry, the
// stroked sides, the caption frame and what a draw copies where.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "gui/element.h"
#include "gui/esgraphic.h"
#include "gui/deviceproject.h"
#include "gui/graphicelement.h"
#include "tests/support/guitestsupport.h"
#include "tests/support/testkinds.h"

namespace {

// Holds a graphic body without owner or caption element. Tests change the public body between
// builds, and each Build() reads the body as it stands at that moment.
struct ShapeFixture {
    ShapeFixture(std::vector<CGuiPoint> points, int radius)
    {
        body.m_points = std::move(points);
        // Counted from the member, since the parameter has been moved from by now. The renderer
        // goes by this count, so a test that adds points must keep the two in step.
        body.m_nCornerCount = static_cast<int>(body.m_points.size());
        body.m_nRadius = radius;
    }
    ESGraphic Build() const { return ESGraphic(body.Shape()); }
    CGraphicElement body{nullptr, nullptr, nullptr};
};

// The tolerance absorbs the rounding of float arithmetic in the computed tangents and centres.
void ExpectNear(const ESPointF& p, float x, float y, const char* what)
{
    EXPECT_NEAR(p.x, x, 1e-3) << what;
    EXPECT_NEAR(p.y, y, 1e-3) << what;
}

// The last two numbers are width and height, not the right and bottom edges that CGuiRect uses.
void ExpectNear(const ESRectF& r, float x, float y, float w, float h, const char* what)
{
    EXPECT_NEAR(r.x, x, 1e-3) << what;
    EXPECT_NEAR(r.y, y, 1e-3) << what;
    EXPECT_NEAR(r.w, w, 1e-3) << what;
    EXPECT_NEAR(r.h, h, 1e-3) << what;
}

}  // namespace

// An invalid digit ends its own pair only, and the following pairs are still read at their fixed
// places. In "1G2x3344" the pairs give 1, 2, 0x33 and 0x44, while "G1" gives 0 because nothing
// valid precedes the G.
TEST(ESGraphicPlain, ColourTextsReadPairByPairUpToTheFirstInvalidDigit)
{
    struct Case {
        const char16_t* text;
        ESGraphic::Colour colour;
    } cases[] = {
        {u"FF000080", {255, 0, 0, 128}},
        {u"00ff00ff", {0, 255, 0, 255}},
        {u"1G2x3344", {1, 2, 0x33, 0x44}},  // a pair counts up to its first invalid digit
        {u"G1000000", {0, 0, 0, 0}},
        {u"1234", {0x12, 0x34, 0, 0}},   // missing pairs are 0
        {u"", {0, 0, 0, 0}},
        {u"zzzzzzzz", {0, 0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ESGraphic::ParseColour(c.text), c.colour) << CString(c.text).ToUtf8();
}

// With y pointing down, (0, 1) is down the screen and gives 90. Upward directions come out as
// positive angles, 270 for (0, -1) rather than -90.
TEST(ESGraphicPlain, DirectionAnglesRunClockwiseWithYDown)
{
    struct Case {
        float dx, dy, degrees;
    } cases[] = {{1, 0, 0}, {0, 1, 90}, {-1, 0, 180}, {0, -1, 270}, {1, 1, 45}, {-1, 1, 135}, {-1, -1, 225},
                 {1, -1, 315}};
    for (const Case& c : cases)
        EXPECT_NEAR(ESGraphic::DirectionAngle(c.dx, c.dy), c.degrees, 1e-3) << c.dx << "," << c.dy;
}

TEST(ESGraphicPlain, BuiltFromTheBodyAndEmptyWithoutOne)
{
    ShapeFixture f({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {5, 5}}, 0);
    // One less than the five points given: the count decides, so (5, 5) must not reach the
    // renderer.
    f.body.m_nCornerCount = 4;
    // Sets the bits 0x01, 0x02, 0x08 and 0x10, which together switch on the outline, the fill, the
    // caption's frame and its background.
    f.body.m_nFlags = 0x1B;
    f.body.m_nCaptionCorner = 2;
    f.body.m_strCurrentStrokeColor = u"FF000080";
    f.body.m_nGradient = 3;
    f.body.m_nStrokeType = 2;
    f.body.m_nStrokeMask = 5;
    const ESGraphic g = f.Build();
    EXPECT_TRUE(g.m_bOutline && g.m_bFill && g.m_bCaptionFrame && g.m_bCaptionBack && g.m_bHasCaption);
    EXPECT_EQ(g.m_points.size(), 4u);
    EXPECT_EQ(g.m_stroke, (ESGraphic::Colour{255, 0, 0, 128}));
    // The fixture sets no fill colour, so this value comes from the body's own default.
    EXPECT_EQ(g.m_fill, (ESGraphic::Colour{0x80, 0x80, 0x80, 0x80}));  // the default
    EXPECT_EQ(g.m_nGradient, 3);
    EXPECT_EQ(g.m_nStrokeMask, 5u);
    // A build leaves the drawing size at 0; it takes a later SetSize() to give one.
    EXPECT_EQ(g.m_nWidth, 0);
    EXPECT_EQ(g.m_shapeImage, nullptr);

    // Shape data without a body must leave every part switched off, so that such a renderer has
    // nothing to draw.
    const ESGraphic empty{CGraphicShapeData{}};
    EXPECT_FALSE(empty.m_bOutline || empty.m_bFill || empty.m_bHasCaption);
    EXPECT_TRUE(empty.m_points.empty());
    EXPECT_EQ(empty.m_fill, ESGraphic::Colour{});
}

// Bit i stands for the side from point i to the next one. Mask 5 has bits 0 and 2, hence the sides
// 0-1 and 2-3 of the square.
TEST(ESGraphicPlain, StrokeMaskChoosesTheSidesAndTheClosingSide)
{
    ShapeFixture f({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 0);
    using Sides = std::vector<std::pair<int, int>>;
    struct Case {
        uint32_t mask;
        Sides sides;
    } cases[] = {
        {0xFFFF, {{0, 1}, {1, 2}, {2, 3}, {3, 0}}},
        {5, {{0, 1}, {2, 3}}},
        {8, {{3, 0}}},  // the closing side has bit n - 1
        {0, {}},
    };
    for (const Case& c : cases) {
        f.body.m_nStrokeMask = c.mask;
        EXPECT_EQ(f.Build().StrokedSides(), c.sides) << c.mask;
    }
    // Bits count sides modulo 16.
    std::vector<CGuiPoint> many;
    // Eighteen points have sides 0 to 17. Mask 0x0002 has bit 1 alone, which serves side 1 and, as
    // 17 mod 16 is 1, the closing side 17-0.
    for (int i = 0; i < 18; ++i)
        many.push_back({i, i % 2});
    ShapeFixture m(many, 0);
    m.body.m_nStrokeMask = 0x0002;
    EXPECT_EQ(m.Build().StrokedSides(), (Sides{{1, 2}, {17, 0}}));
    // One point: nothing to stroke.
    ShapeFixture one({{3, 3}}, 0);
    EXPECT_TRUE(one.Build().StrokedSides().empty());
}

// With the outline on, the offset is half the pen: 0.5 for a pen of 1 and 1.0 for a pen of 2. The
// last row clears flag 0x1, which takes the offset to 0 but leaves the pen at 2.
TEST(ESGraphicPlain, PenWidthAndOffsetFollowTheStrokeType)
{
    ShapeFixture f({{0, 0}, {10, 0}, {10, 10}}, 0);
    struct Case {
        uint16_t flags;
        int type;
        int pen;
        float offset;
    } cases[] = {{0x3, 0, 1, 0.5f}, {0x3, 1, 2, 1.0f}, {0x3, 2, 2, 1.0f}, {0x2, 1, 2, 0.0f}};
    for (const Case& c : cases) {
        f.body.m_nFlags = c.flags;
        f.body.m_nStrokeType = c.type;
        const ESGraphic g = f.Build();
        EXPECT_EQ(g.PenWidth(), c.pen) << c.type;
        EXPECT_EQ(g.DrawOffset(), c.offset) << c.type;
    }
}

// Each end is a half disc of radius 4 around its point, and the band between them is split along
// the centre line. The upper half covers y 6 to 10 and the lower half 10 to 14, which gives the
// full height of 8.
TEST(ESGraphicGeometry, TwoPointsWithARadiusMakeACapsule)
{
    ShapeFixture f({{10, 10}, {30, 10}}, 4);
    const ESGraphic g = f.Build();
    const ESGraphicShape& c0 = g.m_corners[0];
    const ESGraphicShape& c1 = g.m_corners[1];
    // On screen, 90 is the bottom. A sweep of 180 runs clockwise through the left to the top, and
    // the other end continues from 270 through the right.
    EXPECT_FLOAT_EQ(c0.start, 90);
    EXPECT_FLOAT_EQ(c0.sweep, 180);
    ExpectNear(c0.arc, 6, 6, 8, 8, "arc 0");
    EXPECT_FLOAT_EQ(c1.start, 270);
    EXPECT_FLOAT_EQ(c1.sweep, 180);
    ExpectNear(c1.arc, 26, 6, 8, 8, "arc 1");
    // The band: the top edge on corner 0, the bottom edge on corner 1.
    ExpectNear(c0.quad[0], 10, 6, "q00");
    ExpectNear(c0.quad[1], 30, 6, "q01");
    ExpectNear(c0.quad[2], 30, 10, "q02");
    ExpectNear(c0.quad[3], 10, 10, "q03");
    ExpectNear(c1.quad[0], 30, 14, "q10");
    ExpectNear(c1.quad[1], 10, 14, "q11");
    ExpectNear(c1.quad[2], 10, 10, "q12");
    ExpectNear(c1.quad[3], 30, 10, "q13");
    // In Qt's sign: the left half disc from the bottom (-90) round by -180
    // (clockwise on screen) through the left to the top.
    EXPECT_FLOAT_EQ(c0.QtStart(), -90);
    // Qt counts angles counter-clockwise, so both the start and the sweep change sign.
    EXPECT_FLOAT_EQ(c0.QtSweep(), -180);
    EXPECT_EQ(c0.isPolygon, 0);
}

// Two equal points give no direction to align the ends with. The halves then start at the fixed
// angles 180 and 0 and share one box, 20 - 4 = 16 to 24, so that together they close the circle.
TEST(ESGraphicGeometry, TwoCoincidentPointsMakeAFullDisc)
{
    ShapeFixture f({{20, 20}, {20, 20}}, 4);
    const ESGraphic g = f.Build();
    EXPECT_FLOAT_EQ(g.m_corners[0].start, 180);
    EXPECT_FLOAT_EQ(g.m_corners[1].start, 0);
    for (int i = 0; i < 2; ++i) {
        EXPECT_FLOAT_EQ(g.m_corners[i].sweep, 180);
        ExpectNear(g.m_corners[i].arc, 16, 16, 8, 8, "arc");
    }
    // The band's corners are still moved by the radius on both axes, to 20 + 4 = 24 and 20 - 4 =
    // 16, while the inner polygon stays on the point itself.
    ExpectNear(g.m_corners[0].quad[0], 24, 24, "q00");
    ExpectNear(g.m_corners[1].quad[1], 16, 16, "q11");
    ExpectNear(g.m_inner[0], 20, 20, "inner");
}

TEST(ESGraphicGeometry, RoundedRectangleCornersSitInsideTheirCorners)
{
    ShapeFixture f({{0, 0}, {100, 0}, {100, 60}, {0, 60}}, 10);
    const ESGraphic g = f.Build();
    // Each row holds the arc's centre, its start angle and the point where the rounding meets the
    // side to the next point. With radius 10, the corner at (100, 0) has its centre at (90, 10)
    // and that tangent at (100, 10).
    struct Expected {
        float cx, cy, start;
        float tnx, tny;
    } expected[] = {
        {10, 10, 180, 10, 0},    // top left: from the left round to the top
        {90, 10, 270, 100, 10},  // top right
        {90, 50, 360, 90, 60},   // bottom right: the start is not reduced below 360
        {10, 50, 90, 0, 50},     // bottom left
    };
    for (int i = 0; i < 4; ++i) {
        const ESGraphicShape& c = g.m_corners[i];
        EXPECT_NEAR(c.start, expected[i].start, 1e-3) << i;
        EXPECT_NEAR(c.sweep, 90, 1e-3) << i;
        // The arc is stored as the bounding box of its whole circle, so the box is twice the
        // radius wide and starts one radius left of and above the centre.
        ExpectNear(c.arc, expected[i].cx - 10, expected[i].cy - 10, 20, 20, "arc");
        ExpectNear(g.m_inner[i], expected[i].cx, expected[i].cy, "centre");
        ExpectNear(c.quad[0], expected[i].tnx, expected[i].tny, "tangent towards the next point");
        EXPECT_EQ(c.isPolygon, 0);
    }
    // The band of side 0: its two tangent points, then the two centres.
    ExpectNear(g.m_corners[0].quad[1], 90, 0, "q01");
    // The quad runs round its outline: along the side to (90, 0), then back over the two centres.
    // That makes a strip 10 high which joins the rounded corners to the inner polygon.
    ExpectNear(g.m_corners[0].quad[2], 90, 10, "q02");
    ExpectNear(g.m_corners[0].quad[3], 10, 10, "q03");
}

TEST(ESGraphicGeometry, StraightRunsAndRepeatedPointsKeepSharpJoints)
{
    // Point 1 lies on the run from point 0 to point 2.
    ShapeFixture straight({{0, 0}, {50, 0}, {100, 0}, {100, 100}, {0, 100}}, 10);
    // Corner 1 has no turn to round, so its arc is an empty box at the point, and the neighbouring
    // band must run right up to it instead of stopping 10 short.
    const ESGraphic g = straight.Build();
    const ESGraphicShape& mid = g.m_corners[1];
    EXPECT_EQ(mid.sweep, 0);
    EXPECT_EQ(mid.start, 0);
    ExpectNear(mid.arc, 50, 0, 0, 0, "no arc");
    ExpectNear(g.m_inner[1], 50, 0, "inner");
    ExpectNear(mid.quad[0], 50, 0, "q0");
    ExpectNear(g.m_corners[0].quad[1], 50, 0, "previous q1");
    // The sharp joint is local: corner 0 of the same shape is still rounded.
    EXPECT_GT(g.m_corners[0].sweep, 0);

    // A repeated point is a sharp joint too: nothing of it reaches back to (0, 0).
    ShapeFixture repeated({{20, 20}, {100, 20}, {100, 20}, {100, 100}, {20, 100}}, 10);
    const ESGraphic r = repeated.Build();
    // Points 1 and 2 are both (100, 20). Both stay sharp although the outline turns there, because
    // the side between them has no length and so no direction.
    for (int i : {1, 2}) {
        ExpectNear(r.m_inner[i], 100, 20, "inner");
        // No point of this shape is (0, 0), so a quad corner found there would be one that was
        // never filled in, and the band would stretch to the graphic's origin.
        for (const ESPointF& q : r.m_corners[i].quad)
            EXPECT_FALSE(q.x == 0 && q.y == 0) << i;
        EXPECT_EQ(r.m_corners[i].sweep, 0);
    }
    // The band of side 0 ends at the repeated point, so its far corners depend on how that joint
    // was built.
    for (const ESPointF& q : r.m_corners[0].quad)
        EXPECT_FALSE(q.x == 0 && q.y == 0);
}

TEST(ESGraphicGeometry, AReflexCornerIsFilledAsAPolygon)
{
    // An L: the corner at (50, 50) points inwards.
    ShapeFixture f({{0, 0}, {100, 0}, {100, 50}, {50, 50}, {50, 100}, {0, 100}}, 10);
    const ESGraphic g = f.Build();
    // The polygon starts with the tangent, the corner point and the other tangent, and entries 3
    // to 15 follow the arc. It fills the piece between the corner and the arc, inside the notch of
    // the L.
    const ESGraphicShape& c = g.m_corners[3];
    EXPECT_EQ(c.isPolygon, 1);
    ExpectNear(g.m_inner[3], 50, 50, "inner is the point");
    ExpectNear(c.polygon[1], 50, 50, "polygon's point");
    ExpectNear(c.polygon[0], 60, 50, "tangent towards the previous point");
    ExpectNear(c.polygon[2], 50, 60, "tangent towards the next point");
    // The arc points lie on the rounding circle, between the tangents.
    const float cx = c.arc.x + 10, cy = c.arc.y + 10;
    for (int k = 3; k < 16; ++k)
        EXPECT_NEAR(std::hypot(c.polygon[k].x - cx, c.polygon[k].y - cy), 10, 1e-3) << k;
    // The neighbouring corner at (100, 50) turns outwards and keeps the ordinary arc, so the
    // choice is made per corner.
    EXPECT_EQ(g.m_corners[2].isPolygon, 0);
}

TEST(ESGraphicGeometry, OnlyTheFirst32PointsTakePart)
{
    std::vector<CGuiPoint> points;
    for (int i = 0; i < 40; ++i) {
        // Points 32 to 39 go round the circle a second time. Taking them in would lay a second set
        // of corners over the first.
        const double a = i * 2 * 3.14159265358979 / 32;  // the first 32 close a circle
        points.push_back({static_cast<int>(200 + 100 * std::cos(a)), static_cast<int>(200 + 100 * std::sin(a))});
    }
    ShapeFixture f(points, 3);
    const ESGraphic g = f.Build();
    // All the points are kept; the limit applies to the corners that are computed, so
    // GeometryCount() is the bound for walking them.
    EXPECT_EQ(g.m_points.size(), 40u);
    EXPECT_EQ(g.GeometryCount(), 32);
    // The last corner closes on point 0: the band of side 31 ends at corner 0's tangent.
    const ESGraphicShape& last = g.m_corners[31];
    EXPECT_GT(last.sweep, 0);
    // In a band, quad[2] is the centre of the following corner. For corner 31 that must be corner
    // 0, not corner 32.
    ExpectNear(last.quad[2], g.m_inner[0].x, g.m_inner[0].y, "closing band");

    ShapeFixture one({{5, 5}}, 3);
    const ESGraphic single = one.Build();
    // Untouched: a single point builds no corner and no inner polygon.
    EXPECT_TRUE(single.m_corners.empty());
    EXPECT_TRUE(single.m_inner.empty());
}

// A 20 by 10 frame ends on pixels 19 and 9. Stroke type 2 adds a second ring one pixel further in
// and swaps the two colours there: the outer ring is light at the bottom only, the inner ring
// everywhere but the bottom.
TEST(ESGraphicPlain, CaptionFrameLinesByStrokeType)
{
    ShapeFixture f({{0, 0}, {10, 0}}, 0);
    f.body.m_nFlags = 0x08;
    f.body.m_strCurrentStrokeColor = u"10C8FFFF";
    using L = ESGraphic::Line;
    // The light colour is the stroke with 90 added to each channel and capped at 255: 0x10 becomes
    // 106, and 0xC8 would be 290 and becomes 255. Alpha is unchanged.
    const ESGraphic::Colour s{0x10, 0xC8, 0xFF, 0xFF}, light{0x10 + 90, 255, 255, 0xFF};

    f.body.m_nStrokeType = 0;
    EXPECT_EQ(f.Build().CaptionFrameLines(20, 10),
              (std::vector<L>{{0, 0, 19, 0, s}, {19, 0, 19, 9, s}, {0, 9, 0, 0, s}, {19, 9, 0, 9, s}}));
    f.body.m_nStrokeType = 2;
    EXPECT_EQ(f.Build().CaptionFrameLines(20, 10),
              (std::vector<L>{{0, 0, 19, 0, s},
                              {19, 0, 19, 9, s},
                              {0, 9, 0, 0, s},
                              {19, 9, 0, 9, light},
                              {1, 1, 18, 1, light},
                              {18, 1, 18, 8, light},
                              {1, 8, 1, 1, light},
                              {18, 8, 1, 8, s}}));
    f.body.m_nStrokeType = 1;
    for (const L& line : f.Build().CaptionFrameLines(20, 10))
        EXPECT_EQ(line.colour, s);
    // Clearing flag 0x08 removes the frame altogether, whatever the stroke type.
    f.body.m_nFlags = 0;
    EXPECT_TRUE(f.Build().CaptionFrameLines(20, 10).empty());
}

TEST(ESGraphicPlain, PlanDrawCutsTheShapeAroundABackedCaption)
{
    CElement owner(TestKinds(), nullptr, nullptr, nullptr);
    owner.m_rectRun = {100, 200, 200, 300};  // the graphic on the page
    CGraphicElement body(&owner, nullptr, nullptr);
    body.m_points = {{0, 0}, {99, 0}, {99, 99}, {0, 99}};
    body.m_nCaptionCorner = 1;
    body.m_nFlags = 0x13;
    auto* caption = new CElement(TestKinds(), nullptr, nullptr, nullptr);  // owned by the body
    caption->m_rectRun = {20, 0, 60, 10};                     // relative to the graphic
    caption->SetOrigin(100, 200);                             // placed at the graphic
    body.m_pCaption = caption;
    // Built after the caption is attached and placed, since the shape data is taken from the body
    // at this point.
    ESGraphic g(body.Shape());
    g.SetSize(100, 100);
    // The caption's place on the page, (120, 200), less the graphic's origin (100, 200), gives
    // (20, 0).
    EXPECT_EQ(g.CaptionInShape(), (CGuiRect{20, 0, 60, 10}));

    using B = ESGraphic::Blit;
    // In a blit the source is left, top, right, bottom, and the target is x, y, width, height
    // after scaling. At scale 2 the piece right of the caption starts at (100 + 60) * 2 = 320 and
    // is 80 wide. Nothing lies above the caption, as it touches the top edge, so three shape
    // pieces remain.
    const CGuiRect dest{100, 200, 200, 300}, whole{0, 0, 100, 100};
    // Without a caption image, or without the background flag: the whole source.
    EXPECT_EQ(g.PlanDraw(dest, whole, 2.0f, false), (std::vector<B>{{0, whole, {200, 400, 200, 200}}}));
    // With both: the shape around the caption box, then the caption image.
    EXPECT_EQ(g.PlanDraw(dest, whole, 2.0f, true), (std::vector<B>{
                                                        {0, {0, 0, 20, 10}, {200, 400, 40, 20}},
                                                        {0, {60, 0, 100, 10}, {320, 400, 80, 20}},
                                                        {0, {0, 10, 100, 100}, {200, 420, 200, 180}},
                                                        {1, {0, 0, 40, 10}, {240, 400, 80, 20}},
                                                    }));
    // A source that misses the caption draws the shape part alone.
    const CGuiRect lower{0, 50, 100, 100};
    EXPECT_EQ(g.PlanDraw({100, 250, 200, 300}, lower, 1.0f, true),
              (std::vector<B>{{0, lower, {100, 250, 100, 50}}}));
    // A source cutting into the caption: the caption part shifted to the image.
    const CGuiRect part{40, 5, 100, 100};
    // The source meets the caption in x 40 to 60 and y 5 to 10. Less the caption's origin (20, 0),
    // that is 20 to 40 and 5 to 10 within the caption image.
    const auto plan = g.PlanDraw({140, 205, 200, 300}, part, 1.0f, true);
    ASSERT_FALSE(plan.empty());
    // The caption comes last in the plan, after the shape pieces around it.
    EXPECT_EQ(plan.back(), (B{1, {20, 5, 40, 10}, {140, 205, 20, 5}}));

    body.m_nFlags = 0x03;
    // A new renderer is built here without SetSize(), so its size is 0 and the plan stays empty.
    EXPECT_EQ(ESGraphic(body.Shape()).PlanDraw(dest, whole, 1.0f, true).size(), 0u);  // no drawing size yet
}

TEST(ESGraphicPlain, SetSizeDropsOnlyTheShapeImage)
{
    ShapeFixture f({{0, 0}, {10, 0}, {10, 10}}, 0);
    ESGraphic g = f.Build();
    EXPECT_TRUE(g.SetSize(20, 30));
    // Plain ints serve as images, because the test only asks whether each pointer survives.
    g.m_shapeImage = std::make_shared<int>(1);
    g.m_captionImage = std::make_shared<int>(2);
    // An unchanged size must keep the rendered shape; dropping it here would force a new rendering
    // on every repeated call. The call returns true either way.
    EXPECT_TRUE(g.SetSize(20, 30));
    EXPECT_NE(g.m_shapeImage, nullptr);
    EXPECT_TRUE(g.SetSize(21, 30));
    EXPECT_EQ(g.m_shapeImage, nullptr);
    // The caption has its own image, which a new size of the shape does not make stale.
    EXPECT_NE(g.m_captionImage, nullptr);
    EXPECT_EQ(g.m_nWidth, 21);
}

TEST(ESGraphicPlain, AGraphicsCaptionLiesInItsDrawingCoordinates)
{
    // A graphic with a caption box, placed away from the page's corner.
    GuiFrame frame;
    CDeviceProject project(nullptr, &frame, frame.GetTextureCache());
    // The caption is given relative to the graphic and starts 10 above its top edge, so the case
    // also covers a caption that sticks out of the points' own box.
    ASSERT_TRUE(project.ReadJson(ParseGuiJson(R"({"deviceName":"X","landscapeView":{"name":"L","mainPages":[
      {"name":"Main_Page","elements":[
        {"name":"Box","type":"graphic","x":300,"y":200,"width":120,"height":80,"body":{"value":"Title","flags":27,
          "c_type":"left_top","n_corners":4,"points":[{"x":0,"y":0},{"x":120,"y":0},{"x":120,"y":80},{"x":0,"y":80}],
          "caption":{"name":"Caption","type":"text","x":20,"y":-10,"width":50,"height":20,"body":{"value":"Title"}}}}
      ]}]}})"),
                                 0, false));
    project.ActivatePages(0x0F);
    project.GoToPage(u"Main_Page", u"", u"");
    CElement* box = project.FindElement(u"Box", u"Main_Page", u"", u"");
    ASSERT_TRUE(box && box->m_pGraphicBody && box->m_pGraphicBody->CaptionElement());
    // BuildGraphic() has to succeed before m_pGraphic is dereferenced below, hence an assertion
    // that stops the test.
    ASSERT_TRUE(box->m_pRenderObject && box->m_pRenderObject->BuildGraphic());
    const ESGraphic& g = *box->m_pRenderObject->m_pGraphic;
    const CGuiRect screen = box->GetScreenRect();
    EXPECT_GE(screen.left, 300);
    const CGuiRect caption = g.CaptionInShape();
    // An empty rectangle at the origin would pass all four bounds below, so it is ruled out first.
    EXPECT_FALSE(caption.IsEmpty());
    EXPECT_GE(caption.left, 0);
    EXPECT_GE(caption.top, 0);
    // Left in page coordinates, the caption would start near x = 300 + 20 = 320, far beyond a
    // graphic about 120 wide, and this bound would fail.
    EXPECT_LE(caption.right, screen.Width());
    EXPECT_LE(caption.bottom, screen.Height());
}
