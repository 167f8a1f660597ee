// The canvas's window: a drawing area with two scroll bars whose paint,
// resize, scroll, pointer and wheel events go to its view's handlers (CChildView),
// with the pointer's buttons and keys as the handlers take them (MK_ bits).
#pragma once

#include <QAbstractScrollArea>

#include "gui/guitypes.h"
#include "platform/types.h"

class QMouseEvent;
class QWheelEvent;

// The handlers of the window's view.
class CCanvasWndView {
public:
    virtual void OnPaint() = 0;
    virtual void OnSize() = 0;
    virtual void OnWindowPosChanged() = 0;
    virtual void OnHScroll(int code, int position) = 0;
    virtual void OnVScroll(int code, int position) = 0;
    // Where the view is scrolled to (the scroll bars follow it).
    virtual CGuiPoint ScrollPosition() const = 0;
    virtual void OnLButtonDown(UINT flags, CGuiPoint point) = 0;
    virtual void OnLButtonUp(UINT flags, CGuiPoint point) = 0;
    virtual void OnLButtonDblClk(UINT flags, CGuiPoint point) = 0;
    virtual void OnRButtonDown(UINT flags, CGuiPoint point) = 0;
    virtual void OnMouseMove(UINT flags, CGuiPoint point) = 0;
    virtual void OnMouseLeave() = 0;
    // The wheel turned by `delta` (120 a notch; positive: away from the user)
    // at the point; false lets the window scroll the canvas.
    virtual bool OnMouseWheel(UINT flags, int delta, CGuiPoint point) = 0;

protected:
    ~CCanvasWndView() = default;
};

class CCanvasWnd : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr UINT MK_LBUTTON = 0x1;
    static constexpr UINT MK_RBUTTON = 0x2;
    static constexpr UINT MK_SHIFT = 0x4;
    static constexpr UINT MK_CONTROL = 0x8;
    // Alt held (Windows reads Alt apart from the MK_ bits).
    static constexpr UINT MK_ALT = 0x1000;
    // Scroll codes as the scroll handlers take them.
    enum ScrollCode {
        SB_LINELEFT = 0,
        SB_LINERIGHT = 1,
        SB_PAGELEFT = 2,
        SB_PAGERIGHT = 3,
        SB_THUMBPOSITION = 4,
        SB_THUMBTRACK = 5,
        SB_LEFT = 6,
        SB_RIGHT = 7,
        SB_ENDSCROLL = 8,
    };

    CCanvasWnd(CCanvasWndView& view, QWidget* parent);
    // The view is going away: from now on events reach nothing.
    void DetachView() { m_pView = nullptr; }

    // The drawing area in window pixels.
    CGuiRect ClientRect() const;
    // Ranges 0..extent (a bar with range 0 hides) and the positions.
    void SetScrollState(int hExtent, int hPos, int vExtent, int vPos);
    // The MK_ bits of a pointer event, with MK_ALT for Alt.
    static UINT KeyFlags(const QMouseEvent& event);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void OnScrollAction(Qt::Orientation orientation, int action);

    CCanvasWndView* m_pView;
    bool m_bSettingScroll = false;
};
