/*
 * Gathers the bar's focusable controls into one list in action order, with the extension button
 * last, and links each neighbouring pair with setTabOrder.
 */
#include "platform/qt/toolbarfocus.h"

#include <QAction>
#include <QToolBar>
#include <QToolButton>

#include <vector>

namespace platform::qt {

void ChainToolBarFocus(QToolBar* bar)
{
    if (!bar)
        return;
    std::vector<QWidget*> chain;
    for (QAction* action : bar->actions()) {
        QWidget* control = bar->widgetForAction(action);
        // An action can have no widget in the bar.
        if (!control || action->isSeparator())
            continue;
        if (qobject_cast<QToolButton*>(control))
            control->setFocusPolicy(Qt::TabFocus);
        if (control->focusPolicy() & Qt::TabFocus)
            chain.push_back(control);
    }
    // The extension button is the bar's own; Qt names it.
    if (auto* extension = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"),
                                                       Qt::FindDirectChildrenOnly)) {
        extension->setFocusPolicy(Qt::TabFocus);
        chain.push_back(extension);
    }
    // Controls a, b, c are linked as a-b, then b-c; a list of one or none links nothing.
    for (size_t i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

}  // namespace platform::qt
