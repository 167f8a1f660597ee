// Drawing of the shape renderer: the shape and its caption box rendered once
// into images at the drawing size, then scaled into the canvas.
#include "gui/view/graphicpainter.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include "gui/esgraphic.h"
#include "gui/view/scaledblits.h"

namespace {

// Renders a shape's body and its optional caption box into two images kept on the ESGraphic, then
// blits the parts that PlanDraw lists. Draw leads: RenderShape fills and then strokes at the
// unscaled drawing size, RenderCaption paints background and frame, and CScaledBlits puts the
// results on the canvas. Draw drops the shape image when the scale or drawing size changes, but
// makes the caption image only when there is none. The remaining helpers turn the shape's colours
// and geometry into Qt's types.
QColor ToQColor(const ESGraphic::Colour& c)
{
    // QColor rejects components outside 0 to 255 as an invalid colour, so 300 is brought to 255
    // and -5 to 0.
    auto byte = [](int v) { return std::clamp(v, 0, 255); };
    return QColor(byte(c.red), byte(c.green), byte(c.blue), byte(c.alpha));
}

QPointF ToQPoint(const ESPointF& p)
{
    return {p.x, p.y};
}

QRectF ToQRect(const ESRectF& r)
{
    return {r.x, r.y, r.w, r.h};
}

// A negative sweep counts as an arc, as only the direction differs; a zero sweep or an arc box
// without area does not.
bool HasArc(const ESGraphicShape& c)
{
    return c.sweep != 0 && c.arc.w > 0 && c.arc.h > 0;
}

// The fill: the fill colour, or a gradient over the drawing size from the
// fill colour to the second fill colour. The diagonals run corner to corner
// of the drawing (laid out on the unit square and stretched to the size).
QBrush FillBrush(const ESGraphic& g)
{
    const QColor from = ToQColor(g.m_fill), to = ToQColor(g.m_fill2);
    QPointF a, b;
    switch (g.m_nGradient) {
    case 1: a = {0, 0}; b = {1, 0}; break;  // left to right
    case 2: a = {0, 0}; b = {0, 1}; break;  // top to bottom
    case 3: a = {0, 0}; b = {1, 1}; break;  // top-left to bottom-right
    case 4: a = {1, 0}; b = {0, 1}; break;  // top-right to bottom-left
    default: return QBrush(from);
    }
    QLinearGradient gradient(a, b);
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    gradient.setSpread(QGradient::PadSpread);
    QBrush brush(gradient);
    // For a 200 x 50 drawing, case 3 then runs from (0,0) to (200,50), and the stretch takes the
    // halfway colour through the other two corners. The minimum of 1 keeps the transform
    // invertible.
    brush.setTransform(QTransform::fromScale(std::max(g.m_nWidth, 1), std::max(g.m_nHeight, 1)));
    return brush;
}

// With radius 0 the points form one polygon. Otherwise the area is pieced together: a polygon or
// pie at each corner, a quad for each corner, and the inner polygon in the middle.
void FillShape(QPainter& p, const ESGraphic& g)
{
    p.setPen(Qt::NoPen);
    p.setBrush(FillBrush(g));
    if (g.m_nRadius == 0) {
        QPolygonF polygon;
        for (const CGuiPoint& pt : g.m_points)
            polygon << QPointF(pt.x, pt.y);
        if (polygon.size() >= 3)
            p.drawPolygon(polygon);
        return;
    }
    const int n = g.GeometryCount();
    if (n < 2)
        return;
    for (int i = 0; i < n; ++i) {
        const ESGraphicShape& c = g.m_corners[i];
        if (c.isPolygon) {
            QPolygonF corner;
            for (const ESPointF& pt : c.polygon)
                corner << ToQPoint(pt);
            p.drawPolygon(corner);
        } else if (HasArc(c)) {
            QPainterPath pie;
            const QRectF arc = ToQRect(c.arc);
            // Starting at the centre makes arcTo add the line out to the arc's start, so the
            // closed path is a wedge and not just the segment cut off by the chord.
            pie.moveTo(arc.center());
            pie.arcTo(arc, c.QtStart(), c.QtSweep());
            pie.closeSubpath();
            p.drawPath(pie);
        }
        QPolygonF quad;
        for (const ESPointF& pt : c.quad)
            quad << ToQPoint(pt);
        p.drawPolygon(quad);
    }
    // Two inner points enclose no area, so a shape of two corners is complete with its corner
    // pieces and quads.
    if (n > 2) {
        QPolygonF inner;
        for (int i = 0; i < n; ++i)
            inner << ToQPoint(g.m_inner[i]);
        p.drawPolygon(inner);
    }
}

void StrokeShape(QPainter& p, const ESGraphic& g)
{
    // Square ends: each side reaches half a pen beyond its points, so that
    // the sides of an outline meet at its corners.
    QPen pen(ToQColor(g.m_stroke), g.PenWidth());
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    if (g.m_nRadius == 0) {
        for (const auto& [from, to] : g.StrokedSides()) {
            const CGuiPoint a = g.m_points[static_cast<size_t>(from)], b = g.m_points[static_cast<size_t>(to)];
            // Skips sides without length, which square ends would still paint as a pen-sized dot.
            if (a != b)
                p.drawLine(QPointF(a.x, a.y), QPointF(b.x, b.y));
        }
        return;
    }
    const int n = g.GeometryCount();
    // For a rounded shape the low 16 bits of the mask act as one switch: any bit set strokes the
    // whole outline, none set strokes nothing. Single sides are picked only in the radius 0
    // branch.
    if (n < 2 || (g.m_nStrokeMask & 0xFFFF) == 0)
        return;
    for (int i = 0; i < n; ++i) {
        const ESGraphicShape& c = g.m_corners[i];
        if (HasArc(c)) {
            QPainterPath arc;
            const QRectF rect = ToQRect(c.arc);
            // Moves to the arc's start first; otherwise arcTo would draw a line to it from the
            // path's origin.
            arc.arcMoveTo(rect, c.QtStart());
            arc.arcTo(rect, c.QtStart(), c.QtSweep());
            p.drawPath(arc);
        }
        // The quad's first two points are its outer edge, the straight run of the outline; when
        // they coincide there is none to draw.
        if (c.quad[0] != c.quad[1])
            p.drawLine(ToQPoint(c.quad[0]), ToQPoint(c.quad[1]));
    }
}

std::shared_ptr<void> RenderShape(const ESGraphic& g)
{
    if (g.m_nWidth <= 0 || g.m_nHeight <= 0)
        return {};
    auto image = std::make_shared<QImage>(g.m_nWidth, g.m_nHeight, QImage::Format_ARGB32_Premultiplied);
    if (image->isNull())
        return {};
    // A new QImage holds undefined pixels, so it is cleared even when the fill will cover much of
    // it.
    image->fill(Qt::transparent);
    QPainter p(image.get());
    // The fill is made of adjoining pieces; smoothing each one's edges separately could let seams
    // show between them.
    p.setRenderHint(QPainter::Antialiasing, false);
    const float offset = g.DrawOffset();
    p.translate(offset, offset);
    if (g.m_bFill)
        FillShape(p, g);
    // Stroked after the fill, so that the half of the pen lying inside the shape is not painted
    // over.
    if (g.m_bOutline)
        StrokeShape(p, g);
    return image;
}

// Returns nothing for a caption box without area; Draw then plans its blits without a caption.
std::shared_ptr<void> RenderCaption(const ESGraphic& g)
{
    const CGuiRect caption = g.CaptionInShape();
    const int w = caption.Width(), h = caption.Height();
    if (w <= 0 || h <= 0)
        return {};
    auto image = std::make_shared<QImage>(w, h, QImage::Format_ARGB32_Premultiplied);
    if (image->isNull())
        return {};
    image->fill(g.m_bCaptionBack ? ToQColor(g.m_captionBack) : QColor(0, 0, 0, 0));
    QPainter p(image.get());
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    for (const ESGraphic::Line& line : g.CaptionFrameLines(w, h)) {
        QPen pen(ToQColor(line.colour), 1);
        pen.setCapStyle(Qt::SquareCap);
        p.setPen(pen);
        // The half puts a one-pixel line on pixel centres: y1 = 0 is drawn at 0.5 and covers
        // exactly row 0.
        p.drawLine(QPointF(line.x1 + 0.5, line.y1 + 0.5), QPointF(line.x2 + 0.5, line.y2 + 0.5));
    }
    return image;
}

// The renderer holds its images as untyped pointers, so this cast is valid only for those made by
// RenderShape and RenderCaption. Null stays null.
const QImage* AsImage(const std::shared_ptr<void>& p)
{
    return static_cast<const QImage*>(p.get());
}

}  // namespace

void CGraphicPainter::Draw(ESGraphic& g, const CGuiRect& dest, const CGuiRect& src, float scale, int /*flag*/)
{
    if (g.m_nWidth == 0 && g.m_nHeight == 0)
        return;
    if (!g.m_bHasLastScale || scale != g.m_fLastScale) {
        g.m_bHasLastScale = true;
        g.m_fLastScale = scale;
        g.m_shapeImage.reset();
    }
    // A drawing size set without SetSize still gets a fresh image.
    if (g.m_shapeImage && AsImage(g.m_shapeImage)->size() != QSize(g.m_nWidth, g.m_nHeight))
        g.m_shapeImage.reset();
    if (!g.m_shapeImage)
        g.m_shapeImage = RenderShape(g);
    if (g.m_bHasCaption && !g.m_captionImage)
        g.m_captionImage = RenderCaption(g);
    // Without a shape image nothing is drawn, not even a caption that was rendered.
    if (!g.m_shapeImage)
        return;

    m_dc.save();
    m_dc.setRenderHint(QPainter::Antialiasing, false);
    m_dc.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Below 100 % each part is shrunk once and copied on later drawings.
    if (!g.m_scaledBlits)
        g.m_scaledBlits = std::make_shared<CScaledBlits>();
    auto& scaled = *static_cast<CScaledBlits*>(g.m_scaledBlits.get());
    // Slots follow the order of the plan, so each part is handed to CScaledBlits under its own
    // number and the parts do not share one scaled copy.
    size_t slot = 0;
    for (const ESGraphic::Blit& blit : g.PlanDraw(dest, src, scale, g.m_captionImage != nullptr)) {
        const QImage* image = AsImage(blit.image == ESGraphic::IMAGE_CAPTION ? g.m_captionImage : g.m_shapeImage);
        const CGuiRect& s = blit.source;
        scaled.Draw(m_dc, slot++, *image, QRectF(s.left, s.top, s.Width(), s.Height()), ToQRect(blit.target));
    }
    m_dc.restore();
}
