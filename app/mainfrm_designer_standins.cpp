// Weak stand-ins for the canvas operations the designer commands call, until
// the canvas's own definitions join this branch; a strong definition replaces
// each of them at link time.
#include "gui/esscene.h"
#include "gui/view/childview.h"

__attribute__((weak)) void CChildView::SetArrangeMode(int mode, bool clearSelection)
{
    if (m_bArrangeBusy || mode == m_nArrangeMode || m_bPressed)
        return;
    if (mode == 0)
        m_nPrevArrangeMode = m_nArrangeMode;
    m_nArrangeMode = mode;
    if (clearSelection)
        ClearSelection();
}

__attribute__((weak)) void CChildView::ClearSelection() {}

__attribute__((weak)) void CChildView::Invalidate(bool erase) { (void)erase; Repaint(); }

__attribute__((weak)) int ESScene::EditPointerUp(const int deltas[4], CDeviceOwnerFrame* frame, int flag, int mode)
{
    (void)deltas, (void)frame, (void)flag, (void)mode;
    return 0;
}
