/*
 * Computes the geometry of a filled or outlined shape with optional round corners, and plans how
 * its images are drawn. BuildGeometry turns the points and the radius into m_inner and, for a
 * nonzero radius, one m_corners entry per point holding an arc, a quad along the side to the next
 * point and sometimes a fill polygon. StrokedSides and CaptionFrameLines list the lines to stroke,
 * and PlanDraw cuts the shape and caption images into blits. Angles are in degrees with y growing
 * downwards, so they increase clockwise on the screen.
 */
#include "gui/esgraphic.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

int HexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

CGuiRect IntersectRect(const CGuiRect& a, const CGuiRect& b)
{
    CGuiRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
               std::min(a.bottom, b.bottom)};
    // Rectangles that do not meet give crossed edges here; they are returned as the default
    // rectangle instead.
    if (r.IsEmpty())
        return {};
    return r;
}

ESPointF OnCircle(double degrees, const ESPointF& centre, double r)
{
    const double a = degrees * kPi / 180.0;
    return {static_cast<float>(centre.x + r * std::cos(a)), static_cast<float>(centre.y + r * std::sin(a))};
}

}  // namespace

// Reads up to four pairs of hex digits. A missing or bad digit ends only its own pair: "FF8000"
// gives 255, 128, 0 and alpha 0, and a lone "F" gives 15, not 240.
ESGraphic::Colour ESGraphic::ParseColour(const CString& text)
{
    int c[4] = {};
    for (int pair = 0; pair < 4; ++pair) {
        int value = 0;
        for (int k = 0; k < 2; ++k) {
            const int at = 2 * pair + k;
            const int digit = at < text.GetLength() ? HexValue(text[at]) : -1;
            if (digit < 0)
                break;
            value = value * 16 + digit;
        }
        c[pair] = value;
    }
    return {c[0], c[1], c[2], c[3]};
}

float ESGraphic::DirectionAngle(float dx, float dy)
{
    const double len = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
    if (len <= 0)
        return 0;
    // The arcsine covers only -90 to 90, so directions to the left are mirrored: (-1, -1) gives
    // -45 and then 225, while (1, -1) gives -45 and then 315. The clamp keeps rounding from
    // pushing the ratio outside the arcsine's domain.
    double a = std::asin(std::clamp(dy / len, -1.0, 1.0)) * 180.0 / kPi;
    if (dx < 0)
        a = 180.0 - a;
    if (a < 0)
        a += 360.0;
    return static_cast<float>(a);
}

ESGraphic::~ESGraphic() = default;

bool ESGraphic::SetSize(int width, int height)
{
    // An unchanged size keeps the shape image; a new one drops it, since it was made for the old
    // size.
    if (width == m_nWidth && height == m_nHeight)
        return true;
    m_nWidth = width;
    m_nHeight = height;
    m_shapeImage.reset();
    return true;
}

void ESGraphic::BuildGeometry()
{
    const int n = GeometryCount();
    if (n < 2)
        return;
    m_inner.assign(static_cast<size_t>(n), ESPointF{});
    if (m_nRadius != 0)
        m_corners.assign(static_cast<size_t>(n), ESGraphicShape{});
    auto point = [&](int i) {
        return ESPointF{static_cast<float>(m_points[static_cast<size_t>(i)].x),
                        static_cast<float>(m_points[static_cast<size_t>(i)].y)};
    };
    if (m_nRadius == 0) {
        for (int i = 0; i < n; ++i)
            m_inner[i] = point(i);
        return;
    }
    const double r = m_nRadius;

    if (n == 2) {
        // A line with round ends, 2r wide: two half discs and the band between.
        const ESPointF p0 = point(0), p1 = point(1);
        ESGraphicShape& c0 = m_corners[0];
        ESGraphicShape& c1 = m_corners[1];
        const ESRectF arc0{static_cast<float>(p0.x - r), static_cast<float>(p0.y - r), static_cast<float>(2 * r),
                           static_cast<float>(2 * r)};
        // Both ends coincide: the two half discs form one full disc, and the quads collapse to
        // lines without area.
        if (p0 == p1) {
            c0.start = 180;
            c0.sweep = 180;
            c0.arc = arc0;
            c1.start = 0;
            c1.sweep = 180;
            c1.arc = arc0;
            c0.quad[0] = c0.quad[1] = {static_cast<float>(p0.x + r), static_cast<float>(p0.y + r)};
            c1.quad[0] = c1.quad[1] = {static_cast<float>(p0.x - r), static_cast<float>(p0.y - r)};
        } else {
            // Each half disc bulges away from the other end, and each quad covers half the band.
            // For (0,0) to (10,0) with r = 2, f is 0, g is 90 and g2 is 270; the first quad runs
            // (0,-2), (10,-2), (10,0), (0,0) and the second covers y from 0 to 2.
            const double f = DirectionAngle(p1.x - p0.x, p1.y - p0.y);
            double g = f + 90;
            if (g >= 360)
                g -= 360;
            double g2 = g + 180;
            if (g2 >= 360)
                g2 -= 360;
            c0.start = static_cast<float>(g);
            c0.sweep = 180;
            c0.arc = arc0;
            c1.start = static_cast<float>(g2);
            c1.sweep = 180;
            c1.arc = {static_cast<float>(p1.x - r), static_cast<float>(p1.y - r), static_cast<float>(2 * r),
                      static_cast<float>(2 * r)};
            c0.quad[0] = OnCircle(g + 180, p0, r);
            c0.quad[1] = OnCircle(g + 180, p1, r);
            c1.quad[0] = OnCircle(g, p1, r);
            c1.quad[1] = OnCircle(g, p0, r);
        }
        m_inner[0] = p0;
        m_inner[1] = p1;
        c0.quad[2] = p1;
        c0.quad[3] = p0;
        c1.quad[2] = p0;
        c1.quad[3] = p1;
        c0.isPolygon = c1.isPolygon = 0;
        return;
    }

    // A polygon with rounded corners.
    for (int i = 0; i < n; ++i) {
        const ESPointF p = point(i);
        const ESPointF next = point((i + 1) % n);
        const ESPointF prevPoint = point((i + n - 1) % n);
        ESGraphicShape& cur = m_corners[i];
        // Visiting a corner also writes points 1 and 2 of the previous corner's quad. The last
        // entry is therefore half filled at i = 0, and resetting cur here would lose that.
        ESGraphicShape& prev = m_corners[(i + n - 1) % n];
        const double ax = next.x - p.x, ay = next.y - p.y;
        const double bx = prevPoint.x - p.x, by = prevPoint.y - p.y;
        const double ln = ax * ax + ay * ay, lq = bx * bx + by * by;
        const double cross = ay * bx - ax * by;

        ESPointF inner = p;
        if (ln == 0 || lq == 0 || cross == 0) {
            // A straight run, or a repeated point: a sharp joint at the point.
            // (A repeated point handled like this keeps the outline closed at
            // the point instead of reaching back to the drawing's origin.)
            cur.isPolygon = 0;
            cur.start = 0;
            cur.sweep = 0;
            cur.arc = {p.x, p.y, 0, 0};
            cur.quad[0] = p;
            prev.quad[1] = p;
        } else {
            const double f = DirectionAngle(static_cast<float>(ax), static_cast<float>(ay));
            const double u = DirectionAngle(static_cast<float>(bx), static_cast<float>(by));
            // For points running clockwise on the screen, d is the interior angle. Above 180 the
            // corner points inwards, so the angle is taken from the other side and the arc starts
            // from the next side's direction. In a clockwise square the top right corner has f =
            // 90 and u = 180, so d = 90, g = 270 and s = 90.
            double d = u - f;
            if (d < 0)
                d += 360;
            double g = u + 90;
            bool reflex = false;
            if (d > 180) {
                reflex = true;
                d = 360 - d;
                g = f + 90;
            }
            const double s = 180 - d;
            cur.start = static_cast<float>(g);
            cur.sweep = static_cast<float>(s);
            double h = g + s / 2;
            if (h >= 360)
                h -= 360;

            // Both candidates lie at distance r from the lines of the two sides, r / sin(d/2) and
            // r / cos(d/2) away from the corner. The first distance is the wanted one: the longer
            // for a sweep above 90, the shorter below. With d = 60 the sweep is 120 and the centre
            // is 2r away.
            const double dn = std::sqrt(ln) * r, dq = std::sqrt(lq) * r;
            const double c1x = (bx * dn - ax * dq) / cross, c1y = (by * dn - ay * dq) / cross;
            const double c2x = (bx * dn + ax * dq) / cross, c2y = (by * dn + ay * dq) / cross;
            const double m1 = c1x * c1x + c1y * c1y, m2 = c2x * c2x + c2y * c2y;
            const bool takeSecond = (m2 > m1 && s > 90) || (m2 <= m1 && s < 90);
            double ox = std::fabs(takeSecond ? c2x : c1x), oy = std::fabs(takeSecond ? c2y : c1y);
            // Only the size of the offset is kept above; its sign comes from h, the middle of the
            // arc. h points from the centre to the corner, so the offset goes the opposite way: h
            // = 315 means a corner at the top right and a centre to its left and below.
            if (h <= 90) {
                ox = -ox;
                oy = -oy;
            } else if (h <= 180) {
                oy = -oy;
            } else if (h > 270) {
                ox = -ox;
            }
            const ESPointF centre{static_cast<float>(p.x + ox), static_cast<float>(p.y + oy)};
            cur.arc = {static_cast<float>(centre.x - r), static_cast<float>(centre.y - r), static_cast<float>(2 * r),
                       static_cast<float>(2 * r)};
            // Projects the centre onto both sides to find where the arc touches them, as a
            // fraction of the side's length. In a square of side 10 with r = 2, the corner (10,0)
            // has its centre at (8,2), both fractions are 0.2, and the arc meets the sides at
            // (10,2) and (8,0).
            const double kn = (ax * ox + ay * oy) / ln, kq = (bx * ox + by * oy) / lq;
            const ESPointF tn{static_cast<float>(p.x + ax * kn), static_cast<float>(p.y + ay * kn)};
            const ESPointF tq{static_cast<float>(p.x + bx * kq), static_cast<float>(p.y + by * kq)};
            cur.quad[0] = tn;
            prev.quad[1] = tq;
            if (reflex) {
                cur.isPolygon = 1;
                cur.polygon[0] = tq;
                cur.polygon[1] = p;
                cur.polygon[2] = tn;
                // The arc runs from tn to tq, and 13 points between them cut it into 14 steps.
                // With the three points above they take entries 0 to 15 and outline the fill
                // between the inward corner and its arc.
                for (int k = 1; k <= 13; ++k)
                    cur.polygon[2 + k] = OnCircle(g + k * s / 14, centre, r);
            } else {
                cur.isPolygon = 0;
                inner = centre;
            }
        }
        // The inner outline uses the arc's centre at an outward corner and the point itself at an
        // inward or sharp one. Side 0 of that square, placed at the origin, then gets the quad
        // (2,0), (8,0), (8,2), (2,2).
        m_inner[i] = inner;
        prev.quad[2] = inner;
        cur.quad[3] = inner;
    }
}

float ESGraphic::DrawOffset() const
{
    if (!m_bOutline)
        return 0;
    return m_nStrokeType == 0 ? 0.5f : 1.0f;
}

std::vector<std::pair<int, int>> ESGraphic::StrokedSides() const
{
    std::vector<std::pair<int, int>> sides;
    const int n = static_cast<int>(m_points.size());
    if (n < 2)
        return sides;
    // Bit j strokes the side that starts at point j, and the bits repeat after 16 sides, so side
    // 16 follows bit 0. With four points, mask 5 gives sides 0-1 and 2-3; bit 3 would give the
    // closing side.
    auto masked = [&](int j) { return (m_nStrokeMask >> (j % 16)) & 1u; };
    for (int j = 0; j + 1 < n; ++j)
        if (masked(j))
            sides.emplace_back(j, j + 1);
    if (masked(n - 1))
        sides.emplace_back(n - 1, 0);
    return sides;
}

std::vector<ESGraphic::Line> ESGraphic::CaptionFrameLines(int w, int h) const
{
    std::vector<Line> lines;
    if (!m_bCaptionFrame)
        return lines;
    const Colour s = m_stroke;
    lines.push_back({0, 0, w - 1, 0, s});
    lines.push_back({w - 1, 0, w - 1, h - 1, s});
    lines.push_back({0, h - 1, 0, 0, s});
    // Types 1 and 2 add a second ring one pixel further in. Type 1 draws both rings in the stroke
    // colour; type 2 lightens the outer bottom line and the inner top, right and left lines, which
    // gives a bevel. The lighter colour adds 90 per channel up to 255: 100 becomes 190, 200
    // becomes 255.
    if (m_nStrokeType == 1 || m_nStrokeType == 2) {
        const Colour light{std::min(s.red + 90, 255), std::min(s.green + 90, 255), std::min(s.blue + 90, 255),
                           s.alpha};
        const Colour l = m_nStrokeType == 2 ? light : s;
        lines.push_back({w - 1, h - 1, 0, h - 1, l});
        lines.push_back({1, 1, w - 2, 1, l});
        lines.push_back({w - 2, 1, w - 2, h - 2, l});
        lines.push_back({1, h - 2, 1, 1, l});
        lines.push_back({w - 2, h - 2, 1, h - 2, s});
    } else {
        lines.push_back({w - 1, h - 1, 0, h - 1, s});
    }
    return lines;
}

std::vector<ESGraphic::Blit> ESGraphic::PlanDraw(const CGuiRect& dest, const CGuiRect& src, float scale,
                                                 bool haveCaptionImage) const
{
    std::vector<Blit> plan;
    if ((m_nWidth == 0 && m_nHeight == 0) || src.IsEmpty())
        return plan;
    const ESRectF t{dest.left * scale, dest.top * scale, dest.Width() * scale, dest.Height() * scale};
    const CGuiRect caption = CaptionInShape();
    // One blit of the whole shape is enough unless a caption image with its own background covers
    // part of the source.
    if (!(m_bHasCaption && haveCaptionImage && m_bCaptionBack) || IntersectRect(caption, src).IsEmpty()) {
        plan.push_back({IMAGE_SHAPE, src, t});
        return plan;
    }
    // The shape around the caption box, then the caption box over its hole.
    const float kx = t.w / static_cast<float>(src.Width());
    const float ky = t.h / static_cast<float>(src.Height());
    // Maps a part of the source to its share of the target: with a source 100 wide drawn 200 wide,
    // a part starting 30 in lands 60 in.
    auto place = [&](const CGuiRect& part) {
        return ESRectF{t.x + kx * static_cast<float>(part.left - src.left),
                       t.y + ky * static_cast<float>(part.top - src.top), kx * static_cast<float>(part.Width()),
                       ky * static_cast<float>(part.Height())};
    };
    const int w = m_nWidth, h = m_nHeight;
    // Above, left, right and below the caption box, without overlap. A band is empty where the box
    // touches the shape's edge, and the loop skips it.
    const CGuiRect bands[4] = {
        {0, 0, w, caption.top},
        {0, caption.top, caption.left, caption.bottom},
        {caption.right, caption.top, w, caption.bottom},
        {0, caption.bottom, w, h},
    };
    for (const CGuiRect& band : bands) {
        const CGuiRect part = IntersectRect(band, src);
        if (!part.IsEmpty())
            plan.push_back({IMAGE_SHAPE, part, place(part)});
    }
    const CGuiRect v = IntersectRect(caption, src);
    // The caption image has its own origin at the box's corner: with the box at 30 and the source
    // cut at 40, reading starts at 10.
    plan.push_back({IMAGE_CAPTION, v.Offset(-caption.left, -caption.top), place(v)});
    return plan;
}
