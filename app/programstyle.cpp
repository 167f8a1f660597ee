/*
 * Replaces the style's two toolbar extension icons with double chevrons drawn as vectors, and
 * leaves all other standard icons to the base style. The icon engine paints them afresh at
 * whatever size is asked for, directly or through a transparent pixmap.
 */
#include "app/programstyle.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// Two chevrons pointing right (a horizontal bar) or down (a vertical one).
class ExtensionArrowEngine : public QIconEngine {
public:
    explicit ExtensionArrowEngine(bool down) : m_down(down) {}

    void paint(QPainter* p, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(QPen(mode == QIcon::Disabled ? QColor(0xA0, 0xA0, 0xA0) : QColor(0x30, 0x30, 0x30),
                       std::max(1.0, rect.height() / 10.0)));
        const QRectF r = QRectF(rect).adjusted(rect.width() * 0.25, rect.height() * 0.25, -rect.width() * 0.25,
                                               -rect.height() * 0.25);
        QPainterPath path;
        for (int i = 0; i < 2; ++i) {
            // The second chevron is shifted by its own depth, so it starts where the first one's
            // tip ends. For a 20 by 20 rect, r runs from 5 to 15 and the depth is 10 / 2.5 = 4:
            // the chevrons span 5 to 9 and 9 to 13.
            const double o = i * r.width() / 2.5;
            if (m_down) {
                path.moveTo(r.left(), r.top() + o);
                path.lineTo(r.center().x(), r.top() + o + r.height() / 2.5);
                path.lineTo(r.right(), r.top() + o);
            } else {
                path.moveTo(r.left() + o, r.top());
                path.lineTo(r.left() + o + r.width() / 2.5, r.center().y());
                path.lineTo(r.left() + o, r.bottom());
            }
        }
        p->drawPath(path);
        p->restore();
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pm(size);
        pm.fill(Qt::transparent);
        // An empty size makes a null pixmap, which a QPainter cannot be opened on.
        if (!size.isEmpty()) {
            QPainter p(&pm);
            paint(&p, QRect(QPoint(), size), mode, state);
        }
        return pm;
    }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
    QIconEngine* clone() const override { return new ExtensionArrowEngine(m_down); }
    bool isNull() override { return false; }

private:
    bool m_down;
};

}  // namespace

QIcon CProgramStyle::standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const
{
    // QIcon takes ownership of the engine, so it is not deleted here.
    if (icon == SP_ToolBarHorizontalExtensionButton)
        return QIcon(new ExtensionArrowEngine(false));
    if (icon == SP_ToolBarVerticalExtensionButton)
        return QIcon(new ExtensionArrowEngine(true));
    return QProxyStyle::standardIcon(icon, option, widget);
}
