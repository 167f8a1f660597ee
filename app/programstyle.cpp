#include "app/programstyle.h"

#include <QHeaderView>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyleOption>

#include <vector>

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
    if (icon == SP_ToolBarHorizontalExtensionButton)
        return QIcon(new ExtensionArrowEngine(false));
    if (icon == SP_ToolBarVerticalExtensionButton)
        return QIcon(new ExtensionArrowEngine(true));
    // Fusion draws a pane's title bar buttons from pictures in its code, made
    // anew at every call: two calls per pane when it is made, more when it is
    // restyled. They depend on nothing the call passes, so one of each serves.
    const bool fixedPicture = icon == SP_TitleBarNormalButton || icon == SP_TitleBarCloseButton ||
                              icon == SP_DockWidgetCloseButton || icon == SP_TitleBarMinButton ||
                              icon == SP_TitleBarMaxButton;
    if (fixedPicture && baseStyle()->name() == QLatin1String("fusion")) {
        QIcon& kept = m_titleBarIcons[icon];
        if (kept.isNull())
            kept = QProxyStyle::standardIcon(icon, option, widget);
        return kept;
    }
    return QProxyStyle::standardIcon(icon, option, widget);
}

void CProgramStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                const QWidget* widget) const
{
    if (element == CE_ToolBar && DrawToolBarByLines(option, painter, widget))
        return;
    QProxyStyle::drawControl(element, option, painter, widget);
}

bool CProgramStyle::DrawToolBarByLines(const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    const auto* bar = qstyleoption_cast<const QStyleOptionToolBar*>(option);
    if (!bar || !painter || !painter->device() || baseStyle()->name() != QLatin1String("fusion"))
        return false;
    if (painter->device()->devicePixelRatio() != 1.0 || painter->opacity() != 1.0 ||
        painter->compositionMode() != QPainter::CompositionMode_SourceOver ||
        painter->transform().type() > QTransform::TxTranslate)
        return false;
    const QRect& rect = bar->rect;
    const bool horizontal = (bar->state & State_Horizontal) != 0;
    const int across = horizontal ? rect.height() : rect.width();
    const int along = horizontal ? rect.width() : rect.height();
    // The base style's drawing of a short piece of the bar holds every row's colour.
    constexpr int kPiece = 4;
    if (across < 1 || across > 256 || along <= kPiece)
        return false;
    QImage piece(horizontal ? QSize(kPiece, across) : QSize(across, kPiece), QImage::Format_ARGB32_Premultiplied);
    piece.fill(Qt::transparent);
    {
        QStyleOptionToolBar pieceOption = *bar;
        pieceOption.rect = piece.rect();
        QPainter p(&piece);
        QProxyStyle::drawControl(CE_ToolBar, &pieceOption, &p, widget);
    }
    std::vector<QRgb> rows(static_cast<size_t>(across));
    for (int i = 0; i < across; ++i) {
        const QRgb first = horizontal ? piece.pixel(0, i) : piece.pixel(i, 0);
        if (qAlpha(first) != 255)
            return false;  // nothing or something translucent: left to the base style
        for (int k = 1; k < kPiece; ++k)
            if ((horizontal ? piece.pixel(k, i) : piece.pixel(i, k)) != first)
                return false;  // not the same along the bar
        rows[static_cast<size_t>(i)] = first;
    }
    for (int i = 0; i < across; ++i) {
        const QRect line = horizontal ? QRect(rect.left(), rect.top() + i, rect.width(), 1)
                                      : QRect(rect.left() + i, rect.top(), 1, rect.height());
        painter->fillRect(line, QColor::fromRgb(rows[static_cast<size_t>(i)]));
    }
    return true;
}

QSize CProgramStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                      const QWidget* widget) const
{
    if (type == CT_HeaderSection && widget && widget->isHidden() && qobject_cast<const QHeaderView*>(widget))
        return QSize(0, 0);
    return QProxyStyle::sizeFromContents(type, option, size, widget);
}
