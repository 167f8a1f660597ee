// Shape renderer of a graphic element: the shape's points, colours, flags and
// its rounding geometry in plain code; the canvas draws it (gui/view/graphicpainter.h).
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "gui/graphicshapedata.h"
#include "gui/guitypes.h"
#include "platform/cstring.h"

struct ESPointF {
    float x = 0;
    float y = 0;
    bool operator==(const ESPointF&) const = default;
};

// A rectangle in floats (x, y, width, height), for drawing targets and arcs.
struct ESRectF {
    float x = 0, y = 0, w = 0, h = 0;
    bool operator==(const ESRectF&) const = default;
};

// The rounding geometry of one point of a shape. Angles are in degrees,
// clockwise from the positive x axis with y growing downwards; QtStart and
// QtSweep give them in Qt's sign (counter-clockwise).
struct ESGraphicShape {
    ESRectF arc{0, 0, 1, 1};
    float start = 0;
    float sweep = 0;
    ESPointF quad[4];       // the band between a side and the rounding centres
    ESPointF polygon[16];   // a reflex corner: filled in place of the pie
    uint8_t isPolygon = 0;

    float QtStart() const { return -start; }
    float QtSweep() const { return -sweep; }
};

// Shape renderer of a graphic object, built from the shape its graphic body
// gives: what it draws is copied at construction (the drawing itself is the
// canvas's).
class ESGraphic {
public:
    static constexpr int MAX_CORNERS = 32;

    struct Colour {
        int red = 0, green = 0, blue = 0, alpha = 0;
        bool operator==(const Colour&) const = default;
    };
    // A line of the caption box's frame, in caption-image pixels.
    struct Line {
        int x1, y1, x2, y2;
        Colour colour;
        bool operator==(const Line&) const = default;
    };
    // One image part to draw: `source` of the shape (0) or caption (1) image
    // into `target` (zoomed page pixels).
    struct Blit {
        int image = 0;
        CGuiRect source;
        ESRectF target;
        bool operator==(const Blit&) const = default;
    };
    enum { IMAGE_SHAPE = 0, IMAGE_CAPTION = 1 };

    explicit ESGraphic(CGraphicShapeData shape);
    virtual ~ESGraphic();
    ESGraphic(const ESGraphic&) = delete;
    ESGraphic& operator=(const ESGraphic&) = delete;

    // A new drawing size drops the cached shape image; always true.
    virtual bool SetSize(int width, int height);

    // ---- plain parts of the drawing ----
    // "RRGGBBAA": each pair in base 16, up to its first invalid digit (0 when none).
    static Colour ParseColour(const CString& text);
    // Degrees clockwise from +x (y down) of a vector of non-zero length, in [0, 360).
    static float DirectionAngle(float dx, float dy);
    // The offset of all shape drawing: 0.5 for a 1 px pen, 1 for a 2 px pen,
    // none without a stroke.
    float DrawOffset() const;
    int PenWidth() const { return m_nStrokeType == 0 ? 1 : 2; }
    // Radius 0: the sides to stroke as (from, to) point indexes, the closing
    // side last.
    std::vector<std::pair<int, int>> StrokedSides() const;
    // The caption box's frame lines for a caption image of w x h.
    std::vector<Line> CaptionFrameLines(int w, int h) const;
    // The caption rectangle in the shape's drawing coordinates.
    CGuiRect CaptionInShape() const { return m_rectCaption; }
    // What a draw copies where, given which cached images exist.
    std::vector<Blit> PlanDraw(const CGuiRect& dest, const CGuiRect& src, float scale, bool haveCaptionImage) const;
    // The number of points taking part in the rounding geometry.
    int GeometryCount() const { return static_cast<int>(std::min<size_t>(m_points.size(), MAX_CORNERS)); }

    bool m_bCaptionFrame = false;    // flags 0x08
    bool m_bOutline = false;         // flags 0x01: stroked
    bool m_bFill = false;            // flags 0x02
    bool m_bCaptionBack = false;     // flags 0x10
    bool m_bHasCaption = false;      // the caption corner is not "none"
    int m_nGradient = 0;             // 0 none, 1 horizontal, 2 vertical, 3/4 diagonals
    Colour m_captionBack, m_stroke, m_fill, m_fill2;
    std::vector<CGuiPoint> m_points;  // the first min(point count, corner count)
    int m_nRadius = 0;
    int m_nStrokeType = 0;
    uint32_t m_nStrokeMask = 0;
    // The caption element's screen rectangle: a child's is relative to its
    // graphic (its page origin is 0, its origin the graphic's position), so
    // it is in the shape's drawing coordinates too.
    CGuiRect m_rectCaption;
    int m_nWidth = 0, m_nHeight = 0; // the drawing size
    std::shared_ptr<void> m_shapeImage;    // QImage, made on the Qt side
    std::shared_ptr<void> m_captionImage;  // QImage, made on the Qt side
    std::shared_ptr<void> m_scaledBlits;   // the images' parts below 100 %, made on the Qt side
    bool m_bHasLastScale = false;
    float m_fLastScale = 0;
    // One entry per point taking part (GeometryCount()), from two points on:
    // the inner polygon, and the rounded corners of a shape with a radius
    // (none without one). Sized to the shape, not to MAX_CORNERS: a page holds
    // thousands of four-cornered shapes.
    std::vector<ESPointF> m_inner;
    std::vector<ESGraphicShape> m_corners;

private:
    void BuildGeometry();
};
