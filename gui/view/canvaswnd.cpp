/*
 * Passes the Qt events of a scroll area to a CCanvasWndView in Windows terms: MK_ flags, SB_ codes
 * and viewport coordinates. The view owns the scroll position: a user's scroll action is reported
 * to it and the bar then takes the position it settled on, while SetScrollState carries ranges and
 * positions from the view to the bars. The handlers test m_pView because DetachView may clear it
 * while the widget lives on.
 */
#include "gui/view/canvaswnd.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>


namespace {

CGuiPoint ClientPoint(const QMouseEvent& event)
{
    const QPoint p = event.position().toPoint();
    return {p.x(), p.y()};
}

}  // namespace

CCanvasWnd::CCanvasWnd(CCanvasWndView& view, QWidget* parent) : QAbstractScrollArea(parent), m_pView(&view)
{
    setObjectName(QStringLiteral("CChildView"));
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);  // the client edge
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // An empty range keeps both as-needed bars hidden until SetScrollState gives them an extent.
    horizontalScrollBar()->setRange(0, 0);
    verticalScrollBar()->setRange(0, 0);
    // Every drawing covers the whole area: nothing is erased before it.
    QWidget* area = viewport();
    area->setAttribute(Qt::WA_OpaquePaintEvent);
    area->setAttribute(Qt::WA_NoSystemBackground);
    area->setAutoFillBackground(false);
    // Without tracking Qt sends moves only while a button is held, and plain hovering would not
    // reach OnMouseMove.
    area->setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::ArrowCursor);  // the viewport inherits whatever cursor the canvas is given
    // actionTriggered reports user actions before the bar's value changes, which lets
    // OnScrollAction put the view's position in place of the bar's own.
    connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this,
            [this](int action) { OnScrollAction(Qt::Horizontal, action); });
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this,
            [this](int action) { OnScrollAction(Qt::Vertical, action); });
}

CGuiRect CCanvasWnd::ClientRect() const
{
    const QSize size = viewport()->size();
    return {0, 0, size.width(), size.height()};
}

void CCanvasWnd::SetScrollState(int hExtent, int hPos, int vExtent, int vPos)
{
    m_bSettingScroll = true;
    // Each range goes before its value because setValue clamps to the current range: position 300
    // set while the extent is still 0 would end as 0.
    horizontalScrollBar()->setRange(0, hExtent);
    horizontalScrollBar()->setValue(hPos);
    verticalScrollBar()->setRange(0, vExtent);
    verticalScrollBar()->setValue(vPos);
    m_bSettingScroll = false;
}

UINT CCanvasWnd::KeyFlags(const QMouseEvent& event)
{
    // buttons() holds the state after the event, so a left press carries MK_LBUTTON and its
    // release does not. A left press with Shift gives 0x1 | 0x4 = 0x5.
    UINT flags = 0;
    if (event.buttons() & Qt::LeftButton)
        flags |= MK_LBUTTON;
    if (event.buttons() & Qt::RightButton)
        flags |= MK_RBUTTON;
    if (event.modifiers() & Qt::ShiftModifier)
        flags |= MK_SHIFT;
    if (event.modifiers() & Qt::ControlModifier)
        flags |= MK_CONTROL;
    if (event.modifiers() & Qt::AltModifier)
        flags |= MK_ALT;
    return flags;
}

void CCanvasWnd::paintEvent(QPaintEvent* event)
{
    (void)event;
    if (m_pView)
        m_pView->OnPaint();
}

void CCanvasWnd::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    if (m_pView) {
        m_pView->OnSize();
        m_pView->OnWindowPosChanged();
    }
}

void CCanvasWnd::moveEvent(QMoveEvent* event)
{
    QAbstractScrollArea::moveEvent(event);
    if (m_pView)
        m_pView->OnWindowPosChanged();
}

// The view draws in full at its scroll position; nothing is moved here.
void CCanvasWnd::scrollContentsBy(int dx, int dy) { (void)dx, (void)dy; }

void CCanvasWnd::OnScrollAction(Qt::Orientation orientation, int action)
{
    if (m_bSettingScroll || !m_pView)
        return;
    QScrollBar* bar = orientation == Qt::Horizontal ? horizontalScrollBar() : verticalScrollBar();
    int code = -1;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: code = SB_LINELEFT; break;
    case QAbstractSlider::SliderSingleStepAdd: code = SB_LINERIGHT; break;
    case QAbstractSlider::SliderPageStepSub: code = SB_PAGELEFT; break;
    case QAbstractSlider::SliderPageStepAdd: code = SB_PAGERIGHT; break;
    case QAbstractSlider::SliderToMinimum: code = SB_LEFT; break;
    case QAbstractSlider::SliderToMaximum: code = SB_RIGHT; break;
    case QAbstractSlider::SliderMove: code = SB_THUMBTRACK; break;
    default: return;
    }
    if (orientation == Qt::Horizontal) {
        // sliderPosition is already the place the user asked for, but the view decides. If it
        // answers a page step from 40 with 500, the bar goes to 500, whatever its own page step
        // is.
        m_pView->OnHScroll(code, bar->sliderPosition());
        bar->setSliderPosition(m_pView->ScrollPosition().x);
    } else {
        m_pView->OnVScroll(code, bar->sliderPosition());
        bar->setSliderPosition(m_pView->ScrollPosition().y);
    }
}

void CCanvasWnd::mousePressEvent(QMouseEvent* event)
{
    if (!m_pView)
        return;
    if (event->button() == Qt::LeftButton)
        m_pView->OnLButtonDown(KeyFlags(*event), ClientPoint(*event));
    else if (event->button() == Qt::RightButton)
        m_pView->OnRButtonDown(KeyFlags(*event), ClientPoint(*event));
    // Accepted for the other buttons too, so the press does not travel on to the parent widget.
    event->accept();
}

void CCanvasWnd::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_pView)
        return;
    // Only the left button's release is reported; the view has no handler for the right one.
    if (event->button() == Qt::LeftButton)
        m_pView->OnLButtonUp(KeyFlags(*event), ClientPoint(*event));
    event->accept();
}

void CCanvasWnd::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!m_pView)
        return;
    // A second right click is a right double click, which the view takes no action on.
    if (event->button() == Qt::LeftButton)
        m_pView->OnLButtonDblClk(KeyFlags(*event), ClientPoint(*event));
    event->accept();
}

void CCanvasWnd::mouseMoveEvent(QMouseEvent* event)
{
    if (m_pView)
        m_pView->OnMouseMove(KeyFlags(*event), ClientPoint(*event));
    event->accept();
}

void CCanvasWnd::wheelEvent(QWheelEvent* event)
{
    // A vertical turn, or a sideways one where the device has no other.
    const QPoint angle = event->angleDelta();
    const int delta = angle.y() != 0 ? angle.y() : angle.x();
    const QPoint p = event->position().toPoint();
    // KeyFlags takes mouse events only, so the wheel builds its own flags, with Shift and Control
    // and no button or Alt bits.
    UINT flags = 0;
    if (event->modifiers() & Qt::ShiftModifier)
        flags |= MK_SHIFT;
    if (event->modifiers() & Qt::ControlModifier)
        flags |= MK_CONTROL;
    if (m_pView && delta != 0 && m_pView->OnMouseWheel(flags, delta, {p.x(), p.y()})) {
        event->accept();
        return;
    }
    // A turn the view refuses goes to the scroll bars. They report it as a slider move, so it
    // comes back to the view through OnScrollAction as SB_THUMBTRACK.
    QAbstractScrollArea::wheelEvent(event);
}

bool CCanvasWnd::viewportEvent(QEvent* event)
{
    // Leave is caught here because the pointer leaves the viewport, a child widget whose events
    // the scroll area receives through this method.
    if (event->type() == QEvent::Leave) {
        if (m_pView)
            m_pView->OnMouseLeave();
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}
