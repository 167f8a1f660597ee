#include "platform/qt/cdialog.h"

namespace platform::qt {

bool CDialog::SubclassDlgItem(int id, QWidget* replacement)
{
    if (!replacement)
        return false;
    for (Item& item : m_items) {
        if (item.id != id)
            continue;
        QWidget* old = item.widget;
        if (old == replacement)
            return true;
        replacement->setParent(old->parentWidget());
        replacement->setGeometry(old->geometry());
        replacement->setEnabled(old->isEnabled());
        replacement->setFont(old->font());
        replacement->setProperty("zvId", id);
        replacement->setVisible(!old->isHidden());
        replacement->stackUnder(old);
        QWidget::setTabOrder(old, replacement);
        replacement->installEventFilter(this);
        item.widget = replacement;
        old->removeEventFilter(this);
        old->disconnect(this);
        old->hide();
        old->deleteLater();
        return true;
    }
    delete replacement;
    return false;
}

}  // namespace platform::qt
