// The renderers' 100 % images drawn below 100 %: each blit's part of its
// image is scaled once into a copy of the zoomed size, and later drawings of
// the same part into the same place only copy it. Qt side of the renderers.
#pragma once

#include <QImage>
#include <QPainter>
#include <QRectF>

#include <vector>

class CScaledBlits {
public:
    // Draws `source` of `image` into `target` (the painter's coordinates)
    // with smooth scaling: straight for a blit that is not shrunk or a
    // painter that does more than shift by whole pixels, else from the copy
    // kept under `slot`.
    void Draw(QPainter& dc, size_t slot, const QImage& image, const QRectF& source, const QRectF& target);
    // The kept copy's image key under `slot`; 0 without one.
    qint64 CopyKey(size_t slot) const { return slot < m_entries.size() ? m_entries[slot].scaled.cacheKey() : 0; }

private:
    struct Entry {
        qint64 imageKey = 0;
        QRectF source;
        QRectF target;
        QPoint at;
        QImage scaled;
    };
    std::vector<Entry> m_entries;
};
