// The canvas's pointer handlers: in emulation the mouse is the device GUI's
// finger. Points become unscaled page points and go to the shown project's
// scene, which presses, moves, releases or cancels its elements; the wheel
// scrolls the list under the pointer.
#include <QWidget>

#include <cstdint>

#include "common/busyscope.h"
#include "device/neighbours/devicesessionroles.h"
#include "gui/deviceproject.h"
#include "gui/view/childview.h"

CGuiPoint CChildView::ToPagePoint(CGuiPoint client) const
{
    // Unsigned as the window messages compute it: a point left of or above
    // the placement wraps to millions and lies outside every element.
    const uint32_t zoom = m_nZoom < 1 ? 1u : static_cast<uint32_t>(m_nZoom);
    const uint32_t dx = static_cast<uint32_t>(client.x) - static_cast<uint32_t>(m_rectPlacement.left);
    const uint32_t dy = static_cast<uint32_t>(client.y) - static_cast<uint32_t>(m_rectPlacement.top);
    return {static_cast<int>(dx * 100u / zoom), static_cast<int>(dy * 100u / zoom)};
}

bool CChildView::IsInsideClient(CGuiPoint client) const
{
    if (!m_pWnd)
        return true;
    const CGuiRect r = ClientRect();
    if (r.IsEmpty())
        return true;
    return client.x >= r.left && client.y >= r.top && client.x < r.right && client.y < r.bottom;
}

void CChildView::SetArrowCursor()
{
    if (m_pWnd)
        m_pWnd->setCursor(Qt::ArrowCursor);
}

void CChildView::OnLButtonDown(UINT flags, CGuiPoint point)
{
    if (!m_owner.pWindow)
        return;
    if (!m_owner.pWindow->IsEmulationMode()) {
        EditLButtonDown(flags, ToPagePoint(point));
        return;
    }
    m_bPointerInside = 1;
    m_bPressed = 1;
    const CGuiPoint page = ToPagePoint(point);
    m_ptLastPress = page;
    // While an element timer runs (a held button repeating, a list gliding)
    // presses are ignored, and so is the rest of their gesture.
    if (!m_pProject || HasBlockingTimer()) {
        m_bPressed = 0;
        return;
    }
    const bool repaint = m_pProject->m_scene.PreviewPress(page.x, page.y, this, 0);
    if (m_pProject)
        m_pProject->OnCanvasClick(page, 0, 0);
    if (repaint)
        Invalidate(false);
}

void CChildView::OnMouseMove(UINT flags, CGuiPoint point)
{
    if (!m_owner.pWindow || m_bMoveBusy)
        return;
    // The canvas does not capture the pointer: a pressed pointer that leaves
    // the window ends its gesture there. Qt keeps sending the moves of a held
    // button to the pressed window instead of a leave, so a move outside the
    // window is the leave.
    if (!IsInsideClient(point)) {
        if (m_bPointerInside || m_bPressed)
            OnMouseLeave();
        return;
    }
    BusyScope busy(m_bMoveBusy);  // cleared when the handler returns
    if (!m_owner.pWindow->IsEmulationMode()) {
        EditMouseMove(flags, ToPagePoint(point));
        return;
    }
    m_bPointerInside = 1;
    const CGuiPoint page = ToPagePoint(point);
    bool repaint = false;
    if (m_pProject && m_bPressed)
        repaint = m_pProject->m_scene.PreviewMove(page.x, page.y, this, 0);
    SetArrowCursor();
    if (m_nLeaveTracking == 0)
        m_nLeaveTracking = 1;  // Qt reports every leave of the window
    if (repaint)
        Invalidate(false);
}

void CChildView::OnLButtonUp(UINT flags, CGuiPoint point)
{
    if (!m_owner.pWindow)
        return;
    // A release outside the window is not the canvas's: its gesture ended
    // when the pointer left.
    if (!IsInsideClient(point)) {
        if (m_bPointerInside || m_bPressed)
            OnMouseLeave();
        return;
    }
    if (!m_owner.pWindow->IsEmulationMode()) {
        EditLButtonUp(flags, ToPagePoint(point));
        return;
    }
    m_bPointerInside = 1;
    const CGuiPoint page = ToPagePoint(point);
    bool repaint = false;
    if (m_pProject && m_bPressed) {
        repaint = m_pProject->m_scene.PreviewRelease(page.x, page.y, 0);
        if (m_pProject)
            m_pProject->OnCanvasPointerUp(page, 0);
    }
    m_bPressed = 0;
    if (repaint)
        Invalidate(false);
}

void CChildView::OnMouseLeave()
{
    m_bPointerInside = 0;
    m_nLeaveTracking = 0;
    m_bPressed = 0;
    if (!m_owner.pWindow)
        return;
    if (!m_owner.pWindow->IsEmulationMode()) {
        EditMouseLeave();
        return;
    }
    bool repaint = false;
    if (m_pProject) {
        m_pProject->m_scene.PreviewCancel();
        if (m_pProject && m_pProject->OnCanvasPointerLeave())
            repaint = true;
    }
    SetArrowCursor();
    if (repaint)
        Invalidate(false);
}

void CChildView::OnRButtonDown(UINT flags, CGuiPoint point)
{
    if (!m_owner.pWindow)
        return;
    if (!m_owner.pWindow->IsEmulationMode()) {
        EditRButtonDown(flags, ToPagePoint(point));
        return;
    }
    m_bPointerInside = 1;
    bool repaint = false;
    if (m_pProject) {
        m_pProject->m_scene.PreviewCancel();
        if (m_pProject && m_pProject->OnCanvasPointerLeave())
            repaint = true;
    }
    m_bPressed = 0;
    SetArrangeMode(0, true);  // nothing while no arrange mode is set
    SetArrowCursor();
    if (repaint)
        Invalidate(false);
}

void CChildView::OnLButtonDblClk(UINT flags, CGuiPoint point)
{
    // In emulation a double click is nothing: its first click was a press and
    // a release, its second button-down comes here.
    if (!m_owner.pWindow || m_nArrangeMode == 0 || m_owner.pWindow->IsEmulationMode())
        return;
    EditLButtonDblClk(flags, ToPagePoint(point));
}

bool CChildView::OnMouseWheel(UINT flags, int delta, CGuiPoint point)
{
    (void)flags;
    if (!m_owner.pWindow || !m_owner.pWindow->IsEmulationMode() || !m_pProject)
        return false;
    const CGuiPoint page = ToPagePoint(point);
    // A wheel that turns in steps finer than a notch moves the list once the
    // steps make a whole notch.
    const int total = m_nWheelRest + delta;
    const int notches = total / WHEEL_NOTCH;
    // During a gesture or a glide the list is the pointer's: the wheel waits.
    if (m_bPressed || HasBlockingTimer())
        return m_pProject->m_scene.PreviewWheel(page.x, page.y, 0);
    if (!m_pProject->m_scene.PreviewWheel(page.x, page.y, notches)) {
        m_nWheelRest = 0;
        return false;
    }
    m_nWheelRest = total - notches * WHEEL_NOTCH;
    if (notches != 0)
        Invalidate(false);
    return true;
}
