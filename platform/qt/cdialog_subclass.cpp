/*
 * Keeps one process-wide table of factories for named control classes and swaps the widget behind
 * a dialog item. A class must be registered before MakeCustomControl looks it up. SubclassDlgItem
 * exchanges the widget inside the existing item, so the id stays the same.
 */
#include "platform/qt/cdialog.h"

#include <vector>

namespace platform::qt {

namespace {

struct ControlClass {
    CString name;
    CDialog::ControlClassFactory factory;
};

std::vector<ControlClass>& ControlClasses()
{
    static std::vector<ControlClass> classes;
    return classes;
}

const ControlClass* FindControlClass(const CString& name)
{
    // Case is ignored, so "Grid" and "GRID" are one class. The result points into the vector and
    // holds only until the next registration.
    for (const ControlClass& c : ControlClasses())
        if (c.name.CompareNoCase(name) == 0)
            return &c;
    return nullptr;
}

}  // namespace

bool CDialog::RegisterControlClass(const CString& name, ControlClassFactory factory)
{
    if (name.IsEmpty() || !factory || FindControlClass(name))
        return false;
    ControlClasses().push_back({name, std::move(factory)});
    return true;
}

bool CDialog::IsControlClassRegistered(const CString& name) { return FindControlClass(name) != nullptr; }

QWidget* CDialog::MakeCustomControl(const ControlTemplate& c)
{
    const ControlClass* cls = FindControlClass(c.windowClass);
    QWidget* w = cls ? cls->factory(this, c.classStyle) : nullptr;
    if (!w)
        w = new QWidget(this);  // BuildControls refuses unregistered classes; a factory that fails leaves a blank
    if (w->parentWidget() != this)
        w->setParent(this);
    return w;
}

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
        // A change of parent hides a widget, so this comes before setVisible; stackUnder needs
        // both widgets under one parent.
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
        // Deferred, so a call from one of the old widget's own handlers does not destroy it while
        // it runs.
        old->deleteLater();
        return true;
    }
    // No item has this id: the call owns the replacement and deletes it.
    delete replacement;
    return false;
}

}  // namespace platform::qt
