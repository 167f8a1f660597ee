// Drawing of the text renderer: a wholly visible single line straight at the
// zoomed size; everything else laid out once into an image of the box at
// 100 % and stretched into the canvas.
#include "gui/view/esstring_draw.h"

#include <QImage>
#include <QPainter>

#include "gui/esstring.h"
#include "gui/view/canvasfonts.h"
#include "gui/view/scaledblits.h"

namespace {

QString ToQString(const CString& s)
{
    return QString::fromUtf16(s.GetString(), s.GetLength());
}

QColor TextColour(const ESString& s)
{
    return QColor(s.m_nRed & 0xFF, s.m_nGreen & 0xFF, s.m_nBlue & 0xFF, s.m_nAlpha & 0xFF);
}

int HorizontalFlags(const ESString& s)
{
    switch (s.HorizontalAlign()) {
    case 0: return Qt::AlignLeft;
    case 2: return Qt::AlignRight;
    default: return Qt::AlignHCenter;
    }
}

int VerticalFlags(const ESString& s)
{
    switch (s.VerticalAlign()) {
    case 1: return Qt::AlignTop;
    case 2: return Qt::AlignBottom;
    default: return Qt::AlignVCenter;
    }
}

// Text clipped to its layout rectangle, not wrapped. The clip takes in every
// device pixel the rectangle touches: a rectangle at a fraction of a pixel
// would otherwise shave the first or last glyph (an "I" at the left edge
// went missing).
void DrawTextIn(QPainter& p, const QRectF& rect, int flags, const CString& text)
{
    p.save();
    const QTransform& toDevice = p.transform();
    const QRect pixels = toDevice.mapRect(rect).toAlignedRect();
    p.setClipRect(toDevice.inverted().mapRect(QRectF(pixels)), Qt::IntersectClip);
    p.drawText(rect, flags, ToQString(text));
    p.restore();
}

std::shared_ptr<void> RenderBox(const ESString& s)
{
    auto image = std::make_shared<QImage>(s.m_nWidth, s.m_nHeight, QImage::Format_ARGB32_Premultiplied);
    if (image->isNull())
        return {};
    image->fill(Qt::transparent);
    if (s.m_nSize <= 0)
        return image;  // no font: an empty box
    QPainter p(image.get());
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    p.setFont(MakeCanvasFont(s.m_strFont, s.m_nSize, s.m_nStyle, false));
    p.setPen(TextColour(s));
    const int w = s.m_nWidth, h = s.m_nHeight;
    if (!s.IsMultiLine()) {
        DrawTextIn(p, QRectF(0, 0, w, h), HorizontalFlags(s) | VerticalFlags(s), s.m_strText);
        return image;
    }
    CCanvasTextMeasurer measurer;
    const ESString::Layout layout = s.LayOut(measurer, w, h);
    for (size_t i = 0; i < layout.lines.size(); ++i)
        DrawTextIn(p, QRectF(0, layout.tops[i], w, layout.lineHeight), HorizontalFlags(s) | Qt::AlignVCenter,
                   layout.lines[i]);
    return image;
}

}  // namespace

void DrawTextRenderer(QPainter& dc, ESString& s, const CGuiRect& dest, const CGuiRect& src, float zoom)
{
    if (s.m_nWidth == 0 && s.m_nHeight == 0)
        return;
    if (!s.m_bHasCachedZoom || zoom != s.m_fCachedZoom) {
        s.m_bHasCachedZoom = true;
        s.m_fCachedZoom = zoom;
        s.m_cachedImage.reset();
    }
    const QRectF target(dest.left * zoom, dest.top * zoom, dest.Width() * zoom, dest.Height() * zoom);

    // A single line wholly visible: straight into the target at the zoomed size.
    if (src.Width() == s.m_nWidth && src.Height() == s.m_nHeight && !s.IsMultiLine()) {
        if (s.m_nSize <= 0 || zoom <= 0)
            return;
        dc.save();
        dc.setRenderHint(QPainter::TextAntialiasing, true);
        // A font of an em of size x zoom, hinted and spaced at the size it is
        // drawn at: the 100 % font scaled down keeps its 100 % advances, and
        // small glyphs ran into each other.
        dc.setFont(MakeZoomedCanvasFont(s.m_strFont, s.m_nSize * static_cast<double>(zoom), s.m_nStyle, *dc.device()));
        dc.setPen(TextColour(s));
        DrawTextIn(dc, target, HorizontalFlags(s) | VerticalFlags(s), s.m_strText);
        dc.restore();
        return;
    }

    if (s.m_cachedImage && static_cast<const QImage*>(s.m_cachedImage.get())->size() != QSize(s.m_nWidth, s.m_nHeight))
        s.m_cachedImage.reset();
    if (!s.m_cachedImage && s.m_nWidth > 0 && s.m_nHeight > 0)
        s.m_cachedImage = RenderBox(s);
    if (!s.m_cachedImage)
        return;
    if (!s.m_scaledBlit)
        s.m_scaledBlit = std::make_shared<CScaledBlits>();
    dc.save();
    dc.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Below 100 % the part is shrunk once and copied on later drawings.
    static_cast<CScaledBlits*>(s.m_scaledBlit.get())
        ->Draw(dc, 0, *static_cast<const QImage*>(s.m_cachedImage.get()),
               QRectF(src.left, src.top, src.Width(), src.Height()), target);
    dc.restore();
}
