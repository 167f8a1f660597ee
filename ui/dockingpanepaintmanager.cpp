/*
 * Paints the parts of a pane caption onto a painter the caller supplies; the drawing methods
 * change no member. DrawCaptionButton fills the hot or pressed gradient and then has
 * DrawCaptionButtonGlyph put the mark on top, while frame and gripper are drawn on their own. The
 * glyph and frame methods save and restore the painter, so their pen, brush and hint do not leak
 * into the caller's drawing.
 */
#include "ui/dockingpanepaintmanager.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPolygon>

#include "ui/dockingpanecontainers.h"

CDockingPanePaintManager::CDockingPanePaintManager() : m_nThemeValue(6) {}

bool CDockingPanePaintManager::DrawCaptionButtonGlyph(QPainter& painter, QPoint at, int id,
                                                      const QColor& color) const
{
    if (id != ID_PANE_CAPTION_ABOUT)
        return false;
    // One mark: a chevron pointing right, closed on its first point.
    static const QPoint kMark[7] = {{0, 0}, {2, 0}, {4, 3}, {2, 6}, {0, 6}, {2, 3}, {0, 0}};
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(color);
    painter.setBrush(color);
    for (int mark = 0; mark < 2; ++mark) {
        // The second mark starts 6 pixels right of the first, so the two cover columns 0 to 4 and
        // 6 to 10, the 11 of kGlyphWidth.
        QPolygon polygon;
        for (const QPoint& p : kMark)
            polygon << at + p + QPoint(mark * (kGlyphMarkWidth + 1), 0);
        painter.drawPolygon(polygon);
    }
    painter.restore();
    return true;
}

void CDockingPanePaintManager::DrawCaptionButton(QPainter& painter, const QRect& rect, int id, bool hot,
                                                 bool pressed, const QColor& glyphColor) const
{
    if (pressed || hot) {
        const Gradient& g = pressed ? m_grcPushed : m_grcHot;
        QLinearGradient fill(rect.topLeft(), rect.bottomLeft());
        fill.setColorAt(0, g.top);
        fill.setColorAt(1, g.bottom);
        painter.fillRect(rect, fill);
    }
    // In a 21 by 21 rect at the origin the 11 by 7 glyph starts at (5, 7).
    const QPoint at(rect.left() + (rect.width() - kGlyphWidth) / 2, rect.top() + (rect.height() - kGlyphHeight) / 2);
    DrawCaptionButtonGlyph(painter, at, id, glyphColor);
}

void CDockingPanePaintManager::DrawButtonFrame(QPainter& painter, const QRect& rect, const QColor& color) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(color);
    painter.setBrush(Qt::NoBrush);
    // Corner size is the ellipse's width; Qt takes its radius.
    painter.drawRoundedRect(rect.adjusted(0, 0, -1, -1), kFrameCorner / 2.0, kFrameCorner / 2.0);
    painter.restore();
}

void CDockingPanePaintManager::DrawGripper(QPainter& painter, const QRect& rect, const QColor& color) const
{
    const int y = rect.top() + (rect.height() - kGripperDot) / 2;
    // right() is left + width - 1, hence the + 1: a rect 10 wide from 0 gets dots at 0, 4 and 8,
    // and a dot that would stick out is left off.
    for (int x = rect.left(); x + kGripperDot <= rect.right() + 1; x += kGripperStep)
        painter.fillRect(QRect(x, y, kGripperDot, kGripperDot), color);
}
