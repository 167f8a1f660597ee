#include "app/focusframe.h"

#include <QApplication>
#include <QEvent>
#include <QRegion>
#include <QTabBar>

#include <cmath>

namespace {

double Linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double Encoded(double linear)
{
    return linear <= 0.0031308 ? linear * 12.92 : 1.055 * std::pow(linear, 1.0 / 2.4) - 0.055;
}

}  // namespace

CFocusFrame::CFocusFrame(QObject* parent) : QObject(parent)
{
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { OnFocusChanged(now); });
    OnFocusChanged(QApplication::focusWidget());
}

CFocusFrame::~CFocusFrame()
{
    disconnect(m_tabMoves);
    if (m_target)
        m_target->removeEventFilter(this);
    delete m_ring.data();
}

bool CFocusFrame::NeedsRing(const QWidget* widget)
{
    return widget && !widget->isWindow() && widget->window()->windowType() != Qt::Popup;
}

QColor CFocusFrame::RingColour(const QPalette& palette)
{
    const QColor highlight = palette.color(QPalette::Active, QPalette::Highlight);
    const double r = Linear(highlight.redF()), g = Linear(highlight.greenF()), b = Linear(highlight.blueF());
    const double luminance = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    if (luminance <= MAX_RING_LUMINANCE)
        return highlight;
    // The same hue with less light: luminance is linear in the linear channels.
    const double k = MAX_RING_LUMINANCE / luminance;
    QColor ring;
    ring.setRgbF(static_cast<float>(Encoded(r * k)), static_cast<float>(Encoded(g * k)),
                 static_cast<float>(Encoded(b * k)));
    return ring.toRgb();
}

QRect CFocusFrame::RingRect(const QWidget* widget)
{
    if (const auto* tabs = qobject_cast<const QTabBar*>(widget)) {
        const QRect tab = tabs->tabRect(tabs->currentIndex()) & tabs->rect();
        if (!tab.isEmpty())
            return tab;
    }
    return widget->rect();
}

void CFocusFrame::OnFocusChanged(QWidget* now)
{
    disconnect(m_tabMoves);
    if (m_target)
        m_target->removeEventFilter(this);
    m_target = NeedsRing(now) ? now : nullptr;
    // One ring, moved from control to control and kept hidden by the frame's
    // holder in between: a control's children that someone holds never lose
    // one of theirs to a focus change.
    if (!m_target) {
        if (m_ring) {
            m_ring->hide();
            m_ring->setParent(qobject_cast<QWidget*>(parent()));
        }
        return;
    }
    if (!m_ring) {
        auto* ring = new QWidget(m_target);
        ring->setObjectName(QStringLiteral("FocusRing"));
        ring->setAttribute(Qt::WA_TransparentForMouseEvents);
        ring->setFocusPolicy(Qt::NoFocus);
        // Its own role: a child takes its parent's (a button's is Button, an edit's Base).
        ring->setBackgroundRole(QPalette::Window);
        ring->setAutoFillBackground(true);
        m_ring = ring;
    } else {
        m_ring->setParent(m_target);
    }
    m_target->installEventFilter(this);
    if (auto* tabs = qobject_cast<QTabBar*>(now))
        m_tabMoves = connect(tabs, &QTabBar::currentChanged, this, [this] { Place(); });
    Place();
}

void CFocusFrame::Place()
{
    if (!m_target || !m_ring)
        return;
    QPalette palette = m_ring->palette();
    palette.setColor(QPalette::Window, RingColour(m_target->palette()));
    m_ring->setPalette(palette);
    const QRect all = RingRect(m_target);
    const QRect inside(QPoint(0, 0), all.size());
    m_ring->setGeometry(all);
    m_ring->setMask(
        QRegion(inside).subtracted(QRegion(inside.adjusted(RING_WIDTH, RING_WIDTH, -RING_WIDTH, -RING_WIDTH))));
    m_ring->raise();
    m_ring->show();
}

bool CFocusFrame::eventFilter(QObject* watched, QEvent* event)
{
    // Over the control's edge at its size, and over the children it adds;
    // over a tab bar's current tab where the tabs move.
    if (watched == m_target && (event->type() == QEvent::Resize || event->type() == QEvent::ChildAdded ||
                                event->type() == QEvent::PaletteChange || event->type() == QEvent::LayoutRequest))
        Place();
    return QObject::eventFilter(watched, event);
}
