// Page tree editing: inserting, placing and removing pages, snapshots and
// copies, name lists for combo boxes, look-ups by name path, and the
// broadcasts that carry a new page, element or module name through the tree.
#include "gui/page.h"

#include "common/strutil.h"
#include "gui/element.h"

CPage* CPage::FindSubPage(const CString& subPage, const CString& lastPage) const
{
    for (CPage* page : m_subPages) {
        if (!page || !CompareExact(page->m_strName, subPage))
            continue;
        if (lastPage.IsEmpty())
            return page;
        return page->FindSubPage(lastPage, CString());
    }
    return nullptr;
}

CElement* CPage::FindElementByName(const CString& name) const
{
    for (CElement* element : m_elements) {
        if (element && CompareExact(element->m_strName, name))
            return element;
    }
    return nullptr;
}
