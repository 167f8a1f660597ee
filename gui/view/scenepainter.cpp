// Drawing of the render scene with QPainter: the objects in depth order
// through their renderers, then the designer's frames and handles.
#include "gui/view/scenepainter.h"

#include <QColor>
#include <QLineF>
#include <QPainter>
#include <QPen>
#include <QRectF>

#include "gui/element.h"
#include "gui/esscene.h"
#include "gui/texturecache.h"
#include "gui/view/esstring_draw.h"
#include "gui/view/graphicpainter.h"
#include "gui/view/texturedecoder.h"

namespace {

// Colours as (alpha, red, green, blue).
QColor Argb(int a, int r, int g, int b)
{
    return QColor(r, g, b, a);
}

const QColor kFrameCorner = Argb(255, 79, 255, 255);
const QColor kSelectionEdge = Argb(128, 79, 255, 255);
const QColor kHoverEdge = Argb(128, 255, 255, 79);
const QColor kGrab = Argb(255, 255, 79, 255);
const QColor kGrabLocked = Argb(255, 127, 39, 127);
const QColor kMark = Argb(255, 255, 190, 60);
const QColor kMarkReference = Argb(255, 255, 120, 160);

// The bounds at the zoom: X, Y, right R, bottom B and the centre.
struct Box {
    double x, y, r, b, cx, cy;
};

// Right and bottom come from the scaled size: bounds (10, 20)-(110, 70) at 0.5 give x 5, y 10, r
// 55, b 35 and the centre (30, 22.5).
Box ScaledBox(const CGuiRect& bounds, float scale)
{
    const double x = bounds.left * static_cast<double>(scale);
    const double y = bounds.top * static_cast<double>(scale);
    const double w = bounds.Width() * static_cast<double>(scale);
    const double h = bounds.Height() * static_cast<double>(scale);
    return {x, y, x + w, y + h, x + w / 2, y + h / 2};
}

// A painter state for the decorations: 1 px pens, no smoothing.
class DecorationPainter {
public:
    // The painter's state is saved here and restored by the destructor, so the pen and hints set
    // for one decoration do not reach whatever is drawn next.
    explicit DecorationPainter(QPainter& dc) : m_dc(dc)
    {
        m_dc.save();
        m_dc.setRenderHint(QPainter::Antialiasing, false);
        m_dc.setBrush(Qt::NoBrush);
    }
    ~DecorationPainter() { m_dc.restore(); }
    DecorationPainter(const DecorationPainter&) = delete;
    DecorationPainter& operator=(const DecorationPainter&) = delete;

    void SetColour(const QColor& colour)
    {
        QPen pen(colour);
        pen.setWidth(1);
        m_dc.setPen(pen);
    }
    // A handle square of side s at (x - h, y - h).
    void Square(double x, double y, int s, int h) { m_dc.drawRect(QRectF(x - h, y - h, s, s)); }
    // A segment that does not run right or down is dropped. On a small object the handles meet and
    // the ends cross: with width 3 and h 2 an edge would run from 3 to 1, so nothing is drawn.
    void Line(double x1, double y1, double x2, double y2)
    {
        if (x2 > x1 || y2 > y1)
            m_dc.drawLine(QLineF(x1, y1, x2, y2));
    }
    // Frame edges: from corner handle to corner handle.
    void FrameEdges(const Box& b, int h)
    {
        // A square of side 2h + 1 has its outline at x - h and x + h + 1, so the edge starts on
        // the right outline of one handle and ends on the left outline of the next. With h 1 that
        // is x + 2 to r - 1.
        Line(b.x + h + 1, b.y, b.r - h, b.y);
        Line(b.x + h + 1, b.b, b.r - h, b.b);
        Line(b.x, b.y + h + 1, b.x, b.b - h);
        Line(b.r, b.y + h + 1, b.r, b.b - h);
    }
    // Handle edges: broken at the middle handles.
    void HandleEdges(const Box& b, int h)
    {
        // Each side is two segments that leave room for the handle at its centre, by the same
        // offsets as in FrameEdges.
        for (double y : {b.y, b.b}) {
            Line(b.x + h + 1, y, b.cx - h, y);
            Line(b.cx + h + 1, y, b.r - h, y);
        }
        for (double x : {b.x, b.r}) {
            Line(x, b.y + h + 1, x, b.cy - h);
            Line(x, b.cy + h + 1, x, b.b - h);
        }
    }
    void Corners(const Box& b, int s, int h)
    {
        Square(b.x, b.y, s, h);
        Square(b.r, b.y, s, h);
        Square(b.x, b.b, s, h);
        Square(b.r, b.b, s, h);
    }
    void EightHandles(const Box& b, int s, int h)
    {
        Corners(b, s, h);
        Square(b.cx, b.y, s, h);
        Square(b.cx, b.b, s, h);
        Square(b.x, b.cy, s, h);
        Square(b.r, b.cy, s, h);
    }

private:
    QPainter& m_dc;
};

// A shape point of the renderer at the zoom: (point - source origin) x scale + (X, Y).
QPointF ShapePoint(const CGuiPoint& p, const CGuiRect& source, float scale, const Box& b)
{
    // With source.left 10, scale 0.5 and b.x 5, a point at x 30 lands at (30 - 10) x 0.5 + 5 = 15.
    return {(p.x - source.left) * static_cast<double>(scale) + b.x, (p.y - source.top) * static_cast<double>(scale) + b.y};
}

}  // namespace

// ---- scene -------------------------------------------------------------------------

void CScenePainter::Draw(ESScene& scene, const CGuiRect& view, float scale, int flag)
{
    // Later items paint over earlier ones, so the tree's order is the stacking order. This pass
    // also refreshes the bounds that the decorations below read, which is why they come second.
    for (CVirtualTreeItem* item = scene.m_depthOrder.GetFirstItem(); item; item = scene.m_depthOrder.GetNextSibling(item))
        if (auto* object = static_cast<ESObject*>(scene.m_depthOrder.GetItemData(item)))
            DrawObject(*object, view, scale, flag);
    if (scene.m_pSelected)
        DrawSelectionFrame(*scene.m_pSelected, scale);
    if (scene.m_pHovered)
        DrawHoverFrame(*scene.m_pHovered, scale);
    // While an object is grabbed, its handles replace those of the objects in the handle tree.
    if (scene.m_pGrabbed) {
        DrawGrabHandles(*scene.m_pGrabbed, scale);
    } else {
        for (CVirtualTreeItem* item = scene.m_handleTree.GetFirstItem(); item; item = scene.m_handleTree.GetNextSibling(item))
            if (auto* object = static_cast<ESObject*>(scene.m_handleTree.GetItemData(item)))
                DrawGrabHandles(*object, scale);
    }
    // Marks come last and so lie on top of the other decorations.
    for (ESObject* object : scene.m_marked)
        if (object)
            DrawMarkHandles(*object, scale);
}

// ---- render object -------------------------------------------------------------------

void CScenePainter::DrawObject(ESObject& object, const CGuiRect& view, float scale, int flag)
{
    if (!object.m_bBuilt || !object.m_pDepthItem)
        return;
    // This runs before the visibility test, so a hidden object also follows a new view. The zoom
    // is stored along with it, which keeps the zoom test below from updating the bounds a second
    // time.
    if (view != object.m_rectView) {
        object.m_rectView = view;
        object.m_fScale = scale;
        object.UpdateBounds();
    }
    if (!object.m_bVisible)
        return;
    // Reached with a difference when the zoom alone changed. A hidden object has returned by now
    // and catches up on its first drawing after it is shown.
    if (scale != object.m_fScale) {
        object.m_fScale = scale;
        object.UpdateBounds();
    }
    // Tested after the possible updates above, so that it is read for the current view and zoom.
    if (!object.m_bInClip)
        return;
    // The kind picks the renderer pointer to use; an object whose renderer is null draws nothing.
    switch (object.m_nKind) {
    case ESObject::KIND_IMAGE:
        if (object.m_pTexture)
            DrawTexture(m_dc, *object.m_pTexture, object.m_rectBounds, object.m_rectSource, scale);
        break;
    case ESObject::KIND_TEXT:
        if (object.m_pString)
            DrawTextRenderer(m_dc, *object.m_pString, object.m_rectBounds, object.m_rectSource, scale);
        break;
    case ESObject::KIND_GRAPHIC:
        if (object.m_pGraphic)
            CGraphicPainter(m_dc).Draw(*object.m_pGraphic, object.m_rectBounds, object.m_rectSource, scale, flag);
        break;
    default: break;
    }
}

void CScenePainter::DrawSelectionFrame(const ESObject& object, float scale)
{
    if (!object.m_bSelected || !object.m_bActive)
        return;
    DecorationPainter p(m_dc);
    const Box b = ScaledBox(object.m_rectBounds, scale);
    // A grabbed object gets the corners without the edges, because the grab handles bring their
    // own edges along the same sides.
    if (!object.m_bGrabbed) {
        p.SetColour(kSelectionEdge);
        p.FrameEdges(b, 1);
    }
    p.SetColour(kFrameCorner);
    p.Corners(b, 3, 1);
}

void CScenePainter::DrawHoverFrame(const ESObject& object, float scale)
{
    if (!object.m_bHovered || !object.m_bActive)
        return;
    DecorationPainter p(m_dc);
    const Box b = ScaledBox(object.m_rectBounds, scale);
    // A shape is outlined by small squares at its points instead of a frame around its bounds.
    if (object.m_nKind == ESObject::KIND_GRAPHIC) {
        p.SetColour(kFrameCorner);
        if (object.m_pGraphic)
            for (const CGuiPoint& point : object.m_pGraphic->m_points) {
                const QPointF at = ShapePoint(point, object.m_rectSource, scale, b);
                p.Square(at.x(), at.y(), 3, 1);
            }
        return;
    }
    if (!object.m_bGrabbed) {
        p.SetColour(kHoverEdge);
        p.FrameEdges(b, 1);
    }
    p.SetColour(kFrameCorner);
    p.Corners(b, 3, 1);
}

void CScenePainter::DrawGrabHandles(const ESObject& object, float scale)
{
    // Marked objects are left to DrawMarkHandles, which puts eight handles of the same size at the
    // same places.
    if (!object.m_bActive || object.m_bMarked)
        return;
    DecorationPainter p(m_dc);
    // A locked element gets the darker colour; an object without an element counts as unlocked.
    p.SetColour(object.m_pElement && object.m_pElement->m_nLock ? kGrabLocked : kGrab);
    const Box b = ScaledBox(object.m_rectBounds, scale);
    if (object.m_nKind == ESObject::KIND_GRAPHIC) {
        if (!object.m_pGraphic)
            return;
        const std::vector<CGuiPoint>& points = object.m_pGraphic->m_points;
        for (size_t i = 0; i < points.size(); ++i) {
            const QPointF at = ShapePoint(points[i], object.m_rectSource, scale, b);
            // The modulo closes the outline: with 3 points, point 2 is paired with point 0. With
            // no points the loop body does not run, so there is no division by zero.
            const QPointF next = ShapePoint(points[(i + 1) % points.size()], object.m_rectSource, scale, b);
            p.Square(at.x(), at.y(), 5, 2);
            // The smaller square sits halfway to the next point: between x 10 and x 30 it is
            // centred at 20.
            p.Square((at.x() + next.x()) / 2, (at.y() + next.y()) / 2, 3, 1);
        }
        return;
    }
    p.EightHandles(b, 5, 2);
    p.HandleEdges(b, 2);
}

void CScenePainter::DrawMarkHandles(const ESObject& object, float scale)
{
    if (!object.m_bActive)
        return;
    DecorationPainter p(m_dc);
    // A copy, since the alpha is changed below for the edges.
    QColor colour = object.m_bReference ? kMarkReference : kMark;
    const Box b = ScaledBox(object.m_rectBounds, scale);
    p.SetColour(colour);
    p.EightHandles(b, 5, 2);
    // The edges use the handles' colour at about half opacity, so the handles stand out from them.
    colour.setAlpha(128);
    p.SetColour(colour);
    p.HandleEdges(b, 2);
}
