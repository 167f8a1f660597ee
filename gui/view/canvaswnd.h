// The canvas's window: a drawing area with two scroll bars whose paint,
// resize, scroll and pointer events go to the CChildView handlers, with the
// pointer's buttons and keys as the handlers take them (MK_ bits).
#pragma once

#include <QAbstractScrollArea>

#include "gui/guitypes.h"
#include "platform/types.h"

class CChildView;
class QMouseEvent;

class CCanvasWnd : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr UINT MK_LBUTTON = 0x1;
    static constexpr UINT MK_RBUTTON = 0x2;
    static constexpr UINT MK_SHIFT = 0x4;
    static constexpr UINT MK_CONTROL = 0x8;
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

    CCanvasWnd(CChildView& view, QWidget* parent);
    // The view is going away: from now on events reach nothing.
    void DetachView() { m_pView = nullptr; }

    // The drawing area in window pixels.
    CGuiRect ClientRect() const;
    // Ranges 0..extent (a bar with range 0 hides) and the positions.
    void SetScrollState(int hExtent, int hPos, int vExtent, int vPos);
    // The MK_ bits of a pointer event.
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
    bool viewportEvent(QEvent* event) override;

private:
    void OnScrollAction(Qt::Orientation orientation, int action);

    CChildView* m_pView;
    bool m_bSettingScroll = false;
};
