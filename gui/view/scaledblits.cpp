/*
 * Saves repeated smooth downscaling by keeping one scaled copy per slot. A blit that qualifies is
 * compared with its slot's entry, rendered anew on a difference, and then copied at whole pixels;
 * the rest are drawn directly.
 */
#include "gui/view/scaledblits.h"

#include <cmath>

void CScaledBlits::Draw(QPainter& dc, size_t slot, const QImage& image, const QRectF& source, const QRectF& target)
{
    const QTransform& m = dc.worldTransform();
    // Under a fractional shift, rotation or zoom a copy at whole pixels would not match the direct
    // drawing.
    const bool wholeShift = m.type() <= QTransform::TxTranslate && m.dx() == std::floor(m.dx()) &&
                            m.dy() == std::floor(m.dy());
    const bool shrunk = target.width() < source.width() || target.height() < source.height();
    if (!shrunk || !wholeShift || target.isEmpty() || source.isEmpty()) {
        dc.drawImage(target, image, source);
        return;
    }
    if (slot >= m_entries.size())
        m_entries.resize(slot + 1);
    Entry& e = m_entries[slot];
    // cacheKey changes with the image's contents, so an edited image is scaled again.
    if (e.scaled.isNull() || e.imageKey != image.cacheKey() || e.source != source || e.target != target) {
        // The copy keeps the target's offset within its first pixel, so that
        // copying it at whole pixels gives what the stretch itself gives.
        const double left = std::floor(target.left()), top = std::floor(target.top());
        // A target at 10.25 with width 5.5 starts at 0.25 in the copy and ends at 5.75, so the
        // copy is 6 wide and lands at 10.
        const QRectF within(target.left() - left, target.top() - top, target.width(), target.height());
        e.scaled = QImage(static_cast<int>(std::ceil(within.right())), static_cast<int>(std::ceil(within.bottom())),
                          QImage::Format_ARGB32_Premultiplied);
        if (e.scaled.isNull()) {
            // Without memory for the copy the entry is reset and the blit drawn directly.
            e = Entry();
            dc.drawImage(target, image, source);
            return;
        }
        e.scaled.fill(Qt::transparent);
        QPainter p(&e.scaled);
        p.setRenderHints(dc.renderHints());
        p.drawImage(within, image, source);
        p.end();
        e.imageKey = image.cacheKey();
        e.source = source;
        e.target = target;
        e.at = QPoint(static_cast<int>(left), static_cast<int>(top));
    }
    dc.drawImage(e.at, e.scaled);
}
