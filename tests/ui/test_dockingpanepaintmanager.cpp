// The unused docking theme's drawing, checked in painted pixels.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cstdlib>
#include <functional>
#include <set>
#include <vector>

#include "ui/dockingpanecontainers.h"
#include "ui/dockingpanepaintmanager.h"

namespace {

// The ground that Paint fills and Inked measures against; anything drawn in exactly this colour
// would count as not drawn.
const QColor kPaper(Qt::white);
const QColor kInk(10, 20, 200);

// The painter keeps its default hints, so shapes are not antialiased unless the drawing code asks
// for it, and the exact colour comparisons below can hold.
QImage Paint(QSize size, const std::function<void(QPainter&)>& draw)
{
    // A format without alpha: every pixel reads back opaque and compares equal to the opaque
    // colours above.
    QImage image(size, QImage::Format_RGB32);
    image.fill(kPaper);
    QPainter painter(&image);
    draw(painter);
    return image;
}

// The box around every pixel that is not the paper.
QRect Inked(const QImage& image, const QColor& paper = kPaper)
{
    // A null rectangle united with a pixel becomes that pixel, so an untouched image gives an
    // empty box. Ink at (5,4) and (7,4) gives a box 3 wide and 1 high.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != paper)
                box |= QRect(x, y, 1, 1);
    return box;
}

bool ColumnInked(const QImage& image, int x, const QColor& ink)
{
    for (int y = 0; y < image.height(); ++y)
        if (image.pixelColor(x, y) == ink)
            return true;
    return false;
}

// Sum of the three channel differences, alpha ignored: kInk against white is 245 + 235 + 55 = 535.
int Distance(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

}  // namespace

TEST(DockingPanePaintManager, SetsItsThemeValueOnConstruction)
{
    // Read from a temporary, so nothing but the constructor can have set it.
    EXPECT_EQ(CDockingPanePaintManager().m_nThemeValue, 6);
}

TEST(DockingPanePaintManager, AboutGlyphIsTwoMarksOnePixelApartInTheButtonsColour)
{
    CDockingPanePaintManager theme;
    const QImage image = Paint({30, 20}, [&](QPainter& p) {
        EXPECT_TRUE(theme.DrawCaptionButtonGlyph(p, {5, 4}, ID_PANE_CAPTION_ABOUT, kInk));
    });
    const QRect box = Inked(image);
    // The point passed in is the glyph's top left pixel, so the ink must start exactly there.
    EXPECT_EQ(box.topLeft(), QPoint(5, 4));
    EXPECT_EQ(box.height(), 7);
    EXPECT_LE(box.width(), 12);
    // A blended edge pixel would add a second entry to this set.
    std::set<QRgb> colours;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            if (image.pixelColor(x, y) != kPaper)
                colours.insert(image.pixel(x, y));
    EXPECT_EQ(colours, (std::set<QRgb>{kInk.rgb()})) << "drawn in the button's colour only";

    // Two runs of inked columns with exactly one empty column between them.
    std::vector<int> gaps;
    // The box's outer columns are inked by definition, so a column found empty here lies between
    // the marks.
    for (int x = box.left(); x <= box.right(); ++x)
        if (!ColumnInked(image, x, kInk))
            gaps.push_back(x);
    ASSERT_EQ(gaps.size(), 1u);
    // The distances on both sides of the gap are the widths of the marks. With w columns each the
    // glyph is 2w + 1 wide, so the limit of 12 above allows w up to 5.
    EXPECT_GT(gaps[0] - box.left(), 1);
    EXPECT_EQ(gaps[0] - box.left(), box.right() - gaps[0]) << "the two marks are alike";

    // Another button keeps the theme's own glyph.
    const QImage other = Paint({30, 20}, [&](QPainter& p) {
        EXPECT_FALSE(theme.DrawCaptionButtonGlyph(p, {5, 4}, ID_PANE_CAPTION_ABOUT + 1, kInk));
    });
    EXPECT_TRUE(Inked(other).isEmpty());
}

TEST(DockingPanePaintManager, ButtonBackgroundFollowsItsStateAndTheGlyphIsCentred)
{
    CDockingPanePaintManager theme;
    // Covers x 3..23 and y 2..18 with its centre at (13,10), leaving paper on every side to catch
    // overdrawing.
    const QRect button(3, 2, 21, 17);
    struct Case {
        const char* name;
        bool hot;
        bool pressed;
        // Null means that no background is painted and the paper shows through.
        const CDockingPanePaintManager::Gradient* fill;
    };
    // The last row fixes the precedence: pressed wins over hot.
    const Case cases[] = {
        {"normal", false, false, nullptr},
        {"hot", true, false, &theme.m_grcHot},
        {"pressed", false, true, &theme.m_grcPushed},
        {"hot and pressed", true, true, &theme.m_grcPushed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = Paint({30, 24}, [&](QPainter& p) {
            theme.DrawCaptionButton(p, button, ID_PANE_CAPTION_ABOUT, c.hot, c.pressed, kInk);
        });
        // Sampled one column inside the left edge, clear of the glyph: at most 12 wide around x
        // 13, it stays well right of x 4.
        const QColor top = image.pixelColor(button.left() + 1, button.top());
        const QColor bottom = image.pixelColor(button.left() + 1, button.bottom());
        EXPECT_EQ(image.pixelColor(button.left() - 1, button.top()), kPaper) << "nothing outside the button";
        EXPECT_EQ(image.pixelColor(button.right() + 1, button.bottom()), kPaper);
        if (!c.fill) {
            EXPECT_EQ(top, kPaper);
            EXPECT_EQ(bottom, kPaper);
        } else {
            // The first and last rows of a gradient may already be interpolated a little away from
            // its end colours, hence a tolerance over the three channels together.
            EXPECT_LE(Distance(top, c.fill->top), 12);
            EXPECT_LE(Distance(bottom, c.fill->bottom), 12);
        }
        // The glyph's box sits in the middle of the button (within a pixel).
        QRect glyph;
        // Searched by ink colour, because Inked would take a filled background for part of the
        // glyph.
        for (int y = button.top(); y <= button.bottom(); ++y)
            for (int x = button.left(); x <= button.right(); ++x)
                if (image.pixelColor(x, y) == kInk)
                    glyph |= QRect(x, y, 1, 1);
        ASSERT_FALSE(glyph.isEmpty());
        // QRect::center rounds down for even sizes, so an exact match cannot be asked for.
        EXPECT_LE(std::abs(glyph.center().x() - button.center().x()), 1);
        EXPECT_LE(std::abs(glyph.center().y() - button.center().y()), 1);
    }
}

TEST(DockingPanePaintManager, ButtonFrameHasRoundedCorners)
{
    CDockingPanePaintManager theme;
    const QRect frame(4, 4, 20, 14);
    const QImage image = Paint({30, 24}, [&](QPainter& p) { theme.DrawButtonFrame(p, frame, kInk); });
    // Equality also proves that the frame reaches all four sides, x 4..23 and y 4..17.
    EXPECT_EQ(Inked(image), frame) << "the frame stays inside its rectangle";
    for (QPoint corner : {frame.topLeft(), frame.topRight(), frame.bottomLeft(), frame.bottomRight()})
        EXPECT_EQ(image.pixelColor(corner), kPaper) << "corner " << corner.x() << "," << corner.y();
    for (QPoint edge : {QPoint(frame.center().x(), frame.top()), QPoint(frame.center().x(), frame.bottom()),
                        QPoint(frame.left(), frame.center().y()), QPoint(frame.right(), frame.center().y())})
        EXPECT_EQ(image.pixelColor(edge), kInk) << "edge " << edge.x() << "," << edge.y();
    EXPECT_EQ(image.pixelColor(frame.center()), kPaper) << "a frame, not a fill";
}

TEST(DockingPanePaintManager, GripperIsTwoByTwoDotsEveryFourPixels)
{
    CDockingPanePaintManager theme;
    const QRect caption(2, 3, 23, 10);
    const QImage image = Paint({30, 16}, [&](QPainter& p) { theme.DrawGripper(p, caption, kInk); });
    const QRect box = Inked(image);
    ASSERT_FALSE(box.isEmpty());
    EXPECT_EQ(box.height(), 2);
    EXPECT_LE(std::abs(box.center().y() - caption.center().y()), 1);
    EXPECT_TRUE(caption.contains(box));
    const int y = box.top();
    std::vector<int> starts;
    for (int x = caption.left(); x <= caption.right(); ++x) {
        const bool inked = image.pixelColor(x, y) == kInk;
        EXPECT_EQ(inked, image.pixelColor(x, y + 1) == kInk) << "square dots, x " << x;
        // A dot starts at an inked pixel whose left neighbour is not inked; the test for 0 keeps
        // the read inside the image.
        if (inked && (x == 0 || image.pixelColor(x - 1, y) != kInk))
            starts.push_back(x);
        if (inked) {
            // The right neighbour is inked for a dot's first pixel and not for its second, so dots
            // one or three pixels wide both fail.
            EXPECT_EQ(image.pixelColor(x + 1, y) == kInk, x == starts.back()) << "dots two pixels wide, x " << x;
        }
    }
    ASSERT_GE(starts.size(), 5u);
    for (size_t i = 1; i < starts.size(); ++i)
        EXPECT_EQ(starts[i] - starts[i - 1], 4);
    // The last dot ends at starts.back() + 1. Four free columns would hold another gap of two and
    // a dot of two, so at most three may remain.
    EXPECT_LE(caption.right() - (starts.back() + 1), 3) << "dots run along the whole caption";
}
