#include "dialogs/hiddenchild.h"

BOOL CreateHiddenChild(platform::qt::CDialog& dialog, const QRect& rect, QWidget* parent)
{
    if (!parent || !dialog.Create(parent))
        return FALSE;
    // The template makes a window of its own; inside the parent it is a plain
    // child widget, sized by the rectangle rather than by the template. Nothing
    // has been painted yet: no event was handled since Create showed it.
    dialog.setParent(parent, Qt::Widget);
    dialog.hide();
    dialog.setFixedSize(rect.size());
    dialog.move(rect.topLeft());
    return TRUE;
}
