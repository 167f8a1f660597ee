// Weak stand-ins of canvas operations that other blocks define, so that this
// branch links on its own; the real definitions win. Deleted once main has them.
#include "gui/view/childview.h"

#include <QWidget>

#include "gui/esscene.h"

__attribute__((weak)) void CChildView::AttachProject() {}

__attribute__((weak)) void CChildView::Invalidate(bool erase)
{
    (void)erase;
    Repaint();
}

__attribute__((weak)) void ESScene::EditCancel(int flag) { (void)flag; }
