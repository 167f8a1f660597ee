/*
 * Checks the arithmetic that places a portrait frame, turned to landscape, in a window. The layout
 * tests build an input with one helper, run it through the layout function and compare zoom,
 * placement, scroll range and scroll position as whole rectangles, sizes and points. The mapping
 * test goes the other way, from a window point back to a page point. The last test works on real
 * files in a temporary folder, since the choice of a snapshot name depends on which names exist
 * there.
 */
#include <gtest/gtest.h>

#include "gui/canvasgeometry.h"
#include "platform/files.h"
#include "tests/support/tempfolder.h"

namespace {

const CGuiRect kFrame{0, 0, 772, 1028};
// The page lies 2 pixels inside the frame on each side, which is where the 2s in the expected page
// rectangles and points come from.
const CGuiRect kPage{2, 2, 770, 1026};

CanvasLayoutInput Input(int w, int h, int zoom, bool fit, CGuiPoint scroll = {})
{
    CanvasLayoutInput in;
    in.client = {0, 0, w, h};
    in.frame = kFrame;
    in.page = kPage;
    in.zoom = zoom;
    in.fitToWindow = fit;
    in.scroll = scroll;
    return in;
}

}  // namespace

TEST(CanvasGeometry, ScreenAndPageTurnIntoLandscape)
{
    EXPECT_EQ(CanvasScreenRect(kFrame), (CGuiRect{0, 0, 1028, 772}));
    EXPECT_EQ(CanvasPageRect(kFrame, kPage), (CGuiRect{2, 2, 1026, 770}));
    // An uneven page shows which edge goes where.
    EXPECT_EQ(CanvasPageRect(kFrame, CGuiRect{10, 20, 700, 1000}), (CGuiRect{20, 72, 1000, 762}));
}

TEST(CanvasGeometry, LayoutTable)
{
    struct Row {
        const char* what;
        CanvasLayoutInput in;
        int zoom;
        CGuiRect placement;
        CGuiSize extent;
        CGuiPoint scroll;
    };
    // With fit on, the smaller ratio decides: 514 / 1028 is 50 % and 600 / 772 is 77 %, so the
    // zoom is 50 and the 386 high picture starts at (600 - 386) / 2 = 107. With fit off, the
    // extent is picture minus window, 1028 - 600 = 428, and the position is held between 0 and
    // that. An odd overflow of 5 ends the placement one pixel early, at 1027 rather than 1028.
    const Row rows[] = {
        {"exact fit", Input(1028, 772, 100, true), 100, {0, 0, 1028, 772}, {0, 0}, {0, 0}},
        {"width decides, centred vertically", Input(514, 600, 100, true), 50, {0, 107, 514, 493}, {0, 0}, {0, 0}},
        {"height decides, centred horizontally", Input(2000, 386, 100, true), 50, {743, 0, 1257, 386}, {0, 0}, {0, 0}},
        // 5 x 5 would fit at 0 %: the zoom stays at 1 and the bitmap is 10 x 7.
        {"tiny client", Input(5, 5, 100, true), 1, {0, 0, 9, 7}, {5, 2}, {0, 0}},
        // Fit off and a smaller window: the ranges are the overflow and the
        // frame's left edge is at the window's left edge at position 0.
        {"overflow at position 0", Input(600, 500, 100, false), 100, {0, 0, 1028, 772}, {428, 272}, {0, 0}},
        {"overflow scrolled", Input(600, 500, 100, false, {100, 50}), 100, {-100, -50, 928, 722}, {428, 272}, {100, 50}},
        {"position clamped to the extent", Input(600, 500, 100, false, {9999, -7}), 100, {-428, 0, 600, 772},
         {428, 272}, {428, 0}},
        {"odd overflow", Input(1023, 767, 100, false), 100, {0, 0, 1027, 771}, {5, 5}, {0, 0}},
        {"zoom 150", Input(800, 600, 150, false), 150, {0, 0, 1542, 1158}, {742, 558}, {0, 0}},
        {"zoom 0 mended", Input(800, 600, 0, false), 1, {395, 296, 405, 303}, {0, 0}, {0, 0}},
    };
    for (const Row& r : rows) {
        const CanvasLayout l = ComputeCanvasLayout(r.in);
        EXPECT_EQ(l.zoom, r.zoom) << r.what;
        EXPECT_EQ(l.placement, r.placement) << r.what;
        EXPECT_EQ(l.extent, r.extent) << r.what;
        EXPECT_EQ(l.scroll, r.scroll) << r.what;
    }
}

TEST(CanvasGeometry, PageBitmapIsNaturalFromHundredUpAndScaledBelow)
{
    const CanvasLayout big = ComputeCanvasLayout(Input(800, 600, 150, false));
    // At 150 % the page bitmap stays 1028 x 772 while the placement grows to 1542 x 1158; below
    // 100 % the bitmap shrinks with the zoom.
    EXPECT_FLOAT_EQ(big.pageScale, 1.0f);
    EXPECT_EQ(big.pageWidth, 1028);
    EXPECT_EQ(big.pageHeight, 772);
    const CanvasLayout half = ComputeCanvasLayout(Input(514, 600, 100, true));
    EXPECT_FLOAT_EQ(half.pageScale, 0.5f);
    EXPECT_EQ(half.pageWidth, 514);
    EXPECT_EQ(half.pageHeight, 386);
}

TEST(CanvasGeometry, SnapshotDrawsTheScreenAtNaturalSizeAndKeepsTheScrollState)
{
    CanvasLayoutInput in = Input(300, 200, 40, true, {7, 3});
    in.snapshot = true;
    const CanvasLayout l = ComputeCanvasLayout(in);
    // 200 / 772 is 25.9 %, cut to 25, and is less than 300 / 1028; the 40 passed in gives way to
    // the fit.
    EXPECT_EQ(l.zoom, 25);  // the fitted zoom is still worked out from the window
    EXPECT_FLOAT_EQ(l.scale, 1.0f);
    EXPECT_EQ(l.client, (CGuiRect{0, 0, 1028, 772}));
    EXPECT_EQ(l.placement, (CGuiRect{0, 0, 1028, 772}));
    EXPECT_EQ(l.extent, (CGuiSize{0, 0}));
    EXPECT_EQ(l.pageWidth, 1028);
}

TEST(CanvasGeometry, FitZoomNeverDividesByZero)
{
    // An empty frame gives 100, an empty window the lowest zoom of 1.
    EXPECT_EQ(CanvasFitZoom({0, 0, 500, 500}, {}), 100);
    EXPECT_EQ(CanvasFitZoom({}, {0, 0, 1028, 772}), 1);
}

TEST(CanvasGeometry, ClientToPage)
{
    const CGuiRect placement{10, 20, 524, 406};
    struct Row {
        CGuiPoint client;
        int zoom;
        CGuiPoint page;
    };
    // The distance from the placement's corner is divided by the zoom, then the page's own offset
    // of 2 comes off: (110 - 10) * 100 / 50 - 2 = 198. Points outside the placement are not
    // clamped.
    const Row rows[] = {
        {{10, 20}, 50, {-2, -2}},
        {{110, 70}, 50, {198, 98}},
        {{0, 20}, 50, {-22, -2}},  // left of the placement
        {{110, 70}, 0, {9998, 4998}},  // zoom 0 counts as 1
    };
    for (const Row& r : rows)
        EXPECT_EQ(CanvasClientToPage(r.client, placement, r.zoom, kPage), r.page) << r.client.x << "," << r.zoom;
}

TEST(CanvasGeometry, SnapshotNamesTakeTheFirstFreeOfHundred)
{
    zvtest::TempFolder temp;
    const CString folder = temp.Path();
    EXPECT_EQ(FirstFreeSnapshotName(folder, u"Demo.zvp"), folder + u"Demo_00.png");
    ASSERT_TRUE(platform::WriteWholeFile(folder + u"Demo_00.png", "x"));
    ASSERT_TRUE(platform::WriteWholeFile(folder + u"Demo_02.png", "x"));
    // The gap at 01 is used although 02 is taken, so the search goes up from 00 and doesn't
    // continue after the highest number.
    EXPECT_EQ(FirstFreeSnapshotName(folder, u"Demo.zvp"), folder + u"Demo_01.png");
    for (int n = 0; n < 100; ++n)
        ASSERT_TRUE(platform::WriteWholeFile(folder + CString::Formatted(u"Demo_%02d.png", n), "x"));
    // With 00 to 99 all taken the result is empty, which callers have to test for before writing.
    EXPECT_TRUE(FirstFreeSnapshotName(folder, u"Demo.zvp").IsEmpty());
    // A name shorter than its extension: the stem is empty.
    EXPECT_EQ(FirstFreeSnapshotName(folder, u"ab"), folder + u"_00.png");
}
