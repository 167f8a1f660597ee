#include "app/focusframe.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPalette>
#include <QRegion>

CFocusFrame::CFocusFrame(QObject* parent) : QObject(parent)
{
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { OnFocusChanged(now); });
    OnFocusChanged(QApplication::focusWidget());
}

CFocusFrame::~CFocusFrame()
{
    if (m_target)
        m_target->removeEventFilter(this);
    delete m_ring.data();
}

bool CFocusFrame::NeedsRing(const QWidget* widget)
{
    if (!widget || widget->window()->windowType() == Qt::Popup)
        return false;  // a drop-down list shows its current row
    if (qobject_cast<const QAbstractScrollArea*>(widget))
        return true;
    const auto* edit = qobject_cast<const QLineEdit*>(widget);
    return edit && !edit->hasFrame();
}

void CFocusFrame::OnFocusChanged(QWidget* now)
{
    if (m_target)
        m_target->removeEventFilter(this);
    delete m_ring.data();
    m_target = NeedsRing(now) ? now : nullptr;
    if (!m_target)
        return;
    auto* ring = new QWidget(m_target);
    ring->setObjectName(QStringLiteral("FocusRing"));
    ring->setAttribute(Qt::WA_TransparentForMouseEvents);
    ring->setFocusPolicy(Qt::NoFocus);
    ring->setAutoFillBackground(true);
    m_ring = ring;
    m_target->installEventFilter(this);
    Place();
}

void CFocusFrame::Place()
{
    if (!m_target || !m_ring)
        return;
    QPalette palette = m_ring->palette();
    palette.setColor(QPalette::Window, m_target->palette().color(QPalette::Active, QPalette::Highlight));
    m_ring->setPalette(palette);
    const QRect all = m_target->rect();
    m_ring->setGeometry(all);
    m_ring->setMask(QRegion(all).subtracted(QRegion(all.adjusted(RING_WIDTH, RING_WIDTH, -RING_WIDTH, -RING_WIDTH))));
    m_ring->raise();
    m_ring->show();
}

bool CFocusFrame::eventFilter(QObject* watched, QEvent* event)
{
    // Over the control's edge at its size, and over the children it adds.
    if (watched == m_target && (event->type() == QEvent::Resize || event->type() == QEvent::ChildAdded ||
                                event->type() == QEvent::PaletteChange))
        Place();
    return QObject::eventFilter(watched, event);
}
