// Shape and text renderers drawn on images: pixel probes of the gradient
// directions, the side an arc bulges to, exact pen columns, the stroke mask,
// the caption cut-out, text ink inside its box, and the cached 100 % images
// stretched at other zooms. The images are kept under <build>/artifacts/.
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QPainter>

#include <functional>
#include <string>

#include "gui/element.h"
#include "gui/esgraphic.h"
#include "gui/esstring.h"
#include "gui/graphicelement.h"
#include "gui/view/canvasfonts.h"
#include "gui/view/esstring_draw.h"
#include "gui/view/graphicpainter.h"
#include "gui/view/scaledblits.h"
#include "tests/support/testkinds.h"
#include "tests/support/widgetgrab.h"

namespace {

const QRgb kWhite = qRgb(255, 255, 255);

// A white page image of w x h with whatever `draw` paints on it.
QImage Page(int w, int h, const std::function<void(QPainter&)>& draw, const std::string& keepAs = {})
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(kWhite);
    {
        QPainter p(&image);
        draw(p);
    }
    if (!keepAs.empty())
        image.save(QString::fromStdString(zvtest::ArtifactPath("renderers-" + keepAs + ".png").ToUtf8()));
    return image;
}

bool IsWhite(const QImage& image, int x, int y)
{
    return image.pixel(x, y) == kWhite;
}

bool Near(QRgb a, QRgb b, int tolerance = 12)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

std::string Describe(QRgb c)
{
    return std::to_string(qRed(c)) + "," + std::to_string(qGreen(c)) + "," + std::to_string(qBlue(c));
}

struct Shape {
    explicit Shape(std::vector<CGuiPoint> points, int radius = 0, uint16_t flags = 0x02)
    {
        body.m_points = std::move(points);
        body.m_nCornerCount = static_cast<int>(body.m_points.size());
        body.m_nRadius = radius;
        body.m_nFlags = flags;
        body.m_strCurrentFillColor = u"FF0000FF";
        body.m_strCurrentStrokeColor = u"000000FF";
    }
    // A renderer of the body at the given drawing size.
    std::unique_ptr<ESGraphic> Build(int w, int h)
    {
        auto g = std::make_unique<ESGraphic>(body.Shape());
        g->SetSize(w, h);
        return g;
    }
    CGraphicElement body{nullptr, nullptr, nullptr};
};

// Draws the whole renderer at (0, 0) at the zoom.
QImage DrawShape(ESGraphic& g, int w, int h, float zoom, const std::string& keepAs = {})
{
    const CGuiRect whole{0, 0, g.m_nWidth, g.m_nHeight};
    return Page(w, h, [&](QPainter& p) { CGraphicPainter(p).Draw(g, whole, whole, zoom, 0); }, keepAs);
}

// The ink (non-white pixels) of an image: its bounding box, empty without any.
QRect InkBox(const QImage& image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!IsWhite(image, x, y))
                box |= QRect(x, y, 1, 1);
    return box;
}

}  // namespace

TEST(Renderers, GradientsRunInTheirFourDirectionsCornerToCorner)
{
    const QRgb red = qRgb(255, 0, 0), blue = qRgb(0, 0, 255), mid = qRgb(128, 0, 128);
    struct Case {
        int gradient;
        QPoint from, to, middle1, middle2;
    } cases[] = {
        {1, {1, 50}, {198, 50}, {100, 1}, {100, 98}},   // left to right
        {2, {100, 1}, {100, 98}, {1, 50}, {198, 50}},   // top to bottom
        {3, {1, 1}, {198, 98}, {198, 1}, {1, 98}},      // top left to bottom right
        {4, {198, 1}, {1, 98}, {1, 1}, {198, 98}},      // top right to bottom left
    };
    for (const Case& c : cases) {
        Shape s({{0, 0}, {200, 0}, {200, 100}, {0, 100}});
        s.body.m_strCurrentFill2Color = u"0000FFFF";
        s.body.m_nGradient = c.gradient;
        auto g = s.Build(200, 100);
        const QImage image = DrawShape(*g, 200, 100, 1.0f, "gradient-" + std::to_string(c.gradient));
        const std::string what = "gradient " + std::to_string(c.gradient);
        EXPECT_TRUE(Near(image.pixel(c.from), red, 16)) << what << " start " << Describe(image.pixel(c.from));
        EXPECT_TRUE(Near(image.pixel(c.to), blue, 16)) << what << " end " << Describe(image.pixel(c.to));
        // Half way along the gradient on the other two corners or sides.
        EXPECT_TRUE(Near(image.pixel(c.middle1), mid, 16)) << what << " " << Describe(image.pixel(c.middle1));
        EXPECT_TRUE(Near(image.pixel(c.middle2), mid, 16)) << what << " " << Describe(image.pixel(c.middle2));
    }
}

TEST(Renderers, RoundEndsAndCornersBulgeOutwards)
{
    // A capsule from (20, 20) to (60, 20), 20 wide: half discs beyond both ends.
    Shape capsule({{20, 20}, {60, 20}}, 10);
    auto g = capsule.Build(80, 40);
    const QImage line = DrawShape(*g, 80, 40, 1.0f, "capsule");
    for (QPoint inside : {QPoint(12, 20), QPoint(67, 20), QPoint(40, 12), QPoint(40, 28), QPoint(20, 11)})
        EXPECT_FALSE(IsWhite(line, inside.x(), inside.y())) << inside.x() << "," << inside.y();
    for (QPoint outside : {QPoint(8, 20), QPoint(72, 20), QPoint(40, 8), QPoint(40, 32), QPoint(11, 11), QPoint(68, 28)})
        EXPECT_TRUE(IsWhite(line, outside.x(), outside.y())) << outside.x() << "," << outside.y();

    // Two coincident points: a disc of radius 4.
    Shape dot({{10, 10}, {10, 10}}, 4);
    auto d = dot.Build(20, 20);
    const QImage disc = DrawShape(*d, 20, 20, 1.0f, "disc");
    EXPECT_FALSE(IsWhite(disc, 10, 10));
    EXPECT_FALSE(IsWhite(disc, 7, 10));
    EXPECT_FALSE(IsWhite(disc, 10, 12));
    EXPECT_TRUE(IsWhite(disc, 5, 10));
    EXPECT_TRUE(IsWhite(disc, 6, 6));
    EXPECT_EQ(InkBox(disc), QRect(6, 6, 8, 8));

    // A rounded rectangle: the corners cut off, the sides straight.
    Shape rounded({{0, 0}, {100, 0}, {100, 60}, {0, 60}}, 10, 0x03);
    auto r = rounded.Build(102, 62);
    const QImage rect = DrawShape(*r, 102, 62, 1.0f, "rounded");
    EXPECT_TRUE(IsWhite(rect, 1, 1));
    EXPECT_TRUE(IsWhite(rect, 99, 59));
    EXPECT_FALSE(IsWhite(rect, 50, 0));   // top side stroked
    EXPECT_FALSE(IsWhite(rect, 4, 4));    // on the rounding arc
    EXPECT_TRUE(Near(rect.pixel(50, 30), qRgb(255, 0, 0)));

    // Three points on a line keep a sharp joint there: the corner pixel is filled.
    Shape straight({{0, 0}, {50, 0}, {100, 0}, {100, 50}, {0, 50}}, 8);
    auto st = straight.Build(100, 50);
    const QImage sharp = DrawShape(*st, 100, 50, 1.0f);
    EXPECT_FALSE(IsWhite(sharp, 50, 0));
    EXPECT_TRUE(IsWhite(sharp, 0, 0));
}

TEST(Renderers, OneAndTwoPixelPensCoverExactColumnsUnsmoothed)
{
    struct Case {
        int strokeType;
        std::vector<int> left, right;  // inked columns at the left and right sides
    } cases[] = {
        {0, {10}, {50}},
        {1, {10, 11}, {50, 51}},
        {2, {10, 11}, {50, 51}},
    };
    for (const Case& c : cases) {
        Shape s({{10, 10}, {50, 10}, {50, 50}, {10, 50}}, 0, 0x01);
        s.body.m_nStrokeType = c.strokeType;
        auto g = s.Build(60, 60);
        const QImage image = DrawShape(*g, 60, 60, 1.0f, "pen-" + std::to_string(c.strokeType));
        for (int x = 5; x < 57; ++x) {
            const bool inked = std::find(c.left.begin(), c.left.end(), x) != c.left.end() ||
                               std::find(c.right.begin(), c.right.end(), x) != c.right.end();
            const QRgb pixel = image.pixel(x, 30);
            EXPECT_EQ(pixel == qRgb(0, 0, 0), inked) << "type " << c.strokeType << " column " << x;
            // Unsmoothed: a pixel is black or untouched.
            EXPECT_TRUE(pixel == qRgb(0, 0, 0) || pixel == kWhite) << x;
        }
        // The top side on the same rows as the left side's columns.
        for (int y : c.left)
            EXPECT_EQ(image.pixel(30, y), qRgb(0, 0, 0)) << "type " << c.strokeType << " row " << y;
        EXPECT_TRUE(IsWhite(image, 30, c.left.front() - 1));
        EXPECT_TRUE(IsWhite(image, 30, c.left.back() + 1));
    }
}

TEST(Renderers, StrokeMaskDrawsOnlyTheChosenSides)
{
    Shape s({{10, 10}, {50, 10}, {50, 50}, {10, 50}}, 0, 0x01);
    s.body.m_nStrokeMask = 5;  // side 0 (top) and side 2 (bottom)
    auto g = s.Build(60, 60);
    const QImage image = DrawShape(*g, 60, 60, 1.0f, "stroke-mask");
    EXPECT_FALSE(IsWhite(image, 30, 10));
    EXPECT_FALSE(IsWhite(image, 30, 50));
    EXPECT_TRUE(IsWhite(image, 10, 30));
    EXPECT_TRUE(IsWhite(image, 50, 30));
}

TEST(Renderers, ABackedCaptionBoxIsCutOutOfTheShape)
{
    Shape s({{0, 0}, {100, 0}, {100, 60}, {0, 60}}, 0, 0x02 | 0x08 | 0x10);
    s.body.m_nCaptionCorner = 1;
    s.body.m_strCurrentBgColor = u"00FF00FF";
    s.body.m_strCurrentStrokeColor = u"0000FFFF";
    auto* caption = new CElement(TestKinds(), nullptr, nullptr, nullptr);  // owned by the body
    caption->m_rectRun = {20, 0, 60, 12};
    s.body.m_pCaption = caption;
    auto g = s.Build(100, 60);
    const QImage image = DrawShape(*g, 100, 60, 1.0f, "caption");
    EXPECT_TRUE(Near(image.pixel(40, 6), qRgb(0, 255, 0)));   // caption background
    EXPECT_EQ(image.pixel(20, 6), qRgb(0, 0, 255));           // its frame, left
    EXPECT_EQ(image.pixel(40, 0), qRgb(0, 0, 255));           // top
    EXPECT_EQ(image.pixel(59, 6), qRgb(0, 0, 255));           // right
    EXPECT_EQ(image.pixel(40, 11), qRgb(0, 0, 255));          // bottom
    EXPECT_TRUE(Near(image.pixel(10, 6), qRgb(255, 0, 0)));   // the shape beside it
    EXPECT_TRUE(Near(image.pixel(70, 6), qRgb(255, 0, 0)));
    EXPECT_TRUE(Near(image.pixel(40, 30), qRgb(255, 0, 0)));  // and under it

    // Without the background flag the shape is drawn whole.
    s.body.m_nFlags = 0x02 | 0x08;
    auto plain = s.Build(100, 60);
    const QImage whole = DrawShape(*plain, 100, 60, 1.0f);
    EXPECT_TRUE(Near(whole.pixel(40, 6), qRgb(255, 0, 0)));
}

TEST(Renderers, TheShapeImageStaysAtItsNaturalSizeAndIsStretched)
{
    Shape s({{0, 0}, {40, 0}, {40, 40}, {0, 40}}, 0, 0x03);
    auto g = s.Build(42, 42);
    const QImage at100 = DrawShape(*g, 100, 100, 1.0f);
    ASSERT_NE(g->m_shapeImage, nullptr);
    const void* first = g->m_shapeImage.get();
    DrawShape(*g, 100, 100, 1.0f);
    EXPECT_EQ(g->m_shapeImage.get(), first);  // reused at the same zoom

    const QImage at150 = DrawShape(*g, 100, 100, 1.5f, "stretched-150");
    ASSERT_NE(g->m_shapeImage, nullptr);
    EXPECT_EQ(static_cast<const QImage*>(g->m_shapeImage.get())->size(), QSize(42, 42));
    // The 42 x 42 image covers 63 x 63 pixels.
    EXPECT_EQ(InkBox(at100), QRect(0, 0, 41, 41));
    const QRect ink = InkBox(at150);
    EXPECT_GE(ink.width(), 61);
    EXPECT_LE(ink.width(), 63);
    EXPECT_TRUE(Near(at150.pixel(40, 40), qRgb(255, 0, 0)));
    EXPECT_TRUE(IsWhite(at150, 70, 70));

    // Only the source part, placed at the destination.
    const QImage part = Page(100, 100, [&](QPainter& p) { CGraphicPainter(p).Draw(*g, {50, 50, 70, 70}, {0, 0, 20, 20}, 1.0f, 0); });
    EXPECT_EQ(InkBox(part), QRect(50, 50, 20, 20));
}

TEST(Renderers, CanvasFontsAreInstalledFamilies)
{
    for (const CanvasFontFamily& f : CanvasFontFamilies) {
        const QString family = CanvasFontFamilyFor(f.windowsFamily);
        EXPECT_TRUE(QFontDatabase::hasFamily(family)) << family.toStdString();
        const QFontInfo info(MakeCanvasFont(f.windowsFamily, 20, 0, true));
        EXPECT_EQ(info.family(), family) << CString(f.windowsFamily).ToUtf8();
    }
    EXPECT_EQ(CanvasFontFamilyFor(u"No Such Family Here"), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(CanvasFontFamilyFor(u"DejaVu Sans"), QStringLiteral("DejaVu Sans"));
    int weight = 0;
    CanvasFontFamilyFor(u"Arial Black", &weight);
    EXPECT_EQ(weight, QFont::Black);

    CCanvasTextMeasurer measurer;
    const ESString text(u"Hello", u"ArialMT", 20, 0, 0, 0, 255, 0, 0, 1.0, 0);
    int w = 0, h = 0;
    measurer.MeasurePiece(text, u"Hello", w, h);
    // Arial's advances for "Hello" at 20 px come to about 45 px.
    EXPECT_GE(w, 40);
    EXPECT_LE(w, 50);
    EXPECT_GE(h, 20);
    EXPECT_LE(h, 26);
    int w2 = 0, h2 = 0;
    measurer.MeasurePiece(text, u"Hello Hello", w2, h2);
    EXPECT_GT(w2, 2 * w);
    measurer.MeasurePiece(text, u"", w, h);
    EXPECT_EQ(w, 0);
}

TEST(Renderers, TextInkStaysInsideItsBox)
{
    // A single line wholly visible: drawn straight at the zoom.
    for (float zoom : {1.0f, 1.5f, 0.5f}) {
        ESString s(u"Hello", u"Arial", 16, 0, 0, 0, 255, 0x01, 0, 1.0, 0);
        s.SetSize(100, 30);
        const CGuiRect dest{20, 10, 120, 40};
        const QImage image = Page(200, 80, [&](QPainter& p) { DrawTextRenderer(p, s, dest, {0, 0, 100, 30}, zoom); },
                                  "text-direct-" + std::to_string(static_cast<int>(zoom * 100)));
        const QRect ink = InkBox(image);
        ASSERT_FALSE(ink.isEmpty()) << zoom;
        const QRectF box(dest.left * zoom, dest.top * zoom, 100 * zoom, 30 * zoom);
        EXPECT_TRUE(box.contains(QRectF(ink))) << zoom;
        EXPECT_EQ(s.m_cachedImage, nullptr);  // nothing cached
    }

    // Two lines go through the cached image: one line in each half of the box.
    ESString two(u"Top\nLow", u"Verdana", 14, 0, 0, 255, 255, 0x01, 0, 1.0, 0x04);
    two.SetSize(80, 60);
    const CGuiRect dest{10, 10, 90, 70};
    const QImage image = Page(100, 80, [&](QPainter& p) { DrawTextRenderer(p, two, dest, {0, 0, 80, 60}, 1.0f); },
                              "text-two-lines");
    ASSERT_NE(two.m_cachedImage, nullptr);
    const QRect ink = InkBox(image);
    EXPECT_TRUE(QRect(10, 10, 80, 60).contains(ink));
    EXPECT_FALSE(InkBox(image.copy(10, 10, 80, 30)).isEmpty());
    EXPECT_FALSE(InkBox(image.copy(10, 40, 80, 30)).isEmpty());
    // Text drawn one bit per pixel: pure text colour or untouched.
    for (int y = ink.top(); y <= ink.bottom(); ++y)
        for (int x = ink.left(); x <= ink.right(); ++x)
            EXPECT_TRUE(image.pixel(x, y) == kWhite || image.pixel(x, y) == qRgb(0, 0, 255)) << x << "," << y;

    // A text wider than its box is clipped at the box's edges.
    ESString wide(u"WWWWWWWWWWWWWWWWWWWW", u"Arial", 20, 0, 0, 0, 255, 0x00, 0, 1.0, 0);
    wide.SetSize(60, 30);
    const QImage clipped = Page(200, 60, [&](QPainter& p) { DrawTextRenderer(p, wide, {50, 10, 110, 40}, {0, 0, 60, 30}, 1.0f); });
    EXPECT_TRUE(QRect(50, 10, 60, 30).contains(InkBox(clipped)));

    // A box of 0 x 0 draws nothing.
    ESString none(u"Hello", u"Arial", 16, 0, 0, 0, 255, 0, 0, 1.0, 0);
    const QImage empty = Page(60, 30, [&](QPainter& p) { DrawTextRenderer(p, none, {0, 0, 60, 30}, {0, 0, 60, 30}, 1.0f); });
    EXPECT_TRUE(InkBox(empty).isEmpty());
}

TEST(Renderers, BelowFullSizeAPartIsShrunkOnceAndLooksAsTheStretchOfThe100Image)
{
    Shape s({{0, 0}, {40, 0}, {40, 40}, {0, 40}}, 0, 0x03);
    s.body.m_nGradient = 3;
    s.body.m_strCurrentFill2Color = u"0000FFFF";
    auto g = s.Build(42, 42);
    // At an odd place the zoomed target starts half-way into a pixel.
    const CGuiRect dest{11, 11, 53, 53}, whole{0, 0, 42, 42};
    const QImage drawn = Page(60, 60, [&](QPainter& p) { CGraphicPainter(p).Draw(*g, dest, whole, 0.5f, 0); }, "shrunk-50");
    ASSERT_NE(g->m_shapeImage, nullptr);
    ASSERT_NE(g->m_scaledBlits, nullptr);
    const auto& copies = *static_cast<const CScaledBlits*>(g->m_scaledBlits.get());
    const qint64 copy = copies.CopyKey(0);
    EXPECT_NE(copy, 0);
    const QImage stretched = Page(60, 60, [&](QPainter& p) {
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        p.drawImage(QRectF(5.5, 5.5, 21, 21), *static_cast<const QImage*>(g->m_shapeImage.get()), QRectF(0, 0, 42, 42));
    });
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x)
            ASSERT_TRUE(Near(drawn.pixel(x, y), stretched.pixel(x, y), 2))
                << x << "," << y << ": " << Describe(drawn.pixel(x, y)) << " / " << Describe(stretched.pixel(x, y));

    // The same drawing copies the kept part; another place makes it anew.
    Page(60, 60, [&](QPainter& p) { CGraphicPainter(p).Draw(*g, dest, whole, 0.5f, 0); });
    EXPECT_EQ(copies.CopyKey(0), copy);
    Page(60, 60, [&](QPainter& p) { CGraphicPainter(p).Draw(*g, {12, 12, 54, 54}, whole, 0.5f, 0); });
    EXPECT_NE(copies.CopyKey(0), copy);
}

TEST(Renderers, TheTextImageIsLaidOutAt100AndStretched)
{
    ESString s(u"Ab\nCd", u"Arial", 12, 0, 0, 0, 255, 0x11, 0, 1.0, 0x04);
    s.SetSize(40, 30);
    const CGuiRect dest{0, 0, 40, 30}, whole{0, 0, 40, 30};
    const QImage at100 = Page(100, 60, [&](QPainter& p) { DrawTextRenderer(p, s, dest, whole, 1.0f); });
    ASSERT_NE(s.m_cachedImage, nullptr);
    const void* first = s.m_cachedImage.get();
    Page(100, 60, [&](QPainter& p) { DrawTextRenderer(p, s, dest, whole, 1.0f); });
    EXPECT_EQ(s.m_cachedImage.get(), first);  // same zoom and size: reused

    const QImage at150 = Page(100, 60, [&](QPainter& p) { DrawTextRenderer(p, s, dest, whole, 1.5f); }, "text-stretched-150");
    ASSERT_NE(s.m_cachedImage, nullptr);
    EXPECT_EQ(static_cast<const QImage*>(s.m_cachedImage.get())->size(), QSize(40, 30));
    const QRect ink100 = InkBox(at100), ink150 = InkBox(at150);
    ASSERT_FALSE(ink100.isEmpty());
    EXPECT_NEAR(ink150.right(), ink100.right() * 1.5, 2.5);
    EXPECT_NEAR(ink150.bottom(), ink100.bottom() * 1.5, 2.5);

    // A partly visible single line also goes through the image.
    ESString line(u"Hello", u"Arial", 12, 0, 0, 0, 255, 0x00, 0, 1.0, 0);
    line.SetSize(60, 20);
    Page(100, 60, [&](QPainter& p) { DrawTextRenderer(p, line, {0, 0, 30, 20}, {0, 0, 30, 20}, 1.0f); });
    EXPECT_NE(line.m_cachedImage, nullptr);
}
